/*
 * Prints bills and payments through `generateTaxInvoicePdf` and judges the PDF by what can be read
 * back from it: text, word positions, page size and decodable QR codes. The theme name selects the
 * layout, while the document's type turns a payment into a receipt or voucher instead of a bill.
 * Text is mostly passed through `squeezed` first, so the expected phrases hold single blanks
 * between columns. The fixture's fake books supply the settings, and changed lines need `totalUp`
 * before printing. Some tests also leave a picture of the page in the output directory, which no
 * check depends on.
 */
#include "services/pdf_invoice_service.h"

#include "invoice_fixtures.h"
#include "support/pdf_tools.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

namespace tools = zelk::test::pdf;
using namespace invoice_fixtures;

class InvoiceLayoutTest : public PdfInvoiceServiceTest {
 protected:
  // Keeps a picture under a readable name; callers ignore the returned value. Pictures made for QR
  // decoding go to the home directory instead and are rendered at 300 rather than 110.
  QString render(const QByteArray& pdf, const QString& name) {
    return tools::renderPng(pdf, 1, 110, zelk::test::outputDir() + "/" + name + ".png");
  }
};

// A payment carries no lines, only an amount and notes that may hold bank, reference and settled
// bills. Tests turn it into a voucher by changing `type` to `paymentOut`.
Invoice paymentIn(const std::optional<QString>& notes) {
  Invoice p;
  p.type = InvoiceType::paymentIn;
  p.invoiceNumber = "PAY-007";
  p.partyName = "Ramesh Kirana Store";
  p.partyPhone = QStringLiteral("9123456780");
  p.date = "2026-12-15";
  p.grandTotal = 500;
  p.paidAmount = 500;
  p.paymentMode = PaymentMode::bankTransfer;
  p.notes = notes;
  return p;
}

// The page is A4 on its side, 297 × 210 mm or 841.89 × 595.28 points. This layout writes
// quantities and rates with one decimal, so 3 prints as "3.0" and 18 as "18.0%".
TEST_F(InvoiceLayoutTest, LandscapePageWithItsOwnNumberFormats) {
  Invoice inv = twoLineInvoice();
  inv.isCancelled = true;
  inv.items = {line("Steel Almirah", 3, 4500, 18), line("Office Chair", 2.5, 1200, 12)};
  // Set after `line` has worked out the amounts, so the discount is printed as 12.50 but lowers no
  // total: the bill stays at 15930 + 3360 = 19290.
  inv.items[0].discount = 12.5;
  totalUp(inv, 0);
  inv.shippingAddress = QStringLiteral("Warehouse 4, MIDC Ambad");
  const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, "GST Theme 2 (Landscape)");
  const tools::Info info = tools::info(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.pageSize.width(), 841.89, 0.01);
  EXPECT_NEAR(info.pageSize.height(), 595.28, 0.01);
  const QString text = squeezed(tools::text(pdf));
  for (const char* expected : {"TAX INVOICE (CANCELLED) (LANDSCAPE)", "Invoice #: INV-001", "Date: 15/12/2026 | Party: Ramesh Kirana Store",
                               "Bill To: 45 Station Road, Nashik", "Ship To: Warehouse 4, MIDC Ambad", " 3.0 ", "18.0%", "2.5 ", "12.0%",
                               "12.50", "Ph: 9876543210 | GSTIN: 27ABCDE1234F1Z5", "Grand Total INR ", "Authorized Signatory"}) {
    EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
  }
  render(pdf, "theme_gst_theme2_landscape");

  // The same address twice is printed once.
  inv.shippingAddress = inv.billingAddress;
  EXPECT_FALSE(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, "GST Theme 2 (Landscape)")).contains("Ship To:"));
}

