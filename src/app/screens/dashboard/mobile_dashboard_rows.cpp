/*
 * Turns documents and parties into the rows, texts and tones that the narrow dashboard shows,
 * without touching a widget. For transactions, a filter key picks a view of the state, the period
 * narrows it to light row copies, the search narrows those, and the card functions then word one
 * row at a time. Parties take a similar path through filter, sort and a date line looked up in a
 * prepared index. The rest words a single document's details, actions and payment history, and the
 * due reminders. The functions keep no changing state between calls; what they need comes in as
 * arguments.
 */
#include "screens/dashboard/mobile_dashboard_rows.h"

#include "models/date_format.h"
#include "models/shown_date.h"
#include "models/document_status.h"
#include "providers/app_provider.h"
#include "screens/dashboard/dashboard_figures.h"
#include "utils/money_format.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace zelk::mobile_dashboard {

namespace {

// Party balances within this distance of zero count as settled, so leftovers of floating-point
// sums don't show as a debt. partyAmountText(), partyTone() and partyCaption() share it, so
// amount, colour and caption agree: 0.0005 gives zero, the plain tone and no caption.
constexpr double kSettled = 0.001;

// Cancelled leaves the switch on purpose and takes the muted tone below, as would a status that
// has no case here.
Tone statusTone(DocumentStatus status) {
  switch (status) {
    case DocumentStatus::paid: return Tone::success;
    case DocumentStatus::partial: return Tone::warning;
    case DocumentStatus::unpaid:
    case DocumentStatus::overdue: return Tone::danger;
    case DocumentStatus::cancelled: break;
  }
  return Tone::muted;
}

// The fixed English locale keeps month names the same whatever language the system runs in.
QString englishDate(const QDate& date, const QString& pattern) { return QLocale(QLocale::English).toString(date, pattern); }

// Maps a chip's filter key to the state's own view of that kind. A key without a line here, such
// as "All", falls through to all invoices, so a new chip needs a line here or it will show
// everything.
const DocumentView& sourceOf(const AppProvider& state, const QString& key) {
  if (key == QLatin1String("Sale")) return state.sales();
  if (key == QLatin1String("Purchase")) return state.purchases();
  if (key == QLatin1String("Payment-In")) return state.paymentIns();
  if (key == QLatin1String("Payment-Out")) return state.paymentOuts();
  if (key == QLatin1String("Expense")) return state.expenses();
  return state.invoices();
}

// Cancelled rows don't count. Without a type the sum covers all kinds together, payments and
// expenses included.
double sumOf(const std::vector<TxnRow>& rows, std::optional<InvoiceType> type) {
  double sum = 0;
  for (const TxnRow& r : rows)
    if (!r.cancelled && (!type || r.type == *type)) addShown(sum, r.grandTotal);
  return sum;
}

}  // namespace

// Copies just the fields a card needs, so the rows stay usable independently of the state's
// documents. A document not yet given an id gets 0.
TxnRow txnRow(const Invoice& invoice) {
  TxnRow r;
  r.id = invoice.id.value_or(0);
  r.type = invoice.type;
  r.number = invoice.invoiceNumber;
  r.party = invoice.partyName;
  r.date = invoice.date;
  r.dueDate = invoice.dueDate;
  r.grandTotal = invoice.grandTotal;
  r.paidAmount = invoice.paidAmount;
  r.balanceDue = invoice.balanceDue;
  r.mode = invoice.paymentMode;
  r.cancelled = invoice.isCancelled;
  return r;
}

// The first of each pair is the filter key that sourceOf() and summaryLine() compare with, the
// second a text key of the kind summaryLine() hands to tr. The filter keys must match those
// comparisons letter for letter. The list is built on the first call and shared afterwards.
const std::vector<std::pair<QString, QString>>& txnChips() {
  static const std::vector<std::pair<QString, QString>> chips{
      {QStringLiteral("All"), QStringLiteral("all")},
      {kOnlineOrders, QStringLiteral("online_orders")},
      {QStringLiteral("Sale"), QStringLiteral("sale")},
      {QStringLiteral("Purchase"), QStringLiteral("purchase")},
      {QStringLiteral("Payment-In"), QStringLiteral("payment_in")},
      {QStringLiteral("Payment-Out"), QStringLiteral("payment_out")},
      {QStringLiteral("Expense"), QStringLiteral("expense")},
  };
  return chips;
}

