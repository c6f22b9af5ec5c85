/*
 * Adapts the shared add-item page to sales. The constructor turns the caller's inputs into two
 * plain structs, one saying how the page behaves on the sale side and one holding its starting
 * values, and passes both to AddItemPage. On the way back, handOver reads the page's getters into
 * a sale line and emits it through finished.
 */
#include "screens/sales/add_item_to_sale_screen.h"

#include "screens/items/add_item_dialog.h"

namespace zelk {
namespace {

AddItemPageSide saleSide() {
  AddItemPageSide side;
  side.objectName = QStringLiteral("addItemToSale");
  side.title = QStringLiteral("Add Items to Sale");
  side.salePrices = true;
  side.discounts = true;
  side.scanFindsItem = true;
  side.keepsOwnRate = false;
  side.openItemEditor = [](QWidget* context, AppProvider& state) { showAddItemDialog(context, state); };
  return side;
}

// The discount amount is taken from initialDiscountAmount only when that is set and above zero.
// With an amount of 0 and a computed discount of 15, the page starts at 15.
AddItemStart saleStart(const AddItemToSaleInputs& in) {
  AddItemStart start;
  start.item = in.initialItem;
  start.name = in.initialName;
  start.quantity = in.initialQty;
  start.unit = in.initialUnit;
  start.rate = in.initialRate;
  start.priceIncludesTax = in.initialPriceWithTax;
  start.taxRate = in.initialTaxRate;
  start.description = in.initialDescription;
  start.serialText = in.initialSerialNumbers;
  start.discountPercent = in.initialDiscountPercent;
  // The rupee discount, else the discount the row computed.
  start.discountAmount = in.initialDiscountAmount && *in.initialDiscountAmount > 0 ? in.initialDiscountAmount
                                                                                  : in.initialDiscount;
  return start;
}

}  // namespace

AddItemToSaleScreen::AddItemToSaleScreen(AppProvider& app, const AddItemToSaleInputs& inputs, QWidget* parent)
    : AddItemPage(app, saleSide(), saleStart(inputs), parent) {}

// Tax, discount and total come from line(), the other values from the page's own getters. isNew is
// handed on twice, as the result's repeat and in the line itself.
void AddItemToSaleScreen::handOver(bool isNew) {
  AddItemToSaleResult result;
  result.repeat = isNew;
  SaleLineData& data = result.data;
  data.item = selectedItem();
  data.name = itemName();
  data.qty = quantity();
  data.unit = unit();
  data.rate = rate();
  data.isPriceWithTax = priceIncludesTax();
  data.taxRate = taxRate();
  data.taxAmount = line().taxAmount;
  data.discount = line().discount;
  data.discountPercent = discountPercent();
  data.discountAmount = discountAmount();
  data.totalAmount = line().total;
  data.description = descriptionText();
  data.serialNumbers = serialText();
  data.isNew = isNew;
  emit finished(result);
}

}  // namespace zelk

#include "moc_add_item_to_sale_screen.cpp"
