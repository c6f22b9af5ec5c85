/*
 * Checks the plain functions behind the cash and bank page: choosing a view from a title,
 * formatting and reading amounts, building and searching rows, and turning typed entries into
 * records. No database, state or window is involved; each test passes in hand-built records and,
 * where one is needed, a fixed time. Many tests run a table of cases and print the failing input.
 * Two small builders supply accounts and bank transactions with only the fields the tests need.
 */
#include "screens/cash_bank/bank_account_entry.h"
#include "screens/cash_bank/bank_account_rows.h"
#include "screens/cash_bank/cash_bank_format.h"
#include "screens/cash_bank/cash_bank_view_choice.h"
#include "screens/cash_bank/cash_ledger_rows.h"
#include "screens/cash_bank/cheque_rows.h"
#include "screens/cash_bank/loan_rows.h"
#include "screens/cash_bank/passbook_rows.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Without a number argument the account holds an empty number rather than none. The opening
// balance keeps its default, so tests that need one set it themselves.
BankAccount account(qint64 id, const QString& name, const QString& bank, double balance,
                    const QString& number = QString(), const QString& branch = QString()) {
  BankAccount a;
  a.id = id;
  a.accountDisplayName = name;
  a.bankName = bank;
  a.currentBalance = balance;
  a.accountNumber = number;
  a.branchName = branch;
  return a;
}

// The party is set even when it is empty; tests that need it absent reset it. Date, notes and
// reference are left for the test to fill in.
BankTransaction tx(qint64 id, BankTxType type, const QString& party, double amount) {
  BankTransaction t;
  t.id = id;
  t.type = type;
  t.partyName = party;
  t.amount = amount;
  return t;
}

TEST(CashBankViewChoice, TitlesPickTheirView) {
  // Matching ignores case and looks for words inside the title. "Cash and loan" shows that cash is
  // decided before loan, and a title that matches nothing, even an empty one, falls back to the
  // bank accounts.
  const std::pair<const char*, CashBankView> cases[] = {
      {"Bank Accounts", CashBankView::bankAccounts}, {"Cash In Hand", CashBankView::cashInHand},
      {"Cash-In-Hand", CashBankView::cashInHand},    {"cash in hand", CashBankView::cashInHand},
      {"Cash and loan", CashBankView::cashInHand},   {"Cheques", CashBankView::cheques},
      {"Loan Accounts", CashBankView::loanAccounts}, {"", CashBankView::bankAccounts},
      {"Anything", CashBankView::bankAccounts},
  };
  for (const auto& [title, view] : cases) EXPECT_EQ(cashBankViewFor(QString::fromLatin1(title)), view) << title;
}

TEST(CashBankFormat, AmountsReadStrictlyAndShowInIndianGroups) {
  // Indian grouping keeps the last three digits together and splits the rest in pairs: 23,45,678.
  EXPECT_EQ(cash_bank::amountText(2345678.5), QStringLiteral("23,45,678.50"));
  EXPECT_EQ(cash_bank::rupeeText(-500), QStringLiteral("₹ -500.00"));
  // The form that searches compare with has no grouping and one decimal for a whole number, so it
  // differs from the text on screen.
  EXPECT_EQ(cash_bank::searchNumber(1500), QStringLiteral("1500.0"));
  // Surrounding spaces and grouping commas are accepted. "nan" and "inf" count as unreadable
  // although common number parsers take them, so neither can get into a balance.
  const std::pair<const char*, double> typed[] = {{"500", 500}, {" 12.5 ", 12.5}, {"-5", -5}, {"abc", 0},
                                                  {"", 0},      {"1,500", 1500},  {"nan", 0}, {"inf", 0}};
  for (const auto& [text, value] : typed) EXPECT_EQ(cash_bank::amountOrZero(QString::fromLatin1(text)), value) << text;
  // The whole text must be a number; a leading "12" is not enough. Here the result is empty,
  // whereas amountOrZero() would turn it into 0.
  EXPECT_FALSE(cash_bank::readAmount(QStringLiteral("12x")));
}

