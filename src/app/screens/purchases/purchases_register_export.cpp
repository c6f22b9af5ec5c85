/*
 * Writes the listed purchase documents as CSV text or a PDF table. Both exports first put the rows
 * through purchaseExportOrder, so they list documents alike whatever order the screen had. The CSV
 * has two layouts chosen by the label: a report with party details and a totals line for purchase
 * bills, and a plainer register for other labels. The time is passed in, so the generated stamp
 * and the file name can share one moment.
 */
#include "screens/purchases/purchases_register_export.h"

#include "core/billing/notes_tags.h"
#include "models/date_format.h"
#include "models/document_status.h"
#include "screens/purchases/purchases_register_rows.h"
#include "utils/csv_writer.h"
#include "utils/money_format.h"
#include "widgets/register_export.h"

#include <QLocale>

#include <algorithm>

namespace zelk {
namespace {

// A whole number gets a decimal part: "12" becomes "12.0", while "12.5" and text with an exponent
// stay as they are.
QString generalNumber(double value) {
  QString text = shortestDecimal(value);
  if (!text.contains('.') && !text.contains('e')) text += QStringLiteral(".0");
  return text;
}

QString status(const Invoice& d) { return documentStatusText(documentStatus(d)); }

QString modeCapitals(PaymentMode mode) { return paymentModeName(mode).toUpper(); }

}  // namespace

// Each date is parsed once into a key, not at each comparison. The pointers must not be null, as
// dates and ids are read through them.
std::vector<const Invoice*> purchaseExportOrder(std::vector<const Invoice*> rows) {
  std::vector<std::pair<std::optional<QDateTime>, const Invoice*>> keyed;
  keyed.reserve(rows.size());
  for (const Invoice* d : rows) keyed.emplace_back(purchaseDate(d->date), d);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // A row with a readable date comes before one without. Sorting falls through to the id only
    // when both dates are equal or both are missing.
    if (a.first.has_value() != b.first.has_value()) return a.first.has_value();
    if (a.first && *a.first != *b.first) return *a.first > *b.first;
    // A document without an id counts as 0 and so follows those with positive ids; full ties keep
    // their given order.
    return a.second->id.value_or(0) > b.second->id.value_or(0);
  });
  for (size_t i = 0; i < keyed.size(); ++i) rows[i] = keyed[i].second;
  return rows;
}

