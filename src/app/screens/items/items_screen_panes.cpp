// The items page's two panes as they are built: the list (search, godowns, stock chips, the
// table) and the selected item's details with its ledger; and what its picture and overview open.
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
#include "widgets/fitted_columns.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/plain_label.h"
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

// Applied through setFixedWidth, so it is the pane's minimum and maximum at once: a long item name
// cannot widen the pane, and the table has to absorb it. With the 10-pixel side margins about 320
// pixels are left for the search row, the chips and the table.
constexpr int kItemsListPaneWidth = 340;

}  // namespace

// The table is built on the first call and shared by reference afterwards. An empty value stands
// for no stock filter; the other values are the strings handed on to setStockFilter. The order of
// the rows matters twice: it is the order on screen, and buildListPane appends one button to
// chips_ for each row, so the same index fits both.
const std::vector<ItemsScreen::StockChip>& ItemsScreen::stockChips() {
  static const std::vector<StockChip> chips{{"", "items:chipAll", theme::kMutedText},
                                            {"low_stock", "items:chipLow", theme::kWarning},
                                            {"dead_stock", "items:chipDead", theme::kIndigo},
                                            {"expiring_soon", "items:chipExpiring", theme::kDanger}};
  return chips;
}

// Builds the widgets and their connections and fills in no data: the category label, the godown
// box and the chips stay blank until other code gives them text or entries, which is why they are
// kept in members. The pane is returned without a parent, so the caller has to place it in a
// layout or give it one.
QWidget* ItemsScreen::buildListPane() {
  auto* pane = new QFrame;
  pane->setObjectName(QStringLiteral("items:listPane"));
  pane->setFixedWidth(kItemsListPaneWidth);
  // The backslashes escape the colon in the object name, which a style sheet would otherwise read
  // as the start of a pseudo-state. Naming the object keeps the border off the frames inside the
  // pane; a bare QFrame rule would reach the labels too, since QLabel is a QFrame.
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
  // textChanged also fires when code sets the text or the clear button empties it, not just on
  // typing, so setSearchText follows the field whichever way it changes.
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
  // setMenu does not take ownership, so the menu is made a child of the button and goes when the
  // button does.
  auto* menu = new QMenu(actions);
  QAction* pdf = menu->addAction(QStringLiteral("Download Inventory (PDF)"));
  pdf->setObjectName(QStringLiteral("download_pdf"));
  connect(pdf, &QAction::triggered, this, &ItemsScreen::downloadInventoryPdf);
  QAction* csv = menu->addAction(QStringLiteral("Export Inventory to Excel (CSV)"));
  csv->setObjectName(QStringLiteral("export_excel"));
  // The lambda drops the checked flag that triggered carries and passes a key instead. The key is
  // matched as a string, so a misspelling here would not be caught by the compiler.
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
  // nullopt lifts the category filter altogether, which is not the same request as filtering by a
  // category with an empty name.
  connect(clearCategory, &QToolButton::clicked, this, [this] { setCategoryFilter(std::nullopt); });
  categoryRow->addWidget(clearCategory);
  column->addWidget(categoryBar_);

  godowns_ = new QComboBox;
  godowns_->setObjectName(QStringLiteral("items:godown"));
  // The choice is kept and narrows nothing: an item holds one stock whatever the godowns.
  connect(godowns_, &QComboBox::activated, this, [this](int index) {
    // An entry added without data yields an invalid QVariant and clears godownId_, while one
    // carrying 7 sets it to 7. The activated signal comes from the user's choice alone, so
    // refilling the box from code leaves godownId_ as it was.
    const QVariant id = godowns_->itemData(index);
    godownId_ = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
  });
  column->addWidget(godowns_);

  auto* chipRow = new QHBoxLayout;
  chipRow->setSpacing(4);
  for (const StockChip& spec : stockChips()) {
    auto* chip = new QPushButton;
    chip->setObjectName(QString::fromLatin1(spec.object));
    chip->setCursor(Qt::PointingHandCursor);
    const QString value = QString::fromLatin1(spec.value);
    // The first chip's empty value clears the filter outright. The others let toggledStockFilter
    // weigh the chip's value against the filter in force, and query_ is read at the click, not
    // when the chip is built. The value is captured by copy, so each button keeps its own.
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
  // The model has to be set before the header calls below, because a resize mode for a single
  // section needs that section to exist. The view does not own the model; it remains a member of
  // the screen.
  list_->setModel(&listModel_);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setShowGrid(false);
  list_->horizontalHeader()->hide();
  list_->verticalHeader()->hide();
  // Column 0 takes whatever the other two leave. In a table 320 pixels wide whose quantities need
  // 80, the name gets 320 - 80 - 28 = 212, and wrapping is off, so a longer one does not run on to
  // a second line.
  list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  list_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
  list_->horizontalHeader()->resizeSection(2, 28);
  list_->setIconSize(QSize(32, 32));
  // One fixed height for the rows spares the view from measuring them, which counts in a long
  // list. At 46 pixels, the 32-pixel icon fits with the 2-pixel padding above and below and the
  // border line.
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->verticalHeader()->setDefaultSectionSize(46);
  // The view keeps no selection of its own. Which item is selected is the screen's state, held by
  // id and changed through select, so it does not hang on a row that moves when the list is
  // filtered.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setWordWrap(false);
  list_->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid %1; padding: 2px 4px; }").arg(theme::kBorder.name()));
  connect(list_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    // Tested first and returned from, so that opening an item's menu does not select that item as
    // well.
    if (index.column() == ItemListModel::OptionsColumn) return showItemMenu(index);
    // The id comes from the model and not from the row number, which changes with the search text
    // and the filters.
    select(index.data(ItemListModel::IdRole).toLongLong());
  });
  column->addWidget(list_, 1);
  noItems_ = plainLabel(QStringLiteral("No items found"), QStringLiteral("items:none"));
  noItems_->setAlignment(Qt::AlignCenter);
  theme::setRole(noItems_, "muted");
  // The table and this label both have stretch 1, so whichever is visible fills the rest of the
  // pane. If both were visible they would share the height, so one has to be hidden when the other
  // is shown.
  column->addWidget(noItems_, 1);
  return pane;
}

