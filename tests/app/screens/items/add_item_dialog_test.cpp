/*
 * Drives the add-item editor the way a user would, with key presses and button clicks, and checks
 * what reaches the books, the message bars and the draft. The fixture builds an AppProvider over
 * an in-memory store with a hand-set clock, and the width of the page decides whether the full or
 * the compact layout opens. A test prepares the store first, then calls loaded(), then open(),
 * since loading reads the store and the dialog needs both page and state. Saved items can be seen
 * in three places: the store's current rows, its list of inserts, and the list filled by the
 * creation callback. Steps inside a modal dialog are scheduled before the click that opens it.
 */
#include "screens/items/add_item_dialog.h"

#include "../../providers/fake_cloud.h"
#include "../../providers/operations_store.h"
#include "../../providers/scripted_services.h"
#include "providers/app_provider.h"
#include "screens/items/create_category_modal.h"
#include "services/http_client.h"
#include "support/fake_clock.h"
#include "support/loopback_server.h"
#include "support/png_bytes.h"
#include "support/qt_printers.h"
#include "support/scripted_barcode_scanner.h"
#include "support/test_env.h"
#include "support/test_tls.h"
#include "utils/item_settings_keys.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using namespace zelk;
using namespace zelk::test;
using item_editor::Layout;

// The memory books with the item and category writes the editor makes.
class ItemStore final : public OperationsStore {
 public:
  // While set, both insert methods throw before they touch any data, so a refused write leaves the
  // books as they were.
  bool failWrites = false;
  // Copies taken at the moment of insertion. A later updateItem() does not reach them, so tests
  // read the final state of a row through find().
  std::vector<Item> inserted;

  // The copy for inserted is taken from the back of the list, so it has to come before the sort
  // moves the new row. The sort ignores case and is stable: "tata salt 1kg" stored earlier stays
  // ahead of a new "Tata Salt 1kg", so a lookup by name alone would meet the older item first.
  qint64 insertItem(const Item& item) override {
    if (failWrites) throw std::runtime_error("database is locked");
    const qint64 id = OperationsStore::insertItem(item);
    inserted.push_back(company(activeId).items.back());
    auto& items = company(activeId).items;
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.name.toLower() < b.name.toLower(); });
    return id;
  }
  // Matches by id only and replaces the whole row. An unknown id changes nothing, and the list is
  // not sorted again after a rename.
  void updateItem(const Item& item) override {
    for (Item& stored : company(activeId).items) {
      if (stored.id == item.id) stored = item;
    }
  }
  // A name that differs only in case counts as known: with "General" stored, "general" adds no
  // entry. The call still returns a fresh id in that case, so the id does not tell whether a name
  // was added.
  qint64 insertCategory(const QString& name) override {
    if (failWrites) throw std::runtime_error("database is locked");
    auto& names = company(activeId).categories;
    const bool known = std::any_of(names.begin(), names.end(),
                                   [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    if (!known) {
      names.push_back(name);
      std::sort(names.begin(), names.end());
    }
    return ++nextId;
  }
  // The pointer leads into the company's item vector, so it holds only until the next insert or
  // sort. Returns null when no row has the id.
  const Item* find(qint64 id) {
    for (const Item& item : company(activeId).items) {
      if (item.id == id) return &item;
    }
    return nullptr;
  }
};

// Runs `step` on the first modal dialog named `name` once it is on screen.
void whenModal(const QString& name, std::function<void(QWidget*)> step, int tries = 400) {
  QTimer::singleShot(5, [name, step, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == name) {
      step(modal);
    } else if (tries > 0) {
      whenModal(name, step, tries - 1);
    }
  });
}

