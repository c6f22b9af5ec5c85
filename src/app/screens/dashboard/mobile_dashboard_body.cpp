#include "screens/dashboard/mobile_dashboard_body.h"

#include "providers/app_provider.h"
#include "screens/dashboard/daily_due_reminder_modal.h"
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
#include "widgets/message_bar.h"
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

namespace zelk {

namespace {

constexpr int kTabBarHeight = 48;
constexpr int kTrailing = 80;
constexpr int kPeriodChipWidth = 85;

QLabel* bodyText(const QString& t, const QString& style, const QString& name = {}) {
  auto* l = new QLabel(t);
  l->setTextFormat(Qt::PlainText);
  l->setStyleSheet(style);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

QString chipStyle(bool on) {
  return on ? QStringLiteral("QPushButton, QToolButton { background: %1; color: white; border: none; border-radius: 15px;"
                             " padding: 5px 12px; font-weight: 700; }")
                  .arg(theme::kPrimary.name())
            : QStringLiteral("QPushButton, QToolButton { background: white; color: %1; border: 1px solid %2;"
                             " border-radius: 15px; padding: 5px 12px; font-weight: 600; }")
                  .arg(theme::kText.name(), theme::kBorder.name());
}

// A frame that reports clicks: the hero's halves, banners and tiles.
class ClickFrame : public QFrame {
 public:
  explicit ClickFrame(std::function<void()> run) : run_(std::move(run)) { setCursor(Qt::PointingHandCursor); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && run_) run_();
  }

 private:
  std::function<void()> run_;
};

// A sheet of plain entries under a title; an entry closes the sheet, then acts.
BottomSheet* entrySheet(QWidget* window, const QString& name, const QString& title,
                        const std::vector<std::tuple<QString, QString, std::function<void()>>>& entries) {
  auto* sheet = new BottomSheet(window, 0.6, 560);
  sheet->setObjectName(name);
  sheet->body()->addWidget(bodyText(title, QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(theme::kText.name()),
                                name + QStringLiteral(":title")));
  QPointer<QWidget> owner(window);
  for (const auto& [entryName, label, run] : entries) {
    auto* b = new QPushButton(label);
    b->setObjectName(entryName);
    b->setFlat(true);
    b->setMinimumHeight(44);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 8px; font-size: 14px; color: %1; border: none; }"
                                    " QPushButton:hover { background: %2; border-radius: 8px; }")
                         .arg(theme::kText.name(), theme::kBackground.name()));
    auto action = run;
    QObject::connect(b, &QPushButton::clicked, sheet, [sheet, owner, action] {
      sheet->dismiss();
      if (owner && action) QTimer::singleShot(0, owner, action);
    });
    sheet->body()->addWidget(b);
  }
  sheet->body()->addStretch(1);
  return sheet;
}

}  // namespace

struct MobileDashboardBody::Parts {
  QScrollArea* single = nullptr;
  QVBoxLayout* singleColumn = nullptr;
  QWidget* nested = nullptr;
  QVBoxLayout* nestedColumn = nullptr;
  QWidget* heroClip = nullptr;

  QWidget* hero = nullptr;
  QFrame* broadcast = nullptr;
  QLabel* broadcastText = nullptr;
  QFrame* orderBanner = nullptr;
  QLabel* orderBannerTitle = nullptr;
  QToolButton* heroPeriod = nullptr;
  QLabel* revenue = nullptr;
  QPushButton* sendDues = nullptr;
  QLabel* receive = nullptr;
  QLabel* pay = nullptr;

  QWidget* tabBar = nullptr;
  QPushButton* tabs[2] = {nullptr, nullptr};
  QStackedWidget* pages = nullptr;

  QLineEdit* txnSearch = nullptr;
  QToolButton* txnPeriod = nullptr;
  std::vector<std::pair<QString, QPushButton*>> chips;
  QLabel* txnCount = nullptr;
  QLabel* txnFigure = nullptr;
  QStackedWidget* txnBody = nullptr;  // list, empty text, orders
  QLabel* txnEmpty = nullptr;
  QWidget* orders = nullptr;
  QVBoxLayout* orderRows = nullptr;
  QScrollArea* ordersScroll = nullptr;

  QLineEdit* partySearch = nullptr;
  QToolButton* partyFilter = nullptr;
  QToolButton* partySort = nullptr;
  QWidget* filterLine = nullptr;
  QLabel* filterText = nullptr;
  QStackedWidget* partyBody = nullptr;
  QWidget* partyEmpty = nullptr;

  QToolButton* fabPlus = nullptr;
  QPushButton* fabParty = nullptr;
  QWidget* fabPair = nullptr;
};

MobileDashboardBody::MobileDashboardBody(AppProvider& state, MobilePageState& page, Context context, QWidget* parent)
    : QWidget(parent), state_(state), page_(page), ctx_(std::move(context)), ui_(std::make_unique<Parts>()) {
  setObjectName(QStringLiteral("mobileDashboard"));
  theme::setRole(this, "page");
  setAutoFillBackground(true);
  documents_ = new DashboardDocumentActions(state_, this, ctx_.hooks);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  ui_->single = new QScrollArea;
  ui_->single->setObjectName(QStringLiteral("mobile:singleScroll"));
  ui_->single->setWidgetResizable(true);
  ui_->single->setFrameShape(QFrame::NoFrame);
  auto* singleContent = new QWidget;
  theme::setRole(singleContent, "page");
  ui_->singleColumn = new QVBoxLayout(singleContent);
  ui_->singleColumn->setContentsMargins(0, 0, 0, kTrailing);
  ui_->singleColumn->setSpacing(6);
  ui_->single->setWidget(singleContent);
  outer->addWidget(ui_->single);

  ui_->nested = new QWidget;
  ui_->nested->setObjectName(QStringLiteral("mobile:nested"));
  ui_->nestedColumn = new QVBoxLayout(ui_->nested);
  ui_->nestedColumn->setContentsMargins(0, 0, 0, 0);
  ui_->nestedColumn->setSpacing(0);
  ui_->heroClip = new QWidget;
  ui_->heroClip->setLayout(new QVBoxLayout);
  ui_->heroClip->layout()->setContentsMargins(0, 0, 0, 0);
  ui_->nestedColumn->addWidget(ui_->heroClip);
  outer->addWidget(ui_->nested);

  ui_->hero = buildHero();
  ui_->tabBar = buildTabBar();
  ui_->pages = new QStackedWidget;
  ui_->pages->addWidget(buildTransactionsPage());
  ui_->pages->addWidget(buildPartiesPage());
  // The tab bodies give way to the window: their lists scroll.
  ui_->pages->setMinimumSize(1, 1);
  buildFloatingButtons();
  ui_->pages->setCurrentIndex(page_.tab);
  arrange();
}

