/*
 * Makes a report fixture company the only company of an in-memory store, under the store's active
 * id, so that a state loaded afterwards reads it.
 */
#pragma once

#include "app/providers/memory_books_store.h"
#include "app/services/report_fixtures.h"

namespace zelk::test {

// The report fixture company as the books a state loads.
inline void storeCompany(MemoryBooksStore& store, const fixture::Company& company) {
  Business business = company.business;
  business.id = store.activeId;
  store.companies = {business};
  BooksSnapshot& books = store.books[store.activeId];
  books.parties = company.parties;
  books.items = company.items;
  books.invoices.assign(company.documents.begin(), company.documents.end());
  books.bankAccounts = company.bankAccounts;
  books.loanAccounts = company.loanAccounts;
  books.cashBalance = company.cashBalance;
  // Needs at least one bank account: all transactions go under the first one's id, or under 1 when
  // it has none.
  store.passbooks[company.bankAccounts.front().id.value_or(1)] = company.bankTransactions;
}

}  // namespace zelk::test
