#include "services/whatsapp_service.h"

#include "core/database/db_rows.h"
#include "core/utils/debug_log.h"
#include "core/utils/product_info.h"
#include "providers/app_provider.h"
#include "services/file_download_service.h"
#include "utils/money_format.h"

#include <QUrl>

#include <optional>
#include <stdexcept>

namespace zelk {

namespace {
const char* const kSendLink = "https://api.whatsapp.com/send";
const QString kPersonalRoute = QStringLiteral("DizaDivaruz");

// The first of the two keys that holds a value; none when neither does.
std::optional<QString> firstPresent(const AppProvider& state, const QString& key, const QString& partner) {
  const auto& settings = state.settings();
  if (const auto it = settings.constFind(key); it != settings.cend()) return *it;
  if (const auto it = settings.constFind(partner); it != settings.cend()) return *it;
  return std::nullopt;
}
}  // namespace

QString WhatsAppService::directSendLink(const QString& text, const QString& phone) {
  QString number = db_rows::digitsOf(phone);
  // Ten digits are always a national number, even one whose first digits are 9 and 1 (mobile
  // numbers do start so); a number with its country code already has twelve.
  if (number.size() == 10) number.prepend(QLatin1String("91"));
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
  if (number.isEmpty()) return QString::fromLatin1(kSendLink) + "?text=" + encoded;
  return QString::fromLatin1(kSendLink) + "?phone=" + number + "&text=" + encoded;
}

QString WhatsAppService::supportChatLink(const QString& text) {
  return QStringLiteral("https://wa.me/") + product::kSupportWhatsApp + "?text=" +
         QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool WhatsAppService::sendDirectWhatsApp(const QString& text, const QString& phone) {
  try {
    FileDownloadService::openUrl(directSendLink(text, phone));
    return true;
  } catch (const std::exception& e) {
    debugLog("Direct WhatsApp launch error: ", e);
    return false;
  }
}

bool WhatsAppService::dispatchNotification(const AppProvider& state, const Notice& notice) {
  QString partnerKey = notice.autoSendKey;
  partnerKey.replace(QLatin1String("wa_auto_"), QLatin1String("msg_trigger_"));
  const auto& settings = state.settings();
  if (firstPresent(state, notice.autoSendKey, partnerKey).value_or(QStringLiteral("true")) == QLatin1String("false") ||
      settings.value(partnerKey) == QLatin1String("false")) {
    return true;
  }
  const bool toParty = settings.value(QStringLiteral("msg_send_to_party")) != QLatin1String("false");
  const bool personal = settings.value(QStringLiteral("wa_send_via_mode"), QStringLiteral("ZelkBooks")) == kPersonalRoute;
  const QString partyDigits = db_rows::digitsOf(notice.partyPhone);
  bool handedOn = true;
  if (toParty && partyDigits.size() >= 10) {
    if (personal) {
      handedOn = sendDirectWhatsApp(notice.text, notice.partyPhone);
    } else {
      debugLog(QStringLiteral("WhatsApp Cloud API: not configured, ") + notice.documentType + " " +
               notice.documentNumber + " not sent");
    }
  }
  const bool copy = firstPresent(state, QStringLiteral("msg_send_copy_to_self"), QStringLiteral("wa_copy_to_self"))
                        .value_or(QString()) == QLatin1String("true");
  const QString self = firstPresent(state, QStringLiteral("msg_self_phone"), QStringLiteral("wa_self_phone")).value_or(QString());
  const QString selfDigits = db_rows::digitsOf(self);
  if (copy && selfDigits.size() >= 10 && selfDigits != partyDigits) {
    if (personal) {
      handedOn = sendDirectWhatsApp(QStringLiteral("[Self Copy]\n") + notice.text, self) && handedOn;
    } else {
      debugLog(QStringLiteral("WhatsApp Cloud API: not configured, the copy of ") + notice.documentNumber + " not sent");
    }
  }
  return handedOn;
}

QString WhatsAppService::formatPaymentInMessage(const QString& businessName, const QString& businessPhone,
                                                const QString& partyName, const QString& paymentLabel, double amount,
                                                const QString& receiptNumber) {
  const QString name = partyName.trimmed().isEmpty() ? QStringLiteral("Valued Customer") : partyName;
  QString out = QStringLiteral("Hi ") + name + ",\nWe have received your payment. Thank you!\nReceipt No: " +
                receiptNumber + QStringLiteral("\nAmount Received: ₹") + fixedDecimals(amount, 2) +
                "\nPayment Mode: " + paymentLabel + "\n-\nThank you for your payment,\n" +
                (businessName.isEmpty() ? QStringLiteral("My Business") : businessName);
  if (!businessPhone.trimmed().isEmpty()) out += "\n" + businessPhone.trimmed();
  return out;
}

bool WhatsAppService::sendPaymentInNotification(const AppProvider& state, const QString& businessName,
                                                const QString& businessPhone, const QString& partyName,
                                                const QString& partyPhone, const QString& paymentLabel, double amount,
                                                const QString& receiptNumber) {
  Notice notice;
  notice.businessName = businessName;
  notice.businessPhone = businessPhone;
  notice.documentNumber = receiptNumber;
  notice.text = formatPaymentInMessage(businessName, businessPhone, partyName, paymentLabel, amount, receiptNumber);
  notice.partyName = partyName;
  notice.amount = amount;
  notice.partyPhone = partyPhone;
  notice.autoSendKey = QStringLiteral("wa_auto_payment_in");
  notice.documentType = QStringLiteral("Payment Receipt");
  return dispatchNotification(state, notice);
}

}  // namespace zelk
