#include "providers/database_books_store.h"

#include "core/database/db_helper.h"

#include <limits>

BooksChanges DatabaseBooksStore::readChanges(const BooksChangeQuery& query) {
  BooksChanges changes;
  changes.documents = db_.getInvoicesByIds(query.documents);
  changes.parties = db_.getPartiesByIds(query.parties);
  changes.items = db_.getItemsByIds(query.items);
  changes.paymentLinks = db_.getPaymentLinksOfPayments(query.payments);
  if (query.cashRowsAfter || !query.cashLinkedTo.empty()) {
    changes.cashRows = db_.getCashTransactionsLinkedOrAfter(query.cashLinkedTo, query.cashRowsAfter.value_or(
                                                                                    std::numeric_limits<qint64>::max()));
  }
  if (query.bankAccounts) changes.bankAccounts = db_.getAllBankAccounts();
  if (query.passbook) {
    changes.passbookRows = db_.getBankTransactionsLinkedOrAfter(*query.passbook, query.bankLinkedTo, query.bankRowsAfter);
  }
  return changes;
}
