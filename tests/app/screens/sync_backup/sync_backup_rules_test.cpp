/*
 * Checks the rules behind the backup page without building it: plain functions that turn a stored
 * text, a size, a time or a list of file names into what the page shows or does. Most tests are
 * tables of input and expected output, with the cases placed on either side of a boundary, so a
 * changed comparison or a changed order of checks fails on a named row. The sniffer tests also
 * write real files, because the choice of route and the summary are made from content and not from
 * names.
 */
#include "screens/sync_backup/sync_backup_rules.h"
#include "screens/sync_backup/backup_file_sniffer.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using namespace zelk::sync_backup;

// Phone, computer and device name the same view, so any of them lights up the computer entry.
// Sharing the word "Backup" is not enough: "Restore Backup" does not select "Backup To Drive".
TEST(SyncBackupRulesTest, EntriesAreSelectedByTheirKindOfView) {
  struct Case {
    const char* current;
    const char* entry;
    bool selected;
  };
  const Case cases[] = {
      {"Backup to Phone", "Backup To Computer", true},
      {"Backup To Computer", "Backup to Phone", true},
      {"Backup via device", "Backup To Computer", true},
      {"Auto Backup", "Auto Backup", true},
      {"auto", "Auto Backup", true},
      {"Backup To Drive", "Backup To Drive", true},
      {"Restore Backup", "Restore Backup", true},
      {"Sync & Share", "Auto Backup", false},
      {"Restore Backup", "Backup To Drive", false},
      {"Backup To Drive", "Backup To Computer", false},
      {"Auto Backup", "Restore Backup", false},
      {"Sync & Share", "Sync and more", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isFeatureSelected(QString::fromLatin1(c.current), QString::fromLatin1(c.entry)), c.selected)
        << c.current << " / " << c.entry;
}

// Several words can occur in one name, so the order of the checks matters. "auto restore from
// drive" holds three of them and opens the automatic backup; "restore to device" opens the
// computer view because that word is tried before "restore". A name without a known word falls
// back to sync and share.
TEST(SyncBackupRulesTest, TheFirstMatchingWordChoosesTheView) {
  const std::pair<const char*, View> cases[] = {
      {"Auto Backup", View::autoBackup},
      {"Backup to Phone", View::computerBackup},
      {"Backup To Computer", View::computerBackup},
      {"Backup To Drive", View::driveBackup},
      {"Restore Backup", View::restore},
      {"Sync & Share", View::syncAndShare},
      {"auto restore from drive", View::autoBackup},
      {"restore to device", View::computerBackup},
      {"", View::syncAndShare},
  };
  for (const auto& [feature, view] : cases) EXPECT_EQ(viewFor(QString::fromLatin1(feature)), view) << feature;
  // The tab flag alone is enough, whatever the feature. Without it the name has to match exactly,
  // including its capitals.
  EXPECT_TRUE(isSyncMode(false, QStringLiteral("Sync & Share")));
  EXPECT_TRUE(isSyncMode(true, QStringLiteral("Auto Backup")));
  EXPECT_FALSE(isSyncMode(false, QStringLiteral("sync & share")));
  EXPECT_EQ(subNavEntries(true)[1], "Backup to Phone");
  EXPECT_EQ(subNavEntries(false)[1], "Backup To Computer");
}

// Two formats with different boundaries: formatBytes changes unit as soon as 1024 is reached,
// while the size of a detected file stays in KB up to and including 1048576 bytes.
TEST(SyncBackupRulesTest, ByteTextsAndSizes) {
  const qint64 gib = 1024LL * 1024 * 1024;
  // Zero and negative sizes both give "0 B" without a decimal. 1234 / 1024 is 1.205 and shows as
  // "1.2 KB". TB is the last unit, so 5000 times 1024 GiB stays "5000.0 TB" instead of moving on.
  const std::pair<qint64, const char*> bytes[] = {
      {0, "0 B"},         {-5, "0 B"},           {1, "1.0 B"},
      {1023, "1023.0 B"}, {1024, "1.0 KB"},      {1536, "1.5 KB"},
      {1234, "1.2 KB"},   {15 * gib, "15.0 GB"}, {5000 * gib * 1024, "5000.0 TB"}};
  for (const auto& [n, text] : bytes) EXPECT_EQ(formatBytes(n), text) << n;
  // 100 / 1024 is 0.098 and rounds to "0.1 KB"; 3 MiB and a half gives "3.50 MB", with two
  // decimals where KB has one.
  const std::pair<qint64, const char*> detected[] = {
      {1048576, "1024.0 KB"}, {1048577, "1.00 MB"}, {100, "0.1 KB"}, {0, "0.0 KB"}, {3 * 1048576 + 524288, "3.50 MB"}};
  for (const auto& [n, text] : detected) EXPECT_EQ(detectedSizeText(n), text) << n;
  EXPECT_EQ(backupSizeText(100), "0.1 KB");
  EXPECT_EQ(backupSizeText(2048), "2.0 KB");
}

// The bar is kept between 0.005 and 1 when usage and limit are known. 1234 bytes of 15 GiB would
// be about 0.00000008, too thin to see, and twice the limit would overrun the bar, though the text
// still states the true 30.0 GB.
TEST(SyncBackupRulesTest, TheQuotaBarIsClampedAndHasItsFallbacks) {
  const qint64 gib15 = 15LL * 1024 * 1024 * 1024;
  struct Case {
    bool connected;
    std::optional<qint64> usage, limit;
    double fraction;
    const char* text;
  };
  // A limit of 0 counts as unknown like an absent one, which avoids a division by zero, and gives
  // the fixed 0.05. Without a connection the numbers are ignored and the bar is empty.
  const Case cases[] = {
      {true, 1234, gib15, 0.005, "Storage Quota: 1.2 KB used of 15.0 GB"},
      {true, gib15 / 2, gib15, 0.5, "Storage Quota: 7.5 GB used of 15.0 GB"},
      {true, 2 * gib15, gib15, 1.0, "Storage Quota: 30.0 GB used of 15.0 GB"},
      {true, 1234, 0, 0.05, "Storage Quota: Google Cloud Active"},
      {true, std::nullopt, std::nullopt, 0.05, "Storage Quota: Google Cloud Active"},
      {false, 1234, gib15, 0, "Storage: Connect Google Drive to sync your data"},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(quotaFraction(c.connected, c.usage, c.limit), c.fraction) << c.text;
    EXPECT_EQ(quotaText(c.connected, c.usage, c.limit), c.text);
  }
}

// The steps are read from the text of the choice, so rewording a choice can change what a run
// does. "Google Drive Cloud Storage" is the case to watch: it contains "Cloud" and still must not
// start the cloud step.
TEST(SyncBackupRulesTest, DestinationsDecideTheSteps) {
  struct Case {
    const char* destination;
    bool cloud, drive, local;
  };
  const Case cases[] = {
      {"ZelkBooks Cloud Vault", true, false, false},
      {"Google Drive Cloud Storage", false, true, false},
      {"Downloads Folder / Local Storage", false, false, true},
      {"Both (Cloud Vault + Google Drive)", true, true, false},
      {"All-in-One (Cloud Vault + Drive + Local)", true, true, true},
  };
  // Stops the test on another count, since the loop below indexes five entries. The order is
  // checked as well, position by position.
  ASSERT_EQ(destinationChoices().size(), 5);
  for (int i = 0; i < 5; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(destinationChoices()[i], c.destination);
    const AutoBackupSteps steps = stepsFor(QString::fromLatin1(c.destination));
    EXPECT_EQ(steps.cloud, c.cloud) << c.destination;
    EXPECT_EQ(steps.drive, c.drive) << c.destination;
    EXPECT_EQ(steps.local, c.local) << c.destination;
  }
}

// Only the exact text "1" switches it on, so even "true" means off. A setting that was never
// stored is different from one stored with another value: it leaves the second argument as it is.
TEST(SyncBackupRulesTest, OnlyAStoredOneTurnsAutoBackupOn) {
  const std::pair<std::optional<QString>, bool> cases[] = {{QStringLiteral("1"), true},
                                                           {QStringLiteral("0"), false},
                                                           {QStringLiteral("true"), false},
                                                           {QString(), false},
                                                           {std::nullopt, true}};
  for (const auto& [stored, on] : cases)
    EXPECT_EQ(autoBackupEnabledFrom(stored, true), on) << stored.value_or("<absent>").toStdString();
  EXPECT_FALSE(autoBackupEnabledFrom(std::nullopt, false)) << "absent keeps what is held";
}

// All steps done gives "Success" and none done gives "Failed". A mixture names only the steps that
// failed, while the summary lists each step with its own result.
TEST(SyncBackupRulesTest, ARunReportsEachStep) {
  using R = std::vector<StepResult>;
  EXPECT_EQ(runStatus(R{{"Cloud Vault", true}, {"Local file", true}}), "Success");
  EXPECT_EQ(runStatus(R{{"Google Drive", false}}), "Failed");
  EXPECT_EQ(runStatus(R{{"Cloud Vault", true}, {"Google Drive", false}, {"Local file", true}}),
            "Partial (Google Drive failed)");
  EXPECT_EQ(stepSummary(R{{"Cloud Vault", true}, {"Google Drive", false}}), "Cloud Vault done, Google Drive failed");
}

// The plain name and its "_2" are both taken, so the count goes on to "_3", placed before the
// extension so that the file is still recognised as a backup. A free name comes back unchanged.
TEST(SyncBackupRulesTest, TakenNamesGetANumberBeforeTheExtension) {
  QSet<QString> taken{"ZelkBooks_Backup_20240305_140709.bkp", "ZelkBooks_Backup_20240305_140709_2.bkp"};
  auto isTaken = [&](const QString& n) { return taken.contains(n); };
  EXPECT_EQ(freeFileName("ZelkBooks_Backup_20240305_140709.bkp", isTaken), "ZelkBooks_Backup_20240305_140709_3.bkp");
  EXPECT_EQ(freeFileName("other.bkp", isTaken), "other.bkp");
  // Each part is padded with zeros, so 5 March 14:07:09 becomes 20240305_140709 and the names sort
  // by time.
  EXPECT_EQ(backupFileName("ZelkBooks_Backup_", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
            "ZelkBooks_Backup_20240305_140709.bkp");
}

// A history time that cannot be read is shown as it was stored instead of being dropped.
TEST(SyncBackupRulesTest, TimesFileKindsAndRoles) {
  EXPECT_EQ(formatHistoryTime("2024-03-05T14:07:09.042"), "05/03/2024 02:07 PM");
  EXPECT_EQ(formatHistoryTime("yesterday"), "yesterday");
  EXPECT_EQ(formatFileTime(QDateTime(QDate(2024, 3, 5), QTime(9, 5))), "05 Mar 2024, 09:05 AM");
  // The kind follows the extension in either case. The bare name "bkp" has no dot and therefore no
  // kind.
  const std::pair<const char*, const char*> kinds[] = {{"a.bkp", "ZelkBooks Backup (.bkp)"},
                                                       {"A.BKP", "ZelkBooks Backup (.bkp)"},
                                                       {"a.json", "ZelkBooks Backup (.bkp)"},
                                                       {"a.vyb", "Accounting Backup (.vyb)"},
                                                       {"a.VYP", "Accounting Backup (.vyb)"},
                                                       {"a.txt", ""},
                                                       {"bkp", ""}};
  for (const auto& [name, kind] : kinds) EXPECT_EQ(backupKindText(QString::fromLatin1(name)), kind) << name;
  // The comparison is exact: "Admin" is kept, but "admin" and "owner" fall back to the accountant
  // role, as does a missing one. A name of the user's own such as "Stock Keeper" passes through.
  const std::pair<std::optional<QString>, const char*> roles[] = {{std::nullopt, "CA / Accountant"},
                                                                  {QStringLiteral("CA/Accountant"), "CA / Accountant"},
                                                                  {QStringLiteral("admin"), "CA / Accountant"},
                                                                  {QStringLiteral("owner"), "CA / Accountant"},
                                                                  {QStringLiteral("Admin"), "Admin"},
                                                                  {QStringLiteral("Stock Keeper"), "Stock Keeper"}};
  for (const auto& [stored, role] : roles) EXPECT_EQ(editorRoleFor(stored), role);
  EXPECT_EQ(permissionsHeading("CA / Accountant"), "CA/Accountant Permissions");
}

// JSON is recognised by an opening brace after any white space within the first 512 bytes;
// everything else, an empty file included, is not JSON.
TEST(BackupFileSnifferTest, TheFirstBytesDecideTheRoute) {
  struct Case {
    QByteArray content;
    bool json;
  };
  const Case cases[] = {
      {" \n\t {\"tables\": {}}", true},
      {"{}", true},
      {QByteArray("SQLite format 3\0", 16) + QByteArray(100, 'x'), false},
      {"PK\x03\x04zip", false},
      {"", false},
      {QByteArray(600, ' ') + "{}", false},  // the opening brace lies beyond the first 512 bytes
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString path = homeDir() + QStringLiteral("/b%1.bkp").arg(n++);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.content);
    f.close();
    // The file and the bytes in memory have to give the same answer, since a picked backup can
    // arrive either way.
    EXPECT_EQ(sniffBackupFile(path).json, c.json) << c.content.left(20).toStdString();
    EXPECT_EQ(sniffBackupBytes(c.content).json, c.json) << c.content.left(20).toStdString();
  }
  EXPECT_FALSE(sniffBackupFile(homeDir() + "/missing.bkp").json);
  // The brace marks this as JSON, but its bytes are not valid UTF-8, so it throws instead of
  // passing for a file of another kind. A missing file, in contrast, is simply not JSON.
  EXPECT_THROW(sniffBackupBytes(QByteArray("{\"a\": \"\xff\xfe\"}")), std::runtime_error);
  // The text is handed on whole, with the white space that was skipped while looking for the
  // brace.
  EXPECT_EQ(sniffBackupBytes("  {\"a\": 1}").text, "  {\"a\": 1}");
}

TEST(BackupFileSnifferTest, AJsonBackupOf100MiBOrMoreIsStillJson) {
  // Books of 100,000 documents back up to more than 100 MiB; their own restore must take them.
  const QString path = homeDir() + "/huge.bkp";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\"tables\": {}}");
  // The 14 bytes written are extended with zeros to exactly 100 MiB (100 * 1024 * 1024). The text
  // must come back at that full length, so neither a size limit nor the first zero byte may cut
  // it.
  ASSERT_TRUE(f.resize(104857600));  // sparse: nothing more is written
  f.close();
  const SniffedBackup sniffed = sniffBackupFile(path);
  EXPECT_TRUE(sniffed.json);
  EXPECT_EQ(sniffed.text.size(), 104857600);
}

