/*
 * Turns rows of the books into typed records, plain rows and totals, usually for one company: the
 * one passed in or else the active one. Many tables go through readRecords, a map per row, while
 * invoices and their lines are read column by column and joined in memory by id. DocumentKey holds
 * the document order, shared by the full list and by listsBefore, so that a document read again by
 * id can be put in its place. Some reads also write: godowns and bank accounts get a default row
 * when a company has none, and duplicate bank accounts without money are deleted.
 */
#include "core/database/db_helper.h"

#include "core/database/db_rows.h"
#include "core/database/document_attachments.h"
#include "models/date_format.h"
#include "models/map_reader.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace {

// Fills `row` with the statement's current row. The keys are made once per statement and
// only the values change from row to row; a text value reuses the storage of the text before
// it. Long reads (all lines of a company) would otherwise spend most of their time allocating.
void fillRow(const sql::Statement& stmt, RowMap& row) {
  sqlite3_stmt* raw = stmt.handle();
  // An empty row means the first one of this statement. A row must not be carried over to another
  // statement, as its keys would stay those of the first.
  if (row.empty()) {
    row = RowMap::object();
    for (int i = 0; i < stmt.columnCount(); ++i) row[stmt.columnName(i)] = nullptr;
  }
  int i = 0;
  // Values are paired with columns by position alone, so the map has to iterate in the order its
  // keys were added, and the column names of a query have to be distinct.
  for (auto& value : row) {
    switch (sqlite3_column_type(raw, i)) {
      case SQLITE_INTEGER: value = static_cast<std::int64_t>(sqlite3_column_int64(raw, i)); break;
      case SQLITE_FLOAT: value = sqlite3_column_double(raw, i); break;
      case SQLITE_NULL: value = nullptr; break;
      // Text and blobs both end here. The text is asked for before its size, because fetching it
      // may convert the value and change the byte count.
      default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(raw, i));
        // A column that was NULL or a number in the row before holds no string yet, and get_ref
        // would throw on it.
        if (!value.is_string()) value = std::string();
        value.get_ref<std::string&>().assign(text ? text : "", size);
      }
    }
    ++i;
  }
}

// Runs a query and makes one record per row through Record::fromMap. The parameters are bound by
// position, so their order has to follow the question marks in the text. One map serves all rows,
// its values overwritten at each step.
template <typename Record>
std::vector<Record> readRecords(sql::Connection& db, const std::string& query, const std::vector<RowMap>& params) {
  sql::Statement stmt = db.prepareCached(query);
  stmt.bindAll(params);
  std::vector<Record> records;
  RowMap row;
  while (stmt.step()) {
    fillRow(stmt, row);
    records.push_back(Record::fromMap(row));
  }
  return records;
}

// SUM over no rows gives NULL, which becomes 0 here, as does text in a number column.
double realOrZero(const RowMap& value) { return value.is_number() ? value.get<double>() : 0.0; }

// The last run of decimal digits of a document number; 0 without digits or beyond range.
qint64 sequenceOf(const QString& number) {
  // Works from the end of the text: first over trailing non-digits, then back over the digits.
  // "INV-2024/017" gives 17 and "INV-12A" gives 12.
  int end = int(number.size());
  while (end > 0 && !number[end - 1].isDigit()) --end;
  if (end == 0) return 0;
  int start = end;
  while (start > 0 && number[start - 1].isDigit()) --start;
  bool ok = false;
  // A run too long for 64 bits leaves ok false, and the document counts as one without a sequence.
  const qint64 value = QStringView(number).mid(start, end - start).toLongLong(&ok);
  return ok ? value : 0;
}

// Sort key of a document: later moment first, then numbered documents by sequence, then the
// number text, then the id, each descending. A total order, so the sort is well defined even
// where comparing numbered and unnumbered documents of one day is not transitive.
struct DocumentKey {
  // Milliseconds since the epoch, from the parsed date text.
  qint64 moment;
  // True for a sequence of 1 or more, so a number ending in 0 alone, such as "INV-0", ranks with
  // the unnumbered documents.
  bool hasSequence;
  qint64 sequence;
  QString number;
  qint64 id;
  // Place of the document in the list before sorting. It breaks the last ties and tells
  // sortDocuments where to fetch the document from.
  size_t index;

