#pragma once

#include "models/row_map.h"
#include "core/database/sqlite.h"

#include <optional>
#include <string>

// Merges the company list of a cloud snapshot into the local books: finds or creates each
// company, inserts new and updates matching records, and chooses the active company. One
// transaction; never deletes a local record except placeholder companies at the end.
class SnapshotImport {
 public:
  explicit SnapshotImport(sql::Connection& db) : db_(db) {}

  // `companies` is the snapshot's list of company entries. Answers the result map
  // (`success`, counts, `message`).
  RowMap importMultiCompanySnapshot(const RowMap& companies, const std::optional<std::string>& ownerPhone);

  // Local companies at which an unmatched snapshot company finds no room.
  static constexpr int kCompanyLimit = 5;
  // Levels of nesting a snapshot may have, its company list being the first; a real one
  // needs fewer than ten.
  static constexpr int kMaxDepth = 32;

 private:
  sql::Connection& db_;
};
