#pragma once

#include "models/business.h"
#include "models/invoice.h"
#include "models/item.h"
#include "models/stock_transfer.h"
#include "models/document_view.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace zelk::item_ledger {

enum class RowSource { document, opening, transfer };

// One row of an item's stock ledger.
struct LedgerRow {
  RowSource source = RowSource::document;
  QString type;  // "Sale", "Opening Stock", "Stock Adjustment", "Stock Transfer", ...
  bool isSale = false;
  bool isPositive = false;
  QString invoiceNo;
  QString partyName;
  QString date;     // as stored, "Initial Entry" on the opening row
  QString rawDate;  // "0000-00-00" on the opening row
  QString quantity;  // sign, quantity, a space, unit
  std::optional<double> unitPrice;
  double price = 0;  // per unit, as the PRICE/UNIT column shows it
  std::optional<double> totalAmount;
  QString status;
  int documentIndex = -1;  // into the documents the ledger was built from
  std::optional<qint64> documentId;
};

struct Ledger {
  std::vector<LedgerRow> rows;
  double in = 0;
  double out = 0;
};

// The label of a kind as the ledger shows it.
QString kindLabel(InvoiceType type);

// The ledger of `item` over the company's documents and transfers under the ledger search.
// A line or transfer belongs by item id, by name only when it carries no id of an item in
// `companyItemIds`. Cancelled documents are listed and move neither total. The opening row is
// stock − (in − out) whatever the search. Newest first by the flexible date reading; the
// opening row last.
Ledger buildLedger(const Item& item, const QSet<qint64>& companyItemIds, const DocumentView& documents,
                   const std::vector<StockTransfer>& transfers, const QString& search);
Ledger buildLedger(const Item& item, const QSet<qint64>& companyItemIds, const std::vector<Invoice>& documents,
                   const std::vector<StockTransfer>& transfers, const QString& search);

// "Stock_Ledger_Rice_5kg_Bag" from "Rice 5kg/Bag".
QString fileStem(const QString& itemName);
QString csvText(const Item& item, const std::vector<LedgerRow>& rows);
QByteArray ledgerPdf(const Item& item, const std::vector<LedgerRow>& rows, const std::optional<Business>& company,
                     const QDateTime& now);
// The catalogue as printed: every given item with code, category, unit, stock and value.
QByteArray inventoryPdf(const std::vector<Item>& items, const std::optional<Business>& company, const QDateTime& now);

}  // namespace zelk::item_ledger
