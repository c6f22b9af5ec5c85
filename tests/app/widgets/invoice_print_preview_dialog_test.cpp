/*
 * Checks the print preview dialog against fake books, printer and desktop: which theme it opens
 * on, what it renders, what reaches the printer, and who may share or save. The dialog renders its
 * PDF when built and again when the theme box changes; tests read that document back as text, page
 * sizes and word boxes. The fake printer records job names, paper formats and documents in step,
 * so index 0 of each belongs to the same job. The last test runs every print setting through
 * preview and printer and compares the two.
 */
#include "widgets/invoice_print_preview_dialog.h"

#include "app/providers/state_fixture.h"
#include "app/services/invoice_fixtures.h"
#include "services/pdf_invoice_service.h"
#include "support/fake_platform.h"
#include "support/pdf_tools.h"
#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace tools = zelk::test::pdf;
using namespace invoice_fixtures;

class PrintPreviewTest : public zelk::test::StateTest {
 protected:
  void SetUp() override { books.install(); }
  // The service's sources are set through static calls and outlive the fixture, so they are put
  // back for the tests that follow.
  void TearDown() override { PdfInvoiceService::resetSources(); }
  FakeBooks books;
  zelk::test::ScopedFakePlatform platform;
  zelk::test::ScopedDesktop desktop;
};

TEST_F(PrintPreviewTest, OpensOnTheGivenThemeAndRerendersWhenSwitched) {
  InvoicePrintPreviewDialog dialog(shreeTraders(), twoLineInvoice(), "GST Theme 4");
  EXPECT_EQ(dialog.selectedTheme(), "GST Theme 4");
  // The box shows a longer label, while the id kept as its item data is what selectedTheme()
  // returns.
  EXPECT_EQ(dialog.themeBox()->currentText(), "GST Theme 4 (Detailed GST)");
  EXPECT_EQ(dialog.shownPageCount(), 1);
  EXPECT_TRUE(tools::text(dialog.shownPdf()).contains("Taxable Value")) << "the HSN summary of theme 4";
  dialog.resize(1000, 760);
  dialog.grab().save(zelk::test::outputDir() + "/invoice_print_preview.png");

  // Themes are looked up by id. Changing the index is enough to render again; no other call is
  // made before the new document is read.
  dialog.themeBox()->setCurrentIndex(dialog.themeBox()->findData("Thermal Receipt"));
  EXPECT_EQ(dialog.selectedTheme(), "Thermal Receipt");
  // Page sizes are in points, 72 to the inch: 204.09 is 72 mm, from 72 / 25.4 * 72.
  EXPECT_NEAR(tools::info(dialog.shownPdf()).pageSize.width(), 204.09, 0.01);

  // "Landscape Theme 2" is accepted as another name and turned into the id "GST Theme 2
  // (Landscape)". Its page is 841.89 points wide, the long side of A4.
  InvoicePrintPreviewDialog fromSettings(shreeTraders(), twoLineInvoice(), "Landscape Theme 2");
  EXPECT_EQ(fromSettings.selectedTheme(), "GST Theme 2 (Landscape)");
  EXPECT_NEAR(tools::info(fromSettings.shownPdf()).pageSize.width(), 841.89, 0.01);
}

TEST_F(PrintPreviewTest, PrintNowPrintsTheSelectedThemeOnItsPaper) {
  InvoicePrintPreviewDialog dialog(shreeTraders(), twoLineInvoice(), "GST Theme 2 (Landscape)");
  dialog.printNow();
  ASSERT_EQ(platform.printing->jobNames, QStringList{"Invoice_INV-001.pdf"});
  // The paper offered to the printer and the page inside the document are checked apart, since
  // either could be landscape without the other.
  EXPECT_NEAR(platform.printing->formats[0].sizePoints.width(), 841.89, 0.01);
  EXPECT_NEAR(tools::info(platform.printing->printed[0]).pageSize.width(), 841.89, 0.01);
}

