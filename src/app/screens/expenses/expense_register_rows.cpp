/*
 * Turns stored expenses into flat rows and works on those rows with plain functions. A reader
 * parses each distinct date text once and takes the remaining texts from the notes; ordering,
 * filtering and summing then work on the row list and hand around positions in it, so rows are not
 * copied for a new filter. A position has meaning just for the list it was computed from, so a
 * changed list needs a new order before it is filtered or summed. The last part maps categories
 * and types to colours, icon groups and labels.
 */
#include "screens/expenses/expense_register_rows.h"

#include "models/date_format.h"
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
  // The C locale keeps month names English whatever the system language. The day is the local one:
  // a moment of 20:00 UTC on 4 March shows as 05 Mar at UTC+5:30.
  return QLocale::c().toString(date->toLocalTime().date(), QStringLiteral("dd MMM yyyy"));
}

QString expenseModeText(PaymentMode mode) { return paymentModeName(mode).toUpper(); }

// Matcher compares this label with the chosen filter text, so the wording here must stay equal to
// the entries of kExpenseModeOptions; a label that differs would make its option match nothing.
QString expenseModeFilterLabel(PaymentMode mode) {
  switch (mode) {
    case PaymentMode::cash: return QStringLiteral("Cash");
    case PaymentMode::upi: return QStringLiteral("UPI / QR");
    case PaymentMode::bankTransfer: return QStringLiteral("Bank Transfer");
    default: return QStringLiteral("Cheque");
  }
}

