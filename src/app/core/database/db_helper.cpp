#include "core/database/db_helper.h"

#include "core/database/database_copy.h"
#include "core/database/db_schema.h"
#include "core/database/document_identity.h"
#include "core/database/money_identity.h"
#include "core/database/party_balances.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "core/utils/disk_write_back.h"
#include "core/utils/durable_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::string nowIso() { return nowIsoText().toStdString(); }

double numberOrZero(const RowMap& value) { return value.is_number() ? value.get<double>() : 0.0; }

// The books and the service tokens in the settings are the owner's alone: the file is made
// owner-only before the engine first opens it (its journal files take the same mode), and
// files left by earlier versions are narrowed.
void makeOwnerOnly(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  struct stat info {};
  if (::stat(name.constData(), &info) == 0 && (info.st_mode & 077) != 0) ::chmod(name.constData(), 0600);
}

void narrowSideFiles(const QString& path) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const QByteArray name = QFile::encodeName(path + suffix);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 && (info.st_mode & 077) != 0) ::chmod(name.constData(), 0600);
  }
}

bool anyRow(sql::Connection& db, const std::string& table, const std::string& condition,
            const std::vector<RowMap>& params = {}) {
  return !db.queryOne("SELECT 1 AS x FROM " + table + " WHERE " + condition + " LIMIT 1", params).is_null();
}
// The lines up to this id were checked by an earlier opening: lines are never written again in
// place with what the mending looks for, and their ids are never given twice, so only the lines
// that came since need the opening's checks. The mark is a setting of the books, so a restore
// brings the mark of the lines it brings (none from an older version: every line is checked).
constexpr const char* kLinesCheckedThrough = "opening_lines_checked_through";

