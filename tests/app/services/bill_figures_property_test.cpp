// Random bills followed from the editor to the return: the editor's totals, the stored
// document, its print and the GSTR-1 workbook each add up to the paisa as they are written, and
// each says the same figures as the one before it.

#include "core/billing/bill_totals.h"
#include "core/billing/sale_draft.h"
#include "core/database/db_helper.h"
#include "services/gstr1_excel_exporter.h"
#include "services/report_engine.h"
#include "utils/money_format.h"

#include "invoice_fixtures.h"
#include "printed_totals_check.h"
#include "return_workbook_check.h"
#include "support/random_bills.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

// A named namespace: the tests are compiled in unity batches, where anonymous ones meet.
namespace bill_figures {

using zelk::test::Figures;
using zelk::test::inPaise;
using zelk::test::Paise;
using return_workbook::columnOf;
using return_workbook::numberAt;
using return_workbook::textAt;

const QString kGstin = QStringLiteral("27ABCDE1234F1Z5");  // the printing company's, in Maharashtra

// The bill as the sale editor holds it, and what the editor worked out.
struct Made {
  billing::SaleDraft draft;
  billing::BillTotals totals;
};

Made make(const zelk::test::RandomBill& b, int n) {
  Made m;
  billing::SaleDraft& d = m.draft;
  d.number = QString::number(n + 1);
  d.date = QDate(2026, 12, 1 + n % 15);
  d.priceIncludesTax = b.priceIncludesTax;
  d.interState = b.interState;
  d.stateOfSupply = b.state();
  d.rows = b.rows;
  d.billDiscountAmount = b.discountAmount;
  d.billDiscountPercent = b.discountPercent;
  d.freight = b.freight;
  d.freightGstOption = b.freightGstOption;
  d.otherCharges = b.otherCharges;
  d.roundOffEnabled = b.roundOff;
  billing::recalculateAll(d.rows, d.billInputs(), &m.totals);
  return m;
}

// The stored document says what the editor showed.
void expectStoredAsMade(const Made& m, const Invoice& stored) {
  zelk::test::expectStoredAsWorkedOut(stored, m.totals);
  EXPECT_EQ(inPaise(stored.subtotal), inPaise(m.totals.itemsSubtotal));
  EXPECT_EQ(inPaise(stored.discountAmount), inPaise(m.totals.totalBillDiscount));
}

class BillFiguresProperty : public invoice_fixtures::PdfInvoiceServiceTest,
                            public ::testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    invoice_fixtures::PdfInvoiceServiceTest::SetUp();
    DBHelper& helper = DBHelper::instance();
    helper.closeDatabase();
    helper.setDocumentsLookup([path = folder_.path()] { return path; });
  }
  void TearDown() override {
    DBHelper::instance().closeDatabase();
    invoice_fixtures::PdfInvoiceServiceTest::TearDown();
  }

 private:
  QTemporaryDir folder_;
};