namespace {

// Local midnight of that day, worked out on first use and then kept. It serves sorting alone,
// since the period filter lets a row without a date through before it looks at a moment.
qint64 unreadableSortMoment() {
  static const qint64 moment = QDateTime(QDate(2000, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
  return moment;
}

// One body for both overloads of expenseRows. The reader lives for this call, so the rows of one
// list share its date cache and nothing is carried to the next list.
template <typename Expenses>
std::vector<ExpenseRow> rowsOf(const Expenses& expenses) {
  ExpenseRowReader reader;
  return reader.readAll(expenses);
}

// One filter made ready for a pass over many rows: the texts and bounds it compares against
// are worked out once.
class Matcher {
 public:
  // Keeps a reference to the filter, which must outlive the matcher. `now` gives both today's
  // local day and the moment from which the last 30 days are counted back.
  explicit Matcher(const ExpenseFilter& f)
      : f_(f), needle_(f.search.toLower()), today_(f.now.toLocalTime().date()), nowMs_(f.now.toMSecsSinceEpoch()) {
    anyType_ = f.type == QLatin1String("All Types");
    anyCategory_ = f.category == QLatin1String("All Categories");
    anyMode_ = f.mode == QLatin1String("All Modes");
    // A text that matches none of these, such as "All Time", leaves period_ at its initial `all`.
    if (f.period == QLatin1String("Today")) period_ = Period::today;
    else if (f.period == QLatin1String("This Month")) period_ = Period::month;
    else if (f.period == QLatin1String("This Year")) period_ = Period::year;
    else if (f.period == QLatin1String("Last 30 Days")) period_ = Period::last30;
    else if (f.period == QLatin1String("Custom Range")) period_ = Period::custom;
    // The range includes both end days: from 5 March to 5 March runs from local midnight to
    // 23:59:59, not over a single moment.
    from_ = QDateTime(f.customStart, QTime(0, 0)).toMSecsSinceEpoch();
    to_ = QDateTime(f.customEnd, QTime(23, 59, 59)).toMSecsSinceEpoch();
  }

  bool inPeriod(const ExpenseRow& row) const {
    // A row whose date could not be read passes whatever the period, so it stays in the register
    // instead of vanishing from it.
    if (!row.date) return true;
    switch (period_) {
      case Period::today: return row.day == today_;
      // The year is compared too, or March 2024 would pass in March 2025.
      case Period::month: return row.day.year() == today_.year() && row.day.month() == today_.month();
      case Period::year: return row.day.year() == today_.year();
      // 30 × 86,400,000 ms, a window that slides with the clock and does not start at a midnight:
      // at 15:00 on 31 March it reaches back to 15:00 on 1 March. It has no upper bound, so
      // expenses dated later than now pass as well.
      case Period::last30: return row.moment >= nowMs_ - 2'592'000'000LL;
      case Period::custom: return row.moment >= from_ && row.moment <= to_;
      case Period::all: return true;
    }
    return true;
  }

  // A row must pass all the tests. The needle and searchText are both lower case, which makes the
  // search ignore case; an empty needle skips it.
  bool operator()(const ExpenseRow& row) const {
    if (!needle_.isEmpty() && !row.searchText.contains(needle_)) return false;
    if (!anyType_ && row.type != f_.type) return false;
    if (!anyCategory_ && row.category != f_.category) return false;
    if (!anyMode_ && expenseModeFilterLabel(row.mode) != f_.mode) return false;
    return inPeriod(row);
  }

 private:
  enum class Period { today, month, year, last30, custom, all };
  const ExpenseFilter& f_;
  QString needle_;
  QDate today_;
  qint64 nowMs_ = 0;
  qint64 from_ = 0, to_ = 0;
  Period period_ = Period::all;
  bool anyType_ = true, anyCategory_ = true, anyMode_ = true;
};

}  // namespace

ExpenseRow ExpenseRowReader::read(const Invoice& e) {
  ExpenseRow row;
  row.id = e.id.value_or(0);
  row.number = e.invoiceNumber;
  row.storedDate = e.date;
  // The key is the stored text itself, so two spellings of one day take two entries. An unreadable
  // text is cached too, with no date and itself as display, and is not parsed again.
  auto found = dates_.constFind(e.date);
  if (found == dates_.cend()) {
    DateReading reading;
    reading.date = readFlexibleDate(e.date);
    if (reading.date) {
      reading.day = reading.date->toLocalTime().date();
      reading.display = QLocale::c().toString(reading.day, QStringLiteral("dd MMM yyyy"));
      reading.moment = reading.date->toMSecsSinceEpoch();
    } else {
      reading.display = e.date;
    }
    found = dates_.insert(e.date, reading);
  }
  row.date = found->date;
  row.displayDate = found->display;
  row.day = found->day;
  row.moment = found->moment;
  // Without a date `moment` stays 0, which would sort as 1970; the separate sort value places such
  // rows at 2000 and leaves `moment` alone.
  row.sortMoment = row.date ? row.moment : unreadableSortMoment();
  expense_notes::Reading notes = expense_notes::read(e);
  row.category = std::move(notes.category);
  row.type = std::move(notes.type);
  row.paidTo = std::move(notes.paidTo);
  row.reference = std::move(notes.reference);
  row.description = std::move(notes.description);
  row.partyName = e.partyName;
  row.notes = e.notes.value_or(QString());
  row.mode = e.paymentMode;
  row.amount = e.grandTotal;
  row.cancelled = e.isCancelled;
  const QChar gap('\n');
  // The line breaks stop a search from matching across two fields: number "E-12" followed by
  // category "Rent" is not found by "12rent". The party name and the raw notes are not part of the
  // searched text.
  row.searchText = (row.number + gap + row.category + gap + row.type + gap + row.paidTo + gap + row.reference + gap +
                    row.description + gap + paymentModeName(row.mode))
                       .toLower();
  return row;
}

ExpenseRow expenseRow(const Invoice& e) { return ExpenseRowReader().read(e); }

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

bool ExpenseFilter::inPeriod(const ExpenseRow& row) const { return Matcher(*this).inPeriod(row); }

// Prepares a matcher for a single row; a pass over a whole list goes through
// filteredExpenseIndexes, which prepares it once.
bool ExpenseFilter::accepts(const ExpenseRow& row) const { return Matcher(*this)(row); }

std::vector<int> expenseOrder(const std::vector<ExpenseRow>& rows) {
  std::vector<int> order(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) order[i] = static_cast<int>(i);
  // Ids 7 and 9 at the same moment come out as 9, 7. The sort is stable, so rows equal in both,
  // such as several with id 0, keep their order in `rows`.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const ExpenseRow& ra = rows[static_cast<size_t>(a)];
    const ExpenseRow& rb = rows[static_cast<size_t>(b)];
    if (ra.sortMoment != rb.sortMoment) return ra.sortMoment > rb.sortMoment;
    return ra.id > rb.id;
  });
  return order;
}

