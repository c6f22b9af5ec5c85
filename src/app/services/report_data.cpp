/*
 * Builds the tables and headline figures of the business reports from the lists that ReportInputs
 * points to. A report name enters getReportTableData or getReportKpis, which pick a builder by
 * exact text; the builder filters documents by period, groups or sums them, and turns the numbers
 * into text cells whose order must match the column titles. Tables and headline figures call the
 * same calculation functions, so both rest on the same sums. Results often hold pointers into the
 * input lists, so those lists must stay alive and unchanged while a result is in use. Nothing is
 * kept between calls: each request computes its figures again.
 */
#include "services/report_data.h"

#include "core/billing/item_rate.h"
#include "core/billing/line_money.h"
#include "utils/money_format.h"
#include "models/shown_date.h"
#include "services/expense_notes.h"
#include "services/report_period_text.h"

#include "services/period_gst.h"
#include "utils/report_cells.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

using report_cells::amount;
using report_cells::orDash;
using report_cells::percent;
using report_cells::plainNumber;
using report_cells::quantity;
using report_cells::wholeNumber;

namespace {

// Hands out one shared empty list. It is a function-local static, so its address stays valid after
// the call and ReportInputs can point to it by default.
const DocumentView& noDocuments() {
  static const DocumentView none;
  return none;
}
// Each record type T gets its own static empty vector, built on first use, so the returned
// reference never dangles.
template <typename T>
const std::vector<T>& noRecords() {
  static const std::vector<T> none;
  return none;
}
const QHash<qint64, double>& noAllocations() {
  static const QHash<qint64, double> none;
  return none;
}

// What a date text names as a Julian day; the texts of a book repeat (one per day), so each is
// read once per computation.
constexpr qint64 kUnreadableDay = std::numeric_limits<qint64>::min();
class DayReader {
 public:
  // Failed readings are stored too, under kUnreadableDay, so a bad text that repeats is not parsed
  // again. Callers must test for that marker before they treat the result as a day.
  qint64 dayOf(const QString& text) {
    auto found = days_.constFind(text);
    if (found == days_.constEnd()) {
      const std::optional<QDate> day = ReportDateFilter::readDate(text);
      found = days_.insert(text, day ? day->toJulianDay() : kUnreadableDay);
    }
    return *found;
  }

 private:
  QHash<QString, qint64> days_;
};

// The period as whole days: includes() takes a day at its midnight, so a start later than
// midnight begins on the next day.
struct DaySpan {
  qint64 first = 0;
  qint64 last = 0;
  // With a start of 1 April 10:00 the first day is 2 April, because 1 April at midnight lies
  // before the start. The end needs no such step: the midnight of the last day is never later than
  // the end time, so that day counts in full.
  explicit DaySpan(const ReportDateFilter& period) {
    first = period.startDate.date().toJulianDay() + (period.startDate.time() > QTime(0, 0) ? 1 : 0);
    last = period.endDate.date().toJulianDay();
  }
  // Both ends are included. The explicit test keeps the unreadable marker out even if first were
  // that same smallest number.
  bool holds(qint64 day) const { return day != kUnreadableDay && day >= first && day <= last; }
};

QString capitals(const QString& storedName) { return report_cells::enumName(storedName); }

bool isSaleOrPurchase(InvoiceType type) { return type == InvoiceType::sale || type == InvoiceType::purchase; }

// Copies the pointers of documents that are not cancelled, in their old order. The new list does
// not depend on the one passed in, so live(inPeriod(...)) can stand directly in a loop header; the
// documents themselves must still outlive it.
report_data::DocumentList live(const report_data::DocumentList& documents) {
  report_data::DocumentList out;
  out.reserve(documents.size());
  for (const Invoice* d : documents)
    if (!d->isCancelled) out.push_back(d);
  return out;
}

// Profit as a percentage of revenue: 25 on 200 gives 12.5. Zero or negative revenue gives 0, which
// avoids a division by zero and a percentage with a reversed sign.
double margin(double profit, double revenue) { return revenue > 0 ? profit / revenue * 100 : 0; }

}  // namespace

// Points each list named here at a shared empty one and the clock at the system clock. The report
// functions dereference these pointers without a null check, so a caller may leave out lists it
// does not have but must not set one of them to null.
ReportInputs::ReportInputs()
    : invoices(&noDocuments()),
      sales(&noDocuments()),
      purchases(&noDocuments()),
      saleReturns(&noDocuments()),
      purchaseReturns(&noDocuments()),
      paymentIns(&noDocuments()),
      paymentOuts(&noDocuments()),
      expenses(&noDocuments()),
      saleOrders(&noDocuments()),
      purchaseOrders(&noDocuments()),
      parties(&noRecords<Party>()),
      items(&noRecords<Item>()),
      bankAccounts(&noRecords<BankAccount>()),
      bankTransactions(&noRecords<BankTransaction>()),
      loanAccounts(&noRecords<LoanAccount>()),
      paymentAllocations(&noAllocations()),
      documentAllocations(&noAllocations()),
      clock(&zelk::systemClock()) {}

