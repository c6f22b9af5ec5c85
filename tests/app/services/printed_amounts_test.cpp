#include "services/pdf_invoice_service.h"
#include "services/report_pdf.h"
#include "utils/report_cells.h"

#include "invoice_fixtures.h"
#include "support/pdf_tools.h"

#include <gtest/gtest.h>

namespace {

namespace tools = zelk::test::pdf;
using namespace invoice_fixtures;

class PrintedAmountsTest : public PdfInvoiceServiceTest {};

// A document whose every amount is `value`: one untaxed line, its subtotal, total and balance.
Invoice amountBill(double value, InvoiceType type = InvoiceType::sale) {
  Invoice inv = twoLineInvoice();
  inv.type = type;
  if (type == InvoiceType::sale) {
    inv.items = {line("Steel Almirah", 1, value, 0)};
    totalUp(inv, 0);
  } else {
    inv.items.clear();
    inv.subtotal = inv.grandTotal = inv.paidAmount = value;
    inv.taxAmount = inv.balanceDue = 0;
  }
  return inv;
}

struct AmountTexts {
  double value;
  const char* grouped;
  const char* whole;
  const char* plain;
  const char* plainWhole;
};
const AmountTexts kPrintedAmounts[] = {
    {0, "0.00", "0", "0.00", "0"},
    {999.5, "999.50", "1,000", "999.50", "1000"},
    {1000, "1,000.00", "1,000", "1000.00", "1000"},
    {99999.99, "99,999.99", "1,00,000", "99999.99", "100000"},
    {100000, "1,00,000.00", "1,00,000", "100000.00", "100000"},
    {375350, "3,75,350.00", "3,75,350", "375350.00", "375350"},
    {123456789.99, "12,34,56,789.99", "12,34,56,790", "123456789.99", "123456790"},
    {-375350, "-3,75,350.00", "-3,75,350", "-375350.00", "-375350"},
    {-123456789.99, "-12,34,56,789.99", "-12,34,56,790", "-123456789.99", "-123456790"},
};

struct PrintedLayout {
  const char* theme;
  InvoiceType type;
};
const PrintedLayout kPrintedLayouts[] = {
    {"GST Theme 1", InvoiceType::sale},        {"GST Theme 2", InvoiceType::sale},
    {"GST Theme 3", InvoiceType::sale},        {"GST Theme 4", InvoiceType::sale},
    {"GST Theme 2 (Landscape)", InvoiceType::sale}, {"Thermal Receipt", InvoiceType::sale},
    {"Thermal 2-Inch (58mm)", InvoiceType::sale}, {"GST Theme 2", InvoiceType::paymentIn},
    {"GST Theme 2", InvoiceType::paymentOut},
};

// Every layout prints an amount of a lakh or more in the Indian grouping, in each of the four
// forms the print settings offer, and never doubles a comma.
TEST_F(PrintedAmountsTest, EveryLayoutPrintsLakhsAndCroresInTheIndianGrouping) {
  struct Form {
    const char* name;
    const char* decimals;
    const char* grouping;
    const char* AmountTexts::*expected;
  };
  const Form forms[] = {
      {"grouped with paise", "true", "true", &AmountTexts::grouped},
      {"grouped whole", "false", "true", &AmountTexts::whole},
      {"plain with paise", "true", "false", &AmountTexts::plain},
      {"plain whole", "false", "false", &AmountTexts::plainWhole},
  };
  for (const Form& form : forms) {
    books.settings["print_amount_decimal"] = form.decimals;
    books.settings["print_amount_grouping"] = form.grouping;
    for (const PrintedLayout& layout : kPrintedLayouts) {
      for (const AmountTexts& amount : kPrintedAmounts) {
        // Beyond the default form three amounts show each place of the grouping.
        if (form.expected != &AmountTexts::grouped && amount.value != 999.5 && amount.value != 375350 &&
            amount.value != -123456789.99)
          continue;
        SCOPED_TRACE(std::string(form.name) + " / " + layout.theme + " / " + std::to_string(int(layout.type)) + " / " +
                     amount.grouped);
        const QString text =
            tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), amountBill(amount.value, layout.type), layout.theme));
        EXPECT_TRUE(text.contains(QString::fromLatin1(amount.*form.expected))) << text.toStdString();
        EXPECT_FALSE(text.contains(",,")) << text.toStdString();
        // Below a crore an amount stands on one line with its currency, in every column.
        if (std::abs(amount.value) < 1e7) {
          static const QRegularExpression lonePrefix("(Rs\\.|INR)\\s+(?![-\\d])");
          EXPECT_FALSE(text.contains(lonePrefix)) << text.toStdString();
        }
      }
    }
  }
}

