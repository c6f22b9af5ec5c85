/*
 * Converts stock transfer records into display rows and serves them to a Qt table view. A caller
 * builds rows with rowsOf and passes them to setRows, which compares them with the stored ones to
 * choose the notification for the views. headerData and data then answer from the stored rows and
 * hold no state of their own.
 */
#include "screens/items/stock_transfers_model.h"

#include "screens/items/godown_rules.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QIcon>

#include <algorithm>

namespace zelk {

std::vector<TransferLogRow> StockTransfersModel::rowsOf(const std::vector<StockTransfer>& transfers) {
  std::vector<TransferLogRow> rows;
  rows.reserve(transfers.size());
  // A record without an id gets 0, and missing notes become an empty string.
  for (const StockTransfer& t : transfers)
    rows.push_back({t.id.value_or(0), t.date, t.itemName, t.fromGodownName, t.toGodownName, t.quantity,
                    t.notes.value_or(QString()).trimmed()});
  return rows;
}

void StockTransfersModel::setRows(std::vector<TransferLogRow> next) {
  if (next == rows_) return;
  // With 3 rows held and 5 arriving, added is 2, and the held rows must equal next from index 2
  // on. Testing the sizes first keeps the unsigned subtraction from wrapping when the list
  // shrinks.
  const size_t added = next.size() > rows_.size() ? next.size() - rows_.size() : 0;
  if (added > 0 && !rows_.empty() && std::equal(rows_.begin(), rows_.end(), next.begin() + std::ptrdiff_t(added))) {
    beginInsertRows({}, 0, int(added) - 1);
    rows_.swap(next);
    endInsertRows();
    return;
  }
  beginResetModel();
  rows_.swap(next);
  endResetModel();
}

QVariant StockTransfersModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const titles[] = {"DATE", "ITEM NAME", "FROM GODOWN", "TO GODOWN", "QUANTITY", "STATUS"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

QVariant StockTransfersModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TransferLogRow& row = rowAt(index.row());
  const int column = index.column();
  if (role == Qt::DisplayRole) {
    switch (column) {
      case Date: return row.date;
      case ItemName: return row.itemName;
      case From: return row.fromName;
      case To: return row.toName;
      case Quantity: return godown_rules::quantityText(row.quantity);
      case Status: return QStringLiteral("Completed");
      default: return {};
    }
  }
  if (role == Qt::DecorationRole && (column == From || column == To)) {
    // Each icon is built on first use and then reused, since views ask for decorations on every
    // repaint.
    static const QIcon out = symbolIcon(Symbol::upload, theme::kDanger, 16);
    static const QIcon in = symbolIcon(Symbol::download, theme::kSuccess, 16);
    return column == From ? out : in;
  }
  if (role == Qt::ForegroundRole && column == Status) return theme::kSuccess;
  return {};
}

}  // namespace zelk