namespace report_data {

// Sorts the list into documents inside the period and documents whose date cannot be read; those
// with a readable date outside the period appear in neither. List order is kept, and the results
// point into the given list.
PeriodDocuments periodDocuments(const DocumentView& list, const ReportDateFilter& period) {
  PeriodDocuments out;
  const DaySpan span(period);
  DayReader days;
  for (const Invoice& d : list) {
    const qint64 day = days.dayOf(d.date);
    if (day == kUnreadableDay)
      out.unreadable.push_back(&d);
    else if (span.holds(day))
      out.inPeriod.push_back(&d);
  }
  return out;
}

// Documents with an unreadable date drop out here, while cancelled ones remain. Callers that must
// not count cancelled documents wrap the result in live() or test isCancelled themselves.
DocumentList inPeriod(const DocumentView& list, const ReportDateFilter& period) {
  return periodDocuments(list, period).inPeriod;
}

// ---- Families ------------------------------------------------------------------------

double paidOnDocument(const Invoice& d, const QHash<qint64, double>& documentAllocations) {
  // Takes off the part of the paid amount that documentAllocations holds for this id, since the
  // day book already counts payment documents at their full total. Paid 1000 with 400 allocated
  // leaves 600; with 1200 allocated the result stops at 0. A document without an id has nothing
  // taken off.
  const double allocated = d.id ? documentAllocations.value(*d.id, 0.0) : 0.0;
  return std::max(0.0, d.paidAmount - allocated);
}

// Collects five document lists into one book with running totals for each direction. Sale and
// purchase returns are not among the lists it takes. The day of each entry is kept beside it for
// sorting and dropped at the end.
DayBook dayBook(const ReportInputs& in) {
  DayBook book;
  const DaySpan span(in.period);
  DayReader days;
  std::vector<std::pair<qint64, DayBookEntry>> dated;
  // The direction comes from the list being read, not from the document's type, and decides both
  // which field of the entry is filled and which total grows.
  auto take = [&](const DocumentView& list, bool moneyIn) {
    for (const Invoice& d : list) {
      const qint64 day = days.dayOf(d.date);
      // Since holds() is false for an unreadable day, a document without a usable date gets no
      // entry and adds nothing to the totals.
      if (!span.holds(day)) continue;
      // A cancelled document stays in the book, marked, and moves no money.
      const double money = d.isCancelled                ? 0.0
                           : isSaleOrPurchase(d.type) ? paidOnDocument(d, *in.documentAllocations)
                                                      : d.grandTotal;
      DayBookEntry e;
      e.document = &d;
      (moneyIn ? e.moneyIn : e.moneyOut) = money;
      (moneyIn ? book.totalIn : book.totalOut) += money;
      dated.emplace_back(day, e);
    }
  };
  // The order of these calls shows in the result. The sort below is stable, so within one day
  // sales come first, then payments in, purchases, payments out and expenses, each in list order.
  take(*in.sales, true);
  take(*in.paymentIns, true);
  take(*in.purchases, false);
  take(*in.paymentOuts, false);
  take(*in.expenses, false);
  // Newest day first; the unreadable day is the smallest value, so those come last.
  std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  book.entries.reserve(dated.size());
  for (auto& [day, e] : dated) book.entries.push_back(e);
  return book;
}

// Expects a list that may still contain cancelled documents, such as the result of inPeriod(), and
// leaves them out of the sums and of the count. This lets a register show a cancelled bill in its
// rows without counting it in its headline figures.
RegisterTotals registerTotals(const DocumentList& documents) {
  RegisterTotals t;
  for (const Invoice* d : documents) {
    if (d->isCancelled) continue;
    addShown(t.grandTotal, d->grandTotal);
    addShown(t.paid, d->paidAmount);
    t.tax += d->taxAmount;
    ++t.count;
  }
  return t;
}

// Goes by the type recorded in the expense's notes and needs an exact match; any other type counts
// as indirect. The expense category table does not use this test and goes by words in the category
// name instead.
bool directExpense(const Invoice& expense) {
  return expense_notes::type(expense) == QLatin1String(expense_notes::kDirect);
}

// Builds the rows from current balances and from the full document lists; the period in the inputs
// plays no part. Each value is a positive amount with a flag for its side, and one last row closes
// whatever difference remains between the sides.
TrialBalance trialBalance(const ReportInputs& in) {
  TrialBalance tb;
  auto add = [&](const QString& head, bool debit, double value) { tb.rows.push_back({head, debit, value}); };
  if (in.cashBalance > 0) add(QStringLiteral("Cash In Hand"), true, in.cashBalance);
  for (const BankAccount& a : *in.bankAccounts) {
    // An overdrawn account moves to the credit side with its sign removed: -500 becomes a credit
    // of 500 under "Bank OD". An account at exactly 0 stays on the debit side and still gets a
    // row.
    if (a.currentBalance >= 0)
      add(QStringLiteral("Bank: ") + a.accountDisplayName, true, a.currentBalance);
    else
      add(QStringLiteral("Bank OD: ") + a.accountDisplayName, false, std::abs(a.currentBalance));
  }
  // Parties are gathered by the sign of their balance, not by their type. Balances of 300 and -120
  // give 300 receivable and 120 payable; they are not netted to 180.
  double receivable = 0, payable = 0;
  for (const Party& p : *in.parties) {
    if (p.currentBalance > 0) receivable += p.currentBalance;
    if (p.currentBalance < 0) payable += std::abs(p.currentBalance);
  }
  if (receivable > 0) add(QStringLiteral("Sundry Debtors (Receivables)"), true, receivable);
  if (payable > 0) add(QStringLiteral("Sundry Creditors (Payables)"), false, payable);
  // Sums a whole list without cancelled documents. There is no period filter, which fits the
  // balances above, since those carry no period either.
  auto total = [](const DocumentView& list) {
    double sum = 0;
    for (const Invoice& d : list)
      if (!d.isCancelled) addShown(sum, d.grandTotal);
    return sum;
  };
  const double purchases = total(*in.purchases), sales = total(*in.sales);
  const double saleReturns = total(*in.saleReturns), purchaseReturns = total(*in.purchaseReturns);
  if (purchases > 0) add(QStringLiteral("Purchases Account"), true, purchases);
  if (saleReturns > 0) add(QStringLiteral("Sales Returns Account"), true, saleReturns);
  if (purchaseReturns > 0) add(QStringLiteral("Purchase Returns Account"), false, purchaseReturns);
  double direct = 0, indirect = 0;
  for (const Invoice& e : *in.expenses) {
    if (e.isCancelled) continue;
    // The conditional yields the variable itself, not a copy, so the amount is added to whichever
    // of the two sums applies.
    addShown(directExpense(e) ? direct : indirect, e.grandTotal);
  }
  if (direct > 0) add(QStringLiteral("Direct Expenses"), true, direct);
  if (indirect > 0) add(QStringLiteral("Indirect Expenses"), true, indirect);
  // Loans get one row each, even at a balance of 0, unlike the summed heads, which appear only
  // when above 0.
  for (const LoanAccount& l : *in.loanAccounts) {
    if (l.type == LoanType::given)
      add(QStringLiteral("Loan Given: ") + l.accountName, true, l.currentBalance);
    else
      add(QStringLiteral("Loan Borrowed: ") + l.accountName, false, l.currentBalance);
  }
  if (sales > 0) add(QStringLiteral("Sales Revenue Account"), false, sales);
  // This must run after all other rows are in, because the balancing row is worked out from them.
  // Debits of 900 against credits of 700 leave a gap of 200, entered as Capital on the credit
  // side; the reverse case is entered as Drawings on the debit side.
  double debit = 0, credit = 0;
  for (const TrialBalanceRow& r : tb.rows) (r.debit ? debit : credit) += r.amount;
  const double gap = debit - credit;
  if (gap > 0) add(QStringLiteral("Capital Account (Owner Equity)"), false, gap);
  if (gap < 0) add(QStringLiteral("Drawings Account"), true, std::abs(gap));
  // The totals are added up afresh because the balancing row was not in the first sums. With it
  // included the two sides agree, apart from floating-point remainders.
  tb.debitTotal = tb.creditTotal = 0;
  for (const TrialBalanceRow& r : tb.rows) (r.debit ? tb.debitTotal : tb.creditTotal) += r.amount;
  return tb;
}

// Returns eight cells in the column order of partyStatementTable. A cancelled document shows its
// bill value with dashes for received, paid and due, while the running balance still comes from
// the ledger row.
QStringList partyStatementCells(const party_ledger::LedgerRow& row) {
  const party_ledger::LedgerDocument& d = row.document;
  const QString dash = QStringLiteral("-");
  const QString type = capitals(invoiceTypeName(d.type));
  if (d.isCancelled)
    return {shownDate(d.date), type + QStringLiteral(" (Cancelled)"), d.invoiceNumber, amount(d.grandTotal), dash, dash, dash,
            amount(row.running)};
  QString received = dash, paid = dash;
  // Payment vouchers fall back to their total when no paid amount is recorded: paid 0 on a total
  // of 500 shows 500. Sales and purchases do not use this value, since 0 there means that nothing
  // has been paid yet.
  const double payment = d.paidAmount > 0 ? d.paidAmount : d.grandTotal;
  // At most one of the two cells is filled. Types not named here, such as returns, keep a dash in
  // both.
  switch (d.type) {
    case InvoiceType::sale: received = amount(std::max(d.paidAmount, 0.0)); break;
    case InvoiceType::paymentIn: received = amount(payment); break;
    case InvoiceType::purchase: paid = amount(std::max(d.paidAmount, 0.0)); break;
    case InvoiceType::paymentOut: paid = amount(payment); break;
    default: break;
  }
  return {shownDate(d.date), type, d.invoiceNumber, amount(d.grandTotal), received, paid, amount(d.balanceDue),
          amount(row.running)};
}

// Uses the selected party, or the first in the list when none is selected or the id matches none.
// The result is empty only if there are no parties at all. The ledger covers all of the party's
// documents, whatever the period.
std::optional<PartyStatement> partyStatement(const ReportInputs& in) {
  if (in.parties->empty()) return std::nullopt;
  const Party* party = &in.parties->front();
  if (in.selectedPartyId) {
    for (const Party& p : *in.parties)
      if (p.id == in.selectedPartyId) {
        party = &p;
        break;
      }
  }
  std::vector<party_ledger::LedgerDocument> documents;
  QHash<QString, qint64> days;
  DayReader reader;
  for (const Invoice& d : *in.invoices) {
    // A party without an id takes no documents. Without the first test its empty id would equal
    // the empty id of documents that belong to no party, and those would land in its statement.
    if (!party->id || d.partyId != party->id) continue;
    party_ledger::LedgerDocument doc = party_ledger::ledgerDocument(d, {in.paymentAllocations, in.paymentLinks}, &days);
    // The ledger orders by calendar day; a date that names no day goes after every real one.
    const qint64 day = reader.dayOf(d.date);
    doc.day = day == kUnreadableDay ? std::numeric_limits<qint64>::max() : day;
    documents.push_back(std::move(doc));
  }
  PartyStatement statement;
  // Points into the input list and is not a copy, so the statement must not outlive the parties it
  // was built from.
  statement.party = party;
  // The ledger starts from the party's opening balance and takes over the documents; the local
  // vector must not be used after the move.
  statement.ledger = party_ledger::buildLedger(party->openingBalance, std::move(documents));
  return statement;
}

double PartyProfit::marginPercent() const { return margin(grossProfit(), salesRevenue); }

// A document's money as the returns read it, at the company's place of supply.
billing::DocumentMoney documentMoney(const ReportInputs& in, const Invoice& d) {
  // The interstate flag is worked out for each document from the company's GSTIN and state
  // together with the document itself, so two bills in one report can be read differently.
  return billing::readDocumentMoney(d, ReportEngine::placeOfSupply(returnGstin(in), returnState(in), d).interState);
}

// Goes through the live sales of the period once and adds each bill's revenue and estimated cost
// to the row of its party. Parties are matched by exact name, so two spellings make two rows, and
// the most profitable party comes first.
std::vector<PartyProfit> profitByParty(const ReportInputs& in) {
  // Keyed by the item name in lower case without outer spaces, and looked up below in the same
  // form; both sides must normalise alike or items stop matching. If two items share a name, the
  // later one replaces the earlier.
  QHash<QString, double> cost;
  // Net of GST, as every profit figure is: catalogue prices include it.
  for (const Item& item : *in.items)
    cost.insert(item.name.toLower().trimmed(), billing::itemRateInBillMode(item.purchasePrice, item.taxRate, false));
  std::vector<PartyProfit> parties;
  // Maps a name to its position in the vector. Positions stay correct when the vector grows,
  // whereas pointers or references to its rows would not.
  QHash<QString, size_t> index;
  for (const Invoice* d : live(inPeriod(*in.sales, in.period))) {
    auto at = index.constFind(d->partyName);
    if (at == index.constEnd()) {
      // The size is read before the row is added, so it is exactly the position the new row will
      // take. Swapping these two steps would make the index point one row too far.
      at = index.insert(d->partyName, parties.size());
      parties.push_back(PartyProfit{d->partyName});
    }
    PartyProfit& p = parties[*at];
    const billing::DocumentMoney money = documentMoney(in, *d);
    // Revenue is the taxable value plus charges and round-off, without GST. For example, 1000
    // taxable, 50 charges and -0.40 round-off give 1049.60.
    const double taxable = roundTo2(money.taxed().taxable + money.otherCharges + money.roundOff);
    p.salesRevenue = roundTo2(p.salesRevenue + taxable);
    double goods = 0;
    for (const InvoiceItem& line : d->items) {
      const auto known = cost.constFind(line.itemName.toLower().trimmed());
      // A line whose item is not in the catalogue is costed at 80% of its own price before tax: 2
      // pieces at 50 give 80. An item that is listed with a purchase price of 0 counts as found
      // and adds 0.
      goods += line.quantity * (known != cost.constEnd() ? *known : 0.8 * billing::lineUnitPriceBeforeTax(line));
    }
    // If the lines yield no cost, for instance because the bill has none, 80% of its taxable value
    // stands in: 1000 taxable gives a cost of 800. Otherwise such a bill would count as pure
    // profit.
    p.costOfGoods += goods > 0 ? goods : 0.8 * taxable;
    ++p.billsCount;
  }
  // Parties with equal profit keep the order in which they first appeared in the sales list.
  std::stable_sort(parties.begin(), parties.end(),
                   [](const PartyProfit& a, const PartyProfit& b) { return a.grossProfit() > b.grossProfit(); });
  return parties;
}

// Adds up quantity times unit price for each pair of party and item, in order of first appearance.
// Line discounts and tax are not looked at here.
std::vector<PartyItemSales> salesByPartyAndItem(const ReportInputs& in) {
  std::vector<PartyItemSales> rows;
  QHash<QString, size_t> index;
  for (const Invoice* d : live(inPeriod(*in.sales, in.period))) {
    for (const InvoiceItem& line : d->items) {
      // partyItemTable splits this key on the same separator to get the two names back, so the
      // text " | " must be changed in both places or in neither.
      const QString key = d->partyName + QStringLiteral(" | ") + line.itemName;
      auto at = index.constFind(key);
      if (at == index.constEnd()) {
        at = index.insert(key, rows.size());
        rows.push_back({key, 0});
      }
      rows[*at].amount += line.quantity * line.unitPrice;
    }
  }
  return rows;
}

// Every party that is not a customer counts as a supplier. Customer balances are added with their
// sign, while supplier balances lose theirs, so a supplier at -300 adds 300.
PartyGroups partyGroups(const ReportInputs& in) {
  PartyGroups g;
  for (const Party& p : *in.parties) {
    ++g.parties;
    if (p.type == PartyType::customer) {
      ++g.customers;
      g.customersBalance += p.currentBalance;
    } else {
      ++g.suppliers;
      g.suppliersBalance += std::abs(p.currentBalance);
    }
  }
  return g;
}

double CategoryGroup::marginPercent() const { return margin(salesValue - purchaseValue, salesValue); }

// Values the current stock by category at catalogue prices. The margin is therefore what the stock
// would earn if sold at its sale price, not a profit already made.
std::vector<CategoryGroup> categoryGroups(const ReportInputs& in) {
  std::vector<CategoryGroup> groups;
  QHash<QString, size_t> index;
  for (const Item& item : *in.items) {
    // Spaces are trimmed before the empty test, so a category of blanks also falls under
    // "General", together with items whose category is literally that word.
    QString category = item.category.trimmed();
    if (category.isEmpty()) category = QStringLiteral("General");
    auto at = index.constFind(category);
    if (at == index.constEnd()) {
      at = index.insert(category, groups.size());
      groups.push_back(CategoryGroup{category});
    }
    CategoryGroup& g = groups[*at];
    ++g.itemCount;
    g.quantity += item.stockQuantity;
    g.purchaseValue += item.purchasePrice * item.stockQuantity;
    g.salesValue += item.salePrice * item.stockQuantity;
  }
  return groups;
}

// Covers the full item list at catalogue prices. Negative stock lowers the values, since the
// quantity is used with its sign.
StockValuation stockValuation(const ReportInputs& in) {
  StockValuation v;
  for (const Item& item : *in.items) {
    ++v.items;
    v.purchaseValue += item.purchasePrice * item.stockQuantity;
    v.salesValue += item.salePrice * item.stockQuantity;
  }
  return v;
}

// An expense carries its category in partyName, so grouping by that field gives the categories.
// Cancelled expenses are left out, and the largest total comes first.
std::vector<ExpenseCategory> expenseCategories(const ReportInputs& in) {
  std::vector<ExpenseCategory> rows;
  QHash<QString, size_t> index;
  for (const Invoice* e : live(inPeriod(*in.expenses, in.period))) {
    const QString category = e->partyName.isEmpty() ? QStringLiteral("General Expense") : e->partyName;
    auto at = index.constFind(category);
    if (at == index.constEnd()) {
      at = index.insert(category, rows.size());
      rows.push_back({category, 0});
    }
    addShown(rows[*at].total, e->grandTotal);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ExpenseCategory& a, const ExpenseCategory& b) { return a.total > b.total; });
  return rows;
}