// The roll is 72 mm wide, which is 204.09 points, and its single page grows with the bill: eight
// more lines must add over 40 points. Both "Thermal Receipt" and "Thermal Roll" lead to this
// width.
TEST_F(InvoiceLayoutTest, ThermalRollIsNarrowAndAsLongAsTheBill) {
  // Each line is 2 × 12.46 = 24.92 at a zero rate, so the bill has no tax and the "Total GST" line
  // must be missing.
  auto bill = [](int lines) {
    Invoice inv = twoLineInvoice();
    inv.items.clear();
    for (int i = 0; i < lines; ++i) inv.items.push_back(line(QString("Tea Masala %1").arg(i + 1), 2, 12.46, 0));
    totalUp(inv, 0);
    return inv;
  };
  const QByteArray two = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), bill(2), "Thermal Receipt");
  const QByteArray ten = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), bill(10), "Thermal Roll");
  const tools::Info a = tools::info(two);
  const tools::Info b = tools::info(ten);
  EXPECT_EQ(a.pages, 1);
  EXPECT_EQ(b.pages, 1);
  EXPECT_NEAR(a.pageSize.width(), 204.09, 0.01);
  EXPECT_NEAR(b.pageSize.width(), 204.09, 0.01);
  EXPECT_GT(b.pageSize.height(), a.pageSize.height() + 40);

  const QString text = squeezed(tools::text(two));
  for (const char* expected : {"SHREE TRADERS", "Bill: INV-001", "Cust: Ramesh Kirana Store", "Mode: UPI", " 2.0 ", " 12.46 ", " 24.92", "GRAND TOTAL",
                               "Paid / Cash", "Balance Due", "Scan with GPay/PhonePe/Paytm", "Thank you! Visit again!", "Powered by Brenvale"}) {
    EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
  }
  EXPECT_FALSE(text.contains("Total GST")) << "no tax, no tax line";
  EXPECT_FALSE(text.contains("Discount"));
  EXPECT_FALSE(text.contains("CANCELLED"));
  render(two, "theme_thermal_receipt");
  // With money still due, the roll carries exactly one readable QR code.
  EXPECT_EQ(tools::decodeQr(tools::renderPng(two, 1, 300, zelk::test::homeDir() + "/roll.png")).size(), 1);

  Invoice paid = bill(2);
  // `totalUp` takes the paid amount by value, so the old total is read before the call sets the
  // sums back to zero. The rebuilt total is the same and the balance becomes 0.
  totalUp(paid, paid.grandTotal);
  paid.isCancelled = true;
  const QString settled = squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), paid, "Thermal Receipt")));
  EXPECT_FALSE(settled.contains("Balance Due"));
  EXPECT_FALSE(settled.contains("Scan with")) << "nothing due, nothing to scan";
  EXPECT_TRUE(settled.contains("CANCELLED"));
}

// On a roll, a payment's type picks the title and the amount's label: receipt and "Amount
// Received" for money in, voucher and "Amount Paid" for money out. The total of a bill must not
// appear.
TEST_F(InvoiceLayoutTest, ThermalPaymentPrintsItsKindInsteadOfLines) {
  Invoice out = paymentIn(QString("Advance for December"));
  out.type = InvoiceType::paymentOut;
  const QString in = squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), paymentIn({}), "Thermal Roll")));
  EXPECT_TRUE(in.contains("PAYMENT RECEIPT"));
  EXPECT_TRUE(in.contains("Amount Received: INR 500.00"));
  EXPECT_FALSE(in.contains("GRAND TOTAL"));
  const QString paid = squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), out, "Thermal Receipt")));
  EXPECT_TRUE(paid.contains("PAYMENT VOUCHER"));
  EXPECT_TRUE(paid.contains("Amount Paid:"));
  EXPECT_TRUE(paid.contains("Notes: Advance for December"));
}

// Notes are cut at "|" and each piece is trimmed. Pieces that start with a known label fill the
// bank, the reference or the settled rows, and what is left becomes remarks in its original order.
// Settled amounts stay text exactly as written, "₹500.0", and turning them into money is left to
// the printing.
TEST(PaymentNotesReading, SegmentsBecomeBankReferenceSettledRowsAndRemarks) {
  using invoice_layouts::parsePaymentNotes;
  const auto full = parsePaymentNotes(QString::fromUtf8("Part payment | Bank: HDFC Current | Ref: 42 | Settled Invoices: INV-001 (₹500.0), INV-002 (₹250.5)"));
  EXPECT_EQ(full.bank.value_or(""), "HDFC Current");
  EXPECT_EQ(full.reference.value_or(""), "42");
  EXPECT_EQ(full.remarks, QStringList{"Part payment"});
  ASSERT_EQ(full.settled.size(), 2u);
  EXPECT_EQ(full.settled[0].invoice, "INV-001");
  EXPECT_EQ(full.settled[0].amount, QString::fromUtf8("₹500.0"));
  EXPECT_EQ(full.settled[1].amount, QString::fromUtf8("₹250.5"));

  // "Settled Bills" is read like "Settled Invoices". An entry without brackets still makes a row,
  // with an empty amount.
  const auto bills = parsePaymentNotes(QString::fromUtf8("Settled Bills: PUR-004 (₹1200.0), INV-009"));
  ASSERT_EQ(bills.settled.size(), 2u);
  EXPECT_EQ(bills.settled[0].invoice, "PUR-004");
  EXPECT_EQ(bills.settled[1].invoice, "INV-009");
  EXPECT_EQ(bills.settled[1].amount, "");

  // A label with nothing after it gives a value that is present but empty; the fallback "absent"
  // tells that apart from a missing one. A repeated label keeps the last value, and blank pieces
  // between bars are dropped.
  const auto odd = parsePaymentNotes(QString("Bank: | Ref: 1 | Ref: 2 | a |  | b"));
  EXPECT_EQ(odd.bank.value_or("absent"), "");
  EXPECT_EQ(odd.reference.value_or(""), "2");
  // The extra parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ(odd.remarks, (QStringList{"a", "b"}));

  const auto none = parsePaymentNotes(QString("   "));
  EXPECT_FALSE(none.bank);
  EXPECT_TRUE(none.settled.empty());
  EXPECT_TRUE(none.remarks.isEmpty());
}

