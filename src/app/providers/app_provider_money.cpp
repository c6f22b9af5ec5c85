/*
 * Keeps the bank accounts, cash, cheques, loans and financial years held by the provider in step
 * with the store. Most changes write to the store, read the affected list again, tell the
 * listeners and schedule a cloud sync; transfers, deposits and withdrawals hand their write to
 * followWrite instead. The bank page can also be read beside the window through readBankBeside,
 * and bankGeneration_ is what keeps such a read from overwriting newer state: code that replaces
 * the bank state here must raise it. Opening a financial year also changes the company's invoice
 * prefix, so the companies are read again afterwards.
 */
#include "providers/app_provider.h"

#include "core/utils/debug_log.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

// The result points into the given vector and is good only until that vector changes; nullptr
// means not found.
const BankAccount* accountWithId(const std::vector<BankAccount>& accounts, std::optional<qint64> id) {
  const auto it = std::find_if(accounts.begin(), accounts.end(), [id](const BankAccount& a) { return a.id == id; });
  return it == accounts.end() ? nullptr : &*it;
}

}  // namespace

// What the bank page shows, read beside the window: the accounts and the passbook of the
// account shown (the first one when that is gone), as a full load would choose them.
struct AppProvider::BankRead {
  // Set once the write has returned, which lets the finishing step tell a failed write from a
  // failed read after a good write.
  bool wrote = false;
  // What the write returned, passed on to the caller's callback.
  double answer = 0;
  std::vector<BankAccount> accounts;
  std::optional<BankAccount> shown;
  std::vector<BankTransaction> passbook;

  void read(BooksStore& store, std::optional<qint64> shownId) {
    accounts = store.getAllBankAccounts();
    const BankAccount* chosen = accounts.empty() ? nullptr : &accounts.front();
    // The id is tested first because an empty one would match an account that has no id itself.
    // With accounts 1, 2 and 3 and 2 shown, 2 stays; once 2 is gone, 1 is taken.
    if (const BankAccount* kept = shownId ? accountWithId(accounts, shownId) : nullptr) chosen = kept;
    shown.reset();
    passbook.clear();
    if (!chosen) return;
    shown = *chosen;
    if (chosen->id) passbook = store.getBankTransactions(*chosen->id);
  }
};

// The callback runs after a failed read too, and is not told of the error.
void AppProvider::reloadBankAccounts(std::function<void()> done) {
  readBankBeside({}, [done](std::optional<double>, const QString&) {
    if (done) done();
  });
}

// The callback gets the number the store's sync returned, or no number and the error text if that
// sync failed.
void AppProvider::syncBankTransactionsFromInvoices(qint64 accountId, BankDone done) {
  refuseWhileReading();
  readBankBeside([accountId](BooksStore& store) { return store.syncBankTransactionsFromInvoices(accountId); },
                 std::move(done));
}

