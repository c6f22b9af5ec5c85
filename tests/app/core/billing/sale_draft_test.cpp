/*
 * Follows a sale bill from the form to the stored document and back. Rows and bill inputs go
 * through recalculateAll, buildSaleInvoice turns the draft into an Invoice, and loadStoredBill
 * works the form's fields out of that Invoice again; the main promise is that a bill reopened and
 * saved unchanged stores the same record. The amounts must be recalculated after the last change
 * to a draft and before the document is built. Other tests cover the checks that can stop a save
 * and how a bill discount lowers each line's tax.
 */
#include "core/billing/sale_draft.h"
#include "core/billing/notes_tags.h"

#include "core/billing/notes_tags.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace billing;

// Both names are the same, so the tests do not depend on which one ends up in the bank tag.
BankAccount account(qint64 id, const char* name) {
  BankAccount a;
  a.id = id;
  a.accountDisplayName = QString::fromUtf8(name);
  a.bankName = QString::fromUtf8(name);
  return a;
}

Item stocked(qint64 id, const char* name, double stock) {
  Item item;
  item.id = id;
  item.name = QString::fromUtf8(name);
  item.stockQuantity = stock;
  return item;
}

// Recalculates at the end, so a row is ready as it is returned. A field changed afterwards, such
// as the tax rate or a discount, counts only after another recalculation; the drafts get it from
// recalculateAll.
BillRowData namedRow(const char* name, const char* qty, const char* rate, const std::optional<Item>& item = {}) {
  BillRowData row;
  row.name = QString::fromUtf8(name);
  row.qty = QString::fromUtf8(qty);
  row.rate = QString::fromUtf8(rate);
  row.item = item;
  row.recalculate();
  return row;
}

TEST(SaleRecord, TheDraftBecomesTheStoredDocument) {
  Party party;
  party.id = 7;
  party.name = QStringLiteral("Ravi Traders");
  party.phone = QStringLiteral("98765");
  party.gstin = QStringLiteral("10AAAAA0000A1Z5");
  party.address = QStringLiteral("Patna");

  SaleDraft draft;
  draft.id = 31;
  draft.numberPrefix = QStringLiteral("INV-");
  draft.number = QStringLiteral(" 012 ");
  draft.selectedParty = party;
  draft.date = QDate(2026, 4, 2);
  draft.notes = QStringLiteral("Paid");
  draft.paymentType = QStringLiteral("Bank: State Bank");
  draft.paymentAccount = account(4, "State Bank");
  draft.isCashSale = true;
  draft.isReceived = true;
  // The 20 points are worth 0.5 each, which gives the 10 rupees of loyalty checked below.
  draft.redeemLoyalty = true;
  draft.redeemPoints = QStringLiteral("20");
  draft.loyaltyRedeemRate = 0.5;
  draft.billDiscountAmount = QStringLiteral("40");
  draft.rows = {namedRow("Pen", "2", "100", stocked(1, "Pen", 10)), namedRow("", "1", "500")};
  // recalculateAll hands back the received amount as an optional; the draft takes it here, after
  // rows and discounts are set, so the bill counts as paid in full at 141.
  draft.received = *recalculateAll(draft.rows, draft.billInputs());

  // The catalogue is empty, so the item id 1 on the stored line can only come from the item the
  // row itself carries.
  const Invoice doc = buildSaleInvoice(draft, {});
  EXPECT_EQ(doc.id, 31);
  EXPECT_EQ(doc.invoiceNumber, "INV-012");
  EXPECT_EQ(doc.partyId, 7);
  EXPECT_EQ(doc.partyName, "Ravi Traders");
  EXPECT_EQ(doc.partyPhone, "98765");
  EXPECT_EQ(doc.partyGstin, "10AAAAA0000A1Z5");
  EXPECT_EQ(doc.billingAddress, "Patna");
  EXPECT_EQ(doc.shippingAddress, "Patna");  // no shipping address: the billing one
  EXPECT_EQ(doc.date, "2026-04-02");
  EXPECT_EQ(doc.discountAmount, 50);  // 40 typed plus 10 of loyalty
  // 200 with 18 % GST is 169.49 taxable; 50 off it leaves 119.49 and its GST, 141 in all. The
  // nameless row adds nothing.
  EXPECT_EQ(doc.grandTotal, 141);
  EXPECT_EQ(doc.paidAmount, 141);
  EXPECT_EQ(doc.balanceDue, 0);
  EXPECT_EQ(doc.paymentMode, PaymentMode::bankTransfer);
  EXPECT_EQ(doc.bankAccountId, 4);
  EXPECT_EQ(doc.notes, "Paid\n[Bank: State Bank]\n[Loyalty Discount: ₹10.00 (20 pts redeemed)]");
  ASSERT_EQ(doc.items.size(), 1u);
  EXPECT_EQ(doc.items[0].itemId, 1);

  // No party, no name and a phone of spaces: the blank values become empty optionals instead of
  // empty strings, and the name falls back by kind.
  SaleDraft walkIn;
  walkIn.rows = {namedRow("Pen", "1", "10")};
  walkIn.phone = QStringLiteral("  ");
  const Invoice credit = buildSaleInvoice(walkIn, {});
  EXPECT_EQ(credit.partyName, "Credit Customer");
  EXPECT_FALSE(credit.partyId);
  EXPECT_FALSE(credit.partyPhone);
  EXPECT_FALSE(credit.notes);  // nothing at all: no notes
  EXPECT_EQ(credit.paymentMode, PaymentMode::credit);
  // An account chosen for a bill that ends up on credit or in cash takes no money and no tag.
  walkIn.paymentAccount = account(4, "State Bank");
  for (const char* type : {"Credit", "Cash"}) {
    walkIn.paymentType = QString::fromLatin1(type);
    walkIn.isCashSale = walkIn.paymentType == QLatin1String("Cash");
    const Invoice unbanked = buildSaleInvoice(walkIn, {});
    EXPECT_FALSE(unbanked.bankAccountId) << type;
    EXPECT_FALSE(unbanked.notes) << type;
  }
}

