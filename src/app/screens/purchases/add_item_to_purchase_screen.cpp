/*
 * Fits the shared add-item page to purchase bills. purchaseSide() sets the switches of the page
 * and purchaseStart() its opening values, while addItemInputsFromRow() derives such values from an
 * existing bill row. The base page calls handOver() with the finished entry, which is combined
 * with the computed amounts and emitted as a result.
 */
#include "screens/purchases/add_item_to_purchase_screen.h"

#include "screens/items/add_item_dialog.h"
#include "utils/number_field.h"

namespace zelk {
namespace {

AddItemPageSide purchaseSide() {
  AddItemPageSide side;
  side.objectName = QStringLiteral("addItemToPurchase");
  side.title = QStringLiteral("Add Items to Purchase");
  side.salePrices = false;
  side.discounts = false;
  side.scanFindsItem = false;
  side.keepsOwnRate = true;
  side.openItemEditor = [](QWidget* context, AppProvider& state) { showAddItemDialog(context, state); };
  return side;
}

// Input and output are the same type under two names. Copying just the listed fields keeps
// discount values out of the page even if a caller had filled them in.
AddItemStart purchaseStart(const AddItemInputs& in) {
  AddItemStart start;
  start.item = in.item;
  // An empty name or description opens as the item's.
  if (in.name && !in.name->isEmpty()) start.name = in.name;
  start.quantity = in.quantity;
  start.unit = in.unit;
  start.rate = in.rate;
  start.priceIncludesTax = in.priceIncludesTax;
  start.taxRate = in.taxRate;
  if (in.description && !in.description->isEmpty()) start.description = in.description;
  start.serialText = in.serialText;
  return start;
}

}  // namespace

AddItemInputs addItemInputsFromRow(const billing::BillRowData& row) {
  AddItemInputs in;
  in.item = row.item;
  in.name = row.name;
  if (auto q = readTypedNumber(row.qty)) in.quantity = *q;
  if (auto r = readTypedNumber(row.rate)) in.rate = *r;
  in.unit = row.unit;
  in.priceIncludesTax = row.priceIncludesTax;
  in.taxRate = row.taxRate;
  in.description = row.description;
  in.serialText = row.serial;
  return in;
}

AddItemToPurchaseScreen::AddItemToPurchaseScreen(AppProvider& state, const AddItemInputs& inputs, QWidget* parent)
    : AddItemPage(state, purchaseSide(), purchaseStart(inputs), parent) {}

// Computed afresh from the page's current fields on each call, so nothing has to be kept up to
// date while the user types.
purchase::AddItemFigures AddItemToPurchaseScreen::figures() const {
  return purchase::addItemFigures(quantity(), rate(), priceIncludesTax(), taxRate());
}

void AddItemToPurchaseScreen::handOver(bool isNew) {
  // Read from the same getters as the fields below, so the tax and total handed over belong to the
  // quantity, rate and tax rate beside them.
  const purchase::AddItemFigures f = figures();
  purchase::AddItemResult result;
  result.item = selectedItem();
  result.name = itemName();
  result.qty = quantity();
  result.unit = unit();
  result.rate = rate();
  result.isPriceWithTax = priceIncludesTax();
  result.taxRate = taxRate();
  result.taxAmount = f.tax;
  result.totalAmount = f.total;
  result.description = descriptionText();
  result.serialNumbers = serialText();
  result.isNew = isNew;
  emit finished(result);
}

}  // namespace zelk

#include "moc_add_item_to_purchase_screen.cpp"
