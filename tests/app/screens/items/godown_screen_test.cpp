/*
 * Drives the godown page through its widgets and menus over a set of test books, then checks what
 * is shown, stored and refused. The fixture opens the page in a window of a chosen width and hands
 * it its own timers, clock, date picker and refusal callback, so days and answers are fixed by the
 * test. A test changes the books or clicks, calls settle() so that queued work reaches the
 * widgets, and then reads the result. Messages are read from labels in the top-level windows, so
 * old ones are cleared before an action whose message matters.
 */
#include "screens/items/godown_screen.h"

#include "../../services/party_books.h"
#include "screens/items/godown_cards_model.h"
#include "screens/items/godown_dialog.h"
#include "screens/items/stock_transfers_model.h"
#include "screens/items/stock_transfer_dialog.h"
#include "support/test_env.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/key_figure_tile.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelk::test {
namespace {

// The window owns the page through its layout, so the raw screen pointer is valid only while that
// window lives. The page works on the books, timers and clock of the fixture, which must outlive
// it.
class GodownScreenTest : public PartyBooksTest {
 protected:
  std::unique_ptr<QWidget> window;
  GodownScreen* screen = nullptr;
  // Names of the refused actions, in the order in which the page reported them.
  QStringList denied;
  // The arguments of one call to the date picker, kept so a test can check the offered day and
  // range.
  struct PickCall {
    QDate value, first, last;
  };
  std::vector<PickCall> picks;
  std::optional<QDate> pickAnswer;

  // The day is fixed before any page opens, so texts such as "05/03/2025" can be compared exactly.
  // A test that needs another day sets the clock again before open().
  GodownScreenTest() { clock.set(QDateTime(QDate(2025, 3, 5), QTime(11, 30)).toMSecsSinceEpoch()); }

  void SetUp() override {
    PartyBooksTest::SetUp();
    theme::apply();
  }
  // The page goes first, because it still refers to the books and services that the base class
  // takes down.
  void TearDown() override {
    window.reset();
    PartyBooksTest::TearDown();
  }

  qint64 addItem(const QString& name, double stock, double purchase, double sale, const QString& unit = "Pcs") {
    Item i;
    i.name = name;
    i.stockQuantity = stock;
    i.purchasePrice = purchase;
    i.salePrice = sale;
    i.unit = unit;
    return state->addItem(i);
  }
  qint64 addGodownRow(const QString& name, const std::optional<QString>& address = std::nullopt) {
    Godown g;
    g.name = name;
    g.address = address;
    return state->addGodown(g);
  }

  // Each call builds a new window and page and moves the screen pointer to it. The services hold
  // pointers into this fixture and must be complete before the page is constructed.
  GodownScreen& open(int width) {
    window = std::make_unique<QWidget>();
    window->resize(width, 768);
    auto* layout = new QVBoxLayout(window.get());
    // Without margins the page gets the full window width, so the width passed in is the one that
    // decides between the wide and the compact layout.
    layout->setContentsMargins(0, 0, 0, 0);
    GodownScreen::Services services;
    services.timers = &timers;
    services.clock = &clock;
    services.deny = [this](const QString& what) { denied << what; };
    // The picker answers at once without opening a window, so a test can look at picks right after
    // the click.
    services.pickDate = [this](QWidget*, QDate value, QDate first, QDate last) {
      picks.push_back({value, first, last});
      return pickAnswer;
    };
    screen = new GodownScreen(*state, services);
    layout->addWidget(screen);
    window->show();
    settle();
    return *screen;
  }