long long linesCheckedThrough(sql::Connection& db) {
  try {
    const RowMap row = db.queryOne("SELECT value FROM app_settings WHERE key = ?", {kLinesCheckedThrough});
    if (row.is_null() || !row["value"].is_string()) return 0;
    bool ok = false;
    const long long through = QString::fromStdString(row["value"].get<std::string>()).toLongLong(&ok);
    return ok && through > 0 ? through : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string linesSince(long long through, const std::string& condition) {
  return "id > " + std::to_string(through) + " AND (" + condition + ")";
}
}  // namespace

// The opening's mending writes: one transaction, begun by the first write that is needed, so
// opening books that need no mending writes nothing and never waits for another program. When
// another program keeps the books locked past the busy time-out, the mending is put off to the
// next opening and the books open as they are.
struct DBHelper::OpeningUpkeep {
  explicit OpeningUpkeep(sql::Connection& connection) : db(connection) {}

  bool begin() {
    if (putOff) return false;
    if (transaction) return true;
    try {
      transaction.emplace(db);
      return true;
    } catch (const sql::Error& error) {
      putOff = true;
      debugLog("Mending of the books put off to the next opening: ", error);
      return false;
    }
  }
  // Runs the update when a row needs it; the check reads only.
  void updateWhere(const std::string& table, const std::string& assignments, const std::string& condition,
                   const std::vector<RowMap>& assignmentValues = {}) {
    if (!anyRow(db, table, condition) || !begin()) return;
    db.execute("UPDATE " + table + " SET " + assignments + " WHERE " + condition, assignmentValues);
  }
  void commit() {
    if (transaction) transaction->commit();
  }

  sql::Connection& db;
  std::optional<sql::Transaction> transaction;
  bool putOff = false;
};

DBHelper& DBHelper::instance() {
  static DBHelper helper;
  return helper;
}

std::unique_ptr<DBHelper> DBHelper::separate(std::function<QString()> documents) {
  std::unique_ptr<DBHelper> helper(new DBHelper);
  helper->setDocumentsLookup(std::move(documents));
  return helper;
}

std::unique_ptr<DBHelper> DBHelper::beside() {
  const std::string path = database().path();
  std::unique_ptr<DBHelper> helper(new DBHelper);
  helper->documentsLookup_ = documentsLookup_;
  // The file is in write-ahead mode already: readers and the one writer do not wait for each
  // other, and a write waits out the other connection's within the busy time-out.
  helper->connection_ = std::make_unique<sql::Connection>(path);
  return helper;
}

DBHelper::DBHelper() = default;
DBHelper::~DBHelper() = default;

// ---- Database file and connection ---------------------------------------------------------

bool DBHelper::isOpen() const { return connection_ && connection_->isOpen(); }

sql::Connection& DBHelper::database() {
  if (!isOpen()) connection_ = openDatabase();
  return *connection_;
}

void DBHelper::setDocumentsLookup(DocumentsLookup lookup) { documentsLookup_ = std::move(lookup); }

QString DBHelper::documentsFolder() {
  DocumentsLookup lookup = documentsLookup_ ? documentsLookup_ : [] {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  };
  // The lookup runs on its own thread so that a platform that never answers cannot hold the
  // opening up; the shared state outlives a lookup that is abandoned.
  struct Pending {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    QString folder;
  };
  auto pending = std::make_shared<Pending>();
  std::thread([pending, lookup] {
    QString folder;
    try {
      folder = lookup();
    } catch (...) {
    }
    std::lock_guard lock(pending->mutex);
    pending->folder = folder;
    pending->done = true;
    pending->ready.notify_all();
  }).detach();
  std::unique_lock lock(pending->mutex);
  const bool answered = pending->ready.wait_for(lock, std::chrono::milliseconds(kDocumentsLookupTimeoutMs),
                                                [&] { return pending->done; });
  if (!answered || pending->folder.isEmpty()) return QDir::currentPath();
  return pending->folder;
}

QString DBHelper::getDbFile() { return QDir(documentsFolder()).filePath(kFileName); }

void DBHelper::adoptEarlierFile(const QString& folder) {
  const QDir dir(folder);
  const QString earlier = dir.filePath(kEarlierFileName);
  const QString current = dir.filePath(kFileName);
  if (!QFileInfo::exists(earlier) || QFileInfo::exists(current)) return;
  // The engine reads the earlier books as one moment, their write-ahead log included, into a
  // file of their own; only the rename gives them the new name. A crash anywhere before it
  // leaves no books under the new name, so the next start adopts the earlier ones again; the
  // earlier file is only read.
  try {
    sql::Connection source(QFile::encodeName(earlier).toStdString(), sql::Connection::Access::readOnly);
    copyDatabaseInto(source, current);
  } catch (const std::exception& e) {
    debugLog("Adopting the earlier books failed; they stay where they are: ", e);
    // Opening on would make new, empty books under the current name, and they would hide the
    // earlier ones for good.
    zelk::removeDatabaseFile(current + QStringLiteral(".part"));
    throw EarlierBooksNotAdopted(
        QStringLiteral("ZelkBooks found the books of an earlier version (\"%1\" in \"%2\") but could not copy "
                       "them for this version: %3. They are untouched, and no new books were made beside them. "
                       "Free some space on the disk (or mend it), then start ZelkBooks again to try once more.")
            .arg(QLatin1String(kEarlierFileName), QDir::toNativeSeparators(dir.absolutePath()),
                 QString::fromUtf8(e.what()))
            .toStdString());
  }
}

QStringList DBHelper::leftoverNamesOfACrash() {
  const QString books = QLatin1String(kFileName);
  // Whole copies of the books on their way somewhere: the copy made under the books' own name
  // before it is renamed, the Drive restore's download (and the name it had before), the
  // Drive backup's upload copy, with the journals the engine keeps beside each.
  return {books + QStringLiteral(".part*"), books + QStringLiteral(".tmp*"), books + QStringLiteral(".drive-*"),
          books + QStringLiteral(".upload-*")};
}

void DBHelper::removeLeftoversOfACrash(const QString& folder) {
  QDir dir(folder);
  for (const QFileInfo& entry : dir.entryInfoList(leftoverNamesOfACrash(), QDir::Files | QDir::Hidden | QDir::System)) {
    if (QFile::remove(entry.absoluteFilePath()))
      debugLog(QStringLiteral("Removed a copy of the books left by an interrupted run: ") + entry.fileName());
  }
}

QString DBHelper::temporaryCopyPath(const QString& purpose) {
  const QString pattern = QDir(QFileInfo(getDbFile()).absolutePath())
                              .filePath(QLatin1String(kFileName) + QLatin1Char('.') + purpose + QStringLiteral("-XXXXXX"));
  // Made at once, owner-only, under a name nobody else holds; the copy then replaces it.
  QTemporaryFile file(pattern);
  file.setAutoRemove(false);
  if (!file.open()) throw std::runtime_error("cannot make a file beside the books: " + file.errorString().toStdString());
  return file.fileName();
}

std::optional<QString> DBHelper::booksFolderProblem(const QString& folder) {
  const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath());
  if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
    return QStringLiteral("ZelkBooks cannot create the folder \"%1\" for its books. Nothing was written; "
                          "choose a folder you can write to and start ZelkBooks again.")
        .arg(shown);
  }
  // The engine needs to create its journal beside the file even to read it.
  if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
    return QStringLiteral("The folder \"%1\" is read-only, so ZelkBooks cannot open the books kept there. "
                          "The books in it are untouched. Make the folder writable, then start ZelkBooks again.")
        .arg(shown);
  }
  return std::nullopt;
}

