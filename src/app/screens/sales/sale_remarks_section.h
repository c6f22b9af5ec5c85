#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zelk {

class CreateSaleScreenState;

// Below the grid on the left: the vehicle number and the terms and notes of the document.
class SaleRemarksSection : public QWidget {
  Q_OBJECT

 public:
  explicit SaleRemarksSection(CreateSaleScreenState& state, QWidget* parent = nullptr);

 private:
  void refresh();

  CreateSaleScreenState& state_;
  QLineEdit* vehicle_ = nullptr;
  QComboBox* template_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
};

}  // namespace zelk
