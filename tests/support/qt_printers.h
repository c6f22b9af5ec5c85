/*
 * GoogleTest finds these overloads through the argument's type, so they stand in the global
 * namespace beside the Qt classes.
 */
#pragma once

#include "models/optional_text.h"

#include <QDateTime>
#include <QString>

#include <ostream>

// Readable values in test failure messages instead of byte dumps.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QDateTime& dateTime, std::ostream* os) {
  *os << dateTime.toString(Qt::ISODateWithMs).toStdString() << " (spec " << int(dateTime.timeSpec()) << ')';
}
inline void PrintTo(const OptionalText& text, std::ostream* os) {
  // Present text takes the quoted form, so an empty string prints as "" and stays distinct from
  // none.
  if (text) PrintTo(*text, os);
  else *os << "none";
}
inline void PrintTo(const QDate& date, std::ostream* os) { *os << date.toString(Qt::ISODate).toStdString(); }
