/*
 * Lays out and fills the narrow dashboard: a hero with key figures, a tab bar and a page each for
 * transactions and parties. The hero, tab bar and pages are built once and moved between two
 * arrangements: one scroll for everything when the window is short, or a hero that slides away
 * above lists that scroll themselves. The chosen tab, filters, search text and scroll offsets sit
 * in page_, which setters change before they call the refresh and rebuild methods that read it.
 * refresh() takes new figures and redraws the chrome, the visible tab and the online orders. The
 * rebuild methods do nothing for a hidden tab, so setTab() rebuilds the one it opens.
 */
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
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QApplication>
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
#include <QWheelEvent>

namespace zelk {

namespace {

// With the usual three lines per wheel notch (an angle delta of 120) this gives 120 * 3 * 20 / 120
// = 60 px of hero movement.
constexpr int kWheelLinePx = 20;

// The selector names both button classes because the same style goes on chips of either kind.
QString mobileChipStyle(bool on) {
  return on ? QStringLiteral("QPushButton, QToolButton { background: %1; color: white; border: none; border-radius: 15px;"
                             " padding: 5px 12px; font-weight: 700; }")
                  .arg(theme::kPrimary.name())
            : QStringLiteral("QPushButton, QToolButton { background: white; color: %1; border: 1px solid %2;"
                             " border-radius: 15px; padding: 5px 12px; font-weight: 600; }")
                  .arg(theme::kText.name(), theme::kBorder.name());
}

}  // namespace

// The context is moved into ctx_, so the body below must read ctx_ and not the parameter.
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
  ui_->singleColumn->setContentsMargins(0, 0, 0, mobile_body::kTrailing);
  ui_->singleColumn->setSpacing(6);
  ui_->single->setWidget(singleContent);
  outer->addWidget(ui_->single);

  ui_->nested = new QWidget;
  ui_->nested->setObjectName(QStringLiteral("mobile:nested"));
  ui_->nestedColumn = new QVBoxLayout(ui_->nested);
  ui_->nestedColumn->setContentsMargins(0, 0, 0, 0);
  ui_->nestedColumn->setSpacing(0);
  ui_->heroClip = new mobile_body::HeroClip;
  ui_->heroClip->setObjectName(QStringLiteral("mobile:heroClip"));
  ui_->nestedColumn->addWidget(ui_->heroClip);
  outer->addWidget(ui_->nested);

  // The slide of the tab thumb runs on the state's clock and the given timers, so whoever supplies
  // both controls its time.
  ui_->tabMotion = std::make_unique<Motion>(state_.clock(), ctx_.timers ? *ctx_.timers : systemTimers());
  ui_->hero = buildHero();
  ui_->tabBar = buildTabBar();
  ui_->pages = new QStackedWidget;
  ui_->pages->addWidget(buildTransactionsPage());
  ui_->pages->addWidget(buildPartiesPage());
  // The tab bodies give way to the window: their lists scroll.
  ui_->pages->setMinimumSize(1, 1);
  buildFloatingButtons();
  // The page state may already name the second tab. The stack and the thumb position are set
  // directly, so the body opens there without a slide.
  ui_->pages->setCurrentIndex(page_.tab);
  ui_->tabAt = page_.tab;
  // Wheel events reach a list's viewport and not the list, so the filter has to sit there to offer
  // them to the hero first.
  for (QListView* list : {static_cast<QListView*>(txnList_), static_cast<QListView*>(partyList_)})
    list->viewport()->installEventFilter(this);
  // The widget is not visible yet, so this settles on the nested arrangement; the show event
  // decides again with the real height.
  arrange();
}

// Defined here because Parts is a complete type in this source, which the unique_ptr needs in
// order to delete it.
MobileDashboardBody::~MobileDashboardBody() = default;

bool MobileDashboardBody::allowed(const QString& module, const QString& action, const QString& refusal) {
  // The context's check also receives the refusal text. Without one the state answers alone and
  // the refusal goes unused.
  return ctx_.allowed ? ctx_.allowed(module, action, refusal) : state_.canAccess(module, action);
}

// ---- Arrangement ---------------------------------------------------------------------------

