#pragma once

#include <QString>

namespace zelk {

// Whether the text holds a letter of a script whose letters join: the Indic scripts, whose
// conjuncts and headline stroke break apart when letters are spaced, and Arabic.
inline bool joinsLetters(const QString& text) {
  for (const QChar c : text) {
    const ushort u = c.unicode();
    if ((u >= 0x0900 && u <= 0x0DFF) || (u >= 0x0600 && u <= 0x06FF)) return true;
  }
  return false;
}

// The letter spacing of a small capitals heading, none where the heading's letters join.
inline QString headingSpacing(const QString& text, const char* spacing = "1px") {
  return joinsLetters(text) ? QString() : QStringLiteral(" letter-spacing: %1;").arg(QLatin1String(spacing));
}

}  // namespace zelk
