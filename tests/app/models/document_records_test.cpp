/*
 * Pins down how invoices and their lines pass between records and stored rows: the key order
 * written, the defaults for absent or null keys, the forms a field accepts and the kinds that make
 * a read throw. Two full sample rows serve the round trip and the copy test, so a change to either
 * row reaches both. An invoice's lines are not part of its row; they are handed to fromMap as a
 * second argument.
 */
#include "models/invoice.h"
#include "models/invoice_item.h"
#include "models/record_read_error.h"

#include "app/models/record_test_support.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The keys stand in the order toMap must write them. Type, payment mode and cancellation differ
// from their fallbacks, so a field that was not read cannot pass by its default. The amounts
// agree: 100 - 5 + 17.1 - 0.1 = 112, and 50 paid leaves 62.
const RowMap kInvoiceRow = {
    {"id", 11},           {"invoiceNumber", "INV-007"}, {"type", "saleReturn"}, {"partyId", 3},
    {"partyName", "Ravi"}, {"partyPhone", "981"},       {"partyGstin", "07AAA"},  {"billingAddress", "Bill"},
    {"shippingAddress", "Ship"}, {"stateOfSupply", "Karnataka"}, {"date", "2024-05-01"}, {"subtotal", 100},     {"discountAmount", 5},
    {"taxAmount", 17.1},  {"roundOff", -0.1},          {"grandTotal", 112},     {"paidAmount", 50},
    {"balanceDue", 62},   {"paymentMode", "bankTransfer"}, {"notes", "Bank: SBI"},
    {"paymentTerms", "Net 30"}, {"dueDate", "2024-05-31"}, {"referenceNo", "REF-9"}, {"poNumber", "PO-44"},
    {"poDate", "2024-04-28"}, {"freightSac", "996511"}, {"godown", "Back Store"}, {"isCancelled", 1}};

// The discount is an amount, not a percentage: 2.5 x 40 - 1.5 = 98.5, 12% tax on that is 11.82,
// and together they make 110.32. Quantity, unit and tax rate differ from the defaults of an empty
// line.
const RowMap kLineRow = {
    {"id", 21},       {"invoiceId", 11},  {"itemId", 4},      {"itemName", "Soap"}, {"hsnCode", "3401"},
    {"quantity", 2.5}, {"unit", "Box"},   {"unitPrice", 40},  {"discount", 1.5},    {"taxRate", 12},
    {"taxAmount", 11.82}, {"totalAmount", 110.32}, {"serialNumbers", "A1"}};

TEST(DocumentRecordMaps, RoundTripInTheStoredKeyOrder) {
  const RowMap invoiceOut = Invoice::fromMap(kInvoiceRow).toMap();
  EXPECT_EQ(keysOf(invoiceOut), keysOf(kInvoiceRow));
  EXPECT_EQ(invoiceOut, kInvoiceRow);

  const RowMap lineOut = InvoiceItem::fromMap(kLineRow).toMap();
  EXPECT_EQ(keysOf(lineOut), keysOf(kLineRow));
  EXPECT_EQ(lineOut, kLineRow);

  // A record without an id still writes the key, holding null, and cancellation is written as the
  // number 0.
  const RowMap fresh = Invoice{}.toMap();
  EXPECT_TRUE(fresh.at("id").is_null());
  EXPECT_EQ(fresh.at("isCancelled"), 0);
  EXPECT_FALSE(fresh.contains("items"));
  const RowMap freshLine = InvoiceItem{}.toMap();
  EXPECT_TRUE(freshLine.contains("id") && freshLine.contains("invoiceId"));
  EXPECT_TRUE(freshLine.at("invoiceId").is_null());
}

TEST(InvoiceTypes, KeepTheirFixedOrderAndNames) {
  const char* names[] = {"sale",      "purchase",   "estimate",      "proforma",      "paymentIn",
                         "saleOrder", "deliveryChallan", "saleReturn", "jobWork",     "paymentOut",
                         "purchaseOrder", "purchaseReturn", "expense"};
  // Both lists are indexed by the same counter below, so a difference in length has to stop the
  // test first.
  ASSERT_EQ(allInvoiceTypes().size(), std::size(names));
  for (int i = 0; i < kInvoiceTypeCount; ++i) {
    // A type's number is its place in the list. Inserting one in the middle would shift all the
    // types behind it, for example paymentIn away from 4.
    EXPECT_EQ(static_cast<int>(allInvoiceTypes()[i]), i);
    EXPECT_EQ(invoiceTypeName(allInvoiceTypes()[i]), QString::fromLatin1(names[i]));
    EXPECT_EQ(invoiceTypeFromName(QString::fromLatin1(names[i])), allInvoiceTypes()[i]);
  }
  // This text carries the enum's name in front, while rows store the bare name, as in "paymentIn".
  EXPECT_EQ(invoiceTypeText(InvoiceType::paymentIn), "InvoiceType.paymentIn");
  EXPECT_EQ(paymentModeText(PaymentMode::bankTransfer), "PaymentMode.bankTransfer");
  EXPECT_EQ(paymentModeName(allPaymentModes()[4]), "credit");
}