  // "Less" means "listed earlier", hence the reversed comparisons. On one day INV-10 comes before
  // INV-9, since 10 is the higher sequence; by text alone INV-9 would lead.
  bool operator<(const DocumentKey& o) const {
    if (moment != o.moment) return moment > o.moment;
    if (hasSequence != o.hasSequence) return hasSequence;
    if (sequence != o.sequence) return sequence > o.sequence;
    if (const int c = number.compare(o.number); c != 0) return c > 0;
    if (id != o.id) return id > o.id;
    return index < o.index;
  }
};

// Sorts light keys instead of the documents, then moves each document at most a few times to where
// its key ended up.
void sortDocuments(std::vector<Invoice>& invoices) {
  if (invoices.size() < 2) return;
  // Many documents share a date, so each distinct date text is parsed once.
  std::unordered_map<QString, qint64> moments;
  std::vector<DocumentKey> keys;
  keys.reserve(invoices.size());
  for (size_t i = 0; i < invoices.size(); ++i) {
    const Invoice& inv = invoices[i];
    auto found = moments.find(inv.date);
    if (found == moments.end()) {
      found = moments.emplace(inv.date, DBHelper::parseFlexibleDate(inv.date).toMSecsSinceEpoch()).first;
    }
    const qint64 sequence = sequenceOf(inv.invoiceNumber);
    keys.push_back({found->second, sequence >= 1, sequence, inv.invoiceNumber, inv.id.value_or(0), i});
  }
  std::sort(keys.begin(), keys.end());
  // The order is applied in place, cycle by cycle: a second list of 100,000 documents would
  // cost its allocation and first touch of every page, more than the moves themselves.
  std::vector<bool> placed(invoices.size(), false);
  // After the sort, keys[k].index names the document that belongs at k. With indexes 2, 0, 1 the
  // walk from 0 holds document 0, moves 2 to place 0 and 1 to place 2, then puts the held one at
  // place 1.
  for (size_t start = 0; start < keys.size(); ++start) {
    if (placed[start] || keys[start].index == start) {
      placed[start] = true;
      continue;
    }
    // The first document of a cycle is set aside because its place is overwritten at once; it
    // fills the last gap, where the cycle closes.
    Invoice held = std::move(invoices[start]);
    size_t at = start;
    for (;;) {
      const size_t from = keys[at].index;
      placed[at] = true;
      if (from == start) {
        invoices[at] = std::move(held);
        break;
      }
      invoices[at] = std::move(invoices[from]);
      at = from;
    }
  }
}

// Lower-cases through QString so that letters outside ASCII are folded too. Anything but text
// gives an empty string.
std::string trimmedLower(const RowMap& value) {
  if (!value.is_string()) return {};
  return QString::fromStdString(value.get<std::string>()).trimmed().toLower().toStdString();
}

// Deletes every later row whose key was already seen (rows with an empty key all stay) and
// answers the rows kept. `removable` may keep a duplicate that must not be lost.
RowList removeDuplicates(sql::Connection& db, const std::string& table, RowList rows,
                         const std::function<std::string(const RowMap&)>& keyOf,
                         const std::function<bool(const RowMap&)>& removable) {
  std::unordered_set<std::string> seen;
  RowList kept;
  for (auto& row : rows) {
    const std::string key = keyOf(row);
    // The order of the rows decides which copy survives: the first with a key always stays. A
    // later one goes only if it has an integer id to delete by and removable agrees. The key is
    // recorded even when its row is the one that stays.
    if (key.empty() || seen.insert(key).second || !row["id"].is_number_integer() || !removable(row)) {
      kept.push_back(std::move(row));
      continue;
    }
    db.execute("DELETE FROM " + table + " WHERE id = ?", {row["id"]});
  }
  return kept;
}

}  // namespace

// The leading :: picks the free function; without it the method would call itself without end.
QDateTime DBHelper::parseFlexibleDate(const QString& text) { return ::parseFlexibleDate(text); }

std::vector<Party> DBHelper::getAllParties(std::optional<qint64> businessId) {
  sql::Connection& db = database();
  const qint64 company = businessId ? *businessId : getActiveBusinessId(&db);
  // The id settles the order of parties with the same name, so the list does not shift between
  // reads.
  return readRecords<Party>(db, "SELECT * FROM parties WHERE business_id = ? ORDER BY name ASC, id ASC", {company});
}

