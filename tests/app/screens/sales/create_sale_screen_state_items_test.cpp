/*
 * Exercises how rows get onto a sale bill: by typing, choosing an item, placing one, camera scan,
 * voice, or an item just created. The tests open an editor over the fixture's catalogue, run
 * CreateSaleScreenState operations on it and read the result back from draft().rows, from totals()
 * or from the signals for the grid. Sugar joins the catalogue before each test, so two known items
 * with different tax rates are at hand, Pen at 18 % and Sugar at 5 %. Rows hold quantity and rate
 * as text, which is why those are compared as strings such as "50.00", formatting included.
 */
#include "sale_editor_fixture.h"

#include "support/scripted_barcode_scanner.h"

#include <QSignalSpy>

namespace zelk::test {
namespace {

using Status = CreateSaleScreenState::SaveOutcome::Status;
using Kind = CreateSaleScreenState::ScanOutcome::Kind;

// The fixture's catalogue plus Sugar: code "SG1", 50 at 5 %, 20 in stock.
class SaleItemEntryTest : public SaleEditorTest {
 protected:
  Item sugar;

  void SetUp() override {
    SaleEditorTest::SetUp();
    Item item;
    item.name = QStringLiteral("Sugar");
    item.itemCode = QStringLiteral("SG1");
    item.salePrice = 50;
    item.taxRate = 5;
    item.stockQuantity = 20;
    item.unit = QStringLiteral("Kg");
    item.id = app->addItem(item);
    // Read back from the app's list, so the tests hold the item as the catalogue has it, not the
    // local one it was built from.
    sugar = itemNamed("Sugar");
  }

  Item itemNamed(const QString& name) {
    for (const Item& i : app->items())
      if (i.name == name) return i;
    // ADD_FAILURE marks the test as failed and lets it go on. A fatal ASSERT does not compile in a
    // function that returns a value, so an empty Item goes back instead.
    ADD_FAILURE() << "no item " << name.toStdString();
    return {};
  }

