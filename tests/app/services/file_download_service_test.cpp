/*
 * Checks how exports are saved, how links are opened and how files are picked, against a fake
 * desktop shell and a fake platform that record what they are asked to do. Saving goes from a
 * cleaned file name to a ZelkBooks folder under Downloads, with fallbacks, and ends by revealing
 * the file. Opening a link first filters its scheme, then asks the platform, and turns to the
 * system handler only if that declines. Each test reads the results from the disk or from the
 * fakes' records.
 */
#include "services/file_download_service.h"

#include "support/fake_platform.h"
#include "support/file_steps.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zelk {
namespace {

// A file that cannot be opened reads as empty, so a missing export fails any comparison with real
// content.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FileDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop.shell.downloads = test::downloadsDir();
    desktop.shell.documents = test::documentsDir();
  }
  test::ScopedDesktop desktop;
  test::ScopedFakePlatform platform;
};

TEST_F(FileDownloadTest, SameNameTwiceKeepsOneFileWithTheSecondContent) {
  const QString first = FileDownloadService::downloadCsv("a,b\n", "Stock_Summary_20260101_101010.csv");
  const QString second = FileDownloadService::downloadCsv("c,d\n", "Stock_Summary_20260101_101010.csv");
  EXPECT_EQ(first, second);
  EXPECT_EQ(second, test::downloadsDir() + "/ZelkBooks/Stock_Summary_20260101_101010.csv");
  EXPECT_EQ(readAll(second), "c,d\n");
  EXPECT_EQ(QDir(test::downloadsDir() + "/ZelkBooks").entryList(QDir::Files).size(), 1);
  // The overwritten file is revealed again, so the user is shown the result of both saves.
  EXPECT_EQ(desktop.shell.revealed, QStringList({first, second}));
}

// A saved file's name is on the disk before the save answers: a backup saved before the books
// are cleared, or before older backups are removed, survives a power cut right after.
TEST_F(FileDownloadTest, ASavedFilesNameIsOnTheDiskBeforeTheSaveAnswers) {
  const QString folder = test::downloadsDir() + "/ZelkBooks";
  QDir().mkpath(folder);
  // Recording starts after the folder has been made, so the steps found below belong to the save
  // itself.
  test::file_steps::startRecording();
  FileDownloadService::writeWhole(folder + "/ZelkBooks_Backup_20260101_101010.bkp", "{}");
  const auto steps = test::file_steps::stopRecording();
  // The finished file may get its final name by a rename or by a hard link; either counts as the
  // naming step, and a negative index means it was not found.
  int named = test::file_steps::find(steps, "rename", "/ZelkBooks_Backup_20260101_101010.bkp");
  if (named < 0) named = test::file_steps::find(steps, "link", "/ZelkBooks_Backup_20260101_101010.bkp");
  ASSERT_GE(named, 0);
  // Syncing the file's data does not store its directory entry, so the folder itself must be
  // synced too, and only a sync after the naming step covers the new name.
  EXPECT_TRUE(test::file_steps::folderSyncedBetween(steps, QFileInfo(folder).canonicalFilePath().toStdString(), named));
}

TEST_F(FileDownloadTest, BytesAndUtf8TextAreWrittenExactly) {
  // The length is given because the bytes contain a NUL: eight characters of text plus three raw
  // bytes make 11, where a plain C string would stop at 8.
  const QByteArray pdf("%PDF-1.4\0\x01\xff", 11);
  EXPECT_EQ(readAll(FileDownloadService::downloadPdf(pdf, "Invoice_INV-001.pdf")), pdf);
  EXPECT_EQ(readAll(FileDownloadService::downloadCsv(QString::fromUtf8("₹ 1,00,000"), "amount.csv")),
            QByteArray("\xe2\x82\xb9 1,00,000"));
}

TEST_F(FileDownloadTest, LargeFilesAreWrittenByteForByteAcrossTheirPieces) {
  // Large files reach the disk in pieces of 8 MiB: sizes at a piece's edge and over several.
  const QString path = test::downloadsDir() + "/large.bkp";
  constexpr qsizetype kPiece = 8 * 1024 * 1024;
  // The sizes give one short piece, one exact piece, a spill of one byte, and two pieces with 3
  // bytes left. The empty write comes last, over a large file, so old content left behind would
  // show.
  for (const qsizetype size : {kPiece - 1, kPiece, kPiece + 1, 2 * kPiece + 3, qsizetype(0)}) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, and 8 MiB is no multiple of that (188 remain), so a
    // piece written twice or out of order would not match. Adding size shifts the pattern between
    // rounds.
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 131 + size) % 251);
    FileDownloadService::writeWhole(path, bytes);
    const QByteArray written = readAll(path);
    EXPECT_EQ(written.size(), size);
    EXPECT_TRUE(written == bytes) << size;
  }
}

