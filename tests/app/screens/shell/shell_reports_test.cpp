/*
 * Drives the reports page through a running shell: the first fixture works over a stored company
 * with the clock held in February 2026, the second over books that take writes. A test opens the
 * page by report name or page index, changes it through its period bar, rows or keys, and reads
 * the outcome from child widgets found by object name and from the page's own state. Closed pages
 * and sheets go by deferred deletion, so lookups follow a settle or a flush, and reports() is
 * asked again after navigation.
 */
#include "shell_fixture.h"

#include "../reports/reports_books.h"
#include "screens/reports/financial_year_sheet.h"
#include "screens/reports/month_sheet.h"
#include "screens/reports/reports_screen.h"
#include "screens/shell/shell_state.h"
#include "widgets/chip.h"

#include <QPushButton>

namespace zelk::test {
namespace {

class ShellReportsTest : public ShellTest {
 protected:
  fixture::Company company;

  void SetUp() override {
    ShellTest::SetUp();
    // The date fixes the expectations below: 15 February 2026 lies in the financial year that
    // began in April 2025, so FY 2025-26 carries the current badge.
    clock.set(QDateTime(QDate(2026, 2, 15), QTime(11, 0)).toMSecsSinceEpoch());
    storeCompany(store, company);
  }

  // Null while another page is current, which is why tests assert it before reading from it.
  ReportsScreen* reports() const { return qobject_cast<ReportsScreen*>(shell->currentPage()); }

