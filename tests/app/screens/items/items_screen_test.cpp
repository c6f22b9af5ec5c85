/*
 * Drives the real items page over test books, with saving, printing, label and editor services
 * replaced by recorders. SetUp stores six items and one sale, and open() builds a window of a
 * given width around a new page. Tests then find widgets by object name, click or type, and
 * compare the page, the stored records and the recorded calls. Changes made directly in the state
 * reach the page through a delayed refresh, so tests call timers.advance(1) before reading it.
 * Dialogs opened over the page are tested here as well, including what they do when stock changes
 * while they are open.
 */
#include "models/document_rights.h"
#include "screens/items/items_screen.h"
#include "../../services/party_books.h"
#include "screens/items/adjust_stock_dialog.h"
#include "screens/items/edit_item_dialog.h"
#include "screens/items/item_document_actions.h"
#include "screens/items/item_overview_sheet.h"
#include "screens/items/items_narrow_list.h"
#include "support/test_env.h"
#include "widgets/bottom_sheet.h"
#include "widgets/chip.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class ItemsScreenTest : public PartyBooksTest {
 protected:
  // Owns the page and whatever opens over it. Dialogs and sheets are looked up from here, not from
  // the page.
  std::unique_ptr<QWidget> window;
  // Belongs to the window, is null until open() runs and points to another page after each further
  // open().
  ItemsScreen* screen = nullptr;
  // Names of the actions the page refused for lack of rights, in order.
  QStringList denied;
  std::vector<std::optional<Item>> labelCalls;
  std::vector<std::pair<QString, QString>> editorCalls;  // document number, editor label
  // Prints and shares together, told apart by the first word.
  QStringList printed;
  QStringList openedPages;
  std::vector<std::pair<QString, QString>> savedCsv;  // file name, text
  QString csvFailure;  // set: a CSV save throws it
  // Ids handed out by the state in SetUp. Tests use them to find a record again after its name has
  // changed.
  qint64 ballPen = 0, penDrive = 0, stapler = 0, milk = 0, lamp = 0, curd = 0;

  // The day of the test clock, so the age of sales and the expiry dates do not depend on the
  // machine's date.
  QDate today() const { return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date(); }

  void SetUp() override {
    PartyBooksTest::SetUp();
    theme::apply();
    // Adds an item with a low stock limit of 5, bought at 10 and sold at 15. The equal cost makes
    // stock values easy to follow: units × 10.
    auto add = [this](const QString& name, double stock, const QString& code = {}, const QString& expiry = {}) {
      Item i;
      i.name = name;
      i.stockQuantity = stock;
      i.lowStockThreshold = 5;
      i.purchasePrice = 10;
      i.salePrice = 15;
      if (!code.isEmpty()) i.itemCode = code;
      if (!expiry.isEmpty()) i.expiryDate = expiry;
      // On the shelf for long, so their sales alone decide what is dead stock.
      i.createdAt = QDateTime(today().addDays(-100), QTime(9, 0)).toString(Qt::ISODate);
      return state->addItem(i);
    };
    // Exactly at the limit of 5, which counts as low, while the pen drive at 6 does not. With Milk
    // at 0 and Curd at 2 that makes three low items.
    ballPen = add("ball pen", 5);
    penDrive = add("pen drive", 6);
    // Its code contains "PEN" and its name does not, so a search for pen shows whether codes are
    // searched.
    stapler = add("Stapler", 20, "QX-PEN9");
    // Past its date but with no stock left: the expiring filter lists it, the number on the chip
    // leaves it out.
    milk = add("Milk", 0, {}, today().addDays(-7).toString(Qt::ISODate));
    lamp = add("Old Lamp", 8);
    curd = add("Curd", 2, {}, today().addDays(10).toString(Qt::ISODate));
    // Sold lately, so only the lamp is dead stock.
    Invoice sale;
    sale.type = InvoiceType::sale;
    sale.invoiceNumber = "S1";
    sale.date = today().toString(Qt::ISODate);
    // Milk is not in the sale either, but with a stock of 0 it is not counted as dead stock.
    for (qint64 id : {ballPen, penDrive, stapler, curd}) {
      InvoiceItem line;
      line.itemId = id;
      line.itemName = "x";
      // A quantity of 0 marks the items as sold today without changing the stocks set above.
      line.quantity = 0;
      sale.items.push_back(line);
    }
    state->createInvoice(sale);
  }
  void TearDown() override {
    // The page was built on the state, the timers and the clock, so it has to go before the base
    // class takes these down.
    window.reset();
    PartyBooksTest::TearDown();
  }

  // May be called again within a test: the new window replaces the old one, and widget pointers
  // taken from the earlier page are no longer valid. The width decides between the wide and the
  // narrow layout, and the second argument is the page's start value.
  ItemsScreen& open(int width, const QString& initial = {}) {
    window = std::make_unique<QWidget>();
    window->resize(width, 768);
    // A layout created with a parent widget installs itself there and is owned by it, so the
    // pointer need not be kept.
    new QVBoxLayout(window.get());
    window->layout()->setContentsMargins(0, 0, 0, 0);
    window->show();
    ItemsScreen::Services services;
    services.timers = &timers;
    services.clock = &clock;
    services.initialFilter = initial;
    services.deny = [this](const QString& what) { denied << what; };
    services.labels = [this](const std::optional<Item>& item) { labelCalls.push_back(item); };
    services.saveCsv = [this](const QString& text, const QString& name) {
      // Plays a failed write: the exception goes to the page, which has to turn it into a message.
      if (!csvFailure.isEmpty()) throw std::runtime_error(csvFailure.toStdString());
      savedCsv.push_back({name, text});
      return name;
    };
    services.savePdf = [](const QByteArray&, const QString& name) { return name; };
    services.editDocument = [this](const Invoice& d, const item_documents::Editor& e) {
      editorCalls.push_back({d.invoiceNumber, e.label});
    };
    services.openPage = [this](const QString& page, const QString&) { openedPages << page; };
    services.printDocument = [this](const Invoice& d) { printed << "print " + d.invoiceNumber; };
    services.shareDocument = [this](const Invoice& d) { printed << "share " + d.invoiceNumber; };
    screen = new ItemsScreen(*state, services);
    window->layout()->addWidget(screen);
    // Lets the pending layout events run, so the page knows its size before a test reads it.
    QApplication::processEvents();
    return *screen;
  }

  // The names in the page's own order, so one comparison covers both filter and sorting.
  QStringList listedNames() const {
    QStringList out;
    for (const ItemRow& r : screen->listed()) out << r.name;
    return out;
  }
  // The result of the lookup is dereferenced at once, so the name must belong to an existing
  // button.
  QString text(const char* name) const { return screen->findChild<QPushButton*>(name)->text(); }

  void screenshot(const QString& name) {
    QApplication::processEvents();
    // An ASSERT in a helper leaves the helper only; the calling test goes on after a failed
    // screenshot.
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(outputDir() + "/" + name + ".png");
  }
};

