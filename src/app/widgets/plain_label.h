#pragma once

#include <QString>

class QLabel;

namespace zelk {

// A label that shows names and notes as typed: a party called "<b>Ravi</b>" is not rich text.
QLabel* plainLabel(const QString& text, const QString& objectName = {});

}  // namespace zelk