// Keeps the order of the source view. "All Time" is recognised by its label and skips the day test
// altogether, so a document is kept then whatever its date text holds. For other periods the day
// span is worked out once, before the loop.
std::vector<TxnRow> transactionRows(const AppProvider& state, const QString& key, const ReportDateFilter& period) {
  const DocumentView& source = sourceOf(state, key);
  const bool everyDate = period.label == QLatin1String("All Time");
  const ReportDateFilter::DaySpan days = period.daySpan();
  std::vector<TxnRow> rows;
  // The source's size is the upper bound, so the rows are never moved to a larger buffer while
  // they are collected.
  rows.reserve(source.size());
  for (const Invoice& invoice : source)
    if (everyDate || days.includes(invoice.date)) rows.push_back(txnRow(invoice));
  return rows;
}

// Keeps rows whose party name or number contains the query, in their given order. "inv-1" finds
// "INV-12", as case is ignored. A query that is empty or only spaces returns a copy of all rows.
std::vector<TxnRow> searchRows(const std::vector<TxnRow>& rows, const QString& query) {
  // Compared in place: lower-cased copies of every row's texts cost more than a whole search.
  const QString q = query.trimmed();
  if (q.isEmpty()) return rows;
  std::vector<TxnRow> out;
  for (const TxnRow& r : rows)
    if (r.party.contains(q, Qt::CaseInsensitive) || r.number.contains(q, Qt::CaseInsensitive)) out.push_back(r);
  return out;
}

// Words the line over the list: a count on the left, money on the right. The count takes in
// cancelled rows while the sums leave them out, so three rows of which one is cancelled read as 3
// transactions with the total of two.
SummaryLine summaryLine(const std::function<QString(const QString&)>& tr, const QString& key,
                        const std::vector<TxnRow>& rows, int pendingOrders) {
  SummaryLine line;
  // Online orders are not documents, so rows is ignored here and both texts come from the pending
  // count.
  if (key == kOnlineOrders) {
    line.left = QString::number(pendingOrders) + QLatin1Char(' ') + tr(QStringLiteral("online_orders")).toUpper();
    line.right = QStringLiteral("Store: %1 Pending").arg(pendingOrders);
    return line;
  }
  line.left = QString::number(rows.size()) + QLatin1Char(' ') + tr(QStringLiteral("transactions")).toUpper();
  const QString total = tr(QStringLiteral("total"));
  const QString s = dashboard::money(sumOf(rows, std::nullopt));
  if (key == QLatin1String("Sale")) line.right = total + QLatin1Char(' ') + tr(QStringLiteral("sale")) + QStringLiteral(": ") + s;
  else if (key == QLatin1String("Purchase"))
    line.right = total + QLatin1Char(' ') + tr(QStringLiteral("purchase")) + QStringLiteral(": ") + s;
  else if (key == QLatin1String("Payment-In")) line.right = total + QStringLiteral(" In: ") + s;
  else if (key == QLatin1String("Payment-Out")) line.right = total + QStringLiteral(" Out: ") + s;
  else if (key == QLatin1String("Expense"))
    line.right = total + QLatin1Char(' ') + tr(QStringLiteral("expense")) + QStringLiteral(": ") + s;
  else {
    // With mixed kinds in the list a single sum would add sales to purchases. Sales are therefore
    // shown if there are some, else purchases, and the sum of all rows only when both are zero, as
    // in a list of payments alone.
    const double sales = sumOf(rows, InvoiceType::sale);
    const double purchases = sumOf(rows, InvoiceType::purchase);
    if (sales > 0) line.right = QStringLiteral("Sale: ") + dashboard::money(sales);
    else if (purchases > 0) line.right = QStringLiteral("Purchase: ") + dashboard::money(purchases);
    else line.right = total + QStringLiteral(": ") + s;
  }
  return line;
}

