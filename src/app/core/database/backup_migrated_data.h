#pragma once

#include "models/bank_account.h"
#include "models/business.h"
#include "models/invoice.h"
#include "models/item.h"
#include "models/party.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The records read from a backup of an earlier version or of another accounting product.
// Items, parties and documents carry the ids of the backup's own numbering (lines refer to
// those item ids, documents to those party ids), or no id at all.
struct BackupMigratedData {
  std::optional<Business> business;  // parsed without an owner phone
  QStringList categories;
  std::vector<Item> items;
  std::vector<Party> parties;
  std::vector<Invoice> invoices;  // each with its lines
  std::vector<BankAccount> bankAccounts;
};
