#include "core/database/db_helper.h"

#include "core/database/db_rows.h"
#include "core/database/deleted_documents.h"
#include "core/database/document_attachments.h"
#include "core/database/document_numbers.h"
#include "core/database/party_balances.h"
#include "core/database/posting_rules.h"

#include <algorithm>
#include <stdexcept>

using posting::idOf;
using posting::numberOr0;

namespace {

struct StoredDocument {
  qint64 id = 0;
  InvoiceType type = InvoiceType::sale;
  std::optional<qint64> partyId;
  qint64 company = 0;
  bool cancelled = false;
  QString number;
};

std::optional<StoredDocument> readStored(sql::Connection& db, qint64 id) {
  const RowMap row =
      db.queryOne("SELECT id, type, partyId, business_id, isCancelled, invoiceNumber FROM invoices WHERE id = ?", {id});
  if (row.is_null()) return std::nullopt;
  StoredDocument doc;
  doc.id = id;
  doc.type = invoiceTypeFromName(row["type"].is_string() ? QString::fromStdString(row["type"].get<std::string>())
                                                         : QString());
  doc.partyId = idOf(row["partyId"]);
  doc.company = idOf(row["business_id"]).value_or(0);
  doc.cancelled = numberOr0(row["isCancelled"]) == 1;
  if (row["invoiceNumber"].is_string()) doc.number = QString::fromStdString(row["invoiceNumber"].get<std::string>());
  return doc;
}

// The stock and the cash and bank rows of a live document; the party follows from the
// recalculation that ends every posting.
void undoPostings(sql::Connection& db, const StoredDocument& doc) {
  posting::moveStoredLines(db, doc.id, doc.type, doc.company, -1);
  posting::removeLinkedCashRows(db, doc.id);
  posting::removeLinkedBankRows(db, doc.id);
}

// Allocations in which the document is the payment are given back to the documents they
// settled; allocations in which it is the settled document simply go, so the payments that
// made them count that money as unallocated again.
void dropAllocations(sql::Connection& db, qint64 id, posting::BalanceChange& balances) {
  posting::undoAllocations(db, id, balances);
  for (const auto& link : db.query("SELECT paymentInvoiceId FROM payment_links WHERE salesInvoiceId = ?", {id})) {
    if (const auto payment = idOf(link["paymentInvoiceId"])) balances.watch(*payment);
  }
  db.execute("DELETE FROM payment_links WHERE salesInvoiceId = ?", {id});
}

RowMap documentRow(const Invoice& invoice, qint64 company) {
  RowMap row = invoice.toMap();
  row["business_id"] = company;
  posting::leaveIdentityToTheBooks(row);
  return row;
}

}  // namespace

const char* const DBHelper::kCancelledEditMessage = "A cancelled document cannot be edited.";

qint64 DBHelper::createInvoice(const Invoice& invoice, std::vector<InvoiceItem>* storedLines) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction transaction(db);
  document_numbers::refuseTakenNumber(db, company, invoice);
  posting::BalanceChange balances(db);
  RowMap row = documentRow(invoice, company);
  if (row["id"].is_null()) row.erase("id");
  const qint64 id = db_rows::insert(db, "invoices", row);
  balances.watchNew(id);
  posting::insertLines(db, invoice, id, company, storedLines);
  posting::postMoney(db, invoice, id, company, invoice.paidAmount);
  if (invoice.attachments) document_attachments::keep(db, id, company, *invoice.attachments);
  if (invoice.partyId) balances.include(*invoice.partyId);
  balances.settle();
  transaction.commit();
  balances.committed();
  return id;
}

double DBHelper::recalculatePartyBalance(qint64 partyId, sql::Connection& db) {
  return posting::recalculatePartyBalance(db, partyId);
}

qint64 DBHelper::updateInvoiceWithReversal(const Invoice& newVersion, const Invoice& oldVersion) {
  if (!oldVersion.id) return 0;
  const qint64 id = *oldVersion.id;
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction transaction(db);
  // What is undone is what the books hold, not the caller's copy, which may be stale.
  const auto stored = readStored(db, id);
  if (!stored) return 0;
  if (stored->cancelled) throw std::runtime_error(kCancelledEditMessage);
  // An edit that keeps its number and kind is never refused for it, even where books merged
  // from another PC brought a second document with that number.
  if (newVersion.invoiceNumber != stored->number || newVersion.type != stored->type)
    document_numbers::refuseTakenNumber(db, company, newVersion, id);
  posting::BalanceChange balances(db);
  balances.watch(id);
  // Money the edit still takes by bank without naming an account stays where it was booked.
  const std::optional<qint64> heldAccount = posting::linkedBankAccount(db, id);
  undoPostings(db, *stored);

  RowMap row = documentRow(newVersion, company);
  row["id"] = id;
  db_rows::updateById(db, "invoices", row, id);
  db.execute("DELETE FROM invoice_items WHERE invoiceId = ?", {id});
  posting::insertLines(db, newVersion, id, company);
  // Money that payments settled on this document is booked on those payments' own cash and
  // bank rows; only the rest was paid with the document itself.
  posting::postMoney(db, newVersion, id, company, newVersion.paidAmount - posting::allocatedTo(db, id), heldAccount);
  if (newVersion.attachments) document_attachments::keep(db, id, company, *newVersion.attachments);

  for (const auto& party : {newVersion.partyId, stored->partyId, oldVersion.partyId}) {
    if (party) balances.include(*party);
  }
  balances.settle();
  transaction.commit();
  balances.committed();
  return id;
}

int DBHelper::cancelInvoice(qint64 id) {
  sql::Connection& db = database();
  posting::ensurePaymentLinksTable(db);
  sql::Transaction transaction(db);
  const auto stored = readStored(db, id);
  if (!stored || stored->cancelled) return 0;
  posting::BalanceChange balances(db);
  balances.watch(id);
  undoPostings(db, *stored);
  dropAllocations(db, id, balances);
  const int changed = db.execute("UPDATE invoices SET isCancelled = 1, balanceDue = 0 WHERE id = ?", {id});
  if (stored->partyId) balances.include(*stored->partyId);
  balances.settle();
  transaction.commit();
  balances.committed();
  return changed;
}

int DBHelper::deleteInvoice(qint64 id) {
  sql::Connection& db = database();
  posting::ensurePaymentLinksTable(db);
  sql::Transaction transaction(db);
  const auto stored = readStored(db, id);
  posting::BalanceChange balances(db);
  balances.watch(id);
  // A cancelled document gave everything back when it was cancelled.
  if (stored && !stored->cancelled) undoPostings(db, *stored);
  db.execute("DELETE FROM invoice_items WHERE invoiceId = ?", {id});
  dropAllocations(db, id, balances);
  // So that the other PCs' copies go too, instead of coming back at the next merge.
  deleted_documents::note(db, id);
  const int deleted = db.execute("DELETE FROM invoices WHERE id = ?", {id});
  if (stored && stored->partyId) balances.include(*stored->partyId);
  balances.settle();
  transaction.commit();
  balances.committed();
  return deleted;
}
