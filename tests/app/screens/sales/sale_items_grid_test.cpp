/*
 * Drives the sale editor's item grid through its own widgets: clicks, keystrokes and list choices
 * go in, and the cells, footer labels, message bar and draft rows are read back. A grid test
 * prepares items, settings or the user on the fixture's app where it needs them, then calls
 * openPage, and the helpers look the grid up from that page. The typing and clicking helpers
 * finish with settle, so queued work is done before the checks read anything. Dialogs and menus
 * are answered by a watcher that must be armed with whenOpen before the click that opens them. The
 * last test needs no page and calls the model's label and choice functions directly.
 */
#include "sale_editor_fixture.h"

#include "screens/billing_shared/sale_item_scanner_dialog.h"
#include "screens/billing_shared/sale_serial_numbers_dialog.h"
#include "screens/billing_shared/voice_billing_dialog.h"
#include "screens/items/add_item_dialog.h"
#include "screens/sales/create_sale_screen.h"
#include "screens/sales/sale_customize_columns_dialog.h"
#include "screens/sales/sale_item_cell_editor.h"
#include "screens/sales/sale_items_grid.h"
#include "screens/sales/sale_items_header.h"
#include "screens/sales/sale_items_model.h"
#include "support/scripted_barcode_scanner.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"
#include "support/shown_dialog.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk::test {
namespace {

using Column = SaleItemsModel::Column;

// The editor at 1366×768 over the fixture's books plus Sugar (code "SG1", 50 at 5 %).
class SaleItemsGridTest : public SaleEditorTest {
 protected:
  // Owns the whole widget tree, the page included, so resetting it destroys the page and its grid
  // too.
  std::unique_ptr<QWidget> window;
  // Not owning: the window's layout makes the page a child of the window. The pointer is stale
  // after window.reset() until openPage sets it again.
  CreateSaleScreen* page = nullptr;
  Item sugar;

  void SetUp() override {
    // The base set-up has to run first, since the item below is added through app.
    SaleEditorTest::SetUp();
    theme::apply();
    Item item;
    item.name = QStringLiteral("Sugar");
    item.itemCode = QStringLiteral("SG1");
    item.salePrice = 50;
    item.taxRate = 5;
    item.stockQuantity = 40;
    item.id = app->addItem(item);
    // Copied after addItem has given the id, so tests can compare a row's item with sugar.id.
    sugar = item;
  }
  // The page was built on *app, so the window is destroyed here, while the fixture's members still
  // exist.
  void TearDown() override { window.reset(); }

  void openPage() {
    window = std::make_unique<QWidget>();
    window->resize(1366, 768);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    page = new CreateSaleScreen(*app, SaleEditorInputs{}, services());
    layout->addWidget(page);
    window->show();
    window->activateWindow();
    // activateWindow is just a request to the window system. Setting the active window directly
    // lets the editors get keyboard focus without waiting for an answer to it.
    QApplication::setActiveWindow(window.get());
    settle();
  }

