#pragma once

#include "core/billing/bill_row.h"
#include "core/billing/bill_totals.h"
#include "models/bank_account.h"
#include "models/invoice.h"
#include "models/item.h"
#include "models/party.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <vector>

// The values of the purchase editor that reach the stored document, and the rules that turn
// them into a record and a stored record back into them. No widget, no state.
namespace zelk::purchase {

inline constexpr const char* kCashSupplier = "Cash Supplier";
const QStringList& itcOptions();
// "GST@0%", "GST@5%", "GST@12%", "GST@18%".
const QStringList& freightGstOptions();

// The party of an opened document that is none of the company's parties any more (or was
// never one): kept as stored, so saving again does not lose it.
struct StoredParty {
  std::optional<qint64> id{};
  QString name{};
  std::optional<QString> phone{};
  std::optional<QString> gstin{};
  std::optional<QString> billingAddress{};
  std::optional<QString> shippingAddress{};
};

struct PurchaseDraft {
  std::optional<qint64> id{};  // the edited document's; none for a new document or a copy
  InvoiceType type = InvoiceType::purchase;
  QString number{};  // the number field; the save numbers an empty one
  std::optional<Party> supplier{};
  std::optional<StoredParty> keptParty{};  // only while no supplier is chosen
  QString supplierPhone{};
  // As the state list spells it; empty leaves the place of supply to the supplier.
  QString stateOfSupply{};
  QString poNumber{};
  std::optional<QDate> poDate{};
  QDate billDate{};
  // The time of day beside the bill date; invalid until the page gives a new bill the time it
  // opens at, and for a stored bill that carries none.
  QTime billTime{};
  // Empty for a stored bill kept without terms; none: the bill is never overdue.
  QString paymentTerm = QStringLiteral("Due on Receipt");
  std::optional<QDate> dueDate{};
  QString godown{};  // the chosen godown's name; empty when the company keeps none
  QString referenceNumber{};
  QString freightSac = QStringLiteral("9965");
  QString vehicleNumber{};
  // The bill's own terms and remarks; empty on a new bill, which is the supplier's and takes
  // none of the company's sale terms.
  QString terms{};
  QString paymentType = QStringLiteral("Cash");
  // The account a bank transfer, UPI or cheque payment goes into, chosen beside the payment type
  // (a type naming an account chooses that one); none leaves `billing::defaultPaymentAccount`.
  std::optional<BankAccount> paymentAccount{};
  std::optional<QString> billDescription{};
  QString itcEligibility = QStringLiteral("Eligible for ITC - Input");
  QString discountPercent{};
  QString discountAmount{};
  QString freightGstOption = QStringLiteral("GST@18%");
  QString freight{};
  QString additionalCharges{};
  QString otherCharges{};
  bool roundOffEnabled = true;
  // The "Paid" box: ticked while anything is paid. Ticked alone, the paid field holds the
  // whole total and follows it; `paidTyped` holds the amount the user typed (or a stored part
  // payment) through every recalculation, until the box is ticked again or the field emptied.
  bool fullyPaid = false;
  bool paidTyped = false;
  QString paid = QStringLiteral("0");
  bool priceIncludesTax = true;
  // Whether the supply crosses a state border, as the one place-of-supply rule decides for the
  // supplier and state of supply; the editor keeps it current.
  bool interState = false;
  std::vector<billing::BillRowData> rows{};

  // The bill-level inputs of the shared arithmetic, set for the purchase side: no loyalty,
  // the paid field always counts, an unreadable one meaning the whole bill while "Paid" is
  // ticked; the total goes into it only while it is not typed.
  billing::BillInputs billInputs() const;
  billing::BillTotals totals() const { return billing::computeTotals(rows, billInputs()); }
};

// Where the paid amount is posted.
struct PaymentChoice {
  PaymentMode mode = PaymentMode::credit;
  QString bank{};  // the display name of the account, written as "[Bank: …]"; "" for none
  std::optional<qint64> account{};  // the account the posting goes to; none for cash or credit
};
// With something paid (or a bill of nothing) and a type other than "Credit": "Cash" cash;
// "Cheque", "Bank Transfer" and "UPI / QR" that mode into `chosen` (as the company has it now,
// else `billing::defaultPaymentAccount`); an account's entry name (`billing::accountNamed`) a
// bank transfer into that account. Otherwise cash when the whole total is paid, else credit:
// nothing paid is credit.
PaymentChoice paymentChoice(const QString& paymentType, double paid, double grandTotal,
                            const std::vector<BankAccount>& banks,
                            const std::optional<BankAccount>& chosen = std::nullopt);
// The account choice stands beside a type that pays into a bank while the company has an account.
bool showsPaymentAccount(const QString& paymentType, const std::vector<BankAccount>& banks);

// The payment type a stored bill reads back as: "Credit", "Cash", "Cheque", "UPI / QR", and for
// a bank transfer the entry of the account `bankTag` names when there is one, else "Bank Transfer".
QString storedPaymentType(PaymentMode mode, const std::optional<QString>& bankTag, const std::vector<BankAccount>& banks);
// The payment type the editor shows: the one its save stores, so that a bill reads the same in
// the editor, the register and when opened again; a bill with nothing paid reads "Credit".
QString shownPaymentType(const PurchaseDraft& draft, const billing::BillTotals& totals,
                         const std::vector<BankAccount>& banks);

// The message that stops a save, or none: no named row; a row with an amount but no name
// ("Row 2 has an amount but no item name."); a paid amount outside 0 … the grand total.
std::optional<QString> saveBlock(const PurchaseDraft& draft);

// The notes of the record: the trimmed terms, then "[ITC: …]", "[Description: …]",
// "[Vehicle: …]", "[Bank: …]" and the charge tags, each on a line of its own. The PO number
// has a field of its own.
QString notesFor(const PurchaseDraft& draft, const QString& bank, const billing::BillTotals& totals);

// The record the draft saves under `number`, one line per named row.
Invoice buildPurchaseInvoice(const PurchaseDraft& draft, const QString& number, const std::vector<Item>& catalogue,
                             const std::vector<BankAccount>& banks);

// A stored document opened again: every value that, saved unchanged, stores the same record.
// The supplier is looked up among all parties by id (kept as stored when none has it); the
// lines become rows linked to the catalogue; the tags are taken out of the terms (the PO number
// of a bill stored before it had a field comes from its tag). The id, number and date are set
// for editing; a copy clears what it must.
PurchaseDraft draftFromStored(const Invoice& stored, const std::vector<Item>& catalogue,
                              const std::vector<Party>& parties, const std::vector<BankAccount>& banks);

}  // namespace zelk::purchase
