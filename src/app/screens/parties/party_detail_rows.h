#pragma once

#include "services/party_ledger.h"

#include <QColor>
#include <QString>

#include <vector>

// What the party detail page shows of its party's ledger, without widgets.
namespace party_detail {

// The page's chips, in their order.
enum class KindFilter { all, sale, paymentIn, purchase, paymentOut };
inline constexpr KindFilter kKindFilters[] = {KindFilter::all, KindFilter::sale, KindFilter::paymentIn,
                                              KindFilter::purchase, KindFilter::paymentOut};
QString kindFilterLabel(KindFilter filter);
bool kindAccepts(KindFilter filter, InvoiceType type);

// "2024-03-04" shown "04 Mar, 2024"; a text that is no ISO date as stored.
QString displayDate(const QString& stored);
// "Sale", "Credit Note", "Expense", "JOBWORK": the badge (in capitals) and the search use it.
QString typeName(InvoiceType type);
// "CANCELLED", "RECEIVED", "PAID", "PARTIAL" or "UNPAID", and its colour (chosen apart).
QString statusLabel(const party_ledger::LedgerDocument& document);
QColor statusColour(const party_ledger::LedgerDocument& document);
// Green for sales and payments in, red for purchases and payments out, purple for returns,
// blue for every other kind.
QColor kindColour(InvoiceType type);
// Sales and purchases show their balance due on the card.
bool showsBalanceDue(InvoiceType type);

// `search` trimmed: empty passes; else its lower case found in the number, the total as its
// shortest decimal, the stored date text or the type name.
bool searchAccepts(const party_ledger::LedgerDocument& document, const QString& search);

struct Counts {
  int all = 0, sale = 0, paymentIn = 0, purchase = 0, paymentOut = 0;
  int of(KindFilter filter) const;
};
// Every document, cancelled ones included; the filter and the search are not applied.
Counts countKinds(const party_ledger::Ledger& ledger);

// The rows that pass the kind filter and the search, oldest first or reversed.
std::vector<party_ledger::LedgerRow> visibleRows(const party_ledger::Ledger& ledger, KindFilter filter,
                                                 const QString& search, bool newestFirst);

// The balance card's heading for a stored balance: "You'll Get" (green) above 0.01, "You'll
// Give" (red) below -0.01, else "Settled"; the amount "₹ " and the magnitude, two decimals.
struct BalanceHeading {
  QString label;
  QColor colour;
  QString amount;
};
BalanceHeading balanceHeading(double currentBalance);

}  // namespace party_detail
