/*
 * Keeps the bill of the counter, prices its lines and turns it into an invoice. Lines are stored
 * with their full tax, and the bill discount is never written into them: subtotal leads to
 * discountAmount, that to discountedLines, and their tax again to totalTax, the grand total and
 * buildSale. Since these are worked out on each call, a change of line or discount needs no
 * recalculation step. Holding moves lines, customer and discount to the end of held_, and resuming
 * swaps them back.
 */
#include "screens/sales/pos_cart.h"

#include "core/billing/bill_lines.h"
#include "core/billing/bill_row.h"
#include "core/billing/item_rate.h"
#include "core/billing/line_money.h"
#include "utils/money_format.h"

#include <algorithm>
#include <cmath>

namespace zelk {

double HeldCart::heldAmount() const {
  double sum = 0;
  for (const auto& line : items) sum += line.totalAmount;
  return sum;
}

double HeldCart::totalQuantity() const {
  double sum = 0;
  for (const auto& line : items) sum += line.quantity;
  return sum;
}

// Builds a complete line from scratch, so a change of quantity goes through here too and its tax
// and total cannot go stale. The price passed in is the one without tax and is stored as it is.
InvoiceItem PosCart::lineFor(std::optional<qint64> itemId, const QString& name, const std::optional<QString>& hsn,
                             const QString& unit, double price, double taxRate, double quantity) {
  InvoiceItem line;
  line.itemId = itemId;
  line.itemName = name;
  line.hsnCode = hsn;
  line.unit = unit;
  line.quantity = quantity;
  line.unitPrice = price;
  line.discount = 0;
  line.taxRate = taxRate;
  // The counter shows its prices without tax, but the buyer pays the item's price with tax in
  // it: the line is worked out from that price, so a rate rounded to paise never adds a paisa.
  const double withTax = billing::rateInBillMode(price, taxRate, false, true);
  const billing::LineMoney money = billing::moneyFromTotal(withTax * quantity, taxRate, false);
  line.taxAmount = money.tax();
  line.totalAmount = money.total();
  return line;
}

void PosCart::add(const Item& item) {
  for (auto& line : lines_) {
    // The first test keeps lines without an id apart: two empty ids would compare equal and merge
    // different items.
    if (line.itemId && line.itemId == item.id) {
      // Name, HSN code, unit and tax rate are taken afresh from the item; only the price and the
      // quantity come from the line.
      line = lineFor(item.id, item.name, item.hsnCode, item.unit, line.unitPrice, item.taxRate, line.quantity + 1);
      return;
    }
  }
  // The counter's lines are priced without tax, GST added on top.
  lines_.push_back(lineFor(item.id, item.name, item.hsnCode, item.unit,
                           billing::itemRateInBillMode(item.salePrice, item.taxRate, false), item.taxRate, 1));
}

void PosCart::step(int index, double delta) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  const InvoiceItem& line = lines_[index];
  const double quantity = line.quantity + delta;
  // A quantity of 1 stepped by -1 gives 0 and removes the line, while 1.5 stepped by -1 stays as
  // 0.5. After the erase `line` refers to nothing valid, hence the return.
  if (quantity <= 0) {
    lines_.erase(lines_.begin() + index);
    return;
  }
  lines_[index] = lineFor(line.itemId, line.itemName, line.hsnCode, line.unit, line.unitPrice, line.taxRate, quantity);
}

void PosCart::clearLines() {
  lines_.clear();
  discountValue_ = 0;
  cashReceived_ = 0;
}

void PosCart::setPaymentMode(PaymentMode mode) {
  mode_ = mode;
  if (mode == PaymentMode::cash && cashReceived_ == 0) cashReceived_ = grandTotal();
}

void PosCart::setDiscount(double value, bool percent) {
  isPercent_ = percent;
  // Finiteness needs its own test, because NaN < 0 is false and NaN would pass into the totals.
  if (!std::isfinite(value) || value < 0) value = 0;
  // A percentage of 150 becomes 100. A flat amount is not capped here, since the subtotal may
  // still change; discountAmount limits it on each call.
  discountValue_ = percent ? std::min(value, 100.0) : value;
}

double PosCart::subtotal() const {
  double sum = 0;
  // Rounding after each addition keeps binary fractions from building up over a long bill.
  for (const auto& line : lines_) sum = roundTo2(sum + (line.totalAmount - line.taxAmount));
  return sum;
}

double PosCart::discountAmount() const {
  const double sub = subtotal();
  const double amount = roundTo2(isPercent_ ? sub * discountValue_ / 100.0 : discountValue_);
  // A flat 300 on a subtotal of 250 takes off 250, and 10 percent of 250 takes off 25.
  return std::clamp(amount, 0.0, std::max(sub, 0.0));
}

double PosCart::taxableSubtotal() const { return std::max(0.0, roundTo2(subtotal() - discountAmount())); }