// The order of the tests decides the tag. Cancelled comes first, so a cancelled receipt reads
// "CANCELLED" and not "PAYMENT-IN". Payments and expenses then get a fixed tag by type, and only
// the remaining types get as far as a payment status.
Tag cardTag(const TxnRow& r) {
  if (r.cancelled) return {QStringLiteral("CANCELLED"), Tone::muted};
  switch (r.type) {
    case InvoiceType::paymentIn: return {QStringLiteral("PAYMENT-IN"), Tone::success};
    case InvoiceType::paymentOut: return {QStringLiteral("PAYMENT-OUT"), Tone::danger};
    case InvoiceType::expense: return {QStringLiteral("EXPENSE"), Tone::warning};
    default: break;
  }
  // Types other than sale and purchase show the bare status without a prefix.
  const QString prefix = r.type == InvoiceType::sale       ? QStringLiteral("SALE : ")
                         : r.type == InvoiceType::purchase ? QStringLiteral("PURCHASE : ")
                                                           : QString();
  // The due date is read only for an open balance: the list may hold every document of the books.
  const bool open = !r.cancelled && !isSettledBalance(r.balanceDue);
  const DocumentStatus status = documentStatus(r.cancelled, r.paidAmount, r.balanceDue,
                                               open ? documentDueDate(r.type, r.dueDate) : std::nullopt, statusDay());
  return {prefix + documentStatusBadge(status), statusTone(status)};
}

// Stands in for a missing party name with a wording that fits the type; types without a case of
// their own, the payments among them, read "Counter".
QString cardTitle(const TxnRow& r) {
  if (!r.party.isEmpty()) return r.party;
  switch (r.type) {
    case InvoiceType::sale: return QStringLiteral("Cash Customer");
    case InvoiceType::purchase: return QStringLiteral("Cash Supplier");
    case InvoiceType::expense: return QStringLiteral("Expense");
    default: return QStringLiteral("Counter");
  }
}

QString cardSubtitle(const TxnRow& r) {
  const QDateTime read = parseFlexibleDate(r.date);
  // An invalid QDate reports year 0, so the test catches unreadable dates along with 1970 itself.
  // In both cases the stored text is shown as it is instead of an invented or blank date. A
  // readable one gives, for example, "#12 • 5 Mar, 24".
  const QString date = read.date().year() > 1970 ? englishDate(read.date(), QStringLiteral("d MMM, yy")) : r.date;
  return QLatin1Char('#') + r.number + QStringLiteral(" • ") + date;
}

// Cash returns an empty text, so a caller can leave the tag out; detailsModeText() spells it out
// instead.
QString modeTag(PaymentMode mode) {
  switch (mode) {
    case PaymentMode::upi: return QStringLiteral("UPI");
    case PaymentMode::bankTransfer: return QStringLiteral("Bank");
    case PaymentMode::cheque: return QStringLiteral("Cheque");
    case PaymentMode::credit: return QStringLiteral("Credit");
    case PaymentMode::cash: break;
  }
  return {};
}

// Payments and expenses are a single amount and give one block, muted once cancelled. Other
// documents give two: the total, and beside it either the cancelled mark, "Fully Paid" or the open
// balance. Cancelled is tested before the balance, so a cancelled document never shows money as
// still owed.
std::vector<AmountBlock> amountBlocks(const TxnRow& r) {
  const QString total = dashboard::money(r.grandTotal);
  switch (r.type) {
    case InvoiceType::paymentIn: return {{QStringLiteral("Received"), total, r.cancelled ? Tone::muted : Tone::success}};
    case InvoiceType::paymentOut: return {{QStringLiteral("Paid"), total, r.cancelled ? Tone::muted : Tone::danger}};
    case InvoiceType::expense: return {{QStringLiteral("Total"), total, r.cancelled ? Tone::muted : Tone::plain}};
    default: break;
  }
  std::vector<AmountBlock> blocks{{QStringLiteral("Total"), total, Tone::plain}};
  if (r.cancelled) blocks.push_back({QStringLiteral("Status"), QStringLiteral("CANCELLED"), Tone::muted});
  else if (isSettledBalance(r.balanceDue)) blocks.push_back({QStringLiteral("Status"), QStringLiteral("Fully Paid"), Tone::success});
  else blocks.push_back({QStringLiteral("Balance"), dashboard::money(r.balanceDue), Tone::danger});
  return blocks;
}

