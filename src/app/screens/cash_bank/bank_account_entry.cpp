/*
 * Converts between the texts typed in the bank account form and a BankAccount, and decides whether
 * an entry may be stored. The duplicate check compares keys made by bankAccountKey() for the entry
 * and for the accounts in the list, so both sides go through the same trimming and lower-casing.
 */
#include "screens/cash_bank/bank_account_entry.h"

#include "screens/cash_bank/cash_bank_format.h"

namespace zelk {

// The number " AB12 " gives "#ab12", while an empty number with the name "Main" gives "main". The
// "#" keeps an account number "123" apart from an account that is merely named "123".
QString bankAccountKey(const QString& accountNumber, const QString& displayName) {
  const QString number = accountNumber.trimmed().toLower();
  return number.isEmpty() ? displayName.trimmed().toLower() : QStringLiteral("#") + number;
}

std::optional<QString> bankAccountEntryProblem(const BankAccountEntry& entry, const std::vector<BankAccount>& accounts,
                                               std::optional<qint64> editedId) {
  if (entry.displayName.trimmed().isEmpty()) return QStringLiteral("Please enter Account Display Name");
  const QString key = bankAccountKey(entry.accountNumber, entry.displayName);
  for (const BankAccount& other : accounts) {
    if (editedId && other.id == editedId) continue;
    if (bankAccountKey(other.accountNumber.value_or(QString()), other.accountDisplayName) != key) continue;
    // The key comes from the display name only when the number is blank, so this test tells which
    // text to name in the message.
    return entry.accountNumber.trimmed().isEmpty()
               ? QStringLiteral("A bank account with this name already exists.")
               : QStringLiteral("A bank account with this account number already exists.");
  }
  return std::nullopt;
}

BankAccount newBankAccount(const BankAccountEntry& entry, const QString& createdAt) {
  BankAccount account;
  account.accountDisplayName = entry.displayName.trimmed();
  const QString bank = entry.bankName.trimmed();
  account.bankName = bank.isEmpty() ? account.accountDisplayName : bank;
  account.accountNumber = entry.accountNumber.trimmed();
  account.ifscCode = entry.ifscCode.trimmed();
  account.upiId = entry.upiId.trimmed();
  account.branchName = entry.branchName.trimmed();
  account.openingBalance = cash_bank::amountOrZero(entry.openingBalance);
  account.currentBalance = account.openingBalance;
  account.asOfDate.reset();
  account.printDetailsInInvoice = true;
  account.createdAt = createdAt;
  return account;
}

BankAccount editedBankAccount(const BankAccountEntry& entry, const BankAccount& stored) {
  const QString name = entry.displayName.trimmed();
  const QString bank = entry.bankName.trimmed();
  BankAccount::Changes changes;
  changes.accountNumber = entry.accountNumber.trimmed();
  changes.ifscCode = entry.ifscCode.trimmed();
  changes.upiId = entry.upiId.trimmed();
  changes.branchName = entry.branchName.trimmed();
  // readAmount() gives nothing for unreadable text, where amountOrZero() would give 0 and
  // overwrite the stored opening balance.
  return stored.copyWith(name, bank.isEmpty() ? name : bank,
                         cash_bank::readAmount(entry.openingBalance).value_or(stored.openingBalance), changes);
}

BankAccountEntry entryOf(const BankAccount& account) {
  // The values follow the declared order of BankAccountEntry, in which the branch comes before the
  // UPI ID. An opening balance of 1500 becomes "1500.00".
  return {account.accountDisplayName,
          account.bankName,
          account.accountNumber.value_or(QString()),
          account.ifscCode.value_or(QString()),
          account.branchName.value_or(QString()),
          account.upiId.value_or(QString()),
          QString::number(account.openingBalance, 'f', 2)};
}

}  // namespace zelk