TEST_F(ItemsScreenTest, CatalogueSearchChipsAndSelection) {
  ItemsScreen& page = open(1366);
  EXPECT_EQ(text("items:chipAll"), "All (6)");
  EXPECT_EQ(text("items:chipLow"), "⚠️ Low (3)");
  EXPECT_EQ(text("items:chipDead"), "💤 Dead Stock (1)");
  EXPECT_EQ(text("items:chipExpiring"), "⏳ Expiring (1)");
  EXPECT_EQ(page.selectedItem()->name, "ball pen") << "the first listed is selected";

  // The wide search keeps the leading space. Only "ball pen" has a space before pen; "pen drive"
  // starts with it. The narrow field, tested further down, trims instead.
  page.setSearchText(" pen");
  EXPECT_EQ(listedNames(), QStringList({"ball pen"}));
  page.setSearchText("PEN");
  EXPECT_EQ(listedNames(), QStringList({"ball pen", "pen drive", "Stapler"})) << "the code alone finds the stapler";
  page.setSearchText("qx-");
  EXPECT_EQ(listedNames(), QStringList({"Stapler"}));
  EXPECT_EQ(page.selectedItem()->name, "Stapler") << "a filter hiding the selection selects the first listed";
  page.setSearchText("");

  page.findChild<QPushButton*>("items:chipExpiring")->click();
  EXPECT_EQ(listedNames(), QStringList({"Curd", "Milk"})) << "the filter lists the stock-0 item the chip leaves out";
  // A second click on the chosen chip clears the filter.
  page.findChild<QPushButton*>("items:chipExpiring")->click();
  EXPECT_EQ(page.stockFilter(), "");

  state->addGodown([] { Godown g; g.name = "Back Room"; return g; }());
  // Runs the delayed refresh that brings the new godown into the drop-down.
  timers.advance(1);
  const QStringList before = listedNames();
  QComboBox* godowns = page.godownSelector();
  ASSERT_GE(godowns->count(), 2);
  EXPECT_EQ(godowns->itemText(0), "Godown: All Godowns");
  godowns->setCurrentIndex(godowns->count() - 1);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
  // signal is sent by hand.
  emit godowns->activated(godowns->count() - 1);
  EXPECT_TRUE(page.godownChoice().has_value());
  EXPECT_EQ(listedNames(), before) << "the godown narrows nothing";
  page.select(lamp);
  screenshot("items_page_wide");
  EXPECT_EQ(page.findChild<QLabel*>("items:name")->text(), "Old Lamp");
  EXPECT_TRUE(page.findChild<QLabel*>("items:stock")->text().contains("STOCK QUANTITY: 8"));

  // Crosses into the narrow layout with the same page, where list and details take turns. The lamp
  // stays selected, yet the list is what shows until details are asked for.
  window->resize(600, 768);
  QApplication::processEvents();
  EXPECT_TRUE(page.findChild<QWidget*>("items:narrowList")->isVisible())
      << "a narrower window shows the list, not the details, until an item is opened";
  EXPECT_FALSE(page.findChild<QWidget*>("items:tabs")->isVisible());
  page.openItemDetails(lamp);
  QApplication::processEvents();
  screenshot("items_page_narrow");
  EXPECT_FALSE(page.findChild<QWidget*>("items:narrowList")->isVisible());
  EXPECT_TRUE(page.findChild<QLabel*>("items:name")->isVisible());
  EXPECT_TRUE(page.findChild<QToolButton*>("items:back")->isVisible());
  EXPECT_EQ(page.findChild<QPushButton*>("items:adjust")->text(), "ADJUST");
  // Narrow windows put both figures on one line, wide ones on two. The value is 8 units at a cost
  // of 10.
  EXPECT_EQ(page.findChild<QLabel*>("items:stock")->text(), "Stock: 8 Pcs    Value: ₹ 80.00");
  EXPECT_TRUE(page.findChild<QListView*>("items:narrowLedger")->isVisible()) << "the opening row, drawn as a card";
  // True means the page used the step back itself; false leaves it to the caller.
  EXPECT_TRUE(page.handleBack()) << "back closes the details first";
  EXPECT_TRUE(page.findChild<QWidget*>("items:narrowList")->isVisible());
  EXPECT_FALSE(page.handleBack()) << "then the shell goes back";
  window->resize(1366, 768);
  QApplication::processEvents();
  EXPECT_FALSE(page.handleBack()) << "wide windows leave the page at once";
  EXPECT_EQ(page.findChild<QLabel*>("items:stock")->text(), "STOCK QUANTITY: 8\nSTOCK VALUE: ₹ 80.00");
}

