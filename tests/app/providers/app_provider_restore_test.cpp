/*
 * Drives backup restore, the forgetting of a registration, backup writing and the shell's sync and
 * logout calls against a real database, with the backup reader and the cloud scripted. A test
 * prepares what the reader answers, starts the operation on the state and then compares the
 * callback's answer with the database rows, the state and the calls the fakes recorded. Callbacks
 * are checked straight after the call with no event loop in between, so these paths have to answer
 * before they return.
 */
#include "database_state_fixture.h"
#include "providers/app_provider_shell_operations.h"
#include "services/backup_restore_service.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <stdexcept>

namespace zelk::test {
namespace {

// Hands out whatever the test prepared, as the reader of another product's backups would.
class ScriptedBackupReader : public BackupRestoreService {
 public:
  // Left empty, this plays a backup the reader cannot make sense of, which is a different failure
  // from throwing.
  std::optional<BackupMigratedData> parsed;
  bool throws = false;
  QStringList pathsRead;
  // Counts calls, not the size of the data.
  int bytesRead = 0;

  std::optional<BackupMigratedData> parseBackupBytes(const QByteArray&) override {
    ++bytesRead;
    return answer();
  }
  std::optional<BackupMigratedData> parseBackupFile(const QString& path) override {
    pathsRead << path;
    return answer();
  }

 private:
  // Both entry points end here, so bytes and files get the same scripted answer. An exception wins
  // over any prepared data.
  std::optional<BackupMigratedData> answer() {
    if (throws) throw std::runtime_error("database disk image is malformed");
    return parsed;
  }
};

class RestoreAndSessionTest : public DatabaseStateTest {
 protected:
  ScriptedBackupReader reader;
  std::unique_ptr<AppProvider> state;
  // One entry for each changed notice, holding isLoading() as a listener would have seen it at
  // that moment.
  std::vector<bool> loadingSeen;

  void SetUp() override {
    signInSharmaTraders();
    AppProvider::Services services = databaseServices();
    services.backupRestore = &reader;
    // The services carry a pointer to the reader member, which is declared before the state and
    // therefore outlives it on destruction.
    state = std::make_unique<AppProvider>(services);
    state->loadAllData();
    // Connected after the first load, so loadingSeen holds only notices the test itself causes.
    QObject::connect(state.get(), &AppProvider::changed, [this] { loadingSeen.push_back(state->isLoading()); });
  }

  // A table name cannot be bound as an SQL parameter, so it is joined into the text; pass literals
  // only.
  qint64 count(const char* table) {
    return helper.database().queryOne(std::string("SELECT COUNT(*) AS n FROM ") + table)["n"].get<qint64>();
  }

  // One category, one item, one party and no invoices: the import counts checked after a restore
  // (1, 1, 1 and 0) come from here, so change both together.
  static BackupMigratedData patelStores() {
    BackupMigratedData data;
    Business business;
    business.name = QStringLiteral("Patel Stores");
    business.phone = QStringLiteral("9123456780");
    business.state = QStringLiteral("Gujarat");
    business.invoicePrefix = QStringLiteral("PS-");
    data.business = business;
    data.categories = {QStringLiteral("Hardware Spares")};
    Item rice;
    rice.id = 11;
    rice.name = QStringLiteral("Basmati Rice");
    rice.salePrice = 120;
    rice.unit = QStringLiteral("Kg");
    data.items.push_back(rice);
    Party party;
    party.id = 5;
    party.name = QStringLiteral("Mehta & Sons");
    data.parties.push_back(party);
    return data;
  }
};

TEST_F(RestoreAndSessionTest, UnreadableBackupSaysSoAndLeavesTheBooks) {
  const qint64 items = count("items");
  std::optional<RowMap> result;
  // The bytes are irrelevant, as the scripted reader ignores them; the failure comes from its
  // empty answer.
  state->restoreFromBackupBytes(QByteArray("not a database"), [&](const RowMap& r) { result = r; });
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["success"], false);
  EXPECT_EQ((*result)["message"], "Failed to read accounting backup file. Please check file format.");
  EXPECT_EQ(count("items"), items);
  EXPECT_EQ(sync.backupCalls, 0);
  // Exactly one notice is expected, and it must not show the loading state.
  EXPECT_EQ(loadingSeen, (std::vector<bool>{false})) << "the root never leaves the page for a restore";
  EXPECT_FALSE(state->isLoading());
}

TEST_F(RestoreAndSessionTest, ReaderErrorsBecomeTheRestoreMessage) {
  reader.throws = true;
  std::optional<RowMap> result;
  // No such file is needed: the reader only records the path, which shows that it arrives
  // unchanged.
  state->restoreFromBackupFile(QStringLiteral("/backups/old.vyb"), [&](const RowMap& r) { result = r; });
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["success"], false);
  EXPECT_EQ((*result)["message"], "Error restoring file: database disk image is malformed");
  EXPECT_EQ(reader.pathsRead, QStringList{QStringLiteral("/backups/old.vyb")});
  EXPECT_FALSE(state->isLoading());
}

