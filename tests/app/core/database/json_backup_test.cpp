#include "core/database/json_backup.h"

#include "core/database/db_helper.h"
#include "core/utils/durable_file_sink.h"
#include "services/update_service.h"

#include "books_fixture.h"
#include "support/file_steps.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using zelk::test::allRows;
using zelk::test::rowCount;

const std::vector<std::string> kTwentyTables = {
    "businesses",       "app_settings",      "categories",        "godowns",       "parties",
    "items",            "bank_accounts",     "invoices",          "invoice_items", "payment_links",
    "stock_transfers",  "bank_transactions", "cash_transactions", "cheques",       "loan_accounts",
    "loyalty_transactions", "financial_years", "sync_users",      "user_activities", "backup_logs",
};

std::string filePath(const char* name) { return QDir(zelk::test::homeDir()).filePath(name).toStdString(); }

// Every table's rows, so two files or two moments of one file can be compared whole.
std::map<std::string, RowList> snapshotOf(sql::Connection& db) {
  std::map<std::string, RowList> all;
  for (const auto& table : kTwentyTables) all[table] = allRows(db, table);
  return all;
}

class JsonBackupTest : public ::testing::Test {
 protected:
  sql::Connection db{filePath("books.db")};
  void SetUp() override { zelk::test::createBooksSchema(db); }
};

// The fixture's tables stand in for the store's in these tests, so they must stay alike.
TEST_F(JsonBackupTest, FixtureSchemaIsTheStoresSchema) {
  sql::Connection& store = DBHelper::instance().database();
  auto columnsOf = [](sql::Connection& c, const std::string& table) {
    return c.query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", {table});
  };
  for (const auto& table : kTwentyTables) EXPECT_EQ(columnsOf(db, table), columnsOf(store, table)) << table;
}

TEST_F(JsonBackupTest, RoundTripRestoresEveryTableRowByRowWithoutCredentials) {
  zelk::test::fillEveryTable(db);
  const std::string text = JsonBackup(db).exportFullDatabaseJson();
  EXPECT_EQ(text.find("EAAG-secret-wa"), std::string::npos);
  EXPECT_EQ(text.find("sync-secret-42"), std::string::npos);
  EXPECT_EQ(text.find("whatsapp_access_token"), std::string::npos);
  EXPECT_EQ(text.find("sync_api_token"), std::string::npos);

  sql::Connection fresh(filePath("fresh.db"));
  zelk::test::createBooksSchema(fresh);
  fresh.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('My Business', '', 'Bihar', 'INV-', '')");
  const RowMap result = JsonBackup(fresh).restoreDatabaseFromJson(text);
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(result["summary"].size(), 20u);

  long long expectedRows = 0;
  for (const auto& table : kTwentyTables) {
    RowList original = allRows(db, table);
    if (table == "app_settings") {
      std::erase_if(original, [](const RowMap& row) { return JsonBackup::isCredentialSetting(row["key"]); });
    }
    expectedRows += static_cast<long long>(original.size());
    EXPECT_EQ(allRows(fresh, table), original) << table;
    EXPECT_EQ(result["summary"][table], original.size()) << table;
  }
  EXPECT_EQ(result["recordsRestored"], expectedRows);
  EXPECT_EQ(result["message"], "All " + std::to_string(expectedRows) + " records restored successfully across 20 tables.");
  // Reals stay reals even when whole, so a restored amount is read back as a number.
  EXPECT_EQ(fresh.queryOne("SELECT typeof(salePrice) AS t FROM items WHERE id = 1")["t"], "real");
}

