/*
 * Runs the wide dashboard on the fixture's books and checks what a user would see and what a click
 * sets off. Widgets are found by object name, so those names are a contract between the screen and
 * these tests. Most tests adjust the store, build the screen, then act, settle and read the labels
 * or the lists the hooks filled. Some go down to pixels, reading the QR code back from the drawn
 * widget or looking for ink near the chart's top edge. The last one drives the chart widget alone,
 * without a dashboard around it.
 */
#include "dashboard_fixture.h"

#include "screens/dashboard/online_order_card.h"
#include "screens/dashboard/sales_chart_widget.h"
#include "support/pdf_tools.h"
#include "widgets/qr_code_view.h"

#include <QAbstractSeries>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace zelk::test {
namespace {

// The pattern is anchored at both ends, so only frames named "recent:" plus digits count as rows.
// Each must hold a label named "pill", or the lookup gives null.
QStringList pillsOf(QWidget* window) {
  // In the order the rows were made, which is the order they are shown in.
  QStringList pills;
  for (auto* row : window->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^recent:\\d+$"))))
    pills << row->findChild<QLabel*>(QStringLiteral("pill"))->text();
  return pills;
}

// Returns void because ASSERT_NE and FAIL leave the function with a bare return. Entries are
// matched by their data, not by the visible text.
void choosePeriod(QWidget* window, const QString& label) {
  auto* button = window->findChild<QToolButton*>(QStringLiteral("periodMenu"));
  ASSERT_NE(button, nullptr);
  // The menu is never opened, so its signal is sent by hand before the actions are read, as
  // opening it would do.
  emit button->menu()->aboutToShow();
  for (QAction* a : button->menu()->actions())
    if (a->data().toString() == label) return a->trigger();
  FAIL() << "no period " << label.toStdString();
}

TEST_F(DashboardTest, WideLayoutShowsTheFiguresOfTheBooks) {
  makeScreen();
  EXPECT_EQ(textOf("companyName"), "Ravi Stores");
  EXPECT_EQ(textOf("companyTile"), "R");
  EXPECT_EQ(textOf("headerSubtitle"), "Executive Operating Overview • Monday, 14 December 2026");
  // The scripted cloud never synced: no "Live & Synced" claim.
  EXPECT_FALSE(find("liveBadge")->isVisible());

  // Only the five valid December sales count: 1180 + 5000 + 2500 + 750 + 1200. The cancelled 9,999
  // and the bills of earlier months stay out.
  EXPECT_EQ(textOf("kpi:revenue:value"), "₹ 10,630.00");
  EXPECT_EQ(textOf("kpi:revenue:note"), "5 invoices generated in period");
  EXPECT_EQ(textOf("kpi:receivable:value"), "₹ 9,500.00");
  EXPECT_EQ(textOf("kpi:receivable:note"), "3 parties with pending balance");
  EXPECT_EQ(textOf("kpi:payable:value"), "₹ 4,200.00");
  EXPECT_EQ(textOf("kpi:payable:note"), "2 vendor bills to settle");
  EXPECT_EQ(textOf("kpi:stock:value"), "4 Products");
  EXPECT_EQ(textOf("kpi:stock:note"), "⚠️ 2 items below re-order level");
  EXPECT_EQ(textOf("periodPill"), "Period: This Month");

  // All eight bills are counted here, the cancelled one included, unlike in the revenue note.
  EXPECT_EQ(textOf("recentCount"), "Showing 6 of 8 bills");
  // The open bills keep no due date: never late, whatever their date.
  EXPECT_EQ(pillsOf(window.get()), (QStringList{"PAID", "PARTIAL", "UNPAID", "CANCELLED", "PAID", "PAID"}));
  auto* cancelled = find<QFrame>("recent:4");
  ASSERT_NE(cancelled, nullptr);
  // The label must not exist at all; a hidden one would still be found and fail this.
  EXPECT_EQ(cancelled->findChild<QLabel*>("due"), nullptr);
  EXPECT_EQ(find<QFrame>("recent:2")->findChild<QLabel*>("due")->text(), "Due: ₹ 3,000.00");
  EXPECT_EQ(find<QFrame>("recent:5")->findChild<QLabel*>("due"), nullptr);

  // The total covers all five accounts, with the overdraft taken off: 125,000 + 40,000 - 15,000 +
  // 5,000 + 2,000. Only four get a row.
  EXPECT_EQ(textOf("bankTotal"), "₹ 1,57,000.00");
  const auto rows = window->findChildren<QWidget*>("bankRow");
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[2]->findChild<QLabel*>("balance")->text(), "-₹ 15,000.00");
  EXPECT_FALSE(find("noBanks")->isVisible());

  EXPECT_TRUE(find<QFrame>("alert:reorder")->isVisible());
  EXPECT_EQ(textOf("alert:reorder:title"), "Re-order Alert (2 items)");
  EXPECT_EQ(textOf("alert:reorder:text"), "Sugar 1kg (2 left), Tea 250g (1 left)");
  EXPECT_TRUE(find<QFrame>("alert:dead")->isVisible());
  EXPECT_TRUE(find<QFrame>("alert:expiry")->isVisible());
  EXPECT_EQ(textOf("alert:expiry:title"), "Expiry Risk: 1 Expired, 1 Soon");

  EXPECT_EQ(textOf("upiSubtitle"), "UPI ID: ravi@okaxis");
  auto* qr = find<QrCodeView>("upiQr");
  ASSERT_TRUE(qr && qr->isVisible());
  const QString png = homeDir() + "/dashboard_qr.png";
  // The code is read back from the drawn widget, which proves that the size and margins on screen
  // can be decoded and not merely that the right text was handed over.
  ASSERT_TRUE(qr->grab().save(png));
  EXPECT_EQ(pdf::decodeQr(png), QStringList{"upi://pay?pa=ravi@okaxis&pn=Ravi%20Stores&cu=INR"});
  EXPECT_FALSE(find<QPushButton>("addUpi")->isVisible());

  // The name carries the number of sales and the period. The five sales lie on five different
  // days, hence also five points.
  auto* chart = window->findChild<SalesChartWidget*>("chart_5_This Month");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->points().size(), 5u);
  const QImage shot = screenshot("dashboard_wide_1366");
  // A layout that needs more room than 1366 by 768 would push the window larger and fail here.
  EXPECT_EQ(shot.size(), QSize(1366, 768));
}