TEST_F(ItemsScreenTest, FollowsTheChangedRowsAndLeavesTheLedgerToItsInputs) {
  ItemsScreen& page = open(1366);
  page.select(ballPen);
  // The counter makes needless work visible: a rebuild that gives the same rows would not show in
  // the ledger itself.
  const int builds = page.ledgerBuilds();
  // "ball pen" matches both texts, so the selection stays and its ledger has no reason to be
  // rebuilt.
  page.setSearchText("b");
  page.setSearchText("ba");
  EXPECT_EQ(page.ledgerBuilds(), builds) << "catalogue keystrokes that keep the selection leave the ledger";
  page.setSearchText("");

  // A sale posted elsewhere: the list row and the pane show the stored stock at once.
  Invoice sale;
  sale.type = InvoiceType::sale;
  sale.invoiceNumber = "S2";
  sale.date = today().toString(Qt::ISODate);
  InvoiceItem line;
  line.itemId = ballPen;
  line.itemName = "ball pen";
  line.quantity = 2;
  line.unitPrice = 15;
  line.totalAmount = 30;
  sale.items.push_back(line);
  sale.grandTotal = sale.balanceDue = 30;
  state->createInvoice(sale);
  timers.advance(1);
  // Asks for at least one rebuild and leaves the exact number open.
  EXPECT_GT(page.ledgerBuilds(), builds);
  EXPECT_EQ(page.selectedItem()->stockQuantity, 3);
  const auto row =
      std::find_if(page.listed().begin(), page.listed().end(), [&](const ItemRow& r) { return r.id == ballPen; });
  ASSERT_NE(row, page.listed().end());
  EXPECT_EQ(row->stock, 3);
  // Still three: the ball pen was low at 5 and remains low at 3.
  EXPECT_EQ(page.findChild<QPushButton*>("items:chipLow")->text(), "⚠️ Low (3)");
  ASSERT_FALSE(page.ledgerRows().empty());
  // The sale from SetUp has the same date and also holds this item, so the later document has to
  // come first.
  EXPECT_EQ(page.ledgerRows().front().invoiceNo, "S2");

  // An item added elsewhere joins the list in its place; a category change alone moves nothing.
  Item added;
  added.name = "Apple";
  added.stockQuantity = 1;
  state->addItem(added);
  timers.advance(1);
  EXPECT_EQ(page.listed().front().name, "Apple");
  EXPECT_EQ(page.findChild<QPushButton*>("items:chipAll")->text(), "All (7)");
  // Taken again after the item was added, so that the category is the one change measured.
  const int before = page.ledgerBuilds();
  state->addCategory("Stationery");
  timers.advance(1);
  EXPECT_EQ(page.ledgerBuilds(), before);
}