  // Handling one timer or event can queue another, for example a reload followed by a layout, so a
  // single round could leave the widgets half updated.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      timers.advance(0);
      QApplication::processEvents();
    }
  }

  // Closed dialogs can still be children of the window, so visibility decides. With several
  // visible dialogs the last one found wins, which is why tests close one before they open the
  // next. The result is null when none is open.
  template <class Dialog>
  Dialog* openDialog() {
    Dialog* found = nullptr;
    for (Dialog* d : window->findChildren<Dialog*>())
      if (d->isVisible()) found = d;
    return found;
  }

  // Returns the text of the last bar found, or an empty string when there is none. A leftover bar
  // could therefore be taken for the new message unless clearMessageBars() ran first.
  QString messageBarText() const {
    QString text;
    for (QWidget* top : QApplication::topLevelWidgets())
      for (auto* bar : top->findChildren<QLabel*>(QStringLiteral("messageBar"))) text = bar->text();
    return text;
  }
  // Deletes at once instead of with deleteLater(), so the old text cannot be read again even
  // before events run. findChildren() returns a list of its own, which the deletion does not
  // change.
  void clearMessageBars() {
    for (QWidget* top : QApplication::topLevelWidgets())
      for (auto* bar : top->findChildren<QLabel*>(QStringLiteral("messageBar"))) delete bar;
  }

  QStringList cardNames() const {
    QStringList names;
    for (const GodownCardRow& row : screen->cardsModel()->rows()) names << row.name;
    return names;
  }
  // The name must belong to a tile on the page, since findChild() returns null for an unknown one.
  // The same holds for label() below.
  QString figure(const char* name) const { return screen->findChild<KeyFigureTile*>(name)->value(); }
  QString label(const char* name) const { return screen->findChild<QLabel*>(name)->text(); }

  static QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    return texts;
  }
  // Stops at the first entry with this text. A missing entry marks the test as failed but lets it
  // run on.
  static void trigger(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a->trigger();
    ADD_FAILURE() << "no entry " << text.toStdString();
  }

  // Fills the open add or edit dialog and saves it.
  // A dialog that saved is deleted by the settling, so the caller gets a guarded pointer.
  QPointer<GodownDialog> saveDialog(const QString& name, const QString& address, std::optional<bool> isDefault = {}) {
    auto* dialog = openDialog<GodownDialog>();
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    dialog->nameField()->setText(name);
    dialog->addressField()->setText(address);
    // Without a value the box stays as the dialog set it, so an edit that does not care about the
    // default flag leaves it alone.
    if (isDefault) dialog->defaultBox()->setChecked(*isDefault);
    clearMessageBars();
    QPointer<GodownDialog> guarded(dialog);
    dialog->saveButton()->click();
    settle();
    return guarded;
  }

  // Settles first so the picture shows the finished layout, then saves it as a PNG in the output
  // folder. The image is also returned, so a test can check that something was drawn.
  QImage screenshot(const QString& name) {
    settle();
    const QString dir = outputDir() + "/godowns";
    QDir().mkpath(dir);
    const QImage image = window->grab().toImage();
    image.save(dir + "/" + name + ".png");
    return image;
  }

  // The buttons on a card are reached as areas of the list's viewport, so the click goes to the
  // viewport at the centre of the area. A failed ASSERT leaves only this helper, not the calling
  // test.
  void clickCardButton(int row, bool transfer) {
    const QRect zone = transfer ? screen->transferButtonRect(row) : screen->menuButtonRect(row);
    ASSERT_TRUE(zone.isValid());
    QTest::mouseClick(screen->cards()->viewport(), Qt::LeftButton, {}, zone.center());
    settle();
  }

  SyncUser staffWith(const std::map<QString, QStringList>& rights) {
    SyncUser staff;
    staff.id = 9;
    staff.name = "Ravi";
    staff.role = "Stock Keeper";
    // Each known pair of module and action is first set to false and then the granted ones to
    // true, so a right not named in the argument is an explicit refusal and not a missing entry.
    PermissionMap map;
    for (const QString& module : SyncUser::allModules())
      for (const QString& action : SyncUser::allActions()) map[module][action] = false;
    for (const auto& [module, actions] : rights)
      for (const QString& action : actions) map[module][action] = true;
    staff.permissions = map;
    return staff;
  }
};

