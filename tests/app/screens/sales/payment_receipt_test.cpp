/*
 * Clicks the save-and-print and preview buttons of the payment page and reads the resulting PDF
 * back as text and page sizes. A fake platform, set up before the page opens, records the printed
 * and previewed bytes, job names and paper formats, and answers with the outcome a test picks.
 * What was printed is then compared with the payments stored and the number of times the page
 * closed. The last test skips the page and builds the PDF straight from values, so its list can be
 * long enough for several pages.
 */
#include "payment_in_fixture.h"
#include "screens/payments/payment_slip.h"
#include "support/pdf_tools.h"

namespace zelk::test {
namespace {

using PaymentReceiptTest = PaymentInTest;

// A5 is 148 × 210 mm; at 72 points to 25.4 mm that makes 419.53 × 595.28 points.
constexpr double kA5Width = 419.53;
constexpr double kA5Height = 595.28;

TEST_F(PaymentReceiptTest, SaveAndPrintPrintsTheStoredPaymentOnA5) {
  test::ScopedFakePlatform platform;
  auto& p = open(party());
  fillReceipt(p);
  child<QPushButton>("saveAndPrint")->click();
  ASSERT_EQ(payments().size(), 1u);
  EXPECT_EQ(closes, 1);
  ASSERT_EQ(platform.printing->printed.size(), 1);
  EXPECT_EQ(platform.printing->jobNames[0], "Receipt_REC-001.pdf");
  ASSERT_EQ(platform.printing->formats.size(), 1);
  EXPECT_NEAR(platform.printing->formats[0].sizePoints.width(), kA5Width, 0.01);
  EXPECT_NEAR(platform.printing->formats[0].sizePoints.height(), kA5Height, 0.01);

  const QByteArray pdf = platform.printing->printed[0];
  const auto info = pdf::info(pdf);
  EXPECT_EQ(info.pages, 1);
  // The tolerance is wider than for the requested format, so a PDF whose page is written in whole
  // points, 420 × 595, still passes.
  EXPECT_NEAR(info.pageSize.width(), kA5Width, 0.5);
  EXPECT_NEAR(info.pageSize.height(), kA5Height, 0.5);
  const QString text = pdf::text(pdf);
  // The two settled amounts, 700 and 800, add up to the 1,500 received.
  for (const char* expected : {"PAYMENT RECEIPT", "Sharma Traders", "Receipt No: REC-001",
                               "Received with thanks from: Asha Stores", "Phone: 98765 12345",
                               "Payment Mode: UPI (Main Current)", "Ref / Cheque No: UTR88123", "Rs. 1,500.00",
                               "Settled Invoices:", "Rs. 700.00", "Rs. 800.00", "Authorized Signatory"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }
  // The picture is for looking at; no check reads it.
  pdf::renderPng(pdf, 1, 72, outputDir() + "/sales/payment_receipt.png");
}

// The toast, the printed receipt and the register write the received amount with its paise.
TEST_F(PaymentReceiptTest, TheAmountKeepsItsPaiseFromTheToastToThePrintedReceipt) {
  struct Case {
    const char* typed;
    const char* grouped;
  };
  // Digits are grouped the Indian way, the last three and then pairs, so 125000.50 becomes
  // 1,25,000.50. The last case checks that a single decimal is padded to two.
  const Case cases[] = {{"125000.50", "1,25,000.50"}, {"1349.99", "1,349.99"}, {"276366.49", "2,76,366.49"},
                        {"375350.01", "3,75,350.01"}, {"0.5", "0.50"}};
  Party walkIn;
  walkIn.name = QStringLiteral("Ravi Kumar");
  const Party ravi = state->addParty(walkIn);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new fake for each case starts with an empty list, so the count of one print holds in every
    // round.
    test::ScopedFakePlatform platform;
    auto& p = open(ravi);
    field("receivedAmount")->setText(QString::fromLatin1(c.typed));
    child<QPushButton>("saveAndPrint")->click();
    const QString grouped = QString::fromLatin1(c.grouped);
    EXPECT_EQ(p.lastMessage(), "Payment-In of ₹" + grouped + " from Ravi Kumar saved successfully!");
    ASSERT_EQ(platform.printing->printed.size(), 1);
    const QString text = pdf::text(platform.printing->printed[0]);
    EXPECT_TRUE(text.contains("Rs. " + grouped)) << text.toStdString();
  }
}

TEST_F(PaymentReceiptTest, ThePreviewPrintsTheFieldsWithoutStoring) {
  test::ScopedFakePlatform platform;
  open();
  field("receivedAmount")->setText("1,000");
  page->setPaymentMode(PaymentMode::upi);
  child<QPushButton>("printPreview")->click();
  ASSERT_EQ(platform.printing->previewed.size(), 1);
  const QString text = pdf::text(platform.printing->previewed[0]);
  EXPECT_TRUE(text.contains("Received with thanks from: Customer")) << text.toStdString();
  // The variant with a space would also match "UPI (Main Current)", so the check after it is what
  // rules out an account name.
  EXPECT_TRUE(text.contains("Payment Mode: UPI\n") || text.contains("Payment Mode: UPI ")) << text.toStdString();
  EXPECT_FALSE(text.contains("Main Current"));
  // Grouped digits read as the amount.
  EXPECT_TRUE(text.contains("Rs. 1,000.00")) << text.toStdString();
  EXPECT_FALSE(text.contains("Settled Invoices:"));
  EXPECT_TRUE(payments().empty());
  EXPECT_EQ(closes, 0);
}

TEST_F(PaymentReceiptTest, AFailedPrintStillLeavesOnePaymentAndClosesThePage) {
  test::ScopedFakePlatform platform;
  platform.printing->answer = zelk::PrintOutcome::failed;
  auto& p = open(party());
  fillReceipt(p);
  child<QPushButton>("saveAndPrint")->click();
  // The first click has stored the payment although the print failed, so trying again must neither
  // store a second one nor close the page again.
  child<QPushButton>("saveAndPrint")->click();
  EXPECT_EQ(payments().size(), 1u);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(p.lastMessage().startsWith("Payment saved, but the receipt was not printed")) << p.lastMessage().toStdString();
}

TEST_F(PaymentReceiptTest, OnlyARealPrintFailureIsReported) {
  struct Case {
    zelk::PrintOutcome outcome;
    bool reported;
  };
  // A cancelled print is the user's own choice and stays as quiet as a successful one.
  const std::vector<Case> cases{
      {zelk::PrintOutcome::printed, false}, {zelk::PrintOutcome::cancelled, false}, {zelk::PrintOutcome::failed, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.outcome));
    test::ScopedFakePlatform platform;
    platform.printing->answer = c.outcome;
    platform.printing->previewAnswer = c.outcome;
    auto& p = open(party());
    fillReceipt(p);
    // The preview goes first because saving closes the page. Each step has its own wording, which
    // shows which of the two failed.
    child<QPushButton>("printPreview")->click();
    ASSERT_EQ(platform.printing->previewed.size(), 1);
    EXPECT_EQ(p.lastMessage().contains("could not be shown"), c.reported) << p.lastMessage().toStdString();
    child<QPushButton>("saveAndPrint")->click();
    ASSERT_EQ(platform.printing->printed.size(), 1);
    EXPECT_EQ(p.lastMessage().contains("the receipt was not printed"), c.reported) << p.lastMessage().toStdString();
    if (c.reported) {
      EXPECT_TRUE(p.lastMessage().contains("(the printer reported a failure)")) << p.lastMessage().toStdString();
    }
  }
}

TEST_F(PaymentReceiptTest, AnEditedPaymentPrintsUnderItsStoredNumber) {
  test::ScopedFakePlatform platform;
  auto& p = open(party());
  fillReceipt(p);
  // Saving without printing keeps the job list empty, so the one job found at the end belongs to
  // the edited payment.
  ASSERT_TRUE(p.save());
  Invoice stored = payments()[0];
  // A number with characters a job name must not carry.
  db().execute("UPDATE invoices SET invoiceNumber = 'REC/01 A' WHERE id = ?", {*stored.id});
  stored.invoiceNumber = "REC/01 A";

  open({}, stored);
  // The typed number differs from the stored one to show which of them reaches the job name and
  // the paper.
  field("receiptNumber")->setText("REC-999");
  child<QPushButton>("saveAndPrint")->click();
  ASSERT_EQ(platform.printing->jobNames.size(), 1);
  // The slash and the blank each become an underscore in the job name, while the printed text
  // keeps the number as stored.
  EXPECT_EQ(platform.printing->jobNames[0], "Receipt_REC_01_A.pdf");
  EXPECT_TRUE(pdf::text(platform.printing->printed[0]).contains("Receipt No: REC/01 A"));
}

TEST(PaymentReceiptDocumentTest, ALongSettledListFlowsOntoFurtherA5Pages) {
  PaymentSlipValues v;
  v.date = "07/03/2026";
  v.partyName = "Asha Stores";
  v.paymentMode = "CASH";
  v.amount = 60000;
  v.number = "REC-007";
  // Sixty entries of 1000 make up the 60000 received. The numbers are padded to three digits so
  // that none is part of another: a plain INV-1 would also be counted inside INV-10.
  for (int i = 1; i <= 60; ++i) v.settled.push_back({i, QStringLiteral("INV-%1").arg(i, 3, 10, QChar('0')), 1000, 0});
  const QByteArray bytes = paymentSlipPdf(PaymentSide::received(), v);
  const auto sizes = pdf::pageSizes(bytes);
  // With two pages or more, the first and the last page read below are different ones.
  ASSERT_GE(sizes.size(), 2);
  for (const QSizeF& size : sizes) {
    EXPECT_NEAR(size.width(), kA5Width, 0.5);
    EXPECT_NEAR(size.height(), kA5Height, 0.5);
  }
  const int last = static_cast<int>(sizes.size());
  const QString first = pdf::text(bytes, 1, 1);
  const QString end = pdf::text(bytes, last, last);
  EXPECT_TRUE(first.contains("PAYMENT RECEIPT"));
  EXPECT_TRUE(first.contains("INV-001"));
  EXPECT_FALSE(first.contains("computer-generated"));
  EXPECT_TRUE(end.contains("Invoice No")) << "the table header repeats";
  EXPECT_TRUE(end.contains("INV-060"));
  EXPECT_TRUE(end.contains("This is a computer-generated receipt."));
  // Every entry is printed once.
  const QString all = pdf::text(bytes);
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(all.count(QStringLiteral("INV-%1").arg(i, 3, 10, QChar('0'))), 1) << i;

  // Without a company the name stands alone; with neither GSTIN nor phone nothing follows it.
  EXPECT_TRUE(first.contains("My Business"));
  EXPECT_FALSE(first.contains("GSTIN"));
  EXPECT_EQ(paymentSlipJobName(PaymentSide::received(), ""), "Receipt_.pdf");
}

}  // namespace
}  // namespace zelk::test