  static void settle() {
    // Handling one event can queue another, so several rounds are run. processEvents leaves
    // deferred deletions alone, hence the explicit call: without it, editors and dialogs closed
    // with deleteLater would still turn up in findChildren.
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  SaleItemsGrid* grid() const { return page->findChild<SaleItemsGrid*>(); }
  QTableView* table() const { return grid()->table(); }
  CreateSaleScreenState& state() const { return page->state(); }
  // The reference points into the draft's own rows, so read it afresh after adding or removing a
  // row. An index outside the bill is caught by at().
  const billing::BillRowData& row(int i) const { return state().draft().rows.at(static_cast<size_t>(i)); }
  QString cell(int r, int c) const { return grid()->model()->index(r, c).data().toString(); }
  QString footer(const char* name) const { return page->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

  QString message() const {
    QLabel* bar = window->findChild<QLabel*>(QStringLiteral("messageBar"));
    return bar ? bar->text() : QString();
  }
  int messageKind() const {
    QLabel* bar = window->findChild<QLabel*>(QStringLiteral("messageBar"));
    // -1 stands for no message bar, so a missing bar cannot be taken for one of the kinds compared
    // here.
    return bar ? bar->property("kind").toInt() : -1;
  }

  // Opens the cell's editor as a click does and answers it.
  QWidget* edit(int r, int c) {
    const QModelIndex index = grid()->model()->index(r, c);
    table()->setFocus();
    // Going through the number column also makes the next call a real change of the current cell.
    // Asking twice for the same cell would otherwise change nothing and open no new editor.
    table()->setCurrentIndex(grid()->model()->index(r, Column::number));  // closes an open editor
    table()->setCurrentIndex(index);
    settle();
    // The editor is found by position: it is the visible direct child of the viewport that covers
    // the cell's centre. A cell with no editor gives null, which callers check after their cast.
    const QPoint centre = table()->visualRect(index).center();
    for (QWidget* w : table()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w->isVisible() && w->geometry().contains(centre)) return w;
    }
    return nullptr;
  }

  // Types into the cell as a user would: everything that was there is replaced.
  void type(int r, int c, const QString& text) {
    auto* field = qobject_cast<QLineEdit*>(edit(r, c));
    // A fatal assert returns from this helper alone; the calling test carries on with the failure
    // recorded.
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    // The editor is still open at this point. Tests that need a price finished and reformatted
    // move to another cell with edit() first.
    settle();
  }

  // Runs `act` on the first visible dialog of type D once one is open (polled, for dialogs
  // that open after queued clicks).
  template <typename D>
  static void whenOpen(std::function<void(D*)> act) {
    // The timer lives on the heap because this function returns before the dialog exists. A dialog
    // that runs its own event loop blocks the caller's click, but the timer still fires inside
    // that loop and can answer it.
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
          // Stopped before act runs, since act may process events and a further tick would answer
          // the same dialog twice. Deletion is deferred because the timer is still emitting the
          // signal that called this lambda.
          timer->stop();
          timer->deleteLater();
          act(d);
          return;
        }
      }
      // At 10 ms a tick, 300 tries give a dialog about three seconds to appear. After that the
      // watcher fails the test and removes itself, so it cannot answer a later dialog.
      if (++*tries > 300) {
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "no dialog opened";
      }
    });
    timer->start();
  }

  void click(int r, int c) {
    const QRect rect = table()->visualRect(grid()->model()->index(r, c));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, rect.center());
    settle();
  }

  void clickHeader(int section, QPoint offset = {}) {
    SaleItemsHeader* h = grid()->header();
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    // A given offset is a position in the header's viewport, not relative to the section.
    // QPoint(0, 0) counts as null and therefore means the section's centre.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, offset.isNull() ? at : offset);
    settle();
  }

  void chooseTax(const QString& entryStart) {
    // The menu is a top-level popup, so the dialog watcher finds it as well. The prefix is enough
    // to tell the entries apart: "Without Tax" does not start with "With Tax", because the fifth
    // character differs.
    whenOpen<QMenu>([entryStart](QMenu* menu) {
      for (QAction* a : menu->actions()) {
        if (a->text().startsWith(entryStart)) a->trigger();
      }
      menu->close();
    });
    clickHeader(Column::price);
  }

  void screenshot(const QString& name) {
    const QString dir = outputDir() + "/sales";
    QDir().mkpath(dir);
    const QImage image = window->grab().toImage();
    ASSERT_TRUE(image.save(dir + "/" + name + ".png"));
    // Guards against a blank picture: every seventh pixel in both directions is sampled, and a
    // drawn page must show more than 8 different colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
  }
};

