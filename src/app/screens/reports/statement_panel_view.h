#pragma once

#include "screens/reports/report_view.h"

#include <QFrame>

namespace zelk {

// A bordered statement panel: its title line with the optional badge, then its lines, each a
// label on the left and an amount on the right.
class StatementPanelView : public QFrame {
  Q_OBJECT
 public:
  StatementPanelView(const StatementPanel& panel, bool compact, QWidget* parent = nullptr);

  // "₹ 1,234.00" for a line: the absolute value unless the line shows its sign.
  static QString amountText(const StatementLine& line);
};

}  // namespace zelk
