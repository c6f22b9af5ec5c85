#pragma once

#include <QColor>
#include <QLabel>

namespace zelk {

// A small rounded label of few characters ("LIVE", "3/5", a count).
class Badge : public QLabel {
  Q_OBJECT
 public:
  explicit Badge(const QString& text, const QColor& background = QColor("#DC2626"), QWidget* parent = nullptr);
  // A count for a symbol's corner: "9+" from 10 on, nothing at 0.
  static QString countText(int count);
};

}  // namespace zelk