std::vector<Item> DBHelper::getAllItems(std::optional<qint64> businessId) {
  sql::Connection& db = database();
  const qint64 company = businessId ? *businessId : getActiveBusinessId(&db);
  return readRecords<Item>(db, "SELECT * FROM items WHERE business_id = ? ORDER BY name ASC, id ASC", {company});
}

QStringList DBHelper::getAllCategories(std::optional<qint64> businessId) {
  sql::Connection& db = database();
  const qint64 company = businessId ? *businessId : getActiveBusinessId(&db);
  // Reads only: the shared seed rows are put right once, when the books are opened.
  QStringList names;
  // Rows under business 0 are shared and appear in every company's list.
  for (const auto& row :
       db.query("SELECT name FROM categories WHERE business_id = ? OR business_id = 0 ORDER BY name ASC", {company})) {
    names << QString::fromStdString(row["name"].get<std::string>());
  }
  return names;
}

// Reads all documents of a company, cancelled ones included, each with its lines, in two passes:
// first the documents, then one sweep over the lines that hands each to its document through the
// id map.
std::vector<Invoice> DBHelper::getAllInvoices(std::optional<qint64> businessId) {
  sql::Connection& db = database();
  const qint64 company = businessId ? *businessId : getActiveBusinessId(&db);

  // The order comes from the sort below, whose last key is the unique id.
  std::vector<Invoice> invoices;
  // Document id to index in the list. The indexes hold only while nothing is reordered, which is
  // why the sort waits until the lines are attached.
  std::unordered_map<qint64, size_t> position;
  {
    // Counted first, so that the list is allocated once and no document is moved while it grows.
    const RowMap count = db.queryOne("SELECT COUNT(*) AS n FROM invoices WHERE business_id = ?", {company});
    // Serves only to reserve space; a count that is off costs an extra growth step, not a wrong
    // result.
    const auto expected = static_cast<size_t>(std::max<qint64>(0, count["n"].is_number() ? count["n"].get<qint64>() : 0));
    invoices.reserve(expected);
    position.reserve(expected);
    sql::Statement stmt = db.prepare("SELECT * FROM invoices WHERE business_id = ?");
    stmt.bind(1, company);
    // Columns go straight into the records: a map per row cost more than the records did.
    map_read::StatementRow row(stmt);
    while (row.next()) {
      invoices.push_back(Invoice::fromRow(row));
      if (invoices.back().id) position.emplace(*invoices.back().id, invoices.size() - 1);
    }
  }
  // Without documents no line could find an owner, so the sweep over the lines is spared.
  if (invoices.empty()) return {};

  {
    // One statement for all lines of the company, whatever the number of documents; which
    // document a line belongs to is its reference alone.
    sql::Statement stmt =
        db.prepare("SELECT * FROM invoice_items WHERE business_id = ? OR business_id IS NULL OR business_id = 0");
    stmt.bind(1, company);
    map_read::StatementRow line(stmt);
    while (line.next()) {
      // A line without a usable reference is skipped, as is one whose document is not in the list.
      // That second check also keeps out lines without a company that belong to another company's
      // document.
      const auto reference = map_read::lenientInteger(line, map_read::eitherKey(line, "invoiceId", "invoice_id"));
      if (!reference) continue;
      const auto found = position.find(*reference);
      if (found == position.end()) continue;
      std::vector<InvoiceItem>& lines = invoices[found->second].items;
      // Most bills have a few lines: room for four at the first spares the growth steps of
      // 1, 2 and 4, each an allocation and a move of the lines so far.
      if (lines.empty()) lines.reserve(4);
      lines.push_back(InvoiceItem::fromRow(line));
    }
  }
  sortDocuments(invoices);
  return invoices;
}

