#include "core/database/sqlite.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class SqliteTest : public ::testing::Test {
 protected:
  sql::Connection db{":memory:"};
  void SetUp() override { db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v)"); }
  long long count() { return db.queryOne("SELECT COUNT(*) AS n FROM t")["n"].get<long long>(); }
};

TEST_F(SqliteTest, StorageClassesSurviveTheRoundTrip) {
  const std::vector<RowMap> values = {RowMap(42), RowMap(1500.0), RowMap("text"), RowMap(nullptr), RowMap("")};
  for (const auto& v : values) db.execute("INSERT INTO t (v) VALUES (?)", {v});
  const RowList rows = db.query("SELECT v FROM t ORDER BY id");
  ASSERT_EQ(rows.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(rows[i]["v"], values[i]) << i;
    EXPECT_EQ(rows[i]["v"].type(), values[i].type()) << i;
  }
}

TEST_F(SqliteTest, BoundTextIsNeverSql) {
  db.execute("INSERT INTO t (v) VALUES (?)", {"x'); DROP TABLE t; --"});
  EXPECT_EQ(db.queryOne("SELECT v FROM t")["v"], "x'); DROP TABLE t; --");
}

TEST_F(SqliteTest, TransactionRollsBackWhenAnExceptionLeaves) {
  try {
    sql::Transaction tx(db);
    db.execute("INSERT INTO t (v) VALUES (1)");
    throw std::runtime_error("boom");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(db.inTransaction());
}

TEST_F(SqliteTest, NestedTransactionRollsBackOnlyItsOwnPart) {
  sql::Transaction outer(db);
  db.execute("INSERT INTO t (v) VALUES (1)");
  {
    sql::Transaction inner(db);
    db.execute("INSERT INTO t (v) VALUES (2)");
  }
  outer.commit();
  EXPECT_EQ(count(), 1);
}

TEST_F(SqliteTest, ErrorsCarryTheEngineMessage) {
  EXPECT_THROW(db.query("SELECT * FROM missing"), sql::Error);
  EXPECT_EQ(sql::quoteIdentifier("a\"b"), "\"a\"\"b\"");
}

// The connection keeps its statements for the next run of the same text.
TEST_F(SqliteTest, ACachedStatementStartsEveryRunAfresh) {
  db.execute("INSERT INTO t (v) VALUES (?)", {"first"});
  {
    // A run left half way (one row of several stepped) must not hold the statement's place.
    sql::Statement partial = db.prepareCached("SELECT v FROM t ORDER BY id");
    ASSERT_TRUE(partial.step());
  }
  db.execute("INSERT INTO t (v) VALUES (?)", {"second"});
  EXPECT_EQ(db.query("SELECT v FROM t ORDER BY id").size(), 2u);
  {
    // Bindings of the run before are cleared: an unbound parameter reads as null.
    sql::Statement unbound = db.prepareCached("SELECT ? AS a");
    ASSERT_TRUE(unbound.step());
    EXPECT_TRUE(unbound.isNull(0));
  }
  EXPECT_EQ(db.queryOne("SELECT ? AS a", {7})["a"], 7);
  sql::Statement again = db.prepareCached("SELECT ? AS a");
  ASSERT_TRUE(again.step());
  EXPECT_TRUE(again.isNull(0));
}

TEST_F(SqliteTest, ATextInUseGetsAStatementOfItsOwn) {
  db.execute("INSERT INTO t (v) VALUES (1), (2)");
  sql::Statement outer = db.prepareCached("SELECT v FROM t ORDER BY id");
  ASSERT_TRUE(outer.step());
  // The same text while the first run is still stepping, as a nested read would do.
  EXPECT_EQ(db.query("SELECT v FROM t ORDER BY id").size(), 2u);
  EXPECT_EQ(outer.columnInt(0), 1);
  ASSERT_TRUE(outer.step());
  EXPECT_EQ(outer.columnInt(0), 2);
}

TEST_F(SqliteTest, TheCacheIsBoundedAndClosesWithTheConnection) {
  // Many distinct texts: old idle statements are finalized, every text still runs.
  for (int i = 0; i < 600; ++i) {
    EXPECT_EQ(db.queryOne("SELECT " + std::to_string(i) + " AS n")["n"], i);
  }
  // A statement left mid-read would keep the engine from dropping the table it reads.
  db.execute("INSERT INTO t (v) VALUES (1), (2)");
  {
    sql::Statement partial = db.prepareCached("SELECT v FROM t");
    ASSERT_TRUE(partial.step());
  }
  db.exec("DROP TABLE t");
  db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v)");
  EXPECT_EQ(count(), 0);

  // A statement still lent out when the connection closes is finalized when it goes.
  auto lent = std::make_unique<sql::Statement>(db.prepareCached("SELECT 1"));
  db.close();
  EXPECT_FALSE(db.isOpen());
  lent.reset();
  db.open(":memory:");
  EXPECT_EQ(db.queryOne("SELECT 1 AS n")["n"], 1);
}

TEST_F(SqliteTest, EveryConnectionWaitsForTheDiskOnCommitWhateverTheEngineDefault) {
  // A file in WAL mode is where NORMAL would lose the last commits to a power cut.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath(QStringLiteral("books.db")).toStdString();
  sql::Connection first(path);
  first.exec("PRAGMA journal_mode = WAL");
  sql::Connection second(path);
  for (sql::Connection* connection : {&db, &first, &second}) {
    EXPECT_EQ(connection->queryOne("PRAGMA synchronous")["synchronous"], 2) << connection->path();
  }
  second.close();
  second.open(path);
  EXPECT_EQ(second.queryOne("PRAGMA synchronous")["synchronous"], 2);
}

}  // namespace