TEST_F(SaleItemsGridTest, RowsAreBilledAsAUserTypesThem) {
  openPage();
  ASSERT_NE(grid(), nullptr);
  // Watches the model during the whole test for breaches of the item model rules, such as wrong
  // row signals. In Warning mode these are logged and do not fail the test.
  QAbstractItemModelTester tester(grid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);

  // The name is matched without regard to case or surrounding spaces, and the linked item brings
  // its sale price of 50 into the row.
  type(0, Column::item, QStringLiteral(" sugar "));
  ASSERT_TRUE(row(0).item.has_value());
  EXPECT_EQ(row(0).item->id, sugar.id);
  EXPECT_EQ(cell(0, Column::price), "50.00");

  state().addNewRow();
  // An item code typed in lower case links the item as well; both the cell and a newly opened
  // editor then show the name instead of the code.
  type(1, Column::item, QStringLiteral("sg1"));
  ASSERT_TRUE(row(1).item.has_value());
  EXPECT_EQ(qobject_cast<QLineEdit*>(edit(1, Column::item))->text(), "Sugar");
  EXPECT_EQ(cell(1, Column::item), "Sugar");

  // Typing a name that matches nothing over a linked line must drop the link, or the bill would go
  // on charging Sugar under the name Salt.
  type(1, Column::item, QStringLiteral("Salt"));
  EXPECT_FALSE(row(1).item.has_value());
  EXPECT_EQ(row(1).name, "Salt");

  state().addNewRow();
  // Bulb is not in the catalogue, so the row keeps its default rate of 18 %. The price includes
  // tax: 118 / 1.18 = 100, which leaves 18.00 as tax and 118.00 as the amount.
  type(2, Column::item, QStringLiteral("Bulb"));
  type(2, Column::price, QStringLiteral("118"));
  edit(2, Column::qty);  // the rate's editor closes
  EXPECT_EQ(cell(2, Column::taxRate), "GST@18%");
  EXPECT_EQ(cell(2, Column::taxAmount), "18.00");
  EXPECT_EQ(cell(2, Column::amount), "118.00");

  EXPECT_EQ(grid()->header()->taxChoiceText(), "With Tax ▾");
  chooseTax(QStringLiteral("Without Tax"));
  EXPECT_EQ(grid()->header()->taxChoiceText(), "Without Tax ▾");
  // The price is converted into the new mode; the row's amount stays.
  EXPECT_EQ(cell(2, Column::price), "100.00");
  EXPECT_EQ(cell(2, Column::taxAmount), "18.00");
  EXPECT_EQ(cell(2, Column::amount), "118.00");
  // Only the 118 row stays for the footer.
  state().removeRow(1);
  state().removeRow(0);
  EXPECT_EQ(footer("sale:footerAmount"), "Amount: ₹118.00");
  EXPECT_EQ(footer("sale:footerTax"), "Tax: ₹18.00");
  EXPECT_EQ(footer("sale:footerQty"), "Qty: 1");

  QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("sale:addRow")), Qt::LeftButton);
  settle();
  ASSERT_EQ(grid()->model()->rowCount(), 2);
  // A row added after the switch takes over the bill's current tax mode, here without tax.
  EXPECT_FALSE(row(1).priceIncludesTax);

  type(1, Column::item, QStringLiteral("Pen"));
  type(1, Column::qty, QStringLiteral("2.5"));
  // Bulb's 1 plus Pen's 2.5 gives 3.5.
  EXPECT_EQ(footer("sale:footerQty"), "Qty: 3.5") << "a quantity keeps its fraction";
  screenshot(QStringLiteral("sale_items_grid_1366x768"));
}

// The footer writes the bill's amount in lakhs with its paise, as typed into the price.
TEST_F(SaleItemsGridTest, TheFooterWritesTheAmountInLakhsWithItsPaise) {
  openPage();
  type(0, Column::item, QStringLiteral("Bulb"));
  // Indian grouping sets off the last three digits and then pairs, so 125000.50 reads 1,25,000.50.
  // At quantity 1 with tax included the amount must equal the typed price, so a paisa lost in
  // splitting off the tax would show here.
  const std::pair<const char*, const char*> cases[] = {{"125000.50", "Amount: ₹1,25,000.50"}, {"1349.99", "Amount: ₹1,349.99"},
                                                       {"276366.49", "Amount: ₹2,76,366.49"}, {"375350.01", "Amount: ₹3,75,350.01"},
                                                       {"0.5", "Amount: ₹0.50"}};
  for (const auto& [price, shown] : cases) {
    type(0, Column::price, QString::fromLatin1(price));
    edit(0, Column::qty);  // the rate's editor closes
    EXPECT_EQ(footer("sale:footerAmount"), QString::fromUtf8(shown));
    EXPECT_TRUE(footer("sale:footerTax").contains(QRegularExpression(QStringLiteral("^Tax: ₹[0-9,]+\\.[0-9]{2}$"))))
        << footer("sale:footerTax").toStdString();
  }
}