void MobileDashboardBody::arrange() {
  // Before it is shown the size is Qt's default, not the window's.
  const bool single = isVisible() && height() < kShortHeight;
  // Every resize and show comes through here, so work is done only when the height crosses
  // kShortHeight. arranged_ lets the first call pass even if single_ already has the right value.
  if (arranged_ && single == single_) return;
  arranged_ = true;
  single_ = single;
  keepScroll(txnList_, QString::fromLatin1(kTransactionsKey));
  keepScroll(partyList_, QString::fromLatin1(kPartiesKey));
  if (single_) {
    // Adding a widget to this layout takes it out of the one it was in and gives it a new parent,
    // so the same three widgets serve both arrangements.
    ui_->singleColumn->addWidget(ui_->hero);
    ui_->singleColumn->addWidget(ui_->tabBar);
    ui_->singleColumn->addWidget(ui_->pages);
    ui_->singleColumn->addStretch(1);
    ui_->nested->hide();
    ui_->single->show();
  } else {
    // Remove the stretch the single arrangement left.
    while (ui_->singleColumn->count() > 0) delete ui_->singleColumn->takeAt(0);
    // The loop above deleted only layout items, which do not own their widgets, so the hero, tab
    // bar and pages are still there to be placed. The stretch factor gives the pages all the
    // height that the hero and tab bar leave.
    ui_->heroClip->hold(ui_->hero);
    ui_->nestedColumn->addWidget(ui_->tabBar);
    ui_->nestedColumn->addWidget(ui_->pages, 1);
    ui_->single->hide();
    ui_->nested->show();
  }
  for (CardListView* list : {txnList_, partyList_}) {
    // No bar beside the cards (as on a phone): a bar shown as needed would make the trailing
    // space decide its own visibility and lay the list out forever.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Undoes the fixed height that shrinkWrap() sets for the single arrangement. With it still in
    // force a list would stay as tall as all its rows and have nothing to scroll.
    if (!single_) {
      list->setMinimumHeight(0);
      list->setMaximumHeight(QWIDGETSIZE_MAX);
    }
  }
  ui_->heroClip->setOffset(0);
  ui_->heroClip->setVisible(!single_);
  shrinkWrap();
  restoreScroll(txnList_, QString::fromLatin1(kTransactionsKey));
  restoreScroll(partyList_, QString::fromLatin1(kPartiesKey));
  placeFloatingButtons();
}

bool MobileDashboardBody::isHeroShown() const {
  // An offset equal to the hero's height means it has slid out completely. In the single
  // arrangement the page scroll moves the hero, so this answers true wherever that scroll stands.
  return single_ || ui_->heroClip->offset() < ui_->heroClip->heroHeight();
}

int MobileDashboardBody::heroOffset() const { return single_ ? 0 : ui_->heroClip->offset(); }

int MobileDashboardBody::heroReach() const {
  // As far as the list would scroll with the whole hero shown, and no further than the hero.
  const QListView* list = page_.tab == 0 ? static_cast<QListView*>(txnList_) : partyList_;
  // The list's range shrinks as the hero makes room for it, so the offset is added back. With a
  // hero of 200 and a range of 50 the reach is 50; once 30 px of hero have gone and the range is
  // 20, the sum is still 50.
  return std::min(ui_->heroClip->heroHeight(), list->verticalScrollBar()->maximum() + ui_->heroClip->offset());
}

void MobileDashboardBody::setHeroOffset(int offset) {
  if (single_) return;
  ui_->heroClip->setOffset(std::clamp(offset, 0, ui_->heroClip->heroHeight()));
}

// Decides who gets a scroll step: true means the hero took it, false leaves it to the list.
// Positive pixels scroll down the page.
bool MobileDashboardBody::scrollHero(QListView* list, int pixels) {
  if (single_ || pixels == 0) return false;
  const int offset = ui_->heroClip->offset();
  // Downwards the hero goes first. At offset 180 with a reach of 200, a step of 60 stops at 200
  // and the other 40 px are dropped; the next step finds the reach met and moves the list.
  if (pixels > 0) {
    const int reach = heroReach();
    if (offset >= reach) return false;
    setHeroOffset(std::min(reach, offset + pixels));
    return true;
  }
  // Upwards the list goes first, and the hero comes back only once the list is at its top. A step
  // past the start, such as 30 - 60, is clamped to 0 by setHeroOffset().
  if (list->verticalScrollBar()->value() > 0 || offset == 0) return false;
  setHeroOffset(offset + pixels);
  return true;
}

