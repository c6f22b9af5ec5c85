#include "providers/app_provider.h"
#include "providers/sale_moments.h"

#include "core/database/db_helper.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

// A write changes a handful of records; reading the whole books again after it would cost
// seconds in a large company. The state instead reads back by id what the write may have
// changed and puts each record where a full load would have put it, so that its lists stay
// exactly those of a full load.

namespace {

int kindIndex(InvoiceType type) { return static_cast<int>(type); }

qint64 integerOf(const RowMap& row, const char* key) {
  const auto it = row.find(key);
  return it != row.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

double numberOf(const RowMap& row, const char* key) {
  const auto it = row.find(key);
  return it != row.end() && it->is_number() ? it->get<double>() : 0.0;
}

double signedCash(const RowMap& row) {
  const auto type = row.find("type");
  const double amount = numberOf(row, "amount");
  return DBHelper::cashRowAddsMoney(type != row.end() ? *type : RowMap()) ? amount : -amount;
}

// UTF-8's byte order is the order of code points. UTF-16 units keep it but for the
// surrogates, which stand for code points above U+FFFF and so go after U+E000–U+FFFF: moving
// them up compares the texts as UTF-8 without converting either (a sort of an import's ten
// thousand names would convert each name at every comparison).
int compareAsUtf8(QStringView a, QStringView b) {
  const auto n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x == y) continue;
    auto rank = [](char16_t u) -> unsigned { return u >= 0xE000 ? u - 0x800u : u >= 0xD800 ? u + 0x2000u : u; };
    return rank(x) < rank(y) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Parties and items are listed by name as the database orders text (bytewise UTF-8), then id.
template <typename Record>
bool listedBefore(const Record& a, const Record& b) {
  const int c = compareAsUtf8(a.name, b.name);
  if (c != 0) return c < 0;
  return a.id.value_or(0) < b.id.value_or(0);
}

template <typename Record>
void replaceRecord(std::vector<Record>& list, qint64 id, const std::optional<Record>& record) {
  if (record) {
    // Most writes leave the name alone (stock or balance moved): the record is found at its
    // own place and stays there.
    const auto at = std::lower_bound(list.begin(), list.end(), *record, listedBefore<Record>);
    if (at != list.end() && at->id == id && at->name == record->name) {
      *at = *record;
      return;
    }
  }
  const auto old = std::find_if(list.begin(), list.end(), [id](const Record& r) { return r.id == id; });
  if (old != list.end()) list.erase(old);
  if (!record) return;
  list.insert(std::upper_bound(list.begin(), list.end(), *record, listedBefore<Record>), *record);
}

// The records read back for `ids` (sorted) take their places: one by one for a few, else the
// list without them and the records read, each in name order, are merged in one pass, so an
// import of a thousand names costs one pass over the list rather than a thousand.
template <typename Record>
void replaceRecords(std::vector<Record>& list, const std::vector<qint64>& ids, std::vector<Record> read) {
  constexpr size_t kOneByOne = 16;
  if (ids.size() <= kOneByOne) {
    for (const qint64 id : ids) {
      const auto found = std::find_if(read.begin(), read.end(), [id](const Record& r) { return r.id == id; });
      replaceRecord(list, id, found == read.end() ? std::nullopt : std::optional<Record>(std::move(*found)));
    }
    return;
  }
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&ids](const Record& r) { return r.id && std::binary_search(ids.begin(), ids.end(), *r.id); }),
             list.end());
  std::sort(read.begin(), read.end(), listedBefore<Record>);
  std::vector<Record> merged;
  merged.reserve(list.size() + read.size());
  std::merge(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()),
             std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()), std::back_inserter(merged),
             listedBefore<Record>);
  list = std::move(merged);
}

std::vector<qint64> sorted(const QSet<qint64>& ids) {
  std::vector<qint64> list(ids.begin(), ids.end());
  std::sort(list.begin(), list.end());
  return list;
}

void countMoment(std::map<qint64, int>& moments, qint64 moment, int sign) {
  auto& count = moments[moment];
  count += sign;
  if (count == 0) moments.erase(moment);
}

}  // namespace

