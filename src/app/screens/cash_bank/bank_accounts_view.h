#pragma once

#include "models/bank_account.h"
#include "screens/cash_bank/passbook_rows.h"

#include <QWidget>

#include <memory>

class AppProvider;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace zelk {

class BankAccountsModel;
class Clock;
class PassbookModel;
class RowFilterProxy;
class TimerHandle;
class TimerSource;

// The company's bank accounts beside the details and passbook of the one displayed (the
// state's selected account). Below the desktop breakpoint the list fills the view and a tap
// opens the account's detail screen, which the back arrow or the system back closes.
class BankAccountsView : public QWidget {
  Q_OBJECT
 public:
  BankAccountsView(AppProvider& state, Clock& clock, TimerSource& timers, QWidget* parent = nullptr);
  ~BankAccountsView() override;

  bool isNarrow() const { return narrow_; }
  bool isDetailShown() const { return detailShown_; }
  // The account whose details show, or none.
  std::optional<BankAccount> displayedAccount() const;

  BankAccountsModel* accountsModel() const { return accounts_; }
  PassbookModel* passbookModel() const { return passbook_; }
  RowFilterProxy* accountsProxy() const { return accountsProxy_; }
  RowFilterProxy* passbookProxy() const { return passbookProxy_; }
  QListView* accountList() const { return accountList_; }
  QTableView* passbookTable() const { return passbookTable_; }

  // A row tap: selects the account and, on narrow windows, opens its detail screen.
  void tapAccount(qint64 id);
  void closeDetail();
  // Brings the view up to date with the state now instead of on the next turn.
  void refreshNow();

  // The menus as they would open now, holding only what the user's rights allow; the caller
  // owns them.
  QMenu* accountRowMenu(const BankAccount& account);
  QMenu* detailMenu(bool wide);
  QMenu* passbookRowMenu(const PassbookRow& row);

  // The actions of the buttons and menus; each checks the user's rights first.
  void openAddBank();
  void openEditBank(const BankAccount& account);
  void confirmSync(const BankAccount& account);
  void openDeposit(const BankAccount& account);
  void openWithdraw(const BankAccount& account);
  void openTransfer(const BankAccount& account);
  void confirmDelete(const BankAccount& account);
  void showTransactionDetail(const PassbookRow& row);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void applyLayout();
  void scheduleRefresh();
  void refresh();
  // The parts that follow the searches and the selection, over the rows the models hold.
  void showCurrent();
  void fillDetails(const BankAccount* account);
  void popup(QMenu* menu, const QPoint& globalPos);
  void openDialog(QWidget* dialog);

  AppProvider& state_;
  Clock& clock_;
  TimerSource& timers_;
  std::unique_ptr<TimerHandle> pending_;
  bool narrow_ = false;
  bool detailShown_ = false;

  BankAccountsModel* accounts_;
  PassbookModel* passbook_;
  RowFilterProxy* accountsProxy_;
  RowFilterProxy* passbookProxy_;

  QFrame* topBar_ = nullptr;
  QPushButton* addBank_ = nullptr;
  QToolButton* topMenu_ = nullptr;
  QFrame* detailHeader_ = nullptr;
  QLabel* detailTitle_ = nullptr;
  QToolButton* detailHeaderMenu_ = nullptr;
  QWidget* accountPanel_ = nullptr;
  QFrame* divider_ = nullptr;
  QWidget* details_ = nullptr;
  QLineEdit* accountSearch_ = nullptr;
  QStackedWidget* accountStack_ = nullptr;
  QListView* accountList_ = nullptr;
  QStackedWidget* detailStack_ = nullptr;
  QLabel* cardName_ = nullptr;
  QLabel* bankName_ = nullptr;
  QLabel* accountNumber_ = nullptr;
  QWidget* ifscBox_ = nullptr;
  QLabel* ifsc_ = nullptr;
  QPushButton* moneyMenu_ = nullptr;
  QLineEdit* passbookSearch_ = nullptr;
  QStackedWidget* passbookStack_ = nullptr;
  QTableView* passbookTable_ = nullptr;
  QLabel* openingSentence_ = nullptr;
  QPushButton* syncButton_ = nullptr;
  QPushButton* openingButton_ = nullptr;
};

}  // namespace zelk
