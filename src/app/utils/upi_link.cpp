/*
 * Checks a payee address and builds the payment text around it, with name and note encoded so that
 * an "&" or "=" in them cannot start another parameter.
 */
#include "utils/upi_link.h"

#include "utils/money_format.h"

#include <QRegularExpression>
#include <QUrl>

namespace zelk {

QString encodeUriComponent(const QString& text) {
  // toPercentEncoding keeps the unreserved set (letters, digits, - . _ ~); a URI component also
  // keeps ! * ' ( ).
  return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

// Blanks around the address are ignored here, so a caller that writes it out has to trim it as
// well, as upiPaymentUri does.
bool isValidUpiId(const QString& upiId) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]{2,256}@[A-Za-z][A-Za-z0-9.-]{1,63}$"));
  return pattern.match(upiId.trimmed()).hasMatch();
}

std::optional<QString> upiPaymentUri(const QString& upiId, const QString& payeeName,
                                     std::optional<double> amount, const QString& note) {
  const QString payee = upiId.trimmed();
  if (!isValidUpiId(payee)) return std::nullopt;
  // The payee can go in unencoded because the pattern admits no "&", "=", "#", "%" or blank.
  QString uri = QStringLiteral("upi://pay?pa=") + payee + QStringLiteral("&pn=") + encodeUriComponent(payeeName);
  if (amount) uri += QStringLiteral("&am=") + fixedDecimals(*amount, 2);
  uri += QStringLiteral("&cu=INR");
  if (!note.isEmpty()) uri += QStringLiteral("&tn=") + encodeUriComponent(note);
  return uri;
}

}  // namespace zelk
