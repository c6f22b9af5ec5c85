#pragma once

#include <QLabel>

class QAbstractButton;

namespace zelk {

// One line of plain text cut with an ellipsis at whatever width it is given; the whole text
// stays in fullText(), and is the tooltip while it is cut. It asks for the whole text's width
// but makes do with minimumWidth(), so a long text never widens the row it stands in.
class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);
  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void elide();
  QString full_;
};

// Keeps `button` showing `text` cut with an ellipsis to the room its box leaves, less what its
// own child widgets (a badge, an arrow) cover at its right; the whole text is the tooltip while
// it is cut. The button then asks for no more width than its minimum. With `lines` 2 a text too
// long for one line is broken at a blank onto a second before anything is cut.
void keepButtonTextElided(QAbstractButton* button, const QString& text, int lines = 1);
// The whole text `button` was last given by keepButtonTextElided; its own text (a doubled "&"
// read as one) when it was given none.
QString buttonFullText(const QAbstractButton* button);

}  // namespace zelk
