/*
 * Builds a centred card with a heading, a reason that can be selected for copying, and a button
 * that closes the window. Everything happens in the constructor and nothing is updated later. The
 * order matters for the labels: they get their roles first and are measured afterwards, so that
 * the card is tall enough for the wrapped text.
 */
#include "widgets/start_notice_view.h"

#include "widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

StartNoticeView::StartNoticeView(const QString& title, const QString& text, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("startNotice"));
  theme::setRole(this, "page");
  // A QWidget subclass does not paint a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  auto* outer = new QVBoxLayout(this);
  // This stretch and the equal one after the card centre it vertically.
  outer->addStretch(1);
  auto* card = new QFrame;
  theme::setRole(card, "card");
  // A fixed width lets the wrapped texts take the height they need.
  card->setFixedWidth(520);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(28, 24, 28, 24);
  layout->setSpacing(theme::kSpacing * 2);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("startNoticeTitle"));
  theme::setRole(heading, "heading");
  heading->setWordWrap(true);
  auto* reason = new QLabel(text);
  reason->setObjectName(QStringLiteral("startNoticeText"));
  reason->setWordWrap(true);
  reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("startNoticeClose"));
  theme::setRole(close, "primary");
  close->setDefault(true);
  // window() is looked up at the click, so it closes whichever top-level window holds the view by
  // then.
  connect(close, &QPushButton::clicked, this, [this] { window()->close(); });
  // The outer layout gives the card its size hint, which does not follow the wrapped height.
  const int textWidth = 520 - 2 * 28;
  for (QLabel* label : {heading, reason}) {
    // Applies the style's font before measuring; the height would otherwise be that of the
    // unstyled text. The width measured for is 520 less 28 on each side, 464.
    label->ensurePolished();
    label->setMinimumHeight(label->heightForWidth(textWidth));
  }
  layout->addWidget(heading);
  layout->addWidget(reason);
  layout->addWidget(close, 0, Qt::AlignRight);
  outer->addWidget(card, 0, Qt::AlignHCenter);
  outer->addStretch(1);
}

}  // namespace zelk
