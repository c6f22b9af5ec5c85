/*
 * Drives the reports page the way a user does, through its spreadsheet, PDF, print and share
 * buttons, and checks what comes out: file names, cell values, PDF text, message bars, previews
 * and launched links. Most tests prepare the store first, then open the page, click, and settle
 * before reading anything, because reports and files are made on worker threads. Downloads go to a
 * temporary folder, while links, previews and revealed files are recorded by fakes. The clock
 * stands still at 20 March 2026, which fixes every "this month" and "this year" in the expected
 * texts. A few tests skip the page and call the naming or workbook functions directly.
 */
#include "screens/reports/report_actions.h"

#include "app/providers/state_fixture.h"
#include "app/services/return_workbook_check.h"
#include "models/sync_user.h"
#include "providers/report_inputs.h"
#include "reports_books.h"
#include "screens/reports/report_progress_strip.h"
#include "screens/reports/reports_screen.h"
#include "services/period_gst.h"
#include "services/private_share_folder.h"
#include "services/report_pdf.h"
#include "services/xlsx_reader.h"
#include "support/fake_platform.h"
#include "support/pdf_tools.h"
#include "support/read_only_folder.h"
#include "support/reports_ready.h"
#include "support/test_env.h"
#include "utils/money_format.h"
#include "widgets/ca_share_sheet.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace zelk::test {
namespace {

namespace tpdf = zelk::test::pdf;

// Shared ground for the page tests. A test changes the store, the compute hook or the worker hook
// before it calls open(), since the page works from what it is given there.
class ReportActionsTest : public StateTest {
 protected:
  fixture::Company company;
  ScopedDesktop desktop;
  ScopedFakePlatform platform;
  QTemporaryDir downloads;
  std::unique_ptr<QWidget> window;
  // Owned by the window through its layout, so it goes when the window does; a second open()
  // replaces both.
  ReportsScreen* page = nullptr;
  QStringList denied;
  // What the page is opened with: its computation and the worker's step before each file.
  std::function<std::shared_ptr<const ComputedReport>(ReportRequest)> compute;
  // Copied into the page's hooks by open(), as is the computation above; assigning either one
  // later does not reach a page already open.
  std::function<void()> onFileWorker;
  // Starts with no permits, so the first acquire blocks until a test releases it.
  QSemaphore gate;
  // Counts the workers that have reached the gate. Atomic because workers raise it while the test
  // thread polls it.
  std::atomic<int> waiting{0};

  // A test that stops early on a failed assertion may leave a worker blocked at the gate, and
  // waitForDone() would then never return. The surplus permits let them all through, and the wait
  // keeps the fixture alive until no worker can still use it.
  void TearDown() override {
    gate.release(100);
    QThreadPool::globalInstance()->waitForDone();
  }

  // Holds each file on the worker until the gate is released.
  void holdFiles() {
    // The count goes up before the worker blocks, so a test that sees it rise knows the file has
    // been started and is not yet made.
    onFileWorker = [this] {
      ++waiting;
      gate.acquire();
    };
  }

  // Noon on 20 March 2026 makes "this month" March 2026 and the financial year 2025-26. The
  // company goes into the store here, ahead of any loading of the state, so a test can still add
  // documents of its own.
  void SetUp() override {
    theme::apply();
    clock.set(QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch());
    storeCompany(store, company);
    desktop.shell.downloads = downloads.path();
  }

  // Loads the state only if the test has not done so, which lets a test load it first and sign in
  // another user. Returns once the first report is computed, so the buttons can be clicked at
  // once.
  ReportsScreen& open(const QString& report, int width = 1300) {
    if (!state) loadedState();
    window = std::make_unique<QWidget>();
    window->resize(width, 820);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ReportsScreen::Hooks hooks;
    hooks.clock = &clock;
    hooks.compute = compute;
    hooks.onFileWorker = onFileWorker;
    page = new ReportsScreen(*state, report, [] {}, hooks);
    layout->addWidget(page);
    window->show();
    settle();
    return *page;
  }

  // Reports are computed and files made beside the window: done before they are read.
  void settle() { EXPECT_TRUE(waitForReports(window.get())); }

  QString exportFolder() const { return downloads.path() + "/ZelkBooks"; }
  // Hidden files are listed too, so a leftover temporary file counts as an export. A folder that
  // was never made gives an empty list.
  QStringList exported() const { return QDir(exportFolder()).entryList(QDir::Files | QDir::Hidden); }

