/*
 * Builds the profit and loss statement, the balance sheet, the trial balance and the cash and bank
 * page. The first two are panels of StatementLine entries, put together top to bottom by the small
 * helpers below, with labels in English or Hindi; the other two are plain tables. The accounting
 * itself is done by report_data and ReportEngine, and the code here decides the order, sign and
 * emphasis of what they return. Lines are added through references into a panel, so a panel is
 * moved into the view only when it is complete.
 */
#include "screens/reports/report_view_families.h"

#include "models/shown_date.h"
#include "services/period_gst.h"
#include "services/report_engine.h"

#include <QHash>

#include <cmath>

namespace zelk::report_views {

namespace {

using Kind = StatementLine::Kind;

// The statement's label in the chosen language.
struct Labels {
  bool hindi;
  QString operator()(const char* english, const char* hindiText) const {
    // The literals are UTF-8 bytes, which the Hindi text needs decoded as such.
    return QString::fromUtf8(hindi ? hindiText : english);
  }
};

// positive has three states: true, false, and unset for a line that is neither gain nor deduction.
// The value is stored as given, so the caller negates what is to be taken off.
StatementLine line(const QString& label, double value, std::optional<bool> positive = std::nullopt,
                   bool bold = false, bool large = false) {
  StatementLine l;
  l.label = label;
  l.amount = value;
  l.positive = positive;
  l.bold = bold;
  l.large = large;
  return l;
}

// The kind defaults to a section heading; the grey notes and subtitles inside a section pass
// Kind::subheading. The amount is left at its default.
StatementLine heading(const QString& label, const QColor& colour, Kind kind = Kind::heading) {
  StatementLine l;
  l.kind = kind;
  l.label = label;
  l.colour = colour;
  return l;
}

// For dividers and gaps, which carry only their kind.
StatementLine rule(Kind kind) {
  StatementLine l;
  l.kind = kind;
  return l;
}

// A balance or a net figure (a profit, the GST owed less the credit) shows with its sign: a
// negative one is a fact the reader must see, not one the colour alone tells.
StatementLine signedLine(const QString& label, double value, bool bold = false,
                         std::optional<bool> positive = std::nullopt) {
  // Here bold comes before positive, the reverse of line(). Both accept a bool, so arguments in
  // the wrong order still compile and swap weight for tone.
  StatementLine l = line(label, value, positive, bold);
  l.withSign = true;
  return l;
}

}  // namespace

ReportView profitAndLossView(const ReportInputs& in, const ReportViewOptions& options) {
  const Labels l{options.hindi};
  ReportView v;
  // All five lists that feed the statement are checked, as an entry left out of any of them would
  // shift the profit.
  v.notice = unreadableNotice(in, {in.sales, in.purchases, in.expenses, in.saleReturns, in.purchaseReturns});
  const ProfitLossReport r = report_data::profitAndLoss(in);
  // GST is fetched apart from the profit because it is shown in its own section and enters no
  // profit line here.
  const PeriodGst gst = report_data::periodGst(in);
  v.figures = {
      {l("Gross Sales Revenue", "सकल बिक्री आय"), amount(r.totalSales), report_colours::navy()},
      {l("Cost of Goods (COGS)", "माल की लागत (COGS)"), amount(r.costOfGoodsSold), report_colours::amber()},
      {l("Gross Profit", "सकल लाभ"), amount(r.grossProfit),
       r.grossProfit >= 0 ? report_colours::blue() : report_colours::red()},
      {l("Net Profit", "शुद्ध लाभ"), amount(r.netProfit),
       r.netProfit >= 0 ? report_colours::green() : report_colours::darkRed()},
  };
  StatementPanel p;
  p.objectName = QStringLiteral("reports:statement:pnl");
  p.title = l("Trading & Profit / Loss Statement", "ट्रेडिंग व लाभ-हानि विवरण");
  p.titleColour = report_colours::navy();
  // The badge uses the net margin, not the gross one, and a margin of exactly 0 is green.
  p.badge = l("Margin", "मार्जिन") + QStringLiteral(": ") + percent(r.netMarginPercent);
  p.badgeColour = r.netMarginPercent >= 0 ? report_colours::green() : report_colours::red();
  const bool grossUp = r.grossProfit >= 0;
  // s refers into p, so it must not be used once p has been moved into the view at the end.
  auto& s = p.lines;
  s.push_back(heading(l("I. TRADING ACCOUNT (Gross Margin)", "I. ट्रेडिंग खाता (सकल लाभ)"), report_colours::navy()));
  s.push_back(line(l("Total Sales Invoices", "कुल बिक्री बिल"), r.totalSales, true));
  // Returns are held as a positive figure and shown negated: 500 of returns gives a line of -500.
  // Without returns the line is left out.
  if (r.saleReturns > 0)
    s.push_back(line(l("Less: Sales Returns & Credit Notes", "घटाएं: बिक्री वापसी व क्रेडिट नोट"), -r.saleReturns, false));
  // The test is for not 0 because round-off can go either way: 12 is marked as a gain, -0.40 as a
  // deduction, and both must be shown for the lines to explain net sales.
  if (r.salesCharges != 0)
    s.push_back(line(l("Add: Charges and round-off on sales (no GST)", "जोड़ें: बिक्री पर शुल्क व राउंड-ऑफ (बिना जीएसटी)"),
                     r.salesCharges, r.salesCharges > 0));
  // A subtotal, so it is bold and has no tone of its own.
  s.push_back(line(l("Net Sales Revenue", "शुद्ध बिक्री आय"), r.netSales, std::nullopt, true));
  s.push_back(heading(l("Cost of Goods Sold (COGS):", "माल की लागत (COGS):"), report_colours::grey(), Kind::subheading));
  // Stock lines appear only above 0; the purchases line below stays even at 0.
  if (r.openingStock > 0) s.push_back(line(l("Opening Stock Value", "शुरुआती स्टॉक मूल्य"), r.openingStock, true));
  s.push_back(line(l("Add: Net Purchases of Merchandise", "जोड़ें: शुद्ध माल खरीद"), r.netPurchases, true));
  if (r.directExpenses > 0)
    s.push_back(line(l("Add: Direct Expenses (Freight, Labor, Factory)", "जोड़ें: प्रत्यक्ष खर्च (भाड़ा, मजदूरी)"),
                     r.directExpenses, true));
  // Unsold stock is not a cost of this period's sales, so it is taken off. Opening 200, purchases
  // 900 and closing 300 leave 800, before any direct expenses.
  if (r.closingStock > 0)
    s.push_back(line(l("Less: Closing Stock Value", "घटाएं: अंतिम स्टॉक मूल्य"), -r.closingStock, false));
  // The two flags are positive = false and bold = true: a total, shown negated because it is
  // deducted from net sales.
  s.push_back(line(l("Total Cost of Goods Sold (COGS)", "कुल माल की लागत (COGS)"), -r.costOfGoodsSold, false, true));
  // The note has no amount, so it goes in as a subheading, and only when there is something to
  // say.
  if (const QString note = report_data::costOfGoodsNote(r); !note.isEmpty())
    s.push_back(heading(note, report_colours::grey(), Kind::subheading));
  s.push_back(rule(Kind::divider));
  s.push_back(signedLine(l("GROSS PROFIT (Net Sales - COGS)", "सकल लाभ (Gross Profit)"), r.grossProfit, true, grossUp));
  s.push_back(heading(l("II. PROFIT & LOSS ACCOUNT (Net Margin)", "II. लाभ-हानि खाता (शुद्ध लाभ)"),
                      report_colours::navy()));
  // Carries the gross profit into the second section, with the same tone but not bold, so that
  // section adds up by itself.
  s.push_back(signedLine(l("Gross Profit b/f", "सकल लाभ आगे लाया गया"), r.grossProfit, false, grossUp));
  s.push_back(line(l("Less: Indirect Operating Expenses (Office, Salaries, Tea, Electricity)",
                     "घटाएं: अप्रत्यक्ष परिचालन खर्च (कार्यालय, वेतन आदि)"),
                   -r.indirectExpenses, false));
  s.push_back(rule(Kind::thickDivider));
  // Kept in a variable because signedLine() has no parameter for the large size, which only this
  // line uses.
  StatementLine net = signedLine(l("NET PROFIT (Gross Profit - Expenses)", "शुद्ध लाभ (Net Profit)"), r.netProfit, true,
                                 r.netProfit >= 0);
  net.large = true;
  s.push_back(net);
  s.push_back(heading(l("III. GST (neither income nor expense)", "III. जीएसटी (न आय, न खर्च)"), report_colours::navy()));
  // Tax collected is marked as not positive because it is owed onward; tax paid, next, is positive
  // because it is a credit.
  s.push_back(line(l("GST collected on sales, less credit notes (owed)", "बिक्री पर वसूला जीएसटी (देय)"), gst.collected,
                   false));
  s.push_back(line(l("GST paid on purchases and expenses, less debit notes (credit)",
                     "खरीद व खर्च पर चुकाया जीएसटी (क्रेडिट)"),
                   gst.paid, true));
  // The sign matters here: 1800 collected and 2000 paid give -200, a credit rather than a payment
  // due. No tone is set.
  s.push_back(signedLine(l("Net GST (collected - paid)", "शुद्ध जीएसटी"), gst.collected - gst.paid, true));
  v.panels.push_back(std::move(p));
  return v;
}

ReportView balanceSheetView(const ReportInputs& in, const ReportViewOptions& options) {
  const Labels l{options.hindi};
  ReportView v;
  // A balance sheet is a position, not a movement: the balances are taken as they stand and
  // in.period is not used.
  const BalanceSheetReport r = ReportEngine::calculateBalanceSheet(*in.bankAccounts, *in.items, *in.loanAccounts,
                                                                   *in.parties, in.cashBalance);
  v.figures = {{l("Total Assets", "कुल संपत्ति"), amount(r.totalAssets), report_colours::green()},
               {l("Total Liabilities", "कुल देनदारी"), amount(r.totalLiabilities), report_colours::red()},
               {l("Owner Capital / Net Worth", "पूंजी / नेट वर्थ"), amount(r.capital),
                r.capital >= 0 ? report_colours::navy() : report_colours::red()}};
  StatementPanel assets;
  assets.objectName = QStringLiteral("reports:statement:assets");
  auto& a = assets.lines;
  a.push_back(heading(l("ASSETS", "संपत्ति"), report_colours::green()));
  a.push_back(rule(Kind::divider));
  // The balances go through signedLine() so that, say, cash below zero is seen as negative.
  a.push_back(signedLine(l("Cash in Hand", "हाथ में नकद"), r.cashInHand));
  a.push_back(signedLine(l("Bank Account Balances", "बैंक खाता शेष"), r.bankBalance));
  a.push_back(signedLine(l("Sundry Debtors (Accounts Receivable)", "देनदार (लेने योग्य राशि)"), r.receivables));
  a.push_back(signedLine(l("Closing Stock Inventory (At Cost)", "अंतिम स्टॉक सूची (लागत पर)"), r.stockValue));
  a.push_back(signedLine(l("Loans Given & Advances", "दिए गए ऋण व अग्रिम"), r.loansGiven));
  a.push_back(rule(Kind::thickDivider));
  a.push_back(signedLine(l("TOTAL ASSETS", "कुल संपत्ति"), r.totalAssets, true));

  StatementPanel liabilities;
  liabilities.objectName = QStringLiteral("reports:statement:liabilities");
  auto& b = liabilities.lines;
  b.push_back(heading(l("LIABILITIES & CAPITAL", "देनदारी व पूंजी"), report_colours::red()));
  b.push_back(rule(Kind::divider));
  b.push_back(signedLine(l("Sundry Creditors (Accounts Payable)", "लेनदार (देय राशि)"), r.payables));
  // Overdrafts have their own line among the liabilities, left out when there are none.
  if (r.overdrafts > 0) b.push_back(signedLine(l("Bank Overdraft (OD Accounts)", "बैंक ओवरड्राफ्ट"), r.overdrafts));
  b.push_back(signedLine(l("Loans Taken & Borrowings", "लिए गए ऋण व उधार"), r.loansTaken));
  b.push_back(rule(Kind::divider));
  b.push_back(signedLine(l("Total External Liabilities", "कुल बाहरी देनदारी"), r.totalLiabilities, true));
  b.push_back(rule(Kind::gap));
  // Capital can fall below zero when more is owed than owned; its tone and the figure at the top
  // then turn together.
  b.push_back(signedLine(l("Owner Equity / Capital (Assets - Liabilities)", "मालिक पूंजी (संपत्ति - देनदारी)"),
                         r.capital, true, r.capital >= 0));
  b.push_back(rule(Kind::thickDivider));
  // Added up here from the two parts above instead of repeating the assets total: liabilities of
  // 300 and capital of 200 give 500, to be compared with the total on the other side.
  b.push_back(signedLine(l("TOTAL LIABILITIES & EQUITY", "कुल देनदारी व पूंजी"), r.totalLiabilities + r.capital, true));
  v.panels.push_back(std::move(assets));
  v.panels.push_back(std::move(liabilities));
  // A compact page turns the side-by-side layout off.
  v.panelsSideBySide = !options.compact;
  return v;
}

ReportView trialBalanceView(const ReportInputs& in) {
  // The shared trial balance names its heads for the printed table; the view words some fuller.
  static const QHash<QString, QString> viewHeads = {
      {"Sundry Debtors (Receivables)", "Sundry Debtors (Accounts Receivable)"},
      {"Sundry Creditors (Payables)", "Sundry Creditors (Accounts Payable)"},
      {"Sales Returns Account", "Sales Returns / Credit Notes Account"},
      {"Purchase Returns Account", "Purchase Returns / Debit Notes Account"},
      {"Direct Expenses", "Direct Expenses Account"},
      {"Indirect Expenses", "Indirect Expenses Account"},
      {"Drawings Account", "Drawings Account (Owner Withdrawals)"},
  };
  ReportView v;
  report_data::TrialBalance tb = report_data::trialBalance(in);
  // The total is read before the rows are moved out of tb.
  const QString title = QStringLiteral("Trial Balance As of Today (Total Debit: ") + amount(tb.debitTotal) + u')';
  v.tables.push_back(table(title, {"Account Ledger Head", "Debit Balance (₹)", "Credit Balance (₹)"}, std::move(tb.rows),
                           [](const report_data::TrialBalanceRow& r) {
                             // Each head has one amount and a debit flag, so one column is filled
                             // and the other gets a dash. An amount of 0 or less gives a dash in
                             // both.
                             const bool shows = r.amount > 0;
                             // A head missing from the map keeps its own name, so new heads need
                             // no entry there. The map is static, so the lambda reads it without a
                             // capture.
                             return QStringList{viewHeads.value(r.head, r.head),
                                                r.debit && shows ? amount(r.amount) : QStringLiteral("-"),
                                                !r.debit && shows ? amount(r.amount) : QStringLiteral("-")};
                           }));
  return v;
}


ReportView cashFlowView(const ReportInputs& in) {
  ReportView v;
  double bank = 0;
  // Only balances above zero count as liquid money: accounts of 5000 and -2000 give 5000, not
  // 3000. These are current balances, whatever period is chosen.
  for (const BankAccount& a : *in.bankAccounts)
    if (a.currentBalance > 0) bank += a.currentBalance;
  v.figures = {{"Cash In Hand", amount(in.cashBalance), report_colours::green()},
               {"Total Bank Balances", amount(bank), report_colours::blue()},
               {"Total Liquid Cash & Bank", amount(in.cashBalance + bank), report_colours::navy()}};
  // The period limits only the movements. The pointers lead into the inputs' own list, which must
  // stay unchanged while the rows are in use.
  std::vector<const BankTransaction*> moves;
  for (const BankTransaction& tx : *in.bankTransactions)
    if (in.period.includes(tx.date)) moves.push_back(&tx);
  const QString title = counted(QStringLiteral("Cash & Bank Movements"), static_cast<qsizetype>(moves.size()),
                                QStringLiteral("Transactions"));
  v.tables.push_back(table(title, {"Date", "Type", "Party / Account", "Reference", "Amount"}, std::move(moves),
                           [](const BankTransaction* tx) {
                             // Amounts are shown as stored, beside the type that tells what kind
                             // of movement each one is.
                             return QStringList{shownDate(tx->date), bankTxTypeLabel(tx->type), report_cells::orDash(tx->partyName),
                                                report_cells::orDash(tx->referenceNumber), amount(tx->amount)};
                           }));
  return v;
}

}  // namespace zelk::report_views