TEST_F(GodownScreenTest, KeyFiguresCardsAndHeadersAtBothWidths) {
  addItem("Basmati Rice", 10, 20, 30);   // 200 at the purchase price
  addItem("Ghee Tin", 4, 0, 25);         // 100 at the sale price
  addItem("Empty Crate", 0, 50, 60);
  addItem("Oversold Soap", -3, 10, 12);
  GodownScreen& page = open(1366);
  EXPECT_FALSE(page.compact());
  EXPECT_EQ(cardNames(), QStringList({"Main Godown"})) << "a company's first load creates the default godown";
  EXPECT_EQ(figure("godowns:figureGodowns"), "1");
  EXPECT_EQ(figure("godowns:figureValue"), "₹ 300.00") << "only positive stock, sale price where purchase is 0";
  EXPECT_EQ(figure("godowns:figureTransfers"), "0");
  // The caption is read as the last label inside the tile, so a label added after it would break
  // this check.
  EXPECT_TRUE(screen->findChild<KeyFigureTile*>("godowns:figureValue")->findChildren<QLabel*>().back()->text() ==
              "4 Product SKUs Tracked")
      << "every item counts as a SKU";
  EXPECT_EQ(label("godowns:subtitle"), "1 Active warehouses & stock locations");

  // The godown is added to the books while the page is open; the page must follow without being
  // reopened.
  addGodownRow("Shop Counter", QString("Ground Floor, Sector 18"));
  settle();
  EXPECT_EQ(page.tabs()->tabText(0), "Godowns (2)");
  EXPECT_EQ(page.tabs()->tabText(1), "Transfer Log (0)");
  EXPECT_EQ(screen->cardsModel()->rows()[0].address, "Main Central Warehouse");
  EXPECT_EQ(screen->cardsModel()->rows()[0].isDefault, true);
  const QImage wide = screenshot("godowns_wide");
  EXPECT_FALSE(wide.isNull());
  EXPECT_TRUE(screen->findChild<QPushButton*>("godowns:add")->isVisible());
  EXPECT_FALSE(screen->findChild<QPushButton*>("godowns:floatingAdd")->isVisible());

  // Cards of at most 420 pixels fill the rows and wrap.
  for (const char* name : {"Basement Hub", "Central Plant", "Branch Sector 62"}) addGodownRow(name);
  settle();
  screenshot("godowns_wide_grid");
  QListView* cards = page.cards();
  const QRect first = cards->visualRect(page.cardsModel()->index(0, 0));
  // The 16 pixels are the part of the cell that does not count towards the card.
  EXPECT_LE(first.width() - 16, 420);
  // Leaving margins aside, three columns in 1366 pixels would be about 455 wide, above the limit
  // of 420, so a fourth is needed. Rows 0 to 3 share a line and row 4 wraps to the next.
  EXPECT_EQ(cards->visualRect(page.cardsModel()->index(3, 0)).top(), first.top()) << "four cards a row at 1366";
  EXPECT_GT(cards->visualRect(page.cardsModel()->index(4, 0)).top(), first.top());
  // Deletes from the bottom up, so the remaining row numbers stay right whether or not the model
  // reloads in between. The first two godowns are left.
  for (int row = 4; row >= 2; --row) state->deleteGodown(page.cardsModel()->rows()[row].id);
  settle();

  // The same page object has to switch to the compact layout on a resize, with shorter texts and
  // the floating add button.
  window->resize(700, 768);
  settle();
  EXPECT_TRUE(page.compact());
  EXPECT_EQ(label("godowns:compactCount"), "2 Active Godown Locations");
  EXPECT_EQ(page.tabs()->tabText(1), "Transfers (0)");
  EXPECT_TRUE(screen->findChild<QPushButton*>("godowns:floatingAdd")->isVisible());
  EXPECT_EQ(screen->findChild<QLineEdit*>("godowns:search")->width(), 115);
  screenshot("godowns_narrow");

  state->deleteGodown(screen->cardsModel()->rows()[1].id);
  settle();
  EXPECT_EQ(label("godowns:compactCount"), "1 Active Godown Location");

  // The filter works at once, so no settling is needed. The tab counts the cards that match, not
  // the stored godowns, and an empty result brings up the button for adding a godown.
  page.setSearchText("  nothing here ");
  EXPECT_EQ(page.tabs()->tabText(0), "Godowns (0)");
  EXPECT_TRUE(screen->findChild<QPushButton*>("godowns:addFirst")->isVisible());
  page.setSearchText(" CENTRAL ");
  EXPECT_EQ(cardNames(), QStringList({"Main Godown"})) << "the address matches too";
}