TEST_F(SaleItemsGridTest, AnEditRedrawsOnlyItsOwnRow) {
  openPage();
  // The bill starts with one row, so this makes six, and the edited row 3 has neighbours on both
  // sides that must stay untouched.
  for (int i = 0; i < 5; ++i) state().addNewRow();
  settle();
  QSignalSpy changed(grid()->model(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(grid()->model(), &QAbstractItemModel::modelReset);
  type(3, Column::qty, QStringLiteral("7"));
  ASSERT_GE(changed.count(), 1);
  // Arguments 0 and 1 are the top left and bottom right of the changed range. Both must lie in row
  // 3, or the signal covers other rows too.
  for (const auto& args : changed) {
    EXPECT_EQ(args.at(0).toModelIndex().row(), 3);
    EXPECT_EQ(args.at(1).toModelIndex().row(), 3);
  }
  // A reset would redraw the whole table and also throw away the editor being typed in.
  EXPECT_EQ(reset.count(), 0);
}

TEST_F(SaleItemsGridTest, TheItemCellListsTheCreateEntryThenEveryItem) {
  openPage();
  auto* field = qobject_cast<SaleItemCellEditor*>(edit(0, Column::item));
  ASSERT_NE(field, nullptr);
  settle();
  QAbstractItemModel* list = field->suggestions();
  // Three entries: the create entry, Pen and Sugar. Typing "su" below filters out Pen and leaves
  // two.
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(list->index(0, 0).data().toString(), "+ Add New Item");
  EXPECT_EQ(list->index(1, 0).data().toString(), "Pen");
  EXPECT_EQ(list->index(2, 0).data().toString(), "Sugar");
  EXPECT_TRUE(field->suggestionList()->isVisible());
  QTest::keyClicks(field, QStringLiteral("su"));
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->index(0, 0).data().toString(), "+ Add \"su\" as New Item");
  // Choosing an entry can destroy the editor. The QPointer turns null in that case, where a plain
  // pointer would dangle.
  QPointer<SaleItemCellEditor> open(field);
  field->chooseSuggestion(1);
  settle();
  EXPECT_EQ(row(0).name, "Sugar");
  EXPECT_TRUE(!open || !open->isVisible()) << "a chosen item ends the edit, so the list lets go of clicks";
}

// The cost price shows only once "Display Purchase Price of Items" is turned on: a fresh
// install shows it off on the settings page and hides it here alike.
TEST_F(SaleItemsGridTest, TheCostPriceShowsOnlyOnceItsSwitchIsOn) {
  Item tea;
  tea.name = QStringLiteral("Tea");
  tea.salePrice = 120;
  tea.purchasePrice = 95;
  app->addItem(tea);
  for (const char* stored : {"", "true", "false"}) {
    SCOPED_TRACE(stored);
    // An empty entry leaves the setting untouched and so tests the default. It has to come first,
    // because app keeps a stored value from one pass to the next.
    if (*stored) {
      ASSERT_TRUE(app->updateSetting("item_display_purchase_price", stored));
    }
    openPage();
    auto* field = qobject_cast<SaleItemCellEditor*>(edit(0, Column::item));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("tea"));
    settle();
    QAbstractItemModel* list = field->suggestions();
    int at = -1;
    // Tea is looked up by its text, since the create entry may stand before it and its position is
    // not what is tested. If it is missing, at stays -1 and the assert stops the test.
    for (int r = 0; r < list->rowCount(); ++r)
      if (list->index(r, 0).data().toString() == "Tea") at = r;
    ASSERT_GE(at, 0);
    const QVariant cost = list->index(at, 0).data(SaleItemCellEditor::CostRole);
    if (std::string(stored) == "true")
      EXPECT_EQ(cost.toDouble(), 95.0);
    else
      EXPECT_FALSE(cost.isValid());
    window.reset();
    settle();
  }
}

// Enter on a search takes its first match, never the create entry before it; a line tied to no
// item is left only where no item matches what was typed.
TEST_F(SaleItemsGridTest, EnterTakesTheSearchsFirstMatchWithoutCreatingAnItem) {
  openPage();
  const size_t itemsBefore = app->items().size();
  struct Case {
    const char* typed;
    const char* first;     // the first entry listed
    const char* shown;     // the highlighted entry; null: none
    const char* rowName;   // the row's name after Enter
    bool linked;           // the row holds a catalogue item
  };
  const Case cases[] = {
      {"sugar", "Sugar", "Sugar", "Sugar", true},  // exact, whatever the case: before the create entry
      {"Sug", "+ Add \"Sug\" as New Item", "Sugar", "Sugar", true},
      {"Zzz", "+ Add \"Zzz\" as New Item", nullptr, "Zzz", false},  // nothing matches: Enter ends the edit
  };
  int r = 0;
  for (const Case& c : cases) {
    if (r > 0) state().addNewRow();
    auto* field = qobject_cast<SaleItemCellEditor*>(edit(r, Column::item));
    ASSERT_NE(field, nullptr) << c.typed;
    QTest::keyClicks(field, QString::fromUtf8(c.typed));
    settle();
    EXPECT_EQ(field->suggestions()->index(0, 0).data().toString(), QString::fromUtf8(c.first)) << c.typed;
    const QModelIndex highlighted = field->suggestionList()->currentIndex();
    // fromUtf8 of a null pointer gives an empty string, so a case without a highlight compares
    // equal to the QString() used for an invalid index.
    EXPECT_EQ(highlighted.isValid() ? highlighted.data().toString() : QString(), QString::fromUtf8(c.shown))
        << c.typed;
    // The key goes to the suggestion list, not to the text field, so this covers the list's own
    // handling of Enter, including when nothing in it is highlighted.
    QTest::keyClick(field->suggestionList(), Qt::Key_Return);
    settle();
    EXPECT_EQ(row(r).name, QString::fromUtf8(c.rowName)) << c.typed;
    EXPECT_EQ(row(r).item.has_value(), c.linked) << c.typed;
    ++r;
  }
  EXPECT_EQ(app->items().size(), itemsBefore) << "Enter never creates an item";
}