class AddItemDialogTest : public ::testing::Test {
 protected:
  // Time stands still at 14 December 2026, 10:00, unless a test moves it. The expiry picker's
  // default date and the generated codes are checked against this moment. The clock is declared
  // ahead of the timers because they are built from it.
  ManualClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0)).toMSecsSinceEpoch()};
  ManualTimers timers{clock};
  ItemStore store;
  ScriptedSyncService sync;
  ScriptedDeviceIdentity identity;
  CountingDrive drive;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> page;
  std::vector<Item> created;
  // What the file picker hook answers with; empty stands for a cancelled pick. The hook reads it
  // at the time of the click, so a test can change it while the dialog is open.
  std::optional<PickedFile> nextFile;

  void SetUp() override {
    theme::apply();
    store.companies = {company(1, QStringLiteral("Shree Traders"))};
    store.company(1).categories = {"Electronics", "Furniture", "General", "Stationery"};
  }
  // The page goes first, with the widgets parented to it, because the editor was opened on the
  // state that is released next.
  void TearDown() override {
    page.reset();
    state.reset();
  }

  // Settings, items and categories must already be in the store, since loadAllData() reads them
  // here. A window 1200 wide gives the full layout in these tests and one 700 wide the compact
  // layout.
  AppProvider& loaded(QSize window) {
    state = std::make_unique<AppProvider>(scriptedServices(store, sync, identity, drive, clock, timers));
    state->loadAllData();
    page = std::make_unique<QWidget>();
    page->resize(window);
    page->show();
    return *state;
  }

  // Without sources the smart fill gets an empty set, so no HTTP client is handed to it. The
  // pending events are run before returning, so that focus and visibility can be checked at once.
  AddItemDialog* open(const QString& initialName = {}, std::optional<SmartItemFillerService::Sources> sources = {}) {
    AddItemOptions options;
    options.initialName = initialName;
    options.onItemCreated = [this](const Item& item) { created.push_back(item); };
    ItemEditorHooks hooks;
    hooks.clock = &clock;
    hooks.smartFill = sources ? *sources : SmartItemFillerService::Sources{};
    hooks.pickFile = [this] { return nextFile; };
    AddItemDialog* dialog = showAddItemDialog(page.get(), *state, options, hooks);
    QApplication::processEvents();
    return dialog;
  }

  static QLineEdit* field(QWidget* dialog, const char* name) { return dialog->findChild<QLineEdit*>(name); }
  // Goes through key events because QLineEdit::setText() does not emit textEdited, which a real
  // user's typing does. The old text is selected and removed first, so typing an empty string
  // clears the field. A failed ASSERT leaves only this helper, not the calling test.
  static void type(QWidget* dialog, const char* name, const QString& text) {
    QLineEdit* f = field(dialog, name);
    ASSERT_NE(f, nullptr) << name;
    f->setFocus();
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
    QTest::keyClicks(f, text);
  }
  static void click(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
    QApplication::processEvents();
  }
  // Setting the index from code does not emit activated, the signal Qt keeps for a choice made by
  // the user, so it is sent by hand. The text must match an entry exactly; otherwise findText()
  // gives -1 and the assertion stops the helper.
  static void choose(QWidget* dialog, const char* name, const QString& text) {
    auto* box = dialog->findChild<QComboBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  // Looks at direct children only, so a message inside the dialog is not mistaken for one on the
  // page, or the other way round. The last bar found counts, and an empty string means that there
  // is none.
  static QString bar(QWidget* window) {
    const auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? QString() : bars.last()->text();
  }
  // Asks whether the widget would be visible if the dialog were, so a field inside a collapsed
  // section counts as hidden. A widget that does not exist gives false as well, which means a
  // misspelled name passes an EXPECT_FALSE.
  static bool shown(QWidget* dialog, const char* name) {
    QWidget* w = dialog->findChild<QWidget*>(name);
    return w && w->isVisibleTo(dialog);
  }
  // Every label the dialog shows, for the screenshot's assertions.
  static QStringList visibleLabels(QWidget* dialog) {
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) {
      if (label->isVisibleTo(dialog) && !label->text().trimmed().isEmpty()) texts << label->text();
    }
    return texts;
  }
  void screenshot(QWidget& widget, const QString& name) {
    const QString dir = outputDir() + "/items";
    QDir().mkpath(dir);
    ASSERT_TRUE(widget.grab().save(dir + "/" + name + ".png"));
  }
};

