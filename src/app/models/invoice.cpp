/*
 * Converts documents of every kind between their stored row and the Invoice struct, and names the
 * kinds and payment modes. One template reads both a map and a statement's current row, so the two
 * sources cannot drift apart in defaults. Enumerations travel as names from the tables below,
 * looked up by position. Lines stay outside the row: fromMap attaches those it is given, and toMap
 * leaves them out.
 */
#include "models/invoice.h"

#include "models/enum_names.h"
#include "models/map_reader.h"

using namespace map_read;

namespace {
// Names stand in the order of the InvoiceType enumerators, since the value is the index: saleOrder
// is 5 and finds the sixth name. A kind added or moved must change here in step, or stored
// documents would read as another kind.
constexpr std::array<const char*, kInvoiceTypeCount> kInvoiceTypeNames{
    "sale",          "purchase",        "estimate", "proforma",   "paymentIn",
    "saleOrder",     "deliveryChallan", "saleReturn", "jobWork",  "paymentOut",
    "purchaseOrder", "purchaseReturn",  "expense"};
constexpr std::array<const char*, kPaymentModeCount> kPaymentModeNames{"cash", "upi", "bankTransfer",
                                                                      "cheque", "credit"};

// Accepts the mark in whichever form the source holds it: a number equal to 1, the exact text "1"
// or a JSON true. Everything else, a missing cell included, reads as not cancelled.
template <class Row>
bool readCancelled(const Row& row) {
  const Cell cell = cellOf(row, "isCancelled");
  switch (cell.kind) {
    case Cell::integer: return double(cell.integerValue) == 1;
    case Cell::unsignedInteger: return double(cell.unsignedValue) == 1;
    case Cell::real: return cell.realValue == 1;
    case Cell::text: return cell.textValue == "1";
    case Cell::other: return cell.json->is_boolean() && cell.json->get<bool>();
    case Cell::none: return false;
  }
  return false;
}

// The one set of reading rules of a document, for a map and for a row read in place.
template <class Row>
Invoice readInvoice(const Row& map) {
  // Fields not assigned below keep the struct's defaults; among them are the lines, the
  // attachments and bankAccountId, which are not read from the row.
  Invoice inv;
  inv.id = integer(map, "id");
  inv.invoiceNumber = text(map, "invoiceNumber").value_or(QString());
  inv.type = storedEnum(map, "type", kInvoiceTypeNames, InvoiceType::sale);
  inv.partyId = integer(map, "partyId");
  inv.partyName = text(map, "partyName").value_or(QStringLiteral("Cash Customer"));
  inv.partyPhone = sharedText(map, "partyPhone");
  inv.partyGstin = sharedText(map, "partyGstin");
  inv.date = text(map, "date").value_or(QString());
  inv.time = sharedText(map, "invoiceTime");
  // Missing amounts become 0 one by one; nothing is recomputed from the others, so the stored
  // totals are taken as they stand.
  inv.subtotal = number(map, "subtotal").value_or(0);
  inv.discountAmount = number(map, "discountAmount").value_or(0);
  inv.taxAmount = number(map, "taxAmount").value_or(0);
  inv.roundOff = number(map, "roundOff").value_or(0);
  inv.grandTotal = number(map, "grandTotal").value_or(0);
  inv.paidAmount = number(map, "paidAmount").value_or(0);
  inv.balanceDue = number(map, "balanceDue").value_or(0);
  inv.paymentMode = storedEnum(map, "paymentMode", kPaymentModeNames, PaymentMode::cash);
  inv.billingAddress = sharedText(map, "billingAddress");
  inv.shippingAddress = sharedText(map, "shippingAddress");
  inv.stateOfSupply = text(map, "stateOfSupply").value_or(QString());
  inv.notes = sharedText(map, "notes");
  inv.paymentTerms = sharedText(map, "paymentTerms");
  inv.dueDate = sharedText(map, "dueDate");
  inv.referenceNo = sharedText(map, "referenceNo");
  inv.poNumber = sharedText(map, "poNumber");
  inv.poDate = sharedText(map, "poDate");
  inv.freightSac = sharedText(map, "freightSac");
  inv.godown = sharedText(map, "godown");
  inv.isCancelled = readCancelled(map);
  inv.uid = sharedText(map, "uid");
  inv.updatedAt = sharedText(map, "updatedAt");
  return inv;
}
}  // namespace

const std::array<InvoiceType, kInvoiceTypeCount>& allInvoiceTypes() {
  static const std::array<InvoiceType, kInvoiceTypeCount> types = [] {
    std::array<InvoiceType, kInvoiceTypeCount> t{};
    // The cast relies on the enumerators counting up from 0 without gaps.
    for (int i = 0; i < kInvoiceTypeCount; ++i) t[i] = static_cast<InvoiceType>(i);
    return t;
  }();
  return types;
}