  // Only direct children of the window are searched, and the last one is taken when several bars
  // are present at once. Null when there is none.
  QLabel* messageBar() const {
    const auto bars = window->findChildren<QLabel*>("messageBar", Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? nullptr : bars.last();
  }
  QString message() const { return messageBar() ? messageBar()->text() : QString(); }
  // Gives -1 when no bar is shown.
  int messageKind() const { return messageBar() ? messageBar()->property("kind").toInt() : -1; }

  CaShareSheet* sheet() const { return window->findChild<CaShareSheet*>(); }

  // processEvents() alone does not carry out deleteLater(), so the deferred deletions are sent by
  // hand. Without this a closed sheet could still be found as a child of the window.
  static void flush() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Uses EXPECT because ASSERT cannot stand in a function that returns a value. If the file does
  // not open, the failure is recorded and the reader is handed empty bytes.
  std::vector<xlsx_reader::Sheet> readBack(const QString& file) const {
    QFile f(exportFolder() + "/" + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return xlsx_reader::readWorkbook(f.readAll());
  }

  // Needs a loaded state, which it dereferences. Viewing is granted in every module and each other
  // action is refused, so the page opens but its outputs do not.
  void signInStaffWithoutShare() {
    SyncUser staff;
    staff.id = 9;
    staff.name = "Ravi";
    staff.role = "Salesman";
    PermissionMap map;
    for (const QString& module : SyncUser::allModules())
      for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
    staff.permissions = map;
    state->setCurrentUser(staff);
  }
};

// The result refers into the vector passed in: with a temporary from readBack() it may be used
// only within the same expression. A missing sheet throws with its name, which fails the test
// instead of reading a wrong sheet.
const xlsx_reader::Sheet& named(const std::vector<xlsx_reader::Sheet>& sheets, const QString& name) {
  for (const auto& s : sheets)
    if (s.name == name) return s;
  throw std::out_of_range(name.toStdString());
}

// One export and its expected traces. The sheet, row and column pick a single cell whose text
// shows that the chosen period reached the workbook.
struct ExportCase {
  const char* report;
  ReportDateFilter period;
  const char* file;
  const char* message;
  const char* sheet;
  int row;
  int column;
  const char* cell;
};

TEST_F(ReportActionsTest, TheSpreadsheetGoesToTheExportFolderUnderItsNameAndMessage) {
  open("GSTR 1");
  const ReportDateFilter thisMonth = ReportDateFilter::thisMonth(clock);
  // Each report is paired with a different sort of period. A slash cannot stand in a file name or
  // a sheet name, so "Sale/ Purchase Orders" becomes "Sale__Purchase_Orders" in the file and
  // "Sale_ Purchase Orders" on the sheet. GSTR 9 for March 2026 still states its year as
  // 2025-2026.
  const ExportCase cases[] = {
      {"GSTR 1", thisMonth, "GSTR1_Report_Mar_2026.xlsx",
       "✓ Official 14-Sheet GST Portal format GSTR1_Report_Mar_2026.xlsx downloaded successfully!", "GSTR1 Report", 1,
       2, "This Month (03/2026 - 03/2026)"},
      {"GSTR 3 B",
       ReportDateFilter::customRange(QDateTime(QDate(2026, 4, 1), QTime(0, 0)), QDateTime(QDate(2026, 4, 15), QTime(23, 59, 59))),
       "GSTR3B_Report_01_04_2026_-_15_04_2026.xlsx",
       "✓ Official 4-Sheet GST Portal format GSTR3B_Report_01_04_2026_-_15_04_2026.xlsx downloaded successfully!",
       "3.1 Report", 1, 2, "04/2026"},
      {"GSTR 9", thisMonth, "GSTR9_Report_Mar_2026.xlsx",
       "✓ Official 13-Sheet GST Portal format GSTR9_Report_Mar_2026.xlsx downloaded successfully!", "4", 1, 3,
       "2025-2026"},
      {"Sale/ Purchase Orders", ReportDateFilter::customFinancialYear(2025),
       "Sale__Purchase_Orders_Report_FY_2025-26.xlsx",
       "✓ Official Excel format Sale__Purchase_Orders_Report_FY_2025-26.xlsx downloaded successfully!",
       "Sale_ Purchase Orders", 3, 1, "Sale/ Purchase Orders Report | Period: FY 2025-26 (01/04/2025 - 31/03/2026)"},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(spreadsheetPlan(c.report, c.period, clock).fileName, c.file);
    // Choosing a report and choosing a period are each followed by a settle, so the click below
    // exports a finished report and not one still being computed.
    page->selectReport(c.report);
    settle();
    page->setPeriod(c.period);
    settle();
    page->findChild<QPushButton*>("reports:spreadsheet")->click();
    settle();
    EXPECT_EQ(message(), QString::fromUtf8(c.message));
    EXPECT_EQ(messageKind(), int(MessageKind::Success));
    const auto sheets = readBack(c.file);
    const xlsx_reader::Cell* cell = named(sheets, c.sheet).at(c.row, c.column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text, QString::fromUtf8(c.cell));
  }
  // Four exports under four names: a larger count would mean a stray file, a smaller one that an
  // export had overwritten another.
  EXPECT_EQ(exported().size(), 4);

  // The annual return of "This Month" holds this month's documents only: February's INV-0
  // is not in its B2B supplies.
  const auto gstr9 = readBack("GSTR9_Report_Mar_2026.xlsx");
  const ReportInputs march = report_data::inputsFrom(*state, thisMonth, std::nullopt, clock);
  const double b2b = report_data::periodGstr9(march).b2bTaxableValue;
  // A zero here would let the comparison below pass on an empty return.
  EXPECT_GT(b2b, 0);
  EXPECT_DOUBLE_EQ(named(gstr9, "4").at(10, 3)->number, b2b);
  // Shows that the fixture can tell the two periods apart: were the year's total equal to March's,
  // a workbook of the whole year would pass the check above.
  EXPECT_NE(report_data::periodGstr9(report_data::inputsFrom(*state, ReportDateFilter::customFinancialYear(2025),
                                                             std::nullopt, clock))
                .b2bTaxableValue,
            b2b);
}

// The file names the period it holds, so that March's return saved from "This Month" does not
// read as April's, nor is it overwritten by it.
TEST(ReportFileNames, NameTheMonthTheYearOrTheDates) {
  const ManualClock clock(QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch());
  // The two names treat the report's space differently: "GSTR 1" gives GSTR1 in the workbook's
  // name and GSTR_1 in the PDF's. The period part is the same in both.
  const struct {
    const char* report;
    ReportDateFilter period;
    const char* workbook;
    const char* pdf;
  } cases[] = {
      {"GSTR 1", ReportDateFilter::thisMonth(clock), "GSTR1_Report_Mar_2026.xlsx", "GSTR_1_Report_Mar_2026.pdf"},
      {"GSTR 2", ReportDateFilter::customMonth(2026, 12), "GSTR2_Report_Dec_2026.xlsx", "GSTR_2_Report_Dec_2026.pdf"},
      {"GSTR 3B", ReportDateFilter::thisYear(clock), "GSTR3B_Report_2026.xlsx", "GSTR_3B_Report_2026.pdf"},
      {"GSTR 9", ReportDateFilter::thisFinancialYear(clock), "GSTR9_Report_FY_2025-26.xlsx",
       "GSTR_9_Report_FY_2025-26.pdf"},
      // An annual return of no bounds is this financial year's.
      {"GSTR 9", ReportDateFilter::allTime(), "GSTR9_Report_FY_2025-26.xlsx", "GSTR_9_Report_FY_2025-26.pdf"},
      {"GSTR 1", ReportDateFilter::allTime(), "GSTR1_Report_All_Time.xlsx", "GSTR_1_Report_All_Time.pdf"},
      {"GSTR 1",
       ReportDateFilter::customRange(QDateTime(QDate(2026, 4, 1), QTime(0, 0)),
                                     QDateTime(QDate(2026, 4, 15), QTime(23, 59, 59))),
       "GSTR1_Report_01_04_2026_-_15_04_2026.xlsx", "GSTR_1_Report_01_04_2026_-_15_04_2026.pdf"},
      {"Sale", ReportDateFilter::lastMonth(clock), "Sale_Report_Feb_2026.xlsx", "Sale_Report_Feb_2026.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " " + c.period.label.toStdString());
    EXPECT_EQ(spreadsheetPlan(c.report, c.period, clock).fileName, c.workbook);
    // The period goes through reportFilePeriod() first, which looks at the report as well: all
    // time becomes FY 2025-26 for GSTR 9 but stays All_Time for GSTR 1.
    EXPECT_EQ(ReportPdf::fileName(c.report, reportFilePeriod(c.report, c.period, clock)), c.pdf);
  }
}

// Older documents hold their lines' tax with all its decimals, and sums of fractions carry
// binary noise (0.1 + 0.2 kg is 0.30000000000000004): no workbook passes either on.
TEST_F(ReportActionsTest, EveryWorkbookWritesMoneyToThePaisaAndQuantitiesToThreeDecimals) {
  // Edited in place before loadedState() below, so that the state is loaded with these documents
  // in it.
  BooksSnapshot& books = store.books[store.activeId];
  // Leaves tax and total unrounded on purpose. For 0.1 kg at 33.33 and 5% the taxable value is
  // 3.333, the tax 0.16665 and the total 3.49965, none of which is a whole number of paise.
  auto fraction = [](const char* name, const char* hsn, double quantity, double price, double rate) {
    const double taxable = quantity * price;
    return fixture::Line{.name = name, .hsn = hsn, .quantity = quantity, .unit = "Kg", .unitPrice = price,
                         .rate = rate, .tax = taxable * rate / 100, .total = taxable * (1 + rate / 100)};
  };
  struct Noisy {
    const char* number;
    const char* date;
    const char* party;
    std::optional<QString> gstin;
    InvoiceType type;
    QList<fixture::Line> lines;
  };
  // The mix reaches different tables: cash sales without a GSTIN, a sale to a registered buyer in
  // the company's own state (27), purchases from another state (29) and a sale return. Items
  // repeat across documents so that summaries by HSN must add fractions, such as 0.2 + 0.7 kg of
  // sugar.
  const Noisy documents[] = {
      {"N-1", "2026-03-05", "Cash Customer", std::nullopt, InvoiceType::sale,
       {fraction("Rice", "1006", 0.1, 33.33, 5), fraction("Sugar", "1701", 0.2, 45.67, 18)}},
      {"N-2", "2026-03-06", "Cash Customer", std::nullopt, InvoiceType::sale,
       {fraction("Rice", "1006", 0.2, 33.33, 5), fraction("Sugar", "1701", 0.7, 45.67, 18)}},
      {"N-3", "2026-03-07", "Asha Stores", "27BBBBB1234B1Z5", InvoiceType::sale,
       {fraction("Rice", "1006", 0.7, 97.61, 5), fraction("Sugar", "1701", 0.1, 976.19, 18)}},
      {"NB-1", "2026-03-08", "Bharat Supplies", "29CCCCC1234C1Z5", InvoiceType::purchase,
       {fraction("Rice", "1006", 0.1, 30.03, 5), fraction("Sugar", "1701", 0.2, 40.01, 18)}},
      {"NB-2", "2026-03-09", "Bharat Supplies", "29CCCCC1234C1Z5", InvoiceType::purchase,
       {fraction("Rice", "1006", 0.2, 30.03, 5), fraction("Sugar", "1701", 0.7, 40.01, 18)}},
      {"NC-1", "2026-03-10", "Cash Customer", std::nullopt, InvoiceType::saleReturn,
       {fraction("Rice", "1006", 0.1, 33.33, 5)}},
  };
  qint64 id = 2000;
  for (const Noisy& d : documents) {
    Invoice doc = fixture::docWithLines(
        {.number = d.number, .date = d.date, .party = d.party, .gstin = d.gstin, .lines = d.lines, .type = d.type});
    doc.id = ++id;
    books.invoices.push_back(doc);
  }
  loadedState();
  const ReportInputs in = report_data::inputsFrom(*state, ReportDateFilter::thisMonth(clock), std::nullopt, clock);
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
  // Workbooks are filled straight from the same inputs without opening the page, so a failure
  // points at the writing of the report named in the trace.
  for (const char* report : {"GSTR 1", "GSTR 2", "GSTR 3 B", "GSTR 9", "Sale", "Purchase", "Profit And Loss",
                             "Bill Wise Profit", "Sale Summary By HSN", "Item Wise Profit And Loss", "GST Rate Report"}) {
    SCOPED_TRACE(report);
    const return_workbook::Written w = return_workbook::write(
        QString(report).replace(' ', '_'), [&](XlsxWorkbook& book) { fillReportWorkbook(report, in, now, book); });
    return_workbook::expectWrittenToThePlace(w.sheets);
  }
  // The fixture does carry what it is meant to: fractions of a kilogram summed with noise.
  bool noisy = false;
  // The comparison is exact on purpose: a difference in the last binary digit is the noise being
  // looked for. Without such a row the checks above would pass even if nothing were rounded.
  for (const Gstr1HsnEntry& row : report_data::periodGstr1(in).hsnB2c)
    noisy = noisy || row.totalQuantity != roundTo3(row.totalQuantity);
  EXPECT_TRUE(noisy);
}

// Paid more GST than collected: the net is a credit and keeps its minus sign wherever it stands.
TEST_F(ReportActionsTest, TheProfitAndLossNetGstKeepsItsSignInThePdfAndTheWorkbook) {
  open("Profit And Loss");
  const ReportInputs in = report_data::inputsFrom(*state, page->period(), std::nullopt, clock);
  const PeriodGst gst = report_data::periodGst(in);
  // The rest of the test means something only for a negative net, so it stops here if the
  // fixture's documents no longer give one.
  ASSERT_LT(gst.collected, gst.paid);
  const QString net = formatIndianNumber(gst.collected - gst.paid);
  ASSERT_TRUE(net.startsWith('-'));

  page->findChild<QPushButton*>("reports:pdf")->click();
  settle();
  QFile pdf(exportFolder() + "/" + ReportPdf::fileName("Profit And Loss", page->period()));
  // The bar's text is printed on failure, since it tells why the file was not saved.
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << message().toStdString();
  const QString text = tpdf::text(pdf.readAll());
  EXPECT_TRUE(text.contains("Net GST (collected - paid)"));
  EXPECT_TRUE(text.contains("Rs. " + net)) << text.toStdString();

  page->findChild<QPushButton*>("reports:spreadsheet")->click();
  settle();
  const auto sheets = readBack(spreadsheetPlan("Profit And Loss", page->period(), clock).fileName);
  bool found = false;
  // The amount is found by its label, in the next column of the same row, so the test does not
  // depend on where the report places that row.
  for (const xlsx_reader::Cell& label : sheets.at(0).cells) {
    if (label.text != "Net GST (collected - paid)") continue;
    const xlsx_reader::Cell* amount = sheets.at(0).at(label.row, label.column + 1);
    ASSERT_NE(amount, nullptr);
    EXPECT_DOUBLE_EQ(amount->number, roundTo2(gst.collected - gst.paid));
    found = true;
  }
  // Without this the loop would pass silently on a workbook that has no such label.
  EXPECT_TRUE(found);
}

TEST_F(ReportActionsTest, AnUnwritableFolderEndsWithTheRedBarAndNoFile) {
  open("GSTR 1");
  // The folder has to exist before it can be made read-only.
  QDir().mkpath(exportFolder());
  ReadOnlyFolder locked(exportFolder());
  if (!locked.holds()) GTEST_SKIP() << "this file system cannot make a folder read-only";
  page->findChild<QPushButton*>("reports:spreadsheet")->click();
  settle();
  EXPECT_EQ(messageKind(), int(MessageKind::Error));
  // Only the start is compared, as the reason after the colon depends on the system.
  EXPECT_TRUE(message().startsWith("Could not save GSTR1_Report_Mar_2026.xlsx: ")) << message().toStdString();
  page->findChild<QPushButton*>("reports:pdf")->click();
  settle();
  EXPECT_EQ(messageKind(), int(MessageKind::Error));
  EXPECT_TRUE(message().startsWith("Could not save GSTR_1_Report_Mar_2026.pdf: ")) << message().toStdString();
  // Hidden files are counted here as well, so a temporary file left by either failed save would
  // show.
  EXPECT_TRUE(exported().isEmpty()) << exported().join(", ").toStdString();
}

TEST_F(ReportActionsTest, TheReportPdfIsSavedAndPrintedThroughThePreview) {
  // Enough orders for the table to run over several pages.
  BooksSnapshot& books = store.books[store.activeId];
  // Ninety orders are more than one page holds; the page count is asserted below, so the check of
  // repeated headings cannot pass on a single page.
  for (int i = 1; i <= 90; ++i) {
    Invoice order = fixture::doc({.number = QString("SO-X%1").arg(i), .date = "2026-03-18", .party = "Asha Stores",
                                  .grandTotal = 1200, .type = InvoiceType::saleOrder});
    order.id = 1000 + i;
    books.invoices.push_back(order);
  }
  open("Sale/ Purchase Orders");
  page->findChild<QPushButton*>("reports:pdf")->click();
  settle();
  EXPECT_EQ(message(), "✓ Sale__Purchase_Orders_Report_Mar_2026.pdf downloaded successfully!");
  QFile file(exportFolder() + "/Sale__Purchase_Orders_Report_Mar_2026.pdf");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  const tpdf::Info info = tpdf::info(pdf);
  // A4 on its side, in points of 1/72 inch: 297 mm / 25.4 x 72 = 841.89 and 210 mm / 25.4 x 72 =
  // 595.28.
  EXPECT_NEAR(info.pageSize.width(), 841.89, 0.01);
  EXPECT_NEAR(info.pageSize.height(), 595.28, 0.01);
  ASSERT_GE(info.pages, 2);
  // The column heading has to be repeated on each page, not just the first.
  for (int p = 1; p <= info.pages; ++p) EXPECT_TRUE(tpdf::text(pdf, p, p).contains("Order Total")) << p;
  const QString text = tpdf::text(pdf);
  EXPECT_TRUE(text.contains("Zelk Traders"));
  EXPECT_TRUE(text.contains("GSTIN: 27AAAAA1234A1Z5"));
  EXPECT_TRUE(text.contains("Rs. 1,200.00"));
  // Amounts in the PDF are written with "Rs.", so the rupee sign must not appear anywhere in its
  // text.
  EXPECT_FALSE(text.contains(QStringLiteral("₹")));

  page->selectReport("GSTR 3 B");
  settle();
  page->findChild<QPushButton*>("reports:print")->click();
  settle();
  // The preview is titled with the PDF's file name.
  ASSERT_EQ(platform.printing->previewTitles, QStringList({"GSTR_3_B_Report_Mar_2026.pdf"}));
  EXPECT_TRUE(tpdf::text(platform.printing->previewed[0]).contains("GSTR 3 B Report"));
}

TEST_F(ReportActionsTest, ThePartyStatementsOutputsAreTheChosenPartysRunningBalance) {
  open("Party Statement");
  auto* box = page->findChild<QComboBox*>("reports:party");
  ASSERT_TRUE(box);
  const int chetan = box->findText("Chetan Kumar (customer)");
  ASSERT_GE(chetan, 0);
  box->setCurrentIndex(chetan);
  // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by the
  // user, so the test sends it itself.
  emit box->activated(chetan);
  settle();

  page->findChild<QPushButton*>("reports:pdf")->click();
  settle();
  QFile file(exportFolder() + "/" + ReportPdf::fileName("Party Statement", page->period()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << message().toStdString();
  const QString text = tpdf::text(file.readAll());
  EXPECT_TRUE(text.contains("Running Balance"));
  EXPECT_FALSE(text.contains("Party Name")) << "not the balances of every party";

  page->findChild<QPushButton*>("reports:print")->click();
  settle();
  ASSERT_EQ(platform.printing->previewed.size(), 1);
  EXPECT_TRUE(tpdf::text(platform.printing->previewed[0]).contains("Running Balance"));

  page->findChild<QPushButton*>("reports:spreadsheet")->click();
  settle();
  // The heading may stand on any sheet of the workbook, so all cells are searched.
  bool running = false;
  for (const auto& sheet : readBack(spreadsheetPlan("Party Statement", page->period(), clock).fileName))
    for (const auto& cell : sheet.cells) running = running || cell.text == "Running Balance";
  EXPECT_TRUE(running);
}

TEST_F(ReportActionsTest, TheAccountantGetsTheChatLinkAndTheWorkbookFromThePrivateFolder) {
  open("GSTR 1");
  page->findChild<QPushButton*>("reports:share")->click();
  settle();
  CaShareSheet* s = sheet();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->findChild<QLabel*>("caShare:title")->text(), "Share GSTR-1 with CA");
  EXPECT_EQ(s->findChild<QLabel*>("caShare:subtitle")->text(), "1-Click WhatsApp & Official Excel Export (This Month)");
  const QString summary = s->summaryView()->toPlainText();
  EXPECT_TRUE(summary.startsWith("📋 *GSTR-1 TAX FILING SUMMARY*"));

  // Copy Text keeps the sheet open.
  s->copyButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), summary);
  EXPECT_EQ(message(), "✓ CA Tax Summary copied to clipboard!");
  EXPECT_TRUE(s->isVisible());
  QDir().mkpath(outputDir() + "/reports");
  // Kept as a picture for a person to look at; nothing is asserted on it.
  window->grab().save(outputDir() + "/reports/ca_share_sheet.png");

  // Typed with a space and without a country code: the link must carry 919876543210, while the
  // message repeats the number as typed.
  s->numberField()->setText("98765 43210");
  s->shareButton()->click();
  flush();
  EXPECT_EQ(sheet(), nullptr);
  ASSERT_EQ(platform.urls->launched.size(), 1);
  const QUrl link = platform.urls->launched[0];
  EXPECT_EQ(link.scheme(), "https");
  EXPECT_TRUE(link.toString().contains("919876543210")) << link.toString().toStdString();
  // Decoding the query gives back the summary whole, so its line breaks, asterisks and emoji
  // survive the trip through the URL.
  EXPECT_EQ(QUrlQuery(link).queryItemValue("text", QUrl::FullyDecoded), summary);
  // The folder opens once, the file selected; the summary waits on the clipboard for the chat.
  ASSERT_EQ(desktop.shell.revealed.size(), 1);
  const QString path = desktop.shell.revealed[0];
  EXPECT_TRUE(path.startsWith(private_share_folder::folderPath() + "/")) << path.toStdString();
  EXPECT_TRUE(path.endsWith("/GSTR1_Report_Mar_2026.xlsx"));
  // Masks out the group and other read bits and expects neither to be set: the shared workbook is
  // readable by its owner alone.
  EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), summary);
  EXPECT_EQ(message(), "WhatsApp opens a chat with 98765 43210 holding the summary. The GSTR-1 summary is on the "
                       "clipboard and GSTR1_Report_Mar_2026.xlsx is shown in its folder.");
  EXPECT_EQ(messageKind(), int(MessageKind::Success));
  QFile shared(path);
  ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
  EXPECT_EQ(xlsx_reader::readWorkbook(shared.readAll()).at(0).name, "GSTR1 Report");
  // Sharing writes to the private folder only and leaves nothing among the downloads.
  EXPECT_TRUE(exported().isEmpty());

