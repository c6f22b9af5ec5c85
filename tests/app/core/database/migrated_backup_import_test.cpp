/*
 * Runs the import of a migrated backup against books that two companies share and reads the tables
 * back with SQL to see what was replaced, kept or relinked. Each test gets a fresh in-memory
 * database from SetUp, puts together a BackupMigratedData with the small builder functions and
 * passes it through import(), which works for company 1. The returned map tells success, counts
 * and message, while the rows themselves prove the effect. Snapshots of company 2's rows taken
 * before the import must equal the rows found after it.
 */
#include "core/database/migrated_backup_import.h"

#include "books_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using zelk::test::allRows;
using zelk::test::rowCount;
using zelk::test::scalar;

Item item(std::optional<qint64> id, const QString& name) {
  Item i;
  i.id = id;
  i.name = name;
  i.salePrice = 50;
  return i;
}

Party party(std::optional<qint64> id, const QString& name) {
  Party p;
  p.id = id;
  p.name = name;
  return p;
}

// All lines carry the same id 99 and document id 98. The relinking test finds four such lines as
// separate rows under B-1, so the import has to assign both values itself and may not copy them.
InvoiceItem line(std::optional<qint64> itemId, const QString& name) {
  InvoiceItem l;
  l.id = 99;
  l.invoiceId = 98;
  l.itemId = itemId;
  l.itemName = name;
  l.totalAmount = 59;
  return l;
}

Invoice invoice(std::optional<qint64> id, const QString& number, std::optional<qint64> partyId, const QString& partyName,
                std::vector<InvoiceItem> lines = {}) {
  Invoice inv;
  inv.id = id;
  inv.invoiceNumber = number;
  inv.partyId = partyId;
  inv.partyName = partyName;
  inv.date = QStringLiteral("2026-03-01");
  inv.grandTotal = 59;
  inv.items = std::move(lines);
  return inv;
}

// Company 1 (active) and company 2 each hold books; company 1's sale N-1 (id 1) is settled
// by payment N-5 (id 5) through a link, with a cash row on the sale and a bank row on the
// payment.
class MigratedBackupImportTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture object for each test, so this connection, and the
  // in-memory database that lives as long as it, is never shared between tests.
  sql::Connection db{":memory:"};
  void SetUp() override {
    zelk::test::createBooksSchema(db);
    zelk::test::fillEveryTable(db);
  }
  // Without a removal callback the import gets an empty one, which is a case of its own: the old
  // bank rows then stay and only lose their link.
  RowMap import(const BackupMigratedData& data, MigratedBackupImport::BankRowRemoval removal = {}) {
    return MigratedBackupImport(db, 1, std::move(removal)).importBackupMigratedData(data);
  }
  // The fixed order by id lets two snapshots be compared as whole lists. The table name is joined
  // into the text because SQL cannot bind a table name as a parameter.
  RowList companyRows(const std::string& table, long long company) {
    return db.query("SELECT * FROM " + table + " WHERE business_id = ? ORDER BY id", {company});
  }
};

TEST_F(MigratedBackupImportTest, ReplacesOnlyTheKindsOfRecordsTheBackupHolds) {
  // The three numbers are what company 1 must hold after the import. It starts with 1 item, 2
  // parties and 7 documents, so a lone imported party takes the parties from 2 to 1, and a lone
  // imported item leaves 1 item, where adding without replacing would give 2.
  struct Case {
    const char* name;
    BackupMigratedData data;
    long long items;
    long long parties;
    long long invoices;
  };
  BackupMigratedData onlyParty;
  onlyParty.parties = {party(std::nullopt, "New party")};
  BackupMigratedData onlyItem;
  onlyItem.items = {item(std::nullopt, "Only item")};
  BackupMigratedData nothing;
  const std::vector<Case> cases = {
      {"a party only", onlyParty, 1, 1, 7},
      {"an item only", onlyItem, 1, 2, 7},
      {"nothing", nothing, 1, 2, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Never committed, so the rows of one case are undone before the next. Otherwise the second
    // case would find 1 party instead of the 2 it expects.
    sql::Transaction scratch(db);
    const auto otherItems = companyRows("items", 2);
    const RowMap result = import(c.data);
    ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
    EXPECT_EQ(rowCount(db, "items") - static_cast<long long>(otherItems.size()), c.items);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM parties WHERE business_id = 1"), c.parties);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoices WHERE business_id = 1"), c.invoices);
    EXPECT_EQ(companyRows("items", 2), otherItems);
  }
}

