#include "screens/purchases/purchases_register_export.h"

#include "core/utils/date_format.h"
#include "models/document_status.h"
#include "screens/purchases/purchases_register_rows.h"
#include "utils/money_format.h"
#include "widgets/register_export.h"

#include <QLocale>

#include <algorithm>

namespace zelk {
namespace {

QString field(const QString& value) {
  if (!value.contains(',') && !value.contains('"') && !value.contains('\n') && !value.contains('\r')) return value;
  QString quoted = value;
  quoted.replace('"', QStringLiteral("\"\""));
  return '"' + quoted + '"';
}

QString quoted(const QString& value) {
  QString q = value;
  q.replace('"', QStringLiteral("\"\""));
  return '"' + q + '"';
}

QString generalNumber(double value) {
  QString text = shortestDecimal(value);
  if (!text.contains('.') && !text.contains('e')) text += QStringLiteral(".0");
  return text;
}

QString status(const Invoice& d) { return documentStatusText(documentStatus(d)); }

QString modeCapitals(PaymentMode mode) { return paymentModeName(mode).toUpper(); }

}  // namespace

std::vector<const Invoice*> purchaseExportOrder(std::vector<const Invoice*> rows) {
  std::vector<std::pair<std::optional<QDateTime>, const Invoice*>> keyed;
  keyed.reserve(rows.size());
  for (const Invoice* d : rows) keyed.emplace_back(purchaseDate(d->date), d);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first.has_value() != b.first.has_value()) return a.first.has_value();
    if (a.first && *a.first != *b.first) return *a.first > *b.first;
    return a.second->id.value_or(0) > b.second->id.value_or(0);
  });
  for (size_t i = 0; i < keyed.size(); ++i) rows[i] = keyed[i].second;
  return rows;
}

QString purchaseRegisterCsv(const std::vector<const Invoice*>& given, const QString& label, const QDateTime& now,
                            const std::vector<Party>& parties) {
  const std::vector<const Invoice*> rows = purchaseExportOrder(given);
  QString out;
  if (label == QLatin1String(kPurchaseBillsLabel)) {
    out += QStringLiteral("Generated on ") +
           QLocale(QLocale::English).toString(now, QStringLiteral("MMM dd, yyyy 'at' h:mm AP")) + '\n';
    out += '\n';
    out += QStringLiteral("Date,Order No,Invoice No,Party Name,GSTIN,Party Phone No.,Total Amount,Payment Type,"
                          "Received/Paid Amount,Balance Due,Due Date,Status,Description,Vehicle Number\n");
    double total = 0, paid = 0, due = 0;
    for (const Invoice* d : rows) {
      const Party* party = nullptr;
      for (const Party& p : parties)
        if (p.id && d->partyId && *p.id == *d->partyId) party = &p;
      const QString ownGstin = d->partyGstin.value_or(QString()), ownPhone = d->partyPhone.value_or(QString());
      const QString gstin = !ownGstin.isEmpty() ? ownGstin : party ? party->gstin.value_or(QString()) : QString();
      const QString phone = !ownPhone.isEmpty() ? ownPhone : party ? party->phone : QString();
      const QString date = field(purchaseDisplayDate(d->date));
      const QStringList cells{date,
                              QString(),
                              field(d->invoiceNumber.startsWith(QLatin1String("PUR-")) ? QString() : d->invoiceNumber),
                              field(d->partyName),
                              field(gstin),
                              field(phone),
                              fixedDecimals(d->grandTotal, 2),
                              field(purchaseTablePaymentType(d->paymentMode)),
                              fixedDecimals(d->paidAmount, 2),
                              fixedDecimals(d->balanceDue, 2),
                              date,
                              field(status(*d)),
                              field(d->notes.value_or(QString())),
                              QString()};
      out += cells.join(',') + '\n';
      // A cancelled bill is no purchase: it stays out of the totals.
      if (d->isCancelled) continue;
      total += d->grandTotal;
      paid += d->paidAmount;
      due += d->balanceDue;
    }
    out += '\n';
    out += QStringLiteral("Total,,,,,,%1,,%2,%3,,,,\n")
               .arg(fixedDecimals(total, 2), fixedDecimals(paid, 2), fixedDecimals(due, 2));
    return out;
  }
  out += label + QStringLiteral(" Register\n");
  out += QStringLiteral("Generated: ") + now.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + '\n';
  out += QStringLiteral("Total Entries: ") + QString::number(rows.size()) + '\n';
  out += '\n';
  out += QStringLiteral("Date,Invoice No,Party Name,Transaction Type,Payment Mode,Subtotal,Tax Amount,Grand Total,"
                        "Paid Amount,Balance Due,Status\n");
  for (const Invoice* d : rows) {
    const QStringList cells{d->date,
                            quoted(d->invoiceNumber),
                            quoted(d->partyName),
                            quoted(label),
                            quoted(modeCapitals(d->paymentMode)),
                            generalNumber(d->subtotal),
                            generalNumber(d->taxAmount),
                            generalNumber(d->grandTotal),
                            generalNumber(d->paidAmount),
                            generalNumber(d->balanceDue),
                            quoted(status(*d))};
    out += cells.join(',') + '\n';
  }
  return out;
}

QString purchaseCsvName(const QString& label, const QDateTime& now) {
  if (label == QLatin1String(kPurchaseBillsLabel))
    return QStringLiteral("PurchaseReport_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".csv");
  return registerDownloadName(label, now, QStringLiteral(".csv"));
}

QByteArray purchaseRegisterPdf(const std::vector<const Invoice*>& given, const QString& label, const QString& period,
                               const std::optional<Business>& business, const QDateTime& now) {
  const std::vector<const Invoice*> rows = purchaseExportOrder(given);
  RegisterPdfTable table;
  table.heading = label + QStringLiteral(" REGISTER");
  table.infoLine = QStringLiteral("Generated on: %1 | Total Records: %2 | Period: %3")
                       .arg(now.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                       .arg(rows.size())
                       .arg(period);
  table.headers = {"Date", "Bill No", "Supplier Name", "Pay Mode", "Grand Total", "Paid", "Balance Due", "Status"};
  table.flexes = {1.0, 1.2, 2.0, 1.1, 1.2, 1.2, 1.2, 1.0};
  table.rightAligned = {4, 5, 6};
  table.title = label + QStringLiteral(" Register");
  for (const Invoice* d : rows)
    table.rows.push_back({purchaseDisplayDate(d->date), d->invoiceNumber, d->partyName, modeCapitals(d->paymentMode),
                          QStringLiteral("Rs. ") + fixedDecimals(d->grandTotal, 2),
                          QStringLiteral("Rs. ") + fixedDecimals(d->paidAmount, 2),
                          QStringLiteral("Rs. ") + fixedDecimals(d->balanceDue, 2), status(*d)});
  return registerPdf(table, business);
}

}  // namespace zelk
