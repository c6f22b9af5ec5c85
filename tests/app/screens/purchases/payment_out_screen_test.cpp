/*
 * Drives the payment-out page through its widgets and checks what reaches the stored payment, the
 * bills, the party and bank balances, the printer and the launched chat URLs. A test opens the
 * page for a party or a stored payment, fills fields, saves, and then reads everything back from
 * the shared state. The fake platform records prints and URLs, so it has to exist before the
 * action that causes them. Balances add up across the saves within a test, which is why they are
 * noted before the step they are compared with. Smaller tests cover the party picker, voucher file
 * names, the link dialog and the notice text.
 */
#include "payment_out_fixture.h"
#include "screens/payments/payment_link_dialog.h"
#include "screens/payments/payment_party_picker.h"
#include "screens/payments/payment_slip.h"
#include "services/whatsapp_service.h"
#include "support/pdf_tools.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>
#include <QUrlQuery>

namespace zelk::test {
namespace {

using PaymentOutScreenTest = PaymentOutTest;

// A5 in points, at 72 to the inch: 148 mm / 25.4 * 72 = 419.53 and 210 mm / 25.4 * 72 = 595.28.
constexpr double kA5Width = 419.53;
constexpr double kA5Height = 595.28;

// Full decoding turns percent codes back into characters, so the rupee sign and spaces can be
// compared as written. The index must be below the number of launched URLs.
QString chatText(const ScopedFakePlatform& platform, int i) {
  return QUrlQuery(platform.urls->launched[i]).queryItemValue("text", QUrl::FullyDecoded);
}

// The time a payment was made at is stored with it and shown again when it is edited; a copy
// is made now.
TEST_F(PaymentOutScreenTest, TheTimeOfThePaymentIsKept) {
  auto& p = open(supplier());
  field("paidAmount")->setText("250");
  child<QTimeEdit>("paymentTime")->setTime(QTime(11, 5));
  ASSERT_TRUE(p.save());
  ASSERT_EQ(payments().size(), 1u);
  EXPECT_EQ(payments()[0].time, "11:05");
  // No party is passed when a stored payment is opened; the page takes its values from the
  // payment.
  auto& edit = open({}, payments()[0]);
  EXPECT_EQ(child<QTimeEdit>("paymentTime")->time(), QTime(11, 5));
  child<QTimeEdit>("paymentTime")->setTime(QTime(17, 45));
  // A change of the time alone must count as a modification.
  EXPECT_TRUE(edit.isModified());
  ASSERT_TRUE(edit.save());
  EXPECT_EQ(payments()[0].time, "17:45");
}

// Runs one payment through its whole life: link, save and print, reopen and save unchanged, then a
// walk-in payment beside it. The steps build on each other, so the counts of URLs and the balances
// further down include the earlier ones.
TEST_F(PaymentOutScreenTest, OnePaymentSettlesTheOldestBillsPrintsItsVoucherAndEditsUnchanged) {
  ScopedFakePlatform platform;
  // Set before the save, because saving is what sends the notice read from the URLs below.
  state->updateSetting("wa_send_via_mode", "DizaDivaruz");
  const double balanceBefore = supplier().currentBalance;
  const double mainBefore = accountBalance(mainId);
  const double reserveBefore = accountBalance(reserveId);

  auto& p = open(supplier());
  EXPECT_EQ(field("voucherNumber")->text(), "PAY-001");
  field("paidAmount")->setText("4000");
  p.setPaymentMode(PaymentMode::upi);
  // Choosing UPI is enough to get an account; none is picked by hand here.
  ASSERT_TRUE(p.bankAccount());
  EXPECT_EQ(p.bankAccount()->id, mainId);
  field("reference")->setText("UTR 4411");
  child<QPushButton>("descriptionToggle")->click();
  field("description")->setText("Advance for March");

  {
    // The dialog works on its own allocation. The page learns of the links only through
    // applyLinks, which must come before the save.
    PaymentLinkDialog dialog(p.side(), supplier().name, supplier().currentBalance, p.linkCandidates(),
                             p.linkedInvoices(), 4000, page);
    ASSERT_EQ(dialog.model()->rowCount(), 3);
    dialog.autoAllocate();
    // The list stays newest first while the oldest bills are settled first.
    const QString expected[][2] = {{"PUR-003", "500"}, {"PUR-002", "2000"}, {"PUR-001", "1500"}};
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(dialog.model()->index(row, 2).data().toString(), expected[row][0]);
      // The edit role gives the bare number, 500 and not a formatted amount with a currency sign.
      EXPECT_EQ(dialog.model()->index(row, 5).data(Qt::EditRole).toString(), expected[row][1]);
    }
    EXPECT_EQ(dialog.footerText(), "✓ ₹4,000.00 will settle selected bills.");
    p.applyLinks(dialog.allocation().entries());
    EXPECT_EQ(p.lastMessage(), "Linked 3 purchase bill(s) for ₹4,000.00");
    EXPECT_EQ(child<QPushButton>("linkPayment")->text(), "LINKED: ₹4,000.00 (3 Bills)");
  }

