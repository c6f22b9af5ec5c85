/*
 * Builds the wide dashboard's widgets once and refills them from figures computed out of the
 * provider; below kNarrowWidth a MobileDashboardBody, created on first need, takes their place. A
 * state change reaches scheduleRefresh(), which marks a hidden page stale or queues one refresh(),
 * and refresh() fills the layout in use. Online orders arrive separately from OnlineOrdersPoll and
 * touch the order banner and the mobile body. Creating, sharing, printing and converting pass
 * allowed() before the matching hook in services_ runs, and an unset hook does nothing. build()
 * must come before any refresh, which writes through the pointers in ui_.
 */
#include "screens/dashboard/dashboard_screen.h"

#include "core/utils/clock.h"
#include "models/document_rights.h"
#include "providers/app_provider.h"
#include "providers/state_change.h"
#include "screens/dashboard/mobile_dashboard_body.h"
#include "screens/dashboard/online_orders_poll.h"
#include "screens/dashboard/sales_chart_widget.h"
#include "screens/shared/online_order_checks.h"
#include "services/sync_service.h"
#include "utils/money_format.h"
#include "widgets/document_status_color.h"
#include "widgets/elided_label.h"
#include "widgets/heading_spacing.h"
#include "widgets/message_bar.h"
#include "widgets/qr_code_view.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Compared with the room inside the header's margins, not with the page width; see eventFilter().
constexpr int kHeaderWideWidth = 720;

const QColor kAmber{"#D97706"};
const QColor kBlue{"#2563EB"};
const QColor kMuted{"#94A3B8"};

// The frame has no parent yet: the layout it is added to places it under the page, which then
// deletes it.
QFrame* card(const char* name) {
  auto* frame = new QFrame;
  frame->setObjectName(QString::fromLatin1(name));
  theme::setRole(frame, "card");
  return frame;
}

// An empty style leaves the label to the application's theme, and a null name leaves it without an
// object name.
QLabel* label(const QString& text, const QString& style = {}, const char* name = nullptr) {
  auto* l = new QLabel(text);
  if (!style.isEmpty()) l->setStyleSheet(style);
  if (name) l->setObjectName(QString::fromLatin1(name));
  return l;
}

// A name from the books: one line, cut with an ellipsis where the card is too narrow for it.
ElidedLabel* nameLabel(const QString& text, const QString& style, const char* name = nullptr) {
  auto* l = new ElidedLabel(text);
  l->setStyleSheet(style);
  if (name) l->setObjectName(QString::fromLatin1(name));
  return l;
}

// The symbol takes half the side, so a tile of 40 holds a 20 pixel symbol. It is rendered for the
// tile's pixel ratio to stay sharp on scaled screens.
QLabel* iconTile(Symbol symbol, const QColor& color, int side = 40) {
  auto* tile = new QLabel;
  tile->setFixedSize(side, side);
  tile->setAlignment(Qt::AlignCenter);
  tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(theme::tint(color, 0.14).name()));
  tile->setPixmap(symbolPixmap(symbol, color, side / 2, tile->devicePixelRatioF()));
  return tile;
}

// Text in the full colour on a 14 percent tint of it, so one colour argument is enough for a
// matching pill.
QString pillStyle(const QColor& color) {
  return QStringLiteral("background: %1; color: %2; border-radius: 9px; padding: 2px 8px; font-size: 10px; font-weight: 800;")
      .arg(theme::tint(color, 0.14).name(), color.name());
}


// One shortcut button of the header. The action is also the key runQuickAction() looks its rights
// up by, so a chip without an entry there does nothing when clicked. The badge is just text on the
// button here.
struct QuickChip {
  const char* action;
  const char* badge;
  const char* labelKey;  // empty: the fixed label
  const char* label;
  Symbol symbol;
  QColor color;
};

// The order of this list is the order of the buttons. The POS chip has an empty translation key
// and so shows its fixed label.
const std::vector<QuickChip>& quickChips() {
  static const std::vector<QuickChip> chips{
      {"sale", "F2", "sale", "Sale", Symbol::receipt, theme::kSuccess},
      {"purchase", "F3", "purchase", "Purchase", Symbol::cart, theme::kWarning},
      {"payment_in", "F4", "payment_in", "Payment-In", Symbol::wallet, kBlue},
      {"payment_out", "F5", "payment_out", "Payment-Out", Symbol::wallet, theme::kDanger},
      {"pos", "⚡", "", "POS", Symbol::store, theme::kIndigo},
  };
  return chips;
}

}  // namespace

// Pointers to the widgets that change after build(). Parts owns none of them: they belong to their
// Qt parents. They are null until build() has run, and the chart stays null until the first
// refresh of the wide layout.
struct DashboardScreen::Parts {
  QScrollArea* scroll = nullptr;
  QFrame* broadcast = nullptr;
  QLabel* broadcastText = nullptr;
  QFrame* orderBanner = nullptr;
  QLabel* orderBannerTitle = nullptr;

  QFrame* header = nullptr;
  QGridLayout* headerGrid = nullptr;
  QLabel* tile = nullptr;
  ElidedLabel* name = nullptr;
  QLabel* live = nullptr;
  ElidedLabel* subtitle = nullptr;
  QWidget* chips = nullptr;

  QToolButton* periodButton = nullptr;
  QMenu* periodMenu = nullptr;
  QLabel* revenueValue = nullptr;
  QLabel* revenueNote = nullptr;
  QLabel* receivableValue = nullptr;
  QLabel* receivableNote = nullptr;
  QLabel* payableValue = nullptr;
  QLabel* payableNote = nullptr;
  QLabel* stockValue = nullptr;
  QLabel* stockNote = nullptr;
  QLabel* stockTile = nullptr;

  QLabel* periodPill = nullptr;
  QVBoxLayout* chartHolder = nullptr;
  SalesChartWidget* chart = nullptr;

  QLabel* recentCount = nullptr;
  QVBoxLayout* recentRows = nullptr;
  QWidget* recentEmpty = nullptr;

  QLabel* bankTotal = nullptr;
  QVBoxLayout* bankRows = nullptr;
  QLabel* noBanks = nullptr;

  QLabel* upiSubtitle = nullptr;
  QrCodeView* qr = nullptr;
  QLabel* qrCaption = nullptr;
  QPushButton* addUpi = nullptr;

