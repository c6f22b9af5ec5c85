/*
 * Tests ItemSettingsScreen alone in a plain window, without the settings screen around it. A test
 * seeds the store, calls open(), works the controls by their object names and reads the result
 * through stored(). Writes can end in three ways that are told apart here: the value is stored,
 * the store fails and a message bar says so, or the user lacks the permission and the deny
 * callback is called. Search, the information windows and the bottom sheets are checked on the
 * same page.
 */
#include "screens/settings/item_settings_screen.h"

#include "app/providers/state_fixture.h"
#include "services/smart_item_filler_service.h"
#include "support/test_env.h"
#include "widgets/bottom_sheet.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace ks = item_settings;

// Holds the window and the page under test. A test that changes the store after a first open() has
// to reset the state before opening again, or the page is built on the state loaded earlier.
class ItemSettingsScreenTest : public StateTest {
 protected:
  // Owns the page through its layout; the raw pointer below is valid only until the window is
  // replaced or reset.
  std::unique_ptr<QWidget> window;
  ItemSettingsScreen* page = nullptr;
  QStringList denied;

  void SetUp() override { theme::apply(); }
  void TearDown() override { window.reset(); }

  ItemSettingsScreen& open() {
    // An existing state is kept, so values seeded before the first open() are loaded here and
    // later ones are not.
    if (!state) loadedState();
    window = std::make_unique<QWidget>();
    window->resize(800, 1500);
    new QVBoxLayout(window.get());
    window->layout()->setContentsMargins(0, 0, 0, 0);
    window->show();
    ItemSettingsScreen::Services services;
    // Collects the text of each refused action, so a test can check which were refused and in what
    // order.
    services.deny = [this](const QString& what) { denied << what; };
    page = new ItemSettingsScreen(*state, services);
    window->layout()->addWidget(page);
    QApplication::processEvents();
    return *page;
  }

