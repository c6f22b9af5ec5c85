/*
 * Checks the rules behind the purchase page without opening a page: free functions are called
 * directly, and the editor and the supplier search model are built on small lists made in each
 * test. Most tests walk a table of inputs and expected results, with the input printed on failure.
 * Tests of the editor first place an item in a row, then write the quantity or name as a user
 * would leave it, and then call the method under test. Amounts are read back from the row and the
 * totals, so a rule that changes a quantity is also checked for its effect on the money.
 */
#include "screens/purchases/purchase_draft.h"
#include "screens/purchases/purchase_editor.h"
#include "screens/purchases/purchase_page_values.h"
#include "screens/purchases/supplier_search_model.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace zelk::purchase {
namespace {

// The price counts as tax-inclusive in these tests: three at 1000 give a total of 3000 despite the
// 18% rate.
Item item(qint64 id, const QString& name, double price = 100) {
  Item i;
  i.id = id;
  i.name = name;
  i.purchasePrice = price;
  i.taxRate = 18;
  return i;
}

// The fraction is cut off, so "2.9" expects 2 and "0.5", being above zero, expects 0. Zero, a
// negative number, blank and text that is no number all fall back to 1.
TEST(PurchaseSerials, TheExpectedCountIsTheWholeQuantityAboveZeroElseOne) {
  const std::pair<const char*, int> cases[] = {{"2", 2},   {"2.9", 2}, {"0.5", 0}, {"0", 1},
                                               {"abc", 1}, {"", 1},    {"-3", 1}};
  for (const auto& [quantity, expected] : cases) EXPECT_EQ(expectedSerialCount(quantity), expected) << quantity;
}

TEST(PurchaseSerials, SavingMoreSerialsThanTheQuantityRaisesItAndTheAmountFollows) {
  const std::vector<Item> catalogue{item(1, "Phone", 1000)};
  PurchaseEditor editor(QStringLiteral("Purchase Bills"), catalogue);
  editor.selectItem(0, catalogue[0]);
  editor.rows()[0].qty = QStringLiteral("2");
  editor.recalculateAll();
  // The last argument is the expected count. Three serials exceed 2, so the quantity becomes 3 and
  // the total 3 × 1000, without a separate call to recalculate.
  editor.saveSerials(0, {"A1", "A2", "A3"}, 2);
  EXPECT_EQ(editor.rows()[0].qty, "3");
  EXPECT_EQ(editor.rows()[0].serial, "A1, A2, A3");
  EXPECT_DOUBLE_EQ(editor.rows()[0].total, 3000);
  EXPECT_DOUBLE_EQ(editor.totals().grandTotal, 3000);

  editor.rows()[0].qty = QStringLiteral("5");
  editor.saveSerials(0, {"B1", "B2"}, 5);  // fewer: the quantity stays
  EXPECT_EQ(editor.rows()[0].qty, "5");
  EXPECT_EQ(editor.rows()[0].currentSerials(), QStringList({"B1", "B2"}));
  // Saving an empty list removes the serials kept before.
  editor.saveSerials(0, {}, 5);
  EXPECT_EQ(editor.rows()[0].serial, "");
  EXPECT_TRUE(editor.rows()[0].currentSerials().isEmpty());
}

// A blank quantity counts as one and becomes "2", while "abc" counts as zero and becomes "1".
// Whole results have no decimals; 1.5 + 1 is written "2.50".
TEST(PurchaseBarcodeEntry, AHeldItemCountsUpWholeOrWithTwoDecimals) {
  const std::vector<Item> catalogue{item(1, "Sugar")};
  const std::pair<const char*, const char*> cases[] = {{"2", "3"}, {"1.5", "2.50"}, {"", "2"}, {"abc", "1"}};  // text that is no number counts nothing
  for (const auto& [before, after] : cases) {
    PurchaseEditor editor(QStringLiteral("Purchase Bills"), catalogue);
    // The item sits in row 1 with row 0 left blank, so the result proves that a row already
    // holding the item comes before the first blank one.
    editor.selectItem(1, catalogue[0]);
    editor.rows()[1].qty = QString::fromLatin1(before);
    const ItemPlacement placed = editor.placeCatalogueItem(catalogue[0]);
    EXPECT_EQ(placed.row, 1) << before;
    EXPECT_TRUE(placed.incremented);
    EXPECT_EQ(placed.quantity, after);
    EXPECT_EQ(editor.rows()[1].qty, after);
  }
}

// A name alone is enough to make a row count as taken, even without a catalogue item behind it.
// Only when each row has a name is another row added.
TEST(PurchaseBarcodeEntry, ANewItemTakesTheFirstUnnamedRowElseANewOne) {
  const std::vector<Item> catalogue{item(1, "Sugar"), item(2, "Tea")};
  PurchaseEditor editor(QStringLiteral("Purchase Bills"), catalogue);
  // Brings the editor to three rows, which the placements below rely on.
  editor.addNewRow();
  editor.rows()[0].name = QStringLiteral("Hand typed");
  ItemPlacement placed = editor.placeCatalogueItem(catalogue[0]);  // rows [named, blank, blank]
  EXPECT_EQ(placed.row, 1);
  EXPECT_FALSE(placed.incremented);
  EXPECT_EQ(editor.rows()[1].name, "Sugar");
  EXPECT_EQ(editor.rows()[1].qty, "1");
  editor.rows()[2].name = QStringLiteral("Other");
  placed = editor.placeCatalogueItem(catalogue[1]);
  // Rows 0 to 2 are all named by now, so Tea goes into a new row at index 3, and no further blank
  // row follows it.
  EXPECT_EQ(placed.row, 3);
  EXPECT_EQ(editor.rows().size(), 4u);
  // A hand-typed "  SUGAR " holds the catalogue's Sugar.
  editor.rows()[1].item.reset();
  editor.rows()[1].name = QStringLiteral("  SUGAR ");
  EXPECT_EQ(editor.rowHoldingItem(catalogue[0]), 1);
}

// Days are calendar days: 10 March plus 60 passes the 31 days of March and the 30 of April and
// lands on 9 May. Only Custom looks at the date already held.
TEST(PurchaseDueDate, TermsCountFromTheBillDateAndCustomKeepsTheDate) {
  const QDate bill(2025, 3, 10);
  const QDate held(2025, 5, 1);
  const std::pair<const char*, QDate> cases[] = {{"Due on Receipt", bill},
                                                 {"Net 15", QDate(2025, 3, 25)},
                                                 {"Net 30", QDate(2025, 4, 9)},
                                                 {"Net 60", QDate(2025, 5, 9)},
                                                 {"Custom", held}};
  for (const auto& [term, due] : cases) EXPECT_EQ(dueDateForTerm(term, bill, held), due) << term;
}

// The fixed entries come first, then the accounts. An account that would repeat a fixed entry is
// left out, and two accounts under one name get their numbers added to tell them apart. A held
// type that is not in the list goes at the end, so an old bill can still show it.
TEST(PurchasePaymentTypes, FixedEntriesThenEachAccountThenTheHeldType) {
  BankAccount cheque;
  cheque.id = 1;
  // Has no display name, so the bank name stands in for it and coincides with the fixed entry
  // "Cheque".
  cheque.bankName = QStringLiteral("Cheque");
  BankAccount hdfc;
  hdfc.id = 2;
  hdfc.accountDisplayName = QStringLiteral("HDFC Current");
  hdfc.bankName = QStringLiteral("HDFC");
  hdfc.accountNumber = QStringLiteral("5010");
  BankAccount hdfc2 = hdfc;  // a second account under the same name
  hdfc2.id = 3;
  hdfc2.accountNumber = QStringLiteral("5020");
  BankAccount savings = hdfc;
  savings.id = 4;
  savings.accountDisplayName = QStringLiteral("HDFC Savings");
  struct Case {
    const char* held;
    std::vector<BankAccount> banks;
    QStringList entries;
  } cases[] = {
      {"Cash", {}, {"Cash", "Credit", "Bank Transfer", "Cheque"}},
      {"Cash", {cheque, hdfc, savings}, {"Cash", "Credit", "Bank Transfer", "Cheque", "HDFC Current", "HDFC Savings"}},
      {"Cash",
       {hdfc, hdfc2},
       {"Cash", "Credit", "Bank Transfer", "Cheque", "HDFC Current (5010)", "HDFC Current (5020)"}},
      {"HDFC Current", {hdfc}, {"Cash", "Credit", "Bank Transfer", "Cheque", "HDFC Current"}},
      {"SBI", {hdfc}, {"Cash", "Credit", "Bank Transfer", "Cheque", "HDFC Current", "SBI"}},  // deleted since
      {"UPI / QR", {hdfc}, {"Cash", "Credit", "Bank Transfer", "Cheque", "HDFC Current", "UPI / QR"}},
  };
  for (const Case& c : cases) EXPECT_EQ(paymentTypeEntries(c.held, c.banks), c.entries) << c.held;
}

// Empty values leave out their tag altogether, so clearing the description and the vehicle brings
// the notes back to the ITC line alone. A PO number never adds a line.
TEST(PurchaseNotes, TermsThenTheTagsEachOnItsOwnLine) {
  PurchaseDraft draft;
  EXPECT_EQ(notesFor(draft, {}, draft.totals()), "[ITC: Eligible for ITC - Input]");
  draft.billDescription = QStringLiteral("Rack 4");
  draft.vehicleNumber = QStringLiteral(" BR01 AB 1234 ");
  draft.poNumber = QStringLiteral(" PO-77 ");
  EXPECT_EQ(notesFor(draft, {}, draft.totals()),
            "[ITC: Eligible for ITC - Input]\n[Description: Rack 4]\n"
            "[Vehicle: BR01 AB 1234]");  // the PO number has a field of its own
  draft.billDescription = QString();
  draft.vehicleNumber.clear();
  draft.poNumber = QStringLiteral("   ");
  EXPECT_EQ(notesFor(draft, {}, draft.totals()), "[ITC: Eligible for ITC - Input]");
}

// The sign selects the wording and the tone, and the amount is then shown without it: -1500
// becomes a payable of ₹1,500.00. Two decimals are written, so 250.4 reads ₹250.40.
TEST(SupplierSearch, BalanceChipsShowWholeRupees) {
  const std::tuple<double, const char*, SupplierBalanceChip::Tone> cases[] = {
      {250.4, "✓ Receivable: ₹250.40", SupplierBalanceChip::Tone::advance},
      {0, "✓ No Due", SupplierBalanceChip::Tone::settled},
      {-1500, "⚠ Payable: ₹1,500.00", SupplierBalanceChip::Tone::payable},
  };
  for (const auto& [balance, text, tone] : cases) {
    const SupplierBalanceChip chip = supplierBalanceChip(balance);
    EXPECT_EQ(chip.text, QString::fromUtf8(text)) << balance;
    EXPECT_EQ(chip.tone, tone) << balance;
  }
}

// The query may match anywhere in a field and in any case: "98" is found at the start of one phone
// and inside another. Its blanks count, so " tra" finds "Asha Traders" but not "Metra Foods", and
// two blanks find nobody. Only an empty query lists everyone.
TEST(SupplierSearch, MatchesNamePhoneOrGstinWithTheQueryUntrimmed) {
  const auto make = [](qint64 id, const char* name, const char* phone, std::optional<QString> gstin, PartyType type) {
    Party p;
    p.id = id;
    p.name = QString::fromUtf8(name);
    p.phone = QString::fromLatin1(phone);
    p.gstin = std::move(gstin);
    p.type = type;
    return p;
  };
  const std::vector<Party> parties{
      make(1, "Asha Traders", "9812345678", QStringLiteral("10GSTAB1234C1Z5"), PartyType::supplier),
      make(2, "Metra Foods", "7000000000", std::nullopt, PartyType::supplier),
      make(3, "Walk-in Buyer", "6398000000", std::nullopt, PartyType::customer),
      make(4, "", "", std::nullopt, PartyType::supplier),
  };
  // The 2 is the id of the party already chosen, not a row: the row marked as selected below is
  // row 1, which holds id 2.
  SupplierSearchModel model(parties, 2);
  const std::pair<const char*, std::vector<qint64>> cases[] = {
      {"", {1, 2, 3, 4}}, {"98", {1, 3}}, {"gst", {1}}, {" tra", {1}},
      {"tra", {1, 2}},    {"BUYER", {3}}, {"zzz", {}},  {"  ", {}},
  };
  for (const auto& [query, ids] : cases) {
    model.setQuery(QString::fromLatin1(query));
    std::vector<qint64> shown;
    // The id is read without a check, which works because make() gives each party one.
    for (int r = 0; r < model.rowCount(); ++r) shown.push_back(*model.partyAt(r).id);
    EXPECT_EQ(shown, ids) << '"' << query << '"';
  }
  model.setQuery({});
  EXPECT_EQ(model.index(0).data(SupplierSearchModel::AvatarRole).toString(), "A");
  // The fourth party has no name to take a letter from, so its avatar falls back to "S".
  EXPECT_EQ(model.index(3).data(SupplierSearchModel::AvatarRole).toString(), "S");
  EXPECT_FALSE(model.index(0).data(SupplierSearchModel::SelectedRole).toBool());
  EXPECT_TRUE(model.index(1).data(SupplierSearchModel::SelectedRole).toBool());
}

}  // namespace
}  // namespace zelk::purchase
