/*
 * Builds the sale's item table with its header, footer and dialogs, and keeps its size in step
 * with rows, columns and window. The sale itself lives in state_: clicks and dialog results are
 * passed to it, and its signals bring back new totals and column choices. Layout runs one way,
 * from applyColumns to fitWidths to fitHeight, as each step depends on the one before. Dialogs and
 * scans can run for a long time, so their callbacks hold a QPointer to the grid, and rows are
 * followed by persistent indexes where a result belongs to one of them.
 */
#include "screens/sales/sale_items_grid.h"

#include "providers/app_provider.h"
#include "screens/billing_shared/sale_item_scanner_dialog.h"
#include "screens/billing_shared/sale_serial_numbers_dialog.h"
#include "screens/billing_shared/voice_billing_opener.h"
#include "screens/items/add_item_dialog.h"
#include "screens/sales/create_sale_screen_state.h"
#include "screens/sales/sale_customize_columns_dialog.h"
#include "screens/sales/sale_items_delegate.h"
#include "screens/sales/sale_items_header.h"
#include "screens/sales/sale_items_model.h"
#include "utils/money_format.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace zelk {

namespace {

using Column = SaleItemsModel::Column;

// Created without a parent; the layout it is added to gives it one, and with that an owner.
QFrame* divider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  return line;
}

}  // namespace

// The model must be set before applyColumns runs at the end, since hiding and sizing columns needs
// the header sections the model provides.
SaleItemsGrid::SaleItemsGrid(CreateSaleScreenState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("sale:itemsGrid"));
  AppProvider& app = state_.app();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  model_ = new SaleItemsModel(state_, this);
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("sale:itemsTable"));
  header_ = new SaleItemsHeader(table_);
  header_->setAddItemText(app.tr(QStringLiteral("add_item")));
  table_->setHorizontalHeader(header_);
  table_->setModel(model_);
  // The delegate gets a function instead of a value, so it reads the current setting whenever it
  // paints or tests a click.
  delegate_ = new SaleItemsDelegate(
      app, [this] { return createShown(); }, table_);
  table_->setItemDelegate(delegate_);
  table_->verticalHeader()->hide();
  // Fixed rows of kRowHeight are what fitHeight multiplies by; rows that sized themselves would
  // make the table's height wrong.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(SaleItemsModel::kRowHeight);
  // The delegate draws the cell borders itself, so the built-in grid would double them.
  table_->setShowGrid(false);
  table_->setFrameShape(QFrame::NoFrame);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // CurrentChanged opens the editor as soon as a cell becomes current, so one click or an arrow
  // key is enough to start typing.
  table_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  table_->setWordWrap(false);
  // The viewport can change width while the grid does not, for instance when a vertical scroll bar
  // appears, so its own resize events are watched too.
  table_->viewport()->installEventFilter(this);
  layout->addWidget(table_);

  auto* footer = new QWidget;
  footer->setObjectName(QStringLiteral("sale:itemsFooter"));
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(12, 8, 16, 8);
  row->setSpacing(10);
  auto* addRow = new QPushButton(app.tr(QStringLiteral("add_row")));
  addRow->setObjectName(QStringLiteral("sale:addRow"));
  auto* voice = new QPushButton(symbolIcon(Symbol::microphone, theme::kPrimary, 16), QStringLiteral("Voice Billing"));
  voice->setObjectName(QStringLiteral("sale:voiceBilling"));
  for (QPushButton* b : {addRow, voice}) {
    b->setProperty("role", "outline");
    b->setCursor(Qt::PointingHandCursor);
    row->addWidget(b);
  }
  row->addStretch(1);
  auto* total = new QLabel(app.tr(QStringLiteral("total")));
  total->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::kMutedText.name()));
  qty_ = new QLabel;
  qty_->setObjectName(QStringLiteral("sale:footerQty"));
  tax_ = new QLabel;
  tax_->setObjectName(QStringLiteral("sale:footerTax"));
  amount_ = new QLabel;
  amount_->setObjectName(QStringLiteral("sale:footerAmount"));
  amount_->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px; color: %1;").arg(theme::kPrimary.name()));
  row->addWidget(total);
  row->addSpacing(12);
  row->addWidget(qty_);
  row->addSpacing(12);
  row->addWidget(tax_);
  row->addSpacing(12);
  row->addWidget(amount_);
  layout->addWidget(divider());
  layout->addWidget(footer);

  connect(addRow, &QPushButton::clicked, this, [this] { state_.addNewRow(); });
  connect(voice, &QPushButton::clicked, this, &SaleItemsGrid::openVoiceBillingDialog);
  connect(header_, &SaleItemsHeader::scanClicked, this, &SaleItemsGrid::scanBarcodeDirectlyWithCamera);
  connect(header_, &SaleItemsHeader::voiceClicked, this, &SaleItemsGrid::openVoiceBillingDialog);
  connect(header_, &SaleItemsHeader::addItemClicked, this, &SaleItemsGrid::addItemFromChip);
  connect(header_, &SaleItemsHeader::taxChoiceClicked, this, &SaleItemsGrid::openTaxMenu);
  connect(header_, &SaleItemsHeader::columnsClicked, this, &SaleItemsGrid::openCustomizeColumnsDialog);
  // The delegate sends an id, which is looked up in the catalogue; an id no longer there changes
  // nothing. The state gets its own copy of the item, and the loop ends right after the call, so
  // the list is not walked further if the call alters it.
  connect(delegate_, &SaleItemsDelegate::itemChosen, this, [this](int row, qint64 id) {
    for (const Item& item : state_.app().items()) {
      if (item.id == id) {
        state_.onItemSelect(row, Item(item));
        return;
      }
    }
  });
  connect(delegate_, &SaleItemsDelegate::createItemRequested, this, &SaleItemsGrid::createItemForRow);
  connect(delegate_, &SaleItemsDelegate::serialClicked, this, &SaleItemsGrid::openSerialNoDialog);
  connect(delegate_, &SaleItemsDelegate::deleteClicked, this, [this](int row) { state_.removeRow(row); });

  connect(&state_, &CreateSaleScreenState::changed, this, &SaleItemsGrid::refreshFooter);
  connect(&state_, &CreateSaleScreenState::columnsChanged, this, &SaleItemsGrid::applyColumns);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &SaleItemsGrid::fitHeight);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &SaleItemsGrid::fitHeight);
  connect(model_, &QAbstractItemModel::modelReset, this, &SaleItemsGrid::fitHeight);
  // Only a settings change can add or take away the item creation controls.
  connect(&app, &AppProvider::changed, this, [this] {
    if (!(state_.app().lastChange().areas & StateChange::settings)) return;
    header_->setAddItemShown(createShown());
    // The add icons are painted, not widgets, so a repaint is what makes them appear or vanish.
    table_->viewport()->update();
  });

  // First fill by hand: the connections above react to later changes, not to the state the grid
  // starts with.
  header_->setAddItemShown(createShown());
  applyColumns();
  refreshFooter();
}

