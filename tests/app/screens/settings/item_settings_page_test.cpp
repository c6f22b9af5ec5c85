/*
 * Drives the item page inside an open settings screen and checks both what reaches store.settings
 * and what the controls show afterwards. A test seeds the store first, then opens the ITEM
 * category, clicks its way through rows, menus and dialogs, and reads the store back. Two of the
 * tests also build ItemSettingsScreen on the same state, which ties the two screens to one reading
 * of the keys they share.
 */
#include "settings_screen_fixture.h"
#include "support/qt_printers.h"

#include "screens/settings/item_settings_page.h"
#include "screens/settings/item_settings_screen.h"
#include "screens/settings/label_edit_dialog.h"
#include "screens/settings/switch_group_dialog.h"
#include "screens/settings/three_section_view.h"
#include "widgets/checkbox_row.h"
#include "widgets/elided_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace zelk::test {
namespace {

class ItemSettingsPageTest : public SettingsScreenTest {
 protected:
  // Null when the open category's page is of another type.
  ItemSettingsPage* page() const { return qobject_cast<ItemSettingsPage*>(screen->categoryPage()); }
  // Skips hidden dialogs because findChildren also returns closed ones that are still children of
  // the window, and the custom fields test opens the same type twice. Gives null when none is
  // showing.
  template <typename T>
  T* dialog() const {
    for (T* d : window->findChildren<T*>()) {
      if (d->isVisible()) return d;
    }
    return nullptr;
  }
  // Reads fullText() because text() of an ElidedLabel can be the shortened form ending in an
  // ellipsis.
  QString chip(const char* key) const {
    return find<QPushButton>(QStringLiteral("labelChip:") + key)->findChild<ElidedLabel*>()->fullText();
  }
  // The ASSERT ends this helper alone; the calling test carries on with its own checks after it.
  void relabel(const QString& opener, const QString& typed) {
    find<QPushButton>(opener)->click();
    settle();
    auto* d = dialog<LabelEditDialog>();
    ASSERT_NE(d, nullptr) << opener.toStdString();
    d->field()->setText(typed);
    d->findChild<QPushButton*>(QStringLiteral("labelSave"))->click();
    settle();
  }
};

TEST_F(ItemSettingsPageTest, ScreenshotsAndTheThreeSectionsByWidth) {
  for (int width : {1366, 600}) {
    open({width, 1000}, QStringLiteral("ITEM"));
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(chip("item_mrp_text"), "MRP");
    EXPECT_EQ(find<QToolButton>(QStringLiteral("format:item_exp_format"))->text(), "mm/yy ▾");
    screenshot(window.get(), QStringLiteral("item_%1").arg(width));
  }
  loadedState();
  // A page with no screen around it is arranged by its own width. 600 and 599 pin the edge between
  // twoAndOne and stacked; 950 is wide enough for three columns.
  SettingsSession session(*state);
  ItemSettingsPage alone(session);
  alone.show();
  for (const auto& [width, arrangement] :
       {std::pair{950, SectionArrangement::threeColumns}, std::pair{600, SectionArrangement::twoAndOne},
        std::pair{599, SectionArrangement::stacked}}) {
    alone.resize(width, 1200);
    settle();
    EXPECT_EQ(alone.sections()->arrangement(), arrangement) << width;
  }
}

TEST_F(ItemSettingsPageTest, AliasedSwitchesStoreBothKeysAndTheCatalogueAgrees) {
  // Starting from false makes this switch go on with one click. Nothing is stored beforehand for
  // the other three, so their defaults decide the direction: the MRP tax switch goes on, the other
  // two go off.
  store.settings.insert("item_barcode_scanning", "false");
  open({1366, 1000}, QStringLiteral("ITEM"));
  struct Case {
    const char* key;  // the control's
    const char* partner;
    const char* stored;
  };
  const Case cases[] = {
      {"item_barcode_scanning", "item_barcode_scan", "true"},
      {"item_tax_based_on_mrp", "item_calc_tax_mrp", "true"},
      {"item_update_sale_price_from_txn", "item_update_sale_price", "false"},
      {"item_enable_item", "item_enable", "false"},
  };
  for (const Case& c : cases) {
    find<CheckboxRow>(QStringLiteral("setting:") + c.key)->box()->click();
    EXPECT_EQ(store.settings.value(c.key), c.stored) << c.key;
    EXPECT_EQ(store.settings.value(c.partner), c.stored) << c.partner;
  }
  EXPECT_TRUE(find<CheckboxRow>(QStringLiteral("setting:item_stock_maintenance"))->isEnabled())
      << "turning items off leaves every row usable";

  // The catalogue's own settings screen reads what this page stored.
  ItemSettingsScreen catalogue(*state);
  for (const Case& c : cases) {
    auto* box = catalogue.findChild<QCheckBox*>(QStringLiteral("itemSettings:switch:") + c.key);
    ASSERT_NE(box, nullptr) << c.key;
    EXPECT_EQ(box->isChecked(), QString(c.stored) == "true") << c.key;
  }
}

// One stored count of quantity places, shown alike here and on the catalogue's own screen.
TEST_F(ItemSettingsPageTest, TheQuantityPlacesAreTheStoredCountOnBothScreens) {
  struct Case {
    const char* stored;  // nullptr: never stored
    const char* count;
    const char* example;
  };
  // An unreadable count such as "two" falls back to 2, as a missing one does. A count of 0 still
  // has one decimal in its example, so "0" and "1" share "0.0".
  const Case cases[] = {{nullptr, "2", "e.g. 0.00"}, {"0", "0", "e.g. 0.0"}, {"1", "1", "e.g. 0.0"},
                        {"4", "4", "e.g. 0.0000"}, {"two", "2", "e.g. 0.00"}};
  for (const Case& c : cases) {
    // Clears the previous row's value so that the nullptr row really has no key. The state is then
    // loaded again, since these writes go straight to the store and around it.
    store.settings.remove("item_decimal_places");
    if (c.stored) store.settings.insert("item_decimal_places", c.stored);
    loadedState();
    open({1366, 1000}, QStringLiteral("ITEM"));
    const QString shown = find<QLabel>(QStringLiteral("quantityPlaces"))->text();
    // The added space and '<' mark where the match must end: without the '<', an expected example
    // of 0.0 would also be found inside 0.00.
    EXPECT_TRUE(shown.startsWith(QString::fromLatin1(c.count) + ' ')) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromLatin1(c.example) + '<')) << shown.toStdString();
    ItemSettingsScreen catalogue(*state);
    EXPECT_EQ(catalogue.findChild<QLabel*>(QStringLiteral("itemSettings:decimals"))->text(), c.count)
        << (c.stored ? c.stored : "(none)");
  }
}

