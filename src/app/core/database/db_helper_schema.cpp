/*
 * Creates the SQLite tables of the books and brings older files up to the same shape. A new file
 * passes through createDB, which makes the main tables and the default company and then calls
 * ensureAllTables; an existing file needs only the latter, whose table and column steps pass over
 * what is already there. It first creates tables and adds columns, then gives company-owned tables
 * their business_id, and only after that rebuilds categories and makes indexes, since both rely on
 * that column. A column added to a table text also belongs in the matching list of later columns,
 * or older files will lack it.
 */
#include "core/database/db_helper.h"

#include "core/database/db_schema.h"
#include "core/database/deleted_documents.h"
#include "core/database/document_attachments.h"
#include "core/database/document_identity.h"
#include "core/database/money_identity.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"

#include <algorithm>

// The tables of the books: what a new file is made with, and what the opening adds to the
// books of earlier versions.

namespace db_schema {

std::vector<std::string> columnsOf(sql::Connection& db, const std::string& table) {
  std::vector<std::string> names;
  for (const auto& row : db.query("PRAGMA table_info(" + sql::quoteIdentifier(table) + ")")) {
    names.push_back(row["name"].get<std::string>());
  }
  return names;
}

bool hasColumn(const std::vector<std::string>& columns, const std::string& name) {
  return std::find(columns.begin(), columns.end(), name) != columns.end();
}

// Table, column name and declaration are joined into the SQL as they stand, so they have to be
// fixed text from the program, not input.
void addMissingColumns(sql::Connection& db, const std::string& table, const std::vector<Column>& columns) {
  const auto existing = columnsOf(db, table);
  for (const auto& column : columns) {
    if (hasColumn(existing, column.name)) continue;
    // Each ALTER has its own try, so one refused column, or a table that is not there yet, does
    // not keep the remaining columns from being tried. Exceptions other than sql::Error reach the
    // caller.
    try {
      db.exec("ALTER TABLE " + table + " ADD COLUMN " + column.name + " " + column.declaration);
    } catch (const sql::Error&) {
    }
  }
}

const char* const kSettingsTable = "CREATE TABLE IF NOT EXISTS app_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)";

const char* const kFinancialYearsTable =
    "CREATE TABLE IF NOT EXISTS financial_years (id INTEGER PRIMARY KEY AUTOINCREMENT, start_date TEXT NOT NULL, "
    "end_date TEXT NOT NULL, is_closed INTEGER NOT NULL DEFAULT 0, remarks TEXT)";

// Tables whose rows belong to one company; ensureAllTables walks this list to add business_id
// where it is absent. Tables such as sync_users and backup_logs are left out because their rows
// carry no company.
const std::vector<const char*> kScopedTables = {
    "parties",           "items",         "categories",   "invoices",
    "invoice_items",     "godowns",       "stock_transfers", "bank_accounts",
    "bank_transactions", "cash_transactions", "cheques",    "loan_accounts",
    "loyalty_transactions", "payment_links"};

// The four placeholders are, in order, name, state, invoicePrefix and terms; empty text in phone
// satisfies its NOT NULL. owner_phone is not named because ensureAllTables may call this before it
// adds that column.
void insertDefaultBusiness(sql::Connection& db) {
  db.execute(
      "INSERT INTO businesses (name, tagline, phone, email, address, gstin, state, upiId, bankName, "
      "bankAccountNo, bankIfsc, invoicePrefix, terms) VALUES (?, '', '', '', '', '', ?, '', '', '', '', ?, ?)",
      {"My Business", "Bihar", "INV-",
       "1. Goods once sold will not be returned.\n2. Payment terms: Due on receipt."});
}

bool tableIsEmpty(sql::Connection& db, const std::string& table) {
  return db.queryOne("SELECT COUNT(*) AS n FROM " + table)["n"].get<long long>() == 0;
}

// The lowest company id, or nothing when there is no company.
std::optional<long long> lowestBusinessId(sql::Connection& db) {
  // No company gives a null row and so no id. An id that is not an integer counts as 1, the
  // default of the business_id columns.
  const RowMap row = db.queryOne("SELECT id FROM businesses ORDER BY id ASC LIMIT 1");
  if (row.is_null()) return std::nullopt;
  return row["id"].is_number_integer() ? row["id"].get<long long>() : 1;
}

namespace {

// Complete column lists; `business` is spliced in where the company key belongs (empty for
// the creation step, which leaves it to the table check).

const char* kBusinessId = ", business_id INTEGER NOT NULL DEFAULT 1";

// createDB asks for owner_phone at once, while ensureAllTables leaves it out and adds it through
// ensureColumns afterwards. The column then stands at a different position, so rows should be read
// by column name.
std::string businessesTable(bool withOwnerPhone) {
  return std::string(
             "CREATE TABLE IF NOT EXISTS businesses ("
             "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, tagline TEXT, phone TEXT NOT NULL, ") +
         (withOwnerPhone ? "owner_phone TEXT DEFAULT '', " : "") +
         "email TEXT, address TEXT, gstin TEXT, state TEXT NOT NULL, upiId TEXT, bankName TEXT, "
         "bankAccountNo TEXT, bankIfsc TEXT, invoicePrefix TEXT NOT NULL, terms TEXT NOT NULL)";
}

// A table whose rows belong to a company: its columns before the company key, and what stands
// behind the key (more columns, foreign keys).
struct CompanyTable {
  const char* name;
  const char* columns;
  // Starts with a comma when not empty, since tableText adds none between the parts. Foreign keys
  // go here because SQLite accepts table constraints only after the last column.
  const char* afterKey;
};

// For godowns with kBusinessId the text ends in isDefault INTEGER NOT NULL DEFAULT 0, business_id
// INTEGER NOT NULL DEFAULT 1, createdAt TEXT NOT NULL; with an empty business text createdAt
// follows isDefault directly.
std::string tableText(const CompanyTable& table, const std::string& business) {
  return std::string("CREATE TABLE IF NOT EXISTS ") + table.name + " (" + table.columns + business + table.afterKey +
         ")";
}

// Serves createDB only. ensureAllTables has a shorter parties statement of its own, and
// kLaterPartyColumns supplies the five columns that one lacks.
const CompanyTable kPartiesTable = {
    "parties",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, phone TEXT NOT NULL, email TEXT, "
    "address TEXT, shippingAddress TEXT, gstin TEXT, state TEXT DEFAULT '', type TEXT NOT NULL, openingBalance REAL NOT NULL, "
    "currentBalance REAL NOT NULL, creditLimit REAL DEFAULT 0.0, partyGroup TEXT DEFAULT 'General', "
    "loyaltyPoints REAL DEFAULT 0.0, createdAt TEXT NOT NULL",
    ""};

const CompanyTable kItemsTable = {
    "items",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, itemCode TEXT, hsnCode TEXT, "
    "unit TEXT NOT NULL, secondaryUnit TEXT, conversionRate REAL DEFAULT 1.0, salePrice REAL NOT NULL, "
    "purchasePrice REAL NOT NULL, taxRate REAL NOT NULL, stockQuantity REAL NOT NULL, "
    "lowStockThreshold REAL NOT NULL, category TEXT DEFAULT 'General', description TEXT, image TEXT, "
    "mrp REAL DEFAULT 0.0, wholesalePrice REAL DEFAULT 0.0, serialNumbers TEXT, batchNumber TEXT, "
    "expiryDate TEXT, createdAt TEXT",
    ""};

// While the connection enforces foreign keys, deleting a party sets partyId to NULL and keeps the
// document, which holds the party's name as its own text.
const CompanyTable kInvoicesTable = {
    "invoices",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, invoiceNumber TEXT NOT NULL, type TEXT NOT NULL, "
    "partyId INTEGER, partyName TEXT NOT NULL, partyPhone TEXT, partyGstin TEXT, billingAddress TEXT, "
    "shippingAddress TEXT, stateOfSupply TEXT DEFAULT '', date TEXT NOT NULL, subtotal REAL NOT NULL, discountAmount REAL NOT NULL, "
    "taxAmount REAL NOT NULL, roundOff REAL NOT NULL, grandTotal REAL NOT NULL, paidAmount REAL NOT NULL, "
    "balanceDue REAL NOT NULL, paymentMode TEXT NOT NULL, notes TEXT, "
    "isCancelled INTEGER NOT NULL DEFAULT 0, invoiceTime TEXT, paymentTerms TEXT, dueDate TEXT, "
    "referenceNo TEXT, poNumber TEXT, poDate TEXT, freightSac TEXT, godown TEXT",
    ", FOREIGN KEY (partyId) REFERENCES parties(id) ON DELETE SET NULL"};

// Lines go with their document when it is deleted, but deleting an item only clears itemId: name,
// unit and price are stored in the line itself.
const CompanyTable kInvoiceItemsTable = {
    "invoice_items",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, invoiceId INTEGER NOT NULL, itemId INTEGER, "
    "itemName TEXT NOT NULL, hsnCode TEXT, quantity REAL NOT NULL, unit TEXT NOT NULL, "
    "unitPrice REAL NOT NULL, discount REAL NOT NULL, taxRate REAL NOT NULL, taxAmount REAL NOT NULL, "
    "totalAmount REAL NOT NULL, serialNumbers TEXT",
    ", FOREIGN KEY (invoiceId) REFERENCES invoices(id) ON DELETE CASCADE"
    ", FOREIGN KEY (itemId) REFERENCES items(id) ON DELETE SET NULL"};

const CompanyTable kGodownsTable = {
    "godowns", "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, address TEXT, isDefault INTEGER NOT NULL DEFAULT 0",
    ", createdAt TEXT NOT NULL"};

const CompanyTable kStockTransfersTable = {
    "stock_transfers",
    "id INTEGER PRIMARY KEY AUTOINCREMENT, itemId INTEGER NOT NULL, itemName TEXT NOT NULL, "
    "fromGodownId INTEGER NOT NULL, fromGodownName TEXT NOT NULL, toGodownId INTEGER NOT NULL, "
    "toGodownName TEXT NOT NULL, quantity REAL NOT NULL, date TEXT NOT NULL, notes TEXT",
    ""};

// Columns that books of earlier versions may lack, table by table in the order they were
// added. An added column cannot be NOT NULL without a default, so some are declared more
// loosely here than a new table declares them.
const std::vector<Column> kLaterBusinessColumns = {
    {"tagline", "TEXT"},       {"email", "TEXT"},    {"address", "TEXT"},       {"gstin", "TEXT"},
    {"upiId", "TEXT"},         {"bankName", "TEXT"}, {"bankAccountNo", "TEXT"}, {"bankIfsc", "TEXT"},
    {"invoicePrefix", "TEXT DEFAULT 'INV-'"},        {"terms", "TEXT DEFAULT ''"}};
// The defaults also fill rows already in the table: an older item reads category General and
// conversionRate 1.0, while the plain TEXT columns read NULL.
const std::vector<Column> kLaterItemColumns = {
    {"category", "TEXT DEFAULT 'General'"}, {"description", "TEXT"},         {"image", "TEXT"},
    {"mrp", "REAL DEFAULT 0.0"},            {"wholesalePrice", "REAL DEFAULT 0.0"},
    {"secondaryUnit", "TEXT"},              {"conversionRate", "REAL DEFAULT 1.0"},
    {"serialNumbers", "TEXT"},              {"batchNumber", "TEXT"},         {"expiryDate", "TEXT"},
    // Older books recorded no date: their items keep none.
    {"createdAt", "TEXT"}};
const std::vector<Column> kLaterPartyColumns = {{"creditLimit", "REAL DEFAULT 0.0"},
                                                {"shippingAddress", "TEXT"},
                                                {"partyGroup", "TEXT DEFAULT 'General'"},
                                                {"loyaltyPoints", "REAL DEFAULT 0.0"},
                                                {"state", "TEXT DEFAULT ''"}};
const std::vector<Column> kLaterInvoiceColumns = {
    {"billingAddress", "TEXT"}, {"shippingAddress", "TEXT"}, {"isCancelled", "INTEGER NOT NULL DEFAULT 0"},
    {"stateOfSupply", "TEXT DEFAULT ''"}, {"invoiceTime", "TEXT"},
    // Documents stored before the editors kept these have none.
    {"paymentTerms", "TEXT"}, {"dueDate", "TEXT"}, {"referenceNo", "TEXT"}, {"poNumber", "TEXT"},
    {"poDate", "TEXT"}, {"freightSac", "TEXT"}, {"godown", "TEXT"}};

// Adds the listed columns the table lacks; a failure is logged and the opening goes on.
void ensureColumns(sql::Connection& db, const std::string& table, const std::vector<Column>& columns) {
  // addMissingColumns already drops the sql::Error of each ALTER, so an SQL failure that arrives
  // here comes from reading the table's columns.
  try {
    addMissingColumns(db, table, columns);
  } catch (const std::exception& e) {
    debugLog(QString::fromStdString("Error ensuring " + table + " table columns: "), e);
  }
}

// Names are unique within a company (0 being the shared rows), so two companies can each
// keep a category of the same name.
std::string categoriesTable(const std::string& name) {
  return "CREATE TABLE IF NOT EXISTS " + name +
         " (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, createdAt TEXT NOT NULL, "
         "business_id INTEGER NOT NULL DEFAULT 1, UNIQUE (name, business_id))";
}

// Files of earlier versions made category names unique over the whole file. Changing a
// UNIQUE needs a new table; the rows keep their ids and the id sequence goes on where it was.
void makeCategoryNamesUniquePerCompany(sql::Connection& db) {
  bool nameAloneIsUnique = false;
  for (const auto& index : db.query("PRAGMA index_list(categories)")) {
    if (index["unique"] != 1) continue;
    const RowList columns = db.query("PRAGMA index_info(" + sql::quoteIdentifier(index["name"].get<std::string>()) + ")");
    if (columns.size() == 1 && columns[0]["name"] == "name") nameAloneIsUnique = true;
  }
  if (!nameAloneIsUnique) return;
  // The steps up to commit belong together: a stop between the DROP and the RENAME would otherwise
  // leave the file with no categories table.
  sql::Transaction tx(db);
  // Read before the DROP, because SQLite removes a table's sqlite_sequence row along with the
  // table.
  const RowMap sequence = db.queryOne("SELECT seq FROM sqlite_sequence WHERE name = 'categories'");
  // The CREATE that follows uses IF NOT EXISTS and would otherwise accept a leftover copy together
  // with its rows.
  db.exec("DROP TABLE IF EXISTS categories_rebuild");
  db.exec(categoriesTable("categories_rebuild"));
  // The old table must already have business_id, which is why ensureAllTables calls this after its
  // company loop. The copy cannot clash with the new constraint, as names unique on their own stay
  // unique when paired with a company.
  db.exec("INSERT INTO categories_rebuild (id, name, createdAt, business_id) "
          "SELECT id, name, createdAt, business_id FROM categories");
  db.exec("DROP TABLE categories");
  db.exec("ALTER TABLE categories_rebuild RENAME TO categories");
  if (!sequence.is_null() && sequence["seq"].is_number_integer()) {
    // The copy raises the sequence only to the highest id still present, and the rename carries
    // that entry over. With 9 as the highest id left and a saved seq of 12, MAX(9, 12) gives 12,
    // so the next category gets 13 and id 10 is not handed out again.
    db.execute("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = 'categories'", {sequence["seq"]});
  }
  tx.commit();
}

// This and the other fixed table texts that follow name business_id directly where they need it,
// since only ensureAllTables creates them.
const char* kBankAccountsTable =
    "CREATE TABLE IF NOT EXISTS bank_accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "accountDisplayName TEXT NOT NULL, bankName TEXT NOT NULL, accountNumber TEXT, ifscCode TEXT, upiId TEXT, "
    "branchName TEXT, openingBalance REAL NOT NULL DEFAULT 0.0, currentBalance REAL NOT NULL DEFAULT 0.0, "
    "asOfDate TEXT, printDetailsInInvoice INTEGER NOT NULL DEFAULT 1, createdAt TEXT NOT NULL, "
    "business_id INTEGER NOT NULL DEFAULT 1)";

// linkedInvoiceId may be NULL, for a movement tied to no document. It is not a foreign key, so
// deleting a document does not by itself remove the row.
const char* kBankTransactionsTable =
    "CREATE TABLE IF NOT EXISTS bank_transactions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "bankAccountId INTEGER NOT NULL, type TEXT NOT NULL, partyName TEXT, date TEXT NOT NULL, amount REAL NOT NULL, "
    "balanceAfter REAL NOT NULL DEFAULT 0.0, referenceNumber TEXT, notes TEXT, linkedInvoiceId INTEGER, "
    "business_id INTEGER NOT NULL DEFAULT 1)";

const char* kCashTransactionsTable =
    "CREATE TABLE IF NOT EXISTS cash_transactions (id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT NOT NULL, "
    "amount REAL NOT NULL, partyName TEXT, date TEXT NOT NULL, description TEXT, linkedBankAccountId INTEGER, "
    "linkedInvoiceId INTEGER, business_id INTEGER NOT NULL DEFAULT 1)";

const char* kChequesTable =
    "CREATE TABLE IF NOT EXISTS cheques (id INTEGER PRIMARY KEY AUTOINCREMENT, chequeNumber TEXT NOT NULL, "
    "type TEXT NOT NULL, partyName TEXT NOT NULL, partyId INTEGER, bankName TEXT NOT NULL, amount REAL NOT NULL, "
    "issueDate TEXT NOT NULL, dueDate TEXT, status TEXT NOT NULL, notes TEXT, createdAt TEXT NOT NULL, "
    "business_id INTEGER NOT NULL DEFAULT 1)";

const char* kSyncUsersTable =
    "CREATE TABLE IF NOT EXISTS sync_users (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
    "phone TEXT NOT NULL, email TEXT, status TEXT NOT NULL DEFAULT 'Joined', role TEXT NOT NULL DEFAULT 'Salesman', "
    "createdAt TEXT NOT NULL, permissions TEXT)";

const char* kUserActivitiesTable =
    "CREATE TABLE IF NOT EXISTS user_activities (id INTEGER PRIMARY KEY AUTOINCREMENT, userName TEXT NOT NULL, "
    "action TEXT NOT NULL, details TEXT, timestamp TEXT NOT NULL)";

const char* kBackupLogsTable =
    "CREATE TABLE IF NOT EXISTS backup_logs (id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT NOT NULL, "
    "fileName TEXT NOT NULL, fileSize TEXT NOT NULL, destination TEXT NOT NULL, status TEXT NOT NULL, "
    "timestamp TEXT NOT NULL)";

const char* kLoanAccountsTable =
    "CREATE TABLE IF NOT EXISTS loan_accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, accountName TEXT NOT NULL, "
    "type TEXT NOT NULL, lenderBorrowerName TEXT NOT NULL, phone TEXT, principalAmount REAL NOT NULL, "
    "currentBalance REAL NOT NULL, interestRate REAL NOT NULL DEFAULT 0.0, termMonths INTEGER DEFAULT 12, "
    "startDate TEXT NOT NULL, notes TEXT, createdAt TEXT NOT NULL, business_id INTEGER NOT NULL DEFAULT 1)";

// Deleting a party removes its loyalty rows, whereas its documents stay with partyId cleared.
// invoiceId has no foreign key and keeps its value when the document goes.
const char* kLoyaltyTransactionsTable =
    "CREATE TABLE IF NOT EXISTS loyalty_transactions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "partyId INTEGER NOT NULL, partyName TEXT NOT NULL, invoiceId INTEGER, invoiceNumber TEXT, points REAL NOT NULL, "
    "type TEXT NOT NULL, amount REAL NOT NULL, date TEXT NOT NULL, notes TEXT, "
    "business_id INTEGER NOT NULL DEFAULT 1, FOREIGN KEY (partyId) REFERENCES parties(id) ON DELETE CASCADE)";

// The pair of ids is not declared unique, so the table allows a payment of 1000 to be split into
// 600 for one sale and 400 for another.
const char* kPaymentLinksTable =
    "CREATE TABLE IF NOT EXISTS payment_links (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "paymentInvoiceId INTEGER NOT NULL, salesInvoiceId INTEGER NOT NULL, amount REAL NOT NULL, date TEXT NOT NULL, "
    "business_id INTEGER NOT NULL DEFAULT 1)";

const char* kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_invoices_biz_party ON invoices(business_id, partyId)",
    "CREATE INDEX IF NOT EXISTS idx_invoices_type ON invoices(type)",
    "CREATE INDEX IF NOT EXISTS idx_payment_links_sales ON payment_links(salesInvoiceId)",
    "CREATE INDEX IF NOT EXISTS idx_payment_links_payment ON payment_links(paymentInvoiceId)",
    "CREATE INDEX IF NOT EXISTS idx_parties_biz ON parties(business_id)",
    "CREATE INDEX IF NOT EXISTS idx_items_biz ON items(business_id)",
    // Every posting recalculates its party and every reversal finds its lines and money rows
    // by the document id; without these each would scan the whole table.
    "CREATE INDEX IF NOT EXISTS idx_invoices_party ON invoices(partyId)",
    "CREATE INDEX IF NOT EXISTS idx_invoice_items_invoice ON invoice_items(invoiceId)",
    "CREATE INDEX IF NOT EXISTS idx_cash_transactions_invoice ON cash_transactions(linkedInvoiceId)",
    "CREATE INDEX IF NOT EXISTS idx_bank_transactions_invoice ON bank_transactions(linkedInvoiceId)",
    "CREATE INDEX IF NOT EXISTS idx_bank_transactions_account ON bank_transactions(bankAccountId)",
    // Every save looks up whether another document carries its number, and every new
    // document reads the numbers under its prefix.
    "CREATE INDEX IF NOT EXISTS idx_invoices_biz_number ON invoices(business_id, invoiceNumber)",
};

}  // namespace

}  // namespace db_schema

