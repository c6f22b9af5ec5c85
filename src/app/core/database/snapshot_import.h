#pragma once

#include "models/row_map.h"
#include "core/database/sqlite.h"

#include <map>
#include <optional>
#include <set>
#include <string>

// Merges the company list of a cloud snapshot into the local books: finds or creates each
// company, inserts new and updates matching records, and chooses the active company. One
// transaction. It deletes only placeholder companies at the end and the documents that
// another PC deleted without having seen a later change of them.
class SnapshotImport {
 public:
  // What a merge wrote into one company's books, by local id: what a copy of the books held
  // in memory must read again to be what the books are.
  struct CompanyWrites {
    // Documents written (new ones, those whose later copy was taken, those deleted and those
    // whose payments were deleted), with their lines and the cash and bank rows made for them.
    std::set<long long> documents;
    // Of those, the payments: their allocations were written again.
    std::set<long long> payments;
    // Parties and items whose rows differ after the merge (balances derived again included).
    std::set<long long> parties;
    std::set<long long> items;
  };
  using Writes = std::map<long long, CompanyWrites>;

  explicit SnapshotImport(sql::Connection& db) : db_(db) {}

  // `companies` is the snapshot's list of company entries. Answers the result map
  // (`success`, counts, `message`).
  RowMap importMultiCompanySnapshot(const RowMap& companies, const std::optional<std::string>& ownerPhone);
  // After an import that succeeded: what it wrote, by company id.
  const Writes& writes() const { return writes_; }

  // Local companies at which an unmatched snapshot company finds no room.
  static constexpr int kCompanyLimit = 5;
  // Levels of nesting a snapshot may have, its company list being the first; a real one
  // needs fewer than ten.
  static constexpr int kMaxDepth = 32;

 private:
  sql::Connection& db_;
  Writes writes_;
};