  child<QPushButton>("saveAndPrint")->click();
  const auto stored = payments();
  ASSERT_EQ(stored.size(), 1u);
  const Invoice pay = stored[0];
  EXPECT_EQ(pay.invoiceNumber, "PAY-001");
  // The notes join the parts with " | " in a fixed order. Amounts here keep at least one decimal,
  // so 500 is written as 500.0, unlike the two decimals used in messages.
  EXPECT_EQ(pay.notes.value_or(""),
            "Advance for March | Bank: Main Current | Ref: UTR 4411 | Settled Bills: PUR-003 (₹500.0), PUR-002 "
            "(₹2000.0), PUR-001 (₹1500.0)");
  EXPECT_EQ(pay.paymentMode, PaymentMode::upi);
  EXPECT_DOUBLE_EQ(pay.grandTotal, 4000);
  // 3000 owed less the 500 left over after the two older bills.
  EXPECT_NEAR(bill(pur3).balanceDue, 2500, 1e-9);
  EXPECT_NEAR(bill(pur2).balanceDue, 0, 1e-9);
  EXPECT_NEAR(bill(pur1).balanceDue, 0, 1e-9);
  // What the business owes is a negative balance, so paying raises it: -6500 + 4000 = -2500.
  EXPECT_NEAR(supplier().currentBalance, balanceBefore + 4000, 1e-9);
  EXPECT_NEAR(accountBalance(mainId), mainBefore - 4000, 1e-9);
  EXPECT_NEAR(accountBalance(reserveId), reserveBefore, 1e-9);
  // The passbook is counted as well as the balance, since extra rows that cancel each other would
  // leave the balance right.
  selectAccount(mainId);
  int rows = 0;
  for (const auto& row : state->bankTransactions()) rows += row.linkedInvoiceId == pay.id ? 1 : 0;
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(closes, 1);
  // Three bills are linked but the message says two, because PUR-003 got only 500 of its 3000 and
  // is not settled.
  EXPECT_EQ(p.lastMessage(), "Payment-Out of ₹4,000.00 to Mehta Suppliers recorded successfully! (2 bill(s) settled)");

