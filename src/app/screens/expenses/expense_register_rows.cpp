#include "screens/expenses/expense_register_rows.h"

#include "core/utils/date_format.h"
#include "services/expense_notes.h"
#include "utils/money_format.h"

#include <QHash>
#include <QSet>
#include <QLocale>

#include <algorithm>

namespace zelk {

QString expenseDisplayDate(const QString& stored) {
  const auto date = readFlexibleDate(stored);
  if (!date) return stored;
  return QLocale::c().toString(date->date(), QStringLiteral("dd MMM yyyy"));
}

QString expenseModeText(PaymentMode mode) { return paymentModeName(mode).toUpper(); }

QString expenseModeFilterLabel(PaymentMode mode) {
  switch (mode) {
    case PaymentMode::cash: return QStringLiteral("Cash");
    case PaymentMode::upi: return QStringLiteral("UPI / QR");
    case PaymentMode::bankTransfer: return QStringLiteral("Bank Transfer");
    default: return QStringLiteral("Cheque");
  }
}

ExpenseRow expenseRow(const Invoice& e) {
  ExpenseRow row;
  row.id = e.id.value_or(0);
  row.number = e.invoiceNumber;
  row.storedDate = e.date;
  row.date = readFlexibleDate(e.date);
  row.displayDate = row.date ? QLocale::c().toString(row.date->date(), QStringLiteral("dd MMM yyyy")) : e.date;
  row.category = expense_notes::category(e);
  row.type = expense_notes::type(e);
  row.paidTo = expense_notes::paidTo(e);
  row.reference = expense_notes::reference(e);
  row.description = expense_notes::description(e);
  row.partyName = e.partyName;
  row.notes = e.notes.value_or(QString());
  row.mode = e.paymentMode;
  row.amount = e.grandTotal;
  row.cancelled = e.isCancelled;
  return row;
}

namespace {
template <typename Expenses>
std::vector<ExpenseRow> rowsOf(const Expenses& expenses) {
  std::vector<ExpenseRow> rows;
  rows.reserve(expenses.size());
  for (const Invoice& e : expenses) rows.push_back(expenseRow(e));
  return rows;
}
}  // namespace

std::vector<ExpenseRow> expenseRows(const std::vector<Invoice>& expenses) { return rowsOf(expenses); }
std::vector<ExpenseRow> expenseRows(const DocumentView& expenses) { return rowsOf(expenses); }

QStringList expenseCategoryOptions(const std::vector<ExpenseRow>& rows) {
  QStringList options{QStringLiteral("All Categories")};
  QSet<QString> seen;
  for (const ExpenseRow& row : rows) {
    if (seen.contains(row.category)) continue;
    seen.insert(row.category);
    options << row.category;
  }
  return options;
}

bool ExpenseFilter::inPeriod(const ExpenseRow& row) const {
  if (!row.date) return true;
  const QDateTime& d = *row.date;
  const QDate day = d.date(), today = now.date();
  if (period == QLatin1String("Today")) return day == today;
  if (period == QLatin1String("This Month")) return day.year() == today.year() && day.month() == today.month();
  if (period == QLatin1String("This Year")) return day.year() == today.year();
  if (period == QLatin1String("Last 30 Days")) return d >= now.addSecs(-2'592'000);
  if (period == QLatin1String("Custom Range"))
    return d >= QDateTime(customStart, QTime(0, 0)) && d <= QDateTime(customEnd, QTime(23, 59, 59));
  return true;
}

bool ExpenseFilter::accepts(const ExpenseRow& row) const {
  if (!search.isEmpty()) {
    const QString needle = search.toLower();
    const QString modeName = paymentModeName(row.mode).toLower();
    const bool found = row.number.toLower().contains(needle) || row.category.toLower().contains(needle) ||
                       row.type.toLower().contains(needle) || row.paidTo.toLower().contains(needle) ||
                       row.reference.toLower().contains(needle) || row.description.toLower().contains(needle) ||
                       modeName.contains(needle);
    if (!found) return false;
  }
  if (type != QLatin1String("All Types") && row.type != type) return false;
  if (category != QLatin1String("All Categories") && row.category != category) return false;
  if (mode != QLatin1String("All Modes") && expenseModeFilterLabel(row.mode) != mode) return false;
  return inPeriod(row);
}

std::vector<ExpenseRow> filteredExpenseRows(const std::vector<ExpenseRow>& rows, ExpenseFilter filter,
                                            const QStringList& categoryOptions) {
  if (!categoryOptions.contains(filter.category)) filter.category = QStringLiteral("All Categories");
  std::vector<ExpenseRow> out;
  for (const ExpenseRow& row : rows)
    if (filter.accepts(row)) out.push_back(row);
  const QDateTime unreadable(QDate(2000, 1, 1), QTime(0, 0));
  std::stable_sort(out.begin(), out.end(), [&](const ExpenseRow& a, const ExpenseRow& b) {
    const QDateTime da = a.date.value_or(unreadable), db = b.date.value_or(unreadable);
    if (da != db) return da > db;
    return a.id > b.id;
  });
  return out;
}

ExpenseTotals expenseTotals(const std::vector<ExpenseRow>& rows) {
  ExpenseTotals totals;
  totals.count = static_cast<int>(rows.size());
  QHash<QString, double> sums;
  for (const ExpenseRow& row : rows) {
    if (row.cancelled) continue;
    totals.total += row.amount;
    (row.type == QLatin1String("Direct") ? totals.direct : totals.indirect) += row.amount;
    sums[row.category] += row.amount;
  }
  for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
    const double share = totals.total > 0 ? roundTo1(it.value() / totals.total * 100) : 0.0;
    totals.categories.push_back({it.key(), it.value(), share});
  }
  std::sort(totals.categories.begin(), totals.categories.end(), [](const CategoryShare& a, const CategoryShare& b) {
    if (a.sum != b.sum) return a.sum > b.sum;
    return a.category < b.category;
  });
  return totals;
}

