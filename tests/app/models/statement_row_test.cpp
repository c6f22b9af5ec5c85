#include "core/database/sqlite.h"
#include "models/invoice.h"
#include "models/invoice_item.h"
#include "models/map_reader.h"
#include "models/record_read_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// What a read gives: the record's map, or the message of the error it raised.
template <class Read>
std::string outcome(Read read) {
  try {
    return read();
  } catch (const RecordReadError& e) {
    return std::string("error: ") + e.what();
  }
}

// Stores each row in a table without declared types, so every value keeps the kind it was
// written with, then reads it once in place and once through the row's map: the two must
// agree on every value and every error.
template <class Record>
void expectBothReadsAgree(const std::vector<RowMap>& rows, const std::string& columns) {
  sql::Connection db{":memory:"};
  db.exec("CREATE TABLE t (" + columns + ")");
  for (const auto& row : rows) {
    std::string names, marks;
    std::vector<RowMap> values;
    for (const auto& [key, value] : row.items()) {
      names += (values.empty() ? "" : ", ") + sql::quoteIdentifier(key);
      marks += values.empty() ? "?" : ", ?";
      values.push_back(value);
    }
    db.execute("DELETE FROM t");
    db.execute("INSERT INTO t (" + names + ") VALUES (" + marks + ")", values);
    SCOPED_TRACE(row.dump());
    sql::Statement stmt = db.prepare("SELECT * FROM t");
    map_read::StatementRow inPlace(stmt);
    ASSERT_TRUE(inPlace.next());
    const RowMap map = stmt.row();
    const std::string viaMap = outcome([&] { return Record::fromMap(map).toMap().dump(); });
    const std::string viaRow = outcome([&] { return Record::fromRow(inPlace).toMap().dump(); });
    EXPECT_EQ(viaRow, viaMap);
  }

  // The same rows read one after another through one statement: a row that takes another path
  // through the rules (a fallback key, a missing value) must not be read with the columns that
  // the row before it asked for.
  db.execute("DELETE FROM t");
  for (const auto& row : rows) {
    std::string names, marks;
    std::vector<RowMap> values;
    for (const auto& [key, value] : row.items()) {
      names += (values.empty() ? "" : ", ") + sql::quoteIdentifier(key);
      marks += values.empty() ? "?" : ", ?";
      values.push_back(value);
    }
    db.execute("INSERT INTO t (" + names + ") VALUES (" + marks + ")", values);
  }
  sql::Statement all = db.prepare("SELECT * FROM t ORDER BY rowid");
  map_read::StatementRow inPlace(all);
  for (const auto& row : rows) {
    SCOPED_TRACE("in one pass: " + row.dump());
    ASSERT_TRUE(inPlace.next());
    const RowMap map = all.row();
    const std::string viaMap = outcome([&] { return Record::fromMap(map).toMap().dump(); });
    const std::string viaRow = outcome([&] { return Record::fromRow(inPlace).toMap().dump(); });
    EXPECT_EQ(viaRow, viaMap);
  }
}

TEST(StatementRowRead, DocumentsReadAsTheirMapsDo) {
  const std::vector<RowMap> rows = {
      {{"id", 11}, {"invoiceNumber", "INV-7"}, {"type", "saleReturn"}, {"paymentMode", "upi"}, {"subtotal", 10},
       {"roundOff", -0.5}, {"notes", "Bank: SBI"}, {"isCancelled", 1}},
      {{"type", "Sale"}, {"paymentMode", 3}, {"isCancelled", "1"}},
      {{"type", 1}, {"isCancelled", 1.0}, {"partyName", "Ravi \xe0\xa4\xb0"}},
      {{"isCancelled", "true"}, {"partyPhone", ""}},
      {{"isCancelled", 2}},
      {{"invoiceNumber", 42}},
      {{"id", 2.5}},
      {{"subtotal", "10"}},
      {{"date", 20240501}},
  };
  expectBothReadsAgree<Invoice>(
      rows,
      "id, invoiceNumber, type, partyId, partyName, partyPhone, partyGstin, date, subtotal, discountAmount, "
      "taxAmount, roundOff, grandTotal, paidAmount, balanceDue, paymentMode, billingAddress, shippingAddress, stateOfSupply, "
      "notes, isCancelled");
}

