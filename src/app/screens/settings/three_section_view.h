#pragma once

#include <QWidget>

class QFrame;
class QGridLayout;

namespace zelk {

// How three sections share a width: side by side, the first two side by side with the third
// below them, or one below the other.
enum class SectionArrangement { threeColumns, twoAndOne, stacked };

// Three columns from 950 logical pixels, two and one from 600, stacked below.
SectionArrangement sectionArrangement(int width);

// The three sections of a settings page, arranged by the width this view is given (not the
// window's), with thin lines between them.
class ThreeSectionView : public QWidget {
  Q_OBJECT
 public:
  ThreeSectionView(QWidget* first, QWidget* second, QWidget* third, QWidget* parent = nullptr);

  SectionArrangement arrangement() const { return arrangement_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(SectionArrangement arrangement);

  QWidget* sections_[3];
  QFrame* vertical_[2];
  QFrame* horizontal_[2];
  QGridLayout* grid_;
  SectionArrangement arrangement_ = SectionArrangement::stacked;
  bool arranged_ = false;
};

}  // namespace zelk
