/*
 * Drives the reports page the way a user would, over an in-memory company and a fixed clock, and
 * reads back its widgets, its period and its current view. The state is loaded only when a page is
 * about to be built, so a test changes the store or the settings before that, or reloads the state
 * afterwards. Reports are computed on worker threads, so settle() has to run before a newly chosen
 * report is read. Tests of a computation in progress name a report in held, wait on the waiting
 * counter and then open the gates one at a time.
 */
#include "screens/reports/reports_screen.h"

#include "app/providers/state_fixture.h"
#include "reports_books.h"
#include "screens/reports/month_sheet.h"
#include "screens/reports/report_card_table.h"
#include "screens/reports/report_figure_section.h"
#include "screens/reports/report_table_model.h"
#include "support/reports_ready.h"
#include "support/test_env.h"
#include "widgets/chip.h"
#include "widgets/elided_label.h"
#include "widgets/key_figure_tile.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QSemaphore>
#include <QTableView>
#include <QTest>
#include <QThreadPool>

#include <atomic>

namespace zelk::test {
namespace {

class ReportsScreenTest : public StateTest {
 protected:
  fixture::Company company;
  std::optional<ReportDateFilter> rangeAnswer;
  std::unique_ptr<ReportsScreen> page;
  // The computations of this report wait on the worker, each at its own gate by the order
  // they came in, until released.
  QString held;
  // A held computation takes the gate of its arrival number; the fourth and any later one share
  // gate 3.
  QSemaphore gates[4];
  // Counts arrivals at the gates and is never lowered, so a second held computation is seen as 2
  // even after the first has ended.
  std::atomic<int> waiting{0};
  // Counts the computations that got past the gate, those of reports that are not held included.
  std::atomic<int> computed{0};

  // A computation still at its gate would block its worker thread and go on using this fixture's
  // members, so the gates open and the pool runs empty before they are destroyed.
  void TearDown() override { releaseAll(); }

  void SetUp() override {
    theme::apply();
    // Noon on 20 March 2026 is "now" for the page: the month sheet opens on 2026 and its list of
    // years is built around it.
    clock.set(QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch());
    storeCompany(store, company);
  }

  ReportsScreen& open(const QString& report, int width, int height = 800) {
    // The first call loads the state, so whatever a test put into the store before it is seen;
    // later calls in the same test only build a new page on the same state.
    if (!state) loadedState();
    ReportsScreen::Hooks hooks;
    hooks.clock = &clock;
    hooks.pickRange = [this](QWidget*, const ReportDateFilter&) { return rangeAnswer; };
    // The name is copied into the hook because the hook runs on a worker thread. A test therefore
    // sets held before open(); a later change does not reach this page.
    const QString hold = held;
    hooks.compute = [this, hold](ReportRequest request) {
      // The increment is atomic and returns the old value, so two computations arriving together
      // still get different gates: the first waits at 0, the second at 1.
      if (!hold.isEmpty() && request.report == hold) gates[std::min(waiting++, 3)].acquire();
      // Counted after the gate, so a test can tell a computation that was let through from one
      // that only arrived.
      ++computed;
      return computeReport(std::move(request));
    };
    page = std::make_unique<ReportsScreen>(*state, report, [] {}, hooks);
    page->resize(width, height);
    page->show();
    settle();
    return *page;
  }

  // Reports are computed beside the window: done and shown before the page is read.
  void settle() { EXPECT_TRUE(waitForReports(page.get())); }

  void shoot(const char* name) {
    QDir().mkpath(outputDir() + "/reports");
    // Pending layout and paint work is done first, so the picture shows the page as it stands now.
    // The picture is only written out for viewing; nothing compares it.
    QApplication::processEvents();
    const QImage image = page->grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(outputDir() + "/reports/" + name + ".png");
  }