  // GSTR-2: its own summary, sixteen lines without a final break; a blank number opens no chat.
  page->selectReport("GSTR 2");
  settle();
  page->findChild<QPushButton*>("reports:share")->click();
  settle();
  ASSERT_NE(sheet(), nullptr);
  const QString gstr2 = sheet()->summaryView()->toPlainText();
  EXPECT_EQ(gstr2.split('\n').size(), 16);
  EXPECT_FALSE(gstr2.endsWith('\n'));
  EXPECT_EQ(gstr2.split('\n')[4], "📅 *Period:* This Month (03/2026 - 03/2026)");
  // Spaces alone count as no number.
  sheet()->numberField()->setText("   ");
  sheet()->shareButton()->click();
  flush();
  // The fakes keep their records through the test: still one link, from the GSTR-1 share, but now
  // a second revealed file.
  EXPECT_EQ(platform.urls->launched.size(), 1);
  EXPECT_EQ(desktop.shell.revealed.size(), 2);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), gstr2);
  EXPECT_TRUE(message().startsWith("The GSTR-2 summary is on the clipboard and ")) << message().toStdString();

  // GSTR-9 has no accountant summary.
  page->selectReport("GSTR 9");
  settle();
  page->findChild<QPushButton*>("reports:share")->click();
  settle();
  flush();
  EXPECT_EQ(sheet(), nullptr);
  EXPECT_EQ(message(), "Please select GSTR-1, GSTR-2, or GSTR-3B to share with CA.");
  // Unchanged from the share before, so the refusal made no workbook to show.
  EXPECT_EQ(desktop.shell.revealed.size(), 2);
}

