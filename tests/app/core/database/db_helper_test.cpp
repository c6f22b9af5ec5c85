/*
 * Tests the database helper against real SQLite files in a test documents folder: creating the
 * books, taking over an earlier file, repairing old rows, finding the folder, backing up and
 * keeping settings. The tests share one process-wide helper through the fixture, and its
 * connection opens at the first db() call, so files a test needs beforehand must be written before
 * that call. The usual pattern is to change rows, call reopen() so the opening steps run again,
 * then read the result through a fresh db(). Where an opening must change nothing, full dumps or
 * file hashes from before and after are compared.
 */
#include "core/database/db_helper.h"

#include "books_fixture.h"

#include "support/test_env.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

using zelk::test::scalar;

QString documentsFile(const QString& name) { return zelk::test::documentsDir() + "/" + name; }

// Gives an empty array when the file cannot be opened, which no SHA-256 digest (32 bytes) equals.
QByteArray fileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Every row of every table, to show that an opening changed nothing.
RowMap dumpAll(sql::Connection& db) {
  RowMap all = RowMap::object();
  // SQLite's own sqlite_sequence table is listed here too, so a shifted id counter shows up in the
  // comparison as well as changed rows.
  for (const auto& t : db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    const std::string name = t["name"].get<std::string>();
    // A table name cannot be bound as a parameter, so it is quoted and joined into the statement.
    // The rowid order keeps two dumps of the same data equal.
    all[name] = db.query("SELECT * FROM " + sql::quoteIdentifier(name) + " ORDER BY rowid");
  }
  return all;
}

// The message handler is a plain function pointer and cannot capture a LogCapture, so the lines
// live in a static that the handler can reach.
QStringList& logged() {
  static QStringList lines;
  return lines;
}

// Collects the debug log while alive.
struct LogCapture {
  QtMessageHandler previous;
  LogCapture() {
    // Cleared before the handler goes in, so lines from an earlier capture cannot satisfy or break
    // a later check.
    logged().clear();
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { logged() << msg; });
  }
  // Puts the former handler back even when a failed ASSERT leaves the test early.
  ~LogCapture() { qInstallMessageHandler(previous); }
};

// Gives the tests short access to the shared helper. A test that reopens asks db() for the
// connection again afterwards instead of using the reference it held before.
class DBHelperTest : public ::testing::Test {
 protected:
  DBHelper& helper = DBHelper::instance();
  sql::Connection& db() { return helper.database(); }
  void reopen() { helper.reopenDatabase(); }
};

