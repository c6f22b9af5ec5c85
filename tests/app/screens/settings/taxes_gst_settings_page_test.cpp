/*
 * Drives the TAXES & GST settings category by clicking its controls and checks where a change
 * arrives: the stored setting strings, the title in a generated invoice PDF and the tax list
 * dialog. The tests open the category first, find widgets by object name, and call settle after a
 * click before reading the result. The PDF test plugs the state under test into the static sources
 * of the invoice service, which outlast a single test, so the fixture resets them on the way out.
 */
#include "settings_screen_fixture.h"
#include "support/qt_printers.h"

#include "app/services/invoice_fixtures.h"
#include "screens/settings/tax_list_dialog.h"
#include "screens/settings/taxes_gst_settings_page.h"
#include "services/pdf_invoice_service.h"
#include "support/pdf_tools.h"
#include "widgets/checkbox_row.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zelk::test {
namespace {

class TaxesGstSettingsPageTest : public SettingsScreenTest {
 protected:
  // The installed setting source is a lambda that captures the fixture, so it must be dropped
  // before the base class tears down, or a later PDF would read through a dead fixture.
  void TearDown() override {
    PdfInvoiceService::resetSources();
    SettingsScreenTest::TearDown();
  }
  // Hidden dialogs are skipped, so one that was closed but still exists as a child of the window
  // does not count as open. Null means none is showing.
  template <typename T>
  T* dialog() const {
    for (T* d : window->findChildren<T*>()) {
      if (d->isVisible()) return d;
    }
    return nullptr;
  }
  // The click goes to the inner box so that the page's own handlers run. The key completes the
  // object name, so "enable_gst" finds "setting:enable_gst"; the page must already be open.
  void toggle(const char* key) {
    find<CheckboxRow>(QStringLiteral("setting:") + key)->box()->click();
    settle();
  }
};

TEST_F(TaxesGstSettingsPageTest, ScreenshotsShowTheGstSwitchesInPageOrder) {
  for (int width : {1366, 600}) {
    open({width, 900}, QStringLiteral("TAXES & GST"));
    QStringList labels;
    // The labels are gathered in child order, so comparing the whole list checks the order and the
    // number of switches as well as their texts.
    for (auto* row : screen->categoryPage()->findChildren<CheckboxRow*>()) labels << row->label();
    EXPECT_EQ(labels, QStringList({"Enable GST", "Enable HSN/SAC Code", "Additional Cess On Item", "Reverse Charge",
                                   "Enable Place of Supply", "Composite Scheme", "Enable TCS", "Enable TDS"}));
    EXPECT_NE(find<QLabel>(QStringLiteral("tdsVideoMark")), nullptr);
    screenshot(window.get(), QStringLiteral("taxes_%1").arg(width));
  }
}

TEST_F(TaxesGstSettingsPageTest, SwitchesWriteTheirKeysAndTheItemPartners) {
  open({1366, 900}, QStringLiteral("TAXES & GST"));
  // One click writes two keys, the tax setting and its item partner. This switch starts on, so the
  // first click stores "false" under both; the cess switch starts off and stores "true".
  toggle("enable_hsn_sac");
  EXPECT_EQ(store.settings.value("enable_hsn_sac"), "false");
  EXPECT_EQ(store.settings.value("item_hsn_sac_code"), "false");
  toggle("additional_cess");
  EXPECT_EQ(store.settings.value("additional_cess"), "true");
  EXPECT_EQ(store.settings.value("item_additional_cess"), "true");
  toggle("enable_gst");
  EXPECT_EQ(store.settings.value("enable_gst"), "false");
  EXPECT_TRUE(find<CheckboxRow>(QStringLiteral("setting:enable_place_of_supply"))->value()) << "no other switch moves";
  // A tap on the TDS row beside its box toggles it too.
  auto* tds = find<CheckboxRow>(QStringLiteral("setting:enable_tds"));
  QTest::mouseClick(tds, Qt::LeftButton, {}, QPoint(tds->width() / 2, tds->height() / 2));
  EXPECT_EQ(store.settings.value("enable_tds"), "true");
}

TEST_F(TaxesGstSettingsPageTest, TheInvoiceTitleFollowsTheGstSwitches) {
  open({1366, 900}, QStringLiteral("TAXES & GST"));
  PdfInvoiceService::Sources sources;
  // A key that the state does not hold gives no value at all, which the service can tell apart
  // from a stored text. The lookup reads the state at call time, so later toggles count without
  // installing the sources again.
  sources.setting = [this](const QString& key) -> std::optional<QString> {
    if (!state->settings().contains(key)) return std::nullopt;
    return state->settings().value(key);
  };
  sources.partyById = [](qint64) { return std::optional<Party>(); };
  sources.allParties = [] { return std::vector<Party>(); };
  PdfInvoiceService::setSources(sources);
  // A new PDF is generated at every call, so each check sees the switches as they stand at that
  // moment.
  const auto pdfText = [] {
    return pdf::text(
        PdfInvoiceService::generateTaxInvoicePdf(invoice_fixtures::shreeTraders(), invoice_fixtures::twoLineInvoice()));
  };
  EXPECT_TRUE(pdfText().contains("TAX INVOICE"));
  toggle("composite_scheme");
  EXPECT_TRUE(pdfText().contains("BILL OF SUPPLY"));
  EXPECT_FALSE(pdfText().contains("TAX INVOICE"));
  // The composite scheme is switched off again first, so the bill of supply title below can come
  // only from GST being off.
  toggle("composite_scheme");
  toggle("enable_gst");
  EXPECT_EQ(store.settings.value("enable_gst"), "false");
  EXPECT_FALSE(pdfText().contains("TAX INVOICE"));
  EXPECT_TRUE(pdfText().contains("BILL OF SUPPLY"));
}

TEST_F(TaxesGstSettingsPageTest, TheTaxListShowsTheEightRatesVerbatim) {
  open({1366, 900}, QStringLiteral("TAXES & GST"));
  find<QPushButton>(QStringLiteral("taxListButton"))->click();
  settle();
  auto* list = dialog<TaxListDialog>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->width(), 550);
  auto* table = list->findChild<QTableWidget*>(QStringLiteral("taxTable"));
  // Both halves of a split add up to the rate, and IGST carries it whole: 0.25% gives 0.125% +
  // 0.125% and 0.25%. The exempt row shares the 0% rate with GST@0% and differs in its name and
  // split text.
  const QStringList expected[] = {
      {"GST@0%", "0%", "CGST(0%) + SGST(0%)", "0%"},
      {"GST@0.25%", "0.25%", "CGST(0.125%) + SGST(0.125%)", "0.25%"},
      {"GST@3%", "3%", "CGST(1.5%) + SGST(1.5%)", "3%"},
      {"GST@5%", "5%", "CGST(2.5%) + SGST(2.5%)", "5%"},
      {"GST@12%", "12%", "CGST(6%) + SGST(6%)", "12%"},
      {"GST@18%", "18%", "CGST(9%) + SGST(9%)", "18%"},
      {"GST@28%", "28%", "CGST(14%) + SGST(14%)", "28%"},
      {"Exempted", "0%", "Tax Exempt", "0%"},
  };
  // A wrong row count stops the test here, because the loop below indexes eight expected rows and
  // reads a cell for each.
  ASSERT_EQ(table->rowCount(), 8);
  QStringList heads;
  for (int c = 0; c < table->columnCount(); ++c) heads << table->horizontalHeaderItem(c)->text();
  EXPECT_EQ(heads, QStringList({"Tax Name", "Rate", "Tax Split (CGST + SGST)", "IGST"}));
  for (int r = 0; r < 8; ++r) {
    QStringList row;
    for (int c = 0; c < 4; ++c) row << table->item(r, c)->text();
    EXPECT_EQ(row, expected[r]) << r;
    EXPECT_TRUE(table->item(r, 0)->font().bold());
  }
  screenshot(list, QStringLiteral("tax_list"));
}

TEST_F(TaxesGstSettingsPageTest, ACustomRateIsRefusedBeforeAnythingIsTyped) {
  open({1366, 900}, QStringLiteral("TAXES & GST"));
  find<QPushButton>(QStringLiteral("taxListButton"))->click();
  settle();
  auto* list = dialog<TaxListDialog>();
  ASSERT_NE(list, nullptr);
  // Counting all top-level widgets catches a new form of whatever type, which a search by dialog
  // class would miss.
  const int dialogsBefore = static_cast<int>(QApplication::topLevelWidgets().size());
  list->findChild<QPushButton*>(QStringLiteral("addTaxRate"))->click();
  settle();
  // The refusal is looked up on the dialog itself, not on the window behind it.
  const QString said = message(list).first;
  EXPECT_TRUE(said.contains("Custom tax rates are not kept")) << said.toStdString();
  EXPECT_FALSE(said.contains("added"));
  EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), dialogsBefore) << "no form asks for a rate";
  EXPECT_NE(dialog<TaxListDialog>(), nullptr) << "the list stays open";
  EXPECT_EQ(list->findChild<QTableWidget*>(QStringLiteral("taxTable"))->rowCount(), 8);
}

}  // namespace
}  // namespace zelk::test
