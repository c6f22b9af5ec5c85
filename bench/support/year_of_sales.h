#pragma once

#include "models/invoice.h"

#include <vector>

namespace bench_sales {

// A financial year (April 2024 to March 2025) of 100,000 sale invoices of 4 lines each, to
// registered and unregistered buyers at the four GST rates. Deterministic; built once.
const std::vector<Invoice>& yearOfSales();

}  // namespace bench_sales
