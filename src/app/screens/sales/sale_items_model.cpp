/*
 * Presents the draft's bill rows to Qt's views without keeping a copy: data() reads the draft
 * directly, and setData() hands edits to the state, whose notices then come back as model signals.
 * The one thing held here is count_, the row count the views know about. It may lag behind the
 * draft until a notice arrives, and it changes only between the begin and end calls that Qt
 * requires. followRowCount() is the fallback that brings both counts together with a full reset.
 */
#include "screens/sales/sale_items_model.h"

#include "core/billing/bill_fields.h"
#include "core/billing/standard_choices.h"
#include "providers/app_provider.h"
#include "screens/sales/create_sale_screen_state.h"
#include "utils/money_format.h"
#include "widgets/number_field_mark.h"

#include <cmath>

namespace zelk {

// The widths stand in the order of Column, so a column added or moved there needs the same change
// here. A missing entry at the end compiles and gives width 0, as does a column out of range.
int SaleItemsModel::width(int column) {
  static constexpr int widths[columnTotal] = {36, 36, 36, 240, 120, 120, 90, 70, 60, 80, 120, 90, 80, 90, 40};
  return column >= 0 && column < columnTotal ? widths[column] : 0;
}

QString SaleItemsModel::taxRateLabel(double rate) {
  if (rate == 0) return QStringLiteral("None (0%)");
  return QStringLiteral("GST@") + quantityText(rate) + '%';
}

// The row's own rate is added so that the drop-down can show it as the current choice. The
// comparison is exact: 18 is found in the list, while 1.5 is appended at the end.
std::vector<double> SaleItemsModel::taxRateChoices(double current) {
  std::vector<double> rates(billing::gstRates().begin(), billing::gstRates().end());
  if (std::find(rates.begin(), rates.end(), current) == rates.end()) rates.push_back(current);
  return rates;
}

// An empty unit is treated like any other text: it is appended unless the list already has it.
QStringList SaleItemsModel::unitChoices(const QString& current) {
  QStringList units = billing::saleGridUnits();
  if (!units.contains(current)) units << current;
  return units;
}

SaleItemsModel::SaleItemsModel(CreateSaleScreenState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state), count_(static_cast<int>(state.draft().rows.size())) {
  connect(&state_, &CreateSaleScreenState::rowsReset, this, [this] {
    beginResetModel();
    count_ = static_cast<int>(state_.draft().rows.size());
    endResetModel();
  });
  connect(&state_, &CreateSaleScreenState::rowsInserted, this, [this](int first, int last) {
    // Only rows appended right after the known ones are announced as an insertion. With 3 known
    // rows, (3, 4) raises the count to 5. If `changed` came first and already reset to 5, 3 no
    // longer equals count_ and followRowCount() finds nothing left to do.
    if (first != count_ || last < first) {
      followRowCount();
      return;
    }
    beginInsertRows({}, first, last);
    count_ = last + 1;
    endInsertRows();
  });
  connect(&state_, &CreateSaleScreenState::rowRemoved, this, [this](int row) {
    // This notice has to arrive before `changed` for the same removal. Otherwise the reset has
    // already taken the row off, and --count_ would take off a second one.
    if (row < 0 || row >= count_) return followRowCount();
    beginRemoveRows({}, row, row);
    --count_;
    endRemoveRows();
  });
  connect(&state_, &CreateSaleScreenState::rowsChanged, this, [this](int first, int last) {
    // Clamped to the known rows: with 3 rows, (0, 9) redraws 0 to 2. With no rows, last becomes -1
    // and nothing is emitted.
    first = std::max(first, 0);
    last = std::min(last, count_ - 1);
    if (first <= last) emit dataChanged(index(first, 0), index(last, columnTotal - 1));
  });
  // Any other change of the row count (a path without its own notice) lays the rows out again.
  connect(&state_, &CreateSaleScreenState::changed, this, &SaleItemsModel::followRowCount);
}

// Compares sizes only, so rows replaced by the same number of others need rowsReset. The early
// return matters because `changed` also follows plain edits, and a reset would drop the view's
// selection and open editors.
void SaleItemsModel::followRowCount() {
  if (count_ == static_cast<int>(state_.draft().rows.size())) return;
  beginResetModel();
  count_ = static_cast<int>(state_.draft().rows.size());
  endResetModel();
}

int SaleItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

int SaleItemsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnTotal; }

