/*
 * Keeps parties.currentBalance equal to the opening balance plus the shares of the party's live
 * documents, without summing them all on each posting. A BalanceChange records each document's
 * share before the posting writes, and settle() applies the difference after the last write.
 * PartyBalanceBook says which stored balances may be moved that way; SQLite's hooks empty it when
 * documents or links change outside a posting. The order is construct, watch, write, settle,
 * commit, committed().
 */
#include "core/database/party_balances.h"

#include "core/database/posting_rules.h"
#include "models/invoice.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace posting {

namespace {

// What one document row adds to its party's balance; a type text that names no kind adds
// nothing, as a cancelled document does.
double shareOfRow(const RowMap& doc) {
  const QString typeText = doc["type"].is_string() ? QString::fromStdString(doc["type"].get<std::string>()) : QString();
  const InvoiceType type = invoiceTypeFromName(typeText);
  // The name is turned back into text and compared because the lookup yields some type even for a
  // text it does not know; without this check such a row would count as that type.
  if (invoiceTypeName(type) != typeText) return 0;
  return partyBalanceChange(type, false, numberOr0(doc["balanceDue"]), numberOr0(doc["paidAmount"]),
                            numberOr0(doc["allocated"]));
}

// Expects the outer query to call invoices `i`. Without links the sum is NULL, which numberOr0
// reads as 0.
constexpr const char* kAllocatedColumn =
    "(SELECT SUM(pl.amount) FROM payment_links pl WHERE pl.paymentInvoiceId = i.id AND pl.amount > 0) AS allocated";

std::int64_t dataVersion(sql::Connection& db) {
  // SQLite changes this number when another connection commits to the file, not for this
  // connection's own commits, so the book's own postings do not invalidate it.
  return db.queryOne("PRAGMA data_version")["data_version"].get<std::int64_t>();
}

}  // namespace

double roundedBalance(double balance) {
  const double rounded = std::round(balance * 1e6) / 1e6;
  return rounded == 0 ? 0.0 : rounded;  // never a negative zero
}

// With an opening balance of 100, a sale with 500 due and a receipt of 300 of which 200 is
// allocated, the result is 100 + 500 - 100 = 500.
double recalculatePartyBalance(sql::Connection& db, qint64 partyId) {
  const RowMap party = db.queryOne("SELECT openingBalance FROM parties WHERE id = ?", {partyId});
  if (party.is_null()) return 0;
  double balance = numberOr0(party["openingBalance"]);
  // Only the party's own payments' allocations matter, so they are summed per document here
  // rather than over the whole allocation table.
  const RowList documents = db.query(std::string("SELECT i.type, i.paidAmount, i.balanceDue, ") + kAllocatedColumn +
                                         " FROM invoices i WHERE i.partyId = ? AND (i.isCancelled = 0 OR "
                                         "i.isCancelled IS NULL)",
                                     {partyId});
  for (const auto& doc : documents) balance += shareOfRow(doc);
  balance = roundedBalance(balance);
  db.execute("UPDATE parties SET currentBalance = ? WHERE id = ?", {balance, partyId});
  return balance;
}

// ---- The book ----------------------------------------------------------------------------

PartyBalanceBook& PartyBalanceBook::shared() {
  // Never destroyed: the connection it may still watch can outlive any order of static
  // destruction.
  static auto* book = new PartyBalanceBook;
  return *book;
}

void PartyBalanceBook::detach() {
  if (handle_) {
    // The hooks hold a pointer to this book, so they are taken off while the connection is still
    // open; call this before closing it.
    sqlite3_update_hook(handle_, nullptr, nullptr);
    sqlite3_rollback_hook(handle_, nullptr, nullptr);
  }
  handle_ = nullptr;
  known_.clear();
}

void PartyBalanceBook::attach(sql::Connection& db) {
  if (db.handle() != handle_) {
    detach();
    handle_ = db.handle();
    sqlite3_update_hook(handle_, &PartyBalanceBook::rowChanged, this);
    sqlite3_rollback_hook(handle_, &PartyBalanceBook::rolledBack, this);
    dataVersion_ = dataVersion(db);
    return;
  }
  // Another connection's commit may have changed documents behind the book's back.
  const std::int64_t version = dataVersion(db);
  if (version != dataVersion_) forgetAll();
  dataVersion_ = version;
}