// ---- Following a write ---------------------------------------------------------------------

void AppProvider::followWrite(Touched& touched, const std::function<void(Touched&)>& write) {
  refuseWhileReading();
  const bool follows = store_.readsChanges();
  // What the write will undo must be read from the state before it runs.
  if (follows) collectBefore(touched);
  // A load still reading would put back lists from before this write.
  ++loadGeneration_;
  std::exception_ptr failure;
  try {
    write(touched);
  } catch (...) {
    if (!touched.wrote) throw;
    // A later step failed after the first one was written: the state follows what was.
    failure = std::current_exception();
  }
  if (follows) {
    try {
      refreshFrom(touched);
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Error following a write, reading the books again: "), error);
      loadAllData(true);
    }
  } else {
    loadAllData(true);
  }
  scheduleAutoCloudSync();
  if (failure) std::rethrow_exception(failure);
}

void AppProvider::collectBefore(Touched& touched) {
  for (const qint64 id : QSet<qint64>(touched.linksOf)) {
    for (const RowMap& link : store_.getPaymentLinksForInvoice(id)) {
      const qint64 payment = integerOf(link, "paymentInvoiceId");
      const qint64 settled = integerOf(link, "salesInvoiceId");
      if (payment == id) {
        touched.payments.insert(id);
        if (settled) touched.documents.insert(settled);
      } else if (payment) {
        touched.payments.insert(payment);
      }
    }
  }
  auto noteDocument = [&](qint64 id, bool lines) {
    const Invoice* found = documentWithId(id);
    if (!found) return;
    const Invoice& document = *found;
    if (document.partyId) touched.parties.insert(*document.partyId);
    if (!lines) return;
    for (const InvoiceItem& line : document.items) {
      if (line.itemId) touched.items.insert(*line.itemId);
    }
  };
  for (const qint64 id : QSet<qint64>(touched.documents)) noteDocument(id, true);
  for (const qint64 id : touched.payments) noteDocument(id, false);
}

void AppProvider::refreshFrom(Touched& touched, const std::function<unsigned()>& alongside) {
  const BooksChangeQuery query = changeQueryOf(touched);
  applyChanges(touched, query, store_.readChanges(query), alongside);
}

BooksChangeQuery AppProvider::changeQueryOf(const Touched& touched) {
  BooksChangeQuery query;
  query.documents = sorted(touched.documents);
  for (const qint64 id : query.documents) {
    if (touched.storedLines.contains(id)) query.linesHeld.push_back(id);
  }
  query.parties = sorted(touched.parties);
  query.items = sorted(touched.items);
  if (touched.stockOnly) query.itemStock = std::exchange(query.items, {});
  query.payments = sorted(touched.payments);
  const std::optional<qint64> passbook =
      selectedBankAccount_ && selectedBankAccount_->id ? selectedBankAccount_->id : std::nullopt;
  if (touched.money) {
    ensureCashRowIndex();
    query.cashLinkedTo = query.documents;
    query.cashRowsAfter = cashTransactions_.empty() ? 0 : integerOf(cashTransactions_.front(), "id");
    query.bankAccounts = true;
    query.passbook = passbook;
    query.bankLinkedTo = query.documents;
    query.bankRowsAfter = bankTransactions_.empty() ? 0 : bankTransactions_.front().id.value_or(0);
  }
  return query;
}