// Runs an optional write and then the bank read on the store that runBeside hands over, and takes
// the result into the state in a second step. An empty write makes it a plain reload.
void AppProvider::readBankBeside(std::function<double(BooksStore&)> write, BankDone done) {
  // The generation and the shown id are noted now, so the work done beside the window need not
  // touch the provider's fields.
  const int generation = bankGeneration_;
  const std::optional<qint64> shownId = selectedBankAccount_ ? selectedBankAccount_->id : std::nullopt;
  // Shared by the two callbacks, which both outlive this call.
  auto read = std::make_shared<BankRead>();
  // Turns null if the provider is destroyed before the read ends; the result is then dropped and
  // the callback is not called.
  QPointer<AppProvider> self(this);
  store_.runBeside(
      this,
      [write, shownId, read](BooksStore& store) {
        if (write) {
          // One transaction: it stands whole or not at all.
          read->answer = write(store);
          read->wrote = true;
        }
        read->read(store, shownId);
      },
      [self, done, read, generation](std::exception_ptr failure) {
        if (!self) return;
        auto answer = [&](std::optional<double> balance, const QString& error) {
          if (done) done(balance, error);
        };
        if (failure) {
          QString error;
          try {
            std::rethrow_exception(failure);
          } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
          } catch (...) {
            error = QStringLiteral("unknown error");
          }
          debugLog(QStringLiteral("Error reading the bank accounts: ") + error);
          // Nothing was written, so the state stays as it was and the caller learns of the error.
          if (!read->wrote) return answer(std::nullopt, error);
          // Written, but not read back: the state reads the accounts here instead.
          try {
            self->bankAccounts_ = self->store_.getAllBankAccounts();
            self->selectBankAccountAfterLoad();
            self->notifyListeners(StateChange::whole(StateChange::bank));
          } catch (const std::exception& again) {
            debugLog(QStringLiteral("Error reading the bank accounts, reading the books again: "), again);
            self->loadAllData(true);
          }
          self->scheduleAutoCloudSync();
          // The write stands although reading back failed, so the caller is told of success;
          // reporting an error could lead to the same write being made twice.
          return answer(read->answer, QString());
        }
        // If the read began at generation 4 and an account was added or selected meanwhile, the
        // number is now higher and these lists are out of date.
        if (self->bankGeneration_ != generation) {
          // A write of the window moved the accounts on while these were read: read again.
          const double written = read->answer;
          const bool wrote = read->wrote;
          if (wrote) self->scheduleAutoCloudSync();
          // The second read is given no write, so the first one is not repeated; its answer is
          // carried along and handed over when the fresh read is done.
          return self->readBankBeside({}, [done, written, wrote](std::optional<double> balance, const QString& error) {
            if (done) done(wrote ? std::optional<double>(written) : balance, error);
          });
        }
        self->bankAccounts_ = std::move(read->accounts);
        self->selectedBankAccount_ = std::move(read->shown);
        self->bankTransactions_ = std::move(read->passbook);
        // Raised here as well: of two reads that both began at 4, the first to finish makes it 5,
        // and the second then reads again instead of putting back its own lists.
        ++self->bankGeneration_;
        self->notifyListeners(StateChange::whole(StateChange::bank));
        if (read->wrote) self->scheduleAutoCloudSync();
        // Comes last, so the callback already finds the new accounts in the state.
        answer(read->answer, QString());
      });
}

void AppProvider::selectBankAccount(const BankAccount& account) {
  // A read still under way would otherwise come back with the account shown before and undo this
  // choice.
  ++bankGeneration_;
  selectedBankAccount_ = account;
  bankTransactions_ = account.id ? store_.getBankTransactions(*account.id) : std::vector<BankTransaction>{};
  notifyListeners(StateChange::whole(StateChange::bank));
}

void AppProvider::addBankAccount(const BankAccount& account) {
  refuseWhileReading();
  const qint64 id = store_.insertBankAccount(account);
  ++bankGeneration_;
  bankAccounts_ = store_.getAllBankAccounts();
  // The new account becomes the one shown. selectBankAccount loads its passbook and tells the
  // listeners, which is why there is no notification here.
  if (const BankAccount* added = accountWithId(bankAccounts_, id)) {
    selectBankAccount(*added);
  } else if (!bankAccounts_.empty()) {
    selectBankAccount(bankAccounts_.back());
  }
  scheduleAutoCloudSync();
}

void AppProvider::updateBankAccount(const BankAccount& account) {
  refuseWhileReading();
  store_.updateBankAccount(account);
  ++bankGeneration_;
  bankAccounts_ = store_.getAllBankAccounts();
  // The shown account is a copy of its own, so reading the list again does not refresh it.
  if (selectedBankAccount_ && selectedBankAccount_->id == account.id) {
    if (const BankAccount* reread = accountWithId(bankAccounts_, account.id)) selectedBankAccount_ = *reread;
  }
  notifyListeners(StateChange::whole(StateChange::bank));
  scheduleAutoCloudSync();
}

