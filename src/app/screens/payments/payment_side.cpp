#include "screens/payments/payment_side.h"

#include "widgets/theme.h"

namespace zelk {

const PaymentSide& PaymentSide::received() {
  static const PaymentSide side = [] {
    PaymentSide s;
    s.moneyIn = true;
    s.module = QStringLiteral("Payment In");
    s.kindTitle = QStringLiteral("Payment-In");
    s.numberLabel = QStringLiteral("Receipt No");
    s.numberBadge = QStringLiteral("Receipt: ");
    s.numberObject = QStringLiteral("receiptNumber");
    s.amountObject = QStringLiteral("receivedAmount");
    s.printObject = QStringLiteral("printReceipt");
    s.attachObject = QStringLiteral("attachImage");

    s.partyType = PartyType::customer;
    s.partyLabel = QStringLiteral("Party (Customer) *");
    s.partyPlaceholder = QStringLiteral("Click to select or search party...");
    s.addPartyText = QStringLiteral("Add New Party");
    s.walkInName = QStringLiteral("Cash Customer");
    s.previewName = QStringLiteral("Customer");
    s.openDocumentsLine = QStringLiteral("  (%1 unpaid bills available to link)");
    s.owedWhenNegative = false;

    s.bankLabel = QStringLiteral("Deposit To Bank Account *");
    s.descriptionHint = QStringLiteral("Add notes about this payment...");
    s.attachText = QStringLiteral("Add Image / Receipt");
    s.amountLabel = QStringLiteral("Received Amount *");
    s.steps = {{500, QStringLiteral("+ ₹500")},
               {1000, QStringLiteral("+ ₹1,000")},
               {2000, QStringLiteral("+ ₹2,000")},
               {5000, QStringLiteral("+ ₹5,000")}};
    s.accent = theme::kSuccess;
    s.linkedFilled = true;
    s.linkedTint = theme::tint(theme::kSuccess);
    s.rowTint = QColor(0xE8, 0xF5, 0xE9);
    s.footerLinkedColour = QColor(0x15, 0x80, 0x3D);
    s.printWide = QStringLiteral("Print Receipt");

    s.noPartyForLinks = QStringLiteral("Please select a customer/party first to link payment to their unpaid bills.");
    s.noOpenTitle = QStringLiteral("No Outstanding Invoices");
    s.noOpenText = QStringLiteral(
        " has no pending unpaid sales invoices.\n\nAny payment saved will be credited directly to their ledger "
        "balance as an on-account payment.");
    s.dialogTitle = QStringLiteral("Link Invoices to Payment");
    s.dialogPartyLine = QStringLiteral("Party: %1 | Due: %2");
    s.numberColumn = QStringLiteral("Invoice No");
    s.paidWide = QStringLiteral("Received Amount: ");
    s.paidCompact = QStringLiteral("Received: ");
    s.linkedWide = QStringLiteral("Total Settled / Linked: ");
    s.linkedCompact = QStringLiteral("Linked: ");
    s.leftWide = QStringLiteral("Unlinked Balance: ");
    s.leftCompact = QStringLiteral("Unlinked: ");
    s.emptyFooterWide = QStringLiteral("Select invoices and enter settling amounts to link.");
    s.emptyFooterCompact = QStringLiteral("Select invoices and enter amounts to link.");
    s.linkedFooter = QStringLiteral(" will be linked across selected invoices.");
    s.autoNeedsAmount = QStringLiteral("Please enter received amount first to auto-allocate.");
    s.settledTag = QStringLiteral("Settled Invoices: ");

    s.invalidAmount = QStringLiteral("Please enter a valid received amount");
    s.exceedMessage =
        QStringLiteral("Linked invoices (%1) exceed the received amount (%2). Lower the links or raise the amount.");
    s.savedMessage = QStringLiteral("Payment-In of ₹%1 from %2 saved successfully!");
    s.settledSuffix = QStringLiteral(" (%1 invoice(s) settled)");
    s.slipWord = QStringLiteral("receipt");

    s.slipTitle = QStringLiteral("PAYMENT RECEIPT");
    s.slipColour = QColor(0x2E, 0x7D, 0x32);
    s.slipNumberLine = QStringLiteral("Receipt No: ");
    s.slipPartyLine = QStringLiteral("Received with thanks from: ");
    s.slipAmountLine = QStringLiteral("Amount Received:");
    s.slipAmountColour = QColor(0x1B, 0x5E, 0x20);
    s.slipAmountFill = QColor(0xE8, 0xF5, 0xE9);
    s.slipSettledHeading = QStringLiteral("Settled Invoices:");
    s.slipFooter = QStringLiteral("This is a computer-generated receipt.");
    s.jobPrefix = QStringLiteral("Receipt_");
    s.documentTitle = QStringLiteral("Receipt ");
    s.jobNameKeepsBlanks = false;
    return s;
  }();
  return side;
}

const PaymentSide& PaymentSide::paid() {
  static const PaymentSide side = [] {
    PaymentSide s;
    s.moneyIn = false;
    s.module = QStringLiteral("Payment Out");
    s.kindTitle = QStringLiteral("Payment-Out");
    s.numberLabel = QStringLiteral("Voucher No");
    s.numberBadge = QStringLiteral("Voucher: ");
    s.numberObject = QStringLiteral("voucherNumber");
    s.amountObject = QStringLiteral("paidAmount");
    s.printObject = QStringLiteral("printVoucher");
    s.attachObject = QStringLiteral("attachReceipt");

    s.partyType = PartyType::supplier;
    s.partyLabel = QStringLiteral("Paid To (Supplier / Vendor) *");
    s.partyPlaceholder = QStringLiteral("Click to select or search supplier...");
    s.addPartyText = QStringLiteral("Add New Supplier");
    s.walkInName = QStringLiteral("Cash Supplier");
    s.previewName = QStringLiteral("Supplier");
    s.openDocumentsLine = QStringLiteral("  (%1 unpaid purchase bills to link)");
    s.owedWhenNegative = true;

    s.bankLabel = QStringLiteral("Pay From Bank Account *");
    s.descriptionHint = QStringLiteral("Add notes about this supplier payment...");
    s.attachText = QStringLiteral("Add Payment Receipt");
    s.amountLabel = QStringLiteral("Paid Amount *");
    s.steps = {
        {1000, QStringLiteral("+ ₹1,000")}, {5000, QStringLiteral("+ ₹5,000")}, {10000, QStringLiteral("+ ₹10,000")}};
    s.accent = theme::kDanger;
    s.linkedFilled = false;
    s.linkedTint = theme::tint(theme::kDanger, 0.10);
    s.rowTint = QColor(0xFF, 0xEB, 0xEE);
    s.footerLinkedColour = theme::kDanger;
    s.printWide = QStringLiteral("Print Voucher");

    s.noPartyForLinks = QStringLiteral("Please select a supplier first to link payment to their purchase bills.");
    s.noOpenTitle = QStringLiteral("No Outstanding Purchase Bills");
    s.noOpenText = QStringLiteral(
        " has no pending unpaid purchase bills.\n\nAny payment saved will be credited directly to their ledger "
        "balance as an advance payment.");
    s.linkedMessage = QStringLiteral("Linked %1 purchase bill(s) for ₹%2");
    s.dialogTitle = QStringLiteral("Link Payment to Purchase Bills");
    s.dialogPartyLine = QStringLiteral("Supplier: %1 | Payable: %2");
    s.numberColumn = QStringLiteral("Bill No");
    s.paidWide = QStringLiteral("Paid Amount: ");
    s.paidCompact = QStringLiteral("Paid Amount: ");
    s.linkedWide = QStringLiteral("Total Linked / Settled: ");
    s.linkedCompact = QStringLiteral("Total Linked: ");
    s.leftWide = QStringLiteral("Unlinked / Advance: ");
    s.leftCompact = QStringLiteral("Advance: ");
    s.emptyFooterWide = QStringLiteral("Select bills and enter amounts to link.");
    s.emptyFooterCompact = s.emptyFooterWide;
    s.linkedFooter = QStringLiteral(" will settle selected bills.");
    s.autoNeedsAmount = QStringLiteral("Please enter paid amount first to auto-allocate.");
    s.settledTag = QStringLiteral("Settled Bills: ");

    s.invalidAmount = QStringLiteral("Please enter a valid payment amount");
    s.exceedMessage =
        QStringLiteral("Linked bills (%1) exceed the paid amount (%2). Lower the links or raise the amount.");
    s.savedMessage = QStringLiteral("Payment-Out of ₹%1 to %2 recorded successfully!");
    s.settledSuffix = QStringLiteral(" (%1 bill(s) settled)");
    s.slipWord = QStringLiteral("voucher");

    s.slipTitle = QStringLiteral("PAYMENT VOUCHER (DEBIT)");
    s.slipColour = QColor(0xC6, 0x28, 0x28);
    s.slipNumberLine = QStringLiteral("Voucher No: ");
    s.slipPartyLine = QStringLiteral("Paid to Supplier: ");
    s.slipAmountLine = QStringLiteral("Amount Paid:");
    s.slipAmountColour = QColor(0xB7, 0x1C, 0x1C);
    s.slipAmountFill = QColor(0xFF, 0xEB, 0xEE);
    s.slipSettledHeading = QStringLiteral("Settled Purchase Bills:");
    s.slipFooter = QStringLiteral("This is a computer-generated voucher.");
    s.jobPrefix = QStringLiteral("Voucher_");
    s.documentTitle = QStringLiteral("Voucher ");
    s.jobNameKeepsBlanks = true;
    return s;
  }();
  return side;
}

}  // namespace zelk