  QFrame* reorder = nullptr;
  QLabel* reorderTitle = nullptr;
  QLabel* reorderText = nullptr;
  QFrame* dead = nullptr;
  QLabel* deadTitle = nullptr;
  QLabel* deadText = nullptr;
  QFrame* expiry = nullptr;
  QLabel* expiryTitle = nullptr;
  QLabel* expiryText = nullptr;
};

DashboardScreen::DashboardScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      timers_(services_.timers ? *services_.timers : systemTimers()),
      period_(ReportDateFilter::thisMonth(state.clock())),
      ui_(std::make_unique<Parts>()),
      mobilePage_(std::make_unique<MobilePageState>()) {
  setObjectName(QStringLiteral("dashboard"));
  // Reads services_ and not the parameter, which has been moved from by now.
  SyncService& sync = services_.sync ? *services_.sync : SyncService::instance();
  AppProvider* s = &state_;
  // The poll gets a function instead of a fixed store id, so that it sees the business that is
  // current at the moment it asks.
  orders_ = std::make_unique<OnlineOrdersPoll>(sync, timers_, [s] { return dashboard::storeId(s->currentBusiness()); });
  connect(orders_.get(), &OnlineOrdersPoll::ordersChanged, this, [this] { refreshOrders(); });
  // The outcome of cancelOrder() arrives here, not as a return value: a short confirmation when
  // the cancellation was accepted, else an error that names the order.
  connect(orders_.get(), &OnlineOrdersPoll::cancelled, this, [this](const QString& number, bool accepted) {
    if (accepted)
      showMessageBar(this, QStringLiteral("✓ Order cancelled and removed from dashboard."), MessageKind::Success, 2000);
    else
      showMessageBar(this, QStringLiteral("Order #%1 could not be cancelled. Please try again.").arg(number),
                     MessageKind::Error);
  });
  build();
  connect(&state_, &AppProvider::changed, this, [this] { scheduleRefresh(); });
  // The cloud status affects nothing but the header's badge, so this skips the full refresh and
  // its recomputed figures.
  connect(&state_, &AppProvider::cloudStatusChanged, this, [this] { refreshHeader(); });
  // Called directly, because scheduleRefresh() would merely mark the page stale while it is not
  // visible yet.
  refresh();
}

// Defined here, where Parts is a complete type, as the unique_ptr needs that to delete it.
DashboardScreen::~DashboardScreen() = default;

// Creates the wide page once. Texts that depend on the state are left empty and the banners'
// visibility is left open; refresh() settles both. The outer layout holds the scroll area and
// later the mobile body as well, one of which is visible at a time.
void DashboardScreen::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  ui_->scroll = new QScrollArea;
  // Lets the content follow the width of the viewport; without it the page would keep its own size
  // instead of filling the window.
  ui_->scroll->setWidgetResizable(true);
  ui_->scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  theme::setRole(content, "page");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 16, 20, 20);
  column->setSpacing(14);

  // Broadcast banner.
  ui_->broadcast = new QFrame;
  ui_->broadcast->setObjectName(QStringLiteral("broadcastBanner"));
  // The selector names this one frame, so that the border and background are not inherited by the
  // labels and tile inside it.
  ui_->broadcast->setStyleSheet(QStringLiteral("QFrame#broadcastBanner { background: #EEF2FF; border: 1px solid #C7D2FE; border-radius: 10px; }"));
  auto* b = new QHBoxLayout(ui_->broadcast);
  b->addWidget(iconTile(Symbol::megaphone, theme::kIndigo, 32));
  ui_->broadcastText = label({}, QStringLiteral("color: #312E81; font-weight: 600;"), "broadcastText");
  ui_->broadcastText->setWordWrap(true);
  b->addWidget(ui_->broadcastText, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("broadcastClose"), 16);
  // The banner is not hidden here. The notice is dismissed in the provider, and the next refresh()
  // hides the banner once no notice is left.
  connect(close, &QToolButton::clicked, this, [this] { state_.dismissBroadcastNotice(); });
  b->addWidget(close);
  column->addWidget(ui_->broadcast);

  // Online-order banner.
  ui_->orderBanner = new QFrame;
  ui_->orderBanner->setObjectName(QStringLiteral("orderBanner"));
  ui_->orderBanner->setCursor(Qt::PointingHandCursor);
  ui_->orderBanner->setStyleSheet(QStringLiteral("QFrame#orderBanner { background: #ECFDF5; border: 1px solid #A7F3D0; border-radius: 10px; }"));
  // A QFrame has no clicked signal, so eventFilter() turns a mouse release on the banner into
  // opening the store.
  ui_->orderBanner->installEventFilter(this);
  auto* o = new QHBoxLayout(ui_->orderBanner);
  o->addWidget(iconTile(Symbol::store, theme::kSuccess, 40));
  auto* oText = new QVBoxLayout;
  auto* oTop = new QHBoxLayout;
  ui_->orderBannerTitle = label({}, QStringLiteral("font-weight: 800; color: #065F46; font-size: 14px;"), "orderBannerTitle");
  oTop->addWidget(ui_->orderBannerTitle);
  oTop->addWidget(label(QStringLiteral("ACTION REQUIRED"), pillStyle(theme::kSuccess)));
  oTop->addStretch(1);
  oText->addLayout(oTop);
  oText->addWidget(label(QStringLiteral("Customers have placed orders on your online store. Click to review items & "
                                        "convert to sales invoice."),
                         QStringLiteral("color: #047857;")));
  o->addLayout(oText, 1);
  o->addWidget(label(QStringLiteral("View Orders →"), QStringLiteral("color: #065F46; font-weight: 700;")));
  column->addWidget(ui_->orderBanner);

  column->addWidget(buildHeader());
  column->addWidget(buildKpiRow());
  auto* main = new QHBoxLayout;
  main->setSpacing(14);
  // The columns share the width 7 to 3. Top alignment keeps the shorter one at its own height
  // instead of stretching its cards.
  main->addWidget(buildLeftColumn(), 7, Qt::AlignTop);
  main->addWidget(buildRightColumn(), 3, Qt::AlignTop);
  column->addLayout(main);
  column->addStretch(1);
  ui_->scroll->setWidget(content);
  outer->addWidget(ui_->scroll);
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyWidth();
}