TEST_F(FileDownloadTest, WithoutDownloadsTheDocumentsFolderServes) {
  desktop.shell.downloads.clear();
  const QString path = FileDownloadService::downloadCsv("x", "parties.csv");
  EXPECT_EQ(path, test::documentsDir() + "/ZelkBooks/parties.csv");
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(FileDownloadTest, UnmakeableProductFolderFallsBackToTheBase) {
  // An ordinary file holding the folder's name makes mkpath fail even for root, which forces the
  // fallback to Downloads itself.
  QFile blocker(test::downloadsDir() + "/ZelkBooks");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString path = FileDownloadService::downloadCsv("x", "items.csv");
  EXPECT_EQ(path, test::downloadsDir() + "/items.csv");
  EXPECT_EQ(readAll(path), "x");
}

TEST_F(FileDownloadTest, FileNamesNeverLeaveTheExportFolder) {
  struct Case {
    const char* given;
    const char* savedAs;
  };
  // Only the part after the last slash or backslash is kept. Both count as separators on every
  // platform, because a backslash is an ordinary character in Linux file names.
  for (const Case& c : {Case{"../../.bashrc", ".bashrc"}, Case{"/etc/cron.d/job.csv", "job.csv"},
                        Case{"..\\..\\evil.pdf", "evil.pdf"}, Case{"sub/dir/report.xlsx", "report.xlsx"}}) {
    const QString path = FileDownloadService::downloadCsv("data", c.given);
    EXPECT_EQ(path, test::downloadsDir() + "/ZelkBooks/" + c.savedAs) << c.given;
  }
  EXPECT_FALSE(QFile::exists(test::homeDir() + "/.bashrc"));
}

TEST_F(FileDownloadTest, UnusableNamesFailAndShowNothing) {
  // "folder/" has nothing after its last slash and so counts as empty. The others hold characters
  // that Windows forbids in file names, and they are refused here too. The exception type differs
  // from that of a failed write, which is a runtime_error.
  for (const char* name : {"", ".", "..", "folder/", "Invoice:1.pdf", "a?b.csv", "x<y>.csv", "pipe|.csv", "quote\".csv",
                           "tab\tname.csv"}) {
    EXPECT_THROW(FileDownloadService::downloadPdf("x", name), std::invalid_argument) << name;
  }
  EXPECT_TRUE(desktop.shell.revealed.isEmpty());
  EXPECT_TRUE(QDir(test::downloadsDir() + "/ZelkBooks").entryList(QDir::Files).isEmpty());
}

TEST_F(FileDownloadTest, WriteFailureReachesTheCallerAndRevealsNothing) {
  // A folder in the way of the file cannot be replaced by it (permissions mean nothing to root).
  ASSERT_TRUE(QDir().mkpath(test::downloadsDir() + "/ZelkBooks/report.csv/inner"));
  EXPECT_THROW(FileDownloadService::downloadCsv("new", "report.csv"), std::runtime_error);
  EXPECT_TRUE(QFileInfo(test::downloadsDir() + "/ZelkBooks/report.csv/inner").isDir());
  EXPECT_TRUE(desktop.shell.revealed.isEmpty());
}

TEST_F(FileDownloadTest, OnlyKnownLinkKindsAreOpened) {
  struct Case {
    const char* text;
    bool opened;
  };
  const Case cases[] = {
      {"https://wa.me/919999999999?text=Hello%20there", true},
      {"http://example.com/privacy-policy", true},
      {"mailto:support@example.com?subject=Help", true},
      {"tel:+919999999999", true},
      {"whatsapp://send?phone=919999999999", true},
      {"  https://example.com/terms  ", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"C:\\Windows\\System32\\calc.exe", false},
      {"rm -rf ~", false},
      {"https://", false},
      {"", false},
      {"smb://server/share", false},
  };
  for (const auto& c : cases) {
    // Both records are cleared each round, so the counts below belong to this one call. A refused
    // link must not reach the system handler either.
    platform.urls->launched.clear();
    desktop.shell.openedWithSystem.clear();
    FileDownloadService::openUrl(c.text);
    EXPECT_EQ(platform.urls->launched.size(), c.opened ? 1 : 0) << c.text;
    EXPECT_TRUE(desktop.shell.openedWithSystem.isEmpty()) << c.text;
  }
}

TEST_F(FileDownloadTest, DeclinedLinkGoesToTheSystemHandler) {
  // The fake launcher now reports that it did not open the link, which is the one case where
  // openUrl passes it on to the shell.
  platform.urls->answer = false;
  FileDownloadService::openUrl("https://example.com/downloads/ZelkBooks_Setup.exe");
  ASSERT_EQ(desktop.shell.openedWithSystem.size(), 1);
  EXPECT_EQ(desktop.shell.openedWithSystem.front().toString(), "https://example.com/downloads/ZelkBooks_Setup.exe");
}

TEST_F(FileDownloadTest, PickingReturnsNameBytesAndPath) {
  const QString path = test::homeDir() + "/statement.pdf";
  QByteArray big(5 * 1024 * 1024, '\0');
  // Varying bytes over 5 MiB make a truncated or shifted read visible.
  for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(big);
  f.close();
  desktop.shell.pickAnswer = path;
  const auto picked = FileDownloadService::pickImage();
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->name, "statement.pdf");
  EXPECT_EQ(picked->path, path);
  EXPECT_EQ(picked->bytes, big);
}

TEST_F(FileDownloadTest, CancelledOrVanishedPickGivesNone) {
  // With no pickAnswer set the fake acts as a cancelled dialog; the second pick names a file that
  // does not exist. Both give no value instead of an exception.
  EXPECT_FALSE(FileDownloadService::pickImage().has_value());
  desktop.shell.pickAnswer = test::homeDir() + "/gone.png";
  EXPECT_FALSE(FileDownloadService::pickImage().has_value());
  EXPECT_EQ(desktop.shell.pickCalls, 2);
}

}  // namespace
}  // namespace zelk