TEST_F(ItemsScreenTest, LedgerRowsOpenTheDocumentSheetBehindTheKindsRights) {
  ItemsScreen& page = open(1366);
  Invoice challan;
  challan.type = InvoiceType::deliveryChallan;
  challan.invoiceNumber = "DC-1";
  challan.partyName = "Mehta";
  challan.date = today().toString(Qt::ISODate);
  InvoiceItem line;
  line.itemId = ballPen;
  line.itemName = "ball pen";
  line.quantity = 1;
  challan.items.push_back(line);
  // No balance due is set on this challan, and the sheet's badge reads PAID.
  challan.grandTotal = 15;
  state->createInvoice(challan);
  timers.advance(1);
  page.select(ballPen);
  const auto& rows = page.ledgerRows();
  const auto at = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.invoiceNo == "DC-1"; });
  ASSERT_NE(at, rows.end());
  // Rows are opened by position, so the distance from the first row is passed on.
  page.openLedgerRow(int(at - rows.begin()));
  QApplication::processEvents();
  auto* sheet = window->findChild<ItemDocumentSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->findChild<QLabel*>("items:documentSheetTitle")->text(), "DELIVERYCHALLAN • DC-1");
  EXPECT_EQ(sheet->findChild<QLabel*>("items:documentSheetBadge")->text(), "PAID");
  screenshot("items_document_sheet");
  sheet->findChild<QPushButton*>("items:documentEdit")->click();
  ASSERT_EQ(editorCalls.size(), 1u);
  EXPECT_EQ(editorCalls[0], std::make_pair(QString("DC-1"), QString("Delivery Challan")))
      << "the sale editor under the challan's own label";

  // Copied out of the state, because the stored document is what the page works with and the copy
  // stays valid while users are switched below.
  const Invoice stored = *std::find_if(state->invoices().begin(), state->invoices().end(),
                                       [](const Invoice& d) { return d.invoiceNumber == "DC-1"; });
  page.printDocument(stored);
  page.shareDocument(stored);
  EXPECT_EQ(printed, QStringList({"print DC-1", "share DC-1"}));

  // Staff who may view items and challans but not edit or share them.
  SyncUser staff;
  staff.id = 9;
  staff.role = "Salesman";
  // Lists every module and action with a plain yes or no, and yes for viewing alone.
  PermissionMap map;
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  staff.permissions = map;
  // Takes effect on the open page: the same calls that worked above are now refused.
  state->setCurrentUser(staff);
  page.editDocument(stored);
  page.printDocument(stored);
  page.shareDocument(stored);
  // One name for each refused call. The counts below stay at 1 and 2, so the refusal comes before
  // the editor or printing service is reached.
  EXPECT_EQ(denied, QStringList({"Edit Bill", "Print Bill", "Share Bill"}));
  EXPECT_EQ(editorCalls.size(), 1u);
  EXPECT_EQ(printed.size(), 2);

  struct Case {
    InvoiceType type;
    bool purchase;
    const char* label;
  };
  // The flag tells purchase-side documents from the others; returns fall on the side of the trade
  // they undo.
  for (const Case& c : {Case{InvoiceType::purchaseOrder, true, "Purchase Order"},
                        Case{InvoiceType::jobWork, false, "Job Work Out (Challan)"},
                        Case{InvoiceType::saleReturn, false, "Sale Return / Credit Note"},
                        Case{InvoiceType::purchaseReturn, true, "Purchase Return/ Dr. Note"}}) {
    const item_documents::Editor editor = item_documents::editorFor(c.type);
    EXPECT_EQ(editor.purchase, c.purchase) << c.label;
    EXPECT_EQ(editor.label, c.label);
  }
  // Proformas and job work have no rights module of their own here and follow the rights for Sale.
  EXPECT_EQ(rightsModuleFor(InvoiceType::proforma), "Sale");
  EXPECT_EQ(rightsModuleFor(InvoiceType::jobWork), "Sale");
}

TEST_F(ItemsScreenTest, InventoryActionsOpenTheStockSummaryAndTheItemSettings) {
  open(1366);
  auto* actions = screen->findChild<QToolButton*>("items:actions");
  ASSERT_NE(actions, nullptr);
  QStringList entries;
  // A separator is an action too, and would add an empty text to the list.
  for (QAction* action : actions->menu()->actions())
    if (!action->isSeparator()) entries << action->text();
  EXPECT_EQ(entries, QStringList({"Download Inventory (PDF)", "Export Inventory to Excel (CSV)", "Print Barcodes / Labels",
                                  "Stock Summary", "Item Settings"}));
  // Found by object name, so a new wording does not break it. trigger() runs the action without
  // opening the menu.
  actions->menu()->findChild<QAction*>("stock_summary")->trigger();
  actions->menu()->findChild<QAction*>("settings")->trigger();
  EXPECT_EQ(openedPages, QStringList({"stock_summary", "item_settings"}));
}

TEST_F(ItemsScreenTest, EditDialogWritesItsFieldsOntoTheStoredItem) {
  ItemsScreen& page = open(1366);
  // Changed into a record the drop-downs cannot represent, with a unit and a category outside
  // their lists. Saving must not replace either with a listed value.
  Item pen = *storedItem(state->items(), ballPen);
  pen.mrp = 20;
  pen.unit = "PCS";
  pen.category = "Unlisted";
  state->updateItem(pen);
  timers.advance(1);
  page.select(ballPen);
  // On the stack although it has a parent: it is destroyed at the end of the test, before the
  // page, and takes itself off the parent's list of children.
  EditItemDialog dialog(*state, *page.selectedItem(), {}, screen);
  dialog.resize(520, 700);
  dialog.show();
  QApplication::processEvents();
  const QImage shot = dialog.grab().toImage();
  shot.save(outputDir() + "/items_edit_dialog.png");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("editMrp")->text(), "20.00");
  EXPECT_EQ(dialog.findChild<QComboBox*>("editUnit")->currentIndex(), -1) << "an import's unit shows no choice";

  dialog.findChild<QLineEdit*>("editName")->setText("  ");
  // A refused save leaves the dialog usable, so the same one is corrected and saved again below.
  dialog.save();
  EXPECT_EQ(storedItem(state->items(), ballPen)->name, "ball pen") << "a blank name is refused";
  dialog.findChild<QLineEdit*>("editName")->setText("Ball Pen Blue");
  // The new name is valid by now, but one unreadable price holds back the whole save, so the old
  // name must still be stored.
  dialog.findChild<QLineEdit*>("editSalePrice")->setText("abc");
  dialog.save();
  EXPECT_EQ(storedItem(state->items(), ballPen)->name, "ball pen") << "letters in a price are refused";
  dialog.findChild<QLineEdit*>("editSalePrice")->setText("1,250");
  dialog.findChild<QLineEdit*>("editMrp")->setText("");
  // Stock moved by a sale while the dialog was open: the save keeps it.
  state->adjustItemStock(ballPen, 15);
  dialog.save();
  const Item saved = *storedItem(state->items(), ballPen);
  EXPECT_EQ(saved.name, "Ball Pen Blue");
  EXPECT_EQ(saved.salePrice, 1250);
  EXPECT_EQ(saved.mrp, 0) << "an emptied MRP is 0";
  // The 5 from SetUp plus the 15 added meanwhile. Writing back the stock the dialog was opened
  // with would have lost the 15.
  EXPECT_EQ(saved.stockQuantity, 20);
  EXPECT_EQ(saved.unit, "PCS");
  EXPECT_EQ(saved.category, "Unlisted") << "an untouched drop-down keeps the stored category";
  timers.advance(1);
  EXPECT_EQ(page.selectedItem()->name, "Ball Pen Blue") << "the pane shows the stored record";
  // Several bars can exist at once; the last one found is the latest.
  const auto bars = screen->window()->findChildren<QLabel*>("messageBar");
  ASSERT_FALSE(bars.isEmpty());
  EXPECT_EQ(bars.last()->text(), "✓ Item \"Ball Pen Blue\" updated successfully!");
}