TEST_F(ReportActionsTest, AStaffUserWithoutTheShareRightIsRefusedEveryAction) {
  loadedState();
  // Comes after the state is loaded and before the page is opened; open() keeps a state that
  // already exists, and with it this user.
  signInStaffWithoutShare();
  open("GSTR 1");
  // Each button with the action its refusal must name, so a button that checks the wrong right or
  // gives another's message is caught.
  const std::pair<const char*, const char*> controls[] = {
      {"reports:spreadsheet", "Export Report"},
      {"reports:share", "Share Report with CA"},
      {"reports:pdf", "Download Report PDF"},
      {"reports:print", "Print Report"},
  };
  for (const auto& [control, action] : controls) {
    SCOPED_TRACE(control);
    page->findChild<QPushButton*>(control)->click();
    settle();
    flush();
    EXPECT_EQ(message(), accessDeniedMessage(action));
    EXPECT_EQ(messageKind(), int(MessageKind::Error));
  }
  EXPECT_EQ(sheet(), nullptr);
  EXPECT_TRUE(exported().isEmpty());
  EXPECT_TRUE(platform.printing->previewed.isEmpty());
  EXPECT_TRUE(desktop.shell.revealed.isEmpty());
}

// Cancelled while it is made, a file is not made: no file, whole, half or temporary, and the
// page says so. One file is made at a time.
TEST_F(ReportActionsTest, ACancelledExportLeavesNoFileAndSaysSo) {
  // Has to come before open(), which hands the hook to the page.
  holdFiles();
  open("GSTR 1");
  page->findChild<QPushButton*>("reports:spreadsheet")->click();
  // From here the worker is known to be held in the middle of the job, so the cancel below cannot
  // arrive too early or too late.
  ASSERT_TRUE(waitUntil([&] { return waiting.load() == 1; }));
  auto* strip = page->findChild<QWidget*>("reports:exporting");
  ASSERT_TRUE(strip);
  EXPECT_TRUE(strip->isVisible());
  EXPECT_EQ(page->findChild<QLabel*>("reports:exporting:text")->text(), "Making GSTR1_Report_Mar_2026.xlsx…");
  // No settle() follows, because it would wait for the file held at the gate. The refusal appears
  // at once, on the click.
  page->findChild<QPushButton*>("reports:pdf")->click();
  EXPECT_EQ(message(), "Please wait: another file is being made.");

  // Cancelling is only a request: the strip stays and says so until the worker passes the gate and
  // notices it.
  page->findChild<QPushButton*>("reports:exporting:cancel")->click();
  EXPECT_EQ(page->findChild<QLabel*>("reports:exporting:text")->text(), "Cancelling…");
  gate.release();
  settle();
  EXPECT_FALSE(strip->isVisible());
  EXPECT_EQ(message(), "Cancelled: GSTR1_Report_Mar_2026.xlsx was not made.");
  EXPECT_EQ(messageKind(), int(MessageKind::Info));
  EXPECT_TRUE(exported().isEmpty()) << exported().join(", ").toStdString();
  EXPECT_TRUE(desktop.shell.revealed.isEmpty());

  // The next one is made.
  gate.release(10);
  // The hook is still in place for this file, but the permits released beforehand let its worker
  // straight through.
  page->findChild<QPushButton*>("reports:pdf")->click();
  settle();
  EXPECT_EQ(message(), "✓ GSTR_1_Report_Mar_2026.pdf downloaded successfully!");
  EXPECT_EQ(exported(), QStringList({"GSTR_1_Report_Mar_2026.pdf"}));
}

