#include "services/whatsapp_service.h"

#include "core/utils/debug_log.h"
#include "services/file_download_service.h"

#include <QUrl>

#include <stdexcept>

namespace zelk {

namespace {
const char* const kSendLink = "https://api.whatsapp.com/send";

QString digitsOf(const QString& phone) {
  QString digits;
  for (const QChar c : phone) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}
}  // namespace

QString WhatsAppService::directSendLink(const QString& text, const QString& phone) {
  QString number = digitsOf(phone);
  // Ten digits are always a national number, even one whose first digits are 9 and 1 (mobile
  // numbers do start so); a number with its country code already has twelve.
  if (number.size() == 10) number.prepend(QLatin1String("91"));
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
  if (number.isEmpty()) return QString::fromLatin1(kSendLink) + "?text=" + encoded;
  return QString::fromLatin1(kSendLink) + "?phone=" + number + "&text=" + encoded;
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

}  // namespace zelk
