/*
 * Checks that an item's GST-inclusive price gives the right rate and line total whichever way the
 * item enters a document. A table of small functions puts one unit through the sale editor, the
 * purchase editor and their add-item pages, and each hands back a rate and a total that are held
 * against one formula, for three tax rates and both price modes. The counter cart and an online
 * order are checked apart, since each is tried in one mode only.
 */
#include "sale_editor_fixture.h"

#include "core/billing/item_rate.h"
#include "screens/purchases/add_item_to_purchase_screen.h"
#include "screens/purchases/purchase_editor.h"
#include "screens/sales/add_item_to_sale_screen.h"
#include "screens/sales/pos_cart.h"
#include "services/voice_parsed_item.h"
#include "utils/money_format.h"

#include <QVariantList>

#include <functional>

namespace zelk::test {
namespace {

// What one path put into its document for one unit of the item: the rate it wrote and the
// line's total.
struct Placed {
  // In the document's own mode: at 5 % GST a price of 1200 is 1200 with tax and 1142.86 without.
  double rate = 0;
  // Includes GST in both modes, so it stays at 1200 while the rate changes.
  double total = 0;
};

// An item's price includes GST (the item editor says "With Tax"): every path into a document
// converts it into the document's own mode, so one unit always totals the price.
class ItemPriceModesTest : public SaleEditorTest {
 public:
  using SaleEditorTest::app;

  // Sale and purchase price are equal so that one expected figure serves both kinds of document.
  // The tax rate goes into the name, which keeps the items of the three rounds apart.
  Item item(double taxRate) {
    Item i;
    i.name = QStringLiteral("Cement %1").arg(taxRate);
    i.salePrice = 1200;
    i.purchasePrice = 1200;
    i.taxRate = taxRate;
    i.stockQuantity = 100;
    i.id = app->addItem(i);
    return i;
  }

  // For paths that choose the row themselves, such as a scan or a voice line. The list must not be
  // empty, because the fallback takes its first row.
  static const billing::BillRowData& firstNamed(const std::vector<billing::BillRowData>& rows) {
    for (const auto& r : rows)
      if (r.isNamed()) return r;
    return rows.front();
  }