bool MobileDashboardBody::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    for (QListView* list : {static_cast<QListView*>(txnList_), static_cast<QListView*>(partyList_)}) {
      if (watched != list->viewport()) continue;
      // Qt reports a turn towards the top as positive, hence the minus signs. Devices that report
      // exact pixels are followed as they are, the others by lines.
      auto* wheel = static_cast<QWheelEvent*>(event);
      // A line of the wheel is a line of text; the cards' own step is a whole card.
      const int pixels = !wheel->pixelDelta().isNull()
                             ? -wheel->pixelDelta().y()
                             : -wheel->angleDelta().y() * QApplication::wheelScrollLines() * kWheelLinePx / 120;
      // Returning true ends the event here, so the hero and the list do not move on the same step.
      if (scrollHero(list, pixels)) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MobileDashboardBody::shrinkWrap() {
  if (!single_) return;
  // The lists take their natural height inside the page's one scroll; they still paint only
  // the rows in view.
  const int txnRows = txnModel_->rowCount();
  // An empty list still gets the height of one card, and three rows get 3 * 104 plus the trailing
  // space. The height is fixed, so this has to run again after every change of rows.
  txnList_->setFixedHeight(std::max(1, txnRows) * TransactionCardDelegate::kHeight + mobile_body::kTrailing);
  const int partyRows = partyModel_->rowCount();
  partyList_->setFixedHeight(std::max(1, partyRows) * DashboardPartyDelegate::kHeight + mobile_body::kTrailing);
}

void MobileDashboardBody::placeFloatingButtons() {
  const int w = width(), h = height();
  // One set of buttons shows at a time: the plus in the single arrangement, otherwise the party
  // button or the pair, by tab.
  ui_->fabPlus->setVisible(single_);
  ui_->fabParty->setVisible(!single_ && page_.tab == 1);
  ui_->fabPair->setVisible(!single_ && page_.tab == 0);
  ui_->fabPlus->move(w - ui_->fabPlus->width() - 16, h - ui_->fabPlus->height() - 16);
  // The move below uses the button's width, so the size must be settled first.
  ui_->fabParty->adjustSize();
  ui_->fabParty->move(w - ui_->fabParty->width() - 16, h - ui_->fabParty->height() - 16);
  // The pair keeps 16 px to each side up to a width of 420 and is centred beyond that: 400 px
  // gives 368 starting at 16, 800 px gives 420 starting at 190.
  const int pairWidth = std::min(w - 32, 420);
  ui_->fabPair->setGeometry((w - pairWidth) / 2, h - 48 - 14, pairWidth, 48);
  // The buttons overlap the page content as its siblings, so they are raised to be drawn above it
  // and to get the clicks.
  for (QWidget* fab : {static_cast<QWidget*>(ui_->fabPlus), static_cast<QWidget*>(ui_->fabParty), ui_->fabPair}) fab->raise();
}

void MobileDashboardBody::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
  // Called in any case, because arrange() returns early when the arrangement stays and the buttons
  // must still follow the corner.
  placeFloatingButtons();
}

void MobileDashboardBody::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The widget counts as visible from here on, so this is the first call that can choose the
  // single arrangement.
  arrange();
  placeFloatingButtons();
}

void MobileDashboardBody::keepScroll(QListView* view, const QString& key) {
  if (view && !single_) page_.scroll[key] = view->verticalScrollBar()->value();
}

void MobileDashboardBody::restoreScroll(QListView* view, const QString& key) {
  // A key that was never stored reads as 0, the top, and the scroll bar limits a larger value to
  // its present range.
  if (view) view->verticalScrollBar()->setValue(page_.scroll.value(key));
}

// ---- Page state ----------------------------------------------------------------------------