TEST(StatementRowRead, LinesReadAsTheirMapsDo) {
  const std::vector<RowMap> rows = {
      {{"id", 21}, {"invoiceId", 11}, {"itemId", 4}, {"itemName", "Soap"}, {"quantity", 2.5}, {"unit", "Box"}},
      {{"id", 3.7}, {"invoiceId", "12"}, {"itemName", 42}, {"hsnCode", 8471}, {"unit", 2.5}},
      {{"invoice_id", 9}, {"item_name", "Old"}, {"tax_rate", 5}, {"unit_price", 40}, {"serial_numbers", 7}},
      {{"taxRate", 12}, {"tax_rate", 5}, {"invoiceId", "12a"}},
      {{"quantity", "2"}},
      {{"id", 1e300}},
      {{"total_amount", "9"}},
  };
  expectBothReadsAgree<InvoiceItem>(rows,
                                    "id, invoiceId, invoice_id, itemId, item_id, itemName, item_name, hsnCode, "
                                    "hsn_code, quantity, unit, unitPrice, unit_price, discount, taxRate, tax_rate, "
                                    "taxAmount, tax_amount, totalAmount, total_amount, serialNumbers, serial_numbers");
}

// A long read shares texts seen earlier in a column and stops sharing in a column whose texts
// do not repeat; either way every row reads its own text. The rows cross the point where the
// column of unique texts gives up its pool, and the pool's size limit.
TEST(StatementRowRead, TextsSharedAcrossRowsStayEachRowsOwn) {
  sql::Connection db{":memory:"};
  db.exec("CREATE TABLE t (repeated TEXT, unique_text TEXT, mixed TEXT)");
  const int rows = 9000;
  auto repeated = [](int i) { return "Item " + std::to_string(i % 7); };
  auto unique = [](int i) { return "INV-" + std::to_string(i); };
  // Texts repeat in the first rows, then every row is new, then the early texts come back.
  auto mixed = [](int i) {
    return i >= 3000 && i < 6000 ? "n" + std::to_string(i) : "u" + std::to_string(i % 50);
  };
  {
    sql::Transaction tx(db);
    for (int i = 0; i < rows; ++i) {
      db.execute("INSERT INTO t VALUES (?, ?, ?)", {repeated(i), unique(i), mixed(i)});
    }
    tx.commit();
  }
  sql::Statement stmt = db.prepare("SELECT * FROM t ORDER BY rowid");
  map_read::StatementRow row(stmt);
  std::vector<QString> kept;
  for (int i = 0; i < rows; ++i) {
    ASSERT_TRUE(row.next());
    const QString first = *map_read::text(row, "repeated");
    EXPECT_EQ(first, QString::fromStdString(repeated(i))) << i;
    EXPECT_EQ(*map_read::text(row, "unique_text"), QString::fromStdString(unique(i))) << i;
    EXPECT_EQ(*map_read::text(row, "mixed"), QString::fromStdString(mixed(i))) << i;
    if (i < 20) kept.push_back(first);
  }
  EXPECT_FALSE(row.next());
  // Texts handed out earlier are not changed by later rows.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(kept[size_t(i)], QString::fromStdString(repeated(i)));
}

// Lines of a long read keep one text object per repeated HSN code instead of one per line, and
// a column of unique texts still gives each line its own, also once it has stopped pooling.
TEST(StatementRowRead, RecordsKeepOneTextPerRepeatedValue) {
  sql::Connection db{":memory:"};
  db.exec("CREATE TABLE invoice_items (id, invoiceId, itemName, hsnCode, serialNumbers)");
  const int rows = 5000;
  {
    sql::Transaction tx(db);
    for (int i = 0; i < rows; ++i) {
      RowMap hsn = i % 10 == 9 ? RowMap(nullptr) : i % 10 == 8 ? RowMap(8471) : RowMap(i % 2 ? "8471" : "3004");
      db.execute("INSERT INTO invoice_items VALUES (?, 1, 'Soap', ?, ?)", {i + 1, hsn, "SN-" + std::to_string(i)});
    }
    tx.commit();
  }
  sql::Statement stmt = db.prepare("SELECT * FROM invoice_items ORDER BY id");
  map_read::StatementRow row(stmt);
  std::vector<InvoiceItem> lines;
  while (row.next()) lines.push_back(InvoiceItem::fromRow(row));
  ASSERT_EQ(lines.size(), size_t(rows));
  const InvoiceItem& firstOdd = lines[1];
  const InvoiceItem& firstEven = lines[0];
  for (int i = 0; i < rows; ++i) {
    SCOPED_TRACE(i);
    const InvoiceItem& line = lines[size_t(i)];
    EXPECT_EQ(*line.serialNumbers, QStringLiteral("SN-%1").arg(i));
    if (i % 10 == 9) {
      EXPECT_FALSE(line.hsnCode);
    } else if (i % 10 == 8) {
      EXPECT_EQ(line.hsnCode, QStringLiteral("8471"));  // stored as a number, read as its text
    } else {
      const InvoiceItem& same = i % 2 ? firstOdd : firstEven;
      EXPECT_EQ(line.hsnCode, same.hsnCode);
      EXPECT_TRUE(line.hsnCode.sharesTextWith(same.hsnCode));
    }
  }
}

}  // namespace