// ---- Parties -----------------------------------------------------------------------------

std::vector<Party> partiesFor(const std::vector<Party>& parties, const QString& filter, const QString& query) {
  // The name is compared in lower case on both sides, while the phone number is compared with the
  // query as typed, apart from the trimmed ends.
  const QString q = query.trimmed();
  const QString lower = q.toLower();
  std::vector<Party> out;
  for (const Party& p : parties) {
    // The two filters are exact opposites, so each party falls under one of them and a zero
    // balance counts as receivable. Of the balances 50, 0 and -20, "Receivable" keeps 50 and 0 and
    // "Payable" keeps -20. Another filter value keeps them all.
    if (filter == QLatin1String("Receivable") && p.currentBalance < 0) continue;
    if (filter == QLatin1String("Payable") && !(p.currentBalance < 0)) continue;
    if (!q.isEmpty() && !p.name.toLower().contains(lower) && !p.phone.contains(q)) continue;
    out.push_back(p);
  }
  return out;
}

// Sorts in place. A key other than "Name" and "Balance", such as "Recent", leaves the order the
// caller passed in. The sorts are stable, so equal entries keep that order too.
void sortParties(std::vector<Party>& parties, const QString& sort) {
  if (sort == QLatin1String("Name")) {
    std::stable_sort(parties.begin(), parties.end(),
                     [](const Party& a, const Party& b) { return a.name.toLower() < b.name.toLower(); });
  } else if (sort == QLatin1String("Balance")) {
    // Compares sizes without the sign, so a debt of 500 to a party stands before 300 owed by
    // another.
    std::stable_sort(parties.begin(), parties.end(), [](const Party& a, const Party& b) {
      return std::abs(a.currentBalance) > std::abs(b.currentBalance);
    });
  }
}

// Indexes document dates by party id and by party name in one pass, so partyDateLine() needs no
// search through the documents for each party. The view is expected with its newest documents
// first. Names are trimmed and lower-cased as keys, and the lookup has to do the same.
ActivityDates lastActivity(const DocumentView& newestFirst) {
  ActivityDates dates;
  for (const Invoice& d : newestFirst) {
    const QString name = d.partyName.trimmed().toLower();
    const bool byId = d.partyId && !dates.byId.contains(*d.partyId);
    // Skips a document that brings neither a new id nor a new name, before its date is parsed.
    // With a long history most of the work would otherwise go into dates that add nothing.
    if (!byId && (name.isEmpty() || dates.byName.contains(name))) continue;
    const QDateTime read = parseFlexibleDate(d.date);
    // A document without a usable date records nothing, so an older one of the same party can
    // still supply it.
    if (read.date().year() <= 1970) continue;
    const QString text = englishDate(read.date(), QStringLiteral("d MMM, yy"));
    if (d.partyId) dates.byId.insert(*d.partyId, text);
    if (!name.isEmpty()) dates.byName.insert(name, text);
  }
  return dates;
}

// Tries the id first, then the name, which also finds documents stored without a party id. Only
// when neither is indexed does the party's own creation date serve, and without a usable one the
// line stays empty.
QString partyDateLine(const Party& party, const ActivityDates& dates) {
  if (party.id) {
    const auto it = dates.byId.constFind(*party.id);
    if (it != dates.byId.cend()) return *it;
  }
  const auto named = dates.byName.constFind(party.name.trimmed().toLower());
  if (named != dates.byName.cend()) return *named;
  // Creation times may carry milliseconds or not, so the finer format is tried first and the plain
  // one second.
  const QDateTime created = QDateTime::fromString(party.createdAt, Qt::ISODateWithMs);
  const QDateTime when = created.isValid() ? created : QDateTime::fromString(party.createdAt, Qt::ISODate);
  if (when.isValid() && when.date().year() >= 1971) return englishDate(when.date(), QStringLiteral("d MMM, yy"));
  return {};
}

// The sign is dropped because partyCaption() and partyTone() tell the direction. A balance within
// the tolerance is passed on as exactly 0.0.
QString partyAmountText(double balance) {
  return dashboard::money(std::abs(balance) <= kSettled ? 0.0 : std::abs(balance));
}