TEST(BankAccountRows, SecondLineAndSearch) {
  const std::vector<BankAccount> accounts{account(1, "HDFC", "HDFC", 1500),
                                          account(2, "Main", "SBI", -2500, "", "Fort"),
                                          account(3, "Cash box", "Axis", 0, "", "")};
  const auto rows = bankAccountRows(accounts);
  // A bank name equal to the display name is not repeated, and with no branch either the line
  // stays empty.
  EXPECT_EQ(rows[0].secondLine, QString());
  EXPECT_EQ(rows[1].secondLine, QStringLiteral("SBI | Fort"));
  // An empty branch also drops the separator.
  EXPECT_EQ(rows[2].secondLine, QStringLiteral("Axis"));
  struct Case {
    const char* query;
    std::vector<qint64> ids;
  };
  // The query is matched as typed, apart from case. "1,500" finds nothing because the balance is
  // searched as "1500.0", " main" fails on its leading space, and "0.0" is found in 1500.0,
  // -2500.0 and 0.0 alike.
  const Case cases[] = {{"", {1, 2, 3}}, {"1500", {1}}, {"1,500", {}}, {"-2500", {2}},    {"sbi", {2}},
                        {"MAIN", {2}},   {" main", {}}, {"a", {2, 3}}, {"0.0", {1, 2, 3}}};
  for (const Case& c : cases) {
    std::vector<qint64> found;
    for (const auto& row : rows)
      if (AccountSearch{QString::fromLatin1(c.query)}.accepts(row)) found.push_back(row.id);
    EXPECT_EQ(found, c.ids) << c.query;
  }
}

TEST(BankAccountRows, TheSelectedAccountStaysDisplayedWhileTheSearchHidesIt) {
  const std::vector<BankAccount> accounts{account(1, "HDFC", "HDFC", 10), account(2, "Main", "SBI", 20)};
  // The selected account wins even though "main" does not match it. With no selection the first
  // match is shown, and with no match the result is null.
  EXPECT_EQ(displayedAccount(accounts, accounts[0], AccountSearch{"main"})->id, 1);
  EXPECT_EQ(displayedAccount(accounts, std::nullopt, AccountSearch{"main"})->id, 2);
  EXPECT_EQ(displayedAccount(accounts, std::nullopt, AccountSearch{"none"}), nullptr);
  // The list's figures win over the state's older copy of the same account.
  BankAccount stale = accounts[1];
  stale.currentBalance = 0;
  EXPECT_EQ(displayedAccount(accounts, stale, AccountSearch{})->currentBalance, 20);
}

TEST(PassbookRows, KindsDirectionsNamesAndSearch) {
  BankTransaction notesOnly = tx(5, BankTxType::expense, QString(), 30);
  // With no party at all, the notes give the row its name.
  notesOnly.partyName.reset();
  notesOnly.notes = QStringLiteral("Rent");
  // Here the party is present but empty and there are no notes, so the name becomes "-".
  BankTransaction bare = tx(6, BankTxType::adjustment, QString(), 1);
  const auto rows = passbookRows(
      {tx(1, BankTxType::sale, "Ramesh", 1500), tx(2, BankTxType::transferIn, "Transfer from A", 500),
       tx(3, BankTxType::transferOut, "Transfer to B", 200), tx(4, BankTxType::withdraw, "ATM", 99), notesOnly, bare});
  EXPECT_EQ(bankTxTypeLabel(rows[0].type), QStringLiteral("Sale"));
  EXPECT_EQ(passbookAmountText(rows[0]), QStringLiteral("+ ₹ 1,500.00"));
  EXPECT_EQ(passbookAmountText(rows[2]), QStringLiteral("- ₹ 200.00"));
  EXPECT_EQ(rows[4].name, QStringLiteral("Rent"));
  EXPECT_EQ(rows[5].name, QStringLiteral("-"));
  // Sale and incoming transfer add money; the adjustment counts as money out, like the transfer
  // out, the withdrawal and the expense.
  const bool directions[] = {true, true, false, false, false, false};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].moneyIn, directions[i]) << i;
  struct Case {
    const char* query;
    std::vector<qint64> ids;
  };
  // "500" is found inside 1500 as well as in 500, while "1,500" finds nothing although the row
  // shows that comma. "expense" matches by the kind of row, since neither the name nor the notes
  // of row 5 contain it.
  const Case cases[] = {{"transfer", {2, 3}}, {"500", {1, 2}}, {"1,500", {}}, {"RAMESH", {1}}, {"expense", {5}}};
  for (const Case& c : cases) {
    std::vector<qint64> found;
    for (const auto& row : rows)
      if (PassbookSearch{QString::fromLatin1(c.query)}.accepts(row)) found.push_back(row.id);
    EXPECT_EQ(found, c.ids) << c.query;
  }
}

