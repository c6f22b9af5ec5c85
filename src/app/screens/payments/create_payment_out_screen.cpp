/*
 * Sets the shared payment editor to the paid side and passes the other arguments on unchanged,
 * adding only an object name; entering, linking and saving are the work of PaymentEditor.
 */
#include "screens/payments/create_payment_out_screen.h"

namespace zelk {

CreatePaymentOutScreen::CreatePaymentOutScreen(AppProvider& state, std::optional<Party> preselectedSupplier,
                                               std::optional<Invoice> existingPayment, bool saveAsNew,
                                               const Clock* clock, QWidget* parent)
    : PaymentEditor(state, PaymentSide::paid(), std::move(preselectedSupplier), std::move(existingPayment), saveAsNew,
                    clock, parent) {
  setObjectName(QStringLiteral("createPaymentOutScreen"));
}

}  // namespace zelk

#include "moc_create_payment_out_screen.cpp"
