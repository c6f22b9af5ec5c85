#pragma once

#include "models/item.h"
#include "widgets/bottom_sheet.h"

#include <QAbstractTableModel>

#include <vector>

namespace zelk {

// The figures of the overview over every item of the company.
struct ItemOverviewFigures {
  int count = 0;
  double units = 0;
  double stockValue = 0;  // stock × purchase price, negative stock included
  int lowStock = 0;
};
ItemOverviewFigures itemOverviewFigures(const std::vector<Item>& items);

// "Item Details & Inventory": the company's items as they were when it opened.
class ItemOverviewSheet : public BottomSheet {
  Q_OBJECT
 public:
  ItemOverviewSheet(QWidget* window, std::vector<Item> items);
};

// One row per item: name over its category, unit and stock; sale price over cost.
class ItemOverviewModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ItemOverviewModel(std::vector<Item> items, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(items_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Item> items_;
};

}  // namespace zelk