  // Closed sheets delete themselves later; gone before the next one is looked for.
  static void flush() {
    QApplication::processEvents();
    // processEvents() alone leaves the deletions posted by deleteLater() waiting here, so they are
    // sent by hand. Otherwise findChild() could return the closed sheet in place of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Empty when the view holds no table, which is how a test sees that a cancelled report left
  // nothing behind.
  QString firstTable() const {
    const auto& tables = page->currentView().tables;
    return tables.empty() ? QString() : tables.front().title;
  }

  // Lets the computations on the worker end and their answers reach the page.
  void release(int computation) {
    // Waits for the whole pool, not just for this computation. With another one still at a closed
    // gate it would never return; such a test opens the gate directly instead.
    gates[computation].release();
    QThreadPool::globalInstance()->waitForDone();
    flush();
  }
  void releaseAll() {
    // A hundred permits for each gate also let through computations that arrive after this call.
    for (QSemaphore& gate : gates) gate.release(100);
    QThreadPool::globalInstance()->waitForDone();
    flush();
  }

  // Follows the order of the catalogue, not the layout. A row counts only if its parents are
  // visible too, so a hidden list gives no names.
  QStringList visibleRows() const {
    QStringList out;
    for (const ReportGroup& g : reportCatalogue())
      for (const QString& n : g.names)
        if (auto* row = page->findChild<QPushButton*>("reports:row:" + n); row && row->isVisible()) out << n;
    return out;
  }
};

TEST_F(ReportsScreenTest, AKeystrokeInTheSearchFiltersTheCatalogueAndComputesNoReport) {
  auto& screen = open("Balance Sheet", 1200);
  // Taken after the first report has settled, so any computation started by typing would raise the
  // count above it.
  const int computed = screen.computations();
  auto* search = screen.findChild<QLineEdit*>("reports:search");
  ASSERT_TRUE(search);
  QTest::keyClicks(search, "GST");
  EXPECT_EQ(visibleRows(), QStringList({"GSTR 1", "GSTR 2", "GSTR 3 B", "GSTR 9", "GST Report", "GST Rate Report"}));
  EXPECT_TRUE(screen.findChild<QLabel*>("reports:group:Taxes")->isVisible());
  // A group's heading goes away with the last of its rows that match.
  EXPECT_FALSE(screen.findChild<QLabel*>("reports:group:Transaction report")->isVisible());
  search->clear();
  QTest::keyClicks(search, "xyz");
  EXPECT_TRUE(visibleRows().isEmpty());
  EXPECT_EQ(screen.selectedReport(), "Balance Sheet");
  EXPECT_EQ(screen.computations(), computed);
  search->clear();
  // An emptied search brings the whole catalogue of 45 reports back.
  EXPECT_EQ(visibleRows().size(), 45);
}

TEST_F(ReportsScreenTest, PeriodsFromTheMonthSheetAndTheCalendar) {
  auto& screen = open("Loan Statement", 1200);
  screen.periodBar()->openMonthSheet();
  auto* sheet = screen.findChild<MonthSheet*>("reports:monthSheet");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->selectedYear(), 2026);
  // Zero means that no month of the shown year is the chosen period.
  EXPECT_EQ(sheet->litMonth(), 0);
  // A month runs from midnight of its first day to the last second of its last day.
  sheet->findChild<QPushButton*>("reports:month:3")->click();
  EXPECT_EQ(screen.period().label, "March 2026");
  EXPECT_EQ(screen.period().startDate, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
  EXPECT_EQ(screen.period().endDate, QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
  // The period stays when another report is chosen.
  screen.findChild<QPushButton*>("reports:row:Sale")->click();
  settle();
  EXPECT_EQ(screen.selectedReport(), "Sale");
  EXPECT_EQ(screen.period().label, "March 2026");
  EXPECT_EQ(screen.currentView().tables.at(0).title, "Sales Invoices (3)");

  flush();
  screen.periodBar()->openMonthSheet();
  sheet = screen.findChild<MonthSheet*>("reports:monthSheet");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->litMonth(), 3);
  auto* year = sheet->findChild<QComboBox*>("reports:monthSheetYear");
  // March 2026 is still the period here, but under 2024 no month may be lit: the mark belongs to a
  // month and its year together.
  year->setCurrentIndex(static_cast<int>(sheet->years().indexOf(2024)));
  EXPECT_EQ(sheet->litMonth(), 0);
  sheet->findChild<QPushButton*>("reports:month:2")->click();
  // 2024 is a leap year, so February has to end on the 29th.
  EXPECT_EQ(screen.period().endDate, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));

