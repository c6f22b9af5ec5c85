/*
 * Builds the items page and keeps it in step with the app state. Stored items become allRows_,
 * query_ filters and sorts those into listModel_, and selectedId_ picks the stored record in
 * selected_ that the detail pane and the ledger are built from. Change notices are gathered in the
 * pending fields and handed to follow() by one zero-delay timer, which rebuilds just the parts the
 * notice touches, while refreshNow() rebuilds everything. applyLayout() chooses between the wide
 * panes, the narrow list and the narrow details. The constructor must create the widgets before
 * its first refreshNow(), because the rebuild steps write to them without null checks.
 */
#include "screens/items/items_screen.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
#include "models/shown_date.h"
#include "providers/app_provider.h"
#include "screens/items/add_item_dialog.h"
#include "screens/items/adjust_stock_dialog.h"
#include "screens/items/categories_view.h"
#include "screens/items/edit_item_dialog.h"
#include "screens/items/item_ledger_delegate.h"
#include "screens/items/item_overview_sheet.h"
#include "screens/items/items_narrow_list.h"
#include "screens/items/units_view.h"
#include "screens/shared/barcode_label_dialog.h"
#include "screens/shared/utility_actions.h"
#include "services/csv_transfer_service.h"
#include "services/file_download_service.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"
#include "utils/responsive.h"
#include "widgets/elided_label.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"
#include "widgets/unavailable_page.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zelk {

namespace {

// The narrowest window the narrow form is laid out for.
constexpr int kNarrowMinimumWidth = 360;

// The import and export values come in pairs that runStartAction() treats alike. Stock filters
// such as "dead_stock" answer false, so they never wait in pendingAction_.
bool isAction(const QString& value) {
  static const QStringList actions = {"import_items", "import_excel", "export_items", "export_excel", "barcode_generator"};
  return actions.contains(value);
}

}  // namespace

