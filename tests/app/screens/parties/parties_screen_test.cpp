/*
 * Checks the parties page from outside, through its public calls and its named child widgets, over
 * a fresh database for each test. The row rules come first and need no page; the page tests store
 * parties and documents through the fixture, call open() and compare what the list, the panel and
 * the ledger show. Tests that write to the state after open() call settle() before they look, so
 * that the page can take the notice. Each open() replaces the window and destroys the page in it,
 * so references taken from an earlier page end there.
 */
#include "screens/parties/parties_screen.h"

#include "parties_fixture.h"
#include "screens/parties/party_ledger_narrow_delegate.h"
#include "screens/parties/party_ledger_view.h"
#include "screens/parties/party_list_model.h"
#include "screens/parties/party_row_delegate.h"
#include "screens/parties/party_rows.h"
#include "services/file_download_service.h"
#include "services/party_statement_service.h"
#include "support/fake_platform.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace zelk::test {
namespace {

// Reads through the proxy, so the names come filtered and in the order the list shows them.
std::vector<QString> listedNames(PartiesScreen& page) {
  std::vector<QString> names;
  const auto& proxy = page.listedParties();
  for (int r = 0; r < proxy.rowCount(); ++r) names.push_back(proxy.index(r, 0).data().toString());
  return names;
}

// Gives an empty string when nothing is selected, so a comparison fails with a readable value
// instead of reading an empty selection.
QString nameOf(PartiesScreen& page) { return page.selectedParty() ? page.selectedParty()->name : QString(); }

// Works on plain rows without a page. The values make the two sort orders differ: by name amit,
// Bala, Zed; by balance Bala (100), Zed (0), amit (-50).
TEST(PartyRows, FilterSortAndSelectionRules) {
  Party a, b, c;
  a.id = 1, a.name = "Zed", a.phone = "98100", a.currentBalance = 0;
  b.id = 2, b.name = "amit", b.phone = "-", b.currentBalance = -50, b.type = PartyType::supplier;
  c.id = 3, c.name = "Bala", c.phone = "97200", c.currentBalance = 100;
  const auto rows = partyRows({a, b, c});
  EXPECT_EQ(rows[1].phone, "") << "\"-\" is no phone";
  // "981" is part of Zed's phone 98100, but neither Bala's name nor 97200 holds it.
  PartyFilter filter{"981", PartyKindFilter::all};
  EXPECT_TRUE(filter.accepts(rows[0]));
  EXPECT_FALSE(filter.accepts(rows[2]));
  // Upper-case "AMI" has to find "amit", and the kind has to fit as well, since both conditions
  // count.
  filter = {"AMI", PartyKindFilter::suppliers};
  EXPECT_TRUE(filter.accepts(rows[1]));
  // An empty search text hides nobody, so it is the kind alone that turns the supplier away here.
  filter = {"", PartyKindFilter::customers};
  EXPECT_FALSE(filter.accepts(rows[1]));
  // The balance order puts the larger amount first: 100 before 0, then 0 before -50.
  EXPECT_TRUE(partyLessThan(rows[2], rows[0], PartySort::balance));
  EXPECT_TRUE(partyLessThan(rows[0], rows[1], PartySort::balance));
  // Compared by character code, "Bala" would come before "amit", because capitals precede small
  // letters.
  EXPECT_TRUE(partyLessThan(rows[1], rows[2], PartySort::name)) << "names compare in lower case";
  // The ids are given in listed order. No selection takes the first id, 3; a listed selection
  // stays even when it is not first; one that is no longer listed falls back to the first; an
  // empty list leaves none.
  EXPECT_EQ(keptSelection(std::nullopt, {3, 1}), 3);
  EXPECT_EQ(keptSelection(1, {3, 1}), 1);
  EXPECT_EQ(keptSelection(2, {3, 1}), 3);
  EXPECT_EQ(keptSelection(2, {}), std::nullopt);
  // An empty name still gets a letter, so the avatar is not blank.
  EXPECT_EQ(avatarLetter(""), "P");
  EXPECT_EQ(avatarLetter("ravi"), "R");
}

class PartiesScreenTest : public PartiesPageTest {};

TEST_F(PartiesScreenTest, SearchFilterSortAndTheSelectionFollowTheList) {
  // The parties are stored out of name order, so the sorted list below cannot come from the order
  // of insertion.
  const Party settled = party("Chopra & Co", 0);
  party("Arora Stores", 100);
  const Party supplier = party("Bhatia Supplies", -50, PartyType::supplier);
  PartiesScreen& page = open(1280);
  // Watches the source model through all the steps below and aborts the test as soon as a change
  // breaks the rules of Qt's item models.
  QAbstractItemModelTester tester(&page.partyModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(listedNames(page), (std::vector<QString>{"Arora Stores", "Bhatia Supplies", "Chopra & Co"}));
  EXPECT_EQ(nameOf(page), "Arora Stores") << "the first listed party is chosen";

  // Balances of 100, 0 and -50 swap the last two names compared with the name order.
  page.setSortKey(PartySort::balance);
  EXPECT_EQ(listedNames(page), (std::vector<QString>{"Arora Stores", "Chopra & Co", "Bhatia Supplies"}));

  page.setSearchText("chopra");
  EXPECT_EQ(nameOf(page), "Chopra & Co") << "a search that hides the selection moves it";
  // Arora Stores is first again, but Chopra & Co is still listed, and a listed selection is not
  // moved.
  page.setSearchText("");
  EXPECT_EQ(nameOf(page), "Chopra & Co") << "clearing the search keeps the new selection";

  // Chopra & Co is no supplier, so the selection moves to the one party left.
  page.setKindFilter(PartyKindFilter::suppliers);
  EXPECT_EQ(page.selectedPartyId(), supplier.id);
  // With no row left there is nothing to fall back on: the selection becomes empty, and both the
  // list and the panel say so.
  page.setSearchText("nobody");
  EXPECT_FALSE(page.selectedPartyId());
  EXPECT_TRUE(page.findChild<QLabel*>("parties:none")->isVisible());
  EXPECT_TRUE(page.findChild<QLabel*>("parties:noSelection")->isVisible());
  (void)settled;
}

// The running balance starts at the opening 1,000: the sale of 500 makes 1,500, the return of 200
// makes 1,300 and the payment of 300 makes 1,000. The ledger lists the newest first, so row 0 is
// the payment and row 2 the sale.
TEST_F(PartiesScreenTest, TheDesktopPageShowsTheSelectedPartysLedger) {
  Party mehta;
  mehta.name = "Mehta Stores";
  mehta.phone = "9876500000";
  mehta.gstin = "27AAPFU0939F1ZV";
  mehta.address = "14 Station Road, Pune";
  mehta.partyGroup = "Retailer";
  mehta.creditLimit = 50000;
  mehta.openingBalance = mehta.currentBalance = 1000;
  // The stored record replaces the local one because it carries the id that the posts and
  // openParty() need.
  mehta = state->addParty(mehta);
  party("Arora Stores", 2500);
  party("Bhatia Supplies", -2500, PartyType::supplier);
  post(mehta, InvoiceType::sale, 500);
  post(mehta, InvoiceType::saleReturn, 200);
  pay(mehta, true, 300);
  PartiesScreen& page = open(1280);
  // Arora Stores comes first by name and would be the automatic choice, so this party has to be
  // opened by its id.
  page.openParty(*mehta.id);
  const PartyLedgerModel& ledger = page.ledgerView()->model();
  ASSERT_EQ(ledger.rowCount(), 3);
  EXPECT_EQ(ledger.index(0, PartyLedgerModel::Type).data().toString(), "Payment-In");
  EXPECT_EQ(ledger.index(0, PartyLedgerModel::TxnBalance).data().toString(), "-");
  EXPECT_EQ(ledger.index(0, PartyLedgerModel::RunningBalance).data().toString(), "₹ 1,000.00");
  EXPECT_EQ(ledger.index(2, PartyLedgerModel::RunningBalance).data().toString(), "₹ 1,500.00");
  EXPECT_EQ(page.findChild<QLabel*>("parties:name")->text(), "Mehta Stores");
  EXPECT_EQ(page.findChild<QLabel*>("parties:gstin")->text(), "27AAPFU0939F1ZV");
  EXPECT_TRUE(page.findChild<QWidget*>("parties:desktopBar")->isVisible());
  EXPECT_FALSE(page.findChild<QWidget*>("parties:youGot")->isVisible());
  screenshot(*window, "parties_desktop");

  page.ledgerView()->setFilterText("payment");
  EXPECT_EQ(ledger.rowCount(), 1);
  // The sale's running balance is 1,500.00, yet its row does not match: the filter leaves running
  // balances out.
  page.ledgerView()->setFilterText("1500");
  EXPECT_EQ(ledger.rowCount(), 0) << "no number or total holds 1500";
  page.ledgerView()->setFilterText("");
  EXPECT_EQ(ledger.rowCount(), 3);
}

// A GSTIN kept from an import or a restore that fails the check marks its party's row and says
// what is wrong in the panel, until it is mended.
TEST_F(PartiesScreenTest, AGstinThatFailsTheCheckIsMarkedUntilMended) {
  Party kept;
  kept.name = "Old Books Traders";
  kept.phone = "9876500001";
  // Differs only in its last character from the number ending in V that mends it at the end of the
  // test.
  kept.gstin = "27AAPFU0939F1ZW";
  kept = state->addParty(kept);
  Party embassy;
  embassy.name = "Embassy";
  embassy.phone = "9876500002";
  embassy.gstin = "0717UNO00157UNO";
  embassy = state->addParty(embassy);
  party("Arora Stores", 0);
  // `shown` is a pointer so that marked() reads whichever page is open now. `page` stays bound to
  // the first one and must not be used after the second open() below.
  PartiesScreen* shown = &open(1280);
  PartiesScreen& page = *shown;
  // Looks the row up by party id, so the check does not depend on the order of the model's rows.
  auto marked = [&](qint64 id) {
    const PartyListModel& model = shown->partyModel();
    return model.index(model.rowOf(id), 0).data(PartyListModel::GstinToCheckRole).toBool();
  };
  EXPECT_TRUE(marked(*kept.id));
  EXPECT_FALSE(marked(*embassy.id)) << "a UIN is a GSTIN";
  page.openParty(*kept.id);
  const auto* note = page.findChild<QLabel*>("parties:gstinToCheck");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), "GSTIN to check: This GSTIN's last character does not match the rest: check it for a "
                          "typing mistake");
  screenshot(*window, "parties_gstin_to_check");
  EXPECT_EQ(page.partyModel().index(page.partyModel().rowOf(*kept.id), 0).data(Qt::ToolTipRole).toString(),
            "Old Books Traders · GSTIN to check");
  // The note is removed from the panel, not just hidden, so the `note` pointer taken above must
  // not be used from here on.
  page.openParty(*embassy.id);
  EXPECT_EQ(page.findChild<QLabel*>("parties:gstinToCheck"), nullptr);