TEST_F(GodownScreenTest, AddAndEditRefuseANameAnotherGodownHas) {
  GodownScreen& page = open(1366);
  page.addGodown();
  settle();
  QPointer<GodownDialog> dialog = saveDialog("   ", "");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(messageBarText(), "Please enter Godown Name");

  clearMessageBars();
  QDir().mkpath(outputDir() + "/godowns");
  dialog->grab().toImage().save(outputDir() + "/godowns/add_godown_dialog.png");
  EXPECT_EQ(dialog->findChild<QLabel*>("godownDialog:title")->text(), "Add New Godown");
  EXPECT_EQ(dialog->width(), 420);
  // The name is trimmed and compared in any case, so it collides with "Main Godown". The message
  // quotes the trimmed text as typed, not the stored name.
  dialog = saveDialog(" main godown ", "Basement");
  EXPECT_TRUE(dialog->isVisible()) << "the dialog stays";
  EXPECT_EQ(messageBarText(), "A godown named \"main godown\" already exists.");
  EXPECT_EQ(cardNames(), QStringList({"Main Godown"})) << "one card left";
  EXPECT_EQ(state->godowns().front().address, QString("Main Central Warehouse")) << "nothing was overwritten";
  dialog->reject();
  settle();

  page.addGodown();
  settle();
  dialog = saveDialog("  Shop Counter ", "    ");
  // Both outcomes of a successful save pass: the dialog is already deleted and the guarded pointer
  // is null, or it still exists but is hidden.
  EXPECT_FALSE(dialog && dialog->isVisible());
  EXPECT_EQ(messageBarText(), "Godown \"Shop Counter\" created successfully!");
  ASSERT_EQ(cardNames(), QStringList({"Main Godown", "Shop Counter"}));
  EXPECT_EQ(state->godowns()[1].address, std::nullopt) << "an address of spaces is none";
  EXPECT_EQ(screen->cardsModel()->rows()[1].address, "No address specified");

  const qint64 shop = screen->cardsModel()->rows()[1].id;
  page.editGodown(shop);
  settle();
  auto* edit = openDialog<GodownDialog>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->saveButton()->text(), "Update Godown");
  EXPECT_EQ(edit->addressField()->text(), "") << "an absent address shows as an empty field";
  // The plain edit pointer may be used after this save only because the name is refused and the
  // dialog stays. The save after it succeeds, so the pointer is not touched again.
  saveDialog("MAIN GODOWN", "");
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(messageBarText(), "A godown named \"MAIN GODOWN\" already exists.");
  EXPECT_EQ(cardNames(), QStringList({"Main Godown", "Shop Counter"}));
  saveDialog("Shop", "Ground Floor");
  EXPECT_EQ(messageBarText(), "Godown \"Shop\" updated successfully!");
  EXPECT_EQ(state->godowns()[1].address, QString("Ground Floor"));
}

TEST_F(GodownScreenTest, DefaultGodownOffersOnlyEditAndTheLastDeletedComesBackAsMainGodown) {
  GodownScreen& page = open(1366);
  const qint64 main = screen->cardsModel()->rows()[0].id;
  // The test owns this menu, while the one opened from the card is found as a child of the window.
  std::unique_ptr<QMenu> menu(page.godownMenu(main));
  EXPECT_EQ(menuTexts(menu.get()), QStringList({"Edit Godown"}));

  // The real card's menu button opens the same menu.
  clickCardButton(0, false);
  auto* popup = window->findChild<QMenu*>("godowns:menu");
  ASSERT_NE(popup, nullptr);
  trigger(popup, "Edit Godown");
  settle();
  // Clearing the default flag is what makes the godown deletable; name and address stay the same.
  saveDialog("Main Godown", "Main Central Warehouse", false);
  EXPECT_FALSE(state->godowns().front().isDefault);

  // The entries are chosen when the menu is built, so the changed flag shows only in a newly
  // requested menu.
  menu.reset(page.godownMenu(main));
  EXPECT_EQ(menuTexts(menu.get()), QStringList({"Edit Godown", "Delete Godown"}));
  trigger(menu.get(), "Delete Godown");
  settle();
  auto* confirm = openDialog<ConfirmationDialog>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->findChild<QLabel*>("confirmationText")->text(),
            "Are you sure you want to delete \"Main Godown\"? This action cannot be undone.");
  confirm->confirmButton()->click();
  settle();
  // Deleting the only godown leaves none, and the reload then creates the default one again, so
  // the count is 1 and not 0.
  ASSERT_EQ(state->godowns().size(), 1u);
  EXPECT_EQ(state->godowns()[0].name, "Main Godown");
  EXPECT_EQ(state->godowns()[0].address, QString("Main Central Warehouse"));
  EXPECT_TRUE(state->godowns()[0].isDefault);
  EXPECT_NE(state->godowns()[0].id, main) << "a new row after the reload";
  EXPECT_EQ(cardNames(), QStringList({"Main Godown"}));
}

