#pragma once

#include "models/row_map.h"

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

// How long a statement waits for another program's lock on the books before it gives up.
inline constexpr int kBusyTimeoutMs = 5000;
// What a write that met the lock past the time-out tells the user; the engine's own "database
// is locked" does not say what to do.
inline constexpr const char* kBooksInUseMessage = "The books are in use by another program; try again.";

// A failed SQLite call: the engine's result code and its message.
class Error : public std::runtime_error {
 public:
  Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }
  // Another connection held the lock past the busy time-out.
  bool isBusy() const;

 private:
  int code_;
};

class Connection;
class StatementCache;

// One prepared statement. Values are always bound (by 1-based index), never spliced
// into the SQL text.
class Statement {
 public:
  Statement(Connection& connection, const std::string& sql);
  // A statement lent by the connection's cache; it goes back there when destroyed.
  Statement(Connection& connection, sqlite3_stmt* stmt, std::shared_ptr<StatementCache> cache, void* entry);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;

  Statement& bind(int index, const RowMap& value);
  Statement& bindAll(const std::vector<RowMap>& values);
  // Steps once: true while a row is available.
  bool step();
  // Ready for another run with new bindings.
  void reset();

  int columnCount() const;
  std::string columnName(int column) const;
  bool isNull(int column) const;
  long long columnInt(int column) const;
  double columnDouble(int column) const;
  std::string columnText(int column) const;
  // The column as its storage class: integer, real, text, null (blobs as text).
  RowMap columnValue(int column) const;
  // The current row keyed by column name.
  RowMap row() const;
  // For readers that copy column values straight from the engine.
  sqlite3_stmt* handle() const { return stmt_; }

 private:
  friend class Connection;
  void release();

  sqlite3_stmt* stmt_ = nullptr;
  Connection* connection_ = nullptr;
  std::shared_ptr<StatementCache> cache_;
  void* entry_ = nullptr;
};

// An open database connection. Not copyable; closed when destroyed.
class Connection {
 public:
  // Read-only leaves the file and its journal as they are: nothing is written, merged or
  // removed, also when the connection closes.
  enum class Access { readWrite, readOnly };

  Connection() = default;
  explicit Connection(const std::string& path, Access access = Access::readWrite);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void open(const std::string& path, Access access = Access::readWrite);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }
  const std::string& path() const { return path_; }

  // Runs one or more statements without results.
  void exec(const std::string& sql);
  // Runs one statement with bound values; returns the number of changed rows.
  int execute(const std::string& sql, const std::vector<RowMap>& params = {});
  // Runs one statement with bound values and returns every row.
  RowList query(const std::string& sql, const std::vector<RowMap>& params = {});
  // The first row, or null when there is none.
  RowMap queryOne(const std::string& sql, const std::vector<RowMap>& params = {});
  Statement prepare(const std::string& sql) { return Statement(*this, sql); }
  // The statement of this text from the connection's cache, prepared on first use. It comes
  // back reset with its bindings cleared, so a run can never see the values of the one before.
  // Parsing and planning a statement costs more than running most of ours, and the same texts
  // run again on every write. A text already lent out (a nested use) gets a statement of its own.
  Statement prepareCached(const std::string& sql);

  long long lastInsertRowId() const;
  int changes() const;
  bool inTransaction() const;
  std::string errorMessage() const;
  // Throws sql::Error for a result code that is not OK/ROW/DONE.
  void check(int rc, const char* what) const;

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
  std::shared_ptr<StatementCache> cache_;
};

// All or nothing: BEGIN IMMEDIATE at the outermost level, a savepoint when nested. The
// work rolls back unless commit() is reached, including when an exception leaves the scope.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& connection_;
  std::string savepoint_;
  bool done_ = false;
};

// The error of a failed call; a lock met past the time-out gets the message for the user.
Error errorFor(int code, const std::string& message);

// Quotes an identifier (table or column name) with embedded quotes doubled.
std::string quoteIdentifier(const std::string& name);

}  // namespace sql
