#include "core/billing/sale_draft.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"

#include "invoice_fixtures.h"
#include "printed_totals_check.h"
#include "support/pdf_tools.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// Every printed document adds up as it is printed: its lines' cells, the rate and HSN tables,
// the summary rows and the grand total, read back from the PDF's text layer.
namespace {

namespace tools = zelk::test::pdf;
using namespace invoice_fixtures;
using namespace printed_totals;

struct Row {
  const char* name;  // one word, printed nowhere else
  const char* qty;
  const char* rate;
  double gst;
  const char* lineDiscount = "";  // rupees off the line
};

struct Bill {
  const char* what;
  std::vector<Row> rows;
  bool withTax = true;
  bool interState = false;
  const char* billDiscount = "";
  const char* billDiscountPercent = "";
  const char* freight = "";
  const char* freightGst = "GST@18%";
  const char* other = "";
  bool roundOff = true;
};

const Bill kBills[] = {
    {"two lines with tax, inter-state", {{"Basmati", "1", "1200", 5}, {"Cashew", "1", "300", 18}}, true, true},
    {"two lines with tax, intra-state", {{"Basmati", "1", "1250", 5}, {"Cashew", "1", "100", 18}}, true, false},
    {"every rate, fractions, line and bill discounts, freight",
     {{"Diamond", "0.375", "48999.99", 0.25},
      {"Bangle", "1.25", "7321.45", 3, "15.5"},
      {"Basmati", "2.5", "67.33", 5},
      {"Ghee", "3.333", "512.1", 12},
      {"Cashew", "0.7", "911.11", 18, "3"},
      {"Cement", "7", "389.99", 28},
      {"Milk", "4.5", "56", 0}},
     false, false, "123.45", "", "250", "GST@12%", "17.3"},
    {"every rate with tax, inter-state, a bill discount by percent, freight",
     {{"Diamond", "0.125", "61234.56", 0.25},
      {"Bangle", "2", "4999.99", 3},
      {"Ghee", "1.5", "733.33", 12},
      {"Cement", "11", "401.5", 28, "7.25"},
      {"Milk", "2.25", "61", 0}},
     true, true, "", "7.5", "99.99", "GST@5%"},
    {"lakhs without round-off", {{"Bangle", "3", "133333.33", 3}, {"Cashew", "1.5", "999.99", 18}}, false, false,
     "", "", "", "GST@18%", "", false},
};

const char* const kThemes[] = {"GST Theme 1", "GST Theme 2", "GST Theme 3", "GST Theme 4",
                               "GST Theme 2 (Landscape)", "Thermal Receipt", "Thermal 2-Inch (58mm)"};

Invoice built(const Bill& bill) {
  billing::SaleDraft draft;
  draft.number = QStringLiteral("101");
  draft.date = QDate(2026, 12, 15);
  draft.priceIncludesTax = bill.withTax;
  draft.interState = bill.interState;
  draft.billDiscountAmount = QString::fromLatin1(bill.billDiscount);
  draft.billDiscountPercent = QString::fromLatin1(bill.billDiscountPercent);
  draft.freight = QString::fromLatin1(bill.freight);
  draft.freightGstOption = QString::fromLatin1(bill.freightGst);
  draft.otherCharges = QString::fromLatin1(bill.other);
  draft.roundOffEnabled = bill.roundOff;
  for (const Row& r : bill.rows) {
    billing::BillRowData row;
    row.name = QString::fromLatin1(r.name);
    row.qty = QString::fromLatin1(r.qty);
    row.rate = QString::fromLatin1(r.rate);
    row.taxRate = r.gst;
    row.discountAmount = QString::fromLatin1(r.lineDiscount);
    draft.rows.push_back(row);
  }
  billing::recalculateAll(draft.rows, draft.billInputs());
  Invoice doc = billing::buildSaleInvoice(draft, {});
  doc.partyName = QStringLiteral("Ramesh Kirana Store");
  // The print finds the place of supply from the buyer's GSTIN: another state's, or the seller's.
  doc.partyGstin = bill.interState ? QStringLiteral("29PQRSX6789K1Z2") : QStringLiteral("27PQRSX6789K1Z2");
  return doc;
}

// A document kept before amounts were kept in paise: unrounded line amounts and totals, each
// line priced with tax.
Invoice olderDocument(const std::vector<std::pair<double, double>>& totalsAndRates, bool interState, double grandTotal) {
  Invoice doc = twoLineInvoice();
  doc.partyGstin = interState ? QStringLiteral("29PQRSX6789K1Z2") : QStringLiteral("27PQRSX6789K1Z2");
  doc.notes.reset();
  doc.items.clear();
  const char* const names[] = {"Basmati", "Cashew", "Ghee"};
  for (const auto& [total, rate] : totalsAndRates) {
    InvoiceItem line;
    line.itemName = QString::fromLatin1(names[doc.items.size()]);
    line.unitPrice = total;
    line.taxRate = rate;
    line.totalAmount = total;
    line.taxAmount = total * rate / (100 + rate);
    doc.items.push_back(line);
  }
  totalUp(doc, 0);
  doc.roundOff = grandTotal - doc.grandTotal;
  doc.grandTotal = doc.balanceDue = grandTotal;
  return doc;
}

Expect expectFor(const Bill& bill, bool wholeRupees) {
  Expect e;
  const QString freight = QString::fromLatin1(bill.freight);
  if (!freight.isEmpty()) {
    const double tax =
        billing::moneyFromTaxable(freight.toDouble(), billing::freightGstRate(QString::fromLatin1(bill.freightGst)), bill.interState)
            .tax();
    e.freightTax = std::llround((wholeRupees ? roundToWhole(tax) : tax) * 100);
  }
  return e;
}

class PrintedTotalsTest : public PdfInvoiceServiceTest {};

// Bills made in the editor, printed by every layout, with paise and in whole rupees.
TEST_F(PrintedTotalsTest, EveryLayoutPrintsRowsThatAddUpToItsTotals) {
  for (const bool whole : {false, true}) {
    books.settings["print_amount_decimal"] = whole ? "false" : "true";
    for (const Bill& bill : kBills) {
      const Invoice doc = built(bill);
      for (const char* theme : kThemes) {
        SCOPED_TRACE(std::string(bill.what) + (whole ? " / whole rupees" : " / paise"));
        Expect expect = expectFor(bill, whole);
        // Rupee halves of an odd rupee differ by it.
        expect.headsEqual = !whole;
        expectAddsUp(doc, QString::fromLatin1(theme), expect);
      }
    }
  }
}

// Documents kept before: their unrounded amounts print rounded line by line, the rows add up
// and the paisa they leave against the grand total prints as round-off.
TEST_F(PrintedTotalsTest, OlderDocumentsPrintRowsThatAddUpWithThePaisaInRoundOff) {
  struct Older {
    const char* what;
    std::vector<std::pair<double, double>> lines;
    bool interState;
    double grandTotal;
    const char* expected;  // a row of GST Theme 2 as it now prints
  };
  const Older cases[] = {
      // Taxable 1,142.857… and 254.237… once printed under a sub total of 1,397.09.
      {"INV-001", {{1200, 5}, {300, 18}}, true, 1500, "Sub Total Rs. 1,397.10"},
      // State halves 29.76 and 7.62 once printed under a total of 37.39.
      {"INV-002", {{1250, 5}, {100, 18}}, false, 1350, "Tax Amount Rs. 74.77"},
      // One line of 3,75,350.01 under a grand total of 3,75,350.00.
      {"one line", {{375350.01, 0}}, false, 375350, "Round Off Rs. -0.01"},
  };
  for (const Older& c : cases) {
    SCOPED_TRACE(c.what);
    const Invoice doc = olderDocument(c.lines, c.interState, c.grandTotal);
    for (const char* theme : kThemes) expectAddsUp(doc, QString::fromLatin1(theme), Expect{false, 0});
    const QString text = squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), doc, "GST Theme 2")));
    EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
  }
}

}  // namespace
