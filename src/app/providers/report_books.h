#pragma once

#include "core/utils/clock.h"
#include "providers/state_change.h"
#include "services/report_data.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppProvider;

namespace report_data {

// The documents of the books at one moment, in the state's orders. Each copy is shared with
// the books taken before when the document has not changed since.
struct ReportDocuments {
  std::vector<std::shared_ptr<const Invoice>> copies;
  DocumentView all;
  DocumentView byKind[kInvoiceTypeCount];
};

// What the reports read, copied from the state at one moment. Nothing in it changes, so a
// report may be computed from it on any thread while the state moves on; what is made from
// its inputs stays valid as long as the books are held.
struct ReportBooks {
  std::optional<Business> business;
  std::shared_ptr<const ReportDocuments> documents;
  std::shared_ptr<const std::vector<Party>> parties;
  std::shared_ptr<const std::vector<Item>> items;
  std::shared_ptr<const std::vector<BankAccount>> bankAccounts;
  std::shared_ptr<const std::vector<BankTransaction>> bankTransactions;
  std::shared_ptr<const std::vector<LoanAccount>> loanAccounts;
  QHash<qint64, double> paymentAllocations;
  QHash<qint64, double> documentAllocations;
  QHash<qint64, std::vector<std::pair<qint64, double>>> paymentLinks;
  double cashBalance = 0;

  ReportInputs inputs(const ReportDateFilter& period, std::optional<qint64> selectedPartyId,
                      const zelk::Clock& clock) const;
};

// Lets go of `last` on a worker: the last copy of the books frees 100,000 documents, which
// would hold the window's thread for a quarter of a second.
void releaseBeside(std::shared_ptr<const void> last);

// The areas of the state a report reads; a change of no other area changes any report.
inline constexpr unsigned kReportAreas = StateChange::documents | StateChange::parties | StateChange::items |
                                         StateChange::bank | StateChange::cash | StateChange::loans |
                                         StateChange::allocations | StateChange::companies;

// Hands out the state's books for the reports, on the window's thread: the same copy while
// nothing a report reads has changed, and after a change one that copies again only what the
// change names. Its owner passes it every change notice of the state (`follow`).
class ReportBooksSource {
 public:
  // `context` carries the copying of many documents between turns of its thread's event loop;
  // none: they are copied at once.
  explicit ReportBooksSource(const AppProvider& state, QObject* context = nullptr) : state_(state), context_(context) {}
  // The copies are let go beside the window: they may be the last of 100,000 documents.
  ~ReportBooksSource();
  ReportBooksSource(const ReportBooksSource&) = delete;
  ReportBooksSource& operator=(const ReportBooksSource&) = delete;

  using Ready = std::function<void(std::shared_ptr<const ReportBooks>)>;
  // Hands the books as the state holds them to `ready`: at once when they are copied already,
  // otherwise once the documents are copied, a slice per turn of the event loop so the window
  // keeps answering, each `ready` in the order asked.
  void whenReady(Ready ready);
  // The books as the state holds them now, copied at once where needed.
  std::shared_ptr<const ReportBooks> current();
  // Answers whether the change touches what a report reads.
  bool follow(const StateChange& change);

 private:
  // Copies documents not copied yet until the slice's time is up; true when every one is.
  bool copySlice(qint64 budgetMs);
  void step();
  std::shared_ptr<const ReportBooks> assemble();

  const AppProvider& state_;
  QPointer<QObject> context_;
  std::shared_ptr<const ReportBooks> books_;
  // What changed since `books_` was taken.
  unsigned staleAreas_ = StateChange::kEverything;
  // Copies of the documents that have not changed since they were made, by id.
  QHash<qint64, std::shared_ptr<const Invoice>> copyById_;
  // How far the pass over the state's documents has come; a change starts it again.
  std::size_t cursor_ = 0;
  bool copying_ = false;
  std::vector<Ready> waiting_;
  // A slice queued on the context's thread finds the source gone by this.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace report_data
