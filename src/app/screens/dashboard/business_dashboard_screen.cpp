/*
 * Draws a scrolling page of figures about the business: money owed both ways, sales for a chosen
 * period, bank and cash balances, stock, open estimates and expenses. Two sets of figures feed it,
 * one that ignores the period and one computed for it, and render() turns both into a fresh widget
 * tree that replaces the old one. The compute step therefore has to run before the render that
 * should show its result. Showing the page for the first time, choosing a period and pulling down
 * at the top are the three ways into that cycle. Links and clickable cards leave through
 * openPage(), which checks the user's rights first.
 */
#include "screens/dashboard/business_dashboard_screen.h"

#include "core/utils/clock.h"
#include "providers/app_provider.h"
#include "screens/dashboard/dashboard_curve_chart.h"
#include "screens/dashboard/dashboard_figures.h"
#include "utils/money_format.h"
#include "widgets/date_filter_modal.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zelk {

namespace {

// How far past the top a wheel or drag must pull before the page refreshes.
constexpr double kPullThreshold = 120;
// How long the progress strip stays up after a refresh starts. It is a fixed time in milliseconds
// and does not follow the load itself.
constexpr int kIndicatorMs = 600;

// The frame has no parent yet; the layout it is added to gives it one. The object name does real
// work for some cards, because eventFilter() routes clicks by it.
QFrame* card(const QString& name) {
  auto* frame = new QFrame;
  frame->setObjectName(name);
  theme::setRole(frame, "card");
  return frame;
}

// Plain text format matters because party, bank, item and expense names come from the user's
// books: a name holding markup such as <b> is shown as typed instead of being rendered.
QLabel* text(const QString& t, const QString& style, const QString& name = {}) {
  auto* l = new QLabel(t);
  l->setTextFormat(Qt::PlainText);
  l->setStyleSheet(style);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

const QString kTitle = QStringLiteral("font-size: 15px; font-weight: 800; color: #0F172A;");
const QString kCaption = QStringLiteral("color: #64748B; font-size: 11px;");
// Builds the style from a pixel size and a colour, so size 18 gives "font-size: 18px; font-weight:
// 800; color: #rrggbb;" with the colour's own hex digits.
QString amountStyle(const QColor& color, int size = 16) {
  return QStringLiteral("font-size: %1px; font-weight: 800; color: %2;").arg(size).arg(color.name());
}

// One column of a card's figures: the caption over its value.
QVBoxLayout* figureColumn(const QString& caption, const QString& value, const QString& style, const QString& name) {
  auto* column = new QVBoxLayout;
  column->addWidget(text(caption, kCaption));
  // The object name goes to the value label, not the caption, so a lookup by name finds the
  // figure.
  column->addWidget(text(value, style, name));
  return column;
}

// A flat button made to look like a text link. The caller connects the click and may replace the
// style sheet, as the low stock link does.
QPushButton* linkButton(const QString& label, const QString& name) {
  auto* b = new QPushButton(label);
  b->setObjectName(name);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton { color: #2563EB; font-weight: 700; border: none; background: transparent; }"));
  return b;
}

QFrame* divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
  return line;
}

}  // namespace

// Pointers to the widgets that later calls need. Qt's parent chain owns the widgets, so nothing is
// deleted through here, and content changes with each render().
struct BusinessDashboardScreen::Parts {
  QScrollArea* scroll = nullptr;
  QProgressBar* indicator = nullptr;
  QWidget* content = nullptr;
};

// The timers are picked from the services_ member, not from the parameter, which has already been
// moved from; services_ must therefore stay declared before timers_. The period starts as the
// current month by the state's clock. No figures are computed here, that waits for the first show.
BusinessDashboardScreen::BusinessDashboardScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      timers_(services_.timers ? *services_.timers : systemTimers()),
      period_(ReportDateFilter::thisMonth(state.clock())),
      ui_(std::make_unique<Parts>()) {
  setObjectName(QStringLiteral("businessInsights"));
  build();
}

// Defined here because the unique pointer needs the complete Parts type to delete it.
BusinessDashboardScreen::~BusinessDashboardScreen() = default;

// Builds only the fixed frame: optional title bar, progress strip and empty scroll area. The cards
// come from render().
void BusinessDashboardScreen::build() {
  theme::setRole(this, "page");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The title bar exists only when the host supplies a way back; without it the page starts with
  // the progress strip.
  if (services_.back) {
    auto* bar = new QFrame;
    theme::setRole(bar, "bar");
    bar->setFixedHeight(52);
    auto* row = new QHBoxLayout(bar);
    auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back"), QStringLiteral("insightsBack"), 20);
    connect(back, &QToolButton::clicked, this, [this] { services_.back(); });
    row->addWidget(back);
    row->addWidget(text(QStringLiteral("Business Insights"), kTitle, QStringLiteral("insightsTitle")));
    row->addStretch(1);
    outer->addWidget(bar);
  }
  ui_->indicator = new QProgressBar;
  ui_->indicator->setObjectName(QStringLiteral("refreshIndicator"));
  // A range of 0 to 0 puts the bar in Qt's busy mode, which shows movement without a percentage.
  ui_->indicator->setRange(0, 0);
  ui_->indicator->setTextVisible(false);
  ui_->indicator->setFixedHeight(3);
  ui_->indicator->hide();
  outer->addWidget(ui_->indicator);
  ui_->scroll = new QScrollArea;
  ui_->scroll->setObjectName(QStringLiteral("insightsScroll"));
  ui_->scroll->setWidgetResizable(true);
  ui_->scroll->setFrameShape(QFrame::NoFrame);
  // Wheel and mouse events of a scroll area arrive at its viewport, so the pull gesture has to be
  // watched there and not on the scroll area.
  ui_->scroll->viewport()->installEventFilter(this);
  outer->addWidget(ui_->scroll, 1);
}

void BusinessDashboardScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Hiding and showing the page again keeps the figures already computed; only the first show
  // loads them.
  if (initialized_) return;
  initialized_ = true;
  computeInstant();
  // This first pass runs before computePeriod(), so the period cards briefly show the initial
  // values of period_figures_.
  render();
  QPointer<BusinessDashboardScreen> self(this);
  // The period figures follow the first frame, as the page has already been drawn once.
  afterFrame_ = timers_.singleShot(0, [self] {
    // The timer can fire after the page is destroyed; the guarded pointer is then null and nothing
    // is touched.
    if (!self) return;
    self->computePeriod();
    self->render();
  });
}