// Chooses between the two layouts by width. The mobile body is made the first time the page is
// narrow and is then kept, hidden while wide, so later switches cost no rebuild.
void DashboardScreen::applyWidth() {
  const bool narrow = width() < kNarrowWidth;
  bool created = false;
  if (narrow && !mobile_) {
    // Marks a body made in this call, so that below it counts as not shown before and gets its
    // first figures, whatever isVisibleTo() reports for a new widget.
    created = true;
    MobileDashboardBody::Context context;
    // Reads period_ at the time of the call, so both layouts share one period. These callbacks
    // capture the page itself, which is sound because the layout makes the body a child of the
    // page.
    context.period = [this] { return period_; };
    context.setPeriod = [this](const ReportDateFilter& p) { setPeriod(p); };
    context.allowed = [this](const QString& module, const QString& action, const QString& refusal) {
      return allowed(module, action, refusal);
    };
    context.create = [this](const QString& action) { runQuickAction(action); };
    context.orders = orders_.get();
    context.hooks = services_.hooks;
    context.timers = &timers_;
    mobile_ = new MobileDashboardBody(state_, *mobilePage_, std::move(context));
    // Its arrangement follows its height: it starts at the page's.
    mobile_->resize(size());
    layout()->addWidget(mobile_);
  }
  // Must be read before setVisible() below changes it, or the switch from wide to narrow would go
  // unnoticed and the body would keep old figures.
  const bool wasNarrow = mobile_ && !created && mobile_->isVisibleTo(this);
  ui_->scroll->setVisible(!narrow);
  if (mobile_) mobile_->setVisible(narrow);
  // The figures of the last refresh: the state has not changed since, or a refresh is queued.
  if (narrow && !wasNarrow && mobile_) mobile_->refresh(shownFigures_);
  // Refreshes made while narrow skip the wide widgets and set wideStale_. This brings them up to
  // date on the way back, and refresh() then clears the flag.
  if (!narrow && wideStale_) refresh();
}

QWidget* DashboardScreen::buildHeader() {
  ui_->header = card("headerCard");
  // Resizes of this card decide between the wide and the compact header, as its width is what the
  // chips have to fit into.
  ui_->header->installEventFilter(this);
  ui_->headerGrid = new QGridLayout(ui_->header);
  ui_->headerGrid->setContentsMargins(16, 14, 16, 14);
  ui_->headerGrid->setHorizontalSpacing(12);
  ui_->tile = label({}, {}, "companyTile");
  ui_->tile->setAlignment(Qt::AlignCenter);
  // The tile spans the two text rows: the name is in row 0 and the subtitle in row 1, both in
  // column 1. Column 2 and row 2 are left free for the chips.
  ui_->headerGrid->addWidget(ui_->tile, 0, 0, 2, 1);
  auto* nameRow = new QHBoxLayout;
  // A long company name is cut with an ellipsis instead of widening the page past the window.
  ui_->name = new ElidedLabel;
  ui_->name->setObjectName(QStringLiteral("companyName"));
  ui_->name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  ui_->name->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; color: #0F172A;"));
  nameRow->addWidget(ui_->name);
  ui_->live = label(QStringLiteral("Live & Synced"), pillStyle(theme::kSuccess), "liveBadge");
  nameRow->addWidget(ui_->live);
  nameRow->addStretch(1);
  ui_->headerGrid->addLayout(nameRow, 0, 1);
  // Like the name, the line under it gives way before the page would scroll sideways.
  ui_->subtitle = new ElidedLabel;
  ui_->subtitle->setObjectName(QStringLiteral("headerSubtitle"));
  ui_->subtitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  ui_->subtitle->setStyleSheet(QStringLiteral("color: #64748B;"));
  ui_->headerGrid->addWidget(ui_->subtitle, 1, 1);
  ui_->headerGrid->setColumnStretch(1, 1);

  ui_->chips = new QWidget;
  auto* chips = new QHBoxLayout(ui_->chips);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  for (const QuickChip& chip : quickChips()) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("chip:") + QString::fromLatin1(chip.action));
    // Tests the first character of the key: an empty key selects the fixed label, any other key is
    // translated.
    const QString text = *chip.labelKey ? state_.tr(QString::fromLatin1(chip.labelKey)) : QString::fromUtf8(chip.label);
    button->setText(QString::fromUtf8(chip.badge) + QStringLiteral("  ") + text);
    button->setIcon(symbolIcon(chip.symbol, chip.color, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                         " padding: 5px 10px; font-weight: 700; }")
                              .arg(theme::tint(chip.color, 0.08).name(), chip.color.darker(120).name(),
                                   theme::tint(chip.color, 0.3).name()));
    // The handler keeps its own QString, which is the value the lookup in runQuickAction() takes.
    const QString action = QString::fromLatin1(chip.action);
    connect(button, &QToolButton::clicked, this, [this, action] { runQuickAction(action); });
    chips->addWidget(button);
  }
  placeHeaderChips();
  return ui_->header;
}

// Puts the chips right of the name in a wide header and in a row of their own below it in a
// compact one. It runs once while the header is built and again whenever eventFilter() sees the
// width cross the limit.
void DashboardScreen::placeHeaderChips() {
  // Takes the chips out of their old cell first, so the grid does not hold the same widget twice.
  // On the first call they are in no cell and this changes nothing.
  ui_->headerGrid->removeWidget(ui_->chips);
  if (headerWide_) ui_->headerGrid->addWidget(ui_->chips, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
  else ui_->headerGrid->addWidget(ui_->chips, 2, 0, 1, 3, Qt::AlignLeft);
  // The initial's font is half the tile: a side of 48 gives 24 pixels and a side of 36 gives 18.
  const int side = headerWide_ ? 48 : 36;
  ui_->tile->setFixedSize(side, side);
  ui_->tile->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 12px; font-size: %2px; font-weight: 800;")
                               .arg(theme::kIndigo.name())
                               .arg(side / 2));
}