  // at() throws for a row that does not exist, so a wrong index ends the test instead of reading
  // past the rows. The reference points into the draft: take it afresh after an operation that
  // adds or removes rows.
  static const billing::BillRowData& row(CreateSaleScreenState& editor, int i) {
    return editor.draft().rows.at(static_cast<size_t>(i));
  }
};

TEST_F(SaleItemEntryTest, TypingAnExactNameOrCodePicksTheItem) {
  // Blanks at the ends and letter case do not matter, for the name as for the code. A match also
  // replaces the typed text by the catalogue name, so "sg1" ends as "Sugar".
  for (const char* typed : {" sugar ", "sg1", "SG1 ", "SUGAR"}) {
    SCOPED_TRACE(typed);
    auto editor = open();
    editor->typeItemName(0, QString::fromUtf8(typed));
    const auto& r = row(*editor, 0);
    ASSERT_TRUE(r.item.has_value());
    EXPECT_EQ(r.item->id, sugar.id);
    EXPECT_EQ(r.name, "Sugar");
    EXPECT_EQ(r.rate, "50.00");
    EXPECT_EQ(r.unit, "Kg");
    EXPECT_DOUBLE_EQ(r.taxRate, 5);
  }
}

// Each typed text decides the link anew: one that matches an item sets or keeps it, another drops
// it. A row without a link is saved by its name alone, with no itemId.
TEST_F(SaleItemEntryTest, RetypingARowUnlinksItsItemAndTheSaveLeavesItsStockAlone) {
  auto editor = open();
  editor->typeItemName(0, QStringLiteral("Sugar"));
  ASSERT_TRUE(row(*editor, 0).item.has_value());
  // Still the same item by its code, and by its name with blanks around it.
  editor->typeItemName(0, QStringLiteral("sg1"));
  EXPECT_TRUE(row(*editor, 0).item.has_value());
  editor->typeItemName(0, QStringLiteral("Sugarx"));
  EXPECT_FALSE(row(*editor, 0).item.has_value());
  EXPECT_EQ(row(*editor, 0).name, "Sugarx");
  EXPECT_EQ(row(*editor, 0).rate, "50.00");  // only the link goes

  editor->typeItemName(0, QStringLiteral("Sugar"));
  editor->typeItemName(0, QStringLiteral("Salt"));
  EXPECT_FALSE(row(*editor, 0).item.has_value());
  editor->setCashSale(true);
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  const Invoice sale = onlyDocument(InvoiceType::sale);
  ASSERT_EQ(sale.items.size(), 1u);
  EXPECT_EQ(sale.items[0].itemName, "Salt");
  EXPECT_FALSE(sale.items[0].itemId.has_value());
  // Had the row still counted as Sugar when it was saved, its quantity would be missing from the
  // 20 here.
  EXPECT_DOUBLE_EQ(itemNamed("Sugar").stockQuantity, 20);
}

// The switch converts the rows already on the bill as it converts an item added after it: what
// the owner sees does not depend on which came first.
TEST_F(SaleItemEntryTest, TheTaxChoiceConvertsEveryRowTheSameWay) {
  auto editor = open();
  editor->typeItemName(0, QStringLiteral("Sugar"));  // 50 with 5 % in it
  editor->setRowText(0, CreateSaleScreenState::RowText::rate, QStringLiteral("100"));
  EXPECT_NEAR(row(*editor, 0).total, 100, 1e-9);
  // 100 with 5 % in it is 95.238 without, shown as 95.24. Two tax heads of 2.38 on that make 95.24
  // + 4.76 = 100, so the total survives the switch.
  editor->setPriceIncludesTax(false);
  EXPECT_EQ(row(*editor, 0).rate, "95.24");
  EXPECT_DOUBLE_EQ(row(*editor, 0).total, 100) << "not 100 + 5 %, nor 100.01";
  editor->addNewRow();
  EXPECT_FALSE(row(*editor, 1).priceIncludesTax);
  // This row came after the switch, so the item's price is converted on entry: 100 / 1.18 =
  // 84.745, shown as 84.75.
  editor->onItemSelect(1, itemNamed("Pen"));  // 100 with 18 % in it
  EXPECT_EQ(row(*editor, 1).rate, "84.75");
  // Put on the bill without tax, the line is priced from the rate shown: 84.75 + 2 × 7.63.
  EXPECT_DOUBLE_EQ(row(*editor, 1).total, 100.01);
  // Choosing the ticked entry again changes nothing; switching back gives the prices as typed.
  editor->setPriceIncludesTax(false);
  EXPECT_EQ(row(*editor, 0).rate, "95.24");
  editor->setPriceIncludesTax(true);
  // Row 0 gets back the text typed into it, "100". Row 1 took its price from the item and shows it
  // formatted, "100.00".
  EXPECT_EQ(row(*editor, 0).rate, "100");
  EXPECT_EQ(row(*editor, 1).rate, "100.00");
  // Each line keeps its total to the paisa through every switch.
  EXPECT_DOUBLE_EQ(editor->totals().itemsTotalAmount, 200.01);
  // A rate that is no number stays as typed.
  editor->setRowText(1, CreateSaleScreenState::RowText::rate, QStringLiteral("abc"));
  editor->setPriceIncludesTax(false);
  EXPECT_EQ(row(*editor, 1).rate, "abc");
}

// Choosing the entry already in force converts no rate, yet on a cash sale it still sets the
// received amount to the bill total: the typed 40 becomes 100.
TEST_F(SaleItemEntryTest, ChoosingTheTickedTaxEntryStillResetsTheReceivedCash) {
  auto editor = open();
  editor->typeItemName(0, QStringLiteral("Pen"));
  editor->setCashSale(true);
  editor->draft().received = QStringLiteral("40");
  editor->setPriceIncludesTax(true);
  EXPECT_EQ(editor->draft().received, "100");
}

TEST_F(SaleItemEntryTest, RemovingRowsKeepsOneRow) {
  auto editor = open();
  editor->typeItemName(0, QStringLiteral("Pen"));
  // The last row is replaced by a blank one, not taken away, so the bill keeps a row to type into.
  // The blank row starts with quantity "1".
  editor->removeRow(0);
  ASSERT_EQ(editor->draft().rows.size(), 1u);
  EXPECT_EQ(row(*editor, 0).name, "");
  EXPECT_EQ(row(*editor, 0).qty, "1");
  EXPECT_FALSE(row(*editor, 0).item.has_value());

  editor->addNewRow();
  editor->addNewRow();
  editor->typeItemName(2, QStringLiteral("Pen"));
  // The Pen row moves up from index 2 to 1, so an index held from before a removal may mean
  // another row afterwards.
  editor->removeRow(1);
  ASSERT_EQ(editor->draft().rows.size(), 2u);
  EXPECT_EQ(row(*editor, 1).name, "Pen");
  editor->removeRow(7);  // no such row
  EXPECT_EQ(editor->draft().rows.size(), 2u);
}

TEST_F(SaleItemEntryTest, ChoosingAnItemKeepsWhatTheItemDoesNotHave) {
  auto editor = open();
  editor->setRowText(0, CreateSaleScreenState::RowText::description, QStringLiteral("blue ink"));
  editor->setRowText(0, CreateSaleScreenState::RowText::qty, QStringLiteral("3"));
  // Quantity and description were typed before the item was known. Choosing it must not wipe them,
  // and the total uses the kept quantity: 3 × 100.
  editor->onItemSelect(0, itemNamed("Pen"));
  EXPECT_EQ(row(*editor, 0).description, "blue ink");
  EXPECT_EQ(row(*editor, 0).qty, "3");
  EXPECT_EQ(row(*editor, 0).mrp, "");
  EXPECT_NEAR(row(*editor, 0).total, 300, 1e-9);
}

TEST_F(SaleItemEntryTest, PlacingAnItemCountsUpTheRowThatHoldsIt) {
  struct Case {
    const char* name;
    const char* qty;
    const char* after;
  };
  // A whole result is written plainly and a fractional one with two decimals: 4 + 1 gives "5", 1.5
  // + 1 gives "2.50". A quantity that is no number counts as 1, so "abc" becomes "2".
  for (const Case& c : {Case{"Sugar", "1.5", "2.50"}, Case{"Sugar", "abc", "2"}, Case{" SUGAR ", "4", "5"}}) {
    SCOPED_TRACE(c.qty);
    auto editor = open();
    editor->typeItemName(0, QStringLiteral("Pen"));
    editor->addNewRow();
    editor->draft().rows[1].name = QString::fromUtf8(c.name);  // typed by hand, not linked
    editor->draft().rows[1].qty = QString::fromUtf8(c.qty);
    const auto placed = editor->placeItem(sugar);
    EXPECT_TRUE(placed.counted);
    EXPECT_EQ(placed.row, 1);
    EXPECT_EQ(row(*editor, 1).qty, QString::fromUtf8(c.after));
  }
}

// The order of the search matters: first a row that already holds the item, then a nameless row,
// and only then a new one at the end.
TEST_F(SaleItemEntryTest, PlacingANewItemTakesTheFirstNamelessRowElseANewOne) {
  auto editor = open();
  editor->typeItemName(0, QStringLiteral("Pen"));
  editor->addNewRow();
  auto placed = editor->placeItem(sugar);
  EXPECT_FALSE(placed.counted);
  EXPECT_EQ(placed.row, 1);
  placed = editor->placeItem(itemNamed("Pen"));
  EXPECT_TRUE(placed.counted);
  EXPECT_EQ(placed.row, 0);
  // An item no row can hold yet. Both rows are named by now, so it has to go into a third, at
  // index 2.
  Item salt;
  salt.id = 999;
  salt.name = QStringLiteral("Salt");
  placed = editor->placeItem(salt);
  EXPECT_EQ(placed.row, 2);
  EXPECT_EQ(editor->draft().rows.size(), 3u);
}

TEST_F(SaleItemEntryTest, ANewItemFromAddItemGoesIntoTheFirstFreeRow) {
  auto editor = open();
  // A name of blanks alone counts as no name, so this row is free. The next item finds no free row
  // and is appended.
  editor->draft().rows[0].name = QStringLiteral("   ");
  EXPECT_EQ(editor->addCreatedItem(sugar), 0);
  EXPECT_EQ(editor->addCreatedItem(itemNamed("Pen")), 1);
  EXPECT_EQ(editor->draft().rows.size(), 2u);
  EXPECT_EQ(row(*editor, 1).name, "Pen");
}

TEST_F(SaleItemEntryTest, TheCameraScanAddsCountsOrReportsTheCode) {
  ScriptedBarcodeScanner scanner;
  auto editor = open();
  // One answer per scan, in this order: a code with blanks around it that still matches, the same
  // code again to count up, a code no item has, and "-1", which ends in Kind::none without a
  // message.
  scanner.answers = {QStringLiteral(" SG1 "), QStringLiteral("SG1"), QStringLiteral("4711"), QStringLiteral("-1")};
  auto outcome = editor->scanBarcodeDirectlyWithCamera(nullptr);
  EXPECT_EQ(outcome.kind, Kind::added);
  EXPECT_EQ(outcome.message, "Added \"Sugar\" (Qty: 1) to bill!");
  outcome = editor->scanBarcodeDirectlyWithCamera(nullptr);
  EXPECT_EQ(outcome.kind, Kind::counted);
  EXPECT_EQ(outcome.message, "Updated \"Sugar\" quantity to 2!");
  EXPECT_EQ(row(*editor, 0).qty, "2");
  outcome = editor->scanBarcodeDirectlyWithCamera(nullptr);
  EXPECT_EQ(outcome.kind, Kind::notFound);
  EXPECT_EQ(outcome.code, "4711");
  EXPECT_EQ(outcome.message, "No item found matching barcode \"4711\"");
  outcome = editor->scanBarcodeDirectlyWithCamera(nullptr);
  EXPECT_EQ(outcome.kind, Kind::none);
  EXPECT_TRUE(outcome.message.isEmpty());
  EXPECT_EQ(scanner.titles.front(), "Scan Product Barcode");
  // The first scan filled the blank row the bill opened with and the second counted it up. The
  // last two added nothing.
  EXPECT_EQ(editor->draft().rows.size(), 1u);
}

TEST_F(SaleItemEntryTest, SerialNumbersAskForTheWholeQuantityAndOnlyRaiseIt) {
  struct Count {
    const char* qty;
    int required;
  };
  // The whole part of the quantity, and at least 1: 2.7 asks for 2, while 0.5, 0, -3 and "abc" ask
  // for 1.
  for (const Count& c :
       {Count{"2.7", 2}, Count{"5", 5}, Count{"abc", 1}, Count{"0", 1}, Count{"-3", 1}, Count{"0.5", 1}}) {
    billing::BillRowData r;
    r.qty = QString::fromUtf8(c.qty);
    EXPECT_EQ(CreateSaleScreenState::requiredSerialCount(r), c.required) << c.qty;
  }
  auto editor = open();
  editor->typeItemName(0, QStringLiteral("Pen"));
  editor->setRowText(0, CreateSaleScreenState::RowText::qty, QStringLiteral("2.7"));
  const QStringList three{"A1", "A2", "A3"};
  // Three serials are more than 2.7, so the quantity rises to 3 and the total follows, 3 × 100.
  // The list is kept as one text joined by ", ", which currentSerials() splits again.
  editor->saveSerials(0, three);
  EXPECT_EQ(row(*editor, 0).qty, "3");
  EXPECT_EQ(row(*editor, 0).serial, "A1, A2, A3");
  EXPECT_EQ(row(*editor, 0).currentSerials(), three);
  EXPECT_NEAR(editor->totals().itemsTotalAmount, 300, 1e-9);

  editor->setRowText(0, CreateSaleScreenState::RowText::qty, QStringLiteral("5"));
  editor->saveSerials(0, three);
  EXPECT_EQ(row(*editor, 0).qty, "5");
  // Fewer serials than the quantity do not lower it: 5 stays with three of them and also with
  // none.
  editor->saveSerials(0, {});
  EXPECT_EQ(row(*editor, 0).serial, "");
  EXPECT_EQ(row(*editor, 0).qty, "5");
}

TEST_F(SaleItemEntryTest, VoiceLinesFillTheNamelessRowsThenNewOnes) {
  auto editor = open();
  editor->typeItemName(0, QStringLiteral("Pen"));
  editor->addNewRow();
  editor->addNewRow();
  editor->typeItemName(2, QStringLiteral("Pen"));
  // Rows are now Pen, nameless, Pen, so the first spoken line belongs at index 1 and the second
  // past the end at 3. Unlike onItemSelect(), a voice line does not keep this description.
  editor->draft().rows[1].description = QStringLiteral("typed");

  VoiceParsedItem spokenSugar;
  spokenSugar.name = QStringLiteral("Sugar");
  spokenSugar.quantity = 2;
  spokenSugar.unit = QStringLiteral("Bag");
  spokenSugar.rate = 45;
  spokenSugar.item = sugar;
  // Spoken without unit or rate and linked to no item, so the row falls back to "Pcs", "0.00" and
  // 0 % tax.
  VoiceParsedItem unknown;
  unknown.name = QStringLiteral("Jaggery");
  unknown.quantity = 1.5;
  unknown.discount = 12.5;
  const auto message = editor->addVoiceItemsToBill({spokenSugar, unknown});
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, "✓ 2 items added to bill via Voice!");
  ASSERT_EQ(editor->draft().rows.size(), 4u);