// The notes "₹250.5" must come out as "Rs. 250.50" in the settled table, while the payment's own
// amount, 500, appears in figures and in words. The leftover piece "X" becomes the remarks.
TEST_F(InvoiceLayoutTest, PaymentReceiptPrintsBankReferenceAndSettledTable) {
  const Invoice payment = paymentIn(QString::fromUtf8("X | Bank: HDFC | Ref: 42 | Settled Invoices: INV-001 (₹250.5)"));
  // Any A4 theme gives the receipt for a payment.
  const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), payment, "GST Theme 4");
  EXPECT_EQ(tools::info(pdf).pages, 1);
  const QString text = squeezed(tools::text(pdf));
  for (const char* expected : {"PAYMENT RECEIPT", "Receipt No: PAY-007", "Received With Thanks From:", "Bank: HDFC", "Ref / Cheque #: 42",
                               "Settled Invoices / Reference Bills:", "INV-001", "Rs. 250.50", "Notes / Remarks: X", "Amount Received",
                               "Five Hundred Rupees Only", "Rs. 500.00", "BANKTRANSFER", "Bank Details:",
                               "This is a computer-generated transaction record."}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }
  render(pdf, "theme_payment_receipt");

  // The same builder as a cancelled voucher: "Paid To" replaces the receipt's wording, and 1200.0
  // gains a thousands separator. Its notes hold only a settled list, so no remarks heading may
  // print.
  Invoice voucher = paymentIn(QString::fromUtf8("Settled Bills: PUR-004 (₹1200.0)"));
  voucher.type = InvoiceType::paymentOut;
  voucher.isCancelled = true;
  // No theme is passed here, so the default one has to give the voucher as well.
  const QByteArray vpdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), voucher);
  const QString vtext = squeezed(tools::text(vpdf));
  for (const char* expected : {"(CANCELLED)", "Voucher No: PAY-007", "Paid To:", "Amount Paid", "PUR-004", "Rs. 1,200.00"}) {
    EXPECT_TRUE(vtext.contains(QString::fromUtf8(expected))) << expected << "\n" << vtext.toStdString();
  }
  EXPECT_FALSE(vtext.contains("Notes / Remarks"));
  EXPECT_FALSE(text.contains(QString::fromUtf8("₹250.5"))) << "a settled amount is printed as money, not as the notes wrote it";
  render(vpdf, "theme_payment_voucher");
}

// Lines with the same code are added into one row even at different rates: 1000 at 18% and 100 at
// 12% give 1100 taxable and 192 tax, split into 96 and 96. The absent and the empty code share
// "General", 50 + 10 = 60.
TEST_F(InvoiceLayoutTest, Theme4SummarisesTaxPerHsnCodeInFirstSeenOrder) {
  Invoice inv = twoLineInvoice();
  InvoiceItem a = line("Laptop", 1, 1000, 18);
  a.hsnCode = QStringLiteral("8471");
  InvoiceItem b = line("Mouse", 1, 100, 12);
  b.hsnCode = QStringLiteral("8471");
  InvoiceItem c = line("Carry bag", 1, 50, 0);
  c.hsnCode.reset();
  InvoiceItem d = line("Sticker", 1, 10, 0);
  d.hsnCode = QStringLiteral("");
  // The tax is 10 × 0.25% = 0.025, printed as 0.03. Its halves are shown as 0.02 and 0.01, so that
  // the printed columns still add up to the printed total. A code made of one blank is not treated
  // as empty: it keeps its own row and stays out of "General".
  InvoiceItem e = line("Spacer code", 2.5, 4, 0.25);
  e.hsnCode = QStringLiteral(" ");
  inv.items = {a, b, c, d, e};
  totalUp(inv, 0);
  // The rounding comes after `totalUp`, which would overwrite the grand total, and has to be taken
  // off that total by hand because the helper knows nothing of `roundOff`.
  inv.roundOff = -0.4;
  inv.grandTotal -= 0.4;
  const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, "GST Theme 4");
  EXPECT_EQ(tools::info(pdf).pages, 1);
  const QString text = squeezed(tools::text(pdf));
  for (const char* expected : {"HSN/SAC Taxable Value CGST Amt SGST Amt Total Tax", "8471 Rs. 1,100.00 Rs. 96.00 Rs. 96.00 Rs. 192.00",
                               "General Rs. 60.00 Rs. 0.00 Rs. 0.00 Rs. 0.00", "Rs. 10.00 Rs. 0.02 Rs. 0.01 Rs. 0.03", "Round Off: Rs. -0.40",
                               " 2.5 ", "0.25%", "Invoice No: INV-001", "Place of Supply: Maharashtra", "BILLED TO", "SHIPPED TO",
                               "AMOUNT IN WORDS", "GRAND TOTAL"}) {
    EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
  }
  EXPECT_EQ(text.count("General"), 1) << "an empty and an absent code share one row";
}

