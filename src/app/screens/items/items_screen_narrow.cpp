// The items page's narrow layout: its list state, the card menu, and the sheets and pages the
// narrow list opens.
#include "screens/items/items_screen.h"

#include "providers/app_provider.h"
#include "screens/items/item_filter_sheet.h"
#include "screens/items/item_profit.h"
#include "screens/items/items_narrow_list.h"
#include "utils/money_format.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

const char* const kChipValues[] = {"", "low_stock", "dead_stock", "expiring_soon"};

QString stockBadgeText(const QString& filter) {
  if (filter == QLatin1String("in_stock")) return QStringLiteral("In Stock");
  if (filter == QLatin1String("low_stock")) return QStringLiteral("Low Stock");
  if (filter == QLatin1String("out_of_stock")) return QStringLiteral("Out of Stock");
  if (filter == QLatin1String("dead_stock")) return QStringLiteral("💤 Dead Stock");
  return QStringLiteral("⏳ Expiring Soon");
}

// The rows of the profit sheet: the item with its sold quantity and revenue, then the profit
// over its margin.
class ItemProfitModel : public QAbstractTableModel {
 public:
  explicit ItemProfitModel(std::vector<ItemProfitRow> rows, QObject* parent) : QAbstractTableModel(parent), rows_(std::move(rows)) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const ItemProfitRow& row = rows_[index.row()];
    if (role == Qt::DisplayRole) {
      if (index.column() == 0)
        return row.item.name + QStringLiteral("\nSold: ") + soldQuantityText(row.sold) + u' ' + row.item.unit +
               QStringLiteral(" | Revenue: ") + formatRupees(row.revenue);
      return profitText(row.profit) + u'\n' + marginText(row.margin);
    }
    if (role == Qt::ForegroundRole && index.column() == 1) return row.profit >= 0 ? theme::kSuccess : theme::kDanger;
    if (role == Qt::TextAlignmentRole)
      return int((index.column() == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
  }

 private:
  std::vector<ItemProfitRow> rows_;
};

QDialog* sheet(QWidget* parent, const QString& name, const QString& title, QVBoxLayout*& column) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(name);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  column = new QVBoxLayout(dialog);
  auto* head = new QHBoxLayout;
  auto* heading = new QLabel(title);
  heading->setTextFormat(Qt::PlainText);
  heading->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 16px;"));
  head->addWidget(heading, 1);
  auto* close = new QToolButton;
  close->setObjectName(name + QStringLiteral(":close"));
  close->setText(QStringLiteral("✕"));
  close->setAutoRaise(true);
  QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
  head->addWidget(close);
  column->addLayout(head);
  return dialog;
}

}  // namespace

void ItemsScreen::refreshNarrow() {
  if (!narrowList_) return;
  narrowList_->setSearchText(query_.search);
  const QStringList labels = {QStringLiteral("All (%1)").arg(chipCounts_.all), QStringLiteral("⚠️ Low Stock (%1)").arg(chipCounts_.low),
                              QStringLiteral("💤 Dead Stock (%1)").arg(chipCounts_.dead),
                              QStringLiteral("⏳ Expiring (%1)").arg(chipCounts_.expiring)};
  int selected = -1;
  for (int i = 0; i < 4; ++i)
    if (query_.stockFilter == QLatin1String(kChipValues[i])) selected = i;
  narrowList_->setChips(labels, selected);
  if (query_.stockFilter == QLatin1String("dead_stock"))
    narrowList_->setBanner(QStringLiteral("💤 Dead Stock: ₹%1 Blocked Capital (No sale in 45+ days)").arg(formatIndianNumber(deadBlocked_)),
                           theme::kIndigo);
  else if (query_.stockFilter == QLatin1String("expiring_soon"))
    narrowList_->setBanner(QStringLiteral("⏳ Expiry Risk: ₹%1 capital at risk").arg(formatIndianNumber(expiryRisk_)), theme::kDanger);
  else
    narrowList_->setBanner(QString(), theme::kText);
  narrowList_->setBadges(query_.category, query_.stockFilter.isEmpty() ? QString() : stockBadgeText(query_.stockFilter));
}

void ItemsScreen::narrowChip(int index) {
  if (index < 0 || index > 3) return;
  const QString value = QString::fromLatin1(kChipValues[index]);
  setStockFilter(index == 0 ? QString() : toggledStockFilter(query_.stockFilter, value));
}

