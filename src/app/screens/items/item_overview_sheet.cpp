/*
 * Builds a bottom sheet that sums up the stock and lists the items beneath. The constructor
 * computes the figures from the item vector, shows them as three tiles, then moves the same vector
 * into an ItemOverviewModel behind a table view. The sheet therefore works on its own snapshot,
 * and later changes to the items do not reach it.
 */
#include "screens/items/item_overview_sheet.h"

#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {

// Sums in one pass. Stock 10 at cost 50 and stock -2 at cost 30 give 8 units and a value of 500 -
// 60 = 440. An empty list leaves every figure at zero.
ItemOverviewFigures itemOverviewFigures(const std::vector<Item>& items) {
  ItemOverviewFigures figures;
  figures.count = int(items.size());
  for (const Item& item : items) {
    figures.units += item.stockQuantity;
    figures.stockValue += item.stockQuantity * item.purchasePrice;
    // Stock equal to the threshold already counts as low: 5 in stock with a threshold of 5 is
    // included.
    if (item.stockQuantity <= item.lowStockThreshold) ++figures.lowStock;
  }
  return figures;
}

ItemOverviewModel::ItemOverviewModel(std::vector<Item> items, QObject* parent)
    : QAbstractTableModel(parent), items_(std::move(items)) {}

QVariant ItemOverviewModel::data(const QModelIndex& index, int role) const {
  if (index.row() < 0 || index.row() >= int(items_.size())) return {};
  const Item& item = items_[index.row()];
  if (role == Qt::DisplayRole) {
    // The line break makes a two-line cell, which the sheet's fixed row height has to accommodate.
    if (index.column() == 0)
      return item.name + QStringLiteral("\nCategory: ") + item.category + QStringLiteral(" | Unit: ") + item.unit +
             QStringLiteral(" | Stock: ") + shortestDecimal(item.stockQuantity);
    return formatRupees(item.salePrice) + QStringLiteral("\nCost: ") + formatRupees(item.purchasePrice);
  }
  if (role == Qt::TextAlignmentRole)
    return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                               : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

ItemOverviewSheet::ItemOverviewSheet(QWidget* window, std::vector<Item> items) : BottomSheet(window, 0.75) {
  setObjectName(QStringLiteral("items:overview"));
  // Must run before the items are moved into the model below, since the moved-from vector no
  // longer holds them reliably.
  const ItemOverviewFigures figures = itemOverviewFigures(items);
  // The local variable hides the method of the same name, so the call needs the explicit this.
  QVBoxLayout* body = this->body();
  auto* head = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Item Details & Inventory"));
  title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
  head->addWidget(title, 1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("items:overviewClose"));
  close->setText(QStringLiteral("✕"));
  connect(close, &QToolButton::clicked, this, &BottomSheet::dismiss);
  head->addWidget(close);
  body->addLayout(head);
  auto* tiles = new QHBoxLayout;
  // Captures by reference, which is fine because it is called only within this constructor. The
  // stretch of 1 gives the tiles equal shares of the width.
  auto tile = [&](const QString& caption, const QString& value, const QString& object, const QColor& colour) {
    auto* box = new QFrame;
    box->setStyleSheet(
        QStringLiteral("QFrame { background: %1; border-radius: 10px; }").arg(theme::tint(colour, 0.08).name()));
    auto* column = new QVBoxLayout(box);
    auto* top = new QLabel(caption);
    theme::setRole(top, "caption");
    auto* figure = new QLabel(value);
    figure->setObjectName(object);
    figure->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px; color: %1;").arg(colour.name()));
    column->addWidget(top);
    column->addWidget(figure);
    tiles->addWidget(box, 1);
  };
  // Units are rounded to a whole number, halves away from zero: 12.5 units show as 13.
  tile(QStringLiteral("Total Items"),
       QStringLiteral("%1 (%2 units)").arg(figures.count).arg(std::llround(figures.units)),
       QStringLiteral("items:overviewCount"), theme::kPrimary);
  tile(QStringLiteral("Stock Value"), formatRupees(figures.stockValue), QStringLiteral("items:overviewValue"),
       theme::kSuccess);
  tile(QStringLiteral("Low Stock"), QString::number(figures.lowStock), QStringLiteral("items:overviewLow"),
       theme::kWarning);
  body->addLayout(tiles);
  auto* list = new QTableView;
  list->setObjectName(QStringLiteral("items:overviewList"));
  // A view does not own its model, so the list is made the parent and the two are destroyed
  // together.
  list->setModel(new ItemOverviewModel(std::move(items), list));
  list->horizontalHeader()->hide();
  list->verticalHeader()->hide();
  list->setShowGrid(false);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setWordWrap(false);
  // Resize modes for single columns need those sections to exist, so the model has to be set
  // first.
  list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // Fixed rows save measuring the content of each item. The 46 pixels set next apply to all of
  // them.
  list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list->verticalHeader()->setDefaultSectionSize(46);
  body->addWidget(list, 1);
}

}  // namespace zelk

#include "moc_item_overview_sheet.cpp"