TEST(PassbookRows, DetailLinesShowReferenceAndNotesOnlyWhenPresent) {
  BankTransaction t = tx(1, BankTxType::deposit, "Cash Deposit", 2000);
  t.date = QStringLiteral("14/12/2026, 03:15 PM");
  // Present but empty notes still get a "Notes: " line; only absent notes, as after the reset
  // below, leave it out. The amount has no sign here, unlike in passbookAmountText().
  t.notes = QString();
  EXPECT_EQ(passbookDetailLines(passbookRows({t}).front()),
            QStringList(
                {"Party / Description: Cash Deposit", "Date: 14/12/2026, 03:15 PM", "Amount: ₹ 2,000.00", "Notes: "}));
  t.partyName.reset();
  t.notes.reset();
  t.referenceNumber = QStringLiteral("INV-7");
  EXPECT_EQ(
      passbookDetailLines(passbookRows({t}).front()),
      QStringList({"Party / Description: -", "Date: 14/12/2026, 03:15 PM", "Amount: ₹ 2,000.00", "Reference: INV-7"}));
}

TEST(CashLedgerRows, TypesDecideTheDirection) {
  // An empty type counts as money in, which is also how the second row below, stored without a
  // type, is read.
  const std::pair<const char*, bool> types[] = {
      {"cash_in", true},         {"", true},          {"sale", true},          {"payment_in", true},
      {"bank_withdrawal", true}, {"cash_out", false}, {"bank_deposit", false}, {"expense", false}};
  for (const auto& [type, in] : types) EXPECT_EQ(cashTypeAddsMoney(QString::fromLatin1(type)), in) << type;
  // The second record lacks a type, a date and a description: its date shows as "-", its note
  // comes from the party name, and its whole-number amount is read like a decimal one.
  RowList stored{{{"id", 2}, {"type", "cash_out"}, {"amount", 200.0}, {"date", "2026-12-14"}, {"description", "Tea"}},
                 {{"id", 1}, {"amount", 5}, {"partyName", "Cash Added"}}};
  const auto rows = cashLedgerRows(stored);
  EXPECT_EQ(rows[0].date, QStringLiteral("14/12/2026")) << "one date form on screen";
  EXPECT_EQ(rows[0].note, QStringLiteral("Tea"));
  EXPECT_FALSE(rows[0].inflow);
  EXPECT_EQ(rows[1].date, QStringLiteral("-"));
  EXPECT_EQ(rows[1].note, QStringLiteral("Cash Added"));
  EXPECT_TRUE(rows[1].inflow);
  EXPECT_EQ(rows[1].amount, 5);
}

