#include "screens/expenses/expense_register_model.h"

#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QColor>
#include <QFont>

namespace zelk {
namespace {

bool sameRow(const ExpenseRow& a, const ExpenseRow& b) {
  return a.id == b.id && a.number == b.number && a.storedDate == b.storedDate && a.notes == b.notes &&
         a.partyName == b.partyName && a.mode == b.mode && a.amount == b.amount && a.cancelled == b.cancelled;
}

QString remarks(const ExpenseRow& row) {
  if (!row.paidTo.isEmpty()) return row.paidTo;
  if (!row.description.isEmpty()) return row.description;
  return QStringLiteral("-");
}

}  // namespace

void ExpenseRegisterModel::setRows(std::vector<ExpenseRow> rows) {
  const bool sameIds = rows.size() == rows_.size() &&
                       std::equal(rows.begin(), rows.end(), rows_.begin(),
                                  [](const ExpenseRow& a, const ExpenseRow& b) { return a.id == b.id; });
  if (!sameIds) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (sameRow(rows[i], rows_[i])) continue;
    rows_[i] = std::move(rows[i]);
    const int r = static_cast<int>(i);
    emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
  }
}

const ExpenseRow* ExpenseRegisterModel::rowAt(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<size_t>(row)];
}

int ExpenseRegisterModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ExpenseRegisterModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ExpenseRegisterModel::data(const QModelIndex& index, int role) const {
  const ExpenseRow* row = rowAt(index.row());
  if (!row) return {};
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
  if (role == SortRole) {
    if (column == Amount) return row->amount;
    if (column == Date) return row->date.value_or(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    return data(index, Qt::DisplayRole);
  }
  if (role == Qt::TextAlignmentRole && column == Amount) return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::ForegroundRole) {
    if (column == Type) return row->cancelled ? theme::kMutedText : expenseTypeColor(row->type);
    if (row->cancelled) return theme::kMutedText;
  }
  if (role == Qt::DecorationRole && column == Category) return expenseCategoryColor(row->category);
  if (role == Qt::FontRole && (column == Type || column == Amount)) {
    QFont font;
    font.setBold(true);
    font.setStrikeOut(column == Amount && row->cancelled);
    return font;
  }
  if (role == Qt::ToolTipRole && column == PaidTo) return remarks(*row);
  return {};
}

QVariant ExpenseRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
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
  if (index.row() < 0 || index.row() >= static_cast<int>(categories_.size())) return {};
  const CategoryShare& c = categories_[static_cast<size_t>(index.row())];
  if (role == ShareRole) return c.share;
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case Name: return c.category;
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
