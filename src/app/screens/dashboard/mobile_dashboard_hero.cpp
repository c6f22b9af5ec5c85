// The narrow dashboard's hero header (period, receivable and payable, quick links) and its tab bar.
#include "screens/dashboard/mobile_dashboard_body.h"

#include "providers/app_provider.h"
#include "screens/dashboard/daily_due_reminder_modal.h"
#include "screens/dashboard/mobile_dashboard_body_parts.h"
#include "screens/dashboard/dashboard_document_actions.h"
#include "screens/dashboard/dashboard_parties_model.h"
#include "screens/dashboard/dashboard_transactions_model.h"
#include "screens/dashboard/online_order_card.h"
#include "screens/dashboard/online_orders_poll.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/shared/online_order_checks.h"
#include "widgets/bottom_sheet.h"
#include "widgets/card_list_view.h"
#include "widgets/date_filter_modal.h"
#include "widgets/heading_spacing.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {

namespace {

// Tied to the margins and radii in buildTabBar(): 48 less the outer margins of 4 and 4 leaves a
// track of 40, and the track's margins of 3 and 3 leave 34 for the buttons, which is their minimum
// height. Change one and the others have to follow.
constexpr int kMobileTabBarHeight = 48;

// The tab bar's track; the raised segment follows its buttons when it is laid out again.
class TabTrack : public QFrame {
 public:
  // The callback is called without an empty check, so a real function has to be passed.
  explicit TabTrack(std::function<void()> laidOut) : laidOut_(std::move(laidOut)) {}

 protected:
  // Qt hands a resize to the widget's layout before the widget's own handler runs, so the buttons
  // already have their new geometry when laidOut_ asks for it. Without this call the raised
  // segment would keep its old place after the window changes width, as no layout manages it.
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    laidOut_();
  }

 private:
  std::function<void()> laidOut_;
};

}  // namespace

