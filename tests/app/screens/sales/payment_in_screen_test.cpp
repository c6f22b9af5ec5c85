/*
 * Drives the payment-in page the way a user does, through its named fields, buttons and dialogs,
 * and then checks what the app state holds. A test usually opens a page, fills it, saves, and
 * reads payments, invoice balances and bank rows back; edits and copies reopen a stored payment in
 * a new page. Fakes record opened links and answer message requests, so notices can be checked as
 * well. Payments stay in the state for the length of a test, so later steps and loop rounds build
 * on earlier ones.
 */
#include "payment_in_fixture.h"
#include "screens/payments/payment_allocation.h"
#include "screens/payments/payment_link_dialog.h"
#include "screens/payments/payment_party_picker.h"
#include "screens/payments/payment_slip.h"
#include "services/whatsapp_service.h"
#include "services/http_client.h"
#include "support/fake_graph_api.h"
#include "support/leave_question.h"
#include "support/pdf_tools.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QUrlQuery>

namespace zelk::test {
namespace {

using PaymentInScreenTest = PaymentInTest;

TEST_F(PaymentInScreenTest, ReceiptSettlesTheOldestInvoiceFirstAndPostsToItsBank) {
  // Collects the links the app would open in its urls list, where the end of the test reads the
  // notice.
  test::ScopedFakePlatform platform;
  state->updateSetting("wa_send_via_mode", "DizaDivaruz");
  // Copied as a number before the save, because party() reads the live state and would later give
  // the new balance.
  const double before = party().currentBalance;
  auto& p = open(party());
  fillReceipt(p);
  child<QPushButton>("descriptionToggle")->click();
  EXPECT_EQ(child<QPushButton>("linkPayment")->text(), "LINKED: ₹1,500.00 (2 Bills)");
  EXPECT_TRUE(field("description")->isVisible());
  EXPECT_EQ(child<QPushButton>("printReceipt")->text(), "Print Receipt");
  // Wide: the actions share one row, the link button on the left.
  EXPECT_EQ(child<QPushButton>("savePayment")->mapTo(page, QPoint()).y(),
            child<QPushButton>("linkPayment")->mapTo(page, QPoint()).y());
  screenshot("payment_in_wide");
  ASSERT_TRUE(p.save());

  const auto stored = payments();
  ASSERT_EQ(stored.size(), 1u);
  const Invoice& pay = stored[0];
  // One string holds the description, bank, reference and settled invoices, parted by " | ".
  // INV-002 comes first here although INV-001 is settled first, and these amounts show one decimal
  // place.
  EXPECT_EQ(pay.notes.value_or(""),
            "Advance for March | Bank: Main Current | Ref: UTR88123 | Settled Invoices: INV-002 (₹700.0), INV-001 "
            "(₹800.0)");
  EXPECT_EQ(pay.invoiceNumber, "REC-001");
  // 1,500 pays the 800 of INV-001 in full and 700 of the 1,000 of INV-002. The customer's balance
  // falls by the whole 1,500.
  EXPECT_NEAR(invoice(inv1).balanceDue, 0, 1e-9);
  EXPECT_NEAR(invoice(inv2).balanceDue, 300, 1e-9);
  EXPECT_NEAR(party().currentBalance, before - 1500, 1e-9);
  // The count matters as much as the contents: a payment posted twice would pass each check inside
  // the loop.
  int bankRows = 0;
  for (const auto& row : state->bankTransactions()) {
    if (row.linkedInvoiceId == pay.id) {
      ++bankRows;
      EXPECT_EQ(row.bankAccountId, mainId);
      EXPECT_DOUBLE_EQ(row.amount, 1500);
    }
  }
  EXPECT_EQ(bankRows, 1);
  // A UPI payment must leave no entry in the cash book. Rows without a link read as -1, which is
  // no payment's id.
  for (const auto& row : state->cashTransactions()) EXPECT_NE(row.value("linkedInvoiceId", qint64(-1)), *pay.id);
  // Two invoices are linked but the message counts one: INV-001 is down to zero, while INV-002
  // still owes 300.
  EXPECT_EQ(p.lastMessage(), "Payment-In of ₹1,500.00 from Asha Stores saved successfully! (1 invoice(s) settled)");
  EXPECT_EQ(closes, 1);

  // The notice went to the party over the click-to-chat link.
  ASSERT_EQ(platform.urls->launched.size(), 1);
  // Full decoding turns the percent-encoded query back into plain text, so the rupee sign and the
  // spaces can be compared.
  const QString text = QUrlQuery(platform.urls->launched[0]).queryItemValue("text", QUrl::FullyDecoded);
  EXPECT_TRUE(text.contains("Receipt No: REC-001")) << text.toStdString();
  EXPECT_TRUE(text.contains("Amount Received: ₹1,500.00"));
  EXPECT_TRUE(text.contains("Payment Mode: UPI (Main Current)"));
}

TEST_F(PaymentInScreenTest, EditingKeepsWhatWasStoredAndRefusesTooSmallAnAmount) {
  test::ScopedFakePlatform platform;
  fillReceipt(open(party()));
  ASSERT_TRUE(page->save());
  // Taken by value, since the later save changes the stored payment and this copy is the yardstick
  // for it.
  const Invoice stored = payments()[0];
  const auto linksBefore = state->getPaymentLinksForInvoice(*stored.id);
  // Another account selected meanwhile must not move the payment.
  for (const auto& a : state->bankAccounts())
    if (a.id == reserveId) state->selectBankAccount(a);

  // No party is passed: the page has to take everything, the bank account included, from the
  // stored payment.
  auto& edit = open({}, stored);
  EXPECT_EQ(field("receivedAmount")->text(), "1500");
  EXPECT_EQ(field("reference")->text(), "UTR88123");
  EXPECT_EQ(field("description")->text(), "Advance for March");
  ASSERT_TRUE(edit.bankAccount());
  EXPECT_EQ(edit.bankAccount()->id, mainId);
  EXPECT_EQ(edit.linkedInvoices().size(), 2u);
  // A fully settled invoice may take its earlier amount again.
  PaymentAllocation again(PaymentSide::received(), edit.linkCandidates(), edit.linkedInvoices(), 1500);
  // By the stored balances only the 300 left on INV-002 is open. The allocation reaches 1,500 only
  // when this payment's own 800 and 700 count as open again, which is what the page's candidates
  // have to provide.
  EXPECT_EQ(again.autoAllocate(), std::nullopt);
  EXPECT_DOUBLE_EQ(totalSettled(again.entries()), 1500);

  // The links still settle 1,500, so an amount of 1,000 cannot cover them. The save must fail and
  // leave the stored payment at 1,500.
  field("receivedAmount")->setText("1000");
  EXPECT_FALSE(edit.save());
  EXPECT_TRUE(edit.lastMessage().contains("exceed the received amount")) << edit.lastMessage().toStdString();
  EXPECT_DOUBLE_EQ(payments()[0].grandTotal, 1500);

  field("receivedAmount")->setText("1500");
  ASSERT_TRUE(edit.save());
  EXPECT_EQ(edit.lastMessage(), "Payment-In #REC-001 updated successfully!");
  const Invoice after = payments()[0];
  // An edit saved without changes has to rebuild the notes exactly, the order of the settled
  // invoices included.
  EXPECT_EQ(after.notes, stored.notes);
  EXPECT_DOUBLE_EQ(after.grandTotal, 1500);
  EXPECT_EQ(after.paymentMode, PaymentMode::upi);
  EXPECT_EQ(state->getPaymentLinksForInvoice(*stored.id).size(), linksBefore.size());
  EXPECT_EQ(state->bankAccountOfDocument(*stored.id), mainId);
  for (const auto& a : state->bankAccounts())
    if (a.id == mainId) state->selectBankAccount(a);
  int mainRows = 0;
  // A row in any other account weighs 100, so a total of 1 can only mean a single row in "Main
  // Current". A payment moved to "Reserve" would give 100, one posted to both 101, and one doubled
  // in the right account 2.
  for (const auto& row : state->bankTransactions())
    if (row.linkedInvoiceId == stored.id) mainRows += row.bankAccountId == mainId ? 1 : 100;
  EXPECT_EQ(mainRows, 1);
  // Saving again must not settle the invoices a second time: the balances are the same as after
  // the first save.
  EXPECT_NEAR(invoice(inv2).balanceDue, 300, 1e-9);
  EXPECT_NEAR(invoice(inv1).balanceDue, 0, 1e-9);
}

TEST_F(PaymentInScreenTest, WalkInBadAmountsAndDoubleSaves) {
  test::ScopedFakePlatform platform;
  auto& p = open();
  // The whole text has to be a plain positive number: a leading number as in "5abc" is not enough,
  // and the exponent form "1e3" is refused too.
  for (const char* bad : {"", "0", "abc", "5abc", "1e3", "-5"}) {
    field("receivedAmount")->setText(QString::fromLatin1(bad));
    EXPECT_FALSE(p.save()) << bad;
    EXPECT_EQ(p.lastMessage(), "Please enter a valid received amount") << bad;
  }
  EXPECT_TRUE(payments().empty());
  field("receivedAmount")->setText("250.40");
  // Adds to what the field already holds: 250.40 and 1,000 give 1250.40, with the trailing zero
  // kept.
  p.addAmount(1000);
  EXPECT_EQ(field("receivedAmount")->text(), "1250.40");
  auto* button = child<QPushButton>("savePayment");
  // Two clicks with no event processing between them stand for a hasty double click. The second
  // must store nothing.
  button->click();
  button->click();
  const auto stored = payments();
  ASSERT_EQ(stored.size(), 1u);
  // Without a party the payment is stored under a stock name with neither id nor phone, so there
  // is also nobody to send a notice to.
  EXPECT_EQ(stored[0].partyName, "Cash Customer");
  EXPECT_FALSE(stored[0].partyId);
  EXPECT_FALSE(stored[0].partyPhone);
  EXPECT_DOUBLE_EQ(stored[0].grandTotal, 1250.40);
  EXPECT_TRUE(platform.urls->launched.empty());
}

// Back asks before typed entries go: Cancel stays, Discard closes storing nothing, Save stores
// and closes once. Pages opened unchanged, an edit among them, leave without a question.
TEST_F(PaymentInScreenTest, LeavingWithUnsavedEntriesAsksFirst) {
  test::ScopedFakePlatform platform;
  // The answer given to the question, then the closes and stored payments expected after it.
  struct Case {
    const char* answer;
    int closes;
    size_t stored;
  };
  // The saving case has to come last: payments are not removed between rounds, so the stored
  // counts hold only in this order.
  const Case cases[] = {{"unsavedChanges:cancel", 0, 0}, {"unsavedChanges:discard", 1, 0}, {"unsavedChanges:save", 1, 1}};
  for (const Case& c : cases) {
    // Serves both pages of the round and counts across them, which is why 0 is expected after the
    // untouched page and 1 after the typed one.
    LeaveQuestion question(c.answer);
    auto& p = open(party());
    // open does not reset the counter, so it is cleared before each leave that is measured.
    closes = 0;
    p.leave();
    // The count is read only after pending events have run, so a question or a close that comes
    // late is still seen.
    QApplication::processEvents();
    EXPECT_EQ(question.asked(), 0) << "an untouched page leaves without a question";
    EXPECT_EQ(closes, 1);
    auto& typed = open(party());
    closes = 0;
    field("reference")->setText("UTR1");
    field("receivedAmount")->setText("300");
    EXPECT_TRUE(typed.isModified());
    typed.leave();
    QApplication::processEvents();
    EXPECT_EQ(question.asked(), 1) << c.answer;
    EXPECT_EQ(closes, c.closes) << c.answer;
    EXPECT_EQ(payments().size(), c.stored) << c.answer;
  }
  // With Cancel as the answer, a question asked by mistake would keep the page open. The single
  // close below therefore also shows that none was asked. The payment edited here is the one
  // stored by the last round above.
  LeaveQuestion question("unsavedChanges:cancel");
  auto& edit = open({}, payments().at(0));
  EXPECT_FALSE(edit.isModified()) << "an edit opens with what is stored";
  closes = 0;
  EXPECT_TRUE(edit.mayLeave());
  edit.leave();
  EXPECT_EQ(question.asked(), 0);
  EXPECT_EQ(closes, 1);
}

TEST_F(PaymentInScreenTest, RightsAreCheckedAtSave) {
  auto& p = open(party());
  field("receivedAmount")->setText("100");
  // The rights change after the page was opened with full ones, so only a check made during the
  // save itself can refuse it.
  state->setCurrentUser(staffWith({{"Payment In", {"view"}}}));
  EXPECT_FALSE(p.save());
  EXPECT_TRUE(p.lastMessage().contains("Access Denied")) << p.lastMessage().toStdString();
  EXPECT_TRUE(payments().empty());
}

TEST_F(PaymentInScreenTest, NoticeFollowsItsSwitchesThePhoneAndTheRoute) {
  struct Case {
    const char* phone;
    const char* autoSwitch;
    const char* route;
    const char* toParty;
    int links;
  };
  // The first row is the one that sends. Each row after it changes a single value, so a failure
  // points to the switch, phone or route concerned; the phone in the third row is one digit short.
  const Case cases[] = {
      {"9876512345", "true", "DizaDivaruz", "true", 1},
      {"9876512345", "false", "DizaDivaruz", "true", 0},
      {"987651234", "true", "DizaDivaruz", "true", 0},
      {"9876512345", "true", "DizaDivaruz", "false", 0},
      // The business route needs the Cloud API: nothing is sent and no window opens.
      {"9876512345", "true", "ZelkBooks", "true", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + " " + c.autoSwitch + " " + c.route + " " + c.toParty);
    test::ScopedFakePlatform platform;
    state->updateSetting("wa_auto_payment_in", QString::fromLatin1(c.autoSwitch));
    state->updateSetting("wa_send_via_mode", QString::fromLatin1(c.route));
    state->updateSetting("msg_send_to_party", QString::fromLatin1(c.toParty));
    // Empty until the callback runs. It is read straight after the call with no event loop
    // between, so on these routes the answer has to arrive before the call returns, even when
    // nothing is sent.
    std::optional<WhatsAppNoticeAnswer> answer;
    WhatsAppService::sendPaymentInNotification(*state, "Sharma Traders", " 9876543210 ", "Asha",
                                               QString::fromLatin1(c.phone), "UPI (Main Current)", 1500, "REC-001",
                                               [&](const WhatsAppNoticeAnswer& a) { answer = a; });
    ASSERT_TRUE(answer.has_value());
    // A notice held back by a switch, a short phone or the route counts as not sent, never as
    // failed.
    EXPECT_EQ(answer->failed, 0);
    EXPECT_EQ(answer->sent, c.links);
    ASSERT_EQ(platform.urls->launched.size(), c.links);
    if (c.links == 1) {
      const QString text = QUrlQuery(platform.urls->launched[0]).queryItemValue("text", QUrl::FullyDecoded);
      // The business phone was passed with spaces around it and must appear trimmed on the last
      // line.
      EXPECT_EQ(text,
                "Hi Asha,\nWe have received your payment. Thank you!\nReceipt No: REC-001\nAmount Received: "
                "₹1,500.00\nPayment Mode: UPI (Main Current)\n-\nThank you for your payment,\nSharma Traders\n"
                "9876543210");
    }
  }
  // Blank names fall back to "Valued Customer" and "My Business", and a lone space counts as
  // blank. Without a business phone the last line is left out, and 1000.6 is written with two
  // decimals.
  EXPECT_EQ(WhatsAppService::formatPaymentInMessage("", "", " ", "CASH", 1000.6, "REC-002"),
            "Hi Valued Customer,\nWe have received your payment. Thank you!\nReceipt No: REC-002\nAmount Received: "
            "₹1,000.60\nPayment Mode: CASH\n-\nThank you for your payment,\nMy Business");

  // The copy to the owner's own number follows the party's message on the personal route.
  test::ScopedFakePlatform platform;
  // The loop above ended on the business route, so the route is set back together with the
  // switches for the copy.
  state->updateSettings({{"wa_auto_payment_in", "true"},
                         {"msg_send_to_party", "true"},
                         {"wa_send_via_mode", "DizaDivaruz"},
                         {"msg_send_copy_to_self", "true"},
                         {"msg_self_phone", "9000000001"}});
  WhatsAppService::sendPaymentInNotification(*state, "Sharma Traders", "", "Asha", "9876512345", "CASH", 10, "R");
  ASSERT_EQ(platform.urls->launched.size(), 2);
  // The ten-digit number from the settings gets the country code 91 in the link. The party's link
  // is at index 0 and the owner's copy at index 1.
  EXPECT_EQ(QUrlQuery(platform.urls->launched[1]).queryItemValue("phone"), "919000000001");
  EXPECT_TRUE(QUrlQuery(platform.urls->launched[1]).queryItemValue("text", QUrl::FullyDecoded).startsWith("[Self Copy]\nHi Asha"));
}

TEST_F(PaymentInScreenTest, TheCloudApiNoticeIsToldOnceWhatsAppHasAnswered) {
  FakeGraphApi graph;
  ASSERT_TRUE(graph.ok());
  const FakeGraphApi::SharedClient client(graph);
  for (const auto& [key, value] : graph.settings()) state->updateSetting(key, value);
  state->updateSetting("wa_send_via_mode", "ZelkBooks");
  const struct {
    const char* what;
    int status;  // of every message request
    // Empty when no further message about WhatsApp may follow the save.
    QString laterMessage;
  } cases[] = {
      {"accepted", 200, {}},
      {"refused, template and text alike", 400, "Payment-In #REC-00%1 is saved, but WhatsApp did not accept its notice."},
  };
  // Payments add up over the rounds, so this count gives the receipt number expected in the later
  // message: the refused notice belongs to the second save, REC-002.
  int saved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScopedFakePlatform platform;
    graph.failAllMessages({c.status, "{}"});
    // The fake keeps the requests of earlier rounds, so new ones are counted from here.
    const size_t callsBefore = graph.calls().size();
    auto& p = open(party());
    field("receivedAmount")->setText("100");
    ASSERT_TRUE(p.save());
    ++saved;
    // The save says what it knows; the answer is not in yet.
    EXPECT_TRUE(p.lastMessage().endsWith("saved successfully!")) << p.lastMessage().toStdString();
    // An accepted template needs one request. A refused one is followed by a plain text message,
    // so the refusal is final only after two.
    EXPECT_TRUE(QTest::qWaitFor([&] { return graph.calls().size() >= callsBefore + (c.status == 200 ? 1 : 2); }, 20000));
    // A request that has reached the fake is not yet an answer shown on the page. The extra wait
    // lets the error appear, and in the accepted case gives an unwanted message time to show up.
    QTest::qWait(200);
    // Searched in the whole window, as the notice may be shown outside the page. The last bar is
    // taken as the newest.
    const auto bars = window->findChildren<QLabel*>("messageBar");
    const QString last = bars.isEmpty() ? QString() : bars.last()->text();
    if (c.laterMessage.isEmpty()) {
      EXPECT_FALSE(last.contains("WhatsApp")) << last.toStdString();
    } else {
      EXPECT_EQ(last, c.laterMessage.arg(saved));
      EXPECT_EQ(bars.last()->property("kind").toInt(), int(MessageKind::Error));
    }
    EXPECT_TRUE(platform.urls->launched.isEmpty()) << "the business route never opens a window";
  }
}

TEST_F(PaymentInScreenTest, AmountsWrittenIntoTheFieldsKeepTheirPaise) {
  test::ScopedFakePlatform platform;
  auto& p = open();
  field("receivedAmount")->setText("1250.75");
  ASSERT_TRUE(p.save());
  const Invoice stored = payments()[0];

  auto& edit = open({}, stored);
  EXPECT_EQ(field("receivedAmount")->text(), "1250.75");
  ASSERT_TRUE(edit.save());
  EXPECT_DOUBLE_EQ(payments()[0].grandTotal, 1250.75);

  // A party owing 1000.60 is offered exactly that, and a row owing it is settled by no more.
  const qint64 odd = addSale("INV-003", "2026-03-07", 1000.60);
  // 800 + 1,000 + 1,000.60. The 1,250.75 stored above came from a walk-in customer, so it takes
  // nothing off this party's balance.
  ASSERT_NEAR(party().currentBalance, 2800.60, 1e-9);
  open(party());
  auto* fullDue = child<QPushButton>("fullDue");
  EXPECT_EQ(fullDue->text(), "Full Due (2,800.60)");
  fullDue->click();
  // The button groups the digits for reading, while the field gets the plain number, which the
  // amount check can take.
  EXPECT_EQ(field("receivedAmount")->text(), "2800.60");
  // More than the 2,800.60 owed: each invoice takes its own balance at most, and the rest stays
  // unlinked without an error.
  field("receivedAmount")->setText("5000");
  PaymentAllocation allocation(PaymentSide::received(), page->linkCandidates(), {}, 5000);
  ASSERT_EQ(allocation.autoAllocate(), std::nullopt);
  page->applyLinks(allocation.entries());
  ASSERT_TRUE(page->save());
  EXPECT_NEAR(invoice(odd).balanceDue, 0, 1e-9);
  EXPECT_NEAR(invoice(odd).paidAmount, 1000.60, 1e-9);
}

TEST_F(PaymentInScreenTest, AFailedStoreKeepsThePageAndItsFields) {
  test::ScopedFakePlatform platform;
  auto& p = open(party());
  fillReceipt(p);
  // SQLite now aborts every insert into invoices with this text, which stands for a store that
  // fails midway through a save.
  db().execute("CREATE TRIGGER refuse BEFORE INSERT ON invoices BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_FALSE(p.save());
  EXPECT_TRUE(p.lastMessage().startsWith("Payment could not be saved: ")) << p.lastMessage().toStdString();
  EXPECT_TRUE(p.lastMessage().contains("disk full"));
  // A failed save must leave everything needed for another try: the page open, the amount and both
  // links in place and the save button enabled.
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(payments().empty());
  EXPECT_EQ(field("receivedAmount")->text(), "1500");
  EXPECT_EQ(p.linkedInvoices().size(), 2u);
  EXPECT_TRUE(child<QPushButton>("savePayment")->isEnabled());

  // The same page is saved again without refilling anything, so the payment comes from the fields
  // and links it kept.
  db().execute("DROP TRIGGER refuse");
  EXPECT_TRUE(p.save());
  EXPECT_EQ(payments().size(), 1u);
}

TEST_F(PaymentInScreenTest, TheReceiptNumberTakesThePaymentInPrefixOfTheSettings) {
  test::ScopedFakePlatform platform;
  // The stored word "None" counts as no prefix and falls back to "REC-".
  for (const auto& [stored, prefix] : {std::pair{"RCPT-", "RCPT-"}, std::pair{"None", "REC-"}}) {
    SCOPED_TRACE(stored);
    ASSERT_TRUE(state->updateSetting("prefix_payment_in", stored));
    // The second round starts with the payments of the first, so only the increase is checked. By
    // then at most 300 is open on INV-002, so the links filled in cover less than the 1,500
    // received.
    const std::size_t before = payments().size();
    fillReceipt(open(party()));
    const QString first = field("receiptNumber")->text();
    EXPECT_TRUE(first.startsWith(prefix)) << first.toStdString();
    ASSERT_TRUE(page->save());
    // A payment recorded elsewhere without a number of its own is numbered the same way.
    AppProvider::PaymentArgs args;
    args.partyId = partyId;
    args.partyName = party().name;
    args.amount = 10;
    args.date = QStringLiteral("05/03/2026");
    state->recordPaymentIn(args);
    // One payment from the page and one recorded directly on the state.
    ASSERT_EQ(payments().size(), before + 2);
    QStringList numbers;
    // Only numbers with this round's prefix are compared, because those of the other round are
    // still stored. Each prefix counts from 001 on its own.
    for (const Invoice& pay : payments())
      if (pay.invoiceNumber.startsWith(prefix)) numbers << pay.invoiceNumber;
    // Sorted so that the comparison does not rest on the order in which the state lists payments.
    numbers.sort();
    EXPECT_EQ(numbers, QStringList({QString(prefix) + "001", QString(prefix) + "002"}));
    EXPECT_TRUE(numbers.contains(first));
  }
}

TEST_F(PaymentInScreenTest, ACopyTakesANewNumberAndNoLinks) {
  test::ScopedFakePlatform platform;
  fillReceipt(open(party()));
  ASSERT_TRUE(page->save());
  const Invoice stored = payments()[0];

  // The last argument makes it a copy: party and description carry over, while the number and the
  // links do not, as the original has already settled those invoices.
  auto& copy = open({}, stored, true);
  EXPECT_EQ(field("receiptNumber")->text(), "REC-002");
  EXPECT_TRUE(copy.linkedInvoices().empty());
  ASSERT_TRUE(copy.party());
  EXPECT_EQ(copy.party()->id, partyId);
  EXPECT_EQ(field("description")->text(), "Advance for March");
  // Below the original's 1,500. This would be refused if the copy had kept the links.
  field("receivedAmount")->setText("200");
  ASSERT_TRUE(copy.save());
  EXPECT_EQ(payments().size(), 2u);
  int numbered = 0;
  for (const auto& pay : payments()) numbered += pay.invoiceNumber == "REC-002" ? 1 : 0;
  EXPECT_EQ(numbered, 1);
}

TEST_F(PaymentInScreenTest, RightsAreCheckedWhenThePageOpens) {
  // Creating is allowed but editing is not, so the same user can save a new payment and is stopped
  // when reopening it.
  state->setCurrentUser(staffWith({{"Payment In", {"view", "create"}}}));
  open(party());
  EXPECT_TRUE(child<QPushButton>("savePayment")->isEnabled());
  fillReceipt(*page);
  ASSERT_TRUE(page->save());
  const Invoice stored = payments()[0];

  auto& edit = open({}, stored);
  EXPECT_FALSE(child<QPushButton>("savePayment")->isEnabled());
  EXPECT_TRUE(edit.lastMessage().contains("Access Denied")) << edit.lastMessage().toStdString();
  // Called directly, past the disabled button: the save has to refuse by itself.
  EXPECT_FALSE(edit.save());
}

// The receipt picked is stored with the payment with the time it was made at, read back on
// edit and on a copy; a file above the limit is refused.
TEST_F(PaymentInScreenTest, TheReceiptAndTheTimeAreKeptWithThePayment) {
  ScopedDesktop desktop;
  QTemporaryDir dir;
  // Writes a file for the picker to return. The QFile closes as the lambda returns, so the bytes
  // are on disk before the page reads them.
  auto fileOf = [&dir](const QString& name, const QByteArray& bytes) {
    QFile out(dir.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
  };
  auto& p = open(party());
  // One byte over the limit, the smallest size that has to be refused.
  desktop.shell.pickAnswers = {fileOf("big.jpg", QByteArray(kMaxAttachmentBytes + 1, 'x'))};
  child<QPushButton>("attachImage")->click();
  EXPECT_EQ(p.lastMessage(), "\"big.jpg\" is larger than 10 MB and was not attached.");
  EXPECT_EQ(p.receiptFile(), nullptr);
  desktop.shell.pickAnswers = {fileOf("upi-slip.png", "slip")};
  child<QPushButton>("attachImage")->click();
  ASSERT_NE(p.receiptFile(), nullptr);
  EXPECT_EQ(child<QPushButton>("attachImage")->text(), "✓ upi-slip.png");
  child<QTimeEdit>("paymentTime")->setTime(QTime(15, 20));
  field("receivedAmount")->setText("500");
  ASSERT_TRUE(p.save());
  const Invoice stored = payments()[0];
  // Stored in 24-hour form, while the edit page below shows the same time as 3:20 PM.
  EXPECT_EQ(stored.time, "15:20");
  auto files = state->documentAttachments(*stored.id, true);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].kind, "receipt");
  EXPECT_EQ(files[0].content, "slip");

  auto& edit = open({}, stored);
  EXPECT_EQ(child<QTimeEdit>("paymentTime")->time(), QTime(15, 20));
  EXPECT_EQ(child<QTimeEdit>("paymentTime")->text(), "3:20 PM") << "the time form of the sale editor";
  ASSERT_NE(edit.receiptFile(), nullptr);
  // Reading the receipt and the time back must not count as a change, or leaving the page would
  // raise the unsaved question.
  EXPECT_FALSE(edit.isModified());
  // Takes the receipt off the page; the test finds the stored attachment gone after the save that
  // follows.
  edit.removeReceipt();
  ASSERT_TRUE(edit.save());
  EXPECT_TRUE(state->documentAttachments(*stored.id).empty());

  // A copy of a payment with a receipt has a receipt of its own.
  auto& again = open({}, payments()[0]);
  // A false result here means that no error came back and the file was attached.
  ASSERT_FALSE(again.attachReceipt(QStringLiteral("cheque.jpg"), "cheque"));
  ASSERT_TRUE(again.save());
  auto& copy = open({}, payments()[0], true);
  ASSERT_NE(copy.receiptFile(), nullptr);
  ASSERT_TRUE(copy.save());
  ASSERT_EQ(payments().size(), 2u);
  for (const Invoice& payment : payments()) {
    // Both the original and the copy must hold their own file: one moved to the copy, or shared
    // without being stored again, would leave a payment with none.
    files = state->documentAttachments(*payment.id, true);
    ASSERT_EQ(files.size(), 1u) << payment.invoiceNumber.toStdString();
    EXPECT_EQ(files[0].content, "cheque");
  }
}

TEST_F(PaymentInScreenTest, TheLinkDialogWritesThroughTheRulesAndDoneFillsAnEmptyAmount) {
  auto& p = open(party());
  PaymentLinkDialog dialog(PaymentSide::received(), party().name, party().currentBalance, p.linkCandidates(), p.linkedInvoices(), 0, page);
  // Checks the model's signals and indexes during every change below and aborts the run at the
  // first breach.
  QAbstractItemModelTester tester(dialog.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(dialog.model()->rowCount(), 2);
  // The list shows the newest invoice first, so row 0 is INV-002 with 1,000 due and row 1 is
  // INV-001 with 800. Column 0 holds the tick and column 5 the amount to settle.
  EXPECT_EQ(dialog.model()->index(0, 2).data().toString(), "INV-002");
  // Without a received amount a tick proposes the whole balance and the FIFO button refuses.
  EXPECT_TRUE(dialog.model()->setData(dialog.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(dialog.model()->index(1, 5).data(Qt::EditRole).toString(), "800");
  dialog.autoAllocate();
  EXPECT_EQ(dialog.lastMessage(), "Please enter received amount first to auto-allocate.");
  EXPECT_TRUE(dialog.model()->setData(dialog.model()->index(0, 5), "5000", Qt::EditRole));
  // An entry above the invoice's balance is accepted but cut down to it: 5,000 becomes 1,000. With
  // the 800 of the other row this makes the 1,800 in the footer.
  EXPECT_EQ(dialog.model()->index(0, 5).data(Qt::EditRole).toString(), "1000");
  EXPECT_EQ(dialog.footerText(), "✓ ₹1,800.00 will be linked across selected invoices.");
  dialog.resize(850, 420);
  dialog.show();
  QApplication::processEvents();
  // Pressed, the FIFO button does its work and stays as it was drawn: it does not become the
  // default, drawn bold in the width of its plain text with its last letters gone.
  auto* fifo = dialog.findChild<QPushButton*>("autoAllocate");
  ASSERT_NE(fifo, nullptr);
  QTest::mouseClick(fifo, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(fifo->isDefault());
  EXPECT_TRUE(dialog.findChild<QPushButton*>("linkDone")->isDefault());
  EXPECT_EQ(dialog.lastMessage(), "Please enter received amount first to auto-allocate.");
  QDir().mkpath(outputDir() + "/sales");
  dialog.grab().save(outputDir() + "/sales/payment_link_dialog.png");

  p.applyLinks(dialog.allocation().entries());
  // The page had no amount yet, so taking over the links fills in their sum, 800 + 1,000.
  EXPECT_EQ(field("receivedAmount")->text(), "1800");
  EXPECT_EQ(child<QPushButton>("linkPayment")->text(), "LINKED: ₹1,800.00 (2 Bills)");
  const auto entries = dialog.allocation().entries();
  // A single link checks the singular "Bill". Only the ending is compared, so it does not matter
  // which invoice comes first.
  p.applyLinks({entries.front()});
  EXPECT_TRUE(child<QPushButton>("linkPayment")->text().endsWith(" (1 Bill)"))
      << child<QPushButton>("linkPayment")->text().toStdString();
  // Another party drops the links.
  p.setParty(std::nullopt);
  EXPECT_TRUE(p.linkedInvoices().empty());
  EXPECT_EQ(child<QPushButton>("linkPayment")->text(), "LINK PAYMENT (?)");
}

TEST_F(PaymentInScreenTest, NarrowScreenshot) {
  open(party(), {}, false, {600, 900});
  field("receivedAmount")->setText("1500");
  page->setPaymentMode(PaymentMode::upi);
  // The new size and texts are laid out here; positions read earlier could be stale.
  QApplication::processEvents();
  screenshot("payment_in_narrow");
  auto* save = child<QPushButton>("savePayment");
  auto* link = child<QPushButton>("linkPayment");
  EXPECT_TRUE(save->isVisible());
  EXPECT_EQ(child<QPushButton>("printReceipt")->text(), "Print");
  // Narrow: the columns stack and each action row lies below the one before.
  EXPECT_GT(field("receiptNumber")->mapTo(page, QPoint()).y(), field("reference")->mapTo(page, QPoint()).y());
  // Positions are mapped to the page, because a widget's own y counts from its direct parent and
  // could not be compared across rows.
  EXPECT_GT(child<QPushButton>("printReceipt")->mapTo(page, QPoint()).y(), link->mapTo(page, QPoint()).y());
  EXPECT_GT(save->mapTo(page, QPoint()).y(), child<QPushButton>("saveAndPrint")->mapTo(page, QPoint()).y());
  EXPECT_GT(save->width(), page->width() / 2);
}

// Enter in the party search picks the party it highlights, the first match of what was typed or
// the one the arrow keys moved to, and nothing while none is highlighted: never the walk-in entry.
TEST_F(PaymentInScreenTest, EnterInThePartyPickerPicksTheHighlightedPartyOrNothing) {
  // Both names match "Ram" and Asha Stores does not, so the picker has two rows to move between.
  for (const char* name : {"Ramesh Kumar", "Rama Traders"}) {
    Party other;
    other.name = QString::fromLatin1(name);
    state->addParty(other);
  }
  struct Case {
    const char* typed;
    std::vector<Qt::Key> keys;
    int row;  // the match picked; -1: the picker stays open and the page keeps Asha Stores
  };
  // Typing "Ram" highlights row 0, and Down moves to row 1. In the third case the second Down
  // stays on row 1, the last, and Up returns to row 0; if the list wrapped around, the result
  // would differ.
  const Case cases[] = {
      {"Ram", {Qt::Key_Return}, 0},
      {"Ram", {Qt::Key_Down, Qt::Key_Enter}, 1},
      {"Ram", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}, 0},
      {"", {Qt::Key_Return}, -1},
      {"Zed", {Qt::Key_Return}, -1},
  };
  for (const Case& c : cases) {
    auto& p = open(party());
    QString expected = QStringLiteral("Asha Stores");
    bool closedByKeys = false;
    // Queued before the click because the picker is modal: the click returns only once the picker
    // has closed, and this runs inside the picker's own event loop. The captured locals outlive it
    // for the same reason.
    QTimer::singleShot(0, [&] {
      auto* picker = qobject_cast<PaymentPartyPicker*>(QApplication::activeModalWidget());
      ASSERT_NE(picker, nullptr) << c.typed;
      QApplication::setActiveWindow(picker);  // offscreen, a new window is not activated by itself
      QWidget* focused = QApplication::focusWidget();
      if (focused != picker->search()) {
        ADD_FAILURE() << "the search takes the typing at once";
        // The picker is closed before giving up, as the click below would otherwise never return.
        picker->reject();
        return;
      }
      QTest::keyClicks(focused, QString::fromLatin1(c.typed));
      if (c.row >= 0) {
        ASSERT_EQ(picker->model()->rowCount(), 2) << c.typed;
        // Read before the keys are sent, while the picker and its matches are still there.
        expected = picker->model()->partyAt(c.row).name;
      }
      for (const Qt::Key key : c.keys) QTest::keyClick(QApplication::focusWidget(), key);
      closedByKeys = !picker->isVisible();
      // When Enter picked nothing the picker is still open, and it has to be closed here for the
      // test to go on.
      if (!closedByKeys) picker->reject();
    });
    QTest::mouseClick(child<QPushButton>("partyField"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(p.party().has_value()) << c.typed << ": Enter never clears the party";
    EXPECT_EQ(closedByKeys, c.row >= 0) << c.typed;
    EXPECT_EQ(p.party()->name, expected) << c.typed << " row " << c.row;
  }
}

// The amount's error under the card stays while the amount is wrong and goes once it is mended.
TEST_F(PaymentInScreenTest, TheAmountsErrorGoesOnceTheAmountIsValid) {
  struct Case {
    const char* wrong;
    bool linked;  // the documents linked settle 1,500
    const char* said;
    const char* stillWrong;
    const char* mended;
  };
  // The second case links 800 and 700, so 1,000 and 1,499 are both too low, and 1,500 is the first
  // amount that covers the links.
  const Case cases[] = {
      {"abc", false, "Please enter a valid received amount", "0", "500"},
      {"1000", true, "Linked invoices (₹ 1,500.00) exceed the received amount (₹ 1,000.00). Lower the links or raise the amount.", "1499", "1500"},
  };
  for (const Case& c : cases) {
    auto& p = open(party());
    if (c.linked) fillReceipt(p);
    auto* amount = field("receivedAmount");
    auto* status = child<QLabel>("paymentStatus");
    // Replaces the amount by key presses and not by setText, so the page sees the edit as a user
    // would make it.
    auto retype = [&](const char* text) {
      amount->setFocus();
      amount->selectAll();
      QTest::keyClicks(amount, QString::fromLatin1(text));
      QApplication::processEvents();
    };
    retype(c.wrong);
    QTest::mouseClick(child<QPushButton>("savePayment"), Qt::LeftButton);
    ASSERT_TRUE(status->isVisible()) << c.wrong;
    EXPECT_EQ(status->text(), QString::fromUtf8(c.said));
    // Typing in another field must not clear the error, since the amount is still wrong.
    QTest::keyClicks(field("reference"), QStringLiteral("UTR7"));
    retype(c.stillWrong);
    EXPECT_TRUE(status->isVisible()) << c.stillWrong << ": still wrong, still said";
    retype(c.mended);
    EXPECT_FALSE(status->isVisible()) << c.mended;
    EXPECT_TRUE(payments().empty()) << "mending is no save";
  }
}

}  // namespace
}  // namespace zelk::test