  flush();
  // Stands in for the calendar's answer: the pickRange hook returns it when "custom range" is
  // clicked.
  rangeAnswer = ReportDateFilter::customRange(QDateTime(QDate(2026, 4, 5), QTime(0, 0)),
                                              QDateTime(QDate(2026, 4, 10), QTime(23, 59, 59)));
  screen.periodBar()->openMonthSheet();
  screen.findChild<MonthSheet*>("reports:monthSheet")->findChild<QPushButton*>("reports:customRange")->click();
  EXPECT_EQ(screen.period().label, "05/04/2026 - 10/04/2026");
  auto* monthChip = screen.findChild<QWidget*>("reports:monthChip");
  // A custom range belongs to the month chip, so that chip is lit and the presets and the year
  // chip are not.
  EXPECT_TRUE(monthChip->property("lit").toBool());
  EXPECT_FALSE(screen.findChild<QWidget*>("reports:fyChip")->property("lit").toBool());
  for (const char* preset : {"Today", "This Week", "This Month", "This Year", "All Time"})
    EXPECT_FALSE(screen.findChild<Chip*>(QString("reports:preset:") + preset)->isSelected()) << preset;

  // A cancelled calendar changes nothing; "All Time" opens the sheet on this year.
  rangeAnswer.reset();
  flush();
  screen.periodBar()->openMonthSheet();
  screen.findChild<MonthSheet*>("reports:monthSheet")->findChild<QPushButton*>("reports:customRange")->click();
  EXPECT_EQ(screen.period().label, "05/04/2026 - 10/04/2026");
  QTest::mouseClick(screen.findChild<Chip*>("reports:preset:All Time"), Qt::LeftButton);
  EXPECT_EQ(screen.period().label, "All Time");
  flush();
  screen.periodBar()->openMonthSheet();
  sheet = screen.findChild<MonthSheet*>("reports:monthSheet");
  EXPECT_EQ(sheet->selectedYear(), 2026);
  // The years run from the one after the clock's year down to five before it, newest first.
  EXPECT_EQ(sheet->years(), QList<int>({2027, 2026, 2025, 2024, 2023, 2022, 2021}));
  EXPECT_EQ(sheet->litMonth(), 0);
  sheet->dismiss();
}

TEST_F(ReportsScreenTest, KeyFiguresStandInOneRowWhereTheyFitAndTwoALineBelow750) {
  // 750 and 749 lie on either side of the limit. Each open() replaces the page of the width
  // before, so its widgets are looked up anew.
  for (const int width : {1200, 750, 749, 600}) {
    SCOPED_TRACE(width);
    auto& screen = open("Sale", width);
    // Below the desktop width the report's row has to be clicked in the catalogue before its
    // figures are looked for.
    if (width < ReportsScreen::kDesktopWidth) screen.findChild<QPushButton*>("reports:row:Sale")->click();
    settle();
    auto* figures = screen.findChild<ReportFigureSection*>("reports:figures");
    ASSERT_TRUE(figures);
    const auto& tiles = figures->tiles();
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(figures->compact(), width < 750);
    if (width == 1200) {
      EXPECT_EQ(tiles[3]->y(), tiles[0]->y());
    } else if (width >= 750) {
      // At 750 either layout is right; the fourth tile only has to stand on the first line exactly
      // when four columns are reported.
      EXPECT_EQ(tiles[3]->y() == tiles[0]->y(), figures->columns() == 4);
    } else {
      // Two a line: the second tile stands beside the first, and the third starts a new line under
      // the first.
      EXPECT_EQ(tiles[1]->y(), tiles[0]->y());
      EXPECT_GT(tiles[2]->y(), tiles[0]->y());
      EXPECT_EQ(tiles[2]->x(), tiles[0]->x());
    }
    if (width == 749) shoot("sale_register_749");
  }
}

// The return views' cards at 1366 px: each caption shows whole ("TOTAL INVOICE VALUE", not
// "TOTAL INVOICI"); the cards take as many lines as that needs.
TEST_F(ReportsScreenTest, TheReturnCardsShowTheirCaptionsWhole) {
  for (const char* report : {"GSTR 1", "GSTR 2", "GSTR 3 B", "GSTR 9"}) {
    SCOPED_TRACE(report);
    auto& screen = open(report, 1366 - 236);
    auto* figures = screen.findChild<ReportFigureSection*>("reports:figures");
    ASSERT_TRUE(figures);
    for (auto* caption : figures->findChildren<ElidedLabel*>("keyFigure:caption")) {
      // An elided label's text differs from its full text. The measured width is checked as well,
      // so a caption that is merely clipped fails too.
      EXPECT_EQ(caption->text(), caption->fullText());
      EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->fullText()), caption->contentsRect().width());
    }
  }
  // Four cards of 180 with gaps of 12 take 756 of the 820, so four would fit, but six cards then
  // split 4 and 2; three columns give even lines. Four cards do stay on one line. In 400 two cards
  // take 372 and three would need 564, so five cards get two columns. A card wider than the space
  // still gets one column.
  EXPECT_EQ(ReportFigureSection::columnsFor(6, 180, 820, 12), 3) << "six that need 180 each: two lines of three";
  EXPECT_EQ(ReportFigureSection::columnsFor(4, 180, 820, 12), 4);
  EXPECT_EQ(ReportFigureSection::columnsFor(5, 180, 400, 12), 2);
  EXPECT_EQ(ReportFigureSection::columnsFor(3, 500, 400, 12), 1);
}

