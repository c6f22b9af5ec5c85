#include "screens/cash_bank/cheques_model.h"

#include "screens/cash_bank/cash_bank_format.h"
#include "widgets/theme.h"

#include <QFont>

namespace zelk {

QColor chequeStatusColor(ChequeStatus status) {
  if (status == ChequeStatus::cleared) return theme::kSuccess;
  if (status == ChequeStatus::pending) return theme::kWarning;
  return theme::kDanger;
}

ChequesModel::ChequesModel(AppProvider& state, TimerSource& timers, QObject* parent)
    : StateRowsModel(
          state, timers, [](const AppProvider& s) { return chequeRows(s.cheques()); }, parent) {}

QVariant ChequesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole) {
    if (section == Amount) return QVariant::fromValue<int>(Qt::AlignRight | Qt::AlignVCenter);
    if (section == Status) return QVariant::fromValue<int>(Qt::AlignCenter);
    return QVariant::fromValue<int>(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  static const char* const titles[] = {"Cheque No.", "Type", "Party & Bank", "Issue / Due Date", "Amount",
                                       "Status",     ""};
  return QString::fromUtf8(titles[section]);
}

QVariant ChequesModel::cell(const ChequeRow& row, int column, int role) const {
  const bool issued = row.type == ChequeType::issued;
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case Number: return row.number;
        case Type: return issued ? QStringLiteral("Issued") : QStringLiteral("Received");
        case PartyAndBank: return row.partyName + '\n' + row.bankName;
        case Dates: return chequeDatesText(row);
        case Amount: return cash_bank::rupeeText(row.amount);
        case Status: return chequeStatusLabel(row.status);
        case Menu: return QStringLiteral("⋮");
      }
      return {};
    case kStatusRole: return static_cast<int>(row.status);
    case Qt::ForegroundRole:
      if (column == Type) return issued ? theme::kDanger : theme::kSuccess;
      return {};
    case Qt::FontRole:
      if (column == Number || column == Amount) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::TextAlignmentRole:
      if (column == Amount) return QVariant::fromValue<int>(Qt::AlignRight | Qt::AlignVCenter);
      if (column == Status || column == Menu) return QVariant::fromValue<int>(Qt::AlignCenter);
      return QVariant::fromValue<int>(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

}  // namespace zelk
