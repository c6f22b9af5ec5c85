/*
 * Shows the state's notices as cards in two lists, one with all of them and one with the unread
 * ones. The constructor builds the header, the menu, the tabs and the pager once; rebuild() then
 * rewrites the counts and refills both lists whenever the state reports a change. The card and
 * menu handlers alter only the state and leave the lists alone, so what the user sees follows from
 * the next rebuild(). Each card sits in a slot that paints the swipe band while the card is
 * dragged aside.
 */
#include "screens/shell/zelk_notification_sheet.h"

#include "providers/app_provider.h"
#include "widgets/slide_pager.h"
#include "widgets/swipe_gesture.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {
namespace {

struct KindLook {
  Symbol symbol;
  QColor color;
};

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later. lowStock breaks out to the last return, which also gives a value for a number outside the
// enum.
KindLook lookOf(ZelkNotificationType type) {
  switch (type) {
    case ZelkNotificationType::paymentDue: return {Symbol::rupee, theme::kDanger};
    case ZelkNotificationType::adminBroadcast: return {Symbol::megaphone, theme::kIndigo};
    case ZelkNotificationType::lowStock: break;
  }
  return {Symbol::box, theme::kWarning};
}

// Where a notice card stands; while the card is dragged aside the band shows behind it.
class NoticeSlot : public QWidget {
 public:
  // With no margins the layout rests the card at x = 0, the position paintEvent() takes to mean
  // "not dragged". Adding the card to the layout also makes it a child of the slot, so deleting
  // the slot deletes the card.
  explicit NoticeSlot(QFrame* card) : card_(card) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
  }
  // Moves the card out of its place in the layout without telling the layout; carry(0) is what
  // puts it back. The whole slot is repainted because the uncovered part changes with each step.
  void carry(int travel) {
    card_->move(travel, 0);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // At rest the card covers the whole slot, so there is no band to paint.
    if (card_->x() == 0) return;
    QPainter painter(this);
    paintSwipeBand(painter, rect(), font(), SwipeBand::light, 12);
  }

 private:
  QFrame* card_;
};

}  // namespace

QString ZelkNotificationSheet::timeText(const QDateTime& time) {
  // The locale is fixed to English so that month names and AM/PM do not change with the PC's
  // language. AP turns "hh" into a 12-hour clock: 21:05 is written as 09:05 PM.
  return QLocale(QLocale::English).toString(time, QStringLiteral("hh:mm AP, dd MMM"));
}

// The order matters at the end: rebuild() writes to countLine_, menuButton_, tabs_ and both
// lists_, so it may run only after they exist. `timers` is not kept; only the pager gets it.
ZelkNotificationSheet::ZelkNotificationSheet(AppProvider& state, TimerSource& timers, QWidget* window,
                                             std::function<void(const QString&)> openTarget)
    : BottomSheet(window, 0.78), state_(state), openTarget_(std::move(openTarget)) {
  setObjectName(QStringLiteral("zelkNotificationSheet"));
  auto* header = new QHBoxLayout;
  auto* bell = new QLabel;
  bell->setPixmap(symbolPixmap(Symbol::bell, theme::kPrimary, 26, devicePixelRatioF()));
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Notifications & Alerts"));
  theme::setRole(title, "heading");
  countLine_ = new QLabel;
  countLine_->setObjectName(QStringLiteral("notificationCount"));
  theme::setRole(countLine_, "muted");
  titles->addWidget(title);
  titles->addWidget(countLine_);
  menuButton_ = new QToolButton;
  menuButton_->setObjectName(QStringLiteral("notificationMenu"));
  theme::setRole(menuButton_, "icon");
  menuButton_->setIcon(symbolIcon(Symbol::dots, theme::kText));
  menuButton_->setPopupMode(QToolButton::InstantPopup);
  // Qt draws a small arrow on a button that has a menu; this hides it so that only the dots show.
  menuButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  // setMenu() does not take ownership, so the button is made the menu's parent to have it deleted
  // with the button.
  auto* menu = new QMenu(menuButton_);
  menu->addAction(QStringLiteral("Mark all as read"), this, [this] { state_.markAllNotificationsAsRead(); })
      ->setObjectName(QStringLiteral("read_all"));
  auto* clear = menu->addAction(QStringLiteral("Clear all"), this, [this] { state_.clearNotifications(); });
  clear->setObjectName(QStringLiteral("clear_all"));
  clear->setIcon(symbolIcon(Symbol::trash, theme::kDanger));
  menuButton_->setMenu(menu);
  header->addWidget(bell);
  header->addLayout(titles, 1);
  header->addWidget(menuButton_);
  body()->addLayout(header);

  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("notificationTabs"));
  // The tabs start without text because rebuild() writes it together with the counts.
  tabs_->addTab(QString());
  tabs_->addTab(QString());
  tabs_->setExpanding(true);
  body()->addWidget(tabs_);
  pages_ = new SlidePager(state_.clock(), timers);
  pages_->setObjectName(QStringLiteral("notificationLists"));
  // `list` is a reference into lists_, so the assignment below fills the member. The order fixes
  // the meaning: lists_[0] is page 0 under the "All" tab, lists_[1] is page 1 under "Unread".
  for (auto*& list : lists_) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    list = new QVBoxLayout(content);
    list->setSpacing(8);
    scroll->setWidget(content);
    pages_->addPage(scroll);
  }
  body()->addWidget(pages_, 1);
  // This connection and the next keep the tabs and the pager in step in both directions. The test
  // ends the circle: a swipe sets the tab, and the tab change that follows finds the pager already
  // on that page.
  connect(tabs_, &QTabBar::currentChanged, pages_, [this](int tab) {
    if (tab != pages_->page()) pages_->moveTo(tab);
  });
  connect(pages_, &SlidePager::pageChanged, tabs_, &QTabBar::setCurrentIndex);
  connect(&state_, &AppProvider::changed, this, &ZelkNotificationSheet::rebuild);
  rebuild();
}

