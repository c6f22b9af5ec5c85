/*
 * Builds a centred column of symbol, bold heading and optional muted help line, all in the
 * constructor; nothing can be changed afterwards, so a different message needs a new view.
 */
#include "widgets/empty_state_view.h"

#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zelk {

EmptyStateView::EmptyStateView(Symbol symbol, const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("emptyState"));
  auto* layout = new QVBoxLayout(this);
  // This stretch and its twin at the end share the spare height equally, which keeps the column in
  // the middle.
  layout->addStretch(1);
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(symbol, theme::kMutedText, 44, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("emptyStateTitle"));
  heading->setAlignment(Qt::AlignCenter);
  heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
  layout->addWidget(icon);
  layout->addWidget(heading);
  if (!text.isEmpty()) {
    auto* line = new QLabel(text);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    theme::setRole(line, "muted");
    layout->addWidget(line);
  }
  layout->addStretch(1);
}

}  // namespace zelk

#include "moc_empty_state_view.cpp"
