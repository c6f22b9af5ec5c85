#include "screens/items/stock_transfers_model.h"

#include "screens/items/godown_rules.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QIcon>

namespace zelk {

namespace {

std::vector<TransferLogRow> transferRows(const AppProvider& state) {
  std::vector<TransferLogRow> rows;
  rows.reserve(state.stockTransfers().size());
  for (const StockTransfer& t : state.stockTransfers())
    rows.push_back({t.id.value_or(0), t.date, t.itemName, t.fromGodownName, t.toGodownName, t.quantity,
                    t.notes.value_or(QString()).trimmed()});
  return rows;
}

}  // namespace

StockTransfersModel::StockTransfersModel(AppProvider& state, TimerSource& timers, QObject* parent)
    : StateRowsModel<TransferLogRow>(state, timers, transferRows, parent) {}

QVariant StockTransfersModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const titles[] = {"DATE", "ITEM NAME", "FROM GODOWN", "TO GODOWN", "QUANTITY", "STATUS"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

QVariant StockTransfersModel::cell(const TransferLogRow& row, int column, int role) const {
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
    static const QIcon out = symbolIcon(Symbol::upload, theme::kDanger, 16);
    static const QIcon in = symbolIcon(Symbol::download, theme::kSuccess, 16);
    return column == From ? out : in;
  }
  if (role == Qt::ForegroundRole && column == Status) return theme::kSuccess;
  return {};
}

}  // namespace zelk
