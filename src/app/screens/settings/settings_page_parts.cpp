#include "screens/settings/settings_page_parts.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QLabel>

namespace zelk {

QFrame* settingsRule(bool vertical) {
  auto* line = new QFrame;
  if (vertical)
    line->setFixedWidth(1);
  else
    line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::kBorder.name()));
  return line;
}

QLabel* infoMark() {
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::info, theme::kMutedText, 14));
  return mark;
}

}  // namespace zelk