MobileDashboardBody::~MobileDashboardBody() = default;

bool MobileDashboardBody::allowed(const QString& module, const QString& action, const QString& refusal) {
  return ctx_.allowed ? ctx_.allowed(module, action, refusal) : state_.canAccess(module, action);
}

// ---- Hero header ---------------------------------------------------------------------------

QWidget* MobileDashboardBody::buildHero() {
  auto* hero = new QWidget;
  hero->setObjectName(QStringLiteral("mobile:hero"));
  auto* v = new QVBoxLayout(hero);
  v->setContentsMargins(12, 10, 12, 6);
  v->setSpacing(8);

  ui_->broadcast = new QFrame;
  ui_->broadcast->setObjectName(QStringLiteral("mobile:broadcast"));
  ui_->broadcast->setStyleSheet(QStringLiteral("QFrame#mobile\\:broadcast { background: #EEF2FF; border: 1px solid #C7D2FE; border-radius: 10px; }"));
  auto* b = new QHBoxLayout(ui_->broadcast);
  auto* mega = new QLabel;
  mega->setPixmap(symbolPixmap(Symbol::megaphone, theme::kIndigo, 18, devicePixelRatioF()));
  b->addWidget(mega);
  ui_->broadcastText = bodyText({}, QStringLiteral("color: #312E81; font-weight: 600;"), QStringLiteral("mobile:broadcastText"));
  ui_->broadcastText->setWordWrap(true);
  b->addWidget(ui_->broadcastText, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("mobile:broadcastClose"), 14);
  connect(close, &QToolButton::clicked, this, [this] { state_.dismissBroadcastNotice(); });
  b->addWidget(close);
  v->addWidget(ui_->broadcast);

  QPointer<MobileDashboardBody> self(this);
  ui_->orderBanner = new ClickFrame([self] {
    if (!self || !self->ctx_.hooks.openOnlineStore) return;
    OnlineOrdersPoll* orders = self->ctx_.orders;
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
  ui_->orderBannerTitle = bodyText({}, QStringLiteral("font-weight: 800; color: #065F46;"), QStringLiteral("mobile:orderBannerTitle"));
  otop->addWidget(ui_->orderBannerTitle);
  otop->addWidget(bodyText(QStringLiteral("ACTION NEEDED"),
                       QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 1px 6px; font-size: 9px; font-weight: 800;")
                           .arg(theme::kSuccess.name())));
  otop->addStretch(1);
  ot->addLayout(otop);
  ot->addWidget(bodyText(QStringLiteral("Tap to review & 1-Click Convert to Sale Invoice"), QStringLiteral("color: #047857; font-size: 11px;")));
  o->addLayout(ot, 1);
  auto* arrow = new QLabel;
  arrow->setPixmap(symbolPixmap(Symbol::chevronRight, QColor("#065F46"), 18, devicePixelRatioF()));
  o->addWidget(arrow);
  v->addWidget(ui_->orderBanner);

  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("mobile:revenueCard"));
  card->setStyleSheet(QStringLiteral("QFrame#mobile\\:revenueCard { border-radius: 18px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                     " stop:0 #0A2540, stop:1 #1E3A8A); } QLabel { color: white; background: transparent; }"));
  auto* c = new QVBoxLayout(card);
  c->setContentsMargins(16, 14, 16, 12);
  c->setSpacing(8);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* first = new QHBoxLayout;
  first->addWidget(bodyText(QStringLiteral("●"), QStringLiteral("color: #34D399; font-size: 9px;")));
  first->addWidget(bodyText(state_.tr(QStringLiteral("total_revenue")).toUpper(),
                        QStringLiteral("color: #CBD5E1; font-size: 11px; font-weight: 800; letter-spacing: 1px;")));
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
  ui_->revenue = bodyText({}, QStringLiteral("font-size: 28px; font-weight: 800;"), QStringLiteral("mobile:revenue"));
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
  const auto half = [&](const char* name, Symbol symbol, const QColor& colour, const QString& key, QLabel*& value,
                        std::function<void()> run) {
    auto* h = new ClickFrame(std::move(run));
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
    t->addWidget(bodyText(state_.tr(key), QStringLiteral("color: #CBD5E1; font-size: 10px; font-weight: 700;")));
    value = bodyText({}, QStringLiteral("font-size: 14px; font-weight: 800;"), QString::fromLatin1(name) + QStringLiteral(":value"));
    t->addWidget(value);
    l->addLayout(t, 1);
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

  auto* promo = new ClickFrame([self] {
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
  pname->addWidget(bodyText(QStringLiteral("ZelkBooks Staff"), QStringLiteral("font-weight: 800; color: %1;").arg(theme::kText.name())));
  pname->addWidget(bodyText(QStringLiteral("STAFF APP"),
                        QStringLiteral("background: #CCFBF1; color: #0F766E; border-radius: 7px; padding: 1px 6px; font-size: 9px; font-weight: 800;")));
  pname->addStretch(1);
  pt->addLayout(pname);
  pt->addWidget(bodyText(QStringLiteral("Manage Staff Punch-in, Leaves & Payroll"), QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name())));
  p->addLayout(pt, 1);
  p->addWidget(bodyText(QStringLiteral("Get App"), QStringLiteral("color: #0F766E; font-weight: 800;")));
  v->addWidget(promo);
  return hero;
}

QWidget* MobileDashboardBody::buildTabBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("mobile:tabBar"));
  bar->setFixedHeight(kTabBarHeight);
  theme::setRole(bar, "page");
  bar->setAutoFillBackground(true);
  auto* outer = new QHBoxLayout(bar);
  outer->setContentsMargins(12, 4, 12, 4);
  auto* track = new QFrame;
  track->setObjectName(QStringLiteral("mobile:tabTrack"));
  track->setStyleSheet(QStringLiteral("QFrame#mobile\\:tabTrack { background: #E2E8F0; border-radius: 20px; }"));
  auto* h = new QHBoxLayout(track);
  h->setContentsMargins(3, 3, 3, 3);
  h->setSpacing(3);
  const std::pair<Symbol, QString> tabs[] = {{Symbol::receipt, QStringLiteral("transactions")},
                                             {Symbol::people, QStringLiteral("customers_and_parties")}};
  for (int i = 0; i < 2; ++i) {
    // "&" would otherwise mark a shortcut letter.
    auto* b = new QPushButton(symbolIcon(tabs[i].first, theme::kPrimary, 16),
                              state_.tr(tabs[i].second).replace(QLatin1Char('&'), QStringLiteral("&&")));
    b->setObjectName(QStringLiteral("tab:%1").arg(i));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(34);
    connect(b, &QPushButton::clicked, this, [this, i] { setTab(i); });
    ui_->tabs[i] = b;
    h->addWidget(b, 1);
  }
  outer->addWidget(track);
  return bar;
}

// ---- Transactions tab ----------------------------------------------------------------------

QWidget* MobileDashboardBody::buildTransactionsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("mobile:transactions"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 4, 0, 0);
  v->setSpacing(6);
  ui_->txnSearch = new QLineEdit;
  ui_->txnSearch->setObjectName(QStringLiteral("txn:search"));
  ui_->txnSearch->setPlaceholderText(state_.tr(QStringLiteral("search_transactions")));
  ui_->txnSearch->setClearButtonEnabled(true);
  ui_->txnSearch->setMinimumHeight(38);
  connect(ui_->txnSearch, &QLineEdit::textChanged, this, [this](const QString& t) { setSearch(t); });
  auto* searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(12, 0, 12, 0);
  searchRow->addWidget(ui_->txnSearch);
  v->addLayout(searchRow);

  auto* chipScroll = new QScrollArea;
  chipScroll->setFrameShape(QFrame::NoFrame);
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setWidgetResizable(true);
  chipScroll->setFixedHeight(40);
  auto* chipRow = new QWidget;
  theme::setRole(chipRow, "page");
  auto* chips = new QHBoxLayout(chipRow);
  chips->setContentsMargins(12, 2, 12, 2);
  chips->setSpacing(6);
  ui_->txnPeriod = new QToolButton;
  ui_->txnPeriod->setObjectName(QStringLiteral("txn:period"));
  ui_->txnPeriod->setCursor(Qt::PointingHandCursor);
  connect(ui_->txnPeriod, &QToolButton::clicked, this, [this] { choosePeriod(); });
  chips->addWidget(ui_->txnPeriod);
  for (const auto& [key, labelKey] : mobile_dashboard::txnChips()) {
    auto* b = new QPushButton(state_.tr(labelKey));
    b->setObjectName(QStringLiteral("chip:") + key);
    b->setCursor(Qt::PointingHandCursor);
    const QString k = key;
    connect(b, &QPushButton::clicked, this, [this, k] { setTxnFilter(k); });
    ui_->chips.emplace_back(key, b);
    chips->addWidget(b);
  }
  chips->addStretch(1);
  chipScroll->setWidget(chipRow);
  v->addWidget(chipScroll);

  auto* summary = new QHBoxLayout;
  summary->setContentsMargins(14, 0, 14, 0);
  ui_->txnCount = bodyText({}, QStringLiteral("color: %1; font-size: 11px; font-weight: 800;").arg(theme::kMutedText.name()),
                       QStringLiteral("txn:count"));
  ui_->txnFigure = bodyText({}, QStringLiteral("color: %1; font-size: 12px; font-weight: 800;").arg(theme::kText.name()),
                        QStringLiteral("txn:figure"));
  summary->addWidget(ui_->txnCount);
  summary->addStretch(1);
  summary->addWidget(ui_->txnFigure);
  v->addLayout(summary);

  ui_->txnBody = new QStackedWidget;
  txnModel_ = new DashboardTransactionsModel(this);
  txnList_ = new CardListView(kTrailing);
  txnList_->setObjectName(QString::fromLatin1(kTransactionsKey));
  txnList_->setModel(txnModel_);
  txnList_->setUniformItemSizes(true);
  txnList_->setFrameShape(QFrame::NoFrame);
  txnList_->setMouseTracking(true);
  auto* delegate = new TransactionCardDelegate(txnList_);
  txnList_->setItemDelegate(delegate);
  connect(delegate, &TransactionCardDelegate::activated, this, [this](int row, int part) { activateCard(row, part); });
  connect(txnList_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    page_.scroll[QString::fromLatin1(kTransactionsKey)] = value;
    if (page_.tab == 0) collapseHero(value);
  });
  ui_->txnBody->addWidget(txnList_);
  ui_->txnEmpty = bodyText(QStringLiteral("No transactions found"), QStringLiteral("color: %1; padding: 30px;").arg(theme::kMutedText.name()),
                       QStringLiteral("txn:empty"));
  ui_->txnEmpty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  ui_->txnBody->addWidget(ui_->txnEmpty);

  ui_->ordersScroll = new QScrollArea;
  ui_->ordersScroll->setObjectName(QString::fromLatin1(kOrdersKey));
  ui_->ordersScroll->setWidgetResizable(true);
  ui_->ordersScroll->setFrameShape(QFrame::NoFrame);
  ui_->orders = new QWidget;
  theme::setRole(ui_->orders, "page");
  ui_->orderRows = new QVBoxLayout(ui_->orders);
  ui_->orderRows->setContentsMargins(12, 4, 12, kTrailing);
  ui_->ordersScroll->setWidget(ui_->orders);
  ui_->txnBody->addWidget(ui_->ordersScroll);
  v->addWidget(ui_->txnBody, 1);
  return page;
}

// ---- Parties tab ---------------------------------------------------------------------------

QWidget* MobileDashboardBody::buildPartiesPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("mobile:parties"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(12, 4, 12, 0);
  v->setSpacing(8);

  auto* links = new QFrame;
  links->setObjectName(QStringLiteral("party:quickLinks"));
  links->setStyleSheet(QStringLiteral("QFrame#party\\:quickLinks { background: white; border: 1px solid %1; border-radius: 14px; }")
                           .arg(theme::kBorder.name()));
  auto* l = new QVBoxLayout(links);
  l->setContentsMargins(12, 8, 12, 8);
  l->addWidget(bodyText(state_.tr(QStringLiteral("quick_links")), QStringLiteral("font-weight: 800; color: %1;").arg(theme::kText.name())));
  auto* row = new QHBoxLayout;
  const auto link = [&](const char* name, const QColor& tile, Symbol symbol, const QColor& colour, const QString& label,
                        std::function<void()> run) {
    auto* item = new ClickFrame(std::move(run));
    item->setObjectName(QString::fromLatin1(name));
    auto* iv = new QVBoxLayout(item);
    iv->setContentsMargins(0, 0, 0, 0);
    iv->setSpacing(3);
    auto* square = new QLabel;
    square->setFixedSize(44, 44);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(tile.name()));
    square->setPixmap(symbolPixmap(symbol, colour, 22, devicePixelRatioF()));
    iv->addWidget(square, 0, Qt::AlignHCenter);
    iv->addWidget(bodyText(label, QStringLiteral("color: %1; font-size: 11px;").arg(theme::kText.name())), 0, Qt::AlignHCenter);
    row->addWidget(item, 1);
  };
  QPointer<MobileDashboardBody> self(this);
  link("quick:network", QColor("#EEF2FF"), Symbol::sync, theme::kIndigo, QStringLiteral("Network"),
       [self] { if (self) self->showNetworkDialog(); });
  link("quick:statements", QColor("#ECFDF5"), Symbol::document, theme::kSuccess, QStringLiteral("Party State..."),
       [self] { if (self) self->showPartyStatementsSheet(); });
  link("quick:settings", QColor("#FFF7ED"), Symbol::gear, theme::kWarning, QStringLiteral("Party Settin..."),
       [self] { if (self) self->showPartySettingsSheet(); });
  link("quick:more", QColor("#F1F5F9"), Symbol::chevronRight, theme::kMutedText, state_.tr(QStringLiteral("show_all")),
       [self] { if (self) self->showMoreOptionsSheet(); });
  l->addLayout(row);
  v->addWidget(links);

  auto* search = new QFrame;
  search->setObjectName(QStringLiteral("party:searchRow"));
  search->setFixedHeight(42);
  search->setStyleSheet(QStringLiteral("QFrame#party\\:searchRow { background: white; border: 1px solid %1; border-radius: 12px; }")
                            .arg(theme::kBorder.name()));
  auto* s = new QHBoxLayout(search);
  s->setContentsMargins(10, 0, 4, 0);
  auto* glass = new QLabel;
  glass->setPixmap(symbolPixmap(Symbol::search, theme::kMutedText, 16, devicePixelRatioF()));
  s->addWidget(glass);
  ui_->partySearch = new QLineEdit;
  ui_->partySearch->setObjectName(QStringLiteral("party:search"));
  ui_->partySearch->setPlaceholderText(state_.tr(QStringLiteral("search_any_party")));
  ui_->partySearch->setClearButtonEnabled(true);
  ui_->partySearch->setFrame(false);
  connect(ui_->partySearch, &QLineEdit::textChanged, this, [this](const QString& t) { setSearch(t); });
  s->addWidget(ui_->partySearch, 1);
  ui_->partyFilter = symbolButton(Symbol::listNumbered, QStringLiteral("Filter Parties"), QStringLiteral("party:filter"), 18);
  connect(ui_->partyFilter, &QToolButton::clicked, this, [this] { showPartyFilterSheet(); });
  s->addWidget(ui_->partyFilter);
  ui_->partySort = symbolButton(Symbol::dots, QStringLiteral("Sort"), QStringLiteral("party:sort"), 18);
  ui_->partySort->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(ui_->partySort);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    menu->clear();
    const std::pair<QString, QString> sorts[] = {{QStringLiteral("Recent"), QStringLiteral("Recent Activity ")},
                                                 {QStringLiteral("Name"), QStringLiteral("Sort by Name (A-Z) ")},
                                                 {QStringLiteral("Balance"), QStringLiteral("Sort by Balance ")}};
    for (const auto& [value, label] : sorts) {
      QAction* a = menu->addAction(label + (page_.partySort == value ? QStringLiteral("✓") : QString()));
      a->setData(value);
      const QString chosen = value;
      connect(a, &QAction::triggered, this, [this, chosen] { setPartySort(chosen); });
    }
  });
  ui_->partySort->setMenu(menu);
  s->addWidget(ui_->partySort);
  v->addWidget(search);

  ui_->filterLine = new QWidget;
  auto* f = new QHBoxLayout(ui_->filterLine);
  f->setContentsMargins(4, 0, 0, 0);
  ui_->filterText = bodyText({}, QStringLiteral("color: %1; font-size: 12px;").arg(theme::kMutedText.name()), QStringLiteral("party:filterLine"));
  f->addWidget(ui_->filterText);
  f->addStretch(1);
  auto* clear = new QPushButton(QStringLiteral("Clear"));
  clear->setObjectName(QStringLiteral("party:clearFilter"));
  clear->setFlat(true);
  connect(clear, &QPushButton::clicked, this, [this] { setPartyFilter(QStringLiteral("All")); });
  f->addWidget(clear);
  v->addWidget(ui_->filterLine);

  ui_->partyBody = new QStackedWidget;
  partyModel_ = new DashboardPartiesModel(this);
  partyList_ = new CardListView(kTrailing);
  partyList_->setObjectName(QString::fromLatin1(kPartiesKey));
  partyList_->setModel(partyModel_);
  partyList_->setUniformItemSizes(true);
  partyList_->setMouseTracking(true);
  partyList_->setItemDelegate(new DashboardPartyDelegate(partyList_));
  partyList_->setStyleSheet(QStringLiteral("QListView { background: white; border: 1px solid %1; border-radius: 14px; }")
                                .arg(theme::kBorder.name()));
  connect(partyList_, &QListView::clicked, this, [this](const QModelIndex& index) { openPartyRow(index.row()); });
  connect(partyList_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    page_.scroll[QString::fromLatin1(kPartiesKey)] = value;
    if (page_.tab == 1) collapseHero(value);
  });
  ui_->partyBody->addWidget(partyList_);
  ui_->partyEmpty = new QFrame;
  ui_->partyEmpty->setObjectName(QStringLiteral("party:empty"));
  auto* e = new QVBoxLayout(ui_->partyEmpty);
  auto* people = new QLabel;
  people->setAlignment(Qt::AlignCenter);
  people->setPixmap(symbolPixmap(Symbol::people, QColor("#94A3B8"), 40, devicePixelRatioF()));
  e->addWidget(people);
  auto* none = bodyText(QStringLiteral("No parties found"), QStringLiteral("color: %1; font-weight: 700;").arg(theme::kMutedText.name()));
  none->setAlignment(Qt::AlignCenter);
  e->addWidget(none);
  auto* add = new QPushButton(QStringLiteral("+ Add New Party"));
  add->setObjectName(QStringLiteral("party:addEmpty"));
  theme::setRole(add, "primary");
  connect(add, &QPushButton::clicked, this, [this] { addParty(); });
  e->addWidget(add, 0, Qt::AlignHCenter);
  e->addStretch(1);
  ui_->partyBody->addWidget(ui_->partyEmpty);
  v->addWidget(ui_->partyBody, 1);
  return page;
}

