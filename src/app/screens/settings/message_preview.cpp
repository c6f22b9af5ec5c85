/*
 * Holds a fixed table of message texts, one row for each document kind, and turns a row into the
 * outline and sample lines of a preview. The list of kind names is read out of the same table, so
 * the kinds on offer and the texts found for them cannot drift apart. Apart from that list, which
 * is built on first use, nothing is kept between calls, and no call depends on an earlier one.
 */
#include "screens/settings/message_preview.h"

#include <array>

namespace zelk {
namespace {

// One row of the table. The pointers refer to string literals, so a row owns nothing and stays
// valid for the whole run. A row that fills balance must fill sampleBalance too, since
// messagePreview tests the first and then converts both.
struct Lines {
  const char* kind;
  const char* heading1;
  const char* heading2;  // nullptr: one line
  const char* document;
  const char* amount;
  const char* balance;  // nullptr: the kind has none
  const char* sampleAmount;
  const char* sampleBalance;
};

// The first row is also the fallback in linesOf, so "Sales" must stay in front. Change the size
// together with the rows: with too few rows the rest would hold null pointers and appear as empty
// kinds.
constexpr std::array<Lines, 12> kLines{{
    {"Sales", "Thanks for your purchase with us!!",
     "Purchase Details:", "Sale Invoice:", "Invoice Amount: {Invoice_Amount}", "Balance: {Balance_Due}",
     "Invoice Amount: ₹ [Total Amount]", "Balance: ₹ [Balance Due]"},
    {"Purchase", "We have made a purchase with you.", "Purchase Details:", "Purchase Invoice:", "Amount: 792",
     "Balance: 492", "Amount: 792", "Balance: 492"},
    {"Sales Return", "Your sales return has been processed.",
     "Credit Note Details:", "Credit Note No: {Credit_Note_No}", "Return Amount: {Return_Amount}",
     "Updated Balance: {Balance_Due}", "Return Amount: ₹ 450.00", "Balance: ₹ [Balance Due]"},
    {"Purchase Return", "We have returned items against purchase.",
     "Debit Note Details:", "Debit Note No: {Debit_Note_No}", "Return Amount: {Return_Amount}",
     "Updated Balance: {Balance_Due}", "Return Amount: ₹ 450.00", "Balance: ₹ [Balance Due]"},
    {"Payment In", "Dear customer, we have received your payment with thanks.",
     "Payment Details:", "Receipt No: {Receipt_No}", "Received Amount: {Received_Amount}",
     "Remaining Balance: {Balance_Due}", "Received Amount: ₹ 5,000.00", "Remaining Balance: ₹ 2,500.00"},
    {"Payment Out", "We have made payment to you with thanks.", "Payment Details:", "Payment Receipt: {Payment_No}",
     "Paid Amount: {Paid_Amount}", "Remaining Balance: {Balance_Due}", "Paid Amount: ₹ 3,200.00",
     "Remaining Balance: ₹ 1,800.00"},
    {"Sale Order", "Thanks for your order with us!!", "Order Details:", "Sale Order No: {Order_No}",
     "Order Amount: {Order_Amount}", "Balance: {Balance_Due}", "Order Amount: ₹ 12,400.00", "Balance: ₹ [Balance Due]"},
    {"Purchase Order", "Please find our purchase order details:", "PO Details:", "PO Number: {PO_No}",
     "Order Amount: {Order_Amount}", "Balance: {Balance_Due}", "Order Amount: ₹ 12,400.00", "Balance: ₹ [Balance Due]"},
    {"Estimate", "Dear customer, please find your quotation / estimate details:", nullptr, "Estimate No: {Estimate_No}",
     "Estimate Amount: {Estimate_Amount}", "Valid Till: {Expiry_Date}", "Estimate Amount: ₹ 8,500.00",
     "Valid Till: 30 Days"},
    {"Proforma Invoice", "Please find Proforma Invoice details for your reference:", nullptr,
     "Proforma No: {Proforma_No}", "Estimate Amount: {Estimate_Amount}", "Valid Till: {Expiry_Date}",
     "Estimate Amount: ₹ 8,500.00", "Valid Till: 30 Days"},
    {"Delivery Challan", "Goods dispatched. Please find Delivery Challan details:", nullptr, "Challan No: {Challan_No}",
     "Total Quantity: {Total_Qty} Items", nullptr, "Dispatched Qty: 45 Pcs", nullptr},
    {"Cancelled Invoice", "Notice: The following invoice has been cancelled:", nullptr,
     "Cancelled Invoice: {Invoice_No}", "Void Amount: {Invoice_Amount}", nullptr, "Cancelled Amount: ₹ 1,200.00",
     nullptr},
}};

// Compares exactly, case included, so "sales" finds no row and gets the front one.
const Lines& linesOf(const QString& kind) {
  for (const Lines& lines : kLines) {
    if (kind == QLatin1String(lines.kind)) return lines;
  }
  return kLines.front();
}

}  // namespace

const QStringList& messageKinds() {
  static const QStringList kinds = [] {
    QStringList all;
    for (const Lines& lines : kLines) all << QString::fromLatin1(lines.kind);
    return all;
  }();
  return kinds;
}

// An unknown kind answers true, in step with the "Sales" lines it is given.
bool kindHasBalance(const QString& kind) {
  return kind != QLatin1String("Delivery Challan") && kind != QLatin1String("Cancelled Invoice");
}

// The texts are converted with fromUtf8 because some hold ₹, which takes three bytes; fromLatin1
// would turn it into three characters.
MessagePreview messagePreview(const QString& kind, bool showBalance) {
  const Lines& lines = linesOf(kind);
  MessagePreview preview;
  preview.heading << QString::fromUtf8(lines.heading1);
  if (lines.heading2) preview.heading << QString::fromUtf8(lines.heading2);
  preview.documentLine = QString::fromUtf8(lines.document);
  preview.amountLine = QString::fromUtf8(lines.amount);
  preview.sampleAmount = QString::fromUtf8(lines.sampleAmount);
  // Both balance texts are set or neither is. "Payment In" with showBalance true fills the two,
  // while with false, or for "Delivery Challan", both stay empty.
  if (showBalance && kindHasBalance(kind) && lines.balance) {
    preview.balanceLine = QString::fromUtf8(lines.balance);
    preview.sampleBalance = QString::fromUtf8(lines.sampleBalance);
  }
  return preview;
}

}  // namespace zelk
