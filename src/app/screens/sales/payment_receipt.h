#pragma once

#include "models/business.h"
#include "platform/printing_plugin.h"
#include "screens/sales/payment_allocation.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// What the A5 receipt of the payment-in editor prints, already formatted except the amount.
struct PaymentReceiptValues {
  std::optional<Business> company;
  QString date;
  QString partyName;
  QString partyPhone;
  QString paymentMode;  // "UPI (Main Current)"
  double amount = 0;
  QString receiptNumber;
  QString reference;
  std::vector<PaymentLinkEntry> settled;
};

// The receipt on A5 portrait. A settled list longer than the page continues on further A5
// pages with its header repeated; the footer stands at the bottom of the last page.
QByteArray paymentReceiptPdf(const PaymentReceiptValues& values);
// "Receipt_REC_01_A.pdf" for "REC/01 A": the invoice job-name rule.
QString paymentReceiptJobName(const QString& receiptNumber);
PrintFormat paymentReceiptPrintFormat();

// Hands the receipt to the printing facility; throws std::runtime_error when it was not printed.
void printPaymentReceipt(const PaymentReceiptValues& values);
// Shows the receipt in the print preview; throws std::runtime_error when that failed.
void previewPaymentReceipt(const PaymentReceiptValues& values);

}  // namespace zelk
