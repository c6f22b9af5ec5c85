/*
 * Builds the register's CSV text, its PDF bytes and its breakdown by payment mode from one list of
 * document pointers. The pointers must not be null and are read only during the call. Both files
 * write a row for each listed document, cancelled or not, while the breakdown skips cancelled
 * ones, so its sums can be lower than those of the rows.
 */
#include "screens/sales/sales_register_export.h"

#include "models/date_format.h"
#include "models/document_status.h"
#include "models/shown_date.h"
#include "screens/sales/sales_register_rows.h"
#include "utils/csv_writer.h"
#include "utils/money_format.h"
#include "widgets/register_export.h"

namespace zelk {

QString registerPaymentStatus(const Invoice& document) {
  return documentStatusText(documentStatus(document));
}

QString pdfPayMode(PaymentMode mode) { return shortPaymentType(mode); }

QString salesRegisterCsv(const std::vector<const Invoice*>& documents, const QString& label, const QDateTime& now) {
  // The five extra lines are the three heading lines, the blank one and the column names.
  csv::Writer csv(static_cast<qsizetype>(documents.size()) + 5);
  csv.line(label + QStringLiteral(" Register"));
  csv.line(QStringLiteral("Generated: ") + formatGeneratedAt(now));
  csv.line(QStringLiteral("Total Entries: ") + QString::number(documents.size()));
  csv.line(QString());
  csv.line(QStringLiteral("Date,Invoice No,Party Name,Transaction Type,Payment Mode,Subtotal,Tax Amount,Grand Total,"
                          "Paid Amount,Balance Due,Status"));
  for (const Invoice* d : documents) {
    // The date goes out as stored, while the PDF below writes it through shownDate. The calls of
    // this loop must keep the order of the column names above.
    csv.bare(d->date);
    csv.text(d->invoiceNumber);
    csv.text(d->partyName);
    csv.text(label);
    csv.text(paymentModeCapitals(d->paymentMode));
    csv.number(d->subtotal);
    csv.number(d->taxAmount);
    csv.number(d->grandTotal);
    csv.number(d->paidAmount);
    csv.number(d->balanceDue);
    csv.text(registerPaymentStatus(*d));
    csv.endRow();
  }
  return csv.finish();
}

QByteArray salesRegisterPdf(const std::vector<const Invoice*>& documents, const QString& label,
                            const std::optional<Business>& business, const QDateTime& now) {
  RegisterPdfTable table;
  table.heading = label + QStringLiteral(" REGISTER");
  table.infoLine = QStringLiteral("Generated on: ") + formatGeneratedAt(now) + QStringLiteral(" | Total Records: ") +
                   QString::number(documents.size());
  table.headers = {"Date", "Invoice No", "Party Name", "Pay Mode", "Grand Total", "Paid", "Balance Due", "Status"};
  table.flexes = {1.1, 1.3, 2.6, 0.9, 1.3, 1.3, 1.3, 0.9};
  // Counted from 0, these are Grand Total, Paid and Balance Due; they move when a column is added
  // before them, and headers, flexes and row values must stay equally long.
  table.rightAligned = {4, 5, 6};
  table.title = label + QStringLiteral(" Register");
  table.rows.reserve(documents.size());
  for (const Invoice* d : documents)
    table.rows.push_back({shownDate(d->date), d->invoiceNumber, d->partyName, pdfPayMode(d->paymentMode),
                          formatPdfRupees(d->grandTotal), formatPdfRupees(d->paidAmount),
                          formatPdfRupees(d->balanceDue), registerPaymentStatus(*d)});
  return registerPdf(table, business);
}

std::vector<ModeShare> salesModeBreakdown(const std::vector<const Invoice*>& documents, double total) {
  // Indexed by the mode's enum value, so the values must run from 0 to below kPaymentModeCount.
  double sums[kPaymentModeCount] = {};
  for (const Invoice* d : documents)
    if (!d->isCancelled) addShown(sums[static_cast<int>(d->paymentMode)], d->grandTotal);
  std::vector<ModeShare> shares;
  for (PaymentMode mode : allPaymentModes()) {
    const double sum = sums[static_cast<int>(mode)];
    // A mode that was not used, or whose amounts cancel out to zero, gets no entry.
    if (sum == 0) continue;
    // A sum of 250 in a total of 1000 gives 25; a total of 0 or less gives 0 instead of a division
    // by zero.
    shares.push_back({mode, sum, total > 0 ? sum / total * 100 : 0});
  }
  return shares;
}

// The share has no decimals, so shown percentages need not add up to 100: three equal modes read
// 33% each.
QString modeShareText(const ModeShare& share) {
  return formatRupees(share.sum) + QStringLiteral(" (") + fixedDecimals(share.share, 0) + QStringLiteral("%)");
}

}  // namespace zelk
