/*
 * Checks the loyalty page: its list and text functions on hand-made parties, then the whole screen
 * over a real database. The screen tests prepare balances and passbook rows first, because the
 * page is expected to show them as soon as it is built. They then change the filter and search
 * through its methods and compare tiles, labels and rows. The last test makes the passbook table
 * unreadable and later restores it, to show that a failed reading is reported and can be recovered
 * from.
 */
#include "screens/loyalty/loyalty_points_screen.h"

#include "../../services/party_books.h"
#include "support/test_env.h"
#include "widgets/key_figure_tile.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

Party customer(qint64 id, const QString& name, double points, PartyType type = PartyType::customer) {
  Party p;
  p.id = id;
  p.name = name;
  // The phone is "98" followed by the id, so a search for "983" can match only the party with id
  // 3.
  p.phone = QStringLiteral("98%1").arg(id);
  p.loyaltyPoints = points;
  p.type = type;
  return p;
}

TEST(LoyaltyPage, CustomersAreOrderedByPointsThenNameAndSearchedByNameOrPhone) {
  // "zed" precedes "bala" with equal points, so input order alone would fail the name tie-break.
  // The supplier's 50 points would put it first if it were not filtered out.
  const std::vector<Party> parties{customer(1, "zed", 5), customer(2, "Amit", 12.5), customer(3, "bala", 5),
                                   customer(4, "Chopra", 0), customer(5, "Supplier", 50, PartyType::supplier)};
  QStringList names;
  // A search of nothing but spaces counts as no search and lists every customer, even one with
  // zero points.
  for (const Party& p : loyalty::listedCustomers(parties, "   ")) names << p.name;
  EXPECT_EQ(names, (QStringList{"Amit", "bala", "zed", "Chopra"})) << "suppliers never take part";
  EXPECT_EQ(loyalty::listedCustomers(parties, "ZE").size(), 1u);
  EXPECT_EQ(loyalty::listedCustomers(parties, "983").front().name, "bala");
  // Points are rounded for display, but the value is worked out from the exact balance: 12.5 reads
  // as 13 pts yet is worth ₹12.50, not ₹13.00.
  EXPECT_EQ(loyalty::pointsText(12.5), "13 pts");
  EXPECT_EQ(loyalty::valueText(12.5, 1), "₹12.50 value");
  EXPECT_EQ(loyalty::bannerText(true, 100, 1), "Active: ₹100.00 spent = 1 pt • 1 pt = ₹1.00 discount");
  EXPECT_EQ(loyalty::bannerText(false, 100, 1),
            "Loyalty Program is currently paused (no points will be earned on sales)");
  // The sign decides only for "adjusted" rows, where zero has no direction. An unknown type such
  // as "gift" stays neither, even with positive points.
  const struct {
    const char* type;
    double points;
    loyalty::Direction direction;
  } rows[] = {{"adjusted", 20, loyalty::Direction::credit},   {"adjusted", -20, loyalty::Direction::debit},
              {"adjusted", 0, loyalty::Direction::neither},   {"redeemed", -50, loyalty::Direction::debit},
              {"earned", 3, loyalty::Direction::credit},      {"gift", 3, loyalty::Direction::neither}};
  for (const auto& r : rows) EXPECT_EQ(loyalty::directionOf(r.type, r.points), r.direction) << r.type << r.points;
}

class LoyaltyPageTest : public PartyBooksTest {
 protected:
  std::unique_ptr<QWidget> window;
  void TearDown() override {
    window.reset();
    PartyBooksTest::TearDown();
  }
};

