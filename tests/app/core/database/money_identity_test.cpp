#include "core/database/money_identity.h"

#include "books_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using zelk::test::scalar;

std::multiset<std::string> identities(sql::Connection& books) {
  std::multiset<std::string> out;
  for (const char* table : money_identity::kTables)
    for (const auto& row : books.query(std::string("SELECT uid FROM ") + table)) out.insert(row["uid"].get<std::string>());
  return out;
}

// Two PCs' copies of the same books from before the identities (one restored from the
// other's file, say), the second with its company under another id and its rows stored in
// another order: the same rows get the same identities on both, so that their first merge
// does not count the same money twice.
TEST(MoneyIdentity, CopiesOfOneOldFileGiveTheirRowsTheSameIdentities) {
  sql::Connection first{":memory:"}, second{":memory:"};
  auto fill = [](sql::Connection& books, bool reversed) {
    zelk::test::createBooksSchema(books);
    if (reversed) books.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('x', '', 'Delhi', 'I', '')");
    books.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('Sharma Traders', '', 'Delhi', 'INV-', '')");
    books.exec("INSERT INTO bank_accounts (accountDisplayName, bankName, accountNumber, createdAt, business_id) "
               "VALUES ('SBI', 'SBI', '111', 'd', (SELECT MAX(id) FROM businesses))");
    std::vector<std::string> rows{
        "INSERT INTO cash_transactions (type, amount, partyName, date, description, business_id) VALUES ('cash_in', 100, "
        "'Cash Added', '2026-02-01', 'counted', (SELECT MAX(id) FROM businesses))",
        // Two alike adjustments of one day are two rows, each with an identity of its own.
        "INSERT INTO cash_transactions (type, amount, partyName, date, description, business_id) VALUES ('cash_out', 5, "
        "'Cash Reduced', '2026-02-01', 'tea', (SELECT MAX(id) FROM businesses))",
        "INSERT INTO cash_transactions (type, amount, partyName, date, description, business_id) VALUES ('cash_out', 5, "
        "'Cash Reduced', '2026-02-01', 'tea', (SELECT MAX(id) FROM businesses))",
        "INSERT INTO bank_transactions (bankAccountId, type, partyName, date, amount, notes, business_id) VALUES "
        "((SELECT MAX(id) FROM bank_accounts), 'transferOut', 'Transfer to Petty', '2026-02-01', 30, '', "
        "(SELECT MAX(id) FROM businesses))"};
    if (reversed) std::swap(rows[0], rows[3]);
    for (const std::string& row : rows) books.exec(row);
  };
  fill(first, false);
  fill(second, true);
  for (sql::Connection* books : {&first, &second}) {
    money_identity::ensureSchema(*books);
    ASSERT_TRUE(money_identity::anyWithout(*books));
    EXPECT_EQ(money_identity::backfill(*books), 4);
    EXPECT_FALSE(money_identity::anyWithout(*books));
  }
  const std::multiset<std::string> given = identities(first);
  EXPECT_EQ(given, identities(second));
  EXPECT_EQ(std::set<std::string>(given.begin(), given.end()).size(), 4u);

  // From then on a new row gets a fresh identity of its own.
  first.exec("INSERT INTO cash_transactions (type, amount, partyName, date, description, business_id) VALUES "
             "('cash_out', 5, 'Cash Reduced', '2026-02-01', 'tea', 1)");
  EXPECT_EQ(scalar(first, "SELECT COUNT(DISTINCT uid) FROM cash_transactions"), 4);
  EXPECT_EQ(scalar(first, "SELECT LENGTH(uid) FROM cash_transactions ORDER BY id DESC LIMIT 1"), 32);
}

}  // namespace