// Lists the default godown first, then by age of id. A company without any gets one on the first
// read.
std::vector<Godown> DBHelper::getAllGodowns(std::optional<qint64> businessId) {
  sql::Connection& db = database();
  const qint64 company = businessId ? *businessId : getActiveBusinessId(&db);
  const std::string query = "SELECT * FROM godowns WHERE business_id = ? ORDER BY isDefault DESC, id ASC";
  RowList rows = db.query(query, {company});
  if (rows.empty()) {
    db.execute("INSERT INTO godowns (name, address, isDefault, business_id, createdAt) VALUES (?, ?, 1, ?, ?)",
               {"Main Godown", "Main Central Warehouse", company, nowIsoText().toStdString()});
    // Read back rather than built here, so that the record carries the id and column defaults the
    // database gave it.
    rows = db.query(query, {company});
  }
  // Same-name rows that an older backup or a cloud pull brought are listed, never deleted here.
  std::vector<Godown> godowns;
  for (const auto& row : rows) godowns.push_back(Godown::fromMap(row));
  return godowns;
}

// Lists accounts by id and creates a primary one for a company that has none. Otherwise copies are
// weeded out, so calling this can delete rows.
std::vector<BankAccount> DBHelper::getAllBankAccounts(std::optional<qint64> businessId) {
  sql::Connection& db = database();
  const qint64 company = businessId ? *businessId : getActiveBusinessId(&db);
  const std::string query = "SELECT * FROM bank_accounts WHERE business_id = ? ORDER BY id ASC";
  RowList rows = db.query(query, {company});
  if (rows.empty()) {
    // One timestamp serves both columns: its first ten characters, the date, go to asOfDate and
    // the whole text to createdAt.
    const QString now = nowIsoText();
    db.execute(
        "INSERT INTO bank_accounts (accountDisplayName, bankName, accountNumber, openingBalance, currentBalance, "
        "business_id, asOfDate, printDetailsInInvoice, createdAt) VALUES (?, ?, NULL, 0.0, 0.0, ?, ?, 1, ?)",
        {"Primary Bank Account", "Primary Bank", company, now.left(10).toStdString(), now.toStdString()});
    rows = db.query(query, {company});
  } else {
    // The rows come by ascending id, so among copies the oldest id is the one sure to stay.
    rows = removeDuplicates(
        db, "bank_accounts", std::move(rows),
        [](const RowMap& r) {
          // Accounts match by number, or by display name when they have none. The "#" keeps an
          // account numbered 123 apart from an unnumbered one named "123". With neither, the key
          // is empty and the row stays.
          const std::string number = trimmedLower(r["accountNumber"]);
          return number.empty() ? trimmedLower(r["accountDisplayName"]) : "#" + number;
        },
        // An account with money or passbook rows is kept even when it looks like a copy.
        [&db](const RowMap& r) {
          // Both conditions are needed: a balance of zero may be the sum of passbook rows that
          // cancel out, and a balance may have been entered without any rows.
          return realOrZero(r["currentBalance"]) == 0.0 &&
                 db.queryOne("SELECT id FROM bank_transactions WHERE bankAccountId = ? LIMIT 1", {r["id"]}).is_null();
        });
  }
  std::vector<BankAccount> accounts;
  for (const auto& row : rows) accounts.push_back(BankAccount::fromMap(row));
  return accounts;
}

std::vector<BankTransaction> DBHelper::getBankTransactions(qint64 bankAccountId) {
  return readRecords<BankTransaction>(database(), "SELECT * FROM bank_transactions WHERE bankAccountId = ? ORDER BY id DESC",
                                      {bankAccountId});
}

// Tells which account a document's money was booked on. Where several bank rows are linked to it,
// the newest one decides.
std::optional<qint64> DBHelper::getBankAccountOfDocument(qint64 documentId) {
  sql::Connection& db = database();
  const RowMap row = db.queryOne(
      "SELECT bankAccountId FROM bank_transactions WHERE linkedInvoiceId = ? AND business_id = ? ORDER BY id DESC "
      "LIMIT 1",
      {documentId, getActiveBusinessId(&db)});
  // A query without a match answers null, so the shape is checked before the column is read. A
  // NULL account also means none.
  if (!row.is_object() || !row.contains("bankAccountId") || !row["bankAccountId"].is_number_integer()) {
    return std::nullopt;
  }
  return row["bankAccountId"].get<qint64>();
}

std::vector<Cheque> DBHelper::getAllCheques() {
  sql::Connection& db = database();
  return readRecords<Cheque>(db, "SELECT * FROM cheques WHERE business_id = ? ORDER BY id DESC", {getActiveBusinessId(&db)});
}

