/*
 * Checks the page of a single party: its document list, counts, ledger, header texts, buttons and
 * dialogs. The date, status and balance texts are tested first as plain functions; the page tests
 * then store a party, post documents and hand the stored record to openDetail(). Changes made
 * while the page is open are followed by turn() before anything is compared. Sales and payments
 * asked for by the buttons land in `recorded`, where the tests read them. Dialogs are found among
 * the open windows and answered by clicks on their buttons or beside them.
 */
#include "party_documents_fixture.h"
#include "screens/parties/party_detail_rows.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/parties/edit_party_dialog.h"
#include "screens/parties/live_passbook_dialog.h"
#include "screens/parties/party_document_details_dialog.h"
#include "screens/parties/payment_reminders.h"
#include "support/shown_dialog.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace zelk::test {
namespace {

using party_detail::KindFilter;

// Covers the text rules without a page. An ISO date is spelled out with or without a time part,
// while a day-first date comes back as it was stored.
TEST(PartyDetailRows, DatesStatusesAndBalanceHeadings) {
  EXPECT_EQ(party_detail::displayDate("2024-03-04"), "04 Mar, 2024");
  EXPECT_EQ(party_detail::displayDate("2024-03-04T10:15:00"), "04 Mar, 2024");
  EXPECT_EQ(party_detail::displayDate("05/03/2024"), "05/03/2024");
  party_ledger::LedgerDocument d;
  // Each case fixes one rule: cancelled wins over an open amount, payments have words of their
  // own, a due of 0.01 still counts as paid, and otherwise the paid part decides between PARTIAL
  // (100 of 500) and UNPAID (nothing).
  const struct {
    InvoiceType type;
    double paid, due;
    bool cancelled;
    const char* label;
  } cases[] = {
      {InvoiceType::sale, 0, 500, true, "CANCELLED"},     {InvoiceType::paymentIn, 500, 0, false, "RECEIVED"},
      {InvoiceType::paymentOut, 500, 0, false, "PAID"},   {InvoiceType::sale, 500, 0.01, false, "PAID"},
      {InvoiceType::sale, 100, 400, false, "PARTIAL"},    {InvoiceType::purchase, 0, 400, false, "UNPAID"},
  };
  // One document is reused for all cases, so each pass has to set all four fields, or a value
  // would carry over from the case before.
  for (const auto& c : cases) {
    d.type = c.type, d.paidAmount = c.paid, d.balanceDue = c.due, d.isCancelled = c.cancelled;
    EXPECT_EQ(party_detail::statusLabel(d), c.label);
  }
  // A difference of 0.01 counts as settled. The amount is shown without its sign, since the label
  // tells the direction.
  EXPECT_EQ(party_detail::balanceHeading(0.01).label, "Settled");
  EXPECT_EQ(party_detail::balanceHeading(-0.01).amount, "₹ 0.01");
  EXPECT_EQ(party_detail::balanceHeading(-250.5).label, "You'll Give");
  // Digits are grouped the Indian way: the last three, then pairs, so 1234567.5 reads
  // 12,34,567.50.
  EXPECT_EQ(party_detail::balanceHeading(1234567.5).amount, "₹ 12,34,567.50");
  EXPECT_EQ(party_detail::typeName(InvoiceType::jobWork), "JOBWORK");
  EXPECT_EQ(party_detail::typeName(InvoiceType::saleReturn), "Credit Note");
}

// Adds short readers for the open page. Both need openDetail() to have run.
class PartyDetailScreenTest : public PartyDocumentsTest {
 protected:
  // Lists the invoice numbers in shown order, after kind filter, search and sort have been
  // applied.
  QStringList numbers(PartyDetailScreen& page) {
    QStringList out;
    for (const auto& row : page.model().rows()) out << row.document.invoiceNumber;
    return out;
  }
  // The name must belong to a label on the page, since the result of the lookup is used directly.
  QString text(const char* name) { return detail->findChild<QLabel*>(name)->text(); }
};

TEST_F(PartyDetailScreenTest, ListsThePartysDocumentsWithCountsOrderAndSearch) {
  const Party p = party("Mehta Stores", 1000);
  // Has the same name on purpose: documents matched by name alone would bring its sale of 999 into
  // the list.
  const Party namesake = party("Mehta Stores", 0);
  const qint64 sale = post(p, InvoiceType::sale, 1500, 0, "2024-03-04");
  // The day-first date has to be sorted as 5 March 2024, between the ISO dates of the two sales.
  // The payment is linked in full to the first sale.
  pay(p, true, 600, {link(sale, 600)}, "05/03/2024");
  const qint64 cancelled = post(p, InvoiceType::sale, 800, 0, "2024-03-06");
  state->cancelInvoice(cancelled);
  post(p, InvoiceType::estimate, 250, 0, "2024-03-07");
  post(namesake, InvoiceType::sale, 999, 0, "2024-03-08");
  PartyDetailScreen& page = openDetail(stored(p));
  // Stays attached during all the filter, search and order changes below and aborts the test if
  // the model reports one of them wrongly.
  QAbstractItemModelTester tester(&page.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

  QStringList kinds;
  for (const auto& row : page.model().rows()) kinds << party_detail::typeName(row.document.type);
  EXPECT_EQ(kinds, (QStringList{"Estimate", "Sale", "Payment-In", "Sale"})) << "newest first; not the namesake's sale";
  const party_detail::Counts counts = page.counts();
  EXPECT_EQ(counts.all, 4);
  // The chip counts are per kind, so a cancelled document still counts as one, though it does not
  // touch the balance.
  EXPECT_EQ(counts.sale, 2) << "the cancelled sale counts";
  EXPECT_EQ(counts.paymentIn, 1);
  EXPECT_EQ(detail->findChild<QPushButton*>("partyDetail:chip:Sale")->text(), "Sale (2)");
  EXPECT_EQ(text("partyDetail:totalTxns"), "Total Txns: 4");

  // The ledger runs from the oldest to the newest, the opposite of the list, because each running
  // balance builds on the one before.
  const party_ledger::Ledger& ledger = page.ledger();
  ASSERT_EQ(ledger.rows.size(), 4u);
  EXPECT_EQ(ledger.rows[0].document.date, "2024-03-04") << "the sale comes before the payment of the next day";
  EXPECT_EQ(ledger.rows[1].document.date, "05/03/2024");
  // The opening 1,000 plus what is left of the sale, 1,500 - 600 = 900, makes 1,900. Taking the
  // payment off once more would give 1,300.
  EXPECT_DOUBLE_EQ(ledger.rows[1].running, 1000 + 900) << "the payment's linked part is in the sale's due already";
  EXPECT_DOUBLE_EQ(ledger.rows[2].running, ledger.rows[1].running) << "the cancelled sale moves nothing";
  EXPECT_DOUBLE_EQ(stored(p).currentBalance, ledger.rows.back().running) << "one balance rule";
  EXPECT_EQ(text("partyDetail:balance"), "₹ 1,900.00");
  EXPECT_EQ(text("partyDetail:balanceLabel"), "You'll Get");
  EXPECT_EQ(party_detail::displayDate(ledger.rows[0].document.date), "04 Mar, 2024");
  EXPECT_EQ(party_detail::displayDate(ledger.rows[1].document.date), "05/03/2024");

  // Turns the list to oldest first, which brings the first sale to the top.
  page.toggleOrder();
  EXPECT_EQ(numbers(page).first(), "sale1");
  // The spaces around the number are ignored in the search.
  page.setSearchText(" 1500 ");
  EXPECT_EQ(numbers(page), QStringList{"sale1"}) << "the total as 1500.0";
  // "mar" appears in "04 Mar, 2024" as shown, but not in the stored "2024-03-04", so nothing
  // matches.
  page.setSearchText("mar");
  EXPECT_TRUE(numbers(page).isEmpty()) << "the display date is not searched";
  EXPECT_TRUE(detail->findChild<QWidget*>("partyDetail:empty")->isVisible());
  EXPECT_EQ(text("partyDetail:emptyTitle"), "No transactions found for Mehta Stores");
  page.setSearchText("");
  page.setKindFilter(KindFilter::paymentIn);
  EXPECT_EQ(numbers(page).size(), 1);
  EXPECT_EQ(detail->findChild<QPushButton*>("partyDetail:chip:All")->text(), "All (4)") << "counts ignore the filter";
  // Filter and order go back to where they began, so that the screenshot shows the full list,
  // newest first.
  page.setKindFilter(KindFilter::all);
  page.toggleOrder();
  screenshot(*window, "party_detail_desktop");
}

TEST_F(PartyDetailScreenTest, FollowsTheStateAndItsButtonsOpenTheEditors) {
  Party p;
  p.name = "Arora Stores";
  p.phone = "9811100000";
  p.gstin = "07AAACA1234A1Z5";
  p.creditLimit = 25000;
  // Half a point shows the two roundings: the count is rounded to 13, while the value keeps its
  // decimals at one rupee a point.
  p.loyaltyPoints = 12.5;
  p = state->addParty(p);
  PartyDetailScreen& page = openDetail(stored(p));
  EXPECT_EQ(text("partyDetail:totalTxns"), "Total Txns: 0");
  EXPECT_EQ(text("partyDetail:limit"), "Limit: ₹ 25,000.00");
  EXPECT_EQ(text("partyDetail:gst"), "GST: 07AAACA1234A1Z5");
  EXPECT_EQ(text("partyDetail:points"), "13 Points");
  EXPECT_EQ(text("partyDetail:pointsValue"), "(₹12.50 Value)");
  EXPECT_TRUE(detail->findChild<QWidget*>("partyDetail:loyalty")->isVisible());
  EXPECT_TRUE(detail->findChild<QWidget*>("partyDetail:empty")->isVisible());

  // The page is already open and empty, so the new row and balance show that it follows the state.
  post(p, InvoiceType::sale, 700);
  turn();
  EXPECT_EQ(page.model().rowCount(), 1);
  EXPECT_EQ(text("partyDetail:balance"), "₹ 700.00");

  // Asks for a new sale: the party is filled in and no invoice is given to edit.
  detail->findChild<QPushButton*>("partyDetail:addSale")->click();
  ASSERT_EQ(recorded.sales.size(), 1u);
  EXPECT_EQ(recorded.sales[0].party->id, p.id);
  EXPECT_FALSE(recorded.sales[0].invoice);
  // "You gave" is money going out and "you got" money coming in, so the first request has `in`
  // false and the second true.
  detail->findChild<QPushButton*>("partyDetail:youGave")->click();
  detail->findChild<QPushButton*>("partyDetail:youGot")->click();
  ASSERT_EQ(recorded.payments.size(), 2u);
  EXPECT_FALSE(recorded.payments[0].in);
  EXPECT_TRUE(recorded.payments[1].in);
  EXPECT_EQ(recorded.payments[1].party->id, p.id);

  // A tap on the card opens its details; its links print and share.
  QListView* list = page.list();
  const QRect row = list->visualRect(page.model().index(0, 0));
  // The click goes to the viewport, where an item view gets its mouse events, and 30 px above the
  // card's middle to keep off the links. The empty preview list below confirms that no link was
  // hit.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center() - QPoint(0, 30));
  turn();
  PartyDocumentDetailsDialog* dialog = nullptr;
  // The details dialog is a window of its own, so it is looked for among the top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<PartyDocumentDetailsDialog*>(w); d && d->isVisible()) dialog = d;
  ASSERT_TRUE(dialog);
  dialog->reject();
  turn();
  EXPECT_TRUE(recorded.previews.empty());

  detail->findChild<QPushButton*>("partyDetail:adjust")->click();
  // The dialog is already up when click() returns, so it can be filled in here without a timer.
  QWidget* adjust = QApplication::activeModalWidget();
  ASSERT_TRUE(adjust);
  adjust->findChild<QLineEdit*>("loyalty:points")->setText("7.5");
  adjust->findChild<QPushButton*>("loyalty:confirm")->click();
  turn();
  EXPECT_EQ(text("partyDetail:points"), "20 Points") << "12.5 + 7.5, shown at once";
  EXPECT_TRUE(unavailable.isEmpty());
}

TEST_F(PartyDetailScreenTest, ANarrowWindowKeepsTheStatementsInTheMenuAndASupplierHasNoLoyaltyCard) {
  const Party s = party("Bhatia Supplies", -2500, PartyType::supplier);
  post(s, InvoiceType::purchase, 1000, 0, "2025-03-01");
  post(s, InvoiceType::purchaseReturn, 200, 0, "2025-03-02");
  PartyDetailScreen& page = openDetail(stored(s), 420, 800);
  EXPECT_FALSE(page.isDesktopLayout());
  EXPECT_FALSE(detail->findChild<QToolButton*>("partyDetail:downloadPdf")->isVisible());
  EXPECT_FALSE(detail->findChild<QToolButton*>("partyDetail:printPdf")->isVisible());
  QStringList entries;
  // Compares object names and their order, so the texts of the entries may change without touching
  // this test.
  for (QAction* a : detail->findChild<QMenu*>("partyDetail:moreMenu")->actions()) entries << a->objectName();
  EXPECT_EQ(entries, (QStringList{"download_pdf", "print_pdf", "export_excel", "delete"}));
  // The supplier is without the card, whereas the customer in the test above has it.
  EXPECT_FALSE(detail->findChild<QWidget*>("partyDetail:loyalty")->isVisible());
  EXPECT_TRUE(detail->findChild<QWidget*>("partyDetail:passbookBanner")->isVisible());
  EXPECT_EQ(text("partyDetail:type"), "SUPPLIER");
  EXPECT_EQ(text("partyDetail:balanceLabel"), "You'll Give");
  // A purchase lowers the balance and its return raises it again: -2,500 - 1,000 + 200 = -3,300,
  // which the page words as "You'll Give".
  EXPECT_DOUBLE_EQ(page.ledger().rows.back().running, -2500 - 1000 + 200);
  screenshot(*window, "party_detail_narrow");
}

TEST_F(PartyDetailScreenTest, DeletingThePartyFromThePageClosesIt) {
  const Party p = party("Chopra & Co");
  PartyDetailScreen& page = openDetail(stored(p));
  int closed = 0;
  // Counts instead of setting a flag, so that a second close request would be noticed too.
  QObject::connect(&page, &PartyDetailScreen::closeRequested, [&closed] { ++closed; });
  // The entry's handler runs on the next turn and asks; the answer comes once the question shows.
  detail->findChild<QMenu*>("partyDetail:moreMenu")->findChild<QAction*>("delete")->trigger();
  // Queued after trigger(), because whenModal() looks only once: a timer set earlier could fire
  // before the question is up and do nothing.
  whenModal([](QWidget* modal) {
    for (QPushButton* b : modal->findChildren<QPushButton*>())
      if (b->text() == "Delete") b->click();
  });
  turn();
  EXPECT_EQ(closed, 1);
  // The close request alone does not prove the deletion, so the state is searched for the id as
  // well.
  for (const Party& q : state->parties()) EXPECT_NE(q.id, p.id);
}

// The party editor, its edit and delete dialogs, the document details, the passbook and the
// reminders all close on a click beside them, like their cancel: nothing is written.
TEST_F(PartyDetailScreenTest, ThePartyDialogsCloseOnAClickBesideThem) {
  const Party p = party("Ganesh Traders", 300);
  // Gives the list a card, which the "document details" opener needs to click on.
  post(p, InvoiceType::sale, 700);
  PartyDetailScreen& page = openDetail(stored(p));
  turn();
  const auto partiesBefore = state->parties().size();
  // All openers run on the same page, one after the other, so each dialog has to be gone before
  // the next one opens.
  const struct {
    const char* name;
    std::function<void()> open;
  } openers[] = {
      {"add party", [&] { showAddPartyDialog(&page, *state, QStringLiteral("Someone New")); }},
      {"edit party", [&] { showEditPartyDialog(&page, *state, stored(p), EditPartyDialog::Variant::detailPage, {}); }},
      {"document details",
       [&] {
         QListView* list = page.list();
         const QRect row = list->visualRect(page.model().index(0, 0));
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center() - QPoint(0, 30));
       }},
      {"live passbook", [&] { showLivePassbook(&page, *state, stored(p), PassbookVariant::detailPage, {}); }},
      {"WhatsApp reminder", [&] { payment_reminders::showWhatsAppReminder(&page, stored(p), state->currentBusiness(), reminderHooks); }},
      {"detail reminder", [&] { payment_reminders::showDetailReminder(&page, *state, stored(p), reminderHooks); }},
  };
  // Set after the table is built, yet in time: the openers read the hooks when they run, not when
  // they are listed.
  reminderHooks.copy = [](const QString&) {};
  for (const auto& o : openers) {
    SCOPED_TRACE(o.name);
    o.open();
    turn();
    // Closing may delete the dialog. QPointer then turns null, and the check below takes either a
    // deleted or a hidden dialog as closed.
    QPointer<QWidget> dialog = shownDialog();
    ASSERT_TRUE(dialog);
    // The cover over the window is what receives the click. It must be there while the dialog is
    // open and gone afterwards, or it would go on catching clicks meant for the page.
    ASSERT_NE(window->findChild<QWidget*>(QStringLiteral("clickBesideCover")), nullptr);
    clickBeside(window.get());
    turn();
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("clickBesideCover")), nullptr);
    EXPECT_EQ(shownDialog(), nullptr);
  }

  // The delete question waits for its answer: a click beside it answers no.
  bool clicked = false;
  // confirmDeleteParty() returns only after an answer, so the click has to be queued before the
  // call.
  QTimer::singleShot(0, [&] {
    if (shownDialog()) {
      clickBeside(window.get());
      clicked = true;
    }
  });
  confirmDeleteParty(&page, *state, stored(p));
  // Without this check the test would also pass if no question had been shown at all.
  EXPECT_TRUE(clicked);
  EXPECT_EQ(state->parties().size(), partiesBefore) << "nothing deleted";
  EXPECT_EQ(stored(p).name, "Ganesh Traders");
}

}  // namespace
}  // namespace zelk::test