// The older item has the same name apart from case, so the code written after the insert has to
// find its row by id. If it went by name, item 3 would receive the code instead.
TEST_F(AddItemDialogTest, FullLayoutFillsTataSaltAndSavesItUnderItsOwnCode) {
  Item older;
  older.id = 3;
  older.name = "tata salt 1kg";
  store.company(1).items = {older};
  loaded({1200, 800});
  AddItemDialog* dialog = open();
  ASSERT_EQ(dialog->editorLayout(), Layout::full);
  EXPECT_EQ(dialog->width(), 860);
  EXPECT_LE(dialog->height(), 704);
  EXPECT_EQ(dialog->findChild<QTabWidget*>("editorTabs")->tabText(0), "Pricing");
  EXPECT_EQ(dialog->draft().category, "General") << "the reports' category, not the list's first";
  EXPECT_EQ(dialog->findChild<QComboBox*>("category")->currentText(), "General");
  EXPECT_EQ(dialog->findChild<QPushButton*>("unitButton")->text(), "Unit (Pcs)");

  type(dialog, "itemName", "Tata Salt 1kg");
  click(dialog, "smartFillButton");
  EXPECT_EQ(field(dialog, "hsnCode")->text(), "25010010");
  EXPECT_EQ(dialog->findChild<QComboBox*>("taxRate")->currentText(), "0% GST");
  EXPECT_EQ(dialog->findChild<QPushButton*>("unitButton")->text(), "Unit (Kg)");
  EXPECT_EQ(dialog->findChild<QComboBox*>("category")->currentText(), "Grocery & Staples");
  // Smart fill has already added the category to the shared list before anything is saved; it is
  // not among the four the fixture starts with.
  EXPECT_NE(std::find(state->categories().begin(), state->categories().end(), "Grocery & Staples"),
            state->categories().end());
  // The fill reports on the page, while the refusals in the other tests appear in the dialog
  // itself.
  EXPECT_EQ(bar(page.get()), "✨ Auto-filled! HSN: 25010010 | GST: 0% | Unit: Kg. Now enter Sale Price!");
  type(dialog, "salePrice", "20");
  screenshot(*dialog, "add_item_full_1200");
  const QStringList labels = visibleLabels(dialog);
  for (const char* text : {"Add Item", "✨ Smart AI Auto-Fill", "Item Name *", "Item HSN", "Item Code", "Category",
                           "Sale Price *", "Purchase Price", "Taxes", "MRP"}) {
    EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
  }

  // Closing may delete the dialog during the event processing below, so a plain pointer could not
  // be asked about it afterwards. QPointer turns null on deletion, and the test accepts either a
  // deleted or a hidden dialog.
  QPointer<AddItemDialog> guard(dialog);
  click(dialog, "save");
  ASSERT_EQ(store.inserted.size(), 1u);
  const qint64 id = *store.inserted.front().id;
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created.front().id, id);
  // With the code field left blank the code is "ITM" plus the row's id, for example ITM12 for id
  // 12. Both the item handed to the callback and the stored row must carry it.
  EXPECT_EQ(created.front().itemCode, "ITM" + QString::number(id));
  EXPECT_EQ(store.find(id)->itemCode, "ITM" + QString::number(id));
  EXPECT_EQ(store.find(id)->salePrice, 20);
  EXPECT_EQ(store.find(id)->taxRate, 0);
  EXPECT_EQ(store.find(id)->category, "Grocery & Staples");
  EXPECT_FALSE(store.find(3)->itemCode);  // the older item of that name is left alone
  EXPECT_EQ(bar(page.get()), "Item \"Tata Salt 1kg\" saved successfully in \"Grocery & Staples\"!");
  QApplication::processEvents();
  EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

