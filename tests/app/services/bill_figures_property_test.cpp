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

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <random>

// A named namespace: the tests are compiled in unity batches, where anonymous ones meet.
namespace bill_figures {

using printed_totals::Paise;
using return_workbook::columnOf;
using return_workbook::numberAt;
using return_workbook::textAt;

const QString kGstin = QStringLiteral("27ABCDE1234F1Z5");  // the printing company's, in Maharashtra

Paise inPaise(double rupees) { return std::llround(rupees * 100); }

struct Figures {
  Paise taxable = 0, igst = 0, cgst = 0, sgst = 0;
  void add(const billing::LineMoney& m) {
    taxable += inPaise(m.taxable);
    igst += inPaise(m.igst);
    cgst += inPaise(m.cgst);
    sgst += inPaise(m.sgst);
  }
  void add(const Figures& f) {
    taxable += f.taxable;
    igst += f.igst;
    cgst += f.cgst;
    sgst += f.sgst;
  }
  bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Figures& f) {
  return out << "taxable " << f.taxable << ", IGST " << f.igst << ", CGST " << f.cgst << ", SGST " << f.sgst;
}

// One bill as the owner makes it in the editor, and what the editor worked out.
struct Made {
  billing::SaleDraft draft;
  billing::BillTotals totals;
  Figures figures;  // the lines after the bill discount and the freight
  bool registered = false;
};

class RandomBills {
 public:
  explicit RandomBills(unsigned seed) : random_(seed) {}

  Made next(int n) {
    Made m;
    billing::SaleDraft& d = m.draft;
    d.number = QString::number(n + 1);
    d.date = QDate(2026, 12, pick(1, 15));
    d.priceIncludesTax = chance(50);
    // Registered in the home state, registered beyond it, or a consumer at home or beyond.
    const int buyer = pick(0, 3);
    m.registered = buyer < 2;
    d.interState = buyer == 1 || buyer == 3;
    d.stateOfSupply = d.interState ? QStringLiteral("Karnataka") : QStringLiteral("Maharashtra");
    // The print finds each line by its name: one word, printed nowhere else.
    static const char* const names[] = {"Basmati", "Cashew", "Diamond", "Bangle", "Ghee", "Cement", "Milk"};
    static const double rates[] = {0, 0.25, 3, 5, 12, 18, 28};
    static const char* const quantities[] = {"1", "2", "0.5", "1.25", "3.333", "7", "12"};
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6};
    std::shuffle(order.begin(), order.end(), random_);
    const int lines = pick(1, 6);
    for (int i = 0; i < lines; ++i) {
      billing::BillRowData row;
      row.name = QString::fromLatin1(names[order[i]]);
      row.qty = QString::fromLatin1(quantities[pick(0, 6)]);
      row.rate = money(pick(100, chance(15) ? 15000000 : 500000));
      row.taxRate = rates[pick(0, 6)];
      if (chance(20)) row.discountAmount = money(pick(1, 2000));
      d.rows.push_back(row);
    }
    if (chance(30)) d.billDiscountAmount = money(pick(1, 30000));
    else if (chance(20)) d.billDiscountPercent = QString::number(pick(1, 150) / 10.0);
    if (chance(35)) {
      static const char* const options[] = {"GST@18%", "GST@12%", "GST@5%"};
      d.freight = money(pick(1000, 90000));
      d.freightGstOption = QString::fromLatin1(options[pick(0, 2)]);
    }
    if (chance(20)) d.otherCharges = money(pick(1, 5000));
    d.roundOffEnabled = chance(60);
    billing::recalculateAll(d.rows, d.billInputs(), &m.totals);
    for (const billing::LineMoney& line : m.totals.lines) m.figures.add(line);
    m.figures.add(m.totals.freight);
    return m;
  }

  // The buyer the draft was made for, as the stored document names it.
  static void nameBuyer(const Made& m, Invoice& doc, int n) {
    doc.partyName = QStringLiteral("Buyer %1").arg(n + 1);
    if (m.registered)
      doc.partyGstin = m.draft.interState ? QStringLiteral("29PQRSX6789K1Z2") : QStringLiteral("27PQRSX6789K1Z2");
  }

