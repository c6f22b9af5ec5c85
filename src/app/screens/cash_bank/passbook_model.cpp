#include "screens/cash_bank/passbook_model.h"

#include "widgets/theme.h"

#include <QFont>

namespace zelk {

PassbookModel::PassbookModel(AppProvider& state, TimerSource& timers, QObject* parent)
    : StateRowsModel(
          state, timers, [](const AppProvider& s) { return passbookRows(s.bankTransactions()); }, parent) {}

QVariant PassbookModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue<int>((section == Amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  static const char* const titles[] = {"Type ⏚", "Name", "Date", "Amount", ""};
  return QString::fromUtf8(titles[section]);
}

QVariant PassbookModel::cell(const PassbookRow& row, int column, int role) const {
  const QColor direction = row.moneyIn ? theme::kSuccess : theme::kDanger;
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case Type: return bankTxLabel(row.type);
        case Name: return row.name;
        case Date: return row.date;
        case Amount: return passbookAmountText(row);
        case Menu: return QStringLiteral("⋮");
      }
      return {};
    case Qt::ForegroundRole:
      if (column == Type || column == Amount) return direction;
      return {};
    case Qt::FontRole:
      if (column == Type || column == Amount) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::TextAlignmentRole:
      if (column == Amount) return QVariant::fromValue<int>(Qt::AlignRight | Qt::AlignVCenter);
      if (column == Menu) return QVariant::fromValue<int>(Qt::AlignCenter);
      return QVariant::fromValue<int>(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
      if (column == Menu) return QStringLiteral("View Details");
      return {};
    default: return {};
  }
}

}  // namespace zelk
