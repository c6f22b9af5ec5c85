/*
 * Posts documents, payments, bank, cash and loyalty entries through the store's DBHelper. Single
 * postings are passed straight on, while a payment and its bank row are wrapped in one outer
 * transaction, so both are stored or neither. inOneTransaction offers the same guarantee for a
 * caller's own sequence of calls. The two loyalty sums at the end query the ledger directly and
 * split its rows into earned and redeemed points by type and by the opening words of the notes.
 */
#include "providers/database_books_store.h"

#include "core/database/db_helper.h"
#include "core/database/sqlite.h"

#include <algorithm>

// The store's own transactions nest inside this one as savepoints.
void DatabaseBooksStore::inOneTransaction(const std::function<void()>& work) {
  // Opened before work runs and committed only after it returns. If work throws, the commit is
  // skipped and the transaction object undoes everything on its way out of scope, while the
  // exception reaches the caller.
  sql::Transaction transaction(db_.database());
  work();
  transaction.commit();
}

qint64 DatabaseBooksStore::createInvoice(const Invoice& invoice) { return db_.createInvoice(invoice); }
qint64 DatabaseBooksStore::createInvoiceKeepingLines(const Invoice& invoice,
                                                     std::optional<std::vector<InvoiceItem>>& lines) {
  // Collected in a local first, so a posting that throws leaves the caller's lines untouched.
  std::vector<InvoiceItem> stored;
  const qint64 id = db_.createInvoice(invoice, &stored);
  lines = std::move(stored);
  return id;
}
qint64 DatabaseBooksStore::updateInvoiceWithReversal(const Invoice& newVersion, const Invoice& oldVersion) {
  return db_.updateInvoiceWithReversal(newVersion, oldVersion);
}
void DatabaseBooksStore::deleteInvoice(qint64 id) { db_.deleteInvoice(id); }
void DatabaseBooksStore::cancelInvoice(qint64 id) { db_.cancelInvoice(id); }

// The posting and the bank row share one outer transaction: the posting's own transaction
// nests as a savepoint, so a refused bank row takes the payment back with it.
qint64 DatabaseBooksStore::createPaymentWithLinks(bool moneyIn, const Invoice& payment, const RowList& allocations,
                                                  const std::optional<BankTransaction>& bankEntry) {
  sql::Transaction transaction(db_.database());
  // The id is needed before the bank row can be written, which fixes the order of the two steps.
  const qint64 id = moneyIn ? db_.createPaymentInWithLinks(payment, allocations)
                            : db_.createPaymentOutWithLinks(payment, allocations);
  if (bankEntry) {
    // Copied because the caller's entry is const. Whatever linkedInvoiceId it came with is
    // replaced by the id of the payment just posted, so callers need not fill it in.
    BankTransaction entry = *bankEntry;
    entry.linkedInvoiceId = id;
    db_.insertBankTransaction(entry);
  }
  transaction.commit();
  return id;
}

qint64 DatabaseBooksStore::updatePaymentWithLinks(bool moneyIn, const Invoice& newVersion, const Invoice& oldVersion,
                                                  const RowList& allocations,
                                                  const std::optional<BankTransaction>& bankEntry) {
  sql::Transaction transaction(db_.database());
  const qint64 id = moneyIn ? db_.updatePaymentInWithLinks(newVersion, oldVersion, allocations)
                            : db_.updatePaymentOutWithLinks(newVersion, oldVersion, allocations);
  // An id of 0 means there is no payment to link to, so the bank row is left out; the transaction
  // is still committed and the caller sees the 0.
  if (bankEntry && id != 0) {
    BankTransaction entry = *bankEntry;
    entry.linkedInvoiceId = id;
    db_.insertBankTransaction(entry);
  }
  transaction.commit();
  return id;
}