void MobileDashboardBody::buildFloatingButtons() {
  ui_->fabPlus = new QToolButton(this);
  ui_->fabPlus->setObjectName(QStringLiteral("fab:plus"));
  ui_->fabPlus->setIcon(symbolIcon(Symbol::plus, Qt::white, 20));
  ui_->fabPlus->setFixedSize(44, 44);
  ui_->fabPlus->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 22px; }").arg(theme::kPrimary.name()));
  connect(ui_->fabPlus, &QToolButton::clicked, this, [this] {
    if (ctx_.create) ctx_.create(QStringLiteral("sale"));
  });
  ui_->fabParty = new QPushButton(symbolIcon(Symbol::person, Qt::white, 18), state_.tr(QStringLiteral("add_party")), this);
  ui_->fabParty->setObjectName(QStringLiteral("fab:addParty"));
  ui_->fabParty->setFixedHeight(48);
  ui_->fabParty->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 24px; padding: 0 18px; font-weight: 800; }")
                                   .arg(theme::kPrimary.name()));
  connect(ui_->fabParty, &QPushButton::clicked, this, [this] { addParty(); });
  ui_->fabPair = new QWidget(this);
  ui_->fabPair->setObjectName(QStringLiteral("fab:pair"));
  auto* h = new QHBoxLayout(ui_->fabPair);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(10);
  auto* purchase = new QPushButton(symbolIcon(Symbol::bag, theme::kPrimary, 18), state_.tr(QStringLiteral("add_purchase")));
  purchase->setObjectName(QStringLiteral("fab:purchase"));
  purchase->setFixedHeight(48);
  purchase->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 2px solid %1; border-radius: 24px; font-weight: 800; }")
                              .arg(theme::kPrimary.name()));
  connect(purchase, &QPushButton::clicked, this, [this] {
    if (ctx_.create) ctx_.create(QStringLiteral("purchase"));
  });
  auto* sale = new QPushButton(symbolIcon(Symbol::plus, Qt::white, 18), state_.tr(QStringLiteral("add_new_sale")));
  sale->setObjectName(QStringLiteral("fab:sale"));
  sale->setFixedHeight(48);
  sale->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 24px; font-weight: 800; }")
                          .arg(theme::kPrimary.name()));
  connect(sale, &QPushButton::clicked, this, [this] {
    if (ctx_.create) ctx_.create(QStringLiteral("sale"));
  });
  h->addWidget(purchase, 4);
  h->addWidget(sale, 5);
}

