#pragma once

#include "core/billing/bill_row.h"
#include "core/billing/bill_totals.h"
#include "utils/number_field.h"

#include <QString>

#include <optional>
#include <vector>

// The number fields of a bill, read strictly: a field that holds no number it may hold stops
// the save with a message naming it, and nothing is written.
namespace billing {

// Which field of the bill a text belongs to; the editors mark the same field.
enum class BillField { qty, rate, lineDiscountPercent, lineDiscountAmount, discountPercent, discountAmount,
                       redeemPoints, freight, additionalCharges, otherCharges, received };

struct FieldProblem {
  BillField field = BillField::qty;
  std::optional<int> row;  // the row's index for row fields
  QString message;         // `Qty (row 2): "1a0" is not a number.`
};

// The field's name as messages give it: "Qty", "Price/Unit", "Discount %", "Discount",
// "Redeem points", "Freight", "Additional Charges", "Other Charges", and `receivedName` for
// the received or paid amount.
QString billFieldName(BillField field, const QString& receivedName = QStringLiteral("Received"));

// What a field's text reads as, by the one strict reader: blank is 0 (one unit for a quantity),
// no negatives except for the additional and other charges.
FieldNumber readBillField(BillField field, const QString& text);

// The first problem of the named rows (top to bottom, left to right), then of the bill's own
// fields that count (the points only while redeeming, the received amount while ticked or not
// blank).
std::optional<FieldProblem> billFieldProblem(const std::vector<BillRowData>& rows, const BillInputs& inputs,
                                             const QString& receivedName = QStringLiteral("Received"));

}  // namespace billing