  shown = &open(420);
  screenshot(*window, "parties_gstin_to_check_narrow");
  // The mended number goes through the state, not the page, so settle() has to run before the mark
  // can be gone.
  kept.gstin = "27AAPFU0939F1ZV";
  state->updateParty(kept);
  settle();
  EXPECT_FALSE(marked(*kept.id));
}

// On the wide page's 330 px list a row's name has its line up to the balance, the actions
// standing on the second line: "Ramesh Kumar" shows whole instead of "Ramesh Kum...".
TEST_F(PartiesScreenTest, AListRowsNameHasItsLineUpToTheBalance) {
  party("Ramesh Kumar", 2500);
  PartiesScreen& page = open(1366);
  auto* list = page.findChild<QListView*>();
  ASSERT_NE(list, nullptr);
  const QModelIndex row = list->model()->index(0, 0);
  ASSERT_EQ(row.data().toString(), "Ramesh Kumar");
  const QRect rect = list->visualRect(row);
  // The name is measured in 14 px bold, while nameRect() is handed the list's own font.
  QFont bold = list->font();
  bold.setPixelSize(14);
  bold.setBold(true);
  const QRect name = PartyRowDelegate::nameRect(rect, row, list->font());
  EXPECT_GE(name.width(), QFontMetrics(bold).horizontalAdvance("Ramesh Kumar"));
  // A null rectangle would mean the row has no such action, so that is ruled out before the
  // positions are compared.
  for (const QRect& action : {PartyRowDelegate::passbookRect(rect, row), PartyRowDelegate::reminderRect(rect, row)}) {
    ASSERT_FALSE(action.isNull());
    EXPECT_GT(action.bottom(), name.bottom()) << "the actions stand on the second line";
  }
}

