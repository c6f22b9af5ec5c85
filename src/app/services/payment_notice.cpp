/*
 * Words a payment confirmation, decides from two settings and the phone whether it is wanted, and
 * passes it to WhatsApp.
 */
#include "services/payment_notice.h"

#include "core/database/db_rows.h"
#include "providers/app_provider.h"
#include "services/whatsapp_service.h"
#include "utils/money_format.h"

namespace zelk {

QString PaymentNotice::text() const {
  // A blank party name gets a general greeting; other names are used untrimmed.
  const QString name = partyName.trimmed().isEmpty() ? QStringLiteral("Valued Customer") : partyName;
  QString out = QStringLiteral("Hi ") + name + ",\nWe have received your payment. Thank you!\nReceipt No: " +
                receiptNumber + QStringLiteral("\nAmount Received: ₹") + fixedDecimals(amount, 2) +
                "\nPayment Mode: " + paymentLabel + "\n-\nThank you for your payment,\n" +
                (companyName.isEmpty() ? QStringLiteral("My Business") : companyName);
  if (!companyPhone.trimmed().isEmpty()) out += "\n" + companyPhone.trimmed();
  return out;
}

bool PaymentNotice::isDue(const AppProvider& state) const {
  // A switch blocks the message only when it holds exactly "false"; other values let it through.
  // Digits alone are counted in the phone, so spaces and signs do not matter.
  if (state.getSetting(QStringLiteral("wa_auto_payment_in")) == QLatin1String("false")) return false;
  if (state.getSetting(QStringLiteral("msg_send_to_party")) == QLatin1String("false")) return false;
  return db_rows::digitsOf(partyPhone).size() >= 10;
}

bool PaymentNotice::send(const AppProvider& state) const {
  if (!isDue(state)) return true;
  return WhatsAppService::sendDirectWhatsApp(text(), partyPhone);
}

}  // namespace zelk
