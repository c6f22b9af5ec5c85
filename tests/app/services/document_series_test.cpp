/*
 * Runs tables of document numbers through documentSeries and compares the rows it returns, in
 * order, with the expected series. Numbers sharing the text before their last run of digits form
 * one series, whose ends are chosen by numeric value, whatever order the documents arrive in.
 */
#include "services/document_series.h"

#include <gtest/gtest.h>

namespace {

// total includes the cancelled documents: three INV-25-26 numbers, two of them cancelled, give 3
// and 2. With no documents there is still one row, with dashes and zeros.
struct ExpectedSeries {
  QString from, to;
  int total, cancelled;
};

TEST(DocumentSeries, EachSeriesRunsFromItsLowestToItsHighestNumber) {
  struct Case {
    const char* what;
    std::vector<IssuedDocument> documents;  // in the return's order (by date)
    std::vector<ExpectedSeries> series;
  };
  const Case cases[] = {
      {"the last number dated first", {{"INV-003"}, {"INV-001"}, {"INV-002"}}, {{"INV-001", "INV-003", 3, 0}}},
      {"numbers compared by value, not as text", {{"INV-10"}, {"INV-9"}, {"INV-100"}}, {{"INV-9", "INV-100", 3, 0}}},
      {"padded and unpadded serials of one series",
       {{"INV-010"}, {"INV-9"}, {"INV-0011"}},
       {{"INV-9", "INV-0011", 3, 0}}},
      {"two series apart, cancelled counted in their own",
       {{"POS-2", true}, {"INV-25-26-002"}, {"POS-1"}, {"INV-25-26-001", true}, {"INV-25-26-003", true}},
       {{"INV-25-26-001", "INV-25-26-003", 3, 2}, {"POS-1", "POS-2", 2, 1}}},
      {"a number without digits is a series of its own",
       {{"CASH"}, {"A-1"}},
       {{"A-1", "A-1", 1, 0}, {"CASH", "CASH", 1, 0}}},
      {"serials longer than any integer",
       {{"X-123456789012345678901"}, {"X-99"}},
       {{"X-99", "X-123456789012345678901", 2, 0}}},
      {"no documents", {}, {{"-", "-", 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QList<Gstr1DocsSummary> rows = documentSeries("Invoices for outward supply", c.documents);
    ASSERT_EQ(rows.size(), qsizetype(c.series.size()));
    // Rows are compared by position, so their order counts: A-1 comes before CASH although CASH
    // was passed first.
    for (size_t i = 0; i < c.series.size(); ++i) {
      const Gstr1DocsSummary& row = rows[qsizetype(i)];
      EXPECT_EQ(row.nature, "Invoices for outward supply");
      EXPECT_EQ(row.fromNumber, c.series[i].from);
      EXPECT_EQ(row.toNumber, c.series[i].to);
      EXPECT_EQ(row.totalNumber, c.series[i].total);
      EXPECT_EQ(row.cancelled, c.series[i].cancelled);
    }
  }
}

}  // namespace