TEST_F(DBHelperTest, NewFileGetsTheWholeSchemaAndSeedsOnce) {
  sql::Connection& conn = db();
  EXPECT_EQ(conn.path(), documentsFile("zelkbooks.db").toStdString());

  std::set<std::string> tables;
  // The filter drops SQLite's internal tables, such as sqlite_sequence, which exists because of
  // AUTOINCREMENT and is not part of the schema under test.
  for (const auto& r : conn.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
    tables.insert(r["name"].get<std::string>());
  }
  // The sets are compared for equality, so a table added to the schema must be added here too; an
  // extra one fails just as a missing one does.
  const std::set<std::string> expected = {
      "app_settings",      "businesses",      "parties",       "categories",        "items",
      "invoices",          "invoice_items",   "godowns",       "stock_transfers",   "bank_accounts",
      "bank_transactions", "cash_transactions", "cheques",     "loan_accounts",     "loyalty_transactions",
      "payment_links",     "sync_users",      "user_activities", "backup_logs",     "financial_years",
      "document_attachments", "deleted_documents"};
  EXPECT_EQ(tables, expected);

  std::set<std::string> indexes;
  // Matching on the idx_ prefix leaves out the automatic indexes SQLite creates for UNIQUE
  // constraints.
  for (const auto& r : conn.query("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'")) {
    indexes.insert(r["name"].get<std::string>());
  }
  EXPECT_EQ(indexes, (std::set<std::string>{"idx_invoices_biz_party", "idx_invoices_type", "idx_payment_links_sales",
                                            "idx_payment_links_payment", "idx_parties_biz", "idx_items_biz",
                                            "idx_invoices_party", "idx_invoice_items_invoice",
                                            "idx_cash_transactions_invoice", "idx_bank_transactions_invoice",
                                            "idx_bank_transactions_account", "idx_invoices_biz_number",
                                            "idx_invoices_uid", "idx_document_attachments_invoice",
                                            "idx_cash_transactions_uid", "idx_bank_transactions_uid",
                                            "idx_deleted_documents_uid"}));

  EXPECT_EQ(scalar(conn, "PRAGMA user_version"), 2);
  EXPECT_EQ(conn.queryOne("PRAGMA journal_mode")["journal_mode"], "wal");
  EXPECT_EQ(scalar(conn, "PRAGMA synchronous"), 2) << "commits of the books wait for the disk (FULL)";

  const RowList companies = conn.query("SELECT * FROM businesses");
  ASSERT_EQ(companies.size(), 1u);
  EXPECT_EQ(companies[0]["name"], "My Business");
  EXPECT_EQ(companies[0]["state"], "Bihar");
  EXPECT_EQ(companies[0]["invoicePrefix"], "INV-");
  EXPECT_EQ(companies[0]["terms"], "1. Goods once sold will not be returned.\n2. Payment terms: Due on receipt.");
  EXPECT_EQ(companies[0]["owner_phone"], "");
  EXPECT_EQ(companies[0]["tagline"], "");

  RowList categories = conn.query("SELECT name, business_id FROM categories ORDER BY id");
  // An ASSERT, because the loop below indexes four rows and must not run past a shorter list.
  ASSERT_EQ(categories.size(), 4u);
  const char* seeds[] = {"General", "Hardware", "Grocery", "Electronics"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(categories[i]["name"], seeds[i]);

  // Every scoped table carries the company key, and the creation-step tables have it last;
  // documents then carry their identity and the stamp of their last change.
  for (const char* table : {"parties", "items", "invoices", "invoice_items", "godowns", "stock_transfers"}) {
    const RowList cols = conn.query(std::string("PRAGMA table_info(") + table + ")");
    const bool documents = std::string(table) == "invoices";
    // The positions below are counted back from the end with unsigned arithmetic, so fewer than
    // three columns would wrap around to a huge index.
    ASSERT_GE(cols.size(), 3u) << table;
    // In invoices the last three columns are business_id, uid and updatedAt, so the company key is
    // third from the end; in the other tables it is the last one.
    EXPECT_EQ(cols[cols.size() - (documents ? 3 : 1)]["name"], "business_id") << table;
    if (!documents) continue;
    EXPECT_EQ(cols[cols.size() - 2]["name"], "uid");
    EXPECT_EQ(cols.back()["name"], "updatedAt");
  }

  EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM godowns WHERE name = 'Main Godown' AND business_id = 1"), 1);
  EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM bank_accounts WHERE accountDisplayName = 'Primary Bank Account'"), 1);

  // Seeding and repairs must be repeatable: a second opening that added a category, a godown or a
  // setting, or changed a value, would make the dumps differ.
  const RowMap before = dumpAll(conn);
  reopen();
  EXPECT_EQ(dumpAll(db()), before);
}

TEST_F(DBHelperTest, EarlierVersionFileIsAdoptedCompletedAndRepaired) {
  const QString earlier = documentsFile("zelk.db");
  {
    // The inner block closes this connection before the file is hashed, so the hash covers the
    // finished file.
    sql::Connection old(earlier.toStdString());
    // Builds books with gaps for the opening to fill: most tables lack business_id, while the
    // items have it as NULL and 0. The companies are 3 and 5, so the lowest id is not 1. The
    // invoice keeps 118 as its subtotal with no tax, one line has the placeholder name 'Item #1',
    // and another has no item id and an untidy name. Inserting and deleting category 9 leaves the
    // id counter at 9 while the highest remaining id is 5.
    old.exec(R"(
      CREATE TABLE businesses (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, phone TEXT NOT NULL,
                               state TEXT NOT NULL, invoicePrefix TEXT NOT NULL, terms TEXT NOT NULL);
      INSERT INTO businesses (id, name, phone, state, invoicePrefix, terms) VALUES (3, 'Old Shop', '', 'Goa', 'A-', '');
      INSERT INTO businesses (id, name, phone, state, invoicePrefix, terms) VALUES (5, 'Second', '', 'Goa', 'B-', '');
      CREATE TABLE parties (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, phone TEXT NOT NULL, email TEXT,
                            address TEXT, gstin TEXT, type TEXT NOT NULL, openingBalance REAL NOT NULL,
                            currentBalance REAL NOT NULL, createdAt TEXT NOT NULL);
      INSERT INTO parties VALUES (1, 'Ravi', '9876543210', NULL, NULL, '10AAAAA0000A1Z5', 'customer', 0, 0, '2024-01-01');
      CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, itemCode TEXT, hsnCode TEXT,
                          unit TEXT NOT NULL, salePrice REAL NOT NULL, purchasePrice REAL NOT NULL,
                          taxRate REAL NOT NULL, stockQuantity REAL NOT NULL, lowStockThreshold REAL NOT NULL,
                          business_id INTEGER);
      INSERT INTO items VALUES (1, 'Sugar', NULL, '1701', 'kg', 59, 40, 18, 10, 1, NULL);
      INSERT INTO items VALUES (2, 'Salt', NULL, NULL, 'kg', 20, 10, 5, 10, 1, 0);
      CREATE TABLE invoices (id INTEGER PRIMARY KEY AUTOINCREMENT, invoiceNumber TEXT NOT NULL, type TEXT NOT NULL,
                             partyId INTEGER, partyName TEXT NOT NULL, partyPhone TEXT, partyGstin TEXT,
                             date TEXT NOT NULL, subtotal REAL NOT NULL, discountAmount REAL NOT NULL,
                             taxAmount REAL NOT NULL, roundOff REAL NOT NULL, grandTotal REAL NOT NULL,
                             paidAmount REAL NOT NULL, balanceDue REAL NOT NULL, paymentMode TEXT NOT NULL, notes TEXT);
      INSERT INTO invoices VALUES (1, 'A-001', 'sale', 1, 'Ravi', NULL, NULL, '2024-02-01', 118, 0, 0, 0, 118, 118, 0,
                                   'cash', NULL);
      CREATE TABLE invoice_items (id INTEGER PRIMARY KEY AUTOINCREMENT, invoiceId INTEGER NOT NULL, itemId INTEGER,
                                  itemName TEXT NOT NULL, hsnCode TEXT, quantity REAL NOT NULL, unit TEXT NOT NULL,
                                  unitPrice REAL NOT NULL, discount REAL NOT NULL, taxRate REAL NOT NULL,
                                  taxAmount REAL NOT NULL, totalAmount REAL NOT NULL);
      INSERT INTO invoice_items VALUES (1, 1, 1, 'Item #1', NULL, 2, 'kg', 59, 0, 0, 0, 118);
      INSERT INTO invoice_items VALUES (2, 1, NULL, '  SALT ', NULL, 1, 'kg', 20, 0, 5, 0, 0);
      CREATE TABLE categories (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,
                               createdAt TEXT NOT NULL);
      INSERT INTO categories VALUES (5, 'Tools', '2024-01-01');
      INSERT INTO categories VALUES (9, 'Paint', '2024-01-01');
      DELETE FROM categories WHERE id = 9;
      PRAGMA user_version = 1;
    )");
  }
  const QByteArray earlierHash = fileHash(earlier);

  // This opening finds no current file and takes over the earlier one. It has to work on a copy:
  // the source must keep its exact bytes while zelkbooks.db appears beside it.
  sql::Connection& conn = db();
  EXPECT_EQ(fileHash(earlier), earlierHash);
  EXPECT_TRUE(QFile::exists(documentsFile("zelkbooks.db")));
  EXPECT_EQ(scalar(conn, "PRAGMA user_version"), 2);
  // The earlier file had no such table, so its presence shows that missing tables are created as
  // well as missing columns.
  EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'financial_years'"), 1);

  const RowMap company = conn.queryOne("SELECT * FROM businesses WHERE id = 3");
  EXPECT_EQ(company["owner_phone"], "");
  // The added columns differ in how they are filled: owner_phone gets an empty text, but tagline
  // stays NULL, unlike in the company seeded into a new file, where it is empty text.
  EXPECT_TRUE(company["tagline"].is_null());
  // Still the two companies from the earlier file; the default company is not added when others
  // exist.
  EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM businesses"), 2);

  const RowMap party = conn.queryOne("SELECT * FROM parties WHERE id = 1");
  EXPECT_EQ(party["loyaltyPoints"], 0.0);
  EXPECT_EQ(party["partyGroup"], "General");
  EXPECT_EQ(party["creditLimit"], 0.0);
  EXPECT_EQ(party["state"], "") << "no state on record; its GSTIN still names one";
  const RowMap item = conn.queryOne("SELECT * FROM items WHERE id = 1");
  EXPECT_TRUE(item["expiryDate"].is_null());
  EXPECT_TRUE(item["createdAt"].is_null()) << "the day an item was added is not invented";
  EXPECT_EQ(item["category"], "General");
  EXPECT_EQ(item["conversionRate"], 1.0);

  // Rows from before companies existed, and rows with no usable company, go to the lowest.
  for (const char* table : {"parties", "items", "invoices", "invoice_items"}) {
    EXPECT_EQ(scalar(conn, std::string("SELECT COUNT(*) FROM ") + table + " WHERE business_id != 3"), 0) << table;
  }
  // The earlier file held no choice of active company, so the lower of 3 and 5 is taken.
  EXPECT_EQ(helper.getActiveBusinessId(), 3);
  EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM godowns WHERE business_id = 3 AND isDefault = 1"), 1);
  EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM bank_accounts WHERE business_id = 3"), 1);

  const RowMap invoice = conn.queryOne("SELECT * FROM invoices WHERE id = 1");
  EXPECT_EQ(invoice["isCancelled"], 0);
  EXPECT_EQ(invoice["stateOfSupply"], "") << "stored before the state of supply was kept";
  // The invoice had NULL for phone and GSTIN; both now match the party that its partyId points to.
  EXPECT_EQ(invoice["partyPhone"], "9876543210");
  EXPECT_EQ(invoice["partyGstin"], "10AAAAA0000A1Z5");
  // The first line now holds 18 of tax and the second 0, which makes 18 for the invoice. Taking
  // that from the grand total of 118 leaves a subtotal of 100.
  EXPECT_DOUBLE_EQ(invoice["taxAmount"].get<double>(), 18.0);
  EXPECT_DOUBLE_EQ(invoice["subtotal"].get<double>(), 100.0);

  const RowMap line = conn.queryOne("SELECT * FROM invoice_items WHERE id = 1");
  // The placeholder 'Item #1' gives way to the name of the item the line links to.
  EXPECT_EQ(line["itemName"], "Sugar");
  // The line had no rate, so it has the item's 18 %. Its total of 118 includes tax: 118 / 1.18 =
  // 100 before tax, 18 of tax, and 100 / 2 units = 50 as the unit price.
  EXPECT_DOUBLE_EQ(line["taxRate"].get<double>(), 18.0);
  EXPECT_DOUBLE_EQ(line["taxAmount"].get<double>(), 18.0);
  EXPECT_DOUBLE_EQ(line["unitPrice"].get<double>(), 50.0);
  EXPECT_EQ(line["hsnCode"], "1701");
  // The line's '  SALT ' matches the item 'Salt' once outer spaces and letter case are ignored.
  EXPECT_EQ(conn.queryOne("SELECT itemId FROM invoice_items WHERE id = 2")["itemId"], 2);
  EXPECT_EQ(helper.getSetting("legacy_zelkbooks_vyp_migrated"), QString("true"));

  // Category names became unique per company; ids and the id sequence survived the rebuild.
  EXPECT_EQ(conn.queryOne("SELECT business_id FROM categories WHERE id = 5 AND name = 'Tools'")["business_id"], 3);
  // The shared seeds the opening added come after the deleted 9, as does the next row.
  EXPECT_EQ(scalar(conn, "SELECT MIN(id) FROM categories WHERE business_id = 0"), 10);
  // The four seeds take ids 10 to 13, which is why the next insert must get 14.
  EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM categories WHERE business_id = 0"), 4);
  // Company 3 already has a 'Tools'. The earlier table's UNIQUE on the name alone would refuse
  // this row, so it goes in only if the table was rebuilt; the repeat within company 5 must still
  // fail.
  conn.execute("INSERT INTO categories (name, createdAt, business_id) VALUES ('Tools', '', 5)");
  EXPECT_EQ(conn.lastInsertRowId(), 14);
  EXPECT_THROW(conn.execute("INSERT INTO categories (name, createdAt, business_id) VALUES ('Tools', '', 5)"), sql::Error);
  conn.execute("DELETE FROM categories WHERE id = 14");

  // With the repairs done, a further opening must find nothing left to change, and must not go
  // back to the earlier file.
  const RowMap before = dumpAll(conn);
  reopen();
  EXPECT_EQ(dumpAll(db()), before);
  EXPECT_EQ(fileHash(earlier), earlierHash);
}