void AppProvider::applyChanges(Touched& touched, const BooksChangeQuery& query, BooksChanges changes,
                               const std::function<unsigned()>& alongside) {
  const std::optional<qint64> passbook = query.passbook;
  // Everything is read before anything is assigned: a failed read changes nothing. The items
  // whose stock was read, where the state holds them; one it does not hold yet comes in whole,
  // as a full load would bring it.
  QHash<qint64, Item*> heldItems;
  if (!changes.itemStock.empty()) {
    for (Item& item : items_) {
      if (item.id && touched.items.contains(*item.id)) heldItems.insert(*item.id, &item);
    }
    BooksChangeQuery unheld;
    for (const auto& [id, stock] : changes.itemStock) {
      if (!heldItems.contains(id)) unheld.items.push_back(id);
    }
    if (!unheld.items.empty()) changes.items = store_.readChanges(unheld).items;
  }

  StateChange change = StateChange::records(StateChange::metrics | StateChange::notices);
  if (alongside) {
    const unsigned whole = alongside();
    change.areas |= whole;
    change.wholeAreas |= whole;
  }
  bool regroupNumbers = false;
  if (!touched.documents.isEmpty()) {
    change.areas |= StateChange::documents;
    change.documentIds = touched.documents;
    double salesTotal = dashboardMetrics_.value(QStringLiteral("totalSales"));
    auto saleValue = [](const Invoice& d) { return d.type == InvoiceType::sale && !d.isCancelled ? d.grandTotal : 0.0; };
    std::vector<NumberHash> goneNumbers, addedNumbers;
    for (const qint64 id : query.documents) {
      if (Invoice* old = documentWithId(id)) {
        // The groups change only where a document left one or came in beside a number it
        // shares.
        regroupNumbers = regroupNumbers || sharedNumberIds_.contains(id);
        if (const auto entry = numberHashOf(*old)) goneNumbers.push_back(*entry);
        salesTotal -= saleValue(*old);
        countSaleDates(*old, -1);
        countDue(*old, -1);
        removeDocument(old);
      }
    }
    for (Invoice& document : changes.documents) {
      // Lines the write handed back are the ones a read would bring.
      if (document.id) {
        if (const auto held = touched.storedLines.find(*document.id); held != touched.storedLines.end()) {
          document.items = std::move(*held);
        }
      }
      salesTotal += saleValue(document);
      countSaleDates(document, 1);
      countDue(document, 1);
      if (const auto entry = numberHashOf(document)) addedNumbers.push_back(*entry);
      placeDocument(std::move(document));
    }
    const bool heldTwice = updateNumberHashes(numberHashes_, std::move(goneNumbers), std::move(addedNumbers));
    regroupNumbers = regroupNumbers || heldTwice;
    dashboardMetrics_.insert(QStringLiteral("totalSales"), salesTotal);
  }

  if (!touched.parties.isEmpty()) {
    change.areas |= StateChange::parties;
    change.partyIds = touched.parties;
    replaceRecords(parties_, query.parties, std::move(changes.parties));
  }

  if (!touched.items.isEmpty()) {
    change.areas |= StateChange::items;
    change.itemIds = touched.items;
    // A stock read moves the held item in place: its name, and so its place, stay.
    QSet<qint64> stocked;
    for (const auto& [id, stock] : changes.itemStock) {
      if (Item* held = heldItems.value(id, nullptr)) {
        held->stockQuantity = stock;
        stocked.insert(id);
      }
    }
    std::vector<qint64> reread;
    for (const qint64 id : touched.stockOnly ? query.itemStock : query.items) {
      if (!stocked.contains(id)) reread.push_back(id);
    }
    std::sort(reread.begin(), reread.end());
    replaceRecords(items_, reread, std::move(changes.items));
  }
  if (!touched.items.isEmpty() || !touched.documents.isEmpty()) refreshItemDerived();

  if (!touched.payments.isEmpty()) {
    change.areas |= StateChange::allocations;
    for (const qint64 id : query.payments) dropAllocationsOf(id);
    for (const RowMap& link : changes.paymentLinks) addAllocationLink(link);
  }

  if (touched.money) {
    change.areas |= StateChange::cash | StateChange::bank;
    ++bankGeneration_;
    // Cash rows: those linked to the documents go, then every row read comes in at its place
    // in the newest-first list.
    auto findCash = [this](qint64 id) {
      return std::lower_bound(cashTransactions_.begin(), cashTransactions_.end(), id,
                              [](const RowMap& row, qint64 wanted) { return integerOf(row, "id") > wanted; });
    };
    for (const qint64 document : query.documents) {
      for (const qint64 rowId : cashRowsOfDocument_.values(document)) {
        const auto row = findCash(rowId);
        if (row == cashTransactions_.end() || integerOf(*row, "id") != rowId) continue;
        cashBalance_ -= signedCash(*row);
        cashTransactions_.erase(row);
        change.cashRowIds.insert(rowId);
      }
      cashRowsOfDocument_.remove(document);
    }
    for (RowMap& row : changes.cashRows) {
      const qint64 rowId = integerOf(row, "id");
      const auto at = findCash(rowId);
      if (at != cashTransactions_.end() && integerOf(*at, "id") == rowId) {
        cashBalance_ -= signedCash(*at);
        cashTransactions_.erase(at);
      }
      cashBalance_ += signedCash(row);
      if (const qint64 linked = integerOf(row, "linkedInvoiceId")) cashRowsOfDocument_.insert(linked, rowId);
      change.cashRowIds.insert(rowId);
      cashTransactions_.insert(findCash(rowId), std::move(row));
    }

    for (const BankAccount& account : changes.bankAccounts) {
      const auto old = std::find_if(bankAccounts_.begin(), bankAccounts_.end(),
                                    [&](const BankAccount& a) { return a.id == account.id; });
      if (old == bankAccounts_.end() || !(*old == account)) change.bankAccountIds.insert(account.id.value_or(0));
    }
    for (const BankAccount& account : bankAccounts_) {
      const bool kept = std::any_of(changes.bankAccounts.begin(), changes.bankAccounts.end(),
                                    [&](const BankAccount& a) { return a.id == account.id; });
      if (!kept) change.bankAccountIds.insert(account.id.value_or(0));
    }
    bankAccounts_ = std::move(changes.bankAccounts);
    const auto selected = std::find_if(bankAccounts_.begin(), bankAccounts_.end(),
                                       [&](const BankAccount& a) { return passbook && a.id == passbook; });
    if (selected == bankAccounts_.end()) {
      // The shown account is gone: the first one is shown, with its passbook read whole.
      selectBankAccountAfterLoad();
      change.wholeAreas |= StateChange::bank;
    } else {
      selectedBankAccount_ = *selected;
      const QSet<qint64> documents = touched.documents;
      for (auto row = bankTransactions_.begin(); row != bankTransactions_.end();) {
        if (row->linkedInvoiceId && documents.contains(*row->linkedInvoiceId)) {
          change.passbookRowIds.insert(row->id.value_or(0));
          row = bankTransactions_.erase(row);
        } else {
          ++row;
        }
      }
      auto findRow = [this](qint64 id) {
        return std::lower_bound(bankTransactions_.begin(), bankTransactions_.end(), id,
                                [](const BankTransaction& row, qint64 wanted) { return row.id.value_or(0) > wanted; });
      };
      for (BankTransaction& row : changes.passbookRows) {
        const qint64 rowId = row.id.value_or(0);
        change.passbookRowIds.insert(rowId);
        const auto at = findRow(rowId);
        if (at != bankTransactions_.end() && at->id == row.id) {
          *at = std::move(row);
        } else {
          bankTransactions_.insert(at, std::move(row));
        }
      }
    }
  }

  refreshMetricsFromLists(!touched.parties.isEmpty());
  if (regroupNumbers) findSharedNumbers();
  buildLocalNotifications();
  notifyListeners(std::move(change));
}