void MobileDashboardBody::refresh(const dashboard::Figures& f) {
  // The figures are kept because refreshChrome() also runs without new ones, on a change of tab or
  // filter.
  revenue_ = f.revenue;
  receivables_ = f.receivables;
  payables_ = f.payables;
  // Stays set while the parties tab shows, so the next rebuild of the transactions reads the state
  // again whatever its argument.
  baseStale_ = true;
  refreshChrome();
  if (page_.tab == 0) rebuildTransactions(true);
  else rebuildParties();
  refreshOrders();
}

void MobileDashboardBody::refreshChrome() {
  const auto& notice = state_.broadcastNotice();
  // The notice is optional: a missing one and an empty one both hide the banner.
  ui_->broadcast->setVisible(notice && !notice->isEmpty());
  ui_->broadcastText->setText(notice.value_or(QString()));
  ui_->revenue->setText(dashboard::money(revenue_));
  ui_->sendDues->setVisible(receivables_ > 0);
  ui_->receive->setText(dashboard::money(receivables_));
  ui_->pay->setText(dashboard::money(payables_));
  const ReportDateFilter period = ctx_.period ? ctx_.period() : ReportDateFilter::allTime();
  // Whole: the chip has the rest of the line beside the caption.
  ui_->heroPeriod->setText(period.label + QStringLiteral(" ▾"));
  ui_->txnPeriod->setText(period.label + QStringLiteral(" ▾"));
  // The chip is marked as active by the period's label and not by its dates.
  ui_->txnPeriod->setStyleSheet(mobileChipStyle(period.label != QLatin1String("All Time")));
  for (const auto& [key, button] : ui_->chips) button->setStyleSheet(mobileChipStyle(key == page_.txnFilter));
  for (int i = 0; i < 2; ++i) {
    // The white segment behind the chosen tab is the raised look; the text is bold on it.
    const bool on = page_.tab == i;
    ui_->tabs[i]->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                               " font-weight: %2; }")
                                    .arg((on ? theme::kPrimary : theme::kMutedText).name())
                                    .arg(on ? 800 : 600));
  }
  ui_->pages->setCurrentIndex(page_.tab);
  ui_->partyFilter->setIcon(symbolIcon(Symbol::listNumbered, page_.partyFilter == QLatin1String("All") ? theme::kMutedText : theme::kInfo, 18));
  ui_->filterLine->setVisible(page_.partyFilter != QLatin1String("All"));
  // For "All" this would read "You'll Give", but the line is hidden then, so only the two real
  // filters show their text.
  ui_->filterText->setText(QStringLiteral("Filtered by: ") + (page_.partyFilter == QLatin1String("Receivable")
                                                                  ? QStringLiteral("You'll Get")
                                                                  : QStringLiteral("You'll Give")));
  // Which button shows depends on the tab, so a change of tab has to place them again.
  placeFloatingButtons();
}

// Works in two steps: base_ holds the rows for the chosen filter and period, and the search
// narrows a copy of them. With fromState false, as while typing, base_ is reused unless it is
// stale.
void MobileDashboardBody::rebuildTransactions(bool fromState) {
  if (page_.tab != 0) return;
  const ReportDateFilter period = ctx_.period ? ctx_.period() : ReportDateFilter::allTime();
  if (fromState || baseStale_) {
    base_ = mobile_dashboard::transactionRows(state_, page_.txnFilter, period);
    baseStale_ = false;
  }
  // Online orders have cards of their own, so this filter passes no rows to the list and shows the
  // third page of the stack instead.
  const bool orders = page_.txnFilter == mobile_dashboard::kOnlineOrders;
  const int pending = ctx_.orders ? static_cast<int>(ctx_.orders->pendingOrders().size()) : 0;
  std::vector<mobile_dashboard::TxnRow> shown = orders ? std::vector<mobile_dashboard::TxnRow>{}
                                                       : mobile_dashboard::searchRows(base_, page_.search);
  // Must come before setRows(), which takes the rows by move and leaves nothing here to sum up.
  const mobile_dashboard::SummaryLine line =
      mobile_dashboard::summaryLine([this](const QString& k) { return state_.tr(k); }, page_.txnFilter, shown, pending);
  ui_->txnCount->setText(line.left);
  ui_->txnFigure->setText(line.right);
  // Read before the rows change and set again afterwards, so a refresh leaves the reader at the
  // same offset.
  const int offset = page_.scroll.value(QString::fromLatin1(kTransactionsKey));
  txnModel_->setRows(std::move(shown));
  shrinkWrap();
  if (!single_) txnList_->verticalScrollBar()->setValue(offset);
  ui_->txnBody->setCurrentIndex(orders ? 2 : (txnModel_->rowCount() == 0 ? 1 : 0));
}

