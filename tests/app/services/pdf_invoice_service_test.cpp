/*
 * Covers how an invoice becomes a PDF: the choice of layout, the prepared document with its title,
 * addresses, images, branding and payment link, and the finished pages. Tests of the prepared
 * document compare fields of what prepare returns; tests of the pages generate the bytes and read
 * them back as text, page sizes and rendered pictures. Settings and party records come from the
 * fixture's books, which the service consults anew on each call, so a test fills them first and
 * may change them between calls. The layout choice depends on kind and theme name alone and needs
 * no fixture.
 */
#include "services/pdf_invoice_service.h"

#include "invoice_fixtures.h"

#include "support/pdf_tools.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

namespace tools = zelk::test::pdf;
using namespace invoice_fixtures;
using Layout = PdfInvoiceService::Layout;

// A thermal theme decides the layout for payments too; with a GST theme a payment gets the payment
// receipt instead. Theme names are matched with their case, so "gst theme 4" is unknown, and an
// unknown name falls back to GST Theme 2.
TEST(PdfInvoiceDispatch, ThemeNameAndTypeChooseTheLayout) {
  struct Case {
    InvoiceType type;
    const char* theme;
    Layout layout;
  };
  const Case cases[] = {
      {InvoiceType::paymentIn, "GST Theme 4", Layout::paymentReceipt},
      {InvoiceType::paymentOut, "GST Theme 2", Layout::paymentReceipt},
      {InvoiceType::paymentIn, "Thermal Roll", Layout::thermalReceipt},
      {InvoiceType::paymentOut, "Thermal Receipt", Layout::thermalReceipt},
      {InvoiceType::sale, "GST Theme 4", Layout::gstTheme4},
      {InvoiceType::sale, "gst theme 4", Layout::gstTheme2},
      {InvoiceType::sale, "GST Theme 3", Layout::gstTheme3},
      {InvoiceType::estimate, "GST Theme 1", Layout::gstTheme1},
      {InvoiceType::sale, "GST Theme 2 (Landscape)", Layout::gstTheme2Landscape},
      {InvoiceType::sale, "Thermal Receipt", Layout::thermalReceipt},
      {InvoiceType::sale, "Thermal Roll", Layout::thermalReceipt},
      {InvoiceType::sale, "Thermal 3-Inch (80mm)", Layout::thermalReceipt},
      {InvoiceType::sale, "Thermal 2-Inch (58mm)", Layout::thermalReceipt58},
      {InvoiceType::paymentIn, "Thermal 2-Inch (58mm)", Layout::thermalReceipt58},
      {InvoiceType::sale, "GST Theme 2", Layout::gstTheme2},
      {InvoiceType::deliveryChallan, "Something else", Layout::gstTheme2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PdfInvoiceService::layoutFor(c.type, c.theme), c.layout) << c.theme << " " << invoiceTypeName(c.type).toStdString();
  }
}

