/*
 * Makes labels fixed to plain text and doubles ampersands; a text passed through the doubling
 * twice would show one "&" too many.
 */
#include "widgets/plain_label.h"

#include <QLabel>

namespace zelk {

QLabel* plainLabel(const QString& text, const QString& objectName) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  if (!objectName.isEmpty()) label->setObjectName(objectName);
  return label;
}

QString literalAmpersands(const QString& text) {
  QString shown = text;
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  return shown;
}

}  // namespace zelk
