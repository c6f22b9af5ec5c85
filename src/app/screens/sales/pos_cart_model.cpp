/*
 * Shows the cart's lines as a table and disturbs the view as little as it can when they change.
 * setLines copies the lines into rows_ and picks the narrowest notice that fits: none, changed
 * rows, one row inserted at the end, or a full reset. data reads rows_ alone, so a change in the
 * cart shows only after the next setLines.
 */
#include "screens/sales/pos_cart_model.h"

#include "utils/money_format.h"

#include <QFont>

namespace zelk {

void PosCartModel::setLines(const std::vector<InvoiceItem>& lines) {
  std::vector<Row> next;
  next.reserve(lines.size());
  for (const auto& l : lines) next.push_back({l.itemId, l.itemName, l.unitPrice, l.quantity, l.totalAmount});
  if (next == rows_) return;
  // Compares the first `count` ids position by position; the caller must make sure both lists are
  // that long.
  const auto sameIds = [&](size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (next[i].itemId != rows_[i].itemId) return false;
    return true;
  };
  // The usual case of a quantity step: only the rows that differ are redrawn.
  if (next.size() == rows_.size() && sameIds(next.size())) {
    for (int r = 0; r < static_cast<int>(next.size()); ++r) {
      if (next[r] == rows_[r]) continue;
      rows_[r] = next[r];
      emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
    }
    return;
  }
  if (next.size() == rows_.size() + 1 && sameIds(rows_.size())) {
    const int at = static_cast<int>(rows_.size());
    // Qt needs the begin call before rows_ grows and the end call after it, or the view's row
    // count goes wrong.
    beginInsertRows({}, at, at);
    rows_.push_back(next.back());
    endInsertRows();
    return;
  }
  // Removed lines end up here, as does a resumed bill with other items.
  beginResetModel();
  rows_ = std::move(next);
  endResetModel();
}

int PosCartModel::rowCount(const QModelIndex& parent) const {
  // The table is flat, so a cell has no child rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PosCartModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PosCartModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const Row& r = rows_[index.row()];
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case Item: return r.name + QLatin1Char('\n') + formatRupees(r.price);
      case Minus: return QStringLiteral("−");
      case Quantity: return quantityText(r.quantity);
      case Plus: return QStringLiteral("+");
      case Total: return formatRupees(r.total);
      default: return {};
    }
  }
  if (role == Qt::TextAlignmentRole) {
    if (index.column() == Total) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (index.column() == Item) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return int(Qt::AlignCenter);
  }
  if (role == Qt::FontRole && (index.column() == Minus || index.column() == Plus || index.column() == Total)) {
    QFont f;
    f.setBold(true);
    return f;
  }
  if (role == Qt::ToolTipRole && index.column() == Item) return r.name;
  return {};
}

}  // namespace zelk

#include "moc_pos_cart_model.cpp"