  ASSERT_EQ(platform.printing->printed.size(), 1);
  EXPECT_EQ(platform.printing->jobNames[0], "Voucher_PAY-001.pdf");
  ASSERT_EQ(platform.printing->formats.size(), 1);
  EXPECT_NEAR(platform.printing->formats[0].sizePoints.width(), kA5Width, 0.01);
  EXPECT_NEAR(platform.printing->formats[0].sizePoints.height(), kA5Height, 0.01);
  const QByteArray voucher = platform.printing->printed[0];
  const auto info = pdf::info(voucher);
  EXPECT_EQ(info.pages, 1);
  // The size read back from the PDF is given half a point of room, more than the requested format
  // above.
  EXPECT_NEAR(info.pageSize.width(), kA5Width, 0.5);
  EXPECT_NEAR(info.pageSize.height(), kA5Height, 0.5);
  const QString text = pdf::text(voucher);
  for (const char* part :
       {"PAYMENT VOUCHER (DEBIT)", "Sharma Traders", "Voucher No: PAY-001", "Paid to Supplier: Mehta Suppliers",
        "Phone: 98250 11223", "Payment Mode: UPI (Main Current)", "Ref / Cheque No: UTR 4411",
        "Amount Paid:", "Rs. 4,000.00", "Settled Purchase Bills:", "Bill No", "Settled Amount", "Rs. 500.00",
        "Rs. 2,000.00", "Rs. 1,500.00", "This is a computer-generated voucher.", "Authorized Signatory"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
  }
  // Exactly one occurrence each: a bill must not show up a second time, for instance through the
  // notes.
  for (const char* number : {"PUR-003", "PUR-002", "PUR-001"}) EXPECT_EQ(text.count(number), 1) << number;
  QDir().mkpath(outputDir() + "/purchases");
  // Leaves a picture for looking at; nothing is compared with it.
  pdf::renderPng(voucher, 1, 72, outputDir() + "/purchases/payment_voucher.png");

  ASSERT_EQ(platform.urls->launched.size(), 1);
  // The stored "98250 11223" loses its space and gains the country code 91.
  EXPECT_EQ(QUrlQuery(platform.urls->launched[0]).queryItemValue("phone"), "919825011223");
  const QString notice = chatText(platform, 0);
  EXPECT_TRUE(notice.contains("Voucher No: PAY-001")) << notice.toStdString();
  EXPECT_TRUE(notice.contains("Amount Paid: ₹4,000.00"));
  EXPECT_TRUE(notice.contains("Payment Mode: UPI (Main Current)"));

  // Opened again while another account is the selected one, and saved unchanged.
  const auto linksBefore = state->getPaymentLinksForInvoice(*pay.id);
  // With the other account selected, a page that fell back on the selection would open on Reserve
  // and move the payment there when saved.
  selectAccount(reserveId);
  const double mainAfter = accountBalance(mainId);
  auto& edit = open({}, pay);
  EXPECT_EQ(field("paidAmount")->text(), "4000");
  // The reference and the description come back in separate fields, although the notes hold them
  // in one string.
  EXPECT_EQ(field("reference")->text(), "UTR 4411");
  EXPECT_EQ(field("description")->text(), "Advance for March");
  EXPECT_TRUE(field("description")->isVisible());
  // Set up before the page was shown: its label and the toggle follow the field all the same.
  EXPECT_TRUE(child<QLabel>("descriptionLabel")->isVisible());
  EXPECT_EQ(child<QPushButton>("descriptionToggle")->text(), "REMOVE DESCRIPTION");
  ASSERT_TRUE(edit.bankAccount());
  EXPECT_EQ(edit.bankAccount()->id, mainId);
  EXPECT_EQ(edit.linkedInvoices().size(), 3u);
  EXPECT_EQ(child<QPushButton>("savePayment")->text(), "Update Payment");
  child<QPushButton>("savePayment")->click();
  EXPECT_EQ(edit.lastMessage(), "Payment-Out #PAY-001 updated successfully!");
  const Invoice after = payments()[0];
  // Equal notes show that saving again does not append the bank, reference or settled bills a
  // second time.
  EXPECT_EQ(after.notes, pay.notes);
  EXPECT_EQ(after.date, pay.date);
  EXPECT_DOUBLE_EQ(after.grandTotal, 4000);
  EXPECT_EQ(state->getPaymentLinksForInvoice(*pay.id).size(), linksBefore.size());
  EXPECT_NEAR(bill(pur3).balanceDue, 2500, 1e-9);
  EXPECT_NEAR(bill(pur2).balanceDue, 0, 1e-9);
  EXPECT_NEAR(supplier().currentBalance, balanceBefore + 4000, 1e-9);
  // The update must neither pay a second time nor shift the money: both accounts stay where the
  // first save left them.
  EXPECT_NEAR(accountBalance(mainId), mainAfter, 1e-9);
  EXPECT_NEAR(accountBalance(reserveId), reserveBefore, 1e-9);
  EXPECT_EQ(state->bankAccountOfDocument(*pay.id), mainId);
  ASSERT_EQ(platform.urls->launched.size(), 2) << "an edit sends its notice again while update messages are on";
  EXPECT_TRUE(chatText(platform, 1).contains("Voucher No: PAY-001"));

  // A walk-in payment keeps no party and asks for no notice.
  auto& walkIn = open();
  field("paidAmount")->setText("250");
  ASSERT_TRUE(walkIn.save());
  bool found = false;
  // Looks the payment up by number, so the check does not depend on the order of the list.
  for (const Invoice& stored : payments()) {
    if (stored.invoiceNumber != "PAY-002") continue;
    found = true;
    EXPECT_EQ(stored.partyName, "Cash Supplier");
    EXPECT_FALSE(stored.partyId);
    EXPECT_FALSE(stored.partyPhone);
    EXPECT_EQ(stored.paymentMode, PaymentMode::cash);
    EXPECT_FALSE(stored.notes);
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(platform.urls->launched.size(), 2);
}

// The limit is above zero, not one: 0.5 is accepted. Empty, zero, negative and non-numeric text
// get the same message and store nothing.
TEST_F(PaymentOutScreenTest, AmountsThatAreNoPaymentAreRefused) {
  ScopedFakePlatform platform;
  struct Case {
    const char* text;
    bool stored;
  };
  const Case cases[] = {{"", false}, {"0", false}, {"-5", false}, {"abc", false}, {"0.5", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t before = payments().size();
    auto& p = open();
    field("paidAmount")->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(p.save(), c.stored);
    EXPECT_EQ(payments().size(), before + (c.stored ? 1 : 0));
    if (!c.stored) {
      EXPECT_EQ(p.lastMessage(), "Please enter a valid payment amount");
    }
  }
  // The only accepted case is the last one, so the list holds a single payment.
  EXPECT_DOUBLE_EQ(payments()[0].grandTotal, 0.5);
}

TEST_F(PaymentOutScreenTest, AnEditedPaymentOpensWithItsExactAmountAndAccount) {
  ScopedFakePlatform platform;
  auto& p = open(supplier());
  field("paidAmount")->setText("1500.40");
  p.setPaymentMode(PaymentMode::bankTransfer);
  // Reserve is chosen by hand so that it differs from the account selected before the page is
  // reopened.
  for (const auto& a : state->bankAccounts())
    if (a.id == reserveId) p.setBankAccount(a);
  ASSERT_TRUE(p.save());
  const Invoice stored = payments()[0];
  EXPECT_EQ(stored.notes.value_or(""), "Bank: Reserve");
  const double reserveAfter = accountBalance(reserveId);
  // 50000 - 1500.40 = 48499.60.
  EXPECT_NEAR(reserveAfter, 50000 - 1500.40, 1e-9);

  // "Main Current" is the selected account; the payment still opens on the one it was paid from.
  selectAccount(mainId);
  auto& edit = open({}, stored);
  // An amount with paise is shown with two decimals, 1500.40, while a whole amount such as 4000
  // has none.
  EXPECT_EQ(field("paidAmount")->text(), "1500.40");
  ASSERT_TRUE(edit.bankAccount());
  EXPECT_EQ(edit.bankAccount()->id, reserveId);
  // The notes hold only "Bank: Reserve", which must not be taken for a description and open that
  // field.
  EXPECT_FALSE(field("description")->isVisible());
  ASSERT_TRUE(edit.save());
  EXPECT_DOUBLE_EQ(payments()[0].grandTotal, 1500.40);
  EXPECT_EQ(payments()[0].notes, stored.notes);
  EXPECT_NEAR(accountBalance(reserveId), reserveAfter, 1e-9);
  EXPECT_NEAR(accountBalance(mainId), 50000, 1e-9);

  // A copy starts from the values with the next number, without links.
  auto& copy = open({}, payments()[0], true);
  EXPECT_EQ(field("voucherNumber")->text(), "PAY-002");
  EXPECT_EQ(field("paidAmount")->text(), "1500.40");
  ASSERT_TRUE(copy.party());
  EXPECT_EQ(copy.party()->id, supplierId);
  EXPECT_TRUE(copy.linkedInvoices().empty());
}

TEST_F(PaymentOutScreenTest, AnEditedPaymentOpensOnTheAccountOfItsOwnPassbookRow) {
  ScopedFakePlatform platform;
  // Two accounts under one name: the notes cannot tell them apart, the passbook row can.
  const qint64 twinId = addAccount("Reserve");
  auto& p = open(supplier());
  field("paidAmount")->setText("700");
  p.setPaymentMode(PaymentMode::upi);
  // Chosen by id, since the name would match both accounts.
  for (const auto& a : state->bankAccounts())
    if (a.id == twinId) p.setBankAccount(a);
  ASSERT_TRUE(p.save());
  const Invoice stored = payments()[0];
  EXPECT_EQ(stored.notes.value_or(""), "Bank: Reserve");

  selectAccount(mainId);
  auto& edit = open({}, stored);
  ASSERT_TRUE(edit.bankAccount());
  EXPECT_EQ(edit.bankAccount()->id, twinId);
  ASSERT_TRUE(edit.save());
  // The 700 stays on the twin after the second save, 50000 - 700 = 49300, and the first Reserve is
  // never touched.
  EXPECT_NEAR(accountBalance(twinId), 50000 - 700, 1e-9);
  EXPECT_NEAR(accountBalance(reserveId), 50000, 1e-9);
}

// The links are made for 5000 (1500 + 2000 + 1500) and the amount is lowered to 4000 only
// afterwards, when the allocation can no longer cap them. The save has to compare both itself, and
// it refuses instead of trimming the links.
TEST_F(PaymentOutScreenTest, LinksBeyondThePaymentAreRefusedAndNothingIsStored) {
  ScopedFakePlatform platform;
  auto& p = open(supplier());
  field("paidAmount")->setText("5000");
  PaymentAllocation allocation(p.side(), p.linkCandidates(), {}, 5000);
  ASSERT_EQ(allocation.autoAllocate(), std::nullopt);
  p.applyLinks(allocation.entries());
  field("paidAmount")->setText("4000");
  EXPECT_FALSE(p.save());
  EXPECT_TRUE(p.lastMessage().startsWith("Linked bills (₹ 5,000.00) exceed the paid amount (₹ 4,000.00)"))
      << p.lastMessage().toStdString();
  EXPECT_TRUE(payments().empty());
  EXPECT_NEAR(bill(pur1).balanceDue, 1500, 1e-9);
  // A refused save leaves the page open, so the amount or the links can be corrected.
  EXPECT_EQ(closes, 0);
}

TEST_F(PaymentOutScreenTest, AFailedVoucherStillClosesThePageOnceTheDoubleClickedPaymentIsStored) {
  ScopedFakePlatform platform;
  // The failure is set before the click, because saving and printing happen in one go.
  platform.printing->answer = zelk::PrintOutcome::failed;
  auto& p = open(supplier());
  field("paidAmount")->setText("700");
  child<QPushButton>("saveAndPrint")->click();
  // The second click must not store another payment or close the page again, even though the print
  // of the first one failed.
  child<QPushButton>("saveAndPrint")->click();
  EXPECT_EQ(payments().size(), 1u);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(p.lastMessage().startsWith("Payment saved, but the voucher was not printed"))
      << p.lastMessage().toStdString();
}

// A form without party or amount can still be previewed, with "Supplier" for the name and Rs.
// 0.00. The mode is UPI, yet the account name is left out, unlike on the voucher printed after a
// save.
TEST_F(PaymentOutScreenTest, ThePreviewPrintsTheFormWithoutTheAccountAndStoresNothing) {
  ScopedFakePlatform platform;
  auto& p = open();
  p.setPaymentMode(PaymentMode::upi);
  child<QPushButton>("printPreview")->click();
  ASSERT_EQ(platform.printing->previewed.size(), 1);
  const QString text = pdf::text(platform.printing->previewed[0]);
  EXPECT_TRUE(text.contains("Paid to Supplier: Supplier")) << text.toStdString();
  EXPECT_TRUE(text.contains("Rs. 0.00"));
  EXPECT_FALSE(text.contains("Main Current"));
  EXPECT_FALSE(text.contains("Settled Purchase Bills:"));
  EXPECT_TRUE(payments().empty());
}

// The picker says what the party owes on the side of the payment, never a negative due.
TEST(PaymentPartyPickerTest, DueIsWhatThePartyOwesOnItsSide) {
  // A negative balance is money the business owes the party. -10590 is therefore a due when paying
  // and an advance when receiving, and 500 is the reverse. Zero reads as a due of 0.00 on both
  // sides.
  const auto party = [](const char* name, double balance) {
    Party p;
    p.name = QString::fromLatin1(name);
    p.currentBalance = balance;
    return p;
  };
  const std::vector<Party> parties{party("Grain Mart", -10590), party("Paid Ahead", 500), party("Settled", 0)};
  const struct {
    const PaymentSide& side;
    QStringList shown;
  } cases[] = {
      {PaymentSide::paid(),
       {"Grain Mart    Due: ₹ 10,590.00", "Paid Ahead    Advance: ₹ 500.00", "Settled    Due: ₹ 0.00"}},
      {PaymentSide::received(),
       {"Grain Mart    Advance: ₹ 10,590.00", "Paid Ahead    Due: ₹ 500.00", "Settled    Due: ₹ 0.00"}},
  };
  for (const auto& c : cases) {
    PartyPickerModel model(c.side, parties);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) shown << model.index(row).data().toString();
    EXPECT_EQ(shown, c.shown);
  }
}

// Slashes and colons become underscores while dots stay, so "../x/PAY:1" turns into ".._x_PAY_1",
// a plain file name. An empty number still gives a name with its extension.
TEST(PaymentVoucherNameTest, ATypedNumberCannotPickAFolder) {
  const PaymentSide& side = PaymentSide::paid();
  EXPECT_EQ(paymentSlipJobName(side, "PAY-012"), "Voucher_PAY-012.pdf");
  EXPECT_EQ(paymentSlipJobName(side, "../x/PAY:1"), "Voucher_.._x_PAY_1.pdf");
  EXPECT_EQ(paymentSlipJobName(side, ""), "Voucher_.pdf");
}

// Goes through three steps: view only, then view and create, then an edit with those same rights.
// Rights are set before each page is opened, because the save button's state is read right after
// opening.
TEST_F(PaymentOutScreenTest, RightsGovernOpeningSavingUpdatingAndPrinting) {
  ScopedFakePlatform platform;
  state->setCurrentUser(staffWith({{"Payment Out", {"view"}}}));
  auto& p = open(supplier());
  EXPECT_FALSE(child<QPushButton>("savePayment")->isEnabled());
  field("paidAmount")->setText("100");
  // Calls save directly, past the disabled button, to show that the save checks the right itself.
  EXPECT_FALSE(p.save());
  EXPECT_EQ(p.lastMessage(), "🔒 Access Denied: Your assigned role cannot perform \"Create Payment-Out\".");
  EXPECT_TRUE(payments().empty());

  state->setCurrentUser(staffWith({{"Payment Out", {"view", "create"}}}));
  auto& creator = open(supplier());
  field("paidAmount")->setText("100");
  // Save with print needs both rights. It is refused as a whole, and the single payment counted
  // after the plain save proves that nothing was stored here.
  EXPECT_FALSE(creator.save(true));
  EXPECT_TRUE(creator.lastMessage().contains("Print Payment-Out")) << creator.lastMessage().toStdString();
  creator.printPreview();
  EXPECT_TRUE(platform.printing->previewed.isEmpty());
  ASSERT_TRUE(creator.save());
  ASSERT_EQ(payments().size(), 1u);

  auto& edit = open({}, payments()[0]);
  EXPECT_FALSE(child<QPushButton>("savePayment")->isEnabled());
  field("paidAmount")->setText("200");
  EXPECT_FALSE(edit.save());
  EXPECT_TRUE(edit.lastMessage().contains("Edit Payment-Out")) << edit.lastMessage().toStdString();
  // The refused edit leaves the stored amount at 100 although the field says 200.
  EXPECT_DOUBLE_EQ(payments()[0].grandTotal, 100);
}

TEST_F(PaymentOutScreenTest, TheSupplierFieldShowsWhatIsOwedAndTheChipsAddToTheAmount) {
  // Three bills owed: the business owes the supplier 6,500, shown in red.
  auto& p = open(supplier());
  EXPECT_NEAR(supplier().currentBalance, -6500, 1e-9);
  auto* balance = child<QLabel>("partyBalance");
  EXPECT_TRUE(balance->text().contains("(3 unpaid purchase bills to link)")) << balance->text().toStdString();
  EXPECT_TRUE(balance->styleSheet().contains(theme::kDanger.name()));
  auto* fullDue = child<QPushButton>("fullDue");
  // 3000 + 2000 + 1500, the dues of the three bills.
  EXPECT_EQ(fullDue->text(), "Full Due (6,500.00)");
  fullDue->click();
  EXPECT_EQ(field("paidAmount")->text(), "6500");
  field("paidAmount")->setText("1500.75");
  // The chip adds to the typed amount and keeps its paise: 1500.75 + 1000 = 2500.75.
  child<QPushButton>("addAmount1000")->click();
  EXPECT_EQ(field("paidAmount")->text(), "2500.75");
  EXPECT_NE(child<QPushButton>("addAmount10000"), nullptr);
  EXPECT_EQ(child<QPushButton>("addAmount500"), nullptr);

  // Another supplier drops the links.
  PaymentAllocation allocation(p.side(), p.linkCandidates(), {}, 1000);
  allocation.autoAllocate();
  p.applyLinks(allocation.entries());
  ASSERT_FALSE(p.linkedInvoices().empty());
  // Clearing the party is enough: links belong to one supplier's bills, so they go and the button
  // returns to its unlinked text.
  p.setParty(std::nullopt);
  EXPECT_TRUE(p.linkedInvoices().empty());
  EXPECT_EQ(child<QPushButton>("linkPayment")->text(), "LINK PAYMENT (?)");
}

TEST_F(PaymentOutScreenTest, FullDueIsOfferedOnlyWhileTheSupplierIsOwed) {
  // An advance: paid without a bill, so the supplier owes the business.
  Party p;
  p.name = QStringLiteral("Advance Traders");
  p.phone = QStringLiteral("98250 44556");
  p.type = PartyType::supplier;
  const qint64 advancedId = *state->addParty(p).id;
  Invoice advance;
  advance.type = InvoiceType::paymentOut;
  advance.invoiceNumber = QStringLiteral("PAY-900");
  advance.partyId = advancedId;
  advance.partyName = p.name;
  advance.date = QStringLiteral("2025-03-01");
  // Paid with no bill behind it, so the party's balance ends up above zero and nothing is due.
  advance.grandTotal = advance.paidAmount = 800;
  state->createInvoice(advance);
  struct Case {
    qint64 party;
    bool offered;
  };
  for (const Case& c : {Case{supplierId, true}, Case{advancedId, false}}) {
    std::optional<Party> chosen;
    // The party is read again from the state, since the copy made above predates the payment and
    // lacks its effect on the balance.
    for (const auto& party : state->parties())
      if (party.id == c.party) chosen = party;
    ASSERT_TRUE(chosen);
    open(chosen);
    EXPECT_EQ(child<QPushButton>("fullDue")->isVisible(), c.offered) << chosen->name.toStdString();
  }
}

TEST_F(PaymentOutScreenTest, WideAndNarrowScreenshots) {
  auto& wide = open(supplier());
  field("paidAmount")->setText("4000");
  wide.setPaymentMode(PaymentMode::upi);
  field("reference")->setText("UTR 4411");
  EXPECT_EQ(child<QPushButton>("printVoucher")->text(), "Print Voucher");
  // Positions are mapped to the page because the buttons may sit in different parents, whose own
  // coordinates cannot be compared.
  EXPECT_EQ(child<QPushButton>("savePayment")->mapTo(page, QPoint()).y(),
            child<QPushButton>("linkPayment")->mapTo(page, QPoint()).y());
  EXPECT_TRUE(child<QLabel>("numberBadge")->text() == "Voucher: PAY-001");
  EXPECT_TRUE(child<QComboBox>("bankAccount")->isVisible());
  EXPECT_TRUE(child<QComboBox>("bankAccount")->currentText().startsWith("Main Current (HDFC)"));
  screenshot("payment_out_wide");

  open(supplier(), {}, false, {600, 900});
  field("paidAmount")->setText("4000");
  page->setPaymentMode(PaymentMode::cheque);
  // Lets the pending layout work finish, so that the picture and the positions below belong to the
  // narrow form.
  QApplication::processEvents();
  screenshot("payment_out_narrow");
  auto* save = child<QPushButton>("savePayment");
  EXPECT_EQ(child<QPushButton>("printVoucher")->text(), "Print");
  // In the narrow form the number field moves below the reference and the buttons stack, with the
  // save button last and wider than half the page.
  EXPECT_GT(field("voucherNumber")->mapTo(page, QPoint()).y(), field("reference")->mapTo(page, QPoint()).y());
  EXPECT_GT(child<QPushButton>("printVoucher")->mapTo(page, QPoint()).y(),
            child<QPushButton>("linkPayment")->mapTo(page, QPoint()).y());
  EXPECT_GT(save->mapTo(page, QPoint()).y(), child<QPushButton>("saveAndPrint")->mapTo(page, QPoint()).y());
  EXPECT_GT(save->width(), page->width() / 2);
}

TEST_F(PaymentOutScreenTest, TheLinkDialogScreenshot) {
  auto& p = open(supplier());
  field("paidAmount")->setText("4000");
  PaymentLinkDialog dialog(p.side(), supplier().name, supplier().currentBalance, p.linkCandidates(), {}, 4000, page);
  // Attached before the first edit, so a change that the model signals wrongly ends the test at
  // once.
  QAbstractItemModelTester tester(dialog.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(dialog.windowTitle(), "Link Payment to Purchase Bills");
  EXPECT_EQ(dialog.model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Bill No");
  EXPECT_EQ(dialog.footerText(), "Select bills and enter amounts to link.");
  // Row 0 is PUR-003, which owes 3000, so 2500 is taken uncut and 4000 - 2500 = 1500 remains as
  // the advance.
  ASSERT_TRUE(dialog.model()->setData(dialog.model()->index(0, 5), "2500", Qt::EditRole));
  EXPECT_EQ(dialog.footerText(), "✓ ₹2,500.00 will settle selected bills. (₹1,500.00 advance on account)");
  dialog.resize(850, 420);
  dialog.show();
  QApplication::processEvents();
  QDir().mkpath(outputDir() + "/purchases");
  dialog.grab().save(outputDir() + "/purchases/payment_out_link_dialog.png");
  EXPECT_NE(dialog.findChild<QLabel*>("linkSummary"), nullptr);
  EXPECT_EQ(dialog.findChild<QLabel*>("linkSummary")->text(), "Paid Amount: ₹ 4,000.00");
}

TEST_F(PaymentOutScreenTest, NoticeTextAndItsSwitches) {
  // Spaces around the phone and the party name are trimmed. In the second call blank names are
  // replaced by general ones, and an empty phone drops the last line.
  EXPECT_EQ(
      WhatsAppService::formatPaymentOutMessage("Sharma Traders", " 9876543210 ", " Mehta ", "CASH", 2500, "PAY-001"),
      "Hi Mehta,\nA payment has been processed from Sharma Traders.\nVoucher No: PAY-001\nAmount Paid: "
      "₹2,500.00\nPayment Mode: CASH\n-\nRegards,\nSharma Traders\n9876543210");
  EXPECT_EQ(WhatsAppService::formatPaymentOutMessage("", "", " ", "UPI", 0.5, "PAY-002"),
            "Hi Valued Supplier,\nA payment has been processed from My Business.\nVoucher No: PAY-002\nAmount Paid: "
            "₹0.50\nPayment Mode: UPI\n-\nRegards,\nMy Business");

  struct Case {
    const char* phone;
    const char* key;
    const char* value;
    int links;
  };
  // The first case is the baseline with everything on. The next three turn off one switch each,
  // and any one of them is enough to stop the notice. The last keeps the switches on but has a
  // phone of nine digits.
  const Case cases[] = {
      {"9825011223", "wa_auto_payment_out", "true", 1},      {"9825011223", "wa_auto_payment_out", "false", 0},
      {"9825011223", "msg_trigger_payment_out", "false", 0}, {"9825011223", "msg_send_to_party", "false", 0},
      {"982501122", "wa_auto_payment_out", "true", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + " " + c.key + "=" + c.value);
    // A new platform for each case, so the count of launched URLs starts at zero.
    ScopedFakePlatform platform;
    // The state is shared by all cases, so the switches are turned on again first and the one
    // under test is set last; otherwise an earlier "false" would carry over.
    for (const char* key : {"wa_auto_payment_out", "msg_trigger_payment_out", "msg_send_to_party"}) {
      state->updateSetting(QString::fromLatin1(key), "true");
    }
    state->updateSetting("wa_send_via_mode", "DizaDivaruz");
    state->updateSetting(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    std::optional<WhatsAppNoticeAnswer> answer;
    WhatsAppService::sendPaymentOutNotification(*state, "Sharma Traders", "", "Mehta", QString::fromLatin1(c.phone),
                                                "CASH", 10, "PAY-001", [&](const WhatsAppNoticeAnswer& a) { answer = a; });
    // Checked straight after the call, so the callback must have run by then, also when nothing is
    // sent.
    ASSERT_TRUE(answer.has_value());
    // A notice that is switched off or has an unusable number counts as not sent, not as failed.
    EXPECT_EQ(answer->failed, 0);
    EXPECT_EQ(answer->sent, c.links);
    EXPECT_EQ(platform.urls->launched.size(), c.links);
  }
}

}  // namespace
}  // namespace zelk::test
