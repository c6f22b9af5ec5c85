/*
 * Works out one payment status for a document from its cancelled mark, amounts, due date and a day
 * to judge by. The overloads funnel into a single rule: the shortest takes the day from
 * statusDay(), the next takes the due date from the document, and the longest decides on plain
 * values. Due dates are read by a fast path for plain days and by the general reader for other
 * text. The only shared state is the replaceable day source, which affects just the calls that
 * pass no day.
 */
#include "models/document_status.h"

#include "models/date_format.h"

#include <chrono>

bool isSettledBalance(double balanceDue) { return balanceDue <= kSettledTolerance; }

bool fallsDue(InvoiceType type) { return type == InvoiceType::sale || type == InvoiceType::purchase; }

namespace {

// The form the editors store, "2026-12-16", read as the day it names without the regular
// expression and local-time conversion of the general reader: lists ask it of every document.
std::optional<QDate> plainIsoDay(const QString& text) {
  // The length is tested first, which keeps the fixed positions read below inside the text.
  if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) return std::nullopt;
  int parts[3] = {0, 0, 0};
  const int from[3] = {0, 5, 8};
  const int length[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (int i = from[p]; i < from[p] + length[p]; ++i) {
      const QChar c = text[i];
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
      parts[p] = parts[p] * 10 + (c.unicode() - '0');
    }
  }
  // A well-formed but impossible day such as "2026-02-30" still returns a value, holding an
  // invalid QDate. The caller can so tell it from text in another form, which returns nothing.
  return QDate(parts[0], parts[1], parts[2]);
}

}  // namespace

std::optional<QDate> documentDueDate(InvoiceType type, const std::optional<QString>& storedDueDate) {
  if (!fallsDue(type) || !storedDueDate || storedDueDate->trimmed().isEmpty()) return std::nullopt;
  // Text in the plain form is settled here even when the day is impossible; only other forms go on
  // to the general reader.
  if (const std::optional<QDate> day = plainIsoDay(*storedDueDate)) {
    if (day->isValid()) return day;
    return std::nullopt;
  }
  const std::optional<QDateTime> date = readFlexibleDate(*storedDueDate);
  if (!date) return std::nullopt;
  // Converted to local time before the clock part is dropped, so a moment stored in another zone
  // counts on the day it has here.
  return date->toLocalTime().date();
}

std::optional<QDate> documentDueDate(const Invoice& document) {
  return documentDueDate(document.type, document.dueDate);
}

namespace {

// Holds the one source for the whole process, built on first call, so it can be set during the
// start-up of other static objects.
std::function<QDate()>& daySource() {
  static std::function<QDate()> source;
  return source;
}

}  // namespace

void setStatusDaySource(std::function<QDate()> source) { daySource() = std::move(source); }

QDate statusDay() {
  // Calling an empty std::function throws, so an unset source is tested for first and the system
  // clock used instead.
  if (daySource()) return daySource()();
  return localDayOfMs(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

DocumentStatus documentStatus(bool cancelled, double paidAmount, double balanceDue,
                              const std::optional<QDate>& dueDate, const QDate& today) {
  if (cancelled) return DocumentStatus::cancelled;
  if (isSettledBalance(balanceDue)) return DocumentStatus::paid;
  // An invalid QDate sorts before every valid one, so without the validity test an unreadable due
  // date would read as long past. With 500 due, 200 paid and a due date of 2026-12-16, that day
  // gives partial and the 17th gives overdue.
  if (dueDate && dueDate->isValid() && today.isValid() && today > *dueDate) return DocumentStatus::overdue;
  return paidAmount > kSettledTolerance ? DocumentStatus::partial : DocumentStatus::unpaid;
}

DocumentStatus documentStatus(const Invoice& document, const QDate& today) {
  // The due date decides only for an open document.
  const bool open = !document.isCancelled && !isSettledBalance(document.balanceDue);
  // Passing no due date for a cancelled or settled document saves reading its text and cannot
  // change the result, as both cases return before the date is looked at.
  return documentStatus(document.isCancelled, document.paidAmount, document.balanceDue,
                        open ? documentDueDate(document) : std::nullopt, today);
}

DocumentStatus documentStatus(const Invoice& document) { return documentStatus(document, statusDay()); }

QString documentStatusText(DocumentStatus status) {
  switch (status) {
    case DocumentStatus::paid: return QStringLiteral("Paid");
    case DocumentStatus::partial: return QStringLiteral("Partial");
    case DocumentStatus::unpaid: return QStringLiteral("Unpaid");
    case DocumentStatus::overdue: return QStringLiteral("Overdue");
    case DocumentStatus::cancelled: return QStringLiteral("Cancelled");
  }
  // Reached only by a value outside the enumeration. With no default label, compilers can warn
  // when a new status lacks its text.
  return {};
}

QString documentStatusBadge(DocumentStatus status) { return documentStatusText(status).toUpper(); }