TEST_F(SaleItemsGridTest, BlockedNewItemsTakeAwayEveryWayToCreateOne) {
  ASSERT_TRUE(app->updateSetting(QStringLiteral("block_new_items_txn"), QStringLiteral("true")));
  openPage();
  EXPECT_FALSE(grid()->header()->addItemShown());
  auto* field = qobject_cast<SaleItemCellEditor*>(edit(0, Column::item));
  ASSERT_NE(field, nullptr);
  settle();
  // Just Pen and Sugar: with new items blocked the create entry is gone, so the first entry is
  // already a catalogue item.
  ASSERT_EQ(field->suggestions()->rowCount(), 2);
  EXPECT_EQ(field->suggestions()->index(0, 0).data().toString(), "Pen");
  EXPECT_TRUE(field->actions().isEmpty());  // no add icon
}

TEST_F(SaleItemsGridTest, ItemEntryWithAFakeScanner) {
  ScriptedBarcodeScanner scanner;
  openPage();

  // The same code twice on an empty bill.
  scanner.answers = {QStringLiteral("SG1"), QStringLiteral("SG1")};
  clickHeader(Column::scan);
  // The first scan fills the bill's empty row 0. The second finds Sugar there and raises its
  // quantity to 2 instead of adding a line.
  EXPECT_EQ(message(), "Added \"Sugar\" (Qty: 1) to bill!");
  clickHeader(Column::scan);
  EXPECT_EQ(cell(0, Column::qty), "2");
  EXPECT_EQ(message(), "Updated \"Sugar\" quantity to 2!");
  EXPECT_EQ(messageKind(), int(MessageKind::Success));

  // An unknown code: the red message, then the scanner dialog filtered by it.
  scanner.answers = {QStringLiteral("en")};
  QString search, shownMessage;
  // From here on messageKind is this local and hides the fixture's method of that name, which is
  // why the lambda reads the bar's property itself.
  int matches = -1, messageKind = -1;
  whenOpen<SaleItemScannerDialog>([&](SaleItemScannerDialog* d) {
    search = d->searchField()->text();
    matches = d->matches()->rowCount();
    // The error has to be read while the dialog is open: adding the match replaces it with "Pen
    // added to bill!". The code "en" is part of "Pen" and not of "Sugar", hence the single match.
    if (QLabel* bar = window->findChild<QLabel*>(QStringLiteral("messageBar"))) {
      shownMessage = bar->text();
      messageKind = bar->property("kind").toInt();
    }
    d->addMatchToBill(0);
  });
  clickHeader(Column::scan);
  EXPECT_EQ(shownMessage, "No item found matching barcode \"en\"");
  EXPECT_EQ(messageKind, int(MessageKind::Error));
  EXPECT_EQ(search, "en");
  EXPECT_EQ(matches, 1);
  ASSERT_EQ(state().draft().rows.size(), 2u);
  EXPECT_EQ(row(1).name, "Pen");
  EXPECT_EQ(message(), "Pen added to bill!");

  // Serial numbers at quantity 2.7.
  type(1, Column::qty, QStringLiteral("2.7"));
  QString counter, refused;
  int refusedKind = -1;
  whenOpen<SaleSerialNumbersDialog>([&](SaleSerialNumbersDialog* d) {
    counter = d->findChild<QLabel*>(QStringLiteral("sale:serialCounter"))->text();
    auto* field = d->findChild<QLineEdit*>(QStringLiteral("sale:serialField"));
    // The second "ABC" is refused as a duplicate, while "abc" passes because serial numbers are
    // compared with case. The first message shown is the one kept, so later ones cannot overwrite
    // it.
    for (const char* serial : {"ABC", "ABC", "abc", "X9"}) {
      field->setText(QString::fromLatin1(serial));
      d->addSerial();
      if (QLabel* bar = d->findChild<QLabel*>(QStringLiteral("messageBar")); bar && refused.isEmpty()) {
        refused = bar->text();
        refusedKind = bar->property("kind").toInt();
      }
    }
    d->findChild<QPushButton*>(QStringLiteral("sale:serialSave"))->click();
  });
  click(1, Column::serial);
  // The counter uses the whole part of the quantity, so 2.7 asks for 2 numbers. Three are saved,
  // and the row's quantity becomes 3 to match them.
  EXPECT_EQ(counter, "0/2 Entered");
  EXPECT_EQ(refused, "Serial number \"ABC\" is already added!");
  EXPECT_EQ(refusedKind, int(MessageKind::Warning));
  EXPECT_EQ(row(1).serials, (QStringList{"ABC", "abc", "X9"}));
  EXPECT_EQ(cell(1, Column::qty), "3");
  EXPECT_EQ(grid()->model()->index(1, Column::serial).data(SaleItemsModel::SerialCountRole).toInt(), 3);

  // Hand-built voice lines on rows [filled, empty, filled].
  state().addNewRow();
  type(2, Column::item, QStringLiteral("Pen"));
  // Name and item are both cleared, directly in the draft, so that the row between two filled ones
  // counts as empty.
  state().draft().rows[1].name.clear();
  state().draft().rows[1].item.reset();
  VoiceParsedItem spoken;
  spoken.name = QStringLiteral("Sugar");
  spoken.quantity = 1;
  spoken.discount = 12.5;
  spoken.item = sugar;
  VoiceParsedItem free;
  free.name = QStringLiteral("Jaggery");
  free.quantity = 2;
  // The first spoken line fills the gap at row 1 and the second, finding no empty row, is appended
  // as row 3. Jaggery has no catalogue item and keeps its spoken name.
  EXPECT_TRUE(state().addVoiceItemsToBill({spoken, free}).has_value());
  settle();
  EXPECT_EQ(cell(1, Column::item), "Sugar");
  EXPECT_EQ(row(1).discountAmount, "12.50");
  EXPECT_EQ(cell(3, Column::item), "Jaggery");

  // Both microphone buttons reach the one opener: the voice billing dialog over the grid.
  clickHeader(Column::voice);
  settle();
  auto dialogs = grid()->findChildren<VoiceBillingDialog*>();
  ASSERT_EQ(dialogs.size(), 1);
  dialogs.front()->close();
  settle();
  auto* button = grid()->findChild<QPushButton*>(QStringLiteral("sale:voiceBilling"));
  ASSERT_NE(button, nullptr);
  button->click();
  settle();
  // findChildren also returns hidden dialogs, so a count of one shows that the first dialog was
  // destroyed and not merely closed.
  EXPECT_EQ(grid()->findChildren<VoiceBillingDialog*>().size(), 1);
  // A click beside it closes it, adding nothing.
  const int rows = int(state().draft().rows.size());
  clickBeside(window.get());
  settle();
  EXPECT_TRUE(grid()->findChildren<VoiceBillingDialog*>().isEmpty());
  EXPECT_EQ(int(state().draft().rows.size()), rows);
}