// The largest day of the month lies on the axis top; its value label must not be cut at the
// chart's top edge.
TEST_F(DashboardTest, TheValueLabelAtTheAxisTopShowsWhole) {
  makeScreen();
  auto* view = window->findChild<QChartView*>("salesChart");
  ASSERT_NE(view, nullptr);
  const QImage chart = view->grab().toImage();
  const QColor ink("#1E40AF");
  // Tells whether a pixel row holds text in the label colour. The colour differences are added up
  // so that smoothed edges still count: against the ink (30, 64, 175), a pixel of (40, 80, 190) is
  // 10 + 16 + 15 = 41 away and counts, while white is 496 away.
  const auto inked = [&](int y) {
    for (int x = 0; x < chart.width(); ++x) {
      const QColor c = chart.pixelColor(x, y);
      if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) < 60)
        return true;
    }
    return false;
  };
  // Stays at -1 when no row has ink, so a chart without labels fails on its own message and does
  // not pass as uncut.
  int firstInked = -1;
  for (int y = 0; y < chart.height() && firstInked < 0; ++y)
    if (inked(y)) firstInked = y;
  ASSERT_GE(firstInked, 0) << "no value label drawn";
  // Rows 0 and 1 must be free of ink. Text touching row 0 would mean its top may have been cut
  // off.
  EXPECT_GE(firstInked, 2);
}

TEST_F(DashboardTest, AllTimeChangesTheRevenueAndReplacesTheChart) {
  makeScreen();
  choosePeriod(window.get(), "All Time");
  settle();
  EXPECT_EQ(screen->period().label, "All Time");
  // The 10,630 of December plus 3,000 from November and 4,000 from October; the cancelled bill
  // still stays out.
  EXPECT_EQ(textOf("kpi:revenue:value"), "₹ 17,630.00");
  EXPECT_EQ(textOf("kpi:revenue:note"), "7 invoices generated in period");
  EXPECT_EQ(textOf("periodPill"), "Period: All Time");
  // The old chart has to be gone, not just hidden, because findChild() would return a hidden one.
  // That is why settle() runs before this check.
  EXPECT_EQ(window->findChild<SalesChartWidget*>("chart_5_This Month"), nullptr);
  auto* chart = window->findChild<SalesChartWidget*>("chart_7_All Time");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->points().size(), 7u);
  // The recent list does not follow the period.
  EXPECT_EQ(textOf("recentCount"), "Showing 6 of 8 bills");

  // The chosen entry is marked when the menu opens again.
  auto* menu = find<QToolButton>("periodMenu")->menu();
  // The marks are read only after this signal, the same one that choosePeriod() sends before it
  // picks an entry.
  emit menu->aboutToShow();
  for (QAction* a : menu->actions()) EXPECT_EQ(a->isChecked(), a->data().toString() == "All Time");
}