// The counts and the total stand at the end of an export and the companies at its start. The note
// inside the invoice contains text that looks like the "tableCounts" key, and it must not be taken
// for the real one.
TEST(BackupFileSnifferTest, TheSummaryReadsTheEndsOfTheBackup) {
  const QString exported = QStringLiteral(
      "{\n  \"app\": \"ZelkBooks ERP\",\n  \"companies\": [\n    \"Sharma Traders\",\n    \"Second\"\n  ],\n"
      "  \"tables\": {\n    \"invoices\": [\n      {\n        \"note\": \"\\n  \\\"tableCounts\\\": \"\n      }\n    "
      "]\n  },\n"
      "  \"tableCounts\": {\n    \"invoices\": 1,\n    \"parties\": 4\n  },\n  \"totalRecords\": 5\n}");
  const BackupSummary s = backupSummaryOf(exported.toUtf8());
  EXPECT_EQ(s.totalRecords, 5);
  EXPECT_EQ(s.count("invoices"), 1);
  EXPECT_EQ(s.count("parties"), 4);
  // A table missing from the counts reads as 0 rather than as an error.
  EXPECT_EQ(s.count("items"), 0);
  EXPECT_EQ(s.companies, QStringList({"Sharma Traders", "Second"}));
  const BackupSummary bare = backupSummaryOf(QByteArray("{\"totalRecords\": 2}"));
  EXPECT_EQ(bare.totalRecords, 2);
  EXPECT_TRUE(bare.companies.isEmpty());
  // Text that is no JSON gives an empty summary and does not throw.
  EXPECT_EQ(backupSummaryOf(QByteArray("not json")).totalRecords, 0);
}

