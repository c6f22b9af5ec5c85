#pragma once

#include "widgets/item_roles.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace zelk {

class CreateSaleScreenState;

// The desktop items grid's table: one row per bill row of the editor's draft, the columns of
// the grid's header. It reads the draft's rows as they are and follows the state's row notices,
// so an edit redraws its own row only; rows are laid out again only when rows are added,
// removed or replaced.
class SaleItemsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    scan,   // the header's camera scan button; blank in rows
    voice,  // the header's voice billing button; blank in rows
    number,
    item,
    serial,
    description,
    expiry,
    mrp,
    qty,
    unit,
    price,
    taxRate,
    taxAmount,
    amount,
    actions,  // the header's column button; the rows' delete icon
    columnTotal
  };
  // The number of picked or typed serials of the serial column's rows.
  static constexpr int SerialCountRole = roles::kFirstOwnRole;

  // Fixed widths in logical pixels; the item column takes what is left of a wider table.
  static int width(int column);
  static constexpr int kRowHeight = 44;
  static constexpr int kHeaderHeight = 40;
  static constexpr int kMinimumTableWidth = 1000;

  // "None (0%)", "GST@18%", "GST@1.5%", "GST@0.3%" (one decimal, halves up).
  static QString taxRateLabel(double rate);
  // The drop-down's rates: 0, 3, 5, 12, 18, 28, then the row's own when it is none of them.
  static std::vector<double> taxRateChoices(double current);
  // The eleven units, then the row's own when it is none of them.
  static QStringList unitChoices(const QString& current);

  SaleItemsModel(CreateSaleScreenState& state, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  void followRowCount();

  CreateSaleScreenState& state_;
  int count_ = 0;  // the rows announced to the views so far
};

}  // namespace zelk
