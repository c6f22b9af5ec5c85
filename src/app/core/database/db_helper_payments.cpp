/*
 * Books payments received and payments made, together with their allocations to the documents they
 * settle. The four public methods fix the direction and pass through to createPayment or
 * updatePayment. Both do their work in one transaction: the invoices row comes first, since
 * allocations, cash row and attachments refer to its id. A BalanceChange gathers the documents and
 * parties touched along the way; it is settled before the commit and told of the commit only
 * afterwards.
 */
#include "core/database/db_helper.h"

#include "core/database/db_rows.h"
#include "core/database/document_attachments.h"
#include "core/database/document_numbers.h"
#include "core/database/party_balances.h"
#include "core/database/posting_rules.h"

#include <stdexcept>

using posting::idOf;
using posting::numberOr0;

namespace {

enum class Direction { in, out };

// The database layer books only cash for these payments; the application state writes the
// bank row of the account chosen in the editor.
void postCash(sql::Connection& db, const Invoice& payment, qint64 id, qint64 company, Direction direction) {
  // Written as a negated "greater than" so that an amount that is not a number is turned away too.
  if (!(payment.paidAmount > posting::kPaidThreshold) || !posting::paidInCash(payment.paymentMode)) return;
  const bool in = direction == Direction::in;
  // The amount is stored as it stands in both directions; the type alone tells the sign. 500
  // received under number 12 becomes a cash_in row described "PAYMENT-IN #12". linkedInvoiceId
  // ties the row to the payment it belongs to.
  db.execute(
      "INSERT INTO cash_transactions (type, amount, partyName, date, description, linkedInvoiceId, business_id) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {in ? "cash_in" : "cash_out", payment.paidAmount, payment.partyName.toStdString(), payment.date.toStdString(),
       (in ? "PAYMENT-IN #" : "PAYMENT-OUT #") + payment.invoiceNumber.toStdString(), id, company});
}

}  // namespace

qint64 DBHelper::createPayment(const Invoice& payment, const RowList& allocations, bool moneyIn) {
  sql::Connection& db = database();
  posting::ensurePaymentLinksTable(db);
  sql::Transaction transaction(db);
  const qint64 company = getActiveBusinessId(&db);
  document_numbers::refuseTakenNumber(db, company, payment);
  posting::BalanceChange balances(db);
  RowMap row = payment.toMap();
  row["business_id"] = company;
  posting::leaveIdentityToTheBooks(row);
  // Asking for the id adds a null entry where there was none; taking it out leaves the new key to
  // the database.
  if (row["id"].is_null()) row.erase("id");
  const qint64 id = db_rows::insert(db, "invoices", row);
  balances.watchNew(id);
  posting::applyAllocations(db, id, payment.date, allocations, company, balances);
  postCash(db, payment, id, company, moneyIn ? Direction::in : Direction::out);
  if (payment.attachments) document_attachments::keep(db, id, company, *payment.attachments);
  if (payment.partyId) balances.include(*payment.partyId);
  // Settling belongs inside the transaction, so that the recalculated balances are stored together
  // with the rows they come from.
  balances.settle();
  transaction.commit();
  balances.committed();
  return id;
}

// Edits by undoing the old postings and making new ones under the same id. Answers 0 when the old
// version has no id or its row is gone, and throws for a cancelled payment.
qint64 DBHelper::updatePayment(const Invoice& newVersion, const Invoice& oldVersion, const RowList& allocations,
                               bool moneyIn) {
  sql::Connection& db = database();
  posting::ensurePaymentLinksTable(db);
  if (!oldVersion.id) return 0;
  const qint64 id = *oldVersion.id;
  sql::Transaction transaction(db);
  const RowMap stored = db.queryOne("SELECT partyId, isCancelled, invoiceNumber, type FROM invoices WHERE id = ?", {id});
  if (stored.is_null()) return 0;
  if (numberOr0(stored["isCancelled"]) == 1) throw std::runtime_error(kCancelledEditMessage);
  const qint64 company = getActiveBusinessId(&db);
  // A receipt edited under its own number is never refused for it.
  const bool renumbered = !stored["invoiceNumber"].is_string() ||
                          stored["invoiceNumber"].get<std::string>() != newVersion.invoiceNumber.toStdString() ||
                          !stored["type"].is_string() ||
                          stored["type"].get<std::string>() != invoiceTypeName(newVersion.type).toStdString();
  if (renumbered) document_numbers::refuseTakenNumber(db, company, newVersion, id);

  posting::BalanceChange balances(db);
  balances.watch(id);
  // The old postings must go before the new ones are made: a cash receipt changed from 500 to 300
  // would otherwise count as 800 in the cash book.
  posting::undoAllocations(db, id, balances);
  posting::removeLinkedCashRows(db, id);
  posting::removeLinkedBankRows(db, id);

  RowMap row = newVersion.toMap();
  // The id of the stored row wins over whatever id the new version carries.
  row["id"] = id;
  row["business_id"] = company;
  posting::leaveIdentityToTheBooks(row);
  db_rows::updateById(db, "invoices", row, id);
  posting::applyAllocations(db, id, newVersion.date, allocations, company, balances);
  postCash(db, newVersion, id, company, moneyIn ? Direction::in : Direction::out);
  if (newVersion.attachments) document_attachments::keep(db, id, company, *newVersion.attachments);

  // Moving a payment from one party to another changes both balances. The stored party counts as
  // well, because the caller's old version may be stale. An unchanged party comes up several times
  // here, so include must bear repeats.
  for (const auto& party : {newVersion.partyId, idOf(stored["partyId"]), oldVersion.partyId}) {
    if (party) balances.include(*party);
  }
  balances.settle();
  transaction.commit();
  balances.committed();
  return id;
}

qint64 DBHelper::createPaymentInWithLinks(const Invoice& payment, const RowList& allocations) {
  return createPayment(payment, allocations, true);
}

qint64 DBHelper::createPaymentOutWithLinks(const Invoice& payment, const RowList& allocations) {
  return createPayment(payment, allocations, false);
}

qint64 DBHelper::updatePaymentInWithLinks(const Invoice& newVersion, const Invoice& oldVersion,
                                          const RowList& allocations) {
  return updatePayment(newVersion, oldVersion, allocations, true);
}

qint64 DBHelper::updatePaymentOutWithLinks(const Invoice& newVersion, const Invoice& oldVersion,
                                           const RowList& allocations) {
  return updatePayment(newVersion, oldVersion, allocations, false);
}