QWidget* DashboardScreen::buildKpiRow() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  // Builds one figure card and hands its labels back through the reference parameters, so each
  // call below fills two members of Parts. The equal stretch gives the cards the same share of the
  // row.
  const auto kpi = [&](const char* name, const QString& titleKey, Symbol symbol, const QColor& color, QLabel*& value,
                       QLabel*& note, QWidget* trailing, QLabel** tileOut) {
    QFrame* c = card(name);
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(16, 14, 16, 14);
    auto* top = new QHBoxLayout;
    QLabel* tile = iconTile(symbol, color);
    if (tileOut) *tileOut = tile;
    top->addWidget(tile);
    top->addStretch(1);
    if (trailing) top->addWidget(trailing);
    v->addLayout(top);
    const QString title = state_.tr(titleKey).toUpper();
    v->addWidget(label(title, QStringLiteral("color: #64748B; font-size: 11px; font-weight: 800;") + headingSpacing(title)));
    value = label({}, QStringLiteral("font-size: 22px; font-weight: 800; color: #0F172A;"));
    value->setObjectName(QString::fromLatin1(name) + QStringLiteral(":value"));
    note = label({}, QStringLiteral("color: #64748B; font-size: 11px;"));
    note->setObjectName(QString::fromLatin1(name) + QStringLiteral(":note"));
    v->addWidget(value);
    v->addWidget(note);
    layout->addWidget(c, 1);
  };
  // Made before the cards, because the revenue card takes this button as its trailing widget.
  ui_->periodButton = new QToolButton;
  ui_->periodButton->setObjectName(QStringLiteral("periodMenu"));
  ui_->periodButton->setToolTip(QStringLiteral("Filter Date"));
  ui_->periodButton->setIcon(symbolIcon(Symbol::calendar, theme::kIndigo, 18));
  ui_->periodButton->setPopupMode(QToolButton::InstantPopup);
  theme::setRole(ui_->periodButton, "icon");
  ui_->periodMenu = new QMenu(ui_->periodButton);
  ui_->periodButton->setMenu(ui_->periodMenu);
  // The menu is rebuilt each time it opens, so the tick follows period_ even when the mobile body
  // has changed it.
  connect(ui_->periodMenu, &QMenu::aboutToShow, this, [this] {
    ui_->periodMenu->clear();
    const Clock& clock = state_.clock();
    // Holds functions instead of ready filters: the range is worked out when an entry is chosen,
    // so "Today" picked on a page left open overnight means the new day.
    const std::vector<std::pair<QString, std::function<ReportDateFilter()>>> presets{
        {QStringLiteral("Today"), [&clock] { return ReportDateFilter::today(clock); }},
        {QStringLiteral("This Week"), [&clock] { return ReportDateFilter::thisWeek(clock); }},
        {QStringLiteral("This Month"), [&clock] { return ReportDateFilter::thisMonth(clock); }},
        {QStringLiteral("This Year"), [&clock] { return ReportDateFilter::thisYear(clock); }},
        {QStringLiteral("All Time"), [] { return ReportDateFilter::allTime(); }},
    };
    for (const auto& [key, make] : presets) {
      // The English key identifies the preset and is compared with the period's label below; the
      // user sees its translation.
      QAction* action = ui_->periodMenu->addAction(state_.tr(dashboard::periodKey(key)));
      action->setData(key);
      action->setCheckable(true);
      if (key == period_.label) {
        action->setChecked(true);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
      }
      // A copy for the handler, since the presets vector ends with this function while the action
      // is triggered later.
      auto factory = make;
      connect(action, &QAction::triggered, this, [this, factory] { setPeriod(factory()); });
    }
  });
  kpi("kpi:revenue", QStringLiteral("total_revenue"), Symbol::rupee, theme::kIndigo, ui_->revenueValue, ui_->revenueNote,
      ui_->periodButton, nullptr);
  kpi("kpi:receivable", QStringLiteral("accounts_receivable"), Symbol::arrowLeft, theme::kSuccess, ui_->receivableValue,
      ui_->receivableNote, nullptr, nullptr);
  kpi("kpi:payable", QStringLiteral("accounts_payable"), Symbol::arrowRight, theme::kDanger, ui_->payableValue,
      ui_->payableNote, nullptr, nullptr);
  kpi("kpi:stock", QStringLiteral("stock_in_hand"), Symbol::box, kBlue, ui_->stockValue, ui_->stockNote, nullptr,
      &ui_->stockTile);
  return row;
}

QWidget* DashboardScreen::buildLeftColumn() {
  auto* column = new QWidget;
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(14);

  QFrame* revenue = card("revenueCard");
  auto* r = new QVBoxLayout(revenue);
  r->setContentsMargins(16, 14, 16, 14);
  auto* top = new QHBoxLayout;
  top->addWidget(label(state_.tr(QStringLiteral("revenue_and_sales_analytics")),
                       QStringLiteral("font-size: 15px; font-weight: 800; color: #0F172A;")));
  top->addStretch(1);
  ui_->periodPill = label({}, pillStyle(theme::kIndigo), "periodPill");
  top->addWidget(ui_->periodPill);
  r->addLayout(top);
  auto* holder = new QWidget;
  // The fixed height keeps the page from jumping when refresh() replaces the chart. The layout's
  // margins of 10 above and below leave 220 of the 240 pixels to the chart.
  holder->setFixedHeight(240);
  ui_->chartHolder = new QVBoxLayout(holder);
  ui_->chartHolder->setContentsMargins(0, 10, 0, 10);
  r->addWidget(holder);
  v->addWidget(revenue);

  QFrame* recent = card("recentCard");
  auto* rc = new QVBoxLayout(recent);
  rc->setContentsMargins(16, 14, 16, 14);
  auto* rTop = new QHBoxLayout;
  rTop->addWidget(label(state_.tr(QStringLiteral("recent_transactions")),
                        QStringLiteral("font-size: 15px; font-weight: 800; color: #0F172A;")));
  rTop->addStretch(1);
  ui_->recentCount = label({}, QStringLiteral("color: #64748B; font-size: 11px;"), "recentCount");
  rTop->addWidget(ui_->recentCount);
  rc->addLayout(rTop);
  // Sits above the row layout in the same card. refreshRecent() shows it when there are no rows.
  ui_->recentEmpty = new QWidget;
  auto* e = new QVBoxLayout(ui_->recentEmpty);
  auto* icon = new QLabel;
  icon->setAlignment(Qt::AlignCenter);
  icon->setPixmap(symbolPixmap(Symbol::receipt, kMuted, 36, devicePixelRatioF()));
  e->addWidget(icon);
  auto* none = label(state_.tr(QStringLiteral("no_recent_transactions")), QStringLiteral("color: #64748B;"));
  none->setAlignment(Qt::AlignCenter);
  e->addWidget(none);
  rc->addWidget(ui_->recentEmpty);
  ui_->recentRows = new QVBoxLayout;
  ui_->recentRows->setSpacing(0);
  rc->addLayout(ui_->recentRows);
  v->addWidget(recent);
  return column;
}