qint64 DatabaseBooksStore::insertBankAccount(const BankAccount& account) { return db_.insertBankAccount(account); }
void DatabaseBooksStore::updateBankAccount(const BankAccount& account) { db_.updateBankAccount(account); }
void DatabaseBooksStore::deleteBankAccount(qint64 id) { db_.deleteBankAccount(id); }
double DatabaseBooksStore::syncBankTransactionsFromInvoices(qint64 accountId) {
  return db_.syncBankTransactionsFromInvoices(accountId);
}
void DatabaseBooksStore::transferBetweenBanks(const QString& date, qint64 fromAccountId, const QString& notes,
                                              qint64 toAccountId, double amount) {
  db_.transferBetweenBanks(date, fromAccountId, notes, toAccountId, amount);
}
void DatabaseBooksStore::depositCashToBank(qint64 accountId, const QString& date, const QString& notes, double amount) {
  db_.depositCashToBank(accountId, date, notes, amount);
}
void DatabaseBooksStore::withdrawCashFromBank(qint64 accountId, const QString& date, const QString& notes,
                                              double amount) {
  db_.withdrawCashFromBank(accountId, date, notes, amount);
}
void DatabaseBooksStore::insertCashTransaction(const QString& date, const QString& description,
                                               const QString& partyName, const QString& type, double amount) {
  db_.insertCashTransaction(date, description, partyName, type, amount);
}
void DatabaseBooksStore::insertCheque(const Cheque& cheque) { db_.insertCheque(cheque); }
void DatabaseBooksStore::updateChequeStatus(qint64 id, ChequeStatus status) { db_.updateChequeStatus(id, status); }
void DatabaseBooksStore::insertLoanAccount(const LoanAccount& loan) { db_.insertLoanAccount(loan); }
void DatabaseBooksStore::recordLoanPayment(qint64 loanId, double amount) { db_.recordLoanPayment(loanId, amount); }

void DatabaseBooksStore::recordLoyaltyTransaction(const LoyaltyEntry& entry) {
  // The helper takes the fields one by one, with several texts and numbers side by side; check the
  // order here when LoyaltyEntry or the helper's signature changes.
  db_.recordLoyaltyTransaction(entry.date, entry.notes, entry.partyId, entry.partyName, entry.type, entry.amount,
                               entry.points, entry.invoiceId, entry.invoiceNumber);
}
void DatabaseBooksStore::updatePartyLoyaltyPoints(qint64 partyId, double points) {
  db_.updatePartyLoyaltyPoints(partyId, points);
}
void DatabaseBooksStore::adjustPartyLoyalty(const LoyaltyEntry& entry, double newBalance) {
  // newBalance and entry.points are separate values: the balance goes to the party's points,
  // second in the list, and the entry's points go last. The entry's type and invoice fields are
  // not passed on.
  db_.adjustPartyLoyaltyPoints(entry.partyId, newBalance, entry.date, entry.notes, entry.partyName, entry.amount,
                               entry.points);
}
// Sums every row of this invoice and party that is neither a redemption nor the give-back of one.
// Rows of +50 earned, -10 adjusted and -20 redeemed give 40.
double DatabaseBooksStore::loyaltyPointsEarnedBy(qint64 invoiceId, qint64 partyId) {
  // COALESCE on the notes matters: NULL NOT LIKE yields NULL in SQL, which would drop earned rows
  // that have no notes. The notes prefix must match the text stored with give-backs, here and in
  // loyaltyPointsRedeemedBy, or a give-back would be counted as earned.
  const RowMap row = db_.database().queryOne(
      "SELECT COALESCE(SUM(points), 0) AS points FROM loyalty_transactions "
      "WHERE invoiceId = ? AND partyId = ? AND type <> 'redeemed' AND COALESCE(notes, '') NOT LIKE 'Redeemed points given back%'",
      {invoiceId, partyId});
  // The sum may arrive as an integer or a real; is_number accepts both. With no matching rows the
  // query itself already answers 0.
  return row.is_object() && row["points"].is_number() ? row["points"].get<double>() : 0.0;
}

// The counterpart of loyaltyPointsEarnedBy: it counts the rows which that sum leaves out, with
// give-backs taken only from rows of type 'adjusted'.
double DatabaseBooksStore::loyaltyPointsRedeemedBy(qint64 invoiceId, qint64 partyId) {
  // Redemptions are stored as negative points, their give-backs as positive adjustments.
  const RowMap row = db_.database().queryOne(
      "SELECT COALESCE(SUM(points), 0) AS points FROM loyalty_transactions WHERE invoiceId = ? AND partyId = ? AND "
      "(type = 'redeemed' OR (type = 'adjusted' AND notes LIKE 'Redeemed points given back%'))",
      {invoiceId, partyId});
  // For example, -50 redeemed and +20 given back leave a net of -30, so 30 points still count as
  // redeemed.
  const double net = row.is_object() && row["points"].is_number() ? row["points"].get<double>() : 0.0;
  // Turns the sign so callers get a positive figure, and stops at zero: a net of +5, more given
  // back than redeemed, answers 0 rather than -5.
  return std::max(0.0, -net);
}