// Holds two alternatives in one column: the placeholder for no selection, and detail_ with
// everything about the item. Each has stretch 1, so the pane looks right with just one of them
// visible. No item is read here; the labels start out empty and are members so that they can be
// filled on each selection. The caller takes charge of the returned widget, as with the list pane.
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
  // The button may stay clickable for an item without a picture, because openImagePreview returns
  // at once when there is none.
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
  // Rich text lets the badges carry markup, so any text placed here is read as HTML and an item's
  // own words would have to be escaped first. The name beside it is plain text, and a name such as
  // "A<b>" shows exactly as typed.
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
  // selectedId_ is read when the action fires, not when the menu is built, so one menu serves
  // whichever item is selected then. With none selected, both actions do nothing.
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
  // A label that does not wrap asks for the width of its longest line and would hold the page that
  // wide. Wrapped, the three grow in height instead. description_ was made further up and joins
  // the loop for the same reason.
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
  // The kind and the party's name take what the number, date and figures leave.
  std::vector<FittedColumn> ledgerColumns(size_t(ledgerModel_.columnCount()), FittedColumn{FittedColumn::content});
  // Columns 0 and 2 share the text kind, and the rest keep the content kind the vector was filled
  // with. The vector is sized from the model, so the model needs at least three columns for index
  // 2 to be valid; a change to its column order has to be followed here.
  ledgerColumns[0] = ledgerColumns[2] = {FittedColumn::text, 110};
  fitColumnsToView(ledger_, std::move(ledgerColumns));
  connect(ledger_, &QTableView::clicked, this, [this](const QModelIndex& index) { openLedgerRow(index.row()); });
  // The one arg fills both %1 marks, so the outer border and the row lines share a colour.
  ledger_->setStyleSheet(QStringLiteral("QTableView { border: 1px solid %1; border-radius: 8px; background: white; }"
                                        " QTableView::item { border-bottom: 1px solid %1; }")
                             .arg(theme::kBorder.name()));
  body->addWidget(ledger_, 1);
  // A second view on the same ledgerModel_. Row numbers therefore mean the same in both, and
  // either one can pass its clicked row to openLedgerRow without any mapping.
  narrowLedger_ = new QListView;
  narrowLedger_->setObjectName(QStringLiteral("items:narrowLedger"));
  narrowLedger_->setModel(&ledgerModel_);
  // setItemDelegate does not take ownership, so the list is made the delegate's parent.
  narrowLedger_->setItemDelegate(new ItemLedgerDelegate(narrowLedger_));
  // The view measures one row and takes the others to be alike, so ItemLedgerDelegate has to give
  // the same size for every row; differing heights would be drawn in the wrong places.
  narrowLedger_->setUniformItemSizes(true);
  narrowLedger_->setSelectionMode(QAbstractItemView::NoSelection);
  narrowLedger_->setFrameShape(QFrame::NoFrame);
  connect(narrowLedger_, &QListView::clicked, this, [this](const QModelIndex& index) { openLedgerRow(index.row()); });
  body->addWidget(narrowLedger_, 1);
  noLedger_ = plainLabel(QStringLiteral("No transactions for this product yet.\nCreate a Sale or Purchase bill to see the stock ledger."),
                         QStringLiteral("items:noLedger"));
  noLedger_->setAlignment(Qt::AlignCenter);
  theme::setRole(noLedger_, "muted");
  // The table, the narrow list and this label all have stretch 1, so the one left visible gets the
  // whole space under the ledger bar.
  body->addWidget(noLedger_, 1);
  column->addWidget(detail_, 1);
  return pane;
}

