#pragma once

#include "core/billing/bill_row.h"
#include "models/item.h"

#include <QString>

#include <optional>

namespace zelk {

// What the add-item page starts from; all absent for a new line.
struct AddItemToSaleInputs {
  std::optional<Item> initialItem{};
  std::optional<QString> initialName{};
  std::optional<double> initialQty{};
  std::optional<QString> initialUnit{};
  std::optional<double> initialRate{};
  std::optional<bool> initialPriceWithTax{};
  std::optional<double> initialTaxRate{};
  std::optional<QString> initialDescription{};
  std::optional<QString> initialSerialNumbers{};
  std::optional<double> initialDiscount{};
  std::optional<double> initialDiscountPercent{};
  std::optional<double> initialDiscountAmount{};

  // A bill row opened again: its values, with texts that are not numbers left absent.
  static AddItemToSaleInputs fromRow(const billing::BillRowData& row);
};

// The line the add-item page hands back.
struct SaleLineData {
  std::optional<Item> item{};  // none for a line typed by hand
  QString name{};              // trimmed, never empty
  double qty = 1;
  QString unit = QStringLiteral("Pcs");
  double rate = 0;
  bool isPriceWithTax = true;
  double taxRate = 18;
  double taxAmount = 0;
  double discount = 0;
  double discountPercent = 0;
  double discountAmount = 0;
  double totalAmount = 0;
  QString description{};
  QString serialNumbers{};
  bool isNew = false;
};

struct AddItemToSaleResult {
  bool repeat = false;  // "Save & New": the page opens again for a further line
  SaleLineData data;
};

// Writes the page's line into `row` in the bill's tax mode. A line priced in the other mode
// has its rate and rupee discount converted, so it keeps the total the page showed; the
// percent is kept as exact as it came. Item details (description, MRP, expiry) fill in from
// the line's item; the row is recalculated.
void writeLineIntoRow(const SaleLineData& line, billing::BillRowData& row, bool billIncludesTax);

}  // namespace zelk
