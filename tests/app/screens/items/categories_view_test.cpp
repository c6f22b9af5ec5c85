/*
 * Checks the categories and units tabs of the items screen against a real database with a few
 * known items. The fixture adds categories and items before the screen is built, and the tests
 * then click on the tiles and read the counts, messages and refusals. Category and unit names are
 * compared without case when items are counted, but exactly when a category is protected from
 * deletion. After each action settle() has to run before anything is read, because the screen
 * works through timers and queued events.
 */
#include "screens/items/categories_view.h"

#include "../../services/party_books.h"
#include "screens/items/create_category_modal.h"
#include "screens/items/items_screen.h"
#include "screens/items/units_view.h"
#include "support/test_env.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class CategoriesViewTest : public PartyBooksTest {
 protected:
  std::unique_ptr<QWidget> window;
  // Owned by the window through its layout, so the pointer is good only until the window is reset.
  ItemsScreen* screen = nullptr;
  // Names of the refused actions, in the order in which the screen reported them.
  QStringList denied;

  void SetUp() override {
    // The base class comes first because the database and state used below are its own.
    PartyBooksTest::SetUp();
    theme::apply();
    // A lower-case "general" that an older backup brought beside the shared "General".
    db().execute("INSERT INTO categories (name, business_id, createdAt) VALUES ('general', 1, ''), ('Toys', 1, '')");
    // The two categories were written straight to the table, so the state has to load again to
    // know them.
    state->loadAllData();
    // Rice is worth 10 x 40 = 400 and Dal 0 x 90 = 0, which gives the 400 expected for Grocery.
    // The spellings GROCERY and PCS are there to test counting without case.
    add("Rice", "GROCERY", "PCS", 10, 40);
    add("Dal", "Grocery", "Kg", 0, 90);
    add("Teddy", "Toys", "Pcs", 2, 150);
    add("Cement", "Hardware", "Quintal", 5, 300);
  }
  // The window goes first, since its screen was built on the state, timers and clock of the base
  // class.
  void TearDown() override {
    window.reset();
    PartyBooksTest::TearDown();
  }

  void add(const QString& name, const QString& category, const QString& unit, double stock, double purchase) {
    Item i;
    i.name = name;
    i.category = category;
    i.unit = unit;
    i.stockQuantity = stock;
    i.purchasePrice = purchase;
    state->addItem(i);
  }

  ItemsScreen& open(int width) {
    window = std::make_unique<QWidget>();
    window->resize(width, 768);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ItemsScreen::Services services;
    services.timers = &timers;
    services.clock = &clock;
    services.deny = [this](const QString& what) { denied << what; };
    screen = new ItemsScreen(*state, services);
    layout->addWidget(screen);
    window->show();
    settle();
    return *screen;
  }
  // One round can queue work for the next, so three are run. The timers are advanced by 0 ms,
  // which leaves the clock's time unchanged.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      timers.advance(0);
      QApplication::processEvents();
    }
  }
  // Compares exactly, so "General" and "general" are two tiles. The pointer leads into the view's
  // own list and should be fetched again after a change; null means that there is no such tile.
  const category_overview::CategoryTile* tile(const QString& name) const {
    for (const auto& t : screen->categoriesView()->tiles())
      if (t.name == name) return &t;
    return nullptr;
  }
  // The position in the tile list doubles as the row that the view's button rectangles are asked
  // for. Gives -1 when the name is missing.
  int rowOf(const QString& name) const {
    const auto& tiles = screen->categoriesView()->tiles();
    for (int i = 0; i < int(tiles.size()); ++i)
      if (tiles[i].name == name) return i;
    return -1;
  }
  QString messageBarText() const {
    QString text;
    for (auto* bar : window->findChildren<QLabel*>(QStringLiteral("messageBar"))) text = bar->text();
    return text;
  }
  void screenshot(const QString& name) {
    settle();
    const QString dir = outputDir() + "/categories";
    QDir().mkpath(dir);
    window->grab().toImage().save(dir + "/" + name + ".png");
  }
};