// The workbook holds the return on screen while the books it was computed from stand; once
// they changed, the export computes the return of the books as they are.
TEST_F(ReportActionsTest, TheWorkbookTakesTheReturnOnScreenWhileItsBooksStand) {
  std::atomic<int> calls{0};
  // Stamps the returns computed for the page with a period text that the report would not write by
  // itself. A workbook carrying the stamp was made from the return on screen; one without it was
  // computed by the export.
  compute = [&](ReportRequest request) {
    // The second computation (after the books changed) waits at the gate.
    if (++calls == 2) gate.acquire();
    auto computed = std::make_shared<ComputedReport>(*computeReport(std::move(request)));
    if (computed->gstReturn && computed->gstReturn->gstr1) {
      // Copied before it is changed, so the return made by computeReport() stays as it was.
      auto marked = std::make_shared<report_data::PeriodReturn>(*computed->gstReturn);
      marked->gstr1->period = "AS ON SCREEN";
      computed->gstReturn = marked;
    }
    return computed;
  };
  open("GSTR 1");
  const QString file = "GSTR1_Report_Mar_2026.xlsx";
  page->findChild<QPushButton*>("reports:spreadsheet")->click();
  settle();
  EXPECT_EQ(named(readBack(file), "GSTR1 Report").at(1, 2)->text, "AS ON SCREEN");

  Invoice sale = fixture::doc({.number = "LATE-1", .date = "2026-03-19", .party = "Asha Stores", .grandTotal = 500,
                               .type = InvoiceType::sale});
  sale.id = 7000;
  store.books[store.activeId].invoices.push_back(sale);
  state->loadAllData();
  // The page has begun to compute the changed books and is held at the gate, so no fresh return is
  // on screen when the export is asked for.
  ASSERT_TRUE(waitUntil([&] { return calls.load() == 2; }));
  page->findChild<QPushButton*>("reports:spreadsheet")->click();
  // Waits for the export alone. settle() would also wait for the page's computation, which is
  // still held.
  ASSERT_TRUE(waitUntil([&] { return !page->exportStrip()->running(); }));
  // The ordinary period text is back, so the export did not reuse the stamped return of the old
  // books.
  EXPECT_EQ(named(readBack(file), "GSTR1 Report").at(1, 2)->text, "This Month (03/2026 - 03/2026)");
  // The held computation refers to the local counter, so it is let go and finished before the test
  // returns.
  gate.release();
  settle();
}

}  // namespace
}  // namespace zelk::test
