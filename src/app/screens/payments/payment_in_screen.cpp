/*
 * Sets up the shared PaymentEditor for money received by passing it the received side, and names
 * the page object; entering, saving and printing are left to the base class.
 */
#include "screens/payments/payment_in_screen.h"

namespace zelk {

CreatePaymentInScreen::CreatePaymentInScreen(AppProvider& state, std::optional<Party> initialParty,
                                             std::optional<Invoice> existingPayment, bool saveAsNew, QWidget* parent)
    : PaymentEditor(state, PaymentSide::received(), std::move(initialParty), std::move(existingPayment), saveAsNew,
                    nullptr, parent) {
  setObjectName(QStringLiteral("createPaymentInScreen"));
}

}  // namespace zelk

#include "moc_payment_in_screen.cpp"