TEST_F(MigratedBackupImportTest, ReplacedDocumentsTakeTheirLinksAndCashAndBankRowsAlong) {
  const auto otherCompany = std::map<std::string, RowList>{
      {"invoices", companyRows("invoices", 2)}, {"cash_transactions", companyRows("cash_transactions", 2)},
      {"bank_transactions", companyRows("bank_transactions", 2)}};
  BackupMigratedData data;
  // Carried ids 1 and 5 are the ids of the replaced sale and payment.
  data.invoices = {invoice(1, "B-1", std::nullopt, "Walk-in"), invoice(5, "B-2", std::nullopt, "Walk-in")};

  std::vector<long long> removedFor;
  // The callback stands in for the caller's way of removing bank rows. It notes each document id
  // it is given, so the test can check both which documents were announced and in what order.
  const RowMap result = import(data, [&](sql::Connection& c, long long invoiceId) {
    removedFor.push_back(invoiceId);
    c.execute("DELETE FROM bank_transactions WHERE linkedInvoiceId = ?", {invoiceId});
  });
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(result["invoicesImported"], 2);
  // Seven old documents are gone and the two imported ones are all that is left.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoices WHERE business_id = 1"), 2);
  // Sale 1's loyalty entry stays and still names id 1: B-1 takes a new one, B-2 keeps 5.
  EXPECT_TRUE(db.queryOne("SELECT id FROM invoices WHERE id = 1").is_null());
  EXPECT_EQ(db.queryOne("SELECT invoiceNumber FROM invoices WHERE id = 5")["invoiceNumber"], "B-2");
  EXPECT_EQ(rowCount(db, "payment_links"), 0);
  // Id 5 is in use again, now by B-2. A cash or bank row left over from the old payment would
  // therefore count as money of the new document.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM cash_transactions WHERE linkedInvoiceId IN (1, 5)"), 0);
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM bank_transactions WHERE linkedInvoiceId IN (1, 5)"), 0);
  // One call for each of company 1's seven replaced documents, in ascending order of id, and none
  // for a document of company 2.
  EXPECT_EQ(removedFor, (std::vector<long long>{1, 3, 5, 7, 9, 11, 13}));
  for (const auto& [table, rows] : otherCompany) EXPECT_EQ(companyRows(table, 2), rows) << table;
}

TEST_F(MigratedBackupImportTest, WithoutTheBankRemovalTheOldBankRowsOnlyLoseTheirLink) {
  BackupMigratedData data;
  // The carried id is that of the old payment, whose bank row is read below. If that row kept its
  // link, its 500 would seem to belong to B-2.
  data.invoices = {invoice(5, "B-2", std::nullopt, "Walk-in")};
  ASSERT_TRUE(import(data)["success"].get<bool>());
  const RowMap bankRow = db.queryOne("SELECT linkedInvoiceId, amount FROM bank_transactions WHERE id = 1");
  EXPECT_TRUE(bankRow["linkedInvoiceId"].is_null());
  EXPECT_EQ(bankRow["amount"], 500.0);
}

