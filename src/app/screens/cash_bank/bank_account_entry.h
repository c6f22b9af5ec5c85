#pragma once

#include "models/bank_account.h"

#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// What the add and edit dialogs collect, as typed.
struct BankAccountEntry {
  QString displayName, bankName, accountNumber, ifscCode, branchName, upiId, openingBalance;
};

// The key the company's list keeps one account per: the account number ignoring case, else
// the display name ignoring case.
QString bankAccountKey(const QString& accountNumber, const QString& displayName);

// Why the entry cannot be stored, or none. `editedId` is the account being edited (none for a
// new one): an entry may not repeat another account's key, or the store would keep it out of
// the list.
std::optional<QString> bankAccountEntryProblem(const BankAccountEntry& entry, const std::vector<BankAccount>& accounts,
                                               std::optional<qint64> editedId);

// A new account from the entry: trimmed texts, the display name as the bank name when that
// is empty, both balances the opening balance (0 when unreadable), printed on invoices.
BankAccount newBankAccount(const BankAccountEntry& entry, const QString& createdAt);
// The stored account with the entry's texts and opening balance (the stored one when
// unreadable); id, balance, as-of date, print switch and creation time kept.
BankAccount editedBankAccount(const BankAccountEntry& entry, const BankAccount& stored);
// The edit dialog's start values; the opening balance with two decimals.
BankAccountEntry entryOf(const BankAccount& account);

}  // namespace zelk
