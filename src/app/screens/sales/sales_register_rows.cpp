/*
 * Holds the register's rules apart from its widgets: what each label lists, which periods it
 * offers, how a document reads as text, and which documents pass the filter. The path runs from
 * documents to SaleFacts, through filterSales to a list of positions, and from those to the key
 * figures. Positions stand for places in the document list, so the facts must be rebuilt or
 * patched after each change of that list and before the next filtering.
 */
#include "screens/sales/sales_register_rows.h"

#include "models/date_format.h"
#include "models/document_status.h"
#include "utils/money_format.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace zelk {

// Built once at the first call and kept until the program ends, so references into it stay good.
// The label is the key, not the kind: two rows have the kind sale.
const std::vector<SalesFeature>& salesFeatures() {
  static const std::vector<SalesFeature> features{
      {"Sale Invoices", InvoiceType::sale, "Sale", "Sales Amount", "+ Add Sale", Symbol::receipt, QColor("#DC2626")},
      {"Estimate / Quotation", InvoiceType::estimate, "Estimate", "Quotation Value", "+ Add Estimate", Symbol::document,
       QColor("#2563EB")},
      {"Proforma Invoice", InvoiceType::proforma, "Proforma", "Proforma Amount", "+ Add Proforma", Symbol::document,
       QColor("#0D9488")},
      {"Payment-In", InvoiceType::paymentIn, "Payment-In", "Payment Received", "+ Add Payment-In", Symbol::wallet,
       QColor("#16A34A")},
      {"Sale Order", InvoiceType::saleOrder, "Sale Order", "Orders Value", "+ Add Sale Order", Symbol::bag,
       QColor("#7C3AED")},
      {"Delivery Challan", InvoiceType::deliveryChallan, "Challan", "Dispatched Value", "+ Add Challan", Symbol::box,
       QColor("#D97706")},
      {"Sale Return / Credit Note", InvoiceType::saleReturn, "Sale Return", "Return Value", "+ Add Sale Return",
       Symbol::arrowLeft, QColor("#DC2626")},
      {"ZelkBooks POS", InvoiceType::sale, "POS Sale", "POS Counter Sales", "Open POS", Symbol::store,
       QColor("#0EA5E9")},
      {"Job Work Out (Challan)", InvoiceType::jobWork, "Job Work", "Job Work Out Value", "+ Add Job Work", Symbol::tools,
       QColor("#475569")},
  };
  return features;
}

const SalesFeature& salesFeature(const QString& label) {
  for (const SalesFeature& f : salesFeatures())
    if (f.label == label) return f;
  // Static, because the function answers a reference that must outlive the call.
  static const SalesFeature other{QString(), InvoiceType::sale, "Sale", "Amount", "+ Add Record",
                                  Symbol::receipt, QColor("#94A3B8"), false};
  return other;
}

bool isPaymentInFeature(const QString& label) { return label == QLatin1String(kPaymentInLabel); }

// The first entry matters: shownSalesPeriod falls back to it when the held period is not in the
// list.
QStringList salesPeriodOptions(const QString& label) {
  if (isPaymentInFeature(label))
    return {kAllPayments, "This Year", "This Month", "This Quarter", "Today", kCustomRange};
  return {"This Year", kAllTime, "This Month", "This Quarter", "Today", kCustomRange};
}

QString initialSalesPeriod(const QString& label) {
  return isPaymentInFeature(label) ? QString::fromLatin1(kAllTime) : QStringLiteral("This Year");
}

// A payments page opens holding "All Time", which its list does not have, so "All Payment-In
// Invoices" is shown; both words let every document pass in SalesPeriodFilter.
QString shownSalesPeriod(const QString& label, const QString& held) {
  const QStringList options = salesPeriodOptions(label);
  return options.contains(held) ? held : options.first();
}

QString shortPaymentType(PaymentMode mode) {
  switch (mode) {
    case PaymentMode::bankTransfer: return QStringLiteral("Bank");
    case PaymentMode::cheque: return QStringLiteral("Cheque");
    case PaymentMode::credit: return QStringLiteral("Credit");
    case PaymentMode::upi: return QStringLiteral("UPI");
    case PaymentMode::cash: break;
  }
  // Stands after the switch, so a value outside the enum reads as cash too.
  return QStringLiteral("Cash");
}

