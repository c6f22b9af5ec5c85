#include "core/billing/sale_draft.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"

#include "invoice_fixtures.h"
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

// ---- Reading the text layer -------------------------------------------------------------------

// Amounts in paise, as printed (whole rupees where the print drops the decimals).
using Paise = long long;
Paise paise(QString figure) {
  figure.remove(',');
  return std::llround(figure.toDouble() * 100);
}

const QString kFigure = QStringLiteral("-?[\\d,]+(?:\\.\\d+)?");

// The amount printed right after `label` (a sign before or after the currency); none when the
// label is not printed.
std::optional<Paise> labelled(const QString& text, const QString& label) {
  const QRegularExpression re(label + QStringLiteral(":?\\s+(-\\s?)?(?:Rs\\.\\s|INR\\s)?(") + kFigure + u')');
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const Paise value = paise(m.captured(2));
  return m.capturedLength(1) > 0 ? -value : value;
}

// The amounts of the text line that holds `name` (of the next line when the name stands alone):
// those after a currency, or every bare figure for the layouts that print none. With `above`,
// those of the line above it instead (a cell of two lines puts its amount above the others).
std::vector<Paise> amountsAfter(const QStringList& lines, const QRegularExpression& where, bool prefixed,
                                bool above = false) {
  static const QRegularExpression withPrefix(QStringLiteral("(?:Rs\\.|INR)\\s(") + kFigure + u')');
  static const QRegularExpression bare(QStringLiteral("(?<![\\w.%(/-])(") + kFigure + QStringLiteral(")(?![\\w%.])"));
  for (int i = 0; i < lines.size(); ++i) {
    const auto at = where.match(lines[i]);
    if (!at.hasMatch()) continue;
    QString rest = lines[i].mid(at.capturedEnd());
    if (rest.trimmed().isEmpty() && i + 1 < lines.size()) rest = lines[i + 1];
    if (above) rest = i > 0 ? lines[i - 1] : QString();
    std::vector<Paise> out;
    auto it = (prefixed ? withPrefix : bare).globalMatch(rest);
    while (it.hasNext()) out.push_back(paise(it.next().captured(1)));
    return out;
  }
  return {};
}

struct Printed {
  QString text;
  QStringList lines;
  Paise subtotal = -1, discount = 0, tax = 0, freight = 0, charges = 0, roundOff = 0, grandTotal = -1;
};

Printed read(const QByteArray& pdf, const QString& theme) {
  Printed p;
  p.text = squeezed(tools::text(pdf));
  p.lines = p.text.split('\n');
  const QString& t = p.text;
  const bool theme2 = theme == "GST Theme 2";
  p.subtotal = labelled(t, theme2 ? QStringLiteral("Sub Total") : QStringLiteral("Subtotal")).value_or(-1);
  p.discount = std::abs(labelled(t, QStringLiteral("Discount")).value_or(0));
  p.tax = labelled(t, theme2 ? QStringLiteral("Tax Amount") : QStringLiteral("Total (?:GST|Tax \\(GST\\))")).value_or(0);
  p.freight = labelled(t, QStringLiteral("Freight(?: \\([^)]*\\))?")).value_or(0);
  p.charges = p.freight + labelled(t, QStringLiteral("Additional Charge")).value_or(0) +
              labelled(t, QStringLiteral("Other Charges")).value_or(0);
  p.roundOff = labelled(t, QStringLiteral("Round Off")).value_or(0);
  p.grandTotal =
      labelled(t, QStringLiteral("(?:TOTAL AMOUNT|GRAND TOTAL|Grand Total|(?<!Sub )\\bTotal(?= Rs\\.))")).value_or(-1);
  return p;
}

Paise sum(const std::vector<Paise>& v) {
  Paise s = 0;
  for (Paise x : v) s += x;
  return s;
}

// What the document says beside its print, to check the print against itself.
struct Expect {
  bool headsEqual = true;  // new documents; older ones may carry an odd paisa on the central head
  Paise freightTax = 0;    // the GST of the freight, which no line shows
};