// Builds the header once and keeps in ui_ the widgets whose content changes later. The revenue,
// receive, pay and banner labels start out empty and are meant to be filled through those
// pointers, so a rebuild of the figures needs no new widgets. ui_ has to exist before the call.
// The returned widget has no parent yet: the caller takes it over, for example through
// HeroClip::hold(), which reparents it.
QWidget* MobileDashboardBody::buildHero() {
  auto* hero = new QWidget;
  hero->setObjectName(QStringLiteral("mobile:hero"));
  auto* v = new QVBoxLayout(hero);
  v->setContentsMargins(12, 10, 12, 6);
  v->setSpacing(8);

  // Both banners are built whether or not there is something to announce, and their visibility is
  // not decided here. Showing or hiding one posts a layout request to the hero, which HeroClip
  // listens for to correct its own height.
  ui_->broadcast = new QFrame;
  ui_->broadcast->setObjectName(QStringLiteral("mobile:broadcast"));
  // The object names contain a colon, which in a style sheet selector starts a pseudo-state such
  // as ":hover". The backslash makes it part of the name; without it the rule would not match this
  // frame. Naming the frame also keeps the border off the labels inside, as QLabel is itself a
  // QFrame.
  ui_->broadcast->setStyleSheet(QStringLiteral("QFrame#mobile\\:broadcast { background: #EEF2FF; border: 1px solid #C7D2FE; border-radius: 10px; }"));
  auto* b = new QHBoxLayout(ui_->broadcast);
  auto* mega = new QLabel;
  // The pixmap is drawn for the pixel ratio the body has at build time, so that it stays sharp on
  // a scaled display.
  mega->setPixmap(symbolPixmap(Symbol::megaphone, theme::kIndigo, 18, devicePixelRatioF()));
  b->addWidget(mega);
  ui_->broadcastText = mobile_body::bodyText({}, QStringLiteral("color: #312E81; font-weight: 600;"), QStringLiteral("mobile:broadcastText"));
  // Wrapping makes the hero's height depend on its width, which is why HeroClip::heroHeight() asks
  // heightForWidth() before it falls back to the size hint.
  ui_->broadcastText->setWordWrap(true);
  b->addWidget(ui_->broadcastText, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("mobile:broadcastClose"), 14);
  // The click only tells the state that the notice is dismissed; the frame is not hidden here.
  connect(close, &QToolButton::clicked, this, [this] { state_.dismissBroadcastNotice(); });
  b->addWidget(close);
  v->addWidget(ui_->broadcast);

  // ClickFrame holds a plain std::function, not a signal connection, so Qt does not drop the
  // callback when the body goes away. The guarded pointer turns null then, and each callback that
  // uses it tests it first.
  QPointer<MobileDashboardBody> self(this);
  ui_->orderBanner = new mobile_body::ClickFrame([self] {
    if (!self || !self->ctx_.hooks.openOnlineStore) return;
    OnlineOrdersPoll* orders = self->ctx_.orders;
    // The store page may finish long after the tap, when the poll no longer exists. The guard is
    // therefore taken now and tested when the page reports back. A null ctx_.orders gives a null
    // guard as well, so no fetch is tried in that case.
    QPointer<QObject> poll(orders);
    self->ctx_.hooks.openOnlineStore([poll, orders] {
      if (poll) orders->fetch();
    });
  });
  ui_->orderBanner->setObjectName(QStringLiteral("mobile:orderBanner"));
  ui_->orderBanner->setStyleSheet(QStringLiteral("QFrame#mobile\\:orderBanner { background: #ECFDF5; border: 1px solid #A7F3D0; border-radius: 10px; }"));
  auto* o = new QHBoxLayout(ui_->orderBanner);
  auto* shop = new QLabel;
  shop->setPixmap(symbolPixmap(Symbol::store, theme::kSuccess, 22, devicePixelRatioF()));
  o->addWidget(shop);
  auto* ot = new QVBoxLayout;
  auto* otop = new QHBoxLayout;
  ui_->orderBannerTitle = mobile_body::bodyText({}, QStringLiteral("font-weight: 800; color: #065F46;"), QStringLiteral("mobile:orderBannerTitle"));
  otop->addWidget(ui_->orderBannerTitle);
  otop->addWidget(mobile_body::bodyText(QStringLiteral("ACTION NEEDED"),
                       QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 1px 6px; font-size: 9px; font-weight: 800;")
                           .arg(theme::kSuccess.name())));
  otop->addStretch(1);
  ot->addLayout(otop);
  ot->addWidget(mobile_body::bodyText(QStringLiteral("Tap to review & 1-Click Convert to Sale Invoice"), QStringLiteral("color: #047857; font-size: 11px;")));
  o->addLayout(ot, 1);
  auto* arrow = new QLabel;
  arrow->setPixmap(symbolPixmap(Symbol::chevronRight, QColor("#065F46"), 18, devicePixelRatioF()));
  o->addWidget(arrow);
  v->addWidget(ui_->orderBanner);

  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("mobile:revenueCard"));
  // The QLabel rule reaches all labels inside the card, and a label's own style sheet wins where
  // the two disagree. The revenue figure and the two amounts set only a font and so take their
  // white from here, while the captions bring their own grey.
  card->setStyleSheet(QStringLiteral("QFrame#mobile\\:revenueCard { border-radius: 18px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                     " stop:0 #0A2540, stop:1 #1E3A8A); } QLabel { color: white; background: transparent; }"));
  auto* c = new QVBoxLayout(card);
  c->setContentsMargins(16, 14, 16, 12);
  c->setSpacing(8);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* first = new QHBoxLayout;
  first->addWidget(mobile_body::bodyText(QStringLiteral("●"), QStringLiteral("color: #34D399; font-size: 9px;")));
  // Upper-cased once and kept, because the label and headingSpacing() have to work on the same
  // text.
  const QString revenue = state_.tr(QStringLiteral("total_revenue")).toUpper();
  first->addWidget(mobile_body::bodyText(
      revenue, QStringLiteral("color: #CBD5E1; font-size: 11px; font-weight: 800;") + headingSpacing(revenue)));
  // Gets an icon but no text here; the chosen period's name is left for later through
  // ui_->heroPeriod.
  ui_->heroPeriod = new QToolButton;
  ui_->heroPeriod->setObjectName(QStringLiteral("mobile:periodChip"));
  ui_->heroPeriod->setIcon(symbolIcon(Symbol::calendar, Qt::white, 12));
  ui_->heroPeriod->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ui_->heroPeriod->setCursor(Qt::PointingHandCursor);
  ui_->heroPeriod->setStyleSheet(QStringLiteral("QToolButton { color: white; background: rgba(255,255,255,0.14); border: none;"
                                                " border-radius: 10px; padding: 2px 8px; font-size: 11px; font-weight: 700; }"));
  connect(ui_->heroPeriod, &QToolButton::clicked, this, [this] { choosePeriod(); });
  first->addWidget(ui_->heroPeriod);
  first->addStretch(1);
  left->addLayout(first);
  ui_->revenue = mobile_body::bodyText({}, QStringLiteral("font-size: 28px; font-weight: 800;"), QStringLiteral("mobile:revenue"));
  left->addWidget(ui_->revenue);
  top->addLayout(left, 1);
  auto* actions = new QVBoxLayout;
  ui_->sendDues = new QPushButton(symbolIcon(Symbol::chat, Qt::white, 14), state_.tr(QStringLiteral("send_dues")));
  ui_->sendDues->setObjectName(QStringLiteral("mobile:sendDues"));
  ui_->sendDues->setCursor(Qt::PointingHandCursor);
  ui_->sendDues->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 14px;"
                                              " padding: 5px 12px; font-weight: 800; }")
                                   .arg(theme::kSuccess.name()));
  connect(ui_->sendDues, &QPushButton::clicked, this, [this] { openDueReminder(); });
  actions->addWidget(ui_->sendDues);
  auto* insights = new QPushButton(symbolIcon(Symbol::analytics, Qt::white, 14), state_.tr(QStringLiteral("insights")));
  insights->setObjectName(QStringLiteral("mobile:insights"));
  insights->setCursor(Qt::PointingHandCursor);
  insights->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255,255,255,0.16); color: white; border: none;"
                                         " border-radius: 14px; padding: 5px 12px; font-weight: 700; }"));
  connect(insights, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function throws, so an opener that was not supplied has to be skipped.
    if (ctx_.hooks.mobile.openInsights) ctx_.hooks.mobile.openInsights();
  });
  actions->addWidget(insights);
  actions->addStretch(1);
  top->addLayout(actions);
  c->addLayout(top);

  auto* strip = new QFrame;
  strip->setObjectName(QStringLiteral("mobile:strip"));
  strip->setStyleSheet(QStringLiteral("QFrame#mobile\\:strip { background: rgba(255,255,255,0.10); border-radius: 12px; }"));
  auto* s = new QHBoxLayout(strip);
  s->setContentsMargins(8, 6, 8, 6);
  // Builds one half of the strip, the tile, caption and amount, and makes the whole area
  // clickable. The value parameter is a reference to a pointer, so the new label lands directly in
  // ui_->receive or ui_->pay. The lambda captures locals by reference and must not outlive this
  // method; the run callback is moved into the frame and does live on.
  const auto half = [&](const char* name, Symbol symbol, const QColor& colour, const QString& key, QLabel*& value,
                        std::function<void()> run) {
    auto* h = new mobile_body::ClickFrame(std::move(run));
    h->setObjectName(QString::fromLatin1(name));
    auto* l = new QHBoxLayout(h);
    l->setContentsMargins(4, 2, 4, 2);
    auto* tile = new QLabel;
    tile->setFixedSize(28, 28);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(theme::rgba(colour, 0.25)));
    tile->setPixmap(symbolPixmap(symbol, colour, 16, devicePixelRatioF()));
    l->addWidget(tile);
    auto* t = new QVBoxLayout;
    t->setSpacing(0);
    t->addWidget(mobile_body::bodyText(state_.tr(key), QStringLiteral("color: #CBD5E1; font-size: 10px; font-weight: 700;")));
    // The amount's object name is derived from the half's name, so "mobile:receive" gives
    // "mobile:receive:value".
    value = mobile_body::bodyText({}, QStringLiteral("font-size: 14px; font-weight: 800;"), QString::fromLatin1(name) + QStringLiteral(":value"));
    t->addWidget(value);
    l->addLayout(t, 1);
    // Both halves get the same stretch, so they share evenly what the one pixel divider leaves.
    s->addWidget(h, 1);
  };
  half("mobile:receive", Symbol::chevronDown, QColor("#34D399"), QStringLiteral("you_will_receive"), ui_->receive,
       [self] { if (self) self->showReceivables(); });
  auto* divider = new QFrame;
  divider->setFixedWidth(1);
  divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.25);"));
  s->addWidget(divider);
  half("mobile:pay", Symbol::chevronUp, QColor("#F87171"), QStringLiteral("you_will_pay"), ui_->pay,
       [self] { if (self) self->showPayables(); });
  c->addWidget(strip);
  v->addWidget(card);

  // Same guard as for the order banner: this frame also stores a plain callback.
  auto* promo = new mobile_body::ClickFrame([self] {
    if (self && self->ctx_.hooks.mobile.openCompanionApp) self->ctx_.hooks.mobile.openCompanionApp();
  });
  promo->setObjectName(QStringLiteral("mobile:staffApp"));
  promo->setStyleSheet(QStringLiteral("QFrame#mobile\\:staffApp { background: white; border: 1px solid %1; border-radius: 12px; }")
                           .arg(theme::kBorder.name()));
  auto* p = new QHBoxLayout(promo);
  p->setContentsMargins(10, 6, 10, 6);
  auto* pi = new QLabel;
  pi->setPixmap(symbolPixmap(Symbol::people, QColor("#0D9488"), 22, devicePixelRatioF()));
  p->addWidget(pi);
  auto* pt = new QVBoxLayout;
  pt->setSpacing(0);
  auto* pname = new QHBoxLayout;
  pname->addWidget(mobile_body::bodyText(QStringLiteral("ZelkBooks Staff"), QStringLiteral("font-weight: 800; color: %1;").arg(theme::kText.name())));
  pname->addWidget(mobile_body::bodyText(QStringLiteral("STAFF APP"),
                        QStringLiteral("background: #CCFBF1; color: #0F766E; border-radius: 7px; padding: 1px 6px; font-size: 9px; font-weight: 800;")));
  pname->addStretch(1);
  pt->addLayout(pname);
  pt->addWidget(mobile_body::bodyText(QStringLiteral("Manage Staff Punch-in, Leaves & Payroll"), QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name())));
  p->addLayout(pt, 1);
  p->addWidget(mobile_body::bodyText(QStringLiteral("Get App"), QStringLiteral("color: #0F766E; font-weight: 800;")));
  v->addWidget(promo);
  return hero;
}

