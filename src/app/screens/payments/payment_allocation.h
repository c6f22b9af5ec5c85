#pragma once

#include "models/row_map.h"
#include "screens/payments/payment_side.h"

#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// One part of a payment that settles one document: a sale invoice for a payment received, a
// purchase bill for a payment made.
struct PaymentLinkEntry {
  qint64 invoiceId = 0;
  QString invoiceNumber;
  double amount = 0;
  // The invoice's balance due when the entry was made; 0 for entries read from a stored payment.
  double balanceDue = 0;
};

// An unpaid document offered for linking. `earlier` is what the payment being edited settled on it
// before: the stored balance already excludes that part, so the row may take it again.
struct PaymentLinkCandidate {
  qint64 id = 0;
  QString number;
  QString date;
  double grandTotal = 0;
  double balanceDue = 0;
  double earlier = 0;
};

// The working data of one opening of the link dialog: the ticks and typed amounts of the
// candidates, kept within the payment's amount and each row's limit. Amounts it writes keep
// their paise.
//
// Candidates stand in the state's order, newest first; the automatic allocation walks them from
// the end, so the oldest document is settled first, on both sides.
class PaymentAllocation {
 public:
  struct Row {
    PaymentLinkCandidate invoice;
    bool ticked = false;
    QString text;
  };

  // Prefills the rows from the page's entries, each capped by what the received amount leaves.
  PaymentAllocation(const PaymentSide& side, std::vector<PaymentLinkCandidate> candidates,
                    const std::vector<PaymentLinkEntry>& entries, double received);

  const PaymentSide& side() const { return *side_; }
  const std::vector<Row>& rows() const { return rows_; }
  double received() const { return received_; }
  void setReceived(double received) { received_ = received; }
  double linked() const;
  double unlinked() const { return received_ - linked(); }

  // The rest of these return a message for the user when the request was refused, else none.
  void type(std::size_t row, const QString& text);
  std::optional<QString> setTicked(std::size_t row, bool ticked);
  std::optional<QString> autoAllocate();
  void clear();

  // The entries of the ticked rows with an amount, in table order.
  std::vector<PaymentLinkEntry> entries() const;
  // The footer line under the table.
  QString footer(bool compact) const;

  static double limitOf(const PaymentLinkCandidate& invoice) { return invoice.balanceDue + invoice.earlier; }
  static double amountOf(const QString& text);

 private:
  const PaymentSide* side_;
  std::vector<Row> rows_;
  double received_ = 0;
};

// How many of the entries leave their document with nothing due; part payments are not counted.
int settledCount(const std::vector<PaymentLinkEntry>& entries);

// Entries as the payment operations of AppProvider take them.
RowList linkEntriesToRows(const std::vector<PaymentLinkEntry>& entries);
double totalSettled(const std::vector<PaymentLinkEntry>& entries);

}  // namespace zelk