// Creation is blocked by the exact text "true" alone. A missing setting counts as "false", and
// other spellings such as "TRUE" or "1" leave the controls shown.
bool SaleItemsGrid::createShown() const {
  return state_.app().getSetting(QStringLiteral("block_new_items_txn"), QStringLiteral("false")) !=
         QLatin1String("true");
}

// The user's permission, separate from the setting behind createShown. A refusal shows an error
// bar, so callers test createShown first to stay silent where creation is switched off.
bool SaleItemsGrid::mayCreateItems() {
  if (state_.app().canAccess(QStringLiteral("Items"), QStringLiteral("create"))) return true;
  showMessageBar(this, accessDeniedMessage(QStringLiteral("Add Item")), MessageKind::Error);
  return false;
}

// Hiding a column changes the sum of the fixed widths, so the item column has to be fitted again
// afterwards.
void SaleItemsGrid::applyColumns() {
  using Optional = CreateSaleScreenState::OptionalColumn;
  table_->setColumnHidden(Column::serial, !state_.columnShown(Optional::serial));
  table_->setColumnHidden(Column::description, !state_.columnShown(Optional::description));
  table_->setColumnHidden(Column::expiry, !state_.columnShown(Optional::expiry));
  table_->setColumnHidden(Column::mrp, !state_.columnShown(Optional::mrp));
  fitWidths();
}

