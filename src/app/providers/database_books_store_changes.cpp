#include "providers/database_books_store.h"

#include "core/database/db_helper.h"

#include <limits>

BooksChanges DatabaseBooksStore::readChanges(const BooksChangeQuery& query) {
  BooksChanges changes;
  // One company for every read of the change.
  const qint64 company = db_.getActiveBusinessId();
  changes.documents = db_.getInvoicesByIds(query.documents, company);
  changes.parties = db_.getPartiesByIds(query.parties, company);
  changes.items = db_.getItemsByIds(query.items, company);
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