void AppProvider::deleteBankAccount(qint64 id) {
  refuseWhileReading();
  store_.deleteBankAccount(id);
  ++bankGeneration_;
  bankAccounts_ = store_.getAllBankAccounts();
  // Only deleting the account on show changes the selection: the first remaining one takes its
  // place with its passbook, or nothing is shown when none is left.
  if (selectedBankAccount_ && selectedBankAccount_->id == id) {
    if (bankAccounts_.empty()) {
      selectedBankAccount_.reset();
      bankTransactions_.clear();
    } else {
      selectedBankAccount_ = bankAccounts_.front();
      bankTransactions_ = selectedBankAccount_->id ? store_.getBankTransactions(*selectedBankAccount_->id)
                                                   : std::vector<BankTransaction>{};
    }
  }
  notifyListeners(StateChange::whole(StateChange::bank));
  scheduleAutoCloudSync();
}

// The money mark tells followWrite what kind of state the write touches. The wrote flag is set
// after the store call, so a call that throws leaves it false; deposits and withdrawals work the
// same way.
void AppProvider::transferBetweenBanks(const QString& date, qint64 fromAccountId, const QString& notes,
                                       qint64 toAccountId, double amount) {
  refuseWhileReading();
  Touched touched;
  touched.money = true;
  followWrite(touched, [&](Touched& t) {
    store_.transferBetweenBanks(date, fromAccountId, notes, toAccountId, amount);
    t.wrote = true;
  });
}

void AppProvider::depositCashToBank(qint64 accountId, const QString& date, const QString& notes, double amount) {
  refuseWhileReading();
  Touched touched;
  touched.money = true;
  followWrite(touched, [&](Touched& t) {
    store_.depositCashToBank(accountId, date, notes, amount);
    t.wrote = true;
  });
}

void AppProvider::withdrawCashFromBank(qint64 accountId, const QString& date, const QString& notes, double amount) {
  refuseWhileReading();
  Touched touched;
  touched.money = true;
  followWrite(touched, [&](Touched& t) {
    store_.withdrawCashFromBank(accountId, date, notes, amount);
    t.wrote = true;
  });
}

// The amount is passed on as given; whether cash came in or went out is told by the type, cash_in
// or cash_out.
void AppProvider::adjustCash(bool add, const QString& note, double amount) {
  refuseWhileReading();
  const QString today = QDateTime::fromMSecsSinceEpoch(clock_.nowMs()).toString(QStringLiteral("yyyy-MM-dd"));
  if (store_.readsChanges()) {
    Touched touched;
    touched.money = true;
    followWrite(touched, [&](Touched& t) {
      store_.insertCashTransaction(today, note, add ? QStringLiteral("Cash Added") : QStringLiteral("Cash Reduced"),
                                   add ? QStringLiteral("cash_in") : QStringLiteral("cash_out"), amount);
      t.wrote = true;
    });
    return;
  }
  store_.insertCashTransaction(today, note, add ? QStringLiteral("Cash Added") : QStringLiteral("Cash Reduced"),
                               add ? QStringLiteral("cash_in") : QStringLiteral("cash_out"), amount);
  cashBalance_ = store_.getCashBalance();
  cashTransactions_ = store_.getCashTransactions();
  // The rows were just replaced, so an index built over the old ones no longer fits.
  cashRowIndexBuilt_ = false;
  notifyListeners(StateChange::whole(StateChange::cash));
  scheduleAutoCloudSync();
}

// A store call that throws leaves before the list is replaced, so the state keeps its old cheques
// and no sync is scheduled. The loan methods below keep the same order.
void AppProvider::addCheque(const Cheque& cheque) {
  refuseWhileReading();
  store_.insertCheque(cheque);
  cheques_ = store_.getAllCheques();
  notifyListeners(StateChange::whole(StateChange::cheques));
  scheduleAutoCloudSync();
}

void AppProvider::updateChequeStatus(qint64 id, ChequeStatus status) {
  refuseWhileReading();
  store_.updateChequeStatus(id, status);
  cheques_ = store_.getAllCheques();
  notifyListeners(StateChange::whole(StateChange::cheques));
  scheduleAutoCloudSync();
}

void AppProvider::addLoanAccount(const LoanAccount& loan) {
  refuseWhileReading();
  store_.insertLoanAccount(loan);
  loanAccounts_ = store_.getAllLoanAccounts();
  notifyListeners(StateChange::whole(StateChange::loans));
  scheduleAutoCloudSync();
}

