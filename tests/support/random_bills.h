#pragma once

// Random bills as an owner makes them in an editor (rows at every rate, fractions, line and
// bill discounts, freight, charges, round-off; buyers or suppliers at home and beyond), and the
// check that an editor's totals are the sums of the rows it shows.

#include "core/billing/bill_row.h"
#include "core/billing/bill_totals.h"
#include "models/invoice.h"

#include <QString>

#include <cmath>
#include <ostream>
#include <random>
#include <vector>

namespace zelk::test {

using Paise = long long;
inline Paise inPaise(double rupees) { return std::llround(rupees * 100); }

// A taxable value and its heads, in paise.
struct Figures {
  Paise taxable = 0, igst = 0, cgst = 0, sgst = 0;
  void add(const billing::LineMoney& m);
  void add(const Figures& f);
  bool operator==(const Figures&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Figures& f);

// What the owner typed; the rows are named by one word each, printed nowhere else.
struct RandomBill {
  std::vector<billing::BillRowData> rows;
  bool priceIncludesTax = true;
  bool interState = false;
  bool registered = false;  // the other party has a GSTIN
  QString discountAmount, discountPercent, freight, freightGstOption = QStringLiteral("GST@18%"), otherCharges;
  bool roundOff = true;
  // The other party's state: beyond the home state (Maharashtra) when inter-state.
  QString state() const { return interState ? QStringLiteral("Karnataka") : QStringLiteral("Maharashtra"); }
  QString gstin() const { return interState ? QStringLiteral("29PQRSX6789K1Z2") : QStringLiteral("27PQRSX6789K1Z2"); }
};

class RandomBills {
 public:
  explicit RandomBills(unsigned seed) : random_(seed) {}
  RandomBill next();

 private:
  int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }
  std::mt19937 random_;
};

// The lines after the bill discount, and the freight.
Figures billFigures(const billing::BillTotals& totals);

// Every total the editor shows is the sum of its rows to the paisa, a line's heads equal.
void expectEditorAddsUp(const std::vector<billing::BillRowData>& rows, const billing::BillTotals& totals,
                        bool interState);

// The stored document holds each line's money and the bill's tax, round-off and total as the
// editor worked them out.
void expectStoredAsWorkedOut(const Invoice& stored, const billing::BillTotals& totals);

}  // namespace zelk::test
