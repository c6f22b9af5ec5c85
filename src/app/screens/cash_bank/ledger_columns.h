#pragma once

#include <QVariant>

#include <vector>

namespace zelk {

// How one column of a cash and bank table looks: its title, where its header and its cells
// align, and whether its cells are bold (the amounts, and what tells money in from money out).
inline constexpr Qt::Alignment kTextAlignment = Qt::AlignLeft | Qt::AlignVCenter;
inline constexpr Qt::Alignment kAmountAlignment = Qt::AlignRight | Qt::AlignVCenter;

struct LedgerColumn {
  const char* title;
  bool bold = false;
  Qt::Alignment cells = kTextAlignment;
  Qt::Alignment header = kTextAlignment;
};

using LedgerColumns = std::vector<LedgerColumn>;

// A horizontal header's title and alignment; nothing for other roles, sections or orientations.
QVariant ledgerHeader(const LedgerColumns& columns, int section, Qt::Orientation orientation, int role);
// A cell's alignment and font; nothing for other roles.
QVariant ledgerCellLook(const LedgerColumns& columns, int column, int role);

}  // namespace zelk
