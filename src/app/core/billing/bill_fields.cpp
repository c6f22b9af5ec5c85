/*
 * Finds the first field of a bill whose text does not read as a number it accepts, and words the
 * message for it. billFieldProblem walks the rows and then the bill's own fields, and stops at the
 * first problem. For each text it calls check, which takes the reading rules from readBillField
 * and the shown name from billFieldName.
 */
#include "core/billing/bill_fields.h"

#include "utils/money_format.h"
#include "utils/number_field.h"

namespace billing {

// Line and bill discounts share their names, and the row number that check adds tells them apart.
// The name of the received field is the caller's, passed down through each call.
QString billFieldName(BillField field, const QString& receivedName) {
  switch (field) {
    case BillField::qty: return QStringLiteral("Qty");
    case BillField::rate: return QStringLiteral("Price/Unit");
    case BillField::lineDiscountPercent:
    case BillField::discountPercent: return QStringLiteral("Discount %");
    case BillField::lineDiscountAmount:
    case BillField::discountAmount: return QStringLiteral("Discount");
    case BillField::redeemPoints: return QStringLiteral("Redeem points");
    case BillField::freight: return QStringLiteral("Freight");
    case BillField::additionalCharges: return QStringLiteral("Additional Charges");
    case BillField::otherCharges: return QStringLiteral("Other Charges");
    case BillField::received: return receivedName;
  }
  return {};
}

FieldNumber readBillField(BillField field, const QString& text) {
  // A blank quantity is the row's one unit, as a new row starts; a charge may take something
  // off the bill.
  const bool negative = field == BillField::additionalCharges || field == BillField::otherCharges;
  // Only the two charges are read with negatives allowed; freight, discounts and points are not.
  return readNumberField(text, negative, field == BillField::qty ? 1.0 : 0.0);
}

namespace {

std::optional<FieldProblem> check(BillField field, const QString& text, std::optional<int> row,
                                  const QString& receivedName) {
  const FieldNumber read = readBillField(field, text);
  if (read.ok()) return std::nullopt;
  QString name = billFieldName(field, receivedName);
  // The problem keeps the row counted from 0 while the message counts from 1, so row 2 is shown as
  // "(row 3)".
  if (row) name += QStringLiteral(" (row %1)").arg(*row + 1);
  return FieldProblem{field, row, numberFieldMessage(name, text, read)};
}

}  // namespace

std::optional<FieldProblem> billFieldProblem(const std::vector<BillRowData>& rows, const BillInputs& inputs,
                                             const QString& receivedName) {
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const BillRowData& r = rows[static_cast<size_t>(i)];
    // A row without a name is passed over whatever its fields hold, but it still counts: if row 0
    // is unnamed, a problem in the next one is shown as "(row 2)".
    if (!r.isNamed()) continue;
    // The order here decides which problem of a row is told first. The pointers refer to the row's
    // own texts, so they must not outlive it.
    const std::pair<BillField, const QString*> fields[] = {{BillField::qty, &r.qty},
                                                           {BillField::rate, &r.rate},
                                                           {BillField::lineDiscountPercent, &r.discountPercent},
                                                           {BillField::lineDiscountAmount, &r.discountAmount}};
    for (const auto& [field, text] : fields)
      if (auto problem = check(field, *text, i, receivedName)) return problem;
  }
  // These belong to the whole bill, so they are checked without a row and the message names none.
  const std::pair<BillField, const QString*> bill[] = {{BillField::discountPercent, &inputs.discountPercent},
                                                       {BillField::discountAmount, &inputs.discountAmount},
                                                       {BillField::freight, &inputs.freight},
                                                       {BillField::additionalCharges, &inputs.additionalCharges},
                                                       {BillField::otherCharges, &inputs.otherCharges}};
  for (const auto& [field, text] : bill)
    if (auto problem = check(field, *text, std::nullopt, receivedName)) return problem;
  // Points text left behind while redeeming is off does not hold up the bill, unlike the received
  // text below.
  if (inputs.redeemLoyalty)
    if (auto problem = check(BillField::redeemPoints, inputs.redeemPoints, std::nullopt, receivedName)) return problem;
  // A received text is checked even while the box is off: what the user typed must not vanish.
  if (inputs.isReceived || !inputs.received.trimmed().isEmpty())
    if (auto problem = check(BillField::received, inputs.received, std::nullopt, receivedName)) return problem;
  return std::nullopt;
}

}  // namespace billing
