#pragma once

#include "screens/payments/payment_editor.h"

namespace zelk {

// The page on which a payment received from a customer is entered, edited (`existingPayment`)
// or copied (`existingPayment` with `saveAsNew`), linked to the customer's unpaid sale invoices
// and printed as an A5 receipt. It emits `closed` after a save; the shell removes it then.
class CreatePaymentInScreen : public PaymentEditor {
  Q_OBJECT
 public:
  CreatePaymentInScreen(AppProvider& state, std::optional<Party> initialParty = {},
                        std::optional<Invoice> existingPayment = {}, bool saveAsNew = false, QWidget* parent = nullptr);
};

}  // namespace zelk
