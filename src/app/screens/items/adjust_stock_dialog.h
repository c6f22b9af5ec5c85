#pragma once

#include "models/item.h"

#include <QDialog>

#include <optional>

class AppProvider;
class QLineEdit;
class QPushButton;

namespace zelk {

// The signed change an adjustment asks for; none when the typed quantity is not above 0.
std::optional<double> adjustmentDelta(const QString& typed, bool add);

// Adds to or takes from one item's stock outside any document. The change is applied to the
// stock as stored when the button is pressed, so a sale posted meanwhile is kept.
class AdjustStockDialog : public QDialog {
  Q_OBJECT
 public:
  AdjustStockDialog(AppProvider& state, const Item& item, QWidget* parent = nullptr);
  QLineEdit* quantityField() const { return quantity_; }
  QPushButton* addChoice() const { return add_; }
  QPushButton* reduceChoice() const { return reduce_; }
  QPushButton* applyButton() const { return apply_; }
  void apply();

 signals:
  void adjusted(const Item& stored);

 private:
  void setAdd(bool add);
  AppProvider& state_;
  Item item_;
  bool addMode_ = true;
  QLineEdit* quantity_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* reduce_ = nullptr;
  QPushButton* apply_ = nullptr;
};

}  // namespace zelk
