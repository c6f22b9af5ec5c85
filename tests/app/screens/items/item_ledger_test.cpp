/*
 * Checks the stock ledger of one item, from its rows to the files made from them. buildLedger
 * picks the documents and transfers that concern the item, orders them newest first, and adds a
 * row for whatever stock they do not explain. Its rows then go to the table model, the CSV text
 * and the PDF, which differ in how they write dates. The PDF checks need the pdftotext program and
 * are skipped without it; the rest works on values in memory.
 */
#include "screens/items/item_ledger.h"

#include "screens/items/item_list_model.h"
#include "utils/money_format.h"

#include <QStandardPaths>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::item_ledger {
namespace {

// Item 1 at a purchase price of 4. The id matches the default line of doc(), and the price is what
// the adjustment row is valued at.
Item pen(double stock) {
  Item i;
  i.id = 1;
  i.name = QStringLiteral("Ball Pen");
  i.stockQuantity = stock;
  i.purchasePrice = 4;
  return i;
}

// One document with a single untaxed line at 10 a unit. Without an item id the line can be matched
// by its name alone.
Invoice doc(InvoiceType type, double qty, const QString& date = "2025-01-10", std::optional<qint64> itemId = 1,
            const QString& name = "Ball Pen") {
  // Counts on through the whole test run, so document numbers differ between tests. A test that
  // needs a certain number has to set it itself.
  static int number = 0;
  Invoice d;
  d.type = type;
  d.invoiceNumber = invoiceTypeName(type).toUpper() + QString::number(++number);
  d.partyName = QStringLiteral("Ravi");
  d.date = date;
  InvoiceItem line;
  line.itemId = itemId;
  line.itemName = name;
  line.quantity = qty;
  line.unitPrice = 10;
  line.totalAmount = qty * 10;
  d.items.push_back(line);
  return d;
}

// The item ids that still exist. A line whose id is not among them is treated like one without an
// id and is matched by name.
const QSet<qint64> kCompany{1, 2};

// Cuts each row down to its type and signed quantity and keeps the row order, so comparing the
// lists checks the sorting too.
QStringList types(const Ledger& l) {
  QStringList out;
  for (const auto& r : l.rows) out << r.type + ' ' + r.quantity;
  return out;
}

TEST(ItemLedgerTest, OpeningRowExplainsTheStockLeftOver) {
  struct Case {
    const char* what;
    double stock;
    std::vector<Invoice> docs;
    QString search;
    QStringList expected;
  };
  // The extra row holds stock − bought + sold: 8 − 10 + 5 leaves an opening stock of 3, and 10 + 4
  // gives 14. A negative remainder is called an adjustment: 3 − 10 = −7. There is no such row when
  // the remainder is 0, nor when the item has no stock at all, even with 10 bought.
  const std::vector<Case> cases = {
      {"stock without documents", 10, {}, "", {"Opening Stock +10 Pcs"}},
      {"documents that add up", 8, {doc(InvoiceType::purchase, 10), doc(InvoiceType::sale, 2)}, "",
       {"Purchase +10 Pcs", "Sale -2 Pcs"}},
      {"what the documents leave out", 8, {doc(InvoiceType::purchase, 10), doc(InvoiceType::sale, 5)}, "",
       {"Purchase +10 Pcs", "Sale -5 Pcs", "Opening Stock +3 Pcs"}},
      {"the search does not change the opening quantity", 8, {doc(InvoiceType::purchase, 10), doc(InvoiceType::sale, 5)},
       "opening", {"Opening Stock +3 Pcs"}},
      {"more bought than held", 3, {doc(InvoiceType::purchase, 10)}, "", {"Purchase +10 Pcs", "Stock Adjustment -7 Pcs"}},
      {"no stock, no opening row", 0, {doc(InvoiceType::purchase, 10)}, "", {"Purchase +10 Pcs"}},
      {"fractions stay", 2.5, {}, "", {"Opening Stock +2.5 Pcs"}},
      {"a sale beyond the stock held", 10, {doc(InvoiceType::sale, 4)}, "", {"Sale -4 Pcs", "Opening Stock +14 Pcs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(types(buildLedger(pen(c.stock), kCompany, c.docs, {}, c.search)), c.expected);
  }
  std::vector<Invoice> cancelled{doc(InvoiceType::sale, 4)};
  // A cancelled sale stays listed with its quantity but moves nothing: the total out is 0 and the
  // opening stock remains 10, not 14.
  cancelled[0].isCancelled = true;
  const Ledger l = buildLedger(pen(10), kCompany, cancelled, {}, "");
  EXPECT_EQ(l.out, 0);
  EXPECT_EQ(l.rows.front().status, "Cancelled");
  EXPECT_EQ(types(l), QStringList({"Sale -4 Pcs", "Opening Stock +10 Pcs"}));
  const Ledger adjustment = buildLedger(pen(3), kCompany, {doc(InvoiceType::purchase, 10)}, {}, "");
  // Priced per unit, as every row is; the row's amount is the quantity at that price.
  EXPECT_DOUBLE_EQ(adjustment.rows.back().price, 4);
  EXPECT_EQ(adjustment.rows.back().unitPrice, 4);
  // Seven units at 4. The amount stays positive although the quantity is −7.
  EXPECT_EQ(adjustment.rows.back().totalAmount, 28);
  EXPECT_EQ(adjustment.rows.back().status, "Recorded");
}

// An opening stock of 100 at 80 is priced 80 a unit, not its value of 8,000; a transfer too.
TEST(ItemLedgerTest, OpeningAndTransferRowsShowThePricePerUnit) {
  Item rice = pen(100);
  rice.purchasePrice = 80;
  StockTransfer moved;
  moved.id = 3;
  moved.itemId = 1;
  moved.quantity = 5;
  moved.date = "2025-01-05";
  // A transfer moves goods between godowns and leaves the total alone, so the opening row still
  // holds all 100 units: 100 × 80 = 8000, and 5 × 80 = 400 for the transfer.
  const Ledger l = buildLedger(rice, kCompany, std::vector<Invoice>{}, {moved}, "");
  ASSERT_EQ(l.rows.size(), 2u);
  ItemLedgerModel model;
  model.setRows(l.rows);
  const struct {
    const char* type;
    double total;
  } expected[] = {{"Stock Transfer", 400}, {"Opening Stock", 8000}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].type);
    EXPECT_EQ(l.rows[i].type, expected[i].type);
    // Makes sure column 5 is the price column before its cells are read. Only the start of the
    // heading is compared, so what follows it may change.
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString().left(5), "PRICE");
    EXPECT_EQ(model.data(model.index(i, 5), Qt::DisplayRole).toString(), formatRupees(80));
    EXPECT_EQ(l.rows[i].totalAmount, expected[i].total);
  }
  // The opening row in the export: unit price, then total, both with one decimal.
  EXPECT_TRUE(csvText(rice, l.rows).contains(",80.0,8000.0,")) << csvText(rice, l.rows).toStdString();
}

