/*
 * Answers how a table's header and cells look from its column table, keyed by column number and Qt
 * role. Both lookups go through columnAt, so a number out of range yields an empty value.
 */
#include "screens/cash_bank/ledger_columns.h"

#include <QFont>

namespace zelk {

namespace {

const LedgerColumn* columnAt(const LedgerColumns& columns, int column) {
  return column >= 0 && column < static_cast<int>(columns.size()) ? &columns[static_cast<std::size_t>(column)]
                                                                   : nullptr;
}

}  // namespace

QVariant ledgerHeader(const LedgerColumns& columns, int section, Qt::Orientation orientation, int role) {
  const LedgerColumn* column = columnAt(columns, section);
  if (orientation != Qt::Horizontal || !column) return {};
  // Alignment is handed over as a plain int, the form Qt's views accept for this role.
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue<int>(column->header.toInt());
  if (role == Qt::DisplayRole) return QString::fromUtf8(column->title);
  return {};
}

QVariant ledgerCellLook(const LedgerColumns& columns, int column, int role) {
  const LedgerColumn* look = columnAt(columns, column);
  if (!look) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue<int>(look->cells.toInt());
  // Other columns fall through to an empty value and keep the view's own font.
  if (role == Qt::FontRole && look->bold) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

}  // namespace zelk