// Sale and job work read as a tax invoice unless GST is switched off or the composite scheme is
// on, when they become a bill of supply. The estimate keeps its title with GST off. A title from
// the caller replaces the chosen one, but the cancelled mark is still added to it.
TEST_F(PdfInvoiceServiceTest, TitleFollowsTheKindTheGstSettingsAndTheCancelledMark) {
  struct Case {
    InvoiceType type;
    const char* enableGst;  // nullptr: not stored
    const char* composite;
    bool cancelled;
    std::optional<QString> callerTitle;
    const char* title;
  };
  const Case cases[] = {
      {InvoiceType::sale, nullptr, nullptr, false, {}, "TAX INVOICE"},
      {InvoiceType::sale, nullptr, nullptr, true, {}, "TAX INVOICE (CANCELLED)"},
      {InvoiceType::sale, "false", nullptr, false, {}, "BILL OF SUPPLY"},
      {InvoiceType::sale, "true", "true", false, {}, "BILL OF SUPPLY"},
      {InvoiceType::jobWork, "true", "true", false, {}, "BILL OF SUPPLY"},
      {InvoiceType::jobWork, nullptr, nullptr, false, {}, "TAX INVOICE"},
      {InvoiceType::estimate, "false", nullptr, false, {}, "ESTIMATE / QUOTATION"},
      {InvoiceType::proforma, nullptr, nullptr, false, {}, "PROFORMA INVOICE"},
      {InvoiceType::saleOrder, nullptr, nullptr, false, {}, "SALE ORDER"},
      {InvoiceType::deliveryChallan, nullptr, nullptr, false, {}, "DELIVERY CHALLAN"},
      {InvoiceType::saleReturn, nullptr, nullptr, false, {}, "CREDIT NOTE"},
      {InvoiceType::purchase, nullptr, nullptr, false, {}, "PURCHASE BILL"},
      {InvoiceType::purchaseReturn, nullptr, nullptr, false, {}, "DEBIT NOTE"},
      {InvoiceType::purchaseOrder, nullptr, nullptr, false, {}, "PURCHASE ORDER"},
      {InvoiceType::paymentIn, nullptr, nullptr, false, {}, "PAYMENT RECEIPT"},
      {InvoiceType::paymentOut, nullptr, nullptr, false, {}, "PAYMENT VOUCHER"},
      {InvoiceType::expense, nullptr, nullptr, false, {}, "EXPENSE VOUCHER"},
      {InvoiceType::deliveryChallan, nullptr, nullptr, true, QString("Delivery Challan"), "Delivery Challan (CANCELLED)"},
  };
  for (const Case& c : cases) {
    // The settings are emptied for each case so that none inherits a key from the one before. An
    // absent enable_gst counts as switched on, as the first case shows.
    books.settings.clear();
    if (c.enableGst) books.settings["enable_gst"] = c.enableGst;
    if (c.composite) books.settings["composite_scheme"] = c.composite;
    Invoice inv = twoLineInvoice();
    inv.type = c.type;
    inv.isCancelled = c.cancelled;
    EXPECT_EQ(PdfInvoiceService::prepare(shreeTraders(), inv, c.callerTitle).documentTitle.toStdString(), c.title);
  }
}

TEST_F(PdfInvoiceServiceTest, UpiLinkAsksForWhatIsStillDue) {
  Invoice inv = twoLineInvoice();
  inv.balanceDue = 250.5;
  // The link must name the payee by the business record, so this printed-name override has to
  // leave it alone. The amount is always written with two decimals: 250.5 becomes 250.50.
  books.settings["print_company_name_text"] = "Acme Stores";
  EXPECT_EQ(PdfInvoiceService::prepare(shreeTraders(), inv).upiPaymentLink.value_or("none").toStdString(),
            "upi://pay?pa=shreetraders@okhdfc&pn=Shree%20Traders&am=250.50&cu=INR&tn=Bill%20INV-001");

  inv.paidAmount = inv.grandTotal;
  inv.balanceDue = 0;
  EXPECT_FALSE(PdfInvoiceService::prepare(shreeTraders(), inv).upiPaymentLink) << "a settled bill asks for nothing";

  // Without a UPI id there is no one to pay, so no link is made even though this bill has a sum
  // due.
  Business noUpi = shreeTraders();
  noUpi.upiId = QString();
  EXPECT_FALSE(PdfInvoiceService::prepare(noUpi, twoLineInvoice()).upiPaymentLink);
}

