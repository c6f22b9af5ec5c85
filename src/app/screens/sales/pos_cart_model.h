#pragma once

#include "models/invoice_item.h"

#include <QAbstractTableModel>

#include <vector>

namespace zelk {

// The lines of the counter's current bill: name with unit price, the minus step, the
// quantity, the plus step and the line total.
class PosCartModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Item, Minus, Quantity, Plus, Total, ColumnCount };
  using QAbstractTableModel::QAbstractTableModel;

  // Rows that kept their place are updated in place; a line added at the end is inserted.
  void setLines(const std::vector<InvoiceItem>& lines);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct Row {
    std::optional<qint64> itemId;
    QString name;
    double price = 0;
    double quantity = 0;
    double total = 0;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> rows_;
};

}  // namespace zelk