// ---- The document list and its views -------------------------------------------------------

void AppProvider::setDocuments(std::vector<Invoice> documents) {
  loadedDocuments_ = std::move(documents);
  addedDocuments_.clear();
  freeDocumentSlots_.clear();
  documentById_.clear();
  documentIndexBuilt_ = false;
  placeLoadedDocuments(loadedDocuments_, invoices_, invoicesByKind_);
  numberHashes_ = hashNumbersOf(invoices_);
  findSharedNumbers();
}

void AppProvider::placeLoadedDocuments(const std::vector<Invoice>& documents, DocumentView& allView,
                                       DocumentView (&byKind)[13]) {
  auto& all = allView.entries();
  all.clear();
  all.reserve(documents.size());
  for (auto& view : byKind) view.entries().clear();
  for (const Invoice& document : documents) {
    all.push_back(&document);
    byKind[kindIndex(document.type)].entries().push_back(&document);
  }
}

Invoice* AppProvider::documentWithId(qint64 id) {
  if (!documentIndexBuilt_) {
    documentById_.clear();
    documentById_.reserve(static_cast<qsizetype>(invoices_.size()));
    for (const Invoice* document : invoices_.entries()) {
      if (document->id) documentById_.insert(*document->id, const_cast<Invoice*>(document));
    }
    documentIndexBuilt_ = true;
  }
  return documentById_.value(id, nullptr);
}

