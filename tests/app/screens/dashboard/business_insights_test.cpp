/*
 * Checks the business insights of a period, first as plain calculations and then as the page that
 * shows them. The fixture fills the books with dated documents, builds the state from them and
 * hosts the page with callbacks that record what was opened, denied or left. December 2026 is the
 * current month, so a document's date decides whether it counts now, in the period before or only
 * in all time. The books are filled before the page is made, except in the refresh test, where a
 * late sale shows that they were read again.
 */
#include "dashboard_fixture.h"

#include "screens/dashboard/business_dashboard_screen.h"
#include "screens/dashboard/business_insights.h"

#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QWheelEvent>

namespace zelk::test {
namespace {

using namespace insights;

class InsightsTest : public DashboardTest {
 protected:
  BusinessDashboardScreen* page = nullptr;
  QStringList pages;
  int backs = 0;

  // Has documents on each side of the period's edge. The November expense and purchase must stay
  // out of December's figures, and the estimate from January 2025 may appear only under all time.
  void addPeriodDocuments() {
    auto& docs = books().invoices;
    docs.push_back(document(20, InvoiceType::expense, "2026-12-03", 400, "Rent"));
    docs.push_back(document(21, InvoiceType::expense, "2026-12-02", 150, ""));
    docs.push_back(document(22, InvoiceType::expense, "2026-12-01", 600, "Rent"));
    docs.push_back(document(23, InvoiceType::expense, "2026-11-02", 999, "Old"));
    docs.push_back(document(24, InvoiceType::purchase, "2026-12-04", 2200));
    docs.push_back(document(25, InvoiceType::purchase, "2026-11-04", 800));
    docs.push_back(document(26, InvoiceType::estimate, "2026-12-06", 500));
    docs.push_back(document(27, InvoiceType::estimate, "2025-01-06", 700));
  }

  BusinessDashboardScreen& makePage(bool pushed) {
    // Builds the state only if the test has not done so, which leaves a test free to change the
    // books or the session up to this call.
    if (!state) makeState();
    window = std::make_unique<QWidget>();
    window->resize(1366, 768);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    BusinessDashboardScreen::Services services;
    services.timers = &timers;
    // The back callback is set only for a pushed page. Left empty, it makes the page show no back
    // arrow.
    if (pushed) services.back = [this] { ++backs; };
    services.deny = [this](const QString& a) { denied << a; };
    services.open = [this](const QString& p) { pages << p; };
    // Answers the period question at once with all time, so "changePeriod" needs no dialog.
    services.choosePeriod = [](QWidget*, const ReportDateFilter&) { return std::optional(ReportDateFilter::allTime()); };
    page = new BusinessDashboardScreen(*state, services);
    layout->addWidget(page);
    window->show();
    settle();
    return *page;
  }
};

TEST(BusinessInsights, PreviousPeriodHasTheSameLength) {
  ManualClock december;
  december.set(QDateTime(QDate(2026, 12, 14), QTime(15, 15)).toMSecsSinceEpoch());
  // December has 31 days, so the period before is the 31 days that end on 30 November and begins
  // on 31 October. It is not the calendar month of November.
  const ReportDateFilter previous = previousPeriod(ReportDateFilter::thisMonth(december));
  EXPECT_EQ(previous.label, "Previous Period");
  EXPECT_EQ(previous.startDate, QDateTime(QDate(2026, 10, 31), QTime(0, 0)));
  EXPECT_EQ(previous.endDate, QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)));
  EXPECT_FALSE(previous.includes("2026-10-30"));
  EXPECT_TRUE(previous.includes("2026-10-31"));
}

TEST(BusinessInsights, ChangeAgainstThePreviousPeriod) {
  struct Case {
    double previous, current;
    const char* text;
  };
  // The change is measured against the previous figure: 500 less than 2000 is 25%, and 370 more
  // than 3000 is 12.3%, shown as 12%. With nothing before, any sale counts as 100% growth, while
  // zero against zero is labelled a decline.
  for (const Case& c : {Case{0, 5000, "100% Growth vs Prev Period"}, Case{2000, 1500, "25% Decline vs Prev Period"},
                        Case{1500, 1500, "0% Growth vs Prev Period"}, Case{0, 0, "0% Decline vs Prev Period"},
                        Case{3000, 3370, "12% Growth vs Prev Period"}}) {
    EXPECT_EQ(changeText(salesChange(c.current, c.previous)), c.text) << c.previous << " -> " << c.current;
  }
  EXPECT_TRUE(salesChange(0, 0).decline);
}

TEST_F(InsightsTest, PeriodFiguresLeaveCancelledSalesOutAndGroupExpenses) {
  addPeriodDocuments();
  makeState();
  const Period f = periodFigures(*state, ReportDateFilter::thisMonth(state->clock()));
  EXPECT_DOUBLE_EQ(f.sales, 10630);  // the cancelled 9,999 is not in it
  EXPECT_DOUBLE_EQ(f.previousSales, 3000);
  EXPECT_FALSE(f.change.decline);
  EXPECT_DOUBLE_EQ(f.purchases, 2200);
  // 400 + 600 for rent and 150 without a name make 1150. The two rents are merged into one entry,
  // and the unnamed expense is listed as "General Expense".
  EXPECT_DOUBLE_EQ(f.expenses, 1150);
  EXPECT_EQ(f.expensesByName,
            (std::vector<std::pair<QString, double>>{{"Rent", 1000}, {"General Expense", 150}}));
  EXPECT_EQ(f.estimateCount, 1);
  const Period all = periodFigures(*state, ReportDateFilter::allTime());
  // The 500 of December and the 700 of January 2025 make two estimates worth 1200.
  EXPECT_EQ(all.estimateCount, 2);
  EXPECT_DOUBLE_EQ(all.estimateAmount, 1200);
}

