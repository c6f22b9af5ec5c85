/*
 * Checks the search over parties, items and invoices, and the dialog that shows its results. The
 * builders at the top make records with fixed amounts, so the expected titles and subtitles can be
 * written out in full. The first two tests call searchBooks directly on plain vectors and read
 * back one section per kind that has hits. The last one types into the dialog's field and looks at
 * which of its widgets are hidden.
 */
#include "screens/shell/global_search.h"

#include "providers/app_provider.h"
#include "support/test_env.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

Party party(const QString& name, const QString& phone, double balance = 0) {
  Party p;
  p.name = name;
  p.phone = phone;
  p.currentBalance = balance;
  return p;
}

Item item(const QString& name, std::optional<QString> hsn = std::nullopt) {
  Item i;
  i.name = name;
  i.hsnCode = hsn;
  i.salePrice = 449.5;
  i.stockQuantity = 12;
  i.unit = "BAG";
  return i;
}

Invoice invoice(const QString& number, const QString& partyName, InvoiceType type = InvoiceType::sale) {
  Invoice v;
  v.invoiceNumber = number;
  v.partyName = partyName;
  v.type = type;
  v.grandTotal = 1180.5;
  v.date = "2026-03-05";
  return v;
}

TEST(GlobalSearchTest, FindsEachKindByItsFieldsAndKeepsAtMostFour) {
  // Five names contain "rice" and Sugar does not, so the limit of four drops Rice E and leaves
  // Rice D as the last row.
  const std::vector<Item> items = {item("Rice A"),        item("rice b"), item("Brown Rice"), item("Rice D", "1006"),
                                   item("Rice E", "99"), item("Sugar", "100630")};
  const std::vector<Party> parties = {party("Ricemill Traders", "9876500000", -12.4), party("Mohan", "98123")};
  // Both entries name a matching party, but the estimate must be left out, so the section holds
  // one row.
  const std::vector<Invoice> sales = {invoice("INV-25-26-001", "Ricemill Traders"),
                                      invoice("EST-001", "Ricemill Traders", InvoiceType::estimate)};
  // The blanks and capitals show that the query is trimmed and compared without regard to case.
  const auto sections = searchBooks("  RICE ", parties, items, sales);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].heading, "PARTIES");
  EXPECT_EQ(sections[0].rows[0].subtitle, "-₹12.40 • 9876500000");
  EXPECT_EQ(sections[0].rows[0].page, 1);
  EXPECT_EQ(sections[1].heading, "ITEMS");
  ASSERT_EQ(sections[1].rows.size(), 4u);
  EXPECT_EQ(sections[1].rows[3].title, "Rice D");
  EXPECT_EQ(sections[1].rows[0].subtitle, "₹449.50 • Stock: 12.0 BAG");
  EXPECT_EQ(sections[2].heading, "INVOICES");
  ASSERT_EQ(sections[2].rows.size(), 1u);
  EXPECT_EQ(sections[2].rows[0].title, "INV-25-26-001 • Ricemill Traders");
  EXPECT_EQ(sections[2].rows[0].subtitle, "₹1,180.50 • 05/03/2026");

  const auto digits = searchBooks("1006", parties, items, sales);
  ASSERT_EQ(digits.size(), 1u);
  EXPECT_EQ(digits[0].rows.size(), 2u);  // Rice D and Sugar by HSN code
  const auto phone = searchBooks("98123", parties, items, sales);
  ASSERT_EQ(phone.size(), 1u);
  EXPECT_EQ(phone[0].rows[0].title, "Mohan");
}

TEST(GlobalSearchTest, BlankAndUnmatchedQueriesGiveNoSections) {
  const std::vector<Party> parties = {party("Mohan", "98123")};
  // Trimmed to nothing, the query must be stopped early: an empty string is contained in any text
  // and would match the whole book.
  EXPECT_TRUE(searchBooks("   ", parties, {}, {}).empty());
  EXPECT_TRUE(searchBooks("zzz", parties, {}, {}).empty());
  EXPECT_TRUE(searchBooks("EST", {}, {}, {invoice("EST-1", "X", InvoiceType::estimate)}).empty());
}

TEST(GlobalSearchTest, DialogSaysNoResultsOnlyForATypedQuery) {
  AppProvider::Services services;
  services.autoStart = false;
  AppProvider state(services);
  GlobalSearchDialog dialog(state);
  dialog.show();
  EXPECT_TRUE(dialog.emptyMessage()->isHidden());
  dialog.field()->setText("nothing here");
  EXPECT_FALSE(dialog.emptyMessage()->isHidden());
  EXPECT_TRUE(dialog.results()->isHidden());
  dialog.grab().save(QDir(zelk::test::outputDir()).filePath("global_search_no_results.png"));
}

}  // namespace
