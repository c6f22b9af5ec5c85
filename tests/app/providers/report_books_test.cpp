/*
 * Checks that the books handed out for reports are a fixed snapshot and that the next copy
 * duplicates just what moved. The state runs over the database fixture, each change it signals is
 * passed to the source through follow(), and current() then hands out the copy. Addresses rather
 * than values show whether a record or list was shared or made anew.
 */
#include "providers/report_books.h"

#include "app/providers/database_state_fixture.h"

#include <QObject>

namespace zelk::test {
namespace {

class ReportBooksTest : public DatabaseStateTest {
 protected:
  // The result points into the given books, so they must outlive it, and two results can be
  // compared to see whether they are one object. An unknown id gives nullptr.
  static const Invoice* copyOf(const report_data::ReportBooks& books, qint64 id) {
    for (const Invoice& d : books.documents->all)
      if (d.id == id) return &d;
    return nullptr;
  }

  static Invoice sale(const char* number, double total) {
    Invoice d;
    d.type = InvoiceType::sale;
    d.invoiceNumber = QString::fromLatin1(number);
    d.date = QStringLiteral("2026-03-05");
    // One figure fills all three fields, so the sale is wholly unpaid: 100 gives a balance of 100.
    d.grandTotal = d.subtotal = d.balanceDue = total;
    return d;
  }
};

TEST_F(ReportBooksTest, TheBooksStayAsTakenWhileTheStateMovesOnAndACopyFollowsOnlyWhatChanged) {
  AppProvider state(databaseServices());
  state.loadAllData(true);
  const qint64 edited = state.createInvoice(sale("INV-1", 100));
  const qint64 untouched = state.createInvoice(sale("INV-2", 200));
  const qint64 removed = state.createInvoice(sale("INV-3", 300));
  report_data::ReportBooksSource source(state);
  // lastChange() is read inside the signal, while it still describes the change being announced.
  QObject::connect(&state, &AppProvider::changed, [&] { source.follow(state.lastChange()); });
  const auto before = source.current();
  ASSERT_EQ(before->documents->all.size(), 3u);
  EXPECT_EQ(source.current(), before) << "nothing changed: the same copy";
  EXPECT_FALSE(source.follow(StateChange::whole(StateChange::notices | StateChange::metrics | StateChange::session)));
  EXPECT_EQ(source.current(), before) << "a notice refresh changes no report";

  // Copied by value, so the edit is made on a separate invoice and not on the one the books hold.
  const Invoice old = *copyOf(*before, edited);
  Invoice next = old;
  next.grandTotal = next.subtotal = next.balanceDue = 150;
  state.updateInvoice(next, old);
  state.deleteInvoice(removed);

  const auto after = source.current();
  ASSERT_NE(after, before);
  ASSERT_TRUE(copyOf(*after, edited));
  EXPECT_DOUBLE_EQ(copyOf(*before, edited)->grandTotal, 100) << "the books taken before keep what they held";
  EXPECT_DOUBLE_EQ(copyOf(*after, edited)->grandTotal, 150);
  EXPECT_EQ(copyOf(*after, untouched), copyOf(*before, untouched)) << "an unchanged document is not copied again";
  EXPECT_EQ(copyOf(*after, removed), nullptr);
  EXPECT_EQ(before->documents->all.size(), 3u);
  EXPECT_EQ(after->parties, before->parties) << "an unchanged list is shared";
  // The per-kind lists hold the same copies as the list of all.
  const DocumentView& sales = after->documents->byKind[static_cast<int>(InvoiceType::sale)];
  // Three sales less the deleted INV-3 leave two.
  ASSERT_EQ(sales.size(), 2u);
  for (const Invoice& d : sales) EXPECT_EQ(&d, copyOf(*after, *d.id));

  // A full load replaces every list: every document is copied again.
  state.loadAllData(true);
  const auto reloaded = source.current();
  EXPECT_EQ(reloaded->documents->all.size(), 2u);
  EXPECT_NE(copyOf(*reloaded, untouched), copyOf(*after, untouched));
}

}  // namespace
}  // namespace zelk::test
