/*
 * Supplies Qt views with the expense register and the category breakdown. The register model holds
 * positions into a row list that usually belongs to someone else, and looks the row up again on
 * each request, so an edit in that list shows without copying. Beside the positions it remembers
 * the listed ids, which is how setListed tells an edit within the same list from a different list.
 * The category model is simpler: it owns its rows and resets on every change.
 */
#include "screens/expenses/expense_register_model.h"

#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QColor>
#include <QFont>

namespace zelk {
namespace {

// Prefers the payee, then the description, then a dash; the cell, its tooltip and its sort value
// all use this text.
QString remarks(const ExpenseRow& row) {
  if (!row.paidTo.isEmpty()) return row.paidTo;
  if (!row.description.isEmpty()) return row.description;
  return QStringLiteral("-");
}

}  // namespace

void ExpenseRegisterModel::setListed(const std::vector<ExpenseRow>* store, std::vector<int> listed,
                                     const QSet<qint64>& edited, bool whole) {
  // The ids are read from the new store and compared with the remembered ones, so the old rows are
  // not needed even if the owner has already changed them. Each position must be valid in `store`,
  // as it is not checked here.
  std::vector<qint64> ids;
  ids.reserve(listed.size());
  for (int i : listed) ids.push_back((*store)[static_cast<size_t>(i)].id);
  // Ids decide, not positions: if an unlisted expense is inserted at the front, positions 0, 1, 2
  // become 1, 2, 3 while the ids stay equal, and the view keeps its selection and scroll place.
  if (whole || ids != listedIds_ || store != store_) {
    // Store, positions and ids change together between begin and end, so a view never reads new
    // positions against the old store.
    beginResetModel();
    store_ = store;
    listed_ = std::move(listed);
    listedIds_ = std::move(ids);
    endResetModel();
    return;
  }
  // Positions in the store may have moved while the listed expenses stayed the same.
  listed_ = std::move(listed);
  if (edited.isEmpty()) return;
  for (size_t r = 0; r < listedIds_.size(); ++r) {
    if (!edited.contains(listedIds_[r])) continue;
    const int row = static_cast<int>(r);
    // Without a list of roles the signal covers all of them, so colour, font and sort value are
    // refreshed along with the text.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
  }
}

void ExpenseRegisterModel::setRows(std::vector<ExpenseRow> rows) {
  beginResetModel();
  own_ = std::move(rows);
  // Points back to the model's own list, since an earlier setListed may have left another store
  // here.
  store_ = &own_;
  listed_.resize(own_.size());
  listedIds_.resize(own_.size());
  for (size_t i = 0; i < own_.size(); ++i) {
    listed_[i] = static_cast<int>(i);
    listedIds_[i] = own_[i].id;
  }
  endResetModel();
}

// Uses the positions unchecked, so after the store has changed, call setListed before this.
std::vector<ExpenseRow> ExpenseRegisterModel::rows() const {
  std::vector<ExpenseRow> out;
  out.reserve(listed_.size());
  for (int i : listed_) out.push_back((*store_)[static_cast<size_t>(i)]);
  return out;
}

const ExpenseRow* ExpenseRegisterModel::rowAt(int row) const {
  if (row < 0 || row >= static_cast<int>(listed_.size())) return nullptr;
  const int at = listed_[static_cast<size_t>(row)];
  // Guards against a store that has shrunk since the last setListed; data() then answers with
  // empty values. The returned pointer is good only until the store changes.
  if (at < 0 || at >= static_cast<int>(store_->size())) return nullptr;
  return &(*store_)[static_cast<size_t>(at)];
}

int ExpenseRegisterModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows, a cell has no children.
  return parent.isValid() ? 0 : static_cast<int>(listed_.size());
}

int ExpenseRegisterModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ExpenseRegisterModel::data(const QModelIndex& index, int role) const {
  const ExpenseRow* row = rowAt(index.row());
  if (!row) return {};
  // The id and the row number are answered for every column, so a caller can ask any cell.
  if (role == IdRole) return row->id;
  if (role == RowRole) return index.row();
  const int column = index.column();
  if (role == Qt::DisplayRole) {
    switch (column) {
      case Date: return row->displayDate;
      case Voucher: return row->number;
      case Type: return row->cancelled ? QStringLiteral("CANCELLED") : row->type.toUpper();
      case Category: return row->category;
      case PaidTo: return remarks(*row);
      case Mode: return expenseModeText(row->mode);
      case Reference: return row->reference.isEmpty() ? QStringLiteral("-") : row->reference;
      case Amount: return formatRupees(row->amount);
      default: return {};
    }
  }
  // Amounts and dates sort by value, since as text 1,000 would come before 200. An expense without
  // a date counts as 1 January 2000. Other columns sort by their shown text.
  if (role == SortRole) {
    if (column == Amount) return row->amount;
    if (column == Date) return row->date.value_or(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    return data(index, Qt::DisplayRole);
  }
  if (role == Qt::TextAlignmentRole && column == Amount) return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::ForegroundRole) {
    // The type column is decided first, as it has its own colour; a live row's other columns fall
    // through to the view's default.
    if (column == Type) return row->cancelled ? theme::kMutedText : expenseTypeColor(row->type);
    if (row->cancelled) return theme::kMutedText;
  }
  if (role == Qt::DecorationRole && column == Category) return expenseCategoryColor(row->category);
  if (role == Qt::FontRole && (column == Type || column == Amount)) {
    QFont font;
    font.setBold(true);
    // Type and amount are bold, but only the amount of a cancelled row is struck out.
    font.setStrikeOut(column == Amount && row->cancelled);
    return font;
  }
  if (role == Qt::ToolTipRole && column == PaidTo) return remarks(*row);
  return {};
}

QVariant ExpenseRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  // Nine titles in the order of the Column enum; the rupee sign is why they are read as UTF-8.
  static const char* const titles[] = {"DATE",        "VOUCHER NO.",   "TYPE",  "CATEGORY", "PAID TO / REMARKS",
                                       "PAYMENT MODE", "REF / BILTY NO.", "AMOUNT (₹)", "ACTIONS"};
  if (section < 0 || section >= ColumnCount) return {};
  return QString::fromUtf8(titles[section]);
}

void ExpenseCategoryModel::setCategories(std::vector<CategoryShare> categories) {
  beginResetModel();
  categories_ = std::move(categories);
  endResetModel();
}

int ExpenseCategoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(categories_.size());
}

int ExpenseCategoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ExpenseCategoryModel::data(const QModelIndex& index, int role) const {
  // An invalid index has row -1 and is turned away here.
  if (index.row() < 0 || index.row() >= static_cast<int>(categories_.size())) return {};
  const CategoryShare& c = categories_[static_cast<size_t>(index.row())];
  if (role == ShareRole) return c.share;
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case Name: return c.category;
      // The share is already a percentage and is not multiplied: 12.5 reads "12.5% of total
      // expenses".
      case Share: return fixedDecimals(c.share, 1) + QStringLiteral("% of total expenses");
      case Sum: return formatRupees(c.sum);
      default: return {};
    }
  }
  if (role == Qt::DecorationRole && index.column() == Name) return expenseCategoryColor(c.category);
  if (role == Qt::TextAlignmentRole && index.column() == Sum) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

}  // namespace zelk

#include "moc_expense_register_model.cpp"
