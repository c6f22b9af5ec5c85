/*
 * Drives the restore page through its widgets and its public calls, then checks what reached the
 * database, the message bar and the result dialog. What the page is built with, such as the
 * picker, the store and the files on disk, is prepared before open(); settle() then lets the
 * pool's workers and the event loop finish before anything is checked. Row counts read straight
 * from the database tell a refused restore from a completed one, and the state's load generation
 * tells whether the books were read again. Tests that hold a restore halfway check what the page
 * refuses meanwhile.
 */
#include "sync_backup_fixture.h"

#include "support/foreign_backup.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTableView>

namespace zelk::test {
namespace {

class RestoreViewTest : public SyncBackupTest {
 protected:
  // Creates missing parent folders and returns the path, so a call can be used in place of the
  // file name. The open is checked with EXPECT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  QString write(const QString& path, const QByteArray& content, const QDateTime& modified = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (modified.isValid()) {
      // The time is set through a second handle after the first is closed, since writing the
      // content would move the modification time again. Without a valid time the file keeps the
      // moment it was written.
      QFile touch(path);
      touch.open(QIODevice::ReadWrite);
      touch.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    return path;
  }
  // Builds the smallest backup the restore accepts: one "parties" table under "tables". For 3 it
  // holds ids 100 to 102 named "Restored 0" to "Restored 2", so the number of rows in the database
  // afterwards equals the argument.
  QByteArray partiesBackup(int parties) {
    RowMap rows = RowMap::array();
    for (int i = 0; i < parties; ++i) {
      Party p;
      p.id = 100 + i;
      p.name = QStringLiteral("Restored %1").arg(i);
      p.type = PartyType::customer;
      RowMap row = p.toMap();
      // The row is tied to company 1 by hand, on top of what the party's own map holds.
      row["business_id"] = 1;
      rows.push_back(row);
    }
    RowMap backup = RowMap::object({{"app", "ZelkBooks ERP"}, {"tables", RowMap::object({{"parties", rows}})}});
    return QByteArray::fromStdString(backup.dump(2));
  }
  // Gives bare names without folders, so two files of the same name in different folders look
  // alike here; the test below tells them apart by their size.
  QStringList detectedNames() {
    QStringList names;
    for (const QFileInfo& f : screen->detectedBackups()) names << f.fileName();
    return names;
  }
};

// Relative to the base time the four listed files stand at +60, +30, 0 and -3600 seconds, which is
// the order expected. Both folders are searched along with their ZelkBooks subfolder, and the
// extension matches in either case.
TEST_F(RestoreViewTest, DetectedBackupsAreListedNewestFirstWithTheirSizes) {
  const QDateTime base(QDate(2024, 3, 5), QTime(10, 0));
  // Exactly 1 MiB, the largest size still shown in KB: 1048576 / 1024 gives "1024.0 KB". The file
  // of the same name below is one byte larger and shows as "1.00 MB".
  write(downloadsDir() + "/ZelkBooks/same.bkp", QByteArray(1048576, ' '), base);
  write(downloadsDir() + "/same.bkp", QByteArray(1048577, ' '), base.addSecs(60));
  write(downloadsDir() + "/OLD.BKP", "{}", base.addSecs(-3600));
  write(documentsDir() + "/ZelkBooks/shop.vyb", "PK", base.addSecs(30));
  // This file and inner.bkp are newer than the four listed ones, so if the extension or the folder
  // depth stopped being checked they would take the top rows and the order would fail at once.
  write(downloadsDir() + "/notes.txt", "{}", base.addSecs(120));
  QDir().mkpath(downloadsDir() + "/ZelkBooks/deeper");
  write(downloadsDir() + "/ZelkBooks/deeper/inner.bkp", "{}", base.addSecs(200));
  open(QStringLiteral("Restore Backup"));
  EXPECT_EQ(detectedNames(), QStringList({"same.bkp", "shop.vyb", "same.bkp", "OLD.BKP"}));
  auto& model = screen->detectedBackupsModel();
  EXPECT_TRUE(model.index(0, DetectedBackupsModel::kDetails).data().toString().startsWith("1.00 MB • "));
  EXPECT_TRUE(model.index(2, DetectedBackupsModel::kDetails).data().toString().startsWith("1024.0 KB • 05 Mar 2024"));
  EXPECT_EQ(model.index(3, DetectedBackupsModel::kKind).data().toString(), "ZelkBooks Backup (.bkp)");
  EXPECT_EQ(model.index(1, DetectedBackupsModel::kKind).data().toString(), "Accounting Backup (.vyb)");
  EXPECT_FALSE(child<QLabel>("noDetectedBackups")->isVisible());
}

// The extension is .bkp for both files, so only the content can separate them. The message prefix
// shows the route taken: the import reports "Error restoring file: ", while a JSON restore that
// fails reports "Restore failed: ".
TEST_F(RestoreViewTest, EachFileGoesTheWayItsFirstBytesSay) {
  write(downloadsDir() + "/ZelkBooks/spaced.bkp", "  \n" + partiesBackup(3));
  // The length 16 is passed so that the zero byte ending the SQLite header is kept; without it the
  // array would stop at the text. The zeros after it make no usable database, so the import has to
  // fail.
  write(downloadsDir() + "/ZelkBooks/fake.bkp", QByteArray("SQLite format 3\0", 16) + QByteArray(64, '\0'));
  open(QStringLiteral("Restore Backup"));
  screen->smartRestoreBackupFile(downloadsDir() + "/ZelkBooks/spaced.bkp");
  settle();
  EXPECT_EQ(count("parties"), 3);
  ASSERT_NE(dialog("restoreResultDialog"), nullptr);
  EXPECT_EQ(dialogLines(dialog("restoreResultDialog")).value(0), "All 3 records restored across 1 tables.");
  EXPECT_FALSE(dialogLines(dialog("restoreResultDialog")).join("|").contains("Companies Restored"));
  // The result dialog is closed so that a later lookup by name cannot find this one still open.
  closeDialogs();

  screen->smartRestoreBackupFile(downloadsDir() + "/ZelkBooks/fake.bkp");
  settle();
  EXPECT_TRUE(lastMessage().startsWith("Error restoring file: ")) << "the import's own failure";
  EXPECT_EQ(count("parties"), 3) << "the import failed and changed nothing";
}

// A file whose second table is refused changes nothing, and the dialog says which table and
// why instead of a success.
TEST_F(RestoreViewTest, ARefusedTableRestoresNothingAndTheDialogNamesItAndTheReason) {
  RowMap backup = RowMap::parse(partiesBackup(3).toStdString());
  // One table stays good and the other gets a column the database lacks, so a restore that
  // committed table by table would leave the three parties behind.
  backup["tables"]["items"] = RowMap::parse(R"([{"id": 1, "name": "Soap", "colour": "red"}])");
  write(downloadsDir() + "/ZelkBooks/newer.bkp", QByteArray::fromStdString(backup.dump()));
  const qint64 parties = count("parties");
  open(QStringLiteral("Restore Backup"));
  screen->smartRestoreBackupFile(downloadsDir() + "/ZelkBooks/newer.bkp");
  settle();
  EXPECT_EQ(count("parties"), parties) << "the good table is not restored either";
  QDialog* result = dialog("restoreResultDialog");
  ASSERT_NE(result, nullptr);
  // Failure uses the same dialog as success, so the title and the lines are what set them apart.
  EXPECT_EQ(result->windowTitle(), "Backup Not Restored");
  const QStringList lines = dialogLines(result);
  EXPECT_TRUE(lines.contains("• Table: items")) << lines.join("|").toStdString();
  EXPECT_TRUE(lines.join("|").contains("• Reason: table items has no column named colour")) << lines.join("|").toStdString();
  EXPECT_FALSE(lines.join("|").contains("restored across"));
  EXPECT_FALSE(screen->isRestoring());
}

// A picked file comes with a path or with its bytes, and both have to end in the same restore.
// Each further answer covers a case that must stop early: no content, no choice, and content that
// cannot be decoded.
TEST_F(RestoreViewTest, APickedFileRestoresByPathOrBytes) {
  const QByteArray backup = partiesBackup(2);
  const QString onDisk = write(homeDir() + "/picked.bkp", backup);
  std::optional<PickedFile> answer = PickedFile{QStringLiteral("picked.bkp"), {}, onDisk};
  // Has to be set before open(), which hands the page a picker only when one is there. The answer
  // is captured by reference, so each assignment below changes what the next click picks.
  pick = [&answer] { return answer; };
  open(QStringLiteral("Restore Backup"));
  click("browseBackup");
  EXPECT_EQ(count("parties"), 2);
  EXPECT_TRUE(questions.back().contains("picked.bkp"));
  closeDialogs();

  answer = PickedFile{QStringLiteral("from-phone.bkp"), partiesBackup(4), QString()};
  click("browseAnyBackup");
  EXPECT_EQ(count("parties"), 4);
  EXPECT_TRUE(questions.back().contains("from-phone.bkp"));
  closeDialogs();

  // With neither a path nor bytes there is nothing to read, so the page reports it before asking
  // for confirmation; the unchanged number of questions proves that order.
  answer = PickedFile{QStringLiteral("empty.bkp"), {}, QString()};
  const int asked = questions.size();
  click("browseBackup");
  EXPECT_EQ(lastMessage(), "Could not read file. Please try again.");
  EXPECT_EQ(questions.size(), asked);

  answer.reset();
  click("browseBackup");
  EXPECT_EQ(questions.size(), asked) << "a cancelled pick asks nothing";

  // The byte 0xff can never occur in UTF-8, so decoding fails although the content starts like a
  // JSON backup. The restoring flag must be down afterwards, or every later restore would be
  // refused.
  answer = PickedFile{QStringLiteral("bad.bkp"), QByteArray("{\"tables\": \"\xff\"}"), QString()};
  click("browseBackup");
  EXPECT_TRUE(lastMessage().startsWith("Restore error: "));
  EXPECT_FALSE(screen->isRestoring());
}

// The preview appears only when the text has a "tables" object. A restore of text without one is
// still confirmed first and refused after that.
TEST_F(RestoreViewTest, PastedJsonIsPreviewedOnlyWithTables) {
  open(QStringLiteral("Restore Backup"));
  auto* text = child<QPlainTextEdit>("backupJson");
  // The stated total of 7 differs on purpose from the 4 rows in the tables, which shows that the
  // total is taken from the file while the counts below it come from the arrays. There is no
  // export time and no bank table, hence "N/A" and 0.
  text->setPlainText(
      QStringLiteral("{\"app\": \"ZelkBooks ERP\", \"totalRecords\": 7, \"tables\": {\"invoices\": [{}, {}],"
                     " \"parties\": [{}], \"items\": [], \"businesses\": [{}]}}"));
  settle();
  ASSERT_TRUE(child<QWidget>("backupPreview")->isVisible());
  EXPECT_EQ(child<QLabel>("previewApp")->text(), "App: ZelkBooks ERP • Exported: N/A");
  EXPECT_EQ(child<QLabel>("previewTotal")->text(), "Total Records: 7 records across all tables");
  EXPECT_EQ(child<QLabel>("previewCounts")->text(), "• 1 Companies | 2 Invoices | 1 Parties");
  EXPECT_EQ(child<QLabel>("previewItems")->text(), "• 0 Products/Items | 0 Bank Transactions");

  text->setPlainText(QStringLiteral("{\"app\": \"x\"}"));
  settle();
  EXPECT_FALSE(child<QWidget>("backupPreview")->isVisible());
  const qint64 parties = count("parties");
  // The fixture's confirm hands back this value, so the first click declines and the second one
  // agrees. Only the second gets as far as looking for the tables.
  answer = false;
  click("restoreNow");
  EXPECT_EQ(questions.size(), 1);
  EXPECT_FALSE(screen->isRestoring()) << "cancelling sets no flag";
  answer = true;
  click("restoreNow");
  EXPECT_EQ(lastMessage(), "Invalid backup file format. Missing \"tables\" data.");
  EXPECT_EQ(count("parties"), parties);

  // Text of nothing but spaces counts as no text at all.
  text->setPlainText(QStringLiteral("   "));
  click("restoreNow");
  EXPECT_EQ(lastMessage(), "Please select a backup file or paste valid backup JSON.");
}

// Pasted text is read beside the window: the field takes it at once, the preview follows, and
// only the preview of the newest text is shown.
TEST_F(RestoreViewTest, PastedJsonIsReadBesideTheWindowAndTheNewestTextDecides) {
  open(QStringLiteral("Restore Backup"));
  auto* text = child<QPlainTextEdit>("backupJson");
  const QString backup = QString::fromUtf8(partiesBackup(300));
  // No settle() follows, so the two checks below see the page before the event loop has run: the
  // text is already held but its preview is not there yet.
  text->setPlainText(backup);
  EXPECT_EQ(screen->backupJson(), backup);
  EXPECT_FALSE(screen->backupPreview().has_value()) << "not read yet";
  settle();
  ASSERT_TRUE(child<QWidget>("backupPreview")->isVisible());
  EXPECT_EQ(child<QLabel>("previewCounts")->text(), "• 0 Companies | 0 Invoices | 300 Parties");
  EXPECT_EQ(text->toPlainText(), backup) << "the preview leaves the field as it was";

  // Two texts are set with no turn of the event loop between them. The first one is valid, so if
  // its answer were shown late the preview would be visible; the second breaks off after the key
  // and must win.
  text->setPlainText(backup);
  text->setPlainText(QStringLiteral("{\"tables\": "));
  settle();
  EXPECT_FALSE(child<QWidget>("backupPreview")->isVisible()) << "the text cut short is the one shown";
}

// The held Drive answer keeps the restore running for as long as the test wants. During that time
// each restore button is off, the history's actions are off, and a direct call is refused too.
TEST_F(RestoreViewTest, OneRestoreAtATimeAndAClosedViewStillReloadsTheBooks) {
  pageDrive.holdRestore = true;
  open(QStringLiteral("Restore Backup"));
  click("restoreDrive");
  EXPECT_TRUE(questions.back().startsWith("Restore from Google Drive|"));
  ASSERT_TRUE(screen->isRestoring());
  for (const char* name : {"browseAnyBackup", "browseBackup", "restoreCloud", "restoreDrive", "restoreNow"})
    EXPECT_FALSE(child<QPushButton>(QString::fromLatin1(name))->isEnabled()) << name;
  EXPECT_FALSE(screen->backupLogsModel().actionsEnabled());
  // Called directly because a click on a disabled button does nothing and would not reach the
  // check inside the page.
  screen->restoreFromCloud();
  EXPECT_TRUE(sync.restorePhones.isEmpty()) << "refused while the Drive restore runs";

  const int generation = state->loadGeneration();
  // Destroys the page as well, so `screen` must not be used from here on; only the state is looked
  // at. No settle() follows the answer, so the reload has to begin within the callback itself.
  window.reset();  // the page goes before the Drive answers
  pageDrive.releaseRestore(true);
  EXPECT_GT(state->loadGeneration(), generation) << "the books are read again all the same";
}

// The JSON restore writes on a worker: the page shows its progress, no second restore starts
// meanwhile, and "Cancel" leaves the books as they were.
TEST_F(RestoreViewTest, AJsonRestoreRunsOnAWorkerOneAtATimeAndACancelChangesNothing) {
  // The store goes in before open(), which reads the pointer once. When it is destroyed it opens
  // its gates and waits for the pool, so a check that ends the test early leaves no job hanging.
  HeldPageStore held;
  pageStore = &held;
  const QString file = write(downloadsDir() + "/ZelkBooks/three.bkp", partiesBackup(3));
  open(QStringLiteral("Restore Backup"));
  const qint64 parties = count("parties");
  const int generation = state->loadGeneration();
  held.restoring.shut();
  // Tells settle() not to wait for the pool. Otherwise each turn of its loop would wait up to 20
  // seconds for the job held at the gate.
  holdsWorker = true;
  screen->setBackupJson(QString::fromUtf8(partiesBackup(2)));
  click("restoreNow");
  ASSERT_TRUE(screen->isRestoring());
  EXPECT_TRUE(child<QWidget>("syncRestore")->isVisible());
  EXPECT_EQ(child<QLabel>("syncRestoreText")->text(), "Restoring the pasted backup…");
  for (const char* name : {"browseAnyBackup", "browseBackup", "restoreCloud", "restoreDrive", "restoreNow"})
    EXPECT_FALSE(child<QPushButton>(QString::fromLatin1(name))->isEnabled()) << name;
  const int asked = questions.size();
  // Both ways into a restore are called past their disabled buttons; an added question would mean
  // that one of them went on.
  screen->smartRestoreBackupFile(file);
  screen->confirmAndRestoreBackup();
  EXPECT_EQ(questions.size(), asked) << "no second restore is even asked for";
  shot(QStringLiteral("json_restore_running"));

  // The cancel is given while the job still waits at the gate, so once the gate opens the job runs
  // with the cancel already set. Waiting for the pool is turned on again before settle(), so the
  // job has ended when the checks run.
  click("syncRestoreCancel");
  held.restoring.open();
  holdsWorker = false;
  settle();
  EXPECT_EQ(lastMessage(), "The restore was cancelled. Nothing was changed.");
  EXPECT_EQ(count("parties"), parties);
  EXPECT_EQ(state->loadGeneration(), generation) << "nothing changed, nothing is read again";
  EXPECT_FALSE(screen->isRestoring());
  EXPECT_FALSE(child<QWidget>("syncRestore")->isVisible());

  // The same file that was refused during the run goes through now, which shows that the cancel
  // left neither the flag nor the store blocked.
  screen->smartRestoreBackupFile(file);
  settle();
  EXPECT_EQ(count("parties"), 3);
  EXPECT_GT(state->loadGeneration(), generation);
  ASSERT_NE(dialog("restoreResultDialog"), nullptr);
  EXPECT_EQ(dialogLines(dialog("restoreResultDialog")).value(0), "All 3 records restored across 1 tables.");
}

// While a JSON restore writes beside the window, a bill saved from the books still shown is
// refused as while the books are read, and nothing of it mixes into the restored books; once
// they are in, bills are saved again.
TEST_F(RestoreViewTest, ABillSavedWhileAJsonRestoreRunsIsRefusedAndNothingMixes) {
  HeldPageStore held;
  pageStore = &held;
  open(QStringLiteral("Restore Backup"));
  held.restoring.shut();
  holdsWorker = true;
  screen->setBackupJson(QString::fromUtf8(partiesBackup(2)));
  click("restoreNow");
  ASSERT_TRUE(screen->isRestoring());
  // The state itself counts as reading while the restore writes, which is what makes the save
  // below fail without the page taking part.
  EXPECT_TRUE(state->readingBooks());

  Invoice sale;
  sale.type = InvoiceType::sale;
  sale.invoiceNumber = QStringLiteral("INV-900");
  sale.partyName = QStringLiteral("Walk-in");
  sale.date = QStringLiteral("2026-02-01");
  sale.grandTotal = 100;
  // Caught by hand rather than with EXPECT_THROW because the text of the refusal is compared as
  // well.
  try {
    state->createInvoice(sale);
    ADD_FAILURE() << "the bill was saved during the restore";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), AppProvider::kReadingBooksRefusal);
  }
  held.restoring.open();
  holdsWorker = false;
  settle();
  EXPECT_FALSE(state->readingBooks());
  EXPECT_EQ(count("invoices"), 0);
  EXPECT_EQ(count("parties"), 2);
  // The database and the lists held in memory are checked separately: the rows could be restored
  // while the state still showed the old books.
  ASSERT_EQ(state->parties().size(), 2u);
  EXPECT_EQ(state->parties().front().name, "Restored 0");
  ASSERT_NE(dialog("restoreResultDialog"), nullptr);
  // The very same bill is accepted now, so the refusal came from the running restore and not from
  // the bill.
  EXPECT_NO_THROW(state->createInvoice(sale));
  EXPECT_EQ(count("invoices"), 1);
}

