#pragma once

#include <QString>

class AppProvider;

namespace zelk {

// The WhatsApp confirmation a customer gets for a payment received.
struct PaymentNotice {
  QString companyName;
  QString companyPhone;
  QString partyName;
  QString partyPhone;
  QString paymentLabel;  // "UPI (Main Current)"
  double amount = 0;
  QString receiptNumber;

  QString text() const;
  // Sends over the click-to-chat link when the "wa_auto_payment_in" switch and
  // "msg_send_to_party" allow it and the phone has at least ten digits. False only when a send
  // was due and could not be handed on; nothing due is not a failure.
  bool send(const AppProvider& state) const;
  // Whether the settings and the phone call for a message at all.
  bool isDue(const AppProvider& state) const;
};

}  // namespace zelk