// An override is trimmed and then replaces the business's own detail, and one that is blank after
// trimming is ignored. Switching a detail off beats its override: print_phone is false, so the
// phone is empty although a replacement text is set.
TEST_F(PdfInvoiceServiceTest, PrintOverridesReplaceTrimOrBlankTheBusinessDetails) {
  books.settings = {{"print_company_name_text", "  Acme Stores  "},
                    {"print_address_text", "   "},
                    {"print_phone", "false"},
                    {"print_phone_text", "1111111111"},
                    {"print_gstin_text", "29AAAAA0000A1Z5"},
                    {"print_signature_text", "Proprietor"}};
  const PreparedInvoiceDocument doc = PdfInvoiceService::prepare(shreeTraders(), twoLineInvoice());
  EXPECT_EQ(doc.printBusiness.name, "Acme Stores");
  EXPECT_EQ(doc.printBusiness.address.value_or("none"), "12 MG Road, Pune");
  EXPECT_EQ(doc.printBusiness.phone, "");
  EXPECT_EQ(doc.printBusiness.gstin.value_or("none"), "29AAAAA0000A1Z5");
  EXPECT_EQ(doc.printBusiness.upiId, shreeTraders().upiId);
  EXPECT_EQ(doc.signatureText, "Proprietor");

  // A blank signature text falls back to the default wording. Hiding the branding does not clear
  // its type, which keeps its default.
  books.settings = {{"print_signature_text", "   "}, {"print_branding", "false"}};
  const PreparedInvoiceDocument plain = PdfInvoiceService::prepare(shreeTraders(), twoLineInvoice());
  EXPECT_EQ(plain.signatureText, "Authorized Signatory");
  EXPECT_FALSE(plain.showBranding);
  EXPECT_EQ(plain.brandingType, "zelkbooks");
}

// Images and print overrides stand or fall together: one logo that cannot be decoded also discards
// the valid signature image, the signature text and the printed name. The document then uses the
// plain business record and defaults instead of failing.
TEST_F(PdfInvoiceServiceTest, UndecodableLogoDropsImagesAndOverridesButStillPrints) {
  books.settings = {{"company_logo_base64", "%%% not base64 %%%"},
                    {"signature_image_base64", pngBase64({40, 20}, Qt::blue)},
                    {"print_signature_text", "Proprietor"},
                    {"print_company_name_text", "Acme Stores"}};
  Invoice inv = twoLineInvoice();
  const PreparedInvoiceDocument doc = PdfInvoiceService::prepare(shreeTraders(), inv);
  EXPECT_FALSE(doc.companyLogo);
  EXPECT_FALSE(doc.signatureImage);
  EXPECT_EQ(doc.signatureText, "Authorized Signatory");
  EXPECT_EQ(doc.printBusiness.name, "Shree Traders");

  const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv);
  EXPECT_EQ(tools::info(pdf).pages, 1);
  EXPECT_TRUE(tools::text(pdf).contains("SHREE TRADERS"));

  // Bytes that are Base64 but no picture fail the same way.
  books.settings["company_logo_base64"] = QString::fromLatin1(QByteArray("plain words").toBase64());
  EXPECT_FALSE(PdfInvoiceService::prepare(shreeTraders(), inv).companyLogo);
}

// The active company reads its settings under the plain keys, and another company under keys that
// end in its id, such as company_logo_base64_2. The two logos differ in size so that the size
// tells which one was picked.
TEST_F(PdfInvoiceServiceTest, EachCompanyPrintsItsOwnDetails) {
  Business a = shreeTraders();
  Business b = shreeTraders();
  b.id = 2;
  b.name = "Ganesh Agencies";
  b.gstin = "29GGGGG1111G1Z1";
  books.settings = {{"active_business_id", "1"},
                    {"company_logo_base64", pngBase64({32, 32}, Qt::red)},
                    {"company_logo_base64_2", pngBase64({16, 16}, Qt::green)},
                    {"print_company_name_text", "Shree Traders Pvt Ltd"},
                    {"print_gstin_text", "27ABCDE1234F1Z5"}};
  const PreparedInvoiceDocument forA = PdfInvoiceService::prepare(a, twoLineInvoice());
  EXPECT_EQ(forA.printBusiness.name, "Shree Traders Pvt Ltd");
  ASSERT_TRUE(forA.companyLogo);
  EXPECT_EQ(forA.companyLogo->size(), QSize(32, 32));

  const PreparedInvoiceDocument forB = PdfInvoiceService::prepare(b, twoLineInvoice());
  // Company 2 has no print overrides of its own, so it prints its own record and not the overrides
  // stored for company 1.
  EXPECT_EQ(forB.printBusiness.name, "Ganesh Agencies");
  EXPECT_EQ(forB.printBusiness.gstin.value_or(""), "29GGGGG1111G1Z1");
  ASSERT_TRUE(forB.companyLogo);
  EXPECT_EQ(forB.companyLogo->size(), QSize(16, 16));

  // With its own key gone, company 2 gets no logo at all; falling back to the plain key would
  // print another company's picture.
  books.settings.remove("company_logo_base64_2");
  EXPECT_FALSE(PdfInvoiceService::prepare(b, twoLineInvoice()).companyLogo) << "A's logo on B's invoice";
}