qint64 AppProvider::listingMomentOf(const QString& date) {
  // Dates repeat from document to document, and turning one into a moment goes through the
  // time zone: each is worked out once.
  auto it = listingMoments_.constFind(date);
  if (it == listingMoments_.cend()) it = listingMoments_.insert(date, DBHelper::listingMoment(date));
  return it.value();
}

void AppProvider::insertInOrder(DocumentView::Entries& list, const Invoice* document) {
  const qint64 moment = listingMomentOf(document->date);
  list.insert(std::upper_bound(list.begin(), list.end(), document,
                               [&](const Invoice* a, const Invoice* b) {
                                 return DBHelper::listsBefore(*a, moment, *b, listingMomentOf(b->date));
                               }),
              document);
}

void AppProvider::eraseFromOrder(DocumentView::Entries& list, const Invoice* document) {
  const qint64 moment = listingMomentOf(document->date);
  auto it = std::lower_bound(list.begin(), list.end(), document, [&](const Invoice* a, const Invoice* b) {
    return DBHelper::listsBefore(*a, listingMomentOf(a->date), *b, moment);
  });
  if (it == list.end() || *it != document) it = std::find(list.begin(), list.end(), document);
  if (it != list.end()) list.erase(it);
}

void AppProvider::placeDocument(Invoice document) {
  documentWithId(0);  // the index is built before it is kept up to date
  Invoice* slot = nullptr;
  if (!freeDocumentSlots_.empty()) {
    slot = freeDocumentSlots_.back();
    freeDocumentSlots_.pop_back();
    *slot = std::move(document);
  } else {
    slot = &addedDocuments_.emplace_back(std::move(document));
  }
  if (slot->id) documentById_.insert(*slot->id, slot);
  insertInOrder(invoices_.entries(), slot);
  insertInOrder(invoicesByKind_[kindIndex(slot->type)].entries(), slot);
}

void AppProvider::removeDocument(Invoice* document) {
  eraseFromOrder(invoices_.entries(), document);
  eraseFromOrder(invoicesByKind_[kindIndex(document->type)].entries(), document);
  if (document->id) documentById_.remove(*document->id);
  // The slot gives its lines' memory back and waits for the next document.
  *document = Invoice();
  freeDocumentSlots_.push_back(document);
}

// ---- Derived caches ------------------------------------------------------------------------

void AppProvider::rebuildDerivedAfterLoad() {
  cashRowIndexBuilt_ = false;
  cashRowsOfDocument_.clear();
  saleMomentsById_.clear();
  saleMomentsByName_.clear();
  dueCount_ = 0;
  partPaidDueCount_ = 0;
  for (const Invoice& sale : byKind(InvoiceType::sale)) {
    countSaleDates(sale, 1);
    countDue(sale, 1);
  }
  refreshItemDerived();
}

void AppProvider::ensureCashRowIndex() {
  if (cashRowIndexBuilt_) return;
  cashRowsOfDocument_.clear();
  for (const RowMap& row : cashTransactions_) {
    if (const qint64 linked = integerOf(row, "linkedInvoiceId")) cashRowsOfDocument_.insert(linked, integerOf(row, "id"));
  }
  cashRowIndexBuilt_ = true;
}

void AppProvider::countSaleDates(const Invoice& document, int sign) {
  countSaleDatesIn(saleMoments_, saleMomentsById_, saleMomentsByName_, document, sign);
}

