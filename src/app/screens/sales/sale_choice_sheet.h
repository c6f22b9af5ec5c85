#pragma once

#include "widgets/bottom_sheet.h"

#include <QColor>

#include <functional>

class QPushButton;

namespace zelk {

// A short list of choices rising from the bottom of the window, under a heading. Each entry
// first closes the sheet and then runs its action.
class SaleChoiceSheet : public BottomSheet {
  Q_OBJECT
 public:
  SaleChoiceSheet(QWidget* window, const QString& heading, const QString& objectName);
  QPushButton* addEntry(const QString& text, std::function<void()> action, const QColor& ink = QColor());

 protected:
  int contentHeight(int width) const override;
};

}  // namespace zelk
