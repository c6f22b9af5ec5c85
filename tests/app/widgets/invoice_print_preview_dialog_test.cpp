#include "widgets/invoice_print_preview_dialog.h"

#include "app/providers/state_fixture.h"
#include "app/services/invoice_fixtures.h"
#include "services/pdf_invoice_service.h"
#include "support/fake_platform.h"
#include "support/pdf_tools.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

namespace tools = zelk::test::pdf;
using namespace invoice_fixtures;

class PrintPreviewTest : public zelk::test::StateTest {
 protected:
  void SetUp() override { books.install(); }
  void TearDown() override { PdfInvoiceService::resetSources(); }
  FakeBooks books;
  zelk::test::ScopedFakePlatform platform;
};

TEST_F(PrintPreviewTest, OpensOnTheGivenThemeAndRerendersWhenSwitched) {
  InvoicePrintPreviewDialog dialog(shreeTraders(), twoLineInvoice(), "GST Theme 4");
  EXPECT_EQ(dialog.selectedTheme(), "GST Theme 4");
  EXPECT_EQ(dialog.themeBox()->currentText(), "GST Theme 4 (Detailed GST)");
  EXPECT_EQ(dialog.shownPageCount(), 1);
  EXPECT_TRUE(tools::text(dialog.shownPdf()).contains("Taxable Value")) << "the HSN summary of theme 4";
  dialog.resize(1000, 760);
  dialog.grab().save(zelk::test::outputDir() + "/invoice_print_preview.png");

  dialog.themeBox()->setCurrentIndex(dialog.themeBox()->findData("Thermal Receipt"));
  EXPECT_EQ(dialog.selectedTheme(), "Thermal Receipt");
  EXPECT_NEAR(tools::info(dialog.shownPdf()).pageSize.width(), 204.09, 0.01);

  InvoicePrintPreviewDialog fromSettings(shreeTraders(), twoLineInvoice(), "Landscape Theme 2");
  EXPECT_EQ(fromSettings.selectedTheme(), "GST Theme 2 (Landscape)");
  EXPECT_NEAR(tools::info(fromSettings.shownPdf()).pageSize.width(), 841.89, 0.01);
}

TEST_F(PrintPreviewTest, PrintNowPrintsTheSelectedThemeOnItsPaper) {
  InvoicePrintPreviewDialog dialog(shreeTraders(), twoLineInvoice(), "GST Theme 2 (Landscape)");
  dialog.printNow();
  ASSERT_EQ(platform.printing->jobNames, QStringList{"Invoice_INV-001.pdf"});
  EXPECT_NEAR(platform.printing->formats[0].sizePoints.width(), 841.89, 0.01);
  EXPECT_NEAR(tools::info(platform.printing->printed[0]).pageSize.width(), 841.89, 0.01);
}

TEST_F(PrintPreviewTest, ACancelledPrintIsNoErrorAndAFailedOneIsSaid) {
  const std::vector<std::pair<zelk::PrintOutcome, QString>> cases{{zelk::PrintOutcome::printed, ""},
                                                                   {zelk::PrintOutcome::cancelled, ""},
                                                                   {zelk::PrintOutcome::failed,
                                                                    "Print error: the printer reported a failure"}};
  for (const auto& [outcome, expected] : cases) {
    SCOPED_TRACE(int(outcome));
    platform.printing->answer = outcome;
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
  EXPECT_EQ(store.settings.value("print_theme"), "GST Theme 3");
  EXPECT_EQ(state.selectedPrintTheme(), "GST Theme 3");
}

TEST_F(PrintPreviewTest, TeamUserWithoutTheShareRightNeitherSharesNorSaves) {
  SyncUser clerk;
  clerk.id = 7;
  clerk.name = "Ravi";
  clerk.phone = "9811122233";
  clerk.role = "Salesman";
  clerk.permissions = PermissionMap{{"Sale", ActionPermissions{{"view", true}, {"share", false}}},
                                    {"Payment In", ActionPermissions{{"view", true}, {"share", true}}}};
  store.session = clerk;
  AppProvider& state = loadedState();
  InvoicePrintPreviewDialog sale(shreeTraders(), twoLineInvoice(), "GST Theme 2", &state);
  sale.share();
  sale.download();
  EXPECT_TRUE(platform.share->sharedFiles.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(zelk::test::downloadsDir() + "/ZelkBooks/Invoice_INV-001.pdf"));

  Invoice payment = twoLineInvoice();
  payment.type = InvoiceType::paymentIn;
  payment.items.clear();
  InvoicePrintPreviewDialog receipt(shreeTraders(), payment, "GST Theme 2", &state);
  receipt.share();
  EXPECT_EQ(platform.share->sharedFiles.size(), 1);
}

}  // namespace