TEST_F(JsonBackupTest, ExportOfASmallFileMatchesTheGoldenTextByteForByte) {
  db.exec(R"SQL(
INSERT INTO businesses (id, name, phone, state, invoicePrefix, terms, owner_phone)
  VALUES (1, 'Shree Ganesh Kirana', '9876543210', 'Bihar', 'INV-', '1. Goods once sold will not be returned.
2. Payment terms: Due on receipt.', '');
INSERT INTO businesses (id, name, phone, state, invoicePrefix, terms) VALUES (2, 'दुकान "दो"', '', 'Delhi', 'INV-', '');
INSERT INTO app_settings VALUES ('app_language', 'en'), ('sync_api_token', 'never-in-a-backup');
INSERT INTO categories VALUES (1, 'General', '2026-01-01T10:00:00.000', 0);
INSERT INTO items (id, name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, mrp, business_id)
  VALUES (1, 'Rice 5kg \ bag', 'bag', 1500, 1234.5, 5, 1e21, 0.1, 0, 1);
INSERT INTO user_activities VALUES (1, 'Owner', 'note', 'line1' || char(10) || 'tab' || char(9) || 'bell' || char(7), 't');
)SQL");
  std::string text = JsonBackup(db).exportFullDatabaseJson("2026-04-01T09:30:15.250731");
  // The program's version stands in the text; the golden file holds a mark in its place, so a
  // new version needs no new golden file.
  const std::string version = std::string("\"version\": \"") + JsonBackup::kProgramVersion + "\"";
  ASSERT_NE(text.find(version), std::string::npos);
  text.replace(text.find(version), version.size(), "\"version\": \"@PROGRAM_VERSION@\"");

  const std::string goldenPath = std::string(ZELK_TEST_SOURCE_DIR) + "/golden/json_backup_small.json";
  if (qEnvironmentVariableIsSet("ZELK_UPDATE_GOLDEN")) {
    std::ofstream(goldenPath, std::ios::binary) << text;
  }
  std::ifstream golden(goldenPath, std::ios::binary);
  ASSERT_TRUE(golden.good()) << goldenPath;
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(text, expected.str());
}

TEST_F(JsonBackupTest, ExportWithoutDocumentsHoldsAllTablesAndTheirCounts) {
  db.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('My Business', '', 'Bihar', 'INV-', '')");
  db.exec("CREATE TABLE notifications (id INTEGER PRIMARY KEY, title TEXT)");
  db.exec("CREATE TABLE android_metadata (locale TEXT)");
  const RowMap backup = RowMap::parse(JsonBackup(db).exportFullDatabaseJson());

  std::vector<std::string> keys;
  for (const auto& [key, value] : backup.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"app", "version", "exportTimestamp", "companies", "tables", "tableCounts",
                                            "totalRecords"}));
  EXPECT_EQ(backup["app"], "ZelkBooks ERP");
  // The version of the program that wrote it, the one the window and the update check show.
  EXPECT_EQ(backup["version"], zelk::AppVersion::current().version.toStdString());
  EXPECT_EQ(backup["companies"], RowMap::parse(R"(["My Business"])"));

  std::vector<std::string> tables;
  for (const auto& [table, rows] : backup["tables"].items()) tables.push_back(table);
  std::vector<std::string> expected = kTwentyTables;
  expected.push_back("notifications");  // tables outside the fixed list follow it
  EXPECT_EQ(tables, expected);
  EXPECT_EQ(backup["tables"]["invoices"], RowMap::array());
  EXPECT_EQ(backup["tableCounts"]["invoices"], 0);
  long long sum = 0;
  for (const auto& [table, count] : backup["tableCounts"].items()) sum += count.get<long long>();
  EXPECT_EQ(backup["totalRecords"], sum);
  EXPECT_EQ(sum, 1);
}

// The text is written as the rows are read: a table that fails part-way must still come out
// empty, never with the rows read before the failure, and the text around it whole.
TEST_F(JsonBackupTest, ATableThatFailsPartWayIsWrittenEmptyAndTheRestStaysWhole) {
  db.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('My Business', '', 'Bihar', 'INV-', '')");
  db.exec("INSERT INTO categories VALUES (1, 'General', '2026-01-01T10:00:00.000', 0)");
  // The column added later is computed as each row is read, so the second row fails the read.
  db.exec("CREATE TABLE notes (body TEXT)");
  db.exec(R"(INSERT INTO notes (body) VALUES ('{"a": 1}'), ('not json'))");
  db.exec("ALTER TABLE notes ADD COLUMN first AS (json_extract(body, '$.a'))");

  const RowMap backup = RowMap::parse(JsonBackup(db).exportFullDatabaseJson());
  EXPECT_EQ(backup["tables"]["notes"], RowMap::array());
  EXPECT_EQ(backup["tableCounts"]["notes"], 0);
  EXPECT_EQ(backup["tables"]["categories"].size(), 1u);
  EXPECT_EQ(backup["totalRecords"], 2);
}

