/*
 * Pins the rules that turn what the sale form holds into the fields of a document: the kind and
 * number prefix behind a label, the split and join of a number, the party name and the payment
 * mode. The stored settings come in as a lookup function, so the tests can feed them from a map.
 * The tables lean on the fallback cases, where a blank, a missing value or the word None decides
 * the result.
 */
#include "core/billing/sale_document_rules.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace billing;

// The lambda keeps its own copy of the map, so it stays valid after the call. A key that is not
// there gives a null string, which salePrefix treats as no setting.
SettingLookup settings(std::map<QString, QString> values) {
  return [values](const QString& key) {
    const auto found = values.find(key);
    return found == values.end() ? QString() : found->second;
  };
}

TEST(SaleLabels, EachLabelGivesItsKindAndPrefix) {
  struct Case {
    const char* label;
    InvoiceType type;
    const char* settingKey;
    const char* defaultPrefix;
  };
  const Case cases[] = {
      {"Estimate / Quotation", InvoiceType::estimate, "prefix_estimate", "EST-"},
      {"Proforma Invoice", InvoiceType::proforma, "prefix_proforma", "PI-"},
      {"Sale Order", InvoiceType::saleOrder, "prefix_sale_order", "SO-"},
      {"Delivery Challan", InvoiceType::deliveryChallan, "prefix_delivery_challan", "DC-"},
      {"Sale Return / Credit Note", InvoiceType::saleReturn, "prefix_credit_note", "CN-"},
      {"Sale Return", InvoiceType::saleReturn, "prefix_credit_note", "CN-"},
      {"Job Work Out (Challan)", InvoiceType::jobWork, "prefix_job_work", "JWO-"},
      {"Sale Invoice", InvoiceType::sale, "prefix_sale", "INV-"},
      {"Sale Invoices", InvoiceType::sale, "prefix_sale", "INV-"},
      {"estimate / quotation", InvoiceType::sale, "prefix_sale", "INV-"},  // exact match only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString label = QString::fromUtf8(c.label);
    EXPECT_EQ(saleKindForLabel(label), c.type);
    EXPECT_EQ(salePrefix(label, settings({}), std::nullopt), c.defaultPrefix);
    // The word None in the setting does not mean an empty prefix: the kind's default stays.
    EXPECT_EQ(salePrefix(label, settings({{c.settingKey, "None"}}), std::nullopt), c.defaultPrefix);
    EXPECT_EQ(salePrefix(label, settings({{c.settingKey, "X/"}}), std::nullopt), "X/");
  }
  EXPECT_TRUE(isSaleReturnLabel("Sale Return"));
  EXPECT_FALSE(isSaleReturnLabel("Sale Invoice"));
}

// The company's prefix is the one source of a sale's prefix, "no prefix" included; the setting
// stands in only without a company.
TEST(SaleLabels, ASaleTakesTheCompanyPrefix) {
  struct Case {
    const char* label;
    std::optional<QString> company;
    const char* stored;
    const char* prefix;
  };
  // An optional that holds a null string is a company with no prefix and gives an empty one even
  // when the setting says INV-; nullopt is no company at all. The estimate keeps its own default
  // and does not take the company prefix.
  const Case cases[] = {
      {"Sale Invoice", QStringLiteral("ACME-"), "S-", "ACME-"},
      {"Sale Invoices", QStringLiteral("ACME-"), "S-", "ACME-"},
      {"Sale Invoice", QString(), "None", ""},
      {"Sale Invoice", QString(), "INV-", ""},
      {"Sale Invoice", std::nullopt, "S-", "S-"},
      {"Sale Invoice", std::nullopt, "None", "INV-"},
      {"Estimate / Quotation", QStringLiteral("ACME-"), "", "EST-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(salePrefix(c.label, settings({{"prefix_sale", c.stored}}), c.company), c.prefix)
        << c.label << " " << c.stored;
}

TEST(SaleNumbers, SplitsKeepTheNumberWhole) {
  const NumberParts next = splitNextNumber("INV-007", "INV-");
  EXPECT_EQ(next.prefix, "INV-");
  EXPECT_EQ(next.number, "007");
  // 42 does not start with the prefix, so it is kept whole and still gets INV- as its prefix.
  const NumberParts foreign = splitNextNumber("42", "INV-");
  EXPECT_EQ(foreign.prefix, "INV-");
  EXPECT_EQ(foreign.number, "42");

  // The empty candidate has to be passed over: it would match any number and leave INV-007
  // unsplit.
  const NumberParts edited = splitStoredNumber("INV-007", {"", "INV-", "INV-"});
  EXPECT_EQ(edited.prefix, "INV-");
  EXPECT_EQ(edited.number, "007");
  const NumberParts estimate = splitStoredNumber("EST-005", {"INV-", "INV-", "INV-"});
  EXPECT_EQ(estimate.prefix, "");
  EXPECT_EQ(estimate.number, "EST-005");
  EXPECT_EQ(joinNumber(estimate.prefix, " EST-005 "), "EST-005");
}

TEST(SaleParty, NameFallsBackByKind) {
  Party party;
  party.id = 4;
  party.name = QStringLiteral("Ravi Traders");
  EXPECT_EQ(partyNameFor(party, "typed", false), "Ravi Traders");
  EXPECT_EQ(partyNameFor(std::nullopt, "  Walk-in  ", false), "Walk-in");
  EXPECT_EQ(partyNameFor(std::nullopt, "  ", false), "Credit Customer");
  EXPECT_EQ(partyNameFor(std::nullopt, "", true), "Cash Customer");
}

// Credit stays credit even with 500 paid, while Credit (COD) turns to cash once money comes in.
// Outside a cash sale, 0.001 is too little to count as paid, so Cash falls back to credit.
TEST(SalePaymentMode, FollowsTheTypeOnceSomethingIsPaid) {
  struct Case {
    const char* type;
    bool cashSale;
    double paid;
    PaymentMode mode;
  };
  const Case cases[] = {
      {"Credit", true, 500, PaymentMode::credit},
      {"Credit", false, 500, PaymentMode::credit},
      {"Credit (COD)", false, 0, PaymentMode::credit},
      {"Credit (COD)", false, 300, PaymentMode::cash},
      {"Cash", true, 0, PaymentMode::cash},
      {"Cash", false, 0.001, PaymentMode::credit},
      {"UPI / QR", true, 100, PaymentMode::upi},
      {"UPI / Online", true, 100, PaymentMode::upi},
      {"Cheque", false, 100, PaymentMode::cheque},
      {"Bank Transfer", true, 100, PaymentMode::bankTransfer},
      {"Bank: State Bank", true, 100, PaymentMode::bankTransfer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.paid));
    EXPECT_EQ(paymentModeFor(c.type, c.cashSale, c.paid), c.mode);
  }
}

}  // namespace
