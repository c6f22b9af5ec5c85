/*
 * Turns stock rows into the text of a CSV file or the bytes of a PDF, and makes the file names for
 * them; saving is left to the caller. Both outputs keep the rows in the order given and take the
 * stock value from itemStockValue(), so they rest on the same figure. The day and time come in as
 * arguments and the clock is never read here, so equal input gives the same CSV text and names.
 */
#include "screens/reports/stock_summary_export.h"

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_layout.h"
#include "models/date_format.h"
#include "services/csv_transfer_service.h"
#include "utils/money_format.h"

namespace zelk {

namespace {

// Shared by both outputs so that their wording stays the same.
QString asOnText(const QDate& day) { return QStringLiteral("As on ") + formatDayMonthYear(day); }

QString quantityWithPoint(double value) { return shortestDecimal(value); }

}  // namespace

QString stockSummaryCsv(const std::vector<ItemRow>& rows, const QDateTime& now, const std::optional<QDate>& asOn) {
  QString out;
  // An estimate that saves reallocations, not a limit: 100 rows reserve 8256 characters, and
  // longer texts still grow the string.
  out.reserve(qsizetype(rows.size()) * 80 + 256);
  out += QStringLiteral("Stock Summary Report\n");
  out += QStringLiteral("Generated: ") + formatGeneratedAt(now) + '\n';
  if (asOn) out += asOnText(*asOn) + '\n';
  out += QStringLiteral("Total Items: ") + QString::number(rows.size()) + '\n';
  out += '\n';
  // The seven names must stay in the order in which the loop below appends the fields.
  out += QStringLiteral("Item Name,Item Code,Category,Unit,Stock Qty,Purchase Price,Stock Value\n");
  for (const ItemRow& row : rows) {
    // Texts go through quoteField() because a name may hold a comma or a quote, which would
    // otherwise shift the columns after it. The three numbers are written without quotes.
    out += csv_transfer::quoteField(row.name);
    out += ',';
    // The dash stands for no code: it is the file's own mark, not a value to guard.
    out += row.code.isEmpty() ? QStringLiteral("\"-\"") : csv_transfer::quoteField(row.code);
    out += ',';
    out += csv_transfer::quoteField(row.category);
    out += ',';
    out += csv_transfer::quoteField(row.unit);
    out += ',';
    out += quantityWithPoint(row.stock);
    out += ',';
    out += quantityWithPoint(row.purchasePrice);
    out += ',';
    // The value is fixed at two decimals, while quantity and price use shortestDecimal().
    out += fixedDecimals(itemStockValue(row), 2);
    out += '\n';
  }
  return out;
}

// The totals line prints `figures` as handed in and does not count `rows`, unlike the CSV's item
// total. The caller must pass figures that belong to these rows.
QByteArray stockSummaryPdf(const std::vector<ItemRow>& rows, const StockSummaryFigures& figures,
                           const std::optional<Business>& business, const QDate& today, const std::optional<QDate>& asOn) {
  using namespace pdf;
  const TextStyle base;
  const QColor grey("#616161");
  const QColor red("#D32F2F");
  const QColor blue("#1565C0");
  // A missing business and a name of blanks both lead to the fallback. Trimming serves only this
  // test; a usable name is printed as stored.
  const QString company =
      business && !business->name.trimmed().isEmpty() ? business->name : QStringLiteral("ZelkBooks Enterprise");
  std::vector<NodePtr> left{text(company, base.withSize(18).withBold()),
                            text(QStringLiteral("Stock Summary Report"), base.withSize(13).withColor(grey))};
  if (asOn) left.push_back(text(asOnText(*asOn), base.withSize(10).withColor(grey)));
  RowStyle spread;
  spread.crossAlign = CrossAlign::Start;
  // The left column is flexed and takes the width the date leaves, which puts the date at the
  // right edge.
  NodePtr top = row(
      {flexed(column(left), 1), text(QStringLiteral("Date: ") + formatDayMonthYear(today), base.withSize(10))}, spread);
  const TextStyle figure = base.withSize(10).withBold();
  RowStyle figuresRow;
  figuresRow.mainAlign = MainAlign::SpaceBetween;
  NodePtr totals =
      row({text(QStringLiteral("Total Items: ") + QString::number(figures.items), figure),
           text(QStringLiteral("Low Stock Items: ") + QString::number(figures.lowStock), figure.withColor(red)),
           text(QStringLiteral("Total Valuation: ") + formatPdfRupees(figures.totalValue), figure)},
          figuresRow);

  TableStyle style;
  style.gridColor = QColor("#E0E0E0");
  style.headerFill = blue;
  style.cellPadding = Insets::symmetric(4, 3);
  // Rows are 20 pt high whatever their text: long names end in an ellipsis.
  const double inner = 20 - style.cellPadding.vertical();
  const TextStyle headStyle = base.withSize(9).withBold().withColor(Qt::white).oneLine();
  const TextStyle cell = base.withSize(8.5).oneLine();
  const TextStyle cellRight = cell.withAlign(Qt::AlignRight | Qt::AlignVCenter);
  // The fixed height covers the text alone; the cell padding adds the rest of the 20 pt.
  auto cellOf = [inner](const QString& s, const TextStyle& st) { return fixedHeight(text(s, st), inner); };
  TableRow head;
  const char* headers[] = {"Item Name", "Code", "Category", "Stock Qty", "Price", "Stock Value"};
  // Columns from index 3 on hold figures, so their headings are aligned right like the cells under
  // them.
  for (int c = 0; c < 6; ++c)
    head.cells.push_back(cellOf(QString::fromLatin1(headers[c]),
                                c >= 3 ? headStyle.withAlign(Qt::AlignRight | Qt::AlignVCenter) : headStyle));
  std::vector<TableRow> body;
  body.reserve(rows.size());
  for (const ItemRow& r : rows) {
    TableRow line;
    // Six cells in the order of the headings. The unit has no column of its own here and follows
    // the quantity, so 5 with unit "kg" reads "5 kg".
    line.cells = {cellOf(r.name, cell),
                  cellOf(r.code.isEmpty() ? QStringLiteral("-") : r.code, cell),
                  cellOf(r.category, cell),
                  cellOf(quantityWithPoint(r.stock) + u' ' + r.unit, cellRight),
                  cellOf(formatPdfRupees(r.purchasePrice), cellRight),
                  cellOf(formatPdfRupees(itemStockValue(r)), cellRight)};
    body.push_back(std::move(line));
  }
  // One entry for each heading and cell: a new column also needs a heading, a higher loop count
  // above and a cell in each row.
  std::vector<TableColumn> columns{{-1, 2.6}, {-1, 1.2}, {-1, 1.3}, {-1, 1.2}, {-1, 1.1}, {-1, 1.3}};
  NodePtr table = std::make_shared<TableNode>(std::move(columns), std::vector<TableRow>{head}, std::move(body), style);

  NodePtr doc = column({top, spacer(0, 6), pdf::rule(1, QColor("#BDBDBD")), spacer(0, 8), totals, spacer(0, 12), table});
  DocumentOptions options;
  options.page = PageSetup::a4Portrait(24);
  options.title = QStringLiteral("Stock Summary Report");
  return writePdf(doc, options);
}

// The time keeps names apart to the second: 14:07:09 ends in "_140709". `extension` is appended as
// it is, so it must bring its own dot.
QString stockSummaryFileName(const QDateTime& now, const QString& extension) {
  return QStringLiteral("Stock_Summary_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + extension;
}

// Holds the day only, so two prints on one day get the same name.
QString stockSummaryPrintName(const QDate& today) {
  return QStringLiteral("Stock_Summary_") + today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf");
}

}  // namespace zelk