// One layout's print of `doc` adds up: the summary to its grand total, the lines to the summary,
// the rate and HSN tables to the tax, and every line's heads are equal.
void expectAddsUp(const Invoice& doc, const QString& theme, const Expect& expect) {
  SCOPED_TRACE(theme.toStdString());
  const Printed p = read(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), doc, theme), theme);
  const std::string shown = p.text.toStdString();
  ASSERT_GE(p.subtotal, 0) << shown;
  ASSERT_GE(p.grandTotal, 0) << shown;
  EXPECT_EQ(p.subtotal - p.discount + p.tax + p.charges + p.roundOff, p.grandTotal) << shown;

  const bool prefixed = theme.startsWith("GST Theme") && !theme.contains("Landscape");
  Paise totals = 0, taxes = 0;
  std::vector<Paise> heads(3, 0);  // CGST, SGST, IGST
  for (const InvoiceItem& line : doc.items) {
    const std::vector<Paise> cells =
        amountsAfter(p.lines, QRegularExpression("\\b" + line.itemName + "\\b"), prefixed);
    ASSERT_FALSE(cells.empty()) << line.itemName.toStdString() << "\n" << shown;
    totals += cells.back();
    if (theme == "GST Theme 1" || theme.contains("Landscape")) {
      ASSERT_GE(cells.size(), 2u) << shown;
      taxes += cells[cells.size() - 2];
    } else if (theme == "GST Theme 4") {
      ASSERT_EQ(cells.size(), 3u) << shown;  // price, taxable value, total
      taxes += cells[2] - cells[1];
    } else if (theme == "GST Theme 2") {
      // Price, discount and amount; the heads over their rates stand a line above.
      ASSERT_EQ(cells.size(), 3u) << shown;
      const std::vector<Paise> lineHeads =
          amountsAfter(p.lines, QRegularExpression("\\b" + line.itemName + "\\b"), true, true);
      ASSERT_TRUE(lineHeads.size() == 1 || lineHeads.size() == 2) << shown;
      if (lineHeads.size() == 2) {
        if (expect.headsEqual) {
          EXPECT_EQ(lineHeads[0], lineHeads[1]) << line.itemName.toStdString() << "\n" << shown;
        }
        heads[0] += lineHeads[0];
        heads[1] += lineHeads[1];
      } else {
        heads[2] += lineHeads[0];
      }
      taxes += sum(lineHeads);
    }
  }
  // The lines hold the items' taxable value after the discount and their GST; the freight's
  // GST is the rest of the tax.
  if (theme == "GST Theme 3" || theme.startsWith("Thermal")) {
    EXPECT_EQ(totals, p.subtotal - p.discount + p.tax - expect.freightTax) << shown;
  } else {
    EXPECT_EQ(totals - taxes, p.subtotal - p.discount) << shown;
    EXPECT_EQ(p.tax - taxes, expect.freightTax) << shown;
  }

  if (theme == "GST Theme 2") {
    // The items table's total row sums its columns.
    const std::vector<Paise> row =
        amountsAfter(p.lines, QRegularExpression(QStringLiteral("^\\s*Total [\\d.]+(?= Rs\\.)")), true);
    ASSERT_GE(row.size(), 3u) << shown;
    EXPECT_EQ(row.back(), totals) << shown;
    if (row.size() == 4) {
      EXPECT_EQ(row[1], heads[0]) << shown;
      EXPECT_EQ(row[2], heads[1]) << shown;
    } else {
      EXPECT_EQ(row[1], heads[2]) << shown;
    }
    // The rate table: a rate's taxable value once (both its heads print it), its heads equal,
    // and the heads add up to the tax.
    static const QRegularExpression rateRow(QStringLiteral("\\b(SGST|CGST|IGST) Rs\\. (") + kFigure +
                                            QStringLiteral(") ([\\d.]+)% Rs\\. (") + kFigure + u')');
    Paise taxable = 0, tax = 0;
    std::map<QString, std::pair<Paise, Paise>> halves;
    for (auto it = rateRow.globalMatch(p.text); it.hasNext();) {
      const auto m = it.next();
      tax += paise(m.captured(4));
      if (m.captured(1) != "SGST") taxable += paise(m.captured(2));
      if (m.captured(1) == "CGST") halves[m.captured(3)].first = paise(m.captured(4));
      if (m.captured(1) == "SGST") halves[m.captured(3)].second = paise(m.captured(4));
    }
    EXPECT_EQ(tax, p.tax) << shown;
    EXPECT_EQ(taxable, p.subtotal - p.discount + (expect.freightTax != 0 ? p.freight : 0)) << shown;
    if (expect.headsEqual) {
      for (const auto& [rate, h] : halves) {
        EXPECT_EQ(h.first, h.second) << rate.toStdString() << "\n" << shown;
      }
    }
  }
  if (theme == "GST Theme 4") {
    // The HSN table (the freight under its SAC): taxable values, heads and their tax.
    static const QRegularExpression hsnRow(QStringLiteral("\\b(?:General|9965) Rs\\. (") + kFigure + QStringLiteral(") Rs\\. (") +
                                           kFigure + QStringLiteral(")(?: Rs\\. (") + kFigure + QStringLiteral("))? Rs\\. (") +
                                           kFigure + u')');
    Paise taxable = 0, tax = 0;
    int rows = 0;
    for (auto it = hsnRow.globalMatch(p.text); it.hasNext();) {
      const auto m = it.next();
      ++rows;
      taxable += paise(m.captured(1));
      tax += paise(m.captured(4));
      if (m.capturedLength(3) > 0) {
        if (expect.headsEqual) {
          EXPECT_EQ(paise(m.captured(2)), paise(m.captured(3))) << shown;
        }
        EXPECT_EQ(paise(m.captured(2)) + paise(m.captured(3)), paise(m.captured(4))) << shown;
      } else {
        EXPECT_EQ(paise(m.captured(2)), paise(m.captured(4))) << shown;
      }
    }
    EXPECT_GE(rows, 1) << shown;
    EXPECT_EQ(tax, p.tax) << shown;
    EXPECT_EQ(taxable, p.subtotal - p.discount + (expect.freightTax != 0 ? p.freight : 0)) << shown;
  }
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