// The copy an editor chose is what the preview shows and what it prints, on the 58 mm roll too.
// A print a screen starts opens the preview over it, on the theme it was given; without a
// screen it goes straight to the printer.
TEST_F(PrintPreviewTest, APrintFromAScreenOpensThePreviewAndWithoutOneGoesToThePrinter) {
  // With no parent widget the job is recorded as soon as print() returns, and no preview has to be
  // answered.
  InvoicePrintPreviewDialog::print(nullptr, shreeTraders(), twoLineInvoice(), "Thermal Receipt");
  ASSERT_EQ(platform.printing->jobNames, QStringList{"Invoice_INV-001.pdf"});
  EXPECT_EQ(platform.printing->formats[0], PdfInvoiceService::printFormatFor("Thermal Receipt"));

  QWidget screen;
  screen.show();
  QString previewed;
  QWidget* parent = nullptr;
  // Queued before print(), which holds the test until the preview closes. The step notes the theme
  // and the parent, then rejects the dialog so that print() can return.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<InvoicePrintPreviewDialog*>(w); d && d->isVisible()) {
        previewed = d->selectedTheme();
        parent = d->parentWidget();
        d->reject();
      }
    }
  });
  InvoicePrintPreviewDialog::print(&screen, shreeTraders(), twoLineInvoice(), "GST Theme 4");
  EXPECT_EQ(previewed, "GST Theme 4");
  EXPECT_EQ(parent, &screen);
  // The one job is still that of the first call, made without a screen.
  EXPECT_EQ(platform.printing->jobNames.size(), 1) << "the preview prints only when asked";
}

TEST_F(PrintPreviewTest, TheChosenCopyIsShownAndPrinted) {
  InvoicePrintPreviewDialog dialog(shreeTraders(), twoLineInvoice(), "Thermal 2-Inch (58mm)", nullptr, nullptr,
                                   QString("Duplicate"));
  EXPECT_EQ(dialog.selectedTheme(), "Thermal 2-Inch (58mm)");
  EXPECT_EQ(dialog.themeBox()->currentText(), "Thermal Receipt (POS 2-Inch)");
  // The page is 48 mm wide, about 136.06 points, although the paper is offered further down as
  // "Roll 58mm": the document covers the printed width, not the whole roll.
  EXPECT_NEAR(tools::info(dialog.shownPdf()).pageSize.width(), 48 * 72 / 25.4, 0.01);
  const QString shown = tools::text(dialog.shownPdf());
  EXPECT_TRUE(shown.contains("DUPLICATE FOR TRANSPORTER"));
  EXPECT_FALSE(shown.contains("ORIGINAL"));
  // The copy chosen in the constructor must carry over to the print without being given again.
  dialog.printNow();
  ASSERT_EQ(platform.printing->printed.size(), 1);
  EXPECT_EQ(platform.printing->formats[0].name, "Roll 58mm");
  const QString printed = tools::text(platform.printing->printed[0]);
  EXPECT_TRUE(printed.contains("DUPLICATE FOR TRANSPORTER"));
  EXPECT_FALSE(printed.contains("ORIGINAL"));
}

TEST_F(PrintPreviewTest, ACancelledPrintIsNoErrorAndAFailedOneIsSaid) {
  // Only a failure has a text; for a printed or a cancelled job the empty string means that no
  // message bar may appear at all.
  const std::vector<std::pair<zelk::PrintOutcome, QString>> cases{{zelk::PrintOutcome::printed, ""},
                                                                   {zelk::PrintOutcome::cancelled, ""},
                                                                   {zelk::PrintOutcome::failed,
                                                                    "Print error: the printer reported a failure"}};
  for (const auto& [outcome, expected] : cases) {
    SCOPED_TRACE(int(outcome));
    platform.printing->answer = outcome;
    // A new dialog for each outcome keeps a bar from one case out of the next.
    InvoicePrintPreviewDialog dialog(shreeTraders(), twoLineInvoice(), "GST Theme 2");
    dialog.printNow();
    QStringList shown;
    for (QLabel* bar : dialog.findChildren<QLabel*>("messageBar")) shown << bar->text();
    EXPECT_EQ(shown, expected.isEmpty() ? QStringList{} : QStringList{expected});
  }
}

