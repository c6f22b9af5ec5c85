#pragma once

#include <QString>

class QLabel;

namespace zelk {

// A label that shows names and notes as typed: a party called "<b>Ravi</b>" is not rich text.
QLabel* plainLabel(const QString& text, const QString& objectName = {});

// `text` for a button, check box, menu entry, tab or group title, or a label with a buddy, where
// Qt takes a lone "&" for the mark of a shortcut key: "Grain & Oil" shows its "&" instead of
// underlining the "O". Names from the books and translated texts all pass through it there.
QString literalAmpersands(const QString& text);

}  // namespace zelk