// With shown fixed columns adding up to 700 and a room of 1000, the item column gets 300, or its
// own width if that is larger. When the sections end up wider than the viewport, the table scrolls
// sideways.
void SaleItemsGrid::fitWidths() {
  int fixed = 0;
  for (int c = 0; c < Column::columnTotal; ++c) {
    if (c == Column::item || header_->isSectionHidden(c)) continue;
    header_->resizeSection(c, SaleItemsModel::width(c));
    fixed += SaleItemsModel::width(c);
  }
  // The item column takes what the table has beyond its fixed columns, and never less than its own.
  const int room = std::max(SaleItemsModel::kMinimumTableWidth, table_->viewport()->width());
  header_->resizeSection(Column::item, std::max(SaleItemsModel::width(Column::item), room - fixed));
  // Last, because fitHeight compares the new header length with the table width to decide on room
  // for the scroll bar.
  fitHeight();
}

// The table grows with its rows up to kVisibleRows and scrolls beyond that; with no rows the
// header remains. The result does not depend on the current height, so the repeated calls caused
// by resize events ask for the same height while rows and widths stay the same.
void SaleItemsGrid::fitHeight() {
  const int rows = std::min(model_->rowCount(), kVisibleRows);
  const bool sideways = header_->length() > table_->width();
  // The size hint is used because the bar may not be laid out yet. Without this allowance it would
  // cover part of the last row.
  const int bar = sideways ? table_->horizontalScrollBar()->sizeHint().height() : 0;
  table_->setFixedHeight(SaleItemsModel::kHeaderHeight + rows * SaleItemsModel::kRowHeight + bar + 2);
}

// Nothing is added up here: the figures come ready from the state, so footer and bill cannot
// differ. The header's tax choice is refreshed here as well, because it belongs to the same draft.
void SaleItemsGrid::refreshFooter() {
  const billing::BillTotals& t = state_.totals();
  qty_->setText(QStringLiteral("Qty: ") + quantityText(t.totalQuantity));
  tax_->setText(QStringLiteral("Tax: ") + formatRupees(t.itemsTaxAmount, u"₹"));
  amount_->setText(QStringLiteral("Amount: ") + formatRupees(t.itemsTotalAmount, u"₹"));
  header_->setPriceIncludesTax(state_.draft().priceIncludesTax);
}

void SaleItemsGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitWidths();
}

bool SaleItemsGrid::eventFilter(QObject* watched, QEvent* event) {
  // The event is watched, not consumed: passing it on to the base class lets the viewport handle
  // its resize as usual.
  if (watched == table_->viewport() && event->type() == QEvent::Resize) fitWidths();
  return QWidget::eventFilter(watched, event);
}

void SaleItemsGrid::scanBarcodeDirectlyWithCamera() {
  // The grid may be destroyed while the scan is running, so self is tested before a member or
  // `this` is used again. An empty message ends the scan without a notice.
  QPointer<SaleItemsGrid> self(this);
  const CreateSaleScreenState::ScanOutcome outcome = state_.scanBarcodeDirectlyWithCamera(this);
  if (!self || outcome.message.isEmpty()) return;
  using Kind = CreateSaleScreenState::ScanOutcome::Kind;
  switch (outcome.kind) {
    // An unknown code leads on to the scanner dialog with that code as its search text, so the
    // user can pick the item by hand.
    case Kind::notFound:
      showMessageBar(this, outcome.message, MessageKind::Error, 2000);
      openBarcodeScannerDialog(outcome.code);
      break;
    case Kind::counted:
    case Kind::added: showMessageBar(this, outcome.message, MessageKind::Success, 2000); break;
    default: showMessageBar(this, outcome.message, MessageKind::Error); break;
  }
}

void SaleItemsGrid::openBarcodeScannerDialog(const QString& search) {
  QPointer<SaleItemsGrid> self(this);
  SaleItemScannerDialog dialog(state_.app().items(), search.trimmed(), window() ? window()->width() : width(), this);
  // Capturing the local dialog by reference is sound because exec below keeps it alive while the
  // signal can arrive. Accepting ends exec, so one opening of the dialog adds one item.
  connect(&dialog, &SaleItemScannerDialog::addToBill, this, [self, &dialog](const Item& item) {
    if (!self) return;
    self->state_.placeItem(item);
    dialog.accept();
    showMessageBar(self, item.name + QStringLiteral(" added to bill!"), MessageKind::Success);
  });
  dialog.exec();
}