TEST_F(SaleItemsGridTest, WithEveryOptionalColumnOffTheHeaderHasElevenCellsAndStaysWide) {
  openPage();
  SaleItemsHeader* header = grid()->header();
  // All four optional columns are shown at first: 15 visible sections, and 15 - 4 = 11 once they
  // are switched off.
  EXPECT_EQ(header->count() - header->hiddenSectionCount(), 15);
  whenOpen<SaleCustomizeColumnsDialog>([](SaleCustomizeColumnsDialog* d) {
    const auto boxes = d->findChildren<QCheckBox*>();
    EXPECT_EQ(boxes.size(), 4);
    for (QCheckBox* box : boxes) {
      EXPECT_TRUE(box->isChecked());
      box->click();
    }
    d->findChild<QPushButton*>(QStringLiteral("sale:columnsDone"))->click();
  });
  clickHeader(Column::actions);
  EXPECT_EQ(header->count() - header->hiddenSectionCount(), 11);
  EXPECT_GE(header->length(), SaleItemsModel::kMinimumTableWidth);
  for (int c : {Column::serial, Column::description, Column::expiry, Column::mrp})
    EXPECT_TRUE(header->isSectionHidden(c));

  // A narrow page keeps the 1000 px and scrolls sideways instead.
  window->resize(980, 700);
  settle();
  EXPECT_GE(header->length(), SaleItemsModel::kMinimumTableWidth);
}

