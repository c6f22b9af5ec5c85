/*
 * Exercises the page on which one sale line is entered, and the step that writes such a line into
 * a bill row. The page tests build a page from an inputs struct, type into or set child widgets
 * found by object name, then read the page's getters or the result that `finished` delivers after
 * `saveAndReturn`. Pages within a test share the fixture's `app`, so items go into it before a
 * search or scan looks for them. The `SaleLineEntryTest` cases need no page: they call
 * `writeLineIntoRow` directly and compare the row's texts and total.
 */
#include "sale_editor_fixture.h"

#include "screens/sales/add_item_to_sale_screen.h"
#include "support/scripted_barcode_scanner.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace zelk::test {
namespace {

class AddItemToSaleScreenTest : public SaleEditorTest {
 protected:
  void SetUp() override {
    SaleEditorTest::SetUp();
    theme::apply();
  }

  // The id is set from what `app->addItem` returns, so the returned item can be handed to a page
  // as one already stored.
  Item addItem(const QString& name, const QString& unit = QStringLiteral("Pcs"), double price = 10) {
    Item item;
    item.name = name;
    item.unit = unit;
    item.salePrice = price;
    item.taxRate = 12;
    item.id = app->addItem(item);
    return item;
  }

  // `findChild` gives null when no line edit has this object name, and the callers use the pointer
  // at once, so the names here must match those the page sets.
  static QLineEdit* field(AddItemToSaleScreen& page, const char* name) {
    return page.findChild<QLineEdit*>(QString::fromLatin1(name));
  }
};

TEST_F(AddItemToSaleScreenTest, ANewLineStartsEmptyAndRatesWithAndWithoutTax) {
  AddItemToSaleScreen page(*app, {});
  EXPECT_EQ(field(page, "addItem:quantity")->text(), "1");
  EXPECT_EQ(field(page, "addItem:rate")->text(), "");
  EXPECT_EQ(page.unit(), "Pcs");
  EXPECT_EQ(page.findChild<QComboBox*>("addItem:taxMode")->currentText(), "With Tax");
  EXPECT_EQ(page.findChild<QComboBox*>("addItem:taxRate")->currentText(), "GST@18.0%");
  EXPECT_EQ(page.findChild<QLabel*>("addItem:total")->text(), "₹ 0.00");

  struct Case {
    bool withTax;
    double subtotal, tax, total;
  };
  // The same 118 is read both ways at 18 %. With tax inside, 118 / 1.18 leaves a subtotal of 100
  // and 18 of tax; with tax on top, 118 is the subtotal, the tax is 21.24 and the total 139.24.
  for (const Case& c : {Case{true, 100, 18, 118}, Case{false, 118, 21.24, 139.24}}) {
    AddItemToSaleInputs in;
    in.initialRate = 118;
    in.initialPriceWithTax = c.withTax;
    AddItemToSaleScreen priced(*app, in);
    EXPECT_NEAR(priced.subtotal(), c.subtotal, 1e-9) << c.withTax;
    EXPECT_NEAR(priced.line().taxAmount, c.tax, 1e-9) << c.withTax;
    EXPECT_NEAR(priced.line().total, c.total, 1e-9) << c.withTax;
  }
}

TEST_F(AddItemToSaleScreenTest, TheDiscountFieldsMoveTogetherAndTheRupeeAmountWins) {
  AddItemToSaleInputs in;
  in.initialQty = 3;
  in.initialRate = 33.33;
  AddItemToSaleScreen page(*app, in);
  // The base is 3 × 33.33 = 99.99, so 10 % is 9.999. The amount field shows it as 10.00, and the
  // line's discount is that rounded amount, not 9.999.
  QTest::keyClicks(field(page, "addItem:discountPercent"), "10");
  EXPECT_EQ(field(page, "addItem:discountAmount")->text(), "10.00");
  EXPECT_DOUBLE_EQ(page.line().discount, 10.0);
  // Cleared first, because key clicks would otherwise add to the 10.00 already in the field.
  field(page, "addItem:discountAmount")->clear();
  QTest::keyClicks(field(page, "addItem:discountAmount"), "500");
  // 500 / 99.99 is about 500.05 %, shown with one decimal. The percentage is not capped at 100,
  // but the total stops at zero instead of going negative.
  EXPECT_EQ(field(page, "addItem:discountPercent")->text(), "500.1");  // of 99.99
  EXPECT_EQ(page.findChild<QLabel*>("addItem:total")->text(), "₹ 0.00");
}

TEST_F(AddItemToSaleScreenTest, EdgeCasesOfThePage) {
  const Item nos = addItem("Bolt", "Nos");
  // One more match than the suggestion list shows, so the case below can tell a capped list from a
  // full one.
  for (int i = 1; i <= 9; ++i) addItem(QStringLiteral("Marker %1").arg(i));
  Item serialised;
  serialised.name = "Phone X";
  serialised.salePrice = 9999;
  serialised.taxRate = 18;
  serialised.serialNumbers = QStringLiteral("IMEI-111,IMEI-222");
  serialised.id = app->addItem(serialised);
  ScriptedBarcodeScanner scanner;

  // Each case acts on a fresh page, which the loop below then saves; `check` sees both the page
  // after the save and the result it sent.
  struct Case {
    const char* what;
    AddItemToSaleInputs in;
    std::function<void(AddItemToSaleScreen&)> act;
    std::function<void(const AddItemToSaleScreen&, const AddItemToSaleResult&)> check;
  };
  AddItemToSaleInputs withNos;
  withNos.initialItem = nos;
  const std::vector<Case> cases{
      {"a unit outside the list shows Pcs and is returned as it was", withNos, [](AddItemToSaleScreen&) {},
       [](const AddItemToSaleScreen& page, const AddItemToSaleResult& r) {
         EXPECT_EQ(page.findChild<QComboBox*>("addItem:unit")->currentText(), "Pcs");
         EXPECT_EQ(r.data.unit, "Nos");
       }},
      {"nine matches list eight",
       {},
       [](AddItemToSaleScreen& page) {
         auto* name = page.findChild<QLineEdit*>("addItem:name");
         name->setFocus();
         QTest::keyClicks(name, "marker");
       },
       [](const AddItemToSaleScreen& page, const AddItemToSaleResult&) {
         EXPECT_TRUE(page.suggestionsShown());
         EXPECT_EQ(page.suggestionRows().size(), 8u);
       }},
      {"a scanned serial number selects its item",
       {},
       [&scanner](AddItemToSaleScreen& page) {
         // The code differs from the stored serial in case and outer spaces, and is the second
         // entry of the comma-separated list, so the match has to trim, ignore case and look at
         // each serial.
         scanner.answers.push_back(QStringLiteral(" imei-222 "));
         page.scanItemCode();
       },
       [](const AddItemToSaleScreen&, const AddItemToSaleResult& r) {
         ASSERT_TRUE(r.data.item.has_value());
         EXPECT_EQ(r.data.item->name, "Phone X");
         EXPECT_DOUBLE_EQ(r.data.rate, 9999);
         EXPECT_DOUBLE_EQ(r.data.taxRate, 18);
       }},
      {"a cancelled scan changes nothing",
       {},
       [&scanner](AddItemToSaleScreen& page) {
         page.findChild<QLineEdit*>("addItem:name")->setText("Typed");
         // An answer of "-1" stands for a cancelled scan. It must not end up as the name or start
         // a search, so the typed text stays.
         scanner.answers.push_back(QStringLiteral("-1"));
         page.scanItemCode();
       },
       [](const AddItemToSaleScreen&, const AddItemToSaleResult& r) {
         EXPECT_EQ(r.data.name, "Typed");
         EXPECT_FALSE(r.data.item.has_value());
       }},
      {"a code that names no item becomes the search",
       {},
       [&scanner](AddItemToSaleScreen& page) {
         scanner.answers.push_back(QStringLiteral(" 0000-none "));
         page.scanItemCode();
       },
       [](const AddItemToSaleScreen& page, const AddItemToSaleResult& r) {
         // The unmatched code lands in the name field without its outer spaces, and as no item
         // matches it there are no suggestion rows.
         EXPECT_EQ(r.data.name, "0000-none");
         EXPECT_FALSE(r.data.item.has_value());
         EXPECT_TRUE(page.suggestionRows().empty());
       }},
      {"a name changed after picking an item keeps the item",
       {},
       [&nos](AddItemToSaleScreen& page) {
         page.selectProduct(nos);
         // Editing the name after a pick must not drop the link: the result carries the stored
         // item under its own name, and the edited text as the line's name.
         page.findChild<QLineEdit*>("addItem:name")->setText("Bolt, long");
       },
       [](const AddItemToSaleScreen&, const AddItemToSaleResult& r) {
         ASSERT_TRUE(r.data.item.has_value());
         EXPECT_EQ(r.data.item->name, "Bolt");
         EXPECT_EQ(r.data.name, "Bolt, long");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddItemToSaleScreen page(*app, c.in);
    page.resize(400, 800);
    // A hidden widget cannot hold the keyboard focus that the suggestion case asks for, so the
    // page is shown before `act` runs.
    page.show();
    // Stays empty if the signal is not sent and also if it is sent without a result, so the one
    // assertion after the save covers both.
    std::optional<AddItemToSaleResult> out;
    QObject::connect(&page, &AddItemToSaleScreen::finished,
                     [&out](const std::optional<AddItemToSaleResult>& r) { out = r; });
    // A page opened without an item must start with a blank name; otherwise the cases that type or
    // scan one would prove nothing.
    if (!c.in.initialItem && !page.findChild<QLineEdit*>("addItem:name")->text().isEmpty()) FAIL();
    c.act(page);
    // A blank name is refused on save, so a case that leaves none gets a filler here; without it
    // no result would arrive to check.
    if (page.findChild<QLineEdit*>("addItem:name")->text().trimmed().isEmpty())
      page.findChild<QLineEdit*>("addItem:name")->setText("Something");
    page.saveAndReturn(false);
    ASSERT_TRUE(out.has_value());
    c.check(page, *out);
  }

  // A quantity that is no number is refused, never taken as one unit.
  AddItemToSaleScreen page(*app, {});
  bool returned = false;
  QObject::connect(&page, &AddItemToSaleScreen::finished, [&returned] { returned = true; });
  // Name and rate are both valid, which leaves the quantity as the only reason for the save to be
  // refused.
  page.findChild<QLineEdit*>("addItem:name")->setText("Glue");
  page.findChild<QLineEdit*>("addItem:quantity")->setText("abc");
  page.findChild<QLineEdit*>("addItem:rate")->setText("20");
  page.saveAndReturn(false);
  EXPECT_FALSE(returned);
}

TEST_F(AddItemToSaleScreenTest, ALineOpenedAgainShowsItsValues) {
  billing::BillRowData row;
  row.name = "Pen";
  row.qty = "2.5";
  row.rate = "40";
  row.taxRate = 12.5;
  row.discountPercent = "10";
  row.discountAmount = "10.00";
  row.serial = "A1, A2";
  // 2.5 × 40 is 100, less the discount of 10 gives 90. The page must reach the same 90 from the
  // row's texts, with the 12.5 % tax contained in it and not added on top.
  row.recalculate();
  AddItemToSaleScreen page(*app, AddItemToSaleInputs::fromRow(row));
  EXPECT_EQ(field(page, "addItem:quantity")->text(), "2.50");
  EXPECT_EQ(field(page, "addItem:rate")->text(), "40.00");
  EXPECT_EQ(field(page, "addItem:discountPercent")->text(), "10.0");
  EXPECT_EQ(field(page, "addItem:discountAmount")->text(), "10.00");
  EXPECT_EQ(field(page, "addItem:serial")->text(), "A1, A2");
  // 12.5 % is none of the choices: nothing is selected, and the rate still counts.
  EXPECT_EQ(page.findChild<QComboBox*>("addItem:taxRate")->currentIndex(), -1);
  EXPECT_DOUBLE_EQ(page.taxRate(), 12.5);
  EXPECT_NEAR(page.line().total, 90, 1e-9);
}

TEST_F(AddItemToSaleScreenTest, AnEmptyNameIsRefusedAndSaveAndNewAsksForAnother) {
  AddItemToSaleScreen page(*app, {});
  int results = 0;
  std::optional<AddItemToSaleResult> last;
  QObject::connect(&page, &AddItemToSaleScreen::finished, [&](const std::optional<AddItemToSaleResult>& r) {
    ++results;
    last = r;
  });
  // Spaces alone count as an empty name: the save sends nothing and the page stays usable for the
  // next try.
  field(page, "addItem:name")->setText("   ");
  page.saveAndReturn(true);
  EXPECT_EQ(results, 0);
  field(page, "addItem:name")->setText("  Ink ");
  page.saveAndReturn(true);
  // The page has already returned its result, so this second save must send nothing. The count of
  // one and the `repeat` flag from the first save both depend on that.
  page.saveAndReturn(false);
  ASSERT_EQ(results, 1);
  ASSERT_TRUE(last.has_value());
  EXPECT_TRUE(last->repeat);
  EXPECT_TRUE(last->data.isNew);
  EXPECT_EQ(last->data.name, "Ink");
}

// Lines written into a bill row, in the bill's tax mode.
TEST(SaleLineEntryTest, WritesTheLineAsThePageShowedIt) {
  struct Case {
    const char* what;
    SaleLineData line;
    bool billWithTax;
    QString qty, rate, percent, amount;
    double total;
  };
  SaleLineData withoutTax;
  withoutTax.name = "Stapler";
  withoutTax.rate = 118;
  withoutTax.isPriceWithTax = false;
  SaleLineData discounted = withoutTax;
  discounted.qty = 2;
  discounted.rate = 50;
  discounted.discountPercent = 10;
  discounted.discountAmount = 10;
  SaleLineData exact;
  exact.name = "Rice";
  exact.qty = 2.5;
  exact.rate = 40;
  exact.discountPercent = 33.333;
  SaleLineData fine = exact;
  fine.qty = 1.125;
  fine.discountPercent = 0;
  fine.discountAmount = 5;
  const std::vector<Case> cases{
      {"a rate without tax on a bill with tax", withoutTax, true, "1", "139.24", "", "", 139.24},
      {"the same mode is kept as it is", withoutTax, false, "1", "118.00", "", "", 139.24},
      {"the rupee discount converts with the rate", discounted, true, "2", "59.00", "10.0", "11.80", 106.2},
      {"the exact percent is kept", exact, true, "2.50", "40.00", "33.333", "", 66.67},  // in paise
      {"three decimals of quantity stay", fine, true, "1.125", "40.00", "", "5.00", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    billing::BillRowData row;
    writeLineIntoRow(c.line, row, c.billWithTax);
    EXPECT_EQ(row.qty, c.qty);
    EXPECT_EQ(row.rate, c.rate);
    EXPECT_EQ(row.discountPercent, c.percent);
    EXPECT_EQ(row.discountAmount, c.amount);
    EXPECT_EQ(row.priceIncludesTax, c.billWithTax);
    EXPECT_NEAR(row.total, c.total, 1e-6);
  }
}

TEST(SaleLineEntryTest, AnItemFillsTheDetailsTheLineLacks) {
  Item item;
  item.name = "Syrup";
  item.description = QStringLiteral("  Cough syrup ");
  item.mrp = 85.5;
  item.expiryDate = QStringLiteral(" 12/2027 ");
  SaleLineData line;
  line.item = item;
  line.name = "Syrup";
  billing::BillRowData row;
  // An old value is put in place to show that an expiry date on the item replaces what the row
  // holds.
  row.expiry = "old";
  writeLineIntoRow(line, row, true);
  EXPECT_EQ(row.description, "Cough syrup");
  EXPECT_EQ(row.mrp, "85.50");
  EXPECT_EQ(row.expiry, "12/2027");
  // The second write reuses the same row, so leftovers show. The line's own description wins over
  // the item's, an MRP of zero empties the field, and a missing expiry date leaves the earlier one
  // standing.
  line.description = "Own words";
  item.mrp = 0;
  item.expiryDate.reset();
  line.item = item;
  writeLineIntoRow(line, row, true);
  EXPECT_EQ(row.description, "Own words");
  EXPECT_EQ(row.mrp, "");
  EXPECT_EQ(row.expiry, "12/2027");
}

}  // namespace
}  // namespace zelk::test