// Each step clears the problem reported before it, which shows the order: a named item, stock,
// known items, party. No party is set from the start, yet that message comes last. Asking for 5 of
// 5 pens passes, so only a shortfall blocks, and names match whatever their case. A cash sale
// needs no party.
TEST(SaleChecks, MessagesStopTheSaveInOrder) {
  const std::vector<Item> catalogue = {stocked(1, "Pen", 5)};
  const SaleSaveSettings all{true, true, true};
  SaleDraft draft;
  draft.rows = {BillRowData{}, namedRow("  ", "1", "10")};
  EXPECT_EQ(saleSaveBlock(draft, catalogue, all), "Please add at least one item with a name.");

  draft.rows = {namedRow("pen", "6", "10")};
  EXPECT_EQ(saleSaveBlock(draft, catalogue, all),
            "Sale blocked: \"Pen\" has only 5 in stock (required: 6). \"Stop Sale on Negative Stock\" is active.");
  draft.rows = {namedRow("pen", "5", "10"), namedRow(" Marker ", "1", "10")};
  EXPECT_EQ(saleSaveBlock(draft, catalogue, all),
            "Sale blocked: \"Marker\" is not in Items master. \"Block New Items from Txn Form\" is active.");
  // The item check compares names only: a row typed as an item's code is new to it.
  Item coded = catalogue[0];
  coded.itemCode = QStringLiteral("PN-1");
  EXPECT_TRUE(unknownItem({namedRow("pn-1", "1", "10")}, {coded}));
  draft.rows.pop_back();
  EXPECT_EQ(saleSaveBlock(draft, catalogue, all),
            "Sale blocked: Please select a registered party. \"Block New Parties from Txn Form\" is active.");
  draft.isCashSale = true;
  EXPECT_EQ(saleSaveBlock(draft, catalogue, all), std::nullopt);
  draft.isCashSale = false;
  EXPECT_EQ(saleSaveBlock(draft, catalogue, SaleSaveSettings{}), std::nullopt);  // all three off
}

