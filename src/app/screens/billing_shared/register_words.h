#pragma once

#include "models/invoice.h"

#include <QString>

namespace zelk {

// The words both document registers show the same way.

// The mode's stored name in capitals: CASH, UPI, BANKTRANSFER, CHEQUE, CREDIT.
QString paymentModeCapitals(PaymentMode mode);
// "₹ 1,234.50": the amounts of a document's details.
QString detailsAmount(double amount);

}  // namespace zelk