TEST_F(ItemsScreenTest, OverviewSumsEveryItem) {
  std::vector<Item> items = state->items();
  ItemOverviewFigures figures = itemOverviewFigures(items);
  EXPECT_EQ(figures.count, 6);
  // 5 + 6 + 20 + 0 + 8 + 2, each unit costing 10, hence the value of 410.
  EXPECT_EQ(figures.units, 41);
  EXPECT_EQ(figures.stockValue, 410);
  EXPECT_EQ(figures.lowStock, 3);
  Item negative;
  negative.stockQuantity = -4;
  negative.purchasePrice = 10;
  items.push_back(negative);
  figures = itemOverviewFigures(items);
  // 41 − 4 units, and 410 − 40 in value: a negative stock is not treated as 0.
  EXPECT_EQ(figures.units, 37) << "negative stock lowers the units and the value";
  EXPECT_EQ(figures.stockValue, 370);
  EXPECT_EQ(itemOverviewFigures({}).count, 0);
}

TEST_F(ItemsScreenTest, StartValuesRunOnceAndOpenTheirFilters) {
  EXPECT_EQ(open(1366, "dead_stock").stockFilter(), "dead_stock");
  EXPECT_EQ(listedNames(), QStringList({"Old Lamp"}));
  // Opens another page, whose count of exports starts over. The export has run after the events
  // are processed.
  open(1366, "export_excel");
  QApplication::processEvents();
  EXPECT_EQ(screen->exportsRun(), 1);
  screen->setInitialFilter("export_excel");
  QApplication::processEvents();
  EXPECT_EQ(screen->exportsRun(), 1) << "the same value again runs nothing";
  open(1366, "barcode_generator");
  QApplication::processEvents();
  ASSERT_EQ(labelCalls.size(), 1u);
  // Labels are asked for the selected item, which on a new page is the first in the list.
  EXPECT_EQ(labelCalls[0]->name, "ball pen");
}

TEST_F(ItemsScreenTest, InventoryExportWritesItsOwnFileAndSaysWhatHappened) {
  // Fixes the time that goes into the file name, down to the second: 14:05:07 becomes 140507.
  clock.set(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)).toMSecsSinceEpoch());
  ItemsScreen& page = open(1366);
  // The latest message on view, or an empty text when there is none.
  const auto lastBar = [&] {
    const auto bars = screen->window()->findChildren<QLabel*>("messageBar");
    return bars.isEmpty() ? QString() : bars.last()->text();
  };
  page.findChild<QAction*>("export_excel")->trigger();
  ASSERT_EQ(savedCsv.size(), 1u);
  EXPECT_EQ(savedCsv[0].first, "Item_Inventory_20260309_140507.csv");
  EXPECT_TRUE(savedCsv[0].second.contains("\"Stapler\",\"QX-PEN9\""));
  EXPECT_EQ(lastBar(), "✓ Inventory (6 items) exported to Excel/CSV successfully!");

  csvFailure = "Cannot write Item_Inventory_20260309_140507.csv: disk full";
  // The service throws before it records anything, so the count of saved files stays at 1, and the
  // exception's text has to appear in the message.
  page.exportInventoryCsv();
  EXPECT_EQ(savedCsv.size(), 1u);
  EXPECT_EQ(lastBar(), "Could not export the items: Cannot write Item_Inventory_20260309_140507.csv: disk full");
  // Lets the next export succeed again.
  csvFailure.clear();

  // An empty catalogue still writes the file, with its count of 0.
  for (const Item& item : std::vector<Item>(state->items())) state->deleteItem(*item.id);
  page.exportInventoryCsv();
  ASSERT_EQ(savedCsv.size(), 2u);
  EXPECT_TRUE(savedCsv[1].second.contains("Total Items: 0"));
  EXPECT_EQ(lastBar(), "✓ Inventory (0 items) exported to Excel/CSV successfully!");
}

