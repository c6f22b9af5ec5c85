/*
 * Builds the widgets shared by the register screens and folds refresh requests together. build()
 * must run first, because it creates the heading, the tabs and the stack that the other layout
 * methods use. Lists and the empty text then become pages of the stack in the order they are
 * added. Refreshing is separate: scheduleRefresh() arms a zero-delay timer that runs the owner's
 * callback, and the owner calls refreshing() to clear it.
 */
#include "screens/cash_bank/tabbed_register_frame.h"

#include "core/utils/clock.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace zelk {

TabbedRegisterFrame::TabbedRegisterFrame(TimerSource& timers, std::function<void()> refresh)
    : timers_(timers), refresh_(std::move(refresh)) {}

// Defined here because the header only declares TimerHandle, and unique_ptr needs the complete
// type to destroy it.
TabbedRegisterFrame::~TabbedRegisterFrame() = default;

void TabbedRegisterFrame::build(QVBoxLayout* root, const Texts& texts, std::function<void()> add) {
  root->setContentsMargins(16, 12, 16, 12);
  root->setSpacing(10);
  head_ = new QHBoxLayout;
  title_ = new QLabel(texts.title);
  title_->setObjectName(texts.titleName);
  theme::setRole(title_, "heading");
  add_ = new QPushButton(symbolIcon(Symbol::plus, Qt::white, 16), texts.addText);
  add_->setObjectName(texts.addName);
  theme::setRole(add_, "primary");
  head_->addWidget(title_);
  head_->addStretch(1);
  head_->addWidget(add_);
  root->addLayout(head_);
  // The button is also the connection's context, so the callback is dropped together with the
  // button.
  QObject::connect(add_, &QPushButton::clicked, add_, std::move(add));

  tabs_ = new QTabBar;
  tabs_->setObjectName(texts.tabsName);
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(true);
  tabs_->setDrawBase(false);
  for (const QString& tab : texts.tabs) tabs_->addTab(tab);
  root->addWidget(tabs_);

  stack_ = new QStackedWidget;
  // The stretch gives the stack the height that the heading and tabs leave over.
  root->addWidget(stack_, 1);
}

QListView* TabbedRegisterFrame::addCardList(const QString& objectName, QAbstractItemModel* model) {
  auto* cards = new QListView;
  cards->setObjectName(objectName);
  cards->setModel(model);
  cards->setFrameShape(QFrame::NoFrame);
  cards->setSelectionMode(QAbstractItemView::NoSelection);
  cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cards->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  stack_->addWidget(cards);
  return cards;
}

QLabel* TabbedRegisterFrame::addEmptyText(const QString& text, const QString& objectName) {
  auto* empty = new QLabel(text);
  empty->setObjectName(objectName);
  empty->setAlignment(Qt::AlignCenter);
  theme::setRole(empty, "muted");
  stack_->addWidget(empty);
  return empty;
}

void TabbedRegisterFrame::applyHead(bool wide) {
  title_->setVisible(wide);
  add_->setSizePolicy(wide ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Item 1 is the spacer and item 2 the button, in the order build() added them. Adding an item
  // before them would shift these indexes.
  head_->setStretch(1, wide ? 1 : 0);
  head_->setStretch(2, wide ? 0 : 1);
}

void TabbedRegisterFrame::scheduleRefresh() {
  // Three requests before the timer fires lead to one refresh.
  if (pending_ && pending_->isActive()) return;
  pending_ = timers_.singleShot(0, [this] { refresh_(); });
}

// With the handle gone, the next scheduleRefresh() arms a new timer, even when the refresh was
// called directly.
void TabbedRegisterFrame::refreshing() { pending_.reset(); }

QRect paintCardFrame(QPainter* painter, const QRect& rect) {
  // A row of 400 by 100 at the origin gives a card of 376 by 88 at (12, 6). Adjoining rows leave
  // 12 pixels between their cards.
  const QRect card = rect.adjusted(12, 6, -12, -6);
  painter->setPen(theme::kBorder);
  painter->setBrush(theme::kSurface);
  painter->drawRoundedRect(card, theme::kRadius, theme::kRadius);
  return card;
}

}  // namespace zelk
