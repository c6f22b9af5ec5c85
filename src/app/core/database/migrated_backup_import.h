#pragma once

#include "core/database/backup_migrated_data.h"
#include "models/row_map.h"
#include "core/database/sqlite.h"

#include <functional>

// Writes a parsed backup into the active company, replacing its items, parties and
// documents by the imported ones where the backup holds any. One transaction. No stock,
// balance, cash or bank postings are made for the imported documents.
class MigratedBackupImport {
 public:
  // Takes away the bank rows linked to one replaced document, giving their amounts back to
  // their accounts as a deletion of that document does. Runs inside the import.
  using BankRowRemoval = std::function<void(sql::Connection& db, long long invoiceId)>;

  // `activeBusinessId` is the company the import writes into. Without `removeBankRows`
  // the replaced documents' bank rows stay in their passbooks but lose the link to them.
  MigratedBackupImport(sql::Connection& db, long long activeBusinessId, BankRowRemoval removeBankRows = {})
      : db_(db), target_(activeBusinessId), removeBankRows_(std::move(removeBankRows)) {}

  // Answers the result map (`success`, `businessName`, the four counts, `message`).
  RowMap importBackupMigratedData(const BackupMigratedData& data);

 private:
  sql::Connection& db_;
  long long target_;
  BankRowRemoval removeBankRows_;
};
