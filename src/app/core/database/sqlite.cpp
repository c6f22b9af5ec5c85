#include "core/database/sqlite.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <unordered_map>

namespace sql {

// The prepared statements of one connection by their text. A statement lent out stays listed
// (marked in use) so that its entry outlives the loan; idle ones past the capacity are
// finalized, the one used longest ago first. Closing finalizes every idle statement; one still
// lent out is finalized when it comes back. The connection is used from one thread.
class StatementCache {
 public:
  static constexpr size_t kCapacity = 256;

  struct Entry {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
    std::uint64_t lastUse = 0;
  };

  bool closed() const { return closed_; }

  // The idle statement of the text, now lent out; null when there is none.
  Entry* lend(const std::string& sql) {
    const auto found = entries_.find(sql);
    if (found == entries_.end() || found->second.inUse) return nullptr;
    found->second.inUse = true;
    return &found->second;
  }

  // Lists a freshly prepared statement as lent out; null when the text is listed already
  // (it is lent out), and the statement stays the caller's.
  Entry* add(const std::string& sql, sqlite3_stmt* stmt) {
    if (closed_ || entries_.count(sql)) return nullptr;
    if (entries_.size() >= kCapacity) evictOldestIdle();
    Entry& entry = entries_[sql];
    entry.stmt = stmt;
    entry.inUse = true;
    return &entry;
  }

  void giveBack(Entry* entry) {
    if (closed_) {
      sqlite3_finalize(entry->stmt);
      eraseEntry(entry);
      return;
    }
    // Reset at once, so that an idle statement holds no read of the books and no bound copies.
    sqlite3_reset(entry->stmt);
    sqlite3_clear_bindings(entry->stmt);
    entry->inUse = false;
    entry->lastUse = ++clock_;
  }

  void close() {
    closed_ = true;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.inUse) {
        ++it;
        continue;
      }
      sqlite3_finalize(it->second.stmt);
      it = entries_.erase(it);
    }
  }

 private:
  void evictOldestIdle() {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (!it->second.inUse && (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse)) oldest = it;
    }
    if (oldest == entries_.end()) return;
    sqlite3_finalize(oldest->second.stmt);
    entries_.erase(oldest);
  }

  void eraseEntry(Entry* entry) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (&it->second == entry) {
        entries_.erase(it);
        return;
      }
    }
  }

  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t clock_ = 0;
  bool closed_ = false;
};

bool Error::isBusy() const { return (code_ & 0xff) == SQLITE_BUSY; }

Error errorFor(int code, const std::string& message) {
  if ((code & 0xff) == SQLITE_BUSY) return Error(code, kBooksInUseMessage);
  return Error(code, message);
}

Statement::Statement(Connection& connection, const std::string& sql) : connection_(&connection) {
  const int rc = sqlite3_prepare_v2(connection.handle(), sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = connection.errorMessage();
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw errorFor(rc, message + " in: " + sql);
  }
}

Statement::Statement(Connection& connection, sqlite3_stmt* stmt, std::shared_ptr<StatementCache> cache, void* entry)
    : stmt_(stmt), connection_(&connection), cache_(std::move(cache)), entry_(entry) {}

Statement::~Statement() { release(); }

void Statement::release() {
  if (cache_ && entry_) {
    cache_->giveBack(static_cast<StatementCache::Entry*>(entry_));
  } else {
    sqlite3_finalize(stmt_);
  }
  stmt_ = nullptr;
  cache_.reset();
  entry_ = nullptr;
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(other.stmt_), connection_(other.connection_), cache_(std::move(other.cache_)), entry_(other.entry_) {
  other.stmt_ = nullptr;
  other.entry_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    release();
    stmt_ = other.stmt_;
    connection_ = other.connection_;
    cache_ = std::move(other.cache_);
    entry_ = other.entry_;
    other.stmt_ = nullptr;
    other.entry_ = nullptr;
  }
  return *this;
}

Statement& Statement::bind(int index, const RowMap& value) {
  int rc = SQLITE_OK;
  switch (value.type()) {
    case RowMap::value_t::null:
    case RowMap::value_t::discarded:
      rc = sqlite3_bind_null(stmt_, index);
      break;
    case RowMap::value_t::boolean:
      rc = sqlite3_bind_int64(stmt_, index, value.get<bool>() ? 1 : 0);
      break;
    case RowMap::value_t::number_integer:
      rc = sqlite3_bind_int64(stmt_, index, value.get<long long>());
      break;
    case RowMap::value_t::number_unsigned:
      rc = sqlite3_bind_int64(stmt_, index, static_cast<long long>(value.get<unsigned long long>()));
      break;
    case RowMap::value_t::number_float:
      rc = sqlite3_bind_double(stmt_, index, value.get<double>());
      break;
    case RowMap::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      rc = sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      // Objects and arrays are stored as their JSON text.
      const std::string s = value.dump();
      rc = sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
  }
  connection_->check(rc, "bind");
  return *this;
}

