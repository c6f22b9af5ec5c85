/*
 * Feeds a table view straight from a ReportTableSpec: data() checks the index and the role, gets
 * the row's texts through rowTexts() and picks one column. Only the last row made is kept, in
 * mutable members that const calls change.
 */
#include "screens/reports/report_table_model.h"

namespace zelk {

ReportTableModel::ReportTableModel(ReportTableSpec spec, QObject* parent)
    : QAbstractTableModel(parent), spec_(std::move(spec)) {}

int ReportTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : spec_.rowCount; }

int ReportTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(spec_.headers.size());
}

// The reference is to cached_, so the next call for another row overwrites what it shows.
const QStringList& ReportTableModel::rowTexts(int row) const {
  // A view asks for the cells of one row in turn; the row is made once for all of them.
  if (row != cachedRow_) {
    cached_ = spec_.rowAt(row);
    cachedRow_ = row;
  }
  return cached_;
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= spec_.rowCount || index.column() >= spec_.headers.size()) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const QStringList& texts = rowTexts(index.row());
  // A row may hold fewer texts than there are headers: with 5 headers and 3 texts, columns 3 and 4
  // read as empty.
  return index.column() < texts.size() ? texts[index.column()] : QString();
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= spec_.headers.size())
    return {};
  return spec_.headers[section];
}

Qt::ItemFlags ReportTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace zelk

#include "moc_report_table_model.cpp"