TEST_F(PartiesScreenTest, LedgerRowsShowTheirMenuButtonAndTheNarrowRowStacksItsLines) {
  Party mehta = party("Mehta Stores", 0);
  // The sale gets a fixed date because the narrow row's date text is compared below.
  post(mehta, InvoiceType::sale, 500, 0, "2025-03-04");
  pay(mehta, true, 200);
  PartiesScreen& page = open(1280);
  page.openParty(*mehta.id);
  const PartyLedgerModel& ledger = page.ledgerView()->model();
  ASSERT_EQ(ledger.rowCount(), 2);
  // Takes the expected tooltip from each row's own type, so the loop holds whichever way the two
  // rows are ordered.
  for (int row = 0; row < 2; ++row) {
    const QModelIndex menu = ledger.index(row, PartyLedgerModel::Menu);
    const bool payment = ledger.index(row, PartyLedgerModel::Type).data().toString() == "Payment-In";
    EXPECT_EQ(menu.data(Qt::ToolTipRole).toString(), payment ? "Payment Actions" : "Invoice Actions");
    EXPECT_FALSE(menu.data(Qt::DecorationRole).value<QIcon>().isNull());
  }
  // A right-click on any cell opens the same document menu.
  QTableView* table = page.ledgerView()->table();
  // The signal is sent directly instead of a mouse event. Its position is in viewport coordinates,
  // which is also what visualRect() returns.
  emit table->customContextMenuRequested(table->visualRect(ledger.index(1, PartyLedgerModel::Date)).center());
  QMenu* shown = nullptr;
  // The page may own several menus, so the one that is open is picked by its visibility.
  for (auto* menu : page.findChildren<QMenu*>())
    if (menu->isVisible()) shown = menu;
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->actions().isEmpty());
  shown->close();

  // Narrow: one painted cell per row beside the menu.
  PartiesScreen& narrow = open(420);
  // The wide page went with its window, so `page`, `ledger` and the old `table` are dead here;
  // `table` is set again from the new page.
  narrow.openParty(*mehta.id);
  settle();
  table = narrow.ledgerView()->table();
  const PartyLedgerModel& rows = narrow.ledgerView()->model();
  for (int column = 0; column < PartyLedgerModel::ColumnCount; ++column)
    EXPECT_EQ(table->isColumnHidden(column), column != PartyLedgerModel::Type && column != PartyLedgerModel::Menu)
        << column;
  EXPECT_NE(qobject_cast<PartyLedgerNarrowDelegate*>(table->itemDelegateForColumn(PartyLedgerModel::Type)), nullptr);
  // Row 1 is the sale: 500 on an opening balance of 0, so its balance line reads 500. The payment
  // of 200 in row 0 brings it to 300.
  const auto sale = PartyLedgerNarrowDelegate::lines(rows.index(1, PartyLedgerModel::Type));
  EXPECT_EQ(sale.badge, "Sale");
  EXPECT_EQ(sale.date, "04/03/2025");
  EXPECT_EQ(sale.total, "₹ 500.00");
  EXPECT_EQ(sale.balance, "Bal: ₹ 500.00");
  // The index is from the Menu column, yet the texts are the same row's: lines() goes by the row,
  // not by the column it is given.
  EXPECT_EQ(PartyLedgerNarrowDelegate::lines(rows.index(0, PartyLedgerModel::Menu)).balance, "Bal: ₹ 300.00");
  screenshot(*window, "parties_ledger_narrow_rows");
  // Leaving the compact form must undo both of its changes: the hidden columns return and the
  // painting delegate is taken off the Type column.
  narrow.ledgerView()->setCompact(false);
  EXPECT_FALSE(table->isColumnHidden(PartyLedgerModel::Status));
  EXPECT_EQ(table->itemDelegateForColumn(PartyLedgerModel::Type), nullptr);
}