void AppProvider::recordLoanPayment(qint64 loanId, double amount) {
  refuseWhileReading();
  store_.recordLoanPayment(loanId, amount);
  loanAccounts_ = store_.getAllLoanAccounts();
  notifyListeners(StateChange::whole(StateChange::loans));
  scheduleAutoCloudSync();
}

// ---- Financial years ---------------------------------------------------------------------

namespace {

// The Indian financial year runs 1 April to 31 March; January to March close the year that
// began the April before.
int financialYearStart(const QDate& date) { return date.month() <= 3 ? date.year() - 1 : date.year(); }

}  // namespace

// Names the year by the last two digits of both its calendar years: 10 June 2025 gives INV-25-26-
// and 5 February 2025 gives INV-24-25-. The padding and the remainder matter at the turn of a
// century, where 2099 gives INV-99-00-.
QString AppProvider::financialYearInvoicePrefix(const QDate& start) {
  const int first = financialYearStart(start);
  return QStringLiteral("INV-%1-%2-").arg(first % 100, 2, 10, QLatin1Char('0')).arg((first + 1) % 100, 2, 10,
                                                                                       QLatin1Char('0'));
}

// An error is held back until the companies have been read again and the sync is scheduled, then
// thrown on to the caller.
void AppProvider::openFinancialYear(const QDateTime& startDate, const QString& remarks) {
  refuseWhileReading();
  std::exception_ptr failure;
  try {
    // A year opened on 10 June 2025 ends on 31 March 2026, and one opened on 5 February 2025 ends
    // on 31 March 2025. The start stays as given, even in mid-year.
    const int endYear = financialYearStart(startDate.date()) + 1;
    FinancialYear year;
    year.startDate = startDate;
    year.endDate = QDateTime(QDate(endYear, 3, 31), QTime(0, 0));
    year.isClosed = false;
    // An empty text is "no remarks", stored as none rather than as an empty text.
    if (!remarks.isEmpty()) year.remarks = remarks;
    // The year and the prefix that names it are stored together or not at all.
    const std::optional<Business> before = currentBusiness_;
    store_.inOneTransaction([&] {
      // Without a current company there is no prefix to change, and only the year is stored.
      if (before) {
        Business::Changes changes;
        changes.invoicePrefix = financialYearInvoicePrefix(startDate.date());
        store_.updateBusiness(before->copyWith(changes));
      }
      store_.insertFinancialYear(year);
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error opening financial year: "), error);
    failure = std::current_exception();
  }
  // Of what the state holds, the year changes only the company's prefix.
  followCompanies();
  scheduleAutoCloudSync();
  if (failure) std::rethrow_exception(failure);
}

void AppProvider::closeFinancialYear() {
  refuseWhileReading();
  std::exception_ptr failure;
  try {
    // With no current year there is nothing to close, and that is not an error.
    if (const std::optional<FinancialYear> year = store_.getCurrentFinancialYear(); year && year->id) {
      store_.markFinancialYearClosed(*year->id);
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error closing financial year: "), error);
    failure = std::current_exception();
  }
  // The closed flag is all it writes, and the state holds no years: there is nothing to read.
  scheduleAutoCloudSync();
  if (failure) std::rethrow_exception(failure);
}

void AppProvider::followCompanies() {
  ++loadGeneration_;
  try {
    // The company in use is looked up by its id, so the user stays in it; the store's own choice
    // is taken only when there is none yet.
    std::optional<Business> current = currentBusiness_ && currentBusiness_->id
                                          ? store_.getBusinessById(*currentBusiness_->id)
                                          : store_.getBusiness();
    const QString owner = ownerAccountPhone();
    std::vector<Business> companies = owner.isEmpty() ? store_.getAllBusinesses() : store_.getAllBusinesses(owner);
    // Both reads have succeeded by now. Assigning earlier could leave a new company beside an old
    // list if the second read failed.
    currentBusiness_ = std::move(current);
    businesses_ = std::move(companies);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error reading the company again, reading the books again: "), error);
    loadAllData(true);
    return;
  }
  notifyListeners(StateChange::whole(StateChange::companies));
}
