#include "../../services/party_books.h"
#include "screens/items/adjust_stock_dialog.h"
#include "screens/items/items_screen.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class ItemsScreenTest : public PartyBooksTest {
 protected:
  std::unique_ptr<QWidget> window;
  ItemsScreen* screen = nullptr;
  QStringList denied;
  std::vector<std::optional<Item>> labelCalls;
  qint64 ballPen = 0, penDrive = 0, stapler = 0, milk = 0, lamp = 0, curd = 0;

  QDate today() const { return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date(); }

  void SetUp() override {
    PartyBooksTest::SetUp();
    theme::apply();
    auto add = [this](const QString& name, double stock, const QString& code = {}, const QString& expiry = {}) {
      Item i;
      i.name = name;
      i.stockQuantity = stock;
      i.lowStockThreshold = 5;
      i.purchasePrice = 10;
      i.salePrice = 15;
      if (!code.isEmpty()) i.itemCode = code;
      if (!expiry.isEmpty()) i.expiryDate = expiry;
      return state->addItem(i);
    };
    ballPen = add("ball pen", 5);
    penDrive = add("pen drive", 6);
    stapler = add("Stapler", 20, "QX-PEN9");
    milk = add("Milk", 0, {}, today().addDays(-7).toString(Qt::ISODate));
    lamp = add("Old Lamp", 8);
    curd = add("Curd", 2, {}, today().addDays(10).toString(Qt::ISODate));
    // Sold lately, so only the lamp is dead stock.
    Invoice sale;
    sale.type = InvoiceType::sale;
    sale.invoiceNumber = "S1";
    sale.date = today().toString(Qt::ISODate);
    for (qint64 id : {ballPen, penDrive, stapler, curd}) {
      InvoiceItem line;
      line.itemId = id;
      line.itemName = "x";
      line.quantity = 0;
      sale.items.push_back(line);
    }
    state->createInvoice(sale);
  }
  void TearDown() override {
    window.reset();
    PartyBooksTest::TearDown();
  }

  ItemsScreen& open(int width, const QString& initial = {}) {
    window = std::make_unique<QWidget>();
    window->resize(width, 768);
    new QVBoxLayout(window.get());
    window->layout()->setContentsMargins(0, 0, 0, 0);
    window->show();
    ItemsScreen::Services services;
    services.timers = &timers;
    services.clock = &clock;
    services.initialFilter = initial;
    services.deny = [this](const QString& what) { denied << what; };
    services.labels = [this](const std::optional<Item>& item) { labelCalls.push_back(item); };
    services.saveCsv = [](const QString&, const QString& name) { return name; };
    services.savePdf = [](const QByteArray&, const QString& name) { return name; };
    screen = new ItemsScreen(*state, services);
    window->layout()->addWidget(screen);
    QApplication::processEvents();
    return *screen;
  }

  QStringList listedNames() const {
    QStringList out;
    for (const ItemRow& r : screen->listed()) out << r.name;
    return out;
  }
  QString text(const char* name) const { return screen->findChild<QPushButton*>(name)->text(); }

  void screenshot(const QString& name) {
    QApplication::processEvents();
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
  page.findChild<QPushButton*>("items:chipExpiring")->click();
  EXPECT_EQ(page.stockFilter(), "");

  state->addGodown([] { Godown g; g.name = "Back Room"; return g; }());
  timers.advance(1);
  const QStringList before = listedNames();
  QComboBox* godowns = page.godownSelector();
  ASSERT_GE(godowns->count(), 2);
  EXPECT_EQ(godowns->itemText(0), "Godown: All Godowns");
  godowns->setCurrentIndex(godowns->count() - 1);
  emit godowns->activated(godowns->count() - 1);
  EXPECT_TRUE(page.godownChoice().has_value());
  EXPECT_EQ(listedNames(), before) << "the godown narrows nothing";
  page.select(lamp);
  screenshot("items_page_wide");
  EXPECT_EQ(page.findChild<QLabel*>("items:name")->text(), "Old Lamp");
  EXPECT_TRUE(page.findChild<QLabel*>("items:stock")->text().contains("STOCK QUANTITY: 8"));

  window->resize(600, 768);
  QApplication::processEvents();
  screenshot("items_page_narrow");
  EXPECT_TRUE(page.findChild<QLabel*>("items:narrowPlaceholder")->isVisible());
}

