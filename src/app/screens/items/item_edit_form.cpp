/*
 * Turns a stored item into editable text and the edited text back into an item. The form is filled
 * first by formFor; on saving, applyForm checks the name, then the three prices, and only after
 * that copies the stored item and overwrites the fields the form owns. A refusal therefore carries
 * a message and no item.
 */
#include "screens/items/item_edit_form.h"

#include "screens/items/item_draft.h"

namespace item_edit {

namespace {

QString priceText(double value) { return QString::number(value, 'f', 2); }

// Blank text becomes no value, the reverse of the value_or calls in formFor, so an absent field
// left untouched stays absent.
std::optional<QString> optionalText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

}  // namespace

Form formFor(const Item& item) {
  Form form;
  form.name = item.name;
  form.itemCode = item.itemCode.value_or(QString());
  form.hsnCode = item.hsnCode.value_or(QString());
  form.batchNumber = item.batchNumber.value_or(QString());
  form.expiryDate = item.expiryDate.value_or(QString());
  form.description = item.description.value_or(QString());
  form.salePrice = priceText(item.salePrice);
  form.purchasePrice = priceText(item.purchasePrice);
  // An MRP of 0 shows as an empty field, which applyForm reads back as 0.
  form.mrp = item.mrp > 0 ? priceText(item.mrp) : QString();
  form.unit = item.unit;
  form.taxRate = item.taxRate;
  form.image = item.image && !item.image->isEmpty() ? item.image : std::nullopt;
  return form;
}

QString shownCategory(const Item& item, const std::vector<QString>& categories) {
  for (const QString& name : categories)
    if (name == item.category) return name;
  return categories.empty() ? QStringLiteral("General") : categories.front();
}

Saved applyForm(const Form& form, const Item& stored, const Shown& shown) {
  Saved saved;
  const QString name = form.name.trimmed();
  if (name.isEmpty()) {
    saved.message = QStringLiteral("Please enter Item Name");
    return saved;
  }
  struct Price {
    const QString* text;
    const char* label;
    double empty;
    double value = 0;
  };
  // The order decides which bad price is reported first, and the indexes 0 to 2 below depend on
  // it. With 120 stored, an emptied sale price saves 120 again, while an emptied MRP saves 0.
  Price prices[] = {{&form.salePrice, "Sale Price", stored.salePrice},
                    {&form.purchasePrice, "Purchase Price", stored.purchasePrice},
                    {&form.mrp, "MRP", 0}};
  for (Price& price : prices) {
    const std::optional<double> value = item_editor::readNumber(*price.text, price.empty);
    if (!value) {
      saved.message =
          QStringLiteral("%1 must be a number (\"%2\")").arg(QLatin1String(price.label), price.text->trimmed());
      return saved;
    }
    price.value = *value;
  }
  Item item = stored;
  item.name = name;
  if (shown.itemCode) item.itemCode = optionalText(form.itemCode);
  if (shown.hsnCode) item.hsnCode = optionalText(form.hsnCode);
  // The drop-down may show a category the item does not have; without the second test, saving
  // would move the item there.
  if (shown.category && form.category) item.category = *form.category;
  if (shown.description) item.description = optionalText(form.description);
  item.batchNumber = optionalText(form.batchNumber);
  item.expiryDate = optionalText(form.expiryDate);
  item.salePrice = prices[0].value;
  item.purchasePrice = prices[1].value;
  item.mrp = prices[2].value;
  item.unit = form.unit;
  item.taxRate = form.taxRate;
  item.image = form.image;
  saved.item = item;
  return saved;
}

QString updatedMessage(const QString& name) { return QStringLiteral("✓ Item \"%1\" updated successfully!").arg(name); }

}  // namespace item_edit