// A positive balance is money the party owes the business, a negative one money the business owes.
// Exactly 0.001 either way still counts as settled.
Tone partyTone(double balance) {
  if (balance > kSettled) return Tone::success;
  if (balance < -kSettled) return Tone::danger;
  return Tone::plain;
}

// Has to use the same limits as partyTone(), or the caption and the colour could contradict each
// other.
QString partyCaption(double balance) {
  if (balance > kSettled) return QStringLiteral("You'll Get");
  if (balance < -kSettled) return QStringLiteral("You'll Give");
  return {};
}

// ---- One document ------------------------------------------------------------------------

QString detailsTitle(InvoiceType type) {
  switch (type) {
    case InvoiceType::paymentIn: return QStringLiteral("Payment-In Receipt");
    case InvoiceType::paymentOut: return QStringLiteral("Payment-Out Voucher");
    case InvoiceType::sale: return QStringLiteral("Sale Invoice");
    case InvoiceType::purchase: return QStringLiteral("Purchase Bill");
    default: return QStringLiteral("Transaction");
  }
}

// Unlike cardTag(), this gives the bare status for payments and expenses too and adds no type
// prefix, as detailsTitle() names the type.
Tag detailsStatus(const Invoice& invoice) {
  const DocumentStatus status = documentStatus(invoice);
  return {documentStatusBadge(status), statusTone(status)};
}

// Falls back to the stored text on the same condition as cardSubtitle(), only with a longer date
// pattern.
QString detailsDate(const QString& stored) {
  const QDateTime read = parseFlexibleDate(stored);
  return read.date().year() >= 1971 ? englishDate(read.date(), QStringLiteral("dd MMM, yyyy")) : stored;
}

QString detailsModeText(PaymentMode mode) {
  switch (mode) {
    case PaymentMode::upi: return QStringLiteral("UPI / Online");
    case PaymentMode::bankTransfer: return QStringLiteral("Bank Transfer");
    case PaymentMode::cheque: return QStringLiteral("Cheque");
    case PaymentMode::credit: return QStringLiteral("Credit");
    case PaymentMode::cash: break;
  }
  return QStringLiteral("Cash");
}

// The order of the pairs is the order of the rows. Phone and GSTIN appear only when they are
// filled in; a null and an empty value are treated alike.
Pairs detailsInfoRows(const Invoice& d) {
  Pairs rows{{QStringLiteral("Party Name"), d.partyName.isEmpty() ? QStringLiteral("Cash Customer") : d.partyName}};
  const QString phone = d.partyPhone.value_or(QString());
  if (!phone.isEmpty()) rows.emplace_back(QStringLiteral("Phone Number"), phone);
  const QString gstin = d.partyGstin.value_or(QString());
  if (!gstin.isEmpty()) rows.emplace_back(QStringLiteral("GSTIN"), gstin);
  rows.emplace_back(QStringLiteral("Date"), detailsDate(d.date));
  rows.emplace_back(QStringLiteral("Payment Mode"), detailsModeText(d.paymentMode));
  return rows;
}

// Joins quantity, unit and unit price in the form "2 kg @ price".
QString lineCaption(const InvoiceItem& line) {
  return quantityText(line.quantity) + QLatin1Char(' ') + line.unit + QStringLiteral(" @ ") +
         dashboard::money(line.unitPrice);
}

