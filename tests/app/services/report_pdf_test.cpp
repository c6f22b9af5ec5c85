/*
 * Tests the report PDF by generating it, then reading its page size, page count and text back with
 * the PDF helpers. orders() builds the input for the tests that print, with the numbers of rows
 * and columns as the parameters that decide page count and orientation. The file name test needs
 * no document.
 */
#include "services/report_pdf.h"

#include "support/pdf_tools.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

namespace tpdf = zelk::test::pdf;

// Needs at least one column, because a row always gets its order number. Rows count from 1, so 200
// rows end at SO-200.
ReportPdfInput orders(int rows, int columns) {
  ReportPdfInput in;
  in.report = "Sale/ Purchase Orders";
  for (int j = 0; j < columns; ++j) in.table.headers << (j == 0 ? QString("Order No") : QString("Amount (₹) %1").arg(j));
  for (int r = 1; r <= rows; ++r) {
    QStringList cells{QString("SO-%1").arg(r)};
    for (int j = 1; j < columns; ++j) cells << "₹ 1,200.00";
    in.table.rows << cells;
  }
  in.kpis = {{"Total Orders", QString::number(rows)}, {"Order Value", "₹ 12,34,567.00"}};
  in.period = ReportDateFilter::customMonth(2026, 3);
  // Replaces the label but keeps the March dates, so the tests can see the label and the dates
  // printed side by side.
  in.period.label = "This Month";
  in.generated = QDateTime(QDate(2026, 3, 20), QTime(9, 30));
  return in;
}

TEST(ReportPdfTest, FileNamesReplaceSpacesAndSlashesAndNameThePeriod) {
  const ReportDateFilter march = ReportDateFilter::customMonth(2026, 3);
  // The slash and the space after it are replaced one for one, which gives the double underscore.
  EXPECT_EQ(ReportPdf::fileName("Sale/ Purchase Orders", march), "Sale__Purchase_Orders_Report_Mar_2026.pdf");
  EXPECT_EQ(ReportPdf::fileName("Sale/ Purchase Order Item", ReportDateFilter::customFinancialYear(2025)),
            "Sale__Purchase_Order_Item_Report_FY_2025-26.pdf");
  EXPECT_EQ(ReportPdf::fileName("GSTR 3 B", ReportDateFilter::allTime()), "GSTR_3_B_Report_All_Time.pdf");
}

TEST(ReportPdfTest, SixColumnsPrintLandscapeOverPagesWithTheHeaderOnEach) {
  const QByteArray pdf = ReportPdf::generate(orders(200, 6));
  const tpdf::Info info = tpdf::info(pdf);
  // A4 in points, with the long side across.
  EXPECT_NEAR(info.pageSize.width(), 841.89, 0.01);
  EXPECT_NEAR(info.pageSize.height(), 595.28, 0.01);
  // An assertion that stops the test, as the checks below need a second page.
  ASSERT_GE(info.pages, 3);
  for (int page = 1; page <= info.pages; ++page) {
    const QString text = tpdf::text(pdf, page, page);
    EXPECT_TRUE(text.contains("Order No")) << page;
    EXPECT_TRUE(text.contains("Amount (Rs.) 5")) << page;
  }
  const QString first = tpdf::text(pdf, 1, 1);
  EXPECT_TRUE(first.contains("My Business"));
  EXPECT_FALSE(first.contains("GSTIN"));
  EXPECT_TRUE(first.contains("Sale/ Purchase Orders Report"));
  EXPECT_TRUE(first.contains("Period: This Month (01/03/2026 - 31/03/2026)")) << first.toStdString();
  EXPECT_TRUE(first.contains("Generated: 20/03/2026 09:30"));
  EXPECT_TRUE(first.contains("Rs. 12,34,567.00"));
  // The title block and key figures come once.
  EXPECT_FALSE(tpdf::text(pdf, 2, 2).contains("Total Orders"));
  const QString all = tpdf::text(pdf);
  EXPECT_TRUE(all.contains("Rs. 1,200.00"));
  // The input writes amounts with the rupee sign; the PDF must show Rs. on all pages.
  EXPECT_FALSE(all.contains(QStringLiteral("₹")));
  EXPECT_TRUE(all.contains("SO-200"));
}

TEST(ReportPdfTest, FiveColumnsPrintPortraitAndAnEmptyTableKeepsItsHeader) {
  ReportPdfInput in = orders(0, 5);
  Business business;
  business.name = "Zelk Traders";
  business.gstin = "27AAAAA1234A1Z5";
  in.business = business;
  // With the key figures gone, "Total Orders" must not appear at all.
  in.kpis.clear();
  const QByteArray pdf = ReportPdf::generate(in);
  const tpdf::Info info = tpdf::info(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.pageSize.width(), 595.28, 0.01);
  EXPECT_NEAR(info.pageSize.height(), 841.89, 0.01);
  const QString text = tpdf::text(pdf);
  EXPECT_TRUE(text.contains("Zelk Traders"));
  EXPECT_TRUE(text.contains("GSTIN: 27AAAAA1234A1Z5"));
  EXPECT_TRUE(text.contains("Order No"));
  EXPECT_FALSE(text.contains("Total Orders"));
}

TEST(ReportPdfTest, NamesInAnIndianScriptAreDrawn) {
  ReportPdfInput in = orders(1, 2);
  in.table.rows[0][0] = QStringLiteral("राम स्टोर्स");
  const QString text = tpdf::text(ReportPdf::generate(in));
  // Looks for the first word of the name, not the whole of it.
  EXPECT_TRUE(text.contains(QStringLiteral("राम"))) << text.toStdString();
}

}  // namespace
}  // namespace zelk