TEST_F(MigratedBackupImportTest, DocumentsAndLinesAreRelinkedThroughIdsAndNames) {
  BackupMigratedData data;
  data.items = {item(500, "Soap"), item(2, "Comb")};  // id 2 belongs to company 2
  data.parties = {party(600, "Asha"), party(3, "Anita")};  // id 3 belongs to company 2
  // Each line of B-1 takes another path. 500 is an imported id that was kept; 2 is an imported id
  // that had to change, so the line must follow Comb to its new id; 777 matches neither id nor
  // name and stays as carried; 12345 is unknown, but " SOAP " matches Soap once spaces and case
  // are ignored, giving 500.
  data.invoices = {
      invoice(2, "B-1", 600, "Asha",
              {line(500, "Soap"), line(2, "Comb"), line(777, "Nothing like it"), line(12345, " SOAP ")}),
      invoice(std::nullopt, "B-2", 4242, " anita "),  // carried party id unknown, name matches
  };
  const auto otherCompany = std::map<std::string, RowList>{{"items", companyRows("items", 2)},
                                                           {"parties", companyRows("parties", 2)},
                                                           {"invoices", companyRows("invoices", 2)}};
  const RowMap result = import(data);
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  for (const auto& [table, rows] : otherCompany) EXPECT_EQ(companyRows(table, 2), rows) << table;

  EXPECT_EQ(db.queryOne("SELECT business_id FROM items WHERE id = 500")["business_id"], 1);
  // The ids handed out in place of 2 and 3 are not fixed, so both are looked up by name within
  // company 1.
  const long long comb = scalar(db, "SELECT id FROM items WHERE name = 'Comb' AND business_id = 1");
  const long long anita = scalar(db, "SELECT id FROM parties WHERE name = 'Anita' AND business_id = 1");
  EXPECT_NE(comb, 2);
  EXPECT_NE(anita, 3);

  const RowMap first = db.queryOne("SELECT id, partyId FROM invoices WHERE invoiceNumber = 'B-1'");
  EXPECT_NE(first["id"], 2);  // company 2's document keeps its id
  EXPECT_EQ(first["partyId"], 600);
  EXPECT_EQ(db.queryOne("SELECT partyId FROM invoices WHERE invoiceNumber = 'B-2'")["partyId"], anita);
  // Holds the JSON values as they come from the database, so a null item id would show up as a
  // plain mismatch instead of failing in a conversion to a number.
  std::vector<RowMap> itemIds;
  for (const auto& row : db.query("SELECT itemId FROM invoice_items WHERE invoiceId = ? ORDER BY id", {first["id"]})) {
    itemIds.push_back(row["itemId"]);
  }
  EXPECT_EQ(itemIds, (std::vector<RowMap>{500, comb, 777, 500}));
  // B-1's four lines are the only ones, since B-2 has none and the old lines went with their
  // documents.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoice_items WHERE business_id = 1"), 4);
}