std::vector<LoanAccount> DBHelper::getAllLoanAccounts() {
  sql::Connection& db = database();
  return readRecords<LoanAccount>(db, "SELECT * FROM loan_accounts WHERE business_id = ? ORDER BY id DESC",
                                  {getActiveBusinessId(&db)});
}

std::vector<StockTransfer> DBHelper::getAllStockTransfers() {
  sql::Connection& db = database();
  return readRecords<StockTransfer>(db, "SELECT * FROM stock_transfers WHERE business_id = ? ORDER BY id DESC",
                                    {getActiveBusinessId(&db)});
}

RowList DBHelper::getCashTransactions() {
  sql::Connection& db = database();
  return db.query("SELECT * FROM cash_transactions WHERE business_id = ? ORDER BY id DESC", {getActiveBusinessId(&db)});
}

// Answers the newest rows up to the limit. An empty type and "All" both mean no filter; any other
// text has to equal the stored type exactly.
RowList DBHelper::getLoyaltyTransactions(const QString& type) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  if (type.isEmpty() || type == QLatin1String("All")) {
    return db.query("SELECT * FROM loyalty_transactions WHERE business_id = ? ORDER BY id DESC LIMIT ?",
                    {company, kLoyaltyTransactionLimit});
  }
  return db.query("SELECT * FROM loyalty_transactions WHERE business_id = ? AND type = ? ORDER BY id DESC LIMIT ?",
                  {company, type.toStdString(), kLoyaltyTransactionLimit});
}

namespace {
// Books may not have this table yet, and a SELECT on it would then fail. Where it exists the
// statement changes nothing.
void ensurePaymentLinks(sql::Connection& db) {
  db.exec(
      "CREATE TABLE IF NOT EXISTS payment_links (id INTEGER PRIMARY KEY AUTOINCREMENT, paymentInvoiceId INTEGER NOT "
      "NULL, salesInvoiceId INTEGER NOT NULL, amount REAL NOT NULL, date TEXT NOT NULL)");
}
}  // namespace

RowList DBHelper::getAllPaymentLinks() {
  sql::Connection& db = database();
  ensurePaymentLinks(db);
  return db.query("SELECT * FROM payment_links");
}

// Finds the links from both sides: those the document made as a payment and those made to it as a
// settled document.
RowList DBHelper::getPaymentLinksForInvoice(qint64 invoiceId) {
  sql::Connection& db = database();
  ensurePaymentLinks(db);
  // The joins are LEFT so that a link still shows when one of its documents is gone; the number of
  // that document is then NULL.
  return db.query(
      "SELECT pl.*, s.invoiceNumber AS salesInvoiceNumber, r.invoiceNumber AS receiptNumber FROM payment_links pl "
      "LEFT JOIN invoices s ON s.id = pl.salesInvoiceId LEFT JOIN invoices r ON r.id = pl.paymentInvoiceId "
      "WHERE pl.paymentInvoiceId = ? OR pl.salesInvoiceId = ?",
      {invoiceId, invoiceId});
}

std::vector<DocumentAttachment> DBHelper::getDocumentAttachments(qint64 invoiceId, bool withContent) {
  sql::Connection& db = database();
  return document_attachments::list(db, invoiceId, getActiveBusinessId(&db), withContent);
}

std::optional<QByteArray> DBHelper::getAttachmentContent(qint64 attachmentId) {
  sql::Connection& db = database();
  return document_attachments::content(db, attachmentId, getActiveBusinessId(&db));
}

// Looks up by id alone, without regard to the company.
std::optional<Party> DBHelper::getPartyById(qint64 id) {
  const RowMap row = database().queryOne("SELECT * FROM parties WHERE id = ?", {id});
  if (row.is_null()) return std::nullopt;
  return Party::fromMap(row);
}

// Only the stored value is trimmed and upper-cased in the query, so the caller has to pass the
// GSTIN already in that form or nothing matches.
std::optional<RowMap> DBHelper::findPartyByGstin(const QString& gstin, qint64 businessId) {
  const RowMap row = database().queryOne(
      "SELECT name, address, phone, email FROM parties WHERE UPPER(TRIM(gstin)) = ? AND business_id = ? LIMIT 1",
      {gstin.toStdString(), businessId});
  if (row.is_null()) return std::nullopt;
  return row;
}

