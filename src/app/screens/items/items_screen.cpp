#include "screens/items/items_screen.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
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

constexpr int kListPaneWidth = 340;
// The narrowest window the narrow form is laid out for.
constexpr int kNarrowMinimumWidth = 360;

QLabel* plainLabel(const QString& text, const QString& objectName = {}) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  if (!objectName.isEmpty()) label->setObjectName(objectName);
  return label;
}

struct ChipSpec {
  const char* value;
  const char* object;
  QColor colour;
};
const ChipSpec kChips[] = {{"", "items:chipAll", theme::kMutedText},
                           {"low_stock", "items:chipLow", theme::kWarning},
                           {"dead_stock", "items:chipDead", theme::kIndigo},
                           {"expiring_soon", "items:chipExpiring", theme::kDanger}};

bool isAction(const QString& value) {
  static const QStringList actions = {"import_items", "import_excel", "export_items", "export_excel", "barcode_generator"};
  return actions.contains(value);
}

}  // namespace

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
  narrowList_ = new ItemsNarrowList(listModel_, [this](const QString& key) { return state_.tr(key); });
  connect(narrowList_, &ItemsNarrowList::searchChanged, this, &ItemsScreen::setSearchText);
  connect(narrowList_, &ItemsNarrowList::chipTapped, this, &ItemsScreen::narrowChip);
  connect(narrowList_, &ItemsNarrowList::categoryCleared, this, [this] { setCategoryFilter(std::nullopt); });
  connect(narrowList_, &ItemsNarrowList::stockCleared, this, [this] { setStockFilter(QString()); });
  connect(narrowList_, &ItemsNarrowList::quickLink, this, [this](const QString& key) {
    if (key == QLatin1String("show_all")) showMoreOptions();
    else openPage(key);
  });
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
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    tabStack_->setCurrentIndex(index == 2 ? 1 : index == 3 ? 2 : 0);
  });
  body_->addWidget(wide_);

  connect(&state_, &AppProvider::changed, this, [this] {
    // Read now: the notice holds only while its slot runs.
    const StateChange& change = state_.lastChange();
    pendingAreas_ |= change.areas;
    if (change.everything() || (change.wholeAreas & StateChange::items)) pendingWhole_ = true;
    pendingItemIds_.unite(change.itemIds);
    scheduleRefresh();
  });
  refreshNow();
  applyLayout();
  if (isAction(services_.initialFilter)) pendingAction_ = services_.initialFilter;
}

ItemsScreen::~ItemsScreen() = default;

void ItemsScreen::showTab(int index) { tabs_->setCurrentIndex(index); }

int ItemsScreen::currentTab() const { return tabs_->currentIndex(); }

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
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->isVisible() || self->pendingAction_.isEmpty()) return;
    const QString action = std::exchange(self->pendingAction_, QString());
    self->runStartAction(action);
  });
}

void ItemsScreen::runStartAction(const QString& value) {
  if (value == QLatin1String("import_items") || value == QLatin1String("import_excel")) {
    UtilityActions(*this, state_, {{}, services_.deny, {}}).openImportItems();
  } else if (value == QLatin1String("export_items") || value == QLatin1String("export_excel")) {
    ++exportsRun_;
    exportInventoryCsv();
  } else if (value == QLatin1String("barcode_generator")) {
    openLabels();
  }
}

bool ItemsScreen::allowed(const QString& module, const QString& action, const QString& what) {
  if (state_.canAccess(module, action)) return true;
  if (services_.deny) services_.deny(what);
  else showMessageBar(this, accessDeniedMessage(what), MessageKind::Error);
  return false;
}

