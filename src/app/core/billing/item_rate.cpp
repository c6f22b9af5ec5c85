#include "core/billing/item_rate.h"

#include "core/billing/bill_row.h"

namespace billing {

double itemRateInBillMode(double itemPrice, double taxRate, bool billIncludesTax) {
  return rateInBillMode(itemPrice, taxRate, true, billIncludesTax);
}

}  // namespace billing