void AppProvider::countSaleDatesIn(QHash<QString, std::optional<qint64>>& saleMoments, SaleMomentsById& byId,
                                   SaleMomentsByName& byName, const Invoice& document, int sign) {
  // Cancelled sales still count: the goods left the shelf when the bill was made.
  if (document.type != InvoiceType::sale || document.items.empty()) return;
  const std::optional<qint64> sold = sale_moments::momentOf(saleMoments, document.date);
  if (!sold) return;
  const qint64 moment = *sold;
  for (const InvoiceItem& line : document.items) {
    if (line.itemId) {
      auto& moments = byId[*line.itemId];
      countMoment(moments, moment, sign);
      if (moments.empty()) byId.remove(*line.itemId);
    }
    const QString name = InventoryAnalyticsService::saleNameKey(line.itemName);
    auto& moments = byName[name];
    countMoment(moments, moment, sign);
    if (moments.empty()) byName.remove(name);
  }
}

void AppProvider::countDue(const Invoice& document, int sign) {
  countDueIn(dueCount_, partPaidDueCount_, document, sign);
}

void AppProvider::countDueIn(int& dueCount, int& partPaidCount, const Invoice& document, int sign) {
  if (document.type != InvoiceType::sale || document.isCancelled || !(document.balanceDue > 0)) return;
  dueCount += sign;
  if (document.paidAmount > 0) partPaidCount += sign;
}

void AppProvider::refreshItemDerived() {
  lowStockItems_ = lowStockOf(items_);
  inventoryAnalytics_ = analyzeInventory();
}

std::vector<Item> AppProvider::lowStockOf(const std::vector<Item>& items) {
  std::vector<Item> low;
  for (const Item& item : items) {
    if (item.stockQuantity <= item.lowStockThreshold) low.push_back(item);
  }
  return low;
}

InventoryAnalyticsSummary AppProvider::analyzeInventory() const {
  return analyzeInventoryOf(items_, saleMomentsById_, saleMomentsByName_, clock_.nowMs());
}

InventoryAnalyticsSummary AppProvider::analyzeInventoryOf(const std::vector<Item>& items, const SaleMomentsById& byId,
                                                          const SaleMomentsByName& byName, qint64 nowMs) {
  return InventoryAnalyticsService::analyzeInventoryFrom(
      items,
      [&byId, &byName](const Item& item) -> std::optional<qint64> {
        if (item.id) {
          if (const auto it = byId.constFind(*item.id); it != byId.cend()) {
            return it->rbegin()->first;
          }
        }
        const auto it = byName.constFind(InventoryAnalyticsService::saleNameKey(item.name));
        if (it == byName.cend()) return std::nullopt;
        return it->rbegin()->first;
      },
      QDateTime::fromMSecsSinceEpoch(nowMs));
}

void AppProvider::refreshMetricsFromLists(bool partiesChanged) {
  dashboardMetrics_.insert(QStringLiteral("lowStockCount"), static_cast<double>(lowStockItems_.size()));
  // Balances live on the parties alone: a write that moved none (a cash sale) leaves their sums.
  if (!partiesChanged) return;
  // The same figures the database sums, from the lists that now hold the same rows.
  double receivables = 0, payables = 0;
  int receivableCount = 0, payableCount = 0;
  for (const Party& party : parties_) {
    if (party.currentBalance > 0) {
      receivables += party.currentBalance;
      ++receivableCount;
    } else if (party.currentBalance < 0) {
      payables += std::abs(party.currentBalance);
      ++payableCount;
    }
  }
  dashboardMetrics_.insert(QStringLiteral("totalReceivables"), receivables);
  dashboardMetrics_.insert(QStringLiteral("totalPayables"), payables);
  dashboardMetrics_.insert(QStringLiteral("receivableCount"), receivableCount);
  dashboardMetrics_.insert(QStringLiteral("payableCount"), payableCount);
}

void AppProvider::addAllocationLink(const RowMap& link) {
  addAllocationLinkTo(paymentAllocations_, documentAllocations_, linksOfPayment_, link);
}