// A backup cut short, pasted or as a file, is refused whole: the books stay as they were.
TEST_F(RestoreViewTest, ABrokenBackupRestoresNothingAndSaysWhy) {
  const QByteArray whole = partiesBackup(4);
  // Half of the text still begins with a brace, so the file takes the JSON route and fails in the
  // parsing, not in the choice of route.
  const QByteArray cut = whole.left(whole.size() / 2);
  const QString file = write(downloadsDir() + "/ZelkBooks/cut.bkp", cut);
  open(QStringLiteral("Restore Backup"));
  const qint64 parties = count("parties");
  // Each case runs to its end inside its function; click() settles by itself, while the direct
  // call has to be followed by settle().
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"pasted",
       [&] {
         screen->setBackupJson(QString::fromUtf8(cut));
         click("restoreNow");
       }},
      {"file",
       [&] {
         screen->smartRestoreBackupFile(file);
         settle();
       }},
  };
  for (const auto& [name, run] : cases) {
    run();
    EXPECT_TRUE(lastMessage().startsWith("Restore failed: ")) << name << ": " << lastMessage().toStdString();
    EXPECT_EQ(lastMessageKind(), int(MessageKind::Error)) << name;
    EXPECT_EQ(count("parties"), parties) << name;
    EXPECT_EQ(dialog("restoreResultDialog"), nullptr) << name;
    EXPECT_FALSE(screen->isRestoring()) << name;
  }
}

