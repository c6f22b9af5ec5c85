#pragma once

#include "core/database/db_helper.h"

#include <map>
#include <string>
#include <vector>

namespace zelk::test {

// Small builders of the books for posting tests: each writes through the store, in the
// active company, and answers the new id.
qint64 addItem(const QString& name, double stock);
qint64 addParty(const QString& name, double opening = 0, PartyType type = PartyType::customer);
qint64 addAccount(const QString& displayName, const QString& bankName, double opening, bool printed = false);
// Makes the company exist (when missing) and active.
void useCompany(qint64 company);

InvoiceItem lineOf(std::optional<qint64> itemId, double quantity, double total = 0);
Invoice documentOf(InvoiceType type, const QString& number, std::optional<qint64> partyId, double total,
                   double paid, PaymentMode mode = PaymentMode::cash, std::vector<InvoiceItem> lines = {});
RowList allocations(const std::vector<std::pair<qint64, double>>& links);

double stockOf(qint64 itemId);
double balanceOf(qint64 partyId);
double accountBalance(qint64 accountId);
RowMap documentRow(qint64 id);
RowList rowsLinkedTo(const std::string& table, qint64 invoiceId);
long long countOf(const std::string& query, const std::vector<RowMap>& params = {});

// The stored party balance recomputed from scratch from the documents and allocations.
double expectedPartyBalance(qint64 partyId);
// The account's opening balance plus every passbook row by the in/out rule.
double expectedAccountBalance(qint64 accountId);
// Every party and every account of every company whose stored balance disagrees with the
// books, as readable lines; empty when all agree.
std::vector<std::string> ledgerDisagreements();

}  // namespace zelk::test
