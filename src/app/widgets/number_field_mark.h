#pragma once

#include "utils/number_field.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QLineEdit;

namespace zelk {

// Marks a number field that holds no number it may: a red frame, and the reason as its tool
// tip. The mark follows every change of the text, typed or set. The save paths refuse such a
// field with a message naming it; the mark only shows where it is.
using NumberFieldReader = std::function<FieldNumber(const QString& text)>;
void watchNumberField(QLineEdit* field, NumberFieldReader reader);
// The strict reader with its usual rules (see `readNumberField`).
void watchNumberField(QLineEdit* field, bool negativeAllowed = false, double blank = 0);

// The same mark on a cell of an item model: the tool tip, text and background colours of
// `role` for a text read as `read`; nothing for other roles or a text that reads.
QVariant numberCellMark(const QString& text, const FieldNumber& read, int role);

// The reason the field is marked, empty when it is not (for tests and the save paths).
QString numberFieldProblem(const QLineEdit* field);

// The message that refuses a save: the first marked field of the list by its name
// (`Qty: "1a0" is not a number.`); empty when none is marked.
struct NamedField {
  QString name;
  const QLineEdit* field;
};
QString markedFieldMessage(const std::vector<NamedField>& fields);

}  // namespace zelk