QWidget* ItemsScreen::buildListPane() {
  auto* pane = new QFrame;
  pane->setObjectName(QStringLiteral("items:listPane"));
  pane->setFixedWidth(kListPaneWidth);
  pane->setStyleSheet(QStringLiteral("QFrame#items\\:listPane { background: white; border-right: 1px solid %1; }").arg(theme::kBorder.name()));
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(10, 10, 10, 0);
  column->setSpacing(8);

  auto* banner = new QFrame;
  banner->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 10px; }").arg(theme::tint(theme::kIndigo, 0.08).name()));
  auto* bannerRow = new QHBoxLayout(banner);
  auto* bannerLines = new QVBoxLayout;
  auto* bannerTitle = plainLabel(QStringLiteral("Bulk Catalog Manager"));
  bannerTitle->setStyleSheet(QStringLiteral("font-weight: 800; color: %1;").arg(theme::kIndigo.name()));
  auto* bannerLine = plainLabel(QStringLiteral("Batch update prices, stock & barcodes."));
  bannerLine->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::kMutedText.name()));
  bannerLines->addWidget(bannerTitle);
  bannerLines->addWidget(bannerLine);
  bannerRow->addLayout(bannerLines, 1);
  bannerRow->addWidget(plainLabel(QStringLiteral("→")));
  column->addWidget(banner);

  auto* tools = new QHBoxLayout;
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("items:search"));
  search_->setPlaceholderText(QStringLiteral("Search Item..."));
  search_->setClearButtonEnabled(true);
  connect(search_, &QLineEdit::textChanged, this, &ItemsScreen::setSearchText);
  tools->addWidget(search_, 1);
  auto* add = new QPushButton(QStringLiteral("+ Add Item"));
  add->setObjectName(QStringLiteral("items:add"));
  theme::setRole(add, "primary");
  connect(add, &QPushButton::clicked, this, &ItemsScreen::addItem);
  tools->addWidget(add);
  auto* actions = new QToolButton;
  actions->setObjectName(QStringLiteral("items:actions"));
  actions->setText(QStringLiteral("⋮"));
  actions->setToolTip(QStringLiteral("Inventory Actions"));
  actions->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(actions);
  QAction* pdf = menu->addAction(QStringLiteral("Download Inventory (PDF)"));
  pdf->setObjectName(QStringLiteral("download_pdf"));
  connect(pdf, &QAction::triggered, this, &ItemsScreen::downloadInventoryPdf);
  QAction* csv = menu->addAction(QStringLiteral("Export Inventory to Excel (CSV)"));
  csv->setObjectName(QStringLiteral("export_excel"));
  connect(csv, &QAction::triggered, this, [this] { runStartAction(QStringLiteral("export_excel")); });
  QAction* labels = menu->addAction(QStringLiteral("Print Barcodes / Labels"));
  labels->setObjectName(QStringLiteral("print_labels"));
  connect(labels, &QAction::triggered, this, &ItemsScreen::openLabels);
  menu->addSeparator();
  QAction* summary = menu->addAction(QStringLiteral("Stock Summary"));
  summary->setObjectName(QStringLiteral("stock_summary"));
  connect(summary, &QAction::triggered, this, [this] { openPage(QStringLiteral("stock_summary")); });
  QAction* settings = menu->addAction(QStringLiteral("Item Settings"));
  settings->setObjectName(QStringLiteral("settings"));
  connect(settings, &QAction::triggered, this, [this] { openPage(QStringLiteral("item_settings")); });
  actions->setMenu(menu);
  tools->addWidget(actions);
  column->addLayout(tools);

  categoryBar_ = new QFrame;
  categoryBar_->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 8px; }").arg(theme::tint(theme::kPrimary, 0.08).name()));
  auto* categoryRow = new QHBoxLayout(categoryBar_);
  categoryRow->setContentsMargins(8, 2, 4, 2);
  categoryText_ = plainLabel(QString(), QStringLiteral("items:category"));
  categoryRow->addWidget(categoryText_, 1);
  auto* clearCategory = new QToolButton;
  clearCategory->setObjectName(QStringLiteral("items:clearCategory"));
  clearCategory->setText(QStringLiteral("✕"));
  connect(clearCategory, &QToolButton::clicked, this, [this] { setCategoryFilter(std::nullopt); });
  categoryRow->addWidget(clearCategory);
  column->addWidget(categoryBar_);

  godowns_ = new QComboBox;
  godowns_->setObjectName(QStringLiteral("items:godown"));
  // The choice is kept and narrows nothing: an item holds one stock whatever the godowns.
  connect(godowns_, &QComboBox::activated, this, [this](int index) {
    const QVariant id = godowns_->itemData(index);
    godownId_ = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
  });
  column->addWidget(godowns_);

  auto* chipRow = new QHBoxLayout;
  chipRow->setSpacing(4);
  for (const ChipSpec& spec : kChips) {
    auto* chip = new QPushButton;
    chip->setObjectName(QString::fromLatin1(spec.object));
    chip->setCursor(Qt::PointingHandCursor);
    const QString value = QString::fromLatin1(spec.value);
    connect(chip, &QPushButton::clicked, this, [this, value] {
      setStockFilter(value.isEmpty() ? QString() : toggledStockFilter(query_.stockFilter, value));
    });
    chips_ << chip;
    chipRow->addWidget(chip);
  }
  chipRow->addStretch(1);
  column->addLayout(chipRow);

  auto* header = new QHBoxLayout;
  auto* itemCaption = plainLabel(QStringLiteral("ITEM"));
  theme::setRole(itemCaption, "caption");
  auto* quantityCaption = plainLabel(QStringLiteral("QUANTITY"));
  theme::setRole(quantityCaption, "caption");
  header->addWidget(itemCaption);
  header->addStretch(1);
  header->addWidget(quantityCaption);
  column->addLayout(header);

  list_ = new QTableView;
  list_->setObjectName(QStringLiteral("items:list"));
  list_->setModel(&listModel_);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setShowGrid(false);
  list_->horizontalHeader()->hide();
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  list_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
  list_->horizontalHeader()->resizeSection(2, 28);
  list_->setIconSize(QSize(32, 32));
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->verticalHeader()->setDefaultSectionSize(46);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setWordWrap(false);
  list_->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid %1; padding: 2px 4px; }").arg(theme::kBorder.name()));
  connect(list_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == ItemListModel::OptionsColumn) return showItemMenu(index);
    select(index.data(ItemListModel::IdRole).toLongLong());
  });
  column->addWidget(list_, 1);
  noItems_ = plainLabel(QStringLiteral("No items found"), QStringLiteral("items:none"));
  noItems_->setAlignment(Qt::AlignCenter);
  theme::setRole(noItems_, "muted");
  column->addWidget(noItems_, 1);
  return pane;
}

