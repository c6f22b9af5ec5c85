#include "services/pdf_invoice_service.h"

#include <cmath>
#include <stdexcept>

namespace {

const char* const kUnits[] = {"",        "One",     "Two",       "Three",    "Four",
                              "Five",    "Six",     "Seven",     "Eight",    "Nine",
                              "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                              "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// Words of 0..1999 (the crore group reaches 1999 before the wider rule takes over).
QString convertLessThanOneThousand(long long n) {
  QString s;
  if (n >= 100) {
    s += QString::fromLatin1(kUnits[n / 100]) + " Hundred ";
    n %= 100;
  }
  if (n >= 20) {
    s += QString::fromLatin1(kTens[n / 10]) + " ";
    n %= 10;
  }
  if (n > 0) s += QString::fromLatin1(kUnits[n]) + " ";
  return s.trimmed();
}

QString rupeeWords(long long rupees) {
  QString s;
  if (rupees >= 10000000) {
    const long long crore = rupees / 10000000;
    // Up to 1999 crore the group reads "Fifteen Hundred Crore"; beyond that the crore count
    // is itself named in lakh and thousand.
    s += (crore < 2000 ? convertLessThanOneThousand(crore) : rupeeWords(crore)) + " Crore ";
    rupees %= 10000000;
  }
  if (rupees >= 100000) {
    s += convertLessThanOneThousand(rupees / 100000) + " Lakh ";
    rupees %= 100000;
  }
  if (rupees >= 1000) {
    s += convertLessThanOneThousand(rupees / 1000) + " Thousand ";
    rupees %= 1000;
  }
  if (rupees > 0) s += convertLessThanOneThousand(rupees);
  return s.trimmed();
}

}  // namespace

QString PdfInvoiceService::numberToWords(double amount) {
  if (std::isnan(amount) || std::isinf(amount) || std::fabs(amount) >= 1e15) {
    throw std::out_of_range("amount cannot be written in words");
  }
  if (amount <= 0) return QStringLiteral("Zero Rupees Only");
  // Whole paise first: 1.999 is 200 paise, two rupees, never "One Hundred Paise".
  const long long paiseTotal = std::llround(amount * 100);
  const long long rupees = paiseTotal / 100;
  const long long paise = paiseTotal % 100;
  QString words = rupeeWords(rupees);
  if (words.isEmpty()) words = QStringLiteral("Zero");
  QString result = words + " Rupees";
  if (paise > 0) result += " and " + convertLessThanOneThousand(paise) + " Paise";
  return result + " Only";
}