TEST_F(ItemsScreenTest, AdjustmentAddsToTheStoredStock) {
  open(1366);
  struct Case {
    const char* typed;
    bool add;
    std::optional<double> delta;
  };
  // The sign comes from the choice to add or deduct, so a typed minus is refused, as are 0,
  // letters and an empty field. Outer spaces are ignored: " 0.25 " gives 0.25.
  for (const Case& c : std::vector<Case>{{"5", true, 5}, {"10", false, -10}, {" 0.25 ", true, 0.25}, {"0", true, {}},
                                         {"-1", true, {}}, {"abc", true, {}}, {"", false, {}}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(adjustmentDelta(c.typed, c.add), c.delta);
  }

  const Item pen = *screen->selectedItem();
  AdjustStockDialog dialog(*state, pen, screen);
  dialog.quantityField()->setText("abc");
  // With no usable quantity the stored stock stays at 5 and the dialog can be used again.
  dialog.apply();
  EXPECT_EQ(storedItem(state->items(), ballPen)->stockQuantity, 5);
  // A sale elsewhere while the dialog is open: stock becomes 20 before the adjustment lands.
  Item restocked = *storedItem(state->items(), ballPen);
  restocked.stockQuantity = 20;
  state->updateItem(restocked);
  dialog.quantityField()->setText("5");
  dialog.apply();
  // 20 + 5. Starting from the 5 the dialog was opened with would have given 10.
  EXPECT_EQ(storedItem(state->items(), ballPen)->stockQuantity, 25);

  Item drive = *storedItem(state->items(), penDrive);
  drive.stockQuantity = 4;
  state->updateItem(drive);
  AdjustStockDialog reduce(*state, drive, screen);
  reduce.reduceChoice()->click();
  EXPECT_EQ(reduce.applyButton()->text(), "Deduct from Stock");
  reduce.quantityField()->setText("10");
  reduce.apply();
  // 4 − 10: a deduction may take the stock below zero, and the message shows the negative
  // quantity.
  EXPECT_EQ(storedItem(state->items(), penDrive)->stockQuantity, -6);
  const auto bars = screen->window()->findChildren<QLabel*>("messageBar");
  ASSERT_FALSE(bars.isEmpty());
  EXPECT_TRUE(bars.last()->text().contains("new quantity is -6 Pcs")) << bars.last()->text().toStdString();

  // Copied from the record as it was before the deduction and written back whole, so the stock is
  // 2.5 again and not −6.
  Item half = drive;
  half.stockQuantity = 2.5;
  state->updateItem(half);
  // The call returns the item after the change; an id that is not stored throws instead.
  EXPECT_EQ(state->adjustItemStock(penDrive, 1).stockQuantity, 3.5);
  EXPECT_THROW(state->adjustItemStock(9999, 1), std::exception);
}

TEST_F(ItemsScreenTest, EnterInTheDeleteQuestionKeepsTheItem) {
  ItemsScreen& page = open(1366);
  const size_t items = state->items().size();
  bool asked = false;
  // Queued beforehand, because deleteItem waits in the modal question. The timer fires inside that
  // wait and plays the user.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Leaves the lambda only. The test then fails on the flag below, which stays false if the
    // question did not appear.
    ASSERT_TRUE(box && box->objectName() == "items:deleteConfirm");
    asked = true;
    // The key goes where a real one would, to the widget with the focus, or to the box when
    // nothing has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
    // Closes a question that Enter left open; otherwise the test would hang in deleteItem.
    if (box->isVisible()) box->reject();
  });
  page.deleteItem(ballPen);
  EXPECT_TRUE(asked);
  EXPECT_EQ(state->items().size(), items) << "Enter answers Cancel";
}

TEST_F(ItemsScreenTest, ViewOnlyStaffIsRefusedEveryWrite) {
  ItemsScreen& page = open(1366);
  SyncUser staff;
  staff.id = 9;
  staff.name = "Ravi";
  staff.role = "Salesman";
  PermissionMap map;
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  staff.permissions = map;
  state->setCurrentUser(staff);
  // The methods are called directly, past any button that might be disabled, so the check for
  // rights has to sit in the actions themselves.
  page.addItem();
  page.adjustSelected();
  page.deleteItem(ballPen);
  page.exportLedgerCsv();
  page.editItem(ballPen);
  page.downloadInventoryPdf();
  // Six calls, six refusals, in the order made.
  EXPECT_EQ(denied, QStringList({"Add Item", "Adjust Stock", "Delete Item", "Export Stock Ledger", "Edit Item",
                                 "Download Inventory"}));
  EXPECT_TRUE(window->findChildren<EditItemDialog*>().isEmpty());
  EXPECT_EQ(state->items().size(), 6u);
  // Viewing is enough to print a label (the print stores no code without the edit right).
  page.openLabels();
  EXPECT_EQ(labelCalls.size(), 1u);
  // Unchanged by the label call, which was let through.
  EXPECT_EQ(denied.size(), 6);
}

