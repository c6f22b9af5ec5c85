/*
 * Checks how amounts become text and how text becomes amounts. The rounding tests come first
 * because the rupee and plain texts follow the same rule: the exact binary value is rounded,
 * halves go away from zero, and a zero result has no sign. Then come the lakh grouping, the split
 * of a tax into halves, the chart labels and the field texts. The readers at the end go the other
 * way and differ in what they accept, so one text can be a number to one of them and refused by
 * another.
 */
#include "utils/money_format.h"
#include "utils/number_field.h"
#include "utils/tax_halves.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct RoundCase {
  double value;
  double expected;
};

// Each value is listed with its exact binary value where that decides the result.
TEST(Rounding, TwoDecimalsRoundTheExactBinaryValueHalvesAwayFromZero) {
  // The last row guards large amounts: near 1e15 doubles lie 0.125 apart, so the 0.25 is held
  // exactly and must come back unchanged. A trip through x * 100 would lose it, since doubles near
  // 1e17 lie 16 apart.
  const RoundCase cases[] = {
      {0.125, 0.13},    // exactly a half: away from zero (printf gives 0.12)
      {0.375, 0.38},
      {-0.125, -0.13},
      {2.675, 2.67},    // 2.67499999999999982236431605997495353221893310546875
      {-2.675, -2.67},
      {1.005, 1.0},     // 1.00499999999999989341858963598497211933135986328125
      {0.015, 0.01},    // 0.01499999999999999944488848768742172978818416595458984375
      {0.045, 0.04},    // round(x * 100) / 100 gives 0.05: the product rounds up to 4.5
      {0.155, 0.15},    // ... and 0.16 here
      {1.115, 1.11},
      {2.5, 2.5},
      {0.0, 0.0},
      {-0.001, 0.0},
      {1e15 + 0.25, 1e15 + 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(roundTo2(c.value), c.expected);
  }
}

TEST(Rounding, OneDecimalAndWholeRupees) {
  // The stored value decides here too: 0.05 and 2.45 are held just above the half and go up, 0.15
  // and 0.35 just below it and go down.
  const RoundCase oneDecimal[] = {
      {0.25, 0.3}, {-0.25, -0.3}, {0.05, 0.1}, {0.15, 0.1}, {0.35, 0.3}, {2.45, 2.5}, {7.0, 7.0},
  };
  for (const auto& c : oneDecimal) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(roundTo1(c.value), c.expected);
  }
  // 0.49999999999999994 is the largest double below a half. Adding 0.5 and taking the floor would
  // give 1, because that sum itself rounds up to 1.
  const RoundCase whole[] = {
      {2.5, 3}, {-2.5, -3}, {3.5, 4}, {0.5, 1}, {0.49999999999999994, 0}, {1234.4999, 1234}, {-0.4, 0},
  };
  for (const auto& c : whole) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(roundToWhole(c.value), c.expected);
  }
}

TEST(Rounding, NoZeroIsNegative) {
  char text[16];
  // EXPECT_EQ cannot see the sign, as -0.0 equals 0.0, so the result is printed: a negative zero
  // would come out as "-0.00".
  std::snprintf(text, sizeof text, "%.2f", roundTo2(-0.004));
  EXPECT_STREQ(text, "0.00");
}

struct FormatCase {
  double value;
  const char* expected;
};

TEST(MoneyFormat, RupeesWithLakhGrouping) {
  // Rounding comes before grouping, so a carry can add a digit and a comma: 999.999 becomes
  // 1,000.00. The minus stands before the rupee sign and is dropped when the amount rounds to
  // zero.
  const FormatCase cases[] = {
      {0, "₹ 0.00"},
      {5, "₹ 5.00"},
      {999.999, "₹ 1,000.00"},
      {1234.5, "₹ 1,234.50"},
      {123456.789, "₹ 1,23,456.79"},
      {9999999.995, "₹ 99,99,999.99"},  // stored just below the half
      {9999999.999, "₹ 1,00,00,000.00"},
      {10000000, "₹ 1,00,00,000.00"},
      {1234567890.125, "₹ 1,23,45,67,890.13"},
      {0.125, "₹ 0.13"},
      {-1234.5, "-₹ 1,234.50"},
      {-2.675, "-₹ 2.67"},
      {-0.001, "₹ 0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(formatRupees(c.value), QString::fromUtf8(c.expected));
  }
  // The second argument replaces the whole prefix, blank included, so the sign then stands
  // directly against the digits.
  EXPECT_EQ(formatRupees(1500, u"₹"), QString::fromUtf8("₹1,500.00"));
}

TEST(MoneyFormat, PrintedRupeesAndPlainGrouping) {
  const FormatCase printed[] = {
      {0, "Rs. 0.00"}, {125000.5, "Rs. 1,25,000.50"}, {-1349.99, "-Rs. 1,349.99"}, {0.5, "Rs. 0.50"}, {-0.001, "Rs. 0.00"},
  };
  for (const auto& c : printed) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(formatPdfRupees(c.value), QString::fromUtf8(c.expected));
  }
  EXPECT_EQ(formatIndianNumber(-1234567.891), QStringLiteral("-12,34,567.89"));
  EXPECT_EQ(formatIndianNumber(1234567, 0), QStringLiteral("12,34,567"));
}