QWidget* ItemsScreen::buildDetailPane() {
  auto* pane = new QWidget;
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  noSelection_ = plainLabel(QStringLiteral("Select an item to view details"), QStringLiteral("items:noSelection"));
  noSelection_->setAlignment(Qt::AlignCenter);
  theme::setRole(noSelection_, "muted");
  column->addWidget(noSelection_, 1);

  detail_ = new QWidget;
  auto* body = new QVBoxLayout(detail_);
  body->setContentsMargins(16, 12, 16, 8);
  body->setSpacing(10);
  auto* top = new QHBoxLayout;
  back_ = new QToolButton;
  back_->setObjectName(QStringLiteral("items:back"));
  back_->setIcon(symbolIcon(Symbol::arrowLeft, theme::kText));
  back_->setToolTip(QStringLiteral("Back to Items List"));
  connect(back_, &QToolButton::clicked, this, [this] { handleBack(); });
  top->addWidget(back_, 0, Qt::AlignTop);
  thumbnail_ = new QToolButton;
  thumbnail_->setObjectName(QStringLiteral("items:thumbnail"));
  thumbnail_->setFixedSize(44, 44);
  thumbnail_->setIconSize(QSize(40, 40));
  thumbnail_->setAutoRaise(true);
  thumbnail_->setToolTip(QStringLiteral("Click to view full image"));
  connect(thumbnail_, &QToolButton::clicked, this, &ItemsScreen::openImagePreview);
  top->addWidget(thumbnail_, 0, Qt::AlignTop);
  auto* identity = new QVBoxLayout;
  auto* nameRow = new QHBoxLayout;
  // A long name is cut with an ellipsis rather than hold the page wider than a narrow window.
  name_ = new ElidedLabel;
  name_->setObjectName(QStringLiteral("items:name"));
  name_->setTextFormat(Qt::PlainText);
  name_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
  // Its whole width while there is room beside the badges; cut only when there is not.
  name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  badges_ = new QLabel;
  badges_->setObjectName(QStringLiteral("items:badges"));
  badges_->setTextFormat(Qt::RichText);
  nameRow->addWidget(name_);
  nameRow->addWidget(badges_);
  nameRow->addStretch(1);
  identity->addLayout(nameRow);
  description_ = plainLabel(QString(), QStringLiteral("items:description"));
  theme::setRole(description_, "muted");
  identity->addWidget(description_);
  top->addLayout(identity, 1);
  adjust_ = new QPushButton(QStringLiteral("ADJUST ITEM"));
  adjust_->setObjectName(QStringLiteral("items:adjust"));
  theme::setRole(adjust_, "primary");
  connect(adjust_, &QPushButton::clicked, this, &ItemsScreen::adjustSelected);
  top->addWidget(adjust_);
  auto* options = new QToolButton;
  options->setObjectName(QStringLiteral("items:options"));
  options->setText(QStringLiteral("⋮"));
  options->setToolTip(QStringLiteral("Item Options"));
  options->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(options);
  QAction* edit = menu->addAction(QStringLiteral("Edit Item Details"));
  connect(edit, &QAction::triggered, this, [this] {
    if (selectedId_) editItem(*selectedId_);
  });
  QAction* remove = menu->addAction(QStringLiteral("Delete Item"));
  connect(remove, &QAction::triggered, this, [this] {
    if (selectedId_) deleteItem(*selectedId_);
  });
  options->setMenu(menu);
  top->addWidget(options);
  body->addLayout(top);

  auto* figures = new QFrame;
  figures->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 10px; }").arg(theme::kBackground.name()));
  auto* figureRow = new QHBoxLayout(figures);
  prices_ = plainLabel(QString(), QStringLiteral("items:prices"));
  stock_ = plainLabel(QString(), QStringLiteral("items:stock"));
  prices_->setStyleSheet(QStringLiteral("font-weight: 600;"));
  stock_->setStyleSheet(QStringLiteral("font-weight: 600;"));
  for (QLabel* figure : {prices_, stock_, description_}) figure->setWordWrap(true);
  figureRow->addWidget(prices_, 1);
  figureRow->addWidget(stock_, 1);
  body->addWidget(figures);

  auto* ledgerBar = new QHBoxLayout;
  auto* transactions = plainLabel(QStringLiteral("TRANSACTIONS"));
  transactions->setStyleSheet(QStringLiteral("font-weight: 800;"));
  ledgerBar->addWidget(transactions);
  ledgerBar->addStretch(1);
  ledgerSearchField_ = new QLineEdit;
  ledgerSearchField_->setObjectName(QStringLiteral("items:ledgerSearch"));
  ledgerSearchField_->setPlaceholderText(QStringLiteral("Search..."));
  ledgerSearchField_->setMinimumWidth(100);
  ledgerSearchField_->setMaximumWidth(200);
  connect(ledgerSearchField_, &QLineEdit::textChanged, this, &ItemsScreen::setLedgerSearch);
  ledgerBar->addWidget(ledgerSearchField_);
  auto* pdf = new QToolButton;
  pdf->setObjectName(QStringLiteral("items:ledgerPdf"));
  pdf->setText(QStringLiteral("PDF"));
  pdf->setToolTip(QStringLiteral("Download Item Ledger (PDF)"));
  connect(pdf, &QToolButton::clicked, this, &ItemsScreen::downloadLedgerPdf);
  auto* csv = new QToolButton;
  csv->setObjectName(QStringLiteral("items:ledgerCsv"));
  csv->setText(QStringLiteral("CSV"));
  csv->setToolTip(QStringLiteral("Export Item Transactions to Excel (CSV)"));
  connect(csv, &QToolButton::clicked, this, &ItemsScreen::exportLedgerCsv);
  ledgerBar->addWidget(pdf);
  ledgerBar->addWidget(csv);
  body->addLayout(ledgerBar);

  ledger_ = new QTableView;
  ledger_->setObjectName(QStringLiteral("items:ledger"));
  ledger_->setModel(&ledgerModel_);
  ledger_->verticalHeader()->hide();
  ledger_->setShowGrid(false);
  ledger_->setSelectionMode(QAbstractItemView::NoSelection);
  ledger_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ledger_->verticalHeader()->setDefaultSectionSize(34);
  ledger_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ledger_->horizontalHeader()->setStretchLastSection(true);
  ledger_->viewport()->installEventFilter(this);
  connect(ledger_, &QTableView::clicked, this, [this](const QModelIndex& index) { openLedgerRow(index.row()); });
  ledger_->setStyleSheet(QStringLiteral("QTableView { border: 1px solid %1; border-radius: 8px; background: white; }"
                                        " QTableView::item { border-bottom: 1px solid %1; }")
                             .arg(theme::kBorder.name()));
  body->addWidget(ledger_, 1);
  narrowLedger_ = new QListView;
  narrowLedger_->setObjectName(QStringLiteral("items:narrowLedger"));
  narrowLedger_->setModel(&ledgerModel_);
  narrowLedger_->setItemDelegate(new ItemLedgerDelegate(narrowLedger_));
  narrowLedger_->setUniformItemSizes(true);
  narrowLedger_->setSelectionMode(QAbstractItemView::NoSelection);
  narrowLedger_->setFrameShape(QFrame::NoFrame);
  connect(narrowLedger_, &QListView::clicked, this, [this](const QModelIndex& index) { openLedgerRow(index.row()); });
  body->addWidget(narrowLedger_, 1);
  noLedger_ = plainLabel(QStringLiteral("No transactions for this product yet.\nCreate a Sale or Purchase bill to see the stock ledger."),
                         QStringLiteral("items:noLedger"));
  noLedger_->setAlignment(Qt::AlignCenter);
  theme::setRole(noLedger_, "muted");
  body->addWidget(noLedger_, 1);
  column->addWidget(detail_, 1);
  return pane;
}