// Shown as every screen shows a date, whichever form the document or transfer was stored in;
// the opening row keeps its words. The export keeps the stored text.
TEST(ItemLedgerTest, DatesAreShownDayMonthYear) {
  StockTransfer moved;
  moved.id = 3;
  moved.itemId = 1;
  moved.quantity = 1;
  // Stored day first, unlike the ISO date of the purchase, so the model has to read both forms to
  // show them alike.
  moved.date = "05/01/2025";
  const Ledger l = buildLedger(pen(20), kCompany, {doc(InvoiceType::purchase, 10, "2026-12-17")}, {moved}, "");
  ItemLedgerModel model;
  model.setRows(l.rows);
  QStringList shown;
  for (int row = 0; row < model.rowCount(); ++row) shown << model.data(model.index(row, 3), Qt::DisplayRole).toString();
  EXPECT_EQ(shown, QStringList({"17/12/2026", "05/01/2025", "Initial Entry"}));
  EXPECT_TRUE(csvText(pen(20), l.rows).contains("\"2026-12-17\"")) << csvText(pen(20), l.rows).toStdString();
}

TEST(ItemLedgerTest, RowsBelongByIdAndByNameOnlyWithoutAKnownId) {
  const std::vector<Invoice> docs = {
      doc(InvoiceType::sale, 1, "2025-01-10", 1, "Renamed"),          // by id
      doc(InvoiceType::sale, 2, "2025-01-11", std::nullopt, " ball  PEN "),  // free text, same name
      doc(InvoiceType::sale, 3, "2025-01-12", 2, "Ball Pen"),          // another item's same-named line
      doc(InvoiceType::sale, 4, "2025-01-13", 99, "Ball Pen"),         // an item since deleted
  };
  // Newest first. The first line belongs by id in spite of its other name; the second by name,
  // with case and extra spaces ignored. Id 99 is unknown, so its name counts. Id 2 is a known
  // item, so that line stays out although the name matches.
  EXPECT_EQ(types(buildLedger(pen(0), kCompany, docs, {}, "")), QStringList({"Sale -4 Pcs", "Sale -2 Pcs", "Sale -1 Pcs"}));

  StockTransfer own;
  own.id = 7;
  own.itemId = 1;
  own.itemName = "x";
  own.quantity = 2;
  // Has to sort between the two ISO dates around it. Compared as plain text it would come first,
  // because "25" is greater than "20".
  own.date = "25/01/2025";
  own.fromGodownName = "Main";
  own.toGodownName = "Shop";
  StockTransfer other = own;
  // Transfers follow the id as well: this one carries the pen's name but belongs to item 2, while
  // the one before is named "x" and still counts.
  other.itemId = 2;
  other.itemName = "Ball Pen";
  const std::vector<Invoice> dated = {doc(InvoiceType::purchase, 5, "2025-01-24"), doc(InvoiceType::sale, 1, "2025-01-26")};
  const Ledger l = buildLedger(pen(0), kCompany, dated, {own, other}, "");
  ASSERT_EQ(l.rows.size(), 3u);
  EXPECT_EQ(l.rows[0].rawDate, "2025-01-26");
  EXPECT_EQ(l.rows[1].invoiceNo, "TRF-7");
  EXPECT_EQ(l.rows[1].partyName, "Main ➔ Shop");
  EXPECT_EQ(l.rows[2].rawDate, "2025-01-24");
}