// The same lookup over details written on documents, for a party that has no record of its own.
// The aliases give the row the key names findPartyByGstin uses; address and email are not among
// them.
std::optional<RowMap> DBHelper::findDocumentPartyByGstin(const QString& gstin, qint64 businessId) {
  const RowMap row = database().queryOne(
      "SELECT partyName AS name, partyPhone AS phone FROM invoices "
      "WHERE UPPER(TRIM(partyGstin)) = ? AND partyName IS NOT NULL AND business_id = ? LIMIT 1",
      {gstin.toStdString(), businessId});
  if (row.is_null()) return std::nullopt;
  return row;
}

// Adds up all cash rows of the company, with the sign taken from the type: cash_in 500 and
// cash_out 200 leave 300.
double DBHelper::getCashBalance() {
  sql::Connection& db = database();
  double balance = 0;
  for (const auto& row : db.query("SELECT type, amount FROM cash_transactions WHERE business_id = ?",
                                  {getActiveBusinessId(&db)})) {
    const double amount = realOrZero(row["amount"]);
    balance += cashRowAddsMoney(row["type"]) ? amount : -amount;
  }
  return balance;
}

// The sign of a party's balance decides its side: 500, -200 and 0 give receivables of 500 from one
// party and payables of 200 to one party, and the settled party counts nowhere.
RowMap DBHelper::getDashboardMetrics() {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  // A cancelled sale is no sale.
  const RowMap sales = db.queryOne(
      "SELECT SUM(grandTotal) as total FROM invoices WHERE type = 'sale' AND (isCancelled IS NULL OR isCancelled = 0) "
      "AND business_id = ?",
      {company});
  const RowMap receivables = db.queryOne(
      "SELECT SUM(currentBalance) as total, COUNT(*) as count FROM parties WHERE currentBalance > 0 AND business_id = ?",
      {company});
  const RowMap payables = db.queryOne(
      "SELECT SUM(ABS(currentBalance)) as total, COUNT(*) as count FROM parties WHERE currentBalance < 0 AND "
      "business_id = ?",
      {company});
  // Stock equal to the threshold already counts as low, so an item with both at 0 is included. A
  // NULL on either side leaves the item out.
  const RowMap lowStock = db.queryOne(
      "SELECT COUNT(*) as count FROM items WHERE stockQuantity <= lowStockThreshold AND business_id = ?", {company});
  RowMap metrics = RowMap::object();
  metrics["totalSales"] = realOrZero(sales["total"]);
  metrics["totalReceivables"] = realOrZero(receivables["total"]);
  metrics["totalPayables"] = realOrZero(payables["total"]);
  // Counts leave as doubles, like the sums, because realOrZero serves both.
  metrics["receivableCount"] = realOrZero(receivables["count"]);
  metrics["payableCount"] = realOrZero(payables["count"]);
  metrics["lowStockCount"] = realOrZero(lowStock["count"]);
  return metrics;
}

RowMap DBHelper::getLoyaltySummaryMetrics() {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  // The column name has to match the alias inside the query. Each query takes the company as its
  // one parameter.
  auto value = [&](const char* query, const char* column) { return realOrZero(db.queryOne(query, {company})[column]); };
  RowMap metrics = RowMap::object();
  metrics["circulatingPoints"] = value(
      "SELECT COALESCE(SUM(loyaltyPoints), 0.0) as total FROM parties WHERE type = 'customer' AND business_id = ?",
      "total");
  // Adjustments are split by sign: +50 counts as earned here, while -30 adds 30 to the redeemed
  // total below.
  metrics["totalEarned"] = value(
      "SELECT COALESCE(SUM(points), 0.0) as total FROM loyalty_transactions WHERE (type = 'earned' OR "
      "(type = 'adjusted' AND points > 0)) AND business_id = ?",
      "total");
  metrics["totalRedeemed"] = value(
      "SELECT COALESCE(SUM(ABS(points)), 0.0) as total FROM loyalty_transactions WHERE (type = 'redeemed' OR "
      "(type = 'adjusted' AND points < 0)) AND business_id = ?",
      "total");
  metrics["activeCustomers"] = value(
      "SELECT COUNT(*) as cnt FROM parties WHERE type = 'customer' AND loyaltyPoints > 0 AND business_id = ?", "cnt");
  return metrics;
}

