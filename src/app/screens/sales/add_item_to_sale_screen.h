#pragma once

#include "screens/billing_shared/add_item_page.h"
#include "screens/sales/sale_line_entry.h"

#include <optional>

namespace zelk {

// "Add Items to Sale": the add-item page over the sale editor, with the discount fields and a
// scanner that finds a saved item by its code; it hands back the sale line.
class AddItemToSaleScreen : public AddItemPage {
  Q_OBJECT
 public:
  AddItemToSaleScreen(AppProvider& app, const AddItemToSaleInputs& inputs, QWidget* parent = nullptr);

  double subtotal() const { return line().taxableValue(); }

 signals:
  // Once: the line, or none when the user went back.
  void finished(const std::optional<AddItemToSaleResult>& result);

 private:
  void handOver(bool isNew) override;
  void wentBack() override { emit finished(std::nullopt); }
};

}  // namespace zelk
