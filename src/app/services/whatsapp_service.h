#pragma once

#include <QString>

#include <functional>
#include <optional>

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

  // ---- Automatic notices after a save -------------------------------------------------
  // A stored setting, none when the key is not stored.
  using SettingLookup = std::function<std::optional<QString>(const QString& key)>;
  struct Notice {
    QString text;
    QString partyPhone;
    QString autoSendKey;  // the kind's primary switch, "wa_auto_purchase"; its partner is "msg_trigger_…"
    QString documentType;  // "Purchase Bill", "Debit Note"
  };
  // The one dispatch of automatic notices: nothing when either switch of the kind is "false";
  // the party's copy when its phone has at least 10 digits and `msg_send_to_party` is not
  // "false"; then the self copy when `msg_send_copy_to_self` (else `wa_copy_to_self`) is
  // "true" and `msg_self_phone` (else `wa_self_phone`) is another number of 10 digits or more.
  // Only the personal route ("DizaDivaruz" in `wa_send_via_mode`) sends without the Cloud API,
  // over the send link; the Cloud API route is not configured in this build, so it sends
  // nothing. Answers how many messages went out.
  static int dispatchNotification(const Notice& notice, const SettingLookup& setting);
  static QString purchaseNotificationText(const QString& billNumber, const QString& businessName,
                                          const QString& businessPhone, const QString& partyName, double balance,
                                          double amount);
  static QString purchaseReturnNotificationText(const QString& businessName, const QString& businessPhone,
                                                const QString& noteNumber, const QString& partyName, double amount);
  static int sendPurchaseNotification(const SettingLookup& setting, const QString& billNumber,
                                      const QString& businessName, const QString& businessPhone,
                                      const QString& partyName, const QString& partyPhone, double balance,
                                      double amount);
  static int sendPurchaseReturnNotification(const SettingLookup& setting, const QString& businessName,
                                            const QString& businessPhone, const QString& noteNumber,
                                            const QString& partyName, const QString& partyPhone, double amount);
  // A message the user asked to send: the Cloud API when it is configured (not in this build),
  // else, with `allowBrowserFallback`, the click-to-chat link. Answers whether it went out.
  static bool sendWhatsAppMessage(const QString& text, const QString& phone, bool allowBrowserFallback = true);
  // The click-to-chat link: "https://wa.me/<number>?text=…", the send link without digits.
  static QString chatLink(const QString& text, const QString& phone);
};

}  // namespace zelk