void AppProvider::addAllocationLinkTo(QHash<qint64, double>& byPayment, QHash<qint64, double>& byDocument,
                                      PaymentLinks& links, const RowMap& link) {
  const auto payment = link.find("paymentInvoiceId");
  if (payment == link.end() || !payment->is_number()) return;
  const double amount = numberOf(link, "amount");
  if (!(amount > 0)) return;
  const qint64 paymentId = payment->get<qint64>();
  const qint64 documentId = integerOf(link, "salesInvoiceId");
  byPayment[paymentId] += amount;
  byDocument[documentId] += amount;
  links[paymentId].emplace_back(documentId, amount);
}

void AppProvider::dropAllocationsOf(qint64 payment) {
  paymentAllocations_.remove(payment);
  const auto links = linksOfPayment_.find(payment);
  if (links == linksOfPayment_.end()) return;
  for (const auto& [document, amount] : *links) {
    const auto sum = documentAllocations_.find(document);
    if (sum == documentAllocations_.end()) continue;
    *sum -= amount;
    // What is left of a sum of the same links is binary noise, not money.
    if (std::abs(*sum) < 1e-9) documentAllocations_.erase(sum);
  }
  linksOfPayment_.erase(links);
}

// ---- Records written outside the state's operations ----------------------------------------

void AppProvider::followStoredRecords(const std::function<StoredRecords()>& write) {
  // All or nothing: a throw leaves nothing stored, and so nothing to follow.
  const StoredRecords stored = write();
  if (stored.parties.empty() && stored.items.empty()) return;
  Touched touched;
  touched.parties = QSet<qint64>(stored.parties.begin(), stored.parties.end());
  touched.items = QSet<qint64>(stored.items.begin(), stored.items.end());
  followWrite(touched, [](Touched& t) { t.wrote = true; });
}

