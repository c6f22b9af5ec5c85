/*
 * Limits line edits to digits or phone characters, pairing a validator with a matching on-screen
 * keyboard hint.
 */
#include "widgets/digit_fields.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace zelk {

namespace {

void acceptOnly(QLineEdit* field, const QString& pattern, Qt::InputMethodHints hints) {
  field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
  // The "Only" hints exclude one another, so one set earlier is cleared while the field's other
  // hints stay.
  field->setInputMethodHints((field->inputMethodHints() & ~Qt::ImhExclusiveInputMask) | hints);
}

}  // namespace

void acceptDigitsOnly(QLineEdit* field) { acceptOnly(field, QStringLiteral("[0-9]*"), Qt::ImhDigitsOnly); }

void acceptPhoneNumber(QLineEdit* field) {
  acceptOnly(field, QStringLiteral("\\+?[0-9 ]*"), Qt::ImhDialableCharactersOnly);
}

}  // namespace zelk
