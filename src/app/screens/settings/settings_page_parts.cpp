/*
 * Builds the small widgets that settings pages share: rules, info marks, titled columns and text
 * fields with a pencil. Widgets are returned without a parent, so the caller has to place them in
 * a layout or they are never freed.
 */
#include "screens/settings/settings_page_parts.h"

#include "widgets/elided_label.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"
#include "widgets/tx_section_title.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

// Only the thickness is fixed; the length follows the surrounding layout.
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

// The layout installs itself on `column`, which must not have a layout yet. The stretch after the
// title keeps title and mark together on the left.
QVBoxLayout* settingsSectionColumn(QWidget* column, const QString& title, bool info, int spacing) {
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(16, 12, 16, 16);
  layout->setSpacing(spacing);
  auto* head = new QHBoxLayout;
  head->addWidget(new TxSectionTitle(title));
  if (info) head->addWidget(infoMark());
  head->addStretch(1);
  layout->addLayout(head);
  layout->addWidget(settingsRule());
  return layout;
}

// `text` must not be null, as the new label is written through it. The label and pencil let mouse
// events through, so a click anywhere in the frame reaches the button.
QPushButton* pencilField(ElidedLabel** text, const QMargins& margins, int spacing) {
  auto* button = new QPushButton;
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: %2px; background: %3; }")
                            .arg(theme::kBorder.name())
                            .arg(theme::kRadiusSmall)
                            .arg(theme::kSurface.name()));
  auto* inside = new QHBoxLayout(button);
  inside->setContentsMargins(margins);
  // A negative spacing, the default, keeps the style's own; 0 really means no gap.
  if (spacing >= 0) inside->setSpacing(spacing);
  *text = new ElidedLabel;
  (*text)->setAttribute(Qt::WA_TransparentForMouseEvents);
  inside->addWidget(*text, 1);
  auto* pencil = new QLabel(QStringLiteral("✎"));
  pencil->setAttribute(Qt::WA_TransparentForMouseEvents);
  inside->addWidget(pencil);
  return button;
}

}  // namespace zelk