// With five notices of which two are unread, the texts read "5 updates active", "All (5)" and
// "Unread (2)". The menu is hidden when there is nothing to mark or clear.
void ZelkNotificationSheet::rebuild() {
  const auto& notices = state_.zelkNotifications();
  const int all = static_cast<int>(notices.size());
  const int unread = state_.unreadNotificationCount();
  countLine_->setText(QString::number(all) + " updates active");
  menuButton_->setVisible(all > 0);
  tabs_->setTabText(0, QStringLiteral("All (%1)").arg(all));
  tabs_->setTabText(1, QStringLiteral("Unread (%1)").arg(unread));
  fill(lists_[0], false);
  fill(lists_[1], true);
}

void ZelkNotificationSheet::fill(QVBoxLayout* list, bool unreadOnly) {
  // takeAt() hands the item over, so it is deleted here, but that does not delete its widget. The
  // widget goes through deleteLater() because a refill can start from a click on a button inside
  // that very card, which must outlive its own signal. Stretches have no widget and need only the
  // delete.
  while (QLayoutItem* item = list->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  int shown = 0;
  for (const auto& notice : state_.zelkNotifications()) {
    if (unreadOnly && notice.isRead) continue;
    list->addWidget(card(notice));
    ++shown;
  }
  // Counts the cards put in this list, not the notices in the state: with three notices that are
  // all read, the "Unread" list shows this note while "All" shows three cards. The stretch here
  // and the one at the end centre the note vertically.
  if (shown == 0) {
    list->addStretch(1);
    auto* bell = new QLabel;
    bell->setObjectName(QStringLiteral("noNotificationsBell"));
    bell->setFixedSize(72, 72);
    bell->setAlignment(Qt::AlignCenter);
    // A radius of 36 is half of the fixed 72, which makes the background a circle.
    bell->setStyleSheet(QStringLiteral("background: %1; border-radius: 36px;").arg(theme::kBorder.lighter(104).name()));
    bell->setPixmap(symbolPixmap(Symbol::bellOff, theme::kMutedText, 34, devicePixelRatioF()));
    list->addWidget(bell, 0, Qt::AlignHCenter);
    auto* empty = new QLabel(QStringLiteral("No notifications here"));
    empty->setObjectName(QStringLiteral("noNotifications"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    list->addWidget(empty);
    auto* upToDate = new QLabel(QStringLiteral("Everything is up to date."));
    upToDate->setObjectName(QStringLiteral("noNotificationsLine"));
    upToDate->setAlignment(Qt::AlignCenter);
    theme::setRole(upToDate, "muted");
    list->addWidget(upToDate);
  }
  // Below cards this stretch takes the spare height, so that a few cards stay at the top instead
  // of spreading out.
  list->addStretch(1);
}

// Builds the card and returns the slot around it, which is what the list must hold. `notice` is a
// reference into the state's list and is read only while the card is built.
QWidget* ZelkNotificationSheet::card(const ZelkNotification& notice) {
  const KindLook look = lookOf(notice.type);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("notice_") + notice.id);
  card->setCursor(Qt::PointingHandCursor);
  // The rule names this one frame by its id. QLabel is a QFrame too, so a plain "QFrame" rule
  // would draw the border and background around the labels inside the card as well.
  card->setStyleSheet(notice.isRead
                          ? QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
                                .arg(card->objectName(), theme::kBorder.name())
                          : QStringLiteral("QFrame#%1 { background: %2; border: 1.4px solid %3; border-radius: 12px; }")
                                .arg(card->objectName(), theme::rgba(theme::tint(look.color, 0.10), 0.6),
                                     theme::rgba(look.color, 0.35)));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 10, 10, 10);
  auto* icon = new QLabel;
  icon->setFixedSize(40, 40);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; border: none;")
                          .arg(theme::tint(look.color, 0.16).name()));
  icon->setPixmap(symbolPixmap(look.symbol, look.color, 22, devicePixelRatioF()));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  auto* titleRow = new QHBoxLayout;
  auto* title = new QLabel(notice.title);
  title->setObjectName(QStringLiteral("noticeTitle"));
  title->setStyleSheet(QStringLiteral("border: none; background: transparent; font-weight: %1;")
                           .arg(notice.isRead ? 600 : 800));
  titleRow->addWidget(title);
  if (!notice.isRead) {
    auto* dot = new QLabel;
    dot->setObjectName(QStringLiteral("unreadDot"));
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px; border: none;").arg(look.color.name()));
    titleRow->addWidget(dot);
  }
  titleRow->addStretch(1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("dismiss"));
  close->setIcon(symbolIcon(Symbol::close, theme::kMutedText, 14));
  close->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
  // The handlers run later, when the state may have changed its list, so they hold a copy of the
  // id rather than the reference.
  const QString id = notice.id;
  connect(close, &QToolButton::clicked, this, [this, id] { state_.dismissNotification(id); });
  titleRow->addWidget(close);
  text->addLayout(titleRow);
  auto* message = new QLabel(notice.message);
  message->setWordWrap(true);
  message->setStyleSheet(QStringLiteral("border: none; background: transparent; color: %1;").arg(theme::kMutedText.name()));
  text->addWidget(message);
  auto* bottom = new QHBoxLayout;
  auto* time = new QLabel(timeText(notice.timestamp));
  time->setStyleSheet(QStringLiteral("border: none; background: transparent; color: %1; font-size: 11px;")
                          .arg(theme::kMutedText.name()));
  bottom->addWidget(time);
  bottom->addStretch(1);
  // This is only a label without a handler; opening the page is done by the tap on the card.
  if (notice.targetPage) {
    auto* view = new QLabel(QStringLiteral("View ›"));
    view->setStyleSheet(QStringLiteral("border: none; background: transparent; color: %1; font-weight: 700;")
                            .arg(look.color.name()));
    bottom->addWidget(view);
  }
  text->addLayout(bottom);
  row->addLayout(text, 1);
  const std::optional<QString> target = notice.targetPage;
  auto* slot = new NoticeSlot(card);
  slot->setObjectName(QStringLiteral("noticeSlot_") + notice.id);
  // A drag moves the card within its slot, a drop returns it to rest, and a completed swipe
  // dismisses the notice through the same call as the close button.
  auto* swipe = new SwipeGesture(card, SwipeGesture::Way::towardsStart);
  connect(swipe, &SwipeGesture::dragged, slot, &NoticeSlot::carry);
  connect(swipe, &SwipeGesture::dropped, slot, [slot] { slot->carry(0); });
  connect(swipe, &SwipeGesture::swiped, this, [this, id] { state_.dismissNotification(id); });
  // The notice is marked as read whether or not it has a page. openTarget_ is copied before
  // dismiss(), so that the call after it does not depend on a member of a sheet that is closing. A
  // target other than the three named here just closes the sheet.
  connect(swipe, &SwipeGesture::tapped, this, [this, id, target] {
    state_.markNotificationAsRead(id);
    auto open = openTarget_;
    dismiss();
    if (target && (*target == "items" || *target == "parties" || *target == "backup") && open) open(*target);
  });
  return slot;
}

}  // namespace zelk

#include "moc_zelk_notification_sheet.cpp"