// Old documents, transfers, cheques and loyalty entries that stay name items and parties by
// id, also ones deleted long ago: an imported record never takes such an id, so an old line
// never names another product. Ids nothing names are kept.
TEST_F(MigratedBackupImportTest, ACarriedIdThatRowsWhichStayStillNameIsNotReused) {
  // Sale N-1's line once sold item 7, deleted since; the line still names it.
  db.exec("UPDATE invoice_items SET itemId = 7 WHERE itemId IS NULL");
  struct Case {
    const char* name;
    bool withDocuments;
    std::vector<long long> itemIds;   // carried ids of the imported items
    std::vector<long long> partyIds;  // and parties
    std::set<long long> keptItems;    // the carried ids that stay
    std::set<long long> keptParties;
  };
  // In the first case the old documents stay, so item ids 1 and 7 and party id 1 are still named
  // by rows that remain, and those records get new ids. Nothing names 500 and 600, so they are
  // kept.
  const std::vector<Case> cases = {
      {"items and parties without documents", false, {1, 7, 500}, {1, 600}, {500}, {600}},
      // The company's own documents go, its stock transfer of item 1 and cheque and loyalty
      // entry of party 1 stay; item 7 was named only by a replaced line.
      {"with documents", true, {1, 7, 500}, {1, 600}, {7, 500}, {600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Dropped at the end of the case, so the second case again meets the old documents and the
    // line that names item 7.
    sql::Transaction scratch(db);
    const RowList oldLines = db.query("SELECT id, itemId, itemName FROM invoice_items WHERE business_id = 1 ORDER BY id");
    BackupMigratedData data;
    // The carried id is made part of the name, so the written row can be found whatever id it was
    // given.
    for (long long id : c.itemIds) data.items.push_back(item(id, QStringLiteral("Imported item %1").arg(id)));
    for (long long id : c.partyIds) data.parties.push_back(party(id, QStringLiteral("Imported party %1").arg(id)));
    // A single document is enough to have all of the company's old documents replaced, which frees
    // item id 7.
    if (c.withDocuments) data.invoices = {invoice(std::nullopt, "B-1", 600, "Imported party 600", {line(500, "x")})};
    const RowMap result = import(data);
    ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
    for (long long id : c.itemIds) {
      const long long written =
          scalar(db, "SELECT id FROM items WHERE name = 'Imported item " + std::to_string(id) + "'");
      // Both sides are yes or no answers, so this fails in either direction: when an id that
      // should be kept was changed, and when an id still in use was taken. Item 7 must change
      // without documents and stay 7 with them.
      EXPECT_EQ(written == id, c.keptItems.count(id) == 1) << "item " << id << " written as " << written;
    }
    for (long long id : c.partyIds) {
      const long long written =
          scalar(db, "SELECT id FROM parties WHERE name = 'Imported party " + std::to_string(id) + "'");
      EXPECT_EQ(written == id, c.keptParties.count(id) == 1) << "party " << id << " written as " << written;
    }
    // True in both cases: the old item 1 was replaced, and the imported item that carried id 1 was
    // written elsewhere.
    EXPECT_TRUE(db.queryOne("SELECT id FROM items WHERE id = 1").is_null()) << "the stock transfer names item 1";
    EXPECT_TRUE(db.queryOne("SELECT id FROM parties WHERE id = 1").is_null()) << "the cheque names party 1";
    // With documents the old lines are replaced, so only the other case has old lines to compare.
    if (!c.withDocuments) {
      EXPECT_EQ(db.query("SELECT id, itemId, itemName FROM invoice_items WHERE business_id = 1 ORDER BY id"), oldLines);
      // Every old line names its own product or none at all.
      EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoice_items l JOIN items i ON i.id = l.itemId "
                           "WHERE l.business_id = 1 AND i.name <> l.itemName"),
                0);
    }
  }
}

TEST_F(MigratedBackupImportTest, CategoriesAreAddedOnlyWhereTheCompanyCannotSeeThem) {
  BackupMigratedData data;
  // "general" is already there as General under business 0, whatever the case of its letters, and
  // the blank name is skipped. Hardware is not added either, which leaves two of the five.
  data.categories = {"general", " Spices ", "Hardware", "  ", "Toys"};
  const RowMap result = import(data);
  ASSERT_TRUE(result["success"].get<bool>());
  EXPECT_EQ(result["categoriesImported"], 2);  // Spices (another company's) and Toys
  EXPECT_EQ(db.queryOne("SELECT business_id FROM categories WHERE name = 'General'")["business_id"], 0);
  EXPECT_EQ(scalar(db, "SELECT business_id FROM categories WHERE id = 3"), 2);  // company 2's Spices stays
  // Found by the exact name, so the spaces around the imported " Spices " were trimmed before it
  // was stored.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM categories WHERE name = 'Spices' AND business_id = 1"), 1);
  // The two added ones and one that company 1 had before.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM categories WHERE business_id = 1"), 3);
}

