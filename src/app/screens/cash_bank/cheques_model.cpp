/*
 * Supplies the text, colours and status value of the register's table cells. The base class builds
 * the rows through chequeRows and answers alignment and font from the column table, so rowCell
 * sees the remaining roles. The view's delegates draw the state badge with the colour chosen here.
 */
#include "screens/cash_bank/cheques_model.h"

#include "screens/cash_bank/cash_bank_format.h"
#include "widgets/theme.h"

namespace zelk {

namespace {

// The base class keeps a reference to this table, so it must outlive every model; the
// function-local static does. The entries must follow the order of ChequesModel::Column, since
// both are indexed by the same column number.
const LedgerColumns& chequeColumns() {
  static const LedgerColumns columns = {{"Cheque No.", true},
                                        {"Type"},
                                        {"Party & Bank"},
                                        {"Issue / Due Date"},
                                        {"Amount", true, kAmountAlignment, kAmountAlignment},
                                        {"Status", false, Qt::AlignCenter, Qt::AlignCenter},
                                        {"", false, Qt::AlignCenter}};
  return columns;
}

}  // namespace

QColor chequeStatusColor(ChequeStatus status) {
  if (status == ChequeStatus::cleared) return theme::kSuccess;
  if (status == ChequeStatus::pending) return theme::kWarning;
  return theme::kDanger;
}

ChequesModel::ChequesModel(AppProvider& state, TimerSource& timers, QObject* parent)
    : LedgerTableModel(
          state, timers, [](const AppProvider& s) { return chequeRows(s.cheques()); }, chequeColumns(), parent) {}

QVariant ChequesModel::rowCell(const ChequeRow& row, int column, int role) const {
  const bool issued = row.type == ChequeType::issued;
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case Number: return row.number;
        case Type: return issued ? QStringLiteral("Issued") : QStringLiteral("Received");
        // The line break puts the bank under the party, so the row needs room for two lines.
        case PartyAndBank: return row.partyName + '\n' + row.bankName;
        case Dates: return chequeDatesText(row);
        case Amount: return cash_bank::rupeeText(row.amount);
        case Status: return chequeStatusLabel(row.status);
        case Menu: return QStringLiteral("⋮");
      }
      return {};
    // Answered for every column, so a delegate can ask any index of the row.
    case kStatusRole: return static_cast<int>(row.status);
    case Qt::ForegroundRole:
      if (column == Type) return issued ? theme::kDanger : theme::kSuccess;
      return {};
    default: return {};
  }
}

}  // namespace zelk