// An address on the invoice wins, then one from the party found by id, or by name when there is no
// id. If there is still no ship-to address, the billing address is used for it.
TEST_F(PdfInvoiceServiceTest, AddressesComeFromTheInvoiceThenThePartyRecords) {
  Party byId;
  byId.id = 11;
  byId.name = "Ramesh Kirana Store";
  byId.address = "Party billing";
  byId.shippingAddress = QStringLiteral("Party shipping");
  Party byName;
  byName.id = 12;
  byName.name = "  Mohan Traders ";
  byName.address = "Mohan billing";
  books.parties = {byId, byName};

  struct Case {
    const char* name;
    std::optional<qint64> partyId;
    QString partyName;
    std::optional<QString> billing;
    std::optional<QString> shipping;
    std::optional<QString> billTo;
    std::optional<QString> shipTo;
  };
  const Case cases[] = {
      {"both on the invoice", 11, "x", QString("Inv bill"), QString("Inv ship"), QString("Inv bill"), QString("Inv ship")},
      {"party by id fills blanks", 11, "x", QString("  "), std::nullopt, QString("Party billing"), QString("Party shipping")},
      {"party by name keeps an empty billing", std::nullopt, "mohan traders", QString(""), std::nullopt, QString(""),
       QString("Mohan billing")},
      {"no party: ship-to copies bill-to", 99, "Nobody", QString("Own bill"), QString(""), QString("Own bill"), QString("Own bill")},
      {"nothing anywhere", std::nullopt, "Nobody", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Invoice inv = twoLineInvoice();
    inv.partyId = c.partyId;
    inv.partyName = c.partyName;
    inv.billingAddress = c.billing;
    inv.shippingAddress = c.shipping;
    const PreparedInvoiceDocument doc = PdfInvoiceService::prepare(shreeTraders(), inv);
    EXPECT_EQ(doc.billToAddress, c.billTo);
    EXPECT_EQ(doc.shipToAddress, c.shipTo);
  }

  // A failing party read still gives a document with the invoice's own addresses.
  PdfInvoiceService::Sources failing;
  failing.setting = [](const QString&) { return std::optional<QString>(); };
  failing.partyById = [](qint64) -> std::optional<Party> { throw std::runtime_error("database is locked"); };
  failing.allParties = []() -> std::vector<Party> { throw std::runtime_error("database is locked"); };
  // From here prepare reads from these sources instead of the fixture's books. Both party lookups
  // throw, and prepare must absorb that and go on.
  PdfInvoiceService::setSources(failing);
  Invoice inv = twoLineInvoice();
  inv.partyId = 11;
  inv.shippingAddress.reset();
  // With the shipping address cleared and no party to ask, ship-to takes the invoice's billing
  // address.
  EXPECT_EQ(PdfInvoiceService::prepare(shreeTraders(), inv).shipToAddress.value_or(""), "45 Station Road, Nashik");
}

TEST_F(PdfInvoiceServiceTest, TwoLineInvoiceIsOneA4PageWithTaxHalvesWordsAndAPayableQr) {
  const Invoice inv = twoLineInvoice();
  const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv);
  const tools::Info info = tools::info(pdf);
  EXPECT_EQ(info.pages, 1);
  // These are the A4 measures, 210 by 297 mm, in points of 1/72 inch.
  EXPECT_NEAR(info.pageSize.width(), 595.28, 0.01);
  EXPECT_NEAR(info.pageSize.height(), 841.89, 0.01);

  const QString text = squeezed(tools::text(pdf));
  // Tax is split into two equal halves: 18% of 1000 gives 90 + 90 and 5% of 360 gives 9 + 9. The
  // total is 1000 + 180 + 360 + 18 = 1558, and 500 received leaves 1058 due.
  for (const char* expected : {"TAX INVOICE", "SHREE TRADERS", "GSTIN : 27ABCDE1234F1Z5, State : Maharashtra",
                               "Ph. no.: 9876543210 Email: accounts@shreetraders.in", "Invoice No.: INV-001",
                               "Date: 15/12/2026", "Contact No.: 9123456780", "GSTIN: 27PQRSX6789K1Z2",
                               "SGST Rs. 1,000.00 9.0% Rs. 90.00", "CGST Rs. 1,000.00 9.0% Rs. 90.00",
                               "SGST Rs. 360.00 2.5% Rs. 9.00", "CGST Rs. 360.00 2.5% Rs. 9.00", "(9.0%)", "(2.5%)",
                               "One Thousand Five Hundred Fifty Eight Rupees Only", "Payment Mode: UPI",
                               "Bank: HDFC Bank", "A/C: 50100012345678", "IFSC: HDFC0001234", "Balance Due Rs. 1,058.00",
                               "Received Rs. 500.00", "Sale Description", "Authorized Signatory", "Powered by Brenvale"}) {
    EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
  }
  EXPECT_FALSE(text.contains("Discount Rs.")) << "no summary discount line without a discount";
  EXPECT_FALSE(text.contains("Due Date")) << "the record has no due date to print";
  // Two items are followed by numbered empty rows up to 5. The pattern wants the number alone on
  // its line, so a digit inside an amount or a date cannot satisfy it.
  for (const char* filler : {"3", "4", "5"}) {
    EXPECT_TRUE(QRegularExpression(QString(R"((?m)^\s*%1\s*$)").arg(filler)).match(text).hasMatch()) << "filler row " << filler;
  }

  for (const QString& font : tools::fonts(pdf)) {
    EXPECT_TRUE(QRegularExpression(R"(\syes\s+\S+\s+\S+)").match(font).hasMatch()) << font.toStdString();
  }

  // The page is rendered at 300 dpi and the code is read from the picture, which tests what a
  // phone would scan and not just the link text. Comparing with a one-entry list also means no
  // second code on the page.
  const QString png = tools::renderPng(pdf, 1, 300, zelk::test::outputDir() + "/gst_theme2_two_lines.png");
  EXPECT_EQ(tools::decodeQr(png),
            QStringList{"upi://pay?pa=shreetraders@okhdfc&pn=Shree%20Traders&am=1058.00&cu=INR&tn=Bill%20INV-001"});
}