// timers_ is bound from services_, not from the parameter, which has already been moved from. This
// relies on services_ being declared before timers_ in the class, since members are initialised in
// declaration order.
ItemsScreen::ItemsScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      timers_(services_.timers ? *services_.timers : systemTimers()),
      listModel_(this),
      ledgerModel_(this) {
  setObjectName(QStringLiteral("itemsScreen"));
  theme::setRole(this, "page");
  setAttribute(Qt::WA_StyledBackground);
  // Only these two values become a stock filter; anything else leaves the query unfiltered, so a
  // start action does not hide rows.
  if (services_.initialFilter == QLatin1String("dead_stock") || services_.initialFilter == QLatin1String("expiring_soon"))
    query_.stockFilter = services_.initialFilter;

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  body_ = new QStackedWidget;
  outer->addWidget(body_);

  wide_ = new QWidget;
  auto* wideColumn = new QVBoxLayout(wide_);
  wideColumn->setContentsMargins(0, 0, 0, 0);
  wideColumn->setSpacing(0);
  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("items:tabs"));
  for (const char* tab : {"PRODUCTS", "SERVICES", "CATEGORY", "UNITS"}) tabs_->addTab(QString::fromLatin1(tab));
  tabs_->setExpanding(false);
  wideColumn->addWidget(tabs_);
  auto* panes = new QWidget;
  auto* paneRow = new QHBoxLayout(panes);
  paneRow->setContentsMargins(0, 0, 0, 0);
  paneRow->setSpacing(0);
  listPane_ = buildListPane();
  paneRow->addWidget(listPane_);
  detailPane_ = buildDetailPane();
  paneRow->addWidget(detailPane_, 1);
  // The narrow list shares listModel_ and stands in the same row as the two wide panes.
  // applyLayout() decides which of them show, so filters and selection survive a change of window
  // width.
  narrowList_ = new ItemsNarrowList(listModel_, [this](const QString& key) { return state_.tr(key); });
  connect(narrowList_, &ItemsNarrowList::searchChanged, this, &ItemsScreen::setSearchText);
  connect(narrowList_, &ItemsNarrowList::chipTapped, this, &ItemsScreen::narrowChip);
  connect(narrowList_, &ItemsNarrowList::categoryCleared, this, [this] { setCategoryFilter(std::nullopt); });
  connect(narrowList_, &ItemsNarrowList::stockCleared, this, [this] { setStockFilter(QString()); });
  connect(narrowList_, &ItemsNarrowList::quickLink, this, [this](const QString& key) {
    if (key == QLatin1String("show_all")) showMoreOptions();
    else openPage(key);
  });
  // The export goes through runStartAction() so that exportsRun_ counts it like a start action.
  // The remaining value, "settings", opens the page keyed "item_settings".
  connect(narrowList_, &ItemsNarrowList::menuChosen, this, [this](const QString& value) {
    if (value == QLatin1String("export_excel")) runStartAction(value);
    else if (value == QLatin1String("print_labels")) openLabels();
    else openPage(QStringLiteral("item_settings"));
  });
  connect(narrowList_, &ItemsNarrowList::scanTapped, this, &ItemsScreen::showBarcodeEntry);
  connect(narrowList_, &ItemsNarrowList::filterTapped, this, &ItemsScreen::showFilterSheet);
  connect(narrowList_, &ItemsNarrowList::cardTapped, this, &ItemsScreen::openItemDetails);
  connect(narrowList_, &ItemsNarrowList::shareTapped, this, &ItemsScreen::shareItem);
  connect(narrowList_, &ItemsNarrowList::optionsTapped, this, &ItemsScreen::showCardMenu);
  paneRow->addWidget(narrowList_, 1);
  categories_ = new CategoriesView(state_, timers_);
  // Goes through setCategoryFilter(), so the product list is already narrowed when its tab comes
  // to the front.
  connect(categories_, &CategoriesView::viewProducts, this, [this](const QString& category) {
    setCategoryFilter(category);
    showTab(0);
  });
  connect(categories_, &CategoriesView::denied, this, [this](const QString& what) {
    if (services_.deny) services_.deny(what);
    else showMessageBar(this, accessDeniedMessage(what), MessageKind::Error);
  });
  units_ = new UnitsView(state_, timers_);
  tabStack_ = new QStackedWidget;
  tabStack_->addWidget(panes);
  tabStack_->addWidget(categories_);
  tabStack_->addWidget(units_);
  wideColumn->addWidget(tabStack_, 1);
  // Four tabs share three pages: tabs 0 and 1 both show the panes on page 0, tab 2 shows page 1
  // (categories) and tab 3 shows page 2 (units). A new tab or page needs this mapping changed with
  // it.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    tabStack_->setCurrentIndex(index == 2 ? 1 : index == 3 ? 2 : 0);
  });
  body_->addWidget(wide_);

  connect(&state_, &AppProvider::changed, this, [this] {
    // Read now: the notice holds only while its slot runs.
    const StateChange& change = state_.lastChange();
    // Notices are merged, not queued: areas are or-ed and item ids united, so a notice for item 4
    // followed by one for item 9 gives one refresh naming both.
    pendingAreas_ |= change.areas;
    // Once one notice in the batch asks for all items, the whole batch does, whatever ids the
    // others name.
    if (change.everything() || (change.wholeAreas & StateChange::items)) pendingWhole_ = true;
    pendingItemIds_.unite(change.itemIds);
    scheduleRefresh();
  });
  refreshNow();
  applyLayout();
  // The action is only stored here; showEvent() starts it, because its dialog or message needs a
  // visible page.
  if (isAction(services_.initialFilter)) pendingAction_ = services_.initialFilter;
}

// Defined here because the header only forward-declares TimerHandle, and destroying the unique_ptr
// to it needs the complete type.
ItemsScreen::~ItemsScreen() = default;

void ItemsScreen::showTab(int index) { tabs_->setCurrentIndex(index); }

int ItemsScreen::currentTab() const { return tabs_->currentIndex(); }

// An empty or repeated value is ignored, so the same action runs a second time only after a
// different value has come in between. On a hidden page the action stays pending until
// showEvent().
void ItemsScreen::setInitialFilter(const QString& value) {
  if (value.isEmpty() || value == services_.initialFilter) return;
  services_.initialFilter = value;
  if (!isAction(value)) return;
  pendingAction_ = value;
  if (isVisible()) schedulePendingAction();
}

void ItemsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!pendingAction_.isEmpty()) schedulePendingAction();
}