TEST_F(ReportsScreenTest, TheRegisterFollowsTheStateAndATallTableScrollsInsideItsCard) {
  for (int i = 0; i < 400; ++i) {
    Invoice sale;
    // Ids from 1000 up keep these sales apart from the fixture's own invoices. With its three
    // sales the register comes to 403.
    sale.id = 1000 + i;
    sale.type = InvoiceType::sale;
    sale.invoiceNumber = QStringLiteral("BULK-%1").arg(i);
    sale.date = "2026-03-18";
    sale.partyName = "Walk-in";
    sale.grandTotal = sale.paidAmount = 100;
    store.books[store.activeId].invoices.push_back(sale);
  }
  auto& screen = open("Sale", 1200);
  auto* table = screen.findChild<ReportCardTable*>("reports:table");
  ASSERT_TRUE(table && table->table());
  EXPECT_EQ(table->title(), "Sales Invoices (403)");
  EXPECT_EQ(table->model()->rowCount(), 403);
  // Only what fits is laid out: the table keeps the height of its first rows.
  EXPECT_LT(table->table()->height(), 34 * (ReportCardTable::kVisibleRows + 3));
  shoot("sale_register_wide");

  // The last hundred bulk sales go, which leaves 303. The page learns of it only through the
  // reload below, as the store itself tells nobody.
  store.books[store.activeId].invoices.resize(store.books[store.activeId].invoices.size() - 100);
  state->loadAllData();
  settle();
  table = screen.findChild<ReportCardTable*>("reports:table");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->title(), "Sales Invoices (303)");
}

TEST_F(ReportsScreenTest, HindiStatementsAndEnglishTrialBalance) {
  // Set before open(), because the settings are read when the state is loaded.
  store.settings["app_language"] = "hi";
  auto& screen = open("Profit And Loss", 1200, 1100);
  EXPECT_EQ(screen.currentView().figures.at(0).label, "सकल बिक्री आय");
  shoot("profit_and_loss_hindi");
  screen.selectReport("Balance Sheet");
  settle();
  EXPECT_EQ(screen.currentView().figures.at(0).label, "कुल संपत्ति");
  shoot("balance_sheet_hindi");
  screen.selectReport("Trial Balance Report");
  settle();
  // With Hindi set, the profit and loss and the balance sheet are translated, while the trial
  // balance and the cash flow keep their English labels.
  EXPECT_EQ(screen.currentView().tables.at(0).headers.at(0), "Account Ledger Head");
  shoot("trial_balance_hindi_setting");
  screen.selectReport("Cash flow");
  settle();
  EXPECT_EQ(screen.currentView().figures.at(0).label, "Cash In Hand");
}

