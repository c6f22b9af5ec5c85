/*
 * Checks the rules behind purchase documents without showing a window: labels, prefixes and
 * titles, totals, payment, save refusals, item linking and row handling. The editor tests write
 * fields straight into the draft or call an editor method, then read the rows, the draft and the
 * totals back. Fields written straight into the draft count only after a call that works the bill
 * out again, such as recalculateAll or setFullyPaid. Several tests go on to build the invoice from
 * the same draft, so that the stored figures are held to the ones the editor showed. Rules with
 * many cases are tables, with the case's name or input in the failure message.
 */
#include "core/billing/bill_lines.h"
#include "screens/purchases/purchase_document_rules.h"
#include "screens/purchases/purchase_draft.h"
#include "screens/purchases/purchase_editor.h"
#include "screens/purchases/purchases_register_rows.h"

#include <QHash>
#include <gtest/gtest.h>

#include <cmath>

namespace zelk::purchase {
namespace {

// The empty catalogue, for tests whose rows stay free text and link to no item.
const std::vector<Item> kNone;

// The sale price is 10 above the purchase price, so a rate shows which of the two was used: an
// item bought at 118 must give "118.00", not "128.00". An empty code leaves itemCode untouched.
Item item(qint64 id, const QString& name, double purchasePrice, double taxRate, const QString& code = {}) {
  Item i;
  i.id = id;
  i.name = name;
  i.purchasePrice = purchasePrice;
  i.salePrice = purchasePrice + 10;
  i.taxRate = taxRate;
  if (!code.isEmpty()) i.itemCode = code;
  return i;
}

// Quantity and rate are text, as typed into the grid. The row is worked out here on its own,
// before it knows the bill's discount or tax setting, so a bill that changes those must be
// recalculated.
billing::BillRowData row(const QString& name, const QString& qty, const QString& rate, double taxRate = 18) {
  billing::BillRowData r;
  r.name = name;
  r.qty = qty;
  r.rate = rate;
  r.taxRate = taxRate;
  r.recalculate();
  return r;
}

TEST(PurchaseRulesTest, PrefixesFollowTheKindAndItsSetting) {
  struct Case {
    const char* label;
    std::optional<const char*> setting;  // of the kind's key; none: not stored
    const char* prefix;
  };
  // A setting that is absent, empty or the word "None" falls back to the kind's default prefix.
  // Any other text is used as it stands, "BILL/" included.
  const Case cases[] = {
      {"Purchase Bills", std::nullopt, "PUR-"},
      {"Purchase Bills", "", "PUR-"},
      {"Purchase Bills", "None", "PUR-"},
      {"Purchase Bills", "BILL/", "BILL/"},
      {"Purchases", std::nullopt, "PUR-"},
      {"Purchase Order", std::nullopt, "PO-"},
      {"Purchase Return", std::nullopt, "DN-"},
      {"Purchase Return/ Dr. Note", std::nullopt, "DN-"},
      {"Purchase Return/ Dr. Note", "RET/", "RET/"},
  };
  for (const Case& c : cases) {
    const InvoiceType kind = kindForLabel(QString::fromLatin1(c.label));
    // The key follows the kind just found, so a label read as the wrong kind shows up as a wrong
    // prefix.
    const QString key = kind == InvoiceType::purchase        ? "prefix_purchase"
                        : kind == InvoiceType::purchaseOrder ? "prefix_purchase_order"
                                                             : "prefix_debit_note";
    // Answers only for the kind's own key. If prefixForKind asked for another one it would get a
    // null string and fall back to the default, and the "BILL/" and "RET/" cases would fail.
    auto lookup = [&](const QString& asked) {
      return asked == key && c.setting ? QString::fromLatin1(*c.setting) : QString();
    };
    EXPECT_EQ(prefixForKind(kind, lookup), QString::fromLatin1(c.prefix)) << c.label;
  }
  // The lower-case label matches no kind and ends up as a plain purchase, not as an order.
  EXPECT_EQ(kindForLabel("purchase order"), InvoiceType::purchase);  // labels compare exactly
}

TEST(PurchaseRulesTest, TitlesFollowTheLabel) {
  // A new bill's title drops the prefix and the leading zeros, so "PUR-001" becomes "#1". A copy
  // is titled by its supplier, and an edited bill shows its number in full.
  EXPECT_EQ(wideTitle("Purchase Bills", EditorMode::create, "", "PUR-001"), "Purchase Bill #1");
  EXPECT_EQ(wideTitle("Purchase Bills", EditorMode::copy, "Ravi Traders", ""), "Ravi Traders");
  EXPECT_EQ(wideTitle("Purchase Bills", EditorMode::edit, "Ravi Traders", "PUR-004"), "Edit Bill (PUR-004)");
  // The short return label is shown as "Debit Note", while the longer label is its own title.
  EXPECT_EQ(wideTitle("Purchase Return", EditorMode::create, "", ""), "Debit Note");
  EXPECT_EQ(wideTitle("Purchase Return/ Dr. Note", EditorMode::create, "", ""), "Purchase Return/ Dr. Note");
  EXPECT_EQ(narrowTitle("Purchase Bills", EditorMode::edit, "PUR-004"), "Edit Bill #PUR-004");
  EXPECT_EQ(narrowTitle("Purchases", EditorMode::create, ""), "Purchases");
}

TEST(PurchaseRulesTest, TotalsEdgeCases) {
  struct Case {
    const char* what;
    double itemsTotal;  // one row of that total with GST included at 18 %
    const char* discountPercent;
    const char* discountAmount;
    const char* freight;
    const char* freightGst;
    bool roundOff;
    bool fullyPaid;
    double grandTotal;
    double roundOffAmount;
    double tax;
    std::optional<QString> paidText;  // what the paid field then holds
  };
  // The GST inside 1180 at 18 %: 1180 / 1.18 = 1000, which leaves 180. Ten per cent off makes it
  // 162 on 900, hence the 1062 below; taxed freight of 100 adds 118 and gives 1298.
  const double tax1180 = 1180 - 1180 / 1.18;
  const Case cases[] = {
      // The tax in two equal heads of whole paise: 2 × 94.16, 2 × 94.16, 2 × 94.15.
      {"half rounds up", 1234.50, "", "", "", "GST@18%", true, false, 1235, 0.50, 188.32, {}},
      {"below half rounds down", 1234.49, "", "", "", "GST@18%", true, false, 1234, -0.49, 188.32,
       {}},
      {"paid keeps its paise", 1234.40, "", "", "", "GST@18%", false, true, 1234.40, 0, 188.30,
       QString("1234.40")},
      // Ten per cent off the taxable value takes ten per cent of its GST with it.
      {"percent of the taxable value", 1180, "10", "", "", "GST@18%", true, false, 1062, 0, tax1180 * 0.9, {}},
      {"freight with its GST", 1180, "", "", "100", "GST@18%", true, false, 1298, 0, tax1180 + 18, {}},
      {"freight without GST", 1180, "", "", "100", "GST@0%", true, false, 1280, 0, tax1180, {}},
      {"discount above the items", 1180, "", "2000", "", "GST@18%", true, false, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    PurchaseEditor editor("Purchase Bills", kNone);
    PurchaseDraft& d = editor.draft();
    d.rows = {row("Sugar", "1", QString::number(c.itemsTotal, 'f', 2))};
    d.discountPercent = c.discountPercent;
    d.discountAmount = c.discountAmount;
    d.freight = c.freight;
    d.freightGstOption = c.freightGst;
    d.roundOffEnabled = c.roundOff;
    // Called with false too, because this call also brings the totals up to date with the fields
    // just written to the draft. No recalculateAll follows before they are read.
    editor.setFullyPaid(c.fullyPaid);
    const billing::BillTotals& t = editor.totals();
    EXPECT_NEAR(t.grandTotal, c.grandTotal, 1e-9) << c.what;
    EXPECT_NEAR(t.roundOff, c.roundOffAmount, 1e-9) << c.what;
    EXPECT_NEAR(t.totalGstAmount, c.tax, 1e-9) << c.what;
    // With round-off disabled the paid text must carry the paise, "1234.40". Were it rounded to
    // 1234, a bill ticked as paid would still owe 0.40.
    if (c.paidText) {
      EXPECT_EQ(d.paid, *c.paidText) << c.what;
      EXPECT_NEAR(t.balanceDue, 0, 1e-9) << c.what;
      const Invoice doc = buildPurchaseInvoice(d, "PUR-001", {}, {});
      EXPECT_EQ(doc.paymentMode, PaymentMode::cash) << c.what;
      EXPECT_DOUBLE_EQ(doc.paidAmount, 1234.40) << c.what;
    }
    // A discount of 2000 on 1180 of goods stops at the value of the goods. The total and the
    // balance end at exactly zero, so the supplier is not shown as owing 820.
    if (c.grandTotal == 0) {
      EXPECT_EQ(t.balanceDue, 0) << c.what;
    }
  }
}

// A discount on the bill lowers the taxable value of every line in proportion, and each line's
// GST falls with it, as in the sale editor and at the counter: the stored tax is the lines' tax.
TEST(PurchaseRulesTest, ABillDiscountLowersTheTaxOfEveryLine) {
  struct Case {
    const char* what;
    std::vector<billing::BillRowData> rows;
    bool includesTax;
    const char* percent;
    const char* amount;
    double discount, taxable, tax, grandTotal;
  };
  // The first two totals come from 161.55 + 19.72 = 181.27, rounded down to 181. In the last, 118
  // and 105 hold 100 of taxable value each; 180 is left after the discount, with 16.20 + 4.50 of
  // tax, and 200.70 rounds up to 201.
  const Case cases[] = {
      // 99.50 at 18 % and 2 × 40.00 at 5 %, 10 % off: 21.91 of tax before the discount.
      // The 17.95 spread in paise (9.95 and 8.00), each line's GST again on what is left:
      // 2 × 8.06 on 89.55 and 2 × 1.80 on 72.00.
      {"mixed rates, 10 % off", {row("Tea", "1", "99.5", 18), row("Sugar", "2", "40", 5)}, false, "10", "", 17.95,
       161.55, 19.72, 181},
      {"the same as an amount", {row("Tea", "1", "99.5", 18), row("Sugar", "2", "40", 5)}, false, "", "17.95", 17.95,
       161.55, 19.72, 181},
      {"prices with tax, mixed rates", {row("Tea", "1", "118", 18), row("Sugar", "1", "105", 5)}, true, "10", "", 20,
       180, 20.7, 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PurchaseEditor editor("Purchase Bills", kNone);
    PurchaseDraft& d = editor.draft();
    d.rows = c.rows;
    d.priceIncludesTax = c.includesTax;
    d.discountPercent = c.percent;
    d.discountAmount = c.amount;
    d.roundOffEnabled = true;
    // The rows were worked out when the table was built, before the discount and the tax setting
    // were known, so their figures are out of date until this call.
    editor.recalculateAll();
    const billing::BillTotals& t = editor.totals();
    EXPECT_NEAR(t.discountAmount, c.discount, 1e-9);
    EXPECT_NEAR(t.totalGstAmount, c.tax, 1e-9);
    EXPECT_DOUBLE_EQ(t.grandTotal, c.grandTotal);

    const Invoice doc = buildPurchaseInvoice(d, "PUR-001", kNone, {});
    EXPECT_NEAR(doc.taxAmount, c.tax, 1e-9);
    // A line's taxable value is taken as its total less its tax. Summing the lines shows that the
    // discount reached them and was not only taken off at the foot of the bill: 89.55 + 72.00 =
    // 161.55 in the first case.
    double lineTax = 0, lineTaxable = 0;
    for (const InvoiceItem& line : doc.items) {
      lineTax += line.taxAmount;
      lineTaxable += line.totalAmount - line.taxAmount;
    }
    EXPECT_NEAR(lineTax, doc.taxAmount, 1e-9);
    EXPECT_NEAR(lineTaxable, c.taxable, 1e-9);
    // The stored header must add up by itself, round-off included: 179.50 - 17.95 + 19.72 - 0.27 =
    // 181.
    EXPECT_NEAR(doc.subtotal - doc.discountAmount + doc.taxAmount + doc.roundOff, doc.grandTotal, 1e-9);
  }
}

TEST(PurchaseRulesTest, PaidFieldFollowsEveryChangeWhilePaidIsTicked) {
  PurchaseEditor editor("Purchase Bills", kNone);
  editor.draft().rows = {row("Sugar", "2", "118")};
  editor.setFullyPaid(true);
  // 2 × 118 = 236, and a whole amount is written without decimals. The later 256.50 has paise and
  // gets both places.
  EXPECT_EQ(editor.draft().paid, "236");
  editor.draft().otherCharges = "20.5";
  // Round-off has to go here, or 236 + 20.50 would be rounded to whole rupees and the paise would
  // not be tested.
  editor.draft().roundOffEnabled = false;
  editor.recalculateAll();
  EXPECT_EQ(editor.draft().paid, "256.50");
  editor.setFullyPaid(false);
  // Unticking puts the field back to "0"; it does not leave the last full amount behind as if it
  // had been typed.
  EXPECT_EQ(editor.draft().paid, "0");
}

// An order takes no money: neither "Paid" nor a payment type makes it paid, and a paid bill
// copied as an order leaves its money behind. What older books stored on an order is kept for
// the save that hands it to the supplier as an advance.
TEST(PurchaseRulesTest, AnOrderIsNeverPaid) {
  PurchaseEditor order("Purchase Order", kNone);
  order.draft().rows = {row("Sugar", "2", "118")};
  // Both ways that would settle a bill are tried on the order, and the paid amount must stay zero
  // in the totals and in the document built from them.
  order.setFullyPaid(true);
  order.choosePaymentType("Cash");
  EXPECT_EQ(order.totals().paidAmount, 0);
  EXPECT_EQ(buildPurchaseInvoice(order.draft(), "PO-1", kNone, {}).paidAmount, 0);

  // The paid bill is made by hand from the order's draft, since the order itself gives no paid
  // document. Its balance is set to zero so that the copy has to work out its own.
  Invoice bill = buildPurchaseInvoice(order.draft(), "PUR-1", kNone, {});
  bill.type = InvoiceType::purchase;
  bill.paidAmount = bill.grandTotal;
  bill.balanceDue = 0;
  PurchaseEditor copy("Purchase Order", kNone);
  copy.open(bill, EditorMode::copy, {}, {}, QDate(2026, 4, 1));
  EXPECT_EQ(copy.totals().paidAmount, 0);
  // With the money left behind, the copy owes the whole 236.
  EXPECT_EQ(copy.totals().balanceDue, bill.grandTotal);

  Invoice older = bill;
  older.type = InvoiceType::purchaseOrder;
  older.paidAmount = 100;
  PurchaseEditor edit("Purchase Order", kNone);
  // The same kind of document with money on it, opened to edit instead of to copy: the mode
  // decides whether the 100 stays.
  edit.open(older, EditorMode::edit, {}, {}, QDate(2026, 4, 1));
  EXPECT_EQ(edit.totals().paidAmount, 100);
}

TEST(PurchaseRulesTest, PaymentModeByPaidAmountAndType) {
  BankAccount main;
  main.id = 1;
  main.accountDisplayName = "Main Bank";
  main.bankName = "HDFC";
  BankAccount reserve;
  reserve.id = 2;
  reserve.accountDisplayName = "Reserve";
  reserve.bankName = "SBI";
  // With this account kept off printed bills, the main one is the fallback when a cheque has no
  // usable account beside it.
  reserve.printDetailsInInvoice = false;
  // Shares its name and bank with the reserve account but has an id that is not on file. The
  // cheque case with it must give the main account, which shows that the chosen account is looked
  // up by id and not by name.
  BankAccount closed = reserve;
  closed.id = 9;
  const std::vector<BankAccount> banks{main, reserve};
  struct Case {
    const char* type;
    double paid;
    double total;
    std::optional<BankAccount> chosen;  // the account shown beside the type
    PaymentMode mode;
    const char* bank;  // the account the money goes into; "" for none
  };
  // Cash with nothing paid on a bill that is owed becomes credit, and credit paid in full becomes
  // cash. These two name no account, even with one chosen. A type that matches an account's
  // display name or bank is a transfer into that account, whatever is chosen beside it. An unknown
  // type goes by the amount alone: 100 of 236 is credit, 236 of 236 is cash.
  const Case cases[] = {
      {"Cash", 100, 236, reserve, PaymentMode::cash, ""},
      {"Cash", 0, 236, {}, PaymentMode::credit, ""},
      {"Cash", 236, 236, {}, PaymentMode::cash, ""},
      {"Credit", 100, 236, reserve, PaymentMode::credit, ""},
      {"Credit", 236, 236, {}, PaymentMode::cash, ""},
      {"Cheque", 100, 236, {}, PaymentMode::cheque, "Main Bank"},  // the account printed on bills
      {"Cheque", 100, 236, reserve, PaymentMode::cheque, "Reserve"},
      {"Cheque", 100, 236, closed, PaymentMode::cheque, "Main Bank"},  // no longer on file
      {"Bank Transfer", 100, 236, reserve, PaymentMode::bankTransfer, "Reserve"},
      {"UPI / QR", 100, 236, reserve, PaymentMode::upi, "Reserve"},
      {"Main Bank", 100, 236, reserve, PaymentMode::bankTransfer, "Main Bank"},  // the type names it
      {"HDFC", 236, 236, {}, PaymentMode::bankTransfer, "Main Bank"},  // by the bank of older bills
      {"Main Bank", 0, 236, {}, PaymentMode::credit, ""},
      {"Closed Bank", 100, 236, {}, PaymentMode::credit, ""},  // no such account: the paid-amount rule
      {"Closed Bank", 236, 236, {}, PaymentMode::cash, ""},
      {"Credit", 0, 0, {}, PaymentMode::credit, ""},
      {"Cheque", 0, 0, {}, PaymentMode::cheque, "Main Bank"},  // a bill of nothing is settled in its type
  };
  for (const Case& c : cases) {
    const PaymentChoice choice = paymentChoice(c.type, c.paid, c.total, banks, c.chosen);
    EXPECT_EQ(choice.mode, c.mode) << c.type << " " << c.paid;
    EXPECT_EQ(choice.bank, QString::fromLatin1(c.bank)) << c.type << " " << c.paid;
    // An account must come back exactly when a bank is expected, so a bank name without its
    // account, or the reverse, fails.
    EXPECT_EQ(choice.account.has_value(), *c.bank != 0) << c.type << " " << c.paid;
  }
}

// The register and the cards name each stored mode as the editor offers it; none reads as another.
TEST(PurchaseRulesTest, EveryStoredModeHasItsOwnNameInTheRegister) {
  struct Case {
    PaymentMode mode;
    const char* table;
    const char* card;
  };
  // The table has short names and the card the full ones, so they differ for UPI and bank
  // transfer. Within each column the five names are distinct.
  const Case cases[] = {{PaymentMode::cash, "Cash", "Cash"},
                        {PaymentMode::upi, "UPI", "UPI / QR"},
                        {PaymentMode::bankTransfer, "Bank", "Bank Transfer"},
                        {PaymentMode::cheque, "Cheque", "Cheque"},
                        {PaymentMode::credit, "Credit", "Credit"}};
  for (const Case& c : cases) {
    EXPECT_EQ(zelk::purchaseTablePaymentType(c.mode).toStdString(), c.table);
    EXPECT_EQ(zelk::purchaseCardPaymentType(c.mode).toStdString(), c.card);
  }
}

TEST(PurchaseRulesTest, LineNameSplitsAndRebuilds) {
  // One stored string holds the name, the description and the serial numbers, parted by line
  // breaks, with the serials in brackets at the end.
  const QString stored = "Cable\nBlack 2 m\n(S/N: A1, A2)";
  const billing::LineNameParts parts = billing::splitLineName(stored);
  EXPECT_EQ(parts.name, "Cable");
  EXPECT_EQ(parts.description, "Black 2 m");
  EXPECT_EQ(parts.serialText, "A1, A2");
  billing::BillRowData r = row(parts.name, "2", "10");
  r.description = parts.description;
  r.serial = parts.serialText;
  // Splitting and rebuilding must give back the same text, or opening a bill and saving it
  // unchanged would alter its lines. The serials are also stored in a field of their own.
  EXPECT_EQ(billing::lineFromRow(r, std::nullopt).itemName, stored);
  EXPECT_EQ(billing::lineFromRow(r, std::nullopt).serialNumbers, "A1, A2");
}

TEST(PurchaseRulesTest, SaveIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    std::vector<billing::BillRowData> rows;
    const char* paid;
    std::optional<QString> message;  // none: the save goes ahead
  };
  // A name of spaces counts as no name. A nameless row is refused only when it carries an amount,
  // so a quantity of 5 without a rate passes. The message counts rows from 1, which makes the
  // second row "Row 2".
  const Case cases[] = {
      {"no named row", {row("", "1", ""), row("  ", "5", "")}, "0", QString("Please add at least one item with a name.")},
      {"a nameless row with a rate", {row("Sugar", "1", "100"), row("", "1", "50")}, "0",
       QString("Row 2 has an amount but no item name.")},
      {"a blank row with only a quantity", {row("Sugar", "1", "1000"), row("", "5", "")}, "0", std::nullopt},
      // Capped at the total when stored; the rest is change.
      {"paid above the total", {row("Sugar", "1", "1000")}, "1200", std::nullopt},
      {"negative paid", {row("Sugar", "1", "1000")}, "-5", QString("Paid: \"-5\" cannot be negative.")},
      {"paid equal to the total", {row("Sugar", "1", "1000")}, "1000", std::nullopt},
  };
  for (const Case& c : cases) {
    PurchaseDraft d;
    d.rows = c.rows;
    d.paid = c.paid;
    // The draft has no supplier and was not worked out by an editor, so the rows and the paid text
    // alone decide these results.
    EXPECT_EQ(saveBlock(d), c.message) << c.what;
  }
}

TEST(PurchaseRulesTest, TypingLinksByNameOrCodeAndDropsAStaleLink) {
  const std::vector<Item> catalogue{item(1, "Sugar", 118, 18, "SUG1"), item(2, "Salt", 20, 5, "ST-9"),
                                    item(3, "Turmeric", 50, 3)};
  PurchaseEditor editor("Purchase Bills", catalogue);
  // typeName returns true only when the text makes a new link. The row then takes the catalogue's
  // spelling and the purchase price, whatever case was typed.
  ASSERT_TRUE(editor.typeName(0, "sugar"));
  EXPECT_EQ(editor.rows()[0].name, "Sugar");
  EXPECT_EQ(editor.rows()[0].rate, "118.00");
  EXPECT_EQ(editor.rows()[0].item->id, 1);
  // Typing the item's own name again keeps the link.
  EXPECT_FALSE(editor.typeName(0, "SUGAR "));
  EXPECT_EQ(editor.rows()[0].item->id, 1);
  // Re-typing over it: the link goes with the first letter that no longer names Sugar.
  editor.typeName(0, "s");
  EXPECT_FALSE(editor.rows()[0].item);
  // The beginning of a name links nothing: "sa" and "sal" leave the row free, and only the whole
  // "salt" links it.
  editor.typeName(0, "sa");
  editor.typeName(0, "sal");
  ASSERT_TRUE(editor.typeName(0, "salt"));
  EXPECT_EQ(editor.rows()[0].item->id, 2);
  // A code links its item.
  ASSERT_TRUE(editor.typeName(1, "st-9"));
  EXPECT_EQ(editor.rows()[1].name, "Salt");
  // A free name stays free and counts.
  EXPECT_FALSE(editor.typeName(1, "Loose rice"));
  EXPECT_FALSE(editor.rows()[1].item);
  EXPECT_EQ(editor.rows()[1].name, "Loose rice");
}

TEST(PurchaseRulesTest, SuggestionsAndTheNewItemOption) {
  const std::vector<Item> catalogue{item(1, "Sugar", 118, 18), item(2, "Brown sugar", 90, 5), item(3, "Salt", 20, 5)};
  // The search trims the text, ignores case and matches anywhere in the name, so "SUG" also finds
  // "Brown sugar". The results are positions in the catalogue, not item ids.
  EXPECT_EQ(itemSuggestions(catalogue, " SUG "), (std::vector<int>{0, 1}));
  EXPECT_EQ(itemSuggestions(catalogue, "").size(), 3u);
  EXPECT_EQ(newItemOptionLabel("  tea "), "+ Add \"tea\" as New Item");
  EXPECT_EQ(newItemOptionLabel(" "), "+ Add New Item");
  // The name is read back out of the option's own label, so the two functions must agree on its
  // wording. The label without a name gives an empty one.
  EXPECT_EQ(newItemOptionName(newItemOptionLabel("  tea ")), "tea");
  EXPECT_EQ(newItemOptionName("+ Add New Item"), "");
}

TEST(PurchaseRulesTest, RowsAreAddedRemovedAndFilled) {
  Item turmeric = item(3, "Turmeric", 0, 3);
  turmeric.salePrice = 150;
  turmeric.mrp = 99.5;
  PurchaseEditor editor("Purchase Bills", {turmeric});
  // A new editor has two blank rows. The first removal leaves one, and the second must not leave
  // the grid empty.
  editor.removeRow(1);
  editor.removeRow(0);
  ASSERT_EQ(editor.rows().size(), 1u);  // the only row becomes a blank one
  EXPECT_FALSE(editor.rows()[0].isNamed());
  editor.selectItem(0, turmeric);
  EXPECT_EQ(editor.rows()[0].rate, "150.00");  // the sale price when there is no purchase price
  EXPECT_EQ(editor.rows()[0].mrp, "99.50");
  EXPECT_EQ(editor.rows()[0].taxRate, 3);
  // The price includes the tax: 150 - 150 / 1.03 = 4.369, half of which rounds to 2.18. Rounding
  // the tax in one piece would give 4.37.
  EXPECT_NEAR(editor.rows()[0].taxAmount, 4.36, 1e-9);  // 2 × 2.18, the heads in paise
  // Items from the item editor fill the free rows one after another, then new rows.
  editor.addNewRow();
  // Returns the index of the row that was filled. Row 0 holds Turmeric, so Tea takes the free row
  // 1, and Coffee finds none free and gets a new row 2.
  EXPECT_EQ(editor.placeCreatedItem(item(7, "Tea", 10, 5)), 1);
  EXPECT_EQ(editor.placeCreatedItem(item(8, "Coffee", 10, 5)), 2);
  EXPECT_EQ(editor.rows().size(), 3u);
}

TEST(PurchaseRulesTest, AddItemResultLandsWhereThePageSays) {
  // Shared by both blocks below, which change its quantity and tax setting as they go, so their
  // order matters.
  AddItemResult result;
  result.name = "Ghee";
  result.qty = 2.5;
  result.rate = 118;
  result.taxRate = 18;
  result.isPriceWithTax = false;  // the page's "Without Tax" on a "With Tax" bill
  {
    PurchaseEditor fresh("Purchase Bills", kNone);
    EXPECT_EQ(fresh.applyAddItemResult(result, std::nullopt), 2);  // two blank rows: a third one
    EXPECT_EQ(fresh.rows()[2].qty, "2.50");
    // The rate is turned into the bill's own way of pricing: 118 without tax on a bill with tax is
    // 118 × 1.18 = 139.24.
    EXPECT_EQ(fresh.rows()[2].rate, "139.24");
    EXPECT_NEAR(fresh.rows()[2].total, 2.5 * 139.24, 1e-9);
  }
  {
    PurchaseEditor single("Purchase Bills", kNone);
    // Brings the two starting rows down to one, the only state here in which a result without a
    // target row reuses a blank row.
    single.removeRow(0);
    result.qty = 1;
    EXPECT_EQ(single.applyAddItemResult(result, std::nullopt), 0);  // the one blank row is reused
    EXPECT_EQ(single.rows()[0].qty, "1");
    EXPECT_NEAR(single.rows()[0].total, 139.24, 1e-9);
    single.setPriceIncludesTax(false);
    result.isPriceWithTax = true;
    // The index makes the result overwrite row 0 instead of looking for a place.
    single.applyAddItemResult(result, 0);  // into the bill's "Without Tax": ÷ 1.18
    EXPECT_EQ(single.rows()[0].rate, "100.00");
    // The row's total includes the tax under either setting, so the rate reads 100 while the total
    // stays 118.
    EXPECT_NEAR(single.rows()[0].total, 118, 1e-9);
  }
}

TEST(PurchaseRulesTest, StartNewGivesTheDraftOfANewBill) {
  PurchaseEditor editor("Purchase Bills", kNone);
  // A reference into the editor, read again after startNew, so the draft has to be reset in place.
  PurchaseDraft& d = editor.draft();
  Party p;
  p.id = 4;
  p.name = "Ravi";
  d.supplier = p;
  d.rows = {row("Sugar", "1", "10"), row("Salt", "1", "10")};
  d.discountAmount = "5";
  d.vehicleNumber = "BR01";
  d.terms = "Own terms";
  d.paid = "7";
  d.number = "PUR-009";
  editor.startNew();
  EXPECT_EQ(d.rows.size(), 2u);
  // The row count was two before the call as well; it is the missing name that shows the old rows
  // are gone.
  EXPECT_FALSE(d.rows[0].isNamed());
  EXPECT_FALSE(d.supplier);
  EXPECT_TRUE(d.discountAmount.isEmpty());
  EXPECT_TRUE(d.number.isEmpty());
  EXPECT_TRUE(d.vehicleNumber.isEmpty());
  EXPECT_TRUE(d.terms.isEmpty());
  EXPECT_EQ(d.paymentType, "Cash");
  // A new bill starts ticked as paid, and with nothing on it the full amount is "0".
  EXPECT_TRUE(d.fullyPaid);
  EXPECT_EQ(d.paid, "0");
}

TEST(PurchaseRulesTest, AddItemPageFigures) {
  struct Case {
    double qty, rate;
    bool withTax;
    double taxRate, subtotal, tax, total;
  };
  // The flag decides what quantity times rate stands for. With tax, 118 is the total and 118 /
  // 1.18 = 100 is the subtotal; without it, 118 is the subtotal and 21.24 is added. At a rate of
  // zero both are the same.
  const Case cases[] = {
      {1, 118, true, 18, 100, 18, 118},
      {1, 118, false, 18, 118, 21.24, 139.24},
      {2, 50, true, 0, 100, 0, 100},
  };
  for (const Case& c : cases) {
    const AddItemFigures f = addItemFigures(c.qty, c.rate, c.withTax, c.taxRate);
    EXPECT_NEAR(f.subtotal, c.subtotal, 1e-9);
    EXPECT_NEAR(f.tax, c.tax, 1e-9);
    EXPECT_NEAR(f.total, c.total, 1e-9);
  }
}

}  // namespace
}  // namespace zelk::purchase
