/*
 * Checks the way between an editable bill row, a stored invoice line and the catalogue.
 * lineFromRow turns a computed row into a line, folding name, description and serials into one
 * text with lineName; rowFromStoredLine takes that text apart again and fills gaps from the
 * catalogue item. Since the tested lines get no tax mode of their own, it is worked out from their
 * amounts.
 */
#include "core/billing/bill_lines.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace billing;

// Leaving out the code or description keeps the Item's own default for it. The HSN code is fixed,
// and the line test below expects to find it copied.
Item catalogueItem(qint64 id, const char* name, const char* code = nullptr, const char* description = nullptr) {
  Item item;
  item.id = id;
  item.name = QString::fromUtf8(name);
  if (code) item.itemCode = QString::fromUtf8(code);
  if (description) item.description = QString::fromUtf8(description);
  item.hsnCode = QStringLiteral("9608");
  return item;
}

TEST(LineName, BuildsAndSplitsBackTheSameParts) {
  struct Case {
    const char* name;
    const char* description;
    QStringList serials;
    const char* stored;
  };
  const Case cases[] = {
      {"Soap", "Lavender scent", {"A1", "A2"}, "Soap\nLavender scent\n(S/N: A1, A2)"},
      {"Blue Pen", "Blue", {}, "Blue Pen"},  // the name already says it
      {"Pen", "Blue", {}, "Pen\nBlue"},
      {"Cable", "", {"A1"}, "Cable\n(S/N: A1)"},
      {" Soap ", " ", {}, "Soap"},
  };
  // Each stored text is split and built again, and must come out unchanged; otherwise a line would
  // alter each time it was opened and saved.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const QString stored = lineName(c.name, c.description, c.serials);
    EXPECT_EQ(stored, c.stored);
    const LineNameParts parts = splitLineName(stored);
    // Splitting an empty text would give a list with one empty serial, not an empty list.
    EXPECT_EQ(lineName(parts.name, parts.description,
                       parts.serialText.isEmpty() ? QStringList() : parts.serialText.split(", ")),
              stored);
  }
  const LineNameParts soap = splitLineName("Soap\nLavender scent\n(S/N: A1, A2)");
  EXPECT_EQ(soap.name, "Soap");
  EXPECT_EQ(soap.description, "Lavender scent");
  EXPECT_EQ(soap.serialText, "A1, A2");
  // Without a line break the whole text is the name, blanks and all.
  EXPECT_EQ(splitLineName(" Blue Pen ").name, " Blue Pen ");
}

// The lookup ignores case and outer blanks. An item attached to the row wins over the catalogue:
// the name is still "nb" when item 9 is set, and item 9 is returned although the catalogue does
// not hold it.
TEST(LineItem, TheRowsItemElseANameOrCodeMatch) {
  const std::vector<Item> catalogue = {catalogueItem(1, "Gel Pen", "GP-1"), catalogueItem(2, "Notebook", "NB")};
  BillRowData row;
  row.name = QStringLiteral("  gel pen ");
  EXPECT_EQ(lineItemFor(row, catalogue)->id, 1);
  row.name = QStringLiteral("nb");
  EXPECT_EQ(lineItemFor(row, catalogue)->id, 2);
  EXPECT_FALSE(itemNamed("nb", catalogue));  // the name lookup ignores codes
  row.item = catalogueItem(9, "Own copy");
  EXPECT_EQ(lineItemFor(row, catalogue)->id, 9);
  row.item.reset();
  row.name = QStringLiteral("Pencil");
  EXPECT_FALSE(lineItemFor(row, catalogue));
}

