#pragma once

#include "models/business.h"
#include "platform/printing_plugin.h"
#include "screens/payments/payment_allocation.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// What the A5 slip of a payment prints (the receipt of a payment received, the voucher of a
// payment made), already formatted except the amount.
struct PaymentSlipValues {
  std::optional<Business> company;
  QString date;
  QString partyName;
  QString partyPhone;
  QString paymentMode;  // "UPI (Main Current)"
  double amount = 0;
  QString number;
  QString reference;
  std::vector<PaymentLinkEntry> settled;
};

// The slip on A5 portrait. A settled list longer than the page continues on further A5 pages
// with its header repeated; the footer stands at the bottom of the last page.
QByteArray paymentSlipPdf(const PaymentSide& side, const PaymentSlipValues& values);
// The side's prefix and the number made safe for a job name: "Receipt_REC_01_A.pdf" for
// "REC/01 A" (the invoice job-name rule), "Voucher_PAY_01 A.pdf" (the shared-file rule).
QString paymentSlipJobName(const PaymentSide& side, const QString& number);
PrintFormat paymentSlipPrintFormat();

// Hands the slip to the printing facility and answers what the user did; throws
// std::runtime_error when printing failed (a cancelled dialog is no failure).
PrintOutcome printPaymentSlip(const PaymentSide& side, const PaymentSlipValues& values);
// Shows the slip in the print preview; throws std::runtime_error when it cannot be shown
// (closing the preview is no failure).
PrintOutcome previewPaymentSlip(const PaymentSide& side, const PaymentSlipValues& values);

}  // namespace zelk
