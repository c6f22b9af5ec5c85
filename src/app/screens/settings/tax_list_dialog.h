#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

namespace zelk {

// The GST rates the books know, one row each: name, rate, CGST + SGST split, IGST.
const std::vector<QStringList>& taxListRows();

// "Tax Rates & Tax Groups": the fixed table of rates. The books keep no custom rates, so
// "Add Tax Rate" says so at once instead of asking for a name and a rate first.
class TaxListDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TaxListDialog(QWidget* parent);
  void addTaxRate();
};

}  // namespace zelk
