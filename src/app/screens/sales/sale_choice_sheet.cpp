/*
 * Stacks an optional title and flat, full-width buttons in the sheet's body. The owner creates the
 * sheet and then adds entries in the order they should appear; the height follows from what the
 * panel's layout holds.
 */
#include "screens/sales/sale_choice_sheet.h"

#include "widgets/plain_label.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

SaleChoiceSheet::SaleChoiceSheet(QWidget* window, const QString& heading, const QString& objectName)
    : BottomSheet(window, 0.7, 600) {
  setObjectName(objectName);
  if (!heading.isEmpty()) {
    auto* title = new QLabel(heading);
    theme::setRole(title, "title");
    body()->addWidget(title);
  }
}

QPushButton* SaleChoiceSheet::addEntry(const QString& text, std::function<void()> action, const QColor& ink) {
  auto* entry = new QPushButton(literalAmpersands(text));
  entry->setObjectName(objectName() + QStringLiteral(":entry"));
  entry->setFlat(true);
  entry->setCursor(Qt::PointingHandCursor);
  entry->setMinimumHeight(40);
  entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 4px; border: none;"
                                      " border-bottom: 1px solid %1; color: %2; font-size: %3px; }")
                           .arg(theme::kBorder.name(), (ink.isValid() ? ink : theme::kText).name())
                           .arg(theme::kFontBody + 1));
  // Closing comes first so that a dialog opened by the action does not have to compete with the
  // sheet. An empty action makes an entry that only closes.
  connect(entry, &QPushButton::clicked, this, [this, action = std::move(action)] {
    dismiss();
    if (action) action();
  });
  body()->addWidget(entry);
  // One more button changes the height needed, so the panel is laid out again for each entry.
  layoutPanel();
  return entry;
}

// A layout whose parts do not depend on the width answers -1 to heightForWidth; its size hint is
// used then.
int SaleChoiceSheet::contentHeight(int width) const {
  return panel()->layout()->heightForWidth(width) > 0 ? panel()->layout()->heightForWidth(width)
                                                       : panel()->layout()->sizeHint().height();
}

}  // namespace zelk

#include "moc_sale_choice_sheet.cpp"
