/*
 * Pins down how an amount is spelled out for an invoice, in Indian grouping by default and in
 * international grouping on request. Tables pair an amount with its exact wording, covering zero,
 * negatives, rounding to paise and very large sums. Values that cannot be worded must throw.
 */
#include "services/pdf_invoice_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

struct WordsCase {
  double amount;
  const char* words;
};
// The listing of the cases names each by its value, the same on every run.
void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.amount; }

class AmountInWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWords, ReadsTheIndianWay) {
  EXPECT_EQ(PdfInvoiceService::numberToWords(GetParam().amount).toStdString(), GetParam().words);
}

// Groups are crore, lakh, thousand and hundred. Crores have no larger unit above them, so their
// count is itself spelled out: 15,000,000,000 is 1500 crore, read as "Fifteen Hundred Crore".
// Negative amounts read as zero, and 0.004 is 0.4 paise, which rounds to none.
INSTANTIATE_TEST_SUITE_P(
    Table, AmountInWords,
    ::testing::Values(
        WordsCase{0, "Zero Rupees Only"},
        WordsCase{-250.75, "Zero Rupees Only"},
        WordsCase{1, "One Rupees Only"},
        WordsCase{99.5, "Ninety Nine Rupees and Fifty Paise Only"},
        WordsCase{0.75, "Zero Rupees and Seventy Five Paise Only"},
        WordsCase{0.004, "Zero Rupees Only"},
        WordsCase{101, "One Hundred One Rupees Only"},
        WordsCase{1234.56, "One Thousand Two Hundred Thirty Four Rupees and Fifty Six Paise Only"},
        WordsCase{100000, "One Lakh Rupees Only"},
        WordsCase{2345678, "Twenty Three Lakh Forty Five Thousand Six Hundred Seventy Eight Rupees Only"},
        WordsCase{12345678.90,
                  "One Crore Twenty Three Lakh Forty Five Thousand Six Hundred Seventy Eight Rupees and Ninety Paise Only"},
        WordsCase{999999999.99,
                  "Ninety Nine Crore Ninety Nine Lakh Ninety Nine Thousand Nine Hundred Ninety Nine Rupees and Ninety "
                  "Nine Paise Only"},
        WordsCase{10005000, "One Crore Five Thousand Rupees Only"},
        WordsCase{15000000000.0, "Fifteen Hundred Crore Rupees Only"},
        WordsCase{25000000000.0, "Two Thousand Five Hundred Crore Rupees Only"},
        // Rounded in whole paise: the fraction that rounds up carries into the rupees.
        WordsCase{1.999, "Two Rupees Only"}),
    // Named by the amount ("Rs1234_56", "RsMinus250_75"), so that two runs name a case alike.
    [](const ::testing::TestParamInfo<WordsCase>& info) {
      // Three decimals keep 0.004 apart from 0; case names must be unique within the suite.
      // 1234.56 becomes "1234.560", loses its last zero and ends as "Rs1234_56".
      std::string name = QString::number(info.param.amount, 'f', 3).toStdString();
      while (name.back() == '0') name.pop_back();
      // A whole amount is trimmed down to its point, "101.", which goes as well. The point also
      // stops the loop above from eating the zeros of 100000.
      if (name.back() == '.') name.pop_back();
      // Test names may hold only letters, digits and underscores, so the sign and the point are
      // replaced.
      if (name.front() == '-') name.replace(0, 1, "Minus");
      std::replace(name.begin(), name.end(), '.', '_');
      return "Rs" + name;
    });

TEST(AmountInWordsInternational, ReadsByThousandMillionAndBillion) {
  const WordsCase cases[] = {
      {0, "Zero Rupees Only"},
      {999.5, "Nine Hundred Ninety Nine Rupees and Fifty Paise Only"},
      {100000, "One Hundred Thousand Rupees Only"},
      {2345678, "Two Million Three Hundred Forty Five Thousand Six Hundred Seventy Eight Rupees Only"},
      {1000000001, "One Billion One Rupees Only"},
      {25000000000.0, "Twenty Five Billion Rupees Only"},
      {999999999999.0, "Nine Hundred Ninety Nine Billion Nine Hundred Ninety Nine Million Nine Hundred Ninety Nine "
                       "Thousand Nine Hundred Ninety Nine Rupees Only"},
      {3000000000000.0, "Three Trillion Rupees Only"},
  };
  for (const WordsCase& c : cases) {
    // The second argument switches the grouping: 100000 is "One Hundred Thousand" here and "One
    // Lakh" without it.
    EXPECT_EQ(PdfInvoiceService::numberToWords(c.amount, true).toStdString(), c.words) << c.amount;
  }
}

TEST(AmountInWordsLimits, RefusesWhatCannotBeNamed) {
  // NaN fails every ordinary comparison, so it needs a case of its own beside infinity and the
  // finite but too large 1e16.
  EXPECT_THROW(PdfInvoiceService::numberToWords(std::numeric_limits<double>::quiet_NaN()), std::out_of_range);
  EXPECT_THROW(PdfInvoiceService::numberToWords(std::numeric_limits<double>::infinity()), std::out_of_range);
  EXPECT_THROW(PdfInvoiceService::numberToWords(1e16), std::out_of_range);
}

}  // namespace