// A row of type "Google Drive" restores from Drive and ignores its file name; the others are
// looked up in the local folders by name, whatever their type.
TEST_F(RestoreViewTest, HistoryRowsRestoreTheirFileOrTheDriveCopy) {
  BackupLog drive;
  drive.type = QStringLiteral("Google Drive");
  drive.fileName = QStringLiteral("ZelkBooks_GDrive_20240305_140709.bkp");
  BackupLog moved;
  moved.type = QStringLiteral("Computer Backup");
  moved.fileName = QStringLiteral("gone.bkp");
  BackupLog sneaky;
  sneaky.fileName = QStringLiteral("../outside.bkp");
  // The file really exists in the home folder, so a lookup that followed the ".." could come upon
  // it; finding nothing shows that the path part is not followed.
  write(homeDir() + "/outside.bkp", partiesBackup(1));
  BackupLog here;
  here.fileName = QStringLiteral("kept.bkp");
  write(documentsDir() + "/kept.bkp", partiesBackup(5));
  open(QStringLiteral("Backup To Drive"));

  screen->restoreFromLog(drive);
  settle();
  EXPECT_EQ(pageDrive.restores, 1) << "the Drive row runs the Drive restore";
  EXPECT_TRUE(questions.back().startsWith("Restore from Google Drive|"));
  EXPECT_EQ(lastMessage(), "✓ Data restored from Google Drive successfully!");

  screen->restoreFromLog(moved);
  EXPECT_EQ(lastMessage(),
            "Backup file \"gone.bkp\" not found in storage. Tap \"Browse Backup File\" to select it "
            "manually.");
  EXPECT_FALSE(screen->findLocalBackupFile(sneaky.fileName)) << "only the name is looked for";
  screen->restoreFromLog(here);
  settle();
  EXPECT_EQ(count("parties"), 5);
}