TEST_F(GodownScreenTest, ATransferNeedsTwoGodownsAndAnItem) {
  // An item exists, so the missing second godown is the only reason for the refusal.
  addItem("Rice", 10, 20, 30);
  GodownScreen& page = open(1366);
  page.findChild<QPushButton*>("godowns:transfer")->click();
  settle();
  auto* ask = openDialog<ConfirmationDialog>();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("confirmationTitle")->text(), "Two Godowns Required");
  EXPECT_EQ(openDialog<StockTransferDialog>(), nullptr);
  ask->confirmButton()->click();  // "Add Godown Now"
  settle();
  auto* add = openDialog<GodownDialog>();
  ASSERT_NE(add, nullptr);
  EXPECT_FALSE(add->editing());
  add->reject();
  settle();

  // Two godowns and no items: a message, no dialog.
  state->deleteItem(state->items().front().id.value());
  // The only item goes and a second godown comes, so the check for two godowns passes and the one
  // for items is reached.
  addGodownRow("Shop");
  settle();
  clearMessageBars();
  page.transferStock();
  settle();
  EXPECT_EQ(messageBarText(), "No items available in inventory to transfer.");
  EXPECT_EQ(openDialog<StockTransferDialog>(), nullptr);
}

TEST_F(GodownScreenTest, TransferHerePreselectsTheCardAndOneConfirmationWritesOneRecord) {
  const qint64 rice = addItem("Rice", 10, 20, 30);
  addItem("Dal", 4, 50, 60, "Kg");
  GodownScreen& page = open(1366);
  addGodownRow("Shop Counter");
  settle();

  // Started from the page and not from a card, the transfer takes the first godown as source and
  // the next as destination.
  page.transferStock();
  settle();
  auto* dialog = openDialog<StockTransferDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->sourceBox()->currentText(), "Main Godown");
  EXPECT_EQ(dialog->destinationBox()->currentText(), "Shop Counter");
  dialog->reject();
  settle();

  clickCardButton(1, true);
  dialog = openDialog<StockTransferDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->sourceBox()->currentText(), "Shop Counter");
  EXPECT_EQ(dialog->destinationBox()->currentText(), "Main Godown");
  ASSERT_EQ(dialog->destinationBox()->count(), 1) << "the source is never a destination";
  EXPECT_EQ(dialog->itemBox()->currentText(), "Dal (Stock: 4 Kg)") << "the first item of the list";
  // Dal is listed first although Rice was added first, so index 1 selects Rice, and the unit label
  // must follow from Kg to Pcs.
  dialog->itemBox()->setCurrentIndex(1);
  EXPECT_EQ(dialog->unitLabel()->text(), "Pcs");
  EXPECT_EQ(dialog->quantityField()->text(), "1");
  EXPECT_EQ(dialog->dateButton()->text(), "05/03/2025") << "today from the injected clock";

  // pickAnswer is still empty here, so the picker reports its arguments and acts as dismissed.
  dialog->dateButton()->click();
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].value, QDate(2025, 3, 5));
  EXPECT_EQ(picks[0].first, QDate(2020, 1, 1));
  EXPECT_EQ(picks[0].last, QDate(2030, 1, 1));
  EXPECT_EQ(dialog->chosenDate(), QDate(2025, 3, 5)) << "a dismissed picker keeps the day";

  // An empty text and "two" read as 0 and "-2" stays negative, so one test for a quantity above
  // zero covers all four.
  for (const char* bad : {"", "0", "-2", "two"}) {
    dialog->quantityField()->setText(bad);
    clearMessageBars();
    dialog->confirmButton()->click();
    EXPECT_EQ(messageBarText(), "Please enter a valid quantity") << bad;
  }
  EXPECT_TRUE(state->stockTransfers().empty());

  dialog->quantityField()->setText(" 2.6 ");
  dialog->remarksField()->setText("   ");
  clearMessageBars();
  QDir().mkpath(outputDir() + "/godowns");
  dialog->grab().toImage().save(outputDir() + "/godowns/transfer_dialog.png");
  EXPECT_FALSE(dialog->stacked()) << "the pickers stand side by side on a wide window";
  clearMessageBars();
  // The double click and the extra click arrive before settle() runs, while the dialog still
  // exists. Only the first may write; otherwise the log would hold the same transfer more than
  // once.
  QTest::mouseDClick(dialog->confirmButton(), Qt::LeftButton);
  dialog->confirmButton()->click();
  settle();
  ASSERT_EQ(state->stockTransfers().size(), 1u) << "one confirmation, one record";
  const StockTransfer& stored = state->stockTransfers().front();
  EXPECT_EQ(stored.itemId, rice);
  EXPECT_EQ(stored.fromGodownName, "Shop Counter");
  EXPECT_EQ(stored.toGodownName, "Main Godown");
  EXPECT_DOUBLE_EQ(stored.quantity, 2.6);
  EXPECT_EQ(stored.date, "05/03/2025");
  EXPECT_EQ(stored.notes, std::nullopt);
  EXPECT_EQ(messageBarText(), "Successfully transferred 2.6 Pcs from Shop Counter to Main Godown");
  const auto riceRow =
      std::find_if(state->items().begin(), state->items().end(), [&](const Item& i) { return i.id == rice; });
  ASSERT_NE(riceRow, state->items().end());
  EXPECT_EQ(riceRow->stockQuantity, 10) << "a transfer moves no stock";
  EXPECT_EQ(figure("godowns:figureTransfers"), "1");
  EXPECT_EQ(page.tabs()->tabText(1), "Transfer Log (1)");
  EXPECT_EQ(screen->cardsModel()->rows()[0].products, 1) << "Main Godown received one item";

  page.showTab(1);
  settle();
  QTableView* table = page.transferTable();
  ASSERT_TRUE(table->isVisible());
  ASSERT_EQ(table->model()->rowCount(), 1);
  EXPECT_EQ(table->model()->index(0, StockTransfersModel::Date).data().toString(), "05/03/2025");
  // The log writes "units" for every item, although Rice is counted in Pcs and the message above
  // says so.
  EXPECT_EQ(table->model()->index(0, StockTransfersModel::Quantity).data().toString(), "2.6 units");
  EXPECT_GE(table->horizontalHeader()->length(), 860);

  // A whole quantity is announced with one decimal; a picked day is stored as picked.
  page.transferStock();
  settle();
  dialog = openDialog<StockTransferDialog>();
  ASSERT_NE(dialog, nullptr);
  // With an answer set, the picker now returns a day. The item stays at the first entry, Dal, so
  // the message speaks of Kg.
  pickAnswer = QDate(2025, 2, 28);
  dialog->dateButton()->click();
  dialog->quantityField()->setText("5");
  dialog->remarksField()->setText(" Daily top-up ");
  clearMessageBars();
  dialog->confirmButton()->click();
  settle();
  EXPECT_EQ(messageBarText(), "Successfully transferred 5.0 Kg from Main Godown to Shop Counter");
  ASSERT_EQ(state->stockTransfers().size(), 2u);
  // The record written last stands first even though its day, 28 February, is before that of the
  // first transfer, so the order does not follow the transfer date.
  EXPECT_EQ(state->stockTransfers().front().date, "28/02/2025");
  EXPECT_EQ(state->stockTransfers().front().notes, QString("Daily top-up"));
  screenshot("godowns_transfer_log_wide");

  // On a narrow window the log is shown as cards, and the tab uses its shorter title with the same
  // count.
  window->resize(700, 768);
  settle();
  EXPECT_TRUE(page.transferCards()->isVisible());
  EXPECT_EQ(page.tabs()->tabText(1), "Transfers (2)");
  screenshot("godowns_transfers_narrow");
}

