/*
 * Builds test data for the books and reads it back, so that a test can hold what the store wrote
 * against a second calculation. Some builders insert through DBHelper and act on its active
 * company, others only fill a struct that the test posts itself. The readers go straight to the
 * tables with SQL. ledgerDisagreements ties it together by recomputing balances from opening
 * balances, documents, payment links and passbook rows. The posting rules are therefore written
 * out a second time here, and a rule changed in the store has to change here too.
 */
#include "posting_fixture.h"

#include <cmath>
#include <sstream>

namespace zelk::test {

namespace {

sql::Connection& db() { return DBHelper::instance().database(); }

// A value that is not a number, such as a NULL column, reads as 0, so a caller cannot tell a
// missing value from a real zero.
double number(const RowMap& value) { return value.is_number() ? value.get<double>() : 0.0; }

// Types outside this list count as money going out in expectedAccountBalance, unknown names
// included. A deposit of 70 adds 70, an adjustment of 70 subtracts it.
bool addsMoney(const std::string& type) {
  return type == "deposit" || type == "transferIn" || type == "paymentIn" || type == "sale";
}

}  // namespace

qint64 addItem(const QString& name, double stock) {
  Item item;
  item.name = name;
  item.stockQuantity = stock;
  item.salePrice = 100;
  return DBHelper::instance().insertItem(item);
}

qint64 addParty(const QString& name, double opening, PartyType type) {
  Party party;
  party.name = name;
  party.type = type;
  party.openingBalance = opening;
  party.currentBalance = opening;
  return DBHelper::instance().insertParty(party);
}

qint64 addAccount(const QString& displayName, const QString& bankName, double opening, bool printed) {
  BankAccount account;
  account.accountDisplayName = displayName;
  account.bankName = bankName;
  account.openingBalance = opening;
  account.currentBalance = opening;
  account.printDetailsInInvoice = printed;
  account.createdAt = QStringLiteral("2026-01-01");
  return DBHelper::instance().insertBankAccount(account);
}

// An existing company keeps its row as it is. The choice stays in the shared DBHelper, so
// everything built afterwards lands in this company until the next call.
void useCompany(qint64 company) {
  db().execute(
      "INSERT OR IGNORE INTO businesses (id, name, phone, state, invoicePrefix, terms) VALUES (?, ?, '', 'Goa', 'INV-', '')",
      {company, "Company " + std::to_string(company)});
  DBHelper::instance().setActiveBusinessId(company);
}

InvoiceItem lineOf(std::optional<qint64> itemId, double quantity, double total) {
  InvoiceItem line;
  line.itemId = itemId;
  line.itemName = QStringLiteral("Line");
  line.quantity = quantity;
  // Guards the division: 3 pieces for 900 cost 300 each, while a line of zero quantity gets the
  // price 0.
  line.unitPrice = quantity != 0 ? total / quantity : 0;
  line.totalAmount = total;
  return line;
}

Invoice documentOf(InvoiceType type, const QString& number, std::optional<qint64> partyId, double total, double paid,
                   PaymentMode mode, std::vector<InvoiceItem> lines) {
  Invoice doc;
  doc.type = type;
  doc.invoiceNumber = number;
  doc.partyId = partyId;
  doc.partyName = QStringLiteral("Party");
  doc.date = QStringLiteral("2026-04-01");
  doc.subtotal = total;
  doc.grandTotal = total;
  doc.paidAmount = paid;
  doc.balanceDue = total - paid;
  doc.paymentMode = mode;
  doc.items = std::move(lines);
  return doc;
}

// Order and duplicates are kept, because the store spends a payment on its links in the order
// given.
RowList allocations(const std::vector<std::pair<qint64, double>>& links) {
  RowList list;
  for (const auto& [id, amount] : links) list.push_back(RowMap{{"invoiceId", id}, {"amount", amount}});
  return list;
}

double stockOf(qint64 itemId) {
  return number(db().queryOne("SELECT stockQuantity FROM items WHERE id = ?", {itemId})["stockQuantity"]);
}

double balanceOf(qint64 partyId) {
  return number(db().queryOne("SELECT currentBalance FROM parties WHERE id = ?", {partyId})["currentBalance"]);
}

double accountBalance(qint64 accountId) {
  return number(db().queryOne("SELECT currentBalance FROM bank_accounts WHERE id = ?", {accountId})["currentBalance"]);
}

RowMap documentRow(qint64 id) { return db().queryOne("SELECT * FROM invoices WHERE id = ?", {id}); }

RowList rowsLinkedTo(const std::string& table, qint64 invoiceId) {
  return db().query("SELECT * FROM " + table + " WHERE linkedInvoiceId = ? ORDER BY id", {invoiceId});
}

// Reads the first column of the first row whatever its name, so the query should select a single
// number. A fractional sum loses its fraction here.
long long countOf(const std::string& query, const std::vector<RowMap>& params) {
  return db().queryOne(query, params).begin()->get<long long>();
}

double expectedPartyBalance(qint64 partyId) {
  double balance = number(db().queryOne("SELECT openingBalance FROM parties WHERE id = ?", {partyId})["openingBalance"]);
  // Sums the links of all payments, not just this party's; a document without links gets 0 from
  // the map lookup below.
  std::map<long long, double> allocated;
  for (const auto& link : db().query("SELECT paymentInvoiceId, amount FROM payment_links")) {
    if (number(link["amount"]) > 0) allocated[link["paymentInvoiceId"].get<long long>()] += number(link["amount"]);
  }
  for (const auto& doc : db().query("SELECT * FROM invoices WHERE partyId = ? AND COALESCE(isCancelled, 0) = 0",
                                    {partyId})) {
    const std::string type = doc["type"].get<std::string>();
    const double paid = number(doc["paidAmount"]);
    const double sum = allocated[doc["id"].get<long long>()];
    // Of 500 paid with 300 allocated, 200 is left; with 600 allocated, 0 and not -100; an
    // allocation of 0.0005 is below the threshold and leaves the full 500. The allocated part must
    // not count again, since it has already lowered the due of the bill it settled.
    const double rest = sum > 0.001 ? std::min(std::max(paid - sum, 0.0), paid) : paid;
    if (type == "sale" || type == "purchaseReturn") balance += number(doc["balanceDue"]);
    if (type == "saleReturn" || type == "purchase") balance -= number(doc["balanceDue"]);
    if (type == "paymentIn") balance -= rest;
    if (type == "paymentOut") balance += rest;
  }
  return balance;
}

double expectedAccountBalance(qint64 accountId) {
  double balance =
      number(db().queryOne("SELECT openingBalance FROM bank_accounts WHERE id = ?", {accountId})["openingBalance"]);
  for (const auto& row : db().query("SELECT type, amount FROM bank_transactions WHERE bankAccountId = ?", {accountId})) {
    balance += addsMoney(row["type"].get<std::string>()) ? number(row["amount"]) : -number(row["amount"]);
  }
  return balance;
}

std::vector<std::string> ledgerDisagreements() {
  std::vector<std::string> faults;
  for (const auto& row : db().query("SELECT id, currentBalance FROM parties")) {
    const qint64 id = row["id"].get<qint64>();
    const double expected = expectedPartyBalance(id);
    // Both figures are sums of doubles added up in different orders, so they may differ in their
    // last digits.
    if (std::abs(expected - number(row["currentBalance"])) > 1e-6) {
      std::ostringstream out;
      out << "party " << id << ": stored " << number(row["currentBalance"]) << ", books say " << expected;
      faults.push_back(out.str());
    }
  }
  for (const auto& row : db().query("SELECT id, currentBalance FROM bank_accounts")) {
    const qint64 id = row["id"].get<qint64>();
    const double expected = expectedAccountBalance(id);
    if (std::abs(expected - number(row["currentBalance"])) > 1e-6) {
      std::ostringstream out;
      out << "account " << id << ": stored " << number(row["currentBalance"]) << ", rows say " << expected;
      faults.push_back(out.str());
    }
  }
  return faults;
}

}  // namespace zelk::test