  Placed saleEditor(bool withTax, const std::function<void(CreateSaleScreenState&)>& put) {
    auto editor = open();
    // The mode is set before the item goes in, so what is tested is the conversion on entry, not a
    // later switch of mode.
    editor->setPriceIncludesTax(withTax);
    put(*editor);
    const auto& row = firstNamed(editor->draft().rows);
    return {row.unitRate(), row.total};
  }
};

TEST_F(ItemPriceModesTest, EveryPathConvertsTheTaxInclusivePriceIntoTheDocumentsMode) {
  using Path = std::function<Placed(ItemPriceModesTest&, const Item&, bool)>;
  const std::vector<std::pair<const char*, Path>> paths = {
      {"sale grid and narrow cards (item chosen for a row)",
       [](ItemPriceModesTest& t, const Item& it, bool withTax) {
         return t.saleEditor(withTax, [&](CreateSaleScreenState& e) { e.onItemSelect(0, it); });
       }},
      {"sale barcode scan",
       [](ItemPriceModesTest& t, const Item& it, bool withTax) {
         return t.saleEditor(withTax, [&](CreateSaleScreenState& e) { e.placeItem(it); });
       }},
      {"sale voice line without a spoken rate",
       [](ItemPriceModesTest& t, const Item& it, bool withTax) {
         return t.saleEditor(withTax, [&](CreateSaleScreenState& e) {
           // Only name and item are filled in, so the price has to come from the item.
           VoiceParsedItem line;
           line.name = it.name;
           line.item = it;
           e.addVoiceItemsToBill({line});
         });
       }},
      {"sale add-item page",
       [](ItemPriceModesTest& t, const Item& it, bool withTax) {
         AddItemToSaleInputs in;
         in.initialItem = it;
         in.initialPriceWithTax = withTax;
         // The page stands alone here, so item and mode reach it through its inputs, and its
         // figures are read straight after construction.
         AddItemToSaleScreen page(*t.app, in);
         return Placed{page.line().unitRate(), page.line().total};
       }},
      {"purchase grid",
       [](ItemPriceModesTest&, const Item& it, bool withTax) {
         // The list can stay empty because the item is handed over directly; static makes it
         // outlive the editor.
         static const std::vector<Item> none;
         purchase::PurchaseEditor editor(QStringLiteral("Purchase Bills"), none);
         editor.setPriceIncludesTax(withTax);
         editor.selectItem(0, it);
         const auto& row = editor.rows().front();
         return Placed{row.unitRate(), row.total};
       }},
      {"purchase voice line",
       [](ItemPriceModesTest&, const Item& it, bool withTax) {
         static const std::vector<Item> none;
         purchase::PurchaseEditor editor(QStringLiteral("Purchase Bills"), none);
         editor.setPriceIncludesTax(withTax);
         VoiceParsedItem line;
         line.name = it.name;
         line.item = it;
         editor.addVoiceLines({line});
         const auto& row = firstNamed(editor.rows());
         return Placed{row.unitRate(), row.total};
       }},
      {"purchase add-item page",
       [](ItemPriceModesTest& t, const Item& it, bool withTax) {
         AddItemInputs in;
         in.item = it;
         in.priceIncludesTax = withTax;
         AddItemToPurchaseScreen page(*t.app, in);
         return Placed{page.rate(), page.figures().total};
       }},
  };
  for (double rate : {0.0, 5.0, 18.0}) {
    const Item it = item(rate);
    for (bool withTax : {true, false}) {
      // For 1200 without tax this gives 1200 at 0 %, 1142.86 at 5 % and 1016.95 at 18 %.
      const double expectedRate = withTax ? 1200 : roundTo2(1200 / (1 + rate / 100));
      for (const auto& [name, path] : paths) {
        SCOPED_TRACE(std::string(name) + (withTax ? ", with tax, " : ", without tax, ") + std::to_string(rate) + " %");
        const Placed placed = path(*this, it, withTax);
        EXPECT_DOUBLE_EQ(placed.rate, expectedRate);
        // The rounded rate does not always lead back to exactly 1200: 1016.95 x 1.18 is 1200.001,
        // hence the tolerance of one paisa.
        EXPECT_NEAR(placed.total, 1200, 0.01);
      }
    }
    // The counter prices its lines without tax and adds GST on top.
    PosCart cart;
    // A new cart for each tax rate, so the item is always its only line.
    cart.add(it);
    ASSERT_EQ(cart.lines().size(), 1u);
    EXPECT_DOUBLE_EQ(cart.lines()[0].unitPrice, roundTo2(1200 / (1 + rate / 100))) << rate;
    EXPECT_NEAR(cart.lines()[0].totalAmount, 1200, 0.01) << rate;
  }
}

// A converted online order shows the store's price, which includes GST, in the bill's mode.
TEST_F(ItemPriceModesTest, AnOnlineOrderKeepsTheStoresPrice) {
  const QVariantMap order{{"customerName", "Ravi"},
                          {"paymentMethod", "COD"},
                          {"items", QVariantList{QVariantMap{{"name", "Cement"}, {"quantity", 1}, {"price", 1200},
                                                             {"taxRate", 5}}}}};
  SaleEditorInputs in;
  in.onlineOrder = order;
  // The order goes in through the editor's inputs, and the mode is left as the editor sets it.
  auto editor = open(in);
  const auto& row = firstNamed(editor->draft().rows);
  EXPECT_TRUE(row.priceIncludesTax);
  EXPECT_DOUBLE_EQ(row.unitRate(), 1200);
  // Adding the 5 % on top of the store's price would give 1260 here.
  EXPECT_NEAR(row.total, 1200, 0.01);
}

}  // namespace
}  // namespace zelk::test