TEST(ItemLedgerTest, StatusKindsAndSearch) {
  // Gives the status shown for a sale with these amounts. The default date is worked out at each
  // call and is today's, so those cases cannot be overdue by age.
  auto status = [](double due, double paid, const QString& date = QDate::currentDate().toString(Qt::ISODate),
                   const QString& dueDate = {}) {
    Invoice d = doc(InvoiceType::sale, 1, date);
    d.balanceDue = due;
    d.paidAmount = paid;
    if (!dueDate.isEmpty()) d.dueDate = dueDate;
    return buildLedger(pen(0), kCompany, {d}, {}, "").rows.front().status;
  };
  // Half a paisa left over from rounding counts as settled.
  EXPECT_EQ(status(0.005, 0), "Paid");
  EXPECT_EQ(status(100, 0), "Unpaid");
  EXPECT_EQ(status(100, 50), "Partial");
  EXPECT_EQ(status(100, 50, "2025-01-10"), "Partial");  // no due date: never late
  // A due date in the past outranks the part payment, which would otherwise read "Partial".
  EXPECT_EQ(status(100, 50, "2025-01-10", "2025-01-25"), "Overdue");

  const std::vector<Invoice> docs = {doc(InvoiceType::saleReturn, 1), doc(InvoiceType::purchaseReturn, 2),
                                     doc(InvoiceType::estimate, 3), doc(InvoiceType::deliveryChallan, 4)};
  EXPECT_EQ(types(buildLedger(pen(0), kCompany, docs, {}, "return")),
            QStringList({"Sale Return +1 Pcs", "Purchase Return -2 Pcs"}));
  // The row reads "Sale Return", yet searching for those two words finds nothing, while "return"
  // does. For documents the search does not go by the type text on display.
  EXPECT_TRUE(buildLedger(pen(0), kCompany, docs, {}, "sale return").rows.empty());
  EXPECT_EQ(types(buildLedger(pen(0), kCompany, docs, {}, "challan")), QStringList({"Delivery Challan -4 Pcs"}));
  // The four documents share one date and keep the order they were passed in, which is why the
  // estimate is row 2.
  const Ledger all = buildLedger(pen(0), kCompany, docs, {}, "");
  EXPECT_EQ(all.rows[2].quantity, "3 Pcs") << "an estimate moves nothing and carries no sign";
  EXPECT_EQ(all.in, 1);
  // The purchase return of 2 and the challan of 4; the single unit in is the sale return.
  EXPECT_EQ(all.out, 6);
}