// ---- Arrangement ---------------------------------------------------------------------------

void MobileDashboardBody::arrange() {
  // Before it is shown the size is Qt's default, not the window's.
  const bool single = isVisible() && height() < kShortHeight;
  if (arranged_ && single == single_) return;
  arranged_ = true;
  single_ = single;
  keepScroll(txnList_, QString::fromLatin1(kTransactionsKey));
  keepScroll(partyList_, QString::fromLatin1(kPartiesKey));
  if (single_) {
    ui_->singleColumn->addWidget(ui_->hero);
    ui_->singleColumn->addWidget(ui_->tabBar);
    ui_->singleColumn->addWidget(ui_->pages);
    ui_->singleColumn->addStretch(1);
    ui_->nested->hide();
    ui_->single->show();
  } else {
    // Remove the stretch the single arrangement left.
    while (ui_->singleColumn->count() > 0) delete ui_->singleColumn->takeAt(0);
    ui_->heroClip->layout()->addWidget(ui_->hero);
    ui_->nestedColumn->addWidget(ui_->tabBar);
    ui_->nestedColumn->addWidget(ui_->pages, 1);
    ui_->single->hide();
    ui_->nested->show();
  }
  for (CardListView* list : {txnList_, partyList_}) {
    // No bar beside the cards (as on a phone): a bar shown as needed would make the trailing
    // space decide its own visibility and lay the list out forever.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!single_) {
      list->setMinimumHeight(0);
      list->setMaximumHeight(QWIDGETSIZE_MAX);
    }
  }
  heroHidden_ = false;
  ui_->heroClip->setVisible(!single_);
  shrinkWrap();
  restoreScroll(txnList_, QString::fromLatin1(kTransactionsKey));
  restoreScroll(partyList_, QString::fromLatin1(kPartiesKey));
  placeFloatingButtons();
}