QString longPaymentType(PaymentMode mode) {
  return mode == PaymentMode::bankTransfer ? QStringLiteral("Bank Transfer") : shortPaymentType(mode);
}

bool isSettled(const Invoice& document) { return isSettledBalance(document.balanceDue); }

QString serialBadge(const Invoice& document) {
  QStringList serials;
  for (const InvoiceItem& line : document.items)
    if (line.serialNumbers && !line.serialNumbers->trimmed().isEmpty()) serials << line.serialNumbers->trimmed();
  return serials.isEmpty() ? QString() : QStringLiteral("S/N: ") + serials.join(QStringLiteral(", "));
}

QString registerDisplayDate(const QString& stored) {
  if (stored.trimmed().isEmpty()) return QString();
  const auto date = readFlexibleDate(stored);
  return date ? formatDayMonthYear(date->toLocalTime().date()) : stored;
}

// Converts to local time before taking the date, as registerDisplayDate does, so a document is
// filtered under the day it shows. At UTC+5:30, 20:00 UTC already belongs to the next day.
QDate registerDay(const QString& stored) {
  const auto date = readFlexibleDate(stored);
  return date ? date->toLocalTime().date() : QDate();
}

QString saleSearchText(const Invoice& d) {
  // The line breaks keep fields apart: a number ending in 12 and a party starting with 3 do not
  // match a search for 123.
  QString text = d.invoiceNumber + '\n' + d.partyName + '\n' + paymentModeName(d.paymentMode);
  if (d.notes) text += '\n' + *d.notes;
  for (const InvoiceItem& line : d.items) {
    text += '\n' + line.itemName;
    if (line.serialNumbers) text += '\n' + *line.serialNumbers;
  }
  return text.toLower();
}

// The order of the tests counts. The two "all" periods pass first, then documents without a valid
// day, so the comparisons below only see valid days.
bool SalesPeriodFilter::includes(const QDate& day) const {
  if (period == QLatin1String(kAllTime) || period == QLatin1String(kAllPayments)) return true;
  if (!day.isValid()) return true;
  // Both ends of the range belong to it. "Custom Range" without a range matches none of the tests
  // and ends at the last line, which lets every document pass.
  if (period == QLatin1String(kCustomRange) && range) return day >= range->first && day <= range->second;
  if (period == QLatin1String("Today")) return day == today;
  if (period == QLatin1String("This Month")) return day.year() == today.year() && day.month() == today.month();
  // Calendar quarters: (month - 1) / 3 gives 1 for April to June and 2 from July. The year is
  // compared as well, or the same quarter of another year would pass.
  if (period == QLatin1String("This Quarter"))
    return day.year() == today.year() && (day.month() - 1) / 3 == (today.month() - 1) / 3;
  if (period == QLatin1String("This Year")) return day.year() == today.year();
  return true;
}

QString salesDateChipText(const QString& label, const QString& period,
                          const std::optional<std::pair<QDate, QDate>>& range, const QDate& today) {
  if (period == QLatin1String(kAllTime) || period == QLatin1String(kAllPayments))
    return isPaymentInFeature(label) ? QStringLiteral("Pick a date") : QString::fromLatin1(kAllTime);
  // arg() fills both %1 marks with the same year, so 2026 gives "01/01/2026 To 31/12/2026".
  if (!range) return QStringLiteral("01/01/%1 To 31/12/%1").arg(today.year());
  return formatDayMonthYear(range->first) + QStringLiteral(" To ") + formatDayMonthYear(range->second);
}

std::pair<QDate, QDate> salesRangeBounds(const QDate& today) {
  // The current year is always inside, so the picker can open on it from 2030 on as well.
  const QDate last = std::max(QDate(2030, 1, 1), QDate(today.year(), 12, 31));
  // Moves only when the clock stands before 2020: in 2018 the range starts on 1 January 2018.
  const QDate first = std::min(QDate(2020, 1, 1), QDate(today.year(), 1, 1));
  return {first, last};
}