TEST_F(InsightsTest, PageShowsThePeriodAgainstTheOneBefore) {
  addPeriodDocuments();
  // Four more items with low stock bring the link's count to six, while the list beside it stops
  // at four names.
  for (int i = 5; i <= 8; ++i) books().items.push_back(item(i, QStringLiteral("Low %1").arg(i), 1));
  makePage(false);
  EXPECT_EQ(window->findChild<QWidget*>("insightsBack"), nullptr);
  EXPECT_EQ(textOf("totalSale"), "₹ 10,630.00");
  // 10,630 against 3,000 is 7,630 more, or 254.3%, shown without the fraction.
  EXPECT_EQ(textOf("changePill"), "↑ 254% Growth vs Prev Period");
  EXPECT_EQ(textOf("periodPurchases"), "₹ 2,200.00");
  EXPECT_EQ(textOf("periodExpenses"), "₹ 1,150.00");
  EXPECT_EQ(textOf("receivableCard:value"), "₹ 9,500.00");
  EXPECT_EQ(textOf("bankBalance"), "₹ 1,57,000.00");
  QStringList expenses;
  for (auto* l : window->findChildren<QLabel*>("expenseName")) expenses << l->text();
  EXPECT_EQ(expenses, (QStringList{"Rent", "General Expense"}));
  EXPECT_EQ(find<QPushButton>("lowStockLink")->text(), "Low Stock Items (6)  ›");
  EXPECT_EQ(window->findChildren<QLabel*>("lowStockName").size(), 4);
  const auto amounts = window->findChildren<QLabel*>("bankAmount");
  ASSERT_EQ(amounts.size(), 5);
  EXPECT_TRUE(amounts[2]->styleSheet().contains(theme::kDanger.name()));
  EXPECT_EQ(textOf("estimateCount"), "1");
  const QImage shot = screenshot("business_insights_1366");
  EXPECT_EQ(shot.size(), QSize(1366, 768));

  find<QPushButton>("changePeriod")->click();
  settle();
  EXPECT_EQ(page->period().label, "All Time");
  EXPECT_EQ(textOf("estimateCount"), "2");
  EXPECT_EQ(textOf("periodLabel"), "All Time");
}

TEST_F(InsightsTest, PushedFromHomeItHasABackArrowAndTitle) {
  makePage(true);
  EXPECT_EQ(textOf("insightsTitle"), "Business Insights");
  window->findChild<QToolButton*>("insightsBack")->click();
  EXPECT_EQ(backs, 1);
}

TEST_F(InsightsTest, WithoutBankAccountsItSaysSoInsteadOfSampleRows) {
  // Emptied before the page is built, so a row seen here could come only from sample data.
  books().bankAccounts.clear();
  makePage(false);
  EXPECT_NE(find("noBanks"), nullptr);
  EXPECT_TRUE(window->findChildren<QLabel*>("bankAmount").isEmpty());
}

TEST_F(InsightsTest, PagesOpenOnlyWithTheirViewRight) {
  SyncUser staff;
  staff.id = 7;
  staff.role = QStringLiteral("Salesman");
  staff.permissions = PermissionMap{{"Reports", ActionPermissions{{"view", false}}},
                                    {"Items", ActionPermissions{{"view", true}}},
                                    {"Parties", ActionPermissions{{"view", false}}}};
  // The session has to be in place before the page is made, since makePage() also builds the
  // state.
  store.session = staff;
  makePage(false);
  find<QPushButton>("seeReports")->click();
  find<QPushButton>("seeItems")->click();
  find<QPushButton>("receivableCard:open")->click();
  // Only Items may be viewed, so the other two clicks must open nothing and report the missing
  // right instead, in the order of the clicks.
  EXPECT_EQ(pages, QStringList{"items"});
  EXPECT_EQ(denied, (QStringList{"View Reports", "View Parties"}));
}

TEST_F(InsightsTest, PullingPastTheTopRefreshes) {
  makePage(false);
  // Added after the page has been filled, so the total can grow from 10,630 to 11,630 only if the
  // refresh reads the books again.
  books().invoices.push_back(sale(30, "2026-12-13", 1000, 1000));
  QWidget* viewport = window->findChild<QScrollArea*>("insightsScroll")->viewport();
  for (int i = 0; i < 2; ++i) {
    // One wheel notch upwards, sent to the viewport because that is where a scroll area receives
    // its wheel events. The page is already at the top, so the two notches pull past it.
    QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
  }
  EXPECT_TRUE(page->isRefreshing());
  settle();
  EXPECT_EQ(textOf("totalSale"), "₹ 11,630.00");
  // The refreshing mark is cleared by the fixture's manual timers, so the test moves them on by
  // 1000 ms instead of waiting.
  timers.advance(1000);
  EXPECT_FALSE(page->isRefreshing());
}

}  // namespace
}  // namespace zelk::test
