#include "services/invoice_layouts/invoice_document.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// A printed amount is rounded as the screens round it: the exact binary value, halves away
// from zero, with no noise removed first.
TEST(InvoiceFormat, PrintedAmountsRoundAsTheScreensDo) {
  const std::pair<double, const char*> cases[] = {
      {2.675, "2.67"}, {1.005, "1.00"}, {0.125, "0.13"}, {-0.125, "-0.13"}, {-0.001, "0.00"}, {1180, "1180.00"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(invoice_layouts::amount2(value), text) << value;
  EXPECT_EQ(invoice_layouts::rupees(2.675), "Rs. 2.67");
  EXPECT_EQ(invoice_layouts::whole(2.5), "3");
  EXPECT_EQ(invoice_layouts::quantity(1.0005), "1");  // stored as 1.000499999…
  EXPECT_EQ(invoice_layouts::quantity(1.125), "1.125");
  EXPECT_EQ(invoice_layouts::rate(18), "18.0");
}

}  // namespace
