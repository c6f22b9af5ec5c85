/*
 * Checks the text format that packs an expense's category, reference, type, bank account and free
 * notes into one notes string joined by " | ". The writers are compared with exact strings, the
 * readers with tables of stored expenses, and restoreFields with the dialog fields it should fill.
 * A round trip then ties the two sides together: what restoreFields reads, the edit writer must
 * spell the same way again.
 */
#include "services/expense_notes.h"

#include <gtest/gtest.h>

namespace {

// A null notes string leaves e.notes unset, while an empty literal would set it to empty text, so
// the tables can cover an expense that has no notes at all.
Invoice expense(const QString& notes, const QString& partyName = QString(), const QString& date = QString()) {
  Invoice e;
  e.type = InvoiceType::expense;
  e.partyName = partyName;
  if (!notes.isNull()) e.notes = notes;
  e.date = date;
  return e;
}

// Both strings hold the same facts and differ only in where the type stands: after the reference
// in a new expense, first in an edited one. Readers therefore cannot rely on position.
const QString kGolden = QStringLiteral("Category: Office & Shop Rent | Ref: R-17 | Type: Indirect | March rent");
const QString kEdited = QStringLiteral("Type: Indirect | Category: Office & Shop Rent | Ref: R-17 | March rent");

TEST(ExpenseNotesTest, TheWritersSpellTheNewAndTheEditedForms) {
  // An empty reference or note drops its whole part, so no bare tag or trailing separator is left
  // behind.
  EXPECT_EQ(expense_notes::newExpenseNotes("Office & Shop Rent", "", "Indirect", ""),
            "Category: Office & Shop Rent | Type: Indirect");
  EXPECT_EQ(expense_notes::newExpenseNotes("Office & Shop Rent", "R-17", "Indirect", "March rent"), kGolden);
  EXPECT_EQ(expense_notes::newExpenseNotesArgument("Indirect", "March rent"), "Type: Indirect | March rent");
  EXPECT_EQ(expense_notes::editedExpenseNotes("Indirect", "Office & Shop Rent", "R-17", "March rent"), kEdited);
  EXPECT_EQ(expense_notes::editedExpenseNotes("Direct", "Freight", "", ""), "Type: Direct | Category: Freight");
  // The account paid from comes before the free notes, whose own "Bank:" the books never read.
  EXPECT_EQ(expense_notes::newExpenseNotes("Office & Shop Rent", "R-17", "Indirect", "Bank: other", "HDFC Current"),
            "Category: Office & Shop Rent | Ref: R-17 | Type: Indirect | Bank: HDFC Current | Bank: other");
  EXPECT_EQ(expense_notes::editedExpenseNotes("Direct", "Freight", "", "van", "HDFC Current"),
            "Type: Direct | Category: Freight | Bank: HDFC Current | van");
}

TEST(ExpenseNotesTest, ReadersTakeTaggedPartsInAnyOrderAndFallBackOnKeywords) {
  struct Case {
    QString notes, partyName, category, type, ref, paidTo, description;
  };
  // The category is the tagged part, else the party name, else "Miscellaneous Expense". A party
  // that only supplies or repeats the category is not reported as paid to: "Transport Co" fills
  // the category and leaves paidTo empty, while "Landlord" beside a tagged rent category is the
  // payee. The fallback type follows the category and not the free text, so "Diesel for van" is
  // Direct under "Transport Co" but Indirect without a party.
  const Case cases[] = {
      {kGolden, "Office & Shop Rent", "Office & Shop Rent", "Indirect", "R-17", "", "March rent"},
      {kEdited, "Landlord", "Office & Shop Rent", "Indirect", "R-17", "Landlord", "March rent"},
      // An explicit type beats the keyword in the category.
      {"Category: Staff Salaries & Wages | Type: Indirect", "", "Staff Salaries & Wages", "Indirect", "", "", ""},
      {"Category: Staff Salaries & Wages", "", "Staff Salaries & Wages", "Direct", "", "", ""},
      // A type in another case counts; one of another value is passed over.
      {"Category: Packaging tape | Type: direct", "", "Packaging tape", "Direct", "", "", ""},
      {"Category: Labour | TYPE: INDIRECT", "", "Labour", "Indirect", "", "", ""},
      {"Category: Tea | Type: Other", "", "Tea", "Indirect", "", "", ""},
      {"Diesel for van", "Transport Co", "Transport Co", "Direct", "", "", "Diesel for van"},
      {"Diesel for van", "", "Miscellaneous Expense", "Indirect", "", "", "Diesel for van"},
      {"Category: Tea | paid | cash", "", "Tea", "Indirect", "", "", "paid | cash"},
      // The account paid from is no part of the description.
      {"Category: Tea | Type: Indirect | Bank: HDFC | paid", "", "Tea", "Indirect", "", "", "paid"},
      // An empty category value falls through to the next one.
      {"Category:  | Category: Rent | Ref:  ", "Rent", "Rent", "Indirect", "", "", ""},
      {QString(), "", "Miscellaneous Expense", "Indirect", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notes.toStdString());
    const Invoice e = expense(c.notes, c.partyName);
    EXPECT_EQ(expense_notes::category(e), c.category);
    EXPECT_EQ(expense_notes::type(e), c.type);
    EXPECT_EQ(expense_notes::reference(e), c.ref);
    EXPECT_EQ(expense_notes::paidTo(e), c.paidTo);
    EXPECT_EQ(expense_notes::description(e), c.description);
  }
}

TEST(ExpenseNotesTest, RestoreKeepsWhatItReads) {
  const QDate today(2025, 3, 31);
  struct Case {
    const char* what;
    Invoice stored;
    QString type, category;
    bool custom;
    QString customName, ref, notes, paidTo;
    QDate date;
    // The default lets the rows without a bank account leave this field out.
    QString bank = {};
  };
  // A category missing from the type's list, such as "Tea", sets the custom flag and name, while
  // the list itself rests on the type's first entry: "Office & Shop Rent" for Indirect, "Freight &
  // Transportation (Inward)" for Direct. Slashed dates are read day first, so 05/03/2025 is 5
  // March.
  const Case cases[] = {
      {"golden", expense(kGolden, "Office & Shop Rent", "05/03/2025"), "Indirect", "Office & Shop Rent", false, "",
       "R-17", "March rent", "", QDate(2025, 3, 5)},
      {"no type part opens as Indirect", expense("Category: Internet & Telephone", "Jio", "2025-03-05"), "Indirect",
       "Internet & Telephone", false, "", "", "", "Jio", QDate(2025, 3, 5)},
      {"no category part opens on the type's first", expense("Type: Direct | Diesel", "", ""), "Direct",
       "Freight & Transportation (Inward)", false, "", "", "Diesel", "", today},
      {"every untagged part comes back", expense("Category: Tea | paid | Type: Indirect | cash"), "Indirect",
       "Office & Shop Rent", true, "Tea", "", "paid | cash", "", today},
      {"a date with a time opens on its day", expense(kEdited, "Landlord", "2025-03-05T10:00:00"), "Indirect",
       "Office & Shop Rent", false, "", "R-17", "March rent", "Landlord", QDate(2025, 3, 5)},
      {"a custom category opens as the custom entry",
       expense("Type: Direct | Category: Machine Lubricants", "Machine Lubricants", "05/03/2025"), "Direct",
       "Freight & Transportation (Inward)", true, "Machine Lubricants", "", "", "", QDate(2025, 3, 5)},
      {"an unreadable date opens on today", expense(kGolden, "", "yesterday"), "Indirect", "Office & Shop Rent", false,
       "", "R-17", "March rent", "", today},
      {"the account paid from opens chosen", expense("Type: Indirect | Category: Tea | Bank: HDFC Current | paid"),
       "Indirect", "Office & Shop Rent", true, "Tea", "", "paid", "", today, "HDFC Current"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // today is passed in rather than taken from the system clock, so rows with an empty or
    // unreadable date have a fixed result.
    const auto f = expense_notes::restoreFields(c.stored, today);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.category, c.category);
    EXPECT_EQ(f.customCategory, c.custom);
    EXPECT_EQ(f.customCategoryName, c.customName);
    EXPECT_EQ(f.reference, c.ref);
    EXPECT_EQ(f.freeNotes, c.notes);
    EXPECT_EQ(f.paidTo, c.paidTo);
    EXPECT_EQ(f.date, c.date);
    EXPECT_EQ(f.bankAccount, c.bank);
  }
}

TEST(ExpenseNotesTest, AnUnchangedRestoreWritesTheSameFacts) {
  // The stored text is already in the edited order, type before category, because only then can
  // the rewritten string equal it exactly. The custom category must come back through
  // savedCategory, and both untagged parts must keep their order.
  Invoice stored = expense("Type: Direct | Category: Machine Lubricants | paid | cash", "Machine Lubricants");
  const auto f = expense_notes::restoreFields(stored, QDate(2025, 3, 31));
  EXPECT_EQ(expense_notes::editedExpenseNotes(f.type, expense_notes::savedCategory(f), f.reference, f.freeNotes),
            *stored.notes);
}

TEST(ExpenseNotesTest, CustomEntryWithoutANameSavesTheSelectedCategory) {
  expense_notes::DialogFields f = expense_notes::newExpenseFields(QDate(2025, 3, 31));
  // Ticking the custom entry is not enough to replace the category: a blank name falls back to the
  // selected one, and a real name is trimmed before it is saved.
  f.customCategory = true;
  f.customCategoryName = "  ";
  EXPECT_EQ(expense_notes::savedCategory(f), "Office & Shop Rent");
  f.customCategoryName = " Tool Sharpening ";
  EXPECT_EQ(expense_notes::savedCategory(f), "Tool Sharpening");
}

TEST(ExpenseNotesTest, AmountsMustBeNumbersAboveZero) {
  // "1e3" has to be refused explicitly, since Qt's own number parsing would take it as 1000.
  for (const char* bad : {"", "0", "-5", "abc", "5abc", "1a0", "1e3"})
    EXPECT_FALSE(expense_notes::validAmount(bad)) << bad;
  EXPECT_EQ(expense_notes::validAmount(" 0.5 "), 0.5);
  // Commas are dropped wherever they stand, so Indian grouping works: 1,00,000 is one hundred
  // thousand.
  EXPECT_EQ(expense_notes::validAmount("1,00,000"), 100000.0);
  EXPECT_EQ(expense_notes::validAmount("500"), 500.0);
}

TEST(ExpenseNotesTest, AmountTextOfAStoredExpense) {
  Invoice e = expense(kGolden);
  // Whole amounts show no decimals and others show two. Zero gives empty text, so the field opens
  // blank.
  for (const auto& [total, text] : std::vector<std::pair<double, QString>>{{500, "500"}, {499.5, "499.50"}, {0, ""}}) {
    e.grandTotal = total;
    EXPECT_EQ(expense_notes::restoreFields(e, QDate(2025, 3, 31)).amountText, text);
  }
}

}  // namespace
