#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// "Apply Bill Discount": a flat amount or a percentage for the whole bill. The counter's kind
// changes only on "Apply Discount"; "Remove Discount" keeps the kind and drops the value.
class PosDiscountDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Outcome { None, Remove, Apply };
  PosDiscountDialog(double value, bool percent, QWidget* parent = nullptr);

  Outcome outcome() const { return outcome_; }
  // The typed value (0 when it is not a number) and the kind chosen in the dialog.
  double value() const;
  bool isPercent() const { return percent_; }

 private:
  void setPercent(bool percent);

  bool percent_;
  Outcome outcome_ = Outcome::None;
  QLabel* label_;
  QLineEdit* field_;
  QPushButton* flat_;
  QPushButton* percentChip_;
};

}  // namespace zelk