void BusinessDashboardScreen::computeInstant() { instant_ = insights::instantFigures(state_); }

void BusinessDashboardScreen::computePeriod() { period_figures_ = insights::periodFigures(state_, period_); }

// Only the period figures are computed again, since the balances and stock figures do not depend
// on the period.
void BusinessDashboardScreen::setPeriod(const ReportDateFilter& period) {
  period_ = period;
  computePeriod();
  render();
}

// Starts a reload and returns; the figures change when the load calls back. The callback computes
// both sets before it renders, so the page never mixes new balances with old period totals.
void BusinessDashboardScreen::refresh() {
  ui_->indicator->show();
  QPointer<BusinessDashboardScreen> self(this);
  // The figures are those of the books read again.
  state_.loadAllData(true, [self] {
    if (!self) return;
    self->computeInstant();
    self->computePeriod();
    self->render();
  });
  // Hides the strip after 600 ms whether or not the load has called back by then.
  indicatorOff_ = timers_.singleShot(kIndicatorMs, [self] {
    if (self) self->ui_->indicator->hide();
  });
}

// Reads the strip, not the load. As isVisible() also needs visible parents, the answer is false
// while the page itself is hidden.
bool BusinessDashboardScreen::isRefreshing() const { return ui_->indicator->isVisible(); }

