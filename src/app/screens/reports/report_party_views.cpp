#include "screens/reports/report_view_families.h"

#include <cmath>

namespace zelk::report_views {

namespace {

QString typeCaps(const Party& p) { return report_cells::enumName(partyTypeName(p.type)); }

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
  const std::optional<report_data::PartyStatement> statement =
      in.selectedPartyId ? report_data::partyStatement(in) : std::nullopt;
  if (!statement) {
    // No party chosen, or none left to show: the balances of every party.
    v.partyChoice = partyChoice(in, QStringLiteral("Filter Party: "), std::nullopt);
    std::vector<const Party*> parties;
    for (const Party& p : *in.parties) parties.push_back(&p);
    const QString title = counted(QStringLiteral("Party Outstanding Ledger Balances"), static_cast<qsizetype>(parties.size()));
    v.tables.push_back(table(title,
                             {"Party Name", "Type", "Phone", "GSTIN", "Opening Balance", "Current Balance", "Status"},
                             std::move(parties), [](const Party* p) {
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
  std::vector<party_ledger::LedgerRow> rows;
  for (const party_ledger::LedgerRow& row : statement->ledger.rows)
    if (!row.document.isCancelled) rows.push_back(row);
  // The closing balance is the ledger's last running balance, so the two never disagree.
  const double closing = statement->ledger.closingBalance;
  v.figures = {{"Opening Balance", amount(party.openingBalance), report_colours::navy()},
               {"Closing Balance", amount(std::abs(closing)), closing >= 0 ? report_colours::green() : report_colours::red()},
               {"Total Transactions", QString::number(rows.size()), report_colours::blue()}};
  const QString title = QStringLiteral("Party Statement: ") + party.name +
                        counted(QString(), static_cast<qsizetype>(rows.size()), QStringLiteral("entries"));
  v.tables.push_back(table(title,
                           {"Date", "Type", "Voucher / Bill No.", "Bill Value", "Received", "Paid", "Balance Due",
                            "Running Balance"},
                           std::move(rows), [](const party_ledger::LedgerRow& row) {
                             const party_ledger::LedgerDocument& d = row.document;
                             QString received = QStringLiteral("-"), paid = QStringLiteral("-");
                             const double payment = d.paidAmount > 0 ? d.paidAmount : d.grandTotal;
                             switch (d.type) {
                               case InvoiceType::sale: received = amount(std::max(d.paidAmount, 0.0)); break;
                               case InvoiceType::paymentIn: received = amount(payment); break;
                               case InvoiceType::purchase: paid = amount(std::max(d.paidAmount, 0.0)); break;
                               case InvoiceType::paymentOut: paid = amount(payment); break;
                               default: break;
                             }
                             return QStringList{d.date,  report_cells::enumName(invoiceTypeName(d.type)),
                                                d.invoiceNumber, amount(d.grandTotal),
                                                received, paid, amount(d.balanceDue), amount(row.running)};
                           }));
  return v;
}

ReportView partyProfitView(const ReportInputs& in) {
  ReportView v;
  v.notice = unreadableNotice(in, {in.sales});
  std::vector<report_data::PartyProfit> parties = report_data::profitByParty(in);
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