// Shows the picture in a modal dialog that lives on the stack: exec blocks until it closes, and
// its child widgets go with it on return. Without a selected item, or with a missing or empty
// image, nothing opens.
void ItemsScreen::openImagePreview() {
  if (!selected_ || !selected_->image || selected_->image->isEmpty()) return;
  // A copy, so that nothing here refers into selected_, which may change while exec runs its event
  // loop.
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
  // Base64 is plain ASCII, so toLatin1 loses nothing. fromBase64 skips characters it does not know
  // instead of failing, so damaged text shows up only here, when the bytes do not load as an image
  // and the pixmap stays null.
  picture.loadFromData(QByteArray::fromBase64(item.image->toLatin1()));
  auto* view = new QLabel;
  view->setObjectName(QStringLiteral("items:imagePreviewPicture"));
  view->setFixedHeight(320);
  view->setAlignment(Qt::AlignCenter);
  // A null picture gets a message instead of an empty box. Others are fitted into 456 by 320 with
  // their proportions kept: 912 by 456 becomes 456 by 228, and a small 100 by 100 is enlarged to
  // 320 by 320.
  if (picture.isNull())
    view->setText(QStringLiteral("Could not render image preview"));
  else
    view->setPixmap(picture.scaled(456, 320, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  column->addWidget(view);
  auto* foot = new QHBoxLayout;
  foot->addWidget(plainLabel(QStringLiteral("Category: ") + item.category), 1);
  auto* done = new QPushButton(QStringLiteral("Close"));
  // Both ways of closing reject, and the result of exec is not read, so they amount to the same.
  connect(done, &QPushButton::clicked, &dialog, &QDialog::reject);
  foot->addWidget(done);
  column->addLayout(foot);
  dialog.exec();
}

// The sheet is made on the heap because it must outlive this method, unlike the picture preview,
// which blocks in exec. It is given state_.items() and not the list's model, so the search text
// and the stock chips do not narrow what it receives.
void ItemsScreen::showItemDetailsOverview() {
  auto* sheet = new ItemOverviewSheet(window(), state_.items());
  sheet->open();
}

}  // namespace zelk
