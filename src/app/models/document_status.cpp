#include "models/document_status.h"

#include "core/utils/date_format.h"

bool isSettledBalance(double balanceDue) { return balanceDue <= kSettledTolerance; }

std::optional<QDate> documentDueDate(const QString& storedDate) {
  const std::optional<QDateTime> date = readFlexibleDate(storedDate);
  if (!date) return std::nullopt;
  return date->toLocalTime().date();
}

std::optional<QDate> documentDueDate(const Invoice& document) { return documentDueDate(document.date); }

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

DocumentStatus documentStatus(const Invoice& document) { return documentStatus(document, QDate::currentDate()); }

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
