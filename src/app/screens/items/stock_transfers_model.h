#pragma once

#include "models/stock_transfer.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace zelk {

// One transfer record as the log shows it.
struct TransferLogRow {
  qint64 id = 0;
  QString date;
  QString itemName;
  QString fromName;
  QString toName;
  double quantity = 0;
  QString notes;  // empty when none
  bool operator==(const TransferLogRow&) const = default;
};

// The transfer log, newest first: DATE, ITEM NAME, FROM GODOWN, TO GODOWN, QUANTITY, STATUS.
// It holds its own rows: the page hands it the state's list when that list changed.
class StockTransfersModel : public QAbstractTableModel {
 public:
  enum Column { Date, ItemName, From, To, Quantity, Status, ColumnCount };
  using QAbstractTableModel::QAbstractTableModel;

  static std::vector<TransferLogRow> rowsOf(const std::vector<StockTransfer>& transfers);
  // Equal rows change nothing; new records ahead of the kept ones are inserted; anything else
  // resets the model.
  void setRows(std::vector<TransferLogRow> rows);
  const std::vector<TransferLogRow>& rows() const { return rows_; }
  const TransferLogRow& rowAt(int row) const { return rows_[size_t(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<TransferLogRow> rows_;
};

}  // namespace zelk