TEST_F(ItemSettingsPageTest, LabelsAreTrimmedAndBlanksIgnored) {
  open({1366, 1000}, QStringLiteral("ITEM"));
  struct Case {
    const char* opener;
    const char* key;
    const char* typed;
    const char* stored;  // nullptr: not stored
    const char* message;
  };
  // The rows share one open page and run in order: the blank second row expects "Max Price"
  // because the first row stored it, so reordering them changes the result.
  const Case cases[] = {
      {"labelChip:item_mrp_text", "item_mrp_text", "  Max Price ", "Max Price",
       "✓ MRP Field Label updated to \"Max Price\""},
      {"labelChip:item_mrp_text", "item_mrp_text", "   ", "Max Price", nullptr},
      {"labelChip:item_size_text", "item_size_text", "A very long size label for shoes",
       "A very long size label for shoes", "✓ Size Label updated to \"A very long size label for shoes\""},
      {"descriptionTextLink", "item_description_text", " Details ", "Details",
       "✓ Item Description Title updated to \"Details\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto before = message();
    relabel(c.opener, c.typed);
    EXPECT_EQ(store.settings.value(c.key), c.stored);
    if (c.message) {
      EXPECT_EQ(message().first, QString::fromUtf8(c.message));
    } else {
      EXPECT_EQ(message(), before) << "a blank label says nothing";
    }
  }
  EXPECT_EQ(chip("item_size_text"), "A very long size label for shoes") << "the chip keeps the whole label";
  auto* sizeText = find<QPushButton>(QStringLiteral("labelChip:item_size_text"))->findChild<ElidedLabel*>();
  EXPECT_TRUE(sizeText->text().endsWith("…")) << "and shows it cut";
  EXPECT_EQ(find<CheckboxRow>(QStringLiteral("setting:item_description"))->label(), "Details");
}

TEST_F(ItemSettingsPageTest, AnEmptyDescriptionTitleShowsDescriptionAndFormatsStoreTheirText) {
  // An empty title counts as none. "Everything" matches no entry of the list, which leaves the box
  // without a selection (index -1) instead of on some default.
  store.settings.insert("item_description_text", "");
  store.settings.insert("item_what_sell", "Everything");
  open({1366, 1000}, QStringLiteral("ITEM"));
  EXPECT_EQ(find<CheckboxRow>(QStringLiteral("setting:item_description"))->label(), "Description");
  EXPECT_EQ(find<QComboBox>(QStringLiteral("setting:item_what_sell"))->currentIndex(), -1);
  auto* format = find<QToolButton>(QStringLiteral("format:item_mfg_format"));
  QStringList offered;
  for (QAction* a : format->menu()->actions()) offered << a->text();
  // The order matters as well as the texts, because the next step picks by position: action 3 is
  // yyyy-mm-dd.
  EXPECT_EQ(offered, QStringList({"dd/mm/yy", "mm/yy", "dd/mm/yyyy", "yyyy-mm-dd"}));
  format->menu()->actions()[3]->trigger();
  EXPECT_EQ(store.settings.value("item_mfg_format"), "yyyy-mm-dd");
  EXPECT_EQ(format->text(), "yyyy-mm-dd ▾");
  EXPECT_TRUE(format->menu()->actions()[3]->isChecked());
  auto* sell = find<QComboBox>(QStringLiteral("setting:item_what_sell"));
  // Calls the signal directly: QComboBox emits activated when the user picks an entry, not when
  // code sets the index, so a handler connected to it would miss setCurrentIndex().
  sell->activated(sell->findText("Services Only"));
  EXPECT_EQ(store.settings.value("item_what_sell"), "Services Only");
}

TEST_F(ItemSettingsPageTest, CustomFieldsChangeOnlyWithSaveFields) {
  open({1366, 1000}, QStringLiteral("ITEM"));
  const QStringList keys{"item_custom_brand", "item_custom_warranty", "item_custom_color", "item_custom_rack"};
  find<QPushButton>(QStringLiteral("itemCustomFields"))->click();
  settle();
  auto* d = dialog<SwitchGroupDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Item Custom Fields");
  // Switches the color field on and then cancels; neither the store nor the session's flag may
  // keep the change.
  d->row("item_custom_color")->box()->click();
  d->findChild<QPushButton*>(QStringLiteral("dialogCancel"))->click();
  settle();
  for (const QString& key : keys) EXPECT_FALSE(store.settings.contains(key)) << key.toStdString();
  EXPECT_FALSE(screen->session().flag("item_custom_color")) << "the page forgets the cancelled change";

  find<QPushButton>(QStringLiteral("itemCustomFields"))->click();
  settle();
  d = dialog<SwitchGroupDialog>();
  EXPECT_FALSE(d->value("item_custom_color"));
  // Only the rack switch is touched, yet saving writes all four keys: brand and warranty store the
  // true they started with, color its false and rack the new true.
  d->row("item_custom_rack")->box()->click();
  d->findChild<QPushButton*>(QStringLiteral("switchGroupSave"))->click();
  settle();
  const QStringList stored{"true", "true", "false", "true"};
  for (int i = 0; i < keys.size(); ++i) EXPECT_EQ(store.settings.value(keys[i]), stored[i]) << keys[i].toStdString();
  EXPECT_EQ(message().first, "✓ Item custom fields saved successfully!");
}

}  // namespace
}  // namespace zelk::test
