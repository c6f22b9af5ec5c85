/*
 * Lays out a report's key figures as a grid of equal tiles that is rearranged as the width
 * changes. The constructor builds the tiles and a first arrangement; after that resizeEvent
 * measures the widest tile, columnsFor picks the column count and arrange moves the tiles. A
 * compact section keeps its first arrangement.
 */
#include "screens/reports/report_figure_section.h"

#include "widgets/key_figure_tile.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

namespace zelk {

namespace {
constexpr int kSpacing = 12;
}

ReportFigureSection::ReportFigureSection(const std::vector<ReportFigure>& figures, bool compact, QWidget* parent)
    : QWidget(parent), compact_(compact) {
  setObjectName(QStringLiteral("reports:figures"));
  for (size_t i = 0; i < figures.size(); ++i) {
    auto* tile = new KeyFigureTile(figures[i].label, figures[i].value, figures[i].accent);
    tile->setObjectName(QStringLiteral("reports:figure:%1").arg(i));
    tile->setValueStyle(figures[i].accent, 16);
    tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    tiles_.push_back(tile);
  }
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(compact ? 10 : kSpacing);
  grid->setVerticalSpacing(10);
  arrange(compact ? 2 : static_cast<int>(tiles_.size()));
}

int ReportFigureSection::columnsFor(int count, int tileWidth, int width, int spacing) {
  if (count <= 0) return 1;
  // Six tiles of 200 in a width of 900, 12 apart, give 912 / 212 = 4 that fit, so 2 lines, and
  // then 3 a line instead of 4 and 2.
  const int fit = std::clamp((width + spacing) / std::max(1, tileWidth + spacing), 1, count);
  const int lines = (count + fit - 1) / fit;
  return (count + lines - 1) / lines;
}

void ReportFigureSection::arrange(int columns) {
  columns = std::max(1, columns);
  // Most resizes end here, without touching the grid.
  if (columns == columns_) return;
  columns_ = columns;
  auto* grid = static_cast<QGridLayout*>(layout());
  for (KeyFigureTile* tile : tiles_) grid->removeWidget(tile);
  // A grid keeps its old columns, and their stretch would hold width for empty ones.
  for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnStretch(c, 0);
  for (size_t i = 0; i < tiles_.size(); ++i)
    grid->addWidget(tiles_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
}

void ReportFigureSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (compact_) return;
  int need = 0;
  for (KeyFigureTile* tile : tiles_) need = std::max(need, tile->wholeWidth());
  arrange(columnsFor(static_cast<int>(tiles_.size()), need, event->size().width(), kSpacing));
}

}  // namespace zelk

#include "moc_report_figure_section.cpp"
