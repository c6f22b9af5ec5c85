/*
 * Checks the GST return views twice, as data and as widgets. The first fixture calls
 * buildGstReturnPage over a fixture company, or over a few hand-made sales, and compares tiles,
 * pills, table rows and warnings with typed-in texts or with figures that report_data computes
 * from the same inputs. The second opens a ReportsScreen on a filled store at two widths, inspects
 * widgets found by object name and saves pictures. Both set the clock to noon on 20 March 2026, so
 * the current month and the financial year are fixed.
 */
#include "screens/reports/report_gst_views.h"

#include "app/providers/state_fixture.h"
#include "reports_books.h"
#include "screens/reports/report_actions.h"
#include "screens/reports/report_card_table.h"
#include "screens/reports/reports_screen.h"
#include "services/gstr3b_excel_exporter.h"
#include "services/xlsx_reader.h"
#include "support/reports_ready.h"
#include "support/fake_clock.h"
#include "support/test_env.h"
#include "utils/report_cells.h"
#include "widgets/key_figure_tile.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <deque>

namespace zelk::test {
namespace {

using report_cells::amount;

// Label and value are joined into one string, so a single list comparison covers wording, amounts
// and order.
QStringList figureTexts(const GstReturnPage& p) {
  QStringList out;
  for (const ReportFigure& f : p.figures) out << f.label + " = " + f.value;
  return out;
}
QStringList pillTexts(const std::vector<GstSheetPill>& pills) {
  QStringList out;
  for (const GstSheetPill& pill : pills) out << pill.value;
  return out;
}
QStringList titles(const GstReturnPage& p) {
  QStringList out;
  for (const ReportTableSpec& t : p.tables) out << t.title;
  return out;
}

class GstReturnPageTest : public ::testing::Test {
 protected:
  fixture::Company company;
  // Must stay ahead of march: members are initialised in declaration order, and thisMonth() is
  // given this clock.
  ManualClock clock{QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch()};
  ReportDateFilter march = ReportDateFilter::thisMonth(clock);
  // July 2025 shows no documents of the fixture company but lies in the same financial year as
  // March 2026, which the GSTR 9 badge check relies on.
  ReportDateFilter empty = ReportDateFilter::customMonth(2025, 7);

