#pragma once

#include <QLayout>
#include <QList>

namespace zelk {

// Lays its items out in a row, left to right, and starts another row below when the next one
// would not fit; each item keeps its own size hint and stands centred in the height of its row.
class FlowLayout : public QLayout {
  Q_OBJECT
 public:
  explicit FlowLayout(int spacing, QWidget* parent = nullptr);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  void insertWidget(int index, QWidget* widget);
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;
  // How many rows the items take at a width.
  int rowsAt(int width) const;

 private:
  // Places the items in `rect` (only measures when `apply` is false); answers the height used.
  int arrange(const QRect& rect, bool apply, int* rows = nullptr) const;

  QList<QLayoutItem*> items_;
  int gap_;
};

}  // namespace zelk
