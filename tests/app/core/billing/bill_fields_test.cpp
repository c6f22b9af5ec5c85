/*
 * Checks how the number fields of a bill are read, both when they are validated and when the
 * totals are computed. The first test crosses a table of fields with a table of texts: each
 * field's put function writes the text into a row or into the bill inputs, and billFieldProblem
 * must then accept it or name that field. The other tests cover fields that are skipped because
 * they do not count, and what an unreadable text is worth in the arithmetic.
 */
#include "core/billing/bill_fields.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using billing::BillField;
using billing::BillInputs;
using billing::BillRowData;

// The texts every number field is tried with, and whether a field that takes no negative
// reads them.
const std::pair<const char*, bool> kTexts[] = {{"5abc", false}, {"abc", false}, {"1a0", false},
                                               {"1,00,000", true}, {"-5", false}, {"1e3", false},
                                               {"", true},         {" 12 ", true}};

// One field under test. The row flag says whether the field belongs to a row or to the bill, which
// the name alone cannot tell: "Discount" and "Discount %" each occur at both levels. put receives
// both targets and writes to the one it needs.
struct Field {
  BillField field;
  const char* name;
  bool row;
  std::function<void(BillRowData&, BillInputs&, const QString&)> put;
};

const Field kFields[] = {
    {BillField::qty, "Qty", true, [](BillRowData& r, BillInputs&, const QString& t) { r.qty = t; }},
    {BillField::rate, "Price/Unit", true, [](BillRowData& r, BillInputs&, const QString& t) { r.rate = t; }},
    {BillField::lineDiscountPercent, "Discount %", true,
     [](BillRowData& r, BillInputs&, const QString& t) { r.discountPercent = t; }},
    {BillField::lineDiscountAmount, "Discount", true,
     [](BillRowData& r, BillInputs&, const QString& t) { r.discountAmount = t; }},
    {BillField::discountPercent, "Discount %", false,
     [](BillRowData&, BillInputs& in, const QString& t) { in.discountPercent = t; }},
    {BillField::discountAmount, "Discount", false,
     [](BillRowData&, BillInputs& in, const QString& t) { in.discountAmount = t; }},
    {BillField::freight, "Freight", false, [](BillRowData&, BillInputs& in, const QString& t) { in.freight = t; }},
    {BillField::additionalCharges, "Additional Charges", false,
     [](BillRowData&, BillInputs& in, const QString& t) { in.additionalCharges = t; }},
    {BillField::otherCharges, "Other Charges", false,
     [](BillRowData&, BillInputs& in, const QString& t) { in.otherCharges = t; }},
    {BillField::redeemPoints, "Redeem points", false,
     [](BillRowData&, BillInputs& in, const QString& t) {
       // Without this flag the points are not checked at all, and the bad texts would pass
       // unnoticed.
       in.redeemLoyalty = true;
       in.redeemPoints = t;
     }},
    {BillField::received, "Paid", false,
     [](BillRowData&, BillInputs& in, const QString& t) {
       // With the box ticked the field counts even when nothing is typed, so the empty text is
       // tried here as a value that must be accepted.
       in.isReceived = true;
       in.received = t;
     }},
};

TEST(BillFields, EveryNumberFieldRefusesWhatIsNoNumberAndNamesItself) {
  for (const Field& f : kFields) {
    for (const auto& [text, reads] : kTexts) {
      SCOPED_TRACE(std::string(f.name) + " = '" + text + "'");
      std::vector<BillRowData> rows(2);
      // The row under test is the second one and is otherwise valid, so a reported problem can
      // come from the tried text alone. Row 0 stays nameless and must not shift the reported
      // index.
      rows[1].name = QStringLiteral("Cement");
      rows[1].qty = QStringLiteral("4");
      rows[1].rate = QStringLiteral("350");
      BillInputs in;
      f.put(rows[1], in, QString::fromUtf8(text));
      const auto problem = billing::billFieldProblem(rows, in, QStringLiteral("Paid"));
      // These two charges may lower a bill, so they accept -5 where the other fields refuse it.
      const bool charge = f.field == BillField::additionalCharges || f.field == BillField::otherCharges;
      ASSERT_EQ(problem.has_value(), !(reads || (charge && std::string(text) == "-5")));
      if (!problem) continue;
      EXPECT_EQ(problem->field, f.field);
      // The index counts from 0 while the message counts from 1, so index 1 reads "(row 2)". A
      // problem in a bill field carries no row.
      EXPECT_EQ(problem->row, f.row ? std::optional<int>(1) : std::nullopt);
      const QString name = QString::fromUtf8(f.name) + (f.row ? QStringLiteral(" (row 2)") : QString());
      // The expected message is put together from the field's name, the trimmed text in quotes and
      // the reason readBillField gives, so rewording a reason does not break this test.
      EXPECT_EQ(problem->message, name + QStringLiteral(": \"") + QString::fromUtf8(text).trimmed() +
                                      QStringLiteral("\" ") + billing::readBillField(f.field, text).problem + '.');
    }
  }
}

TEST(BillFields, OnlyFieldsThatCountAreChecked) {
  std::vector<BillRowData> rows(2);
  rows[0].qty = QStringLiteral("abc");  // a row without a name never becomes a line
  rows[1].name = QStringLiteral("Cement");
  BillInputs in;
  in.redeemPoints = QStringLiteral("abc");  // not redeeming
  in.received = QStringLiteral("");         // not ticked, nothing typed
  EXPECT_FALSE(billing::billFieldProblem(rows, in));
  in.received = QStringLiteral("5abc");  // typed, even with the box off
  EXPECT_EQ(billing::billFieldProblem(rows, in)->field, BillField::received);
}

// The totals never read a text that is no number as the bill total or a whole unit.
TEST(BillFields, TotalsReadTheFieldsStrictly) {
  BillRowData row;
  row.name = QStringLiteral("Cement");
  row.qty = QStringLiteral("1,00,000");
  row.rate = QStringLiteral("2");
  row.taxRate = 0;
  // Commas are skipped wherever they group the digits: 1,00,000 is 100000, and times 2 at no tax
  // that is 200000.
  row.recalculate();
  EXPECT_EQ(row.total, 200000);
  row.qty = QStringLiteral("1a0");
  row.recalculate();
  EXPECT_EQ(row.total, 0);
  row.qty = QStringLiteral("1e3");
  row.recalculate();
  EXPECT_EQ(row.total, 0);

  BillRowData bag;
  bag.name = QStringLiteral("Bag");
  bag.qty = QStringLiteral("10");
  bag.rate = QStringLiteral("1375");
  bag.taxRate = 0;
  bag.recalculate();
  BillInputs in;
  in.isCashSale = true;
  in.isReceived = true;
  in.received = QStringLiteral("5abc");
  // An empty received text on a cash sale would count as paid in full. "5abc" must count as 0
  // instead, neither as 5 nor as the whole bill, so 10 × 1375 = 13750 stays due.
  const billing::BillTotals t = billing::computeTotals({bag}, in);
  EXPECT_EQ(t.grandTotal, 13750);
  EXPECT_EQ(t.paidAmount, 0);
  EXPECT_EQ(t.balanceDue, 13750);
  EXPECT_EQ(t.totalQuantity, 10);
}

}  // namespace