  static void flush() {
    QApplication::processEvents();
    // processEvents does not by itself carry out a pending deleteLater here, so those events are
    // sent by hand; without this a closed sheet could still be found by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Gives the first label under the chip that has text, or an empty string when none has. The
  // reports page must be current and the chip must exist, as both are dereferenced directly.
  QString chipText(const char* name) const {
    auto* chip = reports()->findChild<QWidget*>(name);
    const auto labels = chip->findChildren<QLabel*>();
    for (QLabel* l : labels)
      if (!l->text().isEmpty()) return l->text();
    return {};
  }
  // A property that was not set reads as false, so such a chip counts as unlit.
  bool lit(const char* name) const { return reports()->findChild<QWidget*>(name)->property("lit").toBool(); }
};

TEST_F(ShellReportsTest, PageEightOnTheBalanceSheetWithItsPeriodPickers) {
  auto& screen = makeShell({1200, 800});
  screen.shell().showReport(QStringLiteral("Balance Sheet"));
  settle();
  ASSERT_TRUE(reports());
  EXPECT_EQ(reports()->selectedReport(), "Balance Sheet");
  EXPECT_EQ(reports()->findChild<QWidget*>("reports:catalogue")->width(), 260);
  for (const char* band : {"reports:group:Transaction report", "reports:group:GST reports", "reports:group:Loan Accounts"})
    EXPECT_TRUE(reports()->findChild<QLabel*>(band)) << band;
  EXPECT_EQ(reports()->findChild<QLabel*>("reports:title")->text(), "Balance Sheet");
  EXPECT_EQ(chipText("reports:monthChip"), "Choose Month");
  EXPECT_EQ(chipText("reports:fyChip"), "Choose FY");
  // This Month is in force from the start although the month chip still reads "Choose Month": a
  // preset does not count as a picked month.
  for (const char* preset : {"Today", "This Week", "This Month", "This Year", "All Time"})
    EXPECT_EQ(reports()->findChild<Chip*>(QString("reports:preset:") + preset)->isSelected(),
              QString(preset) == "This Month");
  auto* assets = reports()->findChild<QWidget*>("reports:statement:assets");
  auto* liabilities = reports()->findChild<QWidget*>("reports:statement:liabilities");
  ASSERT_TRUE(assets && liabilities);
  // Equal y with growing x means side by side; the narrow layout further down must show the
  // reverse, equal x with growing y.
  EXPECT_EQ(assets->y(), liabilities->y());
  EXPECT_LT(assets->x(), liabilities->x());
  screenshot(window.get(), "reports_balance_sheet_wide");

  reports()->periodBar()->openFinancialYearSheet();
  settle();
  auto* sheet = window->findChild<FinancialYearSheet*>("reports:fySheet");
  ASSERT_TRUE(sheet);
  QStringList titles;
  for (QLabel* title : sheet->findChildren<QLabel*>("reports:fyTitle")) titles << title->text();
  EXPECT_EQ(titles, QStringList({"FY 2026-27", "FY 2025-26", "FY 2024-25", "FY 2023-24", "FY 2022-23", "FY 2021-22"}));
  const auto badges = sheet->findChildren<QLabel*>("reports:fyCurrent");
  ASSERT_EQ(badges.size(), 1);
  // Rows are named by the year they start in, so FY 2025-26 is the row ending in 2025, and the
  // single badge must sit inside it.
  EXPECT_TRUE(sheet->findChild<QWidget*>("reports:fy:2025")->isAncestorOf(badges.front()));
  screenshot(window.get(), "reports_fy_sheet");
  QTest::mouseClick(sheet->findChild<QWidget*>("reports:fy:2025"), Qt::LeftButton);
  flush();
  // A chosen year labels and lights both chips and takes the selection off the preset.
  EXPECT_EQ(chipText("reports:monthChip"), "FY 2025-26");
  EXPECT_EQ(chipText("reports:fyChip"), "FY 2025-26");
  EXPECT_TRUE(lit("reports:monthChip"));
  EXPECT_TRUE(lit("reports:fyChip"));
  EXPECT_FALSE(reports()->findChild<Chip*>("reports:preset:This Month")->isSelected());

  reports()->periodBar()->openMonthSheet();
  settle();
  auto* months = window->findChild<MonthSheet*>("reports:monthSheet");
  ASSERT_TRUE(months);
  // The sheet opens at April 2025, where the chosen year begins, and not at the clock's February
  // 2026.
  EXPECT_EQ(months->selectedYear(), 2025);
  EXPECT_EQ(months->litMonth(), 4);
  screenshot(window.get(), "reports_month_sheet");
  months->dismiss();
  flush();

  // At 749 the page is narrow: the balance sheet, asked for by name, stays open and stacks its panels.
  window->resize(749, 800);
  settle();
  ASSERT_TRUE(reports());
  EXPECT_FALSE(reports()->isDesktop());
  EXPECT_TRUE(reports()->showsReportPage());
  // Looked up again, since the earlier pointers need not survive the change of layout.
  assets = reports()->findChild<QWidget*>("reports:statement:assets");
  liabilities = reports()->findChild<QWidget*>("reports:statement:liabilities");
  ASSERT_TRUE(assets && liabilities);
  EXPECT_EQ(assets->x(), liabilities->x());
  EXPECT_GT(liabilities->y(), assets->y());
  EXPECT_EQ(reports()->period().label, "FY 2025-26");
  screenshot(window.get(), "reports_balance_sheet_749");
}

TEST_F(ShellReportsTest, TheNarrowCatalogueOpensADayBookAndSystemBackReturnsToIt) {
  // One pixel under the 900 at which the shell stops being narrow.
  auto& screen = makeShell({899, 700});
  // As the menu page's "Reports" opens it: on the list (a report asked for by name opens itself).
  screen.shell().setSelectedIndex(kPageReports);
  flush();
  ASSERT_TRUE(reports());
  EXPECT_EQ(reports()->findChild<QLabel*>("reports:title")->text(), "Reports & Statements");
  EXPECT_TRUE(reports()->findChild<QWidget*>("reports:menuBack"));
  screenshot(window.get(), "reports_catalogue_899");
  reports()->findChild<QPushButton*>("reports:row:Day book")->click();
  flush();
  settle();
  EXPECT_TRUE(reports()->showsReportPage());
  EXPECT_EQ(reports()->findChild<QLabel*>("reports:title")->text(), "Day book");
  EXPECT_TRUE(reports()->findChild<QWidget*>("reports:periodBar")->isVisible());
  EXPECT_EQ(reports()->currentView().tables.at(0).title, "Daily Transactions Book (1)");
  screenshot(window.get(), "reports_day_book_899");
  // Back has two levels here: it first leaves the report for the list, while the shell's selected
  // page stays the same.
  QTest::keyClick(window.get(), Qt::Key_Back);
  flush();
  ASSERT_TRUE(reports());
  EXPECT_FALSE(reports()->showsReportPage());
  EXPECT_EQ(reports()->findChild<QLabel*>("reports:title")->text(), "Reports & Statements");
  EXPECT_EQ(screen.shell().selectedIndex(), kPageReports);
}

// Over books in a database of the test's own, which take the writes.
class ShellReportBooksTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The assignment destroys whatever provider was held before, so statePtr has to be pointed at
    // the new one, and the data loaded, before a test saves or builds a shell.
    state = std::make_unique<AppProvider>(scriptedServices(sync, identity, drive, clock, timers));
    statePtr = state.get();
    state->loadAllData();
  }

