#pragma once

#include "core/utils/clock.h"
#include "models/bank_account.h"
#include "models/bank_transaction.h"
#include "models/business.h"
#include "models/invoice.h"
#include "models/item.h"
#include "models/loan_account.h"
#include "models/party.h"
#include "models/document_view.h"
#include "services/party_ledger.h"
#include "services/report_date_filter.h"
#include "services/report_engine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One report as plain data: column titles and rows of final cell texts, one per title.
struct ReportTable {
  QStringList headers;
  QList<QStringList> rows;
};

struct ReportKpi {
  QString label;
  QString value;
};

// What the report tables, key figures and report views read: the state's lists as it keeps
// them (documents newest first), the period, the party chosen in the statement and the clock.
// The lists are borrowed; they must outlive the inputs.
struct ReportInputs {
  ReportInputs();

  std::optional<Business> business;
  const DocumentView* invoices;
  const DocumentView* sales;
  const DocumentView* purchases;
  const DocumentView* saleReturns;
  const DocumentView* purchaseReturns;
  const DocumentView* paymentIns;
  const DocumentView* paymentOuts;
  const DocumentView* expenses;
  const DocumentView* saleOrders;
  const DocumentView* purchaseOrders;
  const std::vector<Party>* parties;
  const std::vector<Item>* items;
  const std::vector<BankAccount>* bankAccounts;
  // The passbook of the selected bank account.
  const std::vector<BankTransaction>* bankTransactions;
  const std::vector<LoanAccount>* loanAccounts;
  // By payment id, and by settled document id.
  const QHash<qint64, double>* paymentAllocations;
  const QHash<qint64, double>* documentAllocations;
  // Each payment's links (settled document id, amount); none stands for no links.
  const QHash<qint64, std::vector<std::pair<qint64, double>>>* paymentLinks = nullptr;
  double cashBalance = 0;

  ReportDateFilter period = ReportDateFilter::allTime();
  std::optional<qint64> selectedPartyId;
  const zelk::Clock* clock;
};

namespace report_data {

using DocumentList = std::vector<const Invoice*>;

// A list's documents in the period, in list order, and apart those whose date cannot be read
// (they lie in no period), for the screen to name.
struct PeriodDocuments {
  DocumentList inPeriod;
  DocumentList unreadable;
};
PeriodDocuments periodDocuments(const DocumentView& list, const ReportDateFilter& period);
// The same without the unreadable ones.
DocumentList inPeriod(const DocumentView& list, const ReportDateFilter& period);

// ---- What the returns are given -----------------------------------------------------
// "My Business" without a company or with an empty name.
QString businessName(const ReportInputs& inputs);
// Trimmed; "-" without a company or GSTIN.
QString returnGstin(const ReportInputs& inputs);
// "Local" without a company; an empty state is passed as it is.
QString returnState(const ReportInputs& inputs);
// "This Month (03/2026 - 03/2026)".
QString returnPeriodText(const ReportDateFilter& period);

// Each return of the period, the one that tables, views, exports and the accountant share
// all read.
Gstr1DetailedReport periodGstr1(const ReportInputs& inputs);
Gstr2DetailedReport periodGstr2(const ReportInputs& inputs);
Gstr3BReportData periodGstr3B(const ReportInputs& inputs);
Gstr9ReportData periodGstr9(const ReportInputs& inputs);
// The GST return a report shows, computed once for its page and its files: the one its name
// names ("GSTR 1", "GSTR 2", "GSTR 3 B" or "GSTR 3B", "GSTR 9"), none for any other report.
struct PeriodReturn {
  std::optional<Gstr1DetailedReport> gstr1;
  std::optional<Gstr2DetailedReport> gstr2;
  std::optional<Gstr3BReportData> gstr3b;
  std::optional<Gstr9ReportData> gstr9;