TEST_F(ItemsScreenTest, StartValuesRunOnceAndOpenTheirFilters) {
  EXPECT_EQ(open(1366, "dead_stock").stockFilter(), "dead_stock");
  EXPECT_EQ(listedNames(), QStringList({"Old Lamp"}));
  open(1366, "export_excel");
  QApplication::processEvents();
  EXPECT_EQ(screen->exportsRun(), 1);
  screen->setInitialFilter("export_excel");
  QApplication::processEvents();
  EXPECT_EQ(screen->exportsRun(), 1) << "the same value again runs nothing";
  open(1366, "barcode_generator");
  QApplication::processEvents();
  ASSERT_EQ(labelCalls.size(), 1u);
  EXPECT_EQ(labelCalls[0]->name, "ball pen");
}

TEST_F(ItemsScreenTest, AdjustmentAddsToTheStoredStock) {
  open(1366);
  struct Case {
    const char* typed;
    bool add;
    std::optional<double> delta;
  };
  for (const Case& c : std::vector<Case>{{"5", true, 5}, {"10", false, -10}, {" 0.25 ", true, 0.25}, {"0", true, {}},
                                         {"-1", true, {}}, {"abc", true, {}}, {"", false, {}}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(adjustmentDelta(c.typed, c.add), c.delta);
  }

  const Item pen = *screen->selectedItem();
  AdjustStockDialog dialog(*state, pen, screen);
  dialog.quantityField()->setText("abc");
  dialog.apply();
  EXPECT_EQ(storedItem(state->items(), ballPen)->stockQuantity, 5);
  // A sale elsewhere while the dialog is open: stock becomes 20 before the adjustment lands.
  Item restocked = *storedItem(state->items(), ballPen);
  restocked.stockQuantity = 20;
  state->updateItem(restocked);
  dialog.quantityField()->setText("5");
  dialog.apply();
  EXPECT_EQ(storedItem(state->items(), ballPen)->stockQuantity, 25);

  Item drive = *storedItem(state->items(), penDrive);
  drive.stockQuantity = 4;
  state->updateItem(drive);
  AdjustStockDialog reduce(*state, drive, screen);
  reduce.reduceChoice()->click();
  EXPECT_EQ(reduce.applyButton()->text(), "Deduct from Stock");
  reduce.quantityField()->setText("10");
  reduce.apply();
  EXPECT_EQ(storedItem(state->items(), penDrive)->stockQuantity, -6);
  const auto bars = screen->window()->findChildren<QLabel*>("messageBar");
  ASSERT_FALSE(bars.isEmpty());
  EXPECT_TRUE(bars.last()->text().contains("new quantity is -6 Pcs")) << bars.last()->text().toStdString();

  Item half = drive;
  half.stockQuantity = 2.5;
  state->updateItem(half);
  EXPECT_EQ(state->adjustItemStock(penDrive, 1).stockQuantity, 3.5);
  EXPECT_THROW(state->adjustItemStock(9999, 1), std::exception);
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
  page.addItem();
  page.adjustSelected();
  page.deleteItem(ballPen);
  page.openLabels();
  page.exportLedgerCsv();
  EXPECT_EQ(denied, QStringList({"Add Item", "Adjust Stock", "Delete Item", "Print Barcodes / Labels", "Export Stock Ledger"}));
  EXPECT_EQ(state->items().size(), 6u);
  EXPECT_TRUE(labelCalls.empty());
}

}  // namespace
}  // namespace zelk::test