// One filter serves two jobs: a release on a named card opens its page, and wheel or drag events
// on the viewport feed the pull to refresh.
bool BusinessDashboardScreen::eventFilter(QObject* watched, QEvent* event) {
  // Labels inside a card let the release pass up to the card, so a click on them counts. The
  // buttons in a card take their own release, so the page is opened once and not twice.
  if (event->type() == QEvent::MouseButtonRelease) {
    const QString name = watched->objectName();
    if (name == QLatin1String("receivableCard") || name == QLatin1String("payableCard")) {
      openPage(QStringLiteral("parties"), QStringLiteral("Parties"), QStringLiteral("View Parties"));
      return true;
    }
    if (name == QLatin1String("openSaleCard")) {
      openPage(QStringLiteral("estimates"), QStringLiteral("Estimate"), QStringLiteral("View Estimate"));
      return true;
    }
  }
  if (watched != ui_->scroll->viewport()) return QWidget::eventFilter(watched, event);
  QScrollBar* bar = ui_->scroll->verticalScrollBar();
  // The filter runs before the scroll area handles the event, so this is the position before the
  // scroll. The wheel step that brings the page to the top does not count as a pull; the next one
  // does.
  const bool atTop = bar->value() == bar->minimum();
  // Adds up the pull and refreshes once it reaches the threshold. Drag steps of 50, 40 and 30 give
  // 120, which is not below 120, so the third one refreshes. Any step that is zero, upward or made
  // away from the top sets the sum back to 0.
  const auto pulled = [&](double distance) {
    if (!atTop || distance <= 0) {
      pullDistance_ = 0;
      return false;
    }
    pullDistance_ += distance;
    if (pullDistance_ < kPullThreshold) return false;
    // Cleared before the refresh, so another one needs a full new pull.
    pullDistance_ = 0;
    refresh();
    return true;
  };
  if (event->type() == QEvent::Wheel) {
    // The distance is in the wheel's angle units, where a usual notch is 120, so one notch upward
    // at the top is enough. The result is ignored and the event still goes on to the scroll area.
    pulled(static_cast<QWheelEvent*>(event)->angleDelta().y());
  } else if (event->type() == QEvent::MouseButtonPress) {
    // A new press starts from zero, so pulls from separate drags do not add up.
    pullDistance_ = 0;
    dragFrom_ = static_cast<QMouseEvent*>(event)->position().y();
  } else if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
    const double y = static_cast<QMouseEvent*>(event)->position().y();
    // Passes only the step since the last move, because pulled() does the adding. With a press at
    // 100 and moves to 150 and 190, the steps are 50 and 40; passing the distance from the press
    // would count the first 50 twice.
    pulled(y - dragFrom_);
    dragFrom_ = y;
  }
  return QWidget::eventFilter(watched, event);
}

// The single gate to other pages. The module names the right to check, the page names the
// destination, and the refusal text goes to the host when the right is missing. Both callbacks are
// optional, and without them the call does nothing visible.
void BusinessDashboardScreen::openPage(const QString& page, const QString& module, const QString& refusal) {
  if (!state_.canAccess(module, QStringLiteral("view"))) {
    if (services_.deny) services_.deny(refusal);
    return;
  }
  if (services_.open) services_.open(page);
}