namespace {

// What a merge writes beside its records: the company rows and the settings of the companies'
// images and store rules.
QStringList mergedSettingKeys(const std::vector<Business>& companies) {
  QStringList keys{QStringLiteral("company_logo_base64"), QStringLiteral("print_company_logo"),
                   QStringLiteral("signature_image_base64"), QStringLiteral("print_signature"),
                   QStringLiteral("print_signature_text")};
  for (const Business& company : companies) {
    const QString id = QString::number(company.id.value_or(0));
    keys << QStringLiteral("company_logo_base64_") + id << QStringLiteral("signature_image_base64_") + id
         << QStringLiteral("store_delivery_settings_") + id;
  }
  return keys;
}

std::vector<qint64> companyIdsOf(const std::vector<Business>& list) {
  std::vector<qint64> ids;
  for (const Business& b : list) ids.push_back(b.id.value_or(0));
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

// Beside the records, the merge writes the company rows, categories, godowns and some
// settings; all small, read again whole with them.
struct AppProvider::MergeRead {
  BooksChangeQuery query;
  BooksChanges changes;
  std::vector<Business> companies;
  Business current;
  std::vector<QString> categories;
  std::vector<Godown> godowns;
  std::vector<std::pair<QString, std::optional<QString>>> settings;
  // The cache's value of each of those settings when the read began: one the window writes
  // meanwhile keeps the window's value.
  QHash<QString, std::optional<QString>> cachedBefore;

  void read(BooksStore& store, const QString& owner) {
    companies = owner.isEmpty() ? store.getAllBusinesses() : store.getAllBusinesses(owner);
    current = store.getBusiness();
    categories = store.getAllCategories();
    godowns = store.getAllGodowns();
    settings.clear();
    for (const QString& key : mergedSettingKeys(companies)) settings.emplace_back(key, store.getSetting(key));
    changes = store.readChanges(query);
  }
};

void AppProvider::followCloudImport(std::function<void()> done) {
  const std::optional<SyncService::ImportWrites> writes = sync_.lastImportWrites();
  if (!writes || !store_.readsChanges() || !currentBusiness_ || currentBusiness_->id != writes->company) {
    loadAllData(true, std::move(done));
    return;
  }
  Touched touched;
  touched.documents = QSet<qint64>(writes->documents.begin(), writes->documents.end());
  touched.payments = QSet<qint64>(writes->payments.begin(), writes->payments.end());
  touched.parties = QSet<qint64>(writes->parties.begin(), writes->parties.end());
  touched.items = QSet<qint64>(writes->items.begin(), writes->items.end());
  // The merge writes the money rows of its documents and the accounts' balances.
  touched.money = true;
  touched.wrote = true;
  followMergeBeside(std::move(touched), 0, std::move(done));
}

void AppProvider::followMergeBeside(Touched touched, int attempt, std::function<void()> done) {
  // The records of a merge in a large company take the window a while to read: they are read
  // on a worker and taken at once, unless a write of the window changed the state meanwhile;
  // then they are read again, the last time here.
  constexpr int kReadsBeside = 3;
  auto read = std::make_shared<MergeRead>();
  try {
    // The documents as they were name the parties and items they moved.
    collectBefore(touched);
    // A load still reading read the books before the merge.
    ++loadGeneration_;
    read->query = changeQueryOf(touched);
    for (const QString& key : mergedSettingKeys(businesses_)) {
      const auto cached = settings_.constFind(key);
      read->cachedBefore.insert(key, cached == settings_.cend() ? std::nullopt : std::optional<QString>(*cached));
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error following the cloud's merge, reading the books again: "), error);
    loadAllData(true, std::move(done));
    return;
  }
  const int generation = loadGeneration_;
  const int bankGeneration = bankGeneration_;
  const QString owner = ownerAccountPhone();
  QPointer<AppProvider> self(this);
  auto take = [self, read, touched, attempt, generation, bankGeneration, done](std::exception_ptr failure) mutable {
    if (!self) return;
    AppProvider& state = *self;
    auto finished = [&done] {
      if (done) done();
    };
    if (failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& error) {
        debugLog(QStringLiteral("Error following the cloud's merge, reading the books again: "), error);
      } catch (...) {
      }
      state.loadAllData(true, std::move(done));
      return;
    }
    if (state.loadGeneration_ != generation || state.bankGeneration_ != bankGeneration) {
      // A full load reading now reads the merge too; its books are the answer.
      if (state.readingBooks_) {
        if (done) state.loadWaiters_.push_back(std::move(done));
        return;
      }
      state.followMergeBeside(std::move(touched), attempt + 1, std::move(done));
      return;
    }
    try {
      if (companyIdsOf(read->companies) != companyIdsOf(state.businesses_)) {
        // Companies came or went: that is the books of a company switch, read in full.
        state.loadAllData(true, std::move(done));
        return;
      }
      state.applyChanges(touched, read->query, std::move(read->changes), [&state, &read]() -> unsigned {
        state.businesses_ = std::move(read->companies);
        state.currentBusiness_ = std::move(read->current);
        state.categories_ = std::move(read->categories);
        state.godowns_ = std::move(read->godowns);
        for (auto& [key, value] : read->settings) {
          const auto before = read->cachedBefore.constFind(key);
          const auto now = state.settings_.constFind(key);
          const std::optional<QString> cached =
              now == state.settings_.cend() ? std::nullopt : std::optional<QString>(*now);
          // Written by the window while the merge was read.
          if (before != read->cachedBefore.cend() && *before != cached) continue;
          if (value) {
            state.settings_.insert(key, *value);
          } else {
            state.settings_.remove(key);
          }
        }
        return StateChange::companies | StateChange::categories | StateChange::godowns | StateChange::settings;
      });
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Error following the cloud's merge, reading the books again: "), error);
      state.loadAllData(true, std::move(done));
      return;
    }
    finished();
  };
  if (attempt >= kReadsBeside) {
    // Written over by the window every time: read here, where nothing can overtake the read.
    std::exception_ptr failure;
    try {
      read->read(store_, owner);
    } catch (...) {
      failure = std::current_exception();
    }
    take(failure);
    return;
  }
  store_.runBeside(this, [read, owner](BooksStore& store) { read->read(store, owner); }, std::move(take));
}
