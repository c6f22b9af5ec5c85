#include "support/test_env.h"

#include "core/database/db_helper.h"
#include "platform/guarded_application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace zelk::test {
namespace {

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}

std::unique_ptr<QTemporaryDir>& currentHome() {
  static std::unique_ptr<QTemporaryDir> home;
  return home;
}

void pointHomeAt(const QString& home) {
  const QByteArray h = home.toUtf8();
  setenv("HOME", h.constData(), 1);
  setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
  setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
  setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
  setenv("XDG_STATE_HOME", (h + "/.local/state").constData(), 1);
  QDir(home).mkpath("Documents");
  QDir(home).mkpath("Downloads");
  QDir(home).mkpath(".config");
  QDir(home).mkpath(".runtime");
  QFile::setPermissions(home + "/.runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("XDG_RUNTIME_DIR", (h + "/.runtime").constData(), 1);
  // Qt reads the user folders from this file; write it so the answer does not depend on
  // the machine's own configuration.
  QFile dirs(home + "/.config/user-dirs.dirs");
  if (dirs.open(QIODevice::WriteOnly)) {
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
  }
}

class TempHomeListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    currentHome() = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zelk-test-XXXXXX");
    pointHomeAt(currentHome()->path());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (auto& reset : resets()) reset();
    currentHome().reset();
  }
};

}  // namespace

QString homeDir() { return currentHome() ? currentHome()->path() : QDir::homePath(); }
QString documentsDir() { return homeDir() + "/Documents"; }
QString downloadsDir() { return homeDir() + "/Downloads"; }

QString outputDir() {
  QString dir = QString::fromUtf8(ZELK_BUILD_DIR) + "/test-output";
  QDir().mkpath(dir);
  return dir;
}

void addPerTestReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

}  // namespace zelk::test

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A home of its own for the whole process too, for whatever runs outside a test.
  static QTemporaryDir processHome(QDir::tempPath() + "/zelk-test-process-XXXXXX");
  zelk::test::pointHomeAt(processHome.path());
  // The guard as the program has it, so that a test can see what it stops.
  zelk::GuardedApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new zelk::test::TempHomeListener);
  // Each test opens its own database file in its own Documents folder.
  zelk::test::addPerTestReset([] {
    DBHelper::instance().closeDatabase();
    DBHelper::instance().setDocumentsLookup(nullptr);
  });
  return RUN_ALL_TESTS();
}