TEST_F(CategoriesViewTest, TilesCountInAnyCaseAndOnlyTheSharedFourHaveNoDelete) {
  ItemsScreen& page = open(1366);
  page.showTab(2);
  settle();
  CategoriesView* view = page.categoriesView();
  ASSERT_TRUE(view->isVisible());
  EXPECT_EQ(view->findChild<QLabel*>("items:categoriesLine")->text(),
            "Manage product categories and organize your inventory (6 categories)");
  for (const char* shared : {"General", "Hardware", "Grocery", "Electronics"}) {
    ASSERT_NE(tile(shared), nullptr) << shared;
    EXPECT_FALSE(tile(shared)->deletable) << shared;
    // An invalid rectangle means that the tile offers no delete button.
    EXPECT_FALSE(view->deleteButtonRect(rowOf(shared)).isValid()) << shared;
  }
  EXPECT_TRUE(tile("general")->deletable) << "names are protected exactly";
  EXPECT_TRUE(view->deleteButtonRect(rowOf("general")).isValid());
  EXPECT_EQ(tile("Grocery")->products, 2) << "GROCERY counts under Grocery";
  EXPECT_DOUBLE_EQ(tile("Grocery")->stockValue, 400.0);
  EXPECT_EQ(tile("General")->products, 0);
  EXPECT_EQ(tile("general")->products, 0);
  screenshot("categories_wide");

  page.showTab(3);
  settle();
  const QStringList counts = page.unitsView()->countTexts();
  ASSERT_EQ(counts.size(), 12);
  EXPECT_EQ(counts[0], "2 items") << "PCS counts under Pcs";
  EXPECT_EQ(counts[2], "1 items");
  // Twelve units are listed. Pcs has Rice and Teddy, Kg has Dal, and the other ten show zero
  // because Cement's Quintal is not among them.
  EXPECT_EQ(counts.count("0 items"), 10) << "Quintal counts nowhere";
  screenshot("units_wide");

  // Narrow: the chosen view stays without a tab bar.
  page.showTab(2);
  window->resize(600, 768);
  settle();
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(page.findChild<QWidget*>("items:tabs")->isVisible());
  screenshot("categories_narrow");
}

TEST_F(CategoriesViewTest, ViewProductsFiltersTheCatalogueAndShowsTheProductsTab) {
  ItemsScreen& page = open(1366);
  page.showTab(2);
  settle();
  CategoriesView* view = page.categoriesView();
  const QRect button = view->viewProductsRect(rowOf("Grocery"));
  ASSERT_TRUE(button.isValid());
  // The buttons are located by rectangles within the grid, not as widgets, so the click is sent to
  // the viewport at the centre of the rectangle.
  QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, button.center());
  settle();
  EXPECT_EQ(page.currentTab(), 0);
  QStringList names;
  for (const ItemRow& row : page.listed()) names << row.name;
  // Rice was added first, yet Dal leads: the list is in name order. Rice is included although its
  // category is stored as GROCERY.
  EXPECT_EQ(names, QStringList({"Dal", "Rice"}));
  EXPECT_EQ(page.findChild<QLabel*>("items:category")->text(), "Category: Grocery");
}

TEST_F(CategoriesViewTest, DeletingACategoryLeavesItsItemsAndAddingItBackCountsThemAgain) {
  ItemsScreen& page = open(1366);
  page.showTab(2);
  settle();
  CategoriesView* view = page.categoriesView();
  QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, view->deleteButtonRect(rowOf("Toys")).center());
  settle();
  // Only a visible confirmation counts, as the search may also find hidden ones.
  ConfirmationDialog* confirm = nullptr;
  for (auto* d : window->findChildren<ConfirmationDialog*>())
    if (d->isVisible()) confirm = d;
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->findChild<QLabel*>("confirmationText")->text(),
            "Are you sure you want to delete category \"Toys\"? Existing items in this category will remain intact.");
  confirm->confirmButton()->click();
  settle();
  EXPECT_EQ(tile("Toys"), nullptr);
  EXPECT_EQ(messageBarText(), "Category \"Toys\" deleted.");
  // The item keeps its category as text, so "Toys" stays on Teddy after the category has gone.
  const auto teddy = std::find_if(state->items().begin(), state->items().end(), [](const Item& i) { return i.name == "Teddy"; });
  ASSERT_NE(teddy, state->items().end());
  EXPECT_EQ(teddy->category, "Toys");

  // The add button opens the creation modal; its name brings the count back.
  QTimer::singleShot(0, [this] {
    auto* modal = window->findChild<CreateCategoryModal*>();
    ASSERT_NE(modal, nullptr);
    modal->nameField()->setText("toys");
    modal->createButton()->click();
  });
  view->findChild<QPushButton*>("items:addCategory")->click();
  settle();
  ASSERT_NE(tile("toys"), nullptr);
  // The category comes back as "toys" and still counts Teddy, whose text is "Toys".
  EXPECT_EQ(tile("toys")->products, 1);
}

TEST_F(CategoriesViewTest, StaffWithoutTheItemsRightsAreRefused) {
  ItemsScreen& page = open(1366);
  SyncUser staff;
  staff.id = 9;
  staff.role = "Salesman";
  PermissionMap map;
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  staff.permissions = map;
  // The rights change after the screen was built, so they have to be checked when the action is
  // taken.
  state->setCurrentUser(staff);
  page.showTab(2);
  settle();
  CategoriesView* view = page.categoriesView();
  // Called directly, without the tile's button, so the view's method itself must refuse. The tile
  // stays, and the add button must not even create its modal.
  view->deleteCategory("Toys");
  view->findChild<QPushButton*>("items:addCategory")->click();
  settle();
  EXPECT_EQ(denied, QStringList({"Delete Category", "Add Category"}));
  EXPECT_NE(tile("Toys"), nullptr);
  EXPECT_EQ(window->findChild<CreateCategoryModal*>(), nullptr);
}

}  // namespace
}  // namespace zelk::test