// Lists only the steps that explain how the grand total came about, then the payment. A subtotal
// equal to the grand total would only repeat it and is left out, as are a tax or discount of zero.
Pairs totalsRows(const Invoice& d, const billing::DocumentSummary& money) {
  Pairs rows;
  if (money.subtotal > 0 && money.subtotal != money.grandTotal)
    rows.emplace_back(QStringLiteral("Subtotal"), dashboard::money(money.subtotal));
  if (money.tax() > 0) rows.emplace_back(QStringLiteral("GST / Tax"), QStringLiteral("+ ") + dashboard::money(money.tax()));
  if (money.discount > 0) rows.emplace_back(QStringLiteral("Discount"), QStringLiteral("- ") + dashboard::money(money.discount));
  // Freight and both kinds of charges share one row. The sum is rounded before it is tested, so a
  // remainder such as 0.004 becomes 0 and adds no row.
  const double charges = roundTo2(money.freight.taxable + money.additionalCharges + money.otherCharges);
  if (charges != 0) rows.emplace_back(QStringLiteral("Charges"), QStringLiteral("+ ") + dashboard::money(charges));
  // Rounding can go either way, so the test is for non-zero, and only a positive amount gets an
  // explicit plus.
  if (money.roundOff != 0)
    rows.emplace_back(QStringLiteral("Round Off"), (money.roundOff > 0 ? QStringLiteral("+") : QString()) + dashboard::money(money.roundOff));
  rows.emplace_back(QStringLiteral("Grand Total"), dashboard::money(money.grandTotal));
  // The empty pair stands between the amounts of the document and what has been paid on it.
  rows.emplace_back(QString(), QString());
  rows.emplace_back(QStringLiteral("Paid Amount"), dashboard::money(d.paidAmount));
  // A cancelled document is owed nothing whatever its stored balance says, so the row is left out
  // for it.
  if (!d.isCancelled && d.balanceDue > dashboard::kPaidTolerance)
    rows.emplace_back(QStringLiteral("Balance Due"), dashboard::money(d.balanceDue));
  return rows;
}

QString detailsWhatsAppMessage(const Invoice& d, const std::optional<Business>& company) {
  QString text = QStringLiteral("Dear ") + d.partyName + QStringLiteral(", thank you for your business. Invoice #") +
                 d.invoiceNumber + QStringLiteral(" amount: ") + dashboard::money(d.grandTotal);
  // The same test as in totalsRows(), so the message asks for a balance exactly when the details
  // show one.
  if (!d.isCancelled && d.balanceDue > dashboard::kPaidTolerance)
    text += QStringLiteral(", Balance Due: ") + dashboard::money(d.balanceDue);
  return text + QStringLiteral(". - ") + (company ? company->name : QStringLiteral("ZelkBooks"));
}

QString invoiceImageName(const QString& number) {
  QString stem = number;
  // These characters can't be used in Windows file names, and the slash would be read as a folder
  // elsewhere. The number "INV/24:7" becomes "Invoice_INV_24_7.png". Two numbers that differ only
  // in such characters get the same name.
  for (QChar c : QStringLiteral("/\\:?*\"<>|")) stem.replace(c, QLatin1Char('_'));
  return QStringLiteral("Invoice_") + stem + QStringLiteral(".png");
}

QString actionsTitle(InvoiceType type) {
  if (type == InvoiceType::paymentIn) return QStringLiteral("Payment-In Options");
  if (type == InvoiceType::paymentOut) return QStringLiteral("Payment-Out Options");
  return QStringLiteral("More Options");
}

// Builds the menu as pairs of a key and a title, in display order; the key is what tells the
// actions apart. Sale and purchase share the key "return" under different titles, so whoever
// handles it has to look at the document's type. An active sale gets nine rows, a cancelled one
// seven, without edit and cancel.
std::vector<ActionRow> actionRows(const Invoice& d) {
  std::vector<ActionRow> rows{{QStringLiteral("details"), QStringLiteral("View Invoice Details")},
                              {QStringLiteral("duplicate"), QStringLiteral("Duplicate")}};
  if (d.type == InvoiceType::sale) rows.push_back({QStringLiteral("return"), QStringLiteral("Credit Note")});
  if (d.type == InvoiceType::purchase) rows.push_back({QStringLiteral("return"), QStringLiteral("Debit Note")});
  if (d.type == InvoiceType::sale) rows.push_back({QStringLiteral("challan"), QStringLiteral("Delivery Challan")});
  if (d.type == InvoiceType::sale || d.type == InvoiceType::purchase)
    rows.push_back({QStringLiteral("history"), QStringLiteral("Payment History")});
  rows.push_back({QStringLiteral("pdf"), QStringLiteral("Share as PDF")});
  // A cancelled document's postings are already reversed: editing or cancelling it again
  // would reverse them a second time.
  if (!d.isCancelled) {
    rows.push_back({QStringLiteral("edit"), QStringLiteral("Edit")});
    const QString cancel = d.type == InvoiceType::paymentIn    ? QStringLiteral("Cancel Payment-In")
                           : d.type == InvoiceType::paymentOut ? QStringLiteral("Cancel Payment-Out")
                                                               : QStringLiteral("Cancel Invoice");
    rows.push_back({QStringLiteral("cancel"), cancel, Tone::warning});
  }
  // Offered for cancelled documents as well, unlike edit and cancel above.
  rows.push_back({QStringLiteral("delete"), QStringLiteral("Delete"), Tone::danger});
  return rows;
}

