/*
 * Copies the application state into immutable books for the reports and reuses whatever has not
 * changed. `follow` collects stale areas and drops outdated document copies, `copySlice` fills the
 * gaps, and `assemble` builds new books from those copies and the other lists. `current` does this
 * in one go, while `whenReady` queues its callers and lets `step` spread the copying over event
 * loop turns. All of them share `copyById_`, `cursor_` and `staleAreas_`, which are not locked, so
 * the calls belong on one thread.
 */
#include "providers/report_books.h"

#include "providers/app_provider.h"

#include <QElapsedTimer>
#include <QtConcurrent>

namespace report_data {

// Fills the inputs mostly with pointers into these books, including the maps held directly in this
// object, so the object itself must outlive them and not just its shared lists. `clock` is kept by
// address too. Lists that were not taken leave their input at its default.
ReportInputs ReportBooks::inputs(const ReportDateFilter& period, std::optional<qint64> selectedPartyId,
                                 const zelk::Clock& clock) const {
  ReportInputs in;
  in.business = business;
  if (documents) {
    const auto kind = [this](InvoiceType type) { return &documents->byKind[static_cast<int>(type)]; };
    in.invoices = &documents->all;
    in.sales = kind(InvoiceType::sale);
    in.purchases = kind(InvoiceType::purchase);
    in.saleReturns = kind(InvoiceType::saleReturn);
    in.purchaseReturns = kind(InvoiceType::purchaseReturn);
    in.paymentIns = kind(InvoiceType::paymentIn);
    in.paymentOuts = kind(InvoiceType::paymentOut);
    in.expenses = kind(InvoiceType::expense);
    in.saleOrders = kind(InvoiceType::saleOrder);
    in.purchaseOrders = kind(InvoiceType::purchaseOrder);
  }
  if (parties) in.parties = parties.get();
  if (items) in.items = items.get();
  if (bankAccounts) in.bankAccounts = bankAccounts.get();
  if (bankTransactions) in.bankTransactions = bankTransactions.get();
  if (loanAccounts) in.loanAccounts = loanAccounts.get();
  in.paymentAllocations = &paymentAllocations;
  in.documentAllocations = &documentAllocations;
  in.paymentLinks = &paymentLinks;
  in.cashBalance = cashBalance;
  in.period = period;
  in.selectedPartyId = selectedPartyId;
  in.clock = &clock;
  return in;
}

void releaseBeside(std::shared_ptr<const void> last) {
  if (!last) return;
  (void)QtConcurrent::run([held = std::move(last)]() mutable { held.reset(); });
}

ReportBooksSource::~ReportBooksSource() {
  releaseBeside(std::make_shared<const QHash<qint64, std::shared_ptr<const Invoice>>>(std::move(copyById_)));
  releaseBeside(std::move(books_));
}

bool ReportBooksSource::follow(const StateChange& change) {
  const unsigned touched = change.areas & kReportAreas;
  if (touched == 0) return false;
  staleAreas_ |= touched;
  if (change.touches(StateChange::documents)) {
    // A whole replacement names no ids, so no copy can be kept. Otherwise only the named documents
    // lose theirs, and a removed id simply finds no document in the next pass.
    if (change.rebuilds(StateChange::documents))
      copyById_.clear();
    else
      for (const qint64 id : change.documentIds) copyById_.remove(id);
    // The lists may have moved under the pass: it goes over them again, copying what is new.
    cursor_ = 0;
  }
  return true;
}

bool ReportBooksSource::copySlice(qint64 budgetMs) {
  const DocumentView& all = state_.invoices();
  if (copyById_.isEmpty()) copyById_.reserve(static_cast<qsizetype>(all.size()));
  QElapsedTimer clock;
  clock.start();
  for (; cursor_ < all.size(); ++cursor_) {
    const Invoice& document = all[cursor_];
    // Documents already copied are skipped, which makes a restarted pass cheap. Those without an
    // id cannot be kept here and are copied in `assemble`.
    if (document.id && !copyById_.contains(*document.id))
      copyById_.insert(*document.id, std::make_shared<const Invoice>(document));
    // The clock is read once per 256 documents, at indexes 255, 511 and so on, and a negative
    // budget never stops the pass. The cursor steps past the copied document before leaving: with
    // exactly 256 documents it becomes 256 and the answer is true.
    if (budgetMs >= 0 && cursor_ % 256 == 255 && clock.elapsed() >= budgetMs) {
      ++cursor_;
      return cursor_ >= all.size();
    }
  }
  return true;
}

std::shared_ptr<const ReportBooks> ReportBooksSource::assemble() {
  // Copying the old books copies only their pointers for the lists, so areas that are not stale
  // stay shared with the books handed out before.
  auto next = books_ ? std::make_shared<ReportBooks>(*books_) : std::make_shared<ReportBooks>();
  const auto stale = [this](unsigned area) { return (staleAreas_ & area) != 0; };
  if (stale(StateChange::documents) || !next->documents) {
    auto documents = std::make_shared<ReportDocuments>();
    const DocumentView& all = state_.invoices();
    documents->copies.reserve(all.size());
    documents->all.entries().reserve(all.size());
    QHash<qint64, std::shared_ptr<const Invoice>> kept;
    kept.reserve(static_cast<qsizetype>(all.size()));
    // The per-kind lists hold the same documents in their own order: each finds its copy here.
    QHash<const Invoice*, const Invoice*> copyOf;
    copyOf.reserve(static_cast<qsizetype>(all.size()));
    for (const Invoice& document : all) {
      // Falls back to a fresh copy when none is kept, so the result is complete even if the pass
      // missed a document.
      std::shared_ptr<const Invoice> copy = document.id ? copyById_.value(*document.id) : nullptr;
      if (!copy) copy = std::make_shared<const Invoice>(document);
      if (document.id) kept.insert(*document.id, copy);
      copyOf.insert(&document, copy.get());
      // The raw pointer is taken before the move on the next line empties `copy`; `copies` then
      // owns what the entries point to.
      documents->all.entries().push_back(copy.get());
      documents->copies.push_back(std::move(copy));
    }
    for (const InvoiceType type : allInvoiceTypes()) {
      const DocumentView& list = state_.invoicesOfKind(type);
      auto& entries = documents->byKind[static_cast<int>(type)].entries();
      entries.reserve(list.size());
      for (const Invoice& document : list)
        if (const Invoice* copy = copyOf.value(&document)) entries.push_back(copy);
    }
    // Those of documents gone are let go.
    releaseBeside(
        std::make_shared<const QHash<qint64, std::shared_ptr<const Invoice>>>(std::exchange(copyById_, std::move(kept))));
    next->documents = std::move(documents);
  }
  if (stale(StateChange::parties) || !next->parties)
    next->parties = std::make_shared<const std::vector<Party>>(state_.parties());
  if (stale(StateChange::items) || !next->items) next->items = std::make_shared<const std::vector<Item>>(state_.items());
  if (stale(StateChange::bank) || !next->bankAccounts) {
    next->bankAccounts = std::make_shared<const std::vector<BankAccount>>(state_.bankAccounts());
    next->bankTransactions = std::make_shared<const std::vector<BankTransaction>>(state_.bankTransactions());
  }
  if (stale(StateChange::loans) || !next->loanAccounts)
    next->loanAccounts = std::make_shared<const std::vector<LoanAccount>>(state_.loanAccounts());
  // Shared until the state writes to them, so taken whole every time.
  next->paymentAllocations = state_.paymentAllocations();
  next->documentAllocations = state_.documentAllocations();
  next->paymentLinks = state_.paymentLinks();
  next->business = state_.currentBusiness();
  next->cashBalance = state_.cashBalance();
  // Everything is now as the state holds it. A pass still under way sees no stale documents in its
  // next `step` and finishes there.
  staleAreas_ = 0;
  cursor_ = 0;
  releaseBeside(std::exchange(books_, std::move(next)));
  return books_;
}

std::shared_ptr<const ReportBooks> ReportBooksSource::current() {
  if (books_ && staleAreas_ == 0) return books_;
  if (staleAreas_ & StateChange::documents) copySlice(-1);
  return assemble();
}

void ReportBooksSource::whenReady(Ready ready) {
  // While a pass runs, even books that `current` has just refreshed are not handed out here, so a
  // later caller cannot overtake those waiting.
  if (books_ && staleAreas_ == 0 && !copying_) return ready(books_);
  waiting_.push_back(std::move(ready));
  if (copying_) return;
  copying_ = true;
  step();
}

void ReportBooksSource::step() {
  // A slice well inside what a turn of the window may take.
  constexpr qint64 kSliceMs = 20;
  // Without a context, or once it is destroyed, there is no event loop to return to, so everything
  // is copied in this call.
  const bool whole = !(staleAreas_ & StateChange::documents) || copySlice(context_ ? kSliceMs : -1);
  if (!whole && context_) {
    QMetaObject::invokeMethod(
        context_,
        [this, alive = std::weak_ptr<bool>(alive_)] {
          if (alive.lock()) step();
        },
        Qt::QueuedConnection);
    return;
  }
  const std::shared_ptr<const ReportBooks> books = assemble();
  copying_ = false;
  // The queue is moved out and `copying_` cleared before the calls, because a callback may call
  // `whenReady` again and must not grow the vector being walked.
  std::vector<Ready> ready = std::move(waiting_);
  waiting_.clear();
  for (Ready& r : ready) r(books);
}

}  // namespace report_data
