/*
 * Turns the provider's state, single invoices and online-order maps into the numbers and finished
 * strings a dashboard shows. figures() gathers the state into one Figures value, calling
 * recentRow() for the newest rows and money() for their amounts; the remaining functions each work
 * on a business, an invoice or an order handed to them. Figures.periodSales points at the
 * provider's invoices instead of copying them, so a result must be dropped or rebuilt once the
 * sales change. Order maps are loosely typed, so their readers fall back instead of failing.
 */
#include "screens/dashboard/dashboard_figures.h"

#include "models/shown_date.h"
#include "providers/app_provider.h"
#include "screens/shared/online_order_checks.h"
#include "utils/money_format.h"
#include "utils/upi_link.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace zelk::dashboard {

namespace {

// A number as the store server sent it: no grouping, no fixed places ("1250", "1250.5").
QString plainNumber(double value) { return QString::number(value, 'g', 15); }

// Reads a number of an order map; none when the entry is there but is no finite number.
std::optional<double> orderNumberValue(const QVariant& value) {
  // Text such as "two" fails the conversion, while "nan" and "inf" convert without error, so both
  // checks are needed to keep them out of an amount.
  bool ok = false;
  const double v = value.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

QString money(double amount) { return formatRupees(amount); }

RecentRow recentRow(const Invoice& invoice, const QDate& today) {
  RecentRow row;
  row.id = invoice.id.value_or(0);
  const QString name = invoice.partyName;
  row.initial = name.isEmpty() ? QStringLiteral("C") : name.left(1).toUpper();
  row.party = name.isEmpty() ? QStringLiteral("Cash Customer") : name;
  row.subtitle = QStringLiteral("#") + invoice.invoiceNumber + QStringLiteral(" • ") + shownDate(invoice.date);
  row.status = documentStatus(invoice, today);
  row.total = money(invoice.grandTotal);
  // A total of 1,250 with 500 still open gives "Due: ₹ 500.00". Paid and cancelled rows leave the
  // text empty, which tells the row builder to add no label.
  if (row.status != DocumentStatus::paid && row.status != DocumentStatus::cancelled)
    row.due = QStringLiteral("Due: ") + money(invoice.balanceDue);
  return row;
}

Figures figures(const AppProvider& state, const ReportDateFilter& period) {
  Figures f;
  const auto& metrics = state.dashboardMetrics();
  // A metric that is missing from the map counts as 0, so the cards show zeros instead of failing.
  f.receivables = metrics.value(QStringLiteral("totalReceivables"), 0);
  f.payables = metrics.value(QStringLiteral("totalPayables"), 0);
  f.receivableCount = static_cast<int>(metrics.value(QStringLiteral("receivableCount"), 0));
  f.payableCount = static_cast<int>(metrics.value(QStringLiteral("payableCount"), 0));
  f.lowStockCount = static_cast<int>(metrics.value(QStringLiteral("lowStockCount"), 0));
  f.itemCount = static_cast<int>(state.items().size());
  const DocumentView& sales = state.sales();
  f.saleCount = static_cast<int>(sales.size());
  const ReportDateFilter::DaySpan days = period.daySpan();
  for (const Invoice& sale : sales) {
    if (sale.isCancelled || !days.includes(sale.date)) continue;
    f.periodSales.push_back(&sale);
    addShown(f.revenue, sale.grandTotal);
  }
  // Sums all accounts, although the treasury card lists just kTreasuryRows of them; a negative
  // balance lowers the total.
  for (const BankAccount& account : state.bankAccounts()) f.bankTotal += account.currentBalance;
  const QDate today = QDateTime::fromMSecsSinceEpoch(state.clock().nowMs()).date();
  // Takes the first kRecentRows sales in list order, whatever the period and cancelled ones
  // included: 9 sales give 6 rows, 4 sales give 4.
  for (size_t i = 0; i < sales.size() && i < size_t(kRecentRows); ++i) f.recent.push_back(recentRow(sales[i], today));
  return f;
}

QString chartKey(int saleCount, const QString& periodLabel) {
  return QStringLiteral("chart_%1_%2").arg(saleCount).arg(periodLabel);
}

QString periodKey(const QString& label) {
  if (label == QLatin1String("Today")) return QStringLiteral("filter_today");
  if (label == QLatin1String("This Week")) return QStringLiteral("filter_this_week");
  if (label == QLatin1String("This Month")) return QStringLiteral("filter_this_month");
  if (label == QLatin1String("This Year")) return QStringLiteral("filter_this_year");
  return QStringLiteral("filter_all_time");
}

QString shareMessage(const Invoice& invoice, const std::optional<Business>& company) {
  QString text = QStringLiteral("Dear ") + invoice.partyName +
                 QStringLiteral(", thank you for your business. Invoice #") + invoice.invoiceNumber +
                 QStringLiteral(" amount: ") + money(invoice.grandTotal);
  // An overpaid invoice has a balance below zero and, like a settled one, gets no balance clause.
  if (!invoice.isCancelled && invoice.balanceDue > 0)
    text += QStringLiteral(", Balance Due: ") + money(invoice.balanceDue);
  text += QStringLiteral(". - ") + (company ? company->name : QStringLiteral("ZelkBooks"));
  return text;
}

std::optional<QString> terminalPayload(const std::optional<Business>& company) {
  // Tested left to right, so the id is not dereferenced until it is known to exist. An id of
  // blanks counts as none.
  if (!company || !company->upiId || company->upiId->trimmed().isEmpty()) return std::nullopt;
  return upiPaymentUri(*company->upiId, company->name, std::nullopt, QString());
}

QString companyInitial(const std::optional<Business>& company) {
  if (!company || company->name.isEmpty()) return QStringLiteral("B");
  return company->name.left(1).toUpper();
}

QString companyName(const std::optional<Business>& company) {
  if (!company || company->name.isEmpty()) return QStringLiteral("ZelkBooks Enterprise");
  return company->name;
}

QString storeId(const std::optional<Business>& company) {
  if (!company) return {};
  QString digits;
  // isDigit() also accepts digits of other scripts, so the range check keeps plain 0-9: "+91
  // 12-34" becomes "911234".
  for (QChar c : company->phone.trimmed())
    if (c.isDigit() && c.unicode() < 128) digits += c;
  return digits;
}

bool isPendingOnlineOrder(const QVariantMap& order) {
  // An order without a status entry counts as NEW and so as pending. Trimming and upper-casing let
  // " cancelled " match the list below; an unknown status stays pending.
  const QString status = order.contains(QStringLiteral("orderStatus"))
                             ? order.value(QStringLiteral("orderStatus")).toString().trimmed().toUpper()
                             : QStringLiteral("NEW");
  static const QStringList done{"CONVERTED_TO_SALE", "CANCELLED", "CANCELED", "REJECTED"};
  return !done.contains(status);
}

bool isPaidOrder(const QVariantMap& order) {
  return order.value(QStringLiteral("paymentMethod")).toString() == QLatin1String("ONLINE_UPI") ||
         order.value(QStringLiteral("paymentStatus")).toString() == QLatin1String("PAID");
}

QString orderNumber(const QVariantMap& order) { return onlineOrderNumber(order); }

QString orderId(const QVariantMap& order) {
  const QVariant id = order.value(QStringLiteral("id"));
  if (id.isValid() && !id.isNull()) return id.toString();
  return order.value(QStringLiteral("orderNo")).toString();
}

QString orderAmountText(const QVariantMap& order) {
  // A missing or unreadable total is shown as a zero amount.
  const auto total = orderNumberValue(order.value(QStringLiteral("grandTotal")));
  return formatRupees(total.value_or(0), u"₹");
}

QString orderItemsText(const QVariantMap& order) {
  QStringList parts;
  for (const QVariant& entry : order.value(QStringLiteral("items")).toList()) {
    const QVariantMap item = entry.toMap();
    // The count comes from "quantity", then "qty", then "1". A number is printed plainly and other
    // text is kept as it stands, so Rice with quantity 2 and Soap with neither entry give "Items:
    // Rice (2), Soap (1)".
    QVariant quantity = item.value(QStringLiteral("quantity"));
    if (!quantity.isValid() || quantity.isNull()) quantity = item.value(QStringLiteral("qty"));
    const QString count = quantity.isValid() && !quantity.isNull()
                              ? (orderNumberValue(quantity) ? plainNumber(*orderNumberValue(quantity)) : quantity.toString())
                              : QStringLiteral("1");
    parts << item.value(QStringLiteral("name")).toString() + QStringLiteral(" (") + count + QStringLiteral(")");
  }
  return QStringLiteral("Items: ") + parts.join(QStringLiteral(", "));
}

QString pendingBannerText(int pending) { return QString::number(pending) + QStringLiteral(" NEW ONLINE ORDER(S) RECEIVED"); }

}  // namespace zelk::dashboard
