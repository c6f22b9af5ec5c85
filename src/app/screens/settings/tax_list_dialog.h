#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QLineEdit;

namespace zelk {

// The GST rates the books know, one row each: name, rate, CGST + SGST split, IGST.
const std::vector<QStringList>& taxListRows();

// "Tax Rates & Tax Groups": the fixed table of rates and the button that asks for a custom one.
class TaxListDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TaxListDialog(QWidget* parent);
  void addTaxRate();
};

// "Add Custom Tax Rate": a name and a rate. The books keep no custom rates, so an accepted
// pair is only named back to the user, never reported as added.
class AddTaxRateDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AddTaxRateDialog(QWidget* parent);
  QLineEdit* nameField() const { return name_; }
  QLineEdit* rateField() const { return rate_; }
  // Closes when both trimmed texts are given; else stays open without a message.
  void addRate();

 private:
  QLineEdit* name_;
  QLineEdit* rate_;
};

}  // namespace zelk
