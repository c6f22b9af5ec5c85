#include "providers/database_books_store.h"

#include "core/database/db_helper.h"
#include "core/database/sqlite.h"
#include "core/utils/run_on_worker.h"
#include "models/map_reader.h"

#include <limits>
#include <memory>

BooksChanges DatabaseBooksStore::readChanges(const BooksChangeQuery& query) {
  BooksChanges changes;
  // One company for every read of the change.
  const qint64 company = db_.getActiveBusinessId();
  changes.documents = db_.getInvoicesByIds(query.documents, company, query.linesHeld);
  changes.parties = db_.getPartiesByIds(query.parties, company);
  changes.items = db_.getItemsByIds(query.items, company);
  if (!query.itemStock.empty()) {
    std::string marks;
    for (size_t i = 0; i < query.itemStock.size(); ++i) marks += i == 0 ? "?" : ", ?";
    // Found by id, the company checked on the row: through the company's index each item would
    // cost a second look-up.
    sql::Statement stmt = db_.database().prepareCached("SELECT id, stockQuantity FROM items WHERE +business_id = ? AND id IN (" +
                                                       marks + ")");
    std::vector<RowMap> params{RowMap(company)};
    for (const qint64 id : query.itemStock) params.emplace_back(id);
    stmt.bindAll(params);
    map_read::StatementRow row(stmt);
    // Read by the rule a whole item is read by, so the stock is the one a full load would hold.
    while (row.next()) {
      if (const auto id = map_read::integer(row, "id"))
        changes.itemStock.emplace_back(*id, map_read::number(row, "stockQuantity").value_or(0));
    }
  }
  changes.paymentLinks = db_.getPaymentLinksOfPayments(query.payments);
  if (query.cashRowsAfter || !query.cashLinkedTo.empty()) {
    changes.cashRows = db_.getCashTransactionsLinkedOrAfter(
        query.cashLinkedTo, query.cashRowsAfter.value_or(std::numeric_limits<qint64>::max()), company);
  }
  if (query.bankAccounts) changes.bankAccounts = db_.getAllBankAccounts(company);
  if (query.passbook) {
    changes.passbookRows = db_.getBankTransactionsLinkedOrAfter(*query.passbook, query.bankLinkedTo, query.bankRowsAfter);
  }
  return changes;
}

void DatabaseBooksStore::runBeside(QObject* context, std::function<void(BooksStore&)> work,
                                   std::function<void(std::exception_ptr)> done) {
  std::shared_ptr<DBHelper> twin;
  try {
    twin = db_.beside();
  } catch (...) {
    if (done) done(std::current_exception());
    return;
  }
  zelk::runOnWorker<std::exception_ptr>(
      context,
      [twin, work = std::move(work)]() -> std::exception_ptr {
        try {
          DatabaseBooksStore store(*twin);
          work(store);
          return nullptr;
        } catch (...) {
          return std::current_exception();
        }
      },
      std::move(done));
}
