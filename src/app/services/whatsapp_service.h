#pragma once

#include <QString>

class AppProvider;

namespace zelk {

// Messages that go out through WhatsApp on the user's own device: a send link opened in
// whatever handles it, so the user presses send there.
class WhatsAppService {
 public:
  // The send link for `text` to `phone`. The phone keeps only its digits, and a ten-digit
  // number gets the country code "91"; without any digit the
  // link carries no recipient and WhatsApp asks the user whom to send it to.
  static QString directSendLink(const QString& text, const QString& phone);
  // The chat link to the maker's support number with `text` filled in.
  static QString supportChatLink(const QString& text);
  // Opens that link without waiting for it. False (and logged) when it could not be handed on.
  static bool sendDirectWhatsApp(const QString& text, const QString& phone);

  // ---- Automatic notices after a save -----------------------------------------------------
  // One document's notice, as every per-kind send hands it to the dispatch.
  struct Notice {
    QString businessName;
    QString businessPhone;
    QString documentNumber;
    QString text;
    QString partyName;
    double balance = 0;
    double amount = 0;
    QString partyPhone;
    QString autoSendKey;   // the kind's "wa_auto_" switch; its "msg_trigger_" partner is read too
    QString documentType;  // "Payment Receipt"
  };
  // Applies the user's switches (the kind's auto-send pair, `msg_send_to_party`, the copy to
  // self) and the route of `wa_send_via_mode`. The personal route ("DizaDivaruz") opens a
  // click-to-chat link for a party phone of at least ten digits; the business route needs the
  // Cloud API, which this build does not reach, so it sends nothing and opens no window.
  // False only when a send was due and could not be handed on.
  static bool dispatchNotification(const AppProvider& state, const Notice& notice);

  static QString formatPaymentInMessage(const QString& businessName, const QString& businessPhone,
                                        const QString& partyName, const QString& paymentLabel, double amount,
                                        const QString& receiptNumber);
  static bool sendPaymentInNotification(const AppProvider& state, const QString& businessName,
                                        const QString& businessPhone, const QString& partyName,
                                        const QString& partyPhone, const QString& paymentLabel, double amount,
                                        const QString& receiptNumber);
};

}  // namespace zelk
