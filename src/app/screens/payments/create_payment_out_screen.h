#pragma once

#include "screens/payments/payment_editor.h"

namespace zelk {

// The page on which a payment made to a supplier is entered, edited (`existingPayment`) or
// copied (`existingPayment` with `saveAsNew`), linked to the supplier's unpaid purchase bills
// and printed as an A5 voucher. Numbers start at "PAY-001". It emits `closed` after a save; the
// opener removes it then.
class CreatePaymentOutScreen : public PaymentEditor {
  Q_OBJECT
 public:
  CreatePaymentOutScreen(AppProvider& state, std::optional<Party> preselectedSupplier = {},
                         std::optional<Invoice> existingPayment = {}, bool saveAsNew = false,
                         const Clock* clock = nullptr, QWidget* parent = nullptr);
};

}  // namespace zelk
