/*
 * Turns a party's ledger into the words, colours and row lists that its page shows. The functions
 * keep no state: counting and filtering read a finished ledger, and the label and colour functions
 * work from one document, type or balance. Filtering combines the kind test with the text search
 * and copies the rows that pass both. Unpaid and part-paid bills share one status calculation, so
 * their text and colour come from the same result.
 */
#include "screens/parties/party_detail_rows.h"

#include "services/party_statement_service.h"
#include "utils/money_format.h"
#include "widgets/document_status_color.h"
#include "widgets/theme.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace party_detail {

using party_ledger::LedgerDocument;
namespace theme = zelk::theme;

QString kindFilterLabel(KindFilter filter) {
  switch (filter) {
    case KindFilter::all: return QStringLiteral("All");
    case KindFilter::sale: return QStringLiteral("Sale");
    case KindFilter::paymentIn: return QStringLiteral("Payment-In");
    case KindFilter::purchase: return QStringLiteral("Purchase");
    case KindFilter::paymentOut: return QStringLiteral("Payment-Out");
  }
  return {};
}

// Returns and other kinds without a chip pass only under `all`: a sale return is hidden by the
// Sale chip.
bool kindAccepts(KindFilter filter, InvoiceType type) {
  switch (filter) {
    case KindFilter::all: return true;
    case KindFilter::sale: return type == InvoiceType::sale;
    case KindFilter::paymentIn: return type == InvoiceType::paymentIn;
    case KindFilter::purchase: return type == InvoiceType::purchase;
    case KindFilter::paymentOut: return type == InvoiceType::paymentOut;
  }
  return false;
}

QString displayDate(const QString& stored) {
  QDate date = QDate::fromString(stored, Qt::ISODate);
  // Text that fails as a plain date gets a second try as a date with time. If both fail it comes
  // back unchanged, so an empty string stays empty.
  if (!date.isValid()) date = QDateTime::fromString(stored, Qt::ISODate).date();
  if (!date.isValid()) return stored;
  // The C locale keeps month names English whatever the system language.
  return QLocale::c().toString(date, QStringLiteral("dd MMM, yyyy"));
}

QString typeName(InvoiceType type) { return party_statement::detailKindName(type); }

// Both callers deal with cancelled documents and payments first, so this runs for the remaining
// kinds.
static DocumentStatus billStatus(const LedgerDocument& d) {
  return documentStatus(d.isCancelled, d.paidAmount, d.balanceDue, documentDueDate(d.type, d.dueDate), statusDay());
}

QString statusLabel(const LedgerDocument& d) {
  // Tested before the type, so a cancelled payment-in reads CANCELLED and not RECEIVED.
  if (d.isCancelled) return QStringLiteral("CANCELLED");
  if (d.type == InvoiceType::paymentIn) return QStringLiteral("RECEIVED");
  if (d.type == InvoiceType::paymentOut) return QStringLiteral("PAID");
  return documentStatusBadge(billStatus(d));
}

// Takes its cases in the order of statusLabel; change both together or a badge's text and colour
// will disagree.
QColor statusColour(const LedgerDocument& d) {
  if (d.isCancelled) return theme::kDanger;
  if (d.type == InvoiceType::paymentIn || d.type == InvoiceType::paymentOut) return theme::kSuccess;
  return zelk::documentStatusColor(billStatus(d));
}

QColor kindColour(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::paymentIn: return theme::kSuccess;
    case InvoiceType::purchase:
    case InvoiceType::paymentOut: return theme::kDanger;
    case InvoiceType::saleReturn:
    case InvoiceType::purchaseReturn: return theme::kIndigo;
    default: return theme::kInfo;
  }
}

bool showsBalanceDue(InvoiceType type) { return type == InvoiceType::sale || type == InvoiceType::purchase; }

bool searchAccepts(const LedgerDocument& d, const QString& search) {
  if (search.isEmpty()) return true;
  const QString q = search.toLower();
  // The date is matched as stored, not as displayed: "2024-03" finds 2024-03-04 by its date, "04
  // Mar" does not.
  return d.invoiceNumber.toLower().contains(q) || ::shortestDecimal(d.grandTotal).contains(q) ||
         d.date.toLower().contains(q) || typeName(d.type).toLower().contains(q);
}

int Counts::of(KindFilter filter) const {
  switch (filter) {
    case KindFilter::all: return all;
    case KindFilter::sale: return sale;
    case KindFilter::paymentIn: return paymentIn;
    case KindFilter::purchase: return purchase;
    case KindFilter::paymentOut: return paymentOut;
  }
  return 0;
}

Counts countKinds(const party_ledger::Ledger& ledger) {
  Counts counts;
  for (const party_ledger::LedgerRow& row : ledger.rows) {
    ++counts.all;
    switch (row.document.type) {
      case InvoiceType::sale: ++counts.sale; break;
      case InvoiceType::paymentIn: ++counts.paymentIn; break;
      case InvoiceType::purchase: ++counts.purchase; break;
      case InvoiceType::paymentOut: ++counts.paymentOut; break;
      // Other kinds raise just the total, so the chips need not add up: two sales and one return
      // give all = 3, sale = 2.
      default: break;
    }
  }
  return counts;
}

std::vector<party_ledger::LedgerRow> visibleRows(const party_ledger::Ledger& ledger, KindFilter filter,
                                                 const QString& search, bool newestFirst) {
  std::vector<party_ledger::LedgerRow> rows;
  rows.reserve(ledger.rows.size());
  const QString q = search.trimmed();
  auto take = [&](const party_ledger::LedgerRow& row) {
    // Rows are copied whole, so each keeps the running figure worked out over the full ledger,
    // even when its neighbours are filtered out.
    if (kindAccepts(filter, row.document.type) && searchAccepts(row.document, q)) rows.push_back(row);
  };
  if (newestFirst) {
    for (auto it = ledger.rows.rbegin(); it != ledger.rows.rend(); ++it) take(*it);
  } else {
    for (const party_ledger::LedgerRow& row : ledger.rows) take(row);
  }
  return rows;
}

BalanceHeading balanceHeading(double balance) {
  const QString amount = ::formatRupees(std::abs(balance));
  // The band hides rounding residue, and both limits are strict: 0.01 is still Settled, while -250
  // gives "You'll Give" with 250 as the amount, the label carrying the sign.
  if (balance > 0.01) return {QStringLiteral("You'll Get"), theme::kSuccess, amount};
  if (balance < -0.01) return {QStringLiteral("You'll Give"), theme::kDanger, amount};
  return {QStringLiteral("Settled"), theme::kMutedText, amount};
}

}  // namespace party_detail
