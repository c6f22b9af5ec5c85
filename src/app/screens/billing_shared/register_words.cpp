/*
 * Formats payment modes and amounts for display in the registers.
 */
#include "screens/billing_shared/register_words.h"

#include "utils/money_format.h"

namespace zelk {

QString paymentModeCapitals(PaymentMode mode) {
  // Built once on first use. The mode's numeric value is the index, so the order here must follow
  // the enum's numbering.
  static const QString names[] = {paymentModeName(PaymentMode::cash).toUpper(), paymentModeName(PaymentMode::upi).toUpper(),
                                  paymentModeName(PaymentMode::bankTransfer).toUpper(),
                                  paymentModeName(PaymentMode::cheque).toUpper(),
                                  paymentModeName(PaymentMode::credit).toUpper()};
  return names[static_cast<int>(mode)];
}

QString detailsAmount(double amount) { return formatRupees(amount); }

}  // namespace zelk