// Each A4 theme prints the document's own parts in its own words; a page of each is kept
// for review.
TEST_F(InvoiceLayoutTest, EveryA4ThemePrintsItsPartsOnOnePage) {
  // `absent` lists parts the sample bill gives no reason to print, such as a due date it does not
  // have.
  struct Case {
    const char* theme;
    std::vector<const char*> expected;
    std::vector<const char*> absent;
  };
  // The figures follow from the sample bill: 1000 + 360 = 1360 taxable and 180 + 18 = 198 tax,
  // halved into 99 each, 1558 in total, and 1058 due after 500 paid. Both lines share the code
  // 1006, hence the single summary row in Theme 4.
  const Case cases[] = {
      {"GST Theme 1",
       {"TAX INVOICE", "Invoice #: INV-001", "BILLED TO:", "SHIPPED TO:", "Destination: Maharashtra", "2.0 Pcs", "Rs. 180.00 (18%)",
        "Rs. 18.00 (5%)", "TOTAL AMOUNT Rs. 1,558.00", "Balance Due: Rs. 1,058.00", "Invoice Amount in Words:", "Terms & Conditions:",
        "Payment Mode: UPI"},
       {"Due Date", "Round Off"}},
      {"GST Theme 3",
       {"TAX INVOICE", "No: INV-001", "BILLED TO: Ramesh Kirana Store", "Place of Supply: Maharashtra", "Payment Mode: UPI",
        "ITEM DESCRIPTION", "INR 500.00", "INR 0.00", "18%", "GRAND TOTAL INR 1,558.00", "Received Amount INR 500.00",
        "UPI: shreetraders@okhdfc", "Terms: 1. Goods once sold"},
       {"Ship To:", "Round Off"}},
      {"GST Theme 4", {"TAX INVOICE", "HSN/SAC", "1006 Rs. 1,360.00 Rs. 99.00 Rs. 99.00 Rs. 198.00", "Balance Due: Rs. 1,058.00"}, {"Due Date"}},
      {"GST Theme 2", {"TAX INVOICE", "Invoice Amount In Words"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), twoLineInvoice(), c.theme);
    const tools::Info info = tools::info(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.pageSize.width(), 595.28, 0.01);
    const QString text = squeezed(tools::text(pdf));
    for (const char* e : c.expected) EXPECT_TRUE(text.contains(e)) << e << "\n" << text.toStdString();
    for (const char* a : c.absent) EXPECT_FALSE(text.contains(a)) << a;
    // The sample bill has a balance, so one QR code must be readable on each theme's page.
    EXPECT_EQ(tools::decodeQr(tools::renderPng(pdf, 1, 300, zelk::test::homeDir() + "/qr.png")).size(), 1);
    render(pdf, "theme_" + QString(c.theme).toLower().replace(' ', '_'));
  }
}

