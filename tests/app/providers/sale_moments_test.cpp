/*
 * Runs hand-made invoices through the counting of sale moments and checks the two tables it fills,
 * one keyed by item id and one by item name. Each entry maps a moment, in milliseconds since the
 * epoch, to the number of lines sold then. The parsed dates collect in a third table, which is
 * checked last.
 */
#include "providers/sale_moments.h"

#include "models/date_format.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <deque>

namespace {

// A line may come without an item id; it then counts by name alone, as Loose Sugar does below.
Invoice sale(const char* date, std::vector<std::pair<std::optional<qint64>, const char*>> lines,
             InvoiceType type = InvoiceType::sale, bool cancelled = false) {
  Invoice d;
  d.type = type;
  d.date = QString::fromLatin1(date);
  d.isCancelled = cancelled;
  for (const auto& [id, name] : lines) {
    InvoiceItem line;
    line.itemId = id;
    line.itemName = QString::fromUtf8(name);
    d.items.push_back(line);
  }
  return d;
}

// The parsed optional is dereferenced unchecked, so the date given must be readable.
qint64 at(const char* date) { return parseIsoDateTime(QString::fromLatin1(date))->toMSecsSinceEpoch(); }

TEST(SaleMoments, AFullLoadCountsEveryLineOfEverySaleByIdAndByName) {
  std::deque<Invoice> documents = {
      sale("2026-03-02T10:00:00", {{7, "Rice"}, {std::nullopt, "Loose Sugar"}}),
      sale("2026-03-01T09:00:00", {{7, "rice "}, {8, "Dal"}}),
      // The same moment twice counts twice; a cancelled sale still moved the goods.
      sale("2026-03-01T09:00:00", {{7, "RICE"}}, InvoiceType::sale, true),
      // Neither another kind nor an unreadable date counts.
      sale("2026-03-03T09:00:00", {{7, "Rice"}}, InvoiceType::purchase),
      sale("not a date", {{8, "Dal"}}),
      sale("2026-03-04T09:00:00", {}),
  };
  DocumentView view;
  // The view holds pointers into the deque, so the documents must outlive it.
  for (const Invoice& d : documents) view.entries().push_back(&d);

  sale_moments::MomentOfDate moments;
  sale_moments::ById byId;
  sale_moments::ByName byName;
  sale_moments::countAll(view, moments, byId, byName);

  const qint64 first = at("2026-03-01T09:00:00"), second = at("2026-03-02T10:00:00");
  EXPECT_EQ(byId.size(), 2);
  // Two documents sell item 7 at the first moment, one of them cancelled, and one at the second,
  // hence 2 and 1.
  EXPECT_EQ(byId.value(7), (std::map<qint64, int>{{first, 2}, {second, 1}}));
  EXPECT_EQ(byId.value(8), (std::map<qint64, int>{{first, 1}}));
  EXPECT_EQ(byName.size(), 3);
  // "Rice", "rice " and "RICE" meet under one key, trimmed and in lower case.
  EXPECT_EQ(byName.value(QStringLiteral("rice")), (std::map<qint64, int>{{first, 2}, {second, 1}}));
  EXPECT_EQ(byName.value(QStringLiteral("loose sugar")), (std::map<qint64, int>{{second, 1}}));
  EXPECT_EQ(byName.value(QStringLiteral("dal")), (std::map<qint64, int>{{first, 1}}));
  // Every date read is kept for the writes that follow, the unreadable one as none.
  EXPECT_TRUE(moments.contains(QStringLiteral("not a date")));
  EXPECT_FALSE(moments.value(QStringLiteral("not a date")).has_value());
}

}  // namespace