QVariant SaleItemsModel::data(const QModelIndex& index, int role) const {
  const auto& rows = state_.draft().rows;
  // Both bounds are needed: the draft may already be shorter than count_ when a view asks before
  // the removal is announced.
  if (!index.isValid() || index.row() >= count_ || index.row() >= static_cast<int>(rows.size())) return {};
  const billing::BillRowData& r = rows[static_cast<size_t>(index.row())];
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) {
    if (column == taxAmount || column == amount) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (column == number) return QVariant(Qt::AlignCenter);
    return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role == SerialCountRole && column == serial) return static_cast<int>(r.currentSerials().size());
  if ((column == qty || column == price) &&
      (role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::ToolTipRole)) {
    // The mark is worked out from the text as typed, read by the rules of its own bill field, so
    // each repaint judges the current input.
    const QString& text = column == qty ? r.qty : r.rate;
    return numberCellMark(text, billing::readBillField(column == qty ? billing::BillField::qty : billing::BillField::rate, text),
                          role);
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (column) {
    case number: return index.row() + 1;
    case item: return r.name;
    // The cell's display text stays empty; the joined serials are given for EditRole and their
    // number through SerialCountRole.
    case serial: return role == Qt::EditRole ? r.currentSerials().join(QStringLiteral(", ")) : QVariant();
    case description: return r.description;
    case expiry: return r.expiry;
    case mrp: return r.mrp;
    case qty: return r.qty;
    case unit: return r.unit;
    case price: return r.rate;
    case taxRate: return role == Qt::EditRole ? QVariant(r.taxRate) : QVariant(taxRateLabel(r.taxRate));
    case taxAmount: return formatIndianNumber(r.taxAmount, 2);
    case amount: return formatIndianNumber(r.total, 2);
    default: break;
  }
  return {};
}

bool SaleItemsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= count_) return false;
  using Text = CreateSaleScreenState::RowText;
  const int row = index.row();
  // The state's notices redraw the row; nothing more to announce here.
  switch (index.column()) {
    case item: state_.typeItemName(row, value.toString()); return true;
    case description: state_.setRowText(row, Text::description, value.toString()); return true;
    case expiry: state_.setRowText(row, Text::expiry, value.toString()); return true;
    case mrp: state_.setRowText(row, Text::mrp, value.toString()); return true;
    case qty: state_.setRowText(row, Text::qty, value.toString()); return true;
    case price: state_.setRowText(row, Text::rate, value.toString()); return true;
    case unit: state_.setRowUnit(row, value.toString()); return true;
    case taxRate: state_.setRowTaxRate(row, value.toDouble()); return true;
    default: break;
  }
  return false;
}

// The editable columns must be the ones setData() handles. An extra one here would open an editor
// whose input is refused, and the computed tax and amount columns stay out.
Qt::ItemFlags SaleItemsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  switch (index.column()) {
    case item:
    case description:
    case expiry:
    case mrp:
    case qty:
    case unit:
    case price:
    case taxRate: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    default: break;
  }
  return Qt::ItemIsEnabled;
}

// Titles are looked up on each call and not stored. The scan, voice and actions columns have no
// title, since the header draws symbols there, but they do have tooltips.
QVariant SaleItemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  AppProvider& app = state_.app();
  if (role == Qt::ToolTipRole) {
    switch (section) {
      case scan: return QStringLiteral("Scan Barcode");
      case voice: return QStringLiteral("Voice Billing");
      case price: return QStringLiteral("Toggle Tax Inclusive/Exclusive");
      case actions: return QStringLiteral("Customize Columns");
      default: return {};
    }
  }
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case number: return QStringLiteral("#");
    case item: return app.tr(QStringLiteral("item_col"));
    case serial: return app.tr(QStringLiteral("serial_no"));
    case description: return app.tr(QStringLiteral("description"));
    case expiry: return app.tr(QStringLiteral("exp_date"));
    case mrp: return app.tr(QStringLiteral("mrp"));
    case qty: return app.tr(QStringLiteral("qty"));
    case unit: return app.tr(QStringLiteral("unit"));
    case price: return app.tr(QStringLiteral("price_unit"));
    case taxRate: return app.tr(QStringLiteral("tax_pct"));
    case taxAmount: return app.tr(QStringLiteral("tax_amt"));
    case amount: return app.tr(QStringLiteral("amount"));
    default: break;
  }
  return {};
}

}  // namespace zelk

#include "moc_sale_items_model.cpp"