// Answers one entry per line, in the order of lines_; buildSale relies on that when it matches
// them by index.
std::vector<billing::LineMoney> PosCart::discountedLines() const {
  std::vector<billing::LineMoney> out;
  std::vector<double> weights;
  for (const auto& line : lines_) {
    out.push_back(billing::storedLineMoney(line, false));
    weights.push_back(out.back().taxable);
  }
  const double off = discountAmount();
  // Without a discount the stored amounts pass through as they are. With 30 off lines of 100 and
  // 200 taxable, the shares are 10 and 20, and tax is worked out on 90 and 180.
  if (off > 0) {
    const std::vector<double> shares = billing::spreadInPaise(off, weights);
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = billing::moneyFromTaxable(out[i].taxable - shares[i], out[i].rate, false);
  }
  return out;
}

double PosCart::totalTax() const {
  billing::LineMoney sum;
  for (const billing::LineMoney& line : discountedLines()) sum += line;
  return sum.tax();
}

double PosCart::rawGrandTotal() const { return roundTo2(taxableSubtotal() + totalTax()); }
double PosCart::grandTotal() const { return roundToWhole(rawGrandTotal()); }
// A raw total of 236.40 is charged as 236 with a round-off of -0.40; 236.60 becomes 237 with
// +0.40.
double PosCart::roundOff() const { return roundTo2(grandTotal() - rawGrandTotal()); }

int PosCart::totalQuantity() const {
  int sum = 0;
  // Fractions are dropped line by line, so two lines of 1.5 count as 2, not 3.
  for (const auto& line : lines_) sum += static_cast<int>(std::trunc(line.quantity));
  return sum;
}

double PosCart::changeDue() const {
  const double total = grandTotal();
  return cashReceived_ > total ? cashReceived_ - total : 0;
}

std::optional<QString> PosCart::chargeRefusal() const {
  if (lines_.empty()) return QStringLiteral("Cart is empty");
  if (mode_ == PaymentMode::credit && (!customer_ || !customer_->id))
    return QStringLiteral("Select a customer for a credit sale.");
  return std::nullopt;
}

Invoice PosCart::buildSale(const QString& number, const QString& date) const {
  Invoice sale;
  sale.invoiceNumber = number;
  sale.type = InvoiceType::sale;
  if (customer_) {
    sale.partyId = customer_->id;
    sale.partyName = customer_->name;
    sale.partyPhone = customer_->phone;
  } else {
    sale.partyName = QStringLiteral("Cash Customer");
  }
  sale.date = date;
  sale.subtotal = subtotal();
  sale.discountAmount = discountAmount();
  sale.taxAmount = totalTax();
  sale.roundOff = roundOff();
  sale.grandTotal = grandTotal();
  const bool credit = mode_ == PaymentMode::credit;
  // Any mode but credit counts as paid in full; the cash tendered and the change do not enter the
  // invoice.
  sale.paidAmount = credit ? 0 : sale.grandTotal;
  sale.balanceDue = credit ? sale.grandTotal : 0;
  sale.paymentMode = mode_;
  if ((mode_ == PaymentMode::upi || mode_ == PaymentMode::bankTransfer) && !receivingAccount_.isEmpty())
    sale.notes = QStringLiteral("[Bank: ") + receivingAccount_ + QLatin1Char(']');
  sale.items = lines_;
  const std::vector<billing::LineMoney> money = discountedLines();
  for (size_t i = 0; i < sale.items.size(); ++i) {
    // Unit price and quantity stay as sold; only tax and total are lowered, so the items add up to
    // the discounted bill.
    sale.items[i].taxAmount = money[i].tax();
    sale.items[i].totalAmount = money[i].total();
  }
  sale.isCancelled = false;
  return sale;
}

void PosCart::hold(const QString& billNumber, const QDateTime& now) {
  held_.push_back({billNumber, customer_, lines_, discountValue_, isPercent_, now});
  lines_.clear();
  customer_.reset();
  discountValue_ = 0;
  cashReceived_ = 0;
}

std::optional<QString> PosCart::resume(int index, const QString& currentNumber, const QDateTime& now) {
  if (index < 0 || index >= static_cast<int>(held_.size())) return std::nullopt;
  // Copied, because the erase destroys the entry. With A and B held and C current, resuming index
  // 0 leaves B and C in the queue.
  HeldCart chosen = held_[index];
  held_.erase(held_.begin() + index);
  // Must come before the assignments below, as hold stores the current bill and then empties it.
  if (!lines_.empty()) hold(currentNumber, now);
  lines_ = chosen.items;
  customer_ = chosen.customer;
  discountValue_ = chosen.discountValue;
  isPercent_ = chosen.isPercentDiscount;
  return chosen.billNumber;
}

void PosCart::removeHeld(int index) {
  if (index < 0 || index >= static_cast<int>(held_.size())) return;
  held_.erase(held_.begin() + index);
}

void PosCart::startNewBill() {
  lines_.clear();
  customer_.reset();
  discountValue_ = 0;
  cashReceived_ = 0;
}

}  // namespace zelk
