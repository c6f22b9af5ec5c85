/*
 * Checks how an edited item is saved. formFor writes a record out as field texts, and applyForm
 * puts those texts onto a record that may have changed since, giving the new item or a message.
 * The tests pass both steps plain values, so no dialog is needed. They also pin down which
 * category the form shows when the stored one is not in the list.
 */
#include "screens/items/item_edit_form.h"

#include <gtest/gtest.h>

namespace {

// Also fills values the tests leave alone in the form, such as the wholesale price and the serial
// numbers, so that a save which dropped them would be noticed.
Item stored() {
  Item item;
  item.id = 4;
  item.name = "Rice";
  item.itemCode = "R-1";
  item.hsnCode = QStringLiteral("1006");
  item.salePrice = 60;
  item.purchasePrice = 50;
  item.mrp = 65;
  item.stockQuantity = 12.5;
  item.lowStockThreshold = 3;
  item.wholesalePrice = 55;
  item.serialNumbers = QStringLiteral("SN1");
  item.description = "Basmati";
  item.category = "Grocery";
  return item;
}

TEST(ItemEditFormTest, SavesTheShownFieldsOntoTheStoredRecord) {
  item_edit::Form form = item_edit::formFor(stored());
  EXPECT_EQ(form.salePrice, "60.00");
  EXPECT_EQ(form.mrp, "65.00");
  form.name = "  Rice Gold ";
  form.mrp = "";
  form.itemCode = " ";
  form.description = "Hidden edit";

  // The record as it stands at the moment of saving, apart from the one the form was made from.
  // The form's fields go onto this one, so changes made elsewhere in the meantime survive.
  Item now = stored();
  now.stockQuantity = 40;  // moved since the dialog opened
  now.description = "Changed elsewhere";
  // Tells applyForm which inputs were on view. With the description switched off, the "Hidden
  // edit" in the form must give way to the text in the record.
  item_edit::Shown shown;
  shown.description = false;
  const item_edit::Saved saved = item_edit::applyForm(form, now, shown);
  ASSERT_TRUE(saved.item);
  EXPECT_EQ(saved.item->name, "Rice Gold");
  EXPECT_EQ(saved.item->mrp, 0) << "an empty MRP is 0";
  EXPECT_FALSE(saved.item->itemCode) << "a blank code stores none";
  EXPECT_EQ(saved.item->stockQuantity, 40);
  EXPECT_EQ(saved.item->lowStockThreshold, 3);
  EXPECT_EQ(saved.item->wholesalePrice, 55);
  EXPECT_EQ(saved.item->serialNumbers, "SN1");
  EXPECT_EQ(saved.item->description, "Changed elsewhere") << "a hidden input writes nothing";
  EXPECT_EQ(saved.item->category, "Grocery") << "no category picked: the stored one stays";
}

TEST(ItemEditFormTest, RefusesABlankNameAndPricesThatAreNoNumbers) {
  struct Case {
    QString name, sale, purchase, mrp;
    bool accepted;
    // Read for accepted cases only; the 0 in the refused ones is a filler.
    double savedSale;
  };
  // The second row shows that an empty sale price keeps the stored 60, whereas an empty MRP
  // becomes 0 in the test above. One unreadable price refuses the whole form, even when the other
  // fields are good.
  for (const Case& c : std::vector<Case>{{"Rice", "70", "50", "", true, 70},
                                         {"Rice", "", "50", "", true, 60},
                                         {"Rice", "1,500.5", "50", "", true, 1500.5},
                                         {" ", "70", "50", "", false, 0},
                                         {"Rice", "abc", "50", "", false, 0},
                                         {"Rice", "70", "x1", "", false, 0},
                                         {"Rice", "70", "50", "MRP", false, 0}}) {
    SCOPED_TRACE((c.name + "|" + c.sale + "|" + c.purchase + "|" + c.mrp).toStdString());
    item_edit::Form form = item_edit::formFor(stored());
    form.name = c.name;
    form.salePrice = c.sale;
    form.purchasePrice = c.purchase;
    form.mrp = c.mrp;
    const item_edit::Saved saved = item_edit::applyForm(form, stored(), {});
    EXPECT_EQ(saved.item.has_value(), c.accepted) << saved.message.toStdString();
    if (saved.item)
      EXPECT_EQ(saved.item->salePrice, c.savedSale);
    else
      EXPECT_FALSE(saved.message.isEmpty());
  }
}

TEST(ItemEditFormTest, ShownCategoryFallsBackToTheFirstThenGeneral) {
  Item item = stored();
  EXPECT_EQ(item_edit::shownCategory(item, {"General", "Grocery"}), "Grocery");
  item.category = "Lost";
  // "Lost" is not in the given list, so its first entry is shown, whatever that is; "General"
  // serves when the list is empty.
  EXPECT_EQ(item_edit::shownCategory(item, {"Hardware", "Grocery"}), "Hardware");
  EXPECT_EQ(item_edit::shownCategory(item, {}), "General");
}

}  // namespace
