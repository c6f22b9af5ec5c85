/*
 * Tests the page's item models directly over a state, without the page. A change to the state
 * sends notices that only mark a model as pending; advancing the fixture's timers runs the
 * rebuild, which signals changed rows, a reset, or nothing. The tests therefore advance the timers
 * before reading new rows, and the later ones put a filter proxy or a table on top to check that
 * both follow the rebuild.
 */
#include "cash_bank_fixture.h"
#include "screens/cash_bank/bank_accounts_model.h"
#include "screens/cash_bank/passbook_model.h"
#include "screens/cash_bank/selection_by_id.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>

namespace zelk::test {
namespace {

class CashBankModelsTest : public CashBankTest {
 protected:
  qint64 primaryId() { return *state->bankAccounts().front().id; }
  // Each deposit carries the same date and time, so the tests tell rows apart by amount, id and
  // position.
  void deposit(double amount) {
    state->depositCashToBank(primaryId(), QStringLiteral("14/12/2026, 03:15 PM"), {}, amount);
  }
};

TEST_F(CashBankModelsTest, ABurstOfNoticesIsOneRebuildOnTheNextTurn) {
  makeState();
  BankAccountsModel model(*state, timers);
  // In this mode Qt's tester aborts the run as soon as the model breaks the rules of the item
  // model interface.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  deposit(100);  // a silent full load: one or more notices
  deposit(50);
  EXPECT_TRUE(model.refreshPending());
  EXPECT_EQ(model.at(0).balance, 0);  // data() still answers what the rows were
  timers.advance(0);
  EXPECT_FALSE(model.refreshPending());
  EXPECT_EQ(model.at(0).balance, 150);
  // The same account in the same place: its row changed, the model was not reset.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(resets.count(), 0);
  // A notice that changes nothing of the rows says nothing.
  state->updateSetting(QStringLiteral("some_key"), QStringLiteral("1"));
  timers.advance(0);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(resets.count(), 0);
}

TEST_F(CashBankModelsTest, NewRowsResetThePassbookAndTheCurrentRowStaysById) {
  makeState();
  PassbookModel model(*state, timers);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  RowFilterProxy proxy;
  proxy.setSourceModel(&model);
  QTableView table;
  table.setModel(&proxy);
  // Set up after setModel(), which gives the table a new selection model.
  keepSelectionById(&table, PassbookModel::kIdRole);
  deposit(10);
  deposit(20);
  state->selectBankAccount(state->bankAccounts().front());
  timers.advance(0);
  ASSERT_EQ(model.rowCount(), 2);
  table.setCurrentIndex(proxy.index(1, 0));  // the older row, 10
  const qint64 kept = table.currentIndex().data(PassbookModel::kIdRole).toLongLong();
  // Created after the first rebuild, so it counts only the reset caused by the third deposit.
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  deposit(30);
  timers.advance(0);
  EXPECT_EQ(resets.count(), 1);
  ASSERT_EQ(model.rowCount(), 3);
  // The deposit of 30 enters at row 0 and pushes the 10 from row 1 to row 2. A reset drops the
  // view's current index, so it has to be found again by id.
  EXPECT_EQ(table.currentIndex().row(), 2);
  EXPECT_EQ(table.currentIndex().data(PassbookModel::kIdRole).toLongLong(), kept);
  EXPECT_EQ(model.data(model.index(0, PassbookModel::Amount), Qt::DisplayRole).toString(), QStringLiteral("+ ₹ 30.00"));
}

}  // namespace
}  // namespace zelk::test

namespace zelk::test {
namespace {

TEST_F(CashBankModelsTest, TheFilterIndexFollowsItsModelAndItsFilter) {
  makeState();
  PassbookModel model(*state, timers);
  RowFilterProxy proxy;
  proxy.setSourceModel(&model);
  QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
  for (double amount : {10.0, 1500.0, 20.0}) deposit(amount);
  timers.advance(0);
  ASSERT_EQ(proxy.rowCount(), 3);
  QString query = QStringLiteral("500");
  // The filter reads the query by reference, so a new query takes effect only once refilter()
  // runs.
  proxy.accepts = [&](int r) { return PassbookSearch{query}.accepts(model.at(r)); };
  proxy.refilter();
  // Source rows are newest first: 20, 1500, 10. Only 1500 contains "500", so source row 1 becomes
  // proxy row 0, and the hidden row 0 maps to an invalid index.
  ASSERT_EQ(proxy.rowCount(), 1);
  EXPECT_EQ(proxy.index(0, PassbookModel::Amount).data().toString(), QStringLiteral("+ ₹ 1,500.00"));
  EXPECT_EQ(proxy.mapFromSource(model.index(0, 0)), QModelIndex());
  EXPECT_EQ(proxy.mapToSource(proxy.index(0, 0)).row(), 1);
  // A new row that passes the filter shows after the model's rebuild.
  deposit(500);
  timers.advance(0);
  // The new 500 and the earlier 1500.
  EXPECT_EQ(proxy.rowCount(), 2);
  query.clear();
  proxy.refilter();
  EXPECT_EQ(proxy.rowCount(), 4);
}

}  // namespace
}  // namespace zelk::test