// Rows for the same item are added up before the comparison: 3 and 3 pens pass one by one but need
// 6 of 5 together. A sale and a delivery challan are held to the stock; an estimate and a return
// are not.
TEST(SaleChecks, StockIsCheckedPerItemForKindsThatTakeStockOut) {
  const std::vector<Item> catalogue = {stocked(1, "Pen", 5), stocked(2, "Ink", 0.25)};
  const std::vector<BillRowData> twoRows = {namedRow("Pen", "3", "10"), namedRow("PEN", "3", "10")};
  EXPECT_EQ(stockShortfall(twoRows, InvoiceType::sale, catalogue),
            "Sale blocked: \"Pen\" has only 5 in stock (required: 6). \"Stop Sale on Negative Stock\" is active.");
  EXPECT_TRUE(stockShortfall(twoRows, InvoiceType::deliveryChallan, catalogue));
  EXPECT_FALSE(stockShortfall(twoRows, InvoiceType::estimate, catalogue));
  EXPECT_FALSE(stockShortfall(twoRows, InvoiceType::saleReturn, catalogue));

  // Fractions are shown as they are, and the catalogue's stock counts, not the row's old copy.
  EXPECT_EQ(stockShortfall({namedRow("Ink", "0.5", "10", stocked(2, "Ink", 9))}, InvoiceType::sale, catalogue),
            "Sale blocked: \"Ink\" has only 0.25 in stock (required: 0.5). \"Stop Sale on Negative Stock\" is active.");

  // An edit gets back what the document it replaces took.
  Invoice stored;
  // The replaced sale took 5 pens, so with 0 on the shelf an edit has 0 + 5 to use: 5 pass and 6
  // do not. Without the stored document the same 5 are blocked.
  stored.type = InvoiceType::sale;
  InvoiceItem line;
  line.itemId = 1;
  line.quantity = 5;
  stored.items = {line};
  const std::vector<Item> soldOut = {stocked(1, "Pen", 0)};
  const std::vector<BillRowData> five = {namedRow("Pen", "5", "10")};
  EXPECT_FALSE(stockShortfall(five, InvoiceType::sale, soldOut, &stored));
  EXPECT_TRUE(stockShortfall(five, InvoiceType::sale, soldOut));
  EXPECT_TRUE(stockShortfall({namedRow("Pen", "6", "10")}, InvoiceType::sale, soldOut, &stored));
}

// The stored document of a bill that uses everything the record cannot hold in its own fields.
SaleDraft richDraft() {
  Item pen = stocked(1, "Pen", 50);
  pen.description = QStringLiteral("Blue ink");
  SaleDraft draft;
  draft.id = 12;
  draft.numberPrefix = QStringLiteral("INV-");
  draft.number = QStringLiteral("007");
  draft.partyName = QStringLiteral("Walk-in");
  draft.date = QDate(2026, 3, 1);
  draft.notes = QStringLiteral("Thanks");
  draft.billDescription = QStringLiteral("Diwali order\nsecond shelf");
  draft.vehicle = QStringLiteral("MH12AB1234");
  draft.paymentType = QStringLiteral("Bank: HDFC");
  draft.paymentAccount = account(2, "HDFC");
  draft.isCashSale = true;
  draft.isReceived = true;
  draft.priceIncludesTax = false;
  // With round-off off the total keeps its paise, which the reopening test asserts before it
  // expects loadStoredBill to find the switch off.
  draft.roundOffEnabled = false;
  draft.billDiscountPercent = QStringLiteral("3");
  draft.freight = QStringLiteral("100");
  draft.freightGstOption = QStringLiteral("GST@12%");
  draft.additionalCharges = QStringLiteral("50");
  draft.otherCharges = QStringLiteral("20.5");
  // These rows get discounts and a rate after namedRow has recalculated them, so their own amounts
  // are out of date until recalculateAll runs below.
  BillRowData first = namedRow("Pen", "3", "33.3", pen);
  first.discountPercent = QStringLiteral("7");
  first.serial = QStringLiteral("A1, A2");
  BillRowData second = namedRow("Notebook", "0.25", "81");
  second.discountAmount = QStringLiteral("2.5");
  second.taxRate = 5;
  draft.rows = {first, second};
  draft.received = *recalculateAll(draft.rows, draft.billInputs());
  return draft;
}

