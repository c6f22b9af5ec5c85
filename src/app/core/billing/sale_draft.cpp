/*
 * Carries a sale document between the editor's values and its stored record, and decides whether a
 * save may go ahead. buildSaleInvoice computes the totals once from the draft, then derives
 * payment mode, note tags and line money from them. loadStoredBill goes the other way, taking the
 * tags out of the notes so that the next save can write them afresh. saleSaveBlock is a separate
 * check that changes nothing and returns the first message that applies, so a caller has to ask it
 * before saving.
 */
#include "core/billing/sale_draft.h"

#include "core/billing/bill_lines.h"
#include "core/billing/notes_tags.h"
#include "core/billing/payment_accounts.h"
#include "core/billing/sale_document_rules.h"
#include "core/database/posting_rules.h"
#include "models/date_format.h"
#include "utils/money_format.h"

#include <cmath>
#include <map>

namespace billing {

namespace {

// Keeps empty text out of the record as none. Whitespace counts as text here, so callers trim
// first where blanks should be dropped.
std::optional<QString> present(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// A missing and an invalid date both become none, so an unusable date is never written as text.
std::optional<QString> isoDay(const std::optional<QDate>& day) {
  if (!day || !day->isValid()) return std::nullopt;
  return day->toString(QStringLiteral("yyyy-MM-dd"));
}

// Text that can't be read as a date gives none, just like a missing one; a time of day in it is
// dropped.
std::optional<QDate> storedDay(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const std::optional<QDateTime> read = readFlexibleDate(*text);
  if (!read) return std::nullopt;
  return read->date();
}

}  // namespace

BillInputs SaleDraft::billInputs() const {
  BillInputs in;
  in.discountAmount = billDiscountAmount;
  in.discountPercent = billDiscountPercent;
  // Points pay towards a sale only: no other kind takes them from the customer.
  in.redeemLoyalty = redeemLoyalty && type == InvoiceType::sale;
  in.redeemPoints = redeemPoints;
  in.loyaltyRedeemRate = loyaltyRedeemRate;
  in.freight = freight;
  in.freightGstRate = freightGstRate(freightGstOption);
  in.additionalCharges = additionalCharges;
  in.otherCharges = otherCharges;
  in.roundOff = roundOffEnabled;
  in.isCashSale = isCashSale;
  in.isReceived = isReceived;
  in.received = received;
  in.priceIncludesTax = priceIncludesTax;
  in.interState = interState;
  // Kinds that take no payment ignore the editor's cash and received fields, so this must follow
  // the assignments above. Only an amount held from before counts, passed as text because the
  // totals take the received amount as typed. With nothing held, isReceived is false.
  if (!posting::takesPayment(type)) {
    in.isCashSale = false;
    in.isReceived = heldPayment > posting::kPaidThreshold;
    in.received = exactAmountText(heldPayment);
  }
  return in;
}

Invoice buildSaleInvoice(const SaleDraft& draft, const std::vector<Item>& catalogue) {
  // The totals come first because the payment mode, the tags and the line money below all depend
  // on them.
  const BillTotals totals = computeTotals(draft.rows, draft.billInputs());
  const std::optional<Party>& party = draft.selectedParty;
  Invoice doc;
  doc.id = draft.id;
  doc.invoiceNumber = joinNumber(draft.numberPrefix, draft.number);
  doc.type = draft.type;
  if (party) {
    doc.partyId = party->id;
    doc.partyGstin = party->gstin;
  }
  doc.partyName = partyNameFor(party, draft.partyName, draft.isCashSale);
  doc.partyPhone = present(draft.phone.trimmed());
  // Typed text wins and the chosen party's details fill the gaps. The shipping address has one
  // more fallback, the billing address as just settled, so billing must be resolved before it.
  if (!doc.partyPhone && party) doc.partyPhone = present(party->phone);
  doc.billingAddress = present(draft.billingAddress.trimmed());
  if (!doc.billingAddress && party) doc.billingAddress = party->address;
  doc.shippingAddress = present(draft.shippingAddress.trimmed());
  if (!doc.shippingAddress && party) doc.shippingAddress = party->shippingAddress;
  if (!doc.shippingAddress) doc.shippingAddress = doc.billingAddress;
  doc.stateOfSupply = draft.stateOfSupply;
  doc.date = draft.date.toString(QStringLiteral("yyyy-MM-dd"));
  doc.subtotal = totals.itemsSubtotal;
  doc.discountAmount = totals.totalBillDiscount;
  doc.taxAmount = totals.totalGstAmount;
  doc.roundOff = totals.roundOff;
  doc.grandTotal = totals.grandTotal;
  doc.paidAmount = totals.paidAmount;
  doc.balanceDue = totals.balanceDue;
  // Decided from the computed paid amount, not the received field. A UPI type on a credit sale
  // with nothing paid becomes credit, and then no bank account is recorded below even if one is
  // chosen.
  doc.paymentMode = paymentModeFor(draft.paymentType, draft.isCashSale, totals.paidAmount);
  QString bank;
  if (paidIntoBank(doc.paymentMode) && draft.paymentAccount) {
    doc.bankAccountId = draft.paymentAccount->id;
    bank = draft.paymentAccount->accountDisplayName;
  }

  // An empty `bank` goes in when the money doesn't reach a bank account or no account is chosen.
  // The charge tags are then added to this same text, so the notes are stored only after both
  // steps.
  QString notes = appendSaleTags(draft.notes, {bank, draft.billDescription, draft.vehicle,
                                               totals.loyaltyDiscountAmount, totals.redeemedPoints,
                                               draft.keptLoyaltyTag});
  appendChargeTags(notes,
                   {totals.freightCharges, draft.freightGstOption, totals.additionalCharges, totals.otherCharges});
  doc.notes = present(notes);
  doc.paymentTerms = present(draft.paymentTerms.trimmed());
  doc.dueDate = isoDay(draft.dueDate);
  doc.poNumber = present(draft.poNumber.trimmed());
  doc.poDate = isoDay(draft.poDate);
  doc.referenceNo = present(draft.referenceNo.trimmed());
  doc.freightSac = present(draft.freightSac.trimmed());
  doc.godown = present(draft.godown.trimmed());

  for (const BillRowData& row : draft.rows) {
    if (row.isNamed()) doc.items.push_back(lineFromRow(row, lineItemFor(row, catalogue)));
  }
  // Runs after the loop because it works on the finished list of lines; a line added later would
  // miss its share of the bill's money.
  applyLineMoney(doc.items, totals);
  doc.isCancelled = false;
  return doc;
}

// Works in two passes: the first adds up the quantity needed per item, the second compares each
// sum with the stock. Checking row by row would let two rows of 3 pass against a stock of 5.
std::optional<QString> stockShortfall(const std::vector<BillRowData>& rows, InvoiceType type,
                                      const std::vector<Item>& catalogue, const Invoice* replaced) {
  if (posting::stockDirection(type) != -1) return std::nullopt;
  struct Need {
    Item item;
    double quantity = 0;
  };
  // Keyed by id; an item without one (never stored) is keyed by its name.
  std::map<QString, Need> needs;
  // The map sorts by key text, so this list remembers the order of first appearance, and the
  // message names the earliest short item in the bill.
  std::vector<QString> order;
  for (const BillRowData& row : rows) {
    if (!row.isNamed()) continue;
    std::optional<Item> item = row.item ? row.item : itemNamed(row.name, catalogue);
    // A name that matches no item has no stock to compare and is passed over; unknownItem is the
    // check that can refuse it.
    if (!item) continue;
    if (item->id) {
      for (const Item& current : catalogue) {
        if (current.id == item->id) {
          item = current;  // the row's copy may predate the last sale
          break;
        }
      }
    }
    const QString key = item->id ? QString::number(*item->id) : QStringLiteral("name:") + item->name;
    // try_emplace leaves an existing entry alone, so repeated rows of an item keep the first copy
    // and only add their quantity.
    auto [at, added] = needs.try_emplace(key, Need{*item, 0});
    if (added) order.push_back(key);
    at->second.quantity += row.quantity();
  }
  for (const QString& key : order) {
    const Need& need = needs.at(key);
    double available = need.item.stockQuantity;
    // A cancelled document gives nothing back, and neither does an item without an id, since lines
    // are matched by id.
    if (replaced && !replaced->isCancelled && need.item.id) {
      for (const InvoiceItem& line : replaced->items) {
        // Undoes the old document's effect on stock. With 5 in stock and 3 on the sale being
        // edited, the direction is -1, so 5 - (-1 * 3) = 8 are available and raising the line to 8
        // still passes.
        if (line.itemId == need.item.id) available -= posting::stockDirection(replaced->type) * line.quantity;
      }
    }
    if (available < need.quantity) {
      return QStringLiteral(
                 "Sale blocked: \"%1\" has only %2 in stock (required: %3). \"Stop Sale on Negative Stock\" is active.")
          .arg(need.item.name, quantityText(available), quantityText(need.quantity));
    }
  }
  return std::nullopt;
}

std::optional<QString> unknownItem(const std::vector<BillRowData>& rows, const std::vector<Item>& catalogue) {
  for (const BillRowData& row : rows) {
    // A row already linked to an item passes even if the catalogue no longer lists it; only
    // unlinked names are looked up.
    if (!row.isNamed() || row.item || itemNamed(row.name, catalogue)) continue;
    return QStringLiteral("Sale blocked: \"%1\" is not in Items master. \"Block New Items from Txn Form\" is active.")
        .arg(row.name.trimmed());
  }
  return std::nullopt;
}

std::optional<QString> unregisteredParty(const SaleDraft& draft) {
  if (draft.isCashSale || draft.selectedParty) return std::nullopt;
  return QStringLiteral(
      "Sale blocked: Please select a registered party. \"Block New Parties from Txn Form\" is active.");
}

std::optional<QString> saleSaveBlock(const SaleDraft& draft, const std::vector<Item>& catalogue,
                                     const SaleSaveSettings& settings, const Invoice* replaced) {
  bool anyNamed = false;
  for (const BillRowData& row : draft.rows) anyNamed = anyNamed || row.isNamed();
  if (!anyNamed) return QString::fromLatin1(kNoNamedRowMessage);
  if (settings.stopSaleOnNegativeStock) {
    if (auto message = stockShortfall(draft.rows, draft.type, catalogue, replaced)) return message;
  }
  if (settings.blockNewItems) {
    if (auto message = unknownItem(draft.rows, catalogue)) return message;
  }
  // Returns directly, with or without a message, as the last check. A check added after this line
  // would be skipped whenever this setting is on.
  if (settings.blockNewParties) return unregisteredParty(draft);
  return std::nullopt;
}

StoredBill loadStoredBill(const Invoice& stored, const std::vector<Item>& catalogue) {
  StoredBill bill;
  for (const InvoiceItem& line : stored.items) bill.rows.push_back(rowFromStoredLine(line, catalogue));
  bill.priceIncludesTax = storedLinesIncludeTax(stored.items, storedDiscountFactor(stored));

  // Charge tags come out first, and the remaining tags are then taken from what is left, each
  // takeTag call shortening bill.notes in place.
  const ReadCharges read = takeChargeTags(stored.notes.value_or(QString()));
  bill.notes = read.notes;
  // Read back into their fields, so the next save writes each once.
  bill.billDescription = takeTag(bill.notes, QLatin1String(kDescriptionTag));
  bill.vehicle = takeTag(bill.notes, QLatin1String(kVehicleTag)).value_or(QString());
  // The payment type shows the bank and the save writes its tag again; the loyalty tag is kept
  // aside. Neither belongs in the notes field the user edits.
  takeTag(bill.notes, QLatin1String(kBankTag));
  bill.loyaltyTag = takeTag(bill.notes, QLatin1String(kLoyaltyTag)).value_or(QString());
  if (read.charges.freight != 0) bill.freight = exactAmountText(read.charges.freight);
  bill.freightGstOption = read.charges.freightGstOption;
  if (read.charges.additionalCharges != 0) bill.additionalCharges = exactAmountText(read.charges.additionalCharges);
  if (read.charges.otherCharges != 0) bill.otherCharges = exactAmountText(read.charges.otherCharges);

  // The discount comes back as an amount only; the percentage the user may have typed is not
  // restored.
  if (stored.discountAmount > 0) bill.billDiscountAmount = exactAmountText(stored.discountAmount);
  // Inferred from the total: 1180.00 turns rounding on, 1180.50 turns it off, so that saving again
  // doesn't round away the paise.
  bill.roundOffEnabled = stored.grandTotal == std::trunc(stored.grandTotal);

  const double paid = stored.paidAmount;
  const PaymentMode mode = stored.paymentMode;
  bill.isCashSale = mode != PaymentMode::credit && paid > posting::kPaidThreshold;
  if (paid > 0) {
    bill.isReceived = true;
    bill.received = exactAmountText(paid);
  }
  // An unpaid UPI, cheque or bank bill shows as "Credit", in line with paymentModeFor, while a
  // bill stored as cash keeps "Cash" even when unpaid.
  if (mode == PaymentMode::credit || (paid <= posting::kPaidThreshold && mode != PaymentMode::cash)) {
    bill.paymentType = QStringLiteral("Credit");
  } else if (mode == PaymentMode::upi) {
    bill.paymentType = QStringLiteral("UPI / QR");
  } else if (mode == PaymentMode::cheque) {
    bill.paymentType = QStringLiteral("Cheque");
  } else if (mode == PaymentMode::bankTransfer) {
    // Read from the stored notes because the bank tag has already been removed from bill.notes.
    // The "Bank:" start is what paymentModeFor recognises, so the type maps back to a bank
    // transfer.
    const QString bank = bankTagName(stored.notes);
    bill.paymentType = bank.isEmpty() ? QStringLiteral("Bank Transfer") : QStringLiteral("Bank: ") + bank;
  } else {
    bill.paymentType = QStringLiteral("Cash");
  }
  bill.paymentTerms = stored.paymentTerms.value_or(QString());
  bill.dueDate = storedDay(stored.dueDate);
  bill.poNumber = stored.poNumber.value_or(QString());
  bill.poDate = storedDay(stored.poDate);
  bill.referenceNo = stored.referenceNo.value_or(QString());
  if (stored.freightSac) bill.freightSac = *stored.freightSac;
  bill.godown = stored.godown.value_or(QString());
  return bill;
}

}  // namespace billing
