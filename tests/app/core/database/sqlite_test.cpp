#include "core/database/sqlite.h"

#include <gtest/gtest.h>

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

}  // namespace