  ReportsScreen* reports() const { return qobject_cast<ReportsScreen*>(shell->currentPage()); }

  // A failed assertion returns from this helper only, so the calling test runs on and fails again
  // at its own checks.
  void saveSale(const char* number) {
    Invoice sale;
    sale.type = InvoiceType::sale;
    sale.invoiceNumber = QString::fromLatin1(number);
    sale.partyName = QStringLiteral("Walk-in");
    // Dated by the test clock rather than the system's, so the sale falls on the day the services
    // take as today.
    sale.date = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date().toString(Qt::ISODate);
    sale.subtotal = sale.grandTotal = 250;
    ASSERT_GT(state->createInvoice(sale), 0);
  }

  // Deletes the report page for real before the next one opens; otherwise the sharing checks could
  // pass merely because the old page was still alive.
  void leave() {
    shell->shell().setSelectedIndex(kPageParties);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(reports());
  }
};

// Report pages opened one after another, with other pages between, read one copy of the books:
// the next page copies only what was written meanwhile, and a page gone takes nothing with it.
TEST_F(ShellReportBooksTest, ReportPagesOneAfterAnotherShareOneCopyOfTheBooks) {
  saveSale("INV-1");
  auto& screen = makeShell({1200, 800});
  screen.shell().showReport(QStringLiteral("Day book"));
  settle();
  ASSERT_TRUE(reports());
  const auto first = reports()->currentBooks();
  ASSERT_TRUE(first && first->documents);
  ASSERT_EQ(first->documents->copies.size(), 1u);
  EXPECT_EQ(reports()->currentView().tables.at(0).title, QStringLiteral("Daily Transactions Book (1)"));

  leave();
  screen.shell().showReport(QStringLiteral("Profit And Loss"));
  settle();
  ASSERT_TRUE(reports());
  // Nothing was written in between, so even another report must get the very same object.
  EXPECT_EQ(reports()->currentBooks(), first);

  leave();
  saveSale("INV-2");
  screen.shell().showReport(QStringLiteral("Day book"));
  settle();
  ASSERT_TRUE(reports());
  const auto third = reports()->currentBooks();
  ASSERT_NE(third, first);
  ASSERT_EQ(third->documents->copies.size(), 2u);
  // Compared by address, not by content: of the two copies now held, INV-1's must be the one made
  // for the first page, which leaves INV-2 as the only new copy.
  const Invoice* kept = first->documents->copies.front().get();
  EXPECT_TRUE(std::any_of(third->documents->copies.begin(), third->documents->copies.end(),
                          [kept](const auto& copy) { return copy.get() == kept; }));
  EXPECT_EQ(reports()->currentView().tables.at(0).title, QStringLiteral("Daily Transactions Book (2)"));
}

}  // namespace
}  // namespace zelk::test