void ItemsScreen::showCardMenu(qint64 id, const QPoint& at) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("items:cardMenu"));
  menu.setTitle(QStringLiteral("Item Options"));
  QAction* edit = menu.addAction(QStringLiteral("Edit Item"));
  QAction* adjust = menu.addAction(QStringLiteral("Adjust Stock"));
  QAction* remove = menu.addAction(QStringLiteral("Delete Item"));
  const QAction* chosen = menu.exec(at);
  if (chosen == edit) editItem(id);
  else if (chosen == adjust) adjustItem(id);
  else if (chosen == remove) deleteItem(id);
}

void ItemsScreen::shareItem(qint64 id) {
  const std::optional<Item> item = storedItem(state_.items(), id);
  if (!item) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("share"), QStringLiteral("Share Item"))) return;
  const QString text = itemShareText(*item);
  QVBoxLayout* column = nullptr;
  QDialog* dialog = sheet(window(), QStringLiteral("items:shareSheet"), item->name, column);
  auto* box = new QLabel(text);
  box->setObjectName(QStringLiteral("items:shareText"));
  box->setTextFormat(Qt::PlainText);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 8px; padding: 10px; }")
                         .arg(theme::kBackground.name(), theme::kBorder.name()));
  column->addWidget(box);
  auto* buttons = new QHBoxLayout;
  auto* copy = new QPushButton(QStringLiteral("Copy Details"));
  copy->setObjectName(QStringLiteral("items:shareCopy"));
  auto* whatsapp = new QPushButton(QStringLiteral("Share (WhatsApp)"));
  whatsapp->setObjectName(QStringLiteral("items:shareWhatsApp"));
  whatsapp->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 12px; font-weight: 700; }")
                              .arg(theme::kSuccess.name()));
  buttons->addWidget(copy);
  buttons->addWidget(whatsapp);
  column->addLayout(buttons);
  QPointer<ItemsScreen> self(this);
  auto copyWith = [self, dialog, text](const QString& message) {
    QApplication::clipboard()->setText(text);
    dialog->accept();
    if (self) showMessageBar(self, message, MessageKind::Success);
  };
  connect(copy, &QPushButton::clicked, dialog, [copyWith] { copyWith(QStringLiteral("Item details copied to clipboard!")); });
  connect(whatsapp, &QPushButton::clicked, dialog, [copyWith] { copyWith(QStringLiteral("Item details copied for WhatsApp!")); });
  dialog->resize(420, dialog->sizeHint().height());
  dialog->open();
}

void ItemsScreen::showItemWiseProfit() {
  const ItemProfit profit = itemWiseProfit(state_.items(), state_.invoices());
  QVBoxLayout* column = nullptr;
  QDialog* dialog = sheet(window(), QStringLiteral("items:profitSheet"), QStringLiteral("Item wise Profit & Loss"), column);
  auto* summary = new QFrame;
  summary->setObjectName(QStringLiteral("items:profitSummary"));
  summary->setStyleSheet(QStringLiteral("QFrame#items\\:profitSummary { background: %1; border-radius: 10px; }").arg(theme::tint(theme::kPrimary, 0.06).name()));
  auto* figures = new QGridLayout(summary);
  const std::pair<QString, double> totals[] = {{QStringLiteral("Total Revenue"), profit.totalRevenue},
                                               {QStringLiteral("Gross Profit"), profit.grossProfit}};
  for (int i = 0; i < 2; ++i) {
    auto* caption = new QLabel(totals[i].first);
    theme::setRole(caption, "muted");
    auto* value = new QLabel(formatRupees(totals[i].second));
    value->setObjectName(i == 0 ? QStringLiteral("items:profitRevenue") : QStringLiteral("items:profitGross"));
    value->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 16px;"));
    figures->addWidget(caption, 0, i);
    figures->addWidget(value, 1, i);
  }
  column->addWidget(summary);
  if (profit.rows.empty()) {
    auto* none = new QLabel(QStringLiteral("No items found"));
    none->setObjectName(QStringLiteral("items:profitNone"));
    none->setAlignment(Qt::AlignCenter);
    column->addWidget(none, 1);
  } else {
    auto* table = new QTableView;
    table->setObjectName(QStringLiteral("items:profitRows"));
    table->setModel(new ItemProfitModel(profit.rows, table));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(52);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->setShowGrid(false);
    table->setStyleSheet(QStringLiteral("QTableView { border: none; } QTableView::item { border-bottom: 1px solid %1; }").arg(theme::kBorder.name()));
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(false);
    column->addWidget(table, 1);
  }
  const int height = window() ? window()->height() : 700;
  dialog->resize(std::max(420, std::min(640, width())), std::max(300, height * 3 / 4));
  dialog->open();
}

