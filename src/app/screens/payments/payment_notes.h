#pragma once

#include "screens/payments/payment_allocation.h"

#include <QString>

#include <vector>

namespace zelk {

// The notes of a payment: " | "-separated parts, the description first, then "Bank: ", "Ref: "
// and the side's settled list ("Settled Invoices: ", "Settled Bills: "). The bank posting and
// the printed payment documents read the tags back.
struct PaymentNotes {
  QString description;
  QString bank;
  QString reference;
  QString settled;

  // Empty text when no part applies.
  static QString compose(const PaymentSide& side, const QString& description, const QString& bankName,
                         const QString& reference, const std::vector<PaymentLinkEntry>& entries);
  // Splits stored notes; untagged parts, joined again, form the description, so that composing
  // the parts again writes each tag once.
  static PaymentNotes parse(const PaymentSide& side, const QString& notes);
};

}  // namespace zelk