void ItemsScreen::scheduleRefresh() {
  if (pendingRefresh_ && pendingRefresh_->isActive()) return;
  QPointer<ItemsScreen> self(this);
  pendingRefresh_ = timers_.singleShot(0, [self] {
    if (!self) return;
    StateChange change = StateChange::records(self->pendingAreas_);
    if (self->pendingWhole_) change.wholeAreas = StateChange::items;
    change.itemIds = std::exchange(self->pendingItemIds_, {});
    self->pendingAreas_ = 0;
    self->pendingWhole_ = false;
    self->follow(change);
  });
}

QDate ItemsScreen::today() const {
  const Clock& clock = services_.clock ? *services_.clock : systemClock();
  return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date();
}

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
      QHash<qint64, int> before;
      before.reserve(int(allRows_.size()));
      for (int i = 0; i < int(allRows_.size()); ++i) before.insert(allRows_[i].id, i);
      std::vector<ItemRow> next;
      next.reserve(state_.items().size());
      bool complete = true;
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
      companyIds_.clear();
      for (const ItemRow& row : allRows_)
        if (row.id) companyIds_.insert(row.id);
    }
    refreshChips();
    rebuildList();
  }
  if (godowns) refreshGodowns();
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

void ItemsScreen::refreshChips() {
  const InventoryAnalyticsSummary analytics = state_.inventoryAnalytics();
  const ItemChipCounts counts = itemChipCounts(state_.items(), state_.lowStockItems(), analytics);
  const QString labels[] = {QStringLiteral("All (%1)").arg(counts.all), QStringLiteral("⚠️ Low (%1)").arg(counts.low),
                            QStringLiteral("💤 Dead Stock (%1)").arg(counts.dead), QStringLiteral("⏳ Expiring (%1)").arg(counts.expiring)};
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
  if (godownId_) {
    const int at = godowns_->findData(*godownId_);
    if (at >= 0) godowns_->setCurrentIndex(at);
  }
}

