/*
 * Shows four sync tabs in turn through the shell's state and checks that the page takes on the
 * tab's name, says rightly whether it is the sync tab, and has no app bar of its own.
 */
#include "shell_fixture.h"

#include "screens/sync_backup/sync_backup_screen.h"

namespace zelk::test {
namespace {

class ShellSyncBackupTest : public ShellTest {
 protected:
  // Null when another kind of page is on show, which the test asserts against before using it.
  SyncBackupScreen* page() const { return qobject_cast<SyncBackupScreen*>(shell->currentPage()); }
};

TEST_F(ShellSyncBackupTest, PageNineIsTheSyncPageWithTheShellsSubTab) {
  auto& screen = makeShell({1366, 800});
  const std::pair<const char*, bool> tabs[] = {
      {"Sync & Share", true}, {"Backup to Phone", false}, {"Backup To Drive", false}, {"Restore Backup", false}};
  for (const auto& [tab, syncTab] : tabs) {
    screen.shell().showSyncTab(QString::fromLatin1(tab));
    settle();
    ASSERT_NE(page(), nullptr) << tab;
    EXPECT_EQ(page()->currentFeature(), tab);
    EXPECT_EQ(page()->isSyncTab(), syncTab) << tab;
    EXPECT_EQ(page()->findChild<QWidget*>(QStringLiteral("syncAppBar")), nullptr) << "the shell's own back applies";
  }
}

}  // namespace
}  // namespace zelk::test
