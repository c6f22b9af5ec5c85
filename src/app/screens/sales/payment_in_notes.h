#pragma once

#include "screens/sales/payment_allocation.h"

#include <QString>

#include <vector>

namespace zelk {

// The notes of a payment in: " | "-separated parts, the description first, then "Bank: ",
// "Ref: " and "Settled Invoices: ". The bank posting and the invoice themes read the tags back.
struct PaymentInNotes {
  QString description;
  QString bank;
  QString reference;
  QString settled;

  // Empty text when no part applies.
  static QString compose(const QString& description, const QString& bankName, const QString& reference,
                         const std::vector<PaymentLinkEntry>& entries);
  // Splits stored notes; untagged parts, joined again, form the description.
  static PaymentInNotes parse(const QString& notes);
};

}  // namespace zelk
