#include "services/pdf_invoice_service.h"

#include "invoice_fixtures.h"
#include "screens/settings/invoice_preview_picture.h"
#include "support/fake_platform.h"
#include "support/pdf_tools.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

namespace tools = zelk::test::pdf;
using namespace invoice_fixtures;

// The two names clean the number differently: the job name also turns spaces into underscores,
// while the shared name keeps them, so "SO 12" gives "Invoice_SO_12.pdf" but "SO 12.pdf".
// Replacement is one for one and runs are not collapsed: the pair `?"` in the third case becomes
// two underscores.
TEST(InvoiceFileNames, PrintSaveAndShareNamesKeepWhatFileSystemsAccept) {
  struct Case {
    const char* number;
    const char* job;
    const char* shared;
  };
  const Case cases[] = {
      {"INV/24-25/007", "Invoice_INV_24-25_007.pdf", "INV_24-25_007.pdf"},
      {"SO 12", "Invoice_SO_12.pdf", "SO 12.pdf"},
      {"A:B*C?\"D\"<E>|F\\G", "Invoice_A_B_C__D__E__F_G.pdf", "A_B_C__D__E__F_G.pdf"},
      {"INV-001", "Invoice_INV-001.pdf", "INV-001.pdf"},
  };
  for (const Case& c : cases) {
    Invoice inv;
    inv.invoiceNumber = c.number;
    EXPECT_EQ(PdfInvoiceService::printJobName(inv).toStdString(), c.job);
    EXPECT_EQ(PdfInvoiceService::sharedFileName(inv).toStdString(), c.shared);
  }
}

TEST(InvoicePrintFormats, ThemeNameChoosesThePaperOffered) {
  struct Case {
    const char* theme;
    double width;
    double height;
    double margin;
  };
  // Sizes are in points, 72 to an inch of 25.4 mm: an 80 mm roll is 80 * 72 / 25.4 = 226.77 wide
  // and a 58 mm roll 164.41. Rolls are expected with height 0 instead of a page length. "POS Roll"
  // shows that neither word selects roll paper; it gets the same A4 portrait as "GST Theme 4".
  const Case cases[] = {
      {"GST Theme 2 (Landscape)", 841.89, 595.28, 56.69}, {"Thermal Receipt", 226.77, 0, 14.17},
      {"Thermal 3-Inch (80mm)", 226.77, 0, 14.17},         {"Thermal 2-Inch (58mm)", 164.41, 0, 14.17},
      {"POS Roll", 595.28, 841.89, 56.69},
      {"GST Theme 4", 595.28, 841.89, 56.69},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    const zelk::PrintFormat f = PdfInvoiceService::printFormatFor(c.theme);
    EXPECT_NEAR(f.sizePoints.width(), c.width, 0.01);
    EXPECT_NEAR(f.sizePoints.height(), c.height, 0.01);
    EXPECT_NEAR(f.marginPoints, c.margin, 0.01);
  }
}

TEST(InvoicePreviewThemes, PreviewAndSettingsNamesMeetInOneTable) {
  // The last three rows pin the fallbacks: a thermal name without a known width becomes "Thermal
  // Receipt", and a name that matches nothing becomes "GST Theme 2". Matching is case-sensitive,
  // so "gst theme 3" counts as unknown.
  const std::pair<const char*, const char*> cases[] = {
      {"GST Theme 4", "GST Theme 4"},
      {"GST Theme 2 (Landscape)", "GST Theme 2 (Landscape)"},
      {"Landscape Theme 2", "GST Theme 2 (Landscape)"},
      {"Thermal 3-Inch (80mm)", "Thermal Receipt"},
      {"Thermal 2-Inch (58mm)", "Thermal 2-Inch (58mm)"},
      {"Thermal Roll", "Thermal Receipt"},
      {"Simple Theme", "GST Theme 2"},
      {"gst theme 3", "GST Theme 2"},
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(PdfInvoiceService::previewThemeFor(given).toStdString(), shown) << given;
  // Must be an ASSERT: a shorter list has to end the test before entries 4 and 5 are indexed
  // below.
  ASSERT_EQ(PdfInvoiceService::previewThemes().size(), 7u);
  EXPECT_EQ(PdfInvoiceService::previewThemes()[4].label, "Thermal Receipt (POS 3-Inch)");
  EXPECT_EQ(PdfInvoiceService::previewThemes()[5].label, "Thermal Receipt (POS 2-Inch)");
}

class InvoicePrintingTest : public PdfInvoiceServiceTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so the fake is in place before the test
  // body runs and is released after it.
  zelk::test::ScopedFakePlatform platform;
};

