#pragma once

#include "models/row_map.h"
#include "models/field_patch.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// A company whose books the application keeps. Equality is identity: the type offers none.
struct Business {
  // A business built in code gets both lines; a stored row without terms reads the first only.
  static QString defaultTerms();
  static QString storedDefaultTerms();

  std::optional<qint64> id{};
  QString name{};
  std::optional<QString> tagline{};
  QString phone{};
  std::optional<QString> ownerPhone{};
  std::optional<QString> email{};
  std::optional<QString> address{};
  std::optional<QString> gstin{};
  QString state = QStringLiteral("Delhi");
  std::optional<QString> upiId{};
  std::optional<QString> bankName{};
  std::optional<QString> bankAccountNo{};
  std::optional<QString> bankIfsc{};
  QString invoicePrefix = QStringLiteral("INV-");
  QString terms = defaultTerms();

  struct Changes {
    std::optional<QString> name{};
    Patch<QString> tagline{};
    std::optional<QString> phone{};
    Patch<QString> ownerPhone{};
    Patch<QString> email{};
    Patch<QString> address{};
    Patch<QString> gstin{};
    std::optional<QString> state{};
    Patch<QString> upiId{};
    Patch<QString> bankName{};
    Patch<QString> bankAccountNo{};
    Patch<QString> bankIfsc{};
    std::optional<QString> invoicePrefix{};
    std::optional<QString> terms{};
  };

  static Business fromMap(const RowMap& map);
  RowMap toMap() const;
  // The id is always kept.
  Business copyWith(const Changes& changes) const;
};