// Books larger than the file's buffer: the file holds the very text the export makes in memory,
// a table that fails after its first rows reached the disk still comes out empty, and a cancel
// part-way leaves the older file and nothing beside it.
TEST_F(JsonBackupTest, TheTextWrittenToAFileIsTheTextInMemoryAndACancelLeavesNoFile) {
  db.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('My Business', '', 'Bihar', 'INV-', '')");
  db.exec(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)
             INSERT INTO categories (name, createdAt, business_id) SELECT printf('Category %d %.300c', i, 'x'), 't', 1 FROM n)");
  db.exec("CREATE TABLE notes (body TEXT)");
  db.exec(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000)
             INSERT INTO notes (body) SELECT printf('{"a": %d, "pad": "%.300c"}', i, 'y') FROM n)");
  db.exec("INSERT INTO notes (body) VALUES ('not json')");
  db.exec("ALTER TABLE notes ADD COLUMN first AS (json_extract(body, '$.a'))");

  const std::string stamp = "2026-04-01T09:30:15.250731";
  const std::string inMemory = JsonBackup(db).exportFullDatabaseJson(stamp);
  ASSERT_GT(inMemory.size(), zelk::DurableFileSink::kBufferBytes);
  const QString path = QString::fromStdString(filePath("backup.bkp"));
  {
    zelk::DurableFileSink file(path);
    JsonBackup(db).writeFullDatabaseJson(stamp, file);
    file.commit();
  }
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().toStdString() == inMemory) << "the same text byte for byte";
  written.close();
  const RowMap backup = RowMap::parse(inMemory);
  EXPECT_EQ(backup["tables"]["notes"], RowMap::array());
  EXPECT_EQ(backup["tables"]["categories"].size(), 4000u);

  const QStringList before = QDir(zelk::test::homeDir()).entryList(QDir::Files);
  const auto stopHalfWay = [](long long done, long long total) { return done < total / 2; };
  EXPECT_THROW(
      {
        zelk::DurableFileSink file(path);
        JsonBackup(db, stopHalfWay).writeFullDatabaseJson(stamp, file);
        file.commit();
      },
      JsonBackup::Cancelled);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().toStdString() == inMemory) << "the older backup stays";
  EXPECT_EQ(QDir(zelk::test::homeDir()).entryList(QDir::Files), before) << "no half file beside it";
}

TEST_F(JsonBackupTest, RestoreOfOnlyItemsReplacesEveryCompanysItemsAndNothingElse) {
  zelk::test::fillEveryTable(db);
  const auto before = snapshotOf(db);
  const RowMap result = JsonBackup(db).restoreDatabaseFromJson(R"({"tables": {"items": [
      {"id": 7, "name": "Soap", "unit": "pcs", "salePrice": 30.0, "purchasePrice": 25.0, "taxRate": 18.0,
       "stockQuantity": 4.0, "lowStockThreshold": 1.0, "business_id": 2}]}})");
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(result["recordsRestored"], 1);
  EXPECT_EQ(result["summary"], RowMap::parse(R"({"items": 1})"));
  const RowList items = allRows(db, "items");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["id"], 7);
  EXPECT_EQ(items[0]["category"], "General");  // columns the row leaves out take their defaults
  for (const auto& table : kTwentyTables) {
    if (table != "items") {
      EXPECT_EQ(allRows(db, table), before.at(table)) << table;
    }
  }
}

TEST_F(JsonBackupTest, RestoreKeepsLocalCredentialsTheFileDoesNotCarry) {
  zelk::test::fillEveryTable(db);
  const RowMap result = JsonBackup(db).restoreDatabaseFromJson(
      R"({"tables": {"app_settings": [{"key": "app_language", "value": "en"}]}})");
  ASSERT_TRUE(result["success"].get<bool>());
  EXPECT_EQ(allRows(db, "app_settings"), RowMap::parse(R"([
      {"key": "app_language", "value": "en"}, {"key": "sync_api_token", "value": "sync-secret-42"},
      {"key": "whatsapp_access_token", "value": "EAAG-secret-wa"}])").get<RowList>());
}

// Each case is fed to the restore of a filled file, and each is refused whole: nothing of the
// file is written, not even the good table beside the bad one. Where one table fails, the
// message names it (`table`) and says why (`reason`).
struct BadInput {
  const char* name;
  std::function<std::string()> text;
  std::string messageStart;
  std::string table;
  std::string reason;
};

