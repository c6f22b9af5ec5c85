/*
 * Presents the rows of a PurchaseEditor as an editable table and writes cell edits back to them.
 * The model keeps no copy: data reads the editor's rows directly, and setData changes them,
 * recalculates where quantity, price or tax is touched, and then announces the whole grid as
 * changed. Code that alters the editor's rows from outside must call reload when their number or
 * order changes, or refreshAll when only values do. Both end in billChanged.
 */
#include "screens/purchases/purchase_rows_model.h"

#include "core/billing/bill_fields.h"
#include "core/billing/standard_choices.h"
#include "utils/money_format.h"
#include "widgets/number_field_mark.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QIcon>

namespace zelk {

namespace {

// One width per Column value in the enum's order; a new or moved column needs the same change
// here.
constexpr int kWidths[PurchaseRowsModel::ColumnCount] = {40, 36, 240, 90, 120, 90, 70, 60, 80, 100, 120, 100, 36};

}  // namespace

int PurchaseRowsModel::columnWidth(int column) { return column >= 0 && column < ColumnCount ? kWidths[column] : 0; }

QList<double> PurchaseRowsModel::taxChoices(double rowRate) {
  QList<double> out = billing::gstRates();
  // The row's own rate goes last when it is missing from the list, so the tax selector can find
  // and keep it.
  if (!out.contains(rowRate)) out.append(rowRate);
  return out;
}

QString PurchaseRowsModel::taxLabel(double rate) { return QStringLiteral("GST@") + quantityText(rate) + '%'; }

QStringList PurchaseRowsModel::unitChoices(const QString& rowUnit) {
  // The row's unit leads even when it is empty or not a fixed unit, since the delegate selects the
  // first entry when it opens the box.
  QStringList out{rowUnit};
  for (const QString& unit : billing::purchaseGridUnits()) {
    if (unit != rowUnit) out << unit;
  }
  return out;
}

PurchaseRowsModel::PurchaseRowsModel(purchase::PurchaseEditor& editor, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor) {}

int PurchaseRowsModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(editor_.rows().size());
}

int PurchaseRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PurchaseRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const billing::BillRowData& row = editor_.rows()[index.row()];
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) {
    if (column == Price || column == Amount || column == Quantity || column == Mrp)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    if (column == Position || column == Remove || column == Serial) return int(Qt::AlignCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role == Qt::ToolTipRole && column == Remove) return QStringLiteral("Delete row");
  if (role == Qt::ForegroundRole && column == Serial && !row.currentSerials().isEmpty()) return theme::kInfo;
  // Quantity and price are held as typed text, so each is read as its bill field here and the
  // colours and tooltip come from that reading. This has to stand before the return below, which
  // ends the other roles.
  if ((column == Quantity || column == Price) &&
      (role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::ToolTipRole)) {
    const QString& text = column == Quantity ? row.qty : row.rate;
    return numberCellMark(
        text, billing::readBillField(column == Quantity ? billing::BillField::qty : billing::BillField::rate, text), role);
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (column) {
    case Remove: return role == Qt::DisplayRole ? QStringLiteral("✕") : QVariant();
    case Position: return index.row() + 1;
    case ItemName: return row.name;
    case Serial: {
      const auto count = row.currentSerials().size();
      return count > 0 ? QStringLiteral("☰ %1").arg(count) : QStringLiteral("☰");
    }
    case Description: return row.description;
    case Expiry: return row.expiry;
    case Mrp: return row.mrp;
    case Quantity: return row.qty;
    case Unit: return row.unit;
    case Price: return row.rate;
    case Tax:
      // The edit role gives the bare rate, which the delegate looks up in its selector; the
      // display role adds the tax amount after the label.
      if (role == Qt::EditRole) return row.taxRate;
      return taxLabel(row.taxRate) + QStringLiteral("  ") + formatIndianNumber(row.taxAmount, 2);
    case Amount: return formatIndianNumber(row.total);
    default: return {};
  }
}

QVariant PurchaseRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::ToolTipRole) {
    if (section == Customize) return QStringLiteral("Customize Columns");
    if (section == Price) return QStringLiteral("Toggle Tax Inclusive/Exclusive");
    if (section == ItemName) return QStringLiteral("Add Item");
    if (section == Remove) return QStringLiteral("Scan Barcode or Item");
    return {};
  }
  if (role == Qt::DecorationRole && section == Remove) return symbolIcon(Symbol::barcode, theme::kPrimary, 18);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case Remove: return QString();
    case Position: return QStringLiteral("#");
    case ItemName: return QStringLiteral("ITEM   [+ Add Item]");
    case Serial: return QStringLiteral("SERIAL NO.");
    case Description: return QStringLiteral("DESCRIPTION");
    case Expiry: return QStringLiteral("EXP. DATE");
    case Mrp: return QStringLiteral("MRP");
    case Quantity: return QStringLiteral("QTY");
    case Unit: return QStringLiteral("UNIT");
    // The second line follows the draft's tax mode, which is why refreshAll also announces this
    // header.
    case Price:
      return QStringLiteral("PRICE/UNIT\n") +
             (editor_.draft().priceIncludesTax ? QStringLiteral("With Tax ▾") : QStringLiteral("Without Tax ▾"));
    case Tax: return QStringLiteral("TAX");
    case Amount: return QStringLiteral("AMOUNT");
    case Customize: return QStringLiteral("⚙");
    default: return {};
  }
}

// Serial, Amount and the button-like columns are left without the editable flag, so the view opens
// no editor on them.
Qt::ItemFlags PurchaseRowsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  switch (index.column()) {
    case ItemName:
    case Description:
    case Expiry:
    case Mrp:
    case Quantity:
    case Unit:
    case Price:
    case Tax: return f | Qt::ItemIsEditable;
    default: return f;
  }
}

bool PurchaseRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount()) return false;
  billing::BillRowData& row = editor_.rows()[index.row()];
  const QString text = value.toString();
  switch (index.column()) {
    case ItemName:
      // The name is stored on each keystroke and committed again when the field closes. That
      // second write has the same text and must not run typeName anew.
      if (text == row.name) return true;
      editor_.typeName(index.row(), text);
      break;
    // Description, expiry, MRP and unit are stored as given, without a recalculation.
    case Description: row.description = text; break;
    case Expiry: row.expiry = text; break;
    case Mrp: row.mrp = text; break;
    case Unit: row.unit = text; break;
    case Quantity:
      row.qty = text;
      editor_.recalculateAll();
      break;
    case Price:
      row.rate = text;
      editor_.recalculateAll();
      break;
    case Tax:
      // The value is the rate itself; text that is not a number would be stored as 0.
      row.taxRate = value.toDouble();
      editor_.recalculateAll();
      break;
    default: return false;
  }
  // Done for each accepted change, since a recalculation can alter rows other than the edited one.
  refreshAll();
  return true;
}

void PurchaseRowsModel::reload() {
  // The reset invalidates persistent indexes, so a name field still open on an old row stops
  // writing to the model.
  beginResetModel();
  endResetModel();
  emit billChanged();
}

void PurchaseRowsModel::refreshAll() {
  // With no rows there is no last cell to name, but the header and billChanged still go out.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
  emit headerDataChanged(Qt::Horizontal, Price, Price);
  emit billChanged();
}

}  // namespace zelk

#include "moc_purchase_rows_model.cpp"