// The slot is the latest planned time not after now, and the exact minute counts as reached: at
// 19:59 the daily slot is yesterday's 20:00, at 20:00 it is today's. Four-hour slots count from
// midnight, so 23:59 belongs to 20:00. On Sunday 3 March at 19:00 the weekly slot is still 25
// February. A frequency without a planned time, or an unknown one, has no slot.
TEST(SyncBackupRulesTest, EachFrequencyNamesItsLatestSlot) {
  struct Case {
    const char* frequency;
    QDateTime now;
    std::optional<QDateTime> slot;
  };
  const auto at = [](int day, int hour, int minute = 0) {
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute), Qt::LocalTime);
  };
  // 3 March 2024 is a Sunday.
  const Case cases[] = {
      {"Daily at 08:00 PM", at(5, 19, 59), at(4, 20)},
      {"Daily at 08:00 PM", at(5, 20, 0), at(5, 20)},
      {"Daily at 08:00 PM", at(5, 23, 30), at(5, 20)},
      {"Every 4 Hours", at(5, 0, 0), at(5, 0)},
      {"Every 4 Hours", at(5, 3, 59), at(5, 0)},
      {"Every 4 Hours", at(5, 12, 1), at(5, 12)},
      {"Every 4 Hours", at(5, 23, 59), at(5, 20)},
      {"Weekly (Every Sunday)", at(3, 19, 0), QDateTime(QDate(2024, 2, 25), QTime(20, 0), Qt::LocalTime)},
      {"Weekly (Every Sunday)", at(3, 20, 0), at(3, 20)},
      {"Weekly (Every Sunday)", at(9, 12, 0), at(3, 20)},
      {"On App Close / Exit", at(5, 20, 0), std::nullopt},
      {"Hourly", at(5, 20, 0), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(latestBackupSlot(QString::fromLatin1(c.frequency), c.now), c.slot)
        << c.frequency << " at " << c.now.toString(Qt::ISODate).toStdString();
}

// Four of the seven names are automatic backups with the .bkp extension; the others are neither
// counted nor removed. Keeping 2 gives up the two oldest, listed oldest first. For the same second
// the plain name counts as older than its numbered ones.
TEST(SyncBackupRulesTest, OnlyTheOldestAutoBackupFilesBeyondTheKeptNumberGo) {
  const QStringList folder{
      "ZelkBooks_AutoBackup_20240305_200000.bkp",
      "ZelkBooks_AutoBackup_20240301_200000.bkp",
      "ZelkBooks_AutoBackup_20240305_200000_2.bkp",
      "ZelkBooks_AutoBackup_20240305_200000_10.bkp",
      "ZelkBooks_Backup_20230101_000000.bkp",
      "ZelkBooks_AutoBackup_20240302_200000.json",
      "notes.txt",
  };
  EXPECT_EQ(backupsBeyond(folder, 2),
            (QStringList{"ZelkBooks_AutoBackup_20240301_200000.bkp", "ZelkBooks_AutoBackup_20240305_200000.bkp"}));
  EXPECT_EQ(backupsBeyond(folder, 10), QStringList{});
  // A kept number of 0 is treated as 1, so three of the four go.
  EXPECT_EQ(backupsBeyond(folder, 0).size(), 3) << "the newest always stays";
  // The number is read from the start of the choice's text; a text without one, or no setting at
  // all, gives 10.
  EXPECT_EQ(keepCountFrom(QStringLiteral("5 Backups")), 5);
  EXPECT_EQ(keepCountFrom(QStringLiteral("30 Backups")), 30);
  EXPECT_EQ(keepCountFrom(QStringLiteral("all")), 10);
  EXPECT_EQ(keepCountFrom(std::nullopt), 10);
}

}  // namespace
}  // namespace zelk::test