void ItemsScreen::schedulePendingAction() {
  // After the frame: the page is on screen when the dialog or the message opens.
  QPointer<ItemsScreen> self(this);
  // Both showEvent() and setInitialFilter() can queue this call, so it checks again when it runs.
  // If the page was hidden meanwhile, the action stays pending for the next show; if an earlier
  // call took it, nothing happens.
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->isVisible() || self->pendingAction_.isEmpty()) return;
    // Taken out before it runs, so a page shown again while the action is still working does not
    // start it twice.
    const QString action = std::exchange(self->pendingAction_, QString());
    self->runStartAction(action);
  });
}

void ItemsScreen::runStartAction(const QString& value) {
  if (value == QLatin1String("import_items") || value == QLatin1String("import_excel")) {
    UtilityActions(*this, state_, {{}, services_.deny, {}}).openImportItems();
  } else if (value == QLatin1String("export_items") || value == QLatin1String("export_excel")) {
    // Counted before the export begins, so the number tells how many were started here, not how
    // many files were written.
    ++exportsRun_;
    exportInventoryCsv();
  } else if (value == QLatin1String("barcode_generator")) {
    openLabels();
  }
}

// Answers whether the role may go on, and reports the refusal itself, so a caller only has to
// return on false.
bool ItemsScreen::allowed(const QString& module, const QString& action, const QString& what) {
  if (state_.canAccess(module, action)) return true;
  if (services_.deny) services_.deny(what);
  else showMessageBar(this, accessDeniedMessage(what), MessageKind::Error);
  return false;
}

void ItemsScreen::scheduleRefresh() {
  // A waiting timer reads the pending fields when it fires, not when it was set, so later notices
  // in the same turn need no timer of their own.
  if (pendingRefresh_ && pendingRefresh_->isActive()) return;
  QPointer<ItemsScreen> self(this);
  pendingRefresh_ = timers_.singleShot(0, [self] {
    if (!self) return;
    // The pending fields are emptied before follow() runs; clearing them afterwards would wipe a
    // notice that arrived during the work.
    StateChange change = StateChange::records(self->pendingAreas_);
    if (self->pendingWhole_) change.wholeAreas = StateChange::items;
    change.itemIds = std::exchange(self->pendingItemIds_, {});
    self->pendingAreas_ = 0;
    self->pendingWhole_ = false;
    self->follow(change);
  });
}

// The date is in local time, so expiry moves on at the user's midnight and not at midnight UTC.
QDate ItemsScreen::today() const {
  const Clock& clock = services_.clock ? *services_.clock : systemClock();
  return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date();
}

// The waiting refresh is dropped because everything it would have done is done here. The order
// matters: rebuildList() filters the rows made by rebuildRows() and may change selectedId_, which
// the lookup after it reads.
void ItemsScreen::refreshNow() {
  if (pendingRefresh_) pendingRefresh_->cancel();
  pendingAreas_ = 0;
  pendingWhole_ = false;
  pendingItemIds_.clear();
  rebuildRows();
  refreshChips();
  refreshGodowns();
  rebuildList();
  // Looked up by id on every change: the pane shows the stored record, never an older copy.
  selected_ = storedItem(state_.items(), selectedId_);
  rebuildLedger();
  rebuildDetail();
}

