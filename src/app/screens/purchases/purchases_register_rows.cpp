/*
 * Holds the rules behind the purchases register: its features, its filters, its summary figures
 * and the words shown for status and payment type. Search text, date and due date are worked out
 * ahead as PurchaseFacts, by rebuild for a whole list or by patch after edits. filterPurchases and
 * purchaseFigures then take documents and facts side by side, matched by position, so the facts
 * must be brought up to date whenever the documents change. The filter returns positions in the
 * document list, and those are what the figures expect as the listed rows.
 */
#include "screens/purchases/purchases_register_rows.h"

#include "models/date_format.h"
#include "models/document_status.h"
#include "utils/money_format.h"

#include <QHash>

#include <algorithm>

namespace zelk {

// The order matters: purchaseFeature falls back to the first entry, and the loose match in
// normalizePurchaseFeature takes the first that fits.
const std::vector<PurchaseFeature>& purchaseFeatures() {
  static const std::vector<PurchaseFeature> list{
      {kPurchaseBillsLabel, InvoiceType::purchase, QStringLiteral("+ Add Purchase")},
      {kPaymentOutLabel, InvoiceType::paymentOut, QStringLiteral("+ Record Payment-Out")},
      {kExpensesLabel, InvoiceType::expense, QStringLiteral("+ Add Expense")},
      {kPurchaseOrderLabel, InvoiceType::purchaseOrder, QStringLiteral("+ New Purchase Order")},
      {kPurchaseReturnLabel, InvoiceType::purchaseReturn, QStringLiteral("+ New Debit Note")},
  };
  return list;
}

const PurchaseFeature& purchaseFeature(const QString& label) {
  const QString normal = normalizePurchaseFeature(label);
  for (const PurchaseFeature& f : purchaseFeatures())
    if (f.label == normal) return f;
  return purchaseFeatures().front();
}

// Tries the return aliases, then an exact label, then a case-blind match where either text
// contains the other. Exact labels go first so that a loose match with an earlier feature cannot
// take them. An empty label is contained in any text and so gives the first feature, purchase
// bills, as does a label that matches nothing.
QString normalizePurchaseFeature(const QString& label) {
  static const QStringList returns{"Purchase Return", "Purchase Returns", "Debit Note", "Dr. Note"};
  if (returns.contains(label)) return QString::fromLatin1(kPurchaseReturnLabel);
  for (const PurchaseFeature& f : purchaseFeatures())
    if (f.label == label) return f.label;
  const QString given = label.toLower();
  for (const PurchaseFeature& f : purchaseFeatures()) {
    const QString kind = f.label.toLower();
    if (kind.contains(given) || given.contains(kind)) return f.label;
  }
  return QString::fromLatin1(kPurchaseBillsLabel);
}

// passesPeriod compares these texts literally, so a reworded option must change there too; an
// unknown one lets all dates through.
QStringList purchasePeriodOptions() {
  return {"All Time", "Today", "This Month", "This Year", "Last 30 Days", "Last 90 Days", "Custom Range"};
}

// filterPurchases compares these texts literally; "All" matches none of its tests and so filters
// nothing.
QStringList purchaseStatusValues() { return {"All", "Paid", "Unpaid", "Overdue"}; }

std::optional<QDateTime> purchaseDate(const QString& stored) { return readFlexibleDate(stored); }

// Turns "2024-03-05" into "05/03/2024". Text that does not split into exactly three parts at the
// hyphens is returned unchanged.
QString purchaseDisplayDate(const QString& stored) {
  const QStringList parts = stored.split('-');
  if (parts.size() != 3) return stored;
  return parts[2] + '/' + parts[1] + '/' + parts[0];
}

namespace {

QString purchaseSearchText(const Invoice& d) {
  QString search = d.invoiceNumber;
  // The line breaks keep the fields apart, so a query on one line cannot match the end of one
  // field joined to the start of the next.
  search += '\n';
  search += d.partyName;
  search += '\n';
  search += paymentModeName(d.paymentMode);
  search += '\n';
  if (d.notes) search += *d.notes;
  return search.toLower();
}

}  // namespace

PurchaseFacts purchaseFacts(const Invoice& d) {
  return {purchaseSearchText(d), purchaseDate(d.date), documentDueDate(d)};
}

void PurchaseFactsIndex::rebuild(const DocumentView& documents) {
  facts_.clear();
  facts_.reserve(documents.size());
  // Many documents share a date text: each is read once.
  QHash<QString, std::optional<QDateTime>> dates;
  for (const Invoice& d : documents) {
    auto found = dates.constFind(d.date);
    // An unreadable date is remembered too, as an empty value, so it is not parsed again either.
    if (found == dates.cend()) found = dates.insert(d.date, purchaseDate(d.date));
    facts_.push_back({purchaseSearchText(d), *found, documentDueDate(d)});
  }
}

// With an unchanged count, facts of unnamed documents are moved over by position, so those
// documents must still be where they were. With a different count all facts are computed anew.
// Either way only the positions of named ids are returned: for three documents with the middle one
// named, the result is {1}.
std::vector<int> PurchaseFactsIndex::patch(const DocumentView& documents, const QSet<qint64>& changed) {
  // The list may have gained or lost documents: keep the facts of those not named by id.
  std::vector<PurchaseFacts> old = std::move(facts_);
  facts_.clear();
  facts_.reserve(documents.size());
  std::vector<int> edited;
  const bool sameShape = old.size() == documents.size();
  for (size_t i = 0; i < documents.size(); ++i) {
    const Invoice& d = documents[i];
    // A document without an id is looked up as 0.
    const qint64 id = d.id.value_or(0);
    if (sameShape && !changed.contains(id)) {
      facts_.push_back(std::move(old[i]));
      continue;
    }
    facts_.push_back(purchaseFacts(d));
    if (changed.contains(id)) edited.push_back(static_cast<int>(i));
  }
  return edited;
}

// The due date comes from the stored facts, but the day is passed in, so a status can turn overdue
// without the facts being rebuilt.
DocumentStatus PurchaseFacts::status(const Invoice& document, const QDate& today) const {
  return documentStatus(document.isCancelled, document.paidAmount, document.balanceDue, due, today);
}

bool PurchaseFilter::passesPeriod(const std::optional<QDateTime>& date) const {
  // A document whose date cannot be read passes any period, so it does not vanish from the list.
  if (period == QLatin1String("All Time") || !date) return true;
  const QDate day = date->date();
  const QDate today = now.date();
  if (period == QLatin1String("Today")) return day == today;
  if (period == QLatin1String("This Month")) return day.year() == today.year() && day.month() == today.month();
  if (period == QLatin1String("This Year")) return day.year() == today.year();
  // Counts back 30 times 86,400 seconds from the present time of day, not from midnight. At 15:00
  // a document dated 30 days ago at 00:00 is already out.
  if (period == QLatin1String("Last 30 Days")) return *date >= now.addSecs(-30LL * 86400);
  if (period == QLatin1String("Last 90 Days")) return *date >= now.addSecs(-90LL * 86400);
  // Both end days are included, the last one up to 23:59:59.
  if (period == QLatin1String("Custom Range"))
    return *date >= QDateTime(rangeStart, QTime(0, 0)) && *date <= QDateTime(rangeEnd, QTime(23, 59, 59));
  return true;
}

std::vector<int> filterPurchases(const DocumentView& documents, const std::vector<PurchaseFacts>& facts,
                                 const PurchaseFilter& filter) {
  std::vector<int> out;
  // Stops at the shorter of the two lists, so a mismatch in length cannot read past either end.
  const size_t n = std::min(documents.size(), facts.size());
  out.reserve(n);
  const bool paid = filter.status == QLatin1String("Paid");
  const bool unpaid = filter.status == QLatin1String("Unpaid");
  const bool overdue = filter.status == QLatin1String("Overdue");
  const QDate today = filter.now.date();
  for (size_t i = 0; i < n; ++i) {
    const PurchaseFacts& f = facts[i];
    // The search text is lower case, so the query must be given in lower case to match.
    if (!filter.query.isEmpty() && !f.search.contains(filter.query)) continue;
    const double due = documents[i].balanceDue;
    // A remainder of up to 0.01 still counts as paid.
    if (paid && due > 0.01) continue;
    if (unpaid && !(due > 0)) continue;
    if (overdue && facts[i].status(documents[i], today) != DocumentStatus::overdue) continue;
    if (!filter.passesPeriod(f.date)) continue;
    out.push_back(static_cast<int>(i));
  }
  return out;
}

// Cancelled documents count as entries but add no amounts. Each position listed must be valid in
// both the documents and the facts.
PurchaseFigures purchaseFigures(const DocumentView& documents, const std::vector<PurchaseFacts>& facts,
                                const std::vector<int>& listed, const QDateTime& now) {
  PurchaseFigures out;
  out.count = static_cast<int>(listed.size());
  for (int at : listed) {
    const Invoice& d = documents[static_cast<size_t>(at)];
    if (d.isCancelled) continue;
    addShown(out.total, d.grandTotal);
    addShown(out.settled, d.paidAmount);
    if (!(d.balanceDue > 0)) continue;
    const bool late = facts[static_cast<size_t>(at)].status(d, now.date()) == DocumentStatus::overdue;
    // An open balance goes to overdue or to pending, not both. A bill of 500 with 200 paid and 300
    // due, not yet late, gives 200 settled and 300 pending.
    addShown(late ? out.overdue : out.pending, d.balanceDue);
  }
  return out;
}

QString purchaseRowStatus(const Invoice& d, bool payments) {
  // In a list of payments each entry that is not cancelled reads as paid, whatever its balance.
  if (payments && !d.isCancelled) return QStringLiteral("Paid");
  return documentStatusText(documentStatus(d));
}

QString purchaseCardBadge(const Invoice& d, bool expenses) {
  // Cancellation is tested before the expense flag, so a cancelled expense does not pass for a
  // live one.
  if (d.isCancelled) return QStringLiteral("CANCELLED");
  if (expenses) return QStringLiteral("EXPENSE");
  return documentStatusBadge(documentStatus(d));
}

// A bill with nothing paid reads "Credit" here as in the editor and on the cards.
QString purchaseTablePaymentType(PaymentMode mode) {
  if (mode == PaymentMode::bankTransfer) return QStringLiteral("Bank");
  if (mode == PaymentMode::cheque) return QStringLiteral("Cheque");
  if (mode == PaymentMode::upi) return QStringLiteral("UPI");
  if (mode == PaymentMode::credit) return QStringLiteral("Credit");
  // Any mode not tested above reads as "Cash", so a newly added mode needs its own line here and
  // in purchaseCardPaymentType.
  return QStringLiteral("Cash");
}

// The cards use the longer names, "Bank Transfer" and "UPI / QR", where the table has "Bank" and
// "UPI".
QString purchaseCardPaymentType(PaymentMode mode) {
  if (mode == PaymentMode::bankTransfer) return QStringLiteral("Bank Transfer");
  if (mode == PaymentMode::cheque) return QStringLiteral("Cheque");
  if (mode == PaymentMode::upi) return QStringLiteral("UPI / QR");
  if (mode == PaymentMode::credit) return QStringLiteral("Credit");
  return QStringLiteral("Cash");
}

}  // namespace zelk