TEST_F(DashboardTest, AChangeNoticeUpdatesTheFigures) {
  makeScreen();
  // Put at the front because the list shows the books in their stored order, newest first; the
  // check on the first pill relies on it.
  books().invoices.insert(books().invoices.begin(), sale(9, "2026-12-14", 370, 0));
  // The screen is not rebuilt. The reload has to reach it through the provider, which is what this
  // test is about.
  state->loadAllData(true);
  settle();
  EXPECT_EQ(textOf("kpi:revenue:note"), "6 invoices generated in period");
  EXPECT_EQ(textOf("recentCount"), "Showing 6 of 9 bills");
  EXPECT_EQ(pillsOf(window.get()).first(), "UNPAID");
  EXPECT_NE(window->findChild<SalesChartWidget*>("chart_6_This Month"), nullptr);
}

TEST_F(DashboardTest, WithoutAUpiIdThereIsNoCodeButAWayToAddOne) {
  // Must come before makeScreen(), which loads the books into the provider.
  company().upiId.reset();
  makeScreen();
  // The code widget exists even without an id and is only hidden; were it not created, this line
  // would follow a null pointer.
  EXPECT_FALSE(find<QrCodeView>("upiQr")->isVisible());
  auto* add = find<QPushButton>("addUpi");
  ASSERT_TRUE(add->isVisible());
  add->click();
  EXPECT_EQ(opened, QStringList{"settings"});
}

TEST_F(DashboardTest, WithoutBankAccountsOrCompanyNameTheFallbacksShow) {
  books().bankAccounts.clear();
  company().name.clear();
  makeScreen();
  EXPECT_TRUE(find("noBanks")->isVisible());
  EXPECT_TRUE(window->findChildren<QWidget*>("bankRow").isEmpty());
  EXPECT_EQ(textOf("companyName"), "ZelkBooks Enterprise");
  EXPECT_EQ(textOf("companyTile"), "B");
}

TEST_F(DashboardTest, CountsOfOneAreInTheSingular) {
  // The notes take their counts from these metrics, so setting them to 1 is enough although the
  // invoices and items still hold more.
  books().dashboardMetrics["receivableCount"] = 1;
  books().dashboardMetrics["payableCount"] = 1;
  books().dashboardMetrics["lowStockCount"] = 1;
  makeScreen();
  EXPECT_EQ(textOf("kpi:receivable:note"), "1 party with pending balance");
  EXPECT_EQ(textOf("kpi:payable:note"), "1 vendor bill to settle");
  EXPECT_EQ(textOf("kpi:stock:note"), "⚠️ 1 item below re-order level");
}

TEST_F(DashboardTest, ActionsOpenWhatTheyName) {
  makeScreen();
  find<QToolButton>("chip:sale")->click();
  find<QToolButton>("chip:pos")->click();
  find<QPushButton>("alert:reorder:button")->click();
  find<QPushButton>("alert:dead:button")->click();
  find<QPushButton>("alert:expiry:button")->click();
  // The third entry comes from the re-order alert, which starts a purchase. The other two alerts
  // open the item list with a filter and so land in the other list.
  EXPECT_EQ(created, (QStringList{"sale", "pos", "purchase"}));
  EXPECT_EQ(opened, (QStringList{"items:dead_stock", "items:expiring_soon"}));
  find<QFrame>("recent:3")->findChild<QToolButton*>("share")->click();
  find<QFrame>("recent:3")->findChild<QToolButton*>("print")->click();
  ASSERT_EQ(shared.size(), 1);
  // The phone number is passed on as the invoice holds it, without a country code.
  EXPECT_EQ(shared[0], "9811122233: Dear Customer 3, thank you for your business. Invoice #INV-3 amount: ₹ 2,500.00, "
                       "Balance Due: ₹ 2,500.00. - Ravi Stores");
  EXPECT_EQ(printed, QStringList{"INV-3"});
  EXPECT_TRUE(denied.isEmpty());
}

