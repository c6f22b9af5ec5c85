/*
 * Builds a report's table card once, in the constructor, from a spec that is then moved into the
 * model. The view reads its cells from that model, while column widths and the card's height are
 * worked out here from the first rows and the row count. A spec without rows ends the construction
 * early with the empty message, leaving view and model null.
 */
#include "screens/reports/report_card_table.h"

#include "screens/reports/report_table_model.h"
#include "widgets/empty_state_view.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace {
// Column widths from the header and the first rows: measuring every row of a large table
// would cost what the lazy rows save.
constexpr int kMeasuredRows = 60;
// The height sum at the end of the constructor relies on this value, so the rows are fixed to it.
constexpr int kRowHeight = 34;
}  // namespace

// title_ takes its copy before the spec is moved into the model, so title() works with and without
// rows.
ReportCardTable::ReportCardTable(ReportTableSpec spec, QWidget* parent) : Card(parent, 0), title_(spec.title) {
  setObjectName(QStringLiteral("reports:table"));
  body()->setSpacing(0);
  auto* title = new QLabel(title_);
  title->setObjectName(QStringLiteral("reports:tableTitle"));
  title->setWordWrap(true);
  title->setStyleSheet(QStringLiteral("font-size: 13.5px; font-weight: 700; color: %1; padding: 14px 16px;")
                           .arg(theme::kText.name()));
  body()->addWidget(title);
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  body()->addWidget(divider);

  if (spec.rowCount == 0) {
    auto* empty = new EmptyStateView(Symbol::box, QStringLiteral("No transactions or records found for this period"));
    empty->setMinimumHeight(150);
    body()->addWidget(empty);
    // Callers of table() and model() must expect null after this return.
    return;
  }

  // The spec is moved from here on; headers and counts have to be read through the model.
  model_ = new ReportTableModel(std::move(spec), this);
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("reports:tableView"));
  table_->setModel(model_);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSortingEnabled(false);
  table_->setShowGrid(false);
  table_->setWordWrap(false);
  table_->setFrameShape(QFrame::NoFrame);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  table_->setStyleSheet(QStringLiteral("QTableView { background: white; border: none; }"
                                       "QTableView::item { border-bottom: 1px solid %1; padding: 0 10px; }"
                                       "QHeaderView::section { background: %2; color: %3; font-weight: 700;"
                                       " font-size: 12px; border: none; border-bottom: 1px solid %1; padding: 8px 10px; }")
                            .arg(theme::kBorder.name(), theme::kBackground.name(), theme::kMutedText.name()));
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(true);
  const QFontMetrics cells = table_->fontMetrics();
  QFont bold = table_->font();
  bold.setBold(true);
  const QFontMetrics heading(bold);
  // A table of 200 rows has 60 measured, one of 10 rows all 10.
  const int measured = std::min(model_->rowCount(), kMeasuredRows);
  for (int c = 0; c < model_->columnCount(); ++c) {
    int w = heading.horizontalAdvance(model_->spec().headers[c]);
    for (int r = 0; r < measured; ++r)
      w = std::max(w, cells.horizontalAdvance(model_->index(r, c).data().toString()));
    // The 28 covers the 10 pixels of padding on each side with 8 to spare. Text 100 pixels wide
    // gives a column of 128, while 400 stops at the limit of 360.
    table_->setColumnWidth(c, std::min(w + 28, 360));
  }
  // Three rows take 102 pixels; 14 or more take 476 and the rest scrolls. Room for the sideways
  // scroll bar is kept even when it does not show, so it cannot cover the last row.
  const int rows = std::min(model_->rowCount(), kVisibleRows);
  const int headerHeight = header->sizeHint().height();
  table_->setFixedHeight(headerHeight + rows * kRowHeight + 2 + table_->horizontalScrollBar()->sizeHint().height());
  body()->addWidget(table_);
}

QString ReportCardTable::title() const { return title_; }

}  // namespace zelk

#include "moc_report_card_table.cpp"