TEST_F(SaleItemsGridTest, DeletingTheOnlyRowLeavesAnEmptyOne) {
  openPage();
  type(0, Column::item, QStringLiteral("Pen"));
  // In a row the actions column deletes it, whereas a click on the same column's header opens the
  // column dialog.
  click(0, Column::actions);
  ASSERT_EQ(grid()->model()->rowCount(), 1);
  EXPECT_EQ(cell(0, Column::item), "");
  EXPECT_EQ(cell(0, Column::qty), "1");
}

TEST_F(SaleItemsGridTest, TheUnitAndGstDropDownsSetTheRow) {
  openPage();
  type(0, Column::item, QStringLiteral("Pen"));
  EXPECT_EQ(cell(0, Column::amount), "100.00");
  auto* unit = qobject_cast<QComboBox*>(edit(0, Column::unit));
  ASSERT_NE(unit, nullptr);
  ASSERT_EQ(unit->count(), 11);
  const int box = unit->findText(QStringLiteral("Box"));
  unit->setCurrentIndex(box);  // as a choice in the list does, before `activated`
  // setCurrentIndex called from code does not emit activated, the signal a user's choice sends, so
  // it is emitted by hand for the edit to be taken over.
  emit unit->activated(box);
  settle();
  EXPECT_EQ(row(0).unit, "Box");
  EXPECT_EQ(cell(0, Column::amount), "100.00");

  auto* gst = qobject_cast<QComboBox*>(edit(0, Column::taxRate));
  ASSERT_NE(gst, nullptr);
  ASSERT_EQ(gst->count(), 7);
  EXPECT_EQ(gst->itemText(0), "None (0%)");
  EXPECT_EQ(gst->itemText(1), "GST@0.25%");
  const int five = gst->findText(QStringLiteral("GST@5%"));
  gst->setCurrentIndex(five);
  emit gst->activated(five);
  settle();
  EXPECT_DOUBLE_EQ(row(0).taxRate, 5);
  // The price still includes tax: 100 - 100 / 1.05 = 4.76.
  EXPECT_EQ(cell(0, Column::taxAmount), "4.76");
}

// A click on a choice cell opens its list once the button is up, and the list stays open: shown
// under the held button, the release would close it at once.
TEST_F(SaleItemsGridTest, AClickOnAChoiceCellLeavesItsListOpen) {
  openPage();
  for (const int column : {int(Column::unit), int(Column::taxRate)}) {
    // Starting from the number column makes the press below move to the choice cell on both
    // passes, with no editor left open from the pass before.
    table()->setFocus();
    table()->setCurrentIndex(grid()->model()->index(0, Column::number));
    settle();
    const QPoint at = table()->visualRect(grid()->model()->index(0, column)).center();
    QTest::mousePress(table()->viewport(), Qt::LeftButton, {}, at);
    settle();
    QComboBox* box = nullptr;
    for (QComboBox* b : table()->viewport()->findChildren<QComboBox*>()) {
      if (b->isVisible()) box = b;
    }
    ASSERT_NE(box, nullptr) << column;
    EXPECT_FALSE(box->view()->isVisible()) << column << ": not while the button is held";
    QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_TRUE(box->view()->isVisible()) << column << ": open once the click is over";
    // The open list is a popup that would take the next press, so it is closed before the second
    // column is tried.
    box->hidePopup();
    settle();
  }
}

