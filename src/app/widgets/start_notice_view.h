#pragma once

#include <QWidget>

namespace zelk {

// What the window shows instead of the books when they cannot be opened at start: a heading,
// the reason, and one button that ends the program. It offers nothing that would write.
class StartNoticeView : public QWidget {
 public:
  StartNoticeView(const QString& title, const QString& text, QWidget* parent = nullptr);
};

}  // namespace zelk
