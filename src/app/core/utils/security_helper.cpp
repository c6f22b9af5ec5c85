/*
 * Masks a phone number, keeping four leading and two trailing characters, or fewer for a short
 * text.
 */
#include "core/utils/security_helper.h"

QString SecurityHelper::maskPhone(const QString& phone) {
  const QString text = phone.trimmed();
  const qsizetype n = text.size();
  if (n <= 4) return QStringLiteral("****");
  if (n <= 8) return text.left(2) + QStringLiteral("****") + text.right(2);
  return text.left(4) + QStringLiteral("****") + text.right(2);
}
