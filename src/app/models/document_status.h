#pragma once

#include "models/invoice.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The payment status of a document, the one rule behind every list, card, export, badge and
// message that names it.
//
// Cancelled wins; a balance due of at most one paisa is Paid; an open balance is Overdue only
// once its due date has passed (a document due today is not late), else Partial when something
// was paid and Unpaid when nothing was.
enum class DocumentStatus { paid, partial, unpaid, overdue, cancelled };

// At most this much left due counts as nothing due: the paisa of rounding a total may leave.
inline constexpr double kSettledTolerance = 0.01;

// True when the document leaves nothing due (cancelled documents included).
bool isSettledBalance(double balanceDue);

// The day a document falls due: the due date its editor stored (older documents have none).
// Only sales and purchases fall due; an estimate, an order or a challan is never late, and a
// document without a readable due date never is either.
bool fallsDue(InvoiceType type);
std::optional<QDate> documentDueDate(InvoiceType type, const std::optional<QString>& storedDueDate);
std::optional<QDate> documentDueDate(const Invoice& document);

// The day statuses are read on where no day is passed: the application state's clock once the
// state has set it (so a state on a fixed clock shows the statuses of its day), else the
// system's. An empty source goes back to the system's day.
void setStatusDaySource(std::function<QDate()> source);
QDate statusDay();

DocumentStatus documentStatus(bool cancelled, double paidAmount, double balanceDue,
                              const std::optional<QDate>& dueDate, const QDate& today);
DocumentStatus documentStatus(const Invoice& document, const QDate& today);
// The same on `statusDay()`.
DocumentStatus documentStatus(const Invoice& document);

// "Paid", "Partial", "Unpaid", "Overdue", "Cancelled".
QString documentStatusText(DocumentStatus status);
// The same in capitals, as the cards' badges show it ("PARTIAL").
QString documentStatusBadge(DocumentStatus status);
