/*
 * Checks sharing on a desktop: a file is written to a folder that its owner alone can open, the
 * accompanying text goes on the clipboard and the file's folder is revealed. The first test writes
 * real files and reads back their bytes and permissions. The second shares through a fake shell
 * whose answer can be switched, and the last builds results by hand to cover their wording. The
 * clipboard is the application's own, so each test that reads it shares its text first.
 */
#include "services/private_share_folder.h"

#include "support/fake_platform.h"
#include "support/test_env.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(PrivateShareFolderTest, EachFileIsNewAndOnlyTheOwnerReachesIt) {
  const QString first = private_share_folder::writeFile(QStringLiteral("INV-001.pdf"), "%PDF-1");
  const QString second = private_share_folder::writeFile(QStringLiteral("INV-001.pdf"), "%PDF-2");
  // Two writes of one name must give two paths; reading both files back below shows that the
  // second write did not replace the first.
  EXPECT_NE(first, second);
  EXPECT_EQ(QFileInfo(first).fileName(), "INV-001.pdf");
  QFile a(first), b(second);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), "%PDF-1");
  EXPECT_EQ(b.readAll(), "%PDF-2");

  // The owner's bits are left out of the mask, so a zero result means no access for the group or
  // for others. The file, the directory it lies in and the share folder are each tested, because
  // permissions on one say nothing about the rest.
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(QFile::permissions(first) & others, 0);
  EXPECT_EQ(QFile::permissions(private_share_folder::folderPath()) & others, 0);
  EXPECT_EQ(QFile::permissions(QFileInfo(first).absolutePath()) & others, 0);
  EXPECT_FALSE(private_share_folder::folderPath().endsWith("zelkbooks-share"));  // a random name

  // A name that climbs out with ../ and a null name must throw rather than write somewhere
  // unexpected.
  EXPECT_THROW(private_share_folder::writeFile(QStringLiteral("../escape.pdf"), "x"), std::runtime_error);
  EXPECT_THROW(private_share_folder::writeFile(QString(), "x"), std::runtime_error);
}

// This desktop has no share sheet: the text goes on the clipboard and the file's folder opens
// once, and the message says which of the two happened.
TEST(PrivateShareFolderTest, ASharePutsTheTextOnTheClipboardAndShowsTheFileOnce) {
  zelk::test::ScopedDesktop desktop;
  const private_share_folder::Shared shared =
      private_share_folder::shareFile(QStringLiteral("GSTR1.xlsx"), "PK", QStringLiteral("GSTR-1 summary lines"));
  // Comparing the whole list with one path proves both that the right file was revealed and that
  // it happened once.
  EXPECT_EQ(desktop.shell.revealed, QStringList{shared.path});
  EXPECT_EQ(QFileInfo(shared.path).fileName(), "GSTR1.xlsx");
  EXPECT_TRUE(shared.path.startsWith(private_share_folder::folderPath()));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "GSTR-1 summary lines");
  EXPECT_TRUE(shared.complete());
  EXPECT_EQ(shared.message(QStringLiteral("The GSTR-1 summary")),
            "The GSTR-1 summary is on the clipboard and GSTR1.xlsx is shown in its folder.");

  // From here the shell refuses to reveal. The text is still copied and the file still saved, so
  // the message has to name the directory for the user to find it.
  desktop.shell.reveals = false;
  const private_share_folder::Shared hidden =
      private_share_folder::shareFile(QStringLiteral("GSTR1.xlsx"), "PK", QStringLiteral("again"));
  EXPECT_FALSE(hidden.complete());
  EXPECT_EQ(hidden.message(QStringLiteral("The GSTR-1 summary")),
            "The GSTR-1 summary is on the clipboard; GSTR1.xlsx is saved in " +
                QDir::toNativeSeparators(QFileInfo(hidden.path).absolutePath()) +
                ", but its folder could not be opened.");
}

TEST(PrivateShareFolderTest, EveryOutcomeIsToldAsItIs) {
  struct Case {
    QString path;
    bool copied, shown;
    const char* message;
  };
  // An empty path stands for a text-only share, where `shown` plays no part. A file that was
  // copied but not shown is missing here because the test above covers it.
  const Case cases[] = {
      {{}, true, false, "The link is on the clipboard."},
      {{}, false, false, "The clipboard could not be used, so nothing was shared."},
      {"/s/1/INV-001.pdf", true, true, "The link is on the clipboard and INV-001.pdf is shown in its folder."},
      {"/s/1/INV-001.pdf", false, true, "INV-001.pdf is shown in its folder, but the clipboard could not be used."},
      {"/s/1/INV-001.pdf", false, false,
       "INV-001.pdf is saved in /s/1, but neither its folder nor the clipboard could be opened."},
  };
  for (const Case& c : cases) {
    const private_share_folder::Shared shared{c.path, c.copied, c.shown};
    EXPECT_EQ(shared.message(QStringLiteral("The link")), c.message) << c.message;
    // Row one is complete with copied alone, as there is no file to show; row four is not, as the
    // clipboard failed although the file was shown.
    EXPECT_EQ(shared.complete(), c.copied && (c.path.isEmpty() || c.shown)) << c.message;
  }
  const private_share_folder::Shared text = private_share_folder::shareText(QStringLiteral("Live Khata: https://x"));
  EXPECT_TRUE(text.complete());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Live Khata: https://x");
}

}  // namespace