 private:
  int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  static QString money(int paise) { return QString::number(paise / 100.0, 'f', 2); }
  std::mt19937 random_;
};

// The editor: every total is the sum of the rows it shows, the heads of a line equal.
void expectEditorAddsUp(const Made& m) {
  const billing::BillTotals& t = m.totals;
  ASSERT_EQ(t.lines.size(), m.draft.rows.size());
  Paise rows = 0, taxable = 0, tax = 0, totals = 0;
  for (const billing::BillRowData& row : m.draft.rows) rows += inPaise(row.money.total());
  for (const billing::LineMoney& line : t.lines) {
    taxable += inPaise(line.taxable);
    tax += inPaise(line.tax());
    totals += inPaise(line.total());
    if (m.draft.interState) {
      EXPECT_EQ(line.cgst + line.sgst, 0);
    } else {
      EXPECT_EQ(inPaise(line.cgst), inPaise(line.sgst)) << "at " << line.rate << " %";
      EXPECT_EQ(line.igst, 0);
    }
    EXPECT_EQ(inPaise(line.taxable) + inPaise(line.tax()), inPaise(line.total()));
  }
  EXPECT_EQ(rows, inPaise(t.itemsTotalAmount));
  EXPECT_EQ(taxable, inPaise(t.itemsSubtotal) - inPaise(t.discountAmount));
  EXPECT_EQ(tax + inPaise(t.freight.tax()), inPaise(t.totalGstAmount));
  EXPECT_EQ(inPaise(t.cgst) + inPaise(t.sgst) + inPaise(t.igst), inPaise(t.totalGstAmount));
  EXPECT_EQ(totals + inPaise(t.freight.total()) + inPaise(t.otherCharges), inPaise(t.rawGrandTotal));
  EXPECT_EQ(inPaise(t.rawGrandTotal) + inPaise(t.roundOff), inPaise(t.grandTotal));
}

// The stored document says what the editor showed.
void expectStoredAsMade(const Made& m, const Invoice& stored) {
  const billing::BillTotals& t = m.totals;
  ASSERT_EQ(stored.items.size(), t.lines.size());
  for (size_t i = 0; i < t.lines.size(); ++i) {
    EXPECT_EQ(inPaise(stored.items[i].taxAmount), inPaise(t.lines[i].tax())) << i;
    EXPECT_EQ(inPaise(stored.items[i].totalAmount), inPaise(t.lines[i].total())) << i;
  }
  EXPECT_EQ(inPaise(stored.subtotal), inPaise(t.itemsSubtotal));
  EXPECT_EQ(inPaise(stored.discountAmount), inPaise(t.totalBillDiscount));
  EXPECT_EQ(inPaise(stored.taxAmount), inPaise(t.totalGstAmount));
  EXPECT_EQ(inPaise(stored.roundOff), inPaise(t.roundOff));
  EXPECT_EQ(inPaise(stored.grandTotal), inPaise(t.grandTotal));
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
  RandomBills random(GetParam());
  DBHelper& helper = DBHelper::instance();
  std::vector<Invoice> stored;
  std::map<QString, Figures> made;  // by document number
  for (int n = 0; n < 14; ++n) {
    const Made m = random.next(n);
    SCOPED_TRACE("bill " + std::to_string(n + 1));
    expectEditorAddsUp(m);

    Invoice doc = billing::buildSaleInvoice(m.draft, {});
    RandomBills::nameBuyer(m, doc, n);
    const qint64 id = helper.createInvoice(doc);
    ASSERT_GT(id, 0);
    const std::vector<Invoice> back = helper.getInvoicesByIds({id});
    ASSERT_EQ(back.size(), 1u);
    expectStoredAsMade(m, back[0]);
    stored.push_back(back[0]);
    made[back[0].invoiceNumber] = m.figures;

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