TEST_F(SaleItemsGridTest, ItemsCreatedFromTheGridGoIntoTheirRows) {
  openPage();
  // Arms the watcher for one item dialog and must be called before the step that opens it. The
  // name is typed only if the field is empty: the chip opens a blank dialog, which becomes Tea,
  // while the create entry brings its typed text along.
  const auto saveNewItem = [this](const QString& price) {
    whenOpen<AddItemDialog>([price](AddItemDialog* d) {
      QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("salePrice")), price);
      if (d->findChild<QLineEdit*>(QStringLiteral("itemName"))->text().isEmpty())
        QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("itemName")), QStringLiteral("Tea"));
      d->findChild<QAbstractButton*>(QStringLiteral("save"))->click();
    });
  };
  // The chip: the first free row.
  saveNewItem(QStringLiteral("30"));
  QTest::mouseClick(grid()->header()->viewport(), Qt::LeftButton, {}, grid()->header()->addItemChipRect().center());
  // The new item may reach the row some event rounds after the click. The wait ends as soon as it
  // does, and its limit lets the assert below fail instead of hanging.
  for (int i = 0; i < 40 && !row(0).item; ++i) settle();
  ASSERT_TRUE(row(0).item.has_value());
  EXPECT_EQ(row(0).name, "Tea");
  EXPECT_EQ(row(0).rate, "30.00");

  // The create entry of a row: named as typed, and that row gets it.
  state().addNewRow();
  auto* field = qobject_cast<SaleItemCellEditor*>(edit(1, Column::item));
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, QStringLiteral("Coffee"));
  EXPECT_EQ(field->suggestions()->index(0, 0).data().toString(), "+ Add \"Coffee\" as New Item");
  saveNewItem(QStringLiteral("80"));
  field->chooseSuggestion(0);
  for (int i = 0; i < 40 && !row(1).item; ++i) settle();
  ASSERT_TRUE(row(1).item.has_value());
  EXPECT_EQ(row(1).name, "Coffee");
  EXPECT_EQ(row(1).rate, "80.00");
  // Still two rows: the new item went into the row whose editor asked for it, not into an added
  // line.
  EXPECT_EQ(state().draft().rows.size(), 2u);
}

TEST_F(SaleItemsGridTest, ARoleWithoutItemCreateCannotOpenTheItemEditor) {
  SyncUser clerk;
  clerk.id = 7;
  clerk.name = QStringLiteral("Ravi");
  clerk.phone = QStringLiteral("9811122233");
  clerk.role = QStringLiteral("Salesman");
  // The role may create sales but has just view on items. Unlike the setting that blocks new items
  // and hides the chip, a missing permission leaves the chip in place and answers the click with a
  // message.
  clerk.permissions = PermissionMap{{"Sale", ActionPermissions{{"view", true}, {"create", true}}},
                                    {"Items", ActionPermissions{{"view", true}}}};
  app->setCurrentUser(clerk);
  openPage();
  QTest::mouseClick(grid()->header()->viewport(), Qt::LeftButton, {}, grid()->header()->addItemChipRect().center());
  settle();
  EXPECT_EQ(message(), accessDeniedMessage(QStringLiteral("Add Item")));
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<AddItemDialog*>(w), nullptr);
}

TEST_F(SaleItemsGridTest, ClosingTheSerialDialogLeavesTheRow) {
  openPage();
  type(0, Column::item, QStringLiteral("Pen"));
  whenOpen<SaleSerialNumbersDialog>([](SaleSerialNumbersDialog* d) {
    d->findChild<QLineEdit*>(QStringLiteral("sale:serialField"))->setText(QStringLiteral("Z1"));
    d->addSerial();
    // The number was added inside the dialog, but Close, unlike Save, must not carry it into the
    // row or change the quantity.
    d->findChild<QPushButton*>(QStringLiteral("sale:serialClose"))->click();
  });
  click(0, Column::serial);
  EXPECT_TRUE(row(0).currentSerials().isEmpty());
  EXPECT_EQ(cell(0, Column::qty), "1");
}

TEST(SaleItemsModelLabels, GstRatesReadAsTheDropDownShowsThem) {
  struct Case {
    double rate;
    const char* label;
  };
  for (const Case& c : {Case{0, "None (0%)"}, Case{18, "GST@18%"}, Case{1.5, "GST@1.5%"}, Case{0.25, "GST@0.25%"}})
    EXPECT_EQ(SaleItemsModel::taxRateLabel(c.rate), c.label) << c.rate;
  // A rate already among the seven adds no entry. One outside them, such as 1.5, is appended at
  // the end, so a row with an unusual rate still finds it in its list.
  EXPECT_EQ(SaleItemsModel::taxRateChoices(18).size(), 7u);
  EXPECT_EQ(SaleItemsModel::taxRateChoices(1.5).back(), 1.5);
  // Units follow the same rule: Dozen is not among the 11 and becomes the twelfth, while Kg is
  // already listed and leaves the count at 11.
  const QStringList units = SaleItemsModel::unitChoices(QStringLiteral("Dozen"));
  EXPECT_EQ(units.size(), 12);
  EXPECT_EQ(units.back(), "Dozen");
  EXPECT_EQ(SaleItemsModel::unitChoices(QStringLiteral("Kg")).size(), 11);
}

}  // namespace
}  // namespace zelk::test