const std::array<PaymentMode, kPaymentModeCount>& allPaymentModes() {
  // Listed by hand, so a new mode has to be added here as well as to the enumeration, its count
  // and the name table.
  static const std::array<PaymentMode, kPaymentModeCount> modes{
      PaymentMode::cash, PaymentMode::upi, PaymentMode::bankTransfer, PaymentMode::cheque,
      PaymentMode::credit};
  return modes;
}

QString invoiceTypeName(InvoiceType type) { return enum_names::nameOf(kInvoiceTypeNames, type); }
// For display only: invoiceTypeFromName knows just the bare names, so "InvoiceType.purchase" would
// read back as sale.
QString invoiceTypeText(InvoiceType type) { return QStringLiteral("InvoiceType.") + invoiceTypeName(type); }
InvoiceType invoiceTypeFromName(const QString& name) {
  return enum_names::fromName(kInvoiceTypeNames, std::optional<QString>(name), InvoiceType::sale);
}
QString paymentModeName(PaymentMode mode) { return enum_names::nameOf(kPaymentModeNames, mode); }
QString paymentModeText(PaymentMode mode) { return QStringLiteral("PaymentMode.") + paymentModeName(mode); }
PaymentMode paymentModeFromName(const QString& name) {
  return enum_names::fromName(kPaymentModeNames, std::optional<QString>(name), PaymentMode::cash);
}

// The lines are taken by value and moved in, so a caller that passes a temporary or moves its list
// avoids a copy.
Invoice Invoice::fromMap(const RowMap& map, std::vector<InvoiceItem> items) {
  Invoice inv = readInvoice(map);
  inv.items = std::move(items);
  return inv;
}

Invoice Invoice::fromRow(const map_read::StatementRow& row) { return readInvoice(row); }

RowMap Invoice::toMap() const {
  RowMap m = RowMap::object();
  m["id"] = value(id);
  m["invoiceNumber"] = value(invoiceNumber);
  m["type"] = value(invoiceTypeName(type));
  m["partyId"] = value(partyId);
  m["partyName"] = value(partyName);
  m["partyPhone"] = value(partyPhone);
  m["partyGstin"] = value(partyGstin);
  m["billingAddress"] = value(billingAddress);
  m["shippingAddress"] = value(shippingAddress);
  m["stateOfSupply"] = value(stateOfSupply);
  m["date"] = value(date);
  // Left out when empty, as are uid and updatedAt below, whereas the other optional fields keep
  // their key even without a value. Code using the map must expect these three keys to be absent.
  if (time) m["invoiceTime"] = value(time);
  m["subtotal"] = subtotal;
  m["discountAmount"] = discountAmount;
  m["taxAmount"] = taxAmount;
  m["roundOff"] = roundOff;
  m["grandTotal"] = grandTotal;
  m["paidAmount"] = paidAmount;
  m["balanceDue"] = balanceDue;
  m["paymentMode"] = value(paymentModeName(paymentMode));
  m["notes"] = value(notes);
  m["paymentTerms"] = value(paymentTerms);
  m["dueDate"] = value(dueDate);
  m["referenceNo"] = value(referenceNo);
  m["poNumber"] = value(poNumber);
  m["poDate"] = value(poDate);
  m["freightSac"] = value(freightSac);
  m["godown"] = value(godown);
  m["isCancelled"] = isCancelled ? 1 : 0;
  if (uid) m["uid"] = value(uid);
  if (updatedAt) m["updatedAt"] = value(updatedAt);
  return m;
}

// Starts from a full copy, so whatever Changes does not name carries over, including uid,
// updatedAt, attachments and bankAccountId.
Invoice Invoice::copyWith(const Changes& c) const {
  Invoice inv = *this;
  inv.type = keepOr(c.type, type);
  // Optional fields go through Patch because they have three outcomes: keep, replace or empty.
  // Plain fields need only the first two and use keepOr.
  inv.partyId = c.partyId.applyTo(partyId);
  inv.partyName = keepOr(c.partyName, partyName);
  inv.partyPhone = c.partyPhone.applyTo(partyPhone);
  inv.date = keepOr(c.date, date);
  inv.subtotal = keepOr(c.subtotal, subtotal);
  inv.taxAmount = keepOr(c.taxAmount, taxAmount);
  inv.grandTotal = keepOr(c.grandTotal, grandTotal);
  inv.paidAmount = keepOr(c.paidAmount, paidAmount);
  // Not derived from the other amounts. Raising paidAmount from 400 to 1000 on a total of 1000
  // needs a balanceDue of 0 passed too; otherwise it stays 600 and the document still counts as
  // open.
  inv.balanceDue = keepOr(c.balanceDue, balanceDue);
  inv.paymentMode = keepOr(c.paymentMode, paymentMode);
  inv.notes = c.notes.applyTo(notes);
  return inv;
}