void ItemsScreen::rebuildList() {
  listModel_.setRows(listItems(allRows_, query_));
  for (int i = 0; i < chips_.size(); ++i) {
    const QString value = QString::fromLatin1(kChips[i].value);
    const bool on = query_.stockFilter == value || (value.isEmpty() && query_.stockFilter.isEmpty());
    const QColor c = kChips[i].colour;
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

void ItemsScreen::rebuildDetail() {
  noSelection_->setVisible(!selected_);
  detail_->setVisible(selected_.has_value());
  if (!selected_) return;
  const Item& item = *selected_;
  name_->setFullText(item.name);
  auto badge = [](const QString& text, const QColor& c) {
    return QStringLiteral("<span style='background:%1; color:%2; font-weight:700;'>&nbsp;%3&nbsp;</span> ")
        .arg(theme::tint(c, 0.14).name(), c.name(), text.toHtmlEscaped());
  };
  QString badges = badge(item.category, theme::kIndigo);
  if (item.batchNumber && !item.batchNumber->isEmpty()) badges += badge(QStringLiteral("Batch: ") + *item.batchNumber, theme::kMutedText);
  if (item.expiryDate && !item.expiryDate->isEmpty()) {
    const QDate day = today();
    if (item.isExpiredAt(day))
      badges += badge(QStringLiteral("⚠️ Expired (") + *item.expiryDate + ')', theme::kDanger);
    else if (item.isExpiringSoonAt(day))
      badges += badge(QStringLiteral("⏳ Expiring (%1d)").arg(item.daysUntilExpiryAt(day).value_or(0)), theme::kWarning);
    else
      badges += badge(QStringLiteral("Exp: ") + *item.expiryDate, theme::kSuccess);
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

void ItemsScreen::setLedgerSearch(const QString& text) {
  if (ledgerSearchField_->text() != text) ledgerSearchField_->setText(text);
  if (ledgerSearch_ == text) return;
  ledgerSearch_ = text;
  rebuildLedger();
}

void ItemsScreen::select(std::optional<qint64> id) {
  selectedId_ = id;
  selected_ = storedItem(state_.items(), id);
  listModel_.setSelectedId(id.value_or(0));
  rebuildLedger();
  rebuildDetail();
}

void ItemsScreen::openItemDetails(qint64 id) {
  select(id);
  showItemDetails_ = selected_.has_value();
  applyLayout();
}

bool ItemsScreen::handleBack() {
  if (Responsive::isDesktop(this) || !showItemDetails_) return false;
  showItemDetails_ = false;
  applyLayout();
  return true;
}

void ItemsScreen::addItem() {
  if (!allowed(QStringLiteral("Items"), QStringLiteral("create"), QStringLiteral("Add Item"))) return;
  showAddItemDialog(this, state_, {}, services_.editorHooks);
}

void ItemsScreen::adjustSelected() {
  if (selectedId_) adjustItem(*selectedId_);
}

void ItemsScreen::adjustItem(qint64 id) {
  const std::optional<Item> item = storedItem(state_.items(), id);
  if (!item) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("edit"), QStringLiteral("Adjust Stock"))) return;
  auto* dialog = new AdjustStockDialog(state_, *item, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<ItemsScreen> self(this);
  connect(dialog, &AdjustStockDialog::adjusted, this, [self](const Item& stored) {
    if (self) self->select(stored.id);
  });
  dialog->open();
}

void ItemsScreen::editItem(qint64 id) {
  const std::optional<Item> item = storedItem(state_.items(), id);
  if (!item) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("edit"), QStringLiteral("Edit Item"))) return;
  QPointer<ItemsScreen> self(this);
  showEditItemDialog(
      this, state_, *item,
      [self](const Item& stored) {
        if (self) self->select(stored.id);
      },
      services_.editorHooks);
}

void ItemsScreen::showItemMenu(const QModelIndex& index) {
  const qint64 id = index.data(ItemListModel::IdRole).toLongLong();
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("items:rowMenu"));
  QAction* edit = menu.addAction(QStringLiteral("Edit Item"));
  QAction* adjust = menu.addAction(QStringLiteral("Adjust Stock"));
  QAction* remove = menu.addAction(QStringLiteral("Delete Item"));
  const QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(list_->visualRect(index).bottomLeft()));
  if (chosen == edit)
    editItem(id);
  else if (chosen == adjust)
    adjustItem(id);
  else if (chosen == remove)
    deleteItem(id);
}