// "With Tax" beside the sale price is no choice: it is drawn as text, with no frame around it
// that would make it look like a drop-down.
TEST_F(AddItemDialogTest, TheWithTaxBesideTheSalePriceIsDrawnAsALabel) {
  loaded({1200, 800});
  AddItemDialog* dialog = open();
  auto* mode = dialog->findChild<QLabel*>("priceTaxMode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->text(), "With Tax");
  ASSERT_TRUE(mode->isVisibleTo(dialog));
  // Only the label is grabbed, so row 0 and row height - 1 of the picture are the label's own top
  // and bottom edges. The corner pixel serves as the background that both rows are compared with.
  const QImage picture = mode->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  const QRgb ground = picture.pixel(0, 0);
  // A frame draws its top and bottom lines across the whole width; the text stays between them.
  QStringList inked;
  for (int x = 0; x < picture.width(); ++x)
    for (int y : {0, picture.height() - 1})
      if (picture.pixel(x, y) != ground) inked << QStringLiteral("%1,%2").arg(x).arg(y);
  EXPECT_TRUE(inked.isEmpty()) << "a frame is drawn at " << inked.mid(0, 5).join(' ').toStdString();
}

// The editor opens with the focus in the name; Enter in a one-line field does what "Save" does,
// in both layouts, and never "Save & New", "Cancel" or another button of the editor.
TEST_F(AddItemDialogTest, EnterInAFieldSavesTheItem) {
  for (const QSize window : {QSize(1200, 800), QSize(700, 900)}) {
    SCOPED_TRACE(window.width());
    // Both lists are emptied before loading, so the second layout also starts without a "Rice" and
    // the count of one insert holds for each round.
    store.company(1).items.clear();
    store.inserted.clear();
    loaded(window);
    AddItemDialog* dialog = open();
    QPointer<AddItemDialog> guard(dialog);
    QApplication::processEvents();
    EXPECT_EQ(dialog->focusWidget(), field(dialog, "itemName")) << "typing starts in the name";
    type(dialog, "itemName", "Rice");
    type(dialog, "salePrice", "60");
    QTest::keyClick(field(dialog, "salePrice"), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(store.inserted.size(), 1u);
    EXPECT_EQ(store.inserted.front().name, "Rice");
    EXPECT_EQ(store.inserted.front().salePrice, 60);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible()) << "Save closes the editor; Save & New would keep it";
  }
}

TEST_F(AddItemDialogTest, CompactLayoutFollowsTheItemSwitches) {
  // The switches have to be stored as "false" to turn fields off. The next test stores none of
  // them and sees the fields shown, so a missing setting counts as on.
  for (const auto& key : item_settings::kCompactEditorSwitches) store.settings.insert(key.key, "false");
  loaded({700, 900});
  AddItemDialog* dialog = open("Milk");
  ASSERT_EQ(dialog->editorLayout(), Layout::compact);
  EXPECT_EQ(dialog->width(), 668);
  EXPECT_EQ(field(dialog, "itemName")->text(), "Milk");
  EXPECT_TRUE(shown(dialog, "addPicture"));
  EXPECT_TRUE(shown(dialog, "salePrice"));
  EXPECT_TRUE(shown(dialog, "purchasePrice"));
  EXPECT_FALSE(shown(dialog, "openingStock"));
  EXPECT_FALSE(shown(dialog, "extraDetails"));
  // The section is opened before the hidden fields are checked. While it is collapsed every field
  // in it is invisible, and the checks would say nothing about the switches.
  click(dialog, "extraDetailsToggle");
  EXPECT_EQ(dialog->findChild<QLabel*>("extraDetailsText")->text(), "Hide Extra Details");
  for (const char* hidden : {"taxRate", "hsnCode", "itemCode", "category", "minimumStock", "secondaryUnit", "wholesale",
                             "description", "unit"}) {
    EXPECT_FALSE(shown(dialog, hidden)) << hidden;
  }
  // These three stay visible with all the listed switches off.
  for (const char* visible : {"batchNumber", "expiryDate", "serialNumbers"})
    EXPECT_TRUE(shown(dialog, visible)) << visible;
  screenshot(*dialog, "add_item_compact_700_switches_off");

  // Item units on: the secondary unit row, without the unit list (stock maintenance is off).
  ASSERT_TRUE(state->updateSetting("item_units", "true"));
  // The open dialog is told to read the settings again, so the secondary unit row appears without
  // reopening the editor.
  dialog->refresh();
  EXPECT_TRUE(shown(dialog, "secondaryUnit"));
  EXPECT_FALSE(shown(dialog, "unit"));
  EXPECT_FALSE(shown(dialog, "conversionRate"));
  choose(dialog, "secondaryUnit", "Box");
  ASSERT_TRUE(shown(dialog, "conversionRate"));
  type(dialog, "conversionRate", "12");
  // Going back to "None" hides the rate but does not clear it. The saved item therefore has no
  // secondary unit and still carries the typed 12.
  choose(dialog, "secondaryUnit", "None");
  EXPECT_FALSE(shown(dialog, "conversionRate"));
  type(dialog, "salePrice", "30");
  click(dialog, "save");
  ASSERT_EQ(store.inserted.size(), 1u);
  EXPECT_FALSE(store.inserted.front().secondaryUnit);
  EXPECT_EQ(store.inserted.front().conversionRate, 12);
  EXPECT_EQ(store.inserted.front().unit, "Pcs");
}

TEST_F(AddItemDialogTest, CompactLayoutWithEverySwitchOn) {
  loaded({700, 900});
  AddItemDialog* dialog = open();
  click(dialog, "extraDetailsToggle");
  for (const char* visible : {"openingStock", "unit", "taxRate", "hsnCode", "itemCode", "category", "minimumStock",
                              "secondaryUnit", "wholesale", "description"}) {
    EXPECT_TRUE(shown(dialog, visible)) << visible;
  }
  // The compact layout words the rate its own way; the full layout shows a rate as "0% GST".
  EXPECT_EQ(dialog->findChild<QComboBox*>("taxRate")->currentText(), "GST@18.0%");
  screenshot(*dialog, "add_item_compact_700_all_on");
}

// Each correction uncovers the next refusal: blank fields, a price that is no number, a code in
// use, a failed write, and last a missing right. The typed values must survive all of them, as the
// later steps build on the earlier input.
TEST_F(AddItemDialogTest, RefusalsKeepTheDialogAndStoreNothing) {
  Item pen;
  pen.id = 4;
  pen.name = "Blue Pen";
  pen.itemCode = "PEN-1";
  store.company(1).items = {pen};
  loaded({1200, 800});
  AddItemDialog* dialog = open();
  // On a blank form Save & New says nothing, whereas Save on the same form names the fields it
  // needs.
  click(dialog, "saveAndNew");
  EXPECT_EQ(bar(dialog), "");
  click(dialog, "save");
  EXPECT_EQ(bar(dialog), "Please enter Item Name and Sale Price");
  type(dialog, "itemName", "Red Pen");
  type(dialog, "salePrice", "abc");
  click(dialog, "save");
  EXPECT_EQ(bar(dialog), "Sale Price must be a number (\"abc\")");
  // The thousands separator is accepted: the next refusal is about the code and no longer about
  // the price. That code, "pen-1", collides with "PEN-1" because the comparison ignores case.
  type(dialog, "salePrice", "1,500");
  type(dialog, "itemCode", "pen-1");
  click(dialog, "save");
  EXPECT_EQ(bar(dialog), "Item code \"pen-1\" is already used by \"Blue Pen\"");

  type(dialog, "itemCode", "");
  store.failWrites = true;
  click(dialog, "save");
  EXPECT_EQ(bar(dialog), "Could not save the item: database is locked");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(field(dialog, "itemName")->text(), "Red Pen");

  store.failWrites = false;
  SyncUser staff;
  staff.id = 7;
  staff.name = "Ravi";
  staff.role = "Salesman";
  PermissionMap map;
  // Each module and action pair gets an entry, and only "view" is true.
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  staff.permissions = map;
  // The user changes while the dialog is open, so the right must be checked at the time of saving
  // and not only on opening.
  state->setCurrentUser(staff);
  click(dialog, "save");
  EXPECT_EQ(bar(dialog), "🔒 Access Denied: Your assigned role cannot perform \"Add Item\".");
  EXPECT_TRUE(store.inserted.empty());
  EXPECT_TRUE(created.empty());
}

TEST_F(AddItemDialogTest, SaveAndNewGivesEveryItemItsOwnCode) {
  loaded({1200, 800});
  AddItemDialog* dialog = open();
  type(dialog, "itemName", "Pen");
  type(dialog, "salePrice", "10");
  type(dialog, "hsnCode", "9608");
  // A code drawn with the button starts with "ITM-", hyphen included, so it can be told from the
  // "ITM" plus id given to an item saved without one.
  click(dialog, "assignCode");
  const QString assigned = field(dialog, "itemCode")->text();
  EXPECT_TRUE(assigned.startsWith("ITM-")) << assigned.toStdString();
  click(dialog, "saveAndNew");
  EXPECT_EQ(field(dialog, "itemName")->text(), "");
  EXPECT_EQ(field(dialog, "itemCode")->text(), "");
  EXPECT_EQ(field(dialog, "hsnCode")->text(), "") << "the next item is not the first one's kind";
  EXPECT_TRUE(dialog->isVisible());
  // The dialog stays open after Save & New, so the message appears in it and not on the page.
  EXPECT_EQ(bar(dialog), "Item \"Pen\" saved successfully in \"General\"!");

  // The same moment again: the drawn code moves past the one the first item took.
  click(dialog, "assignCode");
  EXPECT_NE(field(dialog, "itemCode")->text(), assigned);
  // Clearing the drawn code makes the next two items take theirs from their ids.
  type(dialog, "itemCode", "");
  type(dialog, "itemName", "Pencil");
  type(dialog, "salePrice", "5");
  click(dialog, "saveAndNew");
  type(dialog, "itemName", "Eraser");
  type(dialog, "salePrice", "3");
  click(dialog, "saveAndNew");
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(created[0].itemCode, assigned);
  EXPECT_EQ(created[1].itemCode, "ITM" + QString::number(*created[1].id));
  EXPECT_EQ(created[2].itemCode, "ITM" + QString::number(*created[2].id));
  EXPECT_NE(created[1].itemCode, created[2].itemCode);
  EXPECT_FALSE(store.inserted[1].hsnCode) << "the pencil keeps no HSN of the pen";
}

TEST_F(AddItemDialogTest, SmartFillPutsTheExpiryInAsADate) {
  loaded({1200, 800});
  AddItemDialog* dialog = open();
  // A month and year become the last day of that month, so 12/2026 gives 31/12/2026. The second
  // name has 13 as its month: the date from the first fill must be cleared and the unreadable text
  // reported, so that no stale expiry is saved.
  type(dialog, "itemName", "Cough syrup EXP 12/2026");
  click(dialog, "nameSmartFill");
  EXPECT_EQ(field(dialog, "expiryDate")->text(), "31/12/2026");
  type(dialog, "itemName", "Cough syrup EXP 13/2026");
  click(dialog, "nameSmartFill");
  EXPECT_EQ(field(dialog, "expiryDate")->text(), "");
  EXPECT_TRUE(bar(page.get()).contains("Expiry \"13/2026\" could not be read")) << bar(page.get()).toStdString();
}

TEST_F(AddItemDialogTest, SmartFillWithNothingTypedAsksForAName) {
  loaded({1200, 800});
  AddItemDialog* dialog = open();
  whenModal("smartFillPrompt", [](QWidget* prompt) {
    for (auto* b : prompt->findChildren<QPushButton*>()) {
      if (b->text() == "Cancel") b->click();
    }
  });
  click(dialog, "smartFillButton");
  EXPECT_EQ(field(dialog, "itemName")->text(), "");
  EXPECT_EQ(field(dialog, "hsnCode")->text(), "");
  // Suggestion buttons can be found by "suggestion:" plus the product name. Picking one carries
  // the fill through as if the name had been typed.
  whenModal("smartFillPrompt",
            [](QWidget* prompt) { prompt->findChild<QPushButton*>("suggestion:Ceiling Fan 1200mm")->click(); });
  click(dialog, "smartFillButton");
  EXPECT_EQ(field(dialog, "hsnCode")->text(), "84145120");
  EXPECT_EQ(dialog->draft().category, "Home Appliances");
}

TEST_F(AddItemDialogTest, CategoriesAreCreatedFromTheList) {
  loaded({1200, 800});
  AddItemDialog* dialog = open();
  whenModal("createCategoryModal", [](QWidget* modal) {
    modal->findChild<QPushButton*>("createCategory")->click();  // blank: refused, stays open
    EXPECT_EQ(bar(modal), "Please enter a category name");
    modal->findChild<QPushButton*>("cancelCategory")->click();
  });
  choose(dialog, "category", "+ Add Category");
  // Unlike click(), choose() does not run the event loop, so this wait lets queued work finish
  // before the category is read.
  QTest::qWait(50);
  // "+ Add Category" is an entry of the list but no category. After a cancel both the draft and
  // the box must show the earlier choice again.
  EXPECT_EQ(dialog->draft().category, "General");
  EXPECT_EQ(dialog->findChild<QComboBox*>("category")->currentText(), "General");
  whenModal("createCategoryModal", [](QWidget* modal) {
    auto* name = modal->findChild<QLineEdit*>("categoryName");
    // The blanks around the name are cut before it is stored, so the draft holds "Toys".
    name->setText("  Toys  ");
    modal->findChild<QPushButton*>("createCategory")->click();
  });
  click(dialog, "addCategory");
  EXPECT_EQ(dialog->draft().category, "Toys");
  EXPECT_EQ(dialog->findChild<QComboBox*>("category")->currentText(), "Toys");
  EXPECT_EQ(bar(dialog), "✓ Category \"Toys\" created successfully!");
  // A name that differs only in case writes nothing but is still the one chosen.
  whenModal("createCategoryModal", [](QWidget* modal) {
    modal->findChild<QLineEdit*>("categoryName")->setText("general");
    emit modal->findChild<QLineEdit*>("categoryName")->returnPressed();
  });
  click(dialog, "addCategory");
  // The draft keeps the spelling typed, "general", while the list still holds the single
  // "General".
  EXPECT_EQ(dialog->draft().category, "general");
  EXPECT_EQ(std::count(store.company(1).categories.begin(), store.company(1).categories.end(), "General"), 1);
}

TEST_F(AddItemDialogTest, PicturesAreCheckedAndKeptSmall) {
  loaded({1200, 800});
  AddItemDialog* dialog = open();
  nextFile = PickedFile{"notes.txt", "just some text", {}};
  click(dialog, "addPicture");
  EXPECT_TRUE(bar(dialog).startsWith("Could not pick image: ")) << bar(dialog).toStdString();
  EXPECT_FALSE(dialog->draft().hasPicture());

  // The longer side is brought down to 1024 and the proportions stay: 3000 x 1500 becomes 1024 x
  // 512. The draft holds the result as Base64 text, which is why it is decoded before measuring.
  nextFile = PickedFile{"tata_salt-1kg_front.png", pngBytes(3000, 1500, QColor("#38BDF8")), {}};
  click(dialog, "addPicture");
  ASSERT_TRUE(dialog->draft().hasPicture());
  QImage kept;
  ASSERT_TRUE(kept.loadFromData(QByteArray::fromBase64(dialog->draft().pictureText->toLatin1())));
  EXPECT_EQ(kept.width(), 1024);
  EXPECT_EQ(kept.height(), 512);
  EXPECT_EQ(dialog->findChild<QLabel*>("pictureName")->text(), "tata_salt-1kg_front.png");
  EXPECT_TRUE(shown(dialog, "removePicture"));

  // A small picture is kept byte for byte.
  const QByteArray smallPng = pngBytes(40, 40);
  // Called directly with an empty file name to show the name that is used instead.
  const auto picture = preparePicture(PickedFile{"", smallPng, {}}, nullptr);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bytes, smallPng);
  EXPECT_EQ(picture->fileName, "item_image.png");

  nextFile.reset();  // cancelled: nothing changes
  click(dialog, "changePicture");
  EXPECT_TRUE(dialog->draft().hasPicture());
  click(dialog, "removePicture");
  EXPECT_FALSE(dialog->draft().hasPicture());
}

