/*
 * Declares a cheque record with its type and status and the conversions between those enums and
 * their names. The Name functions give the stored form, such as "cleared", and the Text functions
 * the same with the enum's name in front, "ChequeStatus.cleared"; the FromName functions match the
 * bare form.
 */
#pragma once

#include "models/row_map.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The order of the values in both enums is tied to the name tables in cheque.cpp.
enum class ChequeType { received, issued };
enum class ChequeStatus { pending, deposited, cleared, bounced, cancelled };

QString chequeTypeName(ChequeType type);
QString chequeTypeText(ChequeType type);
ChequeType chequeTypeFromName(const QString& name);  // unknown: received
QString chequeStatusName(ChequeStatus status);
QString chequeStatusText(ChequeStatus status);
ChequeStatus chequeStatusFromName(const QString& name);  // unknown: pending

struct Cheque {
  std::optional<qint64> id{};
  QString chequeNumber{};
  ChequeType type = ChequeType::received;
  QString partyName{};
  std::optional<qint64> partyId{};
  QString bankName{};
  double amount = 0;
  QString issueDate{};
  std::optional<QString> dueDate{};
  ChequeStatus status = ChequeStatus::pending;
  std::optional<QString> notes{};
  QString createdAt{};

  static Cheque fromMap(const RowMap& map);
  RowMap toMap() const;
};
