#pragma once

#include "core/database/sqlite.h"

#include <QtGlobal>

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;

// A party's balance is its opening balance plus what each of its live documents contributes
// (posting::partyBalanceChange). Deriving it again from every document of the party on each
// posting made the party's history the cost of every bill, so a posting instead moves the
// stored balance by the difference its writes made to the contributions of the documents they
// touched. That is only sound while the stored balance is known to equal the sum: the book
// below remembers, per party, the balance and opening balance it last wrote, and forgets
// everything as soon as documents or allocations change in any way a posting did not
// account for (another statement on this connection, another connection, a rollback).
// A posting nested in a larger transaction teaches it nothing, since that transaction may
// still be undone. A party it does not know, or whose row no longer holds what it wrote, is
// derived in full.
namespace posting {

// The balance rounded to millionths: sums of bills in paise must not leave a settled party
// owing 1e-17 because of the order in which the additions were made.
double roundedBalance(double balance);

// The balance of the party derived from all its documents and allocations, stored and
// returned; 0 and nothing written when the party has no row.
double recalculatePartyBalance(sql::Connection& db, qint64 partyId);

class BalanceChange;

// Which stored balances of the posting connection are known to equal their derivation.
class PartyBalanceBook {
 public:
  // The one book of the process; it follows the connection that posts.
  static PartyBalanceBook& shared();
  PartyBalanceBook(const PartyBalanceBook&) = delete;
  PartyBalanceBook& operator=(const PartyBalanceBook&) = delete;

  // The connection is going away (or its file is replaced): nothing is known any more.
  void detach();

 private:
  friend class BalanceChange;
  struct Known {
    double balance = 0;
    double opening = 0;
  };

  PartyBalanceBook() = default;
  // Watches `db` from now on; a connection other than the one watched starts from nothing.
  void attach(sql::Connection& db);
  void forgetAll() { known_.clear(); }
  static void rowChanged(void* book, int op, const char* database, const char* table, long long rowid);
  static void rolledBack(void* book);

  sqlite3* handle_ = nullptr;
  std::int64_t dataVersion_ = -1;
  std::unordered_map<qint64, Known> known_;
  BalanceChange* active_ = nullptr;  // the posting whose own writes the hooks see
};

// One posting's effect on the balances of the parties it touches. Created inside the
// posting's transaction before its first write; every document whose row or allocations the
// posting changes is watched before that change, a new document right after its insert.
class BalanceChange {
 public:
  explicit BalanceChange(sql::Connection& db, PartyBalanceBook& book = PartyBalanceBook::shared());
  ~BalanceChange();
  BalanceChange(const BalanceChange&) = delete;
  BalanceChange& operator=(const BalanceChange&) = delete;

  // Before the document's row or the allocations it made change; later calls keep the first.
  void watch(qint64 documentId);
  // A document the posting has just inserted: it contributed nothing before.
  void watchNew(qint64 documentId);
  // A party whose balance is brought current even if no watched document of it changed.
  void include(qint64 partyId) { parties_.insert(partyId); }
  // Brings the stored balance of every touched party current, incrementally where the book
  // knows the party and in full otherwise. Called once, after the posting's last write.
  void settle();
  // After the posting's transaction committed: the book learns the balances written.
  void committed();

 private:
  friend class PartyBalanceBook;
  struct Share {
    std::optional<qint64> party;
    double amount = 0;
  };
  Share shareOf(qint64 documentId);
  void documentRowChanged(qint64 documentId);

  sql::Connection& db_;
  PartyBalanceBook& book_;
  std::map<qint64, Share> before_;
  std::set<qint64> parties_;
  std::unordered_map<qint64, PartyBalanceBook::Known> written_;
  bool unaccounted_ = false;  // a change the watches did not cover: derive in full
  bool settled_ = false;
};

}  // namespace posting