// Amounts are compared with EXPECT_EQ, without a tolerance: the same record means the same
// doubles. The size is an ASSERT because the loop indexes both lists, and lines have to match in
// order too.
void expectSameRecord(const Invoice& a, const Invoice& b) {
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.invoiceNumber, b.invoiceNumber);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.partyName, b.partyName);
  EXPECT_EQ(a.date, b.date);
  EXPECT_EQ(a.subtotal, b.subtotal);
  EXPECT_EQ(a.discountAmount, b.discountAmount);
  EXPECT_EQ(a.taxAmount, b.taxAmount);
  EXPECT_EQ(a.roundOff, b.roundOff);
  EXPECT_EQ(a.grandTotal, b.grandTotal);
  EXPECT_EQ(a.paidAmount, b.paidAmount);
  EXPECT_EQ(a.balanceDue, b.balanceDue);
  EXPECT_EQ(a.paymentMode, b.paymentMode);
  EXPECT_EQ(a.notes, b.notes);
  ASSERT_EQ(a.items.size(), b.items.size());
  for (size_t i = 0; i < a.items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.items[i].itemId, b.items[i].itemId);
    EXPECT_EQ(a.items[i].itemName, b.items[i].itemName);
    EXPECT_EQ(a.items[i].quantity, b.items[i].quantity);
    EXPECT_EQ(a.items[i].unitPrice, b.items[i].unitPrice);
    EXPECT_EQ(a.items[i].discount, b.items[i].discount);
    EXPECT_EQ(a.items[i].taxRate, b.items[i].taxRate);
    EXPECT_EQ(a.items[i].taxAmount, b.items[i].taxAmount);
    EXPECT_EQ(a.items[i].totalAmount, b.items[i].totalAmount);
    EXPECT_EQ(a.items[i].serialNumbers, b.items[i].serialNumbers);
  }
}

// Copies the loaded fields into a fresh draft as an editor would, leaving the percentage empty:
// the 3 % bill discount comes back as an amount in rupees and must still give the same record.
TEST(StoredBill, AReopenedDocumentSavedUnchangedStoresTheSameRecord) {
  Item pen = stocked(1, "Pen", 50);
  pen.description = QStringLiteral("Blue ink");
  const std::vector<Item> catalogue = {pen};
  const SaleDraft draft = richDraft();
  const Invoice stored = buildSaleInvoice(draft, catalogue);
  ASSERT_NE(stored.grandTotal, std::trunc(stored.grandTotal));  // round-off off shows

  const StoredBill loaded = loadStoredBill(stored, catalogue);
  // loadStoredBill is given only the document and the catalogue, so the two switches and the
  // payment type have to be worked out from what the document holds.
  EXPECT_FALSE(loaded.priceIncludesTax);
  EXPECT_FALSE(loaded.roundOffEnabled);
  EXPECT_EQ(loaded.freightGstOption, "GST@12%");
  EXPECT_EQ(loaded.paymentType, "Bank: HDFC");
  EXPECT_EQ(loaded.notes, "Thanks");  // the payment type names the bank; the save tags it again
  // The description and the vehicle come back into their fields, so a second save writes each once.
  EXPECT_EQ(loaded.billDescription, "Diwali order\nsecond shelf");
  EXPECT_EQ(loaded.vehicle, "MH12AB1234");
  EXPECT_EQ(stored.notes->count(QStringLiteral("[Vehicle: ")), 1);

  SaleDraft again;
  again.id = stored.id;
  again.numberPrefix = QStringLiteral("INV-");
  again.number = QStringLiteral("007");
  again.partyName = stored.partyName;
  again.date = QDate(2026, 3, 1);
  again.notes = loaded.notes;
  again.billDescription = loaded.billDescription;
  again.vehicle = loaded.vehicle;
  again.paymentType = loaded.paymentType;
  again.paymentAccount = draft.paymentAccount;  // the editor finds it by the passbook row or the tag
  again.isCashSale = loaded.isCashSale;
  again.isReceived = loaded.isReceived;
  again.received = loaded.received;
  again.priceIncludesTax = loaded.priceIncludesTax;
  again.roundOffEnabled = loaded.roundOffEnabled;
  again.billDiscountAmount = loaded.billDiscountAmount;
  again.freight = loaded.freight;
  again.freightGstOption = loaded.freightGstOption;
  again.additionalCharges = loaded.additionalCharges;
  again.otherCharges = loaded.otherCharges;
  again.rows = loaded.rows;
  // Runs last because billInputs() reads the draft as it stands. The result may be empty, and then
  // the received amount loaded above stays.
  if (const auto received = recalculateAll(again.rows, again.billInputs())) again.received = *received;

  expectSameRecord(buildSaleInvoice(again, catalogue), stored);
}