// Whole copies of the books that a run left on their way in or out (a copy under the books'
// own name before its rename, the Drive restore's download of this and of earlier versions,
// the Drive backup's upload copy), with their journals, go at the first opening of the next
// run; what else lies beside the books stays. A later opening in the same run leaves the
// copies the run is using.
TEST_F(DBHelperTest, TheFirstOpeningRemovesCopiesOfTheBooksThatAnInterruptedRunLeft) {
  // Covers each kind of copy, some with a journal or a second suffix, and random name endings that
  // cannot be listed in advance.
  const QStringList leftovers{"zelkbooks.db.part",       "zelkbooks.db.part-journal",     "zelkbooks.db.tmp",
                              "zelkbooks.db.tmp-journal", "zelkbooks.db.drive-a1B2c3",     "zelkbooks.db.drive-a1B2c3-journal",
                              "zelkbooks.db.upload-Zz9Yy8", "zelkbooks.db.upload-Zz9Yy8.part"};
  // Two of these also start with "zelkbooks.db.", so the clean-up has to go by the particular
  // suffixes; removing whatever shares that prefix would delete the lock file and a copy the user
  // may have made.
  const QStringList kept{"zelkbooks.db.lock", "notes.txt", "zelkbooks.db.bkp"};
  for (const QString& name : leftovers + kept) {
    QFile file(documentsFile(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // Nothing has been opened before this point, so the leftovers are already in place when the
  // first opening cleans up.
  db();
  for (const QString& name : leftovers) EXPECT_FALSE(QFile::exists(documentsFile(name))) << name.toStdString();
  for (const QString& name : kept) EXPECT_TRUE(QFile::exists(documentsFile(name))) << name.toStdString();

  // The call also creates the file: the test writes nothing to it, yet finds it on disk below.
  const QString inUse = helper.temporaryCopyPath(QStringLiteral("drive"));
  EXPECT_TRUE(QFileInfo(inUse).fileName().startsWith("zelkbooks.db.drive-")) << inUse.toStdString();
  // The copy will hold the whole books, so neither the group nor other users may read it.
  EXPECT_EQ(QFile::permissions(inUse) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  reopen();
  EXPECT_TRUE(QFile::exists(inUse)) << "the run's own copy stays";
}

TEST_F(DBHelperTest, EarlierFileIsIgnoredWhenTheCurrentOneExists) {
  // Creates the current file first and marks its row, so the earlier file placed next to it
  // arrives too late to be adopted.
  db().execute("UPDATE businesses SET name = 'Current'");
  {
    sql::Connection old(documentsFile("zelk.db").toStdString());
    // The marker table would turn up in the current books if this file were adopted or merged.
    old.exec("CREATE TABLE marker (x); PRAGMA user_version = 1;");
  }
  const QByteArray earlierHash = fileHash(documentsFile("zelk.db"));
  reopen();
  EXPECT_EQ(db().queryOne("SELECT name FROM businesses")["name"], "Current");
  EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'marker'"), 0);
  EXPECT_EQ(fileHash(documentsFile("zelk.db")), earlierHash);
}

TEST_F(DBHelperTest, FileThatIsNotADatabaseFailsAndIsLeftAlone) {
  const QString path = documentsFile("zelkbooks.db");
  QByteArray noise;
  // A fixed formula gives the same bytes on each run. The first is 13, whereas a SQLite file
  // starts with the letter S, so the header cannot pass by chance.
  for (int i = 0; i < 4096; ++i) noise.append(static_cast<char>((i * 7919 + 13) % 251));
  {
    // The block closes the file, so the noise is fully written before the helper tries to open it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(noise);
  }
  LogCapture log;
  EXPECT_THROW(db(), sql::Error);
  EXPECT_FALSE(helper.isOpen());
  // A later request tries again, and fails the same way.
  EXPECT_THROW(db(), sql::Error);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A failed opening must not overwrite, truncate or recreate the file, since it may be damaged
  // books that can still be rescued.
  EXPECT_EQ(file.readAll(), noise);
  EXPECT_FALSE(QFile::exists(path + "-wal"));
  // An ASSERT, because first() needs a non-empty list.
  ASSERT_FALSE(logged().isEmpty());
  EXPECT_TRUE(logged().first().startsWith("Error opening database: ")) << logged().first().toStdString();
  EXPECT_TRUE(logged().first().contains("not a database")) << logged().first().toStdString();
}

TEST_F(DBHelperTest, DocumentsFolderThatFailsOrIsSlowFallsBackToTheCurrentDirectory) {
  // The current directory belongs to the whole process, so it is saved here and put back at the
  // end for the tests that follow.
  const QString previous = QDir::currentPath();
  const QString cwd = zelk::test::homeDir() + "/cwd";
  QDir().mkpath(cwd);
  QDir::setCurrent(cwd);
  struct Case {
    const char* name;
    DBHelper::DocumentsLookup lookup;
  };
  const std::vector<Case> cases = {
      {"throws", []() -> QString { throw std::runtime_error("no folder"); }},
      {"empty", [] { return QString(); }},
      {"slow",
       [docs = zelk::test::documentsDir()] {
         // Sleeps half a second past the limit, so the right folder arrives after the helper has
         // given up waiting. The folder is captured by value because the lookup may still be
         // running when this case is over.
         std::this_thread::sleep_for(std::chrono::milliseconds(DBHelper::kDocumentsLookupTimeoutMs + 500));
         return docs;
       }},
  };
  for (const auto& c : cases) {
    helper.setDocumentsLookup(c.lookup);
    EXPECT_EQ(helper.getDbFile(), QDir(cwd).filePath("zelkbooks.db")) << c.name;
  }
  // Replaces the slow lookup so that the real opening below does not wait for the time limit
  // again.
  helper.setDocumentsLookup([] { return QString(); });
  EXPECT_EQ(db().path(), QDir(cwd).filePath("zelkbooks.db").toStdString());
  // Closed while the temporary directory is still current, before the process moves back.
  helper.closeDatabase();
  QDir::setCurrent(previous);
}

TEST_F(DBHelperTest, BackupCopyHoldsUncheckpointedWritesAndTheFileCanBeReplaced) {
  db().execute("UPDATE businesses SET name = 'Before Backup'");
  const QString copy = zelk::test::homeDir() + "/copy.db";
  // Clears a copy that an earlier run may have left at this path.
  QFile::remove(copy);
  // In WAL mode the update may still sit in the -wal file, so copying the main file alone could
  // miss it. The backup has to include it.
  helper.backupDatabaseTo(copy);
  db().execute("UPDATE businesses SET name = 'After Backup'");
  {
    sql::Connection check(copy.toStdString());
    EXPECT_EQ(check.queryOne("SELECT name FROM businesses")["name"], "Before Backup");
  }
  // Replacing the file underneath: close, swap in the copy, reopen.
  helper.closeDatabase();
  const QString path = documentsFile("zelkbooks.db");
  QFile::remove(path);
  // A write-ahead log left from the old file does not belong to the new one and could be applied
  // to it or damage it, so both side files go before the swap.
  QFile::remove(path + "-wal");
  QFile::remove(path + "-shm");
  // QFile::copy does not overwrite, which is another reason the old file had to be removed first.
  ASSERT_TRUE(QFile::copy(copy, path));
  EXPECT_EQ(helper.reopenDatabase().queryOne("SELECT name FROM businesses")["name"], "Before Backup");

  // A target that cannot be written must raise an error, so that a caller does not believe a
  // backup exists.
  EXPECT_THROW(helper.backupDatabaseTo(zelk::test::homeDir() + "/missing/dir/copy.db"), std::exception);
}

TEST_F(DBHelperTest, StartupRepairsSkipWhatTheyCannotFixAndTouchOnlyMatchingRows) {
  sql::Connection& conn = db();
  // Invoice 1 is a return with a negative total, and its line carries 5 of tax. Invoice 2 has a
  // discount of 10 and a grand total of 108 but no tax, although its line holds 18. Item 1 has a
  // placeholder name itself, and 'Pen' belongs to company 2 while the 'pen' line belongs to
  // company 1.
  conn.exec(R"(
    INSERT INTO businesses (id, name, phone, state, invoicePrefix, terms) VALUES (2, 'Other', '', 'Goa', 'O-', '');
    INSERT INTO items (id, name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, business_id)
      VALUES (1, 'Item #7', 'pcs', 10, 5, 0, 0, 0, 1),
             (2, 'Pen', 'pcs', 10, 5, 0, 0, 0, 2);
    INSERT INTO invoices (id, invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff,
                          grandTotal, paidAmount, balanceDue, paymentMode, business_id)
      VALUES (1, 'R-1', 'saleReturn', 'X', '2024-01-01', -50, 0, 0, 0, -50, 0, 0, 'cash', 1),
             (2, 'INV-2', 'sale', 'Y', '2024-01-01', 0, 10, 0, 0, 108, 0, 0, 'cash', 1);
    INSERT INTO invoice_items (invoiceId, itemId, itemName, quantity, unit, unitPrice, discount, taxRate, taxAmount,
                               totalAmount, business_id)
      VALUES (1, NULL, 'Returned', 1, 'pcs', 0, 0, 0, 5, 0, 1),
             (2, 1, 'Item', 1, 'pcs', 100, 0, 0, 18, 118, 1),
             (2, NULL, 'pen', 1, 'pcs', 0, 0, 0, 0, 0, 1);
  )");
  LogCapture log;
  reopen();
  sql::Connection& after = db();

  // The document with a negative total is left alone, and the other one is still repaired.
  EXPECT_DOUBLE_EQ(after.queryOne("SELECT taxAmount FROM invoices WHERE id = 1")["taxAmount"].get<double>(), 0.0);
  // The tax is the sum of the lines, 18 + 0. The subtotal is worked back from the grand total: 108
  // - 18 + 10 of discount = 100.
  const RowMap repaired = after.queryOne("SELECT taxAmount, subtotal FROM invoices WHERE id = 2");
  EXPECT_DOUBLE_EQ(repaired["taxAmount"].get<double>(), 18.0);
  EXPECT_DOUBLE_EQ(repaired["subtotal"].get<double>(), 100.0);
  // Skipping the negative invoice must be a normal outcome, not an error that stops the tax repair
  // and gets logged.
  for (const QString& line : logged()) EXPECT_FALSE(line.contains("invoice taxes")) << line.toStdString();

  const RowList lines = after.query("SELECT itemName, itemId, taxRate FROM invoice_items WHERE invoiceId = 2 ORDER BY id");
  // An item that itself has a placeholder name gives the line no better one.
  EXPECT_EQ(lines[0]["itemName"], "Item");
  // The linked item's rate is 0, so the rate has to come from the line's own amounts: 118 - 18 =
  // 100 before tax, and 18 on 100 is 18 %.
  EXPECT_DOUBLE_EQ(lines[0]["taxRate"].get<double>(), 18.0);
  // Another company's item of the same name is no match.
  EXPECT_TRUE(lines[1]["itemId"].is_null());

  // A company made active gets its default godown and bank account at the next opening.
  helper.setActiveBusinessId(2);
  // Switching companies creates nothing by itself, so the godown found after the reopen must come
  // from the opening.
  EXPECT_EQ(scalar(after, "SELECT COUNT(*) FROM godowns WHERE business_id = 2"), 0);
  reopen();
  EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM godowns WHERE business_id = 2 AND name = 'Main Godown'"), 1);
  const RowMap bank = db().queryOne("SELECT * FROM bank_accounts WHERE business_id = 2");
  EXPECT_EQ(bank["bankName"], "Primary Bank");
  EXPECT_TRUE(bank["accountNumber"].is_null());
  // Ten characters is the length of a YYYY-MM-DD date, which keeps the check independent of the
  // day the test runs.
  EXPECT_EQ(bank["asOfDate"].get<std::string>().size(), 10u);
  reopen();
  // One for company 1 and one for company 2; the extra opening must not add a second default.
  EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM godowns"), 2);
  EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM bank_accounts"), 2);
}

TEST_F(DBHelperTest, AnOpeningChecksOnlyTheLinesThatCameSinceTheLastOne) {
  sql::Connection& conn = db();
  // A correct sale at 0 %: 2 x 50 = 100 with no tax, and the item's rate is 0 as well, so there is
  // nothing to mend yet.
  conn.exec(R"(
    INSERT INTO items (id, name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, business_id)
      VALUES (1, 'Rice', 'kg', 50, 40, 0, 0, 0, 1);
    INSERT INTO invoices (id, invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff,
                          grandTotal, paidAmount, balanceDue, paymentMode, business_id)
      VALUES (1, 'INV-1', 'sale', 'Y', '2024-01-01', 100, 0, 0, 0, 100, 0, 0, 'cash', 1);
    INSERT INTO invoice_items (invoiceId, itemId, itemName, quantity, unit, unitPrice, discount, taxRate, taxAmount,
                               totalAmount, business_id)
      VALUES (1, 1, 'Rice', 2, 'kg', 50, 0, 0, 0, 100, 1);
  )");
  // This opening checks the line and records how far it got, which protects the line from later
  // changes to the item's rate.
  reopen();
  // Calls db() anew on each use, because the connection is reopened between the readings.
  auto lineRates = [this] {
    std::vector<double> rates;
    for (const RowMap& row : db().query("SELECT taxRate FROM invoice_items ORDER BY id"))
      rates.push_back(row["taxRate"].get<double>());
    return rates;
  };
  EXPECT_EQ(lineRates(), std::vector<double>{0.0});

  // The item goes to 5 % later: the sale made at 0 % stays as it was billed.
  db().exec("UPDATE items SET taxRate = 5 WHERE id = 1");
  reopen();
  EXPECT_EQ(lineRates(), std::vector<double>{0.0});

  // A line written since (as an older version wrote them, without its rate) is mended.
  db().exec(R"(INSERT INTO invoice_items (invoiceId, itemId, itemName, quantity, unit, unitPrice, discount, taxRate,
                                          taxAmount, totalAmount, business_id)
               VALUES (1, 1, 'Rice', 1, 'kg', 50, 0, 0, 0, 52.5, 1))");
  // The new line's total of 52.5 is 50 plus 5 %. It lies past the recorded mark and gets the
  // item's rate, while the first line stays at 0.
  reopen();
  EXPECT_EQ(lineRates(), (std::vector<double>{0.0, 5.0}));

  // Without the mark (a restore of an older version's backup brings none) every line is checked.
  db().exec("DELETE FROM app_settings WHERE key = 'opening_lines_checked_through'");
  reopen();
  // The full check also gives the old 0 % sale the item's present 5 %, which shows what losing the
  // mark costs: code that clears or rebuilds the settings must take care of this key.
  EXPECT_EQ(lineRates(), (std::vector<double>{5.0, 5.0}));
}

TEST_F(DBHelperTest, SettingsRoundTrip) {
  // A key that was never stored gives nullopt, while a stored blank gives an empty text; callers
  // can tell the two apart.
  EXPECT_EQ(helper.getSetting("never_written"), std::nullopt);
  helper.setSetting("blank", "");
  EXPECT_EQ(helper.getSetting("blank"), QString(""));
  helper.setSetting("theme", "dark");
  helper.setSetting("theme", "light");
  EXPECT_EQ(helper.getSetting("theme"), QString("light"));
  // Setting a key again must replace its row, not add a second one.
  EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM app_settings WHERE key = 'theme'"), 1);
  // Quotes and semicolons must be stored as plain text and not run as part of the statement.
  helper.setSetting("quote", "it's \"x\"; DROP TABLE app_settings; --");
  EXPECT_EQ(helper.getSetting("quote"), QString("it's \"x\"; DROP TABLE app_settings; --"));
  const auto all = helper.getAllSettings();
  // The fallback "absent" separates a stored blank from a missing key, which would otherwise both
  // read as empty.
  EXPECT_EQ(all.value("blank", "absent"), "");
  EXPECT_EQ(all.value("theme"), "light");
  // The test has not written this key; the helper stores it on its own.
  EXPECT_TRUE(all.contains("active_business_id"));
}

TEST_F(DBHelperTest, SettingsRecreateAMissingTable) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"get", [&] { EXPECT_EQ(helper.getSetting("k"), std::nullopt); }},
      {"set", [&] { helper.setSetting("k", "v"); EXPECT_EQ(helper.getSetting("k"), QString("v")); }},
      {"all", [&] { EXPECT_TRUE(helper.getAllSettings().isEmpty()); }},
  };
  for (const auto& c : cases) {
    // Dropped before each case, since the case before has brought the table back and would hide a
    // call that cannot do so.
    db().exec("DROP TABLE IF EXISTS app_settings");
    c.run();
    // Reading must restore the table too, not just writing.
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'app_settings'"), 1) << c.name;
  }
}