void MobileDashboardBody::collapseHero(int offset) {
  if (single_) return;
  // The hero scrolls away once the list is scrolled and comes back at its top. Hiding it
  // lengthens the list's view; a list too short to stay scrolled then keeps the hero.
  const QListView* list = page_.tab == 0 ? static_cast<QListView*>(txnList_) : partyList_;
  const bool hide = offset > 0 && (heroHidden_ || list->verticalScrollBar()->maximum() > 2 * ui_->hero->height());
  if (hide == heroHidden_) return;
  heroHidden_ = hide;
  ui_->heroClip->setVisible(!hide);
}

bool MobileDashboardBody::isHeroShown() const { return single_ || !heroHidden_; }

void MobileDashboardBody::shrinkWrap() {
  if (!single_) return;
  // The lists take their natural height inside the page's one scroll; they still paint only
  // the rows in view.
  const int txnRows = txnModel_->rowCount();
  txnList_->setFixedHeight(std::max(1, txnRows) * TransactionCardDelegate::kHeight + kTrailing);
  const int partyRows = partyModel_->rowCount();
  partyList_->setFixedHeight(std::max(1, partyRows) * DashboardPartyDelegate::kHeight + kTrailing);
}

void MobileDashboardBody::placeFloatingButtons() {
  const int w = width(), h = height();
  ui_->fabPlus->setVisible(single_);
  ui_->fabParty->setVisible(!single_ && page_.tab == 1);
  ui_->fabPair->setVisible(!single_ && page_.tab == 0);
  ui_->fabPlus->move(w - ui_->fabPlus->width() - 16, h - ui_->fabPlus->height() - 16);
  ui_->fabParty->adjustSize();
  ui_->fabParty->move(w - ui_->fabParty->width() - 16, h - ui_->fabParty->height() - 16);
  const int pairWidth = std::min(w - 32, 420);
  ui_->fabPair->setGeometry((w - pairWidth) / 2, h - 48 - 14, pairWidth, 48);
  for (QWidget* fab : {static_cast<QWidget*>(ui_->fabPlus), static_cast<QWidget*>(ui_->fabParty), ui_->fabPair}) fab->raise();
}

