#include "payment_in_fixture.h"
#include "screens/sales/payment_allocation.h"
#include "services/payment_notice.h"

#include <QComboBox>
#include <QUrlQuery>

namespace zelk::test {
namespace {

class PaymentInScreenTest : public PaymentInTest {
 protected:
  // UPI into "Main Current", 1,500 with the reference and description of the walk-through, FIFO links.
  void fillReceipt(CreatePaymentInScreen& p) {
    field("receivedAmount")->setText("1500");
    p.setPaymentMode(PaymentMode::upi);
    field("reference")->setText("UTR88123");
    field("description")->setText("Advance for March");
    PaymentAllocation allocation(p.linkCandidates(), p.linkedInvoices(), 1500);
    ASSERT_EQ(allocation.autoAllocate(), std::nullopt);
    p.applyLinks(allocation.entries());
  }
};

TEST_F(PaymentInScreenTest, ReceiptSettlesTheOldestInvoiceFirstAndPostsToItsBank) {
  test::ScopedFakePlatform platform;
  const double before = party().currentBalance;
  auto& p = open(party());
  fillReceipt(p);
  EXPECT_EQ(child<QPushButton>("linkPayment")->text(), "✔ LINKED: ₹1500 (2 Bills)");
  screenshot("payment_in_wide");
  ASSERT_TRUE(p.save());

  const auto stored = payments();
  ASSERT_EQ(stored.size(), 1u);
  const Invoice& pay = stored[0];
  EXPECT_EQ(pay.notes.value_or(""),
            "Advance for March | Bank: Main Current | Ref: UTR88123 | Settled Invoices: INV-002 (₹700.0), INV-001 "
            "(₹800.0)");
  EXPECT_EQ(pay.invoiceNumber, "REC-001");
  EXPECT_NEAR(invoice(inv1).balanceDue, 0, 1e-9);
  EXPECT_NEAR(invoice(inv2).balanceDue, 300, 1e-9);
  EXPECT_NEAR(party().currentBalance, before - 1500, 1e-9);
  int bankRows = 0;
  for (const auto& row : state->bankTransactions()) {
    if (row.linkedInvoiceId == pay.id) {
      ++bankRows;
      EXPECT_EQ(row.bankAccountId, mainId);
      EXPECT_DOUBLE_EQ(row.amount, 1500);
    }
  }
  EXPECT_EQ(bankRows, 1);
  for (const auto& row : state->cashTransactions()) EXPECT_NE(row.value("linkedInvoiceId", qint64(-1)), *pay.id);
  EXPECT_EQ(p.lastMessage(), "Payment-In of ₹1500 from Asha Stores saved successfully! (2 invoice(s) settled)");
  EXPECT_EQ(closes, 1);

  // The notice went to the party over the click-to-chat link.
  ASSERT_EQ(platform.urls->launched.size(), 1);
  const QString text = QUrlQuery(platform.urls->launched[0]).queryItemValue("text", QUrl::FullyDecoded);
  EXPECT_TRUE(text.contains("Receipt No: REC-001")) << text.toStdString();
  EXPECT_TRUE(text.contains("Amount Received: ₹1500.00"));
  EXPECT_TRUE(text.contains("Payment Mode: UPI (Main Current)"));
}

TEST_F(PaymentInScreenTest, EditingKeepsWhatWasStoredAndRefusesTooSmallAnAmount) {
  test::ScopedFakePlatform platform;
  fillReceipt(open(party()));
  ASSERT_TRUE(page->save());
  const Invoice stored = payments()[0];
  const auto linksBefore = state->getPaymentLinksForInvoice(*stored.id);
  // Another account selected meanwhile must not move the payment.
  for (const auto& a : state->bankAccounts())
    if (a.id == reserveId) state->selectBankAccount(a);

  auto& edit = open({}, stored);
  EXPECT_EQ(field("receivedAmount")->text(), "1500");
  EXPECT_EQ(field("reference")->text(), "UTR88123");
  EXPECT_EQ(field("description")->text(), "Advance for March");
  ASSERT_TRUE(edit.bankAccount());
  EXPECT_EQ(edit.bankAccount()->id, mainId);
  EXPECT_EQ(edit.linkedInvoices().size(), 2u);
  // A fully settled invoice may take its earlier amount again.
  PaymentAllocation again(edit.linkCandidates(), edit.linkedInvoices(), 1500);
  EXPECT_EQ(again.autoAllocate(), std::nullopt);
  EXPECT_DOUBLE_EQ(totalSettled(again.entries()), 1500);

  field("receivedAmount")->setText("1000");
  EXPECT_FALSE(edit.save());
  EXPECT_TRUE(edit.lastMessage().contains("exceed the received amount")) << edit.lastMessage().toStdString();
  EXPECT_DOUBLE_EQ(payments()[0].grandTotal, 1500);

  field("receivedAmount")->setText("1500");
  ASSERT_TRUE(edit.save());
  EXPECT_EQ(edit.lastMessage(), "Payment-In #REC-001 updated successfully!");
  const Invoice after = payments()[0];
  EXPECT_EQ(after.notes, stored.notes);
  EXPECT_DOUBLE_EQ(after.grandTotal, 1500);
  EXPECT_EQ(after.paymentMode, PaymentMode::upi);
  EXPECT_EQ(state->getPaymentLinksForInvoice(*stored.id).size(), linksBefore.size());
  int mainRows = 0;
  for (const auto& row : state->bankTransactions())
    if (row.linkedInvoiceId == stored.id) mainRows += row.bankAccountId == mainId ? 1 : 100;
  EXPECT_EQ(mainRows, 1);
  EXPECT_NEAR(invoice(inv2).balanceDue, 300, 1e-9);
  EXPECT_NEAR(invoice(inv1).balanceDue, 0, 1e-9);
}

TEST_F(PaymentInScreenTest, WalkInBadAmountsAndDoubleSaves) {
  test::ScopedFakePlatform platform;
  auto& p = open();
  for (const char* bad : {"", "0", "abc", "1,000"}) {
    field("receivedAmount")->setText(QString::fromLatin1(bad));
    EXPECT_FALSE(p.save()) << bad;
    EXPECT_EQ(p.lastMessage(), "Please enter a valid received amount") << bad;
  }
  EXPECT_TRUE(payments().empty());
  field("receivedAmount")->setText("250.40");
  p.addAmount(1000);
  EXPECT_EQ(field("receivedAmount")->text(), "1250.40");
  auto* button = child<QPushButton>("savePayment");
  button->click();
  button->click();
  const auto stored = payments();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].partyName, "Cash Customer");
  EXPECT_FALSE(stored[0].partyId);
  EXPECT_FALSE(stored[0].partyPhone);
  EXPECT_DOUBLE_EQ(stored[0].grandTotal, 1250.40);
  EXPECT_TRUE(platform.urls->launched.empty());
}