TEST_F(GodownScreenTest, TheDatePickerReachesTodayAfter2030) {
  // The clock has to move before the page opens and the dialog takes its first day from it.
  clock.set(QDateTime(QDate(2031, 6, 2), QTime(9, 0)).toMSecsSinceEpoch());
  addItem("Rice", 10, 20, 30);
  addGodownRow("Shop");
  GodownScreen& page = open(1366);
  page.transferStock();
  settle();
  auto* dialog = openDialog<StockTransferDialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->dateButton()->click();
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].last, QDate(2031, 6, 2));
  // Nothing was typed and the picker was dismissed, so the dialog's own quantity and today's date
  // are stored.
  dialog->confirmButton()->click();
  settle();
  ASSERT_EQ(state->stockTransfers().size(), 1u);
  EXPECT_EQ(state->stockTransfers().front().date, "02/06/2031");
}

TEST_F(GodownScreenTest, RightsRefuseWithTheShellsMessageAndWriteNothing) {
  addItem("Rice", 10, 20, 30);
  addGodownRow("Shop");
  // This user may view godowns and items but has no right on stock transfers, so each of the six
  // attempts below is refused. "Transfer Stock" appears twice because the page button and the card
  // button both lead to it.
  state->setCurrentUser(staffWith({{"Godown", {"view"}}, {"Items", {"view"}}}));
  GodownScreen& page = open(1366);
  page.findChild<QPushButton*>("godowns:transfer")->click();
  clickCardButton(1, true);
  page.addGodown();
  page.editGodown(screen->cardsModel()->rows()[1].id);
  page.deleteGodown(screen->cardsModel()->rows()[1].id);
  page.showTab(1);
  settle();
  EXPECT_EQ(denied, QStringList({"Transfer Stock", "Transfer Stock", "Add Godown", "Edit Godown", "Delete Godown",
                                 "View Stock Transfers"}));
  EXPECT_EQ(page.tabs()->currentIndex(), 0);
  EXPECT_EQ(openDialog<StockTransferDialog>(), nullptr);
  EXPECT_EQ(openDialog<GodownDialog>(), nullptr);
  EXPECT_TRUE(state->stockTransfers().empty());
  EXPECT_EQ(state->godowns().size(), 2u);

  // A right taken away while the dialog is open is checked again at the write.
  state->setCurrentUser(staffWith({{"Stock Transfer", {"view", "create"}}}));
  page.transferStock();
  settle();
  auto* dialog = openDialog<StockTransferDialog>();
  ASSERT_NE(dialog, nullptr);
  // The refusal now comes from the write and shows in the message bar, while the dialog stays open
  // and nothing is stored.
  state->setCurrentUser(staffWith({{"Stock Transfer", {"view"}}}));
  clearMessageBars();
  dialog->confirmButton()->click();
  settle();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(state->stockTransfers().empty());
  EXPECT_TRUE(messageBarText().contains("Transfer Stock"));
}