QWidget* DashboardScreen::buildRightColumn() {
  auto* column = new QWidget;
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(14);

  QFrame* treasury = card("treasuryCard");
  auto* t = new QVBoxLayout(treasury);
  t->setContentsMargins(16, 14, 16, 14);
  t->addWidget(label(state_.tr(QStringLiteral("treasury_and_liquidity")),
                     QStringLiteral("font-size: 15px; font-weight: 800; color: #0F172A;")));
  ui_->bankTotal = label({}, QStringLiteral("font-size: 22px; font-weight: 800; color: #0F172A;"), "bankTotal");
  t->addWidget(ui_->bankTotal);
  t->addWidget(label(state_.tr(QStringLiteral("total_available_bank_liquidity")), QStringLiteral("color: #64748B; font-size: 11px;")));
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
  t->addWidget(line);
  ui_->noBanks = label(QStringLiteral("No bank accounts configured yet."), QStringLiteral("color: #64748B;"), "noBanks");
  t->addWidget(ui_->noBanks);
  ui_->bankRows = new QVBoxLayout;
  t->addLayout(ui_->bankRows);
  v->addWidget(treasury);

  QFrame* upi = card("upiCard");
  auto* u = new QVBoxLayout(upi);
  u->setContentsMargins(16, 14, 16, 14);
  u->addWidget(label(state_.tr(QStringLiteral("merchant_upi_terminal")),
                     QStringLiteral("font-size: 15px; font-weight: 800; color: #0F172A;")));
  ui_->upiSubtitle = label({}, QStringLiteral("color: #64748B; font-size: 11px;"), "upiSubtitle");
  ui_->upiSubtitle->setWordWrap(true);
  u->addWidget(ui_->upiSubtitle);
  // Starts with no code; refreshRight() sets the payment link and hides the view when the company
  // has no usable UPI id.
  ui_->qr = new QrCodeView({}, 130);
  ui_->qr->setObjectName(QStringLiteral("upiQr"));
  u->addWidget(ui_->qr, 0, Qt::AlignHCenter);
  ui_->qrCaption = label(QStringLiteral("Supports GPay • PhonePe • Paytm • BHIM"), QStringLiteral("color: #64748B; font-size: 10px;"));
  ui_->qrCaption->setAlignment(Qt::AlignCenter);
  u->addWidget(ui_->qrCaption);
  ui_->addUpi = new QPushButton(QStringLiteral("Add UPI ID in Settings"));
  ui_->addUpi->setObjectName(QStringLiteral("addUpi"));
  theme::setRole(ui_->addUpi, "outline");
  connect(ui_->addUpi, &QPushButton::clicked, this, [this] {
    if (services_.hooks.openSettings) services_.hooks.openSettings();
  });
  u->addWidget(ui_->addUpi);
  v->addWidget(upi);

  // Builds an alert card with empty texts and returns its frame, handing both labels back through
  // the references. refreshRight() fills the texts and decides whether the card is visible.
  const auto alert = [&](const char* name, const QColor& color, QLabel*& title, QLabel*& text, const QString& button,
                         std::function<void()> run) {
    QFrame* c = card(name);
    c->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                         .arg(QString::fromLatin1(name), theme::tint(color, 0.06).name(), theme::tint(color, 0.3).name()));
    auto* a = new QVBoxLayout(c);
    a->setContentsMargins(14, 12, 14, 12);
    title = label({}, QStringLiteral("font-weight: 800; color: %1;").arg(color.darker(130).name()));
    title->setObjectName(QString::fromLatin1(name) + QStringLiteral(":title"));
    a->addWidget(title);
    text = label({}, QStringLiteral("color: #334155; font-size: 12px;"));
    text->setObjectName(QString::fromLatin1(name) + QStringLiteral(":text"));
    text->setWordWrap(true);
    a->addWidget(text);
    auto* b = new QPushButton(button);
    b->setObjectName(QString::fromLatin1(name) + QStringLiteral(":button"));
    theme::setRole(b, "outline");
    connect(b, &QPushButton::clicked, this, std::move(run));
    a->addWidget(b);
    v->addWidget(c);
    return c;
  };
  ui_->reorder = alert("alert:reorder", theme::kWarning, ui_->reorderTitle, ui_->reorderText,
                       QStringLiteral("Create Purchase Bill (F3)"), [this] { runQuickAction(QStringLiteral("purchase")); });
  // Both item alerts go through the same right check and differ just in the filter they pass on.
  // Their click handlers copy this function, because the local one is gone by the time of a click.
  const auto openItems = [this](const QString& filter) {
    if (!allowed(QStringLiteral("Items"), QStringLiteral("view"), QStringLiteral("View Items"))) return;
    if (services_.hooks.openItems) services_.hooks.openItems(filter);
  };
  ui_->dead = alert("alert:dead", theme::kDanger, ui_->deadTitle, ui_->deadText, QStringLiteral("Clearance / Discount List"),
                    [openItems] { openItems(QStringLiteral("dead_stock")); });
  ui_->expiry = alert("alert:expiry", kAmber, ui_->expiryTitle, ui_->expiryText, QStringLiteral("View Expiring Items"),
                      [openItems] { openItems(QStringLiteral("expiring_soon")); });
  return column;
}

// Refreshes at once instead of queueing, since the user has just picked the period. The menu and
// the mobile body both come through here.
void DashboardScreen::setPeriod(const ReportDateFilter& period) {
  period_ = period;
  refresh();
}

void DashboardScreen::scheduleRefresh() {
  // A hidden page does no work for state changes: it remembers that it is stale, and showEvent()
  // refreshes it.
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  // One refresh for a burst of notices (a write may notify twice).
  if (refreshQueued_) return;
  refreshQueued_ = true;
  // The page may be gone when the timer fires, so the callback holds a guarded pointer instead of
  // a bare one.
  QPointer<DashboardScreen> self(this);
  pendingRefresh_ = timers_.singleShot(0, [self] {
    if (!self) return;
    // Cleared before refreshing, so that a change reported during the refresh can queue another
    // one.
    self->refreshQueued_ = false;
    self->refresh();
  });
}

void DashboardScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Catches up with the changes that scheduleRefresh() put off while the page was hidden.
  if (stale_) refresh();
  // The polling and the first fetch are set up once in the page's life; showing it again does not
  // repeat them.
  if (!started_) {
    started_ = true;
    QPointer<DashboardScreen> self(this);
    // After the first frame: the silent update check, then the first order fetch.
    firstFrame_ = timers_.singleShot(0, [self] {
      if (self) self->onFirstFrame();
    });
    orders_->start();
  }
}

void DashboardScreen::onFirstFrame() {
  // The page may have been hidden again before the timer fired, in which case neither the update
  // check nor the fetch runs from here.
  if (!isVisible()) return;
  if (services_.hooks.checkForUpdates) services_.hooks.checkForUpdates(this);
  orders_->fetch();
}

// Computes the figures once and fills the layout in use. Everything shown comes from this one set,
// apart from what the header and the right column read from the provider directly.
void DashboardScreen::refresh() {
  stale_ = false;
  const dashboard::Figures f = dashboard::figures(state_, period_);
  // Kept for applyWidth(), which hands it to the mobile body when the page turns narrow. Its
  // periodSales still point into the provider's sales, so it is good until those change and the
  // next refresh replaces it.
  shownFigures_ = f;
  // Both conditions matter: before applyWidth() has created the body, even a narrow page fills the
  // wide widgets.
  if (mobile_ && width() < kNarrowWidth) {
    // The wide widgets are hidden: they catch up when the page is wide again.
    wideStale_ = true;
    mobile_->refresh(f);
    refreshOrders();
    return;
  }
  wideStale_ = false;
  refreshHeader();

  // A missing notice and an empty one both hide the banner.
  ui_->broadcast->setVisible(state_.broadcastNotice() && !state_.broadcastNotice()->isEmpty());
  ui_->broadcastText->setText(state_.broadcastNotice().value_or(QString()));

  // A count and the words that follow it, in the singular for one.
  const auto counted = [this](qint64 n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + state_.tr(QString::fromLatin1(n == 1 ? one : many));
  };
  ui_->revenueValue->setText(dashboard::money(f.revenue));
  ui_->revenueNote->setText(counted(static_cast<qint64>(f.periodSales.size()), "invoice_generated_in_period",
                                    "invoices_generated_in_period"));
  ui_->receivableValue->setText(dashboard::money(f.receivables));
  ui_->receivableNote->setText(
      counted(f.receivableCount, "party_with_pending_balance", "parties_with_pending_balance"));
  ui_->payableValue->setText(dashboard::money(f.payables));
  ui_->payableNote->setText(counted(f.payableCount, "vendor_bill_to_settle", "vendor_bills_to_settle"));
  ui_->stockValue->setText(QString::number(f.itemCount) + QLatin1Char(' ') + state_.tr(QStringLiteral("products")));
  const bool healthy = f.lowStockCount < 1;
  ui_->stockNote->setText(healthy ? QStringLiteral("✓ ") + state_.tr(QStringLiteral("stock_levels_healthy"))
                                  : QStringLiteral("⚠️ ") + counted(f.lowStockCount, "item_below_reorder_level",
                                                                        "items_below_reorder_level"));
  ui_->stockNote->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg((healthy ? kBlue : kAmber).name()));

  ui_->periodPill->setText(state_.tr(QStringLiteral("period")) + QStringLiteral(": ") +
                           state_.tr(dashboard::periodKey(period_.label)));
  const QString key = dashboard::chartKey(static_cast<int>(f.periodSales.size()), period_.label);
  // Going from 12 to 13 sales in the month changes the key from "chart_12_This Month" to
  // "chart_13_This Month" and brings a new chart. An edited amount leaves the key as it is, and
  // the existing chart just receives the new sales below.
  if (key != chartKey_ || !ui_->chart) {
    // Deleting the widget also takes it out of the holder's layout, so the new chart does not end
    // up below the old one. On the first run the pointer is null and this does nothing.
    delete ui_->chart;
    ui_->chart = new SalesChartWidget(state_);
    ui_->chart->setObjectName(key);
    ui_->chartHolder->addWidget(ui_->chart);
    chartKey_ = key;
  }
  const QDate today = QDateTime::fromMSecsSinceEpoch(state_.clock().nowMs()).date();
  ui_->chart->setSales(f.revenue, f.periodSales, today);

  refreshRecent(f);
  refreshRight(f);
  refreshOrders();
}

// Updates the header on its own, because the cloud status and the header's width can change
// without any new figures.
void DashboardScreen::refreshHeader() {
  const auto& company = state_.currentBusiness();
  ui_->tile->setText(dashboard::companyInitial(company));
  ui_->name->setFullText(dashboard::companyName(company));
  // Both conditions are needed: the last sync may have succeeded while newer local changes still
  // wait to be sent.
  ui_->live->setVisible(state_.cloudStatus() == AppProvider::CloudStatus::synced && !state_.hasPendingCloudChanges());
  const QDate today = QDateTime::fromMSecsSinceEpoch(state_.clock().nowMs()).date();
  const QLocale english(QLocale::English);
  // The compact header drops the weekday and shortens the month to save room. The English locale
  // fixes the names of days and months whatever the system's language.
  ui_->subtitle->setFullText(headerWide_ ? QStringLiteral("Executive Operating Overview • ") +
                                           english.toString(today, QStringLiteral("dddd, d MMMM yyyy"))
                                     : QStringLiteral("Executive Overview • ") +
                                           english.toString(today, QStringLiteral("d MMM yyyy")));
}