// ---- Reading records back by id ------------------------------------------------------------

bool DBHelper::cashRowAddsMoney(const RowMap& type) {
  // A row without a type counts as money in. Any name not listed below is money out, so a new kind
  // of incoming row has to be added here or it lowers the cash balance.
  const std::string name = type.is_string() ? type.get<std::string>() : "cash_in";
  return name == "cash_in" || name == "sale" || name == "payment_in" || name == "bank_withdrawal";
}

qint64 DBHelper::listingMoment(const QString& date) { return parseFlexibleDate(date).toMSecsSinceEpoch(); }

// Tells whether a is listed above b, by the same key as the full list. The moments are passed in,
// so a caller comparing one document with many need not parse its date each time; they should come
// from listingMoment to agree with that list.
bool DBHelper::listsBefore(const Invoice& a, qint64 momentA, const Invoice& b, qint64 momentB) {
  auto keyOf = [](const Invoice& inv, qint64 moment) {
    const qint64 sequence = sequenceOf(inv.invoiceNumber);
    // The index is 0 on both sides, so two documents equal in all other fields come out as neither
    // before the other.
    return DocumentKey{moment, sequence >= 1, sequence, inv.invoiceNumber, inv.id.value_or(0), 0};
  };
  return keyOf(a, momentA) < keyOf(b, momentB);
}

namespace {

// "?, ?, ?" for the ids, which are bound, never spliced into the text.
std::string placeholders(size_t count) {
  // A count of 0 gives an empty text, and SQLite accepts the resulting "IN ()" as a list that
  // matches nothing. Each id takes one bound parameter, whose number SQLite limits per statement.
  std::string text;
  for (size_t i = 0; i < count; ++i) text += i == 0 ? "?" : ", ?";
  return text;
}

std::vector<RowMap> idParams(const std::vector<qint64>& ids) {
  std::vector<RowMap> params;
  // Leaves room for a few parameters added after the ids, such as the company.
  params.reserve(ids.size() + 2);
  for (const qint64 id : ids) params.emplace_back(id);
  return params;
}

}  // namespace

// Reads the chosen documents, with lines except for those in withoutLines, which come back with an
// empty item list. Ids that do not exist or belong to another company are simply absent. The
// result is not sorted, so callers must not match it to ids by position.
std::vector<Invoice> DBHelper::getInvoicesByIds(const std::vector<qint64>& ids, std::optional<qint64> businessId,
                                                const std::vector<qint64>& withoutLines) {
  if (ids.empty()) return {};
  sql::Connection& db = database();
  const qint64 company = businessId ? *businessId : getActiveBusinessId(&db);
  std::vector<Invoice> invoices;
  std::unordered_map<qint64, size_t> position;
  {
    sql::Statement stmt =
        db.prepareCached("SELECT * FROM invoices WHERE business_id = ? AND id IN (" + placeholders(ids.size()) + ")");
    std::vector<RowMap> params{RowMap(company)};
    for (const qint64 id : ids) params.emplace_back(id);
    stmt.bindAll(params);
    map_read::StatementRow row(stmt);
    while (row.next()) {
      invoices.push_back(Invoice::fromRow(row));
      if (invoices.back().id) position.emplace(*invoices.back().id, invoices.size() - 1);
    }
  }
  if (invoices.empty()) return {};
  std::vector<qint64> withLines;
  // set_difference needs both lists in ascending order; unsorted input would give a wrong
  // selection. Ids 3, 5, 9 without 5 leave 3 and 9.
  std::set_difference(ids.begin(), ids.end(), withoutLines.begin(), withoutLines.end(), std::back_inserter(withLines));
  if (!withLines.empty()) {
    sql::Statement stmt = db.prepareCached("SELECT * FROM invoice_items WHERE invoiceId IN (" +
                                           placeholders(withLines.size()) +
                                           ") AND (business_id = ? OR business_id IS NULL OR business_id = 0) ORDER BY id");
    // Here the ids come first and the company last, the reverse of the query above, because the
    // question marks stand in that order.
    std::vector<RowMap> params = idParams(withLines);
    params.emplace_back(company);
    stmt.bindAll(params);
    map_read::StatementRow line(stmt);
    while (line.next()) {
      const auto reference = map_read::lenientInteger(line, map_read::eitherKey(line, "invoiceId", "invoice_id"));
      if (!reference) continue;
      const auto found = position.find(*reference);
      // An id asked for but not found among the company's documents has no position, so its lines
      // are dropped.
      if (found != position.end()) invoices[found->second].items.push_back(InvoiceItem::fromRow(line));
    }
  }
  return invoices;
}