// SQLite calls this in the middle of a statement, when the connection must not be used, so it only
// marks state in memory and leaves queries to settle().
void PartyBalanceBook::rowChanged(void* self, int op, const char*, const char* table, long long rowid) {
  auto* book = static_cast<PartyBalanceBook*>(self);
  const bool documents = std::strcmp(table, "invoices") == 0;
  if (!documents && std::strcmp(table, "payment_links") != 0) return;
  if (!book->active_) {
    book->forgetAll();
    return;
  }
  // Allocations are covered by watching the payments they belong to before they change.
  if (documents) {
    // The empty entry also covers later updates of the same new row within this posting, which
    // would otherwise count as unwatched.
    if (op == SQLITE_INSERT && !book->active_->before_.count(rowid)) {
      book->active_->before_[rowid] = {};  // nothing before; watchNew() confirms it
      return;
    }
    if (!book->active_->before_.count(rowid)) book->active_->unaccounted_ = true;
  }
}

void PartyBalanceBook::rolledBack(void* self) { static_cast<PartyBalanceBook*>(self)->forgetAll(); }

// ---- One posting -------------------------------------------------------------------------

BalanceChange::BalanceChange(sql::Connection& db, PartyBalanceBook& book) : db_(db), book_(book) {
  book_.attach(db_);
  book_.active_ = this;
}

BalanceChange::~BalanceChange() {
  if (book_.active_ == this) book_.active_ = nullptr;
}

// A cancelled document keeps its party with an amount of 0, so cancelling a sale with 500 due
// moves the party by -500. A missing row has no party and moves nobody.
BalanceChange::Share BalanceChange::shareOf(qint64 documentId) {
  const RowMap doc = db_.queryOne(std::string("SELECT i.partyId, i.type, i.paidAmount, i.balanceDue, i.isCancelled, ") +
                                      kAllocatedColumn + " FROM invoices i WHERE i.id = ?",
                                  {documentId});
  if (doc.is_null()) return {};
  Share share;
  share.party = idOf(doc["partyId"]);
  if (numberOr0(doc["isCancelled"]) == 0) share.amount = shareOfRow(doc);
  return share;
}

void BalanceChange::watch(qint64 documentId) {
  if (!before_.count(documentId)) before_[documentId] = shareOf(documentId);
}

void BalanceChange::watchNew(qint64 documentId) { before_.try_emplace(documentId); }

void BalanceChange::settle() {
  settled_ = true;
  std::map<qint64, double> moves;
  // Before is subtracted and after added, each for its own party: a bill of 500 edited to 300
  // moves its party by -200, while one handed from party 1 to party 2 moves them by -500 and +500.
  for (const auto& [id, before] : before_) {
    const Share after = shareOf(id);
    if (before.party) {
      parties_.insert(*before.party);
      moves[*before.party] -= before.amount;
    }
    if (after.party) {
      parties_.insert(*after.party);
      moves[*after.party] += after.amount;
    }
  }
  // Comes before the loop, so that every touched party fails the lookup below and is derived in
  // full.
  if (unaccounted_) book_.forgetAll();
  for (const qint64 party : parties_) {
    const RowMap row = db_.queryOne("SELECT currentBalance, openingBalance FROM parties WHERE id = ?", {party});
    if (row.is_null()) continue;
    const double opening = numberOr0(row["openingBalance"]);
    const auto known = book_.known_.find(party);
    // Exact comparison of doubles is meant here: the row must hold the very value the book wrote.
    // A balance or opening balance edited elsewhere fails it and leads to the full sum.
    const bool current = known != book_.known_.end() && row["currentBalance"].is_number() &&
                         row["currentBalance"].get<double>() == known->second.balance &&
                         opening == known->second.opening;
    double balance = 0;
    if (current) {
      balance = known->second.balance;
      const double move = moves[party];
      if (move != 0) {
        balance = roundedBalance(balance + move);
        db_.execute("UPDATE parties SET currentBalance = ? WHERE id = ?", {balance, party});
      }
    } else {
      balance = recalculatePartyBalance(db_, party);
    }
    written_[party] = {balance, opening};
  }
  // From here on, a write to invoices or payment_links counts as outside the posting and empties
  // the book.
  book_.active_ = nullptr;
}

void BalanceChange::committed() {
  if (!settled_) return;
  // Inside a still open outer transaction the written balances may yet be undone, so the touched
  // parties are dropped, not learned; their next posting derives them in full.
  if (unaccounted_ || db_.inTransaction()) {
    for (const auto& entry : written_) book_.known_.erase(entry.first);
    return;
  }
  for (const auto& [party, known] : written_) book_.known_[party] = known;
}

}  // namespace posting
