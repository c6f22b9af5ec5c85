/*
 * Checks that cheques are recorded, sorted into tabs by status and moved freely between statuses,
 * without touching the cash or bank books. Entries come from the add dialog or from SQL, and are
 * then read back through the state, the source model and the proxy that applies the selected tab.
 * The selected tab is shared by the helpers and the assertions, so a test has to go back to the
 * first tab before it reads proxy rows by position. The narrow layout is tested last, on a rebuilt
 * screen.
 */
#include "screens/cash_bank/cheques_view.h"
#include "cash_bank_fixture.h"
#include "screens/cash_bank/add_cheque_dialog.h"
#include "screens/cash_bank/cheques_model.h"
#include "widgets/chip.h"

#include <QListView>
#include <QTabBar>
#include <QTableView>

namespace zelk::test {
namespace {

class ChequesViewTest : public CashBankTest {
 protected:
  ChequesView& cheques() { return view<ChequesView>(); }
  QStringList listedNumbers() {
    QStringList numbers;
    // Reads the proxy, not the source model, so the result holds the rows left by the current tab,
    // in the order shown.
    auto* proxy = cheques().proxy();
    for (int r = 0; r < proxy->rowCount(); ++r) numbers << proxy->index(r, ChequesModel::Number).data().toString();
    return numbers;
  }
  QStringList numbersUnder(int tab) {
    // The tab stays selected after the call. A caller that needs the full list afterwards must set
    // index 0 itself.
    cheques().tabs()->setCurrentIndex(tab);
    settle();
    return listedNumbers();
  }
  qint64 booksRows() {
    // Adds up the rows of both tables in one query. Tests compare it with an earlier reading
    // rather than with zero, so rows that already exist do no harm.
    return db()
        .queryOne(
            "SELECT (SELECT COUNT(*) FROM cash_transactions) + (SELECT COUNT(*) FROM bank_transactions) AS n")["n"]
        .get<qint64>();
  }
};

TEST_F(ChequesViewTest, RecordingACheque) {
  makeScreen(QStringLiteral("Cheques"));
  EXPECT_TRUE(child<QLabel>("noCheques")->isVisible());
  const qint64 rowsBefore = booksRows();
  cheques().openAddCheque();
  settle();
  auto* dialog = openDialog<AddChequeDialog>();
  ASSERT_NE(dialog, nullptr);
  for (const char* bad : {"0", "-5", "abc"}) {
    // Number and party are filled in properly, which leaves the amount as the reason for the
    // refusal.
    fillAndConfirm(dialog,
                   {{"field:number", "000123"}, {"field:party", "Ramesh"}, {"field:amount", QString::fromLatin1(bad)}});
    EXPECT_TRUE(dialog->isVisible()) << bad;
  }
  // Now the amount is good and the number is missing. The party typed earlier stays in its field,
  // which is why "Ramesh" turns up in the stored cheque below.
  fillAndConfirm(dialog, {{"field:number", ""}, {"field:amount", "5"}});
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(state->cheques().empty());
  dialog->kind()->setSelectedIndex(1);
  screenshot(dialog, QStringLiteral("add_cheque_dialog"));
  // A bank name of spaces counts as empty and is stored as "Bank".
  fillAndConfirm(dialog, {{"field:number", "000123"}, {"field:bank", "  "}, {"field:amount", "2345678.5"}});
  ASSERT_EQ(state->cheques().size(), 1u);
  const Cheque& stored = state->cheques().front();
  EXPECT_EQ(stored.bankName, QStringLiteral("Bank"));
  EXPECT_EQ(stored.type, ChequeType::issued);
  EXPECT_EQ(stored.status, ChequeStatus::pending);
  EXPECT_EQ(stored.issueDate, QStringLiteral("2026-12-14"));
  EXPECT_EQ(booksRows(), rowsBefore);  // no cash or bank row
  auto* model = cheques().chequesModel();
  const auto cell = [&](int column) { return model->index(0, column).data().toString(); };
  EXPECT_EQ(cell(ChequesModel::Type), QStringLiteral("Issued"));
  EXPECT_EQ(cell(ChequesModel::PartyAndBank), QStringLiteral("Ramesh\nBank"));
  // The part after the slash is the due date, shown as "-" when none was given.
  EXPECT_EQ(cell(ChequesModel::Dates), QStringLiteral("14/12/2026 / -"));
  // Digits are grouped the Indian way, three and then twos: 2345678.5 becomes 23,45,678.50.
  EXPECT_EQ(cell(ChequesModel::Amount), QStringLiteral("₹ 23,45,678.50"));
  EXPECT_EQ(cell(ChequesModel::Status), QStringLiteral("Pending"));
  EXPECT_TRUE(cheques().table()->isVisible());
  screenshot(window.get(), QStringLiteral("cheques_1366"));
}

TEST_F(ChequesViewTest, StatesChangeFreelyAndDecideTheTabs) {
  db().exec(
      "INSERT INTO cheques (chequeNumber, type, partyName, bankName, amount, issueDate, dueDate, status, createdAt, "
      "business_id) VALUES ('D-1', 'received', 'Gupta', 'SBI', 900, '2026-12-01', '2026-12-20', 'deposited', '', 1), "
      "('P-2', 'received', 'Ramesh', 'HDFC', 1500, '2026-12-02', NULL, 'pending', '', 1)");
  makeScreen(QStringLiteral("Cheques"));
  // Index 0 lists both cheques, 1 the pending ones, 2 the cleared ones, and 3 the bounced and
  // cancelled ones. The deposited D-1 appears under index 0 alone.
  EXPECT_EQ(numbersUnder(0), QStringList({"P-2", "D-1"}));
  EXPECT_EQ(numbersUnder(1), QStringList({"P-2"}));
  EXPECT_EQ(numbersUnder(2), QStringList());
  EXPECT_TRUE(child<QLabel>("noCheques")->isVisible());
  EXPECT_EQ(numbersUnder(3), QStringList());
  // The last check left tab 3 selected, where the proxy has no rows; row 1 exists again once the
  // first tab is back.
  cheques().tabs()->setCurrentIndex(0);
  settle();
  EXPECT_EQ(cheques().proxy()->index(1, ChequesModel::Status).data().toString(), QStringLiteral("Deposited"));
  EXPECT_EQ(chequeStatusColor(ChequeStatus::deposited), theme::kDanger);
  EXPECT_EQ(cheques().proxy()->index(1, ChequesModel::Dates).data().toString(),
            QStringLiteral("01/12/2026 / 20/12/2026"));

  const qint64 id = *state->cheques().front().id;
  // A copy, since the steps below change the stored cheque and the old values are needed for
  // comparison.
  const Cheque before = state->cheques().front();
  // The caller owns the returned menu, so a unique_ptr deletes it.
  std::unique_ptr<QMenu> menu(cheques().chequeMenu(id));
  EXPECT_EQ(actionTexts(menu.get()), QStringList({"Mark as Cleared", "Mark as Bounced", "Mark as Cancelled"}));
  menu.reset();
  struct Step {
    const char* entry;
    ChequeStatus status;
    int tab;
  };
  // The steps run on one cheque, each from the status the previous one left: pending, bounced,
  // cleared, cancelled. No status is final, and amount, number and issue date must survive each
  // change.
  for (const Step& step :
       {Step{"Mark as Bounced", ChequeStatus::bounced, 3}, Step{"Mark as Cleared", ChequeStatus::cleared, 2},
        Step{"Mark as Cancelled", ChequeStatus::cancelled, 3}}) {
    std::unique_ptr<QMenu> fresh(cheques().chequeMenu(id));
    trigger(fresh.get(), QString::fromLatin1(step.entry));
    settle();
    const Cheque& now = state->cheques().front();
    EXPECT_EQ(now.status, step.status) << step.entry;
    EXPECT_EQ(now.amount, before.amount);
    EXPECT_EQ(now.chequeNumber, before.chequeNumber);
    EXPECT_EQ(now.issueDate, before.issueDate);
    EXPECT_TRUE(numbersUnder(step.tab).contains(QStringLiteral("P-2"))) << step.entry;
    // Looks under the pending tab, which the cheque must have left for good after the first step.
    EXPECT_FALSE(numbersUnder(1).contains(QStringLiteral("P-2"))) << step.entry;
  }
  cheques().tabs()->setCurrentIndex(0);
  settle();
  screenshot(window.get(), QStringLiteral("cheques_states_1366"));

  makeScreen(QStringLiteral("Cheques"), {600, 800});
  // At 600 pixels the cards take the table's place and the title is hidden.
  EXPECT_FALSE(cheques().showsTable());
  EXPECT_TRUE(cheques().cards()->isVisible());
  EXPECT_FALSE(child<QLabel>("chequesTitle")->isVisible());
  EXPECT_EQ(chequeCardDateText(cheques().chequesModel()->at(1)),
            QStringLiteral("Date: 01/12/2026 | Due: 20/12/2026"));
  screenshot(window.get(), QStringLiteral("cheques_600"));
  // The card's "⋮" opens its menu.
  const QRect card = cheques().cards()->visualRect(cheques().proxy()->index(0, 0));
  // The click aims 30 pixels in from the card's right edge and 20 up from its bottom. If the
  // card's layout moves the mark, these offsets must follow. visualRect gives viewport
  // coordinates, so the viewport gets the click.
  QTest::mouseClick(cheques().cards()->viewport(), Qt::LeftButton, {}, QPoint(card.right() - 30, card.bottom() - 20));
  auto* opened = cheques().findChild<QMenu*>(QStringLiteral("menu:cheque"));
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->isVisible());
  // Closes the popup so that it does not stay open past the test.
  opened->close();
}

}  // namespace
}  // namespace zelk::test
