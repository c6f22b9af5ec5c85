#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

class CreateSaleScreenState;

// The document details beside the party card: number with its prefix, invoice date and time,
// payment terms with the due date they give, and the state of supply.
class SaleDetailsSection : public QWidget {
  Q_OBJECT

 public:
  explicit SaleDetailsSection(CreateSaleScreenState& state, QWidget* parent = nullptr);

  void pickInvoiceDate();
  void pickInvoiceTime();
  void pickDueDate();

 private:
  void refresh();
  QWidget* row(const QString& label, QWidget* control);

  CreateSaleScreenState& state_;
  QLabel* prefix_ = nullptr;
  QLineEdit* number_ = nullptr;
  QPushButton* invoiceDate_ = nullptr;
  QPushButton* time_ = nullptr;
  QComboBox* terms_ = nullptr;
  QPushButton* dueDate_ = nullptr;
  QComboBox* stateOfSupply_ = nullptr;
  QLabel* supplyTax_ = nullptr;
};

}  // namespace zelk
