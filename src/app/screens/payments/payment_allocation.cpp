/*
 * Shares one payment out over unpaid documents while the user ticks rows and types amounts. The
 * text of a row is its only record of the amount: sums and entries read it back through amountOf,
 * so a change of amount must be written to the text. A received amount of zero means that no total
 * is known yet; typing and ticking are then bound by the row's own limit only, while the automatic
 * allocation refuses.
 */
#include "screens/payments/payment_allocation.h"

#include "models/document_status.h"
#include "utils/money_format.h"
#include "utils/number_field.h"

#include <algorithm>

namespace zelk {

namespace {
// Sums below half a paisa are noise of the binary arithmetic, not money left to link.
constexpr double kPaisaNoise = 0.005;

// Zero becomes an empty field, which amountOf reads back as 0.
QString fieldText(double value) { return value > 0 ? amountFieldText(value) : QString(); }
}  // namespace

double PaymentAllocation::amountOf(const QString& text) { return readTypedNumber(text).value_or(0.0); }

PaymentAllocation::PaymentAllocation(const PaymentSide& side, std::vector<PaymentLinkCandidate> candidates,
                                     const std::vector<PaymentLinkEntry>& entries, double received)
    : side_(&side), received_(received) {
  double used = 0;
  rows_.reserve(candidates.size());
  for (auto& invoice : candidates) {
    double amount = 0;
    for (const auto& entry : entries) {
      if (entry.invoiceId == invoice.id) amount = entry.amount;
    }
    // Rows are capped in table order by what the rows before them left. With 100 received and
    // entries of 80 and 50, the first row keeps 80 and the second gets 20.
    if (received_ > 0) amount = std::clamp(std::min(amount, received_ - used), 0.0, limitOf(invoice));
    Row row{std::move(invoice), amount > 0, fieldText(amount)};
    used += amount > 0 ? amount : 0;
    rows_.push_back(std::move(row));
  }
}

double PaymentAllocation::linked() const {
  double sum = 0;
  for (const auto& row : rows_) {
    if (row.ticked) sum += amountOf(row.text);
  }
  return sum;
}

// Applies the row's limit first, then what the other ticked rows leave. With 100 received, 70
// linked elsewhere and a limit of 50, a typed 45 becomes 30. Text within both bounds is kept as
// typed, and the tick follows the value, so clearing the field unticks the row.
void PaymentAllocation::type(std::size_t index, const QString& text) {
  Row& row = rows_.at(index);
  row.text = text;
  const double limit = limitOf(row.invoice);
  double value = amountOf(text);
  if (value > limit) {
    value = limit;
    row.text = fieldText(limit);
  }
  if (received_ > 0) {
    double others = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (i != index && rows_[i].ticked) others += amountOf(rows_[i].text);
    }
    const double allowed = std::clamp(roundTo2(received_ - others), 0.0, limit);
    if (value > allowed) {
      value = allowed;
      row.text = fieldText(allowed);
    }
  }
  row.ticked = value > 0;
}

std::optional<QString> PaymentAllocation::setTicked(std::size_t index, bool ticked) {
  Row& row = rows_.at(index);
  if (!ticked) {
    row.ticked = false;
    row.text.clear();
    return std::nullopt;
  }
  const double left = roundTo2(unlinked());
  if (received_ > 0 && left <= kPaisaNoise) {
    row.ticked = false;
    row.text.clear();
    return QStringLiteral("Cannot link more than entered amount (") + formatRupees(received_) + ").";
  }
  if (amountOf(row.text) > 0) {
    row.ticked = true;
    return std::nullopt;
  }
  const double limit = limitOf(row.invoice);
  // Proposes as much as fits: with 30 left and a limit of 50 it fills in 30, and without a
  // received amount the full 50.
  const double proposed = std::min(received_ > 0 ? left : limit, limit);
  row.ticked = proposed > 0;
  row.text = fieldText(proposed);
  return std::nullopt;
}

std::optional<QString> PaymentAllocation::autoAllocate() {
  if (!(received_ > 0)) return side_->autoNeedsAmount;
  double remaining = received_;
  // The oldest document stands last. With 100 received and limits of 80 (newer) and 60 (older),
  // the older row gets 60 and the newer 40. Rows reached after the money runs out are unticked and
  // emptied, so earlier manual choices are overwritten.
  for (auto row = rows_.rbegin(); row != rows_.rend(); ++row) {
    const double value = remaining > kPaisaNoise ? std::min(remaining, limitOf(row->invoice)) : 0.0;
    row->ticked = value > 0;
    row->text = fieldText(value);
    // Rounding at each step keeps binary residue from adding up across the rows.
    if (value > 0) remaining = roundTo2(remaining - value);
  }
  return std::nullopt;
}

void PaymentAllocation::clear() {
  for (auto& row : rows_) {
    row.ticked = false;
    row.text.clear();
  }
}

std::vector<PaymentLinkEntry> PaymentAllocation::entries() const {
  std::vector<PaymentLinkEntry> out;
  for (const auto& row : rows_) {
    const double amount = amountOf(row.text);
    if (row.ticked && amount > 0) {
      out.push_back({row.invoice.id, row.invoice.number, amount, row.invoice.balanceDue});
    }
  }
  return out;
}

QString PaymentAllocation::footer(bool compact) const {
  const double total = linked();
  if (!(total > 0)) return compact ? side_->emptyFooterCompact : side_->emptyFooterWide;
  QString text = QStringLiteral("✓ ") + formatRupees(total, u"₹") + side_->linkedFooter;
  const double left = roundTo2(unlinked());
  // With 100 received and 60 linked, 40 is named as advance. Without a received amount the
  // difference is negative and nothing is added.
  if (left > 0) text += QStringLiteral(" (") + formatRupees(left, u"₹") + " advance on account)";
  return text;
}

int settledCount(const std::vector<PaymentLinkEntry>& entries) {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const PaymentLinkEntry& e) {
    return isSettledBalance(e.balanceDue - e.amount);
  }));
}

RowList linkEntriesToRows(const std::vector<PaymentLinkEntry>& entries) {
  RowList rows;
  for (const auto& entry : entries) {
    RowMap row;
    row["invoiceId"] = entry.invoiceId;
    row["invoiceNumber"] = entry.invoiceNumber.toStdString();
    row["amount"] = entry.amount;
    row["balanceDue"] = entry.balanceDue;
    rows.push_back(std::move(row));
  }
  return rows;
}

double totalSettled(const std::vector<PaymentLinkEntry>& entries) {
  double sum = 0;
  for (const auto& entry : entries) sum += entry.amount;
  return sum;
}

}  // namespace zelk