TEST(ItemLedgerTest, ExportsQuoteFieldsAndHoldEveryRow) {
  Item rice = pen(5);
  rice.name = QStringLiteral("Rice 5kg/Bag");
  // Spaces and the slash become underscores, since a slash in the name would be read as a folder.
  EXPECT_EQ(fileStem(rice.name) + ".csv", "Stock_Ledger_Rice_5kg_Bag.csv");
  Invoice d = doc(InvoiceType::sale, 1, "2025-02-01", 1);
  d.partyName = QStringLiteral("Traders \"A-1\"");
  Invoice formula = doc(InvoiceType::sale, 1, "2025-02-02", 1);
  formula.partyName = QStringLiteral("=SUM(A1)");
  const QString csv = csvText(rice, buildLedger(rice, kCompany, {d, formula}, {}, "").rows);
  // CSV writes a quote inside a quoted field as two quotes.
  EXPECT_TRUE(csv.contains("\"Traders \"\"A-1\"\"\"")) << csv.toStdString();
  // A spreadsheet takes a cell that begins with "=" for a formula, so the name must not directly
  // follow the opening quote of its field.
  EXPECT_FALSE(csv.contains(",\"=SUM")) << csv.toStdString();
  // A missing code is written as a dash, and an empty line parts this heading from the table.
  EXPECT_TRUE(csv.startsWith("Item Stock Ledger - Rice 5kg/Bag\nItem Code: -, Unit: Pcs\nCurrent Stock: 5.0, Sale Price: Rs. 0.0\n\n"));

  // The CSV checks above have run by now, so a machine without the tool loses the PDF part only.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  std::vector<Invoice> many;
  for (int i = 0; i < 120; ++i) {
    Invoice m = doc(InvoiceType::sale, 1, QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate));
    // Padded to three digits, so that no number is part of another: an unpadded ROW1 would also be
    // found inside ROW10. With 120 rows a ledger cut short would show up as missing numbers.
    m.invoiceNumber = QStringLiteral("ROW%1").arg(i, 3, 10, QLatin1Char('0'));
    many.push_back(m);
  }
  QTemporaryDir dir;
  const QString pdfPath = dir.filePath("ledger.pdf");
  QFile out(pdfPath);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(ledgerPdf(rice, buildLedger(rice, kCompany, many, {}, "").rows, std::nullopt, QDateTime::currentDateTime()));
  // Closing flushes the file, so the other program reads it in full.
  out.close();
  QProcess text;
  // The final "-" sends the text to standard output, and -layout keeps the columns in place.
  text.start("pdftotext", {"-layout", pdfPath, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  for (int i = 0; i < 120; ++i) EXPECT_TRUE(printed.contains(QStringLiteral("ROW%1").arg(i, 3, 10, QLatin1Char('0')))) << i;
  EXPECT_TRUE(printed.contains("01/01/2024")) << printed.toStdString();
  // On paper the dates are day first, unlike the CSV, which keeps the stored text.
  EXPECT_FALSE(printed.contains("2024-01-01"));

  // A fractional stock must reach the inventory list without being rounded to 2 or 3.
  Item half = pen(2.5);
  QFile inventory(dir.filePath("inventory.pdf"));
  ASSERT_TRUE(inventory.open(QIODevice::WriteOnly));
  inventory.write(inventoryPdf({half, rice}, std::nullopt, QDateTime::currentDateTime()));
  inventory.close();
  text.start("pdftotext", {"-layout", inventory.fileName(), "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString listed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(listed.contains("2.5")) << listed.toStdString();
  EXPECT_TRUE(listed.contains("Rice 5kg/Bag"));
  EXPECT_TRUE(listed.contains("Total Items: 2"));
}

}  // namespace
}  // namespace zelk::item_ledger