TEST_F(PartiesScreenTest, APostedDocumentReachesTheListAndTheLedgerOnTheNextTurn) {
  const Party p = party("Mehta Stores", 0);
  PartiesScreen& page = open(1280);
  // Posted after the page was built, so the ledger row and the new balance can only come from the
  // state's notice.
  post(p, InvoiceType::sale, 700);
  settle();
  EXPECT_EQ(page.ledgerView()->model().rowCount(), 1);
  EXPECT_DOUBLE_EQ(page.partyModel().index(0, 0).data(PartyListModel::BalanceRole).toDouble(), 700);
  EXPECT_EQ(page.selectedPartyId(), p.id);
  EXPECT_DOUBLE_EQ(page.selectedParty()->currentBalance, 700) << "the panel uses the current record";
}

TEST_F(PartiesScreenTest, TheNarrowPageShowsOnePaneAtATime) {
  const Party p = party("Mehta Stores", 1200);
  party("Bhatia Supplies", -300, PartyType::supplier);
  post(p, InvoiceType::sale, 450);
  PartiesScreen& page = open(420, 760);
  EXPECT_FALSE(page.isDesktopLayout());
  EXPECT_TRUE(page.findChild<QWidget*>("parties:listPane")->isVisible());
  EXPECT_FALSE(page.findChild<QWidget*>("parties:panel")->isVisible()) << "the automatic choice opens no panel";
  // 1,200 plus the sale of 450 is 1,650 to receive. The supplier's -300 counts as 300 to pay,
  // without a sign, and the two sums are not set off against each other.
  EXPECT_EQ(page.findChild<QLabel*>("parties:toReceive")->text(), "₹ 1,650.00");
  EXPECT_EQ(page.findChild<QLabel*>("parties:toPay")->text(), "₹ 300.00");
  screenshot(*window, "parties_narrow_list");

  page.openParty(*p.id);
  EXPECT_TRUE(page.findChild<QWidget*>("parties:panel")->isVisible());
  EXPECT_FALSE(page.findChild<QWidget*>("parties:listPane")->isVisible());
  screenshot(*window, "parties_narrow_panel");
  // The fixture's notAvailable hook notes the name of the editor asked for, so the click leaves a
  // text to compare.
  QTest::mouseClick(page.findChild<QPushButton*>("parties:youGot"), Qt::LeftButton);
  EXPECT_EQ(unavailable, QStringList{"The payment-in editor"});
  // True means the page used the request itself, here to go from the panel back to the list.
  EXPECT_TRUE(page.handleBack());
  EXPECT_TRUE(page.findChild<QWidget*>("parties:listPane")->isVisible());
  EXPECT_FALSE(page.handleBack()) << "a further back request goes to the shell";
}