// Rebuilds the list of recent sales, but just when its contents differ from what is on screen.
void DashboardScreen::refreshRecent(const dashboard::Figures& f) {
  ui_->recentCount->setText(QStringLiteral("Showing %1 of %2 bills").arg(f.recent.size()).arg(f.saleCount));
  ui_->recentEmpty->setVisible(f.recent.empty());
  // Equal rows keep their widgets, so an unrelated change does not rebuild the list under the
  // user's pointer. The count check makes sure the rows really are in the layout before the work
  // is skipped.
  if (f.recent == shownRecent_ && ui_->recentRows->count() == int(f.recent.size())) return;
  shownRecent_ = f.recent;
  // takeAt() hands over the layout item but does not delete its widget, so both have to be deleted
  // here.
  while (QLayoutItem* item = ui_->recentRows->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (size_t i = 0; i < f.recent.size(); ++i) {
    const dashboard::RecentRow& r = f.recent[i];
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("recent:%1").arg(r.id));
    // The last row gets no divider. The colon of the object name is escaped because a style sheet
    // would otherwise read it as the start of a state such as :hover.
    if (i + 1 < f.recent.size()) row->setStyleSheet(QStringLiteral("QFrame#recent\\:%1 { border-bottom: 1px solid #F1F5F9; }").arg(r.id));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 8);
    auto* avatar = label(r.initial, QStringLiteral("background: #EEF2FF; color: #4F46E5; border-radius: 16px; font-weight: 800;"));
    avatar->setFixedSize(32, 32);
    avatar->setAlignment(Qt::AlignCenter);
    h->addWidget(avatar);
    auto* who = new QVBoxLayout;
    who->setSpacing(1);
    who->addWidget(nameLabel(r.party, QStringLiteral("font-weight: 700; color: #0F172A;"), "party"));
    who->addWidget(nameLabel(r.subtitle, QStringLiteral("color: #64748B; font-size: 11px;"), "subtitle"));
    h->addLayout(who, 1);
    auto* pill = label(documentStatusBadge(r.status), pillStyle(documentStatusColor(r.status)), "pill");
    h->addWidget(pill);
    auto* amounts = new QVBoxLayout;
    amounts->setSpacing(1);
    auto* total = label(r.total, QStringLiteral("font-weight: 800; color: #0F172A;"), "total");
    total->setAlignment(Qt::AlignRight);
    amounts->addWidget(total);
    if (!r.due.isEmpty()) {
      auto* due = label(r.due, QStringLiteral("color: #DC2626; font-size: 11px;"), "due");
      due->setAlignment(Qt::AlignRight);
      amounts->addWidget(due);
    }
    h->addLayout(amounts);
    // The handlers keep the id and not a pointer to the invoice, because the sales may have
    // changed by the time of a click; sale() looks it up again.
    const qint64 id = r.id;
    auto* share = symbolButton(Symbol::chat, QStringLiteral("Share WhatsApp"), QStringLiteral("share"), 18);
    connect(share, &QToolButton::clicked, this, [this, id] { shareRecent(id); });
    h->addWidget(share);
    auto* print = symbolButton(Symbol::document, QStringLiteral("Print Invoice"), QStringLiteral("print"), 18);
    connect(print, &QToolButton::clicked, this, [this, id] { printRecent(id); });
    h->addWidget(print);
    ui_->recentRows->addWidget(row);
  }
}

// Fills the treasury, UPI and alert cards. Unlike the recent sales, the bank rows are rebuilt on
// each call without comparing them first.
void DashboardScreen::refreshRight(const dashboard::Figures& f) {
  ui_->bankTotal->setText(dashboard::money(f.bankTotal));
  const auto& accounts = state_.bankAccounts();
  ui_->noBanks->setVisible(accounts.empty());
  while (QLayoutItem* item = ui_->bankRows->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // With six accounts four rows are listed, while the total above them still covers all six.
  for (size_t i = 0; i < accounts.size() && i < size_t(dashboard::kTreasuryRows); ++i) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("bankRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    auto* name = nameLabel(accounts[i].accountDisplayName, QStringLiteral("color: #334155;"), "name");
    h->addWidget(name, 1);
    const double balance = accounts[i].currentBalance;
    // A balance below zero, such as an overdraft, is drawn in the danger colour; zero keeps the
    // normal one.
    h->addWidget(label(dashboard::money(balance),
                       QStringLiteral("font-weight: 700; color: %1;").arg(balance < 0 ? theme::kDanger.name() : QStringLiteral("#0F172A")),
                       "balance"));
    ui_->bankRows->addWidget(row);
  }

  const auto& company = state_.currentBusiness();
  const auto payload = dashboard::terminalPayload(company);
  if (payload) {
    // A payload exists just when the company and its UPI id do, so both can be dereferenced here
    // without another test.
    ui_->upiSubtitle->setText(QStringLiteral("UPI ID: ") + company->upiId->trimmed());
    ui_->qr->setText(*payload);
  } else {
    ui_->upiSubtitle->setText(QStringLiteral("Add your UPI ID to show a payment QR code that pays into your own account."));
    // Clears the previous code, so that a company without an id does not keep another one's
    // payment link in the hidden view.
    ui_->qr->setText({});
  }
  ui_->qr->setVisible(payload.has_value());
  ui_->qrCaption->setVisible(payload.has_value());
  ui_->addUpi->setVisible(!payload);

  ui_->reorder->setVisible(f.lowStockCount > 0);
  // The text is built just for a visible card. The number in the title comes from the metrics and
  // the names come from the provider's own list of low stock items.
  if (f.lowStockCount > 0) {
    ui_->reorderTitle->setText(QStringLiteral("Re-order Alert (%1 items)").arg(f.lowStockCount));
    QStringList names;
    for (const Item& item : state_.lowStockItems())
      names << item.name + QStringLiteral(" (") + quantityText(item.stockQuantity) +
                   QStringLiteral(" left)");
    ui_->reorderText->setText(names.join(QStringLiteral(", ")));
  }
  // Fetched once and used for both the dead stock and the expiry card, so the two describe the
  // same moment.
  const InventoryAnalyticsSummary analytics = state_.inventoryAnalytics();
  ui_->dead->setVisible(!analytics.deadStockItems.empty());
  ui_->deadTitle->setText(QStringLiteral("Dead Stock Radar (%1 items)").arg(analytics.deadStockItems.size()) +
                          QStringLiteral("   ·  45+ Days Idle"));
  ui_->deadText->setText(formatRupees(analytics.totalDeadStockBlockedCapital, u"₹") +
                         QStringLiteral(" Blocked Capital (No sales in 45+ days). Clear stock to unlock cash flow!"));
  // Either list alone is enough to show the card: 0 expired and 3 expiring soon still counts as a
  // risk.
  const bool risk = !analytics.expiredItems.empty() || !analytics.expiringSoonItems.empty();
  ui_->expiry->setVisible(risk);
  ui_->expiryTitle->setText(QStringLiteral("Expiry Risk: %1 Expired, %2 Soon")
                                .arg(analytics.expiredItems.size())
                                .arg(analytics.expiringSoonItems.size()));
  ui_->expiryText->setText(formatRupees(analytics.totalExpiryRiskAmount, u"₹") +
                           QStringLiteral(" capital at risk of expiration loss."));
}

// Split from the figures because orders come from the poll and may change while the books do not.
// The mobile body is told even while it is hidden, so its orders are current when the page turns
// narrow.
void DashboardScreen::refreshOrders() {
  const auto pending = orders_->pendingOrders();
  ui_->orderBanner->setVisible(!pending.isEmpty());
  ui_->orderBannerTitle->setText(dashboard::pendingBannerText(pending.size()));
  if (mobile_) mobile_->refreshOrders();
}

// Handles the two widgets that build() and buildHeader() register: a click on the order banner and
// a resize of the header card.
bool DashboardScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->orderBanner && event->type() == QEvent::MouseButtonRelease) {
    openOrderBanner();
    // The release ends here and is not passed on to the banner.
    return true;
  }
  if (watched == ui_->header && event->type() == QEvent::Resize) {
    // The frame's own margins and those of its grid both reduce the room. With 16 on each side
    // from the grid and none from the frame, a card 760 wide leaves 728 and is wide, while one of
    // 750 leaves 718 and is compact.
    const QMargins m = ui_->header->contentsMargins() + ui_->headerGrid->contentsMargins();
    const bool wide = static_cast<QResizeEvent*>(event)->size().width() - m.left() - m.right() >= kHeaderWideWidth;
    // Acts just when the limit is crossed. Moving the chips lays the header out again and may
    // resize it, so doing that on each resize would repeat the work needlessly.
    if (wide != headerWide_) {
      headerWide_ = wide;
      placeHeaderChips();
      refreshHeader();
    }
  }
  // The header's resize is passed on, as the card still has to lay out its own contents.
  return QWidget::eventFilter(watched, event);
}

