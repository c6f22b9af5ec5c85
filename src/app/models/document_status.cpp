#include "models/document_status.h"

#include "core/utils/date_format.h"

bool isSettledBalance(double balanceDue) { return balanceDue <= kSettledTolerance; }

bool fallsDue(InvoiceType type) { return type == InvoiceType::sale || type == InvoiceType::purchase; }

std::optional<QDate> documentDueDate(InvoiceType type, const QString& storedDate) {
  if (!fallsDue(type)) return std::nullopt;
  const std::optional<QDateTime> date = readFlexibleDate(storedDate);
  if (!date) return std::nullopt;
  return date->toLocalTime().date();
}

std::optional<QDate> documentDueDate(const Invoice& document) { return documentDueDate(document.type, document.date); }

namespace {

std::function<QDate()>& daySource() {
  static std::function<QDate()> source;
  return source;
}

}  // namespace

void setStatusDaySource(std::function<QDate()> source) { daySource() = std::move(source); }

QDate statusDay() { return daySource() ? daySource()() : QDate::currentDate(); }

DocumentStatus documentStatus(bool cancelled, double paidAmount, double balanceDue,
                              const std::optional<QDate>& dueDate, const QDate& today) {
  if (cancelled) return DocumentStatus::cancelled;
  if (isSettledBalance(balanceDue)) return DocumentStatus::paid;
  if (dueDate && dueDate->isValid() && today.isValid() && today > *dueDate) return DocumentStatus::overdue;
  return paidAmount > kSettledTolerance ? DocumentStatus::partial : DocumentStatus::unpaid;
}

DocumentStatus documentStatus(const Invoice& document, const QDate& today) {
  return documentStatus(document.isCancelled, document.paidAmount, document.balanceDue, documentDueDate(document),
                        today);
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
  return {};
}

QString documentStatusBadge(DocumentStatus status) { return documentStatusText(status).toUpper(); }