void ItemsScreen::deleteItem(qint64 id) {
  const std::optional<Item> item = storedItem(state_.items(), id);
  if (!item) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("delete"), QStringLiteral("Delete Item"))) return;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Delete Item"),
                  QStringLiteral("Are you sure you want to delete item \"%1\"? This action cannot be undone.").arg(item->name),
                  QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("items:deleteConfirm"));
  QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  QPushButton* confirm = box.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
  // Enter never deletes.
  box.setDefaultButton(cancel);
  box.exec();
  if (box.clickedButton() != confirm) return;
  try {
    state_.deleteItem(id);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Item delete error: "), error);
    showMessageBar(this, QStringLiteral("Could not delete the item: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  // The next list selects the first listed item.
  selectedId_.reset();
  selected_.reset();
  showItemDetails_ = false;
  rebuildList();
  showMessageBar(this, QStringLiteral("Item \"%1\" deleted.").arg(item->name), MessageKind::Success);
}

void ItemsScreen::exportLedgerCsv() {
  if (!selected_) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("share"), QStringLiteral("Export Stock Ledger"))) return;
  const Item item = *selected_;
  try {
    const QString text = item_ledger::csvText(item, ledgerModel_.rows());
    const QString name = item_ledger::fileStem(item.name) + QStringLiteral(".csv");
    services_.saveCsv ? services_.saveCsv(text, name) : FileDownloadService::downloadCsv(text, name);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Stock ledger export error: "), error);
    showMessageBar(this, QStringLiteral("Could not export the stock ledger: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  showMessageBar(this, QStringLiteral("✓ Stock ledger for \"%1\" exported to Excel/CSV!").arg(item.name), MessageKind::Success);
}

void ItemsScreen::downloadLedgerPdf() {
  if (!selected_) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("share"), QStringLiteral("Download Stock Ledger"))) return;
  const Item item = *selected_;
  const QDateTime now = QDateTime::currentDateTime();
  try {
    const QByteArray bytes = item_ledger::ledgerPdf(item, ledgerModel_.rows(), state_.currentBusiness(), now);
    const QString name = item_ledger::fileStem(item.name) + '_' + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
    services_.savePdf ? services_.savePdf(bytes, name) : FileDownloadService::downloadPdf(bytes, name);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Stock ledger PDF error: "), error);
    showMessageBar(this, QStringLiteral("Could not write the stock ledger PDF: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  showMessageBar(this, QStringLiteral("✓ Stock ledger for \"%1\" downloaded as PDF!").arg(item.name), MessageKind::Info);
}