// Builds a complete new page beside the old one and swaps it in at the end. It computes no totals
// itself, but the bank list and the item count are read straight from the state, so
// computeInstant() has to follow a change in the books for the totals to agree with them.
void BusinessDashboardScreen::render() {
  // Read before the swap, because taking the old content out loses the position.
  const int scrolled = ui_->scroll->verticalScrollBar()->value();
  auto* content = new QWidget;
  theme::setRole(content, "page");
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(20, 16, 20, 20);
  v->setSpacing(14);
  const auto& f = period_figures_;
  const QString label = period_.label;
  // Comes from the state's clock, not the system's, so an injected clock also decides the years in
  // the legend.
  const QDate today = QDateTime::fromMSecsSinceEpoch(state_.clock().nowMs()).date();

  // Reports banner.
  QFrame* banner = card(QStringLiteral("reportsBanner"));
  auto* b = new QHBoxLayout(banner);
  auto* bText = new QVBoxLayout;
  bText->addWidget(text(QStringLiteral("ZelkBooks Reports"), kTitle));
  bText->addWidget(text(QStringLiteral("View more than 50 reports and grow your business"), kCaption));
  auto* see = new QPushButton(QStringLiteral("See Reports"));
  see->setObjectName(QStringLiteral("seeReports"));
  theme::setRole(see, "primary");
  connect(see, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("reports"), QStringLiteral("Reports"), QStringLiteral("View Reports")); });
  bText->addWidget(see, 0, Qt::AlignLeft);
  b->addLayout(bText, 1);
  auto* tile = new QLabel;
  tile->setPixmap(symbolPixmap(Symbol::analytics, theme::kIndigo, 40, devicePixelRatioF()));
  b->addWidget(tile);
  v->addWidget(banner);

  // You'll get / you'll give.
  auto* pair = new QHBoxLayout;
  pair->setSpacing(14);
  // Builds one of the two money cards. The name is the key for everything: eventFilter() compares
  // it to route the click, and the inner widgets add ":value" and ":open" to it. Renaming a card
  // here without changing the filter would leave its surface dead to clicks.
  const auto moneyCard = [&](const QString& name, Symbol symbol, const QString& caption, double amount, const QColor& color) {
    QFrame* c = card(name);
    c->setCursor(Qt::PointingHandCursor);
    c->installEventFilter(this);
    auto* h = new QHBoxLayout(c);
    auto* icon = new QLabel;
    icon->setPixmap(symbolPixmap(symbol, color, 22, devicePixelRatioF()));
    h->addWidget(icon);
    h->addLayout(figureColumn(caption, dashboard::money(amount), amountStyle(color, 18), name + QStringLiteral(":value")), 1);
    auto* open = new QPushButton(QStringLiteral("›"));
    open->setObjectName(name + QStringLiteral(":open"));
    open->setFlat(true);
    connect(open, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("parties"), QStringLiteral("Parties"), QStringLiteral("View Parties")); });
    h->addWidget(open);
    pair->addWidget(c, 1);
  };
  moneyCard(QStringLiteral("receivableCard"), Symbol::arrowLeft, QStringLiteral("You'll Get"), instant_.receivable, theme::kSuccess);
  moneyCard(QStringLiteral("payableCard"), Symbol::arrowRight, QStringLiteral("You'll Give"), instant_.payable, theme::kDanger);
  v->addLayout(pair);

  // Period bar.
  QFrame* periodBar = card(QStringLiteral("periodBar"));
  auto* p = new QHBoxLayout(periodBar);
  auto* cal = new QLabel;
  cal->setPixmap(symbolPixmap(Symbol::calendar, theme::kIndigo, 20, devicePixelRatioF()));
  p->addWidget(cal);
  auto* pText = new QVBoxLayout;
  pText->addWidget(text(QStringLiteral("REPORT PERIOD"), QStringLiteral("color: #64748B; font-size: 10px; font-weight: 800;")));
  pText->addWidget(text(label, QStringLiteral("font-weight: 700;"), QStringLiteral("periodLabel")));
  p->addLayout(pText, 1);
  auto* change = new QPushButton(QStringLiteral("Change"));
  change->setObjectName(QStringLiteral("changePeriod"));
  theme::setRole(change, "outline");
  connect(change, &QPushButton::clicked, this, [this] {
    // The host's own picker wins over the built-in dialog. An empty result keeps the current
    // period and draws nothing again.
    const auto chosen = services_.choosePeriod ? services_.choosePeriod(this, period_)
                                               : DateFilterModal::show(this, period_, state_.clock());
    if (chosen) setPeriod(*chosen);
  });
  p->addWidget(change);
  v->addWidget(periodBar);

  // Sale overview.
  QFrame* overview = card(QStringLiteral("saleOverview"));
  auto* o = new QVBoxLayout(overview);
  o->setContentsMargins(16, 14, 16, 14);
  o->addWidget(text(QStringLiteral("Your Sale Overview (") + label + QStringLiteral(")"), kTitle));
  auto* caption = text(QStringLiteral("Total Sale"), kCaption);
  caption->setAlignment(Qt::AlignCenter);
  o->addWidget(caption);
  auto* total = text(dashboard::money(f.sales), amountStyle(theme::kText, 24), QStringLiteral("totalSale"));
  total->setAlignment(Qt::AlignCenter);
  o->addWidget(total);
  // The decline flag picks both colour and arrow: red and down when set, green and up otherwise.
  const QColor pillColor = f.change.decline ? theme::kDanger : theme::kSuccess;
  auto* pill = text((f.change.decline ? QStringLiteral("↓ ") : QStringLiteral("↑ ")) + insights::changeText(f.change),
                    QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 3px 10px; font-weight: 700;")
                        .arg(theme::tint(pillColor, 0.12).name(), pillColor.name()),
                    QStringLiteral("changePill"));
  o->addWidget(pill, 0, Qt::AlignHCenter);
  o->addWidget(new DashboardCurveChart(today));
  auto* legend = new QHBoxLayout;
  legend->addStretch(1);
  // The years follow today and not the chosen period: on a day in 2024 the legend reads 2024
  // (Current) and 2023 (Last).
  legend->addWidget(text(QStringLiteral("━ %1 (Current)").arg(today.year()), QStringLiteral("color: #0075E8; font-size: 11px;")));
  legend->addSpacing(16);
  legend->addWidget(text(QStringLiteral("┅ %1 (Last)").arg(today.year() - 1), QStringLiteral("color: #93C5FD; font-size: 11px;")));
  legend->addStretch(1);
  o->addLayout(legend);
  o->addWidget(divider());
  auto* split = new QHBoxLayout;
  const auto figure = [&](const QString& cap, double amount, const QString& name) {
    split->addLayout(figureColumn(cap, dashboard::money(amount), amountStyle(theme::kText, 15), name), 1);
  };
  figure(QStringLiteral("Purchases (") + label + QStringLiteral(")"), f.purchases, QStringLiteral("periodPurchases"));
  auto* rule = new QFrame;
  rule->setFrameShape(QFrame::VLine);
  rule->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
  split->addWidget(rule);
  figure(QStringLiteral("Expenses (") + label + QStringLiteral(")"), f.expenses, QStringLiteral("periodExpenses"));
  o->addLayout(split);
  v->addWidget(overview);

  // Cash and bank.
  QFrame* bank = card(QStringLiteral("cashBankCard"));
  auto* cb = new QVBoxLayout(bank);
  cb->setContentsMargins(16, 14, 16, 14);
  auto* cbTop = new QHBoxLayout;
  cbTop->addWidget(text(QStringLiteral("Cash & Bank"), kTitle));
  cbTop->addStretch(1);
  auto* chevron = linkButton(QStringLiteral("›"), QStringLiteral("openCashBank"));
  connect(chevron, &QPushButton::clicked, this, [this] {
    openPage(QStringLiteral("bank_accounts"), QStringLiteral("Cash & Bank"), QStringLiteral("View Cash & Bank"));
  });
  cbTop->addWidget(chevron);
  cb->addLayout(cbTop);
  auto* balances = new QHBoxLayout;
  // Both tuples must have the same type for the braced list to compile, so the two balances have
  // to share one number type.
  for (const auto& [cap, amount, name] : {std::tuple{QStringLiteral("Bank Balance"), instant_.bankBalance, QStringLiteral("bankBalance")},
                                          std::tuple{QStringLiteral("Cash In-Hand"), instant_.cashInHand, QStringLiteral("cashInHand")}}) {
    balances->addLayout(figureColumn(cap, dashboard::money(amount), amountStyle(theme::kSuccess), name), 1);
  }
  cb->addLayout(balances);
  cb->addWidget(divider());
  cb->addWidget(text(QStringLiteral("List of Banks"), kCaption));
  const auto& accounts = state_.bankAccounts();
  if (accounts.empty())
    cb->addWidget(text(QStringLiteral("No bank accounts configured yet."), QStringLiteral("color: #64748B;"), QStringLiteral("noBanks")));
  for (const BankAccount& account : accounts) {
    auto* row = new QHBoxLayout;
    // The display name wins; the bank's name stands in only when the display name is empty.
    const QString name = account.accountDisplayName.isEmpty() ? account.bankName : account.accountDisplayName;
    row->addWidget(text(name, QStringLiteral("color: #334155;"), QStringLiteral("bankName")), 1);
    // Only a balance below zero turns red; exactly zero keeps the normal text colour.
    row->addWidget(text(dashboard::money(account.currentBalance),
                        QStringLiteral("font-weight: 700; color: %1;").arg((account.currentBalance < 0 ? theme::kDanger : theme::kText).name()),
                        QStringLiteral("bankAmount")));
    cb->addLayout(row);
  }
  v->addWidget(bank);

  // Inventory.
  QFrame* inventory = card(QStringLiteral("inventoryCard"));
  auto* in = new QVBoxLayout(inventory);
  in->setContentsMargins(16, 14, 16, 14);
  auto* inTop = new QHBoxLayout;
  inTop->addWidget(text(QStringLiteral("Inventory"), kTitle));
  inTop->addStretch(1);
  auto* seeItems = linkButton(QStringLiteral("See All"), QStringLiteral("seeItems"));
  connect(seeItems, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("items"), QStringLiteral("Items"), QStringLiteral("View Items")); });
  inTop->addWidget(seeItems);
  in->addLayout(inTop);
  auto* stock = new QHBoxLayout;
  stock->addLayout(figureColumn(QStringLiteral("Stock Value"), dashboard::money(instant_.stockValue),
                                amountStyle(theme::kSuccess), QStringLiteral("stockValue")),
                   1);
  stock->addLayout(figureColumn(QStringLiteral("No. of Items"), QString::number(state_.items().size()),
                                amountStyle(theme::kText), QStringLiteral("itemCount")),
                   1);
  in->addLayout(stock);
  in->addWidget(divider());
  auto* low = linkButton(QStringLiteral("Low Stock Items (%1)  ›").arg(instant_.lowStockCount), QStringLiteral("lowStockLink"));
  // Replaces the link style with dark, left-aligned text, so the line reads as a heading for the
  // rows below it.
  low->setStyleSheet(QStringLiteral("QPushButton { color: #0F172A; font-weight: 700; border: none; background: transparent; text-align: left; }"));
  connect(low, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("items"), QStringLiteral("Items"), QStringLiteral("View Items")); });
  in->addWidget(low);
  // The message depends on the list, while the number in the link above comes from a separate
  // count.
  if (instant_.lowStock.empty())
    in->addWidget(text(QStringLiteral("All items are in stock"), QStringLiteral("color: #64748B;"), QStringLiteral("allInStock")));
  for (const Item& item : instant_.lowStock) {
    auto* row = new QHBoxLayout;
    row->addWidget(text(item.name, QStringLiteral("color: #334155;"), QStringLiteral("lowStockName")), 1);
    row->addWidget(text(quantityText(item.stockQuantity), QStringLiteral("color: #DC2626; font-weight: 700;")));
    in->addLayout(row);
  }
  v->addWidget(inventory);

  // Open estimates.
  QFrame* open = card(QStringLiteral("openSaleCard"));
  open->setCursor(Qt::PointingHandCursor);
  // Makes the whole card clickable; eventFilter() knows it by its name and opens the same page as
  // the button inside it.
  open->installEventFilter(this);
  auto* os = new QVBoxLayout(open);
  os->setContentsMargins(16, 14, 16, 14);
  os->addWidget(text(QStringLiteral("Open Sale Transactions"), kTitle));
  auto* osRow = new QHBoxLayout;
  osRow->addLayout(figureColumn(QStringLiteral("Open Estimate/Quotations"), QString::number(f.estimateCount),
                                amountStyle(theme::kText), QStringLiteral("estimateCount")),
                   1);
  osRow->addLayout(figureColumn(QStringLiteral("Order Amount"), dashboard::money(f.estimateAmount),
                                amountStyle(theme::kSuccess), QStringLiteral("estimateAmount")),
                   1);
  os->addLayout(osRow);
  auto* openEstimates = linkButton(QStringLiteral("View Estimates ›"), QStringLiteral("openEstimates"));
  connect(openEstimates, &QPushButton::clicked, this, [this] {
    openPage(QStringLiteral("estimates"), QStringLiteral("Estimate"), QStringLiteral("View Estimate"));
  });
  os->addWidget(openEstimates, 0, Qt::AlignRight);
  v->addWidget(open);

  // Expenses.
  QFrame* expenses = card(QStringLiteral("expensesCard"));
  auto* ex = new QVBoxLayout(expenses);
  ex->setContentsMargins(16, 14, 16, 14);
  auto* exTop = new QHBoxLayout;
  exTop->addWidget(text(QStringLiteral("Expenses"), kTitle));
  exTop->addStretch(1);
  auto* seeExpenses = linkButton(QStringLiteral("See All"), QStringLiteral("seeExpenses"));
  connect(seeExpenses, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("reports"), QStringLiteral("Reports"), QStringLiteral("View Reports")); });
  exTop->addWidget(seeExpenses);
  ex->addLayout(exTop);
  // Shows at most kListRows names, in the order the period figures deliver them. With no expenses
  // the card keeps just its heading and link.
  for (size_t i = 0; i < f.expensesByName.size() && i < size_t(insights::kListRows); ++i) {
    auto* row = new QHBoxLayout;
    row->addWidget(text(f.expensesByName[i].first, QStringLiteral("color: #334155;"), QStringLiteral("expenseName")), 1);
    row->addWidget(text(dashboard::money(f.expensesByName[i].second), QStringLiteral("color: #DC2626; font-weight: 700;"),
                        QStringLiteral("expenseAmount")));
    ex->addLayout(row);
  }
  v->addWidget(expenses);
  // Takes up spare height, so the cards stay at the top of a tall window instead of spreading out.
  v->addStretch(1);

  // Later: the button that asked for this (the period's "Change") lives in the old content.
  if (QWidget* old = ui_->scroll->takeWidget()) old->deleteLater();
  // The scroll area takes ownership of the new content. It would delete a widget it still held at
  // once, which is why the old one is taken out first.
  ui_->scroll->setWidget(content);
  ui_->content = content;
  // The scroll bar limits the value to its range, so a page that became shorter ends up at its
  // bottom.
  ui_->scroll->verticalScrollBar()->setValue(scrolled);
}

}  // namespace zelk

#include "moc_business_dashboard_screen.cpp"