TEST_F(MigratedBackupImportTest, CompanyAndBankAccountsUpdateWhatMatches) {
  // An account with an empty number, which the import can recognise only by what else it shares
  // with the backup's account.
  db.exec("INSERT INTO bank_accounts (accountDisplayName, bankName, accountNumber, createdAt, business_id) "
          "VALUES ('Old name', 'PNB', '', 't', 1)");
  BackupMigratedData data;
  Business business;
  business.name = "Imported Co";
  data.business = business;
  // Shares the bank name and the empty number with the row inserted above but not its display
  // name, and still has to update that row, name and balance included.
  BankAccount noNumber;
  noNumber.accountDisplayName = "Renamed";
  noNumber.bankName = "PNB";
  noNumber.currentBalance = 77;
  BankAccount byName;
  byName.accountDisplayName = "SBI Current";
  byName.bankName = "SBI";
  byName.accountNumber = "999";
  BankAccount fresh;
  fresh.id = 2;  // company 2's account id
  fresh.accountDisplayName = "New";
  fresh.bankName = "ICICI";
  fresh.accountNumber = "555";
  data.bankAccounts = {noNumber, byName, fresh};
  const RowMap result = import(data);
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(result["businessName"], "Imported Co");
  EXPECT_EQ(db.queryOne("SELECT name FROM businesses WHERE id = 1")["name"], "Imported Co");
  EXPECT_EQ(db.queryOne("SELECT currentBalance FROM bank_accounts WHERE accountDisplayName = 'Renamed'")["currentBalance"], 77.0);
  EXPECT_EQ(db.queryOne("SELECT accountNumber FROM bank_accounts WHERE id = 1")["accountNumber"], "999");
  // Two of the three imported accounts updated existing rows and only New was added: Renamed, the
  // account now numbered 999, and New.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM bank_accounts WHERE business_id = 1"), 3);
  EXPECT_EQ(db.queryOne("SELECT bankName FROM bank_accounts WHERE id = 2")["bankName"], "HDFC");
}

TEST_F(MigratedBackupImportTest, MissingActiveCompanyIsCreatedAndBecomesActive) {
  // The import is still told that company 1 is active, although that row no longer exists.
  db.exec("DELETE FROM businesses WHERE id = 1");
  BackupMigratedData data;
  Business business;
  business.name = "Fresh Co";
  data.business = business;
  data.items = {item(std::nullopt, "Pen")};
  const RowMap result = import(data);
  ASSERT_TRUE(result["success"].get<bool>());
  const long long created = scalar(db, "SELECT id FROM businesses WHERE name = 'Fresh Co'");
  // Settings values are stored as text, so the id is compared as a string.
  EXPECT_EQ(db.queryOne("SELECT value FROM app_settings WHERE key = 'active_business_id'")["value"],
            std::to_string(created));
  // The item must go to the company just created, not to id 1, which the import was started with.
  EXPECT_EQ(scalar(db, "SELECT business_id FROM items WHERE name = 'Pen'"), created);
}

TEST_F(MigratedBackupImportTest, AFailureChangesNothing) {
  // Without this table the lines cannot be written, so the import fails although its items and
  // documents are valid.
  db.exec("DROP TABLE invoice_items");
  std::map<std::string, RowList> before;
  // Taken after the drop, and over both companies, so that any part of a replacement left behind
  // would show as a difference.
  for (const char* t : {"items", "parties", "invoices", "payment_links", "cash_transactions"}) before[t] = allRows(db, t);
  BackupMigratedData data;
  data.items = {item(std::nullopt, "Pen")};
  data.invoices = {invoice(std::nullopt, "B-1", std::nullopt, "Walk-in")};
  const RowMap result = import(data);
  EXPECT_FALSE(result["success"].get<bool>());
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the error text after it open.
  EXPECT_EQ(result["message"].get<std::string>().rfind("Failed to import backup data: ", 0), 0u);
  for (const auto& [table, rows] : before) EXPECT_EQ(allRows(db, table), rows) << table;
}

}  // namespace