// INV-002's tax of 23.81 has an odd paisa: its halves are 11.91 and 11.90 on every line, head
// and total that prints them, and they add up to the tax printed as its total.
TEST_F(PrintedAmountsTest, TaxHalvesWithAnOddPaisaAddUpToThePrintedTax) {
  Invoice inv = twoLineInvoice();
  inv.invoiceNumber = "INV-002";
  inv.items = {line("Basmati Rice 5kg", 1, 132.28, 18)};
  inv.items[0].taxAmount = 23.81;  // 23.8104 as the editor rounds it
  inv.items[0].totalAmount = 156.09;
  totalUp(inv, 0);
  struct Case {
    const char* theme;
    std::vector<const char*> expected;
  };
  const Case cases[] = {
      // The line's cells hold the half over its rate, so the text layer reads the halves on
      // one line and the rates on the next.
      {"GST Theme 2",
       {"Rs. 11.91 Rs. 11.90\n", "(9.0%) (9.0%)", "SGST Rs. 132.28 9.0% Rs. 11.90", "CGST Rs. 132.28 9.0% Rs. 11.91",
        "Tax Amount Rs. 23.81", "Rs. 11.91 Rs. 11.90 Rs. 156.09"}},
      {"GST Theme 4", {"1006 Rs. 132.28 Rs. 11.91 Rs. 11.90 Rs. 23.81", "Total GST: Rs. 23.81"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    const QString text = squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, c.theme)));
    for (const char* e : c.expected) EXPECT_TRUE(text.contains(e)) << e << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("11.905"));
    EXPECT_EQ(text.count("Rs. 11.90"), text.count("Rs. 11.91")) << "every central half has its state half";
  }
}

// Printed in whole rupees, halves rounded each by itself would read 1 + 1 beside a tax of 1 and
// 12 + 12 beside 23: the halves are split from the tax as printed, the odd rupee on the central.
TEST_F(PrintedAmountsTest, WholeRupeeHalvesAddUpToTheWholeRupeeTax) {
  books.settings["print_amount_decimal"] = "false";
  struct Case {
    const char* what;
    double price, rate;
    const char* theme;
    std::vector<const char*> expected;
  };
  const Case cases[] = {
      {"tax 1.00", 20, 5, "GST Theme 2",
       {"SGST Rs. 20 2.5% Rs. 0", "CGST Rs. 20 2.5% Rs. 1", "Tax Amount Rs. 1", "Rs. 1 Rs. 0 Rs. 21"}},
      {"tax 1.00", 20, 5, "GST Theme 4", {"1006 Rs. 20 Rs. 1 Rs. 0 Rs. 1"}},
      {"tax 22.86", 127, 18, "GST Theme 2",
       {"SGST Rs. 127 9.0% Rs. 11", "CGST Rs. 127 9.0% Rs. 12", "Tax Amount Rs. 23", "Rs. 12 Rs. 11 Rs. 150"}},
      {"tax 22.86", 127, 18, "GST Theme 4", {"1006 Rs. 127 Rs. 12 Rs. 11 Rs. 23"}},
      {"tax 0.40", 8, 5, "GST Theme 2", {"SGST Rs. 8 2.5% Rs. 0", "CGST Rs. 8 2.5% Rs. 0", "Tax Amount Rs. 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " / " + c.theme);
    Invoice inv = twoLineInvoice();
    inv.items = {line("Rock Salt 1kg", 1, c.price, c.rate)};
    totalUp(inv, 0);
    const QString text = squeezed(tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, c.theme)));
    for (const char* e : c.expected) EXPECT_TRUE(text.contains(e)) << e << "\n" << text.toStdString();
  }
}

// The rolls' item lines print a line's rate and amount whole, a crore's among them, in the
// grouping: the 80 mm roll's columns are too narrow for them, so such a line takes two.
TEST_F(PrintedAmountsTest, ThermalItemLinesPrintLakhsAndCroresWhole) {
  struct Case {
    double qty, price;
    const char* rate;
    const char* amount;
  };
  const Case cases[] = {
      {3, 125000.25, "1,25,000.25", "3,75,000.75"},
      {2, 5171000.33, "51,71,000.33", "1,03,42,000.66"},
      {1, 123456789.99, "12,34,56,789.99", "12,34,56,789.99"},
      {1250, 99.5, "99.50", "1,24,375.00"},
  };
  for (const char* theme : {"Thermal Receipt", "Thermal 2-Inch (58mm)"}) {
    Invoice inv = twoLineInvoice();
    inv.items.clear();
    for (const Case& c : cases) inv.items.push_back(line("Steel Almirah", c.qty, c.price, 0));
    totalUp(inv, 0);
    const QString text = tools::text(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), inv, theme));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(theme) + " / " + c.amount);
      // Words of the text layer are whole figures; a figure broken over two lines reads as two.
      const QStringList words = text.split(QRegularExpression("\\s+"));
      EXPECT_TRUE(words.contains(c.rate)) << text.toStdString();
      EXPECT_TRUE(words.contains(c.amount)) << text.toStdString();
    }
  }
}

TEST_F(PrintedAmountsTest, ReportPdfsPrintTheirAmountsInTheIndianGrouping) {
  zelk::ReportPdfInput in;
  in.report = "Sale Report";
  in.table.headers = {"Invoice No", "Amount (₹)"};
  int number = 0;
  for (const AmountTexts& amount : kPrintedAmounts) in.table.rows << QStringList{QString("INV-%1").arg(++number), report_cells::amount(amount.value)};
  in.kpis = {{"Total Sales", report_cells::amount(375350)}};
  const QString text = tools::text(zelk::ReportPdf::generate(in));
  for (const AmountTexts& amount : kPrintedAmounts) EXPECT_TRUE(text.contains(QString("Rs. ") + amount.grouped)) << amount.grouped;
  EXPECT_EQ(text.count("Rs. 3,75,350.00"), 2);
  EXPECT_FALSE(text.contains(",,"));
}

}  // namespace

