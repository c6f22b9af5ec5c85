#pragma once

#include "screens/purchases/purchase_editor.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace zelk {

// The desktop item grid's lines: one per row of the editor, in its order. Edits go through
// the editor's operations; every amount edit recalculates the bill, so all lines may change.
class PurchaseRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    Remove, Position, ItemName, Serial, Description, Expiry, Mrp, Quantity, Unit, Price, Tax, Amount, Customize,
    ColumnCount
  };
  // Fixed widths of the columns, 1,182 px with every column shown.
  static int columnWidth(int column);
  // The GST choices of the selector, plus the row's own rate when it is none of them.
  static QList<double> taxChoices(double rowRate);
  static QString taxLabel(double rate);
  // The unit choices: the row's unit first, then the fixed units without repeating it.
  static QStringList unitChoices(const QString& rowUnit);

  explicit PurchaseRowsModel(purchase::PurchaseEditor& editor, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The rows changed in number or order (added, removed, reset).
  void reload();
  // The amounts of every line changed (tax mode, a recalculation).
  void refreshAll();

 signals:
  // After every change of the bill's rows, so the footer and totals follow.
  void billChanged();

 private:
  purchase::PurchaseEditor& editor_;
};

}  // namespace zelk
