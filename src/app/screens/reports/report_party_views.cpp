/*
 * Builds three party reports as plain data for the screen to show: the statement, the
 * customer-wise profit and the party directory. Each function takes the report inputs and returns
 * a ReportView with one table, made by handing `table` a title, the headers, the rows and a
 * function that turns a row into its cells. The statement has two shapes, the ledger of one party
 * or the balances of all of them, and also fills the party choice that switches between the two.
 * Row counts go into the titles, so each title is made before its rows are moved away.
 */
#include "screens/reports/report_view_families.h"

#include <algorithm>
#include <cmath>

namespace zelk::report_views {

namespace {

QString typeCaps(const Party& p) { return report_cells::enumName(partyTypeName(p.type)); }

// The summary entry comes first and carries no id, which is how choosing it means "no party". A
// party without an id is left out, since its entry could not be told from the summary. `shown`
// follows the same rule: nullopt selects the summary.
PartyChoice partyChoice(const ReportInputs& in, const QString& label, std::optional<qint64> shown) {
  PartyChoice c;
  c.label = label;
  c.entries.emplace_back(QStringLiteral("All Parties (Summary)"), std::nullopt);
  for (const Party& p : *in.parties)
    if (p.id) c.entries.emplace_back(p.name + QStringLiteral(" (") + partyTypeName(p.type) + u')', p.id);
  c.selected = shown;
  return c;
}

}  // namespace

ReportView partyStatementView(const ReportInputs& in) {
  ReportView v;
  // No selected id and no answer from `partyStatement` end in the same empty optional, so the one
  // test below covers both and falls back to the summary.
  const std::optional<report_data::PartyStatement> statement =
      in.selectedPartyId ? report_data::partyStatement(in) : std::nullopt;
  if (!statement) {
    // No party chosen, or none left to show: the balances of every party.
    v.partyChoice = partyChoice(in, QStringLiteral("Filter Party: "), std::nullopt);
    std::vector<const Party*> parties;
    for (const Party& p : *in.parties) parties.push_back(&p);
    // Counted in a statement of its own: C++ does not fix the order in which arguments are
    // evaluated, so a size read inside the call below could come after the move.
    const QString title = counted(QStringLiteral("Party Outstanding Ledger Balances"), static_cast<qsizetype>(parties.size()));
    v.tables.push_back(table(title,
                             {"Party Name", "Type", "Phone", "GSTIN", "Opening Balance", "Current Balance", "Status"},
                             std::move(parties), [](const Party* p) {
                               // The current balance is shown without its sign, so this column
                               // alone tells the direction: -500 appears as 500 with "To Pay
                               // (Creditor)". The opening balance keeps its sign.
                               const QString status = p->currentBalance > 0   ? QStringLiteral("To Receive (Debtor)")
                                                      : p->currentBalance < 0 ? QStringLiteral("To Pay (Creditor)")
                                                                              : QStringLiteral("Settled");
                               return QStringList{p->name, typeCaps(*p), p->phone, report_cells::orDash(p->gstin),
                                                  amount(p->openingBalance), amount(std::abs(p->currentBalance)),
                                                  status};
                             }));
    return v;
  }
  const Party& party = *statement->party;
  v.partyChoice = partyChoice(in, QStringLiteral("Party: "), party.id);
  // Cancelled documents stay listed, marked; they count in no figure.
  std::vector<party_ledger::LedgerRow> rows = statement->ledger.rows;
  // Must run before the rows are moved into the table. With five rows, one of them cancelled, the
  // figure says 4 while the table title counts 5 entries.
  const auto inFigures = std::count_if(rows.begin(), rows.end(),
                                       [](const party_ledger::LedgerRow& row) { return !row.document.isCancelled; });
  // The closing balance is the ledger's last running balance, so the two never disagree.
  const double closing = statement->ledger.closingBalance;
  // The closing figure drops its sign and lets the colour carry it: green from zero upwards, red
  // below.
  v.figures = {{"Opening Balance", amount(party.openingBalance), report_colours::navy()},
               {"Closing Balance", amount(std::abs(closing)), closing >= 0 ? report_colours::green() : report_colours::red()},
               {"Total Transactions", QString::number(inFigures), report_colours::blue()}};
  const QString title = QStringLiteral("Party Statement: ") + party.name +
                        counted(QString(), static_cast<qsizetype>(rows.size()), QStringLiteral("entries"));
  v.tables.push_back(table(title,
                           {"Date", "Type", "Voucher / Bill No.", "Bill Value", "Received", "Paid", "Balance Due",
                            "Running Balance"},
                           std::move(rows), report_data::partyStatementCells));
  return v;
}

ReportView partyProfitView(const ReportInputs& in) {
  ReportView v;
  v.notice = unreadableNotice(in, {in.sales});
  std::vector<report_data::PartyProfit> parties = report_data::profitByParty(in);
  // The size is read here because `parties` is given up to the table in the next statement.
  const QString title = counted(QStringLiteral("Customer-Wise Profit & Loss Analysis"),
                                static_cast<qsizetype>(parties.size()), QStringLiteral("Customers"));
  v.tables.push_back(table(title,
                           {"Customer Name", "Bills Count", "Sales Revenue", "Cost of Goods", "Gross Profit", "Margin %"},
                           std::move(parties), [](const report_data::PartyProfit& p) {
                             return QStringList{p.partyName,          QString::number(p.billsCount),
                                                amount(p.salesRevenue), amount(p.costOfGoods),
                                                amount(p.grossProfit()), percent(p.marginPercent())};
                           }));
  return v;
}

ReportView partySummaryView(const ReportInputs& in) {
  ReportView v;
  // Takes all parties, even those without an id that the statement's picker leaves out, and
  // ignores the selected party. The rows are pointers into `in.parties`, so that list has to stay
  // unchanged while they are in use.
  std::vector<const Party*> parties;
  for (const Party& p : *in.parties) parties.push_back(&p);
  const QString title =
      counted(QStringLiteral("Party Summary Directory"), static_cast<qsizetype>(parties.size()), QStringLiteral("Parties"));
  v.tables.push_back(table(title,
                           {"Name", "Type", "Phone", "GSTIN", "Opening Balance", "Current Balance", "Action Status"},
                           std::move(parties), [](const Party* p) {
                             const QString status = p->currentBalance > 0   ? QStringLiteral("Receivable")
                                                    : p->currentBalance < 0 ? QStringLiteral("Payable")
                                                                            : QStringLiteral("Clear");
                             return QStringList{p->name, typeCaps(*p), p->phone, report_cells::orDash(p->gstin),
                                                amount(p->openingBalance), amount(std::abs(p->currentBalance)), status};
                           }));
  return v;
}

}  // namespace zelk::report_views