TEST_F(PaymentInScreenTest, RightsAreCheckedAtSave) {
  auto& p = open(party());
  field("receivedAmount")->setText("100");
  state->setCurrentUser(staffWith({{"Payment In", {"view"}}}));
  EXPECT_FALSE(p.save());
  EXPECT_TRUE(p.lastMessage().contains("Access Denied")) << p.lastMessage().toStdString();
  EXPECT_TRUE(payments().empty());
}

TEST_F(PaymentInScreenTest, NoticeFollowsItsSwitchAndThePhone) {
  struct Case {
    const char* phone;
    const char* autoSwitch;
    bool sent;
  };
  const Case cases[] = {{"9876512345", "true", true}, {"9876512345", "false", false}, {"987651234", "true", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone + std::string(" ") + c.autoSwitch);
    test::ScopedFakePlatform platform;
    state->updateSetting("wa_auto_payment_in", QString::fromLatin1(c.autoSwitch));
    PaymentNotice notice{"Sharma Traders", " 9876543210 ", "Asha", QString::fromLatin1(c.phone),
                         "UPI (Main Current)", 1500, "REC-001"};
    EXPECT_TRUE(notice.send(*state));
    EXPECT_EQ(platform.urls->launched.size(), c.sent ? 1 : 0);
  }
  const PaymentNotice blank{"", "", " ", "", "CASH", 1000.6, "REC-002"};
  EXPECT_EQ(blank.text(),
            "Hi Valued Customer,\nWe have received your payment. Thank you!\nReceipt No: REC-002\nAmount Received: "
            "₹1000.60\nPayment Mode: CASH\n-\nThank you for your payment,\nMy Business");
}

TEST_F(PaymentInScreenTest, NarrowScreenshot) {
  open(party(), {}, false, {600, 900});
  field("receivedAmount")->setText("1500");
  page->setPaymentMode(PaymentMode::upi);
  QApplication::processEvents();
  screenshot("payment_in_narrow");
  EXPECT_TRUE(child<QPushButton>("savePayment")->isVisible());
}

}  // namespace
}  // namespace zelk::test