TEST_F(InvoicePrintingTest, DirectPrintHandsTheBytesWithJobNameAndPaper) {
  PdfInvoiceService::printInvoice(shreeTraders(), twoLineInvoice(), "GST Theme 2");
  PdfInvoiceService::printInvoice(shreeTraders(), twoLineInvoice(), "Thermal Receipt");
  ASSERT_EQ(platform.printing->jobNames, (QStringList{"Invoice_INV-001.pdf", "Invoice_INV-001.pdf"}));
  // Stops the test before the recorded lists are indexed; entry 0 is the A4 print and entry 1 the
  // roll.
  ASSERT_EQ(platform.printing->formats.size(), 2);
  EXPECT_EQ(platform.printing->formats[0], PdfInvoiceService::printFormatFor("GST Theme 2"));
  EXPECT_NEAR(platform.printing->formats[0].sizePoints.width(), 595.28, 0.01);
  EXPECT_NEAR(platform.printing->formats[1].sizePoints.width(), 226.77, 0.01);
  EXPECT_EQ(tools::info(platform.printing->printed[0]).pages, 1);
  // The PDF page is narrower than the paper offered for it: 204.09 points is 72 mm, on a roll of
  // 80 mm (226.77 points).
  EXPECT_NEAR(tools::info(platform.printing->printed[1]).pageSize.width(), 204.09, 0.01);

  // The 58 mm roll is a paper of its own, with 48 mm of print.
  PdfInvoiceService::printInvoice(shreeTraders(), twoLineInvoice(), "Thermal 2-Inch (58mm)");
  ASSERT_EQ(platform.printing->formats.size(), 3);
  EXPECT_EQ(platform.printing->formats[2].name, "Roll 58mm");
  // 48 * 72 / 25.4 is about 136.06 points, against 164.41 for the full 58 mm paper.
  EXPECT_NEAR(tools::info(platform.printing->printed[2]).pageSize.width(), 48 * 72 / 25.4, 0.01);

  // A failed outcome from the platform has to reach the caller as an exception, since
  // `printInvoice` is called here with no result to inspect.
  platform.printing->answer = zelk::PrintOutcome::failed;
  EXPECT_THROW(PdfInvoiceService::printInvoice(shreeTraders(), twoLineInvoice(), "GST Theme 2"), std::runtime_error);
}

TEST_F(InvoicePrintingTest, ShareWritesTheNamedFileAndDownloadSavesIntoDownloads) {
  Invoice inv = twoLineInvoice();
  inv.invoiceNumber = "INV/24-25/007";
  zelk::test::ScopedDesktop desktop;
  desktop.shell.downloads = zelk::test::downloadsDir();
  const auto outcome = PdfInvoiceService::shareInvoice(shreeTraders(), inv, "GST Theme 2");
  // Compared before the loop below shares more documents, while the list should hold just this one
  // path.
  ASSERT_EQ(desktop.shell.revealed, QStringList{outcome.path});
  const QString shared = outcome.path;
  EXPECT_EQ(QFileInfo(shared).fileName(), "INV_24-25_007.pdf");
  // The message quotes the invoice number as entered, slashes included, but the file by its
  // cleaned name.
  EXPECT_EQ(PdfInvoiceService::shareMessage(inv, outcome),
            "The text \"Invoice #INV/24-25/007\" is on the clipboard and INV_24-25_007.pdf is shown in its folder.");
  QFile file(shared);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF"));
  // The clipboard names the document's own kind.
  const std::pair<InvoiceType, const char*> kinds[] = {{InvoiceType::paymentIn, "Payment Receipt #REC-001"},
                                                       {InvoiceType::purchase, "Purchase Bill #PUR-002"},
                                                       {InvoiceType::paymentOut, "Payment Voucher #PAY-003"},
                                                       {InvoiceType::saleReturn, "Credit Note #CN-004"}};
  for (const auto& [type, text] : kinds) {
    Invoice other = twoLineInvoice();
    other.type = type;
    // Takes what follows the first '#', so "Payment Receipt #REC-001" yields the number "REC-001"
    // and one string serves as both input and expected clipboard text.
    other.invoiceNumber = QString::fromLatin1(text).section('#', 1);
    PdfInvoiceService::shareInvoice(shreeTraders(), other, "GST Theme 2");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(text));
  }

  // A download is named like a print job, with the "Invoice_" prefix that the shared file lacks.
  const QString saved = PdfInvoiceService::downloadInvoice(shreeTraders(), inv, "GST Theme 1");
  EXPECT_EQ(QFileInfo(saved).fileName(), "Invoice_INV_24-25_007.pdf");
  EXPECT_TRUE(saved.startsWith(zelk::test::downloadsDir())) << saved.toStdString();
  EXPECT_TRUE(QFileInfo::exists(saved));
}

}  // namespace

