/*
 * Lays three given widgets out in one grid, in one of three arrangements chosen by the view's own
 * width. The constructor makes the divider lines and arranges once; after that resizeEvent() sends
 * each new width through sectionArrangement() to arrange(), which returns at once while the
 * arrangement stays the same. The same sections and lines are moved between cells and not made
 * again, so the controls inside keep their state.
 */
#include "screens/settings/three_section_view.h"

#include "widgets/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QResizeEvent>

namespace zelk {
namespace {

constexpr int kThreeColumnsFrom = 950;
constexpr int kTwoColumnsFrom = 600;

QFrame* divider(bool vertical) {
  auto* line = new QFrame;
  line->setObjectName(vertical ? QStringLiteral("sections:vline") : QStringLiteral("sections:hline"));
  if (vertical)
    line->setFixedWidth(1);
  else
    line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::kBorder.name()));
  return line;
}

}  // namespace

SectionArrangement sectionArrangement(int width) {
  // The limits belong to the wider arrangement: 950 gives three columns, 949 and 600 give two and
  // one, 599 gives the stack.
  if (width >= kThreeColumnsFrom) return SectionArrangement::threeColumns;
  if (width >= kTwoColumnsFrom) return SectionArrangement::twoAndOne;
  return SectionArrangement::stacked;
}

ThreeSectionView::ThreeSectionView(QWidget* first, QWidget* second, QWidget* third, QWidget* parent)
    : QWidget(parent), sections_{first, second, third} {
  setObjectName(QStringLiteral("threeSections"));
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(0);
  for (QFrame*& line : vertical_) line = divider(true);
  for (QFrame*& line : horizontal_) line = divider(false);
  arrange(sectionArrangement(width()));
}

void ThreeSectionView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(sectionArrangement(event->size().width()));
}

void ThreeSectionView::arrange(SectionArrangement arrangement) {
  // arrangement_ starts as stacked, so without arranged_ the first call for a narrow view would
  // return here and leave the grid empty.
  if (arranged_ && arrangement == arrangement_) return;
  arranged_ = true;
  arrangement_ = arrangement;
  // Taking a widget out of the grid neither deletes it nor changes its parent; for a line that is
  // not in the grid the call does nothing.
  for (QWidget* w : sections_) grid_->removeWidget(w);
  for (QFrame* line : vertical_) grid_->removeWidget(line);
  for (QFrame* line : horizontal_) grid_->removeWidget(line);
  // Stretch belongs to the grid's columns and outlives the widgets in them. Left over from three
  // columns, it would let the empty columns 2 and 4 claim width in the stack.
  for (int column = 0; column < 5; ++column) grid_->setColumnStretch(column, 0);
  const auto top = Qt::AlignTop;
  switch (arrangement) {
    case SectionArrangement::threeColumns:
      grid_->addWidget(sections_[0], 0, 0, top);
      grid_->addWidget(vertical_[0], 0, 1);
      grid_->addWidget(sections_[1], 0, 2, top);
      grid_->addWidget(vertical_[1], 0, 3);
      grid_->addWidget(sections_[2], 0, 4, top);
      // The sections share what the one-pixel lines leave: a view 962 wide gives each of them 320.
      for (int column : {0, 2, 4}) grid_->setColumnStretch(column, 1);
      break;
    case SectionArrangement::twoAndOne:
      grid_->addWidget(sections_[0], 0, 0, top);
      grid_->addWidget(vertical_[0], 0, 1);
      grid_->addWidget(sections_[1], 0, 2, top);
      // The line and the third section span three columns: the two sections above and the line
      // between them.
      grid_->addWidget(horizontal_[0], 1, 0, 1, 3);
      grid_->addWidget(sections_[2], 2, 0, 1, 3, top);
      for (int column : {0, 2}) grid_->setColumnStretch(column, 1);
      break;
    case SectionArrangement::stacked:
      grid_->addWidget(sections_[0], 0, 0);
      grid_->addWidget(horizontal_[0], 1, 0);
      grid_->addWidget(sections_[1], 2, 0);
      grid_->addWidget(horizontal_[1], 3, 0);
      grid_->addWidget(sections_[2], 4, 0);
      grid_->setColumnStretch(0, 1);
      break;
  }
  // A line taken out of the grid keeps its last position and size, so one this arrangement does
  // not use must be hidden or it would stay on screen.
  vertical_[0]->setVisible(arrangement != SectionArrangement::stacked);
  vertical_[1]->setVisible(arrangement == SectionArrangement::threeColumns);
  horizontal_[0]->setVisible(arrangement != SectionArrangement::threeColumns);
  horizontal_[1]->setVisible(arrangement == SectionArrangement::stacked);
  // Equal columns whatever their contents ask for.
  for (QWidget* w : sections_) w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

}  // namespace zelk

#include "moc_three_section_view.cpp"