// Applies one merged notice at the least cost. With item 5 selected, a notice naming only item 7
// remakes that row, the chips and the list, but leaves the detail pane and the ledger alone.
void ItemsScreen::follow(const StateChange& change) {
  const bool items = change.touches(StateChange::items);
  const bool documents = change.touches(StateChange::documents);
  const bool godowns = change.touches(StateChange::godowns);
  if (!items && !documents && !godowns) return;
  if (items) {
    if (change.rebuilds(StateChange::items)) {
      rebuildRows();
    } else {
      // Only the named items moved; the dead-stock flags of the others stay as they were.
      const QSet<qint64> dead = deadStockIds(state_.inventoryAnalytics());
      const QDate day = today();
      // Maps each item id to its index in allRows_, so an unchanged row can be copied. The indices
      // hold until allRows_ is replaced after the loop.
      QHash<qint64, int> before;
      before.reserve(int(allRows_.size()));
      for (int i = 0; i < int(allRows_.size()); ++i) before.insert(allRows_[i].id, i);
      std::vector<ItemRow> next;
      next.reserve(state_.items().size());
      bool complete = true;
      // Walking the stored items keeps their order and drops deleted ones. With rows 1, 2, 3,
      // stored items 1, 2, 4 and a notice naming 2, row 1 is copied, 2 is remade, 3 disappears,
      // and 4 is built but marks the notice incomplete, which leads to a full rebuildRows().
      for (const Item& item : state_.items()) {
        const qint64 id = item.id.value_or(0);
        const auto old = before.constFind(id);
        if (change.itemIds.contains(id) || old == before.constEnd()) {
          // An item the notice does not name but the rows lack: the notice was not complete.
          if (!change.itemIds.contains(id)) complete = false;
          next.push_back(itemRow(item, dead, day));
        } else {
          next.push_back(allRows_[*old]);
        }
      }
      allRows_ = std::move(next);
      if (!complete) rebuildRows();
      // Kept equal to the ids of the current rows, because buildLedger() takes this set. A row id
      // of 0 means the item has no id and is left out.
      companyIds_.clear();
      for (const ItemRow& row : allRows_)
        if (row.id) companyIds_.insert(row.id);
    }
    refreshChips();
    rebuildList();
  }
  if (godowns) refreshGodowns();
  // Read after rebuildList(), which may have moved the selection and then has already rebuilt the
  // pane and ledger for the new one.
  const bool selectionChanged = selectedId_ && change.itemIds.contains(*selectedId_);
  if (items && (change.rebuilds(StateChange::items) || selectionChanged || !selected_)) {
    selected_ = storedItem(state_.items(), selectedId_);
    rebuildDetail();
  }
  // The ledger reads the selected item, the documents and the transfers.
  if (documents || godowns || (items && (change.rebuilds(StateChange::items) || selectionChanged))) rebuildLedger();
}

void ItemsScreen::rebuildRows() {
  allRows_ = itemRows(state_.items(), deadStockIds(state_.inventoryAnalytics()), today());
  companyIds_.clear();
  for (const Item& item : state_.items())
    if (item.id) companyIds_.insert(*item.id);
}

// The counts come from the whole catalogue and not from query_, so searching or filtering does not
// change them.
void ItemsScreen::refreshChips() {
  const InventoryAnalyticsSummary analytics = state_.inventoryAnalytics();
  const ItemChipCounts counts = itemChipCounts(state_.items(), state_.lowStockItems(), analytics);
  const QString labels[] = {QStringLiteral("All (%1)").arg(counts.all), QStringLiteral("⚠️ Low (%1)").arg(counts.low),
                            QStringLiteral("💤 Dead Stock (%1)").arg(counts.dead), QStringLiteral("⏳ Expiring (%1)").arg(counts.expiring)};
  // Labels are matched to buttons by position, so chips_ must follow this order and hold no more
  // than these four.
  for (int i = 0; i < chips_.size(); ++i) chips_[i]->setText(labels[i]);
  chipCounts_ = counts;
  deadBlocked_ = analytics.totalDeadStockBlockedCapital;
  expiryRisk_ = analytics.totalExpiryRiskAmount;
}

void ItemsScreen::refreshGodowns() {
  godowns_->clear();
  godowns_->addItem(QStringLiteral("Godown: All Godowns"));
  for (const Godown& godown : state_.godowns())
    godowns_->addItem(QStringLiteral("Godown: ") + godown.name + (godown.isDefault ? QStringLiteral(" (Default)") : QString()),
                      godown.id ? QVariant(*godown.id) : QVariant());
  // The choice is restored by id, as refilling loses the current index and positions may have
  // shifted. The "All Godowns" entry carries no data, so an id cannot match it.
  if (godownId_) {
    const int at = godowns_->findData(*godownId_);
    if (at >= 0) godowns_->setCurrentIndex(at);
  }
}

