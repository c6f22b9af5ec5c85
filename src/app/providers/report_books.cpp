#include "providers/report_books.h"

#include "providers/app_provider.h"

namespace report_data {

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

bool ReportBooksSource::follow(const StateChange& change) {
  const unsigned touched = change.areas & kReportAreas;
  if (touched == 0) return false;
  staleAreas_ |= touched;
  if (change.touches(StateChange::documents)) {
    if (change.rebuilds(StateChange::documents))
      wholeDocuments_ = true;
    else
      changedDocuments_.unite(change.documentIds);
  }
  return true;
}

std::shared_ptr<const ReportDocuments> ReportBooksSource::copyDocuments() {
  auto out = std::make_shared<ReportDocuments>();
  const DocumentView& all = state_.invoices();
  out->copies.reserve(all.size());
  out->all.entries().reserve(all.size());
  QHash<qint64, std::shared_ptr<const Invoice>> byId;
  byId.reserve(static_cast<qsizetype>(all.size()));
  // The per-kind lists hold the same documents in their own order: each finds its copy here.
  QHash<const Invoice*, const Invoice*> copyOf;
  copyOf.reserve(static_cast<qsizetype>(all.size()));
  for (const Invoice& document : all) {
    std::shared_ptr<const Invoice> copy;
    if (!wholeDocuments_ && document.id && !changedDocuments_.contains(*document.id))
      copy = copyById_.value(*document.id);
    if (!copy) copy = std::make_shared<const Invoice>(document);
    if (document.id) byId.insert(*document.id, copy);
    copyOf.insert(&document, copy.get());
    out->all.entries().push_back(copy.get());
    out->copies.push_back(std::move(copy));
  }
  for (const InvoiceType type : allInvoiceTypes()) {
    const DocumentView& list = state_.invoicesOfKind(type);
    auto& entries = out->byKind[static_cast<int>(type)].entries();
    entries.reserve(list.size());
    for (const Invoice& document : list)
      if (const Invoice* copy = copyOf.value(&document)) entries.push_back(copy);
  }
  copyById_ = std::move(byId);
  wholeDocuments_ = false;
  changedDocuments_.clear();
  return out;
}

std::shared_ptr<const ReportBooks> ReportBooksSource::current() {
  if (books_ && staleAreas_ == 0) return books_;
  auto next = books_ ? std::make_shared<ReportBooks>(*books_) : std::make_shared<ReportBooks>();
  const auto stale = [this](unsigned area) { return (staleAreas_ & area) != 0; };
  if (stale(StateChange::documents) || !next->documents) next->documents = copyDocuments();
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
  staleAreas_ = 0;
  books_ = std::move(next);
  return books_;
}

}  // namespace report_data
