#pragma once

#include "models/business.h"
#include "models/document_status.h"
#include "models/invoice.h"
#include "services/report_date_filter.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

class AppProvider;

// What the home dashboard shows, worked out from the state without any widget.
namespace zelk::dashboard {

// A sale counts as paid once at most a paisa is left.
inline constexpr double kPaidTolerance = kSettledTolerance;
inline constexpr int kRecentRows = 6;
inline constexpr int kTreasuryRows = 4;


// The dashboards' money: "₹ 12,34,567.50".
QString money(double amount);

struct RecentRow {
  qint64 id = 0;
  QString initial;   // of the party name, "C" without one
  QString party;     // "Cash Customer" when empty
  QString subtitle;  // "#INV-1 • 2026-12-01"
  DocumentStatus status = DocumentStatus::unpaid;
  QString total;
  QString due;  // "Due: ₹ 500.00", empty when nothing is shown
  bool operator==(const RecentRow&) const = default;
};
// `today` decides whether an open balance is late.
RecentRow recentRow(const Invoice& invoice, const QDate& today);

struct Figures {
  double revenue = 0;
  std::vector<const Invoice*> periodSales;  // not cancelled, dated in the period, in list order
  double receivables = 0, payables = 0;
  int receivableCount = 0, payableCount = 0, lowStockCount = 0;
  int itemCount = 0;
  int saleCount = 0;  // every sale invoice, cancelled ones included
  double bankTotal = 0;
  std::vector<RecentRow> recent;
};
Figures figures(const AppProvider& state, const ReportDateFilter& period);

// The key of a chart: a change of the period's sale count or of the period replaces it.
QString chartKey(int saleCount, const QString& periodLabel);
// The period name of the revenue card's pill: the translation key of a menu preset, else the
// "All Time" one.
QString periodKey(const QString& label);

// The WhatsApp thank-you text of a recent sale; a cancelled one carries no balance clause.
QString shareMessage(const Invoice& invoice, const std::optional<Business>& company);

// The counter's payment link of the company's own UPI id; none without a valid one, so no code
// ever pays someone else.
std::optional<QString> terminalPayload(const std::optional<Business>& company);

// The header's company tile and name.
QString companyInitial(const std::optional<Business>& company);
QString companyName(const std::optional<Business>& company);

// ---- Online-store orders --------------------------------------------------------------

// The store of the company: the digits of its phone; empty (no store) without any.
QString storeId(const std::optional<Business>& company);
bool isPendingOnlineOrder(const QVariantMap& order);
bool isPaidOrder(const QVariantMap& order);
QString orderNumber(const QVariantMap& order);
// The id the server knows the order by: `id`, else `orderNo`.
QString orderId(const QVariantMap& order);
QString orderAmountText(const QVariantMap& order);
QString orderItemsText(const QVariantMap& order);
QString pendingBannerText(int pending);

}  // namespace zelk::dashboard
