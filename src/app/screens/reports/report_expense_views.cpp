/*
 * Turns the expenses, orders, bank accounts and loans in the report inputs into views made of a
 * notice, coloured key figures and tables. The expense list and the orders are cut to the period
 * asked for, while the bank and loan views take their accounts whole. Each view works out its sums
 * and titles first and then moves its list into the table, so nothing may read the list
 * afterwards. A row function goes along with each list, and its cells must keep the order of the
 * headings beside it. The document and account lists are pointers into the books, which must
 * outlive them.
 */
#include "screens/reports/report_view_families.h"

#include "models/shown_date.h"
#include "utils/money_format.h"

namespace zelk::report_views {

namespace {
// Serves both order tables in ordersView, so its six cells must fit both sets of headings. A
// column added to one table needs a cell here and a heading in the other table too.
QStringList orderRow(const Invoice* d) {
  return {shownDate(d->date), d->invoiceNumber, d->partyName, QString::number(d->items.size()), amount(d->grandTotal),
          amount(d->balanceDue)};
}

// An empty list gives 0, so a period without orders still shows an amount on its tile.
double sumTotals(const DocumentList& documents) {
  double sum = 0;
  for (const Invoice* d : documents) addShown(sum, d->grandTotal);
  return sum;
}
}  // namespace

ReportView expensesView(const ReportInputs& in) {
  ReportView v;
  v.notice = unreadableNotice(in, {in.expenses});
  DocumentList expenses = report_data::inPeriod(*in.expenses, in.period);
  double direct = 0, indirect = 0;
  for (const Invoice* e : expenses) {
    // A cancelled voucher adds nothing to the three figures, but it is not taken out of the list
    // that the title counts and the table shows.
    if (e->isCancelled) continue;
    // The conditional picks which of the two running sums is handed on to be added to, so each
    // voucher lands in exactly one of them and the total tile can simply add the two.
    addShown(report_data::directExpense(*e) ? direct : indirect, e->grandTotal);
  }
  v.figures = {{"Total Expenses", amount(direct + indirect), report_colours::red()},
               {"Direct Expenses (Trading)", amount(direct), report_colours::amber()},
               {"Indirect Expenses (P&L)", amount(indirect), report_colours::navy()}};
  // The count is read here, ahead of the call below, because that call moves the list away and the
  // order in which call arguments are evaluated is not fixed.
  const QString title = counted(QStringLiteral("Expenses Vouchers List"), static_cast<qsizetype>(expenses.size()));
  v.tables.push_back(table(title, {"Date", "Voucher No.", "Category / Account", "Type", "Payment Mode", "Amount"},
                           std::move(expenses), [](const Invoice* e) {
                             return QStringList{shownDate(e->date), e->invoiceNumber, e->partyName,
                                                report_data::directExpense(*e) ? QStringLiteral("DIRECT")
                                                                              : QStringLiteral("INDIRECT"),
                                                modeCell(*e), amount(e->grandTotal)};
                           }));
  return v;
}

ReportView expenseCategoryView(const ReportInputs& in) {
  ReportView v;
  v.notice = unreadableNotice(in, {in.expenses});
  std::vector<report_data::ExpenseCategory> categories = report_data::expenseCategories(in);
  const QString title = counted(QStringLiteral("Expense Category Totals"), static_cast<qsizetype>(categories.size()),
                                QStringLiteral("Categories"));
  v.tables.push_back(table(title, {"Expense Category", "Total Amount Spent", "Classification"}, std::move(categories),
                           [](const report_data::ExpenseCategory& c) {
                             // The class comes from words in the category's name, in any letter
                             // case: "Factory Rent" becomes "factory rent" and is direct, while
                             // "Office Rent" holds none of the four words and is indirect.
                             // expensesView decides per voucher through directExpense instead, so
                             // a change to one rule does not reach the other.
                             const QString lower = c.category.toLower();
                             const bool direct = lower.contains(QLatin1String("freight")) ||
                                                 lower.contains(QLatin1String("labor")) ||
                                                 lower.contains(QLatin1String("factory")) ||
                                                 lower.contains(QLatin1String("packaging"));
                             return QStringList{c.category, amount(c.total),
                                                direct ? QStringLiteral("Direct Expense (Impacts Gross Profit)")
                                                       : QStringLiteral("Indirect Expense (Impacts Net Profit)")};
                           }));
  return v;
}

ReportView ordersView(const ReportInputs& in) {
  ReportView v;
  v.notice = unreadableNotice(in, {in.saleOrders, in.purchaseOrders});
  // Both lists are filtered once, by period and then by live, and the counts, values, titles and
  // tables below share the result, so they agree with each other.
  DocumentList sales = live(report_data::inPeriod(*in.saleOrders, in.period));
  DocumentList purchases = live(report_data::inPeriod(*in.purchaseOrders, in.period));
  v.figures = {{"Sale Orders Count", QString::number(sales.size()), report_colours::navy()},
               {"Sale Orders Value", amount(sumTotals(sales)), report_colours::green()},
               {"Purchase Orders Count", QString::number(purchases.size()), report_colours::blue()},
               {"Purchase Orders Value", amount(sumTotals(purchases)), report_colours::amber()}};
  const QString saleTitle = counted(QStringLiteral("Open Sale Orders"), static_cast<qsizetype>(sales.size()));
  const QString purchaseTitle = counted(QStringLiteral("Open Purchase Orders"), static_cast<qsizetype>(purchases.size()));
  v.tables.push_back(table(saleTitle,
                           {"Date", "Order No.", "Customer Name", "Items Count", "Order Total", "Balance Due"},
                           std::move(sales), orderRow));
  v.tables.push_back(table(purchaseTitle,
                           {"Date", "PO Number", "Supplier Name", "Items Count", "PO Amount", "Balance Due"},
                           std::move(purchases), orderRow));
  return v;
}

ReportView bankStatementView(const ReportInputs& in) {
  ReportView v;
  std::vector<const BankAccount*> accounts;
  // Keeps addresses of the accounts inside the inputs instead of copies. The loop variable must
  // stay a reference, or the pointers would point at a temporary.
  for (const BankAccount& a : *in.bankAccounts) accounts.push_back(&a);
  const QString title = counted(QStringLiteral("Bank Accounts Overview"), static_cast<qsizetype>(accounts.size()));
  v.tables.push_back(table(title,
                           {"Bank Name", "Account Name", "Account Number", "IFSC Code", "Current Balance", "Status"},
                           std::move(accounts), [](const BankAccount* a) {
                             // A balance of exactly 0 counts as "In Funds"; the status turns to
                             // "Overdraft" below zero.
                             return QStringList{a->bankName, a->accountDisplayName, report_cells::orDash(a->accountNumber),
                                                report_cells::orDash(a->ifscCode), amount(a->currentBalance),
                                                a->currentBalance >= 0 ? QStringLiteral("In Funds")
                                                                       : QStringLiteral("Overdraft")};
                           }));
  return v;
}

ReportView loansView(const ReportInputs& in) {
  ReportView v;
  double given = 0, taken = 0;
  std::vector<const LoanAccount*> loans;
  // The balances are summed by loan type, and each account is also listed, whatever its balance or
  // start date, so the count tile equals the number of rows.
  for (const LoanAccount& l : *in.loanAccounts) {
    (l.type == LoanType::given ? given : taken) += l.currentBalance;
    loans.push_back(&l);
  }
  v.figures = {{"Total Loans Given (Asset)", amount(given), report_colours::green()},
               {"Total Loans Taken (Liability)", amount(taken), report_colours::red()},
               {"Active Loan Accounts", QString::number(loans.size()), report_colours::navy()}};
  const QString title =
      counted(QStringLiteral("Loans Summary & Ledger Accounts"), static_cast<qsizetype>(loans.size()));
  v.tables.push_back(table(title,
                           {"Account Name", "Type", "Party Name", "Principal", "Interest Rate", "Balance Due",
                            "Start Date"},
                           std::move(loans), [](const LoanAccount* l) {
                             // The sums above test for given and this cell tests for taken. A
                             // further loan type would need both changed, since it would be added
                             // to the taken sum yet read as given here.
                             return QStringList{l->accountName,
                                                l->type == LoanType::taken ? QStringLiteral("Loan Taken (Payable)")
                                                                           : QStringLiteral("Loan Given (Receivable)"),
                                                l->lenderBorrowerName,
                                                amount(l->principalAmount),
                                                report_cells::plainNumber(l->interestRate) + u'%',
                                                amount(l->currentBalance),
                                                shownDate(l->startDate)};
                           }));
  return v;
}

}  // namespace zelk::report_views
