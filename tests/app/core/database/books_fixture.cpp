/*
 * Builds a small set of books for tests over any sql::Connection and reads them back in a
 * repeatable way. createBooksSchema must run first, on a database without these tables, because
 * fillEveryTable inserts into them. fillEveryTable expects them empty: it fixes many ids itself
 * and counts on the invoices receiving 1 to 13 in the order of kInvoiceTypes. The helpers at the
 * end then fetch rows, counts or single numbers for the assertions. No state is kept here besides
 * the constant list of types; everything else lives in the connection passed in.
 */
#include "books_fixture.h"

namespace zelk::test {

// The order is part of the fixture, since fillEveryTable turns index i into invoice id i + 1. The
// payment link and the bank deposit there point at invoice 5, which is "paymentIn" at index 4, and
// the link's other end is invoice 1, "sale" at index 0. Append new types at the end; inserting one
// earlier shifts those ids, the company each document belongs to and the single cancelled
// document.
const std::vector<std::string> kInvoiceTypes = {
    "sale",       "purchase", "estimate",      "proforma",       "paymentIn", "saleOrder", "deliveryChallan",
    "saleReturn", "jobWork",  "paymentOut",    "purchaseOrder",  "purchaseReturn", "expense",
};

// Creates empty tables only and leaves user_version alone; writeEarlierBooks in the adoption tests
// sets it to 2 afterwards. That function also inserts businesses and parties by naming just some
// columns, so a new NOT NULL column without a default would break it.
void createBooksSchema(sql::Connection& db) {
  // The statements have no IF NOT EXISTS, so a second run on the same database fails at the first
  // table. Rows belong to a company through business_id, which defaults to 1; settings, financial
  // years, sync users, activities and backup logs carry none and are shared by all companies. Only
  // invoices, invoice_items and loyalty_transactions declare foreign keys, and SQLite acts on them
  // only while its foreign_keys setting is on. Other links, such as those in payment_links, are
  // plain integers that outlive the rows they name.
  db.exec(R"SQL(
CREATE TABLE app_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE businesses (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, tagline TEXT, phone TEXT NOT NULL,
  owner_phone TEXT DEFAULT '', email TEXT, address TEXT, gstin TEXT, state TEXT NOT NULL, upiId TEXT, bankName TEXT,
  bankAccountNo TEXT, bankIfsc TEXT, invoicePrefix TEXT NOT NULL, terms TEXT NOT NULL);
CREATE TABLE parties (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, phone TEXT NOT NULL, email TEXT,
  address TEXT, shippingAddress TEXT, gstin TEXT, state TEXT DEFAULT '', type TEXT NOT NULL, openingBalance REAL NOT NULL,
  currentBalance REAL NOT NULL, creditLimit REAL DEFAULT 0.0, partyGroup TEXT DEFAULT 'General',
  loyaltyPoints REAL DEFAULT 0.0, createdAt TEXT NOT NULL, business_id INTEGER NOT NULL DEFAULT 1);
CREATE TABLE categories (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, createdAt TEXT NOT NULL,
  business_id INTEGER NOT NULL DEFAULT 1, UNIQUE (name, business_id));
CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, itemCode TEXT, hsnCode TEXT,
  unit TEXT NOT NULL, secondaryUnit TEXT, conversionRate REAL DEFAULT 1.0, salePrice REAL NOT NULL,
  purchasePrice REAL NOT NULL, taxRate REAL NOT NULL, stockQuantity REAL NOT NULL, lowStockThreshold REAL NOT NULL,
  category TEXT DEFAULT 'General', description TEXT, image TEXT, mrp REAL DEFAULT 0.0, wholesalePrice REAL DEFAULT 0.0,
  serialNumbers TEXT, batchNumber TEXT, expiryDate TEXT, createdAt TEXT, business_id INTEGER NOT NULL DEFAULT 1);
CREATE TABLE invoices (id INTEGER PRIMARY KEY AUTOINCREMENT, invoiceNumber TEXT NOT NULL, type TEXT NOT NULL,
  partyId INTEGER, partyName TEXT NOT NULL, partyPhone TEXT, partyGstin TEXT, billingAddress TEXT,
  shippingAddress TEXT, stateOfSupply TEXT DEFAULT '', date TEXT NOT NULL, subtotal REAL NOT NULL, discountAmount REAL NOT NULL,
  taxAmount REAL NOT NULL, roundOff REAL NOT NULL, grandTotal REAL NOT NULL, paidAmount REAL NOT NULL,
  balanceDue REAL NOT NULL, paymentMode TEXT NOT NULL, notes TEXT, isCancelled INTEGER NOT NULL DEFAULT 0,
  invoiceTime TEXT, paymentTerms TEXT, dueDate TEXT, referenceNo TEXT, poNumber TEXT, poDate TEXT, freightSac TEXT,
  godown TEXT, business_id INTEGER NOT NULL DEFAULT 1, uid TEXT, updatedAt TEXT,
  FOREIGN KEY (partyId) REFERENCES parties (id) ON DELETE SET NULL);
CREATE TABLE invoice_items (id INTEGER PRIMARY KEY AUTOINCREMENT, invoiceId INTEGER NOT NULL, itemId INTEGER,
  itemName TEXT NOT NULL, hsnCode TEXT, quantity REAL NOT NULL, unit TEXT NOT NULL, unitPrice REAL NOT NULL,
  discount REAL NOT NULL, taxRate REAL NOT NULL, taxAmount REAL NOT NULL, totalAmount REAL NOT NULL,
  serialNumbers TEXT, business_id INTEGER NOT NULL DEFAULT 1,
  FOREIGN KEY (invoiceId) REFERENCES invoices (id) ON DELETE CASCADE,
  FOREIGN KEY (itemId) REFERENCES items (id) ON DELETE SET NULL);
CREATE TABLE godowns (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, address TEXT,
  isDefault INTEGER NOT NULL DEFAULT 0, createdAt TEXT NOT NULL, business_id INTEGER NOT NULL DEFAULT 1);
CREATE TABLE stock_transfers (id INTEGER PRIMARY KEY AUTOINCREMENT, itemId INTEGER NOT NULL, itemName TEXT NOT NULL,
  fromGodownId INTEGER NOT NULL, fromGodownName TEXT NOT NULL, toGodownId INTEGER NOT NULL,
  toGodownName TEXT NOT NULL, quantity REAL NOT NULL, date TEXT NOT NULL, notes TEXT,
  business_id INTEGER NOT NULL DEFAULT 1);
CREATE TABLE bank_accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, accountDisplayName TEXT NOT NULL,
  bankName TEXT NOT NULL, accountNumber TEXT, ifscCode TEXT, upiId TEXT, branchName TEXT,
  openingBalance REAL NOT NULL DEFAULT 0.0, currentBalance REAL NOT NULL DEFAULT 0.0, asOfDate TEXT,
  printDetailsInInvoice INTEGER NOT NULL DEFAULT 1, createdAt TEXT NOT NULL, business_id INTEGER NOT NULL DEFAULT 1);
CREATE TABLE bank_transactions (id INTEGER PRIMARY KEY AUTOINCREMENT, bankAccountId INTEGER NOT NULL,
  type TEXT NOT NULL, partyName TEXT, date TEXT NOT NULL, amount REAL NOT NULL,
  balanceAfter REAL NOT NULL DEFAULT 0.0, referenceNumber TEXT, notes TEXT, linkedInvoiceId INTEGER,
  business_id INTEGER NOT NULL DEFAULT 1, uid TEXT);
CREATE TABLE cash_transactions (id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT NOT NULL, amount REAL NOT NULL,
  partyName TEXT, date TEXT NOT NULL, description TEXT, linkedBankAccountId INTEGER, linkedInvoiceId INTEGER,
  business_id INTEGER NOT NULL DEFAULT 1, uid TEXT);
CREATE TABLE cheques (id INTEGER PRIMARY KEY AUTOINCREMENT, chequeNumber TEXT NOT NULL, type TEXT NOT NULL,
  partyName TEXT NOT NULL, partyId INTEGER, bankName TEXT NOT NULL, amount REAL NOT NULL, issueDate TEXT NOT NULL,
  dueDate TEXT, status TEXT NOT NULL, notes TEXT, createdAt TEXT NOT NULL, business_id INTEGER NOT NULL DEFAULT 1);
CREATE TABLE sync_users (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, phone TEXT NOT NULL, email TEXT,
  status TEXT NOT NULL DEFAULT 'Joined', role TEXT NOT NULL DEFAULT 'Salesman', createdAt TEXT NOT NULL,
  permissions TEXT);
CREATE TABLE user_activities (id INTEGER PRIMARY KEY AUTOINCREMENT, userName TEXT NOT NULL, action TEXT NOT NULL,
  details TEXT, timestamp TEXT NOT NULL);
CREATE TABLE backup_logs (id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT NOT NULL, fileName TEXT NOT NULL,
  fileSize TEXT NOT NULL, destination TEXT NOT NULL, status TEXT NOT NULL, timestamp TEXT NOT NULL);
CREATE TABLE loan_accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, accountName TEXT NOT NULL, type TEXT NOT NULL,
  lenderBorrowerName TEXT NOT NULL, phone TEXT, principalAmount REAL NOT NULL, currentBalance REAL NOT NULL,
  interestRate REAL NOT NULL DEFAULT 0.0, termMonths INTEGER DEFAULT 12, startDate TEXT NOT NULL, notes TEXT,
  createdAt TEXT NOT NULL, business_id INTEGER NOT NULL DEFAULT 1);