TEST_F(LoyaltyPageTest, ShowsTheProgrammeItsFiguresAndOpensAProfile) {
  theme::apply();
  Party a = party("Amit Traders");
  party("Bala Stores");
  db().execute("UPDATE parties SET loyaltyPoints = 12.5 WHERE id = ?", {*a.id});
  state->loadAllData();
  // Raises the balance from 12.5 to 32.5, which the first tile shows as 33, and writes the single
  // passbook row expected below. The direct update before it wrote none.
  state->adjustPartyLoyaltyPoints(*a.id, "Festival bonus", 20);
  std::vector<qint64> opened;
  window = std::make_unique<QWidget>();
  window->resize(1100, 760);
  new QVBoxLayout(window.get());
  auto* page = new LoyaltyPointsScreen(*state, {[&opened](const Party& p) { opened.push_back(*p.id); }});
  // Adding the page to the layout makes the window its parent, so resetting the window deletes the
  // page too.
  window->layout()->addWidget(page);
  window->show();
  QApplication::processEvents();
  EXPECT_EQ(page->findChild<QLabel*>("loyalty:banner")->text(), "✓ Active: ₹100.00 spent = 1 pt • 1 pt = ₹1.00 discount");
  ASSERT_EQ(page->customers().size(), 2u);
  EXPECT_EQ(page->customers()[0].name, "Amit Traders");
  EXPECT_EQ(page->findChild<KeyFigureTile*>("loyalty:figure0")->value(), "33");
  ASSERT_EQ(page->passbookRows().size(), 1u);
  page->setPassbookFilter("redeemed");
  EXPECT_TRUE(page->passbookRows().empty());
  // isHidden() reports the label's own flag, whereas isVisible() would also be false merely
  // because its tab is in the background.
  EXPECT_FALSE(page->findChild<QLabel*>("loyalty:noRows")->isHidden()) << "its tab is not the one shown";
  page->setPassbookFilter("All");
  page->setSearchText("bala");
  EXPECT_EQ(page->customers().size(), 1u);
  // Clears the search so that the saved picture shows the full list.
  page->setSearchText("");
  QApplication::processEvents();
  const QImage shot = window->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  shot.save(outputDir() + "/loyalty_page.png");
  page->viewProfile(*a.id);
  EXPECT_EQ(opened, std::vector<qint64>{*a.id});
}

TEST_F(LoyaltyPageTest, FiguresAndPassbookThatCannotBeReadSayWhyInsteadOfShowingZeros) {
  theme::apply();
  Party a = party("Amit Traders");
  state->adjustPartyLoyaltyPoints(*a.id, "Festival bonus", 20);
  // Renaming the table makes its queries fail while keeping the rows. It comes after the
  // adjustment, which needs the table, and before the page is built, so the very first reading
  // fails.
  db().exec("ALTER TABLE loyalty_transactions RENAME TO loyalty_transactions_away");
  window = std::make_unique<QWidget>();
  window->resize(1100, 760);
  new QVBoxLayout(window.get());
  auto* page = new LoyaltyPointsScreen(*state, {});
  window->layout()->addWidget(page);
  window->show();
  QApplication::processEvents();
  auto* figures = page->findChild<QLabel*>("loyalty:figuresFailed");
  ASSERT_NE(figures, nullptr);
  EXPECT_FALSE(figures->isHidden());
  EXPECT_TRUE(figures->text().startsWith("Could not read the loyalty figures: ")) << figures->text().toStdString();
  // A dash keeps an unread figure apart from a true zero.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(page->findChild<KeyFigureTile*>(QString("loyalty:figure%1").arg(i))->value(), "—") << i;
  auto* passbook = page->findChild<QLabel*>("loyalty:loadFailed");
  EXPECT_FALSE(passbook->isHidden());
  EXPECT_TRUE(passbook->text().startsWith("Could not read the points passbook: "));
  EXPECT_TRUE(page->findChild<QLabel*>("loyalty:noRows")->isHidden()) << "no claim of an empty passbook";
  const QImage shot = window->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  shot.save(outputDir() + "/loyalty_page_unread.png");

  // Readable again: the figures come back at the next reading.
  db().exec("ALTER TABLE loyalty_transactions_away RENAME TO loyalty_transactions");
  page->loadMetrics();
  // Figures and passbook are read separately, so loadMetrics() is not relied on for the rows.
  // Passing through "earned" makes the return to "All" a real change of filter.
  page->setPassbookFilter("earned");
  page->setPassbookFilter("All");
  EXPECT_TRUE(figures->isHidden());
  EXPECT_TRUE(passbook->isHidden());
  EXPECT_EQ(page->findChild<KeyFigureTile*>("loyalty:figure1")->value(), "20");
}

}  // namespace
}  // namespace zelk::test