  const auto& middle = row(*editor, 1);
  EXPECT_EQ(middle.name, "Sugar");
  EXPECT_EQ(middle.item->id, sugar.id);
  EXPECT_EQ(middle.qty, "2");
  // The spoken unit and rate win over the item's Kg and 50, while the tax rate still comes from
  // the item.
  EXPECT_EQ(middle.unit, "Bag");
  EXPECT_EQ(middle.rate, "45.00");
  EXPECT_EQ(middle.description, "");  // overwritten from the item, which has none
  EXPECT_DOUBLE_EQ(middle.taxRate, 5);

  const auto& last = row(*editor, 3);
  EXPECT_EQ(last.name, "Jaggery");
  EXPECT_FALSE(last.item.has_value());
  EXPECT_EQ(last.qty, "1.50");
  EXPECT_EQ(last.unit, "Pcs");
  EXPECT_EQ(last.rate, "0.00");
  EXPECT_DOUBLE_EQ(last.taxRate, 0);
  EXPECT_EQ(last.discountAmount, "12.50");

  // An empty list gives no message and adds no row.
  EXPECT_FALSE(editor->addVoiceItemsToBill({}).has_value());
  EXPECT_EQ(editor->draft().rows.size(), 4u);
}

TEST_F(SaleItemEntryTest, AVoiceDiscountKeepsItsPaiseInTheLine) {
  auto editor = open();
  VoiceParsedItem line;
  line.name = QStringLiteral("Sugar");
  line.quantity = 1;
  line.discount = 12.5;
  line.item = sugar;
  editor->addVoiceItemsToBill({line});
  EXPECT_EQ(row(*editor, 0).discountAmount, "12.50");
  // 50 - 12.50. A discount rounded to whole rupees would give 37 or 38.
  EXPECT_NEAR(row(*editor, 0).total, 37.5, 1e-9);
}

TEST_F(SaleItemEntryTest, AnEditTellsTheGridOnlyItsOwnRow) {
  auto editor = open();
  // These rows are added before the spies are attached, so their insertions are not counted below.
  for (int i = 0; i < 9; ++i) editor->addNewRow();
  QSignalSpy changedRows(editor.get(), &CreateSaleScreenState::rowsChanged);
  QSignalSpy reset(editor.get(), &CreateSaleScreenState::rowsReset);
  QSignalSpy inserted(editor.get(), &CreateSaleScreenState::rowsInserted);
  editor->setRowText(5, CreateSaleScreenState::RowText::qty, QStringLiteral("3"));
  editor->typeItemName(5, QStringLiteral("Pen"));
  // One signal for each of the two edits. Both arguments are 5, a range of a single row, so the
  // other nine are not redrawn for it.
  ASSERT_EQ(changedRows.count(), 2);
  for (const auto& args : changedRows) {
    EXPECT_EQ(args.at(0).toInt(), 5);
    EXPECT_EQ(args.at(1).toInt(), 5);
  }
  EXPECT_EQ(reset.count(), 0);
  editor->addNewRow();
  ASSERT_EQ(inserted.count(), 1);
  // The new row's index is the old row count, 10.
  EXPECT_EQ(inserted.front().at(0).toInt(), 10);
  editor->resetNewInvoice();
  EXPECT_EQ(reset.count(), 1);
}

}  // namespace
}  // namespace zelk::test