  GstReturnPage page(const QString& report, const ReportDateFilter& period) {
    return buildGstReturnPage(report, company.inputs(period, clock));
  }
};

TEST_F(GstReturnPageTest, Gstr1ShowsWhoFilesTheFiguresThePillsAndTheInvoices) {
  const GstReturnPage p = page("GSTR 1", march);
  // Expected amounts are computed by report_data from the same inputs instead of being typed in,
  // so this test watches labels, order and formatting; the sums themselves are not judged here.
  const Gstr1DetailedReport r = report_data::periodGstr1(company.inputs(march, clock));
  EXPECT_EQ(p.periodLine, "Period: This Month (03/2026 - 03/2026)");
  EXPECT_EQ(p.tag, "GSTR-1 Format");
  EXPECT_EQ(p.facts, QStringList({"GSTIN: 27AAAAA1234A1Z5", "Legal Name: Zelk Traders", "State: Maharashtra"}));
  EXPECT_EQ(figureTexts(p), QStringList({"Total Invoice Value = " + amount(r.totalInvoiceValue),
                                         "Taxable Value = " + amount(r.totalTaxableValue),
                                         "IGST Amount = " + amount(r.totalIgst),
                                         "CGST Amount = " + amount(r.totalCgst),
                                         "SGST Amount = " + amount(r.totalSgst),
                                         "Cess Amount = " + amount(r.totalCess)}));
  ASSERT_EQ(p.barPills.size(), 4u);
  EXPECT_EQ(p.barPills[0].label, "B2B (Table 4)");
  EXPECT_EQ(p.barPills[0].value, QString::number(r.b2b.size()) + " Items");
  ASSERT_EQ(r.docs.size(), 1);
  EXPECT_EQ(p.barPills[3].value,
            r.docs[0].fromNumber + " - " + r.docs[0].toNumber + " (" + QString::number(r.docs[0].totalNumber) + ")");
  ASSERT_EQ(p.tables.size(), 1u);
  EXPECT_EQ(p.tables[0].title, QString("GSTR-1 Outward Supplies (%1 Entries)").arg(r.invoices.size()));
  // Registered buyers are B2B rows; a consumer without a GSTIN is "URP (Consumer)" in its own state.
  QStringList kinds;
  for (int i = 0; i < p.tables[0].rowCount; ++i) {
    const QStringList row = p.tables[0].rowAt(i);
    // Stops before row[12] is read if the column count changes. Cells 0, 2 and 12 are the buyer,
    // the kind and the place.
    ASSERT_EQ(row.size(), 13);  // IGST and cess beside CGST and SGST
    kinds << row[0] + "|" + row[2] + "|" + row[12];
  }
  EXPECT_TRUE(kinds.contains("27BBBBB1234B1Z5|B2B|Maharashtra")) << kinds.join(", ").toStdString();
  EXPECT_TRUE(kinds.contains("URP (Consumer)|B2C|Local")) << kinds.join(", ").toStdString();
  // Asha Stores' GSTIN fails the check: its documents are named, and stay B2B rows above.
  ASSERT_EQ(p.warnings.size(), 1);
  EXPECT_TRUE(p.warnings[0].startsWith("Documents whose buyer's GSTIN fails the check (27BBBBB1234B1Z5): INV-1"))
      << p.warnings[0].toStdString();

  const GstReturnPage none = page("GSTR 1", empty);
  // An empty run of document numbers keeps the pattern of a full one, with a dash for each missing
  // end: "-", " - ", "-" and then " (0)".
  EXPECT_EQ(pillTexts(none.barPills), QStringList({"0 Items", "0 Buckets", "0 Items", "- - - (0)"}));
  for (const ReportFigure& f : none.figures) EXPECT_EQ(f.value, "₹ 0.00") << f.label.toStdString();
  EXPECT_EQ(none.tables[0].title, "GSTR-1 Outward Supplies (0 Entries)");
  EXPECT_EQ(none.tables[0].rowCount, 0);
}

TEST_F(GstReturnPageTest, SuppliesWithoutABuyersStateAreNamedBeforeTheTables) {
  // Inter-state sales to consumers whose state is not on record: one large enough for B2CL.
  std::deque<Invoice> documents;
  // The view is filled with addresses of invoices. A deque keeps its elements in place on
  // push_back, so earlier addresses stay valid while sell() adds more; a vector could move them.
  DocumentView sales;
  auto sell = [&](const char* number, double quantity) {
    Invoice inv = fixture::docWithLines({.number = number, .date = "2026-03-16", .party = "Walk-in",
                                         .notes = "interstate",
                                         .lines = {{.name = "Widget", .quantity = quantity, .unitPrice = 100,
                                                    .tax = quantity * 18, .total = quantity * 118}}});
    inv.id = qint64(documents.size()) + 1;
    documents.push_back(inv);
    sales.entries().push_back(&documents.back());
  };
  // 3000 units at 100 make ₹ 3,00,000.00 taxable with ₹ 54,000.00 tax; one unit makes ₹ 100.00
  // with ₹ 18.00. The first is named by its invoice number, the second goes into the B2CS sum.
  sell("INV-BIG", 3000);
  sell("INV-SMALL", 1);
  // Fields not set here keep their defaults. Sales and clock are passed by address, so both must
  // live as long as these inputs are used.
  ReportInputs in;
  in.business = company.business;
  in.sales = &sales;
  in.period = march;
  in.clock = &clock;
  const GstReturnPage g1 = buildGstReturnPage("GSTR 1", in);
  // GSTR 1 warns once for each kind of supply: the large invoice by number, the small one as a
  // taxable amount.
  ASSERT_EQ(g1.warnings.size(), 2) << g1.warnings.join("\n").toStdString();
  EXPECT_TRUE(g1.warnings[0].contains("INV-BIG"));
  EXPECT_FALSE(g1.warnings[0].contains("INV-SMALL"));
  EXPECT_TRUE(g1.warnings[1].contains("B2CS supplies of ₹ 100.00 taxable value")) << g1.warnings[1].toStdString();
  const GstReturnPage g3 = buildGstReturnPage("GSTR 3 B", in);
  ASSERT_EQ(g3.warnings.size(), 1);
  // GSTR 3 B merges both sales into one amount: 3,00,000 + 100.
  EXPECT_TRUE(g3.warnings[0].contains("₹ 3,00,100.00 taxable value")) << g3.warnings[0].toStdString();
  EXPECT_TRUE(page("GSTR 3 B", march).warnings.isEmpty());
}

TEST_F(GstReturnPageTest, DocumentsWhoseGstinFailsTheCheckAreNamedBeforeTheTables) {
  std::deque<Invoice> documents;
  DocumentView sales;
  auto sell = [&](const char* number, const char* gstin) {
    Invoice inv = fixture::docWithLines({.number = number, .date = "2026-03-16", .party = "Buyer", .gstin = gstin,
                                         .lines = {{.name = "Widget", .unitPrice = 100, .tax = 18, .total = 118}}});
    inv.id = qint64(documents.size()) + 1;
    documents.push_back(inv);
    sales.entries().push_back(&documents.back());
  };
  // The first two numbers pass the check although their shape differs from an ordinary GSTIN.
  // INV-A and INV-B share one number, which the warning lists once while naming both documents.
  // INV-C starts with the letter O, where a GSTIN has the first digit of its state code.
  sell("INV-UIN", "0717UNO00157UNO");
  sell("INV-TDS", "07DELA12345B1DE");
  sell("INV-A", "27AAPFU0939F1ZW");
  sell("INV-B", "27AAPFU0939F1ZW");
  sell("INV-C", "O7ABCPK1234D1ZN");
  ReportInputs in;
  in.business = company.business;
  in.sales = &sales;
  in.period = march;
  in.clock = &clock;
  const GstReturnPage g1 = buildGstReturnPage("GSTR 1", in);
  ASSERT_EQ(g1.warnings.size(), 1) << g1.warnings.join("\n").toStdString();
  EXPECT_EQ(g1.warnings[0],
            "Documents whose buyer's GSTIN fails the check (27AAPFU0939F1ZW, O7ABCPK1234D1ZN): INV-A, INV-B, INV-C. "
            "The offline tool refuses them: mend the buyers' GSTINs before filing; the workbook says what is wrong "
            "with each.");
  EXPECT_EQ(g1.barPills[0].value, "5 Items") << "every row stays B2B";
}

TEST_F(GstReturnPageTest, Gstr2CountsItsTablesAndShowsTheCreditTaken) {
  const GstReturnPage none = page("GSTR 2", empty);
  EXPECT_EQ(pillTexts(none.headerPills), QStringList({"0", "0", "2", "0", "0"}));
  EXPECT_EQ(titles(none), QStringList({"Table 3: Registered B2B Inward Purchases (0 Invoices/Rates)",
                                       "Table 13: Item Summary of Inward Supplies (0 Items)"}));
  for (const ReportFigure& f : none.figures) EXPECT_EQ(f.value, "₹ 0.00") << f.label.toStdString();
  EXPECT_TRUE(none.bannerLine.endsWith("HSN(13) & Item Summary."));

  const GstReturnPage p = page("GSTR 2", march);
  const Gstr2DetailedReport r = report_data::periodGstr2(company.inputs(march, clock));
  ASSERT_FALSE(r.b2b.isEmpty());
  const QStringList first = p.tables[0].rowAt(0);
  EXPECT_EQ(first[0], "29CCCCC1234C1Z5");
  // An inter-state bill: no CGST or SGST, its credit is integrated tax.
  EXPECT_EQ(first[7], amount(r.b2b[0].igstPaid));
  EXPECT_EQ(first[8], "₹ 0.00");
  EXPECT_EQ(first[11], amount(r.b2b[0].availedIgst + r.b2b[0].availedCgst + r.b2b[0].availedSgst +
                              r.b2b[0].availedCess) +
                           " (" + r.b2b[0].eligibility + ")");
  // Tiles are picked by position: index 2 is integrated tax and 6 the total, so a tile inserted
  // earlier shifts these checks.
  EXPECT_EQ(p.figures[2].value, amount(r.totalIgst));
  EXPECT_EQ(p.figures[6].value, amount(r.totalTax));
}

TEST_F(GstReturnPageTest, Gstr3BNetsCreditAcrossHeadsAndCarriesTheRestForward) {
  const GstReturnPage p = page("GSTR 3 B", march);
  const Gstr3BReportData d = report_data::periodGstr3B(company.inputs(march, clock));
  ASSERT_EQ(titles(p).size(), 4);
  EXPECT_TRUE(p.bannerLine.endsWith("5 (Exempt Supplies) matching the GST Offline Utility."));
  const ReportTableSpec& t4 = p.tables[2];
  EXPECT_EQ(t4.rowCount, 9);
  EXPECT_EQ(t4.rowAt(7), QStringList({"Net GST Tax Payable to Government", amount(d.netIgstPayable),
                                      amount(d.netCgstPayable), amount(d.netSgstPayable), "₹ 0.00"}));
  EXPECT_EQ(t4.rowAt(8), QStringList({"ITC carried forward", amount(d.itcCarriedForwardIgst),
                                      amount(d.itcCarriedForwardCgst), amount(d.itcCarriedForwardSgst), "₹ 0.00"}));
  EXPECT_EQ(p.figures[2].value, amount(d.netIgstPayable));
  EXPECT_EQ(p.figures[3].value, amount(d.netCgstPayable));
  EXPECT_EQ(p.figures[6].value, amount(d.netTaxPayable));
  // Output tax is what the sales carry; the purchase's integrated credit pays for it first.
  const Gstr3BSetOff setOff = ReportEngine::setOffCredit({d.outwardIgst, d.outwardCgst, d.outwardSgst},
                                                         {d.itcIgst, d.itcCgst, d.itcSgst});
  // The set-off is worked out a second time from the report's own output tax and credit, which
  // ties the payable and carried-forward figures to that one rule.
  EXPECT_DOUBLE_EQ(d.netCgstPayable, setOff.payable.cgst);
  EXPECT_DOUBLE_EQ(d.itcCarriedForwardIgst, setOff.carriedForward.igst);

  // Here the name has no space before the B. The page must still have a second table, with no rows
  // for the empty month.
  const GstReturnPage none = page("GSTR 3B", empty);
  EXPECT_EQ(none.tables[1].rowCount, 0);
  for (const ReportFigure& f : none.figures) EXPECT_EQ(f.value, "₹ 0.00");
}

TEST_F(GstReturnPageTest, TheRowOf31AIsTheWorkbooksRowFive) {
  const ReportInputs in = company.inputs(march, clock);
  const GstReturnPage p = page("GSTR 3 B", march);
  QTemporaryDir dir;
  const QString path = dir.filePath("g.xlsx");
  {
    // The inner block ends the workbook's life after commit(), before the same path is opened for
    // reading.
    XlsxWorkbook book(path);
    fillReportWorkbook("GSTR 3 B", in, QDateTime(), book);
    book.commit();
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto sheets = xlsx_reader::readWorkbook(file.readAll());
  const xlsx_reader::Sheet& s31 = sheets.at(0);
  ASSERT_EQ(s31.name, "3.1 Report");
  QStringList workbookRow{s31.at(5, 1)->text};
  // The workbook keeps plain numbers where the page keeps text, so each cell goes through amount()
  // before the two rows are compared.
  for (int column = 2; column <= 6; ++column) workbookRow << amount(s31.at(5, column)->number);
  EXPECT_EQ(p.tables[0].rowAt(0), workbookRow);
}

TEST_F(GstReturnPageTest, Gstr9NamesItsFinancialYearAndShowsHsnTablesOnlyWhenFilled) {
  const GstReturnPage p = page("GSTR 9", march);
  // March 2026 still belongs to the year begun in April 2025, as does the empty month of July
  // 2025; April 2026 below opens the next one.
  EXPECT_EQ(p.bannerBadge, "FY 2025-2026");
  EXPECT_TRUE(p.bannerLine.endsWith("GSTIN: 27AAAAA1234A1Z5"));
  EXPECT_EQ(titles(p).size(), 5);
  EXPECT_TRUE(titles(p).contains("Table 17: HSN Summary of Outward Supplies"));
  EXPECT_TRUE(titles(p).contains("Table 18: HSN Summary of Inward Supplies"));
  const ReportTableSpec& t4 = p.tables[0];
  const Gstr9ReportData g = report_data::periodGstr9(company.inputs(march, clock));
  // 4I shows the credit notes as they are, 4M the same amounts taken off.
  EXPECT_EQ(t4.rowAt(4)[1], amount(g.creditNoteTaxableValue));
  EXPECT_EQ(t4.rowAt(5)[1], amount(-g.creditNoteTaxableValue));
  EXPECT_EQ(p.tables[1].rowAt(0).mid(2), QStringList({"-", "-", "-", "-"}));

  EXPECT_EQ(page("GSTR 9", ReportDateFilter::customMonth(2026, 4)).bannerBadge, "FY 2026-2027");
  const GstReturnPage none = page("GSTR 9", empty);
  // Without supplies the two HSN tables are left out, which takes the five titles down to three.
  EXPECT_EQ(titles(none).size(), 3);
  EXPECT_EQ(none.bannerBadge, "FY 2025-2026");
}

// ---- On screen --------------------------------------------------------------------------

class GstReturnViewTest : public StateTest {
 protected:
  fixture::Company company;
  // Replaced on each open(): make_unique finishes the new screen before the old one is destroyed,
  // and widget pointers taken from the old one are dead afterwards.
  std::unique_ptr<ReportsScreen> screen;

  // The clock is set and the company stored before loadedState() runs, so the state is loaded from
  // a filled store at the fixed time.
  void SetUp() override {
    theme::apply();
    clock.set(QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch());
    storeCompany(store, company);
    loadedState();
  }

  // Opens the report and returns its GST view, or null if there is none, which the caller has to
  // check. When the screen is not in its desktop layout, the report is selected in a second step
  // and waited for again. EXPECT is used because GoogleTest's fatal ASSERT macros need a function
  // returning void.
  QWidget* open(const QString& report, int width) {
    ReportsScreen::Hooks hooks;
    hooks.clock = &clock;
    hooks.runAction = [this](ReportAction a, const QString&, const ReportDateFilter&) { ran.push_back(a); };
    screen = std::make_unique<ReportsScreen>(*state, report, [] {}, hooks);
    screen->resize(width, 1400);
    screen->show();
    EXPECT_TRUE(waitForReports(screen.get()));
    if (!screen->isDesktop()) {
      screen->selectReport(report);
      EXPECT_TRUE(waitForReports(screen.get()));
    }
    return screen->findChild<QWidget*>("reports:gstReturn");
  }

  void shoot(const QString& name) {
    QDir().mkpath(outputDir() + "/reports");
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const QImage image = screen->grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(outputDir() + "/reports/" + name + ".png");
  }

  // Keeps growing over the screens opened in one test, so the checks look at its end and not at
  // its exact size.
  std::vector<ReportAction> ran;
};

TEST_F(GstReturnViewTest, TheFourViewsAtWideAndNarrowWidths) {
  struct Case {
    const char* report;
    const char* file;
    int tables;
  };
  const Case cases[] = {{"GSTR 1", "gstr1", 1}, {"GSTR 2", "gstr2", 2}, {"GSTR 3 B", "gstr3b", 4}, {"GSTR 9", "gstr9", 5}};
  for (const Case& c : cases) {
    // 749 lies one pixel under the 750 at which the expectations below switch layout.
    for (const int width : {1000, 749}) {
      SCOPED_TRACE(std::string(c.report) + " at " + std::to_string(width));
      QWidget* view = open(c.report, width);
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->property("report").toString(), c.report);
      const auto tiles = view->findChildren<KeyFigureTile*>();
      EXPECT_GE(tiles.size(), 4);
      EXPECT_EQ(int(view->findChildren<ReportCardTable*>().size()), c.tables);
      // Wide: the export button sits beside the texts; narrow: under them, across the width.
      QPushButton* exportButton = view->findChild<QPushButton*>("reports:gstExport");
      ASSERT_NE(exportButton, nullptr);
      QWidget* holder = exportButton->parentWidget();
      if (width >= 750) {
        EXPECT_LT(exportButton->width(), holder->width() / 2);
      } else {
        EXPECT_GT(exportButton->width(), holder->width() / 3);
      }
      if (QString(c.report) == "GSTR 1") {
        QPushButton* share = view->findChild<QPushButton*>("reports:gstShare");
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(share->text(), width >= 750 ? "Share with CA (WhatsApp)" : "Share with CA");
        share->click();
        exportButton->click();
        // Two clicks must have been recorded before size() - 2 is computed, since the unsigned
        // subtraction would wrap on a shorter list. Share was clicked first, so it is the last but
        // one.
        ASSERT_GE(ran.size(), 2u);
        EXPECT_EQ(ran[ran.size() - 2], ReportAction::shareWithCa);
        EXPECT_EQ(ran.back(), ReportAction::spreadsheet);
      }
      if (QString(c.report) == "GSTR 9") {
        auto* badge = view->findChild<QLabel*>("reports:gstBadge");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->text(), "FY 2025-2026");
        EXPECT_EQ(view->findChild<QLabel*>("reports:gstBannerTitle")->text(),
                  width >= 750 ? "Official 13-Sheet GST Portal GSTR-9 Annual Return Utility"
                               : "Official 13-Sheet GST Portal GSTR-9 Utility");
      }
      // Report and width both go into the name, as in gstr1_1000, so no picture overwrites
      // another.
      shoot(QString("%1_%2").arg(c.file).arg(width));
    }
  }
}

}  // namespace
}  // namespace zelk::test