// The cloud of a PC that has none says why before any PIN is asked or anything is fetched.
// (The fixture's owner is the company's number, confirmed by a code.)
TEST_F(RestoreViewTest, AnOffCloudSaysWhyBeforeThePin) {
  // With a passcode switched on, a PIN would be asked if the restore got that far, so the missing
  // prompt proves the order.
  helper.setSetting("enable_passcode", "true");
  helper.setSetting("passcode_pin", "1234");
  struct Case {
    std::vector<std::pair<const char*, const char*>> settings;
    const char* message;
  };
  const Case cases[] = {
      {{}, "The cloud is off: no cloud address is set on this PC. Nothing was restored."},
      {{{"api_base_url", "https://cloud.example.test"}},
       "The cloud is off: this PC holds no access token for the cloud. Nothing was restored."},
      {{{"sync_api_token", "t0ken"}, {"owner_verified", ""}},
       "The cloud is off: your number is not verified yet (click the cloud status at the top to confirm it with a "
       "code). Nothing was restored."},
  };
  for (const Case& c : cases) {
    for (const auto& [key, value] : c.settings) helper.setSetting(key, value);
    state->loadAllData(true);
    // A new window for each case, so the message read below cannot be one left over from the case
    // before.
    open(QStringLiteral("Restore Backup"));
    click("restoreCloud");
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(lastMessageKind(), int(MessageKind::Error));
    // Searches the window directly because dialog() returns visible dialogs only, and a hidden
    // prompt would count as asked too.
    EXPECT_EQ(window->findChild<QDialog*>("pinPromptDialog"), nullptr) << "no PIN is asked";
    EXPECT_TRUE(sync.restorePhones.isEmpty()) << c.message;
  }
}

