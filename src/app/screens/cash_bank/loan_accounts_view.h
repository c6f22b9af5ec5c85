#pragma once

#include "screens/cash_bank/tabbed_register_frame.h"

#include <QWidget>

#include <memory>

class AppProvider;
class QListView;
class QTabBar;

namespace zelk {

class Clock;
class LoanAccountsModel;
class RowFilterProxy;
class TimerSource;

// Loans taken and given, one card each under two tabs, with their repayments.
class LoanAccountsView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeaderMinWidth = 650;
  static constexpr int kWideCardMinWidth = 600;

  LoanAccountsView(AppProvider& state, Clock& clock, TimerSource& timers, QWidget* parent = nullptr);
  ~LoanAccountsView() override;

  LoanAccountsModel* loansModel() const { return model_; }
  RowFilterProxy* proxy() const { return proxy_; }
  QTabBar* tabs() const { return frame_.tabs(); }
  QListView* cards() const { return cards_; }
  bool wideCards() const;
  void refreshNow();

  // Each checks the user's rights first.
  void openAddLoan();
  void openPayment(qint64 loanId);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyLayout();
  void refresh();

  AppProvider& state_;
  Clock& clock_;
  TabbedRegisterFrame frame_;
  LoanAccountsModel* model_;
  RowFilterProxy* proxy_;
  QListView* cards_ = nullptr;
};

// Where a loan card in `rect` draws its "Record Payment" button: the card's bottom right.
QRect loanPaymentButtonRect(const QRect& rect);

}  // namespace zelk
