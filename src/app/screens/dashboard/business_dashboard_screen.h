#pragma once

#include "screens/dashboard/business_insights.h"
#include "services/report_date_filter.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppProvider;

namespace zelk {

class TimerHandle;
class TimerSource;

// The business analytics page ("Business Insights"): what customers owe and what is owed, the
// sales of a period against the one before it, purchases, expenses, cash and bank, stock,
// estimates and the first expense heads. It reads the state when first shown, on a change of
// period and on pull-to-refresh, not on every change notice.
class BusinessDashboardScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    TimerSource* timers = nullptr;  // the system timers when null
    // Shown pushed over another page: the back arrow and title bar run this.
    std::function<void()> back;
    std::function<void(const QString& action)> deny;
    // Opens a page over this one: "reports", "parties", "items", "estimates", "bank_accounts".
    std::function<void(const QString& page)> open;
    // Asks for another period; none when the picker was dismissed. DateFilterModal when empty.
    std::function<std::optional<ReportDateFilter>(QWidget* parent, const ReportDateFilter& current)> choosePeriod;
  };

  BusinessDashboardScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~BusinessDashboardScreen() override;

  const ReportDateFilter& period() const { return period_; }
  void setPeriod(const ReportDateFilter& period);
  // What pull-to-refresh runs: a silent reload, then every figure again.
  void refresh();
  const insights::Period& periodFigures() const { return period_figures_; }
  bool isRefreshing() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void computeInstant();
  void computePeriod();
  void render();
  void openPage(const QString& page, const QString& module, const QString& refusal);

  AppProvider& state_;
  Services services_;
  TimerSource& timers_;
  ReportDateFilter period_;
  insights::Instant instant_;
  insights::Period period_figures_;
  bool initialized_ = false;
  std::unique_ptr<TimerHandle> afterFrame_;
  std::unique_ptr<TimerHandle> indicatorOff_;
  double pullDistance_ = 0;
  double dragFrom_ = 0;

  struct Parts;
  std::unique_ptr<Parts> ui_;
};

}  // namespace zelk