TEST_F(PartiesScreenTest, StatementsAreSavedAndPrintedUnderTheirNames) {
  ScopedDesktop desktop;
  ScopedFakePlatform platform;
  const Party p = party("A&B Traders", 0);
  post(p, InvoiceType::sale, 1000, 400, "2025-03-04");
  // File names take their date and time from this clock, so it is set before the exports: 20250305
  // and, for the PDF, 142501.
  clock.set(QDateTime(QDate(2025, 3, 5), QTime(14, 25, 1)).toMSecsSinceEpoch());
  PartiesScreen& page = open(1280);
  page.ledgerView()->exportCsv();
  // The "&" and the space in the name each become "_" in the file name, followed by the party's id
  // and the date.
  const QString stem = "/Statement_A_B_Traders_" + QString::number(*p.id) + "_20250305";
  QFile csv(FileDownloadService::exportFolder() + stem + ".csv");
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_TRUE(csv.readAll().contains("04/03/2025,Sale,"));
  page.ledgerView()->downloadPdf();
  EXPECT_TRUE(QFile::exists(FileDownloadService::exportFolder() + stem + "_142501.pdf"));
  page.ledgerView()->printPdf();
  // A print job is no file, so its name keeps the party's name unchanged.
  EXPECT_EQ(platform.printing->jobNames, QStringList{"Statement_A&B Traders.pdf"});
}

}  // namespace
}  // namespace zelk::test