TEST(ChequeRows, TabsDatesAndTheNewCheque) {
  // The four flags follow the tabs in enum order. The first tab takes every status, deposited
  // cheques appear nowhere else, and cancelled ones share the last tab with bounced ones.
  const std::pair<ChequeStatus, std::vector<bool>> tabs[] = {{ChequeStatus::pending, {true, true, false, false}},
                                                             {ChequeStatus::deposited, {true, false, false, false}},
                                                             {ChequeStatus::cleared, {true, false, true, false}},
                                                             {ChequeStatus::bounced, {true, false, false, true}},
                                                             {ChequeStatus::cancelled, {true, false, false, true}}};
  for (const auto& [status, shown] : tabs)
    for (int t = 0; t < 4; ++t) EXPECT_EQ(chequeTabAccepts(static_cast<ChequeTab>(t), status), shown[t]) << t;

  const QDateTime now(QDate(2026, 12, 14), QTime(15, 15, 2));
  // The number is trimmed but kept as text, so its leading zeros survive. A blank bank becomes
  // "Bank", and both dates come from the time passed in.
  const auto cheque = chequeFromEntry({true, " 000123 ", "Ramesh", "  ", "2345678.5"}, now);
  ASSERT_TRUE(cheque);
  EXPECT_EQ(cheque->chequeNumber, QStringLiteral("000123"));
  EXPECT_EQ(cheque->type, ChequeType::issued);
  EXPECT_EQ(cheque->bankName, QStringLiteral("Bank"));
  EXPECT_EQ(cheque->issueDate, QStringLiteral("2026-12-14"));
  // The first 19 characters run up to the seconds, so the check does not depend on any fraction
  // after them.
  EXPECT_EQ(cheque->createdAt.left(19), QStringLiteral("2026-12-14T15:15:02"));
  EXPECT_EQ(cheque->status, ChequeStatus::pending);
  const ChequeRow row = chequeRows({*cheque}).front();
  // The dash stands for the second date, which a new cheque does not have yet.
  EXPECT_EQ(chequeDatesText(row), QStringLiteral("14/12/2026 / -"));
  EXPECT_EQ(chequeCardDateText(row), QStringLiteral("Date: 14/12/2026"));
  // In turn: no number, a blank party, and an amount that is zero, negative or unreadable. Each
  // gives an empty result instead of a cheque.
  for (const ChequeEntry& refused : {ChequeEntry{false, "", "R", "B", "5"}, ChequeEntry{false, "1", " ", "B", "5"},
                                     ChequeEntry{false, "1", "R", "B", "0"}, ChequeEntry{false, "1", "R", "B", "-5"},
                                     ChequeEntry{false, "1", "R", "B", "abc"}})
    EXPECT_FALSE(chequeFromEntry(refused, now));
}

TEST(LoanRows, TheNewLoanAndItsPartyLine) {
  const QDateTime now(QDate(2026, 12, 14), QTime(15, 15));
  const auto loan = loanFromEntry({false, " Car loan ", "HDFC", "50000", "12"}, now);
  ASSERT_TRUE(loan);
  EXPECT_EQ(loan->accountName, QStringLiteral("Car loan"));
  // The whole loan is outstanding at the start, so the balance equals the typed amount.
  EXPECT_EQ(loan->currentBalance, 50000);
  EXPECT_EQ(loan->termMonths, 12);
  EXPECT_EQ(loan->startDate, QStringLiteral("2026-12-14"));
  EXPECT_EQ(loanPartyLine(loanRows({*loan}).front()), QStringLiteral("Party: HDFC | Interest: 12.0%"));
  // Unreadable interest becomes 0 and the loan is still made, whereas an unreadable amount refuses
  // it, as in the last case below.
  EXPECT_EQ(loanFromEntry({true, "L", "P", "10", "x"}, now)->interestRate, 0);
  EXPECT_EQ(loanPartyLine(loanRows({*loanFromEntry({true, "L", "P", "10", "8.5"}, now)}).front()),
            QStringLiteral("Party: P | Interest: 8.5%"));
  for (const LoanEntry& refused : {LoanEntry{false, "", "P", "10", "0"}, LoanEntry{false, "L", "", "10", "0"},
                                   LoanEntry{false, "L", "P", "0", "0"}, LoanEntry{false, "L", "P", "abc", "0"}})
    EXPECT_FALSE(loanFromEntry(refused, now));
}