QString deleteName(InvoiceType type) {
  if (type == InvoiceType::paymentIn) return QStringLiteral("Payment-In Receipt");
  if (type == InvoiceType::paymentOut) return QStringLiteral("Payment-Out Voucher");
  return QStringLiteral("Invoice");
}

// The default-constructed rows hold no text and part the total, the payment and the document's
// facts from each other.
std::vector<HistoryRow> paymentHistoryRows(const Invoice& d) {
  std::vector<HistoryRow> rows{{QStringLiteral("Total Amount"), dashboard::money(d.grandTotal)},
                               {},
                               {QStringLiteral("Paid Amount"), dashboard::money(d.paidAmount), Tone::success}};
  // The word replaces the amount, so a balance still stored on a cancelled document is not shown
  // as owed.
  if (d.isCancelled) rows.push_back({QStringLiteral("Balance Due"), QStringLiteral("CANCELLED"), Tone::muted});
  else
    rows.push_back({QStringLiteral("Balance Due"), dashboard::money(d.balanceDue),
                    isSettledBalance(d.balanceDue) ? Tone::success : Tone::danger});
  rows.push_back({});
  rows.push_back({QStringLiteral("Payment Mode"), paymentModeName(d.paymentMode).toUpper()});
  rows.push_back({QStringLiteral("Invoice Date"), shownDate(d.date)});
  return rows;
}

// Fills in a usable Business around just a name, for a caller that has no company record to hand.
// Fields not set here keep the defaults of the type.
Business placeholderCompany(const QString& name) {
  Business b;
  b.name = name;
  b.phone = QString();
  b.state = QStringLiteral("Delhi");
  b.invoicePrefix = QStringLiteral("INV-");
  b.terms = QStringLiteral("1. Goods once sold will not be taken back.\n2. Subject to local jurisdiction.");
  return b;
}

// ---- Due reminder ------------------------------------------------------------------------

std::vector<Party> dueParties(const std::vector<Party>& parties) {
  // Keeps the parties that owe money, largest debt first. Zero and negative balances drop out, so
  // reminderMessage() can print the balance as it is, without minding its sign. The input stays
  // untouched, as copies are sorted, and equal debts keep their given order.
  std::vector<Party> out;
  for (const Party& p : parties)
    if (p.currentBalance > 0) out.push_back(p);
  std::stable_sort(out.begin(), out.end(),
                   [](const Party& a, const Party& b) { return a.currentBalance > b.currentBalance; });
  return out;
}

QString dueMoney(double amount) { return formatRupees(amount, u"₹"); }

QString reminderMessage(const Party& party, const std::optional<Business>& company) {
  // A missing company and one whose name is only spaces end in the same fallback, so the two
  // places that use the name below are never blank.
  QString name = company ? company->name.trimmed() : QString();
  if (name.isEmpty()) name = QStringLiteral("Business");
  const QString phone = company ? company->phone.trimmed() : QString();
  // The line break belongs to the contact text, so without a phone number the message ends cleanly
  // after the name.
  const QString contact = phone.isEmpty() ? QString() : QStringLiteral("\nContact: ") + phone;
  // The store name appears twice, once as the sender and once as the signature. The balance is
  // printed with its sign, so the party should be one that dueParties() would keep.
  return QStringLiteral("Namaste ") + party.name + QStringLiteral(" ji,\nAapka payment balance pending hai:\nStore: ") +
         name + QStringLiteral("\nDue Amount: ") + dueMoney(party.currentBalance) +
         QStringLiteral("\n-\nKripya jald se jald payment clear karein.\nDhanyawad,\n") + name + contact;
}

}  // namespace zelk::mobile_dashboard