TEST(InvoiceRecord, EnumFallbacks) {
  struct Case {
    RowMap type;
    InvoiceType expectedType;
    RowMap mode;
    PaymentMode expectedMode;
  };
  // Names match exactly, including case: "Purchase" is unknown and falls back to sale, as any
  // unknown mode falls back to cash. A number is not taken as a position either, or 3 would give
  // proforma.
  const Case cases[] = {
      {"purchaseReturn", InvoiceType::purchaseReturn, "cheque", PaymentMode::cheque},
      {"Sale", InvoiceType::sale, "Cash", PaymentMode::cash},
      {"Purchase", InvoiceType::sale, "UPI", PaymentMode::cash},
      {"refund", InvoiceType::sale, "card", PaymentMode::cash},
      {nullptr, InvoiceType::sale, nullptr, PaymentMode::cash},
      {3, InvoiceType::sale, 1, PaymentMode::cash},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.dump() + " / " + c.mode.dump());
    const Invoice inv = Invoice::fromMap({{"type", c.type}, {"paymentMode", c.mode}});
    EXPECT_EQ(inv.type, c.expectedType);
    EXPECT_EQ(inv.paymentMode, c.expectedMode);
  }
}

TEST(InvoiceRecord, CancelledForms) {
  struct Case {
    RowMap stored;
    bool cancelled;
  };
  // The flag asks whether the value is one, not whether it is set: 1.0, true and the text "1"
  // count, while 2 and the text "true" do not.
  const Case cases[] = {
      {1, true}, {"1", true}, {true, true}, {1.0, true},
      {"true", false}, {0, false}, {2, false}, {"yes", false}, {false, false}, {nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    EXPECT_EQ(Invoice::fromMap({{"isCancelled", c.stored}}).isCancelled, c.cancelled);
  }
  EXPECT_FALSE(Invoice::fromMap(RowMap::object()).isCancelled);
}

TEST(InvoiceRecord, PartyNameAndStrictKinds) {
  EXPECT_EQ(Invoice::fromMap(RowMap::object()).partyName, "Cash Customer");
  EXPECT_EQ(Invoice::fromMap({{"partyName", nullptr}}).partyName, "Cash Customer");
  // Only an absent or null name gets the default; a stored empty name stays empty.
  EXPECT_EQ(Invoice::fromMap({{"partyName", ""}}).partyName, "");

  // Unlike type and payment mode, these fields have no fallback for a wrong kind. A number given
  // as text, a text given as a number or a fractional id fails the whole read instead of yielding
  // a default.
  const RowMap wrongKinds[] = {
      {{"grandTotal", "100"}}, {{"invoiceNumber", 7}}, {{"partyId", "3"}}, {{"id", 1.5}}, {{"notes", 5}},
  };
  for (const auto& row : wrongKinds) {
    SCOPED_TRACE(row.dump());
    EXPECT_THROW(Invoice::fromMap(row), RecordReadError);
  }
}

TEST(InvoiceRecord, CopyWithKeepsWhatItDoesNotName) {
  const Invoice sale = Invoice::fromMap(kInvoiceRow, {InvoiceItem::fromMap(kLineRow), InvoiceItem{}});
  const Invoice challan = sale.copyWith({.type = InvoiceType::deliveryChallan});
  EXPECT_EQ(challan.type, InvoiceType::deliveryChallan);
  // The one named field is the only difference allowed against the source row; the lines are
  // checked apart because toMap leaves them out.
  RowMap expected = kInvoiceRow;
  expected["type"] = "deliveryChallan";
  EXPECT_EQ(challan.toMap(), expected);
  ASSERT_EQ(challan.items.size(), 2u);
  EXPECT_EQ(challan.items[0].toMap(), sale.items[0].toMap());

  // The payment editors clear the party and the notes of a prepared record.
  const Invoice cleared = sale.copyWith({.partyId = clearField, .partyName = "Cash Customer",
                                         .partyPhone = clearField, .grandTotal = 10.0, .notes = clearField});
  EXPECT_FALSE(cleared.partyId.has_value());
  EXPECT_FALSE(cleared.partyPhone.has_value());
  EXPECT_FALSE(cleared.notes.has_value());
  EXPECT_EQ(cleared.grandTotal, 10);
  EXPECT_EQ(cleared.partyGstin, sale.partyGstin);
  EXPECT_EQ(cleared.roundOff, sale.roundOff);
  EXPECT_TRUE(cleared.isCancelled);

  // A patch can set, clear or leave a field. Patch::to makes an empty optional clear the phone and
  // a filled one set it, while empty braces leave the stored 981 alone.
  const std::optional<QString> noPhone;
  EXPECT_FALSE(sale.copyWith({.partyPhone = Patch<QString>::to(noPhone)}).partyPhone.has_value());
  EXPECT_EQ(sale.copyWith({.partyPhone = Patch<QString>::to(QStringLiteral("99"))}).partyPhone, "99");
  EXPECT_EQ(sale.copyWith({.partyPhone = {}}).partyPhone, sale.partyPhone);
}

TEST(InvoiceItemRecord, DefaultsAndSecondKeys) {
  const InvoiceItem empty = InvoiceItem::fromMap(RowMap::object());
  EXPECT_EQ(empty.quantity, 1);
  EXPECT_EQ(empty.unit, "Pcs");
  EXPECT_EQ(empty.taxRate, 18);
  EXPECT_EQ(empty.itemName, "Unknown Item");
  EXPECT_FALSE(empty.invoiceId.has_value());

  // Each field can also come under a snake_case key. The null under invoiceId must not hide the
  // "12" under invoice_id, and the numeric HSN code becomes text.
  const InvoiceItem snake = InvoiceItem::fromMap(
      {{"invoiceId", nullptr}, {"invoice_id", "12"}, {"item_id", 4.0}, {"item_name", "Rice"}, {"hsn_code", 1006},
       {"unit_price", 55}, {"tax_rate", 5}, {"tax_amount", 2.75}, {"total_amount", 57.75}, {"serial_numbers", "S"}});
  EXPECT_EQ(snake.invoiceId, 12);
  EXPECT_EQ(snake.itemId, 4);
  EXPECT_EQ(snake.itemName, "Rice");
  EXPECT_EQ(snake.hsnCode, "1006");
  EXPECT_EQ(snake.unitPrice, 55);
  EXPECT_EQ(snake.taxRate, 5);
  EXPECT_EQ(snake.taxAmount, 2.75);
  EXPECT_EQ(snake.totalAmount, 57.75);
  EXPECT_EQ(snake.serialNumbers, "S");
  // The camelCase key wins when it holds a value.
  EXPECT_EQ(InvoiceItem::fromMap({{"taxRate", 12}, {"tax_rate", 5}}).taxRate, 12);
}

TEST(InvoiceItemRecord, InvoiceReferenceForms) {
  struct Case {
    RowMap stored;
    std::optional<qint64> id;
  };
  // The reference to the invoice is read leniently: 7.9 is cut to 7 and "7" is parsed, but the
  // whole text must be a number, so "12a" gives none. Unusable values leave it empty without an
  // error.
  const Case cases[] = {
      {7, 7}, {7.9, 7}, {"7", 7}, {"12a", std::nullopt}, {"", std::nullopt}, {true, std::nullopt}, {nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    EXPECT_EQ(InvoiceItem::fromMap({{"invoice_id", c.stored}}).invoiceId, c.id);
  }
}

TEST(InvoiceItemRecord, NumbersGivenAsTextFailTheRead) {
  // The leniency ends with the invoice reference: a line's own id as text throws, and so do the
  // amounts under either key spelling. A quantity of "2" must not quietly turn into the default 1.
  const RowMap wrongKinds[] = {
      {{"quantity", "2"}}, {{"unitPrice", "40"}}, {{"tax_rate", "18"}}, {{"id", "21"}}, {{"discount", false}},
  };
  for (const auto& row : wrongKinds) {
    SCOPED_TRACE(row.dump());
    EXPECT_THROW(InvoiceItem::fromMap(row), RecordReadError);
  }
  // Texts read in text form.
  EXPECT_EQ(InvoiceItem::fromMap({{"itemName", 42}, {"unit", 1.5}}).itemName, "42");
  EXPECT_EQ(InvoiceItem::fromMap({{"unit", 1.5}}).unit, "1.5");
}

}  // namespace
