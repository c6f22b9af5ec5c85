#pragma once

#include <QString>

class SecurityHelper {
 public:
  // Hides the middle of a phone number before it is shown or logged. Every character
  // counts, digit or not, so a country code or inner blanks are masked like digits.
  static QString maskPhone(const QString& phone);
};
