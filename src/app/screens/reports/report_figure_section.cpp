#include "screens/reports/report_figure_section.h"

#include "widgets/key_figure_tile.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace zelk {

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
  if (compact) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    for (size_t i = 0; i < tiles_.size(); ++i) grid->addWidget(tiles_[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
  } else {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (KeyFigureTile* tile : tiles_) row->addWidget(tile, 1);
  }
}

}  // namespace zelk

#include "moc_report_figure_section.cpp"
