#pragma once

#include <QWidget>

#include <memory>

class AppProvider;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace zelk {

class CashLedgerModel;
class Clock;
class TimerHandle;
class TimerSource;

// Cash in hand: the balance, every cash row, and the two actions that move cash by hand
// ("Adjust Cash") or into a bank account ("Transfer to Bank").
class CashInHandView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeadingMinWidth = 650;

  CashInHandView(AppProvider& state, Clock& clock, TimerSource& timers, QWidget* parent = nullptr);
  ~CashInHandView() override;

  CashLedgerModel* ledgerModel() const { return ledger_; }
  QTableView* ledgerTable() const { return table_; }
  void refreshNow();

  // Each checks the user's rights first.
  void openAdjustCash();
  void openTransferToBank();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void applyLayout();
  void scheduleRefresh();
  void refresh();

  AppProvider& state_;
  Clock& clock_;
  TimerSource& timers_;
  std::unique_ptr<TimerHandle> pending_;
  CashLedgerModel* ledger_;
  QLabel* heading_ = nullptr;
  QPushButton* adjust_ = nullptr;
  QPushButton* toBank_ = nullptr;
  QLabel* balance_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QTableView* table_ = nullptr;
};

}  // namespace zelk