TEST_F(AddItemDialogTest, CompactLayoutScansCodesAndFillsAfterAPicture) {
  loaded({700, 900});
  ScriptedBarcodeScanner scanner;
  // The first answer has blanks around it, which must be cut. The second, "-1", is the scanner's
  // answer for a cancelled scan and must not end up in the field.
  scanner.answers = {QStringLiteral(" 8901063010130 "), QStringLiteral("-1")};
  AddItemDialog* dialog = open();
  click(dialog, "extraDetailsToggle");
  click(dialog, "scanBarcode");
  EXPECT_EQ(field(dialog, "itemCode")->text(), "8901063010130");
  EXPECT_EQ(scanner.titles, QStringList{"Scan Barcode"});
  click(dialog, "scanBarcode");  // cancelled: the code stays
  EXPECT_EQ(field(dialog, "itemCode")->text(), "8901063010130");
  click(dialog, "generateBarcode");
  // The generated code is the clock's milliseconds without their first digit, so the 13 digits of
  // this date leave 12.
  EXPECT_EQ(field(dialog, "itemCode")->text(), QString::number(clock.nowMs()).mid(1));
  // The section is closed again so that finding it open at the end proves that the fill opened it.
  click(dialog, "extraDetailsToggle");

  QImage photo(200, 200, QImage::Format_RGB32);
  photo.fill(Qt::white);
  QByteArray jpg;
  QBuffer buffer(&jpg);
  buffer.open(QIODevice::WriteOnly);
  photo.save(&buffer, "JPEG");
  // The photo is plain white, so the item name can only come from the file name. Hyphens and
  // underscores turn into spaces, "front" is dropped and the words are capitalised: "Amul Ghee 1
  // Ltr".
  nextFile = PickedFile{"amul-ghee_1-ltr_front.jpg", jpg, {}};
  click(dialog, "addPicture");
  EXPECT_EQ(field(dialog, "itemName")->text(), "Amul Ghee 1 Ltr");
  EXPECT_EQ(field(dialog, "hsnCode")->text(), "04059020");
  EXPECT_TRUE(shown(dialog, "extraDetails"));  // smart fill opened the extra details
  screenshot(*dialog, "add_item_compact_700_filled");
}

