#pragma once

#include "models/optional_text.h"
#include "models/row_map.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace map_read {
class StatementRow;
}

// One line of a document. Equality is identity: the type offers none.
struct InvoiceItem {
  std::optional<qint64> id{};
  std::optional<qint64> invoiceId{};
  std::optional<qint64> itemId{};  // none for a free-text line
  QString itemName = QStringLiteral("Unknown Item");
  OptionalText hsnCode{};
  double quantity = 1;
  QString unit = QStringLiteral("Pcs");
  double unitPrice = 0;
  double discount = 0;  // the line's discount amount
  double taxRate = 18;  // GST per cent
  double taxAmount = 0;
  double totalAmount = 0;  // including tax
  OptionalText serialNumbers{};

  // Older exports write several keys in snake_case; those are read when the camelCase key is
  // missing or null.
  static InvoiceItem fromMap(const RowMap& map);
  // The same rules over a statement's current row.
  static InvoiceItem fromRow(const map_read::StatementRow& row);
  // id and invoiceId are present even when empty; the posting fills invoiceId.
  RowMap toMap() const;
};