CREATE TABLE financial_years (id INTEGER PRIMARY KEY AUTOINCREMENT, start_date TEXT NOT NULL, end_date TEXT NOT NULL,
  is_closed INTEGER NOT NULL DEFAULT 0, remarks TEXT);
CREATE TABLE loyalty_transactions (id INTEGER PRIMARY KEY AUTOINCREMENT, partyId INTEGER NOT NULL,
  partyName TEXT NOT NULL, invoiceId INTEGER, invoiceNumber TEXT, points REAL NOT NULL, type TEXT NOT NULL,
  amount REAL NOT NULL, date TEXT NOT NULL, notes TEXT, business_id INTEGER NOT NULL DEFAULT 1,
  FOREIGN KEY (partyId) REFERENCES parties (id) ON DELETE CASCADE);
CREATE TABLE payment_links (id INTEGER PRIMARY KEY AUTOINCREMENT, paymentInvoiceId INTEGER NOT NULL,
  salesInvoiceId INTEGER NOT NULL, amount REAL NOT NULL, date TEXT NOT NULL, business_id INTEGER NOT NULL DEFAULT 1);
)SQL");
}

// Works in three stages because later rows refer to earlier ones: companies, parties and items
// first, then the invoices, then the lines, payments and logs that name them by id. It opens no
// transaction, so unless the caller holds one, a failure part way leaves the earlier rows in
// place. A table added to the schema needs a row here too, or the function no longer lives up to
// its name.
void fillEveryTable(sql::Connection& db) {
  // These inserts give no column list, so values match the schema by position, and a column added
  // to one of these tables needs a value in each of its rows here. Ids are explicit because later
  // rows rely on them: party 1 and item 1 belong to company 1, party 3 and item 2 to company 2.
  // Category 1 has business_id 0, which matches neither company. NULLs, quotes and a line break
  // inside the terms are deliberate data, so keep them when reformatting.
  db.exec(R"SQL(
INSERT INTO app_settings VALUES ('active_business_id', '1'), ('app_language', 'hi'),
  ('passcode_pin', 'salt$hash'), ('whatsapp_access_token', 'EAAG-secret-wa'), ('sync_api_token', 'sync-secret-42');
INSERT INTO businesses VALUES
  (1, 'Sharma Traders', 'Quality first', '9876543210', '9876543210', 'a@b.in', 'MG Road "East"', '07ABCDE1234F1Z5',
   'Delhi', 'sharma@upi', 'SBI', '123', 'SBIN0001', 'ST-', 'Line 1
Line 2'),
  (2, 'Gupta & Sons', NULL, '', '', NULL, NULL, NULL, 'Bihar', NULL, NULL, NULL, NULL, 'INV-', '');
INSERT INTO categories VALUES (1, 'General', '2026-01-01T10:00:00.000', 0), (2, 'Hardware', '2026-01-01T10:00:00.000', 1),
  (3, 'Spices', '2026-01-02T10:00:00.000', 2);
INSERT INTO godowns VALUES (1, 'Main', 'Shop', 1, '2026-01-01', 1), (2, 'Back', NULL, 0, '2026-01-01', 2);
INSERT INTO parties VALUES
  (1, 'Ravi Kumar', '9000000001', NULL, 'Patna', NULL, NULL, 'Bihar', 'customer', 100.0, 1350.5, 5000.0, 'General', 12.5,
   '2026-01-01T09:00:00.000', 1),
  (2, 'Mehta Supplies', '9000000002', 'm@x.in', NULL, NULL, '10AAAAA1111A1Z1', '', 'supplier', 0.0, -2000.0, 0.0,
   'Wholesale', 0.0, '2026-01-01T09:00:00.000', 1),
  (3, 'Anita', '9000000003', NULL, NULL, NULL, NULL, '', 'customer', 0.0, 0.0, 0.0, 'General', 0.0,
   '2026-01-03T09:00:00.000', 2);
INSERT INTO items VALUES
  (1, 'Cement bag', 'C1', '2523', 'bag', 'kg', 50.0, 420.0, 380.0, 28.0, 95.0, 10.0, 'Hardware', NULL, NULL, 450.0,
   400.0, NULL, 'B-7', '2027-03-31', '2026-01-02T11:20:00.000', 1),
  (2, 'Turmeric', NULL, '0910', 'kg', NULL, 1.0, 250.0, 200.0, 5.0, 12.25, 2.0, 'Spices', 'ground', NULL, 0.0, 0.0,
   NULL, NULL, NULL, NULL, 2);
INSERT INTO bank_accounts VALUES
  (1, 'SBI Current', 'SBI', '111222333', 'SBIN0001', NULL, 'Patna', 1000.0, 2500.0, '2026-01-01', 1, '2026-01-01', 1),
  (2, 'Cash box bank', 'HDFC', '', NULL, NULL, NULL, 0.0, 0.0, NULL, 0, '2026-01-01', 2);
)SQL");
  // One document of every kind, alternating between the two companies.
  auto insertInvoice = db.prepare(
      "INSERT INTO invoices (invoiceNumber, type, partyId, partyName, partyPhone, date, subtotal, discountAmount, "
      "taxAmount, roundOff, grandTotal, paidAmount, balanceDue, paymentMode, notes, isCancelled, business_id) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, 0.0, ?, 0.0, ?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < kInvoiceTypes.size(); ++i) {
    // Even indexes go to company 1 and odd ones to company 2, which gives them seven and six
    // documents. The party bound below follows the same choice, so a document never names the
    // other company's party.
    const long long company = i % 2 == 0 ? 1 : 2;
    // The step of 10.5 gives each document its own subtotal, from 1000 for N-1 to 1126 for N-13,
    // so mixed-up rows show in a comparison.
    const double total = 1000.0 + static_cast<double>(i) * 10.5;
    // SQLite refuses new bindings on a statement that has been stepped until it is reset; on the
    // first pass this changes nothing.
    insertInvoice.reset();
    // The 15 values fill the placeholders in order; discount and round-off are literals in the
    // SQL. For i = 4 the row is N-5, a paymentIn of company 1 dated 2026-02-05, with subtotal
    // 1042, tax 187.56, grand total 1229.56, 500 paid and 729.56 due, by bankTransfer. That row
    // alone has a note with a tab, quote and backslash to escape, and only i = 12, N-13, is
    // cancelled. The day is padded to two digits up to i = 8, which keeps the dates in text order.
    insertInvoice.bindAll({RowMap("N-" + std::to_string(i + 1)), RowMap(kInvoiceTypes[i]),
                           RowMap(company == 1 ? 1 : 3), RowMap(company == 1 ? "Ravi Kumar" : "Anita"),
                           RowMap(nullptr), RowMap("2026-02-" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1)),
                           RowMap(total), RowMap(total * 0.18), RowMap(total * 1.18), RowMap(500.0),
                           RowMap(total * 1.18 - 500.0), RowMap(i % 3 == 0 ? "cash" : "bankTransfer"),
                           RowMap(i == 4 ? "Tab\there, quote \" and slash \\" : ""), RowMap(i == 12 ? 1 : 0),
                           RowMap(company)});
    // Stepping is what runs the insert. It yields no rows, so the body stays empty.
    while (insertInvoice.step()) {
    }
  }
  // Only N-1 gets these optional fields; in the other documents they stay NULL, so both forms are
  // present. The due date agrees with the terms: 2026-02-01 plus 15 days is 2026-02-16.
  db.exec("UPDATE invoices SET invoiceTime = '16:37', paymentTerms = 'Net 15', dueDate = '2026-02-16', "
          "referenceNo = 'REF-1', poNumber = 'PO-77', poDate = '2026-01-28', freightSac = '996511', godown = 'Main' "
          "WHERE invoiceNumber = 'N-1'");
  // Line amounts add up: the loose nails are 1.5 × 80 − 5 = 115, plus 18% tax of 20.7, giving
  // 135.7. Invoice totals come from the loop above and do not follow from these lines. The payment
  // link omits business_id and so takes the default 1, the company of both invoices it joins.
  db.exec(R"SQL(
INSERT INTO invoice_items (invoiceId, itemId, itemName, hsnCode, quantity, unit, unitPrice, discount, taxRate,
  taxAmount, totalAmount, serialNumbers, business_id) VALUES
  (1, 1, 'Cement bag', '2523', 2.0, 'bag', 420.0, 0.0, 28.0, 235.2, 1075.2, NULL, 1),
  (1, NULL, 'Loose nails', NULL, 1.5, 'kg', 80.0, 5.0, 18.0, 20.7, 135.7, 'SN1,SN2', 1),
  (2, 2, 'Turmeric', '0910', 4.0, 'kg', 200.0, 0.0, 5.0, 40.0, 840.0, NULL, 2);
INSERT INTO payment_links (paymentInvoiceId, salesInvoiceId, amount, date) VALUES (5, 1, 500.0, '2026-02-05');
INSERT INTO stock_transfers VALUES (1, 1, 'Cement bag', 1, 'Main', 1, 'Main', 3.0, '2026-02-10', NULL, 1);
INSERT INTO bank_transactions VALUES
  (1, 1, 'deposit', 'Ravi Kumar', '2026-02-05', 500.0, 1500.0, 'UTR1', NULL, 5, 1, 'b-1'),
  (2, 2, 'withdrawal', NULL, '2026-02-06', 0.75, -0.75, NULL, 'fees', NULL, 2, 'b-2');
INSERT INTO cash_transactions VALUES
  (1, 'cash_in', 500.0, 'Ravi Kumar', '2026-02-01', 'Sale N-1', NULL, 1, 1, 'c-1'),
  (2, 'cash_out', 120.0, NULL, '2026-02-02', 'Tea', NULL, NULL, 2, 'c-2');
INSERT INTO cheques VALUES (1, 'CHQ001', 'received', 'Ravi Kumar', 1, 'SBI', 750.0, '2026-02-03', '2026-02-20',
  'pending', NULL, '2026-02-03', 1);
INSERT INTO loan_accounts VALUES (1, 'Shop loan', 'taken', 'SBI', NULL, 100000.0, 80000.0, 9.5, 24, '2025-04-01',
  NULL, '2025-04-01', 1);
INSERT INTO loyalty_transactions VALUES (1, 1, 'Ravi Kumar', 1, 'N-1', 10.0, 'earned', 1180.0, '2026-02-01', NULL, 1);
INSERT INTO financial_years VALUES (1, '2025-04-01', '2026-03-31', 0, NULL);
INSERT INTO sync_users VALUES (1, 'Sunil', '9111111111', NULL, 'Joined', 'Salesman', '2026-01-05',
  '{"Sale":{"view":true}}');
INSERT INTO user_activities VALUES (1, 'Sunil', 'created', 'Sale N-1', '2026-02-01T10:00:00.000');
INSERT INTO backup_logs VALUES (1, 'Computer Backup', 'ZelkBooks_Backup_20260201_100000.bkp', '12 KB', 'Local PC',
  'Success', '2026-02-01T10:00:00.000');
)SQL");
}

// The fixed order makes two reads of the same rows comparable one by one, whatever order SQLite
// would otherwise return them in.
RowList allRows(sql::Connection& db, const std::string& table) {
  // app_settings is the one table of the schema without an id column; its primary key is the text
  // key.
  const std::string order = table == "app_settings" ? "key" : "id";
  // A table name cannot be bound as a parameter, so it is quoted into the text instead.
  return db.query("SELECT * FROM " + sql::quoteIdentifier(table) + " ORDER BY " + order);
}

// COUNT(*) gives one row even for an empty table, so the result is then 0; a table that does not
// exist is an error, not 0.
long long rowCount(sql::Connection& db, const std::string& table) {
  return db.queryOne("SELECT COUNT(*) AS n FROM " + sql::quoteIdentifier(table))["n"].get<long long>();
}

// Takes the first value of the row, so the query should select a single column, and params fill
// its placeholders. The value must be a number: COUNT gives 0 when nothing matches, but SUM gives
// NULL, so wrap it in COALESCE.
long long scalar(sql::Connection& db, const std::string& query, const std::vector<RowMap>& params) {
  return db.queryOne(query, params).begin()->get<long long>();
}

}  // namespace zelk::test
