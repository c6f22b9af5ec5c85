#pragma once

#include "models/cheque.h"
#include "screens/cash_bank/cheque_rows.h"
#include "screens/cash_bank/tabbed_register_frame.h"

#include <QWidget>

#include <memory>

class AppProvider;
class QListView;
class QMenu;
class QTabBar;
class QTableView;

namespace zelk {

class ChequesModel;
class Clock;
class RowFilterProxy;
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
  QTabBar* tabs() const { return frame_.tabs(); }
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
  void refresh();
  void popupMenu(qint64 chequeId, const QPoint& globalPos);

  AppProvider& state_;
  Clock& clock_;
  TabbedRegisterFrame frame_;
  bool wide_ = true;
  ChequesModel* model_;
  RowFilterProxy* proxy_;
  QTableView* table_ = nullptr;
  QListView* cards_ = nullptr;
};

}  // namespace zelk