TEST_F(AddItemDialogTest, OnlyTheNewestSmartFillWritesAndLateRepliesAreDropped) {
  test::TestPki pki;
  ASSERT_TRUE(pki.ok());
  const auto cert = pki.serverCert("localhost");
  test::LoopbackHttps server(cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str());
  // Atomic because the server's handler raises it on another thread while the test polls it.
  std::atomic<int> replies{0};
  server.routes().Get("/complete/search", [&](const httplib::Request& req, httplib::Response& res) {
    // A query containing "slow" is held for 900 ms and others are answered at once, which makes
    // the first request finish after the second.
    if (req.get_param_value("q").find("slow") != std::string::npos)
      std::this_thread::sleep_for(std::chrono::milliseconds(900));
    res.set_content(R"(["x", ["paracetamol tablet"]])", "application/json");
    ++replies;
  });
  ASSERT_TRUE(server.start());
  HttpClient http;
  ConnectionPolicy policy;
  // The client has to trust the test authority before it connects. The address uses localhost
  // because the certificate was issued for that name.
  policy.caBundlePath = pki.caCertPath();
  http.setPolicy(policy);
  SmartItemFillerService::Sources sources;
  sources.http = &http;
  sources.suggestionUrl = QStringLiteral("https://localhost:%1").arg(server.port());

  loaded({1200, 800});
  AddItemDialog* dialog = open({}, sources);
  type(dialog, "itemName", "slow pen");
  click(dialog, "smartFillButton");
  type(dialog, "itemName", "Tata Salt 1kg");
  click(dialog, "smartFillButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return replies == 2; }, 5000));
  // The counter rises in the handler, before the client has the response. The extra 100 ms lets
  // the late reply reach the editor, where it would overwrite the code if it were not dropped.
  QTest::qWait(100);
  // The later fill answered first; the earlier one's reply (a tablet) came after and was dropped.
  EXPECT_EQ(dialog->draft().hsnCode, "25010010");

  type(dialog, "itemName", "slow syrup");
  click(dialog, "smartFillButton");
  dialog->reject();
  // Closing deletes the editor, which cancels its request or drops a reply already on its way.
  QTest::qWait(1200);
  EXPECT_EQ(bar(page.get()), "✨ Auto-filled! HSN: 25010010 | GST: 0% | Unit: Kg. Now enter Sale Price!");
}

TEST_F(AddItemDialogTest, ExpiryComesOnlyFromThePicker) {
  loaded({1200, 800});
  AddItemDialog* dialog = open();
  EXPECT_TRUE(field(dialog, "expiryDate")->isReadOnly());
  EXPECT_EQ(field(dialog, "expiryDate")->placeholderText(), "DD/MM/YYYY");
  whenModal("expiryPicker", [](QWidget* picker) {
    auto* calendar = picker->findChild<QCalendarWidget*>("expiryCalendar");
    EXPECT_EQ(calendar->selectedDate(), QDate(2027, 3, 14));  // today plus 90 days
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2040, 1, 1));
    // Rejecting the picker leaves the field empty; the suggested date counts only once it is
    // accepted.
    qobject_cast<QDialog*>(picker)->reject();
  });
  click(dialog, "pickExpiry");
  EXPECT_EQ(field(dialog, "expiryDate")->text(), "");
  whenModal("expiryPicker", [](QWidget* picker) {
    // The field shows the day first, so 5 February 2028 reads 05/02/2028.
    picker->findChild<QCalendarWidget*>("expiryCalendar")->setSelectedDate(QDate(2028, 2, 5));
    qobject_cast<QDialog*>(picker)->accept();
  });
  click(dialog, "pickExpiry");
  EXPECT_EQ(field(dialog, "expiryDate")->text(), "05/02/2028");
}

TEST_F(AddItemDialogTest, ACategoryNeedsTheCreateRight) {
  loaded({1200, 800});
  SyncUser staff;
  staff.id = 7;
  staff.role = "Salesman";
  PermissionMap map;
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  staff.permissions = map;
  state->setCurrentUser(staff);
  AddItemDialog* dialog = open();
  // The modal still opens for this user; the refusal comes on creating, and appears in the modal
  // itself. The draft and the four categories from SetUp() stay as they were.
  whenModal("createCategoryModal", [](QWidget* modal) {
    modal->findChild<QLineEdit*>("categoryName")->setText("Toys");
    modal->findChild<QPushButton*>("createCategory")->click();
    EXPECT_EQ(bar(modal), "🔒 Access Denied: Your assigned role cannot perform \"Add Category\".");
    modal->findChild<QPushButton*>("cancelCategory")->click();
  });
  click(dialog, "addCategory");
  EXPECT_EQ(dialog->draft().category, "General");
  EXPECT_EQ(store.company(1).categories.size(), 4u);
}

}  // namespace