TEST_F(PrintPreviewTest, SetDefaultStoresTheIdAndTheStateFollows) {
  AppProvider& state = makeState();
  InvoicePrintPreviewDialog dialog(shreeTraders(), twoLineInvoice(), "GST Theme 3", &state);
  dialog.setDefaultTheme();
  // The stored value is the theme's id, not the label in the box, and the state passed to the
  // dialog shows the new default without being loaded again.
  EXPECT_EQ(store.settings.value("print_theme"), "GST Theme 3");
  EXPECT_EQ(state.selectedPrintTheme(), "GST Theme 3");
}

TEST_F(PrintPreviewTest, TeamUserWithoutTheShareRightNeitherSharesNorSaves) {
  SyncUser clerk;
  clerk.id = 7;
  clerk.name = "Ravi";
  clerk.phone = "9811122233";
  clerk.role = "Salesman";
  // The share right is held per kind of document: refused for sales, granted for incoming
  // payments. The same clerk can therefore show both results.
  clerk.permissions = PermissionMap{{"Sale", ActionPermissions{{"view", true}, {"share", false}}},
                                    {"Payment In", ActionPermissions{{"view", true}, {"share", true}}}};
  // The session is put in the store before the state is loaded, so that the state works under the
  // clerk's rights.
  store.session = clerk;
  AppProvider& state = loadedState();
  InvoicePrintPreviewDialog sale(shreeTraders(), twoLineInvoice(), "GST Theme 2", &state);
  sale.share();
  sale.download();
  // Nothing was revealed by sharing and no file was left in the downloads folder: the missing
  // right stops download() as well as share().
  EXPECT_TRUE(desktop.shell.revealed.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(zelk::test::downloadsDir() + "/ZelkBooks/Invoice_INV-001.pdf"));

  Invoice payment = twoLineInvoice();
  // The type decides which right applies, so the same invoice turned into an incoming payment may
  // be shared.
  payment.type = InvoiceType::paymentIn;
  payment.items.clear();
  InvoicePrintPreviewDialog receipt(shreeTraders(), payment, "GST Theme 2", &state);
  receipt.share();
  // Exactly one file is revealed, which also confirms that the refused sale added none.
  ASSERT_EQ(desktop.shell.revealed.size(), 1);
  EXPECT_EQ(QFileInfo(desktop.shell.revealed[0]).fileName(), "INV-001.pdf");
}


// What a reader finds in a document: its text, its page sizes and where its words sit.
struct Reading {
  QString text;
  QList<QSizeF> pages;
  QList<tools::Word> words;

  explicit Reading(const QByteArray& pdf) : text(squeezed(tools::text(pdf))), pages(tools::pageSizes(pdf)), words(tools::words(pdf)) {}
  // Pages count from 1, and the same number is passed as first and last to read a single page.
  // `pdf` must be the document this reading was made from.
  QString pageText(const QByteArray& pdf, int page) const { return squeezed(tools::text(pdf, page, page)); }
  // The first word that reads exactly `w`, or an empty box.
  QRectF box(const QString& w) const {
    for (const tools::Word& word : words) {
      // The whole word has to match, so "15" is not found inside a longer number or a date.
      if (word.text == w) return word.box;
    }
    return {};
  }
  // A word counts as missing when its box is null, which is what box() returns after finding no
  // match.
  bool hasWord(const QString& w) const { return !box(w).isNull(); }
};

Invoice eightyCartons() {
  Invoice inv = twoLineInvoice();
  inv.items.clear();
  // Numbers are padded to three digits, "Carton 001" to "Carton 080". Eighty lines are meant to
  // run past one page, which the header cases assert before they look at page 2.
  for (int i = 1; i <= 80; ++i) inv.items.push_back(line(QString("Carton %1").arg(i, 3, 10, QChar('0')), 1, 10, 18));
  // The totals have to be worked out again, since the items they came from were replaced.
  totalUp(inv, 0);
  return inv;
}

