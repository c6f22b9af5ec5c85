#pragma once

#include <QFrame>
#include <QWidget>

class QVBoxLayout;

namespace zelk {

// A panel that rises from the bottom of a window over a dimmed scrim. The scrim takes every
// click, so the screen behind is not usable while the sheet is open; a click on it or Escape
// closes the sheet, which then deletes itself.
class BottomSheet : public QWidget {
  Q_OBJECT
 public:
  // `heightFraction` of the window's height (0 … 1), at most `maxWidth` wide and centred.
  BottomSheet(QWidget* window, double heightFraction, int maxWidth = 900);
  QVBoxLayout* body() const { return body_; }
  QFrame* panel() const { return panel_; }
  void open();
  void dismiss();
  double heightFraction() const { return heightFraction_; }
  // A new share of the window's height (0.1 … 1), applied at once when open.
  void setHeightFraction(double fraction);

 signals:
  void closed();

 protected:
  // The panel's height at `width` when it needs less than the window's share; a sheet that
  // returns 0 (the default) always takes its whole share.
  virtual int contentHeight(int width) const;
  // Places the panel again, for a sheet whose content height changed while it is open.
  void layoutPanel();

  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  double heightFraction_;
  int maxWidth_;
  QFrame* panel_;
  QVBoxLayout* body_;
  bool closing_ = false;
};

}  // namespace zelk
