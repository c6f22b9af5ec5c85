#pragma once

#include <QString>

// A count with its noun in the number it takes: "1 Bill", "2 Bills", "0 Bills".
inline QString countedNoun(qint64 count, const QString& one, const QString& many) {
  return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}