void MobileDashboardBody::rebuildParties() {
  // Nothing is kept for later when the tab is hidden; the filter, search and sort are applied
  // afresh when setTab() opens it.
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
  // The layout also holds the stretch added at the end, whose widget is null; deleting null does
  // nothing, so both kinds of item go the same way.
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
    auto* t = mobile_body::bodyText(QStringLiteral("No Pending Online Orders"), QStringLiteral("color: %1; font-weight: 700;").arg(theme::kMutedText.name()));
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
      // The right is checked first, then whether the order can be converted at all, so a user
      // without the right sees the refusal and not the order's problem.
      if (!allowed(QStringLiteral("Sale"), QStringLiteral("create"), QStringLiteral("Create Sale Invoice"))) return;
      if (const QString problem = orderConversionProblem(o); !problem.isEmpty()) {
        showMessageBar(this, problem, MessageKind::Error);
        return;
      }
      if (!ctx_.hooks.openOrderSale) return;
      OnlineOrdersPoll* poll = ctx_.orders;
      // The editor may close long after this click, when the poll could be gone. The QPointer
      // turns null in that case and the raw pointer is then left unused; with no poll at all it is
      // null from the start.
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
  // The summary line counts the pending orders, so it has to follow them. The documents did not
  // change, hence false.
  if (page_.tab == 0 && page_.txnFilter == mobile_dashboard::kOnlineOrders) rebuildTransactions(false);
}

void MobileDashboardBody::setTab(int tab) {
  if (tab != 0 && tab != 1) return;
  // Set before the calls below, which read the tab from page_. Choosing the tab already shown is
  // not skipped, as showReceivables() and showPayables() count on the rebuild.
  page_.tab = tab;
  baseStale_ = true;
  refreshChrome();
  if (tab == 0) rebuildTransactions(true);
  else rebuildParties();
  // The other list may not reach as far.
  setHeroOffset(std::min(ui_->heroClip->offset(), heroReach()));
  ui_->tabMotion->start(ui_->tabAt, tab, kTabSlideMs, Motion::easeInOut(), [this](double at) { placeTabThumb(at); });
}

void MobileDashboardBody::setTxnFilter(const QString& key) {
  if (page_.txnFilter == key) return;
  page_.txnFilter = key;
  // The old offset belongs to another set of rows; without an entry the new list starts at the
  // top.
  page_.scroll.remove(QString::fromLatin1(kTransactionsKey));
  refreshChrome();
  rebuildTransactions(true);
}

void MobileDashboardBody::setSearch(const QString& raw) {
  const QString trimmed = raw.trimmed();
  // Compared after trimming, so a space typed at the end rebuilds nothing.
  if (trimmed == page_.search) return;
  page_.search = trimmed;
  // One text for both tabs' boxes.
  for (QLineEdit* box : {ui_->txnSearch, ui_->partySearch}) {
    // The box being typed in already matches and is left alone, which keeps its cursor and spaces.
    // The other box is filled with its signals blocked, so it does not start a search of its own.
    if (box->text().trimmed() == trimmed) continue;
    const QSignalBlocker quiet(box);
    box->setText(raw);
  }
  if (page_.tab == 0) rebuildTransactions(false);
  else rebuildParties();
}

void MobileDashboardBody::setPartyFilter(const QString& filter) {
  page_.partyFilter = filter;
  // The filter icon and the "Filtered by" line depend on the filter, while a new sort order
  // changes the rows alone.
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
  // No value means the choice was dismissed, and the period stays as it is.
  if (!chosen) return;
  // The wide page's period: its refresh rebuilds this body too.
  if (ctx_.setPeriod) ctx_.setPeriod(*chosen);
}

void MobileDashboardBody::showReceivables() {
  // The filter is set first so that the one rebuild in setTab() already uses it. The search text
  // stays and narrows the result further.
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

}  // namespace zelk

#include "moc_mobile_dashboard_body.cpp"