std::string withParties(const std::string& badTable, const std::string& badRows) {
  return R"({"tables": {"parties": [{"id": 9, "name": "New party", "phone": "", "type": "customer",
      "openingBalance": 0.0, "currentBalance": 0.0, "createdAt": "2026-03-01"}], ")" +
         badTable + R"(": )" + badRows + "}}";
}

TEST_F(JsonBackupTest, BadInputIsRefusedWholeAndNamesTheTableAndTheReason) {
  zelk::test::fillEveryTable(db);
  const std::string good = JsonBackup(db).exportFullDatabaseJson();
  const std::string invalid = "Invalid backup file format. Missing \"tables\" data.";
  const std::string failed = "Restore failed: ";
  const std::vector<BadInput> cases = {
      {"truncated file", [&] { return good.substr(0, good.size() / 2); }, failed, "", ""},
      {"empty text", [] { return std::string(); }, failed, "", ""},
      {"not JSON", [] { return std::string("PK\x03\x04 zip bytes"); }, failed, "", ""},
      {"tables missing", [] { return std::string(R"({"app": "ZelkBooks ERP", "tableCounts": {}})"); }, invalid, "", ""},
      {"array at the top", [] { return std::string(R"([{"tables": {}}])"); }, invalid, "", ""},
      {"tables is a list", [] { return std::string(R"({"tables": [["items"]]})"); }, failed, "", ""},
      {"rows are not a list", [] { return withParties("items", R"({"id": 1})"); }, failed, "", ""},
      {"table name with a quote",
       [] { return withParties(R"(items\" ; DROP TABLE parties; --)", R"([{"id": 1}])"); }, failed,
       "items\" ; DROP TABLE parties; --", "no such table"},
      {"table of the engine", [] { return withParties("sqlite_master", "[]"); }, failed, "sqlite_master", "no such table"},
      {"column of a newer version",
       [] { return withParties("items", R"([{"id": 1, "name": "X", "colour\" TEXT); --": "red"}])"); }, failed, "items",
       "no column named colour"},
      {"text where a number belongs",
       [] {
         return withParties("items", R"([{"id": 1, "name": "X", "unit": "pcs", "salePrice": "cheap", "purchasePrice": 1.0,
             "taxRate": 0.0, "stockQuantity": 0.0, "lowStockThreshold": 0.0}])");
       },
       failed, "items", "salePrice of items holds a text where a number belongs"},
      {"object as a value", [] { return withParties("items", R"([{"id": 1, "name": {"en": "X"}}])"); }, failed, "items",
       "holds an object"},
      {"null where a value is required",
       [] {
         return withParties("cheques", R"([{"id": 1, "chequeNumber": null, "type": "received", "partyName": "P",
             "bankName": "SBI", "amount": 1.0, "issueDate": "2026-02-01", "status": "pending", "createdAt": "t"}])");
       },
       failed, "cheques", "NOT NULL constraint failed: cheques.chequeNumber"},
      {"row breaks a constraint", [] { return withParties("items", R"([{"id": 1}])"); }, failed, "items", "NOT NULL"},
      {"documents that are not records", [] { return withParties("invoices", R"(["x", 1, null])"); }, failed,
       "invoices", "its rows are not records: row 1 is a text"},
      {"a record among rows that are not", [] { return withParties("items", R"([{"id": 1, "name": "X"}, 17])"); },
       failed, "items", "row 2 is a number"},
      {"lines without their documents",
       [] {
         return withParties("invoice_items", R"([{"id": 1, "invoiceId": 1, "itemName": "X", "quantity": 1.0,
             "unit": "pcs", "unitPrice": 1.0, "discount": 0.0, "taxRate": 0.0, "taxAmount": 0.0, "totalAmount": 1.0}])");
       },
       failed, "invoice_items", "point at documents, and the backup holds no table invoices"},
      {"200 MB member",
       [] {
         return withParties("user_activities", R"([{"id": 5, "userName": "x", "action": "y", "timestamp": "t", "details": ")" +
                                                   std::string(200u * 1024u * 1024u, 'a') + R"("}])");
       },
       failed, "user_activities", "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sql::Transaction scratch(db);  // every case starts from the same filled file
    const auto before = snapshotOf(db);
    const RowMap result = JsonBackup(db).restoreDatabaseFromJson(c.text());
    ASSERT_FALSE(result["success"].get<bool>()) << result.dump().substr(0, 300);
    const std::string message = result["message"];
    EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
    EXPECT_EQ(snapshotOf(db), before) << "nothing of the file is written";
    EXPECT_EQ(db.queryOne("SELECT COUNT(*) AS n FROM sqlite_master WHERE name = 'parties'")["n"], 1);
    if (c.table.empty()) {
      EXPECT_FALSE(result.contains("failedTable"));
      continue;
    }
    EXPECT_EQ(result["failedTable"], c.table);
    EXPECT_NE(result["failedReason"].get<std::string>().find(c.reason), std::string::npos) << result["failedReason"];
    EXPECT_NE(message.find(c.table), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_NE(message.find("Nothing was changed"), std::string::npos) << message;
  }
}