TEST(LineItem, ALineCarriesTheRowAsComputed) {
  BillRowData row;
  row.name = QStringLiteral(" Pen ");
  row.qty = QStringLiteral("x");
  row.rate = QStringLiteral("10");
  row.unit = QStringLiteral("Box");
  row.serial = QStringLiteral("S1,S2");
  row.recalculate();
  const Item pen = catalogueItem(1, "Pen", nullptr, "Blue ink");
  const InvoiceItem line = lineFromRow(row, pen);
  EXPECT_EQ(line.itemId, 1);
  EXPECT_EQ(line.itemName, "Pen\nBlue ink\n(S/N: S1, S2)");  // the item's description fills in
  EXPECT_EQ(line.hsnCode, "9608");
  EXPECT_EQ(line.quantity, 0);  // a quantity that is no number counts nothing
  EXPECT_EQ(line.unitPrice, 10);
  EXPECT_EQ(line.unit, "Box");
  EXPECT_EQ(line.totalAmount, row.total);
  EXPECT_EQ(line.serialNumbers, "S1, S2");
  // A row with no item and no serials leaves both optional values unset rather than storing 0 or
  // an empty text.
  const InvoiceItem free = lineFromRow(BillRowData{}, std::nullopt);
  EXPECT_FALSE(free.itemId);
  EXPECT_FALSE(free.serialNumbers);
}

TEST(StoredLines, TaxModeIsReadFromTheAmounts) {
  InvoiceItem line;
  line.quantity = 2;
  line.unitPrice = 100;
  line.discount = 10;
  // 2 × 100 - 10 = 190, so a total of 190.04 still counts as the price with its tax, despite the
  // 0.04 between them. The 224.20 below is 190 plus 18 %, so there the tax was added on top.
  line.totalAmount = 190.04;
  EXPECT_TRUE(lineIncludesTax(line));
  line.totalAmount = 224.2;
  EXPECT_FALSE(lineIncludesTax(line));
  line.discount = 500;  // net below 0 is stored as a total of 0
  line.totalAmount = 0;
  EXPECT_TRUE(lineIncludesTax(line));

  InvoiceItem inclusive;
  inclusive.totalAmount = 0;
  inclusive.unitPrice = 0;
  // No lines at all count as tax-inclusive. A single line with tax added on top, here 236 for 2 ×
  // 100, turns the answer for the whole document.
  EXPECT_TRUE(storedLinesIncludeTax({}));
  EXPECT_TRUE(storedLinesIncludeTax({inclusive}));
  line.discount = 0;
  line.totalAmount = 236;
  EXPECT_FALSE(storedLinesIncludeTax({inclusive, line}));
}

TEST(StoredLines, ARowIsRebuiltLinkedAndCompleted) {
  Item soap = catalogueItem(3, "Soap", nullptr, "Lavender scent");
  soap.mrp = 45.5;
  soap.expiryDate = QStringLiteral(" 2027-01-31 ");
  InvoiceItem line;
  line.itemId = 3;
  line.itemName = QStringLiteral("Soap\n(S/N: A1, A2)");
  line.quantity = 2;
  line.unitPrice = 40;
  line.discount = 5;
  line.taxRate = 5;
  line.totalAmount = 75;
  // The total equals 2 × 40 - 5 = 75, which is how the row is known to include tax. The
  // description, MRP and expiry are absent from the line and come from the linked item.
  const BillRowData row = rowFromStoredLine(line, {soap});
  EXPECT_EQ(row.item->id, 3);
  EXPECT_EQ(row.name, "Soap");
  EXPECT_EQ(row.serial, "A1, A2");
  EXPECT_EQ(row.description, "Lavender scent");
  EXPECT_EQ(row.mrp, "45.50");
  EXPECT_EQ(row.expiry, "2027-01-31");
  EXPECT_EQ(row.qty, "2");
  EXPECT_EQ(row.rate, "40.00");
  EXPECT_EQ(row.discountAmount, "5.00");
  EXPECT_TRUE(row.priceIncludesTax);
  EXPECT_EQ(row.total, 75);

  // The link goes by id alone: the name Soap would still match, but the row stays without an item.
  line.itemId = 99;  // gone from the catalogue
  EXPECT_FALSE(rowFromStoredLine(line, {soap}).item);
}

}  // namespace
