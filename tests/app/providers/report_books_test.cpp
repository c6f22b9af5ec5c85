#include "providers/report_books.h"

#include "app/providers/state_fixture.h"
#include "app/screens/reports/reports_books.h"

#include <QObject>

namespace zelk::test {
namespace {

class ReportBooksTest : public StateTest {
 protected:
  fixture::Company company;

  void SetUp() override { storeCompany(store, company); }

  static const Invoice* copyOf(const report_data::ReportBooks& books, qint64 id) {
    for (const Invoice& d : books.documents->all)
      if (d.id == id) return &d;
    return nullptr;
  }
};

TEST_F(ReportBooksTest, TheBooksStayAsTakenWhileTheStateMovesOnAndACopyFollowsOnlyWhatChanged) {
  loadedState();
  report_data::ReportBooksSource source(*state);
  QObject::connect(state.get(), &AppProvider::changed, [&] { source.follow(state->lastChange()); });
  const auto before = source.current();
  EXPECT_EQ(source.current(), before) << "nothing changed: the same copy";
  EXPECT_FALSE(source.follow(StateChange::whole(StateChange::notices | StateChange::metrics | StateChange::session)));
  EXPECT_EQ(source.current(), before) << "a notice refresh changes no report";

  ASSERT_GE(state->sales().size(), 2u);
  const Invoice edited = state->sales()[0];
  const Invoice untouched = state->sales()[1];
  const double total = edited.grandTotal;
  const std::size_t documents = before->documents->all.size();
  Invoice next = edited;
  next.grandTotal = total + 100;
  next.paidAmount = 0;
  next.balanceDue = next.grandTotal;
  state->updateInvoice(next, edited);

  const auto after = source.current();
  ASSERT_NE(after, before);
  const Invoice* old = copyOf(*before, *edited.id);
  const Invoice* now = copyOf(*after, *edited.id);
  ASSERT_TRUE(old && now);
  EXPECT_DOUBLE_EQ(old->grandTotal, total) << "the books taken before keep what they held";
  EXPECT_DOUBLE_EQ(now->grandTotal, total + 100);
  EXPECT_EQ(copyOf(*after, *untouched.id), copyOf(*before, *untouched.id)) << "an unchanged document is not copied again";
  EXPECT_EQ(after->parties, before->parties) << "an unchanged list is shared";
  // The per-kind lists hold the same copies as the list of all.
  bool found = false;
  for (const Invoice& sale : after->documents->byKind[static_cast<int>(InvoiceType::sale)]) found = found || &sale == now;
  EXPECT_TRUE(found);

  // A reload replaces every list: every document is copied again, and one gone is gone.
  auto& books = store.books[store.activeId].invoices;
  books.erase(std::remove_if(books.begin(), books.end(), [&](const Invoice& d) { return d.id == untouched.id; }),
              books.end());
  state->loadAllData();
  const auto reloaded = source.current();
  EXPECT_EQ(reloaded->documents->all.size(), documents - 1);
  EXPECT_EQ(copyOf(*reloaded, *untouched.id), nullptr);
  EXPECT_NE(copyOf(*reloaded, *edited.id), now);
  EXPECT_EQ(before->documents->all.size(), documents);
}

}  // namespace
}  // namespace zelk::test