// The notes field shows what the user wrote: the bank and loyalty tags stay out of it, and a
// save of the reopened bill writes both again as they were.
TEST(StoredBill, TheBankAndLoyaltyTagsStayOutOfTheNotesFieldAndAreWrittenAgain) {
  SaleDraft draft = richDraft();
  draft.billDiscountPercent.clear();
  draft.redeemLoyalty = true;
  draft.redeemPoints = QStringLiteral("20");
  draft.loyaltyRedeemRate = 0.5;
  draft.received = *recalculateAll(draft.rows, draft.billInputs());
  const Invoice stored = buildSaleInvoice(draft, {});
  ASSERT_TRUE(stored.notes->contains(QStringLiteral("[Loyalty Discount: ₹10.00 (20 pts redeemed)]")));

  const StoredBill loaded = loadStoredBill(stored, {});
  EXPECT_EQ(loaded.notes, "Thanks");
  EXPECT_EQ(loaded.paymentType, "Bank: HDFC");

  SaleDraft again = draft;
  // The reopened bill must not redeem the points a second time, so redemption is off. The stored
  // discount returns as a plain amount and the old tag travels through keptLoyaltyTag, from which
  // the save writes it as it was.
  again.redeemLoyalty = false;
  again.redeemPoints.clear();
  again.notes = loaded.notes;
  again.keptLoyaltyTag = loaded.loyaltyTag;
  again.billDiscountAmount = loaded.billDiscountAmount;
  again.rows = loaded.rows;
  recalculateAll(again.rows, again.billInputs());
  const Invoice resaved = buildSaleInvoice(again, {});
  EXPECT_EQ(resaved.notes, stored.notes);
  EXPECT_EQ(billing::readableNotes(*resaved.notes).contains(QLatin1Char('[')), false);
}

// Money received and cash sale are read apart: credit with 500 paid is received but no cash sale.
// UPI with nothing paid reads as Credit, while unpaid cash keeps its type. For a bank transfer the
// tag HDFC wins over the bare mention of ICICI, and without either the type stays Bank Transfer.
TEST(StoredBill, PaymentTypeAndReceivedFollowTheStoredMode) {
  struct Case {
    PaymentMode mode;
    double paid;
    const char* notes;
    const char* type;
    bool cashSale;
  };
  const Case cases[] = {
      {PaymentMode::credit, 500, "", "Credit", false},
      {PaymentMode::upi, 0, "", "Credit", false},
      {PaymentMode::cash, 0, "", "Cash", false},
      {PaymentMode::upi, 100, "", "UPI / QR", true},
      {PaymentMode::cheque, 100, "", "Cheque", true},
      {PaymentMode::bankTransfer, 100, "Bank: ICICI\n[Bank: HDFC]", "Bank: HDFC", true},
      {PaymentMode::bankTransfer, 100, "", "Bank Transfer", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Invoice stored;
    stored.paymentMode = c.mode;
    stored.paidAmount = c.paid;
    // A whole-rupee total gives no sign that round-off was off, so it reads as on in each case.
    stored.grandTotal = 1000;
    stored.notes = QString::fromUtf8(c.notes);
    const StoredBill bill = loadStoredBill(stored, {});
    EXPECT_EQ(bill.paymentType, c.type);
    EXPECT_EQ(bill.isCashSale, c.cashSale);
    EXPECT_EQ(bill.isReceived, c.paid > 0);
    EXPECT_EQ(bill.roundOffEnabled, true);
  }
}

}  // namespace