// The name signed for under "For : " prints whole in every theme that prints it, however long.
TEST_F(InvoiceLayoutTest, TheCompanySignedForPrintsItsWholeName) {
  Business b = shreeTraders();
  b.name = "Shree Ganesh Kirana & General Provision Store";
  for (const char* theme : {"GST Theme 2", "GST Theme 3", "GST Theme 2 (Landscape)"}) {
    SCOPED_TRACE(theme);
    const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(b, twoLineInvoice(), theme);
    // U+2026 is the ellipsis that would stand at the end of a shortened text.
    EXPECT_FALSE(tools::text(pdf).contains(QChar(0x2026))) << "nothing printed is cut";
    // The words from "For" on, in the signature's column, line by line (the name may take two).
    const QList<tools::Word> words = tools::words(pdf);
    // Takes the first word that is exactly "For" as the corner of the signature block. The
    // assertion below it matters because the iterator is dereferenced next.
    const auto from = std::find_if(words.begin(), words.end(), [](const tools::Word& w) { return w.text == "For"; });
    ASSERT_NE(from, words.end());
    const QRectF at = from->box;
    QList<tools::Word> signature;
    // Keeps words on the same page that start no further left than "For" and lie within two and a
    // half word heights below its top, enough for a name broken over two lines. The slack of 1
    // absorbs small differences in position.
    for (const tools::Word& w : words)
      if (w.page == from->page && w.box.left() >= at.left() - 1 && w.box.top() >= at.top() - 1 &&
          w.box.top() < at.top() + 2.5 * at.height())
        signature << w;
    std::sort(signature.begin(), signature.end(), [&](const tools::Word& a, const tools::Word& b) {
      const int lineA = int((a.box.top() - at.top()) / at.height() + 0.5), lineB = int((b.box.top() - at.top()) / at.height() + 0.5);
      return lineA != lineB ? lineA < lineB : a.box.left() < b.box.left();
    });
    QStringList read;
    for (const tools::Word& w : signature) read << QString(w.text).replace("&amp;", "&");  // the word list is XHTML
    EXPECT_TRUE(read.join(' ').startsWith("For : " + b.name)) << read.join(' ').toStdString();
    if (QString(theme) == "GST Theme 2") render(pdf, "theme_gst_theme2_long_company");
  }
}

// What the editor kept beside the bill prints in every theme's details box: the due date, the
// buyer's order and its date, the reference; the freight's line names its SAC code.
TEST_F(InvoiceLayoutTest, EveryThemePrintsTheDueDateOrderAndReferenceTheDocumentKeeps) {
  Invoice inv = twoLineInvoice();
  inv.dueDate = QStringLiteral("2027-01-14");
  inv.poNumber = QStringLiteral("PO-44");
  inv.poDate = QStringLiteral("2026-12-10");
  inv.referenceNo = QStringLiteral("UTR 7781");
  inv.freightSac = QStringLiteral("996511");
  inv.notes = QStringLiteral("[Freight: 100.0, GST@18%]");
  for (const char* theme :
       {"GST Theme 1", "GST Theme 2", "GST Theme 3", "GST Theme 4", "GST Theme 2 (Landscape)", "Thermal Receipt"}) {
    SCOPED_TRACE(theme);
    const QString text = squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, theme)));
    for (const char* e : {"Due Date: 14/01/2027", "PO No.: PO-44", "PO Date: 10/12/2026", "Reference No.: UTR 7781",
                          "Freight (GST@18%, SAC 996511)"})
      EXPECT_TRUE(text.contains(e)) << e << "\n" << text.toStdString();
  }
  // Without them nothing of the kind prints; a bill without a SAC code names none.
  Invoice plain = twoLineInvoice();
  // The freight mark alone, without a code, must still print the freight with its tax rate, only
  // without "SAC".
  plain.notes = QStringLiteral("[Freight: 100.0, GST@18%]");
  const QString text =
      squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), plain, "GST Theme 2")));
  for (const char* a : {"Due Date", "PO No.", "Reference No.", "SAC 99"}) EXPECT_FALSE(text.contains(a)) << a;
  EXPECT_TRUE(text.contains("Freight (GST@18%)")) << text.toStdString();
}

// Eighty lines force more than one page in these themes, and the closing part with the signature
// must land on the last of them.
TEST_F(InvoiceLayoutTest, LongBillsFlowOverPagesInEveryA4Theme) {
  Invoice inv = twoLineInvoice();
  inv.items.clear();
  // The numbers are padded to three digits so that no name is part of another: "Carton 1" would
  // also be found inside "Carton 10".
  for (int i = 1; i <= 80; ++i) inv.items.push_back(line(QString("Carton %1").arg(i, 3, 10, QChar('0')), 1, 10, 18));
  totalUp(inv, 0);
  for (const char* theme : {"GST Theme 1", "GST Theme 3", "GST Theme 4", "GST Theme 2 (Landscape)"}) {
    SCOPED_TRACE(theme);
    const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, theme);
    const int pages = tools::info(pdf).pages;
    EXPECT_GT(pages, 1);
    const QString all = tools::text(pdf);
    // A count of exactly one catches both a line lost at a page break and one repeated on the next
    // page.
    for (int i = 1; i <= 80; ++i) EXPECT_EQ(all.count(QString("Carton %1").arg(i, 3, 10, QChar('0'))), 1) << i;
    EXPECT_TRUE(tools::text(pdf, pages, pages).contains("Authorized Signatory")) << "the closing part ends the bill";
  }
}