Statement& Statement::bindAll(const std::vector<RowMap>& values) {
  for (size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i + 1), values[i]);
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  connection_->check(rc, "step");
  return false;
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }
std::string Statement::columnName(int column) const { return sqlite3_column_name(stmt_, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
long long Statement::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::columnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::columnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

RowMap Statement::columnValue(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return RowMap(columnInt(column));
    case SQLITE_FLOAT:
      return RowMap(columnDouble(column));
    case SQLITE_NULL:
      return RowMap(nullptr);
    default:
      return RowMap(columnText(column));
  }
}

RowMap Statement::row() const {
  RowMap map = RowMap::object();
  const int n = columnCount();
  for (int i = 0; i < n; ++i) map[columnName(i)] = columnValue(i);
  return map;
}

Connection::Connection(const std::string& path, Access access) { open(path, access); }

Connection::~Connection() { close(); }

void Connection::open(const std::string& path, Access access) {
  close();
  sqlite3* db = nullptr;
  // A connection and its statement cache belong to one thread at a time (the books are read
  // and written from the main thread; other processes get their own connections), so the
  // engine's own lock around every column read is pure cost: a full load makes millions.
  const int mode = access == Access::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(path.c_str(), &db, mode | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "cannot open database";
    sqlite3_close(db);
    throw Error(rc, message + ": " + path);
  }
  // Set before any statement runs, so that even the first one waits out another program's
  // lock instead of failing at once.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // A commit must reach the disk before it is reported: the engine's default level depends on
  // how it was built, and below FULL a power cut can silently drop the last commits of a WAL.
  char* error = nullptr;
  const int pragma = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, &error);
  if (pragma != SQLITE_OK) {
    std::string message = error ? error : "cannot set synchronous mode";
    sqlite3_free(error);
    sqlite3_close(db);
    throw Error(pragma, message + ": " + path);
  }
  db_ = db;
  path_ = path;
  cache_ = std::make_shared<StatementCache>();
}

void Connection::close() {
  if (cache_) {
    cache_->close();
    cache_.reset();
  }
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

void Connection::exec(const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : "exec failed";
    sqlite3_free(error);
    throw errorFor(rc, message);
  }
}

Statement Connection::prepareCached(const std::string& sql) {
  if (!cache_) return Statement(*this, sql);
  if (StatementCache::Entry* entry = cache_->lend(sql)) return Statement(*this, entry->stmt, cache_, entry);
  Statement fresh(*this, sql);
  if (StatementCache::Entry* entry = cache_->add(sql, fresh.handle())) {
    fresh.stmt_ = nullptr;
    return Statement(*this, entry->stmt, cache_, entry);
  }
  return fresh;
}

int Connection::execute(const std::string& sql, const std::vector<RowMap>& params) {
  Statement statement = prepareCached(sql);
  statement.bindAll(params);
  while (statement.step()) {
  }
  return changes();
}

RowList Connection::query(const std::string& sql, const std::vector<RowMap>& params) {
  Statement statement = prepareCached(sql);
  statement.bindAll(params);
  RowList rows;
  while (statement.step()) rows.push_back(statement.row());
  return rows;
}

RowMap Connection::queryOne(const std::string& sql, const std::vector<RowMap>& params) {
  Statement statement = prepareCached(sql);
  statement.bindAll(params);
  if (statement.step()) return statement.row();
  return RowMap(nullptr);
}

long long Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
int Connection::changes() const { return sqlite3_changes(db_); }
bool Connection::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }
std::string Connection::errorMessage() const { return db_ ? sqlite3_errmsg(db_) : "no connection"; }

void Connection::check(int rc, const char* what) const {
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  throw errorFor(rc, std::string(what) + ": " + errorMessage());
}

namespace {
std::atomic<int> savepointCounter{0};
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
  if (connection_.inTransaction()) {
    savepoint_ = "sp" + std::to_string(++savepointCounter);
    connection_.exec("SAVEPOINT " + savepoint_);
  } else {
    connection_.exec("BEGIN IMMEDIATE");
  }
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    if (savepoint_.empty()) {
      if (connection_.inTransaction()) connection_.exec("ROLLBACK");
    } else {
      connection_.exec("ROLLBACK TO " + savepoint_);
      connection_.exec("RELEASE " + savepoint_);
    }
  } catch (...) {
    // A destructor must not throw; the engine has rolled back on its own if this fails.
  }
}

void Transaction::commit() {
  if (done_) return;
  if (savepoint_.empty()) {
    connection_.exec("COMMIT");
  } else {
    connection_.exec("RELEASE " + savepoint_);
  }
  done_ = true;
}

std::string quoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace sql