TEST_F(ItemsScreenTest, StaffWithoutTheItemsViewRightPrintsNoLabel) {
  ItemsScreen& page = open(1366);
  SyncUser staff;
  staff.id = 9;
  staff.name = "Ravi";
  // Has the edit right but not the view right: editing does not stand in for viewing when labels
  // are printed.
  staff.permissions = PermissionMap{{"Items", ActionPermissions{{"view", false}, {"edit", true}}}};
  state->setCurrentUser(staff);
  page.openLabels();
  EXPECT_EQ(denied, QStringList{"Print Barcodes / Labels"});
  EXPECT_TRUE(labelCalls.empty());
}

TEST_F(ItemsScreenTest, NarrowListSearchesFiltersAndOpensCards) {
  Item old = *storedItem(state->items(), lamp);
  old.purchasePrice = 15432.0625;  // 8 in stock: ₹1,23,456.50 blocked
  old.category = "Lighting";
  state->updateItem(old);
  Item pen = *storedItem(state->items(), ballPen);
  pen.category = "General";
  state->updateItem(pen);
  ItemsScreen& page = open(800);
  // Rebuilds the page without waiting for the delayed refresh, so the changed cost and categories
  // count from here on.
  page.refreshNow();
  ItemsNarrowList* narrow = page.narrowList();
  ASSERT_NE(narrow, nullptr);
  EXPECT_TRUE(narrow->isVisible());
  EXPECT_TRUE(page.findChild<QWidget*>("items:quickLinks")->isVisible());
  EXPECT_EQ(page.findChild<QToolButton*>("items:link:stock_summary")->text(), "📦\nStock Summary") << "whole where the link has the room";

  narrow->searchField()->setText(" pen");
  EXPECT_EQ(listedNames(), QStringList({"ball pen", "pen drive", "Stapler"})) << "the narrow field trims its text";

  page.showBarcodeEntry();
  auto* entry = window->findChild<QDialog*>("items:barcodeEntry");
  ASSERT_NE(entry, nullptr);
  entry->findChild<QLineEdit*>("items:barcodeField")->setText("   ");
  entry->findChild<QPushButton*>("items:barcodeFind")->click();
  // The field still holds its text with the space; trimming applies to the search, not to what is
  // shown.
  EXPECT_EQ(narrow->searchField()->text(), " pen") << "only spaces change nothing";
  // Gives the closed dialog's pending events a turn before the next one is looked up under the
  // same name.
  QApplication::processEvents();
  page.showBarcodeEntry();
  entry = window->findChild<QDialog*>("items:barcodeEntry");
  entry->findChild<QLineEdit*>("items:barcodeField")->setText(" QX-PEN9 ");
  entry->findChild<QPushButton*>("items:barcodeFind")->click();
  // The scanned code replaces the earlier search text and arrives without its outer spaces.
  EXPECT_EQ(narrow->searchField()->text(), "QX-PEN9");
  EXPECT_EQ(listedNames(), QStringList({"Stapler"}));
  // Empties the search, so that the chips below work on the whole list again.
  narrow->searchField()->clear();

  auto* low = page.findChild<QPushButton*>("items:narrowChipLow");
  EXPECT_TRUE(low->text().startsWith("⚠️ Low Stock ("));
  low->click();
  EXPECT_EQ(page.stockFilter(), "low_stock");
  EXPECT_TRUE(page.findChild<QPushButton*>("items:stockBadge")->isVisible());
  low->click();
  EXPECT_EQ(page.stockFilter(), "") << "the selected chip again returns to all";
  EXPECT_FALSE(page.findChild<QWidget*>("items:stockBadge")->isVisible());

  page.findChild<QPushButton*>("items:narrowChipDead")->click();
  EXPECT_EQ(page.findChild<QLabel*>("items:narrowBanner")->text(),
            "💤 Dead Stock: ₹1,23,456.50 Blocked Capital (No sale in 45+ days)");
  page.findChild<QPushButton*>("items:narrowChipAll")->click();
  EXPECT_FALSE(page.findChild<QLabel*>("items:narrowBanner")->isVisible());

  struct Case {
    double stock;
    const char* text;
    QColor colour;
  };
  // Only a stock below zero is shown in the danger colour; 0 is not. Fractions keep both decimals.
  for (const Case& c : {Case{0, "0", theme::kSuccess}, Case{-2, "-2", theme::kDanger}, Case{12.34, "12.34", theme::kSuccess}}) {
    EXPECT_EQ(cardStockText(c.stock), c.text);
    EXPECT_EQ(cardStockColour(c.stock), c.colour);
  }
  // No chip for the default category or an empty one, as it would say nothing about the item;
  // other names are set in capitals.
  EXPECT_EQ(cardCategoryChip("General"), "");
  EXPECT_EQ(cardCategoryChip(""), "");
  EXPECT_EQ(cardCategoryChip("Lighting"), "LIGHTING");

  page.setCategoryFilter(QString("Lighting"));
  EXPECT_EQ(page.findChild<QPushButton*>("items:categoryBadge")->text(), "Category: Lighting  ✕");
  screenshot("items_page_narrow_list");
  // A click on the badge lifts the category filter, and all six items are back.
  page.findChild<QPushButton*>("items:categoryBadge")->click();
  EXPECT_EQ(listedNames().size(), 6);

  QListView* cards = narrow->cards();
  const QRect first = cards->visualRect(cards->model()->index(0, 0));
  // Clicks a quarter of the card's width left of its centre, on the card itself rather than
  // towards its right-hand side.
  QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, first.center() - QPoint(first.width() / 4, 0));
  EXPECT_TRUE(page.showsItemDetails());
  EXPECT_FALSE(narrow->isVisible());
  EXPECT_EQ(page.findChild<QLabel*>("items:name")->text(), listedNames().front());
  EXPECT_TRUE(page.handleBack());
  EXPECT_TRUE(narrow->isVisible());
}