void MobileDashboardBody::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
  placeFloatingButtons();
}

void MobileDashboardBody::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  arrange();
  placeFloatingButtons();
}

void MobileDashboardBody::keepScroll(QListView* view, const QString& key) {
  if (view && !single_) page_.scroll[key] = view->verticalScrollBar()->value();
}

void MobileDashboardBody::restoreScroll(QListView* view, const QString& key) {
  if (view) view->verticalScrollBar()->setValue(page_.scroll.value(key));
}

// ---- Page state ----------------------------------------------------------------------------

void MobileDashboardBody::refresh(const dashboard::Figures& f) {
  revenue_ = f.revenue;
  receivables_ = f.receivables;
  payables_ = f.payables;
  baseStale_ = true;
  refreshChrome();
  if (page_.tab == 0) rebuildTransactions(true);
  else rebuildParties();
  refreshOrders();
}

void MobileDashboardBody::refreshChrome() {
  const auto& notice = state_.broadcastNotice();
  ui_->broadcast->setVisible(notice && !notice->isEmpty());
  ui_->broadcastText->setText(notice.value_or(QString()));
  ui_->revenue->setText(dashboard::money(revenue_));
  ui_->sendDues->setVisible(receivables_ > 0);
  ui_->receive->setText(dashboard::money(receivables_));
  ui_->pay->setText(dashboard::money(payables_));
  const ReportDateFilter period = ctx_.period ? ctx_.period() : ReportDateFilter::allTime();
  ui_->heroPeriod->setText(QFontMetrics(ui_->heroPeriod->font()).elidedText(period.label, Qt::ElideRight, kPeriodChipWidth - 24) +
                           QStringLiteral(" ▾"));
  ui_->heroPeriod->setToolTip(period.label);
  ui_->txnPeriod->setText(period.label + QStringLiteral(" ▾"));
  ui_->txnPeriod->setStyleSheet(chipStyle(period.label != QLatin1String("All Time")));
  for (const auto& [key, button] : ui_->chips) button->setStyleSheet(chipStyle(key == page_.txnFilter));
  for (int i = 0; i < 2; ++i) {
    const bool on = page_.tab == i;
    ui_->tabs[i]->setStyleSheet(on ? QStringLiteral("QPushButton { background: white; color: %1; border: none; border-radius: 17px;"
                                                    " font-weight: 800; }")
                                         .arg(theme::kPrimary.name())
                                   : QStringLiteral("QPushButton { background: transparent; color: %1; border: none; font-weight: 600; }")
                                         .arg(theme::kMutedText.name()));
  }
  ui_->pages->setCurrentIndex(page_.tab);
  ui_->partyFilter->setIcon(symbolIcon(Symbol::listNumbered, page_.partyFilter == QLatin1String("All") ? theme::kMutedText : theme::kInfo, 18));
  ui_->filterLine->setVisible(page_.partyFilter != QLatin1String("All"));
  ui_->filterText->setText(QStringLiteral("Filtered by: ") + (page_.partyFilter == QLatin1String("Receivable")
                                                                  ? QStringLiteral("You'll Get")
                                                                  : QStringLiteral("You'll Give")));
  placeFloatingButtons();
}

void MobileDashboardBody::rebuildTransactions(bool fromState) {
  if (page_.tab != 0) return;
  const ReportDateFilter period = ctx_.period ? ctx_.period() : ReportDateFilter::allTime();
  if (fromState || baseStale_) {
    base_ = mobile_dashboard::transactionRows(state_, page_.txnFilter, period);
    baseStale_ = false;
  }
  const bool orders = page_.txnFilter == mobile_dashboard::kOnlineOrders;
  const int pending = ctx_.orders ? static_cast<int>(ctx_.orders->pendingOrders().size()) : 0;
  std::vector<mobile_dashboard::TxnRow> shown = orders ? std::vector<mobile_dashboard::TxnRow>{}
                                                       : mobile_dashboard::searchRows(base_, page_.search);
  const mobile_dashboard::SummaryLine line =
      mobile_dashboard::summaryLine([this](const QString& k) { return state_.tr(k); }, page_.txnFilter, shown, pending);
  ui_->txnCount->setText(line.left);
  ui_->txnFigure->setText(line.right);
  const int offset = page_.scroll.value(QString::fromLatin1(kTransactionsKey));
  txnModel_->setRows(std::move(shown));
  shrinkWrap();
  if (!single_) txnList_->verticalScrollBar()->setValue(offset);
  ui_->txnBody->setCurrentIndex(orders ? 2 : (txnModel_->rowCount() == 0 ? 1 : 0));
}

void MobileDashboardBody::rebuildParties() {
  if (page_.tab != 1) return;
  std::vector<Party> parties = mobile_dashboard::partiesFor(state_.parties(), page_.partyFilter, page_.search);
  mobile_dashboard::sortParties(parties, page_.partySort);
  const int offset = page_.scroll.value(QString::fromLatin1(kPartiesKey));
  partyModel_->setRows(dashboardPartyRows(parties, mobile_dashboard::lastActivity(state_.invoices())));
  shrinkWrap();
  if (!single_) partyList_->verticalScrollBar()->setValue(offset);
  ui_->partyBody->setCurrentIndex(partyModel_->rowCount() == 0 ? 1 : 0);
}

