/*
 * Turns a party's invoices and payments into rows with a running balance, and supplies the names,
 * dates, statuses and filter for showing them. indexByParty groups list positions by party; one
 * buildLedger overload copies those documents through ledgerDocument and hands them to the other,
 * which sorts them, shifts linked payment amounts between rows and sums up. The shifts are held by
 * position, so they are valid just for the sorted order they were computed from.
 */
#include "services/party_ledger.h"

#include "core/database/posting_rules.h"
#include "models/date_format.h"
#include "models/document_status.h"
#include "services/csv_transfer_service.h"

#include <algorithm>

namespace party_ledger {

LedgerDocument ledgerDocument(const Invoice& invoice, const Allocations& allocations,
                              QHash<QString, qint64>* days) {
  LedgerDocument d;
  // An invoice without an id gets 0, which settledElsewhere leaves out as a link target.
  d.id = invoice.id.value_or(0);
  d.invoiceNumber = invoice.invoiceNumber;
  d.type = invoice.type;
  d.date = invoice.date;
  d.dueDate = invoice.dueDate;
  d.grandTotal = invoice.grandTotal;
  d.paidAmount = invoice.paidAmount;
  d.balanceDue = invoice.balanceDue;
  d.paymentMode = invoice.paymentMode;
  d.notes = invoice.notes.value_or(QString());
  d.isCancelled = invoice.isCancelled;
  if (invoice.type == InvoiceType::paymentIn || invoice.type == InvoiceType::paymentOut) {
    // A payment absent from the sums, or a null map, counts as having settled nothing.
    d.allocated = allocations.byPayment ? allocations.byPayment->value(d.id, 0.0) : 0.0;
    if (allocations.linksOfPayment) d.links = allocations.linksOfPayment->value(d.id);
  }
  if (days) {
    // The date text itself is the cache key, so two spellings of one day are parsed separately but
    // still give the same day number.
    auto found = days->constFind(invoice.date);
    if (found == days->constEnd()) found = days->insert(invoice.date, parseFlexibleDate(invoice.date).date().toJulianDay());
    d.day = *found;
  } else {
    d.day = parseFlexibleDate(invoice.date).date().toJulianDay();
  }
  return d;
}

// The stored values are positions, not ids, so the index has to be rebuilt whenever the list is
// reordered or loses or gains entries before its end.
QHash<qint64, std::vector<int>> indexByParty(const DocumentView& invoices) {
  QHash<qint64, std::vector<int>> index;
  for (int i = 0; i < static_cast<int>(invoices.size()); ++i)
    if (invoices[i].partyId) index[*invoices[i].partyId].push_back(i);
  return index;
}

// Within one day bills come before returns and returns before payments, so a bill paid on the day
// it was made raises the running balance before the payment lowers it.
int sameDayRank(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::purchase:
    case InvoiceType::deliveryChallan:
      return 1;
    case InvoiceType::saleReturn:
    case InvoiceType::purchaseReturn:
      return 2;
    case InvoiceType::paymentIn:
    case InvoiceType::paymentOut:
      return 3;
    default:
      return 4;
  }
}

// Decides whether a row shows a transaction balance; the change itself is computed for every kind.
static bool movesBalance(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::purchase:
    case InvoiceType::saleReturn:
    case InvoiceType::purchaseReturn:
    case InvoiceType::paymentIn:
    case InvoiceType::paymentOut:
      return true;
    default:
      return false;
  }
}

// +1 where settling the document lowers what the party owes the company, -1 where it lowers
// what the company owes, 0 for kinds no payment settles.
static double settledSign(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::purchaseReturn:
      return 1;
    case InvoiceType::saleReturn:
    case InvoiceType::purchase:
      return -1;
    default:
      return 0;
  }
}

// The posting engine books a payment's linked part against the documents it settled (their
// balance due drops); the ledger moves it back to the payment's own row, so a document's row
// shows what it left due when it was made and a payment's row all it paid. Only links between
// live documents of this ledger move, each by the same amount both ways, so the sum of the
// rows, and with it the closing balance, stays the posting engine's.
static std::vector<double> settledElsewhere(const std::vector<LedgerDocument>& documents) {
  std::vector<double> shift(documents.size(), 0.0);
  // Maps a document's id to its position. Documents without an id are left out because they all
  // share 0 and could not be told apart.
  QHash<qint64, std::size_t> live;
  for (std::size_t i = 0; i < documents.size(); ++i)
    if (documents[i].id && !documents[i].isCancelled && settledSign(documents[i].type) != 0)
      live.insert(documents[i].id, i);
  if (live.isEmpty()) return shift;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const LedgerDocument& payment = documents[i];
    // A cancelled payment moves nothing, and cancelled documents are missing from the map, so both
    // ends of a link must be live.
    if (payment.isCancelled) continue;
    for (const auto& [document, amount] : payment.links) {
      // A link to a document outside this ledger is skipped before either side changes; shifting
      // the payment alone would alter the closing balance.
      const auto found = live.constFind(document);
      if (found == live.constEnd()) continue;
      // For a sale settled by a linked payment of 600, the sale's row gets +600 and the payment's
      // row -600. For a purchase the signs turn round: -600 and +600. Several links to one
      // document, or from one payment, add up.
      const double moved = settledSign(documents[*found].type) * amount;
      shift[*found] += moved;
      shift[i] -= moved;
    }
  }
  return shift;
}