// The same place-of-supply rule as the returns: a buyer registered in another state makes
// the bill inter-state, with integrated tax at the full rate and the buyer's state named.
TEST_F(InvoiceLayoutTest, InterStateBillsPrintIgstAndTheBuyersStateInEveryTheme) {
  // Each phrase is looked for in both prints, present in one and missing from the other, so a
  // phrase common to both kinds of bill would fail.
  struct Case {
    const char* theme;
    std::vector<const char*> interState;  // printed for the Karnataka buyer
    std::vector<const char*> intraState;  // printed for the Maharashtra buyer instead
  };
  // Across states the whole rate is one tax: 1000 at 18% is 180 IGST. Within the state it is
  // halved: 9% and 90 each for CGST and SGST. Themes 1 and 3 are compared only by the state they
  // name.
  const Case cases[] = {
      {"GST Theme 2",
       {"IGST", "IGST Rs. 1,000.00 18.0% Rs. 180.00", "IGST Rs. 360.00 5.0% Rs. 18.00"},
       {"CGST", "SGST", "SGST Rs. 1,000.00 9.0% Rs. 90.00"}},
      {"GST Theme 4",
       {"HSN/SAC Taxable Value IGST Amt Total Tax", "1006 Rs. 1,360.00 Rs. 198.00 Rs. 198.00",
        "Place of Supply: Karnataka", "Destination: Karnataka"},
       {"CGST Amt SGST Amt", "Place of Supply: Maharashtra", "Destination: Maharashtra"}},
      {"GST Theme 1",
       {"Place of Supply: Karnataka", "Destination: Karnataka"},
       {"Place of Supply: Maharashtra", "Destination: Maharashtra"}},
      {"GST Theme 3", {"Place of Supply: Karnataka"}, {"Place of Supply: Maharashtra"}},
  };
  Invoice inter = twoLineInvoice();
  // Only the GSTIN differs from the sample bill. Its leading 29 stands for Karnataka, against the
  // seller's 27, and that alone makes the bill inter-state.
  inter.partyGstin = QStringLiteral("29AABCK1234L1Z9");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    const QString across =
        squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inter, c.theme)));
    const QString within =
        squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), twoLineInvoice(), c.theme)));
    for (const char* e : c.interState) {
      EXPECT_TRUE(across.contains(e)) << e << "\n" << across.toStdString();
      EXPECT_FALSE(within.contains(e)) << e;
    }
    for (const char* e : c.intraState) {
      EXPECT_TRUE(within.contains(e)) << e << "\n" << within.toStdString();
      EXPECT_FALSE(across.contains(e)) << e;
    }
    // The word boundaries make this match CGST or SGST as whole words, so the IGST that belongs on
    // the page does not trip it.
    EXPECT_FALSE(QRegularExpression("\\b[CS]GST\\b").match(across).hasMatch()) << across.toStdString();
  }
  render(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inter, "GST Theme 2"),
         "theme_gst_theme2_inter_state");

  // Without a GSTIN, the notes' mark decides, as in the returns; the buyer's state is then
  // not on record and is not guessed.
  Invoice marked = twoLineInvoice();
  // The GSTIN has to go, since a 27 would name the buyer's state and this case is about a buyer
  // whose state is not on record. The tax is then shown as IGST and the place of supply as a dash.
  marked.partyGstin.reset();
  marked.notes = QString("Interstate delivery");
  const QString unknown =
      squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), marked, "GST Theme 4")));
  EXPECT_TRUE(unknown.contains("IGST Amt"));
  EXPECT_TRUE(unknown.contains("Place of Supply: -")) << unknown.toStdString();
}

// The bill would owe 1058 if it were live, so the missing balance, scan prompt and QR code come
// from the cancellation and not from a settled amount.
TEST_F(InvoiceLayoutTest, CancelledBillsAskForNoPaymentAndKeepTheirMark) {
  Invoice cancelled = twoLineInvoice();
  cancelled.isCancelled = true;
  for (const char* theme :
       {"GST Theme 1", "GST Theme 2", "GST Theme 3", "GST Theme 4", "GST Theme 2 (Landscape)", "Thermal Receipt"}) {
    SCOPED_TRACE(theme);
    const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), cancelled, theme);
    const QString text = squeezed(tools::text(pdf));
    EXPECT_TRUE(text.contains("CANCELLED")) << text.toStdString();
    EXPECT_FALSE(text.contains("Balance Due")) << text.toStdString();
    EXPECT_FALSE(text.contains("Scan with"));
    EXPECT_TRUE(tools::decodeQr(tools::renderPng(pdf, 1, 300, zelk::test::homeDir() + "/cancelled.png")).isEmpty());
  }
}

