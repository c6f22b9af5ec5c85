/*
 * Converts bank accounts to and from row maps, makes edited copies and defines when two accounts
 * are equal. Equality and hashing pick the same key, the id or else the display name, so accounts
 * can sit in hashed containers; a change to one needs the same change in the other.
 */
#include "models/bank_account.h"

#include "models/map_reader.h"

using namespace map_read;

BankAccount BankAccount::fromMap(const RowMap& map) {
  BankAccount a;
  a.id = integer(map, "id");
  a.accountDisplayName = text(map, "accountDisplayName").value_or(QString());
  a.bankName = text(map, "bankName").value_or(QString());
  a.accountNumber = text(map, "accountNumber");
  a.ifscCode = text(map, "ifscCode");
  a.upiId = text(map, "upiId");
  a.branchName = text(map, "branchName");
  a.openingBalance = number(map, "openingBalance").value_or(0);
  a.currentBalance = number(map, "currentBalance").value_or(0);
  a.asOfDate = text(map, "asOfDate");
  // A row without the key counts as 1 and so prints the details; a stored 1 gives true and any
  // other number, such as 0 or 2, gives false.
  a.printDetailsInInvoice = integer(map, "printDetailsInInvoice").value_or(1) == 1;
  a.createdAt = text(map, "createdAt").value_or(QString());
  return a;
}

RowMap BankAccount::toMap() const {
  RowMap m = RowMap::object();
  // The key is written even when the account has no id yet, unlike in BackupLog::toMap.
  m["id"] = value(id);
  m["accountDisplayName"] = value(accountDisplayName);
  m["bankName"] = value(bankName);
  m["accountNumber"] = value(accountNumber);
  m["ifscCode"] = value(ifscCode);
  m["upiId"] = value(upiId);
  m["branchName"] = value(branchName);
  m["openingBalance"] = openingBalance;
  m["currentBalance"] = currentBalance;
  m["asOfDate"] = value(asOfDate);
  m["printDetailsInInvoice"] = printDetailsInInvoice ? 1 : 0;
  m["createdAt"] = value(createdAt);
  return m;
}

BankAccount BankAccount::copyWith(const QString& newDisplayName, const QString& newBankName,
                                  double newOpeningBalance, const Changes& c) const {
  // Starting from a full copy is what carries over the fields that neither the parameters nor
  // Changes name.
  BankAccount a = *this;
  a.accountDisplayName = newDisplayName;
  a.bankName = newBankName;
  a.openingBalance = newOpeningBalance;
  a.accountNumber = c.accountNumber.applyTo(accountNumber);
  a.ifscCode = c.ifscCode.applyTo(ifscCode);
  a.upiId = c.upiId.applyTo(upiId);
  a.branchName = c.branchName.applyTo(branchName);
  return a;
}

BankAccount BankAccount::copyWith(const QString& newDisplayName, const QString& newBankName,
                                  double newOpeningBalance) const {
  return copyWith(newDisplayName, newBankName, newOpeningBalance, Changes{});
}

bool BankAccount::operator==(const BankAccount& other) const {
  if (this == &other) return true;
  // Comparing the optionals covers the mixed case: id 5 against no id is unequal, while 5 against
  // 5 is equal even if the names differ.
  if (id || other.id) return id == other.id;
  return accountDisplayName == other.accountDisplayName;
}

// Has to follow the choice made in operator==, since equal accounts must give equal hashes.
size_t qHash(const BankAccount& account, size_t seed) noexcept {
  if (account.id) return qHash(*account.id, seed);
  return qHash(account.accountDisplayName, seed);
}