// Every CREATE here has IF NOT EXISTS, so a file that already has some of the tables keeps them
// and their rows.
void DBHelper::createDB(sql::Connection& db) {
  using namespace db_schema;
  db.exec(kSettingsTable);
  db.exec(businessesTable(true));
  // Guarded so that a file whose header says "new" but which already holds companies does
  // not gain a second default company.
  if (tableIsEmpty(db, "businesses")) insertDefaultBusiness(db);
  // This table and the five after it are made without the company key. The loop in ensureAllTables
  // appends business_id to them, so they are incomplete until the call at the end has run.
  db.exec(tableText(kPartiesTable, ""));
  db.exec(tableText(kItemsTable, ""));
  db.exec(tableText(kInvoicesTable, ""));
  db.exec(tableText(kInvoiceItemsTable, ""));
  db.exec(tableText(kGodownsTable, ""));
  db.exec(tableText(kStockTransfersTable, ""));
  ensureAllTables(db);
}

// A failing statement outside a try reaches the caller and ends the run; the parts inside a try
// are logged or passed over so that the books still open.
void DBHelper::ensureAllTables(sql::Connection& db) {
  using namespace db_schema;
  db.exec(kSettingsTable);
  db.exec(businessesTable(false));
  // Has to come before the default company, whose INSERT names columns such as tagline and
  // invoicePrefix that an old table may lack.
  ensureColumns(db, "businesses", kLaterBusinessColumns);
  try {
    if (tableIsEmpty(db, "businesses")) insertDefaultBusiness(db);
  } catch (const std::exception& e) {
    debugLog("Error ensuring businesses table: ", e);
  }

  db.exec(
      "CREATE TABLE IF NOT EXISTS parties (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
      "phone TEXT NOT NULL, email TEXT, address TEXT, gstin TEXT, type TEXT NOT NULL, "
      "openingBalance REAL NOT NULL DEFAULT 0.0, currentBalance REAL NOT NULL DEFAULT 0.0, createdAt TEXT NOT NULL)");
  // Every read of the books needs the item table; a file that lost it gets an empty one.
  db.exec(tableText(kItemsTable, kBusinessId));

  db.exec(categoriesTable("categories"));
  // Company 0 marks the shared rows. The four names go only into an empty table, so removing some
  // of them lasts, while removing the last category brings all four back at the next run.
  if (tableIsEmpty(db, "categories")) {
    const std::string now = nowIsoText().toStdString();
    for (const char* name : {"General", "Hardware", "Grocery", "Electronics"}) {
      db.execute("INSERT OR IGNORE INTO categories (name, business_id, createdAt) VALUES (?, 0, ?)", {name, now});
    }
  }

  ensureColumns(db, "items", kLaterItemColumns);
  ensureColumns(db, "parties", kLaterPartyColumns);
  // The documents table may not exist yet in an old file; it is made complete below.
  ensureColumns(db, "invoices", kLaterInvoiceColumns);
  ensureColumns(db, "businesses", {{"owner_phone", "TEXT DEFAULT ''"}});

  db.exec(kBankAccountsTable);
  db.exec(kBankTransactionsTable);
  db.exec(kCashTransactionsTable);
  ensureColumns(db, "cash_transactions", {{"linkedInvoiceId", "INTEGER"}});
  db.exec(kChequesTable);
  db.exec(kSyncUsersTable);
  ensureColumns(db, "sync_users", {{"permissions", "TEXT"}});
  db.exec(kUserActivitiesTable);
  db.exec(kBackupLogsTable);
  db.exec(kLoanAccountsTable);
  db.exec(kSettingsTable);
  db.exec(kFinancialYearsTable);
  db.exec(kLoyaltyTransactionsTable);
  // In an old file without invoices the column step above had no effect; the full text here then
  // creates the table with the later columns and the company key included.
  db.exec(tableText(kInvoicesTable, kBusinessId));
  db.exec(tableText(kInvoiceItemsTable, kBusinessId));
  db.exec(tableText(kStockTransfersTable, kBusinessId));
  db.exec(tableText(kGodownsTable, kBusinessId));
  db.exec(kPaymentLinksTable);

  // Read once for all tables. It stays empty when there is no company or the read fails, and the
  // rows then keep the default of 1.
  std::optional<long long> lowest;
  try {
    lowest = lowestBusinessId(db);
  } catch (const std::exception&) {
  }
  for (const char* table : kScopedTables) {
    try {
      // A table that already has the key is passed over, so the UPDATE below runs only right after
      // the column was added and does not reassign rows that have a company.
      if (hasColumn(columnsOf(db, table), "business_id")) continue;
      db.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN business_id INTEGER NOT NULL DEFAULT 1");
      // Rows from before companies existed belong to the first company, which need not have
      // id 1 any more; otherwise they would be attached to no company at all.
      if (lowest && *lowest != 1) {
        // With companies 3 and 5 left, the ALTER has put 1 in each row and this changes it to 3.
        // No WHERE is needed, as the column is new and no row has a company of its own yet.
        db.execute(std::string("UPDATE ") + table + " SET business_id = ?", {*lowest});
      }
    } catch (const std::exception& e) {
      debugLog(QString("Error ensuring business_id on %1: ").arg(table), e);
    }
  }

  try {
    makeCategoryNamesUniquePerCompany(db);
  } catch (const std::exception& e) {
    debugLog("Error ensuring category names per company: ", e);
  }

  // Comes after the company loop because several indexes name business_id. An index affects speed
  // and not results, so a failure does not stop the opening.
  try {
    for (const char* index : kIndexes) db.exec(index);
  } catch (const std::exception&) {
  }
  // This step and the two groups after it have separate try blocks, so a failure in one is logged
  // and the next is still attempted.
  try {
    document_identity::ensureSchema(db);
  } catch (const std::exception& e) {
    debugLog("Error ensuring document identities: ", e);
  }
  try {
    money_identity::ensureSchema(db);
    deleted_documents::ensureSchema(db);
  } catch (const std::exception& e) {
    debugLog("Error ensuring the identities of money rows and deleted documents: ", e);
  }
  try {
    document_attachments::ensureSchema(db);
  } catch (const std::exception& e) {
    debugLog("Error ensuring document attachments: ", e);
  }
}
