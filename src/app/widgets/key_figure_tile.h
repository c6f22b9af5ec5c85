#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

namespace zelk {

// One key figure of a page: a caption, a large value and an optional note below it.
class KeyFigureTile : public QFrame {
  Q_OBJECT
 public:
  KeyFigureTile(const QString& caption, const QString& value, const QColor& accent, QWidget* parent = nullptr);
  void setValue(const QString& value);
  void setNote(const QString& note);
  // The value in `colour` at `pixelSize` (the page's default: dark text at 22 px).
  void setValueStyle(const QColor& colour, int pixelSize);
  QString value() const;
  // The width that shows the caption, the value and the note whole. The caption gives way to a
  // narrow tile and so counts for nothing in sizeHint(); whoever arranges tiles asks this.
  int wholeWidth() const;

 private:
  QLabel* caption_;
  QLabel* value_;
  QLabel* note_;
};

}  // namespace zelk