TEST_F(PdfInvoiceServiceTest, QuantitiesAndRatesPrintAsStored) {
  Invoice inv = twoLineInvoice();
  // Half of 0.25% is 0.125%, so a rate rounded to one or two decimals would be wrong in print. The
  // quantities add up to 2.5 + 1.125 = 3.625, which needs three decimals as well.
  inv.items = {line("Loose Sugar", 2.5, 44, 0.25, "KG"), line("Cashew", 1.125, 800, 18, "KG")};
  totalUp(inv, 0);
  const QString text = squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv)));
  for (const char* expected : {"2.5 KG", "1.125 KG", "(0.125%)", "0.125%", "3.625"}) {
    EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
  }
}

TEST_F(PdfInvoiceServiceTest, LongBillFlowsOverPagesWithEveryLineOnceAndTotalsLast) {
  Invoice inv = twoLineInvoice();
  inv.items.clear();
  // Padding the number to three digits keeps "Stock item 1" from matching inside "Stock item 10"
  // when the names are counted below.
  for (int i = 1; i <= 120; ++i) inv.items.push_back(line(QString("Stock item %1").arg(i, 3, 10, QChar('0')), 1, 10, 18));
  totalUp(inv, 0);
  const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv);
  const int pages = tools::info(pdf).pages;
  ASSERT_GT(pages, 2);
  for (const QSizeF& size : tools::pageSizes(pdf)) {
    EXPECT_NEAR(size.width(), 595.28, 0.01);
    EXPECT_NEAR(size.height(), 841.89, 0.01);
  }
  const QString all = tools::text(pdf);
  for (int i = 1; i <= 120; ++i) {
    const QString name = QString("Stock item %1").arg(i, 3, 10, QChar('0'));
    EXPECT_EQ(all.count(name), 1) << name.toStdString();
  }
  for (int p = 1; p <= pages; ++p) {
    const QString page = squeezed(tools::text(pdf, p, p));
    // The column header is required only on pages that carry items, as the last page may hold the
    // totals alone.
    if (page.contains("Stock item")) {
      EXPECT_TRUE(page.contains("Price/unit")) << "header on page " << p;
    }
    // This works in both directions: the totals must be on the last page and must not show up on
    // an earlier one.
    EXPECT_EQ(page.contains("Balance Due"), p == pages) << "page " << p;
    EXPECT_EQ(page.contains("Invoice Amount In Words"), p == pages) << "page " << p;
  }
  tools::renderPng(pdf, 2, 80, zelk::test::outputDir() + "/gst_theme2_long_page2.png");
  tools::renderPng(pdf, pages, 80, zelk::test::outputDir() + "/gst_theme2_long_last.png");
}