void SaleItemsGrid::openVoiceBillingDialog() {
  QPointer<SaleItemsGrid> self(this);
  // The zelk:: prefix is required: without it the name would find this method, which hides the
  // free function. No bar is shown when the state returns no message.
  zelk::openVoiceBillingDialog(this, state_.app(), [self](const std::vector<VoiceParsedItem>& lines) {
    if (!self) return;
    if (const auto message = self->state_.addVoiceItemsToBill(lines))
      showMessageBar(self, *message, MessageKind::Success, 2000);
  });
}

// The dialog works on the state and its result is not read here; the table follows when
// columnsChanged reaches applyColumns.
void SaleItemsGrid::openCustomizeColumnsDialog() {
  SaleCustomizeColumnsDialog dialog(state_, this);
  dialog.exec();
}

void SaleItemsGrid::openTaxMenu() {
  const bool withTax = state_.draft().priceIncludesTax;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("sale:taxMenu"));
  QAction* with = menu.addAction(QStringLiteral("With Tax (Price includes GST) ") + (withTax ? "✓" : ""));
  QAction* without = menu.addAction(QStringLiteral("Without Tax (GST added on price) ") + (withTax ? "" : "✓"));
  // Either entry recalculates, the ticked one too; dismissing the menu changes nothing.
  connect(with, &QAction::triggered, this, [this] { state_.setPriceIncludesTax(true); });
  connect(without, &QAction::triggered, this, [this] { state_.setPriceIncludesTax(false); });
  // The position accounts for sideways scrolling, so the menu opens directly under the price
  // header wherever that is at the moment.
  const int x = header_->sectionViewportPosition(Column::price);
  menu.exec(header_->viewport()->mapToGlobal(QPoint(x, header_->height())));
}

// The click arrives queued, so the row may already be gone; the range check then ends the call.
// The title is the row's trimmed name, else the linked item's name, else "Item".
void SaleItemsGrid::openSerialNoDialog(int row) {
  const auto& rows = state_.draft().rows;
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const billing::BillRowData& r = rows[static_cast<size_t>(row)];
  QString title = r.name.trimmed();
  if (title.isEmpty() && r.item) title = r.item->name;
  if (title.isEmpty()) title = QStringLiteral("Item");
  // Taken before the dialog opens. If it was opened for row 4 and row 1 is removed meanwhile, the
  // serials are saved to row 3; if row 4 itself is removed, they are dropped. The reference r must
  // not be used after exec, since the rows may have moved in memory.
  const QPersistentModelIndex at(model_->index(row, Column::serial));
  SaleSerialNumbersDialog dialog(title, r.currentSerials(), CreateSaleScreenState::requiredSerialCount(r), this);
  if (dialog.exec() == QDialog::Accepted && at.isValid()) state_.saveSerials(at.row(), dialog.serials());
}

// Serves the header's add button, where no row is involved, so the state decides where the new
// item goes.
void SaleItemsGrid::addItemFromChip() {
  if (!createShown() || !mayCreateItems()) return;
  QPointer<SaleItemsGrid> self(this);
  AddItemOptions options;
  options.onItemCreated = [self](const Item& item) {
    if (self) self->state_.addCreatedItem(item);
  };
  showAddItemDialog(this, state_.app(), options);
}

// Like addItemFromChip, but the first item created fills the row the request came from. Asked from
// row 2, the first item goes to row 2 and a second one goes through addCreatedItem, as does the
// first if the row was removed. The index is shared so that copies of the callback agree on
// whether the row has been used.
void SaleItemsGrid::createItemForRow(int row, const QString& initialName) {
  if (!createShown() || !mayCreateItems()) return;
  QPointer<SaleItemsGrid> self(this);
  // The row may move while the editor is open; the first item goes where the row then is.
  auto at = std::make_shared<QPersistentModelIndex>(model_->index(row, Column::item));
  AddItemOptions options;
  options.initialName = initialName;
  options.onItemCreated = [self, at](const Item& item) {
    if (!self) return;
    if (at->isValid()) {
      // The row number is read before the index is cleared, and the index is cleared before the
      // state is called, so a further item cannot overwrite the row just filled.
      const int target = at->row();
      *at = QPersistentModelIndex();
      self->state_.onItemSelect(target, item);
    } else {
      self->state_.addCreatedItem(item);
    }
  };
  showAddItemDialog(this, state_.app(), options);
}

}  // namespace zelk

#include "moc_sale_items_grid.cpp"