// Every grouped amount goes through one writer: lakhs and crores at each of its places, both signs.
TEST(MoneyFormat, IndianGroupingAtEachPlace) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  // The last three digits form one group and those above them go in twos: 123456789.99 gives
  // 12,34,56,789.99. The minus does not count as a digit, so -375350 has its commas where 375350
  // has them.
  const Case cases[] = {
      {0, 2, "0.00"},           {999.5, 2, "999.50"},         {999.5, 0, "1,000"},
      {1000, 2, "1,000.00"},     {99999.99, 2, "99,999.99"},   {99999.99, 0, "1,00,000"},
      {100000, 2, "1,00,000.00"}, {375350, 2, "3,75,350.00"},   {375350, 1, "3,75,350.0"},
      {123456789.99, 2, "12,34,56,789.99"}, {123456789.99, 0, "12,34,56,790"},
      {-375350, 2, "-3,75,350.00"}, {-123456789.99, 2, "-12,34,56,789.99"}, {-0.004, 2, "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(formatIndianNumber(c.value, c.decimals), QString::fromLatin1(c.expected));
  }
}

// The odd paisa of a tax goes to the central half, so the two halves add up to the tax.
TEST(MoneyFormat, TaxHalvesAddUpToTheTax) {
  struct Case {
    double tax;
    double central;
    double state;
  };
  // 23.81 is 2381 paise: 1191 go to the central half and 1190 to the state half. A negative tax
  // mirrors this, with the larger amount still on the central side.
  const Case cases[] = {
      {23.81, 11.91, 11.90}, {23.80, 11.90, 11.90}, {0.01, 0.01, 0}, {253.81, 126.91, 126.90},
      {-23.81, -11.91, -11.90}, {0, 0, 0}, {1.005, 0.50, 0.50} /* stored below 1.005 */,
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tax);
    const TaxHalves halves = taxHalves(c.tax);
    EXPECT_DOUBLE_EQ(halves.central, c.central);
    EXPECT_DOUBLE_EQ(halves.state, c.state);
    // The sum is compared as two-decimal text, because adding two binary fractions can leave an
    // error in the last bits that is no missing paisa.
    EXPECT_EQ(fixedDecimals(halves.central + halves.state, 2), fixedDecimals(c.tax, 2));
  }
}