void ItemsScreen::downloadInventoryPdf() {
  if (!allowed(QStringLiteral("Items"), QStringLiteral("share"), QStringLiteral("Download Inventory"))) return;
  const std::vector<Item> items = state_.items();
  const QDateTime now = QDateTime::currentDateTime();
  try {
    const QByteArray bytes = item_ledger::inventoryPdf(items, state_.currentBusiness(), now);
    const QString name = QStringLiteral("Item_Inventory_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
    services_.savePdf ? services_.savePdf(bytes, name) : FileDownloadService::downloadPdf(bytes, name);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Inventory PDF error: "), error);
    showMessageBar(this, QStringLiteral("Could not write the inventory PDF: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  showMessageBar(this, QStringLiteral("✓ Inventory (%1 items) downloaded as PDF successfully!").arg(items.size()), MessageKind::Success);
}

void ItemsScreen::exportInventoryCsv() {
  if (!allowed(QStringLiteral("Items"), QStringLiteral("share"), QStringLiteral("Export Items"))) return;
  const std::vector<Item> items = state_.items();
  const Clock& clock = services_.clock ? *services_.clock : systemClock();
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
  try {
    const QString text = csv_transfer::itemsExportCsv(items, now);
    const QString name = csv_transfer::itemsPageExportFileName(now);
    services_.saveCsv ? services_.saveCsv(text, name) : FileDownloadService::downloadCsv(text, name);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Items export error: "), error);
    showMessageBar(this, QStringLiteral("Could not export the items: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  showMessageBar(this, QStringLiteral("✓ Inventory (%1 items) exported to Excel/CSV successfully!").arg(items.size()),
                 MessageKind::Success);
}

void ItemsScreen::openLabels() {
  // Viewing an item is enough to print its label; only storing a missing code needs the edit
  // right, which the print checks itself.
  if (!allowed(QStringLiteral("Items"), QStringLiteral("view"), QStringLiteral("Print Barcodes / Labels"))) return;
  std::optional<Item> start = selected_;
  if (!start && !state_.items().empty()) start = state_.items().front();
  if (services_.labels) return services_.labels(start);
  showBarcodeLabelModal(this, state_, start);
}

std::optional<Invoice> ItemsScreen::documentWithId(qint64 id) const {
  for (const Invoice& document : state_.invoices())
    if (document.id == id) return document;
  return std::nullopt;
}

void ItemsScreen::openLedgerRow(int row) {
  const std::vector<item_ledger::LedgerRow>& rows = ledgerModel_.rows();
  if (row < 0 || row >= int(rows.size()) || !rows[row].documentId) return;
  const std::optional<Invoice> document = documentWithId(*rows[row].documentId);
  if (!document) return;
  auto* sheet = new ItemDocumentSheet(window(), *document);
  QPointer<ItemsScreen> self(this);
  const Invoice taken = *document;
  connect(sheet, &ItemDocumentSheet::viewDetails, this, [self, taken] {
    if (self) self->viewDocument(taken);
  });
  connect(sheet, &ItemDocumentSheet::edit, this, [self, taken] {
    if (self) self->editDocument(taken);
  });
  connect(sheet, &ItemDocumentSheet::share, this, [self, taken] {
    if (self) self->shareDocument(taken);
  });
  connect(sheet, &ItemDocumentSheet::print, this, [self, taken] {
    if (self) self->printDocument(taken);
  });
  sheet->open();
}

void ItemsScreen::viewDocument(const Invoice& document) {
  if (!allowed(rightsModuleFor(document.type), QStringLiteral("view"), QStringLiteral("View Bill Details"))) return;
  auto* dialog = new ItemDocumentDetailsDialog(document, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<ItemsScreen> self(this);
  connect(dialog, &ItemDocumentDetailsDialog::print, this, [self, document] {
    if (self) self->printDocument(document);
  });
  dialog->open();
}

void ItemsScreen::editDocument(const Invoice& document) {
  if (!allowed(rightsModuleFor(document.type), QStringLiteral("edit"), QStringLiteral("Edit Bill"))) return;
  const item_documents::Editor editor = item_documents::editorFor(document.type);
  if (services_.editDocument) return services_.editDocument(document, editor);
  const QString name = editor.label.isEmpty() ? QStringLiteral("Editing this document") : editor.label;
  showMessageBar(this, name + QStringLiteral(" is not available in this build yet."), MessageKind::Info);
}

void ItemsScreen::shareDocument(const Invoice& document) {
  if (!allowed(rightsModuleFor(document.type), QStringLiteral("share"), QStringLiteral("Share Bill"))) return;
  const std::optional<Business> company = state_.currentBusiness();
  if (!company) return;
  if (services_.shareDocument) return services_.shareDocument(document);
  try {
    const private_share_folder::Shared shared =
        PdfInvoiceService::shareInvoice(*company, document, state_.selectedPrintTheme());
    showShareNotice(this, shared, PdfInvoiceService::shareMessage(document, shared));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Bill share error: "), error);
    showMessageBar(this, QStringLiteral("Could not share the bill: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
  }
}

void ItemsScreen::printDocument(const Invoice& document) {
  if (!allowed(rightsModuleFor(document.type), QStringLiteral("share"), QStringLiteral("Print Bill"))) return;
  const std::optional<Business> company = state_.currentBusiness();
  if (!company) return;
  if (services_.printDocument) return services_.printDocument(document);
  try {
    InvoicePrintPreviewDialog::print(this, *company, document, state_.selectedPrintTheme(), &state_);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Bill print error: "), error);
    showMessageBar(this, QStringLiteral("Could not print the bill: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
  }
}

void ItemsScreen::openImagePreview() {
  if (!selected_ || !selected_->image || selected_->image->isEmpty()) return;
  const Item item = *selected_;
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("items:imagePreview"));
  dialog.setWindowTitle(item.name);
  dialog.setFixedWidth(480);
  auto* column = new QVBoxLayout(&dialog);
  auto* head = new QHBoxLayout;
  auto* title = plainLabel(QStringLiteral("🖼 ") + item.name);
  theme::withSymbolFonts(title);
  title->setStyleSheet(QStringLiteral("font-weight: 800;"));
  head->addWidget(title, 1);
  auto* close = new QToolButton;
  close->setText(QStringLiteral("✕"));
  connect(close, &QToolButton::clicked, &dialog, &QDialog::reject);
  head->addWidget(close);
  column->addLayout(head);
  QPixmap picture;
  picture.loadFromData(QByteArray::fromBase64(item.image->toLatin1()));
  auto* view = new QLabel;
  view->setObjectName(QStringLiteral("items:imagePreviewPicture"));
  view->setFixedHeight(320);
  view->setAlignment(Qt::AlignCenter);
  if (picture.isNull())
    view->setText(QStringLiteral("Could not render image preview"));
  else
    view->setPixmap(picture.scaled(456, 320, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  column->addWidget(view);
  auto* foot = new QHBoxLayout;
  foot->addWidget(plainLabel(QStringLiteral("Category: ") + item.category), 1);
  auto* done = new QPushButton(QStringLiteral("Close"));
  connect(done, &QPushButton::clicked, &dialog, &QDialog::reject);
  foot->addWidget(done);
  column->addLayout(foot);
  dialog.exec();
}

void ItemsScreen::showItemDetailsOverview() {
  auto* sheet = new ItemOverviewSheet(window(), state_.items());
  sheet->open();
}

bool ItemsScreen::eventFilter(QObject* watched, QEvent* event) {
  if (ledger_ && watched == ledger_->viewport() && event->type() == QEvent::Resize) {
    // Each column first takes what its heading needs, where the width allows; the rest is
    // shared 3:2:4:3:2:2:2.
    static constexpr int kWeights[] = {3, 2, 4, 3, 2, 2, 2};
    const int width = ledger_->viewport()->width();
    QHeaderView* header = ledger_->horizontalHeader();
    int needs[7];
    int needed = 0;
    for (int column = 0; column < 7; ++column) {
      needs[column] = header->fontMetrics().horizontalAdvance(
                          ledgerModel_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
                      28;
      needed += needs[column];
    }
    const int spare = width - needed;
    for (int column = 0; column < 6; ++column)
      header->resizeSection(column, spare >= 0 ? needs[column] + spare * kWeights[column] / 18
                                               : width * kWeights[column] / 18);
  }
  return QWidget::eventFilter(watched, event);
}

QSize ItemsScreen::minimumSizeHint() const {
  // The wide form is chosen by the window's width, so its minimum must not hold a window that
  // is being narrowed: once narrower the page takes its narrow form, which needs less.
  const QSize shown = QWidget::minimumSizeHint();
  return {std::min(shown.width(), kNarrowMinimumWidth), shown.height()};
}

void ItemsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void ItemsScreen::applyLayout() {
  const bool wide = Responsive::isDesktop(this);
  if (wide_ && tabs_) tabs_->setVisible(wide);
  if (!listPane_) return;
  const bool details = !wide && showItemDetails_ && selected_.has_value();
  listPane_->setVisible(wide);
  detailPane_->setVisible(wide || details);
  narrowList_->setVisible(!wide && !details);
  back_->setVisible(!wide);
  adjust_->setText(wide ? QStringLiteral("ADJUST ITEM") : QStringLiteral("ADJUST"));
  ledgerSearchField_->setMaximumWidth(wide ? 200 : 130);
  const bool rows = !ledgerModel_.rows().empty();
  ledger_->setVisible(wide && rows);
  narrowLedger_->setVisible(!wide && rows);
  if (wide != wideShown_) {
    wideShown_ = wide;
    rebuildDetail();
  }
}

}  // namespace zelk

#include "moc_items_screen.cpp"