// The printing edge is measured on each word's box, on all four sides. Three millimetres are 3 ×
// 72 / 25.4 = 8.50 points, and the 0.01 allows for rounded coordinates.
TEST_F(InvoiceLayoutTest, ThermalRollKeepsThreeMillimetresClearOfEveryEdge) {
  Invoice inv = twoLineInvoice();
  // A name too long for one line pushes text towards the right edge and makes the roll longer,
  // which tests the right and bottom margins.
  inv.items.push_back(line("Extra long item name that wraps across the whole width of the roll", 12.5, 1234.5, 18));
  totalUp(inv, 0);
  const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, "Thermal Receipt");
  const tools::Info info = tools::info(pdf);
  const QList<tools::Word> words = tools::words(pdf);
  // Without a minimum number of words, an empty word list would let the loop below pass without
  // checking anything.
  ASSERT_GT(words.size(), 30);
  const double margin = 3 * 72 / 25.4;
  for (const tools::Word& w : words) {
    EXPECT_GE(w.box.left(), margin - 0.01) << w.text.toStdString();
    EXPECT_GE(w.box.top(), margin - 0.01) << w.text.toStdString();
    EXPECT_LE(w.box.right(), info.pageSize.width() - margin + 0.01) << w.text.toStdString();
    EXPECT_LE(w.box.bottom(), info.pageSize.height() - margin + 0.01) << w.text.toStdString();
  }
}

// Letters of these scripts combine and change shape when drawn, so a page can look right while its
// text reads back wrongly. The name must return character for character, and on the roll directly
// after "Cust: " as well.
TEST_F(InvoiceLayoutTest, PartyNamesInIndianScriptsReadBackExactly) {
  const QString tamil = QString::fromUtf8("முருகன் ஸ்டோர்ஸ்");
  const QString devanagari = QString::fromUtf8("शर्मा किराना स्टोर");
  for (const QString& name : {tamil, devanagari}) {
    Invoice inv = twoLineInvoice();
    inv.partyName = name;
    for (const char* theme : {"GST Theme 2", "Thermal Receipt"}) {
      SCOPED_TRACE(theme);
      const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, theme);
      const QString text = squeezed(tools::text(pdf));
      EXPECT_TRUE(text.contains(name)) << text.toStdString();
      if (QString(theme) == "Thermal Receipt") {
        EXPECT_TRUE(text.contains("Cust: " + name)) << text.toStdString();
      }
    }
  }
  Invoice inv = twoLineInvoice();
  inv.partyName = tamil;
  render(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, "GST Theme 2"), "theme_gst_theme2_tamil_party");
}

// The copy an editor chose is the one print, under its own mark, whatever copies the print
// settings tick; without a choice the ticked copies print.
TEST_F(InvoiceLayoutTest, TheEditorsCopyChoiceDecidesTheMark) {
  struct Case {
    const char* name;
    std::map<QString, QString> settings;
    // No value means the editor made no choice, which is the one case where the ticked settings
    // decide the number of pages.
    std::optional<QString> copy;
    int pages;
    std::vector<const char*> expected;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"duplicate", {}, QString("Duplicate"), 1, {"DUPLICATE FOR TRANSPORTER"}, {"ORIGINAL", "TRIPLICATE"}},
      {"triplicate with its own text", {{"print_copy_triplicate_text", "FOR OUR FILE"}}, QString("Triplicate"), 1,
       {"FOR OUR FILE"}, {"ORIGINAL", "DUPLICATE"}},
      {"original among three ticked", {{"print_copy_duplicate", "true"}, {"print_copy_triplicate", "true"}},
       QString("Original"), 1, {"ORIGINAL FOR RECIPIENT"}, {"DUPLICATE", "TRIPLICATE"}},
      {"no choice prints the ticked copies", {{"print_copy_duplicate", "true"}}, std::nullopt, 2,
       {"ORIGINAL FOR RECIPIENT", "DUPLICATE FOR TRANSPORTER"}, {"TRIPLICATE"}},
      {"marks switched off", {{"print_original_duplicate", "false"}}, QString("Duplicate"), 1, {}, {"DUPLICATE", "ORIGINAL"}},
  };
  for (const char* theme : {"GST Theme 2", "GST Theme 3", "Thermal 2-Inch (58mm)"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(theme) + " / " + c.name);
      // All rows run within one test and share the same books, so settings left from the previous
      // row would change this one. The service sees the new values without another `install`, as
      // the fake looks them up when asked.
      books.settings.clear();
      for (const auto& [key, value] : c.settings) books.settings[key] = value;
      const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), twoLineInvoice(), theme, std::nullopt, c.copy);
      EXPECT_EQ(tools::info(pdf).pages, c.pages);
      const QString text = tools::text(pdf);
      for (const char* e : c.expected) EXPECT_TRUE(text.contains(e)) << e << "\n" << text.toStdString();
      for (const char* a : c.absent) EXPECT_FALSE(text.contains(a)) << a;
    }
  }
}