TEST(BankAccountEntry, ANewAccountFromOnlyADisplayName) {
  const BankAccount a =
      newBankAccount({"  Main ", "", "", "", "", "", "abc"}, QStringLiteral("2026-12-14T15:15:00.000"));
  EXPECT_EQ(a.accountDisplayName, QStringLiteral("Main"));
  // An empty bank name takes the trimmed display name.
  EXPECT_EQ(a.bankName, QStringLiteral("Main"));
  EXPECT_EQ(a.accountNumber, QString());
  EXPECT_EQ(a.branchName, QString());
  // An unreadable opening balance counts as 0 for a new account, as there is no stored figure to
  // keep.
  EXPECT_EQ(a.openingBalance, 0);
  EXPECT_EQ(a.currentBalance, 0);
  // The creation time passed in does not become the as-of date.
  EXPECT_FALSE(a.asOfDate);
  EXPECT_TRUE(a.printDetailsInInvoice);
  // A negative opening balance is accepted, and the current balance starts from it.
  EXPECT_EQ(newBankAccount({"M", "", "", "", "", "", "-250.5"}, {}).currentBalance, -250.5);
}

TEST(BankAccountEntry, AnEditKeepsTheStoredOpeningBalanceWhenUnreadable) {
  BankAccount stored = account(4, "Main", "SBI", 3000, "111");
  stored.openingBalance = 1000;
  stored.printDetailsInInvoice = false;
  stored.asOfDate = QStringLiteral("2026-04-01");
  BankAccountEntry entry = entryOf(stored);
  // The form gets the amount without grouping commas.
  EXPECT_EQ(entry.openingBalance, QStringLiteral("1000.00"));
  entry.openingBalance = QStringLiteral("oops");
  entry.bankName = QString();
  const BankAccount edited = editedBankAccount(entry, stored);
  // "oops" cannot be read, so the stored 1000 stays and the current balance of 3000 has nothing to
  // move by.
  EXPECT_EQ(edited.openingBalance, 1000);
  // Clearing the bank name falls back to the display name, not to the stored "SBI".
  EXPECT_EQ(edited.bankName, QStringLiteral("Main"));
  EXPECT_EQ(edited.id, 4);
  EXPECT_EQ(edited.currentBalance, 3000);
  // The print setting and the as-of date must come through the edit as they were stored.
  EXPECT_FALSE(edited.printDetailsInInvoice);
  EXPECT_EQ(edited.asOfDate, QStringLiteral("2026-04-01"));
}

TEST(BankAccountEntry, AnEntryThatRepeatsAnotherAccountsKeyIsRefused) {
  const std::vector<BankAccount> accounts{account(1, "Primary Bank Account", "Primary Bank", 0),
                                          account(2, "HDFC Current", "HDFC", 0, "50100ABC")};
  const QString number = QStringLiteral("A bank account with this account number already exists.");
  const QString name = QStringLiteral("A bank account with this name already exists.");
  struct Case {
    BankAccountEntry entry;
    // The id of the account being edited, which is left out of the comparison; empty when a new
    // account is added.
    std::optional<qint64> edited;
    std::optional<QString> problem;
  };
  // An entry with an account number is compared by number, and one without by name, both trimmed
  // and without regard to case. That is why "HDFC Current" passes with number 999, while account 2
  // may not take the name of account 1 once its number is blank.
  const Case cases[] = {
      {{" ", "", "", "", "", "", ""}, std::nullopt, QStringLiteral("Please enter Account Display Name")},
      {{"primary bank account ", "", "", "", "", "", ""}, std::nullopt, name},
      {{"Other", "", " 50100abc", "", "", "", ""}, std::nullopt, number},
      {{"HDFC Current", "", "999", "", "", "", ""}, std::nullopt, std::nullopt},  // another number: another key
      {{"HDFC Renamed", "", "50100ABC", "", "", "", ""}, 2, std::nullopt},        // its own key
      {{"Primary Bank Account", "", "", "", "", "", ""}, 2, name},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bankAccountEntryProblem(c.entry, accounts, c.edited), c.problem) << c.entry.displayName.toStdString();
}

}  // namespace
}  // namespace zelk