TEST_F(ItemsScreenTest, NarrowFilterSheetChoosesStockAndSortAndResets) {
  ItemsScreen& page = open(800);
  // Leaves the ball pen, the pen drive and the Stapler, a small set in which filter and order are
  // easy to follow.
  page.narrowList()->searchField()->setText("e");
  page.findChild<QToolButton*>("items:filterItems")->click();
  auto* sheet = window->findChild<BottomSheet*>("itemFilters");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(sheet->findChild<Chip*>("itemFilters:stock:all")->isSelected());
  EXPECT_TRUE(sheet->findChild<Chip*>("itemFilters:sort:name_asc")->isSelected());
  auto* low = sheet->findChild<Chip*>("itemFilters:stock:low_stock");
  QTest::mouseClick(low, Qt::LeftButton);
  EXPECT_EQ(page.stockFilter(), "low_stock") << "a choice reaches the page at once";
  EXPECT_EQ(listedNames(), QStringList({"ball pen"})) << "within the search for \"e\"";
  // Unlike the chips above the list, where a second click clears the filter, a choice in the sheet
  // is left by picking another one.
  QTest::mouseClick(low, Qt::LeftButton);
  EXPECT_EQ(page.stockFilter(), "low_stock") << "the chosen chip again stays chosen";
  EXPECT_TRUE(low->isSelected());
  QTest::mouseClick(sheet->findChild<Chip*>("itemFilters:stock:all"), Qt::LeftButton);
  QTest::mouseClick(sheet->findChild<Chip*>("itemFilters:sort:stock_desc"), Qt::LeftButton);
  // By stock from high to low: 20, 6, 5.
  EXPECT_EQ(listedNames(), QStringList({"Stapler", "pen drive", "ball pen"}));
  EXPECT_FALSE(sheet->findChild<Chip*>("itemFilters:sort:name_asc")->isSelected());
  QApplication::processEvents();
  window->grab().toImage().save(outputDir() + "/items_narrow_filter_sheet.png");

  // Together with the order by stock chosen above, this gives the reset three settings to undo:
  // filter, category and sorting.
  QTest::mouseClick(sheet->findChild<Chip*>("itemFilters:stock:dead_stock"), Qt::LeftButton);
  page.setCategoryFilter(QString("General"));
  sheet->findChild<QPushButton*>("itemFilters:reset")->click();
  EXPECT_EQ(page.stockFilter(), "");
  EXPECT_FALSE(page.categoryFilter().has_value());
  EXPECT_EQ(page.sortKey(), "name_asc");
  EXPECT_EQ(page.narrowList()->searchField()->text(), "e") << "the search stays";
  EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ItemsScreenTest, ShareSheetCopiesTheTextWithEitherMessage) {
  Item rice;
  rice.name = "Rice 5kg";
  rice.salePrice = 1250;
  rice.stockQuantity = 12;
  rice.unit = "Bag";
  const qint64 id = state->addItem(rice);
  ItemsScreen& page = open(800);
  const QString expected = "Item: Rice 5kg\nSale Price: ₹ 1,250.00\nAvailable Stock: 12 Bag\nShared via ZelkBooks";
  for (const char* button : {"items:shareCopy", "items:shareWhatsApp"}) {
    // Emptied for each button, so the second cannot pass on the text the first one copied.
    QApplication::clipboard()->clear();
    page.shareItem(id);
    auto* sheet = window->findChild<QDialog*>("items:shareSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("items:shareText")->text(), expected);
    sheet->findChild<QPushButton*>(button)->click();
    EXPECT_EQ(QApplication::clipboard()->text(), expected) << button;
    // Handles what the closed sheet left pending before the next round looks for a sheet of the
    // same name.
    QApplication::processEvents();
  }
}

TEST_F(ItemsScreenTest, ProfitSheetRanksEveryItem) {
  ItemsScreen& page = open(800);
  page.showItemWiseProfit();
  auto* sheet = window->findChild<QDialog*>("items:profitSheet");
  ASSERT_NE(sheet, nullptr);
  auto* rows = sheet->findChild<QTableView*>("items:profitRows");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->model()->rowCount(), 6) << "every item, sold or not";
  // The one sale in the books has quantities of 0, so profits are 0 as well. Column 1 holds the
  // profit and, on a second line, the margin, which is 0 without any revenue.
  EXPECT_EQ(rows->model()->index(0, 1).data().toString(), "+₹ 0.00\n0.0% margin");
  EXPECT_EQ(sheet->findChild<QLabel*>("items:profitRevenue")->text(), "₹ 0.00");
  const QImage shot = sheet->grab().toImage();
  shot.save(outputDir() + "/items_profit_sheet.png");
}

}  // namespace
}  // namespace zelk::test
