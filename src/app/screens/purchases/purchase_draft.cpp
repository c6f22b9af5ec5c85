/*
 * Turns a purchase draft into an invoice to store and a stored invoice back into a draft. On the
 * way out, saveBlock reports what prevents saving, and buildPurchaseInvoice combines the computed
 * totals, the payment choice and the notes. Details such as ITC, vehicle, bank and charges travel
 * as bracketed tags inside the notes, which draftFromStored takes apart again. The two directions
 * must therefore be changed together, or a document that is opened and saved again loses or alters
 * data.
 */
#include "screens/purchases/purchase_draft.h"

#include "core/billing/bill_fields.h"
#include "core/billing/bill_lines.h"
#include "core/billing/notes_tags.h"
#include "core/billing/payment_accounts.h"
#include "core/billing/sale_draft.h"
#include "core/database/posting_rules.h"
#include "models/date_format.h"
#include "utils/money_format.h"

#include <cmath>

namespace zelk::purchase {

namespace {

// Keeps empty text out of the invoice's optional fields. It does not trim, so callers trim first
// where blanks should count as empty.
std::optional<QString> present(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

// The list is built on the first call and shared afterwards, so callers can hold on to the
// reference.
const QStringList& itcOptions() {
  static const QStringList options{QStringLiteral("Eligible for ITC - Input"),
                                   QStringLiteral("Eligible for ITC - Capital goods"),
                                   QStringLiteral("Eligible for ITC - Input services"),
                                   QStringLiteral("Ineligible for ITC")};
  return options;
}

// The option's text is itself the value kept in the draft and written to the notes. billInputs
// gets the rate from it through freightGstRate, so new wording must still suit that function.
const QStringList& freightGstOptions() {
  static const QStringList options{QStringLiteral("GST@0%"), QStringLiteral("GST@5%"), QStringLiteral("GST@12%"),
                                   QStringLiteral("GST@18%")};
  return options;
}

billing::BillInputs PurchaseDraft::billInputs() const {
  billing::BillInputs in;
  in.discountAmount = discountAmount;
  in.discountPercent = discountPercent;
  in.freight = freight;
  in.freightGstRate = billing::freightGstRate(freightGstOption);
  in.additionalCharges = additionalCharges;
  in.otherCharges = otherCharges;
  in.roundOff = roundOffEnabled;
  in.isReceived = true;
  // An order takes no money: "Paid" never makes it paid in full, and only what older books
  // stored on it is saved once more, to become the supplier's advance.
  in.isCashSale = fullyPaid && !paidTyped && posting::takesPayment(type);
  in.received = paid;
  in.priceIncludesTax = priceIncludesTax;
  in.interState = interState;
  return in;
}

// Decides the stored payment mode, bank name and account id. The chosen type counts only when
// something was paid or the total is nothing; otherwise the amounts decide. With a total of 1200,
// "Cheque" and nothing paid gives credit, while "Cheque" and 500 paid gives cheque. "Credit" with
// the full 1200 paid gives cash.
PaymentChoice paymentChoice(const QString& paymentType, double paid, double grandTotal,
                            const std::vector<BankAccount>& banks, const std::optional<BankAccount>& chosen) {
  // A bill of nothing is settled whatever was paid: its type applies as for a paid one.
  const bool settled = paid > posting::kPaidThreshold || grandTotal <= posting::kPaidThreshold;
  if (settled && paymentType != QLatin1String("Credit")) {
    if (paymentType == QLatin1String("Cash")) return {PaymentMode::cash, {}, {}};
    // Without an account the mode still stands, with no bank name and no id.
    const auto into = [](PaymentMode mode, const std::optional<BankAccount>& account) {
      if (!account) return PaymentChoice{mode, {}, {}};
      return PaymentChoice{mode, account->accountDisplayName, account->id};
    };
    const std::optional<BankAccount> kept = billing::keptOrDefaultAccount(chosen, banks);
    if (paymentType == QLatin1String("Cheque")) return into(PaymentMode::cheque, kept);
    if (paymentType == QLatin1String("Bank Transfer")) return into(PaymentMode::bankTransfer, kept);
    if (paymentType == QLatin1String("UPI / QR")) return into(PaymentMode::upi, kept);
    // A type that is none of the fixed words is taken as the name of a bank account. If no account
    // has that name, control falls through to the last return, where the amounts decide.
    if (const std::optional<BankAccount> named = billing::accountNamed(paymentType, banks))
      return into(PaymentMode::bankTransfer, named);
  }
  return {paid > posting::kPaidThreshold && paid >= grandTotal ? PaymentMode::cash : PaymentMode::credit, {}, {}};
}

// Asks paymentChoice about an imagined bill of 1 paid in full, so the answer depends on the type
// and not on the amounts entered so far. "Credit" comes back as cash here and shows no account.
bool showsPaymentAccount(const QString& paymentType, const std::vector<BankAccount>& banks) {
  return !banks.empty() && billing::paidIntoBank(paymentChoice(paymentType, 1, 1, banks).mode);
}

// The reverse of paymentChoice: gives the type to show for a stored mode. The bank tag matters for
// transfers alone, and a tag that matches no account falls back to "Bank Transfer".
QString storedPaymentType(PaymentMode mode, const std::optional<QString>& bankTag, const std::vector<BankAccount>& banks) {
  switch (mode) {
    case PaymentMode::cheque: return QStringLiteral("Cheque");
    case PaymentMode::credit: return QStringLiteral("Credit");
    case PaymentMode::upi: return QStringLiteral("UPI / QR");
    case PaymentMode::bankTransfer: {
      if (bankTag) {
        if (const std::optional<BankAccount> named = billing::accountNamed(*bankTag, banks))
          return billing::paymentAccountName(*named, banks);
      }
      return QStringLiteral("Bank Transfer");
    }
    case PaymentMode::cash: break;
  }
  return QStringLiteral("Cash");
}

// Uses the same decision as buildPurchaseInvoice, so the type shown is the one that would be
// stored. "Cheque" on an unpaid bill of 1200 therefore shows as "Credit".
QString shownPaymentType(const PurchaseDraft& draft, const billing::BillTotals& totals,
                         const std::vector<BankAccount>& banks) {
  const PaymentChoice choice =
      paymentChoice(draft.paymentType, totals.paidAmount, totals.grandTotal, banks, draft.paymentAccount);
  // The account is found again by its id to get its display name. If it is not among the banks,
  // the general label below is used.
  if (choice.mode == PaymentMode::bankTransfer && choice.account) {
    if (const std::optional<BankAccount> account = billing::accountWithId(choice.account, banks))
      return billing::paymentAccountName(*account, banks);
  }
  return storedPaymentType(choice.mode, std::nullopt, banks);
}

// Returns the message of the first problem found, or nothing when the draft may be saved. Call it
// before buildPurchaseInvoice, which makes none of these checks itself.
std::optional<QString> saveBlock(const PurchaseDraft& draft) {
  bool anyNamed = false;
  for (const billing::BillRowData& row : draft.rows) anyNamed = anyNamed || row.isNamed();
  if (!anyNamed) return QString::fromLatin1(billing::kNoNamedRowMessage);
  for (std::size_t i = 0; i < draft.rows.size(); ++i) {
    const billing::BillRowData& row = draft.rows[i];
    // buildPurchaseInvoice leaves out unnamed rows, so an amount on one would vanish without
    // notice. Blank rows pass. The number counts the draft's rows from 1, unnamed ones included.
    if (!row.isNamed() && (row.total > 0 || row.unitRate() > 0))
      return QStringLiteral("Row %1 has an amount but no item name.").arg(i + 1);
  }
  // Nothing is written over a number field that holds no number it may.
  if (const auto bad = billing::billFieldProblem(draft.rows, draft.billInputs(), QStringLiteral("Paid")))
    return bad->message;
  // Worked out after the field check, so the totals do not rest on a field that was just refused.
  const billing::BillTotals totals = draft.totals();
  // More than the total is taken: the total is stored as paid and the rest shows as change.
  if (totals.receivedAmount < 0) return QStringLiteral("Paid amount cannot be below ₹ 0.");
  return std::nullopt;
}

// Puts the trimmed terms first and appends one tag for each detail that is present.
// draftFromStored finds the tags by the billing tag constants, so the wording here must agree with
// those, and with documents already stored.
QString notesFor(const PurchaseDraft& draft, const QString& bank, const billing::BillTotals& totals) {
  using billing::escapeChargeBrackets;
  QString notes = escapeChargeBrackets(draft.terms.trimmed());
  if (!draft.itcEligibility.isEmpty()) billing::appendTag(notes, QStringLiteral("[ITC: ") + draft.itcEligibility + ']');
  if (draft.billDescription && !draft.billDescription->isEmpty())
    billing::appendTag(notes, QStringLiteral("[Description: ") + escapeChargeBrackets(*draft.billDescription) + ']');
  const QString vehicle = draft.vehicleNumber.trimmed();
  if (!vehicle.isEmpty()) billing::appendTag(notes, QStringLiteral("[Vehicle: ") + escapeChargeBrackets(vehicle) + ']');
  if (!bank.isEmpty()) billing::appendTag(notes, QStringLiteral("[Bank: ") + bank + ']');
  // The amounts come from the computed totals, not from the typed text; the freight option goes in
  // as its label.
  billing::appendChargeTags(notes, {totals.freightCharges, draft.freightGstOption, totals.additionalCharges,
                                    totals.otherCharges});
  return notes;
}

// Expects a draft that saveBlock has passed. The totals are computed once and used for the header,
// payment, notes and lines, so these parts agree with one another.
Invoice buildPurchaseInvoice(const PurchaseDraft& draft, const QString& number, const std::vector<Item>& catalogue,
                             const std::vector<BankAccount>& banks) {
  const billing::BillTotals totals = draft.totals();
  Invoice doc;
  doc.id = draft.id;
  doc.invoiceNumber = number;
  doc.type = draft.type;
  const QString typedPhone = draft.supplierPhone.trimmed();
  // A supplier picked from the list comes first, then the party kept from the stored document,
  // then the cash supplier. In each case a typed phone number wins over the recorded one.
  if (const std::optional<Party>& party = draft.supplier) {
    doc.partyId = party->id;
    doc.partyName = party->name;
    doc.partyPhone = present(typedPhone);
    if (!doc.partyPhone) doc.partyPhone = present(party->phone);
    doc.partyGstin = party->gstin;
    doc.billingAddress = party->address;
    // A party without a shipping address gets its main address for both.
    doc.shippingAddress = party->shippingAddress ? party->shippingAddress : party->address;
  } else if (const std::optional<StoredParty>& kept = draft.keptParty) {
    doc.partyId = kept->id;
    doc.partyName = kept->name;
    doc.partyPhone = present(typedPhone);
    if (!doc.partyPhone) doc.partyPhone = kept->phone;
    doc.partyGstin = kept->gstin;
    doc.billingAddress = kept->billingAddress;
    doc.shippingAddress = kept->shippingAddress;
  } else {
    // draftFromStored compares with this same constant to recognise a bill without a supplier.
    doc.partyName = QString::fromLatin1(kCashSupplier);
    doc.partyPhone = present(typedPhone);
  }
  doc.stateOfSupply = draft.stateOfSupply;
  doc.date = formatIsoDate(draft.billDate);
  if (draft.billTime.isValid()) doc.time = formatTimeOfDay(draft.billTime);
  doc.subtotal = totals.itemsSubtotal;
  doc.discountAmount = totals.discountAmount;
  doc.taxAmount = totals.totalGstAmount;
  doc.roundOff = totals.roundOff;
  doc.grandTotal = totals.grandTotal;
  doc.paidAmount = totals.paidAmount;
  doc.balanceDue = totals.balanceDue;
  // Takes the computed paid amount, as shownPaymentType does, so the stored mode matches the one
  // on screen.
  const PaymentChoice payment =
      paymentChoice(draft.paymentType, totals.paidAmount, totals.grandTotal, banks, draft.paymentAccount);
  doc.paymentMode = payment.mode;
  doc.bankAccountId = payment.account;
  doc.notes = present(notesFor(draft, payment.bank, totals));
  doc.paymentTerms = present(draft.paymentTerm.trimmed());
  if (draft.dueDate && draft.dueDate->isValid()) doc.dueDate = formatIsoDate(*draft.dueDate);
  doc.poNumber = present(draft.poNumber.trimmed());
  if (draft.poDate && draft.poDate->isValid()) doc.poDate = formatIsoDate(*draft.poDate);
  doc.referenceNo = present(draft.referenceNumber.trimmed());
  doc.freightSac = present(draft.freightSac.trimmed());
  doc.godown = present(draft.godown.trimmed());
  for (const billing::BillRowData& row : draft.rows) {
    if (row.isNamed()) doc.items.push_back(billing::lineFromRow(row, billing::lineItemFor(row, catalogue)));
  }
  // Must follow the loop, because it works on the finished list of items together with the totals.
  billing::applyLineMoney(doc.items, totals);
  doc.isCancelled = false;
  return doc;
}

// Rebuilds an editable draft from a stored invoice. Values that are missing or cannot be read
// leave the draft's field empty or at its initial value instead of failing.
PurchaseDraft draftFromStored(const Invoice& stored, const std::vector<Item>& catalogue,
                              const std::vector<Party>& parties, const std::vector<BankAccount>& banks) {
  PurchaseDraft draft;
  draft.id = stored.id;
  draft.type = stored.type;
  draft.number = stored.invoiceNumber;
  // An unreadable date leaves the draft's initial bill date in place.
  if (const std::optional<QDateTime> date = readFlexibleDate(stored.date)) draft.billDate = date->date();
  draft.billTime = storedTimeOfDay(stored.time, stored.date);
  draft.supplierPhone = stored.partyPhone.value_or(QString());
  draft.stateOfSupply = stored.stateOfSupply;
  auto day = [](const std::optional<QString>& text) -> std::optional<QDate> {
    if (!text) return std::nullopt;
    const std::optional<QDateTime> read = readFlexibleDate(*text);
    return read ? std::optional<QDate>(read->date()) : std::nullopt;
  };
  // As stored: a bill kept without terms or due date has none.
  draft.paymentTerm = stored.paymentTerms.value_or(QString());
  draft.dueDate = day(stored.dueDate);
  draft.poNumber = stored.poNumber.value_or(QString());
  draft.poDate = day(stored.poDate);
  draft.referenceNumber = stored.referenceNo.value_or(QString());
  // Unlike the optional texts around it, a missing code keeps the draft's initial value and does
  // not clear it.
  if (stored.freightSac) draft.freightSac = *stored.freightSac;
  draft.godown = stored.godown.value_or(QString());

  // Matched by id, not by name, so a supplier renamed since then is found, and saving again writes
  // the current details.
  if (stored.partyId) {
    for (const Party& party : parties) {
      if (party.id == stored.partyId) {
        draft.supplier = party;
        break;
      }
    }
  }
  // Keeps the stored details when the party is no longer in the list or was entered by name alone.
  // A plain cash bill sets neither field, and buildPurchaseInvoice then writes the cash supplier
  // again.
  if (!draft.supplier && (stored.partyId || stored.partyName != QLatin1String(kCashSupplier))) {
    draft.keptParty = StoredParty{stored.partyId,      stored.partyName,      stored.partyPhone,
                                  stored.partyGstin,   stored.billingAddress, stored.shippingAddress};
  }

  for (const InvoiceItem& line : stored.items) draft.rows.push_back(billing::rowFromStoredLine(line, catalogue));
  // Leaves one blank row to type into when the document has no lines.
  if (draft.rows.empty()) draft.rows.emplace_back();
  draft.priceIncludesTax = billing::storedLinesIncludeTax(stored.items, billing::storedDiscountFactor(stored));

  // The charge tags come out first, then the others one by one, and what remains becomes the
  // terms. A tag not taken out here would show up in the terms and be written a second time on
  // saving.
  const billing::ReadCharges read = billing::takeChargeTags(stored.notes.value_or(QString()));
  QString notes = read.notes;
  if (read.charges.freight != 0) draft.freight = exactAmountText(read.charges.freight);
  draft.freightGstOption = read.charges.freightGstOption;
  if (read.charges.additionalCharges != 0) draft.additionalCharges = exactAmountText(read.charges.additionalCharges);
  if (read.charges.otherCharges != 0) draft.otherCharges = exactAmountText(read.charges.otherCharges);
  using billing::takeTag;
  if (auto itc = takeTag(notes, QLatin1String(billing::kItcTag))) draft.itcEligibility = *itc;
  if (auto text = takeTag(notes, QLatin1String(billing::kDescriptionTag))) draft.billDescription = *text;
  if (auto vehicle = takeTag(notes, QLatin1String(billing::kVehicleTag))) draft.vehicleNumber = *vehicle;
  // The tag is removed from the notes in either case, but its number is used only if the invoice's
  // own field was empty.
  if (auto po = takeTag(notes, QLatin1String(billing::kPoNumberTag)); po && draft.poNumber.isEmpty())
    draft.poNumber = *po;
  const std::optional<QString> bank = takeTag(notes, QLatin1String(billing::kBankTag));
  draft.terms = notes;

  if (stored.discountAmount > 0) draft.discountAmount = exactAmountText(stored.discountAmount);
  // Inferred from the total: 236.00 switches rounding on, 235.50 switches it off.
  draft.roundOffEnabled = stored.grandTotal == std::trunc(stored.grandTotal);
  if (stored.paidAmount > 0) {
    draft.paid = exactAmountText(stored.paidAmount);
    // Paid shows ticked beside what was paid; a part paid stays as stored when rows change.
    draft.fullyPaid = posting::takesPayment(stored.type);
    // With 400 paid of 1000 the balance is 600, so the amount counts as typed and billInputs does
    // not treat the bill as paid in full. With no balance left it stays unset, and the tick
    // applies to a changed total.
    draft.paidTyped = stored.balanceDue > posting::kPaidThreshold;
  }

  draft.paymentType = storedPaymentType(stored.paymentMode, bank, banks);
  // The labels for cheque and UPI do not name an account, so the bank tag restores it here.
  if (bank) draft.paymentAccount = billing::accountNamed(*bank, banks);
  return draft;
}

}  // namespace zelk::purchase