TEST_F(DBHelperTest, ActiveCompanyFallsBackToTheLowestExistingId) {
  sql::Connection& conn = db();
  conn.exec("INSERT INTO businesses (id, name, phone, state, invoicePrefix, terms) VALUES (4, 'B', '', 'Goa', 'B-', ''),"
            " (7, 'C', '', 'Goa', 'C-', '')");
  // Leaves 4 and 7, so a fallback hard-wired to company 1 would fail.
  conn.exec("DELETE FROM businesses WHERE id = 1");

  // In order: no row, a blank, text that is no number, the id of the company just deleted, and a
  // number that is not whole.
  const std::vector<std::optional<QString>> stored = {std::nullopt, QString(""), QString("abc"), QString("1"),
                                                      QString("2.5")};
  for (const auto& value : stored) {
    conn.exec("DELETE FROM app_settings WHERE key = 'active_business_id'");
    if (value) helper.setSetting("active_business_id", *value);
    EXPECT_EQ(helper.getActiveBusinessId(), 4) << value.value_or("<absent>").toStdString();
    // The fallback is also written back, so the stored value names an existing company from then
    // on.
    EXPECT_EQ(helper.getSetting("active_business_id"), QString("4"));
  }

  helper.setActiveBusinessId(7);
  // A stored id that exists is kept, even though 4 is lower.
  EXPECT_EQ(helper.getActiveBusinessId(), 7);

  // With no company left, the default company comes back rather than an id of nothing.
  conn.exec("DELETE FROM businesses");
  // The recreated company may get a new number, because AUTOINCREMENT does not reuse deleted ids.
  // The checks therefore go by the returned id and do not expect 1.
  const long long id = helper.getActiveBusinessId();
  EXPECT_EQ(conn.queryOne("SELECT name FROM businesses WHERE id = ?", {id})["name"], "My Business");
  EXPECT_EQ(helper.getSetting("active_business_id"), QString::number(id));
}

}  // namespace