// Every change of search, filter, category or sort ends here: it derives the listed rows from
// allRows_ and query_, then settles the selection and both layouts.
void ItemsScreen::rebuildList() {
  listModel_.setRows(listItems(allRows_, query_));
  for (int i = 0; i < chips_.size(); ++i) {
    const QString value = QString::fromLatin1(stockChips()[i].value);
    // The chip with the empty value stands for no stock filter and is lit when none is set.
    const bool on = query_.stockFilter == value || (value.isEmpty() && query_.stockFilter.isEmpty());
    const QColor c = stockChips()[i].colour;
    chips_[i]->setStyleSheet(
        on ? QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; padding: 3px 8px; font-weight: 800; font-size: 11px; }")
                 .arg(theme::tint(c, 0.14).name(), c.name(), theme::tint(c, 0.5).name())
           : QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px; padding: 3px 8px; font-size: 11px; }")
                 .arg(theme::kBackground.name(), theme::kMutedText.name()));
  }
  categoryBar_->setVisible(query_.category.has_value());
  if (query_.category) categoryText_->setText(QStringLiteral("Category: ") + *query_.category);
  const bool none = listModel_.rows().empty();
  list_->setVisible(!none);
  noItems_->setVisible(none);
  // New rows may no longer support the old selection. The id and record are stored before the two
  // rebuilds, since both read selected_.
  const std::optional<qint64> kept = keptItemSelection(selectedId_, listModel_.rows());
  if (kept != selectedId_) {
    selectedId_ = kept;
    selected_ = storedItem(state_.items(), kept);
    rebuildLedger();
    rebuildDetail();
  }
  listModel_.setSelectedId(selectedId_.value_or(0));
  refreshNarrow();
  applyLayout();
}

// Without a selection the model is emptied and ledgerBuilds_ is not raised. applyLayout() must
// follow, because the visibility of both ledger views depends on whether there are rows.
void ItemsScreen::rebuildLedger() {
  if (!selected_) {
    ledgerModel_.setRows({});
  } else {
    ++ledgerBuilds_;
    ledgerModel_.setRows(item_ledger::buildLedger(*selected_, companyIds_, state_.invoices(), state_.stockTransfers(), ledgerSearch_).rows);
  }
  const bool none = ledgerModel_.rows().empty();
  noLedger_->setVisible(none);
  applyLayout();
}

// With nothing selected the old texts stay in the hidden widgets; the next selection overwrites
// them.
void ItemsScreen::rebuildDetail() {
  noSelection_->setVisible(!selected_);
  detail_->setVisible(selected_.has_value());
  if (!selected_) return;
  const Item& item = *selected_;
  name_->setFullText(item.name);
  // The label is given markup, so the text is escaped: a category named "A<B" would otherwise be
  // read as a tag.
  auto badge = [](const QString& text, const QColor& c) {
    return QStringLiteral("<span style='background:%1; color:%2; font-weight:700;'>&nbsp;%3&nbsp;</span> ")
        .arg(theme::tint(c, 0.14).name(), c.name(), text.toHtmlEscaped());
  };
  QString badges = badge(item.category, theme::kIndigo);
  if (item.batchNumber && !item.batchNumber->isEmpty()) badges += badge(QStringLiteral("Batch: ") + *item.batchNumber, theme::kMutedText);
  if (item.expiryDate && !item.expiryDate->isEmpty()) {
    // The day is read once so that the tests and the count agree even across midnight. Expired is
    // tested first and wins; an item expiring soon with 5 days left reads "Expiring (5d)".
    const QDate day = today();
    if (item.isExpiredAt(day))
      badges += badge(QStringLiteral("⚠️ Expired (") + shownDate(*item.expiryDate) + ')', theme::kDanger);
    else if (item.isExpiringSoonAt(day))
      badges += badge(QStringLiteral("⏳ Expiring (%1d)").arg(item.daysUntilExpiryAt(day).value_or(0)), theme::kWarning);
    else
      badges += badge(QStringLiteral("Exp: ") + shownDate(*item.expiryDate), theme::kSuccess);
  }
  badges_->setText(badges);
  description_->setVisible(item.description && !item.description->isEmpty());
  description_->setText(item.description.value_or(QString()));
  // A picture that does not decode shows nothing in its place.
  QPixmap picture;
  if (item.image && !item.image->isEmpty()) picture.loadFromData(QByteArray::fromBase64(item.image->toLatin1()));
  thumbnail_->setVisible(!picture.isNull());
  thumbnail_->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
  const bool narrow = !Responsive::isDesktop(this);
  // Stock is valued at the purchase price, not the sale price: 12 units bought at 50 are worth
  // 600, and a negative stock gives a negative value.
  const QString value = formatRupees(item.stockQuantity * item.purchasePrice);
  if (narrow) {
    prices_->setText(QStringLiteral("Sale: ") + formatRupees(item.salePrice) + QStringLiteral("    Purchase: ") +
                     formatRupees(item.purchasePrice));
    stock_->setText(QStringLiteral("Stock: ") + quantityText(item.stockQuantity) + ' ' + item.unit +
                    QStringLiteral("    Value: ") + value);
  } else {
    prices_->setText(QStringLiteral("SALE PRICE: ") + formatRupees(item.salePrice) +
                     QStringLiteral(" (incl)\nPURCHASE PRICE: ") + formatRupees(item.purchasePrice) +
                     QStringLiteral(" (incl)"));
    stock_->setText(QStringLiteral("STOCK QUANTITY: ") + quantityText(item.stockQuantity) +
                    QStringLiteral("\nSTOCK VALUE: ") + value);
  }
}

