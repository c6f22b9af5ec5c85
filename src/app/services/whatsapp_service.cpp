#include "services/whatsapp_service.h"

#include "core/database/db_rows.h"
#include "core/utils/debug_log.h"
#include "core/utils/product_info.h"
#include "services/file_download_service.h"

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

}  // namespace zelk
