/*
 * Checks the stock summary from its row functions up to the whole page. Plain item rows are first
 * filtered, sorted and totalled, then written as CSV and PDF and compared with exact text. The
 * screen tests put four items into a real state and open the page with services that record what
 * is saved, printed or refused instead of touching a disk, a printer or a dialog. Current stock
 * comes from the state, so a sale made through it changes what the page lists, and an as-on date
 * works back from there. The window owns the page and is destroyed before the base fixture is torn
 * down.
 */
#include "screens/reports/stock_summary_screen.h"

#include "../../services/party_books.h"
#include "screens/reports/stock_summary_export.h"
#include "screens/reports/stock_summary_rows.h"
#include "support/pdf_tools.h"
#include "support/test_env.h"
#include "widgets/bottom_sheet.h"
#include "widgets/chip.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace zelk::test {
namespace {

// The lower-case keys are filled in by hand, since the row functions get these rows without a
// state to prepare them. The threshold is 5 throughout, and the sale price of 99 differs from the
// purchase prices used, so a value worked out from it would show.
ItemRow row(qint64 id, const QString& name, double stock, double price, const QString& category = "General",
            const QString& code = {}) {
  ItemRow r;
  r.id = id;
  r.name = name;
  r.nameKey = name.toLower();
  r.code = code;
  r.codeKey = code.toLower();
  r.category = category;
  r.categoryKey = category.toLower();
  r.unit = QStringLiteral("Pcs");
  r.stock = stock;
  r.purchasePrice = price;
  r.salePrice = 99;
  r.lowStockThreshold = 5;
  return r;
}

QStringList names(const std::vector<ItemRow>& rows) {
  QStringList out;
  for (const ItemRow& r : rows) out << r.name;
  return out;
}

TEST(StockSummaryRowsTest, FiltersSortsAndCountsTheListedItems) {
  // The state's order is by name; the stock figures sit around the threshold of 5.
  const std::vector<ItemRow> rows = {row(1, "Ink", -2, 4), row(2, "Pen", 0, 10, "Stationery"),
                                     row(3, "Rice", 40, 50, "Grocery", "RC-9"), row(4, "Salt", 10, 0, "grocery"),
                                     row(5, "Tape", 5, 3)};
  // Defaults stand for the untouched page: all items, by name, no category. A case names only what
  // it changes.
  auto q = [](QString search, QString filter = "all", QString sort = "name_asc", std::optional<QString> category = {}) {
    StockSummaryQuery query;
    query.search = search;
    query.stockFilter = filter;
    query.sort = sort;
    query.category = category;
    return query;
  };
  struct Case {
    const char* what;
    StockSummaryQuery query;
    QStringList expected;
  };
  // Low stock means at or below the threshold, in stock means above zero, so Tape with 5 pieces is
  // in both lists. By value Rice has 40 x 50 = 2000, Tape 5 x 3 = 15, Pen and Salt 0, and Ink -2 x
  // 4 = -8. Pen and Salt tie and keep their order by name. An unknown filter lets everything
  // through.
  const std::vector<Case> cases = {
      {"all keeps every item", q(""), {"Ink", "Pen", "Rice", "Salt", "Tape"}},
      {"low stock holds zero, negative and equal stock", q("", "low_stock"), {"Ink", "Pen", "Tape"}},
      {"out of stock holds zero and negative stock", q("", "out_of_stock"), {"Ink", "Pen"}},
      {"in stock", q("", "in_stock"), {"Rice", "Salt", "Tape"}},
      {"the catalogue's dead-stock filter is no choice here", q("", "dead_stock"), {"Ink", "Pen", "Rice", "Salt", "Tape"}},
      {"a code alone finds its item", q("rc-"), {"Rice"}},
      {"category without case", q("", "all", "name_asc", QString("Grocery")), {"Rice", "Salt"}},
      {"stock highest first", q("", "all", "stock_desc"), {"Rice", "Salt", "Tape", "Pen", "Ink"}},
      {"value highest first, negative value last", q("", "all", "value_desc"), {"Rice", "Tape", "Pen", "Salt", "Ink"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(names(stockSummaryRows(rows, c.query)), c.expected);
  }
  // Under "In Stock" the low figure still counts the shown rows at their threshold; a missing
  // purchase price adds nothing to the value.
  const StockSummaryFigures inStock = stockSummaryFigures(stockSummaryRows(rows, q("", "in_stock")));
  EXPECT_EQ(inStock.items, 3);
  // Of Rice 40, Salt 10 and Tape 5 only Tape is at the threshold.
  EXPECT_EQ(inStock.lowStock, 1);
  // 2000 for Rice, 15 for Tape and nothing for Salt, whose price is 0.
  EXPECT_DOUBLE_EQ(inStock.totalValue, 2015);
}

TEST(StockSummaryExportTest, CsvWritesEveryRowFieldByField) {
  const QDateTime now(QDate(2025, 1, 31), QTime(17, 45, 2));
  ItemRow rice = row(1, "Rice, Basmati", 12, 2.5, "Grocery", "RB01");
  rice.unit = "Kg";
  // Each row brings its own trouble: a comma inside a name, quotes with a missing code and
  // negative stock, and a name that a spreadsheet would run as a formula.
  const std::vector<ItemRow> rows = {rice, row(2, "Sugar \"Fine\"", -2, 0), row(3, "=SUM(A1)", 0.25, 8, "Tools")};
  // Texts are quoted, with inner quotes doubled, and a missing code becomes a dash. The apostrophe
  // before =SUM(A1) makes a spreadsheet read it as text. Quantities and prices keep at least one
  // decimal but lose no fraction, as in 12.0 and 0.25, while values have two: 12 x 2.5 gives
  // 30.00. Sugar's -2 x 0 must come out as 0.00 without a minus sign.
  EXPECT_EQ(stockSummaryCsv(rows, now, std::nullopt),
            "Stock Summary Report\n"
            "Generated: 31/01/2025 17:45\n"
            "Total Items: 3\n"
            "\n"
            "Item Name,Item Code,Category,Unit,Stock Qty,Purchase Price,Stock Value\n"
            "\"Rice, Basmati\",\"RB01\",\"Grocery\",\"Kg\",12.0,2.5,30.00\n"
            "\"Sugar \"\"Fine\"\"\",\"-\",\"General\",\"Pcs\",-2.0,0.0,0.00\n"
            "\"'=SUM(A1)\",\"-\",\"Tools\",\"Pcs\",0.25,8.0,2.00\n");
  // Without rows the heading and the column names are still written, and the "As on" line appears
  // only when a day is given.
  EXPECT_EQ(stockSummaryCsv({}, now, QDate(2025, 1, 21)),
            "Stock Summary Report\n"
            "Generated: 31/01/2025 17:45\n"
            "As on 21/01/2025\n"
            "Total Items: 0\n"
            "\n"
            "Item Name,Item Code,Category,Unit,Stock Qty,Purchase Price,Stock Value\n");
  // The saved file's name goes down to the second; the print job's name has only the day.
  EXPECT_EQ(stockSummaryFileName(now, ".csv"), "Stock_Summary_20250131_174502.csv");
  EXPECT_EQ(stockSummaryPrintName(now.date()), "Stock_Summary_20250131.pdf");
}

TEST(StockSummaryExportTest, PdfPrintsTheHeadingFiguresAndTable) {
  const std::vector<ItemRow> rows = {row(1, "Rice", 12, 2.5, "Grocery", "RB01"), row(2, "Ink", -2, 4)};
  const QByteArray document =
      stockSummaryPdf(rows, stockSummaryFigures(rows), std::nullopt, QDate(2025, 1, 31), QDate(2025, 1, 21));
  const pdf::Info info = pdf::info(document);
  EXPECT_EQ(info.pages, 1);
  // A4 is 210 mm wide, which is 595.3 points.
  EXPECT_NEAR(info.pageSize.width(), 595.3, 0.5) << "A4 portrait";
  // The text is read back from the finished document. Runs of spaces and line breaks become single
  // spaces, so a whole table row can be compared as one string.
  const QString text = pdf::text(document).simplified();
  // Only Ink with -2 is low. The valuation is 12 x 2.5 = 30 less 2 x 4 = 8, so 22.00, and a
  // negative amount has its minus before the currency.
  for (const char* expected : {"ZelkBooks Enterprise", "Stock Summary Report", "As on 21/01/2025", "Date: 31/01/2025",
                               "Total Items: 2", "Low Stock Items: 1", "Total Valuation: Rs. 22.00", "Item Name Code Category",
                               "Rice RB01 Grocery 12.0 Pcs Rs. 2.50 Rs. 30.00", "Ink - General -2.0 Pcs Rs. 4.00 -Rs. 8.00"})
    EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();

  Business business;
  business.name = "Sharma Traders";
  // An empty list still gives a document with the business's name and the table's heading row.
  const QByteArray empty = stockSummaryPdf({}, {}, business, QDate(2025, 1, 31), std::nullopt);
  const QString emptyText = pdf::text(empty).simplified();
  EXPECT_TRUE(emptyText.contains("Sharma Traders")) << emptyText.toStdString();
  EXPECT_TRUE(emptyText.contains("Item Name Code Category Stock Qty Price Stock Value"));
  EXPECT_FALSE(emptyText.contains("As on"));
}

class StockSummaryScreenTest : public PartyBooksTest {
 protected:
  std::unique_ptr<QWidget> window;
  // Owned by the window through its layout; it dangles once the window is reset.
  StockSummaryScreen* page = nullptr;
  // What the page named when it refused an output for lack of a right, in order.
  QStringList denied;
  QStringList saved;  // file names
  QString savedCsv;
  QStringList printed;
  // The calendar's answer; empty stands for a cancelled pick.
  std::optional<QDate> pickAnswer;
  // While true, both save services throw, as a full disk would make them.
  bool failSaves = false;
  qint64 pen = 0, ink = 0, rice = 0, salt = 0;

  // The day by the test clock, which the page is given too, so dates counted from it agree with
  // the page's.
  QDate today() const { return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date(); }

  void SetUp() override {
    // Comes first, because the items below are added through the state that it prepares.
    PartyBooksTest::SetUp();
    theme::apply();
    auto add = [this](const QString& name, double stock, double price, const QString& category) {
      Item i;
      i.name = name;
      i.stockQuantity = stock;
      i.lowStockThreshold = 5;
      i.purchasePrice = price;
      i.salePrice = 20;
      i.category = category;
      return state->addItem(i);
    };
    // Worth 0, -8, 2000 and 0, so 1992 in all. Pen and Ink are at or below their threshold of 5.
    pen = add("Pen", 0, 10, "Stationery");
    ink = add("Ink", -2, 4, "General");
    rice = add("Rice", 40, 50, "Grocery");
    // Spelled in lower case on purpose: a filter on "Grocery" has to find it as well.
    salt = add("Salt", 10, 0, "grocery");
    state->addCategory("Grocery");
    state->addCategory("Stationery");
  }
  void TearDown() override {
    // The page was built on the base fixture's state, timers and clock, so it goes before they are
    // torn down.
    window.reset();
    PartyBooksTest::TearDown();
  }

  StockSummaryScreen& open(const QString& initial = {}, int width = 800) {
    window = std::make_unique<QWidget>();
    window->resize(width, 900);
    // A layout constructed with a widget installs itself there, and the window then owns it.
    new QVBoxLayout(window.get());
    window->layout()->setContentsMargins(0, 0, 0, 0);
    window->show();
    StockSummaryScreen::Services services;
    services.timers = &timers;
    services.clock = &clock;
    services.deny = [this](const QString& what) { denied << what; };
    services.saveCsv = [this](const QString& text, const QString& name) {
      // The error's text has to come through to the message shown on the page.
      if (failSaves) throw std::runtime_error("disk full");
      saved << name;
      savedCsv = text;
      return name;
    };
    services.savePdf = [this](const QByteArray&, const QString& name) {
      if (failSaves) throw std::runtime_error("disk full");
      saved << name;
      return name;
    };
    services.pickDate = [this](QWidget*, const QDate&, const QDate& first, const QDate& last) {
      // The page must offer the whole range from 2000 to 2100, whatever day is set at the moment.
      EXPECT_EQ(first, QDate(2000, 1, 1));
      EXPECT_EQ(last, QDate(2100, 1, 1));
      return pickAnswer;
    };
    services.print = [this](QWidget*, const QByteArray& pdf, const QString& job) {
      printed << job;
      EXPECT_FALSE(pdf.isEmpty());
    };
    page = new StockSummaryScreen(*state, services, initial);
    // Adding the page to the layout makes it a child of the window, which from here on deletes it.
    window->layout()->addWidget(page);
    QApplication::processEvents();
    return *page;
  }

  QStringList listed() const { return names(page->rows()); }
  // A chip's text and its active mark sit on an inner button, named after the chip with ":label"
  // added.
  QString chipText(const char* name) const { return page->findChild<QPushButton*>(QString(name) + ":label")->text(); }
  bool chipActive(const char* name) const {
    return page->findChild<QPushButton*>(QString(name) + ":label")->property("active").toBool();
  }
  QString figure(const char* name) const { return page->findChild<QLabel*>(name)->text(); }
  // The newest bar: the one it replaced is still waiting for its deletion.
  QLabel* messageBar() const {
    const auto bars = window->findChildren<QLabel*>("messageBar", Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? nullptr : bars.last();
  }
  double stockOf(qint64 id) const {
    for (const ItemRow& r : page->rows())
      if (r.id == id) return r.stock;
    // NaN equals nothing, so a comparison with an item that is not listed fails instead of passing
    // by chance.
    return std::nan("");
  }

  // Goes through the state like a real sale, so the stock is lowered. With cancel set the invoice
  // is made and then cancelled, which gives the quantity back but keeps the invoice among the
  // documents.
  void sell(qint64 item, double quantity, const QDate& day, bool cancel = false) {
    Invoice sale;
    sale.type = InvoiceType::sale;
    // The running number keeps invoice numbers apart within a test.
    sale.invoiceNumber = "S" + QString::number(++numbers);
    sale.partyName = "Cash";
    sale.date = day.toString(Qt::ISODate);
    InvoiceItem line;
    line.itemId = item;
    line.itemName = "Rice";
    line.quantity = quantity;
    sale.items.push_back(line);
    const qint64 id = state->createInvoice(sale);
    if (cancel) state->cancelInvoice(id);
  }
  int numbers = 0;
};

TEST_F(StockSummaryScreenTest, LowStockOpeningListsFiguresAndClears) {
  // Opened with a filter already set, as by a link that leads straight to the low items.
  StockSummaryScreen& p = open("low_stock");
  EXPECT_EQ(chipText("stock:chipStock"), "Stock - Low Stock");
  EXPECT_TRUE(chipActive("stock:chipStock"));
  EXPECT_TRUE(page->findChild<QToolButton*>("stock:chipStock:clear")->isVisible());
  EXPECT_EQ(listed(), QStringList({"Ink", "Pen"})) << "zero and negative stock are low";
  EXPECT_EQ(figure("stock:figureItems"), "2");
  EXPECT_EQ(figure("stock:figureLow"), "2");
  // Pen adds 0 x 10 and Ink -2 x 4, so the sum is below zero, with the minus before the rupee
  // sign.
  EXPECT_EQ(figure("stock:figureValue"), "-₹ 8.00");
  EXPECT_EQ(chipText("stock:chipCategory"), "Item Category - All");
  EXPECT_FALSE(chipActive("stock:chipStatus"));
  EXPECT_FALSE(page->findChild<QToolButton*>("stock:chipStatus:clear")->isVisible());
  // On the page a whole quantity has no decimals, unlike the CSV, which writes -2.0.
  EXPECT_EQ(stockSummaryQuantityText(-2), "-2");
  EXPECT_EQ(stockSummaryQuantityText(0.25), "0.25") << "a quantity keeps its fraction";
  QApplication::processEvents();
  const QImage shot = window->grab().toImage();
  shot.save(outputDir() + "/stock_summary_low_stock.png");

  page->findChild<QToolButton*>("stock:chipStock:clear")->click();
  EXPECT_EQ(chipText("stock:chipStock"), "Stock - All");
  EXPECT_FALSE(chipActive("stock:chipStock"));
  p.setStockFilter("out_of_stock");
  EXPECT_EQ(listed(), QStringList({"Ink", "Pen"}));
  p.setStockFilter("all");
  EXPECT_EQ(listed(), QStringList({"Ink", "Pen", "Rice", "Salt"}));
  // Rice 40 x 50 = 2000, less 8 for Ink; Pen and Salt add nothing.
  EXPECT_EQ(figure("stock:figureValue"), "₹ 1,992.00");

  // Searching, then the menu's reset: the field stays open and empty.
  p.setSearchMode(true);
  page->findChild<QLineEdit*>("stock:search")->setText("   ");
  EXPECT_EQ(listed().size(), 4) << "only spaces search nothing";
  // The space in front is ignored, so this finds the same as "sa".
  page->findChild<QLineEdit*>("stock:search")->setText(" sa");
  EXPECT_EQ(listed(), QStringList({"Salt"}));
  p.setSort("value_desc");
  // Sets the sort back and empties the search text, but does not leave the search mode.
  p.resetFilters();
  EXPECT_TRUE(p.searchMode());
  EXPECT_TRUE(page->findChild<QLineEdit*>("stock:search")->isVisible());
  EXPECT_EQ(page->findChild<QLineEdit*>("stock:search")->text(), "");
  EXPECT_EQ(p.query().sort, "name_asc");
  EXPECT_EQ(listed().size(), 4);
  page->findChild<QToolButton*>("stock:searchToggle")->click();
  EXPECT_FALSE(p.searchMode());

  p.setStockFilter("all");
  p.setSearchText("zzz");
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_TRUE(page->findChild<QWidget*>("stock:empty")->isVisible());
  // Leaving the search also ends its effect: the items are listed again and the notice for an
  // empty list goes.
  p.setSearchMode(false);
  EXPECT_FALSE(page->findChild<QWidget*>("stock:empty")->isVisible());
}

TEST_F(StockSummaryScreenTest, SheetChoicesApplyAtOnceAndMarkTheExactCategory) {
  StockSummaryScreen& p = open();
  BottomSheet* sheet = p.showFiltersSheet();
  ASSERT_NE(sheet, nullptr);
  // The state holds one category name per spelling; "Grocery" keeps "grocery" items too.
  auto* grocery = sheet->findChild<Chip*>("stockFilters:category:Grocery");
  ASSERT_NE(grocery, nullptr);
  EXPECT_TRUE(sheet->findChild<Chip*>("stockFilters:category:all")->isSelected());
  QTest::mouseClick(grocery, Qt::LeftButton);
  // The list behind the sheet changes with the click itself; no button has to confirm it.
  EXPECT_EQ(listed(), QStringList({"Rice", "Salt"}));
  EXPECT_TRUE(grocery->isSelected());
  EXPECT_FALSE(sheet->findChild<Chip*>("stockFilters:category:all")->isSelected());
  EXPECT_EQ(chipText("stock:chipCategory"), "Item Category - Grocery");
  QTest::mouseClick(sheet->findChild<Chip*>("stockFilters:sort:stock_desc"), Qt::LeftButton);
  EXPECT_EQ(listed(), QStringList({"Rice", "Salt"}));
  QTest::mouseClick(sheet->findChild<Chip*>("stockFilters:stock:in_stock"), Qt::LeftButton);
  EXPECT_EQ(p.query().stockFilter, "in_stock");
  p.setSearchMode(true);
  page->findChild<QLineEdit*>("stock:search")->setText("ri");
  // Clears category, stock filter and sort and closes the sheet. Unlike resetFilters() it keeps
  // the text typed in the search.
  sheet->findChild<QPushButton*>("stockFilters:reset")->click();
  EXPECT_FALSE(p.query().category.has_value());
  EXPECT_EQ(p.query().stockFilter, "all");
  EXPECT_EQ(p.query().sort, "name_asc");
  EXPECT_EQ(p.query().search, "ri") << "the sheet's reset leaves the search";
  // The closed sheet deletes itself later, so that deletion is sent before the window is searched
  // for sheets.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window->findChildren<BottomSheet*>().isEmpty()) << "reset closes the sheet";
}

TEST_F(StockSummaryScreenTest, AsOnDateTakesBackLaterSalesInEveryOutput) {
  // From 40 pieces these sales leave 40 - 4 - 1 = 35, as the cancelled 3 are back in stock.
  sell(rice, 4, today().addDays(-5));
  sell(rice, 3, today().addDays(-3), true);  // cancelled: moved nothing
  sell(rice, 1, today().addDays(-12));       // before the day: stays in
  StockSummaryScreen& p = open();
  EXPECT_DOUBLE_EQ(stockOf(rice), 35);
  // The label shows today's date even while the as-on mode is off.
  EXPECT_EQ(page->findChild<QPushButton*>("stock:asOnLabel")->text(),
            "Show stock as on Date: " + today().toString("dd/MM/yyyy"));

  pickAnswer.reset();
  p.pickAsOnDate();
  EXPECT_FALSE(p.asOnMode()) << "a cancelled pick changes nothing";
  // Ten days back lies between the sales of twelve and of five days ago. Only the later one is
  // taken back: 35 + 4 = 39. The cancelled sale must not be added again, since its pieces were
  // already returned.
  pickAnswer = today().addDays(-10);
  p.pickAsOnDate();
  EXPECT_TRUE(p.asOnMode());
  EXPECT_TRUE(page->findChild<QCheckBox*>("stock:asOnBox")->isChecked());
  EXPECT_DOUBLE_EQ(stockOf(rice), 39) << "the stock before the sale of five days ago";
  // 39 x 50 = 1950, less 8 for Ink.
  EXPECT_EQ(figure("stock:figureValue"), "₹ 1,942.00");
  ASSERT_TRUE(p.exportCsv());
  EXPECT_TRUE(savedCsv.contains("\nAs on " + today().addDays(-10).toString("dd/MM/yyyy") + "\n"));
  // The export uses the stock of the chosen day, not today's 35.
  EXPECT_TRUE(savedCsv.contains("\"Rice\",\"-\",\"Grocery\",\"Pcs\",39.0,50.0,1950.00\n")) << savedCsv.toStdString();
  EXPECT_EQ(messageBar()->text(), "✓ Stock Summary (4 items) exported to Excel successfully!");

  // A sale saved while the page is open shows on the next turn.
  sell(rice, 2, today());
  // Runs the refresh that the page put off to the next turn; before this it would still list the
  // old figures.
  timers.advance(0);
  // The stock is now 33, and taking back both later sales gives 33 + 4 + 2 = 39 again.
  EXPECT_DOUBLE_EQ(stockOf(rice), 39) << "today's sale is after the day";
  // Unticking the box goes back to the current stock without opening the calendar.
  page->findChild<QCheckBox*>("stock:asOnBox")->click();
  EXPECT_FALSE(p.asOnMode());
  EXPECT_DOUBLE_EQ(stockOf(rice), 33);
  ASSERT_TRUE(p.exportCsv());
  EXPECT_FALSE(savedCsv.contains("As on"));
}

TEST_F(StockSummaryScreenTest, OutputsNeedTheShareRightAndReportFailures) {
  StockSummaryScreen& p = open();
  EXPECT_TRUE(p.downloadPdf());
  EXPECT_TRUE(saved.last().startsWith("Stock_Summary_") && saved.last().endsWith(".pdf"));
  EXPECT_EQ(messageBar()->text(), "✓ Stock Summary (4 items) downloaded as PDF successfully!");
  EXPECT_TRUE(p.printPdf());
  EXPECT_EQ(printed, QStringList({"Stock_Summary_" + today().toString("yyyyMMdd") + ".pdf"}));

  failSaves = true;
  // A save that throws ends as a false result and an error bar; the exception does not leave the
  // page.
  EXPECT_FALSE(p.exportCsv());
  ASSERT_NE(messageBar(), nullptr);
  EXPECT_EQ(messageBar()->property("kind").toInt(), int(MessageKind::Error));
  EXPECT_TRUE(messageBar()->text().contains("disk full")) << messageBar()->text().toStdString();
  EXPECT_FALSE(p.downloadPdf());

  SyncUser staff;
  staff.id = 9;
  staff.name = "Ravi";
  staff.role = "Salesman";
  PermissionMap map;
  // Each action of each module is set explicitly, and only "view" is granted: the user may open
  // the page but take nothing out of it.
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  staff.permissions = map;
  // The page is already open, so it has to look at the rights when an output is asked for, not
  // when it is built.
  state->setCurrentUser(staff);
  // Saving works again, so a false result below can only come from the missing right.
  failSaves = false;
  saved.clear();
  EXPECT_FALSE(p.exportCsv());
  EXPECT_FALSE(p.downloadPdf());
  EXPECT_FALSE(p.printPdf());
  // One entry for each refused output, in the order of the calls; the earlier saves and the failed
  // ones added none.
  EXPECT_EQ(denied, QStringList({"Export Stock Summary", "Download Stock Summary", "Print Stock Summary"}));
  EXPECT_TRUE(saved.isEmpty());
}

}  // namespace
}  // namespace zelk::test