Ledger buildLedger(double openingBalance, std::vector<LedgerDocument> documents) {
  // The id breaks ties between documents of the same day and rank, which keeps the order the same
  // from one rebuild to the next for stored documents.
  std::sort(documents.begin(), documents.end(), [](const LedgerDocument& a, const LedgerDocument& b) {
    if (a.day != b.day) return a.day < b.day;
    const int ra = sameDayRank(a.type), rb = sameDayRank(b.type);
    if (ra != rb) return ra < rb;
    return a.id < b.id;
  });
  Ledger ledger;
  ledger.openingBalance = openingBalance;
  ledger.rows.reserve(documents.size());
  double balance = openingBalance;
  // Computed after the sort, since the result is indexed by position, and before the loop, which
  // moves the documents and their links out of the vector.
  const std::vector<double> shift = settledElsewhere(documents);
  for (std::size_t i = 0; i < documents.size(); ++i) {
    LedgerDocument& d = documents[i];
    LedgerRow row;
    row.change = posting::partyBalanceChange(d.type, d.isCancelled, d.balanceDue, d.paidAmount, d.allocated) + shift[i];
    // From an opening balance of 100, changes of +1000 and -600 give running balances of 1100 and
    // 500.
    balance += row.change;
    row.running = balance;
    // This is what is still open now, without the shift: a sale of 1000 later settled in full by a
    // linked payment shows a balance due of 0, though its row still carries the settled amount in
    // its change.
    if (movesBalance(d.type)) {
      const bool payment = d.type == InvoiceType::paymentIn || d.type == InvoiceType::paymentOut;
      row.txnBalance = payment ? posting::unallocatedPart(d.paidAmount, d.allocated) : d.balanceDue;
    }
    // Moved last, because the lines above still read d.
    row.document = std::move(d);
    ledger.rows.push_back(std::move(row));
  }
  ledger.closingBalance = balance;
  return ledger;
}

// The positions in partyDocuments must come from this same invoices list, as they are used without
// a range check.
Ledger buildLedger(const Party& party, const DocumentView& invoices, const std::vector<int>& partyDocuments,
                   const Allocations& allocations) {
  std::vector<LedgerDocument> documents;
  documents.reserve(partyDocuments.size());
  // Many documents share a day; each date text is read once per rebuild.
  QHash<QString, qint64> days;
  for (int index : partyDocuments) documents.push_back(ledgerDocument(invoices[index], allocations, &days));
  return buildLedger(party.openingBalance, std::move(documents));
}

QString kindName(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale: return QStringLiteral("Sale");
    case InvoiceType::purchase: return QStringLiteral("Purchase");
    case InvoiceType::estimate: return QStringLiteral("Estimate");
    case InvoiceType::proforma: return QStringLiteral("Proforma");
    case InvoiceType::paymentIn: return QStringLiteral("Payment-In");
    case InvoiceType::saleOrder: return QStringLiteral("Sale Order");
    case InvoiceType::deliveryChallan: return QStringLiteral("Delivery Challan");
    case InvoiceType::saleReturn: return QStringLiteral("Credit Note");
    case InvoiceType::paymentOut: return QStringLiteral("Payment-Out");
    case InvoiceType::purchaseReturn: return QStringLiteral("Debit Note");
    default: return invoiceTypeName(type);
  }
}

// The pieces are swapped without checking that they are numbers, so "a-b-c" becomes "c/b/a".
QString displayDate(const QString& stored) {
  const QStringList pieces = stored.split(QLatin1Char('-'));
  if (pieces.size() != 3) return stored;
  return pieces[2] + QLatin1Char('/') + pieces[1] + QLatin1Char('/') + pieces[0];
}

// Cancellation is tested first and overrides the kind, so a cancelled payment reads as cancelled,
// not received or paid. It is also why documentStatus can be passed false below.
Status statusOf(const LedgerDocument& d, const QDate& today) {
  if (d.isCancelled) return Status::cancelled;
  switch (d.type) {
    case InvoiceType::paymentIn: return Status::received;
    case InvoiceType::paymentOut: return Status::paid;
    case InvoiceType::saleReturn: return Status::credited;
    case InvoiceType::purchaseReturn: return Status::debited;
    default: break;
  }
  switch (documentStatus(false, d.paidAmount, d.balanceDue, documentDueDate(d.type, d.dueDate), today)) {
    case DocumentStatus::partial: return Status::partial;
    case DocumentStatus::unpaid: return Status::unpaid;
    case DocumentStatus::overdue: return Status::overdue;
    // Any document status other than the three above is reported as paid.
    default: return Status::paid;
  }
}

QString statusText(Status status) {
  switch (status) {
    case Status::received: return QStringLiteral("Received");
    case Status::paid: return QStringLiteral("Paid");
    case Status::credited: return QStringLiteral("Credited");
    case Status::debited: return QStringLiteral("Debited");
    case Status::partial: return documentStatusText(DocumentStatus::partial);
    case Status::unpaid: return documentStatusText(DocumentStatus::unpaid);
    case Status::overdue: return documentStatusText(DocumentStatus::overdue);
    case Status::cancelled: return QStringLiteral("Cancelled");
  }
  // Reached just for a value outside the enumeration; without a default label, compilers can warn
  // when a new status is not handled.
  return {};
}

// Both names of a kind are searched, so "credit" finds a sale return through its shown name,
// Credit Note. Blanks around the text count in the search once it holds anything else.
bool filterAccepts(const LedgerDocument& d, const QString& filterText) {
  if (filterText.trimmed().isEmpty()) return true;
  const QString q = filterText.toLower();
  return d.invoiceNumber.toLower().contains(q) || csv_transfer::shortestDecimal(d.grandTotal).contains(q) ||
         invoiceTypeName(d.type).toLower().contains(q) || kindName(d.type).toLower().contains(q);
}

}  // namespace party_ledger
