#pragma once

#include "app/providers/state_fixture.h"
#include "screens/settings/business_profile_screen.h"
#include "screens/settings/general_settings_page.h"
#include "screens/settings/settings_session.h"
#include "services/google_drive_service.h"
#include "support/test_env.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace zelk::test {

// A Drive whose answers the test gives, now or later.
class ScriptedDrive : public GoogleDriveService {
 public:
  bool hold = false;
  bool answer = false;
  QString failure;  // why a failed backup failed
  int backups = 0, restores = 0;
  BoolCallback pending;
  QString lastBackupFailure() const override { return answer ? QString() : failure; }
  void backupDatabase(bool, BoolCallback done) override {
    ++backups;
    settle(std::move(done));
  }
  void restoreDatabase(BoolCallback done) override {
    ++restores;
    settle(std::move(done));
  }
  void release(bool result) {
    if (auto done = std::exchange(pending, {})) done(result);
  }

 private:
  void settle(BoolCallback done) {
    if (hold) pending = std::move(done);
    else done(answer);
  }
};

// The settings screen in a window of a chosen width, over the state in memory.
class SettingsScreenTest : public StateTest {
 protected:
  std::unique_ptr<QWidget> window;
  BusinessProfileScreen* screen = nullptr;
  ScriptedDrive scriptedDrive;
  int backs = 0, signOuts = 0;
  QStringList denied, questions;
  bool confirmAnswer = true;
  std::vector<std::optional<Business>> profilesOpened;
  // The PIN reset by code: stores this PIN when set, else the reset is cancelled.
  std::optional<QString> resetPin;
  // The page asks with its own dialogs instead of the scripted answer.
  bool realQuestions = false;
  static constexpr int kCheapIterations = 1000;

  void SetUp() override { theme::apply(); }
  void TearDown() override { window.reset(); }

  SettingsServices services() {
    SettingsServices s;
    s.drive = &scriptedDrive;
    s.passcode.clock = &clock;
    s.passcode.pinIterations = kCheapIterations;
    s.passcode.resetPasscode = [this](QWidget*, std::function<void()> after) {
      if (!resetPin) return;
      state->updateSettings({{"passcode_pin", PinRecord::make(*resetPin, kCheapIterations)}, {"enable_passcode", "true"}});
      state->unlockPasscode();
      after();
    };
    if (!realQuestions) {
      s.confirm = [this](QWidget*, const QString& title, const QString&, const QString&) {
        questions << title;
        return confirmAnswer;
      };
    }
    s.editProfile = [this](QWidget*, const std::optional<Business>& company) { profilesOpened.push_back(company); };
    s.signOut = [this] { ++signOuts; };
    s.deny = [this](const QString& action) { denied << action; };
    s.databaseOpen = [] { return true; };
    return s;
  }

  BusinessProfileScreen& open(QSize size, std::optional<QString> category = std::nullopt) {
    if (!state) loadedState();
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window->show();
    screen = new BusinessProfileScreen(*state, std::move(category), [this] { ++backs; }, services());
    layout->addWidget(screen);
    settle();
    return *screen;
  }

  GeneralSettingsPage* general() const { return qobject_cast<GeneralSettingsPage*>(screen->categoryPage()); }

  template <typename T = QWidget>
  T* find(const QString& name) const {
    return window->findChild<T*>(name);
  }

  void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  // Runs the event loop until `done` holds or two seconds pass (hashing runs on a worker).
  bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  // The newest message bar of the window (or dialog) `in`, its text and kind.
  static std::pair<QString, int> message(QWidget* in) {
    const auto bars = in->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    if (bars.isEmpty()) return {QString(), -1};
    return {bars.last()->text(), bars.last()->property("kind").toInt()};
  }
  std::pair<QString, int> message() const { return message(window.get()); }

  static void screenshot(QWidget* widget, const QString& name) {
    const QString dir = outputDir() + "/settings";
    QDir().mkpath(dir);
    widget->grab().save(dir + "/" + name + ".png");
  }
};

inline int kindOf(MessageKind kind) { return static_cast<int>(kind); }

}  // namespace zelk::test