// With an address, a token and a verified owner the restore reaches the service. A false result is
// explained by the pull outcome, and each outcome has its own text.
TEST_F(RestoreViewTest, TheCloudRestoreReportsItsOutcome) {
  for (const auto& [key, value] :
       {std::pair{"api_base_url", "https://cloud.example.test"}, {"sync_api_token", "t0ken"}})
    helper.setSetting(key, value);
  state->loadAllData(true);
  open(QStringLiteral("Restore Backup"));
  sync.restoreResult = false;
  const std::pair<SyncService::PullOutcome, const char*> failures[] = {
      {SyncService::PullOutcome::failed,
       "⚠️ Failed to restore from Cloud: the cloud could not be reached or its copy could not be read."},
      {SyncService::PullOutcome::noSnapshot, "⚠️ No backup of these books is in the cloud yet; nothing was restored."},
      {SyncService::PullOutcome::refused,
       "⚠️ The cloud's copy holds no documents while these books do, so it was not restored."},
  };
  // One page takes all the clicks. A failure that left the page restoring would keep the button
  // disabled, and the next outcome's message would never appear.
  for (const auto& [outcome, text] : failures) {
    sync.pullOutcome = outcome;
    click("restoreCloud");
    EXPECT_EQ(lastMessage(), text);
    EXPECT_EQ(lastMessageKind(), int(MessageKind::Error));
  }
  sync.restoreResult = true;
  // Taken after the failures, so the rise checked below belongs to the successful restore alone.
  const int generation = state->loadGeneration();
  click("restoreCloud");
  EXPECT_EQ(lastMessage(), "✓ Database successfully restored from Cloud!");
  EXPECT_GT(state->loadGeneration(), generation);
  EXPECT_FALSE(screen->isRestoring());
}

}  // namespace
}  // namespace zelk::test