std::unique_ptr<sql::Connection> DBHelper::openDatabase() {
  try {
    const QString folder = documentsFolder();
    if (const auto problem = booksFolderProblem(folder)) throw std::runtime_error(problem->toStdString());
    // Once per run, before anything else writes beside the books: a later opening (after a
    // Drive restore) would remove copies that this run is still using.
    static QSet<QString> cleaned;
    if (!cleaned.contains(QDir(folder).absolutePath())) {
      cleaned.insert(QDir(folder).absolutePath());
      removeLeftoversOfACrash(folder);
    }
    adoptEarlierFile(folder);
    const QString path = QDir(folder).filePath(kFileName);
    makeOwnerOnly(path);
    narrowSideFiles(path);

    // The connection waits out another program's lock from its first statement on.
    auto db = std::make_unique<sql::Connection>(path.toStdString());
    // Reading the header first: a file that is not a database fails here, before anything
    // could write to it. A current file needs no write at all to open.
    const long long version = db->queryOne("PRAGMA user_version")["user_version"].get<long long>();
    if (version != kSchemaVersion) {
      sql::Transaction tx(*db);
      if (version == 0) {
        createDB(*db);
      } else if (version == 1) {
        db->exec(db_schema::kFinancialYearsTable);
      }
      db->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
      tx.commit();
    }
    try {
      db->exec("PRAGMA busy_timeout = " + std::to_string(sql::kBusyTimeoutMs) + ";");
      db->exec("PRAGMA journal_mode = WAL;");
    } catch (const sql::Error&) {
    }
    ensureAllTables(*db);
    OpeningUpkeep upkeep(*db);
    try {
      backfillCompanyKeys(*db, upkeep);
      normaliseSeedCategories(*db, upkeep);
    } catch (const std::exception& e) {
      debugLog("Error back-filling company keys: ", e);
    }
    try {
      if (document_identity::anyWithout(*db) && upkeep.begin()) document_identity::backfill(*db);
    } catch (const std::exception& e) {
      debugLog("Error giving documents their identity: ", e);
    }
    try {
      if (money_identity::anyWithout(*db) && upkeep.begin()) money_identity::backfill(*db);
    } catch (const std::exception& e) {
      debugLog("Error giving money rows their identity: ", e);
    }
    cleanupMockData(*db, upkeep);
    try {
      upkeep.commit();
    } catch (const std::exception& e) {
      debugLog("Error committing the mending of the books: ", e);
    }
    narrowSideFiles(path);
    return db;
  } catch (const std::exception& e) {
    debugLog("Error opening database: ", e);
    throw;
  }
}

void DBHelper::closeDatabase() {
  posting::PartyBalanceBook::shared().detach();
  connection_.reset();
}

sql::Connection& DBHelper::reopenDatabase() {
  closeDatabase();
  return database();
}

namespace {

// Pages the copy takes a step at a time (4 MiB of 4 KiB pages).
constexpr int kCopyPagesPerStep = 1024;

// Holds one read of the source open for a whole stepped copy: between steps without it, every
// commit another connection makes would start the copy over from its first page.
class CopySourceRead {
 public:
  explicit CopySourceRead(sql::Connection& db) : db_(db), own_(!db.inTransaction()) {
    if (!own_) return;
    db_.exec("BEGIN");
    db_.queryOne("SELECT COUNT(*) AS n FROM sqlite_master");
  }
  ~CopySourceRead() {
    if (!own_) return;
    try {
      db_.exec("COMMIT");
    } catch (const std::exception& e) {
      debugLog("Database copy: ending the read: ", e);
    }
  }
  CopySourceRead(const CopySourceRead&) = delete;
  CopySourceRead& operator=(const CopySourceRead&) = delete;

