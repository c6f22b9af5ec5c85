/*
 * Names bank accounts for the payment editors and finds them again from a name, an id or no choice
 * at all. accountNamed builds paymentAccountName for the listed accounts in turn, so an entry made
 * by one leads back through the other, with looser matches tried afterwards. Nothing is kept
 * between calls: the caller passes the account list, and lookups return a copy or none.
 */
#include "core/billing/payment_accounts.h"

#include <algorithm>

namespace billing {

namespace {

// A second match ends the search with none, so an ambiguous name is not settled by list order.
template <typename Match>
std::optional<BankAccount> onlyOne(const std::vector<BankAccount>& accounts, Match match) {
  std::optional<BankAccount> found;
  for (const BankAccount& account : accounts) {
    if (!match(account)) continue;
    if (found) return std::nullopt;
    found = account;
  }
  return found;
}

}  // namespace

bool paidIntoBank(PaymentMode mode) {
  return mode == PaymentMode::upi || mode == PaymentMode::bankTransfer || mode == PaymentMode::cheque;
}

namespace {

QString ownName(const BankAccount& account) {
  return account.accountDisplayName.isEmpty() ? account.bankName : account.accountDisplayName;
}

}  // namespace

QString paymentAccountName(const BankAccount& account, const std::vector<BankAccount>& accounts) {
  const QString name = ownName(account);
  const bool shared = std::any_of(accounts.begin(), accounts.end(), [&](const BankAccount& other) {
    // The account may be a copy from outside the list, so its address alone can't identify it; a
    // matching id also counts. Otherwise it would seem to share its name with itself and gain a
    // needless number.
    const bool itself = &other == &account || (account.id && other.id == account.id);
    return !itself && ownName(other) == name;
  });
  const QString number = account.accountNumber.value_or(QString());
  if (!shared || number.isEmpty()) return name;
  return name + QStringLiteral(" (") + number + ')';
}

QString paymentAccountLabel(const BankAccount& account) {
  if (account.bankName.isEmpty() || account.bankName == account.accountDisplayName) return account.accountDisplayName;
  return account.accountDisplayName + QStringLiteral(" (") + account.bankName + ')';
}

std::optional<BankAccount> accountNamed(const QString& name, const std::vector<BankAccount>& accounts) {
  if (name.isEmpty()) return std::nullopt;
  for (const BankAccount& account : accounts) {
    // Two accounts displayed as "Main" with numbers 11 and 22 are entered as "Main (11)" and "Main
    // (22)". Plain "Main" then matches neither here, and the display-name step below finds two and
    // gives none.
    if (paymentAccountName(account, accounts) == name) return account;
  }
  if (auto byDisplay = onlyOne(accounts, [&name](const BankAccount& a) { return a.accountDisplayName == name; }))
    return byDisplay;
  return onlyOne(accounts, [&name](const BankAccount& a) { return a.bankName == name; });
}

std::optional<BankAccount> accountWithId(std::optional<qint64> id, const std::vector<BankAccount>& accounts) {
  if (!id) return std::nullopt;
  for (const BankAccount& account : accounts) {
    if (account.id == id) return account;
  }
  return std::nullopt;
}

std::optional<BankAccount> keptOrDefaultAccount(const std::optional<BankAccount>& chosen,
                                                const std::vector<BankAccount>& accounts) {
  if (chosen) {
    // Returns the list's account rather than `chosen`, so later changes to it come through. A
    // chosen account without an id, or one gone from the list, falls to the default.
    if (auto kept = accountWithId(chosen->id, accounts)) return kept;
  }
  return defaultPaymentAccount(accounts);
}

std::optional<BankAccount> defaultPaymentAccount(const std::vector<BankAccount>& accounts) {
  for (const BankAccount& account : accounts) {
    if (account.printDetailsInInvoice) return account;
  }
  // front() on an empty vector is undefined, so this check must come first.
  if (accounts.empty()) return std::nullopt;
  return accounts.front();
}

}  // namespace billing
