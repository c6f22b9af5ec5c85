#pragma once

#include "screens/reports/report_view.h"
#include "widgets/card.h"

class QTableView;

namespace zelk {

class ReportTableModel;

// A report's card table: its title, a divider and the table, which scrolls sideways when wider
// than the card and downwards inside the card when it has more rows than fit; without rows, the
// empty message in its place.
class ReportCardTable : public Card {
  Q_OBJECT
 public:
  // Rows shown before the table scrolls inside the card.
  static constexpr int kVisibleRows = 14;

  explicit ReportCardTable(ReportTableSpec spec, QWidget* parent = nullptr);

  QString title() const;
  // None when the table has no rows.
  QTableView* table() const { return table_; }
  ReportTableModel* model() const { return model_; }

 private:
  QString title_;
  QTableView* table_ = nullptr;
  ReportTableModel* model_ = nullptr;
};

}  // namespace zelk
