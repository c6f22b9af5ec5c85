/*
 * Builds the two fixed descriptions of a payment, money received and money paid, that let shared
 * code serve both. One flag decides between the paired texts, colours and rules in makeSide.
 * received() and paid() each build their instance on first use and return that same object
 * afterwards. dueText() words a balance by way of owedOf(), which hides the opposite sign
 * conventions of customers and suppliers.
 */
#include "screens/payments/payment_side.h"

#include "utils/money_format.h"
#include "widgets/theme.h"

#include <cmath>

namespace zelk {

namespace {

// Both sides in one place: each field names what the received side shows, then the paid side,
// so that a text changed on one side is seen beside its counterpart.
PaymentSide makeSide(bool in) {
  // An empty text stays a null one, as a field left unset is.
  const auto text = [in](const char* received, const char* paid) {
    const char* chosen = in ? received : paid;
    // Decoded as UTF-8 because some of the literals contain the ₹ sign.
    return *chosen ? QString::fromUtf8(chosen) : QString();
  };
  // Both arguments are built on every call, and a copy of the chosen one is returned.
  const auto either = [in](const auto& received, const auto& paid) { return in ? received : paid; };
  using Steps = std::vector<std::pair<double, QString>>;

  PaymentSide s;
  s.moneyIn = in;
  s.module = text("Payment In", "Payment Out");
  s.kindTitle = text("Payment-In", "Payment-Out");
  s.numberLabel = text("Receipt No", "Voucher No");
  s.numberBadge = text("Receipt: ", "Voucher: ");
  s.numberObject = text("receiptNumber", "voucherNumber");
  s.amountObject = text("receivedAmount", "paidAmount");
  s.printObject = text("printReceipt", "printVoucher");
  s.attachObject = text("attachImage", "attachReceipt");

  s.partyType = in ? PartyType::customer : PartyType::supplier;
  s.partyLabel = text("Party (Customer) *", "Paid To (Supplier / Vendor) *");
  s.partyPlaceholder = text("Click to select or search party...", "Click to select or search supplier...");
  s.addPartyText = text("Add New Party", "Add New Supplier");
  s.walkInName = text("Cash Customer", "Cash Supplier");
  s.previewName = text("Customer", "Supplier");
  s.openDocumentsLine = text("  (%1 unpaid bills available to link)", "  (%1 unpaid purchase bills to link)");
  // Makes owedOf() negate the balance on the paid side: -750 for a supplier becomes 750 owed,
  // while on the received side +750 is what counts as owed.
  s.owedWhenNegative = !in;

  s.bankLabel = text("Deposit To Bank Account *", "Pay From Bank Account *");
  s.descriptionHint = text("Add notes about this payment...", "Add notes about this supplier payment...");
  s.attachText = text("Add Image / Receipt", "Add Payment Receipt");
  s.amountLabel = text("Received Amount *", "Paid Amount *");
  // Each chip pairs its amount with a label written out by hand, so the two have to be changed
  // together. The sides also differ in length, four chips against three, so code using them cannot
  // assume a fixed count.
  s.steps = either(Steps{{500, QStringLiteral("+ ₹500")},
                         {1000, QStringLiteral("+ ₹1,000")},
                         {2000, QStringLiteral("+ ₹2,000")},
                         {5000, QStringLiteral("+ ₹5,000")}},
                   Steps{{1000, QStringLiteral("+ ₹1,000")},
                         {5000, QStringLiteral("+ ₹5,000")},
                         {10000, QStringLiteral("+ ₹10,000")}});
  s.accent = either(theme::kSuccess, theme::kDanger);
  s.linkedFilled = in;
  s.linkedTint = either(theme::tint(theme::kSuccess), theme::tint(theme::kDanger, 0.10));
  s.rowTint = either(QColor(0xE8, 0xF5, 0xE9), QColor(0xFF, 0xEB, 0xEE));
  s.footerLinkedColour = either(QColor(0x15, 0x80, 0x3D), theme::kDanger);
  s.printWide = text("Print Receipt", "Print Voucher");

  s.noPartyForLinks = text("Please select a customer/party first to link payment to their unpaid bills.",
                           "Please select a supplier first to link payment to their purchase bills.");
  s.noOpenTitle = text("No Outstanding Invoices", "No Outstanding Purchase Bills");
  // Both variants begin with a blank because the party's name is put directly in front.
  s.noOpenText = text(
      " has no pending unpaid sales invoices.\n\nAny payment saved will be credited directly to their ledger "
      "balance as an on-account payment.",
      " has no pending unpaid purchase bills.\n\nAny payment saved will be credited directly to their ledger "
      "balance as an advance payment.");
  s.linkedMessage = text("", "Linked %1 purchase bill(s) for ₹%2");
  s.dialogTitle = text("Link Invoices to Payment", "Link Payment to Purchase Bills");
  s.dialogPartyLine = text("Party: %1 | Due: %2", "Supplier: %1 | Payable: %2");
  // Also heads the number column of the settled table on the printed slip, so a change here shows
  // on paper too.
  s.numberColumn = text("Invoice No", "Bill No");
  s.paidWide = text("Received Amount: ", "Paid Amount: ");
  s.paidCompact = text("Received: ", "Paid Amount: ");
  s.linkedWide = text("Total Settled / Linked: ", "Total Linked / Settled: ");
  s.linkedCompact = text("Linked: ", "Total Linked: ");
  s.leftWide = text("Unlinked Balance: ", "Unlinked / Advance: ");
  s.leftCompact = text("Unlinked: ", "Advance: ");
  s.emptyFooterWide = text("Select invoices and enter settling amounts to link.",
                           "Select bills and enter amounts to link.");
  s.emptyFooterCompact = text("Select invoices and enter amounts to link.", "Select bills and enter amounts to link.");
  s.linkedFooter = text(" will be linked across selected invoices.", " will settle selected bills.");
  s.autoNeedsAmount = text("Please enter received amount first to auto-allocate.",
                           "Please enter paid amount first to auto-allocate.");
  // This text is stored data as well as wording: PaymentNotes::compose() writes it in front of the
  // settled list and parse() finds the list by this prefix. After a change, notes saved with the
  // former tag would have their settled part read as description.
  s.settledTag = text("Settled Invoices: ", "Settled Bills: ");

  s.invalidAmount = text("Please enter a valid received amount", "Please enter a valid payment amount");
  // The two variants of a text with placeholders must give %1 and %2 the same meaning, since
  // shared code fills in whichever was chosen: here the links first, then the amount.
  s.exceedMessage =
      text("Linked invoices (%1) exceed the received amount (%2). Lower the links or raise the amount.",
           "Linked bills (%1) exceed the paid amount (%2). Lower the links or raise the amount.");
  s.savedMessage =
      text("Payment-In of ₹%1 from %2 saved successfully!", "Payment-Out of ₹%1 to %2 recorded successfully!");
  s.settledSuffix = text(" (%1 invoice(s) settled)", " (%1 bill(s) settled)");
  s.slipWord = text("receipt", "voucher");

  s.slipTitle = text("PAYMENT RECEIPT", "PAYMENT VOUCHER (DEBIT)");
  s.slipColour = either(QColor(0x2E, 0x7D, 0x32), QColor(0xC6, 0x28, 0x28));
  s.slipNumberLine = text("Receipt No: ", "Voucher No: ");
  s.slipPartyLine = text("Received with thanks from: ", "Paid to Supplier: ");
  s.slipAmountLine = text("Amount Received:", "Amount Paid:");
  s.slipAmountColour = either(QColor(0x1B, 0x5E, 0x20), QColor(0xB7, 0x1C, 0x1C));
  s.slipAmountFill = either(QColor(0xE8, 0xF5, 0xE9), QColor(0xFF, 0xEB, 0xEE));
  s.slipSettledHeading = text("Settled Invoices:", "Settled Purchase Bills:");
  s.slipFooter = text("This is a computer-generated receipt.", "This is a computer-generated voucher.");
  s.jobPrefix = text("Receipt_", "Voucher_");
  s.documentTitle = text("Receipt ", "Voucher ");
  // Chooses the naming rule in paymentSlipJobName(): false sends receipt numbers through
  // printJobName(), true sends voucher numbers through sharedFileName().
  s.jobNameKeepsBlanks = !in;
  return s;
}

}  // namespace

// The local static is built on the first call, which C++ makes thread-safe, and is not rebuilt.
// Handing out a reference lets holders such as PartyPickerModel keep it without copying all the
// texts.
const PaymentSide& PaymentSide::received() {
  static const PaymentSide side = makeSide(true);
  return side;
}

const PaymentSide& PaymentSide::paid() {
  static const PaymentSide side = makeSide(false);
  return side;
}

// The word carries the sign, so the amount is printed without one. On the paid side a balance of
// -500 gives owed 500 and reads "Due: ", while +500 gives -500 and reads "Advance: "; on the
// received side it is the reverse. Zero counts as "Due: ".
QString PaymentSide::dueText(double balance) const {
  const double owed = owedOf(balance);
  return (owed < 0 ? QStringLiteral("Advance: ") : QStringLiteral("Due: ")) + formatRupees(std::abs(owed));
}

}  // namespace zelk