// Whichever form a date was stored in, every layout prints it as dd/MM/yyyy.
TEST_F(InvoiceLayoutTest, EveryLayoutPrintsTheDateAsDayMonthYear) {
  for (const char* stored : {"2026-12-16", "16/12/2026"}) {
    Invoice bill = twoLineInvoice();
    bill.date = stored;
    Invoice payment = paymentIn({});
    payment.date = stored;
    // The pairs point at the two documents above instead of copying them, so those must live as
    // long as this array.
    const std::pair<const char*, const Invoice*> prints[] = {
        {"GST Theme 1", &bill},     {"GST Theme 2", &bill},           {"GST Theme 3", &bill},
        {"GST Theme 4", &bill},     {"GST Theme 2 (Landscape)", &bill}, {"Thermal Receipt", &bill},
        {"Thermal 2-Inch (58mm)", &bill}, {"GST Theme 2", &payment},    {"Thermal Receipt", &payment},
    };
    books.settings["print_acknowledgement"] = "true";
    for (const auto& [theme, doc] : prints) {
      SCOPED_TRACE(std::string(stored) + " / " + theme);
      const QString text = squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), *doc, theme)));
      EXPECT_TRUE(text.contains("Date: 16/12/2026")) << text.toStdString();
      // Finding the right date once is not enough: the stored ISO form must not show up anywhere
      // else on the print.
      EXPECT_FALSE(text.contains("2026-12-16"));
    }
  }
}

// A company that keeps no bank prints no bank line: nothing stands for the details it lacks.
TEST_F(InvoiceLayoutTest, NoBankPrintsNoBankDetails) {
  Business noBank = shreeTraders();
  noBank.bankName.reset();
  noBank.bankAccountNo = QString();
  noBank.bankIfsc.reset();
  // Copied while the other details are already gone, so only the account number is left. The IFSC
  // label must then stay away and no filler may take its place.
  Business accountOnly = noBank;
  accountOnly.bankAccountNo = QStringLiteral("50100012345678");
  for (const char* theme : {"GST Theme 1", "GST Theme 2", "GST Theme 3", "GST Theme 4", "GST Theme 2 (Landscape)"}) {
    SCOPED_TRACE(theme);
    const QString none =
        squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(noBank, twoLineInvoice(), theme)));
    for (const char* absent : {"N/A", "Bank:", "IFSC:", "A/C:"}) EXPECT_FALSE(none.contains(absent)) << absent;
    const QString one =
        squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(accountOnly, twoLineInvoice(), theme)));
    EXPECT_FALSE(one.contains("N/A"));
    EXPECT_FALSE(one.contains("IFSC:"));
  }
}

// A 58 mm roll prints on 48 mm, with the 80 mm roll's parts and the same clear edge.
TEST_F(InvoiceLayoutTest, TheTwoInchRollPrintsFortyEightMillimetres) {
  Invoice inv = twoLineInvoice();
  inv.items.push_back(line("Extra long item name that wraps across the whole width of the roll", 12.5, 1234.5, 18));
  totalUp(inv, 0);
  const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, "Thermal 2-Inch (58mm)");
  const tools::Info info = tools::info(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.pageSize.width(), 48 * 72 / 25.4, 0.01);
  const QString text = squeezed(tools::text(pdf));
  for (const char* expected : {"SHREE TRADERS", "Bill: INV-001", "GRAND TOTAL", "INR 19,766.88", "Balance Due", "Thank you! Visit again!"})
    EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
  const double margin = 3 * 72 / 25.4;
  for (const tools::Word& w : tools::words(pdf)) {
    EXPECT_GE(w.box.left(), margin - 0.01) << w.text.toStdString();
    EXPECT_LE(w.box.right(), info.pageSize.width() - margin + 0.01) << w.text.toStdString();
  }
  // The narrower strip must still leave the QR code large enough to be decoded.
  EXPECT_EQ(tools::decodeQr(tools::renderPng(pdf, 1, 300, zelk::test::homeDir() + "/roll58.png")).size(), 1);
  render(pdf, "theme_thermal_58mm");
}

}  // namespace
