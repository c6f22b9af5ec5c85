#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;

namespace zelk {

// "Customize Columns": one check box per optional column of a bill grid, each change applied
// at once through its callback, and "Done". Shared by the sale and purchase editors.
class CustomizeColumnsDialog : public QDialog {
  Q_OBJECT
 public:
  struct Column {
    QString label;  // "Serial No. / IMEI", "Description", …
    bool shown = true;
    std::function<void(bool shown)> onChange;
  };
  CustomizeColumnsDialog(std::vector<Column> columns, QWidget* parent = nullptr);
  QCheckBox* checkBox(int index) const { return boxes_.at(index); }

 private:
  std::vector<QCheckBox*> boxes_;
};

}  // namespace zelk