QString purchaseRegisterCsv(const std::vector<const Invoice*>& given, const QString& label, const QDateTime& now,
                            const std::vector<Party>& parties) {
  const std::vector<const Invoice*> rows = purchaseExportOrder(given);
  csv::Writer out(static_cast<qsizetype>(rows.size()) + 6);
  if (label == QLatin1String(kPurchaseBillsLabel)) {
    // The English locale keeps the month name and AM/PM the same on any system.
    out.line(QStringLiteral("Generated on ") +
             QLocale(QLocale::English).toString(now, QStringLiteral("MMM dd, yyyy 'at' h:mm AP")));
    out.line(QString());
    out.line(QStringLiteral("Date,Order No,Invoice No,Party Name,GSTIN,Party Phone No.,Total Amount,Payment Type,"
                            "Received/Paid Amount,Balance Due,Due Date,Status,Description,Vehicle Number"));
    double total = 0, paid = 0, due = 0;
    for (const Invoice* d : rows) {
      // Stays null when the bill has no party id or none matches; the GSTIN and phone then come
      // from the bill alone.
      const Party* party = nullptr;
      for (const Party& p : parties)
        if (p.id && d->partyId && *p.id == *d->partyId) party = &p;
      const QString ownGstin = d->partyGstin.value_or(QString()), ownPhone = d->partyPhone.value_or(QString());
      // The bill's own value wins, and the party's record fills in only when that is missing or
      // empty. The phone follows the same rule.
      const QString gstin = !ownGstin.isEmpty() ? ownGstin : party ? party->gstin.value_or(QString()) : QString();
      const QString phone = !ownPhone.isEmpty() ? ownPhone : party ? party->phone : QString();
      const QString date = purchaseDisplayDate(d->date);
      out.bare(date);
      // The order number column has no value but must still be written, or the later fields would
      // move one column left.
      out.empty();
      // Numbers starting with "PUR-" are left blank in the invoice number column.
      out.bare(d->invoiceNumber.startsWith(QLatin1String("PUR-")) ? QString() : d->invoiceNumber);
      out.bare(d->partyName);
      out.bare(gstin);
      out.bare(phone);
      out.numberText(fixedDecimals(d->grandTotal, 2));
      out.bare(purchaseTablePaymentType(d->paymentMode));
      out.numberText(fixedDecimals(d->paidAmount, 2));
      out.numberText(fixedDecimals(d->balanceDue, 2));
      out.bare(date);
      out.bare(status(*d));
      // As the bill reads: the editor's own tags (ITC, bank, charges) have columns or totals.
      out.bare(billing::readableNotes(d->notes.value_or(QString())));
      out.empty();
      out.endRow();
      // A cancelled bill is no purchase: it stays out of the totals.
      if (d->isCancelled) continue;
      addShown(total, d->grandTotal);
      addShown(paid, d->paidAmount);
      addShown(due, d->balanceDue);
    }
    out.line(QString());
    // The commas place the sums under their headings: the total in column 7, paid in 9 and balance
    // in 10 of 14. Changing the header's columns means recounting them.
    out.line(QStringLiteral("Total,,,,,,%1,,%2,%3,,,,")
                 .arg(fixedDecimals(total, 2), fixedDecimals(paid, 2), fixedDecimals(due, 2)));
    return out.finish();
  }
  out.line(label + QStringLiteral(" Register"));
  out.line(QStringLiteral("Generated: ") + formatGeneratedAt(now));
  out.line(QStringLiteral("Total Entries: ") + QString::number(rows.size()));
  out.line(QString());
  out.line(QStringLiteral("Date,Invoice No,Party Name,Transaction Type,Payment Mode,Subtotal,Tax Amount,Grand Total,"
                          "Paid Amount,Balance Due,Status"));
  for (const Invoice* d : rows) {
    // This layout writes the date as stored, while the report above turns it into day/month/year.
    out.bare(d->date);
    out.text(d->invoiceNumber);
    out.text(d->partyName);
    out.text(label);
    out.text(modeCapitals(d->paymentMode));
    out.numberText(generalNumber(d->subtotal));
    out.numberText(generalNumber(d->taxAmount));
    out.numberText(generalNumber(d->grandTotal));
    out.numberText(generalNumber(d->paidAmount));
    out.numberText(generalNumber(d->balanceDue));
    out.text(status(*d));
    out.endRow();
  }
  return out.finish();
}

QString purchaseCsvName(const QString& label, const QDateTime& now) {
  // In the pattern MM is the month and mm the minutes. A report made at 14:07:09 has a name ending
  // in "_140709.csv".
  if (label == QLatin1String(kPurchaseBillsLabel))
    return QStringLiteral("PurchaseReport_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".csv");
  return registerDownloadName(label, now, QStringLiteral(".csv"));
}

QByteArray purchaseRegisterPdf(const std::vector<const Invoice*>& given, const QString& label, const QString& period,
                               const std::optional<Business>& business, const QDateTime& now) {
  const std::vector<const Invoice*> rows = purchaseExportOrder(given);
  RegisterPdfTable table;
  table.heading = label + QStringLiteral(" REGISTER");
  // The period is filled in last, so a percent sign in its text is not taken for a placeholder.
  table.infoLine = QStringLiteral("Generated on: %1 | Total Records: %2 | Period: %3")
                       .arg(formatGeneratedAt(now))
                       .arg(rows.size())
                       .arg(period);
  table.headers = {"Date", "Bill No", "Supplier Name", "Pay Mode", "Grand Total", "Paid", "Balance Due", "Status"};
  // Headers, flexes and the cells of each row match by position, eight of each; a new column has
  // to be added to all three.
  table.flexes = {1.0, 1.2, 2.0, 1.1, 1.2, 1.2, 1.2, 1.0};
  // Counted from 0: Grand Total, Paid and Balance Due.
  table.rightAligned = {4, 5, 6};
  table.title = label + QStringLiteral(" Register");
  for (const Invoice* d : rows)
    table.rows.push_back({purchaseDisplayDate(d->date), d->invoiceNumber, d->partyName, modeCapitals(d->paymentMode),
                          formatPdfRupees(d->grandTotal), formatPdfRupees(d->paidAmount),
                          formatPdfRupees(d->balanceDue), status(*d)});
  return registerPdf(table, business);
}

}  // namespace zelk