void ItemsScreen::showMoreOptions() {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = sheet(window(), QStringLiteral("items:moreOptions"), QStringLiteral("More Options"), column);
  auto* grid = new QGridLayout;
  struct Tile {
    const char* glyph;  // empty: drawn with `mark`, a glyph the shipped fonts lack
    const char* label;
    const char* name;
    Symbol mark = Symbol::box;
  };
  const Tile tiles[] = {{"📥", "Import Items", "import"},       {"📤", "Export Items", "export"},
                        {"📈", "Item wise PnL", "pnl"},          {"", "Additional Fields", "fields", Symbol::addCircle},
                        {"📋", "Item Details", "details"},       {"⚠️", "Low Stock Summary", "low"}};
  QPointer<ItemsScreen> self(this);
  for (int i = 0; i < 6; ++i) {
    auto* tile = new QToolButton;
    const QString name = QString::fromLatin1(tiles[i].name);
    tile->setObjectName(QStringLiteral("items:more:") + name);
    if (*tiles[i].glyph) {
      tile->setToolButtonStyle(Qt::ToolButtonTextOnly);
      tile->setText(QString::fromUtf8(tiles[i].glyph) + u'\n' + QString::fromUtf8(tiles[i].label));
    } else {
      tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      tile->setIcon(symbolIcon(tiles[i].mark, theme::kText, 18));
      tile->setText(QString::fromUtf8(tiles[i].label));
    }
    tile->setMinimumSize(110, 70);
    connect(tile, &QToolButton::clicked, dialog, [self, dialog, name] {
      dialog->accept();
      if (!self) return;
      if (name == QLatin1String("import")) self->runStartAction(QStringLiteral("import_items"));
      else if (name == QLatin1String("export")) self->runStartAction(QStringLiteral("export_excel"));
      else if (name == QLatin1String("pnl")) self->showItemWiseProfit();
      else if (name == QLatin1String("fields")) self->openPage(QStringLiteral("item_settings"));
      else if (name == QLatin1String("details")) self->showItemDetailsOverview();
      else self->openPage(QStringLiteral("stock_summary"), QStringLiteral("low_stock"));
    });
    grid->addWidget(tile, i / 3, i % 3);
  }
  column->addLayout(grid);
  dialog->open();
}

void ItemsScreen::showBarcodeEntry() {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = sheet(window(), QStringLiteral("items:barcodeEntry"), QStringLiteral("Scan / Enter Barcode"), column);
  auto* line = new QLabel(QStringLiteral("Enter or scan item barcode or SKU to find item instantly:"));
  line->setWordWrap(true);
  column->addWidget(line);
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("items:barcodeField"));
  field->setPlaceholderText(QStringLiteral("e.g. 890123456789 or 1TBHDD"));
  column->addWidget(field);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("items:barcodeCancel"));
  cancel->setAutoDefault(false);
  auto* find = new QPushButton(QStringLiteral("Find Item"));
  find->setObjectName(QStringLiteral("items:barcodeFind"));
  // Enter in the field does nothing: a reader that types a code and Enter leaves it to review.
  find->setAutoDefault(false);
  buttons->addWidget(cancel);
  buttons->addWidget(find);
  column->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QPointer<ItemsScreen> self(this);
  connect(find, &QPushButton::clicked, dialog, [self, dialog, field] {
    const QString code = field->text().trimmed();
    dialog->accept();
    if (self && !code.isEmpty()) self->setSearchText(code);
  });
  dialog->open();
  field->setFocus();
}

BottomSheet* ItemsScreen::showFilterSheet() {
  QPointer<ItemsScreen> self(this);
  ItemFilterSheet::Choices choices;
  choices.stock = [self](const QString& filter) {
    if (self) self->setStockFilter(filter);
  };
  choices.sort = [self](const QString& sortKey) {
    if (self) self->setSortKey(sortKey);
  };
  choices.resetAll = [self] {
    if (!self) return;
    // The two search texts stay.
    self->query_.stockFilter.clear();
    self->query_.category.reset();
    self->query_.sortKey = QStringLiteral("name_asc");
    self->rebuildList();
  };
  auto* sheet = new ItemFilterSheet(window() ? window() : this, query_.stockFilter, query_.sortKey, std::move(choices));
  sheet->open();
  return sheet;
}

void ItemsScreen::openPage(const QString& page, const QString& stockFilter) {
  if (services_.openPage) return services_.openPage(page, stockFilter);
  static const QHash<QString, QString> titles = {{QStringLiteral("stock_summary"), QStringLiteral("Stock Summary")},
                                                 {QStringLiteral("item_settings"), QStringLiteral("Item Settings")},
                                                 {QStringLiteral("online_store"), QStringLiteral("Online Store")}};
  showMessageBar(this, titles.value(page, page), MessageKind::Info);
}

}  // namespace zelk