// ---- Tables ---------------------------------------------------------------------------

ProfitLossReport profitAndLoss(const ReportInputs& in) {
  // Five of these arguments are document lists of the same type, so the compiler will not notice
  // two that are swapped. The order is expenses, items, purchase returns, purchases, sale returns,
  // sales.
  return ReportEngine::calculateProfitAndLoss(
      inPeriod(*in.expenses, in.period), *in.items, inPeriod(*in.purchaseReturns, in.period),
      inPeriod(*in.purchases, in.period), inPeriod(*in.saleReturns, in.period),
      inPeriod(*in.sales, in.period), returnGstin(in), returnState(in));
}

// Explains a cost of goods that does not follow from the stock lines printed above it, and returns
// an empty text when it does. Opening 100, purchases 500, direct expenses 50 and closing 200 give
// 450; a reported cost of 450 needs no note.
QString costOfGoodsNote(const ProfitLossReport& r) {
  const double fromStock = roundTo2(r.openingStock + r.netPurchases + r.directExpenses - r.closingStock);
  // Both values are rounded to two decimals, so a real difference is at least 0.01. The limit of
  // 0.005 lets through only the tiny remainders of binary fractions.
  if (std::abs(fromStock - roundTo2(r.costOfGoodsSold)) < 0.005) return {};
  return r.costFromItemsSold
             ? QStringLiteral("COGS is the items sold at their purchase prices; opening + purchases - closing stock "
                              "comes to ") + amount(fromStock)
             : QStringLiteral("COGS is opening + purchases - closing stock, never below 0: it comes to ") +
                   amount(fromStock);
}

