#include "services/report_engine.h"

#include "report_fixtures.h"

#include <gtest/gtest.h>

using fixture::docWithLines;
using fixture::Line;
using fixture::taxed;

namespace {

const QString kBiharGstin = "10AAACZ1234B1Z5";  // Bihar


Invoice document(InvoiceType type, std::optional<QString> gstin, std::optional<QString> notes, double taxable) {
  Invoice d = docWithLines({.number = "D-1",
                            .date = "2024-09-02",
                            .party = "Party",
                            .gstin = gstin,
                            .notes = notes,
                            .lines = {taxed(taxable, 18)},
                            .type = type});
  return d;
}

TEST(FilingFigures, CreditTakenBackBeyondThePurchasesIsOwed) {
  // A May with a CGST/SGST sale of 3,600 tax and a debit note taking back 9,000 of credit.
  const std::vector<Invoice> sales = {document(InvoiceType::sale, std::nullopt, std::nullopt, 20000)};
  const std::vector<Invoice> notes = {
      document(InvoiceType::purchaseReturn, "10BBBBB1234C1Z1", std::nullopt, 50000)};
  const Gstr3BReportData r = ReportEngine::calculateGstr3B(kBiharGstin, "05/2024", {}, sales, {}, notes);
  EXPECT_DOUBLE_EQ(r.itcCgst, -4500);
  EXPECT_DOUBLE_EQ(r.netCgstPayable, 1800 + 4500);
  EXPECT_DOUBLE_EQ(r.netSgstPayable, 1800 + 4500);
  EXPECT_DOUBLE_EQ(r.netIgstPayable, 0);
  EXPECT_DOUBLE_EQ(r.netTaxPayable, 12600);
  EXPECT_DOUBLE_EQ(r.itcCarriedForwardCgst, 0);

  // The set-off alone: a reversal under one head is owed there, credit of another head is
  // still used in the law's order.
  const struct {
    TaxHeads output, credit, payable, carried;
  } cases[] = {
      {{0, 1800, 1800}, {0, -4500, -4500}, {0, 6300, 6300}, {0, 0, 0}},
      {{1000, 500, 500}, {-200, 100, 0}, {1200, 400, 500}, {0, 0, 0}},
      {{0, 500, 500}, {2000, -300, 0}, {0, 0, 0}, {700, 0, 0}},
  };
  for (const auto& c : cases) {
    const Gstr3BSetOff s = ReportEngine::setOffCredit(c.output, c.credit);
    EXPECT_DOUBLE_EQ(s.payable.igst, c.payable.igst);
    EXPECT_DOUBLE_EQ(s.payable.cgst, c.payable.cgst);
    EXPECT_DOUBLE_EQ(s.payable.sgst, c.payable.sgst);
    EXPECT_DOUBLE_EQ(s.carriedForward.igst, c.carried.igst);
    EXPECT_DOUBLE_EQ(s.carriedForward.cgst, c.carried.cgst);
    EXPECT_DOUBLE_EQ(s.carriedForward.sgst, c.carried.sgst);
  }
}

TEST(FilingFigures, ZeroRatedNotesLowerTheNilTableOnBothSides) {
  auto nil = [](InvoiceType type, std::optional<QString> gstin, double value) {
    Invoice d = document(type, gstin, std::nullopt, 0);
    d.items[0] = fixture::line({.name = "Rice", .hsn = "1006", .unitPrice = value, .rate = 0, .total = value});
    d.subtotal = d.grandTotal = value;
    d.taxAmount = 0;
    return d;
  };
  const std::vector<Invoice> bills = {nil(InvoiceType::purchase, "10BBBBB1234C1Z1", 1000)};
  const std::vector<Invoice> debitNotes = {nil(InvoiceType::purchaseReturn, "10BBBBB1234C1Z1", 300),
                                           nil(InvoiceType::purchaseReturn, std::nullopt, 100)};
  const Gstr2DetailedReport r2 =
      ReportEngine::calculateDetailedGstr2(kBiharGstin, "Shree", "Sep", bills, {}, {}, "Bihar", debitNotes);
  EXPECT_TRUE(r2.cdnr.isEmpty()) << "a 0 % note has no tax to take back";
  ASSERT_EQ(r2.exemp.size(), 2);
  EXPECT_DOUBLE_EQ(r2.exemp[1].exempted, 1000 - 300 - 100);

  const std::vector<Invoice> sales = {nil(InvoiceType::sale, "10BBBBB1234C1Z1", 1000)};
  const std::vector<Invoice> creditNotes = {nil(InvoiceType::saleReturn, "10BBBBB1234C1Z1", 300)};
  const Gstr1DetailedReport r1 =
      ReportEngine::calculateDetailedGstr1(kBiharGstin, "Shree", "Sep", sales, "Shree", "Bihar", creditNotes);
  ASSERT_EQ(r1.exemp.size(), 4);
  EXPECT_DOUBLE_EQ(r1.exemp[1].nilRated, 1000 - 300);
}

TEST(FilingFigures, HsnRowsWithoutACodeAreDescribedByTheirItem) {
  Invoice sale = docWithLines({.number = "INV-1",
                               .date = "2024-09-02",
                               .lines = {{.name = "Gift Wrap", .unitPrice = 50, .tax = 9, .total = 59},
                                         {.name = "Ribbon", .hsn = " ", .unitPrice = 10, .tax = 1.8, .total = 11.8},
                                         {.name = " ", .unitPrice = 5, .tax = 0.9, .total = 5.9},
                                         {.name = "Widget", .hsn = "8471", .unitPrice = 100, .tax = 18, .total = 118},
                                         {.name = "Gift Wrap", .unitPrice = 50, .tax = 9, .total = 59}}});
  const Gstr1DetailedReport r = ReportEngine::calculateDetailedGstr1(kBiharGstin, "Shree", "Sep", {sale}, "Shree", "Bihar");
  ASSERT_EQ(r.hsnB2c.size(), 4);
  const struct {
    const char* code;
    const char* description;
    double taxable;
  } rows[] = {{"", "Gift Wrap", 100}, {"", "Ribbon", 10}, {"", "Other", 5}, {"8471", "", 100}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.hsnB2c[i].hsnCode.value_or("").trimmed(), rows[i].code);
    EXPECT_EQ(r.hsnB2c[i].description.value_or(""), rows[i].description);
    EXPECT_DOUBLE_EQ(r.hsnB2c[i].taxableValue, rows[i].taxable);
  }
}

}  // namespace
