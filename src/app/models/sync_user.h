#pragma once

#include "models/row_map.h"
#include "models/field_patch.h"
#include "models/permission_map.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// A team user of the owner, with a role and optionally a permission grid of their own.
struct SyncUser {
  std::optional<qint64> id{};
  QString name{};
  QString phone{};  // a mobile number or an e-mail address, as the owner typed it
  std::optional<QString> email{};
  QString status = QStringLiteral("Joined");
  QString role = QStringLiteral("Salesman");
  QString createdAt{};
  // None: the role's default grid applies.
  std::optional<PermissionMap> permissions{};

  struct Changes {
    std::optional<QString> name{};
    std::optional<QString> phone{};
    Patch<QString> email{};
    std::optional<QString> status{};
    std::optional<QString> role{};
    Patch<PermissionMap> permissions{};
  };

  // Stored permissions that are not a map of maps read as none, so the role's defaults apply.
  static SyncUser fromMap(const RowMap& map);
  // permissions as JSON text, null when the user has none.
  RowMap toMap() const;
  // id and createdAt always stay.
  SyncUser copyWith(const Changes& changes) const;

  bool isAdmin() const;
  bool canAccess(const QString& module, const QString& action) const;

  static const QStringList& allModules();
  static const QStringList& allActions();
  // A new map every call; the caller may change it.
  static PermissionMap defaultPermissionsForRole(const QString& role);
  // The rows the permission editor shows for a role.
  static QStringList modulesForRole(const QString& role);
  static bool isCellWarning(const QString& role, const QString& module, const QString& action);
  static bool isCellNA(const QString& module, const QString& action);

  // Decodes a permission grid (JSON text or an object); none unless it is an object of objects.
  // `onlyTrue` accepts only the JSON value true as allowed (the signed-in session's reading);
  // otherwise the number 1 is allowed too.
  static std::optional<PermissionMap> permissionsFromJson(const RowMap& value, bool onlyTrue = false);
  static RowMap permissionsToJson(const PermissionMap& permissions);
};