// A backup that replaces the documents without carrying the rows that point at them: the
// local lines, links, cash and bank rows and points of the old documents go with them (their
// ids would name the backup's documents now), a cash or bank row of no document stays, and
// the tables nothing of a document lives in keep their rows.
TEST_F(JsonBackupTest, TheLocalRowsOfReplacedDocumentsGoWithThemAndTheRestStay) {
  zelk::test::fillEveryTable(db);
  const auto before = snapshotOf(db);
  RowMap tables = RowMap::object();
  tables["invoices"] = RowMap::parse(JsonBackup(db).exportFullDatabaseJson())["tables"]["invoices"];
  for (auto& document : tables["invoices"]) document["partyName"] = "From the backup";
  RowMap backup = RowMap::object();
  backup["tables"] = tables;
  const RowMap result = JsonBackup(db).restoreDatabaseFromJson(backup.dump());
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(db.queryOne("SELECT COUNT(*) AS n FROM invoices WHERE partyName = 'From the backup'")["n"],
            tables["invoices"].size());

  for (const char* table : {"invoice_items", "payment_links", "loyalty_transactions"})
    EXPECT_EQ(rowCount(db, table), 0) << table;
  auto idsOf = [&](const char* table) {
    std::vector<long long> ids;
    for (const auto& row : allRows(db, table)) ids.push_back(row["id"].get<long long>());
    return ids;
  };
  EXPECT_EQ(idsOf("cash_transactions"), std::vector<long long>{2}) << "the row of no document stays";
  EXPECT_EQ(idsOf("bank_transactions"), std::vector<long long>{2}) << "the row of no document stays";
  for (const auto& table : kTwentyTables) {
    if (table == "invoices" || table == "invoice_items" || table == "payment_links" || table == "cash_transactions" ||
        table == "bank_transactions" || table == "loyalty_transactions")
      continue;
    EXPECT_EQ(allRows(db, table), before.at(table)) << table;
  }
}

// GSTINs come back in the form every GSTIN is kept in, whatever the file holds, so that one
// that fails the check is marked until it is mended.
TEST_F(JsonBackupTest, RestoredGstinsAreKeptTrimmedAndInCapitals) {
  const RowMap result = JsonBackup(db).restoreDatabaseFromJson(R"({"tables": {
      "businesses": [{"id": 1, "name": "Shop", "phone": "", "state": "Goa", "invoicePrefix": "A-", "terms": "",
                      "gstin": " 30aapfu0939f1zv\t"}],
      "parties": [{"id": 4, "name": "Ravi", "phone": "", "type": "customer", "openingBalance": 0.0,
                   "currentBalance": 0.0, "createdAt": "t", "gstin": " 27aapfu0939f1zv "},
                  {"id": 5, "name": "Cash", "phone": "", "type": "customer", "openingBalance": 0.0,
                   "currentBalance": 0.0, "createdAt": "t", "gstin": null}],
      "invoices": [{"id": 9, "invoiceNumber": "N-9", "type": "sale", "partyName": "Ravi", "date": "2026-02-01",
                    "subtotal": 0.0, "discountAmount": 0.0, "taxAmount": 0.0, "roundOff": 0.0, "grandTotal": 0.0,
                    "paidAmount": 0.0, "balanceDue": 0.0, "paymentMode": "cash", "isCancelled": 0,
                    "partyGstin": "27aapfu0939f1zx "}]}})");
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(db.queryOne("SELECT gstin FROM businesses WHERE id = 1")["gstin"], "30AAPFU0939F1ZV");
  EXPECT_EQ(db.queryOne("SELECT gstin FROM parties WHERE id = 4")["gstin"], "27AAPFU0939F1ZV");
  EXPECT_TRUE(db.queryOne("SELECT gstin FROM parties WHERE id = 5")["gstin"].is_null());
  EXPECT_EQ(db.queryOne("SELECT partyGstin FROM invoices WHERE id = 9")["partyGstin"], "27AAPFU0939F1ZX");
}