// Every print setting the print page offers, on the document the preview shows and on the one
// the printer gets: both are the same, and each shows the setting.
TEST_F(PrintPreviewTest, EveryPrintSettingReachesThePreviewAndThePrintedDocument) {
  // The baseline is rendered before any case puts in a setting. Later cases compare positions and
  // heights with it, so they don't depend on the exact layout of the theme.
  const Reading plain(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), twoLineInvoice(), "GST Theme 2"));
  const QRectF plainName = plain.box("SHREE");
  const QRectF plainBillTo = plain.box("Bill");
  ASSERT_FALSE(plainName.isNull());
  ASSERT_FALSE(plainBillTo.isNull());

  struct Case {
    const char* name;
    QMap<QString, QString> settings;
    std::function<void(const QByteArray& pdf, const Reading& read)> check;
    // Defaults for the last two members let most cases stop after their check.
    const char* theme = "GST Theme 2";
    bool longBill = false;
  };
  const auto pageIs = [](double width, double height) {
    // Captures by value, because the returned check runs long after pageIs() has ended. A failed
    // ASSERT inside it leaves only this check, and the test goes on to the next case.
    return [=](const QByteArray&, const Reading& read) {
      ASSERT_FALSE(read.pages.isEmpty());
      EXPECT_NEAR(read.pages[0].width(), width, 0.5);
      EXPECT_NEAR(read.pages[0].height(), height, 0.5);
    };
  };
  const auto has = [](std::vector<const char*> present, std::vector<const char*> absent) {
    return [=](const QByteArray&, const Reading& read) {
      // The text read is added to the failure message, as the missing phrase alone would not show
      // what was printed instead.
      for (const char* p : present) EXPECT_TRUE(read.text.contains(p)) << p << "\n" << read.text.toStdString();
      for (const char* a : absent) EXPECT_FALSE(read.text.contains(a)) << a << "\n" << read.text.toStdString();
    };
  };
  // Sizes are in points: A5 is 419.53 by 595.28, Letter 8.5 by 11 inches is 612 by 792, and
  // landscape swaps the sides. Extra space is given in millimetres, so 20 becomes 20 / 25.4 * 72 =
  // 56.69 points. A case with empty settings checks what is printed by default, for example
  // grouped amounts with paise.
  const std::vector<Case> cases{
      {"A5 paper", {{"print_paper_size", "A5"}}, pageIs(419.53, 595.28)},
      {"Letter paper", {{"print_paper_size", "Letter"}}, pageIs(612, 792)},
      {"landscape A4", {{"print_orientation", "Landscape"}}, pageIs(841.89, 595.28)},
      {"landscape theme on A5", {{"print_paper_size", "A5"}}, pageIs(595.28, 419.53), "GST Theme 2 (Landscape)"},
      {"extra space on top",
       {{"print_extra_space_top", "20"}},
       [&](const QByteArray&, const Reading& read) { EXPECT_NEAR(read.box("SHREE").top() - plainName.top(), 56.69, 1.0); }},
      {"small company name",
       {{"print_company_name_size", "Small"}},
       [&](const QByteArray&, const Reading& read) {
         // Sizes are judged by the height of a word's box relative to the baseline: "SHREE" stands
         // for the company name, "Bill" for the rest of the text.
         EXPECT_NEAR(read.box("SHREE").height() / plainName.height(), 0.7, 0.05);
         EXPECT_NEAR(read.box("Bill").height(), plainBillTo.height(), 0.3) << "the rest keeps its size";
       }},
      {"extra large company name",
       {{"print_company_name_size", "Extra Large"}},
       [&](const QByteArray&, const Reading& read) { EXPECT_NEAR(read.box("SHREE").height() / plainName.height(), 1.25, 0.05); }},
      {"small invoice text",
       {{"print_invoice_text_size", "Small"}},
       [&](const QByteArray&, const Reading& read) { EXPECT_NEAR(read.box("Bill").height() / plainBillTo.height(), 0.85, 0.05); }},
      {"at least 15 rows",
       {{"print_min_rows_item_table", "15"}},
       [](const QByteArray&, const Reading& read) {
         // The bill has two lines, so a row number 15 can only come from blank rows added to reach
         // the minimum; the missing 16 shows that it stops there.
         EXPECT_TRUE(read.hasWord("15"));
         EXPECT_FALSE(read.hasWord("16"));
       }},
      {"table over the whole page",
       {{"print_expand_table_whole_page", "true"}},
       [](const QByteArray&, const Reading& read) {
         // The table has to fill the page without spilling onto a second one.
         EXPECT_EQ(read.pages.size(), 1);
         EXPECT_TRUE(read.hasWord("10")) << "blank lines down the page";
       }},
      {"header on every page",
       {{"print_repeat_header", "true"}},
       [](const QByteArray& pdf, const Reading& read) {
         // Without a second page the loop below would check nothing and pass.
         ASSERT_GT(read.pages.size(), 1);
         for (int page = 2; page <= read.pages.size(); ++page) EXPECT_TRUE(read.pageText(pdf, page).contains("SHREE TRADERS")) << page;
       },
       "GST Theme 1", true},
      {"header on the first page only",
       {{"print_repeat_header", "false"}},
       [](const QByteArray& pdf, const Reading& read) {
         ASSERT_GT(read.pages.size(), 1);
         EXPECT_FALSE(read.pageText(pdf, 2).contains("SHREE TRADERS"));
       },
       "GST Theme 1", true},
      {"amounts grouped with paise", {}, has({"TOTAL AMOUNT Rs. 1,558.00", "Balance Due: Rs. 1,058.00"}, {"1558"}), "GST Theme 1"},
      {"amounts without paise", {{"print_amount_decimal", "false"}}, has({"TOTAL AMOUNT Rs. 1,558", "Balance Due: Rs. 1,058"}, {"1,558.00", ".00"}), "GST Theme 1"},
      {"amounts without grouping", {{"print_amount_grouping", "false"}}, has({"TOTAL AMOUNT Rs. 1558.00"}, {"1,558"}), "GST Theme 1"},
      {"received and delivered by", {}, has({"Received By", "Delivered By", "Signature:"}, {"ACKNOWLEDGEMENT", "Current Balance"})},
      {"no received by", {{"print_received_by", "false"}}, has({"Delivered By"}, {"Received By"})},
      {"no delivered by", {{"print_delivered_by", "false"}}, has({"Received By"}, {"Delivered By"})},
      {"acknowledgement",
       {{"print_acknowledgement", "true"}},
       has({"ACKNOWLEDGEMENT", "Received from Shree Traders the tax invoice No. INV-001 dated 15/12/2026 for Rs. 1,558.00."}, {})},
      {"current balance of the party",
       {{"print_current_balance_party", "true"}},
       has({"Current Balance of Ramesh Kirana Store (to receive): Rs. 2,500.00"}, {})},
      {"three copies",
       {{"print_copy_duplicate", "true"}, {"print_copy_triplicate", "true"}, {"print_copy_triplicate_text", "FOR OUR FILE"}},
       [](const QByteArray& pdf, const Reading& read) {
         // One page for each copy. The original is not set in this case and is printed by default;
         // the third mark uses the custom text.
         ASSERT_EQ(read.pages.size(), 3);
         const char* marks[] = {"ORIGINAL FOR RECIPIENT", "DUPLICATE FOR TRANSPORTER", "FOR OUR FILE"};
         for (int page = 1; page <= 3; ++page) {
           const QString text = read.pageText(pdf, page);
           // Each page must carry its own mark and neither of the others: page 2 matches only m =
           // 1, the duplicate.
           for (int m = 0; m < 3; ++m) EXPECT_EQ(text.contains(marks[m]), m == page - 1) << page << " " << marks[m];
           EXPECT_TRUE(text.contains("Rs. 1,558.00")) << page;
         }
       }},
      {"duplicate only",
       {{"print_copy_original", "false"}, {"print_copy_duplicate", "true"}},
       [](const QByteArray&, const Reading& read) {
         // Turning the original off leaves a single page, so the duplicate replaces it instead of
         // following it.
         EXPECT_EQ(read.pages.size(), 1);
         EXPECT_TRUE(read.text.contains("DUPLICATE FOR TRANSPORTER"));
         EXPECT_FALSE(read.text.contains("ORIGINAL"));
       }},
      {"copies in a layout without a mark of its own",
       {{"print_copy_duplicate", "true"}},
       [](const QByteArray& pdf, const Reading& read) {
         ASSERT_EQ(read.pages.size(), 2);
         EXPECT_TRUE(read.pageText(pdf, 2).contains("DUPLICATE FOR TRANSPORTER"));
       },
       "GST Theme 3"},
      {"copies on a receipt roll",
       {{"print_copy_duplicate", "true"}, {"print_acknowledgement", "true"}},
       [](const QByteArray& pdf, const Reading& read) {
         ASSERT_EQ(read.pages.size(), 2);
         EXPECT_NEAR(read.pages[1].width(), 204.09, 0.5);
         // The second copy is read by itself, to show that the signature lines and the
         // acknowledgement are repeated and not only printed on the first.
         const QString second = read.pageText(pdf, 2);
         for (const char* e : {"DUPLICATE FOR TRANSPORTER", "Received By:", "Delivered By:", "ACKNOWLEDGEMENT"})
           EXPECT_TRUE(second.contains(e)) << e << "\n" << second.toStdString();
       },
       "Thermal Receipt"},
      {"no copy marks",
       {{"print_original_duplicate", "false"}, {"print_copy_duplicate", "true"}},
       [](const QByteArray&, const Reading& read) {
         // Switching the marks off wins over the duplicate that is switched on: one page is
         // printed, with no mark.
         EXPECT_EQ(read.pages.size(), 1);
         EXPECT_FALSE(read.text.contains("FOR RECIPIENT"));
         EXPECT_FALSE(read.text.contains("DUPLICATE"));
       }},
  };
  Party ramesh;
  // Must equal the partyId given to each invoice below, so that the balance case finds this party
  // and prints his 2500 as "Rs. 2,500.00".
  ramesh.id = 3;
  ramesh.name = "Ramesh Kirana Store";
  ramesh.currentBalance = 2500;
  books.parties = {ramesh};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings start empty for each case, so a result can come only from the settings listed with
    // it.
    books.settings.clear();
    for (auto it = c.settings.begin(); it != c.settings.end(); ++it) books.settings.insert(it.key(), it.value());
    // The recorded jobs are cleared too, so that index 0 below is this case's print.
    platform.printing->printed.clear();
    platform.printing->formats.clear();
    Invoice inv = c.longBill ? eightyCartons() : twoLineInvoice();
    inv.partyId = 3;
    // Built after the settings are in place, because the constructor already renders the document.
    InvoicePrintPreviewDialog dialog(shreeTraders(), inv, c.theme);
    dialog.printNow();
    ASSERT_EQ(platform.printing->printed.size(), 1);
    const QByteArray& printed = platform.printing->printed[0];
    const Reading shown(dialog.shownPdf());
    const Reading onPaper(printed);
    // Preview and print are compared by text and page sizes. With those equal, the case's check
    // needs to run on the printed document only.
    EXPECT_EQ(shown.text, onPaper.text);
    EXPECT_EQ(shown.pages, onPaper.pages);
    c.check(printed, onPaper);
    // A page of each is kept for review.
    tools::renderPng(printed, onPaper.pages.size(), 60,
                     zelk::test::outputDir() + "/print_setting_" + QString(c.name).replace(' ', '_') + ".png");
    // The print dialog is offered the sheet the document is laid out on (a roll is offered
    // its paper, wider than what is printed on it).
    const QSizeF offered = platform.printing->formats[0].sizePoints;
    // Thermal themes are left out because their paper is wider than the page laid out on it.
    if (!QString(c.theme).contains("Thermal")) {
      EXPECT_NEAR(offered.width(), onPaper.pages[0].width(), 0.5);
      EXPECT_NEAR(offered.height(), onPaper.pages[0].height(), 0.5);
    }
  }
}

}  // namespace
