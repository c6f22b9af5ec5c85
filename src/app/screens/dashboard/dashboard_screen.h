#pragma once

#include "models/business.h"
#include "models/invoice.h"
#include "screens/dashboard/dashboard_figures.h"
#include "screens/dashboard/mobile_dashboard_hooks.h"
#include "services/report_date_filter.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class AppProvider;
class QBoxLayout;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SyncService;

namespace zelk {

class MobileDashboardBody;
struct MobilePageState;
class OnlineOrdersPoll;
class QrCodeView;
class SalesChartWidget;
class TimerHandle;
class TimerSource;

// What the dashboard opens and calls; the shell fills these in, tests record them. A right is
// checked by the dashboard before any of them runs.
struct DashboardHooks {
  // The shell's refusal bar for an action ("Create Sale Invoice").
  std::function<void(const QString& action)> deny;
  // A new document of a create action ("sale", "purchase", "payment_in", "payment_out", "pos").
  std::function<void(const QString& action)> createDocument;
  // The sale editor filled from an online order; `closed` runs once it has gone.
  std::function<void(const QVariantMap& order, std::function<void()> closed)> openOrderSale;
  // The items page with an initial filter ("", "dead_stock", "expiring_soon").
  std::function<void(const QString& filter)> openItems;
  // The online store page; `closed` runs once it has gone.
  std::function<void(std::function<void()> closed)> openOnlineStore;
  // Where the company's UPI id is set.
  std::function<void()> openSettings;
  std::function<void(const QString& text, const QString& phone)> sendWhatsApp;
  std::function<void(const Business& company, const Invoice& invoice)> printInvoice;
  // The silent update check after the first frame.
  std::function<void(QWidget* context)> checkForUpdates;
  // What the narrow layout opens besides.
  MobileDashboardHooks mobile;
};

// The home page on a wide window: key figures of a chosen period, the revenue chart, the latest
// sales with share and print, bank liquidity, the counter's UPI code, stock alerts and the
// banners of broadcast notices and online-store orders. It follows the state's change notices
// and writes nothing itself.
class DashboardScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    TimerSource* timers = nullptr;  // the system timers when null
    SyncService* sync = nullptr;    // the shared client when null
    DashboardHooks hooks;
  };

  DashboardScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~DashboardScreen() override;

  const ReportDateFilter& period() const { return period_; }
  void setPeriod(const ReportDateFilter& period);
  OnlineOrdersPoll& orders() { return *orders_; }

  // The actions of the page, as their buttons run them.
  void runQuickAction(const QString& action);
  void shareRecent(qint64 invoiceId);
  void printRecent(qint64 invoiceId);
  void convertOrder(const QVariantMap& order);
  void cancelOrder(const QVariantMap& order);  // without asking
  void openOrderBanner();

  // Below this width the narrow layout shows, on the same page state.
  static constexpr int kNarrowWidth = 900;
  // The narrow layout; null until the page was first narrower than kNarrowWidth.
  MobileDashboardBody* mobileBody() const { return mobile_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  QWidget* buildHeader();
  QWidget* buildKpiRow();
  QWidget* buildLeftColumn();
  QWidget* buildRightColumn();
  void scheduleRefresh();
  void refresh();
  void refreshHeader();
  void refreshRecent(const dashboard::Figures& f);
  void refreshRight(const dashboard::Figures& f);
  void refreshOrders();
  void placeHeaderChips();
  const Invoice* sale(qint64 id) const;
  bool allowed(const QString& module, const QString& action, const QString& refusal);
  void onFirstFrame();

  AppProvider& state_;
  Services services_;
  TimerSource& timers_;
  ReportDateFilter period_;
  std::unique_ptr<OnlineOrdersPoll> orders_;
  std::unique_ptr<TimerHandle> pendingRefresh_;
  std::unique_ptr<TimerHandle> firstFrame_;
  bool stale_ = true;
  bool refreshQueued_ = false;
  bool started_ = false;
  bool headerWide_ = true;
  QString chartKey_;
  std::vector<dashboard::RecentRow> shownRecent_;

  struct Parts;
  std::unique_ptr<Parts> ui_;
  void applyWidth();
  std::unique_ptr<MobilePageState> mobilePage_;
  MobileDashboardBody* mobile_ = nullptr;
  dashboard::Figures shownFigures_;
  bool wideStale_ = false;
};

}  // namespace zelk