TEST_F(ReportsScreenTest, ThePartyDropDownChoosesAStatementAndFallsBack) {
  auto& screen = open("Party Statement", 1200);
  auto* box = screen.findChild<QComboBox*>("reports:party");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->currentText(), "All Parties (Summary)");
  const int chetan = box->findText("Chetan Kumar (customer)");
  ASSERT_GE(chetan, 0);
  box->setCurrentIndex(chetan);
  // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
  // the test emits it itself.
  emit box->activated(chetan);
  settle();
  EXPECT_EQ(screen.selectedPartyId(), 3);
  EXPECT_EQ(screen.currentView().tables.at(0).title, "Party Statement: Chetan Kumar (3 entries)");
  shoot("party_statement");

  // The chosen party is removed: the statement of the first party shows.
  auto& parties = store.books[store.activeId].parties;
  // Takes out the third party, the one whose statement is showing, while the page still holds its
  // id.
  parties.erase(parties.begin() + 2);
  state->loadAllData();
  settle();
  EXPECT_EQ(screen.currentView().tables.at(0).title, "Party Statement: Asha Stores (6 entries)");
  // No parties left: the balances table, empty.
  parties.clear();
  state->loadAllData();
  settle();
  EXPECT_EQ(screen.currentView().tables.at(0).title, "Party Outstanding Ledger Balances (0)");
  EXPECT_TRUE(screen.findChild<QWidget*>("emptyState"));
}

TEST_F(ReportsScreenTest, TheToolbarNamesTheActionsOfEachReport) {
  std::vector<std::pair<ReportAction, QString>> ran;
  loadedState();
  // Built by hand instead of with open(), because this page needs the runAction hook. Without a
  // compute hook it uses its own computation.
  ReportsScreen::Hooks hooks;
  hooks.clock = &clock;
  hooks.runAction = [&](ReportAction a, const QString& report, const ReportDateFilter&) { ran.emplace_back(a, report); };
  page = std::make_unique<ReportsScreen>(*state, "GSTR 9", [] {}, hooks);
  page->resize(1300, 800);
  page->show();
  settle();
  auto* sheet = page->findChild<QPushButton*>("reports:spreadsheet");
  EXPECT_EQ(sheet->text(), "GSTR-9 Excel (.xlsx)");
  EXPECT_TRUE(page->findChild<QPushButton*>("reports:share")->isVisible());
  EXPECT_TRUE(page->findChild<QWidget*>("reports:gstReturn"));
  page->selectReport("SAC Report");
  settle();
  // The same button serves every report: the pointer found under GSTR 9 stays valid and only its
  // text changes.
  EXPECT_EQ(sheet->text(), "Excel (.xlsx)");
  EXPECT_FALSE(page->findChild<QPushButton*>("reports:share")->isVisible());
  page->findChild<QPushButton*>("reports:print")->click();
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].first, ReportAction::print);
  // The action carries the report now selected, not the one the page was opened with.
  EXPECT_EQ(ran[0].second, "SAC Report");
  EXPECT_EQ(ReportsScreen::spreadsheetTooltip("GSTR 3B"), "Download Official GSTR-3B Excel (4 Sheets)");
}

