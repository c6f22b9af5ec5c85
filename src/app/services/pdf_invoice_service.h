#pragma once

#include <QString>

class PdfInvoiceService {
 public:
  // The amount in Indian words ("One Lakh Twenty Three Thousand ... Rupees and Fifty
  // Paise Only"). Throws std::out_of_range for an amount that is not a finite number or
  // too large to name.
  static QString numberToWords(double amount);
};