// The disk refuses the sync of the restore's commit once its pages are in the log: the
// restore says what the books on the disk are, and the next opening finds just that, whether
// the disk mends at once or goes on failing.
TEST_F(JsonBackupTest, ACommitWhoseSyncFailsSaysWhatTheNextOpeningFinds) {
  struct Case {
    const char* disk;
    int failures;  // 0: every sync of the log
  };
  int n = 0;
  for (const Case& c : {Case{"fails once", 1}, Case{"goes on failing", 0}}) {
    SCOPED_TRACE(c.disk);
    const std::string name = "failing-commit-" + std::to_string(n++) + ".db";
    sql::Connection books(filePath(name.c_str()));
    zelk::test::createBooksSchema(books);
    books.exec("PRAGMA journal_mode = WAL");
    zelk::test::fillEveryTable(books);
    const auto before = snapshotOf(books);
    RowMap backup = RowMap::parse(JsonBackup(books).exportFullDatabaseJson());
    for (auto& party : backup["tables"]["parties"]) party["name"] = "Restored " + party["name"].get<std::string>();

    zelk::test::file_steps::failAt("sync", "/" + name + "-wal", EIO, 0, c.failures);
    const RowMap result = JsonBackup(books).restoreDatabaseFromJson(backup.dump());
    const int failed = zelk::test::file_steps::failedSteps();
    zelk::test::file_steps::stopFailing();
    ASSERT_GT(failed, 0) << "the commit never synced its log";
    ASSERT_FALSE(result["success"].get<bool>()) << result.dump().substr(0, 300);
    const std::string message = result["message"];
    EXPECT_EQ(message.rfind("Restore failed: disk I/O error. ", 0), 0u) << message;

    // The next opening, should this run end now: the files as they are, opened where nothing of
    // this run shares the log's index.
    const QString next = QDir(zelk::test::homeDir()).filePath(QStringLiteral("next-%1").arg(n));
    QDir().mkpath(next);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(filePath(name.c_str())), next + "/books.db"));
    QFile::copy(QString::fromStdString(filePath(name.c_str())) + "-wal", next + "/books.db-wal");
    sql::Connection reopened((next + "/books.db").toStdString());
    EXPECT_NE(message.find("Nothing was changed: the books on the disk are as they were."), std::string::npos)
        << message;
    EXPECT_EQ(snapshotOf(reopened), before);
    EXPECT_EQ(snapshotOf(books), before);
    EXPECT_FALSE(books.inTransaction());
  }
}

// A whole backup of which one late table fails: without the rollback, the lines, links and
// cash rows restored before it would hang by id on documents the books kept.
TEST_F(JsonBackupTest, ALateTableThatFailsLeavesTheEarlierTablesAsTheyWere) {
  zelk::test::fillEveryTable(db);
  RowMap backup = RowMap::parse(JsonBackup(db).exportFullDatabaseJson());
  for (auto& line : backup["tables"]["invoice_items"]) line["itemName"] = "Restored " + line["itemName"].get<std::string>();
  backup["tables"]["backup_logs"] = RowMap::parse(R"([{"id": 1, "type": "x", "fileName": null}])");
  const auto before = snapshotOf(db);
  const RowMap result = JsonBackup(db).restoreDatabaseFromJson(backup.dump());
  ASSERT_FALSE(result["success"].get<bool>());
  EXPECT_EQ(result["failedTable"], "backup_logs");
  EXPECT_EQ(snapshotOf(db), before);
  EXPECT_FALSE(db.inTransaction());
}