namespace {

struct KeywordGroup {
  const char* group;
  std::vector<const char*> iconWords;
  std::vector<const char*> colourWords;
  const char* colour;
};

const std::vector<KeywordGroup>& keywordGroups() {
  static const std::vector<KeywordGroup> groups{
      {"rent", {"rent"}, {"rent"}, "#7C3AED"},
      {"staff", {"salary", "wages", "labor"}, {"salary", "wages", "labor"}, "#4F46E5"},
      {"utilities", {"electricity", "water", "power"}, {"electricity", "water", "power"}, "#D97706"},
      {"refreshments", {"tea", "refreshment", "snack", "food"}, {"tea", "refreshment"}, "#EA580C"},
      {"transport", {"transport", "freight", "bilty"}, {"transport", "freight"}, "#0284C7"},
      {"fuel", {"fuel", "petrol", "diesel"}, {"fuel", "petrol"}, "#E11D48"},
      {"courier", {"courier", "shipping", "delivery"}, {"courier", "shipping"}, "#0D9488"},
      {"repairs", {"repair", "maintenance"}, {"repair", "maintenance"}, "#059669"},
      {"office", {"stationery", "office", "supplies", "paper"}, {"stationery", "office"}, "#6366F1"},
      {"marketing", {"marketing", "advertising", "promotion"}, {"marketing", "advertising"}, "#DB2777"},
      {"communication", {"internet", "telephone", "phone"}, {"internet", "telephone"}, "#2563EB"},
      {"bank", {"bank", "interest", "charges"}, {"bank", "interest"}, "#475569"},
      {"packing", {"pack", "box", "material"}, {"pack", "material"}, "#0891B2"},
  };
  return groups;
}

bool containsAny(const QString& lower, const std::vector<const char*>& words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return lower.contains(QLatin1String(w)); });
}

}  // namespace

QColor expenseCategoryColor(const QString& category) {
  const QString lower = category.toLower();
  for (const auto& g : keywordGroups())
    if (containsAny(lower, g.colourWords)) return QColor(g.colour);
  return QColor("#E11D48");
}

QString expenseCategoryIconGroup(const QString& category) {
  const QString lower = category.toLower();
  for (const auto& g : keywordGroups())
    if (containsAny(lower, g.iconWords)) return QString::fromLatin1(g.group);
  return QStringLiteral("receipt");
}

QColor expenseTypeColor(const QString& type) {
  return type == QLatin1String("Direct") ? QColor("#0284C7") : QColor("#7C3AED");
}

QString expenseTypeLabel(const QString& type, bool hindi) {
  const bool direct = type == QLatin1String("Direct");
  if (hindi) return direct ? QStringLiteral("प्रत्यक्ष खर्च") : QStringLiteral("अप्रत्यक्ष खर्च");
  return direct ? QStringLiteral("DIRECT EXPENSE") : QStringLiteral("INDIRECT EXPENSE");
}

QString expenseTypeDetailValue(const QString& type, bool hindi) {
  if (hindi) return expenseTypeLabel(type, true);
  return type + QStringLiteral(" Expense");
}

}  // namespace zelk
