#pragma once

#include "models/business.h"
#include "screens/expenses/expense_register_rows.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// The register's files, written from the list it shows (filtered and sorted) and the text of
// its period pill. Cancelled expenses are written with the type "Cancelled" and summed nowhere.
QString expensesCsv(const std::vector<ExpenseRow>& rows, const QDateTime& now, const QString& periodLabel);
QString expensesCsvFileName(const QDateTime& now);
QString expensesPdfFileName(const QDateTime& now);
inline constexpr const char* kExpensesPrintName = "Expenses_Register.pdf";

// The A4 landscape register; the table header repeats on every page. `business` absent gives
// "My Business".
QByteArray expensesPdf(const std::vector<ExpenseRow>& rows, const std::optional<Business>& business,
                       const QDateTime& now, const QString& periodLabel);
// "Total Outflow: Rs. 500.00  (Direct: Rs. 0.00 | Indirect: Rs. 500.00)"
QString expensesTotalLine(const std::vector<ExpenseRow>& rows);

}  // namespace zelk