 private:
  sql::Connection& db_;
  bool own_;
};

}  // namespace

void copyDatabaseInto(sql::Connection& from, const QString& path) {
  const QString partial = path + ".part";
  // A journal left by an interrupted copy would be rolled into the new one.
  zelk::removeDatabaseFile(partial);
  makeOwnerOnly(partial);
  {
    CopySourceRead read(from);
    sql::Connection target(partial.toStdString());
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", from.handle(), "main");
    if (!backup) throw sql::Error(sqlite3_errcode(target.handle()), target.errorMessage());
    // Large books reach the disk a few megabytes at a time as they are copied, not in one flush
    // at the end that the window's commits would wait behind.
    const int written = ::open(QFile::encodeName(partial).constData(), O_RDONLY | O_CLOEXEC);
    qint64 flushed = 0;
    while (sqlite3_backup_step(backup, kCopyPagesPerStep) == SQLITE_OK) {
      struct stat file {};
      if (written >= 0 && ::fstat(written, &file) == 0 && file.st_size > flushed) {
        zelk::writeBackBetween(written, flushed, file.st_size);
        flushed = file.st_size;
      }
    }
    if (written >= 0) ::close(written);
    const int rc = sqlite3_backup_finish(backup);
    if (rc != SQLITE_OK) {
      target.close();
      zelk::removeDatabaseFile(partial);
      throw sql::Error(rc, std::string("backup: ") + sqlite3_errstr(rc));
    }
  }
  // The copy is on the disk before its name replaces the old file in one step, and the name
  // is on the disk before the caller hears that the copy is made.
  if (!zelk::syncFileAt(partial) ||
      ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
    zelk::removeDatabaseFile(partial);
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  if (!zelk::syncFolderOf(path)) throw std::runtime_error("cannot write " + path.toStdString() + " to the disk");
}

void DBHelper::backupDatabaseTo(const QString& path) { copyDatabaseInto(database(), path); }
// ---- Start-up clean-up and repairs --------------------------------------------------------

void DBHelper::backfillCompanyKeys(sql::Connection& db, OpeningUpkeep& upkeep) {
  const std::optional<long long> lowest = db_schema::lowestBusinessId(db);
  if (!lowest) return;
  const long long checkedLines = linesCheckedThrough(db);
  for (const char* table : db_schema::kScopedTables) {
    // Shared categories (company 0) stay shared: moving them to one company would hide them
    // from the others.
    const std::string condition = std::string(table) == "categories" ? "business_id IS NULL OR business_id < 0"
                                                                     : "business_id IS NULL OR business_id <= 0";
    upkeep.updateWhere(table, "business_id = ?",
                       std::string(table) == "invoice_items" ? linesSince(checkedLines, condition) : condition,
                       {*lowest});
  }
}

// The four seed categories are shared rows (company 0), listed once: a seed that a company
// holds becomes the shared row again (keeping its id); only when none exists is a new shared
// row added, and copies held by companies go.
void DBHelper::normaliseSeedCategories(sql::Connection& db, OpeningUpkeep& upkeep) {
  const char* seeds[] = {"General", "Hardware", "Grocery", "Electronics"};
  const RowMap shared = db.queryOne(
      "SELECT COUNT(DISTINCT name) AS n FROM categories WHERE business_id = 0 AND name IN (?, ?, ?, ?)",
      {seeds[0], seeds[1], seeds[2], seeds[3]});
  const bool copies = anyRow(db, "categories", "business_id != 0 AND name IN (?, ?, ?, ?)",
                             {seeds[0], seeds[1], seeds[2], seeds[3]});
  if ((shared["n"] == 4 && !copies) || !upkeep.begin()) return;
  for (const char* name : seeds) {
    db.execute("UPDATE OR IGNORE categories SET business_id = 0 WHERE name = ? AND business_id != 0", {name});
    db.execute("INSERT OR IGNORE INTO categories (name, business_id, createdAt) VALUES (?, 0, ?)", {name, nowIso()});
    db.execute("DELETE FROM categories WHERE name = ? AND business_id != 0", {name});
  }
}

namespace {

// The lines each opening repair mends.
constexpr const char* kLineNameCondition =
    "(itemName LIKE 'Item #%' OR itemName = 'Item' OR itemName = '') AND itemId IS NOT NULL "
    "AND itemId IN (SELECT id FROM items WHERE name IS NOT NULL AND name != '' AND name NOT LIKE 'Item #%')";
constexpr const char* kLineCompanyCondition =
    "(business_id IS NULL OR business_id = 0) AND invoiceId IN (SELECT id FROM invoices)";
constexpr const char* kLineItemCondition =
    "(itemId IS NULL OR itemId = 0) AND LOWER(TRIM(itemName)) IN "
    "(SELECT LOWER(TRIM(name)) FROM items WHERE items.business_id = invoice_items.business_id)";
constexpr const char* kLineRateCondition =
    "(taxRate = 0.0 OR taxRate IS NULL) AND itemId IS NOT NULL "
    "AND (SELECT taxRate FROM items WHERE items.id = invoice_items.itemId) > 0";
constexpr const char* kLineTaxCondition = "taxRate > 0.0 AND (taxAmount = 0.0 OR taxAmount IS NULL) AND totalAmount > 0.0";
constexpr const char* kLineRateFromTaxCondition =
    "(taxRate = 0.0 OR taxRate IS NULL) AND taxAmount > 0.0 AND totalAmount > taxAmount";
constexpr const char* kLineRepairConditions[] = {kLineNameCondition, kLineCompanyCondition, kLineItemCondition,
                                                 kLineRateCondition, kLineTaxCondition, kLineRateFromTaxCondition};

}  // namespace

void DBHelper::cleanupMockData(sql::Connection& db, OpeningUpkeep& upkeep) {
  try {
    const long long businessId = getActiveBusinessId(&db);

    if (db.queryOne("SELECT id FROM godowns WHERE business_id = ? LIMIT 1", {businessId}).is_null() &&
        upkeep.begin()) {
      db.execute(
          "INSERT INTO godowns (name, address, isDefault, business_id, createdAt) VALUES (?, ?, 1, ?, ?)",
          {"Main Godown", "Main Central Warehouse", businessId, nowIso()});
    }
    if (db.queryOne("SELECT id FROM bank_accounts WHERE business_id = ? LIMIT 1", {businessId}).is_null() &&
        upkeep.begin()) {
      const std::string now = nowIso();
      db.execute(
          "INSERT INTO bank_accounts (accountDisplayName, bankName, accountNumber, openingBalance, currentBalance, "
          "business_id, asOfDate, printDetailsInInvoice, createdAt) VALUES (?, ?, NULL, 0.0, 0.0, ?, ?, 1, ?)",
          {"Primary Bank Account", "Primary Bank", businessId, now.substr(0, 10), now});
    }

    if (getSetting("legacy_zelkbooks_vyp_migrated", &db).value_or("") != "true" && upkeep.begin()) {
      // Marked first, so a fill that fails is not tried at every start.
      setSetting("legacy_zelkbooks_vyp_migrated", "true", &db);
      db.execute(
          "UPDATE invoices SET partyPhone = (SELECT phone FROM parties WHERE parties.id = invoices.partyId), "
          "partyGstin = (SELECT gstin FROM parties WHERE parties.id = invoices.partyId) "
          "WHERE (partyPhone IS NULL OR partyGstin IS NULL) AND partyId IS NOT NULL");
    }
  } catch (const std::exception& e) {
    debugLog("Error cleaning mock data: ", e);
    return;
  }

  try {
    if (!db_schema::hasColumn(db_schema::columnsOf(db, "invoice_items"), "serialNumbers") && upkeep.begin()) {
      db_schema::addMissingColumns(db, "invoice_items", {{"serialNumbers", "TEXT"}});
    }
  } catch (const std::exception&) {
  }

  // The line repairs below mend what older versions wrote. Their checks would each read every
  // line of the books at every opening; one pass over the lines tells whether any is needed.
  // A repair only runs when its own condition holds, so when none holds at first, none of them
  // can make another one's hold.
  const long long checkedLines = linesCheckedThrough(db);
  long long lastLine = checkedLines;
  try {
    const RowMap last = db.queryOne("SELECT MAX(id) AS last FROM invoice_items");
    if (last["last"].is_number_integer()) lastLine = last["last"].get<long long>();
  } catch (const std::exception&) {
  }
  bool mended = true;
  auto since = [checkedLines](const char* condition) { return linesSince(checkedLines, condition); };
  std::string anyLineRepair;
  for (const char* condition : kLineRepairConditions) {
    anyLineRepair += anyLineRepair.empty() ? "(" : " OR (";
    anyLineRepair += condition;
    anyLineRepair += ")";
  }
  bool linesNeedRepair = true;
  try {
    linesNeedRepair = anyRow(db, "invoice_items", since(anyLineRepair.c_str()));
  } catch (const std::exception& e) {
    debugLog("Error checking invoice_items for repairs: ", e);
  }

  if (linesNeedRepair) {
    try {
      upkeep.updateWhere("invoice_items", "itemName = (SELECT name FROM items WHERE items.id = invoice_items.itemId)",
                         since(kLineNameCondition));
    } catch (const std::exception& e) {
      mended = false;
      debugLog("Error auto-repairing invoice_items names: ", e);
    }

    try {
      upkeep.updateWhere("invoice_items",
                         "business_id = (SELECT business_id FROM invoices WHERE invoices.id = invoice_items.invoiceId)",
                         since(kLineCompanyCondition));
    } catch (const std::exception& e) {
      mended = false;
      debugLog("Error auto-repairing invoice_items business_id: ", e);
    }

    try {
      // Only items of the line's own company: another company's item of the same name would
      // pull that company's stock and rates into this document.
      upkeep.updateWhere("invoice_items",
                         "itemId = (SELECT id FROM items WHERE LOWER(TRIM(items.name)) = "
                         "LOWER(TRIM(invoice_items.itemName)) AND items.business_id = invoice_items.business_id LIMIT 1)",
                         since(kLineItemCondition));
    } catch (const std::exception& e) {
      mended = false;
      debugLog("Error auto-repairing invoice_items itemId: ", e);
    }
  }

  try {
    if (linesNeedRepair) {
      upkeep.updateWhere(
          "invoice_items",
          "taxRate = (SELECT taxRate FROM items WHERE items.id = invoice_items.itemId), "
          "hsnCode = COALESCE(invoice_items.hsnCode, (SELECT hsnCode FROM items WHERE items.id = invoice_items.itemId))",
          since(kLineRateCondition));
      upkeep.updateWhere("invoice_items",
                         "taxAmount = ROUND(totalAmount - (totalAmount / (1.0 + (taxRate / 100.0))), 2), "
                         "unitPrice = CASE WHEN quantity > 0 THEN "
                         "ROUND((totalAmount / (1.0 + (taxRate / 100.0))) / quantity, 2) ELSE unitPrice END",
                         since(kLineTaxCondition));
      upkeep.updateWhere("invoice_items", "taxRate = ROUND((taxAmount / (totalAmount - taxAmount)) * 100.0, 1)",
                         since(kLineRateFromTaxCondition));
    }

    const RowList totals = db.query(
        "SELECT i.id, i.grandTotal, i.subtotal, i.discountAmount, i.roundOff, "
        "SUM(ii.taxAmount) as totalItemTax, SUM(ii.totalAmount - ii.taxAmount) as totalItemTaxable "
        "FROM invoices i JOIN invoice_items ii ON ii.invoiceId = i.id "
        "WHERE (i.taxAmount = 0.0 OR i.subtotal = i.grandTotal) "
        "AND i.id IN (SELECT invoiceId FROM invoice_items WHERE id > ?) GROUP BY i.id HAVING totalItemTax > 0.0",
        {checkedLines});
    for (const auto& row : totals) {
      if (!row["id"].is_number_integer()) continue;
      const double lineTax = numberOrZero(row["totalItemTax"]);
      if (lineTax <= 0) continue;
      const double grandTotal = numberOrZero(row["grandTotal"]);
      double taxable = numberOrZero(row["totalItemTaxable"]);
      if (taxable <= 0) {
        // With a negative grand total there is no taxable value between 0 and the total to
        // fall back on; that document is left as it is and the others are still repaired.
        if (grandTotal < 0) continue;
        taxable = std::clamp(grandTotal - lineTax + numberOrZero(row["discountAmount"]) - numberOrZero(row["roundOff"]),
                             0.0, grandTotal);
      }
      if (!upkeep.begin()) break;
      db.execute("UPDATE invoices SET taxAmount = ?, subtotal = ? WHERE id = ?", {lineTax, taxable, row["id"]});
    }
  } catch (const std::exception& e) {
    mended = false;
    debugLog("Error auto-repairing invoice taxes: ", e);
  }

  // Marked only when the mending of these lines ran (it is put off while another program
  // holds the books): the next opening checks them otherwise.
  if (mended && lastLine > checkedLines && upkeep.begin()) {
    try {
      setSetting(kLinesCheckedThrough, QString::number(lastLine), &db);
    } catch (const std::exception& e) {
      debugLog("Error marking the lines checked: ", e);
    }
  }
}

// ---- Settings store and active company ----------------------------------------------------

namespace {

// Runs a settings statement; when it fails (the table may be missing) the table is made and
// the statement tried once more.
template <typename Run>
bool withSettingsTable(sql::Connection& db, Run run) {
  try {
    run();
    return true;
  } catch (const std::exception&) {
  }
  try {
    db.exec(db_schema::kSettingsTable);
    run();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::optional<QString> DBHelper::getSetting(const QString& key, sql::Connection* db) {
  try {
    sql::Connection& conn = executor(db);
    std::optional<QString> value;
    withSettingsTable(conn, [&] {
      const RowMap row = conn.queryOne("SELECT value FROM app_settings WHERE key = ? LIMIT 1", {key.toStdString()});
      value.reset();
      if (row.is_null()) return;
      const RowMap& v = row["value"];
      value = v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
    });
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void DBHelper::setSetting(const QString& key, const QString& value, sql::Connection* db) {
  try {
    sql::Connection& conn = executor(db);
    withSettingsTable(conn, [&] {
      conn.execute("INSERT OR REPLACE INTO app_settings (key, value) VALUES (?, ?)",
                   {key.toStdString(), value.toStdString()});
    });
  } catch (const std::exception&) {
  }
}

void DBHelper::removeSetting(const QString& key, sql::Connection* db) {
  try {
    sql::Connection& conn = executor(db);
    withSettingsTable(conn, [&] { conn.execute("DELETE FROM app_settings WHERE key = ?", {key.toStdString()}); });
  } catch (const std::exception&) {
  }
}

QMap<QString, QString> DBHelper::getAllSettings(sql::Connection* db) {
  QMap<QString, QString> settings;
  try {
    sql::Connection& conn = executor(db);
    withSettingsTable(conn, [&] {
      settings.clear();
      for (const auto& row : conn.query("SELECT key, value FROM app_settings")) {
        if (!row["key"].is_string() || !row["value"].is_string()) continue;
        settings.insert(QString::fromStdString(row["key"].get<std::string>()),
                        QString::fromStdString(row["value"].get<std::string>()));
      }
    });
  } catch (const std::exception&) {
  }
  return settings;
}

long long DBHelper::getActiveBusinessId(sql::Connection* db) {
  sql::Connection& conn = executor(db);
  const std::optional<QString> stored = getSetting("active_business_id", &conn);
  if (stored && !stored->isEmpty()) {
    bool ok = false;
    const long long id = stored->toLongLong(&ok);
    if (ok && !conn.queryOne("SELECT id FROM businesses WHERE id = ? LIMIT 1", {id}).is_null()) return id;
  }
  std::optional<long long> lowest = db_schema::lowestBusinessId(conn);
  if (!lowest) {
    // Every scoped write is stamped with this id; an id of no company would leave its rows
    // unreachable, so the file gets its default company back.
    db_schema::insertDefaultBusiness(conn);
    lowest = conn.lastInsertRowId();
  }
  setSetting("active_business_id", QString::number(*lowest), &conn);
  return *lowest;
}

void DBHelper::setActiveBusinessId(long long id, sql::Connection* db) {
  setSetting("active_business_id", QString::number(id), db);
}