void MobileDashboardBody::refreshOrders() {
  const QList<QVariantMap> pending = ctx_.orders ? ctx_.orders->pendingOrders() : QList<QVariantMap>{};
  ui_->orderBanner->setVisible(!pending.isEmpty());
  ui_->orderBannerTitle->setText(QString::number(pending.size()) + QStringLiteral(" NEW ONLINE ORDER(S)"));
  for (const auto& [key, button] : ui_->chips) {
    if (key != mobile_dashboard::kOnlineOrders) continue;
    const QString label = state_.tr(QStringLiteral("online_orders"));
    button->setText(pending.isEmpty() ? label : label + QStringLiteral("  ") + QString::number(pending.size()));
  }
  while (QLayoutItem* item = ui_->orderRows->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (pending.isEmpty()) {
    auto* none = new QWidget;
    none->setObjectName(QStringLiteral("orders:empty"));
    auto* v = new QVBoxLayout(none);
    auto* bag = new QLabel;
    bag->setAlignment(Qt::AlignCenter);
    bag->setPixmap(symbolPixmap(Symbol::bag, QColor("#94A3B8"), 40, devicePixelRatioF()));
    v->addWidget(bag);
    auto* t = bodyText(QStringLiteral("No Pending Online Orders"), QStringLiteral("color: %1; font-weight: 700;").arg(theme::kMutedText.name()));
    t->setAlignment(Qt::AlignCenter);
    v->addWidget(t);
    auto* refresh = new QPushButton(QStringLiteral("Refresh Orders"));
    refresh->setObjectName(QStringLiteral("orders:refresh"));
    theme::setRole(refresh, "outline");
    connect(refresh, &QPushButton::clicked, this, [this] {
      if (ctx_.orders) ctx_.orders->fetch();
    });
    v->addWidget(refresh, 0, Qt::AlignHCenter);
    ui_->orderRows->addWidget(none);
  }
  for (const QVariantMap& order : pending) {
    auto* card = new OnlineOrderCard(order);
    connect(card, &OnlineOrderCard::convertRequested, this, [this](const QVariantMap& o) {
      if (!allowed(QStringLiteral("Sale"), QStringLiteral("create"), QStringLiteral("Create Sale Invoice"))) return;
      if (const QString problem = orderConversionProblem(o); !problem.isEmpty()) {
        showMessageBar(this, problem, MessageKind::Error);
        return;
      }
      if (!ctx_.hooks.openOrderSale) return;
      OnlineOrdersPoll* poll = ctx_.orders;
      QPointer<QObject> alive(poll);
      ctx_.hooks.openOrderSale(o, [alive, poll] {
        if (alive) poll->fetch();
      });
    });
    connect(card, &OnlineOrderCard::cancelRequested, this, [this](const QVariantMap& o) {
      if (ctx_.orders) ctx_.orders->cancel(o);
    });
    ui_->orderRows->addWidget(card);
  }
  ui_->orderRows->addStretch(1);
  if (page_.tab == 0 && page_.txnFilter == mobile_dashboard::kOnlineOrders) rebuildTransactions(false);
}

void MobileDashboardBody::setTab(int tab) {
  if (tab != 0 && tab != 1) return;
  page_.tab = tab;
  baseStale_ = true;
  refreshChrome();
  if (tab == 0) rebuildTransactions(true);
  else rebuildParties();
  collapseHero(page_.scroll.value(QString::fromLatin1(tab == 0 ? kTransactionsKey : kPartiesKey)));
}

void MobileDashboardBody::setTxnFilter(const QString& key) {
  if (page_.txnFilter == key) return;
  page_.txnFilter = key;
  page_.scroll.remove(QString::fromLatin1(kTransactionsKey));
  refreshChrome();
  rebuildTransactions(true);
}

void MobileDashboardBody::setSearch(const QString& raw) {
  const QString trimmed = raw.trimmed();
  if (trimmed == page_.search) return;
  page_.search = trimmed;
  // One text for both tabs' boxes.
  for (QLineEdit* box : {ui_->txnSearch, ui_->partySearch}) {
    if (box->text().trimmed() == trimmed) continue;
    const QSignalBlocker quiet(box);
    box->setText(raw);
  }
  if (page_.tab == 0) rebuildTransactions(false);
  else rebuildParties();
}

void MobileDashboardBody::setPartyFilter(const QString& filter) {
  page_.partyFilter = filter;
  refreshChrome();
  rebuildParties();
}

void MobileDashboardBody::setPartySort(const QString& sort) {
  page_.partySort = sort;
  rebuildParties();
}

void MobileDashboardBody::choosePeriod() {
  const ReportDateFilter current = ctx_.period ? ctx_.period() : ReportDateFilter::allTime();
  std::optional<ReportDateFilter> chosen =
      ctx_.hooks.mobile.choosePeriod ? ctx_.hooks.mobile.choosePeriod(this, current)
                                     : DateFilterModal::show(this, current, state_.clock());
  if (!chosen) return;
  // The wide page's period: its refresh rebuilds this body too.
  if (ctx_.setPeriod) ctx_.setPeriod(*chosen);
}

void MobileDashboardBody::showReceivables() {
  page_.partyFilter = QStringLiteral("Receivable");
  setTab(1);
}

void MobileDashboardBody::showPayables() {
  page_.partyFilter = QStringLiteral("Payable");
  setTab(1);
}

void MobileDashboardBody::openDueReminder() {
  DailyDueReminderModal::show(this, state_, ctx_.hooks.mobile.documents.sendDirectWhatsApp);
}

const Invoice* MobileDashboardBody::document(qint64 id) const {
  for (const Invoice& d : state_.invoices())
    if (d.id.value_or(0) == id) return &d;
  return nullptr;
}

void MobileDashboardBody::activateCard(int row, int part) {
  if (row < 0 || row >= txnModel_->rowCount()) return;
  const Invoice* found = document(txnModel_->row(row).id);
  if (!found) return;
  const Invoice d = *found;
  switch (part) {
    case TransactionCardDelegate::print: return documents_->print(d);
    case TransactionCardDelegate::share: return documents_->showShareSheet(d);
    case TransactionCardDelegate::more: return documents_->showActions(d);
    default: return documents_->open(d);
  }
}

void MobileDashboardBody::openPartyRow(int row) {
  if (row < 0 || row >= partyModel_->rowCount()) return;
  if (!allowed(QStringLiteral("Parties"), QStringLiteral("view"), QStringLiteral("View Parties"))) return;
  if (ctx_.hooks.mobile.openPartyDetail) ctx_.hooks.mobile.openPartyDetail(partyModel_->row(row).party);
}

void MobileDashboardBody::addParty() {
  if (!allowed(QStringLiteral("Parties"), QStringLiteral("create"), QStringLiteral("Add Party"))) return;
  if (ctx_.hooks.mobile.addParty) ctx_.hooks.mobile.addParty();
  else showAddPartyDialog(this, state_, {}, PartyType::customer);
}

void MobileDashboardBody::openParties() {
  if (!allowed(QStringLiteral("Parties"), QStringLiteral("view"), QStringLiteral("View Parties"))) return;
  if (ctx_.hooks.mobile.openParties) ctx_.hooks.mobile.openParties();
}

void MobileDashboardBody::showPartyFilterSheet() {
  QPointer<MobileDashboardBody> self(this);
  const auto entry = [&](const QString& value, const QString& label) {
    return std::tuple<QString, QString, std::function<void()>>{
        QStringLiteral("filter:") + value, label + (page_.partyFilter == value ? QStringLiteral("  ✓") : QString()),
        [self, value] { if (self) self->setPartyFilter(value); }};
  };
  entrySheet(window(), QStringLiteral("partyFilterSheet"), QStringLiteral("Filter Parties"),
             {entry(QStringLiteral("All"), QStringLiteral("All Parties")),
              entry(QStringLiteral("Receivable"), QStringLiteral("You'll Get (Receivable)")),
              entry(QStringLiteral("Payable"), QStringLiteral("You'll Give (Payable)"))})
      ->open();
}

void MobileDashboardBody::showMoreOptionsSheet() {
  QPointer<MobileDashboardBody> self(this);
  // The shell's party import and export check the rights themselves.
  const auto utility = [self](const char* key) {
    return [self, k = QString::fromLatin1(key)] {
      if (self && self->ctx_.hooks.mobile.runUtility) self->ctx_.hooks.mobile.runUtility(k);
    };
  };
  entrySheet(window(), QStringLiteral("partyMoreSheet"), QStringLiteral("More Options"),
             {{QStringLiteral("more:import"), QStringLiteral("Import"), utility("import_parties_excel")},
              {QStringLiteral("more:export"), QStringLiteral("Export Excel"), utility("export_parties_excel")},
              {QStringLiteral("more:filters"), QStringLiteral("Party Filters"), [self] { if (self) self->showPartyFilterSheet(); }},
              {QStringLiteral("more:add"), QStringLiteral("Add Party"), [self] { if (self) self->addParty(); }}})
      ->open();
}

void MobileDashboardBody::showPartySettingsSheet() {
  // Credit limits are set on each party, in its editor; the other two are switches of the
  // party settings page.
  QPointer<MobileDashboardBody> self(this);
  const auto settings = [self] {
    if (self && self->ctx_.hooks.mobile.openPartySettings) self->ctx_.hooks.mobile.openPartySettings();
  };
  entrySheet(window(), QStringLiteral("partySettingsSheet"), QStringLiteral("Party Settings"),
             {{QStringLiteral("settings:groups"), QStringLiteral("Party Groups\nRetailer, Wholesaler, Distributor, VIP"), settings},
              {QStringLiteral("settings:reminders"),
               QStringLiteral("Automated Payment Reminders\nConfigure WhatsApp & SMS overdue alerts"), settings}})
      ->open();
}

void MobileDashboardBody::showPartyStatementsSheet() {
  auto* sheet = new BottomSheet(window(), 0.7, 560);
  sheet->setObjectName(QStringLiteral("partyStatements"));
  sheet->body()->addWidget(bodyText(QStringLiteral("Party Statements"),
                                QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(theme::kText.name())));
  sheet->body()->addWidget(bodyText(QStringLiteral("Select a party to view, print or share their ledger statement:"),
                                QStringLiteral("color: %1;").arg(theme::kMutedText.name())));
  // Every party of the books is listed: a model, so only the rows in view are built.
  const std::vector<Party> parties = state_.parties();
  QStringList rows;
  rows.reserve(static_cast<qsizetype>(parties.size()));
  for (const Party& p : parties) {
    const QString initial = p.name.isEmpty() ? QStringLiteral("P") : p.name.left(1).toUpper();
    rows << QStringLiteral("(%1)  %2\n        Balance: %3  ›").arg(initial, p.name, mobile_dashboard::plainMoney(p.currentBalance));
  }
  auto* list = new QListView;
  list->setObjectName(QStringLiteral("statements:list"));
  list->setFixedHeight(250);
  list->setUniformItemSizes(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setModel(new QStringListModel(rows, list));
  QPointer<MobileDashboardBody> self(this);
  connect(list, &QListView::clicked, sheet, [self, sheet, parties](const QModelIndex& index) {
    const int row = index.row();
    sheet->dismiss();
    if (!self || row < 0 || row >= static_cast<int>(parties.size())) return;
    const Party party = parties[static_cast<size_t>(row)];
    QTimer::singleShot(0, self, [self, party] {
      if (!self || !self->allowed(QStringLiteral("Parties"), QStringLiteral("view"), QStringLiteral("View Parties"))) return;
      if (self->ctx_.hooks.mobile.openPartyDetail) self->ctx_.hooks.mobile.openPartyDetail(party);
    });
  });
  sheet->body()->addWidget(list);
  sheet->body()->addStretch(1);
  sheet->open();
}

void MobileDashboardBody::showNetworkDialog() {
  auto* dialog = new QDialog(window());
  dialog->setObjectName(QStringLiteral("networkDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("ZelkBooks Network"));
  auto* v = new QVBoxLayout(dialog);
  v->addWidget(bodyText(QStringLiteral("ZelkBooks Network"), QStringLiteral("font-size: 17px; font-weight: 800;")));
  auto* body = bodyText(QStringLiteral("Connect with over 1 Crore+ Businesses on ZelkBooks Network.\n\n"
                                   "• Share electronic bills & purchase orders automatically.\n"
                                   "• Real-time payment settlement reminders.\n"
                                   "• Verified GSTIN & party identity lookup.\n"
                                   "• Instant digital catalog sharing."),
                    QStringLiteral("color: %1;").arg(theme::kText.name()));
  body->setWordWrap(true);
  v->addWidget(body);
  auto* buttons = new QDialogButtonBox;
  // An information dialog: there is no network to explore from here, so only "Close".
  auto* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("network:close"));
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  v->addWidget(buttons);
  dialog->open();
}

}  // namespace zelk

#include "moc_mobile_dashboard_body.cpp"
