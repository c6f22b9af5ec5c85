/*
 * Works out an item's stock movements from documents and godown transfers, and writes them as CSV
 * or PDF; a second PDF lists a set of items with their stock value. Document rows are collected in
 * parts, possibly on several threads, then transfers are added, the rows are sorted newest first,
 * and a calculated opening row goes last. The in and out totals come from document lines alone and
 * ignore the search text, because the opening figure is worked back from them. The exporters print
 * rows in the order they receive them.
 */
#include "screens/items/item_ledger.h"

#include "core/database/posting_rules.h"
#include "core/pdf/pdf_document.h"
#include "models/date_format.h"
#include "models/document_status.h"
#include "models/shown_date.h"
#include "services/csv_transfer_service.h"
#include "utils/money_format.h"

#include <QRegularExpression>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>

namespace zelk::item_ledger {

namespace {

struct KindEntry {
  InvoiceType type;
  const char* label;
};

// Kinds that move nothing are listed all the same; their direction comes from the posting rules.
constexpr KindEntry kKinds[] = {
    {InvoiceType::sale, "Sale"},
    {InvoiceType::deliveryChallan, "Delivery Challan"},
    {InvoiceType::purchaseReturn, "Purchase Return"},
    {InvoiceType::purchase, "Purchase"},
    {InvoiceType::saleReturn, "Sale Return"},
    {InvoiceType::estimate, "Estimate"},
    {InvoiceType::proforma, "Proforma Invoice"},
    {InvoiceType::saleOrder, "Sale Order"},
    {InvoiceType::jobWork, "Job Work"},
    {InvoiceType::purchaseOrder, "Purchase Order"},
};

// Inner runs of blanks shrink to one, so "Basmati   Rice" and "basmati rice" are the same name.
// Document lines are compared this way; transfers are compared with plainKey, which only trims the
// ends and ignores case.
QString normalised(const QString& name) { return name.simplified().toLower(); }

QString statusOf(const Invoice& doc) { return documentStatusText(documentStatus(doc)); }

// A line without a unit price gets one from its total: 500 for a quantity of 4 gives 125. Without
// a quantity above 0 the total itself is used, which avoids dividing by zero.
double unitPriceOf(const InvoiceItem& line) {
  if (line.unitPrice > 0) return line.unitPrice;
  if (line.quantity > 0) return line.totalAmount / line.quantity;
  return line.totalAmount;
}

// One body serves both buildLedger overloads; the document container needs only size() and an
// index operator that yields an Invoice.
template <typename Documents>
Ledger ledgerOf(const Item& item, const QSet<qint64>& companyItemIds, const Documents& documents,
                const std::vector<StockTransfer>& transfers, const QString& search);

}  // namespace

// A type without an entry in kKinds still gets a label, its type name in capitals.
QString kindLabel(InvoiceType type) {
  for (const KindEntry& entry : kKinds)
    if (entry.type == type) return QString::fromLatin1(entry.label);
  return invoiceTypeName(type).toUpper();
}

Ledger buildLedger(const Item& item, const QSet<qint64>& companyItemIds, const DocumentView& documents,
                   const std::vector<StockTransfer>& transfers, const QString& search) {
  return ledgerOf(item, companyItemIds, documents, transfers, search);
}

Ledger buildLedger(const Item& item, const QSet<qint64>& companyItemIds, const std::vector<Invoice>& documents,
                   const std::vector<StockTransfer>& transfers, const QString& search) {
  return ledgerOf(item, companyItemIds, documents, transfers, search);
}

namespace {

template <typename Documents>
Ledger ledgerOf(const Item& item, const QSet<qint64>& companyItemIds, const Documents& documents,
                const std::vector<StockTransfer>& transfers, const QString& search) {
  Ledger ledger;
  const QString nameKey = normalised(item.name);
  const QString plainKey = item.name.trimmed().toLower();
  const QString s = search.trimmed().toLower();
  // A line may be matched by name only when it has no item id or an id that is not among the
  // company's items. A line that points to another known item is thus never claimed by name, and
  // two items with the same name keep separate ledgers.
  auto byName = [&](std::optional<qint64> lineId) { return !lineId || !companyItemIds.contains(*lineId); };

  // The scan reads every line of the books: in parts on the pool's threads while this one waits,
  // so that choosing an item does not hold the window for the whole pass. The books do not
  // change meanwhile: only this thread writes them.
  struct Part {
    // Each part has its own rows and totals, so the threads write to nothing in common and need no
    // lock.
    std::vector<LedgerRow> rows;
    double in = 0;
    double out = 0;
  };
  const int count = int(documents.size());
  // One part for each full 4096 documents, at least one and at most one per thread: 3,000
  // documents make one part, 12,289 make three where the machine has three threads or more. The
  // inner max keeps the upper bound from falling below the lower one, which clamp requires.
  const int partCount = std::clamp(count / 4096, 1, std::max(1, QThread::idealThreadCount()));
  std::vector<Part> parts(static_cast<std::size_t>(partCount));
  auto scan = [&](Part& part) {
    // The index comes from the part's address inside the vector, so parts must not be resized or
    // copied while the scan runs.
    const int index = int(&part - parts.data());
    // Each part ends where the next begins, so no document is skipped or read twice: 12,289
    // documents in three parts split at 4096 and 8192. The product is taken in 64 bits because
    // count times index could overflow an int.
    const int from = int(qint64(count) * index / partCount);
    const int to = int(qint64(count) * (index + 1) / partCount);
    for (int d = from; d < to; ++d) {
      const Invoice& doc = documents[d];
      const int direction = posting::stockDirection(doc.type);
      bool docMatches = true;
      // The search is tested at most once per document, and only after one of its lines proves to
      // belong to the item. An empty search counts as a match already known.
      bool docMatchKnown = s.isEmpty();
      for (const InvoiceItem& line : doc.items) {
        const bool belongs = (item.id && line.itemId == item.id) ||
                             (byName(line.itemId) && !nameKey.isEmpty() && normalised(line.itemName) == nameKey);
        if (!belongs) continue;
        // Counted before the search test, so that searching hides rows without changing the
        // opening figure. A cancelled document adds nothing to the totals but is still listed.
        if (!doc.isCancelled) {
          if (direction < 0) part.out += line.quantity;
          if (direction > 0) part.in += line.quantity;
        }
        if (!docMatchKnown) {
          docMatchKnown = true;
          docMatches = doc.invoiceNumber.toLower().contains(s) || doc.partyName.toLower().contains(s) ||
                       invoiceTypeName(doc.type).toLower().contains(s);
        }
        if (!docMatches) continue;
        LedgerRow row;
        row.type = kindLabel(doc.type);
        row.isSale = direction < 0;
        row.isPositive = direction > 0;
        row.invoiceNo = doc.invoiceNumber;
        row.partyName = doc.partyName.isEmpty() ? QStringLiteral("Cash / Counter Sale") : doc.partyName;
        row.date = row.rawDate = doc.date;
        // A document that moves no stock, such as one with direction 0, shows its quantity without
        // a sign.
        const QString sign = direction > 0 ? QStringLiteral("+") : direction < 0 ? QStringLiteral("-") : QString();
        row.quantity = sign + quantityText(line.quantity) + ' ' + (line.unit.isEmpty() ? item.unit : line.unit);
        row.unitPrice = unitPriceOf(line);
        row.price = *row.unitPrice;
        row.totalAmount = line.totalAmount;
        row.status = statusOf(doc);
        // This is the position in the documents passed in, so it is meaningful only while the
        // caller's documents keep their order.
        row.documentIndex = d;
        row.documentId = doc.id;
        part.rows.push_back(std::move(row));
      }
    }
  };
  // A single part is scanned on the calling thread. Otherwise blockingMap returns only when every
  // part is done, so the merge below can read them freely.
  if (partCount == 1)
    scan(parts.front());
  else
    QtConcurrent::blockingMap(parts, scan);
  // Merged by part number, not by which thread finished first, so the rows stay in document order
  // and the result is the same on each run.
  for (Part& part : parts) {
    ledger.in += part.in;
    ledger.out += part.out;
    ledger.rows.insert(ledger.rows.end(), std::make_move_iterator(part.rows.begin()),
                       std::make_move_iterator(part.rows.end()));
  }

  for (const StockTransfer& transfer : transfers) {
    // An item id of 0 counts as no id. As with document lines, the name decides only when the id
    // is not a known item of the company.
    const bool known = transfer.itemId != 0 && companyItemIds.contains(transfer.itemId);
    const bool belongs = (item.id && transfer.itemId == *item.id) ||
                         (!known && !plainKey.isEmpty() && transfer.itemName.trimmed().toLower() == plainKey);
    if (!belongs) continue;
    // Besides the two godown names, the words "stock transfer" are searched, so typing "trans"
    // keeps all of this item's transfers.
    if (!s.isEmpty() && !transfer.fromGodownName.toLower().contains(s) && !transfer.toGodownName.toLower().contains(s) &&
        !QStringLiteral("stock transfer").contains(s))
      continue;
    // A transfer moves stock between godowns, so it gets a row but adds to neither total; counting
    // it would shift the opening figure.
    LedgerRow row;
    row.source = RowSource::transfer;
    row.type = QStringLiteral("Stock Transfer");
    row.isPositive = true;
    row.invoiceNo = QStringLiteral("TRF-") + QString::number(transfer.id.value_or(0));
    row.partyName = transfer.fromGodownName + QStringLiteral(" ➔ ") + transfer.toGodownName;
    row.date = row.rawDate = transfer.date;
    row.quantity = quantityText(transfer.quantity) + ' ' + item.unit;
    // Transfers are valued at the item's current purchase price: 10 units at 25 give a total of
    // 250.
    row.unitPrice = row.price = item.purchasePrice;
    row.totalAmount = transfer.quantity * item.purchasePrice;
    row.status = QStringLiteral("Transferred");
    ledger.rows.push_back(std::move(row));
  }

  // Newest first; both stored date forms read as days so they interleave.
  std::vector<std::pair<QDateTime, int>> order;
  // Sorting pairs of date and row index means each date is parsed once, not at every comparison,
  // and the rows themselves are moved only once.
  order.reserve(ledger.rows.size());
  for (int i = 0; i < int(ledger.rows.size()); ++i) order.emplace_back(parseFlexibleDate(ledger.rows[i].rawDate), i);
  // Being stable, the sort leaves rows of the same moment in the order they were collected:
  // documents as given, then transfers.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<LedgerRow> sorted;
  // The extra place is for the opening row.
  sorted.reserve(order.size() + 1);
  for (const auto& [date, i] : order) sorted.push_back(std::move(ledger.rows[i]));
  ledger.rows = std::move(sorted);

  // An item whose stock is zero or negative gets no opening row, whatever its movements.
  if (item.stockQuantity > 0) {
    // Opening is the present stock less the net movement. Stock 40 with 30 in and 10 out gives 40
    // - 20 = 20, an opening stock; stock 5 with the same movements gives -15, shown as a stock
    // adjustment.
    const double opening = item.stockQuantity - (ledger.in - ledger.out);
    // The tolerance drops the tiny remainders that adding fractional quantities in floating point
    // can leave.
    if (std::abs(opening) > 0.001 && (s.isEmpty() || QStringLiteral("opening stock").contains(s))) {
      LedgerRow row;
      row.source = RowSource::opening;
      row.type = opening > 0 ? QStringLiteral("Opening Stock") : QStringLiteral("Stock Adjustment");
      row.isSale = opening < 0;
      row.isPositive = opening > 0;
      row.invoiceNo = QStringLiteral("OPENING");
      row.partyName = QStringLiteral("Opening Inventory / Self");
      row.date = QStringLiteral("Initial Entry");
      // Not a real day. The row is appended after the sort, so its place at the end does not
      // depend on this text.
      row.rawDate = QStringLiteral("0000-00-00");
      row.quantity = (opening > 0 ? QStringLiteral("+") : QString()) + quantityText(opening) + ' ' + item.unit;
      row.unitPrice = row.price = item.purchasePrice;
      row.totalAmount = std::abs(opening) * item.purchasePrice;
      row.status = QStringLiteral("Recorded");
      ledger.rows.push_back(std::move(row));
    }
  }
  return ledger;
}

}  // namespace

// Replaces everything but ASCII letters, digits and underscores: "Rice 5kg" gives
// "Stock_Ledger_Rice_5kg". Different names can give the same stem, since each replaced character
// becomes the same underscore.
QString fileStem(const QString& itemName) {
  QString safe = itemName;
  for (QChar& c : safe) {
    const char16_t u = c.unicode();
    const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    if (!keep) c = QLatin1Char('_');
  }
  return QStringLiteral("Stock_Ledger_") + safe;
}

QString csvText(const Item& item, const std::vector<LedgerRow>& rows) {
  using csv_transfer::quoteField;
  QString out;
  out += QStringLiteral("Item Stock Ledger - ") + item.name + '\n';
  out += QStringLiteral("Item Code: ") + (item.itemCode && !item.itemCode->isEmpty() ? *item.itemCode : QStringLiteral("-")) +
         QStringLiteral(", Unit: ") + item.unit + '\n';
  out += QStringLiteral("Current Stock: ") + shortestDecimal(item.stockQuantity) + QStringLiteral(", Sale Price: Rs. ") +
         shortestDecimal(item.salePrice) + '\n';
  out += '\n';
  out += QStringLiteral("Date,Type,Invoice/Voucher No,Party Name,Quantity,Price/Unit,Total Amount,Status\n");
  for (const LedgerRow& row : rows) {
    // The order must match the title line above. Text goes through quoteField, while the two
    // amounts are written as bare numbers; a row without a unit price or total uses its price in
    // that column.
    const QStringList fields = {quoteField(row.date),
                                quoteField(row.type),
                                quoteField(row.invoiceNo),
                                quoteField(row.partyName),
                                quoteField(row.quantity),
                                shortestDecimal(row.unitPrice.value_or(row.price)),
                                shortestDecimal(row.totalAmount.value_or(row.price)),
                                quoteField(row.status)};
    out += fields.join(',') + '\n';
  }
  return out;
}

namespace {

QString companyName(const std::optional<Business>& company) {
  return company && !company->name.trimmed().isEmpty() ? company->name.trimmed() : QStringLiteral("My Business");
}

// Each line must hold one value per title, in the same order, because the columns are created from
// the number of titles alone.
pdf::NodePtr table(const QStringList& titles, const std::vector<QStringList>& lines) {
  using namespace zelk::pdf;
  const TextStyle base;
  std::vector<TableRow> header{TableRow{{}, {}, false}};
  for (const QString& title : titles) header[0].cells.push_back(text(title, base.withSize(9).withBold().withColor(Qt::white)));
  std::vector<TableRow> body;
  body.reserve(lines.size());
  for (const QStringList& line : lines) {
    TableRow tableRow;
    for (const QString& value : line) tableRow.cells.push_back(text(value, base.withSize(8.5)));
    body.push_back(std::move(tableRow));
  }
  TableStyle style;
  style.gridColor = QColor("#D1D5DB");
  style.headerFill = QColor("#1D4ED8");
  return std::make_shared<TableNode>(std::vector<TableColumn>(titles.size()), std::move(header), std::move(body), style);
}

}  // namespace

// Builds the page as a tree of nodes, heading, figures and table, and leaves the writing to
// writePdf. The time is passed in, so the same arguments give the same "Generated" text.
QByteArray ledgerPdf(const Item& item, const std::vector<LedgerRow>& rows, const std::optional<Business>& company,
                     const QDateTime& now) {
  using namespace zelk::pdf;
  const TextStyle base;
  const QColor grey("#6B7280");
  NodePtr heading = row({flexed(column({text(companyName(company), base.withSize(16).withBold()),
                                        text(QStringLiteral("Item Stock Ledger: ") + item.name, base.withSize(12).withColor(QColor("#374151")))}),
                                1),
                         text(QStringLiteral("STOCK LEDGER"), base.withSize(14).withBold().withColor(QColor("#1E3A8A")))});
  NodePtr figures =
      row({flexed(text(QStringLiteral("Current Stock: ") + quantityText(item.stockQuantity) + ' ' + item.unit,
                       base.withSize(10).withBold()),
                  1),
           flexed(text(QStringLiteral("Sale Price: ") + formatPdfRupees(item.salePrice), base.withSize(10)), 1),
           text(QStringLiteral("Generated: ") + formatGeneratedAt(now), base.withSize(9).withColor(grey))});
  std::vector<QStringList> lines;
  lines.reserve(rows.size());
  // Dates pass through shownDate here, whereas the CSV writes row.date as it stands.
  for (const LedgerRow& r : rows)
    lines.push_back(
        {shownDate(r.date), r.type, r.invoiceNo, r.partyName, r.quantity, formatPdfRupees(r.price), r.status});
  NodePtr document = column({heading, rule(1, grey), spacer(0, 6), figures, spacer(0, 10),
                             table({"Date", "Type", "Voucher / Bill No", "Party Name", "Quantity", "Price", "Status"}, lines)});
  DocumentOptions options;
  options.page = PageSetup::a4Portrait(24);
  options.title = QStringLiteral("Stock Ledger ") + item.name;
  return writePdf(document, options);
}

QByteArray inventoryPdf(const std::vector<Item>& items, const std::optional<Business>& company, const QDateTime& now) {
  using namespace zelk::pdf;
  const TextStyle base;
  std::vector<NodePtr> head{text(QStringLiteral("ITEM INVENTORY REPORT"), base.withSize(16).withBold()),
                            text(companyName(company), base.withSize(12))};
  // The line is left out when there is no number, so that no bare "GSTIN:" label is printed.
  if (company && company->gstin && !company->gstin->isEmpty())
    head.push_back(text(QStringLiteral("GSTIN: ") + *company->gstin, base.withSize(9)));
  head.push_back(text(QStringLiteral("Generated: ") + formatGeneratedAt(now) + QStringLiteral(" | Total Items: ") +
                          QString::number(items.size()),
                      base.withSize(9).withColor(QColor("#6B7280"))));
  std::vector<QStringList> lines;
  lines.reserve(items.size());
  // Price is the purchase price, and stock value is quantity times that price: 12 in stock at 50
  // gives 600. Negative stock gives a negative value.
  for (const Item& item : items)
    lines.push_back({item.name, item.itemCode && !item.itemCode->isEmpty() ? *item.itemCode : QStringLiteral("-"),
                     item.category, item.unit, quantityText(item.stockQuantity), formatPdfRupees(item.purchasePrice),
                     formatPdfRupees(item.stockQuantity * item.purchasePrice)});
  head.push_back(spacer(0, 10));
  head.push_back(table({"Item Name", "Code", "Category", "Unit", "Stock Qty", "Price", "Stock Value"}, lines));
  DocumentOptions options;
  options.page = PageSetup::a4Portrait(24);
  options.title = QStringLiteral("Item Inventory");
  return writePdf(column(head), options);
}

}  // namespace zelk::item_ledger