// Tax on returns is taken off the side it belongs to, and tax on expenses counts as paid. With 180
// on sales and 18 on sale returns, 162 was collected.
PeriodGst periodGst(const ReportInputs& in) {
  // The freight's GST counts with the items', as the returns count it.
  auto tax = [&in](const DocumentView& docs) {
    double sum = 0;
    // The sum is rounded after every document, which keeps fractions of a paisa from building up
    // over a long list. Cancelled documents add nothing.
    for (const Invoice* d : live(inPeriod(docs, in.period))) sum = roundTo2(sum + documentMoney(in, *d).taxed().tax());
    return sum;
  };
  PeriodGst g;
  g.collected = roundTo2(tax(*in.sales) - tax(*in.saleReturns));
  g.paid = roundTo2(tax(*in.purchases) - tax(*in.purchaseReturns) + tax(*in.expenses));
  return g;
}

namespace {

// The plain list that getReportTableData falls back on when it does not know a report name.
ReportTable salesList(const ReportInputs& in) {
  ReportTable t{{"Date", "Invoice No.", "Party Name", "Amount"}, {}};
  for (const Invoice* d : live(inPeriod(*in.sales, in.period)))
    t.rows.push_back({shownDate(d->date), d->invoiceNumber, d->partyName, amount(d->grandTotal)});
  return t;
}

// A cancelled document stays listed, marked in its payment-mode cell; the sums leave it out.
QString modeCell(const Invoice& d) {
  return d.isCancelled ? QStringLiteral("CANCELLED") : capitals(paymentModeName(d.paymentMode));
}

// One builder serves both registers, so a change to the columns affects sales and purchases alike.
// Cancelled documents keep their amounts in the rows, which is why adding up the column can give
// more than the headline total.
ReportTable registerTable(const ReportInputs& in, bool sales) {
  ReportTable t{{"Date", sales ? "Invoice No." : "Bill No.", "Party Name", "Payment Mode", "Total Amount", "Paid",
                 "Balance Due"},
                {}};
  for (const Invoice* d : inPeriod(sales ? *in.sales : *in.purchases, in.period))
    t.rows.push_back({shownDate(d->date), d->invoiceNumber, d->partyName, modeCell(*d), amount(d->grandTotal),
                      amount(d->paidAmount), amount(d->balanceDue)});
  return t;
}

// Builds texts such as "Sale: 12 (Cancelled)". The default branch is meant for expenses, the one
// day book list without a case of its own.
QString dayBookVoucher(const Invoice& d) {
  QString kind;
  switch (d.type) {
    case InvoiceType::sale: kind = QStringLiteral("Sale: "); break;
    case InvoiceType::paymentIn: kind = QStringLiteral("Payment-In: "); break;
    case InvoiceType::purchase: kind = QStringLiteral("Purchase: "); break;
    case InvoiceType::paymentOut: kind = QStringLiteral("Payment-Out: "); break;
    default: kind = QStringLiteral("Expense: "); break;
  }
  return kind + d.invoiceNumber + (d.isCancelled ? QStringLiteral(" (Cancelled)") : QString());
}

ReportTable dayBookTable(const ReportInputs& in) {
  ReportTable t{{"Date", "Transaction / Voucher", "Party / Account", "Money In (₹)", "Money Out (₹)"}, {}};
  // The loop binds to a member of the temporary DayBook, which keeps the whole object alive until
  // the loop ends. An accessor function returning a reference would not give that guarantee.
  for (const DayBookEntry& e : dayBook(in).entries) t.rows.push_back(dayBookRow(e));
  return t;
}

ReportTable profitAndLossTable(const ReportInputs& in) {
  // The accounts above stand at taxable values; the GST stands below them in lines of its own,
  // since what was collected is owed to the government and what was paid comes back as credit:
  // neither is the business's income or cost.
  const ProfitLossReport r = profitAndLoss(in);
  const PeriodGst gst = periodGst(in);
  // Computed once here because the label of the gross profit row shows it; it reads 0 when net
  // sales are not above 0.
  const double grossMargin = margin(r.grossProfit, r.netSales);
  ReportTable t{{"Particulars / Account Head", "Amount (₹)", "Classification"}, {}};
  // The rows are added in stages because two of them are optional and have to sit at fixed places
  // between the others.
  t.rows = {
      {"I. TRADING ACCOUNT (Gross Margin)", "", "Header"},
      {"Total Sales Invoices", amount(r.totalSales), "Sales Revenue"},
      {"Less: Sales Returns & Credit Notes", amount(r.saleReturns), "Deduction"},
  };
  // Appears for negative charges too, such as a net rounding down, but not at exactly 0. It stands
  // before net sales so that a reader can follow the addition.
  if (r.salesCharges != 0) t.rows.push_back({"Add: Charges and round-off on sales (no GST)", amount(r.salesCharges), "Sales Revenue"});
  t.rows += QList<QStringList>{
      {"Net Sales Revenue", amount(r.netSales), "Operating Revenue"},
      {"Opening Stock Value", amount(r.openingStock), "Inventory Cost"},
      {"Add: Net Purchases of Merchandise", amount(r.netPurchases), "Cost of Goods"},
      {"Add: Direct Expenses (Freight, Labor)", amount(r.directExpenses), "Direct Expense"},
      {"Less: Closing Stock Value", amount(r.closingStock), "Inventory Valuation"},
      {"Total Cost of Goods Sold (COGS)", amount(r.costOfGoodsSold), "COGS Total"},
  };
  // Has to follow the cost of goods row directly, since it explains that figure. An empty note
  // adds no row.
  if (const QString note = costOfGoodsNote(r); !note.isEmpty()) t.rows.push_back({note, "", "Note"});
  t.rows += QList<QStringList>{
      {"GROSS PROFIT (Net Sales - COGS)", amount(r.grossProfit), "Gross Margin (" + percent(grossMargin) + ")"},
      {"II. PROFIT & LOSS ACCOUNT (Net Margin)", "", "Header"},
      {"Gross Profit b/f", amount(r.grossProfit), "Operating Profit"},
      {"Less: Indirect Operating Expenses (Office, Salaries, Electricity)", amount(r.indirectExpenses),
       "Indirect Expense"},
      {"NET PROFIT (Gross Profit - Expenses)", amount(r.netProfit), "Bottomline Net Profit"},
      {"III. GST (neither income nor expense)", "", "Header"},
      {"GST collected on sales, less credit notes (owed)", amount(gst.collected), "Output Tax"},
      {"GST paid on purchases and expenses, less debit notes (credit)", amount(gst.paid), "Input Tax Credit"},
      {"Net GST (collected - paid)", amount(gst.collected - gst.paid), "GST"},
  };
  return t;
}

// Shared by the table and the headline figures of the same report, so both start from the same
// entries.
QList<BillWiseProfitEntry> billWise(const ReportInputs& in) {
  return ReportEngine::calculateBillWiseProfit(*in.items, inPeriod(*in.sales, in.period), returnGstin(in),
                                              returnState(in));
}

ReportTable billWiseTable(const ReportInputs& in) {
  ReportTable t{{"Date", "Bill No.", "Party Name", "Bill Value", "Cost Value", "Gross Profit", "Margin %"}, {}};
  for (const BillWiseProfitEntry& e : billWise(in))
    t.rows.push_back({shownDate(e.date), e.invoiceNumber, e.partyName, amount(e.revenue), amount(e.cost), amount(e.profit),
                      percent(e.marginPercent)});
  return t;
}

ReportTable agingTable(const ReportInputs& in) {
  ReportTable t{{"Customer Name", "Phone", "Total Due", "0-30 Days", "31-60 Days", "61-90 Days", "90+ Days"}, {}};
  // Receives the full sales list without a period filter, because a bill from before the period
  // can still be due. The clock comes from the inputs, so the caller decides what counts as now.
  const SaleAgingReport r = ReportEngine::calculateSaleAging(*in.sales, *in.clock);
  for (const PartyAgingEntry& e : r.parties)
    t.rows.push_back({e.partyName, e.phone, amount(e.totalDue), amount(e.due0To30), amount(e.due31To60),
                      amount(e.due61To90), amount(e.dueOver90)});
  return t;
}

// Reads bank transactions only, so cash receipts and payments held as documents do not appear.
// Transactions with an unreadable date are skipped, as holds() is false for them.
ReportTable cashFlowTable(const ReportInputs& in) {
  ReportTable t{{"Date", "Type", "Party / Account", "Reference", "Amount (₹)"}, {}};
  const DaySpan span(in.period);
  DayReader days;
  for (const BankTransaction& tx : *in.bankTransactions) {
    if (!span.holds(days.dayOf(tx.date))) continue;
    t.rows.push_back({shownDate(tx.date), bankTxTypeLabel(tx.type), orDash(tx.partyName), orDash(tx.referenceNumber),
                      amount(tx.amount)});
  }
  return t;
}

// Each row fills one amount column and puts a dash in the other. The totals come from
// trialBalance(), which has already added the balancing row.
ReportTable trialBalanceTable(const ReportInputs& in) {
  ReportTable t{{"Account Ledger Head", "Debit Balance (₹)", "Credit Balance (₹)"}, {}};
  const TrialBalance tb = trialBalance(in);
  for (const TrialBalanceRow& r : tb.rows)
    t.rows.push_back({r.head, r.debit ? amount(r.amount) : QStringLiteral("-"),
                      r.debit ? QStringLiteral("-") : amount(r.amount)});
  t.rows.push_back({"TOTAL BALANCE", amount(tb.debitTotal), amount(tb.creditTotal)});
  return t;
}

// Works from present balances, stock and loans, without the period. The table and the headline
// figures both go through here.
BalanceSheetReport balanceSheet(const ReportInputs& in) {
  return ReportEngine::calculateBalanceSheet(*in.bankAccounts, *in.items, *in.loanAccounts, *in.parties,
                                             in.cashBalance);
}

ReportTable balanceSheetTable(const ReportInputs& in) {
  const BalanceSheetReport r = balanceSheet(in);
  ReportTable t{{"Section", "Account Ledger Head", "Amount (₹)"}, {}};
  t.rows = {
      {"ASSETS", "Cash in Hand", amount(r.cashInHand)},
      {"ASSETS", "Bank Account Balances", amount(r.bankBalance)},
      {"ASSETS", "Sundry Debtors (Receivables)", amount(r.receivables)},
      {"ASSETS", "Closing Stock Inventory (At Cost)", amount(r.stockValue)},
      {"ASSETS", "Loans Given & Advances", amount(r.loansGiven)},
      {"ASSETS", "TOTAL ASSETS", amount(r.totalAssets)},
      {"LIABILITIES", "Sundry Creditors (Payables)", amount(r.payables)},
  };
  // The overdraft row is shown only when there is one; the other heads are listed even at 0.
  if (r.overdrafts > 0) t.rows.push_back({"LIABILITIES", "Bank Overdraft", amount(r.overdrafts)});
  t.rows.push_back({"LIABILITIES", "Loans Taken & Borrowings", amount(r.loansTaken)});
  t.rows.push_back({"LIABILITIES", "Total External Liabilities", amount(r.totalLiabilities)});
  t.rows.push_back({"EQUITY", "Owner Capital / Equity (Assets - Liabilities)", amount(r.capital)});
  // Added up here from liabilities and capital. As capital is assets less liabilities, this row
  // should equal TOTAL ASSETS: 1000 in assets and 400 in liabilities leave 600 in capital, and 400
  // + 600 is 1000 again.
  t.rows.push_back({"EQUITY", "TOTAL LIABILITIES & EQUITY", amount(r.totalLiabilities + r.capital)});
  return t;
}

// The party list; the statement and the balances table word the status each its own way.
ReportTable partyBalancesTable(const ReportInputs& in, const QString& receivable, const QString& payable) {
  ReportTable t{{"Party Name", "Type", "Phone", "GSTIN", "Opening Balance", "Current Balance", "Status"}, {}};
  for (const Party& p : *in.parties) {
    // The sign of the balance becomes a word, and the amount is printed without it: -250 appears
    // as 250 with the payable wording. Zero reads as "Settled".
    const QString status = p.currentBalance > 0   ? receivable
                           : p.currentBalance < 0 ? payable
                                                  : QStringLiteral("Settled");
    t.rows.push_back({p.name, capitals(partyTypeName(p.type)), p.phone, orDash(p.gstin), amount(p.openingBalance),
                      amount(std::abs(p.currentBalance)), status});
  }
  return t;
}

ReportTable partyStatementTable(const ReportInputs& in) {
  // The selection is tested here because partyStatement() would otherwise fall back on the first
  // party. Without a selection, or without any parties, the report shows the list of balances
  // instead.
  const std::optional<PartyStatement> statement = in.selectedPartyId ? partyStatement(in) : std::nullopt;
  if (!statement)
    return partyBalancesTable(in, QStringLiteral("To Receive (Debtor)"), QStringLiteral("To Pay (Creditor)"));
  ReportTable t{{"Date", "Type", "Voucher / Bill No.", "Bill Value", "Received", "Paid", "Balance Due",
                 "Running Balance"},
                {}};
  for (const party_ledger::LedgerRow& row : statement->ledger.rows) t.rows.push_back(partyStatementCells(row));
  return t;
}

ReportTable profitByPartyTable(const ReportInputs& in) {
  ReportTable t{{"Customer Name", "Bills Count", "Sales Revenue", "Cost of Goods", "Gross Profit", "Margin %"}, {}};
  for (const PartyProfit& p : profitByParty(in))
    t.rows.push_back({p.partyName, QString::number(p.billsCount), amount(p.salesRevenue), amount(p.costOfGoods),
                      amount(p.grossProfit()), percent(p.marginPercent())});
  return t;
}

ReportTable partyItemTable(const ReportInputs& in) {
  ReportTable t{{"Customer / Party", "Item Name", "Total Sales Amount (₹)"}, {}};
  for (const PartyItemSales& r : salesByPartyAndItem(in)) {
    // Splitting always gives at least one piece, even for an empty key, so the first access needs
    // no test; the second piece does.
    const QStringList pieces = r.key.split(QStringLiteral(" | "));
    t.rows.push_back({pieces[0], pieces.size() > 1 ? pieces[1] : QStringLiteral("-"), amount(r.amount)});
  }
  return t;
}

ReportTable partyGroupTable(const ReportInputs& in) {
  const PartyGroups g = partyGroups(in);
  ReportTable t{{"Party Group / Classification", "Total Accounts", "Outstanding Balance (₹)"}, {}};
  // The last row is net: customers at 500 and suppliers at 300 give 200. Subtracting works because
  // partyGroups() has already made the supplier sum positive.
  t.rows = {
      {"Customers (Sundry Debtors)", QString::number(g.customers), amount(g.customersBalance)},
      {"Suppliers (Sundry Creditors)", QString::number(g.suppliers), amount(g.suppliersBalance)},
      {"Total Parties", QString::number(g.parties), amount(g.customersBalance - g.suppliersBalance)},
  };
  return t;
}

QString ratePercent(double rate) { return wholeNumber(rate) + u'%'; }

// The entries arrive already worked out from periodGstr1(); only the amounts and the rate are
// formatted here, and the remaining cells, the date among them, are passed through as they stand.
ReportTable gstr1Table(const ReportInputs& in) {
  ReportTable t{{"Party GSTIN", "Party Name", "Type", "Invoice No.", "Date", "Invoice Value", "Rate", "Taxable Value",
                 "CGST", "SGST", "Place of Supply"},
                {}};
  for (const Gstr1InvoiceEntry& e : periodGstr1(in).invoices)
    t.rows.push_back({e.gstin, e.partyName, e.transactionType, e.invoiceNumber, e.invoiceDate, amount(e.invoiceValue),
                      ratePercent(e.rate), amount(e.taxableValue), amount(e.cgst), amount(e.sgst), e.placeOfSupply});
  return t;
}

ReportTable gstr2Table(const ReportInputs& in) {
  ReportTable t{{"Supplier GSTIN", "Supplier Name", "Bill No.", "Date", "Bill Amount", "Rate", "Taxable Value", "CGST",
                 "SGST", "ITC Status"},
                {}};
  for (const Gstr2InvoiceEntry& e : periodGstr2(in).invoices)
    t.rows.push_back({e.gstin, e.supplierName, e.invoiceNumber, e.invoiceDate, amount(e.invoiceValue),
                      ratePercent(e.rate), amount(e.taxableValue), amount(e.cgst), amount(e.sgst), e.eligibility});
  return t;
}

// The first two rows add up their three taxes here, while the last row shows netTaxPayable as the
// calculation supplies it. The net row has no taxable value, hence the dash.
ReportTable gstr3bTable(const ReportInputs& in) {
  const Gstr3BReportData r = periodGstr3B(in);
  ReportTable t{{"Section / Description", "Taxable Value", "Integrated Tax (IGST)", "Central Tax (CGST)",
                 "State Tax (SGST)", "Total Tax"},
                {}};
  t.rows = {
      {"3.1 Outward Taxable Supplies (Sales)", amount(r.outwardTaxableValue), amount(r.outwardIgst),
       amount(r.outwardCgst), amount(r.outwardSgst), amount(r.outwardIgst + r.outwardCgst + r.outwardSgst)},
      {"4. Eligible ITC (Purchases)", amount(r.itcTaxableValue), amount(r.itcIgst), amount(r.itcCgst),
       amount(r.itcSgst), amount(r.itcIgst + r.itcCgst + r.itcSgst)},
      {"5.1 Net Tax Payable to Govt", "-", amount(r.netIgstPayable), amount(r.netCgstPayable),
       amount(r.netSgstPayable), amount(r.netTaxPayable)},
  };
  return t;
}

ReportTable gstr9Table(const ReportInputs& in) {
  const Gstr9ReportData r = periodGstr9(in);
  ReportTable t{{"Statutory Table", "Description", "Taxable Value", "Central Tax (CGST)", "State Tax (SGST)",
                 "Integrated Tax (IGST)", "Total Tax"},
                {}};
  // The parameters follow the column order: central, state, then integrated tax. All are plain
  // numbers, so a swapped pair in a call compiles and shows up only as a wrong column.
  auto row = [&](const char* table, const char* description, double taxable, double c, double s, double i) {
    t.rows.push_back({table, description, amount(taxable), amount(c), amount(s), amount(i), amount(c + s + i)});
  };
  row("Table 4A", "Supplies made to un-registered persons (B2C)", r.b2cTaxableValue, r.b2cCgst, r.b2cSgst, r.b2cIgst);
  row("Table 4B", "Supplies made to registered persons (B2B)", r.b2bTaxableValue, r.b2bCgst, r.b2bSgst, r.b2bIgst);
  row("Table 4H", "Sub-total (4A to 4G)", r.subtotalTaxableValue, r.subtotalCgst, r.subtotalSgst, r.subtotalIgst);
  row("Table 4I", "Credit Notes issued in respect of B2B (-)", r.creditNoteTaxableValue, r.creditNoteCgst,
      r.creditNoteSgst, r.creditNoteIgst);
  row("Table 4N", "Supplies and advances on which tax is to be paid (4H - 4I)", r.netTaxableValue, r.netCgst,
      r.netSgst, r.netIgst);
  // Bypasses the helper because nil rated supplies have dashes in the tax columns, which the
  // helper would print as amounts.
  t.rows.push_back({"Table 5E", "Nil Rated Supplies", amount(r.nilRatedValue), "-", "-", "-", "-"});
  row("Table 5N", "Total Annual Turnover (including advances) (4N + 5M)", r.totalTurnover, r.netCgst, r.netSgst,
      r.netIgst);
  // This row and the next take their total from totalEligibleItc() instead of adding up the three
  // cells, so the headline figure for the credit matches them.
  t.rows.push_back({"Table 6B", "Inward supplies other than imports & RCM (Inputs)", amount(r.inwardTaxableValue),
                    amount(r.itcCgst), amount(r.itcSgst), amount(r.itcIgst), amount(r.totalEligibleItc())});
  t.rows.push_back({"Table 6O", "Total ITC availed (6B to 6N)", "-", amount(r.itcCgst), amount(r.itcSgst),
                    amount(r.itcIgst), amount(r.totalEligibleItc())});
  row("Table 10-13", "Total Turnover reported in previous / next period", r.totalTurnover, r.netCgst, r.netSgst,
      r.netIgst);
  return t;
}

// Summarises the sales of the period by HSN code; sale returns are not handed to the calculation.
ReportTable hsnTable(const ReportInputs& in) {
  ReportTable t{{"HSN Code", "Description", "UOM", "Total Qty", "Taxable Value", "CGST", "SGST", "Total Tax"}, {}};
  for (const HsnSummaryEntry& e : ReportEngine::calculateHsnSummary(inPeriod(*in.sales, in.period),
                                                                    returnGstin(in), returnState(in)))
    t.rows.push_back({e.hsnCode, e.description, e.unit, quantity(e.quantity), amount(e.taxableValue),
                      amount(e.cgst), amount(e.sgst), amount(e.totalTax)});
  return t;
}

ReportTable stockTable(const ReportInputs& in, bool lowStockOnly) {
  ReportTable t{{"Item Name", "Code", "Category", "Current Stock", "Unit", "Purchase Price", "Sale Price",
                 "Stock Value"},
                {}};
  for (const Item& item : *in.items) {
    // An item exactly at its threshold counts as low: with a threshold of 5, a stock of 5 is
    // listed and 6 is not.
    if (lowStockOnly && !(item.stockQuantity <= item.lowStockThreshold)) continue;
    t.rows.push_back({item.name, orDash(item.itemCode), item.category.isEmpty() ? QStringLiteral("General") : item.category,
                      quantity(item.stockQuantity), item.unit, amount(item.purchasePrice), amount(item.salePrice),
                      amount(item.purchasePrice * item.stockQuantity)});
  }
  return t;
}

ReportTable itemProfitTable(const ReportInputs& in) {
  ReportTable t{{"Item Name", "Item Code", "Qty Sold", "Revenue", "Purchase Cost", "Gross Profit", "Margin %"}, {}};
  // The full item list goes in together with the sales of the period, since the calculation needs
  // the catalogue beside the sold lines.
  for (const ItemWiseProfitEntry& e :
       ReportEngine::calculateItemWiseProfit(*in.items, inPeriod(*in.sales, in.period), returnGstin(in),
                                             returnState(in)))
    t.rows.push_back({e.itemName, orDash(e.itemCode), quantity(e.quantitySold), amount(e.revenue), amount(e.cost),
                      amount(e.profit), percent(e.marginPercent)});
  return t;
}

ReportTable categoryTable(const ReportInputs& in) {
  ReportTable t{{"Category Name", "Item Count", "Total Stock Qty", "Purchase Value", "Sales Value", "Potential Profit",
                 "Margin %"},
                {}};
  for (const CategoryGroup& g : categoryGroups(in))
    t.rows.push_back({g.category, QString::number(g.itemCount), quantity(g.quantity), amount(g.purchaseValue),
                      amount(g.salesValue), amount(g.salesValue - g.purchaseValue), percent(g.marginPercent())});
  return t;
}

ReportTable discountTable(const ReportInputs& in) {
  ReportTable t{{"Date", "Invoice No.", "Party Name", "Invoice Subtotal", "Discount Given", "Grand Total"}, {}};
  for (const Invoice* d : live(inPeriod(*in.sales, in.period))) {
    // Keeps bills with a discount above 0 recorded on the document itself; discounts on single
    // lines are not looked at.
    if (!(d->discountAmount > 0)) continue;
    t.rows.push_back({shownDate(d->date), d->invoiceNumber, d->partyName, amount(d->subtotal), amount(d->discountAmount),
                      amount(d->grandTotal)});
  }
  return t;
}

ReportTable bankAccountsTable(const ReportInputs& in) {
  ReportTable t{{"Bank Name", "Account Name", "Account Number", "IFSC Code", "Current Balance", "Status"}, {}};
  // Status goes by sign with 0 counted as "In Funds", the same boundary the trial balance uses
  // between a bank row and an overdraft row.
  for (const BankAccount& a : *in.bankAccounts)
    t.rows.push_back({a.bankName, a.accountDisplayName, orDash(a.accountNumber), orDash(a.ifscCode),
                      amount(a.currentBalance),
                      a.currentBalance >= 0 ? QStringLiteral("In Funds") : QStringLiteral("Overdraft")});
  return t;
}

GSTRReportData rateSlabs(const ReportInputs& in) {
  return ReportEngine::calculateGSTR1(inPeriod(*in.sales, in.period), returnGstin(in), returnState(in));
}

// The tax reports show the rate slabs: no TCS or TDS is recorded in the books, so none is
// computed.
ReportTable rateSlabTable(const ReportInputs& in) {
  ReportTable t{{"GST Slab Rate", "Taxable Turnover", "CGST Amount", "SGST Amount", "Total Tax"}, {}};
  for (const QVariantMap& row : rateSlabs(in).rateRows) {
    // The rows are maps with text keys, and a key that is absent reads as 0 instead of failing. A
    // misspelt key would therefore show as a zero amount.
    const double cgst = row.value("cgst").toDouble(), sgst = row.value("sgst").toDouble();
    const double igst = row.value("igst").toDouble();
    // The total includes integrated tax, which has no column of its own here. For an interstate
    // slab the total can therefore be more than CGST and SGST together.
    t.rows.push_back({row.value("rate").toString(), amount(row.value("taxable").toDouble()), amount(cgst),
                      amount(sgst), amount(roundTo2(cgst + sgst + igst))});
  }
  return t;
}

// Lists cancelled expenses as well, marked by modeCell(), while the category report leaves them
// out. The sums of the two can differ for that reason.
ReportTable expenseTable(const ReportInputs& in) {
  ReportTable t{{"Date", "Voucher No.", "Category / Account", "Type", "Payment Mode", "Amount"}, {}};
  for (const Invoice* e : inPeriod(*in.expenses, in.period))
    t.rows.push_back({shownDate(e->date), e->invoiceNumber, e->partyName,
                      directExpense(*e) ? QStringLiteral("DIRECT") : QStringLiteral("INDIRECT"), modeCell(*e),
                      amount(e->grandTotal)});
  return t;
}

ReportTable expenseCategoryTable(const ReportInputs& in) {
  ReportTable t{{"Expense Category", "Total Amount Spent", "Classification"}, {}};
  for (const ExpenseCategory& c : expenseCategories(in)) {
    const QString lower = c.category.toLower();
    // A category row merges many expenses, so the type in a single expense's notes is no longer at
    // hand and the name decides. "Freight Charges" becomes direct and "Rent" indirect; the match
    // ignores case and accepts the word anywhere in the name.
    const bool direct = lower.contains(QLatin1String("freight")) || lower.contains(QLatin1String("labor")) ||
                        lower.contains(QLatin1String("factory")) || lower.contains(QLatin1String("packaging"));
    t.rows.push_back({c.category, amount(c.total),
                      direct ? QStringLiteral("Direct Expense (Impacts Gross Profit)")
                             : QStringLiteral("Indirect Expense (Impacts Net Profit)")});
  }
  return t;
}

// Sale orders come before purchase orders, each group in list order and without cancelled ones.
// Both order tables use this, so they cover the same orders.
std::vector<std::pair<QString, const Invoice*>> orders(const ReportInputs& in) {
  std::vector<std::pair<QString, const Invoice*>> out;
  for (const Invoice* d : live(inPeriod(*in.saleOrders, in.period))) out.emplace_back(QStringLiteral("Sale Order"), d);
  for (const Invoice* d : live(inPeriod(*in.purchaseOrders, in.period)))
    out.emplace_back(QStringLiteral("Purchase Order"), d);
  return out;
}

ReportTable ordersTable(const ReportInputs& in) {
  ReportTable t{{"Order Type", "Date", "Order No.", "Party Name", "Items Count", "Order Total", "Balance Due"}, {}};
  for (const auto& [kind, d] : orders(in))
    t.rows.push_back({kind, shownDate(d->date), d->invoiceNumber, d->partyName, QString::number(d->items.size()),
                      amount(d->grandTotal), amount(d->balanceDue)});
  return t;
}

// Writes one row per line, repeating the order's own cells. An order without lines is missing
// here, though ordersTable still lists it with a count of 0.
ReportTable orderLinesTable(const ReportInputs& in) {
  ReportTable t{{"Order Type", "Order No.", "Date", "Party Name", "Item Name", "Quantity", "Unit Price", "Total"}, {}};
  for (const auto& [kind, d] : orders(in))
    for (const InvoiceItem& line : d->items)
      t.rows.push_back({kind, d->invoiceNumber, shownDate(d->date), d->partyName, line.itemName, quantity(line.quantity),
                        amount(line.unitPrice), amount(line.totalAmount)});
  return t;
}

// Shows all loan accounts with their present balance; the period does not narrow the list.
ReportTable loansTable(const ReportInputs& in) {
  ReportTable t{{"Account Name", "Type", "Party Name", "Principal", "Interest Rate", "Balance Due", "Start Date"}, {}};
  for (const LoanAccount& l : *in.loanAccounts)
    t.rows.push_back({l.accountName,
                      l.type == LoanType::taken ? QStringLiteral("Loan Taken (Payable)")
                                                : QStringLiteral("Loan Given (Receivable)"),
                      l.lenderBorrowerName, amount(l.principalAmount), plainNumber(l.interestRate) + u'%',
                      amount(l.currentBalance), shownDate(l.startDate)});
  return t;
}

// Compares whole names, including case and spaces, so "Day Book" would not match "Day book".
bool oneOf(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

}  // namespace

// The column is chosen by document type and not by which amount is set, so a sale with nothing
// paid shows a zero amount under Money In, not a dash. A cancelled document shows dashes on both
// sides.
QStringList dayBookRow(const DayBookEntry& e) {
  const Invoice& d = *e.document;
  const bool moneyIn = d.type == InvoiceType::sale || d.type == InvoiceType::paymentIn;
  const QString none = QStringLiteral("-");
  return {shownDate(d.date), dayBookVoucher(d), d.partyName, moneyIn && !d.isCancelled ? amount(e.moneyIn) : none,
          moneyIn || d.isCancelled ? none : amount(e.moneyOut)};
}

// Report names act as keys and must match to the letter, including oddities such as the space in
// "Sale/ Purchase Orders". Several names may lead to one table. A new report needs its branch here
// and its name in catalogueReportNames().
ReportTable getReportTableData(const QString& r, const ReportInputs& in) {
  if (r == QLatin1String("Sale")) return registerTable(in, true);
  if (r == QLatin1String("Purchase")) return registerTable(in, false);
  if (oneOf(r, {"Day book", "All Transactions"})) return dayBookTable(in);
  if (r == QLatin1String("Profit And Loss")) return profitAndLossTable(in);
  if (r == QLatin1String("Bill Wise Profit")) return billWiseTable(in);
  if (r == QLatin1String("Sale Aging")) return agingTable(in);
  if (r == QLatin1String("Cash flow")) return cashFlowTable(in);
  if (r == QLatin1String("Trial Balance Report")) return trialBalanceTable(in);
  if (r == QLatin1String("Balance Sheet")) return balanceSheetTable(in);
  if (r == QLatin1String("Party Statement")) return partyStatementTable(in);
  if (r == QLatin1String("Party wise Profit & Loss")) return profitByPartyTable(in);
  if (oneOf(r, {"All parties", "Sale Purchase By Party"}))
    return partyBalancesTable(in, QStringLiteral("Receivable"), QStringLiteral("Payable"));
  if (r == QLatin1String("Party Report By Item")) return partyItemTable(in);
  if (r == QLatin1String("Sale Purchase By Party Group")) return partyGroupTable(in);
  if (r == QLatin1String("GSTR 1")) return gstr1Table(in);
  if (r == QLatin1String("GSTR 2")) return gstr2Table(in);
  if (oneOf(r, {"GSTR 3 B", "GSTR 3B"})) return gstr3bTable(in);
  if (r == QLatin1String("GSTR 9")) return gstr9Table(in);
  if (oneOf(r, {"Sale Summary By HSN", "SAC Report"})) return hsnTable(in);
  if (oneOf(r, {"Stock summary", "Stock Detail", "Item Detail"})) return stockTable(in, false);
  if (r == QLatin1String("Low Stock Summary")) return stockTable(in, true);
  if (r == QLatin1String("Item Wise Profit And Loss")) return itemProfitTable(in);
  if (oneOf(r, {"Item Category Wise Profit And Loss", "Stock Summary Report By Item Category",
                "Sale/ Purchase Report By Item Category"}))
    return categoryTable(in);
  if (oneOf(r, {"Item Wise Discount", "Discount Report"})) return discountTable(in);
  if (r == QLatin1String("Bank Statement")) return bankAccountsTable(in);
  if (oneOf(r, {"GST Report", "GST Rate Report", "Form No. 27EQ", "TCS Receivable", "TDS Payable", "TDS Receivable"}))
    return rateSlabTable(in);
  if (oneOf(r, {"Expense", "Expense Item Report"})) return expenseTable(in);
  if (r == QLatin1String("Expense Category Report")) return expenseCategoryTable(in);
  if (r == QLatin1String("Sale/ Purchase Orders")) return ordersTable(in);
  if (r == QLatin1String("Sale/ Purchase Order Item")) return orderLinesTable(in);
  if (oneOf(r, {"Loan Accounts", "Loan Statement"})) return loansTable(in);
  // An unknown or misspelt name raises no error but shows the plain sales list, so a typing slip
  // in a name is easy to overlook.
  return salesList(in);
}

// Only some reports have headline figures. Each branch uses the calculation its table uses, so a
// change to that function moves both together.
QList<ReportKpi> getReportKpis(const QString& r, const ReportInputs& in) {
  auto registerKpis = [&](const DocumentView& list, const char* total, const char* paid) {
    const RegisterTotals t = registerTotals(inPeriod(list, in.period));
    // The balance due is worked out as total less paid, 1000 less 600 giving 400, and is not the
    // sum of the balanceDue fields printed in the rows.
    return QList<ReportKpi>{{total, amount(t.grandTotal)},
                            {paid, amount(t.paid)},
                            {"Balance Due", amount(t.grandTotal - t.paid)},
                            {"Total Tax GST", amount(t.tax)}};
  };
  if (r == QLatin1String("Sale")) return registerKpis(*in.sales, "Total Sales", "Total Received");
  if (r == QLatin1String("Purchase")) return registerKpis(*in.purchases, "Total Purchases", "Total Paid");
  if (r == QLatin1String("Profit And Loss")) {
    const ProfitLossReport p = profitAndLoss(in);
    return {{"Gross Sales", amount(p.totalSales)},
            {"COGS", amount(p.costOfGoodsSold)},
            {"Gross Profit", amount(p.grossProfit)},
            {"Net Profit", amount(p.netProfit)}};
  }
  if (r == QLatin1String("Balance Sheet")) {
    const BalanceSheetReport b = balanceSheet(in);
    return {{"Total Assets", amount(b.totalAssets)},
            {"Total Liabilities", amount(b.totalLiabilities)},
            {"Owner Capital / Equity", amount(b.capital)}};
  }
  if (oneOf(r, {"Day book", "All Transactions"})) {
    const DayBook book = dayBook(in);
    return {{"Total Money In", amount(book.totalIn)},
            {"Total Money Out", amount(book.totalOut)},
            {"Net Flow", amount(book.totalIn - book.totalOut)}};
  }
  if (r == QLatin1String("Bill Wise Profit")) {
    // Profit is the difference of the two sums, not a third sum over the entries, so the three
    // amounts always fit together on screen up to rounding.
    const QList<BillWiseProfitEntry> entries = billWise(in);
    double revenue = 0, cost = 0;
    for (const BillWiseProfitEntry& e : entries) {
      revenue += e.revenue;
      cost += e.cost;
    }
    return {{"Invoices Count", QString::number(entries.size())},
            {"Total Revenue", amount(revenue)},
            {"Total Cost", amount(cost)},
            {"Gross Profit", amount(revenue - cost)}};
  }
  // The valuation covers all items for each of these names, so the figures for the low stock
  // report describe the whole stock and not just the rows listed.
  if (oneOf(r, {"Stock summary", "Low Stock Summary", "Stock Detail", "Item Detail"})) {
    const StockValuation v = stockValuation(in);
    return {{"Total Items", QString::number(v.items)},
            {"Purchase Valuation", amount(v.purchaseValue)},
            {"Sales Valuation", amount(v.salesValue)}};
  }
  if (r == QLatin1String("GSTR 9")) {
    // Output tax adds the three net taxes, the same sum the table shows as the total in row 4N.
    const Gstr9ReportData g = periodGstr9(in);
    return {{"Total Turnover (5N)", amount(g.totalTurnover)},
            {"Net Taxable (4N)", amount(g.netTaxableValue)},
            {"Total Output Tax", amount(g.netCgst + g.netSgst + g.netIgst)},
            {"Total ITC Availed (6O)", amount(g.totalEligibleItc())}};
  }
  // An empty list tells the caller that this report has no headline figures; it is not an error.
  return {};
}

// The names offered for choice, built once and returned by reference. Each has a branch in
// getReportTableData(), and one without would silently show the sales list. That function also
// accepts "GSTR 3B" and "Loan Accounts", which are not offered here.
const QStringList& catalogueReportNames() {
  static const QStringList names = {
      "Sale", "Purchase", "Day book", "All Transactions", "Profit And Loss", "Bill Wise Profit", "Sale Aging",
      "Cash flow", "Trial Balance Report", "Balance Sheet",
      "Party Statement", "Party wise Profit & Loss", "All parties", "Party Report By Item", "Sale Purchase By Party",
      "Sale Purchase By Party Group",
      "GSTR 1", "GSTR 2", "GSTR 3 B", "GSTR 9", "Sale Summary By HSN", "SAC Report",
      "Stock summary", "Low Stock Summary", "Stock Detail", "Item Detail", "Item Wise Profit And Loss",
      "Item Category Wise Profit And Loss", "Sale/ Purchase Report By Item Category",
      "Stock Summary Report By Item Category", "Item Wise Discount",
      "Bank Statement", "Discount Report",
      "GST Report", "GST Rate Report", "Form No. 27EQ", "TCS Receivable", "TDS Payable", "TDS Receivable",
      "Expense", "Expense Category Report", "Expense Item Report",
      "Sale/ Purchase Orders", "Sale/ Purchase Order Item",
      "Loan Statement"};
  return names;
}

}  // namespace report_data