void ItemsScreen::setSearchText(const QString& text) {
  // Written only when it differs, because setText() would move the cursor to the end while the
  // user types. The check on query_ then skips a rebuild for text already applied.
  if (search_->text() != text) search_->setText(text);
  if (query_.search == text) return;
  query_.search = text;
  rebuildList();
}

void ItemsScreen::setStockFilter(const QString& filter) {
  query_.stockFilter = filter;
  rebuildList();
}

void ItemsScreen::setCategoryFilter(const std::optional<QString>& category) {
  query_.category = category;
  rebuildList();
}

void ItemsScreen::setSortKey(const QString& sortKey) {
  query_.sortKey = sortKey;
  rebuildList();
}

// Works as setSearchText() does, but narrows only the ledger; the item list and the selection are
// untouched.
void ItemsScreen::setLedgerSearch(const QString& text) {
  if (ledgerSearchField_->text() != text) ledgerSearchField_->setText(text);
  if (ledgerSearch_ == text) return;
  ledgerSearch_ = text;
  rebuildLedger();
}

// The id is not checked against the listed rows, so an item hidden by the current filter can be
// selected until the next rebuildList() settles it.
void ItemsScreen::select(std::optional<qint64> id) {
  selectedId_ = id;
  selected_ = storedItem(state_.items(), id);
  listModel_.setSelectedId(id.value_or(0));
  rebuildLedger();
  rebuildDetail();
}

void ItemsScreen::openItemDetails(qint64 id) {
  select(id);
  // Set only if the item was found, so a stale id does not open an empty pane. A wide window
  // ignores the flag, but opens on the details if it is narrowed later.
  showItemDetails_ = selected_.has_value();
  applyLayout();
}

bool ItemsScreen::handleBack() {
  // False leaves the request to the caller: a wide window has no separate details page to close.
  if (Responsive::isDesktop(this) || !showItemDetails_) return false;
  showItemDetails_ = false;
  applyLayout();
  return true;
}

QSize ItemsScreen::minimumSizeHint() const {
  // The wide form is chosen by the window's width, so its minimum must not hold a window that
  // is being narrowed: once narrower the page takes its narrow form, which needs less.
  const QSize shown = QWidget::minimumSizeHint();
  // Only the width is capped: a hint of 900 becomes 360, while one of 300 stays 300.
  return {std::min(shown.width(), kNarrowMinimumWidth), shown.height()};
}

void ItemsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void ItemsScreen::applyLayout() {
  const bool wide = Responsive::isDesktop(this);
  if (wide_ && tabs_) tabs_->setVisible(wide);
  // Everything below needs the panes, so a call made before they exist stops here.
  if (!listPane_) return;
  // Needs a selected record as well as the flag, so when the shown item is deleted a narrow window
  // falls back to the list.
  const bool details = !wide && showItemDetails_ && selected_.has_value();
  listPane_->setVisible(wide);
  detailPane_->setVisible(wide || details);
  narrowList_->setVisible(!wide && !details);
  back_->setVisible(!wide);
  adjust_->setText(wide ? QStringLiteral("ADJUST ITEM") : QStringLiteral("ADJUST"));
  ledgerSearchField_->setMaximumWidth(wide ? 200 : 130);
  const bool rows = !ledgerModel_.rows().empty();
  // At most one ledger view shows, and neither when there are no rows, where rebuildLedger() shows
  // noLedger_ instead.
  ledger_->setVisible(wide && rows);
  narrowLedger_->setVisible(!wide && rows);
  // The price and stock texts are worded differently in each form, so crossing the width limit
  // rebuilds the pane, while other resizes do not. wideShown_ starts true, so a page that opens
  // narrow rebuilds once.
  if (wide != wideShown_) {
    wideShown_ = wide;
    rebuildDetail();
  }
}

}  // namespace zelk

#include "moc_items_screen.cpp"