TEST_P(BillFiguresProperty, EveryTotalIsTheSumOfItsRowsFromTheEditorToTheReturn) {
  const char* const themes[] = {"GST Theme 1", "GST Theme 2", "GST Theme 3", "GST Theme 4",
                                "GST Theme 2 (Landscape)", "Thermal Receipt", "Thermal 2-Inch (58mm)"};
  zelk::test::RandomBills random(GetParam());
  DBHelper& helper = DBHelper::instance();
  std::vector<Invoice> stored;
  std::map<QString, Figures> made;  // by document number
  for (int n = 0; n < 14; ++n) {
    const zelk::test::RandomBill bill = random.next();
    const Made m = make(bill, n);
    SCOPED_TRACE("bill " + std::to_string(n + 1));
    zelk::test::expectEditorAddsUp(m.draft.rows, m.totals, m.draft.interState);

    Invoice doc = billing::buildSaleInvoice(m.draft, {});
    doc.partyName = QStringLiteral("Buyer %1").arg(n + 1);
    if (bill.registered) doc.partyGstin = bill.gstin();
    const qint64 id = helper.createInvoice(doc);
    ASSERT_GT(id, 0);
    const std::vector<Invoice> back = helper.getInvoicesByIds({id});
    ASSERT_EQ(back.size(), 1u);
    expectStoredAsMade(m, back[0]);
    stored.push_back(back[0]);
    made[back[0].invoiceNumber] = zelk::test::billFigures(m.totals);

    const QString theme = QString::fromLatin1(themes[n % std::size(themes)]);
    printed_totals::Expect expect;
    expect.freightTax = inPaise(m.totals.freight.tax());
    printed_totals::expectAddsUp(back[0], theme, expect);
    const printed_totals::Printed printed = printed_totals::read(
        PdfInvoiceService::generateTaxInvoicePdf(invoice_fixtures::shreeTraders(), back[0], theme), theme);
    EXPECT_EQ(printed.grandTotal, inPaise(m.totals.grandTotal)) << theme.toStdString();
  }

  const Gstr1DetailedReport report = ReportEngine::calculateDetailedGstr1(
      kGstin, "Shree Traders", QStringLiteral("12/2026"), stored, "Shree", QStringLiteral("Maharashtra"), {});
  const return_workbook::Written w = return_workbook::write("gstr1", [&](zelk::XlsxWorkbook& b) {
    zelk::Gstr1ExcelExporter::generateGstr1Excel(report, b);
  });
  return_workbook::expectWrittenToThePlace(w.sheets);

  // The list of documents: each document's rows are what its editor worked out, and the total
  // row is the sum of the rows as written.
  const xlsx_reader::Sheet& list = w.sheet("GSTR1 Report");
  const int number = columnOf(list, 9, "Invoice No."), taxable = columnOf(list, 9, "Taxable value");
  const int igst = columnOf(list, 9, "Integrated Tax Amount"), cgst = columnOf(list, 9, "Central Tax Amount");
  const int sgst = columnOf(list, 9, "State/UT Tax Amount");
  std::map<QString, Figures> listed;
  Figures all;
  int row = 11;
  for (; list.at(row, taxable); ++row) {
    const Figures f{inPaise(numberAt(list, row, taxable)), inPaise(numberAt(list, row, igst)),
                    inPaise(numberAt(list, row, cgst)), inPaise(numberAt(list, row, sgst))};
    listed[textAt(list, row, number)].add(f);
    all.add(f);
  }
  EXPECT_EQ(listed, made);
  const Figures totalRow{inPaise(numberAt(list, row + 1, taxable)), inPaise(numberAt(list, row + 1, igst)),
                         inPaise(numberAt(list, row + 1, cgst)), inPaise(numberAt(list, row + 1, sgst))};
  EXPECT_EQ(totalRow, all);

  // The tables: every document once, in the sheet its buyer and rate put it.
  Paise tables = inPaise(return_workbook::columnSum(w.sheet("b2b,sez,de"), 4, "Taxable Value")) +
                 inPaise(return_workbook::columnSum(w.sheet("b2cl"), 4, "Taxable Value")) +
                 inPaise(return_workbook::columnSum(w.sheet("b2cs"), 4, "Taxable Value"));
  const xlsx_reader::Sheet& exemp = w.sheet("exemp");
  for (int r = 5; r <= 8; ++r) tables += inPaise(numberAt(exemp, r, 2));
  EXPECT_EQ(tables, all.taxable);
  const Paise hsn = inPaise(return_workbook::columnSum(w.sheet("hsn(b2b)"), 4, "Taxable Value")) +
                    inPaise(return_workbook::columnSum(w.sheet("hsn(b2c)"), 4, "Taxable Value"));
  EXPECT_EQ(hsn, all.taxable);
  EXPECT_EQ(inPaise(return_workbook::columnSum(w.sheet("itemSummary"), 4, "Taxable Value")), all.taxable);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BillFiguresProperty, ::testing::Values(3u, 11u, 29u, 101u));

}  // namespace bill_figures
