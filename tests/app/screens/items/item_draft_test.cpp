/*
 * Checks the rules that turn typed item text into stored records, without opening a dialog. The
 * large table starts from a valid draft, applies one edit and passes it to buildItem, which gives
 * either an item or a message saying why there is none. Smaller tests cover the starting values,
 * the window geometry, the drawing of item codes and the reading of expiry texts. The last test
 * compares the tax rate lists of several screens with the one kept by billing, and checks that
 * their labels tell the rates apart.
 */
#include "screens/items/item_draft.h"

#include "services/smart_item_filler_service.h"
#include "core/billing/standard_choices.h"
#include "screens/billing_shared/add_item_page.h"
#include "screens/items/item_edit_form.h"
#include "screens/purchases/purchase_rows_model.h"
#include "screens/sales/sale_items_model.h"

#include <QSet>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace item_editor;

// Supplies the two fields buildItem insists on, so a case is refused because of its own edit and
// not because a required field was missing.
Draft named(const QString& name, const QString& sale) {
  Draft d;
  d.name = name;
  d.salePrice = sale;
  return d;
}

TEST(ItemEditorRules, DraftsIntoRecordsOrRefusals) {
  struct Case {
    const char* what;
    std::function<void(Draft&)> edit;
    Layout layout;
    const char* message;  // empty: saved
    // Expected value of Built::silent: true for the missing required fields, false for a typed
    // value that was refused. It is compared in refused cases only.
    bool silent;
    // Called for saved cases only. Refusals leave it empty, and calling an empty std::function
    // would throw.
    std::function<void(const Item&)> check;
  };
  // Two ways of holding a code: item 4 has one written out, item 9 has none and is known by its
  // id. The draft code "ITM9" therefore clashes with item 9 although no record stores that text.
  const std::vector<Item> existing = [] {
    Item coded;
    coded.id = 4;
    coded.name = "Old Pen";
    coded.itemCode = "PEN-1";
    Item uncoded;
    uncoded.id = 9;
    uncoded.name = "Old Ink";
    return std::vector<Item>{coded, uncoded};
  }();
  const std::vector<Case> cases = {
      {"blank name", [](Draft& d) { d.name = "   "; }, Layout::full, "Please enter Item Name and Sale Price", true, {}},
      {"blank sale price",
       [](Draft& d) { d.salePrice = " "; },
       Layout::compact,
       "Please enter Item Name and Sale Price",
       true,
       {}},
      {"letters in the sale price",
       [](Draft& d) { d.salePrice = "abc"; },
       Layout::full,
       "Sale Price must be a number (\"abc\")",
       false,
       {}},
      {"letters in the opening stock",
       [](Draft& d) { d.openingStock = "ten"; },
       Layout::compact,
       "Opening Stock must be a number (\"ten\")",
       false,
       {}},
      {"a stray comma",
       [](Draft& d) { d.purchasePrice = "1,5"; },
       Layout::full,
       "Purchase Price must be a number (\"1,5\")",
       false,
       {}},
      {"a code another item has",
       [](Draft& d) { d.itemCode = " pen-1 "; },
       Layout::full,
       "Item code \"pen-1\" is already used by \"Old Pen\"",
       false,
       {}},
      {"another item's implicit code",
       [](Draft& d) { d.itemCode = "ITM9"; },
       Layout::full,
       "Item code \"ITM9\" is already used by \"Old Ink\"",
       false,
       {}},
      {"Indian grouping and defaults",
       [](Draft& d) {
         // Commas are accepted as digit grouping, in the short form and in the Indian one:
         // "1,00,000.5" reads as 100000.5. The "1,5" of an earlier case is refused, so a comma
         // does not pass as a decimal mark.
         d.salePrice = "1,500";
         d.purchasePrice = "1,00,000.5";
         // Emptied stock fields are no error: the minimum falls back to 5 and the opening stock to
         // 0.
         d.minimumStock = "";
         d.openingStock = "";
       },
       Layout::full, "", false,
       [](const Item& i) {
         EXPECT_EQ(i.salePrice, 1500);
         EXPECT_EQ(i.purchasePrice, 100000.5);
         EXPECT_EQ(i.lowStockThreshold, 5);
         EXPECT_EQ(i.stockQuantity, 0);
         EXPECT_FALSE(i.itemCode);
         EXPECT_FALSE(i.expiryDate);
       }},
      {"wholesale as a discount on MRP",
       [](Draft& d) {
         // In the full layout the wholesale field is a percentage off the MRP: 200 less 10 % gives
         // 180. Without an MRP, as in the next case, there is nothing to discount and the stored
         // price is 0.
         d.mrp = "200";
         d.wholesale = "10";
         d.secondaryUnit = "Box";  // the full layout keeps none of the compact-only values
         d.conversionRate = "12";
         d.serialNumbers = QStringLiteral("SN1");
       },
       Layout::full, "", false,
       [](const Item& i) {
         EXPECT_EQ(i.wholesalePrice, 180);
         EXPECT_EQ(i.mrp, 200);
         EXPECT_FALSE(i.secondaryUnit);
         EXPECT_EQ(i.conversionRate, 1);
         EXPECT_FALSE(i.serialNumbers);
       }},
      {"a discount without an MRP", [](Draft& d) { d.wholesale = "10"; }, Layout::full, "", false,
       [](const Item& i) { EXPECT_EQ(i.wholesalePrice, 0); }},
      {"compact values",
       [](Draft& d) {
         d.name = "  Milk  ";
         // In the compact layout the same field is the wholesale price itself, so 45.5 is stored
         // as typed and no MRP is needed.
         d.wholesale = "45.5";
         d.conversionRate = "12";
         // The outer spaces go, while the space after the comma stays, because the list is kept as
         // one text.
         d.serialNumbers = QStringLiteral(" SN1, SN2 ");
         d.itemCode = " abc ";
         d.isProduct = false;  // never stored
       },
       Layout::compact, "", false,
       [](const Item& i) {
         EXPECT_EQ(i.name, "Milk");
         EXPECT_EQ(i.wholesalePrice, 45.5);
         // The rate is kept although no secondary unit was entered; the compact layout does not
         // tie one to the other.
         EXPECT_EQ(i.conversionRate, 12);
         EXPECT_FALSE(i.secondaryUnit);
         EXPECT_EQ(i.serialNumbers, QStringLiteral("SN1, SN2"));
         EXPECT_EQ(i.itemCode, QStringLiteral("abc"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new draft for each case, so that one edit cannot reach the next case.
    Draft d = named("Pen", "10");
    c.edit(d);
    const Built built = buildItem(d, c.layout, existing);
    // Looks at the first character: an empty message marks a case that must be saved. The pointer
    // is dereferenced, so a case must give "" and not a null.
    if (*c.message) {
      EXPECT_FALSE(built.item);
      EXPECT_EQ(built.message, QString::fromUtf8(c.message));
      EXPECT_EQ(built.silent, c.silent);
    } else {
      // Has to be an ASSERT, since the next line dereferences the item. On failure the refusal's
      // message is printed as the reason.
      ASSERT_TRUE(built.item) << built.message.toStdString();
      c.check(*built.item);
    }
  }
}

// The stock is held as text, the way a user types it, so it is compared with "0"; the tax rate is
// already a number in the draft.
TEST(ItemEditorRules, AFreshDraftHoldsOnlyTheNameAndTheStartingValues) {
  const Draft d = initialDraft("Pen");
  EXPECT_EQ(d.name, "Pen");
  EXPECT_EQ(d.category, "General") << "the first category of the list is no guess to make";
  EXPECT_TRUE(d.hsnCode.isEmpty());
  EXPECT_TRUE(d.itemCode.isEmpty());
  EXPECT_EQ(d.openingStock, "0") << "no stock that is not there";
  EXPECT_DOUBLE_EQ(d.taxRate, 18);
  EXPECT_FALSE(d.hasPicture());
}

TEST(ItemEditorRules, LayoutFollowsTheWindow) {
  struct Case {
    QSize window;
    Layout layout;
    int width;
  };
  // The full layout begins at a window width of 760. The expected widths fit 95 % of the window
  // capped at 860 there (760 × 0.95 = 722), and the window less 32 in the compact layout (759 − 32
  // = 727), so the dialog grows slightly when the layout turns compact.
  const Case cases[] = {{{1200, 800}, Layout::full, 860},
                        {{800, 700}, Layout::full, 760},
                        {{760, 700}, Layout::full, 722},
                        {{759, 700}, Layout::compact, 727}};
  for (const Case& c : cases) {
    const Geometry g = geometryFor(c.window);
    EXPECT_EQ(g.layout, c.layout) << c.window.width();
    EXPECT_EQ(g.dialogWidth, c.width) << c.window.width();
  }
  // The two layouts word the same rate differently, and a rate of 0 gets words instead of a figure
  // in the compact one.
  EXPECT_EQ(taxLabel(18, Layout::full), "18% GST");
  EXPECT_EQ(taxLabel(18, Layout::compact), "GST@18.0%");
  EXPECT_EQ(taxLabel(0, Layout::compact), "Exempt / None (0%)");
}

TEST(ItemEditorRules, DrawnCodesSkipCodesInUse) {
  Item a;
  a.id = 1;
  a.itemCode = "ITM-56789";
  Item b;
  b.id = 2;
  // Lower case on purpose: codes are compared without regard to case, otherwise "ITM-56790" would
  // be handed out a second time.
  b.itemCode = "itm-56790";
  const std::vector<Item> items = {a, b};
  EXPECT_EQ(assignedCodeForm(1765432156789), "ITM-56789");
  EXPECT_EQ(generatedBarcodeForm(1765432156789), "765432156789");
  // The last five digits of the number, 56789, are taken by the first item and the next number,
  // 56790, by the second, so the draw ends at 56791. The barcode form keeps the last twelve
  // digits, meets no code in use and comes back unchanged.
  EXPECT_EQ(drawUniqueCode(items, 1765432156789, assignedCodeForm), "ITM-56791");
  EXPECT_EQ(drawUniqueCode(items, 1765432156789, generatedBarcodeForm), "765432156789");
}

TEST(ItemEditorRules, ExpiriesAsDates) {
  struct Case {
    const char* written;
    std::optional<QString> iso;
  };
  // A month without a day means the last day of that month. "02-28" is February 2028, a leap year,
  // hence the 29th, not 28 February. A date that does not exist, such as 31/02, gives nothing and
  // does not roll over into March.
  const Case cases[] = {
      {"12/2026", QStringLiteral("2026-12-31")},
      {"Mar 26", QStringLiteral("2026-03-31")},
      {"31/12/2026", QStringLiteral("2026-12-31")},
      {"02-28", QStringLiteral("2028-02-29")},
      {"feb/2027", QStringLiteral("2027-02-28")},
      {"13/2026", std::nullopt},
      {"31/02/2026", std::nullopt},
      {"Foo 26", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(expiryAsIsoDate(c.written), c.iso) << c.written;

  Draft d;
  SmartItemFillResult fill;
  fill.name = "Syrup";
  fill.expiryDate = "13/2026";
  fill.mrp = 49.5;
  // applyFill returns the expiry text it could not read, so that the caller can show it. The other
  // values are filled in all the same: the MRP arrives as "49.50", in the two decimals of a price
  // field.
  EXPECT_EQ(applyFill(d, fill), QStringLiteral("13/2026"));
  EXPECT_TRUE(d.expiryDate.isEmpty());
  EXPECT_EQ(d.mrp, "49.50");
  fill.expiryDate = "EXP";
  fill.expiryDate = "12/2026";
  // The same draft is filled again. With a readable expiry nothing is handed back, and the date is
  // stored in ISO form.
  EXPECT_EQ(applyFill(d, fill), std::nullopt);
  EXPECT_EQ(d.expiryDate, "2026-12-31");
}

}  // namespace

namespace {

// Every drop-down that offers a GST rate offers the same rates, each under a label of its own:
// an item saved at 3 % or 0.25 % can be chosen again wherever it is billed.
TEST(GstRateChoices, EveryRateDropDownOffersTheOneListEachRateReadingAsItself) {
  const QList<double>& rates = billing::gstRates();
  struct Offer {
    const char* where;
    QList<double> rates;
    // Left null for the sources of which the test compares the rates alone.
    std::function<QString(double)> label;
  };
  // Kept in a variable because begin() and end() must come from one container; the copy into a
  // QList below lets it be compared with the other lists.
  const auto saleRates = zelk::SaleItemsModel::taxRateChoices(0);
  const Offer offers[] = {
      {"item editor", item_editor::kTaxRates, [](double r) { return item_editor::taxLabel(r, item_editor::Layout::full); }},
      {"item editor, compact", item_editor::kTaxRates, [](double r) { return item_editor::taxLabel(r, item_editor::Layout::compact); }},
      {"edit item", item_edit::kTaxRates, nullptr},
      {"add item page", zelk::AddItemPage::gstRates(), nullptr},
      {"sale grid", QList<double>(saleRates.begin(), saleRates.end()), &zelk::SaleItemsModel::taxRateLabel},
      {"purchase grid", zelk::PurchaseRowsModel::taxChoices(0), &zelk::PurchaseRowsModel::taxLabel},
  };
  for (const Offer& offer : offers) {
    // Compares the order as well as the values.
    EXPECT_EQ(offer.rates, rates) << offer.where;
    if (!offer.label) continue;
    // A set drops repeated labels, so it ends up smaller than the rate list when two rates read
    // the same.
    QSet<QString> labels;
    for (double rate : offer.rates) labels.insert(offer.label(rate));
    EXPECT_EQ(labels.size(), offer.rates.size()) << offer.where << ": two rates read alike";
    // 0.25 is the rate that rounding would spoil first: with one decimal place its second digit
    // would be lost.
    EXPECT_TRUE(labels.contains(offer.label(0.25)) && offer.label(0.25).contains("0.25")) << offer.where;
  }
}

}  // namespace
