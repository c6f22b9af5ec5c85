#pragma once

#include <QString>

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
};

}  // namespace zelk
