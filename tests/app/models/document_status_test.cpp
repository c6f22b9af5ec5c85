#include "models/document_status.h"

#include <gtest/gtest.h>

namespace {

struct StatusCase {
  const char* what;
  bool cancelled;
  double grandTotal;
  double paid;
  const char* date;
  DocumentStatus expected;
};

TEST(DocumentStatus, FollowsCancellationBalanceAndDueDate) {
  const QDate today(2026, 12, 16);
  const StatusCase cases[] = {
      {"nothing due", false, 13750, 13750, "2026-12-01", DocumentStatus::paid},
      {"a paisa of rounding left", false, 100, 99.995, "2026-12-01", DocumentStatus::paid},
      {"part paid, due today", false, 13750, 5000, "2026-12-16", DocumentStatus::partial},
      {"nothing paid, due today", false, 13750, 0, "2026-12-16", DocumentStatus::unpaid},
      {"part paid, past due", false, 13750, 5000, "2026-12-15", DocumentStatus::overdue},
      {"nothing paid, past due, other stored form", false, 13750, 0, "15/12/2026", DocumentStatus::overdue},
      {"dated ahead", false, 500, 0, "2026-12-20", DocumentStatus::unpaid},
      {"unreadable date is never late", false, 500, 100, "32/07/2024", DocumentStatus::partial},
      {"no such day in the stored form is never late", false, 500, 0, "2026-02-30", DocumentStatus::unpaid},
      {"a stored moment, past due", false, 500, 0, "2026-12-15T23:10:00", DocumentStatus::overdue},
      {"a stored moment, due today", false, 500, 0, "2026-12-16T00:10:00", DocumentStatus::unpaid},
      {"digits out of place are read by the general reader", false, 500, 0, "2026-1-5", DocumentStatus::overdue},
      {"cancelled wins over a balance", true, 500, 0, "2026-01-01", DocumentStatus::cancelled},
      {"cancelled wins over paid", true, 500, 500, "2026-01-01", DocumentStatus::cancelled},
  };
  for (const StatusCase& c : cases) {
    Invoice d;
    d.isCancelled = c.cancelled;
    d.grandTotal = c.grandTotal;
    d.paidAmount = c.paid;
    d.balanceDue = c.grandTotal - c.paid;
    d.date = QString::fromLatin1(c.date);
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
    EXPECT_EQ(documentStatusBadge(status), QString::fromLatin1(text).toUpper());
  }
}

}  // namespace
