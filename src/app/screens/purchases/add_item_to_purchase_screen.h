#pragma once

#include "screens/billing_shared/add_item_page.h"
#include "screens/purchases/purchase_editor.h"

#include <optional>

namespace zelk {

// What the page starts from; all empty for a new row. A purchase line has no discounts, so those
// fields stay empty.
using AddItemInputs = AddItemStart;

// A row's fields as the page takes them (unreadable numbers left empty).
AddItemInputs addItemInputsFromRow(const billing::BillRowData& row);

// "Add Items to Purchase": the add-item page over the purchase bill editor, at purchase
// prices and without discounts; it hands back the bill row.
class AddItemToPurchaseScreen : public AddItemPage {
  Q_OBJECT
 public:
  AddItemToPurchaseScreen(AppProvider& state, const AddItemInputs& inputs, QWidget* parent = nullptr);

  // The row's amounts as the bill counts them.
  purchase::AddItemFigures figures() const;

 signals:
  // Once: the row, or none when the user went back.
  void finished(const std::optional<purchase::AddItemResult>& result);

 private:
  void handOver(bool isNew) override;
  void wentBack() override { emit finished(std::nullopt); }
};

}  // namespace zelk
