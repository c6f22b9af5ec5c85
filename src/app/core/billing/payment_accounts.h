#pragma once

#include "models/bank_account.h"
#include "models/invoice.h"

#include <QString>

#include <optional>
#include <vector>

// Which of the company's bank accounts a bill's money goes into, as both bill editors offer it.
namespace billing {

// The money of a payment by this mode goes into a bank account.
bool paidIntoBank(PaymentMode mode);

// How the editors name an account in their payment types: its display name (its bank's name when
// it has none), followed by its number in parentheses while another account shares that name,
// so that every account has an entry of its own.
QString paymentAccountName(const BankAccount& account, const std::vector<BankAccount>& accounts);
// How the account choice beside the payment type shows it, as the counter does:
// "HDFC Current (HDFC)", the display name alone when the bank's name is the same.
QString paymentAccountLabel(const BankAccount& account);

// The account `name` stands for: the one whose entry name it is, else the only account with
// that display name, else the only one with that bank name (bills stored before named the bank);
// none otherwise.
std::optional<BankAccount> accountNamed(const QString& name, const std::vector<BankAccount>& accounts);
std::optional<BankAccount> accountWithId(std::optional<qint64> id, const std::vector<BankAccount>& accounts);
// `chosen` as the company has it now, else `defaultPaymentAccount`.
std::optional<BankAccount> keptOrDefaultAccount(const std::optional<BankAccount>& chosen,
                                                const std::vector<BankAccount>& accounts);
// The account a new bank, UPI or cheque payment starts on: the first whose details print on
// invoices, else the first; none without accounts. It is shown beside the payment type, where
// the user changes it.
std::optional<BankAccount> defaultPaymentAccount(const std::vector<BankAccount>& accounts);

}  // namespace billing
