/*
 * Builds a party's account statement from ledger rows, in two forms that each come as CSV text and
 * as PDF bytes. The ledger view's pair, ledgerCsv and ledgerPdf, takes newest-first rows, turns
 * them round through statementRows and marks cancelled documents; the detail page's pair walks the
 * ledger's own rows in the order they stand. Running balances are copied from the rows and not
 * worked out here, so filtering rows cannot change them. The functions keep no state between
 * calls, and the current time comes in as an argument. File name helpers at the end give the
 * results their names.
 */
#include "services/party_statement_service.h"

#include "core/pdf/pdf_document.h"
#include "models/date_format.h"
#include "core/utils/product_info.h"
#include "services/csv_transfer_service.h"
#include "utils/money_format.h"

#include <QLocale>
#include <QPen>

#include <algorithm>

namespace party_statement {

using party_ledger::LedgerRow;

namespace {

// Oldest first. Cancelled documents stay listed, marked, and move no balance.
std::vector<const LedgerRow*> statementRows(const std::vector<LedgerRow>& listed) {
  // Holds pointers into the caller's vector, not copies, so the result is good only while that
  // vector lives and is not changed. Walking it backwards turns the newest-first list into oldest
  // first without sorting, so the order rests wholly on how the caller listed the rows.
  std::vector<const LedgerRow*> rows;
  rows.reserve(listed.size());
  for (auto it = listed.rbegin(); it != listed.rend(); ++it) rows.push_back(&*it);
  return rows;
}

// The mark is added to the kind itself, so CSV and PDF show a cancelled document the same way
// without a column of its own.
QString kindText(const party_ledger::LedgerDocument& d) {
  const QString kind = party_ledger::kindName(d.type);
  return d.isCancelled ? kind + QStringLiteral(" (Cancelled)") : kind;
}

bool isPayment(InvoiceType type) { return type == InvoiceType::paymentIn || type == InvoiceType::paymentOut; }

// A payment may carry its money in either field: with paidAmount 0 and grandTotal 500 the result
// is 500, with paidAmount 300 it is 300.
double paymentAmount(const party_ledger::LedgerDocument& d) { return d.paidAmount > 0 ? d.paidAmount : d.grandTotal; }

// Modes other than bank transfer and cheque are reported as Cash, including those that are not
// cash in the strict sense.
QString paymentType(PaymentMode mode) {
  if (mode == PaymentMode::bankTransfer) return QStringLiteral("Bank");
  if (mode == PaymentMode::cheque) return QStringLiteral("Cheque");
  return QStringLiteral("Cash");
}

// Negative amounts print as 0 as well, so a paid column does not show a minus.
QString paidOrZero(double amount) { return amount > 0 ? formatWholeNumber(amount) : QStringLiteral("0"); }

}  // namespace

// Every line below the column titles has to fill the same twelve columns. Free text goes through
// escapeCsv, since a comma or quote in a name or note would otherwise shift the cells after it;
// the numbers and fixed words go in directly.
QString ledgerCsv(const Party& party, const std::vector<LedgerRow>& listed, double closingBalance) {
  using csv_transfer::escapeCsv;
  QString out;
  out += QStringLiteral("Party Name,") + escapeCsv(party.name) + '\n';
  out += QStringLiteral("Party Address,") + escapeCsv(party.address.value_or(QString())) + '\n';
  out += QStringLiteral("Party GSTIN,") + escapeCsv(party.gstin.value_or(QString())) + '\n';
  out += QStringLiteral("\n\n\n");
  out += QStringLiteral(
      "Date,Txn Type,Invoice/Bill No.,Total Amount,Received,Paid,Txn Balance,Receivable Balance,Payable Balance,"
      "Payment Type,Payment Ref,Description\n\n");
  // Returns two cells joined by their comma, receivable then payable, with one of them empty. A
  // balance of 250 fills the first and leaves the second empty; -250 leaves the first empty and
  // puts 250 in the second, without its sign. Zero counts as receivable.
  auto balances = [](double balance) {
    return balance >= 0 ? formatWholeNumber(balance) + QStringLiteral(",") : QStringLiteral(",") + formatWholeNumber(-balance);
  };
  for (const LedgerRow* row : statementRows(listed)) {
    const auto& d = row->document;
    // Sales and incoming payments fill Received, purchases and outgoing payments fill Paid. A
    // purchase return writes 0 under Received and a sale return 0 under Paid. Other kinds, like
    // cancelled documents, leave both cells empty, which reads differently from a 0.
    QString received, paid;
    // A cancelled document received and paid nothing.
    if (!d.isCancelled) switch (d.type) {
      case InvoiceType::sale: received = paidOrZero(d.paidAmount); break;
      case InvoiceType::paymentIn: received = formatWholeNumber(paymentAmount(d)); break;
      case InvoiceType::purchaseReturn: received = QStringLiteral("0"); break;
      case InvoiceType::purchase: paid = paidOrZero(d.paidAmount); break;
      case InvoiceType::paymentOut: paid = formatWholeNumber(paymentAmount(d)); break;
      case InvoiceType::saleReturn: paid = QStringLiteral("0"); break;
      default: break;
    }
    QString txn;
    // The cell stays empty when the row has no transaction balance or the document is cancelled. A
    // payment's zero or negative balance is written as 0, so a payment with -500 here shows 0,
    // while other kinds pass their value on unchanged.
    if (row->txnBalance && !d.isCancelled)
      txn = isPayment(d.type) && *row->txnBalance <= 0 ? QStringLiteral("0") : formatWholeNumber(*row->txnBalance);
    // Eleven entries make twelve cells, because balances brings its own comma and covers both
    // balance columns. It must therefore not be escaped: quoting it would merge the two cells into
    // one. The empty QString keeps the place of Payment Ref.
    QStringList fields{escapeCsv(party_ledger::displayDate(d.date)),
                       escapeCsv(kindText(d)),
                       escapeCsv(d.invoiceNumber),
                       formatWholeNumber(d.grandTotal),
                       received,
                       paid,
                       txn,
                       balances(row->running),
                       escapeCsv(paymentType(d.paymentMode)),
                       QString(),
                       escapeCsv(d.notes)};
    out += fields.join(',') + '\n';
  }
  out += '\n';
  // The five commas after Total skip the four amount cells and land on Receivable Balance, the
  // eighth column. The balance pair fills columns eight and nine, and the last three commas open
  // the remaining three columns.
  out += QStringLiteral(",,Total,,,,,") + balances(closingBalance) + QStringLiteral(",,,\n");
  return out;
}

// Composes a tree of nodes from top to bottom and hands it to writePdf at the end. Optional lines
// such as GSTIN or address are left out when empty, so no label stands alone.
QByteArray ledgerPdf(const Party& party, const std::vector<LedgerRow>& listed, const std::optional<Business>& business,
                     const QDateTime& now) {
  using namespace zelk::pdf;
  const TextStyle base;
  const QColor grey("#6B7280"), darkBlue("#1E3A8A"), lightGrey("#D1D5DB");
  // A missing business and one whose name is only spaces both end up with the placeholder, so the
  // heading is not blank.
  const QString businessName = business && !business->name.trimmed().isEmpty() ? business->name.trimmed() : QStringLiteral("Business");

  std::vector<NodePtr> left{text(businessName, base.withSize(16).withBold())};
  if (business && business->gstin && !business->gstin->isEmpty())
    left.push_back(text(QStringLiteral("GSTIN: ") + *business->gstin, base.withSize(9)));
  if (business && !business->phone.isEmpty()) left.push_back(text(QStringLiteral("Phone: ") + business->phone, base.withSize(9)));
  NodePtr heading = row({flexed(column(left), 1), text(QStringLiteral("PARTY STATEMENT"), base.withSize(14).withBold().withColor(darkBlue))});

  std::vector<NodePtr> to{text(QStringLiteral("To: ") + party.name, base.withSize(12).withBold()),
                          text(QStringLiteral("Phone: ") + party.phone, base.withSize(10))};
  if (party.gstin && !party.gstin->isEmpty()) to.push_back(text(QStringLiteral("GSTIN: ") + *party.gstin, base.withSize(10)));
  if (party.address && !party.address->isEmpty())
    to.push_back(text(QStringLiteral("Address: ") + *party.address, base.withSize(10)));
  const TextStyle right = base.withAlign(Qt::AlignRight | Qt::AlignTop);
  // The closing figure comes from the party record and not from the rows, so it stays the same
  // when the listed rows are filtered.
  NodePtr balance =
      column({text(QStringLiteral("Closing Balance: ") + formatPdfRupees(party.currentBalance),
                   right.withSize(11).withBold().withColor(QColor("#DC2626"))),
              text(QStringLiteral("Generated: ") + formatGeneratedAt(now), right.withSize(9).withColor(grey))},
             ColumnStyle{0, CrossAlign::End});
  NodePtr partyRow = row({flexed(column(to), 1), flexed(balance, 1)});

  const TextStyle headerStyle = base.withSize(9).withBold();
  const TextStyle cell = base.withSize(8);
  std::vector<TableRow> header{TableRow{{}, {}, false}};
  for (const char* title : {"Date", "Type", "Voucher No", "Total", "Recv / Paid", "Txn Balance", "Receivable Bal"})
    header[0].cells.push_back(text(QString::fromLatin1(title), headerStyle));
  std::vector<TableRow> body;
  for (const LedgerRow* r : statementRows(listed)) {
    const auto& d = r->document;
    // The dash stands for kinds without money received or paid, such as returns, and for cancelled
    // documents. Sales and purchases show their paid amount with negatives raised to zero;
    // payments use paymentAmount with its fallback to the total.
    QString recvPaid = QStringLiteral("-");
    if (d.isCancelled)
      recvPaid = QStringLiteral("-");
    else if (d.type == InvoiceType::sale || d.type == InvoiceType::purchase)
      recvPaid = formatPdfRupees(d.paidAmount > 0 ? d.paidAmount : 0.0);
    else if (isPayment(d.type))
      recvPaid = formatPdfRupees(paymentAmount(d));
    // A missing transaction balance prints as zero rupees here, whereas the CSV leaves that cell
    // empty.
    const QString txn = d.isCancelled ? QStringLiteral("-") : formatPdfRupees(r->txnBalance.value_or(0));
    TableRow tableRow;
    // The order of the values must follow the titles above, since cells are matched to columns by
    // position alone. The running balance is one signed figure here, not split into receivable and
    // payable as in the CSV.
    for (const QString& value : {party_ledger::displayDate(d.date), kindText(d), d.invoiceNumber,
                                 formatPdfRupees(d.grandTotal), recvPaid, txn, formatPdfRupees(r->running)})
      tableRow.cells.push_back(text(value, cell));
    body.push_back(std::move(tableRow));
  }
  TableStyle tableStyle;
  tableStyle.gridColor = lightGrey;
  tableStyle.gridWidth = 0.5;
  tableStyle.headerFill = QColor("#F3F4F6");
  // The count of seven has to agree with the titles and with the values put into each body row; a
  // new column means changing all three.
  NodePtr table = std::make_shared<TableNode>(std::vector<TableColumn>(7), std::move(header), std::move(body), tableStyle);

  NodePtr document = column({heading, spacer(0, 4), rule(0.5, grey), spacer(0, 8), partyRow, spacer(0, 14), table});
  DocumentOptions options;
  options.page = PageSetup::a4Portrait(24);
  options.title = QStringLiteral("Statement ") + party.name;
  return writePdf(document, options);
}

// Kinds not named here fall through to the ledger's own wording, so a change there shows up in the
// detail statement too.
QString detailKindName(InvoiceType type) {
  switch (type) {
    case InvoiceType::expense: return QStringLiteral("Expense");
    case InvoiceType::jobWork:
    case InvoiceType::purchaseOrder: return invoiceTypeName(type).toUpper();
    default: return party_ledger::kindName(type);
  }
}

// Unlike ledgerCsv, this takes the whole ledger, keeps its row order and writes one running
// balance column that carries its sign.
QString detailCsv(const Party& party, const party_ledger::Ledger& ledger) {
  using csv_transfer::escapeCsv;
  QString out;
  out += QStringLiteral("Party Name,") + escapeCsv(party.name) + '\n';
  out += QStringLiteral("Party Address,") + escapeCsv(party.address.value_or(QString())) + '\n';
  out += QStringLiteral("Party GSTIN,") + escapeCsv(party.gstin.value_or(QString())) + '\n';
  out += QStringLiteral("\nDate,Txn Type,Invoice/Bill No.,Total Amount,Received,Paid,Txn Balance,Running Balance\n");
  for (const LedgerRow& row : ledger.rows) {
    const auto& d = row.document;
    // The type can match at most one of the four tests, so at least one of the two amounts stays
    // 0. Both are written as numbers, so a return or an estimate shows zeros where ledgerCsv could
    // leave the cells empty.
    double received = 0, paid = 0;
    if (d.type == InvoiceType::sale) received = d.paidAmount;
    if (d.type == InvoiceType::paymentIn) received = paymentAmount(d);
    if (d.type == InvoiceType::purchase) paid = d.paidAmount;
    if (d.type == InvoiceType::paymentOut) paid = paymentAmount(d);
    // The date goes out as the document stores it, without the display format used in the other
    // statement. Txn Balance is the document's balance due.
    const QStringList fields{escapeCsv(d.date), escapeCsv(detailKindName(d.type)), escapeCsv(d.invoiceNumber),
                             formatWholeNumber(d.grandTotal), formatWholeNumber(received), formatWholeNumber(paid),
                             formatWholeNumber(d.balanceDue), formatWholeNumber(row.running)};
    out += fields.join(',') + '\n';
  }
  return out;
}

// Uses the same rows as detailCsv but formats dates and amounts for reading, and adds a footer
// through the page overlay.
QByteArray detailPdf(const Party& party, const party_ledger::Ledger& ledger, const std::optional<Business>& business,
                     const QDateTime& now) {
  using namespace zelk::pdf;
  const TextStyle base;
  const QColor blue("#1D4ED8"), navy("#0A2540"), grey("#6B7280"), lightGrey("#E5E7EB");
  const QString businessName =
      business && !business->name.trimmed().isEmpty() ? business->name.trimmed() : QStringLiteral("Business");
  std::vector<NodePtr> left{text(businessName, base.withSize(18).withBold())};
  if (business && !business->phone.isEmpty()) left.push_back(text(QStringLiteral("Phone: ") + business->phone, base.withSize(9)));
  if (business && business->gstin && !business->gstin->isEmpty())
    left.push_back(text(QStringLiteral("GSTIN: ") + *business->gstin, base.withSize(9)));
  const TextStyle right = base.withAlign(Qt::AlignRight | Qt::AlignTop);
  NodePtr heading = row({flexed(column(left), 1),
                         column({text(QStringLiteral("PARTY STATEMENT"), right.withSize(16).withBold().withColor(blue)),
                                 text(QStringLiteral("Date: ") + formatDayMonthYear(now.date()), right.withSize(10))},
                                ColumnStyle{0, CrossAlign::End})});

  std::vector<NodePtr> to{text(QStringLiteral("Statement For: ") + party.name, base.withSize(12).withBold())};
  // A phone of "-" is treated as no phone, so the placeholder does not get printed as a number.
  if (!party.phone.isEmpty() && party.phone != QLatin1String("-"))
    to.push_back(text(QStringLiteral("Phone: ") + party.phone, base.withSize(9)));
  if (party.address && !party.address->isEmpty()) to.push_back(text(QStringLiteral("Address: ") + *party.address, base.withSize(9)));
  // Colour and caption are both chosen from this one test, so they cannot disagree. A balance of
  // exactly zero counts as receivable and prints green.
  const bool receivable = party.currentBalance >= 0;
  NodePtr balance =
      column({text(QStringLiteral("Current Balance: ") + formatPdfRupees(party.currentBalance),
                   right.withSize(12).withBold().withColor(receivable ? QColor("#16A34A") : QColor("#DC2626"))),
              text(receivable ? QStringLiteral("(Receivable)") : QStringLiteral("(Payable)"), right.withSize(9))},
             ColumnStyle{0, CrossAlign::End});
  BoxStyle boxStyle;
  boxStyle.fill = QColor("#F3F4F6");
  boxStyle.radius = 6;
  boxStyle.padding = Insets::all(10);
  NodePtr partyBox = box(row({flexed(column(to), 1), flexed(balance, 1)}), boxStyle);

  const TextStyle cell = base.withSize(8.5);
  const TextStyle cellRight = cell.withAlign(Qt::AlignRight | Qt::AlignVCenter);
  std::vector<TableRow> header{TableRow{}};
  // This counter hides the pdf function of the same name from here on, which is why the page below
  // is built with the full name zelk::pdf::column. Titles 0 to 2 are aligned like text and 3 to 6
  // to the right, matching the body cells under them.
  int column = 0;
  for (const char* title : {"Date", "Type", "Txn No", "Total Amount", "Recv/Paid", "Balance", "Running Bal"})
    header[0].cells.push_back(text(QString::fromLatin1(title), (column++ >= 3 ? cellRight : cell).withSize(9).withBold().withColor(Qt::white)));
  std::vector<TableRow> body;
  for (const LedgerRow& r : ledger.rows) {
    const auto& d = r.document;
    // A date that does not parse is printed as stored instead of being lost. The English locale
    // fixes the month names whatever the system language is: 2025-03-05 becomes "05 Mar, 2025".
    const auto iso = parseIsoDateTime(d.date);
    const QString date = iso ? QLocale(QLocale::English).toString(iso->date(), QStringLiteral("dd MMM, yyyy")) : d.date;
    QString recvPaid = QStringLiteral("-");
    if (d.type == InvoiceType::sale || d.type == InvoiceType::purchase)
      recvPaid = formatPdfRupees(d.paidAmount > 0 ? d.paidAmount : 0.0);
    else if (isPayment(d.type))
      recvPaid = formatPdfRupees(paymentAmount(d));
    TableRow tableRow;
    // The three text cells use the left style and the four amounts the right one. Balance is the
    // document's balance due, not the row's transaction balance that ledgerPdf shows.
    tableRow.cells = {text(date, cell), text(detailKindName(d.type), cell), text(d.invoiceNumber, cell),
                      text(formatPdfRupees(d.grandTotal), cellRight), text(recvPaid, cellRight),
                      text(formatPdfRupees(d.balanceDue), cellRight), text(formatPdfRupees(r.running), cellRight)};
    body.push_back(std::move(tableRow));
  }
  TableStyle tableStyle;
  tableStyle.gridColor = lightGrey;
  // The white header titles depend on this dark fill to be readable.
  tableStyle.headerFill = blue;
  tableStyle.cellPadding = Insets::symmetric(6, 4);
  NodePtr table = std::make_shared<TableNode>(std::vector<TableColumn>(7), std::move(header), std::move(body), tableStyle);
  NodePtr document = zelk::pdf::column({heading, spacer(0, 7.5), rule(1, lightGrey), spacer(0, 7.5), partyBox, spacer(0, 12), table});

  DocumentOptions options;
  options.page = PageSetup::a4Portrait(32);
  // The footer drawn below reaches 8 + 3 + 12 = 23 units under the content, so the bottom margin
  // is widened to 54 to hold it. Moving the line or the band means checking this sum again.
  options.page.margins.bottom = 32 + 22;  // room for the footer
  options.title = QStringLiteral("Statement ") + party.name;
  const QString footerLeft = QStringLiteral("Generated by ") + QLatin1String(zelk::product::kName) +
                             QStringLiteral(" GST Billing & Accounting Software | ") + QLatin1String(zelk::product::kWebsiteDomain);
  const QString footerRight = QStringLiteral("Powered by ") + QLatin1String(zelk::product::kMakerName);
  // Everything is captured by value, so the callback does not depend on this function's locals
  // while pages are drawn. The two page arguments are unused, as the footer is the same on each
  // page.
  options.overlay = [=](QPainter& painter, const QRectF& content, int, int) {
    const double lineY = content.bottom() + 8;
    // Saving and restoring keeps the footer's pens and fonts from leaking into whatever the
    // painter draws next.
    painter.save();
    painter.setPen(QPen(lightGrey, 0.5));
    painter.drawLine(QPointF(content.left(), lineY), QPointF(content.right(), lineY));
    // Both texts share one band, one aligned left and one right, so they stay on the same line.
    // Nothing here stops them from meeting if either grows much longer.
    const QRectF band(content.left(), lineY + 3, content.width(), 12);
    painter.setFont(documentFont(7));
    painter.setPen(grey);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, footerLeft);
    painter.setFont(documentFont(7, true));
    painter.setPen(navy);
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, footerRight);
    painter.restore();
  };
  return writePdf(document, options);
}

// Works on UTF-16 units one for one, so the length stays the same: "A&B Traders" becomes
// "A_B_Traders", and a character stored as two units becomes two underscores.
QString safeFileName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    const ushort u = c.unicode();
    const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    out += keep ? c : QLatin1Char('_');
  }
  return out;
}

namespace {

QString fileStem(const Party& party) {
  QString stem = QStringLiteral("Statement_") + safeFileName(party.name);
  // A party that has no id yet gets the name alone.
  if (party.id) stem += '_' + QString::number(*party.id);
  return stem;
}

}  // namespace

// The stamp is the day only, so a second export of the same party on that day gets the same name.
QString csvFileName(const Party& party, const QDateTime& now) {
  return fileStem(party) + '_' + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".csv");
}

// Carries the time down to the second, so statements made one after another on a day get different
// names.
QString pdfFileName(const Party& party, const QDateTime& now) {
  return fileStem(party) + '_' + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
}

QString printJobName(const Party& party) { return QStringLiteral("Statement_") + party.name + QStringLiteral(".pdf"); }

}  // namespace party_statement
