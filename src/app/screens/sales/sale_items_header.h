#pragma once

#include <QHeaderView>

namespace zelk {

// The items grid's header row: bold cut titles with a divider on the right of each cell, the
// camera scan and voice buttons, the item title with its "Add Item" chip, the price title with
// the tax choice under it and the column button. Clicks come out as signals.
class SaleItemsHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit SaleItemsHeader(QWidget* parent = nullptr);

  void setAddItemShown(bool shown);
  void setAddItemText(const QString& text) { addItemText_ = text; }
  void setPriceIncludesTax(bool withTax);
  bool addItemShown() const { return addItemShown_; }
  // The chip's place inside the item cell, in header coordinates.
  QRect addItemChipRect() const;
  // "With Tax ▾" or "Without Tax ▾".
  QString taxChoiceText() const;

 signals:
  void scanClicked();
  void voiceClicked();
  void addItemClicked();
  void taxChoiceClicked();
  void columnsClicked();

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sizeHint() const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QRect chipRectIn(const QRect& section) const;

  bool addItemShown_ = true;
  QString addItemText_;
  bool priceIncludesTax_ = true;
  int pressed_ = -1;
};

}  // namespace zelk
