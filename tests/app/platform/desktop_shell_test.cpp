/*
 * Checks how the desktop shell asks a session bus to show a file, using a fake bus with scripted
 * answers. Each case reveals the same file three times on one shell, because the rule under test
 * is what the shell remembers between calls: whether a file manager was offered, and whether it
 * failed.
 */
#include "platform/desktop_shell.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

namespace zelk::test {
namespace {

// A session bus whose file manager is absent, offered but failing to start, or answering; it
// counts what it was asked.
struct FakeBus final : FileManagerBus {
  // Shared with the test, because the bus itself is moved into the shell and the counts must still
  // be readable from outside.
  struct Asked {
    int offered = 0;
    QStringList shown;
  };
  FakeBus(bool offers, bool answers, std::shared_ptr<Asked> asked) : offers_(offers), answers_(answers), asked_(asked) {}
  bool offered() override {
    ++asked_->offered;
    return offers_;
  }
  bool showItem(const QString& path) override {
    asked_->shown << path;
    return answers_;
  }
  bool offers_, answers_;
  std::shared_ptr<FakeBus::Asked> asked_;
};

TEST(DesktopShellTest, TheFileManagerIsAskedForOnceAndAnAbsentOrFailingOneNeverAgain) {
  const QString file = homeDir() + "/Backup.bkp";
  QFile made(file);
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.close();

  struct Case {
    const char* name;
    bool offers, answers;
    bool firstShown, laterShown;
    int showCalls;
  };
  // The last number is how many of the three reveals reach showItem: none without an offer, one
  // when the first attempt fails, and all three when it answers.
  const Case cases[] = {
      {"no file manager on the bus", false, false, false, false, 0},
      {"one that fails to start", true, false, false, false, 1},
      {"one that answers", true, true, true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto asked = std::make_shared<FakeBus::Asked>();
    const std::unique_ptr<DesktopShell> shell = makeDesktopShell(std::make_unique<FakeBus>(c.offers, c.answers, asked));
    EXPECT_EQ(shell->revealFile(file), c.firstShown);
    EXPECT_EQ(shell->revealFile(file), c.laterShown);
    EXPECT_EQ(shell->revealFile(file), c.laterShown);
    EXPECT_EQ(asked->offered, 1) << "the bus is asked for the file manager once";
    EXPECT_EQ(asked->shown.size(), c.showCalls);
  }

  auto asked = std::make_shared<FakeBus::Asked>();
  const std::unique_ptr<DesktopShell> shell = makeDesktopShell(std::make_unique<FakeBus>(true, true, asked));
  EXPECT_FALSE(shell->revealFile(homeDir() + "/gone.bkp"));
  EXPECT_EQ(asked->offered, 0) << "a file that is not there asks nothing";
}

}  // namespace
}  // namespace zelk::test