// Builds the track, the raised segment and the two buttons, and stores them in ui_ for
// placeTabThumb(). It makes no Motion and chooses no tab; it only wires each button to setTab().
QWidget* MobileDashboardBody::buildTabBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("mobile:tabBar"));
  bar->setFixedHeight(kMobileTabBarHeight);
  theme::setRole(bar, "page");
  // The bar paints its own background, so content passing beneath it does not show through.
  bar->setAutoFillBackground(true);
  auto* outer = new QHBoxLayout(bar);
  outer->setContentsMargins(12, 4, 12, 4);
  // Laying the track out again repeats the last position from ui_->tabAt, so a resize in the
  // middle of a slide keeps the segment's share of the way. The callback reads ui_->tabs, which
  // the loop below has filled by the time the track gets its first layout.
  auto* track = new TabTrack([this] { placeTabThumb(ui_->tabAt); });
  track->setObjectName(QStringLiteral("mobile:tabTrack"));
  track->setStyleSheet(QStringLiteral("QFrame#mobile\\:tabTrack { background: #E2E8F0; border-radius: 20px; }"));
  // A child of the track, like the buttons, so their geometries share one coordinate system. It is
  // deliberately not added to the layout, which would give it a column of its own beside the
  // buttons.
  ui_->tabThumb = new QFrame(track);
  ui_->tabThumb->setObjectName(QStringLiteral("mobile:tabThumb"));
  ui_->tabThumb->setStyleSheet(QStringLiteral("QFrame#mobile\\:tabThumb { background: white; border: 1px solid #CBD5E1;"
                                              " border-radius: 17px; }"));
  auto* h = new QHBoxLayout(track);
  h->setContentsMargins(3, 3, 3, 3);
  h->setSpacing(3);
  // The order fixes the tab numbers: the index is passed to setTab() and has to agree with
  // MobilePageState::tab, 0 for transactions and 1 for parties.
  const std::pair<Symbol, QString> tabs[] = {{Symbol::receipt, QStringLiteral("transactions")},
                                             {Symbol::people, QStringLiteral("customers_and_parties")}};
  for (int i = 0; i < 2; ++i) {
    // "&" would otherwise mark a shortcut letter.
    auto* b = new QPushButton(symbolIcon(tabs[i].first, theme::kPrimary, 16),
                              literalAmpersands(state_.tr(tabs[i].second)));
    b->setObjectName(QStringLiteral("tab:%1").arg(i));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(34);
    connect(b, &QPushButton::clicked, this, [this, i] { setTab(i); });
    ui_->tabs[i] = b;
    // Equal stretch keeps both tabs equally wide whatever the length of their translated texts.
    h->addWidget(b, 1);
  }
  outer->addWidget(track);
  return bar;
}

// Places the segment between the two buttons: 0 is exactly over the first, 1 exactly over the
// second. Each of x, y, width and height is mixed on its own and rounded. With buttons at x 3 and
// 153, a position of 0.5 gives 3 + 150 * 0.5 = 78. The position is stored first, so that a later
// layout can repeat it. Both buttons must already exist.
void MobileDashboardBody::placeTabThumb(double at) {
  ui_->tabAt = at;
  const QRect from = ui_->tabs[0]->geometry(), to = ui_->tabs[1]->geometry();
  auto mix = [at](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * at)); };
  ui_->tabThumb->setGeometry(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                             mix(from.height(), to.height()));
  // Keeps the segment behind its siblings; on top it would cover the buttons' text and take their
  // clicks.
  ui_->tabThumb->lower();
}

QWidget* MobileDashboardBody::tabThumb() const { return ui_->tabThumb; }

// Needs ui_->tabMotion to be set, as it is dereferenced without a check.
int MobileDashboardBody::tabSlideMs() const { return ui_->tabMotion->durationMs(); }

}  // namespace zelk
