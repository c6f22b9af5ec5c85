#pragma once

#include "models/cheque.h"
#include "screens/cash_bank/cheque_rows.h"

#include <QWidget>

#include <memory>

class AppProvider;
class QHBoxLayout;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace zelk {

class ChequesModel;
class Clock;
class RowFilterProxy;
class TimerHandle;
class TimerSource;

// The cheque register: received and issued cheques under four tabs by state, a table on
// wide windows and one card per cheque on narrow ones. State changes come from each
// cheque's menu.
class ChequesView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTableMinWidth = 700;

  ChequesView(AppProvider& state, Clock& clock, TimerSource& timers, QWidget* parent = nullptr);
  ~ChequesView() override;

  ChequesModel* chequesModel() const { return model_; }
  RowFilterProxy* proxy() const { return proxy_; }
  QTabBar* tabs() const { return tabs_; }
  QTableView* table() const { return table_; }
  QListView* cards() const { return cards_; }
  bool showsTable() const { return wide_; }
  void refreshNow();

  // The cheque's menu as it would open now; the caller owns it.
  QMenu* chequeMenu(qint64 chequeId);
  void openAddCheque();
  void setStatus(qint64 chequeId, ChequeStatus status);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyLayout();
  void scheduleRefresh();
  void refresh();
  void popupMenu(qint64 chequeId, const QPoint& globalPos);

  AppProvider& state_;
  Clock& clock_;
  TimerSource& timers_;
  std::unique_ptr<TimerHandle> pending_;
  bool wide_ = true;
  ChequesModel* model_;
  RowFilterProxy* proxy_;
  QHBoxLayout* head_ = nullptr;
  QLabel* title_ = nullptr;
  QPushButton* add_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QTableView* table_ = nullptr;
  QListView* cards_ = nullptr;
};

}  // namespace zelk