namespace {

// The print page's live preview and the printed invoice, over the same print settings.
class PrintSettingsTest : public PdfInvoiceServiceTest {
 protected:
  QString previewText() {
    zelk::PreviewInputs inputs;
    inputs.details.name = QStringLiteral("Shree Traders");
    inputs.details.email = QStringLiteral("accounts@shreetraders.in");
    inputs.details.phone = QStringLiteral("9876543210");
    // Settings are stored as strings, so "true" and "false" are turned into real booleans for the
    // preview; other values pass through as text. A missing key arrives as an empty string, not as
    // false. The explicit QVariant return type lets the lambda return either kind.
    inputs.choices = zelk::PreviewChoices::from([this](const QString& key) -> QVariant {
      const QString value = books.settings.value(key);
      if (value == "true" || value == "false") return value == "true";
      return value;
    });
    QStringList texts;
    zelk::InvoicePreviewPicture::build(QStringLiteral("GST Theme 2"), inputs, &texts);
    return texts.join('\n');
  }
  QString documentText(const QString& theme = QStringLiteral("GST Theme 2"), std::optional<double> total = {}) {
    Invoice inv = twoLineInvoice();
    // The fractional quantities add up to 2.5 + 1.25 = 3.75, the figure the `print_total_qty` case
    // looks for as "Total 3.75".
    inv.items = {line("Basmati Rice 5kg", 2.5, 500, 18), line("Toor Dal 1kg", 1.25, 120, 5)};
    totalUp(inv, 500);
    // The discount and the optional total are set after `totalUp`, so the generator receives
    // exactly these values whatever the items add up to.
    inv.discountAmount = 20;
    if (total) inv.grandTotal = *total;
    return squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, theme)));
  }
};

TEST_F(PrintSettingsTest, EverySwitchOfThePreviewReachesThePrintedInvoice) {
  struct Case {
    const char* key;
    const char* inPreview;
    const char* inDocument;
  };
  // The preview and the document have separate expected texts because their wording and sample
  // figures differ. A text must come from its own switch alone: if another part of the page also
  // printed it, the "off" pass would fail.
  const std::vector<Case> cases{
      {"print_email", "Email: accounts@shreetraders.in", "Email: accounts@shreetraders.in"},
      {"print_payment_mode", "Payment Mode:", "Payment Mode:"},
      {"print_terms", "Terms and conditions", "Terms and conditions"},
      {"print_received_amount", "Received", "Received Rs."},
      {"print_balance_amount", "Balance", "Balance Due"},
      {"print_tax_details", "Tax type", "Tax type"},
      {"print_you_saved", "You Saved", "You Saved"},
      {"print_original_duplicate", "ORIGINAL FOR RECIPIENT", "ORIGINAL FOR RECIPIENT"},
      {"print_total_qty", "2 + 1", "Total 3.75"},
  };
  for (const Case& switched : cases) {
    for (const bool on : {true, false}) {
      SCOPED_TRACE(std::string(switched.key) + (on ? " on" : " off"));
      // Starts each pass from the same state: everything on, then one switch overwritten. The
      // order matters, as the loop over all cases would otherwise set the tested key back to
      // "true".
      books.settings.clear();
      books.settings.insert("print_copy_original_text", "ORIGINAL FOR RECIPIENT");
      for (const Case& c : cases) books.settings.insert(c.key, "true");
      books.settings.insert(switched.key, on ? "true" : "false");
      const QString preview = previewText();
      const QString document = documentText();
      // Comparing with `on` checks both directions: the text must appear when switched on and
      // vanish when switched off.
      EXPECT_EQ(preview.contains(switched.inPreview), on) << preview.toStdString();
      EXPECT_EQ(document.contains(switched.inDocument), on) << document.toStdString();
    }
  }
}

TEST_F(PrintSettingsTest, TheDescriptionAndTheWordsOfTheAmountReachThePrintedInvoice) {
  // With no settings stored the description column is printed, so it takes an explicit "false" to
  // hide it.
  books.settings.clear();
  EXPECT_TRUE(documentText().contains("Description"));
  books.settings.insert("print_description", "false");
  EXPECT_FALSE(documentText().contains("Description"));

  // The amount in words of every layout that prints it follows "Amount in Words".
  for (const char* theme : {"GST Theme 1", "GST Theme 2", "GST Theme 3", "GST Theme 4", "GST Theme 2 Landscape"}) {
    SCOPED_TRACE(theme);
    books.settings.insert("print_amount_in_words", "Indian");
    // 2345678 tells the two systems apart: it is 23 lakh and some in Indian words, but 2 million
    // and some in international ones. That is why each wording is also checked for the absence of
    // the other's word.
    const QString indian = documentText(QString::fromLatin1(theme), 2345678);
    EXPECT_TRUE(indian.contains("Lakh")) << indian.toStdString();
    EXPECT_FALSE(indian.contains("Million"));
    books.settings.insert("print_amount_in_words", "International");
    const QString international = documentText(QString::fromLatin1(theme), 2345678);
    EXPECT_TRUE(international.contains("Million")) << international.toStdString();
    EXPECT_FALSE(international.contains("Lakh"));
  }
}

}  // namespace