SaleFacts saleFacts(const Invoice& document) {
  return {document.id.value_or(0), saleSearchText(document), registerDay(document.date)};
}

void SalesFactsIndex::rebuild(const DocumentView& documents) {
  // The search texts of 100,000 documents take the window's thread a third of a second on one
  // core; spread over the cores (the window waits, so nothing changes the list meanwhile) the
  // register opens at once. Many documents share a date text: each slice reads one once.
  facts_.assign(documents.size(), SaleFacts{});
  // 10,000 documents give slices starting at 0, 4096 and 8192; min() below ends the last one at
  // 10,000.
  constexpr size_t kSlice = 4096;
  std::vector<size_t> starts;
  for (size_t at = 0; at < documents.size(); at += kSlice) starts.push_back(at);
  // Each slice writes only its own places of facts_, which was given its full size beforehand, so
  // no lock is needed. The captured references stay good because the call returns only when all
  // slices are done.
  QtConcurrent::blockingMap(starts, [this, &documents](size_t start) {
    // One hash per slice, so the threads share no changing data.
    QHash<QString, QDate> days;
    const size_t end = std::min(documents.size(), start + kSlice);
    for (size_t i = start; i < end; ++i) {
      const Invoice& d = documents[i];
      auto found = days.constFind(d.date);
      if (found == days.cend()) found = days.insert(d.date, registerDay(d.date));
      facts_[i] = {d.id.value_or(0), saleSearchText(d), *found};
    }
  });
}

// Matches old and new list by id. With old ids 1, 2, 3, new ids 4, 1, 2, 3 and 2 changed, 4 is
// read as new, 1 and 3 move over, 2 is read again and the answer is {2}, its new position. A
// document that changed without being named keeps its old search text and day.
std::vector<int> SalesFactsIndex::patch(const DocumentView& documents, const QSet<qint64>& changed) {
  QHash<qint64, int> previous;
  previous.reserve(static_cast<qsizetype>(facts_.size()));
  for (size_t i = 0; i < facts_.size(); ++i) previous.insert(facts_[i].id, static_cast<int>(i));
  std::vector<SaleFacts> next;
  next.reserve(documents.size());
  std::vector<int> edited;
  for (const Invoice& d : documents) {
    const qint64 id = d.id.value_or(0);
    const auto found = previous.constFind(id);
    if (found == previous.cend() || changed.contains(id)) {
      if (found != previous.cend()) edited.push_back(static_cast<int>(next.size()));
      next.push_back(saleFacts(d));
    } else {
      // Moves the text out of the old entry, so this relies on an id occurring only once in the
      // new list.
      next.push_back(std::move(facts_[static_cast<size_t>(*found)]));
    }
  }
  facts_ = std::move(next);
  return edited;
}

// Answers positions in rising order, so the list keeps the order of the documents. An empty query
// lets every text pass.
std::vector<int> filterSales(const std::vector<SaleFacts>& facts, const QString& query, const SalesPeriodFilter& period) {
  std::vector<int> listed;
  listed.reserve(facts.size());
  for (size_t i = 0; i < facts.size(); ++i) {
    const SaleFacts& f = facts[i];
    if (!query.isEmpty() && !f.search.contains(query)) continue;
    if (!period.includes(f.day)) continue;
    listed.push_back(static_cast<int>(i));
  }
  return listed;
}

// The positions must come from facts that match `documents`, as they are used as indexes without a
// check. Three listed documents with one cancelled give a count of 3 and sums over two.
SalesFigures salesFigures(const DocumentView& documents, const std::vector<int>& listed) {
  SalesFigures figures;
  figures.count = static_cast<int>(listed.size());
  for (int i : listed) {
    const Invoice& d = documents[static_cast<size_t>(i)];
    if (d.isCancelled) continue;
    addShown(figures.total, d.grandTotal);
    addShown(figures.collected, d.paidAmount);
    addShown(figures.due, d.balanceDue);
  }
  return figures;
}

}  // namespace zelk