TEST(MoneyFormat, ChartLabelsInThousandsAndLakhs) {
  // Below a thousand the fraction is cut off, not rounded: 999.99 gives 999. The unit is chosen
  // from the value before rounding, so 99999 stays in thousands as 100.0k and 100000 is the first
  // to read 1.0L.
  const FormatCase cases[] = {
      {0, "0"},         {99.9, "99"},      {999.99, "999"},   {1000, "1.0k"},     {2500, "2.5k"},
      {99999, "100.0k"}, {100000, "1.0L"}, {150000, "1.5L"}, {12345678, "123.5L"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(formatChartAmount(c.value), QString::fromLatin1(c.expected));
  }
}

struct FixedCase {
  double value;
  int decimals;
  const char* expected;
};

TEST(PlainForms, FixedDecimalsUseTheOneRoundingRule) {
  // The rule holds at any number of decimals: with none, 100.5 goes to 101 and -2.5 to -3, where
  // rounding halves to even would give 100 and -2.
  const FixedCase cases[] = {
      {100.5, 0, "101"},  {-2.5, 0, "-3"},  {0.125, 2, "0.13"},   {1.005, 2, "1.00"},  {-0.3, 0, "0"},
      {2.675, 2, "2.67"}, {0.25, 1, "0.3"}, {1.0005, 3, "1.000"}, {-0.004, 2, "0.00"}, {1234.5, 2, "1234.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
    EXPECT_EQ(fixedDecimals(c.value, c.decimals), QString::fromLatin1(c.expected));
  }
}

TEST(PlainForms, ShortestFieldAndQuantityTexts) {
  // The fewest digits that still read back as the same double, with ".0" kept on whole numbers.
  // 0.1 + 0.2 is not the double nearest 0.3, so it needs all 17 digits.
  const FormatCase shortest[] = {
      {18, "18.0"}, {0.25, "0.25"}, {-250.5, "-250.5"}, {0.1 + 0.2, "0.30000000000000004"}, {0, "0.0"},
  };
  for (const auto& c : shortest) EXPECT_EQ(shortestDecimal(c.value), QString::fromLatin1(c.expected)) << c.value;
  // Two decimals or none: the value is rounded first, so 1234.999 becomes 1235.00 and loses its
  // empty decimals, while 2.5 keeps the zero of 2.50.
  const FormatCase field[] = {{2.5, "2.50"}, {1234, "1234"}, {1234.56, "1234.56"}, {1234.999, "1235"}, {-0.001, "0"}};
  for (const auto& c : field) EXPECT_EQ(amountFieldText(c.value), QString::fromLatin1(c.expected)) << c.value;
  // Up to three decimals with the trailing zeros dropped: 2.5004 rounds to 2.500 and reads 2.5.
  const FormatCase quantity[] = {{5, "5"}, {0.25, "0.25"}, {1.125, "1.125"}, {2.5004, "2.5"}, {-3, "-3"}};
  for (const auto& c : quantity) EXPECT_EQ(quantityText(c.value), QString::fromLatin1(c.expected)) << c.value;
}

TEST(PlainForms, TheDecimalReaderTakesOnlyPlainNumbers) {
  // Several refused texts are ones C's strtod would take: nan, inf, hexadecimal, and the leading
  // 12 of "12abc". 1e999 is refused too, as it overflows a double and would otherwise read as
  // infinity.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12", 12},
      {" 2.5 ", 2.5},
      {"2.", 2},
      {".5", 0.5},
      {"-2", -2},
      {"+3", 3},
      {"1.5e3", 1500},
      {"-0.25", -0.25},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"0x1A", std::nullopt},
      {"1,000", std::nullopt},
      {"1.2.3", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1e", std::nullopt},
      {"1e999", std::nullopt},
      {"12abc", std::nullopt},
      {"١٢", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(readDecimal(QString::fromUtf8(text)), value) << text;
  // Every shortest text reads back as the number it came from.
  for (const double value : {0.1 + 0.2, 1e-7, 1e21, -123.456}) EXPECT_EQ(readDecimal(shortestDecimal(value)), value);
}

// What an imported sheet's amount cells are read as: the forms people write them in.
TEST(PlainForms, WrittenAmountsReadAsPeopleWriteThem) {
  // Indian and western grouping both pass, 1,25,000 as well as 1,250,000, but the last group must
  // have three digits. So 1,5 and 1.500,00 are refused instead of being read with a decimal comma.
  // One minus may stand on either side of the rupee sign.
  const std::vector<std::pair<const char*, std::optional<double>>> cases = {
      {"1500", 1500},
      {"1,500.00", 1500},
      {"\u20b92500", 2500},
      {"\u20b9 2,500.50", 2500.5},
      {"Rs. 1,25,000", 125000},
      {"rs 99", 99},
      {"INR 1,250,000", 1250000},
      {"2500/-", 2500},
      {"  12 500  ", 12500},
      {"1 25 000", 125000},
      {"-\u20b9500", -500},
      {"\u20b9-500", -500},
      {"-250.5", -250.5},
      {"1e3", 1000},
      {"five hundred", std::nullopt},
      {"", std::nullopt},
      {"\u20b9", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"-Infinity", std::nullopt},
      {"1e999", std::nullopt},
      {"1,5", std::nullopt},
      {"12,34", std::nullopt},
      {"1,5000", std::nullopt},
      {"1 5", std::nullopt},
      {"1.500,00", std::nullopt},
      {"--5", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(readWrittenAmount(QString::fromUtf8(text)), value) << text;
}

// What every number field of the editors reads: the typed forms, no letters or exponents.
TEST(PlainForms, TheFieldReaderIsStrict) {
  struct Case {
    const char* text;
    bool negativeAllowed;
    std::optional<double> value;
    const char* problem;
  };
  // A negative number gets a message of its own, because "-5" is well formed and only the field
  // forbids it; "-0" passes as it is not below zero. "1e3", which readDecimal takes, is refused
  // here.
  const Case cases[] = {
      {"5abc", false, std::nullopt, "is not a number"},
      {"abc", false, std::nullopt, "is not a number"},
      {"1a0", false, std::nullopt, "is not a number"},
      {"1,00,000", false, 100000, ""},
      {"1,500.50", false, 1500.5, ""},
      {"-5", false, std::nullopt, "cannot be negative"},
      {"-5", true, -5, ""},
      {"1e3", false, std::nullopt, "is not a number"},
      {"", false, 0, ""},
      {" 12 ", false, 12, ""},
      {".5", false, 0.5, ""},
      {"-.5", true, -0.5, ""},
      {"1.2.3", false, std::nullopt, "is not a number"},
      {"1,0000", false, std::nullopt, "is not a number"},
      {"-0", false, 0, ""},
  };
  for (const Case& c : cases) {
    const FieldNumber read = readNumberField(QString::fromUtf8(c.text), c.negativeAllowed);
    EXPECT_EQ(read.value, c.value) << c.text;
    EXPECT_EQ(read.problem, QString::fromUtf8(c.problem)) << c.text;
  }
  EXPECT_EQ(readNumberField("  ", false, 1).value, 1);  // a blank field takes its own default
  // readTypedNumber keeps a blank apart from a typed 0, where readNumberField would fill in the
  // default.
  EXPECT_EQ(readTypedNumber(""), std::nullopt);
  EXPECT_EQ(readTypedNumber("-2"), -2);
  EXPECT_EQ(numberFieldMessage("Received", " 5abc ", readNumberField("5abc")), "Received: \"5abc\" is not a number.");
}

}  // namespace
