/*
 * Checks the status a document gets from its cancellation, balance and due date, measured against
 * a fixed day so that the result does not depend on when the test runs. The cases fix the order of
 * the decision: cancellation first, then a settled balance, then lateness, and only after that the
 * choice between partly paid and unpaid. A second test covers the words shown for each status.
 */
#include "models/document_status.h"

#include <gtest/gtest.h>

namespace {

struct StatusCase {
  const char* what;
  InvoiceType type;
  bool cancelled;
  double grandTotal;
  double paid;
  const char* due;  // the stored due date; null for none
  DocumentStatus expected;
};

TEST(DocumentStatus, FollowsCancellationBalanceAndDueDate) {
  const QDate today(2026, 12, 16);
  const InvoiceType sale = InvoiceType::sale;
  // A remainder of 0.005 still counts as paid. A document is late only from the day after its due
  // date, whatever the time stored with it: 2026-12-16T00:10:00 is not late on the 16th. An
  // unreadable due date must count as none, since the 1970 answer of parseFlexibleDate would make
  // such a document overdue.
  const StatusCase cases[] = {
      {"nothing due", sale, false, 13750, 13750, "2026-12-01", DocumentStatus::paid},
      {"a paisa of rounding left", sale, false, 100, 99.995, "2026-12-01", DocumentStatus::paid},
      {"part paid, no due date, however old", sale, false, 1000, 400, nullptr, DocumentStatus::partial},
      {"nothing paid, no due date", sale, false, 1000, 0, nullptr, DocumentStatus::unpaid},
      {"an empty due date is none", sale, false, 1000, 0, "", DocumentStatus::unpaid},
      {"part paid, due today", sale, false, 13750, 5000, "2026-12-16", DocumentStatus::partial},
      {"nothing paid, due today", sale, false, 13750, 0, "2026-12-16", DocumentStatus::unpaid},
      {"part paid, past due", sale, false, 13750, 5000, "2026-12-15", DocumentStatus::overdue},
      {"nothing paid, past due, other stored form", sale, false, 13750, 0, "15/12/2026", DocumentStatus::overdue},
      {"a purchase past due", InvoiceType::purchase, false, 500, 0, "2026-12-01", DocumentStatus::overdue},
      {"an estimate is never late", InvoiceType::estimate, false, 500, 0, "2026-12-01", DocumentStatus::unpaid},
      {"due ahead", sale, false, 500, 0, "2026-12-20", DocumentStatus::unpaid},
      {"unreadable due date is never late", sale, false, 500, 100, "32/07/2024", DocumentStatus::partial},
      {"no such day in the stored form is never late", sale, false, 500, 0, "2026-02-30", DocumentStatus::unpaid},
      {"a stored moment, past due", sale, false, 500, 0, "2026-12-15T23:10:00", DocumentStatus::overdue},
      {"a stored moment, due today", sale, false, 500, 0, "2026-12-16T00:10:00", DocumentStatus::unpaid},
      {"digits out of place are read by the general reader", sale, false, 500, 0, "2026-1-5", DocumentStatus::overdue},
      {"cancelled wins over a balance", sale, true, 500, 0, "2026-01-01", DocumentStatus::cancelled},
      {"cancelled wins over paid", sale, true, 500, 500, "2026-01-01", DocumentStatus::cancelled},
  };
  for (const StatusCase& c : cases) {
    Invoice d;
    d.type = c.type;
    d.isCancelled = c.cancelled;
    d.grandTotal = c.grandTotal;
    d.paidAmount = c.paid;
    // The balance is a field of its own, so it is filled to match the other two amounts: 13750
    // with 5000 paid leaves 8750.
    d.balanceDue = c.grandTotal - c.paid;
    d.date = QStringLiteral("2026-01-01");  // the document's own date never makes it late
    if (c.due) d.dueDate = QString::fromLatin1(c.due);
    // The description names the failing row, and the loop goes on to the remaining ones.
    EXPECT_EQ(documentStatus(d, today), c.expected) << c.what;
  }
}

TEST(DocumentStatus, TextsAndBadges) {
  const std::pair<DocumentStatus, const char*> texts[] = {{DocumentStatus::paid, "Paid"},
                                                          {DocumentStatus::partial, "Partial"},
                                                          {DocumentStatus::unpaid, "Unpaid"},
                                                          {DocumentStatus::overdue, "Overdue"},
                                                          {DocumentStatus::cancelled, "Cancelled"}};
  for (const auto& [status, text] : texts) {
    EXPECT_EQ(documentStatusText(status), QString::fromLatin1(text));
    // The badge is the same word in capitals, so a changed text has to change both.
    EXPECT_EQ(documentStatusBadge(status), QString::fromLatin1(text).toUpper());
  }
}

}  // namespace