std::vector<int> filteredExpenseIndexes(const std::vector<ExpenseRow>& rows, const std::vector<int>& order,
                                        ExpenseFilter filter, const QStringList& categoryOptions) {
  // `filter` is a copy, so falling back to all categories leaves the caller's choice as it was,
  // and the choice takes effect again once its category returns.
  if (!categoryOptions.contains(filter.category)) filter.category = QStringLiteral("All Categories");
  const Matcher matches(filter);
  std::vector<int> out;
  out.reserve(order.size());
  for (int i : order)
    if (matches(rows[static_cast<size_t>(i)])) out.push_back(i);
  return out;
}

std::vector<ExpenseRow> filteredExpenseRows(const std::vector<ExpenseRow>& rows, ExpenseFilter filter,
                                            const QStringList& categoryOptions) {
  std::vector<ExpenseRow> out;
  for (int i : filteredExpenseIndexes(rows, expenseOrder(rows), std::move(filter), categoryOptions))
    out.push_back(rows[static_cast<size_t>(i)]);
  return out;
}

ExpenseTotals expenseTotals(const std::vector<ExpenseRow>& rows, const std::vector<int>& listed) {
  ExpenseTotals totals;
  totals.count = static_cast<int>(listed.size());
  QHash<QString, double> sums;
  for (int i : listed) {
    const ExpenseRow& row = rows[static_cast<size_t>(i)];
    if (row.cancelled) continue;
    addShown(totals.total, row.amount);
    // A type other than "Direct" goes to the indirect figure, so the two figures together cover
    // the same rows as the total.
    addShown(row.type == QLatin1String("Direct") ? totals.direct : totals.indirect, row.amount);
    addShown(sums[row.category], row.amount);
  }
  for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
    // The guard avoids a division by zero when no counted amount is listed. With a total of 800, a
    // category sum of 200 gives 25.0.
    const double share = totals.total > 0 ? roundTo1(it.value() / totals.total * 100) : 0.0;
    totals.categories.push_back({it.key(), it.value(), share});
  }
  // QHash yields its entries in no fixed order; without the name as second key, categories of
  // equal sum could swap places between passes.
  std::sort(totals.categories.begin(), totals.categories.end(), [](const CategoryShare& a, const CategoryShare& b) {
    if (a.sum != b.sum) return a.sum > b.sum;
    return a.category < b.category;
  });
  return totals;
}

ExpenseTotals expenseTotals(const std::vector<ExpenseRow>& rows) {
  std::vector<int> all(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) all[i] = static_cast<int>(i);
  return expenseTotals(rows, all);
}

namespace {

// The two word lists may differ, so a category can have a group's icon without its colour:
// "Snacks" gets the refreshments icon but the default colour.
struct KeywordGroup {
  const char* group;
  std::vector<const char*> iconWords;
  std::vector<const char*> colourWords;
  const char* colour;
};

// The order of the groups decides, as both lookups stop at the first match: "Office Rent" holds
// words of two groups and counts as rent. The words must be lower case, because they are sought in
// the lower-cased category.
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

// The English text is built from the type as stored, while the Hindi one goes through
// expenseTypeLabel, which treats whatever is not "Direct" as indirect.
QString expenseTypeDetailValue(const QString& type, bool hindi) {
  if (hindi) return expenseTypeLabel(type, true);
  return type + QStringLiteral(" Expense");
}

}  // namespace zelk