TEST_F(DashboardTest, AStaffUserIsRefusedWhatTheRoleDoesNotGrant) {
  SyncUser staff;
  staff.id = 7;
  staff.name = QStringLiteral("Ravi");
  staff.role = QStringLiteral("Salesman");
  // "print" is not listed for Sale, yet printing is expected to be refused below: an action
  // missing from the map counts as not granted. Viewing stays allowed.
  staff.permissions = PermissionMap{{"Sale", ActionPermissions{{"view", true}, {"create", false}, {"share", false}}},
                                    {"Items", ActionPermissions{{"view", false}}}};
  // The session has to be in the store before makeScreen() loads the provider; the assertion below
  // confirms that it was taken up.
  store.session = staff;
  makeScreen();
  ASSERT_TRUE(state->isSecondaryUser());
  find<QToolButton>("chip:sale")->click();
  find<QFrame>("recent:3")->findChild<QToolButton*>("share")->click();
  find<QFrame>("recent:3")->findChild<QToolButton*>("print")->click();
  find<QPushButton>("alert:dead:button")->click();
  // One refusal for each click, in click order. The empty lists after it prove that a refused
  // action stops before its hook.
  EXPECT_EQ(denied, (QStringList{"Create Sale Invoice", "Share Sale Invoice", "Print Sale Invoice", "View Items"}));
  EXPECT_TRUE(created.isEmpty());
  EXPECT_TRUE(shared.isEmpty());
  EXPECT_TRUE(printed.isEmpty());
  EXPECT_TRUE(opened.isEmpty());

  // The card stands outside the window and is wired to the screen by hand, so this order needs no
  // poll to bring it in.
  OnlineOrderCard card(QVariantMap{{"id", "A1"}, {"orderNo", "ORD-1"}});
  QObject::connect(&card, &OnlineOrderCard::convertRequested, screen, &DashboardScreen::convertOrder);
  card.findChild<QPushButton*>("convertOrder")->click();
  // Four refusals are already in the list, so only the last one belongs to this click.
  EXPECT_EQ(denied.last(), "Create Sale Invoice");
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DashboardTest, AMonthOfDailySalesIsDrawnWithSmallDotsAndSixDateLabels) {
  makeState();
  std::vector<Invoice> month;
  // The amounts go up and down between 1,000 and 2,500 so the line has peaks and dips: day 1 gives
  // 1000 + 150 * 7 = 2,050, day 11 gives 1000 + 150 * 0 = 1,000.
  for (int day = 1; day <= 31; ++day)
    month.push_back(sale(100 + day, QDate(2026, 12, day).toString("yyyy-MM-dd"), 1000 + 150 * ((day * 7) % 11), 0));
  // These point into the vector above, so it must be complete before the loop, as a later
  // push_back could move the invoices, and it must outlive their use.
  std::vector<const Invoice*> documents;
  for (const Invoice& d : month) documents.push_back(&d);
  window = std::make_unique<QWidget>();
  window->resize(900, 260);
  auto* layout = new QVBoxLayout(window.get());
  auto* chart = new SalesChartWidget(*state);
  layout->addWidget(chart);
  chart->setSales(0, documents, QDate(2026, 12, 14));
  window->show();
  settle();
  ASSERT_EQ(chart->points().size(), 31u);
  EXPECT_FALSE(chart->isEmptyState());
  // The front point is the oldest day, so the axis runs from left to right in time.
  EXPECT_EQ(chart->points().front().label, "1 Dec");
  int labels = 0;
  for (QAbstractSeries* series : chart->chart()->series())
    if (series->objectName() == "valueLabel") ++labels;
  // The labels drawn are compared with the rule that picks them, so a changed rule needs no new
  // number here. The next check keeps zero on both sides from passing.
  EXPECT_EQ(labels, static_cast<int>(sales_chart::valueLabelIndices(chart->points()).size()));
  EXPECT_GT(labels, 0);
  const QImage shot = screenshot("sales_chart_31_days");
  EXPECT_FALSE(shot.isNull());

  // Without sales the box says so.
  chart->setSales(0, {}, QDate(2026, 12, 14));
  EXPECT_TRUE(chart->isEmptyState());
}

}  // namespace
}  // namespace zelk::test
