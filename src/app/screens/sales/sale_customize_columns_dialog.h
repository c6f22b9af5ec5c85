#pragma once

#include <QDialog>

class QCheckBox;

namespace zelk {

class CreateSaleScreenState;

// "Customize Columns": the four optional columns of the items grid, switched at once (the grid
// behind follows while the dialog is open). Nothing is stored; "Done" closes it.
class SaleCustomizeColumnsDialog : public QDialog {
  Q_OBJECT

 public:
  SaleCustomizeColumnsDialog(CreateSaleScreenState& state, QWidget* parent = nullptr);

 private:
  CreateSaleScreenState& state_;
};

}  // namespace zelk