// The progress that the page shows: it reaches every row, and a stop (the user's "Cancel")
// ends the export with Cancelled and rolls the restore back even once every row is written.
TEST_F(JsonBackupTest, TheProgressCountsEveryRowAndAStopChangesNothing) {
  zelk::test::fillEveryTable(db);
  std::pair<long long, long long> last{-1, -1};
  const std::string text = JsonBackup(db, [&last](long long done, long long total) {
                             last = {done, total};
                             return true;
                           }).exportFullDatabaseJson("2024-03-05T10:00:00.000000");
  EXPECT_EQ(text, JsonBackup(db).exportFullDatabaseJson("2024-03-05T10:00:00.000000"));
  RowMap backup = RowMap::parse(text);
  EXPECT_EQ(last.first, backup["totalRecords"].get<long long>());
  // The credential settings are counted before the export leaves them out.
  EXPECT_GE(last.second, last.first);

  EXPECT_THROW(JsonBackup(db, [](long long, long long) { return false; }).exportFullDatabaseJson(),
               JsonBackup::Cancelled);

  for (auto& party : backup["tables"]["parties"]) party["name"] = "Restored " + party["name"].get<std::string>();
  const auto before = snapshotOf(db);
  long long restoreTotal = 0;
  // Stops at the very end, after the last row went in and before the commit.
  const RowMap result = JsonBackup(db, [&restoreTotal](long long done, long long total) {
                          restoreTotal = total;
                          return done < total;
                        }).restoreDatabaseFromJson(backup.dump());
  EXPECT_FALSE(result["success"].get<bool>());
  EXPECT_TRUE(result["cancelled"].get<bool>());
  EXPECT_EQ(result["message"], "The restore was cancelled. Nothing was changed.");
  EXPECT_GT(restoreTotal, 0);
  EXPECT_EQ(snapshotOf(db), before);
  EXPECT_FALSE(db.inTransaction());
  EXPECT_EQ(db.queryOne("PRAGMA integrity_check")["integrity_check"], "ok");
}

}  // namespace

namespace {

RowList indexesOf(sql::Connection& db) {
  return db.query("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
}

}  // namespace

// The restore takes a table's indexes away while it writes the rows: a table restored and a
// table refused must both come out with every index they had, consistent with their rows.
TEST_F(JsonBackupTest, RestoreLeavesEveryIndexAndTheCacheSettingAsTheyWere) {
  zelk::test::fillEveryTable(db);
  db.exec("CREATE INDEX IF NOT EXISTS idx_check_items_name ON items(name)");
  db.exec("CREATE INDEX IF NOT EXISTS idx_check_parties_name ON parties(name)");
  db.exec("PRAGMA cache_size = -3000");
  const RowList indexesBefore = indexesOf(db);
  const RowList itemsBefore = allRows(db, "items");
  RowMap party = allRows(db, "parties").at(0);
  party["name"] = "Asha Traders";
  RowMap item = itemsBefore.at(0);
  item["id"] = 9007;
  RowMap backup = RowMap::object();
  backup["tables"]["parties"] = RowMap::array({party});
  backup["tables"]["items"] = RowMap::array({item, RowMap::parse(R"({"id": 9008, "nosuchcolumn": 1})")});
  const RowList partiesBefore = allRows(db, "parties");
  const RowMap result = JsonBackup(db).restoreDatabaseFromJson(backup.dump());
  ASSERT_FALSE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(result["failedTable"], "items") << result.dump();
  EXPECT_EQ(indexesOf(db), indexesBefore);
  EXPECT_EQ(allRows(db, "items"), itemsBefore);
  EXPECT_EQ(allRows(db, "parties"), partiesBefore);
  EXPECT_EQ(db.queryOne("PRAGMA integrity_check")["integrity_check"], "ok");
  EXPECT_EQ(db.queryOne("SELECT COUNT(*) AS n FROM parties INDEXED BY idx_check_parties_name WHERE name = 'Asha Traders'")["n"], 0);
  EXPECT_EQ(db.queryOne("PRAGMA cache_size")["cache_size"], -3000);

  // The same file without the bad row restores both tables, indexes and all.
  backup["tables"]["items"] = RowMap::array({item});
  const RowMap whole = JsonBackup(db).restoreDatabaseFromJson(backup.dump());
  ASSERT_TRUE(whole["success"].get<bool>()) << whole.dump();
  EXPECT_EQ(indexesOf(db), indexesBefore);
  EXPECT_EQ(db.queryOne("PRAGMA integrity_check")["integrity_check"], "ok");
  EXPECT_EQ(db.queryOne("SELECT COUNT(*) AS n FROM parties INDEXED BY idx_check_parties_name WHERE name = 'Asha Traders'")["n"], 1);
  EXPECT_EQ(db.queryOne("PRAGMA cache_size")["cache_size"], -3000);
}