  bool empty() const { return !gstr1 && !gstr2 && !gstr3b && !gstr9; }
};
PeriodReturn periodReturn(const QString& report, const ReportInputs& inputs);
bool isGstr3BName(const QString& report);
// The period GSTR-9 covers: an annual return is of one financial year, so a period without
// bounds stands for the one the clock is in.
ReportDateFilter gstr9Period(const ReportDateFilter& period, const zelk::Clock& clock);

// ---- One computation per report family, for the tables and the report views --------
// Cancelled documents are in none of them.

// Money that came in and went out: a sale or purchase brings what was paid on the document
// itself (later payments allocated to it count as those payments), payments and expenses
// their amount. Newest day first; unreadable dates last.
struct DayBookEntry {
  const Invoice* document = nullptr;
  double moneyIn = 0;
  double moneyOut = 0;
};
struct DayBook {
  std::vector<DayBookEntry> entries;
  double totalIn = 0;
  double totalOut = 0;
};
// Every document of the period, cancelled ones included with no money and in no total.
DayBook dayBook(const ReportInputs& inputs);
// A day book line: date, voucher ("Sale: INV-1", "… (Cancelled)"), party, money in, money out.
QStringList dayBookRow(const DayBookEntry& entry);
// What was paid on the sale or purchase itself: its paid amount less what payments settled.
double paidOnDocument(const Invoice& document, const QHash<qint64, double>& documentAllocations);

// Sums of a register's documents in the period (sale invoices or purchase bills).
struct RegisterTotals {
  double grandTotal = 0;
  double paid = 0;
  double tax = 0;
  int count = 0;
};
RegisterTotals registerTotals(const DocumentList& documents);

struct TrialBalanceRow {
  QString head;
  bool debit = true;
  double amount = 0;
};
struct TrialBalance {
  std::vector<TrialBalanceRow> rows;  // without the total
  double debitTotal = 0;
  double creditTotal = 0;
};
TrialBalance trialBalance(const ReportInputs& inputs);

// The chosen party (or the first) with its ledger: oldest first, the last running balance
// its current balance. None when there are no parties.
struct PartyStatement {
  const Party* party = nullptr;
  party_ledger::Ledger ledger;
};
std::optional<PartyStatement> partyStatement(const ReportInputs& inputs);
// The cells of one statement row: date, type, number, bill value, received, paid, balance due and
// running balance. A cancelled document stays listed, its type marked "(Cancelled)", with no
// received, paid or due amount; it moves no balance.
QStringList partyStatementCells(const party_ledger::LedgerRow& row);

struct PartyProfit {
  QString partyName;
  int billsCount = 0;
  double salesRevenue = 0;
  double costOfGoods = 0;
  double grossProfit() const { return salesRevenue - costOfGoods; }
  double marginPercent() const;
};
// Largest gross profit first.
std::vector<PartyProfit> profitByParty(const ReportInputs& inputs);

struct PartyItemSales {
  QString key;  // party name + " | " + item name
  double amount = 0;
};
std::vector<PartyItemSales> salesByPartyAndItem(const ReportInputs& inputs);

struct PartyGroups {
  int customers = 0;
  double customersBalance = 0;  // signed sum
  int suppliers = 0;
  double suppliersBalance = 0;  // sum of absolute balances
  int parties = 0;
};
PartyGroups partyGroups(const ReportInputs& inputs);

struct CategoryGroup {
  QString category;
  int itemCount = 0;
  double quantity = 0;
  double purchaseValue = 0;
  double salesValue = 0;
  double marginPercent() const;
};
// Grouped by trimmed category ("General" when empty), first seen first.
std::vector<CategoryGroup> categoryGroups(const ReportInputs& inputs);

struct StockValuation {
  int items = 0;
  double purchaseValue = 0;
  double salesValue = 0;
};
StockValuation stockValuation(const ReportInputs& inputs);

struct ExpenseCategory {
  QString category;
  double total = 0;
};
// Largest total first.
std::vector<ExpenseCategory> expenseCategories(const ReportInputs& inputs);
// Whether the expense is Direct, as the expense register and the profit and loss decide it
// (`expense_notes::type`).
bool directExpense(const Invoice& expense);

// ---- Tables and key figures ----------------------------------------------------------
ReportTable getReportTableData(const QString& report, const ReportInputs& inputs);
QList<ReportKpi> getReportKpis(const QString& report, const ReportInputs& inputs);

// The 45 names of the reports catalogue, in catalogue order.
const QStringList& catalogueReportNames();

}  // namespace report_data
