#pragma once

#include <QListView>

namespace zelk {

// A column of cards that scrolls by pixels and leaves `trailingSpace` free below the last card,
// so the last one can be scrolled clear of what floats over the bottom of the page.
class CardListView : public QListView {
  Q_OBJECT
 public:
  explicit CardListView(int trailingSpace, QWidget* parent = nullptr);
  int trailingSpace() const { return trailingSpace_; }

 protected:
  void updateGeometries() override;

 private:
  int trailingSpace_;
};

}  // namespace zelk
