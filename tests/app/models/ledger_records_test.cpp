/*
 * Checks how the ledger records turn a stored row into an object and back. The tests read a RowMap
 * through fromMap, then look at single fields, at the map that toMap gives, or at the
 * RecordReadError a wrong kind of value raises. Other tests cover copyWith and the agreement of
 * equality with hashing. Many of them walk a table of cases and name the current one with
 * SCOPED_TRACE, so a failure inside a loop tells which row caused it. The tests share no changing
 * state and can run in any order.
 */
#include "models/backup_log.h"
#include "models/bank_account.h"
#include "models/bank_transaction.h"
#include "models/cheque.h"
#include "models/financial_year.h"
#include "models/godown.h"
#include "models/loan_account.h"
#include "models/record_read_error.h"
#include "models/stock_transfer.h"
#include "models/user_activity.h"
#include "models/zelk_notification.h"

#include "app/models/record_test_support.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Each instantiation has the same plain signature whatever the record type, so the case table
// below can hold them as function pointers.
template <class Record>
RowMap roundTrip(const RowMap& row) {
  return Record::fromMap(row).toMap();
}

// The rows list their keys in the order toMap must write them, so moving a key in a record's toMap
// fails here even when its value is right. The null notes of Cheque and StockTransfer must come
// back as a null under their key, not as a missing key.
TEST(LedgerRecordMaps, RoundTripInTheStoredKeyOrder) {
  struct Case {
    const char* record;
    RowMap row;
    RowMap (*trip)(const RowMap&);
  };
  const Case cases[] = {
      {"BankAccount",
       {{"id", 2}, {"accountDisplayName", "HDFC Current"}, {"bankName", "HDFC"}, {"accountNumber", "5010"},
        {"ifscCode", "HDFC0001"}, {"upiId", "shop@hdfc"}, {"branchName", "CP"}, {"openingBalance", 1000},
        {"currentBalance", 1500.5}, {"asOfDate", "2024-04-01"}, {"printDetailsInInvoice", 0},
        {"createdAt", "2024-04-01T10:00:00.000"}},
       roundTrip<BankAccount>},
      {"BankTransaction",
       {{"id", 5}, {"bankAccountId", 2}, {"type", "transferOut"}, {"partyName", "Ravi"}, {"date", "2024-05-01"},
        {"amount", 250}, {"balanceAfter", 1250.5}, {"referenceNumber", "UTR1"}, {"notes", "rent"},
        {"linkedInvoiceId", 11}},
       roundTrip<BankTransaction>},
      {"Cheque",
       {{"id", 1}, {"chequeNumber", "000123"}, {"type", "issued"}, {"partyName", "Ravi"}, {"partyId", 3},
        {"bankName", "SBI"}, {"amount", 900}, {"issueDate", "2024-05-01"}, {"dueDate", "2024-05-10"},
        {"status", "bounced"}, {"notes", nullptr}, {"createdAt", "2024-05-01T09:00:00.000"}},
       roundTrip<Cheque>},
      {"LoanAccount",
       {{"id", 4}, {"accountName", "Car loan"}, {"type", "given"}, {"lenderBorrowerName", "Amit"}, {"phone", "98"},
        {"principalAmount", 100000}, {"currentBalance", 80000}, {"interestRate", 9.5}, {"termMonths", 36},
        {"startDate", "2024-01-01"}, {"notes", "monthly"}, {"createdAt", "2024-01-01T00:00:00.000"}},
       roundTrip<LoanAccount>},
      {"Godown",
       {{"id", 1}, {"name", "Shop"}, {"address", "Main St"}, {"isDefault", 1}, {"createdAt", "2024-01-01T00:00:00.000"}},
       roundTrip<Godown>},
      {"StockTransfer",
       {{"id", 8}, {"itemId", 4}, {"itemName", "Soap"}, {"fromGodownId", 1}, {"fromGodownName", "Shop"},
        {"toGodownId", 2}, {"toGodownName", "Store"}, {"quantity", 3.5}, {"date", "2024-05-02"}, {"notes", nullptr}},
       roundTrip<StockTransfer>},
      {"FinancialYear",
       {{"id", 1}, {"start_date", "2024-04-01T00:00:00.000"}, {"end_date", "2025-03-31T23:59:59.999"},
        {"is_closed", 0}, {"remarks", "FY 24-25"}},
       roundTrip<FinancialYear>},
      {"BackupLog",
       {{"id", 3}, {"type", "Google Drive"}, {"fileName", "zelkbooks_backup.db"}, {"fileSize", "1.2 MB"},
        {"destination", "Google Drive"}, {"status", "Failed"}, {"timestamp", "2024-05-01T10:00:00.000"}},
       roundTrip<BackupLog>},
      {"UserActivity",
       {{"id", 9}, {"userName", "Meena"}, {"action", "Role changed"}, {"details", "Biller"},
        {"timestamp", "2024-05-01T10:00:00.000"}},
       roundTrip<UserActivity>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const RowMap out = c.trip(c.row);
    // Compared before the values, so that a lost, added or moved key shows up as a difference
    // between two short lists of names.
    EXPECT_EQ(keysOf(out), keysOf(c.row));
    EXPECT_EQ(out, c.row);
  }
}

// A default-constructed record stands for one not saved yet. Its absent fields are written as
// nulls under their keys, with the id of the two logs as the exception.
TEST(LedgerRecordMaps, UnsavedRecordsWriteEveryKey) {
  const RowMap account = BankAccount{}.toMap();
  EXPECT_TRUE(account.at("id").is_null());
  EXPECT_TRUE(account.at("accountNumber").is_null());
  // The flag is on by default and is written as the integer 1, not as a boolean.
  EXPECT_EQ(account.at("printDetailsInInvoice"), 1);
  EXPECT_TRUE(Cheque{}.toMap().at("dueDate").is_null());
  // The logs leave the id out so that the engine assigns one.
  EXPECT_FALSE(BackupLog{}.toMap().contains("id"));
  EXPECT_FALSE(UserActivity{}.toMap().contains("id"));
}

// Type names match exactly, case included, with "withdrawal" accepted as a second spelling of
// "withdraw". Any other text, a null or a number gives deposit and raises no error, so "Withdraw"
// with a capital reads as a deposit.
TEST(BankTransactionRecord, TypeNames) {
  struct Case {
    // Held as a RowMap, not as text, so that a case can also store a null or the integer 2.
    RowMap stored;
    BankTxType type;
  };
  const Case cases[] = {
      {"withdrawal", BankTxType::withdraw}, {"withdraw", BankTxType::withdraw},
      {"adjustment", BankTxType::adjustment}, {"paymentOut", BankTxType::paymentOut},
      {"Withdraw", BankTxType::deposit},    {"refund", BankTxType::deposit},
      {nullptr, BankTxType::deposit},       {2, BankTxType::deposit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    EXPECT_EQ(BankTransaction::fromMap({{"type", c.stored}}).type, c.type);
  }
  // The posting's "withdrawal" is written back under the record's own name.
  EXPECT_EQ(BankTransaction::fromMap({{"type", "withdrawal"}}).toMap().at("type"), "withdraw");
  // A null account id does not fail the read and does not stay empty: it becomes account 1.
  EXPECT_EQ(BankTransaction::fromMap({{"bankAccountId", nullptr}}).bankAccountId, 1);
  // This text carries the enum's name in front and differs from the bare name that toMap stores.
  EXPECT_EQ(bankTxTypeText(BankTxType::transferIn), "BankTxType.transferIn");

  // The types that raise the balance; the loop expects every other type up to adjustment to answer
  // false.
  const BankTxType adding[] = {BankTxType::deposit, BankTxType::transferIn, BankTxType::paymentIn, BankTxType::sale};
  // Walks the enum by number from 0, which covers every type only while adjustment is the last
  // enumerator and the values have no gaps. A type added after it would not be reached.
  for (int i = 0; i <= static_cast<int>(BankTxType::adjustment); ++i) {
    const auto type = static_cast<BankTxType>(i);
    EXPECT_EQ(bankTxTypeAddsMoney(type), std::find(std::begin(adding), std::end(adding), type) != std::end(adding))
        << bankTxTypeName(type).toStdString();
  }
}

// Only the integer 1 reads as true: a stored 2 gives false for both records, not true as a C++
// conversion would. The records differ when the flag is missing, where the account falls back to
// true and the godown to false.
TEST(LedgerRecords, FlagsStoredAsIntegers) {
  struct Case {
    const char* label;
    // A null here means that the key is left out of the row altogether; a key that is present with
    // a null value is checked after the loop.
    RowMap stored;
    bool printDetails;
    bool isDefault;
  };
  const Case cases[] = {
      {"missing", RowMap(), true, false},  // a missing flag prints bank details, is no default
      {"1", 1, true, true},
      {"0", 0, false, false},
      {"2", 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RowMap account = RowMap::object();
    RowMap godown = RowMap::object();
    // Both rows start as empty objects, so the skipped assignment leaves a row without the flag.
    if (!c.stored.is_null()) {
      account["printDetailsInInvoice"] = c.stored;
      godown["isDefault"] = c.stored;
    }
    EXPECT_EQ(BankAccount::fromMap(account).printDetailsInInvoice, c.printDetails);
    EXPECT_EQ(Godown::fromMap(godown).isDefault, c.isDefault);
  }
  // A null under the key counts as missing and gives the default, true.
  EXPECT_TRUE(BankAccount::fromMap({{"printDetailsInInvoice", nullptr}}).printDetailsInInvoice);
  // A JSON boolean is not an integer, so even a plain true is refused.
  EXPECT_THROW(Godown::fromMap({{"isDefault", true}}), RecordReadError);
}

// Missing values, nulls and unknown names give defaults here where values of the wrong kind raise
// errors. Names are matched with their case, so "Given" falls back to taken and "ISSUED" to
// received.
TEST(LedgerRecords, DefaultsOfMissingValues) {
  EXPECT_EQ(LoanAccount::fromMap(RowMap::object()).termMonths, 12);
  EXPECT_EQ(LoanAccount::fromMap(RowMap::object()).type, LoanType::taken);
  EXPECT_EQ(LoanAccount::fromMap({{"type", "Given"}}).type, LoanType::taken);
  EXPECT_EQ(Cheque::fromMap({{"type", "ISSUED"}, {"status", "void"}}).type, ChequeType::received);
  EXPECT_EQ(Cheque::fromMap({{"status", "void"}}).status, ChequeStatus::pending);
  EXPECT_EQ(Cheque::fromMap({{"status", "cleared"}}).status, ChequeStatus::cleared);
  // Only the presence of a text is checked, since the row gives no value to compare it with.
  EXPECT_FALSE(Godown::fromMap({{"createdAt", nullptr}}).createdAt.isEmpty());
  EXPECT_EQ(StockTransfer::fromMap(RowMap::object()).itemId, 0);
  EXPECT_EQ(chequeStatusText(ChequeStatus::bounced), "ChequeStatus.bounced");
  EXPECT_EQ(loanTypeText(LoanType::given), "LoanType.given");
  EXPECT_EQ(zelkNotificationTypeText(ZelkNotificationType::adminBroadcast), "ZelkNotificationType.adminBroadcast");

  // One key is null and the others are absent; both cases must end in the default.
  const BackupLog log = BackupLog::fromMap({{"destination", nullptr}});
  EXPECT_EQ(log.destination, "Local PC");
  EXPECT_EQ(log.type, "Computer Backup");
  EXPECT_EQ(log.fileSize, "0 KB");
  EXPECT_EQ(log.status, "Success");
  EXPECT_FALSE(log.timestamp.isEmpty());
  const UserActivity activity = UserActivity::fromMap(RowMap::object());
  EXPECT_EQ(activity.userName, "Admin");
  EXPECT_EQ(activity.action, "Activity");
  EXPECT_EQ(activity.details, "");
}

// Numbers in text form are not parsed, and a number is not turned into a name. A real is refused
// for the passbook's account id even when it is whole, as 2.0 is, while the financial year below
// accepts 2.0 as its id.
TEST(LedgerRecords, WrongKindsFailTheRead) {
  struct Case {
    const char* label;
    // Lambdas without captures fit this pointer and hide the differing record types; the record
    // itself is dropped because only the exception matters.
    void (*read)();
  };
  const Case cases[] = {
      {"account balance as text", [] { BankAccount::fromMap({{"currentBalance", "10"}}); }},
      {"account name as number", [] { BankAccount::fromMap({{"accountDisplayName", 5}}); }},
      {"passbook account as real", [] { BankTransaction::fromMap({{"bankAccountId", 2.0}}); }},
      {"cheque amount as text", [] { Cheque::fromMap({{"amount", "900"}}); }},
      {"loan term as text", [] { LoanAccount::fromMap({{"termMonths", "12"}}); }},
      {"transfer quantity as text", [] { StockTransfer::fromMap({{"quantity", "3"}}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(c.read(), RecordReadError);
  }
}

// Unlike the other records here, a financial year has no fallback for its dates or its closed
// flag: without them the read throws. The id is more lenient, and the real 2.0 gives 2.
TEST(FinancialYearRecord, DatesAndFlagAreRequired) {
  const FinancialYear year =
      FinancialYear::fromMap({{"id", 2.0}, {"start_date", "2024-04-01"}, {"end_date", "2025-03-31"}, {"is_closed", 1}});
  EXPECT_EQ(year.id, 2);
  EXPECT_TRUE(year.isClosed);
  // A date without a time means midnight at the start of that day, in local time.
  EXPECT_EQ(year.startDate, QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
  // Checked apart from the value because QDateTime equality compares moments, so an equal UTC time
  // could pass the line above.
  EXPECT_EQ(year.startDate.timeSpec(), Qt::LocalTime);
  // The short date is written back in the long form with milliseconds, so a row that held only a
  // date changes its text after one read and write.
  EXPECT_EQ(year.toMap().at("start_date"), "2024-04-01T00:00:00.000");
  // An integer other than 1 is a valid kind and means not closed; only a missing, null or
  // non-integer flag is an error.
  EXPECT_FALSE(FinancialYear::fromMap({{"start_date", "2024-04-01"}, {"end_date", "2025-03-31"}, {"is_closed", 2}})
                   .isClosed);

  // Each row breaks one rule and is otherwise complete, so the exception can come only from that
  // field: a missing start date, a day/month/year text, a date as a number, then the flag missing,
  // null and as text.
  const RowMap broken[] = {
      {{"end_date", "2025-03-31"}, {"is_closed", 0}},
      {{"start_date", "01/04/2024"}, {"end_date", "2025-03-31"}, {"is_closed", 0}},
      {{"start_date", 20240401}, {"end_date", "2025-03-31"}, {"is_closed", 0}},
      {{"start_date", "2024-04-01"}, {"end_date", "2025-03-31"}},
      {{"start_date", "2024-04-01"}, {"end_date", "2025-03-31"}, {"is_closed", nullptr}},
      {{"start_date", "2024-04-01"}, {"end_date", "2025-03-31"}, {"is_closed", "0"}},
  };
  for (const auto& row : broken) {
    SCOPED_TRACE(row.dump());
    EXPECT_THROW(FinancialYear::fromMap(row), RecordReadError);
  }
}

// Name, bank and opening balance are always replaced; the rest stays unless the last argument
// names it. Setting the opening balance to 50 leaves the current balance at 700, as copyWith does
// no bookkeeping.
TEST(BankAccountRecord, CopyWith) {
  const BankAccount a{.id = 4, .accountDisplayName = "Old", .bankName = "SBI", .accountNumber = "123",
                      .ifscCode = "SBIN1", .currentBalance = 700, .asOfDate = "2024-04-01",
                      .printDetailsInInvoice = false, .createdAt = "2024-04-01T00:00:00.000"};
  const BankAccount plain = a.copyWith("New", "HDFC", 50);
  EXPECT_EQ(plain.accountDisplayName, "New");
  EXPECT_EQ(plain.bankName, "HDFC");
  EXPECT_EQ(plain.openingBalance, 50);
  EXPECT_EQ(plain.accountNumber, "123");
  // clearField empties a field, which leaving it out cannot do, because an unnamed field keeps its
  // old value.
  const BankAccount changed = a.copyWith("New", "HDFC", 50, {.accountNumber = "999", .ifscCode = clearField});
  EXPECT_EQ(changed.accountNumber, "999");
  EXPECT_FALSE(changed.ifscCode.has_value());
  EXPECT_EQ(changed.id, 4);
  EXPECT_EQ(changed.currentBalance, 700);
  EXPECT_EQ(changed.asOfDate, a.asOfDate);
  EXPECT_FALSE(changed.printDetailsInInvoice);
  EXPECT_EQ(changed.createdAt, a.createdAt);
}

// The address has three outcomes: left out it stays "Main St", with clearField it becomes empty,
// and with a text it is replaced.
TEST(GodownRecord, CopyWith) {
  const Godown g{.id = 3, .name = "Shop", .address = "Main St", .createdAt = "2024-01-01T00:00:00.000"};
  const Godown kept = g.copyWith("Store", true);
  EXPECT_EQ(kept.name, "Store");
  EXPECT_TRUE(kept.isDefault);
  EXPECT_EQ(kept.address, "Main St");
  EXPECT_EQ(kept.id, 3);
  EXPECT_EQ(kept.createdAt, g.createdAt);
  EXPECT_FALSE(g.copyWith("Store", false, clearField).address.has_value());
  EXPECT_EQ(g.copyWith("Store", false, QStringLiteral("Ring Rd")).address, "Ring Rd");
}

// Two saved accounts are equal when their ids match, whatever their names; two unsaved ones
// compare by display name, case included. A saved account never equals an unsaved one, here even
// with the same name.
TEST(BankAccountRecord, EqualityAgreesWithTheHash) {
  struct Case {
    const char* label;
    BankAccount a;
    BankAccount b;
    bool equal;
  };
  const Case cases[] = {
      {"unsaved, same name", {.accountDisplayName = "Cash Box"}, {.accountDisplayName = "Cash Box"}, true},
      {"unsaved, other name", {.accountDisplayName = "Cash Box"}, {.accountDisplayName = "cash box"}, false},
      {"saved, same id", {.id = 1, .accountDisplayName = "A"}, {.id = 1, .accountDisplayName = "B"}, true},
      {"saved, other ids", {.id = 1, .accountDisplayName = "A"}, {.id = 2, .accountDisplayName = "A"}, false},
      {"saved and unsaved", {.id = 1, .accountDisplayName = "A"}, {.accountDisplayName = "A"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.a == c.b, c.equal);
    // Asked both ways round, since hashed containers need a symmetric equality.
    EXPECT_EQ(c.b == c.a, c.equal);
    // Equal accounts must hash alike, but unequal ones may collide, so nothing is asked of their
    // hashes.
    if (c.equal) {
      EXPECT_EQ(qHash(c.a), qHash(c.b));
    }
    // The set uses hash and equality together: equal accounts collapse into one entry. The extra
    // parentheses keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ((QSet<BankAccount>{c.a, c.b}.size()), c.equal ? 1 : 2);
  }
}

}  // namespace