TEST_F(RestoreAndSessionTest, RestoredCompanyIsLoadedAndPushed) {
  reader.parsed = patelStores();
  std::optional<RowMap> result;
  state->restoreFromBackupBytes(QByteArray("bytes"), [&](const RowMap& r) { result = r; });
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["success"], true) << result->dump();
  EXPECT_EQ((*result)["businessName"], "Patel Stores");
  EXPECT_EQ((*result)["itemsImported"], 1);
  EXPECT_EQ((*result)["partiesImported"], 1);
  EXPECT_EQ((*result)["categoriesImported"], 1);
  EXPECT_EQ((*result)["invoicesImported"], 0);
  ASSERT_TRUE(state->currentBusiness());
  EXPECT_EQ(state->currentBusiness()->name, QStringLiteral("Patel Stores"));
  ASSERT_EQ(state->items().size(), 1u);
  EXPECT_EQ(state->items()[0].name, QStringLiteral("Basmati Rice"));
  // The books are read again without the root's loading state (which would leave the page), and
  // they go up like any change, not waited for.
  EXPECT_EQ(std::count(loadingSeen.begin(), loadingSeen.end(), true), 0);
  EXPECT_TRUE(state->hasPendingCloudChanges());
  // The push waits for the debounce, so changes are still pending above; moving the test's timers
  // on by that span must produce exactly one backup call.
  timers.advance(AppProvider::kCloudPushDebounceMs);
  EXPECT_EQ(sync.backupCalls, 1);
  EXPECT_FALSE(state->isLoading());
}

TEST_F(RestoreAndSessionTest, ForgettingTheRegistrationKeepsEveryRecord) {
  // Puts an identity in place first, so that finding none afterwards shows the call cleared it.
  identity.identity = OwnerIdentity{};
  const qint64 businesses = count("businesses");
  state->forgetRegistration();
  EXPECT_EQ(helper.getSetting(QStringLiteral("is_registered")), std::optional<QString>(QStringLiteral("false")));
  EXPECT_EQ(helper.getSetting(QStringLiteral("user_phone")), std::optional<QString>(QString()));
  // The stored value was checked through the helper; this checks that the state's own answer
  // agrees with it.
  EXPECT_EQ(state->getSetting(QStringLiteral("is_registered")), QStringLiteral("false"));
  EXPECT_FALSE(identity.identity);
  EXPECT_EQ(count("businesses"), businesses);
  EXPECT_TRUE(state->currentBusiness());
}

TEST_F(RestoreAndSessionTest, BackupFileHoldsTheBooksOrIsNotWritten) {
  const QString path = QDir(QDir::homePath()).filePath(QStringLiteral("ZelkBooks_Backup_test.bkp"));
  state->saveBackupFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonDocument backup = QJsonDocument::fromJson(file.readAll());
  // Text that is not valid JSON gives a null document, so this also catches a truncated file.
  ASSERT_TRUE(backup.isObject());
  EXPECT_TRUE(backup.toJson().contains("Sharma Traders"));

  const QString missingFolder = QDir(QDir::homePath()).filePath(QStringLiteral("no/such/folder/b.bkp"));
  // A folder that does not exist must surface as an exception, so the caller cannot mistake it for
  // a written backup.
  EXPECT_THROW(state->saveBackupFile(missingFolder), std::runtime_error);
  EXPECT_FALSE(QFile::exists(missingFolder));
}

TEST_F(RestoreAndSessionTest, ShellOperationsCarryTheStateAnswers) {
  AppProviderShellOperations operations(*state);
  // A manual sync where nothing came down or went up is not reported as a success.
  std::optional<CloudSyncResult> synced;
  operations.syncWithCloud([&](CloudSyncResult r) { synced = r; });
  ASSERT_TRUE(synced);
  EXPECT_FALSE(synced->success);
  EXPECT_FALSE(synced->message.isEmpty());

  // The poll step settles exactly once on every path.
  int settled = 0;
  // Taken after the manual sync, so a pull made by that sync is not counted below.
  const auto pullsBefore = sync.restorePhones.size();
  operations.checkForCloudUpdates([&] { ++settled; });  // tag unknown: nothing to do
  sync.etagAnswer = QStringLiteral("tag-2");
  // The tag stays the same after the pull, so the third check finds nothing new. Pulls over the
  // three calls are 0, 1 and 0, while each call still settles.
  sync.etagAfterSuccess = QStringLiteral("tag-2");
  sync.restoreResult = true;
  operations.checkForCloudUpdates([&] { ++settled; });  // a new tag: pulled, then settled
  operations.checkForCloudUpdates([&] { ++settled; });  // the same tag again
  EXPECT_EQ(settled, 3);
  EXPECT_EQ(sync.restorePhones.size(), pullsBefore + 1);  // only the new tag was pulled

  // Unsent changes the push cannot deliver keep the books and come back as a choice.
  state->addItem([] {
    Item item;
    item.name = QStringLiteral("Sugar");
    return item;
  }());
  ASSERT_TRUE(state->hasPendingCloudChanges());
  // Makes each later push fail, including during the second logout, which must succeed all the
  // same because it discards the changes.
  sync.backupResult = false;
  std::optional<AccountLogoutResult> loggedOut;
  operations.logoutAccount(UnsentChanges::pushFirst, [&](AccountLogoutResult r) { loggedOut = r; });
  ASSERT_TRUE(loggedOut);
  EXPECT_FALSE(loggedOut->success);
  EXPECT_TRUE(loggedOut->unsentChanges);
  EXPECT_GT(count("items"), 0);
  // Cleared so that the next check proves the second callback ran, and does not pass on the first
  // answer.
  loggedOut.reset();
  operations.logoutAccount(UnsentChanges::discard, [&](AccountLogoutResult r) { loggedOut = r; });
  ASSERT_TRUE(loggedOut);
  EXPECT_TRUE(loggedOut->success);
  EXPECT_EQ(count("items"), 0);
  EXPECT_EQ(state->getSetting(QStringLiteral("is_registered")), QStringLiteral("false"));
}

}  // namespace
}  // namespace zelk::test
