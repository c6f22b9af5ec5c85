#include "utils/upi_link.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(UpiLink, EncodesNameAndNoteButNotThePayee) {
  struct Case {
    const char* id;
    const char* name;
    std::optional<double> amount;
    const char* note;
    const char* want;  // "" = no link
  };
  // The id is trimmed but goes in unencoded, so one with an inner blank or an ampersand has to be
  // refused: "shop@okbank&am=1" would bring an amount parameter of its own.
  const Case cases[] = {
      {"shop@okbank", "Tea & Snacks", 183, "Bill POS-004",
       "upi://pay?pa=shop@okbank&pn=Tea%20%26%20Snacks&am=183.00&cu=INR&tn=Bill%20POS-004"},
      {"  shop@okbank ", "Merchant", 1234.5, "Khata payment to Merchant",
       "upi://pay?pa=shop@okbank&pn=Merchant&am=1234.50&cu=INR&tn=Khata%20payment%20to%20Merchant"},
      // A terminal QR carries no amount and no note.
      {"9876543210@upi", "Shree", std::nullopt, "", "upi://pay?pa=9876543210@upi&pn=Shree&cu=INR"},
      // An invoice number with an ampersand must not start a parameter of its own.
      {"a.b-c_d@ybl", "X", 0.125, "Bill A&B/7", "upi://pay?pa=a.b-c_d@ybl&pn=X&am=0.13&cu=INR&tn=Bill%20A%26B%2F7"},
      {"", "X", 10, "n", ""},
      {"   ", "X", 10, "n", ""},
      {"shop", "X", 10, "n", ""},
      {"shop@okbank&am=1", "X", 10, "n", ""},
      {"sh op@okbank", "X", 10, "n", ""},
      {"@okbank", "X", 10, "n", ""},
  };
  for (const Case& c : cases) {
    const auto got = upiPaymentUri(QString::fromUtf8(c.id), QString::fromUtf8(c.name), c.amount, QString::fromUtf8(c.note));
    EXPECT_EQ(got.value_or(QString()).toStdString(), c.want) << "id '" << c.id << "'";
  }
}

TEST(UpiLink, UriComponentKeepsTheUnreservedMarks) {
  EXPECT_EQ(encodeUriComponent("!~*'()-_.").toStdString(), "!~*'()-_.");
  EXPECT_EQ(encodeUriComponent("a b\nc").toStdString(), "a%20b%0Ac");
  // Characters outside ASCII are encoded byte by byte from their UTF-8 form, three bytes for the
  // rupee sign.
  EXPECT_EQ(encodeUriComponent(QString::fromUtf8("₹")).toStdString(), "%E2%82%B9");
}

}  // namespace
}  // namespace zelk
