/*
 * Turns a list of expense rows into the text of a CSV file and the bytes of a PDF, and names both
 * files. The two writers share the type wording and keep the rows in the order given, so filtering
 * and sorting must be done before the call. The time and the period text come in as arguments and
 * no state is kept between calls. The money totals appear only in the PDF, through
 * expensesTotalLine.
 */
#include "screens/expenses/expense_register_export.h"

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_layout.h"
#include "models/date_format.h"
#include "services/csv_transfer_service.h"
#include "utils/money_format.h"

namespace zelk {
namespace {

// The cancelled mark replaces the type, so a cancelled row no longer tells whether it was direct
// or indirect.
QString rowType(const ExpenseRow& row) { return row.cancelled ? QStringLiteral("Cancelled") : row.type; }

}  // namespace

QString expensesCsv(const std::vector<ExpenseRow>& rows, const QDateTime& now, const QString& periodLabel) {
  using csv_transfer::escapeCsv;
  using csv_transfer::quoteField;
  QString out = QStringLiteral("Expenses & Outflow Register\n");
  out += QStringLiteral("Generated: ") + formatGeneratedAt(now) + '\n';
  // Counts rows, not money, and includes cancelled ones: three rows with one cancelled give 3.
  out += QStringLiteral("Total Expenses: ") + QString::number(rows.size()) + '\n';
  out += QStringLiteral("Period: ") + periodLabel + '\n';
  out += '\n';
  // These nine names must stay in the order in which the loop below joins its fields.
  out += QStringLiteral("Date,Voucher No,Expense Type,Category,Paid To,Payment Mode,Amount,Ref No,Notes\n");
  for (const ExpenseRow& row : rows) {
    // The dash of a missing reference is written as is: the guard would turn it into text "'-".
    const QString ref = row.reference.isEmpty() ? QStringLiteral("\"-\"") : quoteField(row.reference);
    // The amount goes in unquoted as a plain number. A cancelled row keeps its amount here, so
    // adding up the column can give more than the register's total. "Paid To" is partyName,
    // whereas the table on screen shows paidTo or the description.
    out += escapeCsv(row.storedDate) + ',' + quoteField(row.number) + ',' + quoteField(rowType(row)) + ',' +
           quoteField(row.category) + ',' + quoteField(row.partyName) + ',' + quoteField(expenseModeText(row.mode)) +
           ',' + shortestDecimal(row.amount) + ',' + ref + ',' + quoteField(row.notes) + '\n';
  }
  return out;
}

// The stamp has no colons and sorts by time: 5 March 2024, 14:07:09 gives
// Expenses_Register_20240305_140709.csv. Two exports within one second get the same name.
QString expensesCsvFileName(const QDateTime& now) {
  return QStringLiteral("Expenses_Register_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + ".csv";
}

QString expensesPdfFileName(const QDateTime& now) {
  return QStringLiteral("Expenses_Register_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + ".pdf";
}

QString expensesTotalLine(const std::vector<ExpenseRow>& rows) {
  const ExpenseTotals totals = expenseTotals(rows);
  // One arg call with three values fills the markers in a single pass, so inserted text is never
  // searched for further markers.
  return QStringLiteral("Total Outflow: %1  (Direct: %2 | Indirect: %3)")
      .arg(formatPdfRupees(totals.total), formatPdfRupees(totals.direct), formatPdfRupees(totals.indirect));
}

QByteArray expensesPdf(const std::vector<ExpenseRow>& rows, const std::optional<Business>& business,
                       const QDateTime& now, const QString& periodLabel) {
  using namespace pdf;
  const QColor darkRed("#B71C1C"), headerRed("#C62828"), grey("#616161");
  const TextStyle base;
  std::vector<NodePtr> left{text(business ? business->name : QStringLiteral("My Business"), base.withSize(16).withBold())};
  // The GSTIN may be absent or stored as empty text; either way the line is left out.
  if (business && business->gstin && !business->gstin->isEmpty())
    left.push_back(text(QStringLiteral("GSTIN: ") + *business->gstin, base.withSize(9)));
  RowStyle spread;
  spread.crossAlign = CrossAlign::Start;
  NodePtr heading = row({flexed(column(left), 1),
                         text(QStringLiteral("EXPENSES & OUTFLOW REGISTER"), base.withSize(14).withBold().withColor(darkRed))},
                        spread);
  NodePtr info = row(
      {flexed(text(QStringLiteral("Generated: ") + formatGeneratedAt(now) + QStringLiteral(" | Period: ") + periodLabel,
                   base.withSize(9).withColor(grey)),
              1),
       text(expensesTotalLine(rows), base.withSize(9).withBold())});

  const TextStyle headStyle = base.withSize(9).withBold().withColor(Qt::white);
  TableRow head;
  // Eight titles, matched by position with the cells of each body row and with the column list of
  // the table.
  for (const char* title : {"Date", "Voucher No", "Type", "Category", "Paid To", "Pay Mode", "Amount", "Ref / Note"})
    head.cells.push_back(text(QString::fromLatin1(title), headStyle));
  head.fill = headerRed;
  std::vector<TableRow> body;
  body.reserve(rows.size());
  const TextStyle cell = base.withSize(8);
  for (const ExpenseRow& r : rows) {
    TableRow line;
    line.cells = {text(r.storedDate, cell),
                  text(r.number, cell),
                  text(rowType(r), cell),
                  text(r.category, cell),
                  text(r.partyName, cell),
                  text(expenseModeText(r.mode), cell),
                  text(formatPdfRupees(r.amount), cell.withAlign(Qt::AlignRight | Qt::AlignTop)),
                  text(r.notes.isEmpty() ? QStringLiteral("-") : r.notes, cell)};
    body.push_back(std::move(line));
  }
  TableStyle style;
  style.gridColor = QColor("#E0E0E0");
  style.headerFill = headerRed;
  // One entry per title, in the same order; the notes column has the largest figure, 3.
  NodePtr table = std::make_shared<TableNode>(
      std::vector<TableColumn>{{-1, 1.1}, {-1, 1.1}, {-1, 0.9}, {-1, 1.8}, {-1, 1.6}, {-1, 1.1}, {-1, 1.2}, {-1, 3}},
      std::vector<TableRow>{head}, std::move(body), style);

  NodePtr doc = column({heading, spacer(0, 4), rule(1, QColor("#BDBDBD")), spacer(0, 6), info, spacer(0, 10), table});
  DocumentOptions options;
  options.page = PageSetup::a4Landscape(20);
  options.title = QStringLiteral("Expenses Register");
  return writePdf(doc, options);
}

}  // namespace zelk