// Combines several fallbacks on one page. An empty custom branding title gives way to the business
// name, empty terms to a standard sentence, and empty notes drop their heading along with the
// text. The ampersand in the name must come through into the PDF as it is.
TEST_F(PdfInvoiceServiceTest, CancelledChallanWithLogoSignatureAndCustomBranding) {
  books.settings = {{"company_logo_base64", pngBase64({60, 40}, QColor("#F97316"))},
                    {"signature_image_base64", pngBase64({120, 40}, QColor("#1D4ED8"))},
                    {"print_branding_type", "custom"},
                    {"print_custom_branding_title", ""}};
  Business b = shreeTraders();
  b.name = "Shree Ganesh Traders & Sons";
  b.terms = "";
  Invoice inv = twoLineInvoice();
  inv.type = InvoiceType::deliveryChallan;
  inv.isCancelled = true;
  inv.notes = QStringLiteral("");
  const QByteArray pdf = PdfInvoiceService::generateDeliveryChallanPdf(b, inv);
  const QString text = squeezed(tools::text(pdf));
  // The challan entry point brings its own mixed-case title, unlike the upper-case one prepare
  // picks when no title is given.
  EXPECT_EQ(text.count("Delivery Challan (CANCELLED)"), 2) << "title and details heading";
  for (const char* expected : {"Challan No.: INV-001",
                               "Goods once sold will not be returned.", "Powered by Shree Ganesh Traders & Sons",
                               "Thank you for your business! Visit again.", "Shree Ganesh T"}) {
    EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
  }
  EXPECT_FALSE(text.contains("Sale Description")) << "empty notes print nothing";
  EXPECT_EQ(tools::info(pdf).pages, 1);
  tools::renderPng(pdf, 1, 110, zelk::test::outputDir() + "/gst_theme2_cancelled_challan.png");
}

}  // namespace
