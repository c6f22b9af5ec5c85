#include "services/whatsapp_service.h"

#include "core/database/db_rows.h"
#include "core/utils/debug_log.h"
#include "core/utils/product_info.h"
#include "services/file_download_service.h"
#include "utils/money_format.h"

#include <QUrl>

#include <stdexcept>

namespace zelk {

namespace {
const char* const kSendLink = "https://api.whatsapp.com/send";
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

// ---- Automatic notices after a save -------------------------------------------------------

namespace {

QString normalisedNumber(const QString& phone) {
  QString number = db_rows::digitsOf(phone);
  // As the send link does: ten digits are a national number whatever they begin with.
  if (number.size() == 10) number.prepend(QLatin1String("91"));
  return number;
}

QString settingOr(const WhatsAppService::SettingLookup& setting, const QString& key, const QString& fallback) {
  return setting ? setting(key).value_or(fallback) : fallback;
}

QString signature(const QString& businessName, const QString& businessPhone) {
  QString out = QStringLiteral("\n-\nRegards,\n") + businessName;
  if (!businessPhone.trimmed().isEmpty()) out += QLatin1Char('\n') + businessPhone.trimmed();
  return out;
}

}  // namespace

QString WhatsAppService::chatLink(const QString& text, const QString& phone) {
  const QString number = normalisedNumber(phone);
  if (number.isEmpty()) return QString::fromLatin1(kSendLink) + "?text=" + QString::fromLatin1(QUrl::toPercentEncoding(text));
  return QStringLiteral("https://wa.me/") + number + "?text=" + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool WhatsAppService::sendWhatsAppMessage(const QString& text, const QString& phone, bool allowBrowserFallback) {
  if (!allowBrowserFallback) {
    debugLog("WhatsApp Cloud API is not configured; message not sent");
    return false;
  }
  try {
    FileDownloadService::openUrl(chatLink(text, phone));
    return true;
  } catch (const std::exception& e) {
    debugLog("WhatsApp link error: ", e);
    return false;
  }
}

int WhatsAppService::dispatchNotification(const Notice& notice, const SettingLookup& setting) {
  const QString partner = QString(notice.autoSendKey).replace(QLatin1String("wa_auto_"), QLatin1String("msg_trigger_"));
  const std::optional<QString> primary = setting ? setting(notice.autoSendKey) : std::nullopt;
  const QString first = primary ? *primary : settingOr(setting, partner, QStringLiteral("true"));
  if (first == QLatin1String("false") || settingOr(setting, partner, QString()) == QLatin1String("false")) return 0;
  const bool personal = settingOr(setting, QStringLiteral("wa_send_via_mode"), QStringLiteral("ZelkBooks")) ==
                        QLatin1String("DizaDivaruz");
  auto send = [&](const QString& text, const QString& phone) {
    if (personal) return sendDirectWhatsApp(text, phone);
    return sendWhatsAppMessage(text, phone, false);
  };
  int sent = 0;
  const QString partyDigits = db_rows::digitsOf(notice.partyPhone);
  if (partyDigits.size() >= 10 && settingOr(setting, QStringLiteral("msg_send_to_party"), QString()) != QLatin1String("false"))
    sent += send(notice.text, notice.partyPhone) ? 1 : 0;
  auto firstPresent = [&](const char* a, const char* b) {
    if (std::optional<QString> v = setting ? setting(QString::fromLatin1(a)) : std::nullopt) return *v;
    return settingOr(setting, QString::fromLatin1(b), QString());
  };
  const QString self = firstPresent("msg_self_phone", "wa_self_phone");
  const QString selfDigits = db_rows::digitsOf(self);
  if (firstPresent("msg_send_copy_to_self", "wa_copy_to_self") == QLatin1String("true") && selfDigits.size() >= 10 &&
      selfDigits != partyDigits) {
    sent += send(QStringLiteral("[Self Copy]\n") + notice.text, self) ? 1 : 0;
  }
  return sent;
}

QString WhatsAppService::purchaseNotificationText(const QString& billNumber, const QString& businessName,
                                                  const QString& businessPhone, const QString& partyName,
                                                  double balance, double amount) {
  return QStringLiteral("Hi ") + partyName + ",\nYour Purchase Bill from " + businessName +
         " has been recorded.\nBill No: " + billNumber + "\nBill Amount: ₹" + fixedDecimals(amount, 2) +
         "\nBalance: ₹" + fixedDecimals(balance, 2) + signature(businessName, businessPhone);
}

QString WhatsAppService::purchaseReturnNotificationText(const QString& businessName, const QString& businessPhone,
                                                        const QString& noteNumber, const QString& partyName,
                                                        double amount) {
  return QStringLiteral("Hi ") + partyName + ",\nA Debit Note from " + businessName +
         " has been issued.\nDebit Note No: " + noteNumber + "\nDebit Amount: ₹" + fixedDecimals(amount, 2) +
         signature(businessName, businessPhone);
}

int WhatsAppService::sendPurchaseNotification(const SettingLookup& setting, const QString& billNumber,
                                              const QString& businessName, const QString& businessPhone,
                                              const QString& partyName, const QString& partyPhone, double balance,
                                              double amount) {
  return dispatchNotification(
      {purchaseNotificationText(billNumber, businessName, businessPhone, partyName, balance, amount), partyPhone,
       QStringLiteral("wa_auto_purchase"), QStringLiteral("Purchase Bill")},
      setting);
}

int WhatsAppService::sendPurchaseReturnNotification(const SettingLookup& setting, const QString& businessName,
                                                    const QString& businessPhone, const QString& noteNumber,
                                                    const QString& partyName, const QString& partyPhone,
                                                    double amount) {
  return dispatchNotification(
      {purchaseReturnNotificationText(businessName, businessPhone, noteNumber, partyName, amount), partyPhone,
       QStringLiteral("wa_auto_purchase_return"), QStringLiteral("Debit Note")},
      setting);
}

}  // namespace zelk