void DashboardScreen::openOrderBanner() {
  if (!services_.hooks.openOnlineStore) return;
  QPointer<DashboardScreen> self(this);
  // The hook gets a callback that fetches the orders again, so that orders handled in the store
  // can leave the banner. The guarded pointer covers a page closed in the meantime.
  services_.hooks.openOnlineStore([self] {
    if (self) self->orders_->fetch();
  });
}

// Answers whether the user has the right and, if not, also reports the refusal through the deny
// hook. Callers therefore just return on false and show nothing themselves.
bool DashboardScreen::allowed(const QString& module, const QString& action, const QString& refusal) {
  if (state_.canAccess(module, action)) return true;
  if (services_.hooks.deny) services_.hooks.deny(refusal);
  return false;
}

void DashboardScreen::runQuickAction(const QString& action) {
  // Maps each action to the module whose "create" right it needs and to the name used in a
  // refusal. POS sales need the right for Sale. A new quick action needs an entry here.
  static const QHash<QString, std::pair<QString, QString>> rights{
      {"sale", {"Sale", "Create Sale Invoice"}},
      {"purchase", {"Purchase", "Create Purchase Bill"}},
      {"payment_in", {"Payment In", "Create Payment-In"}},
      {"payment_out", {"Payment Out", "Create Payment-Out"}},
      {"pos", {"Sale", "Create POS Sale"}},
  };
  const auto right = rights.value(action);
  // An unknown action yields an empty pair and is dropped without a message.
  if (right.first.isEmpty()) return;
  if (!allowed(right.first, QStringLiteral("create"), right.second)) return;
  if (services_.hooks.createDocument) services_.hooks.createDocument(action);
}

// Searches the sales in order and returns a pointer into the provider's list, or null when the
// sale is gone. Use it at once and do not keep it across a change of state.
const Invoice* DashboardScreen::sale(qint64 id) const {
  for (const Invoice& invoice : state_.sales())
    if (invoice.id.value_or(0) == id) return &invoice;
  return nullptr;
}

void DashboardScreen::shareRecent(qint64 invoiceId) {
  const Invoice* invoice = sale(invoiceId);
  if (!invoice) return;
  // The module follows the type of the invoice found instead of being fixed, so the right checked
  // is the one for that kind of document.
  if (!allowed(rightsModuleFor(invoice->type), QStringLiteral("share"), QStringLiteral("Share Sale Invoice"))) return;
  const QString phone = invoice->partyPhone.value_or(QString());
  // Without a phone number there is nobody to send to, and the click ends without a message. The
  // right was checked first, so a refusal is still reported for such a sale.
  if (phone.isEmpty()) return;
  const QString text = dashboard::shareMessage(*invoice, state_.currentBusiness());
  if (services_.hooks.sendWhatsApp) services_.hooks.sendWhatsApp(text, phone);
}

void DashboardScreen::printRecent(qint64 invoiceId) {
  const Invoice* invoice = sale(invoiceId);
  if (!invoice) return;
  // Printing is checked against the same "share" right as sending; just the wording of the refusal
  // differs.
  if (!allowed(rightsModuleFor(invoice->type), QStringLiteral("share"), QStringLiteral("Print Sale Invoice"))) return;
  const auto& company = state_.currentBusiness();
  // The hook takes the company by value or reference, not as an optional, so without a current
  // business nothing is printed.
  if (!company) return;
  if (services_.hooks.printInvoice) services_.hooks.printInvoice(*company, *invoice);
}

// Checks the right first, then whether the order can be converted, and opens the sale editor last.
// A user without the right sees the refusal and not details of what is wrong with the order.
void DashboardScreen::convertOrder(const QVariantMap& order) {
  if (!allowed(QStringLiteral("Sale"), QStringLiteral("create"), QStringLiteral("Create Sale Invoice"))) return;
  const QString problem = orderConversionProblem(order);
  // An empty text means that the order can be converted; any other text is the reason shown to the
  // user.
  if (!problem.isEmpty()) {
    showMessageBar(this, problem, MessageKind::Error);
    return;
  }
  if (!services_.hooks.openOrderSale) return;
  QPointer<DashboardScreen> self(this);
  // Once the editor calls back, the orders are fetched again, so the banner follows the status the
  // server now reports.
  services_.hooks.openOrderSale(order, [self] {
    if (self) self->orders_->fetch();
  });
}

// Just starts the cancellation. Success or failure comes back through the poll's cancelled signal,
// which the constructor connects to the message bar.
void DashboardScreen::cancelOrder(const QVariantMap& order) { orders_->cancel(order); }

}  // namespace zelk

#include "moc_dashboard_screen.cpp"