  QCheckBox* toggle(const ks::BoolKey& key) const {
    return page->findChild<QCheckBox*>(QStringLiteral("itemSettings:switch:") + key.key);
  }
  // The marker keeps a key that was never written apart from one stored as an empty text; the
  // smart fill test expects both cases.
  QString stored(const QString& key) const { return store.settings.value(key, "<absent>"); }
  // Asks whether the widget would show if the page did, so the answer doesn't depend on the window
  // being on screen. The name must exist, as the result of findChild is used unchecked.
  bool visible(const char* name) const { return page->findChild<QWidget*>(name)->isVisibleTo(page); }
  // Bars are direct children of the window, not of the page. Children are kept in the order they
  // were added, so the last one is the newest even if an older bar is still there. Null when no
  // bar has appeared.
  QLabel* messageBar() const {
    const auto bars = window->findChildren<QLabel*>("messageBar", Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? nullptr : bars.last();
  }
};

TEST_F(ItemSettingsScreenTest, FreshStoreShowsTheDefaults) {
  ItemSettingsScreen& p = open();
  for (const ItemSettingsTile& tile : itemSettingsTiles()) {
    // Tiles without a key have no switch to look for.
    if (!tile.flag.key) continue;
    SCOPED_TRACE(tile.title);
    ASSERT_NE(toggle(tile.flag), nullptr);
    // The expected value comes from the tile table, so a changed default needs no edit here; the
    // two switches checked by name below are the exception.
    EXPECT_EQ(toggle(tile.flag)->isChecked(), tile.flag.defaultValue);
  }
  EXPECT_TRUE(toggle(ks::kBarcodeScanning)->isChecked());
  EXPECT_FALSE(toggle(ks::kItemWiseDiscount)->isChecked());
  EXPECT_EQ(page->findChild<QComboBox*>("itemSettings:itemType")->currentText(), "Products and Services");
  EXPECT_EQ(page->findChild<QLabel*>("itemSettings:decimals")->text(), "2");
  EXPECT_TRUE(page->findChild<QRadioButton*>("itemSettings:scanner:camera")->isChecked());
  EXPECT_TRUE(visible("itemSettings:barcodeExtras"));
  EXPECT_EQ(p.shownTitles().size(), 22) << "twenty-one tiles and the GST header";
  QApplication::processEvents();
  window->grab().toImage().save(outputDir() + "/item_settings_page.png");
  EXPECT_TRUE(store.settings.isEmpty()) << "showing writes nothing";
}

TEST_F(ItemSettingsScreenTest, BarcodeSwitchWritesBothPartnersAndHidesItsChoices) {
  open();
  toggle(ks::kBarcodeScanning)->click();
  EXPECT_EQ(stored("item_barcode_scanning"), "false");
  EXPECT_EQ(stored("item_barcode_scan"), "false");
  EXPECT_FALSE(visible("itemSettings:barcodeExtras"));
  EXPECT_FALSE(toggle(ks::kBarcodeScanning)->isChecked());

  // click() works on a hidden button too, so the scanner is chosen while its section is out of
  // sight and must appear selected once the section returns.
  page->findChild<QRadioButton*>("itemSettings:scanner:usb")->click();
  EXPECT_EQ(stored("item_scanner_type"), "usb");
  toggle(ks::kBarcodeScanning)->click();
  EXPECT_TRUE(visible("itemSettings:barcodeExtras"));
  EXPECT_TRUE(page->findChild<QRadioButton*>("itemSettings:scanner:usb")->isChecked()) << "the stored choice comes back";
  page->findChild<QCheckBox*>("itemSettings:mobilePos")->click();
  EXPECT_EQ(stored("item_mobile_pos_default"), "true");

  // The settings screen's partner key shows here as well.
  state->updateSetting("item_calc_tax_mrp", "true");
  // Writing the partner key through the state turns the switch on in the page that is already
  // open, and the page's own key is stored along with it.
  EXPECT_TRUE(toggle(ks::kTaxBasedOnMrp)->isChecked());
  EXPECT_EQ(stored("item_tax_based_on_mrp"), "true");
}

TEST_F(ItemSettingsScreenTest, StepperStaysWithinZeroToFour) {
  struct Case {
    const char* stored;
    const char* shown;
    bool decrease, increase;
  };
  // A text that is no number counts as 2, with both buttons enabled. A number above the range,
  // such as 7, is shown as stored and not cut to 4; the user can only step down from it.
  for (const Case& c : {Case{"3", "3", true, true}, Case{"4", "4", true, false}, Case{"0", "0", false, true},
                        Case{"abc", "2", true, true}, Case{"7", "7", true, false}}) {
    SCOPED_TRACE(c.stored);
    store.settings["item_decimal_places"] = c.stored;
    // Drops the state of the previous row so that open() loads the value just stored.
    state.reset();
    open();
    EXPECT_EQ(page->findChild<QLabel*>("itemSettings:decimals")->text(), c.shown);
    EXPECT_EQ(page->findChild<QToolButton*>("itemSettings:decrease")->isEnabled(), c.decrease);
    EXPECT_EQ(page->findChild<QToolButton*>("itemSettings:increase")->isEnabled(), c.increase);
  }
  store.settings["item_decimal_places"] = "3";
  state.reset();
  ItemSettingsScreen& p = open();
  page->findChild<QToolButton*>("itemSettings:increase")->click();
  EXPECT_EQ(stored("item_decimal_places"), "4");
  EXPECT_FALSE(page->findChild<QToolButton*>("itemSettings:increase")->isEnabled());
  // Calls the step directly, since a click on the disabled button would do nothing and prove
  // nothing about the limit: 4 + 1 must be refused by the method itself.
  p.stepDecimals(1);
  EXPECT_EQ(stored("item_decimal_places"), "4") << "a disabled step writes nothing";
  page->findChild<QToolButton*>("itemSettings:decrease")->click();
  EXPECT_EQ(stored("item_decimal_places"), "3");
}

TEST_F(ItemSettingsScreenTest, SearchShowsTheTilesWhoseTitlesMatch) {
  ItemSettingsScreen& p = open();
  struct Case {
    const char* typed;
    QStringList titles;
  };
  // Titles match as one phrase, ignoring case and outer blanks. The GST header follows its own
  // rules: "gst" brings its whole section, including HSN/SAC Code, which lacks the word, while
  // "cess" brings the header along with the one tile that matches. "additional" finds tiles both
  // outside and inside that section.
  const std::vector<Case> cases = {
      {"unit", {"Item Units", "Default Unit"}},
      {"TAX", {"Item wise tax", "Calculate Tax based on MRP"}},
      {"gst", {"GST", "HSN/SAC Code", "Additional CESS"}},
      {"cess", {"GST", "Additional CESS"}},
      {"additional", {"Additional Item Fields", "GST", "Additional CESS"}},
      {"  unit  ", {"Item Units", "Default Unit"}},
      {"barcode scanning", {"Barcode scanning for items"}},
      {"scanning barcodes", {}},  // words of a description only
      {"zzz", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    p.setSearchText(c.typed);
    EXPECT_EQ(p.shownTitles(), c.titles);
  }
  // Leaving search mode must also drop the last text, "zzz"; otherwise the list would stay empty.
  page->findChild<QToolButton*>("itemSettings:searchToggle")->click();
  EXPECT_FALSE(p.searchMode());
  EXPECT_EQ(page->findChild<QLineEdit*>("itemSettings:search")->text(), "");
  EXPECT_EQ(p.shownTitles().size(), 22);
}

TEST_F(ItemSettingsScreenTest, StoredTextsReadAsTheirControlsShowThem) {
  store.settings["item_units"] = "1";
  store.settings["item_category"] = "yes";
  store.settings["item_type"] = "Goods";
  store.settings["item_scanner_type"] = "laser";
  open();
  EXPECT_TRUE(toggle(ks::kUnits)->isChecked()) << "1 reads as on";
  EXPECT_FALSE(toggle(ks::kCategory)->isChecked()) << "any other text reads as off";
  EXPECT_EQ(page->findChild<QComboBox*>("itemSettings:itemType")->currentText(), "Products and Services");
  EXPECT_EQ(stored("item_type"), "Goods") << "kept until the user picks";
  EXPECT_FALSE(page->findChild<QRadioButton*>("itemSettings:scanner:usb")->isChecked());
  EXPECT_FALSE(page->findChild<QRadioButton*>("itemSettings:scanner:camera")->isChecked());
  auto* type = page->findChild<QComboBox*>("itemSettings:itemType");
  // Setting the index doesn't emit activated, which Qt reserves for a user's pick, so the signal
  // is emitted by hand. Entry 2 is "Service only".
  type->setCurrentIndex(2);
  emit type->activated(2);
  EXPECT_EQ(stored("item_type"), "Service only");
}

TEST_F(ItemSettingsScreenTest, RefusedAndFailedWritesKeepTheStoredValue) {
  // The store refuses this one key. After the click the switch must return to on, its default, as
  // no value was stored.
  store.failingSettingKeys = {"item_wholesale_price"};
  ItemSettingsScreen& p = open();
  toggle(ks::kWholesalePrice)->click();
  EXPECT_TRUE(toggle(ks::kWholesalePrice)->isChecked()) << "the control shows the stored value";
  EXPECT_EQ(stored("item_wholesale_price"), "<absent>");
  ASSERT_NE(messageBar(), nullptr);
  EXPECT_EQ(messageBar()->property("kind").toInt(), int(MessageKind::Error));
  EXPECT_EQ(messageBar()->text(), "Could not save \"Wholesale Price\". Please try again.");

  SyncUser staff;
  staff.id = 9;
  staff.name = "Ravi";
  staff.role = "Salesman";
  PermissionMap map;
  // Grants "view" in every module and nothing else, so the staff user can open the page but may
  // not change a setting.
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  staff.permissions = map;
  // The user changes while the page is open, so the permission has to be looked up at the time of
  // the click and not when the page was built.
  state->setCurrentUser(staff);
  // One switch, one stepper button and one radio button, because each kind of control has to go
  // back to its stored value after a refusal.
  toggle(ks::kManufacturing)->click();
  page->findChild<QToolButton*>("itemSettings:increase")->click();
  page->findChild<QRadioButton*>("itemSettings:scanner:usb")->click();
  EXPECT_TRUE(toggle(ks::kManufacturing)->isChecked());
  EXPECT_TRUE(page->findChild<QRadioButton*>("itemSettings:scanner:camera")->isChecked());
  // One entry for each of the three clicks, in click order, made of "Change " and the title of the
  // setting.
  EXPECT_EQ(denied, QStringList({"Change Manufacturing", "Change Quantity (Upto Decimal places)",
                                 "Change Select barcode scanner type"}));
  EXPECT_FALSE(store.settings.contains("item_manufacturing"));
  EXPECT_FALSE(store.settings.contains("item_decimal_places"));
  EXPECT_FALSE(store.settings.contains("item_scanner_type"));
  (void)p;
}

TEST_F(ItemSettingsScreenTest, InformationWindowsOpenFromTheirTiles) {
  open();
  page->findChild<QToolButton*>("itemSettings:info:Manufacturing")->click();
  auto* info = page->findChild<QDialog*>("itemSettings:infoDialog");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->findChild<QLabel*>("itemSettings:infoText")->text(),
            "Create Bill of Materials (BOM) and track raw materials consumed in production.");
  info->findChild<QPushButton*>("itemSettings:infoOk")->click();
  page->findChild<QToolButton*>("itemSettings:editDescription")->click();
  EXPECT_NE(page->findChild<QDialog*>("itemSettings:descriptionDialog"), nullptr);
  // Clicks a label inside the tile and not its button, so the press has to work from anywhere on
  // that text.
  QTest::mouseClick(page->findChild<QWidget*>("itemSettings:tile:Item Custom Fields")->findChildren<QLabel*>().first(),
                    Qt::LeftButton);
  EXPECT_NE(window->findChild<BottomSheet*>("itemSettings:customFields"), nullptr) << "the whole row opens its sheet";
  page->findChild<QToolButton*>("itemSettings:open:Additional Item Fields")->click();
  auto* sheet = window->findChild<BottomSheet*>("itemSettings:additionalFields");
  ASSERT_NE(sheet, nullptr);
  QApplication::processEvents();
  window->grab().toImage().save(outputDir() + "/item_settings_additional_fields.png");
  EXPECT_TRUE(store.settings.isEmpty()) << "the information windows write nothing";
}

// The online sources of Smart Auto-Fill are off until the user types their addresses here.
TEST_F(ItemSettingsScreenTest, TheOnlineSmartFillSourcesAreAnOptIn) {
  open();
  page->findChild<QToolButton*>("itemSettings:open:Online Smart Auto-Fill")->click();
  // The sheet is found under the window, while the information dialogs above are found under the
  // page.
  auto* sheet = window->findChild<BottomSheet*>("itemSettings:smartFillSources");
  ASSERT_NE(sheet, nullptr);
  auto* productDb = sheet->findChild<QLineEdit*>("itemSettings:productDbUrl");
  auto* suggestions = sheet->findChild<QLineEdit*>("itemSettings:suggestionUrl");
  EXPECT_EQ(productDb->text(), "");
  EXPECT_EQ(suggestions->text(), "");

  // A plain http address is refused and nothing is stored.
  productDb->setText(QStringLiteral("http://products.example.test"));
  // One bad address stops the save: the message names the field at fault and the key stays absent.
  sheet->findChild<QPushButton*>("itemSettings:smartFillSave")->click();
  EXPECT_EQ(messageBar()->text(),
            "The product database must be an https:// address, or empty to leave it unused.");
  EXPECT_EQ(stored("smart_fill_product_db_url"), "<absent>");

  productDb->setText(QStringLiteral("  https://products.example.test  "));
  suggestions->setText(QStringLiteral("https://suggest.example.test"));
  sheet->findChild<QPushButton*>("itemSettings:smartFillSave")->click();
  // The blanks typed around the address are gone from the stored text.
  EXPECT_EQ(stored("smart_fill_product_db_url"), "https://products.example.test");
  EXPECT_EQ(stored("smart_fill_suggestion_url"), "https://suggest.example.test");
  EXPECT_EQ(messageBar()->text(), "✓ Smart Auto-Fill also asks the online sources you set.");
  // The filler service reads its sources from the same state, so it sees the saved address without
  // a restart.
  EXPECT_EQ(SmartItemFillerService::Sources::fromSettings(*state).productDbUrl, "https://products.example.test");

  // Emptied again, both sources are off.
  EXPECT_TRUE(page->saveSmartFillSources(QString(), QStringLiteral("   ")));
  // An empty and a blank text both end up stored as "", which replaces the old address; the keys
  // are not removed.
  EXPECT_EQ(stored("smart_fill_product_db_url"), "");
  EXPECT_EQ(stored("smart_fill_suggestion_url"), "");
  EXPECT_EQ(messageBar()->text(), "✓ Smart Auto-Fill asks no online service.");
}

}  // namespace
}  // namespace zelk::test