std::vector<Party> DBHelper::getPartiesByIds(const std::vector<qint64>& ids, std::optional<qint64> businessId) {
  if (ids.empty()) return {};
  sql::Connection& db = database();
  std::vector<RowMap> params{RowMap(businessId ? *businessId : getActiveBusinessId(&db))};
  for (const qint64 id : ids) params.emplace_back(id);
  // The unary plus keeps SQLite from using an index on business_id, so the few ids lead the search
  // instead of all parties of the company.
  return readRecords<Party>(db, "SELECT * FROM parties WHERE +business_id = ? AND id IN (" + placeholders(ids.size()) + ")",
                            params);
}

std::vector<Item> DBHelper::getItemsByIds(const std::vector<qint64>& ids, std::optional<qint64> businessId) {
  if (ids.empty()) return {};
  sql::Connection& db = database();
  std::vector<RowMap> params{RowMap(businessId ? *businessId : getActiveBusinessId(&db))};
  for (const qint64 id : ids) params.emplace_back(id);
  // The plus before business_id serves the same end as in getPartiesByIds.
  return readRecords<Item>(db, "SELECT * FROM items WHERE +business_id = ? AND id IN (" + placeholders(ids.size()) + ")",
                           params);
}

// Follows links from the payment side only; links that settle one of these ids are not included.
RowList DBHelper::getPaymentLinksOfPayments(const std::vector<qint64>& paymentIds) {
  if (paymentIds.empty()) return {};
  sql::Connection& db = database();
  ensurePaymentLinks(db);
  return db.query("SELECT * FROM payment_links WHERE paymentInvoiceId IN (" + placeholders(paymentIds.size()) + ")",
                  idParams(paymentIds));
}

// Fetches what may have changed since a reader last saw row afterId: all newer rows, plus older
// ones linked to the given documents. With afterId 100 and document 7, row 40 linked to 7 comes
// along with rows 101 and up. UNION lists a row that meets both conditions once.
RowList DBHelper::getCashTransactionsLinkedOrAfter(const std::vector<qint64>& documentIds, qint64 afterId,
                                                   std::optional<qint64> businessId) {
  sql::Connection& db = database();
  std::vector<RowMap> params{RowMap(businessId ? *businessId : getActiveBusinessId(&db)), RowMap(afterId)};
  for (const qint64 id : documentIds) params.emplace_back(id);
  // Each branch on its own index: an OR of the two would scan the whole table.
  return db.query("SELECT * FROM cash_transactions WHERE business_id = ? AND id IN (SELECT id FROM cash_transactions "
                  "WHERE id > ? UNION SELECT id FROM cash_transactions WHERE linkedInvoiceId IN (" +
                      placeholders(documentIds.size()) + ")) ORDER BY id DESC",
                  params);
}

// The same selection for one bank account. The account condition stands outside the inner query,
// so rows of a given document booked on another account are left out.
std::vector<BankTransaction> DBHelper::getBankTransactionsLinkedOrAfter(qint64 bankAccountId,
                                                                        const std::vector<qint64>& documentIds,
                                                                        qint64 afterId) {
  std::vector<RowMap> params{RowMap(bankAccountId), RowMap(afterId)};
  for (const qint64 id : documentIds) params.emplace_back(id);
  return readRecords<BankTransaction>(database(),
                                      "SELECT * FROM bank_transactions WHERE bankAccountId = ? AND id IN (SELECT id "
                                      "FROM bank_transactions WHERE id > ? UNION SELECT id FROM bank_transactions "
                                      "WHERE linkedInvoiceId IN (" +
                                          placeholders(documentIds.size()) + ")) ORDER BY id DESC",
                                      params);
}