// The page stays answering while a report is computed beside it: it says so with a Cancel,
// a later choice wins over one still on the worker, and a cancel shows that nothing came.
TEST_F(ReportsScreenTest, AReportIsComputedBesideThePageAndTheLastChoiceWins) {
  // "Day book" is not held, so open() can settle; only "Sale" stops at a gate.
  held = "Sale";
  auto& screen = open("Day book", 1200);
  EXPECT_EQ(firstTable(), "Daily Transactions Book (9)");
  auto* strip = screen.findChild<QWidget*>("reports:computing");
  ASSERT_TRUE(strip);
  EXPECT_FALSE(strip->isVisible());

  screen.selectReport("Sale");
  // Once the computation has reached its gate it cannot end by itself, so the checks below surely
  // see the page while it is computing.
  ASSERT_TRUE(waitUntil([&] { return waiting.load() == 1; }));
  EXPECT_TRUE(screen.computing());
  EXPECT_TRUE(strip->isVisible());
  EXPECT_TRUE(strip->findChild<QProgressBar*>()->isVisible());
  EXPECT_EQ(screen.findChild<QLabel*>("reports:computing:text")->text(), "Preparing Sale…");
  EXPECT_TRUE(screen.findChild<QPushButton*>("reports:computing:cancel")->isVisible());
  EXPECT_EQ(firstTable(), "Daily Transactions Book (9)") << "the page shows the last report until the next is ready";

  // Another choice meanwhile: it is shown, and the held one, ending after it, never is.
  screen.selectReport("Purchase");
  // Returns although "Sale" is still at gate 0, because the page now waits only for "Purchase".
  settle();
  EXPECT_TRUE(firstTable().startsWith("Purchase Invoices")) << firstTable().toStdString();
  // Now the older computation ends last. Its answer reaches a page that has moved on and must not
  // replace the newer report.
  release(0);
  EXPECT_TRUE(firstTable().startsWith("Purchase Invoices")) << firstTable().toStdString();
  EXPECT_FALSE(strip->isVisible());

  // Cancelled: the page says so and the answer that comes later is dropped.
  screen.selectReport("Sale");
  // The second held computation, so it waits at gate 1.
  ASSERT_TRUE(waitUntil([&] { return waiting.load() == 2; }));
  screen.findChild<QPushButton*>("reports:computing:cancel")->click();
  EXPECT_FALSE(screen.computing());
  EXPECT_FALSE(strip->isVisible());
  auto* cancelled = screen.findChild<QLabel*>("reports:cancelled");
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->text(), "Report cancelled. Choose the report or a period to prepare it again.");
  // The cancel did not stop the worker: the computation was still at its gate and ends only now,
  // with nobody to take its answer.
  release(1);
  EXPECT_TRUE(firstTable().isEmpty());
  EXPECT_TRUE(screen.findChild<QLabel*>("reports:cancelled"));
  EXPECT_FALSE(screen.findChild<ReportCardTable*>("reports:table"));

  // Chosen again, it is computed and shown.
  gates[2].release();
  screen.selectReport("Sale");
  settle();
  EXPECT_EQ(firstTable(), "Sales Invoices (3)");
}

// The books change while a report is on the worker: it is computed again over the new books,
// and only that answer shows.
TEST_F(ReportsScreenTest, AChangeOfTheBooksWhileComputingComputesAgain) {
  held = "Sale";
  auto& screen = open("Day book", 1200);
  screen.selectReport("Sale");
  ASSERT_TRUE(waitUntil([&] { return waiting.load() == 1; }));
  Invoice sale;
  sale.id = 5000;
  sale.type = InvoiceType::sale;
  sale.invoiceNumber = "LATE-1";
  sale.date = "2026-03-19";
  sale.grandTotal = sale.paidAmount = 100;
  store.books[store.activeId].invoices.push_back(sale);
  // Reloading while the first computation is at gate 0 starts a second one over the new books,
  // which stops at gate 1.
  state->loadAllData();
  ASSERT_TRUE(waitUntil([&] { return waiting.load() == 2; }));
  // Not release(0): that waits for the pool to run empty, and the second computation is still held
  // at gate 1.
  gates[0].release();
  // Two by now: the day book from open() and the sale report over the old books.
  ASSERT_TRUE(waitUntil([&] { return computed.load() == 2; }));
  flush();
  EXPECT_TRUE(screen.computing()) << "the answer over the old books is not shown";
  EXPECT_EQ(firstTable(), "Daily Transactions Book (9)");
  gates[1].release();
  settle();
  // The fixture's three sales and LATE-1.
  EXPECT_EQ(firstTable(), "Sales Invoices (4)");
  EXPECT_EQ(computed.load(), 3);
}

}  // namespace
}  // namespace zelk::test
