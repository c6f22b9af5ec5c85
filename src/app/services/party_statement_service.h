#pragma once

#include "models/business.h"
#include "models/party.h"
#include "services/party_ledger.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// A party's statement from its ledger, as CSV and as PDF. The rows carry the ledger's running
// balances: a statement of filtered rows hides rows but never recomputes a balance.
namespace party_statement {

// `listed` as the ledger view lists them (newest first, possibly filtered); `closingBalance`
// the ledger's balance over all documents, written on the totals line. Cancelled documents
// are left out.
QString ledgerCsv(const Party& party, const std::vector<party_ledger::LedgerRow>& listed, double closingBalance);

// The A4 statement; `now` is the "Generated" stamp.
QByteArray ledgerPdf(const Party& party, const std::vector<party_ledger::LedgerRow>& listed,
                     const std::optional<Business>& business, const QDateTime& now);

// The party detail page's statement: every document of the ledger oldest first, cancelled
// ones included (they move nothing), with the ledger's running balances; no totals line.
QString detailCsv(const Party& party, const party_ledger::Ledger& ledger);
// The detail page's A4 statement of the same rows, with the product's footer on every page;
// `now` gives its date.
QByteArray detailPdf(const Party& party, const party_ledger::Ledger& ledger, const std::optional<Business>& business,
                     const QDateTime& now);
// The detail page's names of the kinds: as the ledger's, but "Expense" and the job work and
// purchase order identifiers in capitals.
QString detailKindName(InvoiceType type);

// Every character but ASCII letters, digits and "_" replaced by "_".
QString safeFileName(const QString& name);
// "Statement_A_B_Traders_7_20250305.csv": the party's id keeps two parties whose names read
// the same once made safe ("भारत" and "ગુજર" both "____") apart.
QString csvFileName(const Party& party, const QDateTime& now);
// "Statement_A_B_Traders_7_20250305_142501.pdf"
QString pdfFileName(const Party& party, const QDateTime& now);
// "Statement_A&B Traders.pdf": the print job carries the name as it is.
QString printJobName(const Party& party);

}  // namespace party_statement