TEST_F(GodownScreenTest, FailedWritesAndLoadsKeepThePageWorking) {
  addItem("Rice", 10, 20, 30);
  addGodownRow("Shop");
  GodownScreen& page = open(1366);
  // The triggers make the database itself refuse the writes, and their text must reach the message
  // bar. They are created after the item and godown were added, because the godown trigger would
  // refuse that insert too.
  db().exec("CREATE TRIGGER refuse_transfer BEFORE INSERT ON stock_transfers BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
            "CREATE TRIGGER refuse_godown BEFORE INSERT ON godowns BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
            "CREATE TRIGGER refuse_delete BEFORE DELETE ON godowns BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  page.transferStock();
  settle();
  auto* dialog = openDialog<StockTransferDialog>();
  ASSERT_NE(dialog, nullptr);
  clearMessageBars();
  dialog->confirmButton()->click();
  settle();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->confirmButton()->isEnabled()) << "a failed write can be tried again";
  EXPECT_TRUE(messageBarText().contains("disk full"));
  EXPECT_TRUE(state->stockTransfers().empty());
  dialog->reject();

  page.addGodown();
  settle();
  // The add pointer can be used afterwards because a failed save leaves the dialog open.
  QPointer<GodownDialog> add = saveDialog("Basement", "");
  EXPECT_TRUE(add->isVisible());
  EXPECT_TRUE(messageBarText().contains("disk full"));
  add->reject();

  page.deleteGodown(screen->cardsModel()->rows()[1].id);
  settle();
  auto* confirm = openDialog<ConfirmationDialog>();
  ASSERT_NE(confirm, nullptr);
  clearMessageBars();
  confirm->confirmButton()->click();
  settle();
  EXPECT_TRUE(confirm->isVisible()) << "the confirmation stays";
  EXPECT_TRUE(messageBarText().contains("disk full"));
  confirm->reject();
  settle();

  // A page that opens while the books cannot be read shows why and still answers.
  clearMessageBars();
  // The first page is destroyed before the table is renamed, so the load that fails is the one of
  // the new page.
  window.reset();
  db().exec("ALTER TABLE stock_transfers RENAME TO stock_transfers_away");
  open(1366);
  EXPECT_TRUE(messageBarText().startsWith("Could not load the godowns: "));
  // Only the transfers cannot be read. The godowns still load, so the cards appear and the search
  // works on them.
  EXPECT_EQ(cardNames(), QStringList({"Main Godown", "Shop"}));
  screen->setSearchText("shop");
  EXPECT_EQ(cardNames(), QStringList({"Shop"}));
}

}  // namespace
}  // namespace zelk::test