namespace {

BillRowData taxedRow(const char* qty, const char* rate, double taxRate) {
  BillRowData row = namedRow("Item", qty, rate);
  row.taxRate = taxRate;
  return row;
}

}  // namespace

// A discount on the bill lowers the taxable value of every line in proportion; each line's
// GST falls with it, so the document's tax is its lines' tax and a reopened bill stores the
// same record again.
TEST(BillDiscount, LowersTheTaxableValueOfEveryLineAndTheirTax) {
  // In the first case 10 % of 179.50 is 17.95, split as 9.95 and 8.00. The lines keep 89.55 and
  // 72.00, whose GST is 16.12 and 3.60, so 19.72; 181.27 then rounds to 181. With prices that
  // include tax the discount still comes off the value before tax: 1180 is 1000, less 100 leaves
  // 900, plus 162 gives 1062.
  struct Case {
    const char* what;
    std::vector<BillRowData> rows;
    bool includesTax;
    const char* percent;
    const char* amount;
    double discount, gst, grandTotal;
  };
  const Case cases[] = {
      // The counter's own example: 99.50 at 18 % and 2 × 40.00 at 5 %, 10 % off.
      {"mixed rates, 10 % off", {taxedRow("1", "99.5", 18), taxedRow("2", "40", 5)}, false, "10", "", 17.95, 19.72,
       181},
      {"the same as an amount", {taxedRow("1", "99.5", 18), taxedRow("2", "40", 5)}, false, "", "17.95", 17.95, 19.72,
       181},
      {"prices with tax, 100 off", {taxedRow("1", "1180", 18)}, true, "", "100", 100, 162, 1062},
      {"prices with tax, mixed rates", {taxedRow("1", "118", 18), taxedRow("1", "105", 5)}, true, "10", "", 20, 20.7,
       201},
      {"more than the items are worth", {taxedRow("1", "118", 18)}, true, "", "500", 500, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaleDraft draft;
    draft.partyName = QStringLiteral("Walk-in");
    draft.date = QDate(2026, 3, 1);
    draft.priceIncludesTax = c.includesTax;
    draft.billDiscountPercent = QString::fromLatin1(c.percent);
    draft.billDiscountAmount = QString::fromLatin1(c.amount);
    draft.rows = c.rows;
    BillTotals totals;
    recalculateAll(draft.rows, draft.billInputs(), &totals);
    EXPECT_NEAR(totals.discountAmount, c.discount, 1e-9);
    EXPECT_NEAR(totals.totalGstAmount, c.gst, 1e-9);
    EXPECT_EQ(totals.grandTotal, c.grandTotal);

    const Invoice stored = buildSaleInvoice(draft, {});
    double lineTax = 0, lineTaxable = 0;
    for (const InvoiceItem& line : stored.items) {
      lineTax += line.taxAmount;
      lineTaxable += line.totalAmount - line.taxAmount;
    }
    EXPECT_NEAR(lineTax, stored.taxAmount, 1e-9);
    // The discount is kept in full even when it is larger than the items: 500 off 100 would be
    // −400, but the lines stop at 0.
    EXPECT_NEAR(lineTaxable, std::max(0.0, stored.subtotal - stored.discountAmount), 1e-9);
    // For that bill 100 − 500 cannot add up to a total of 0, so the sum and the reopening are
    // checked only for bills with a total.
    if (!(c.grandTotal > 0)) continue;
    EXPECT_NEAR(stored.subtotal - stored.discountAmount + stored.taxAmount + stored.roundOff, stored.grandTotal, 1e-6);
    const StoredBill loaded = loadStoredBill(stored, {});
    EXPECT_EQ(loaded.priceIncludesTax, c.includesTax);
    SaleDraft again = draft;
    // The discount comes back in rupees, so the percentage is cleared; the loaded 17.95 is then
    // the only source of the discount.
    again.billDiscountPercent.clear();
    again.billDiscountAmount = loaded.billDiscountAmount;
    again.priceIncludesTax = loaded.priceIncludesTax;
    again.rows = loaded.rows;
    recalculateAll(again.rows, again.billInputs());
    expectSameRecord(buildSaleInvoice(again, {}), stored);
  }
}
