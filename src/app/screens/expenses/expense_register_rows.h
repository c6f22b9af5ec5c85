#pragma once

#include "models/invoice.h"
#include "models/document_view.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zelk {

// One expense as the register shows, filters and exports it; read from its notes once.
struct ExpenseRow {
  qint64 id = 0;  // 0 when the expense was never stored
  QString number;
  QString storedDate;
  std::optional<QDateTime> date;  // none when the stored text is unreadable
  QString displayDate;
  QString category;
  QString type;  // "Direct" or "Indirect"
  QString paidTo;
  QString reference;
  QString description;
  QString partyName;
  QString notes;
  PaymentMode mode = PaymentMode::cash;
  double amount = 0;
  bool cancelled = false;
  // Read once with the row, so a keystroke compares plain values.
  QDate day;                // the local day of `date`
  qint64 moment = 0;        // `date` in ms since the epoch
  qint64 sortMoment = 0;    // `moment`, or 1 January 2000 for an unreadable date
  QString searchText;       // the searched fields, lower case, one per line
};

ExpenseRow expenseRow(const Invoice& expense);

// Reads expenses into rows, each distinct date text parsed and formatted once (a register
// holds thousands of expenses over a few hundred days).
class ExpenseRowReader {
 public:
  ExpenseRow read(const Invoice& expense);
  template <typename Expenses>
  std::vector<ExpenseRow> readAll(const Expenses& expenses) {
    std::vector<ExpenseRow> rows;
    rows.reserve(expenses.size());
    for (const Invoice& e : expenses) rows.push_back(read(e));
    return rows;
  }

 private:
  struct DateReading {
    std::optional<QDateTime> date;
    QString display;
    QDate day;
    qint64 moment = 0;
  };
  QHash<QString, DateReading> dates_;
};

std::vector<ExpenseRow> expenseRows(const std::vector<Invoice>& expenses);
std::vector<ExpenseRow> expenseRows(const DocumentView& expenses);

// "05 Mar 2025"; an unreadable text as stored.
QString expenseDisplayDate(const QString& stored);
// CASH, UPI, BANKTRANSFER, CHEQUE, CREDIT.
QString expenseModeText(PaymentMode mode);
// The label of the mode filter: "Cash", "UPI / QR", "Bank Transfer", every other mode "Cheque".
QString expenseModeFilterLabel(PaymentMode mode);

inline const QStringList kExpenseTypeOptions{QStringLiteral("All Types"), QStringLiteral("Direct"),
                                             QStringLiteral("Indirect")};
inline const QStringList kExpensePeriodOptions{QStringLiteral("Today"),        QStringLiteral("This Month"),
                                               QStringLiteral("This Year"),    QStringLiteral("Last 30 Days"),
                                               QStringLiteral("All Time"),     QStringLiteral("Custom Range")};
inline const QStringList kExpenseModeOptions{QStringLiteral("All Modes"), QStringLiteral("Cash"),
                                             QStringLiteral("UPI / QR"), QStringLiteral("Bank Transfer"),
                                             QStringLiteral("Cheque")};

// "All Categories", then each category once, in the order of first appearance.
QStringList expenseCategoryOptions(const std::vector<ExpenseRow>& rows);

struct ExpenseFilter {
  QString search;  // already trimmed
  QString type = QStringLiteral("All Types");
  QString period = QStringLiteral("This Month");
  QString category = QStringLiteral("All Categories");  // one not among the options counts as all
  QString mode = QStringLiteral("All Modes");
  QDate customStart;
  QDate customEnd;
  QDateTime now;

  bool accepts(const ExpenseRow& row) const;
  bool inPeriod(const ExpenseRow& row) const;
};

// The positions of `rows` newest first (an unreadable date counts as 1 January 2000), equal
// dates by id, highest first.
std::vector<int> expenseOrder(const std::vector<ExpenseRow>& rows);
// The positions, taken from `order`, of the rows that pass.
std::vector<int> filteredExpenseIndexes(const std::vector<ExpenseRow>& rows, const std::vector<int>& order,
                                        ExpenseFilter filter, const QStringList& categoryOptions);
// The rows that pass, in the order of expenseOrder.
std::vector<ExpenseRow> filteredExpenseRows(const std::vector<ExpenseRow>& rows, ExpenseFilter filter,
                                            const QStringList& categoryOptions);

struct CategoryShare {
  QString category;
  double sum = 0;
  double share = 0;  // percent, one decimal
};

// The money figures of a list. Cancelled expenses are listed but counted in no figure.
struct ExpenseTotals {
  double total = 0;
  double direct = 0;
  double indirect = 0;
  int count = 0;  // every listed row, cancelled ones included
  std::vector<CategoryShare> categories;  // largest sum first, equal sums by name
};
ExpenseTotals expenseTotals(const std::vector<ExpenseRow>& rows);
// The figures of the rows at `listed`.
ExpenseTotals expenseTotals(const std::vector<ExpenseRow>& rows, const std::vector<int>& listed);

// The colour and icon group of a category by its keywords ("receipt" / rose otherwise).
QColor expenseCategoryColor(const QString& category);
QString expenseCategoryIconGroup(const QString& category);
QColor expenseTypeColor(const QString& type);

// The card labels and the details type value, which follow `app_language`.
QString expenseTypeLabel(const QString& type, bool hindi);        // "DIRECT EXPENSE" / "प्रत्यक्ष खर्च"
QString expenseTypeDetailValue(const QString& type, bool hindi);  // "Direct Expense" / "प्रत्यक्ष खर्च"

}  // namespace zelk
