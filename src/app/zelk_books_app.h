#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

#include "widgets/motion.h"
#include "widgets/theme.h"

#include <functional>
#include <memory>

namespace zelk {

class Clock;
class SignInScreen;
class TimerSource;
class TimerHandle;
class SettingsAccess;

// What the root reads of the application state; it rebuilds on every `changed`.
class RootState : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual bool isLoading() const = 0;
  virtual QString getSetting(const QString& key, const QString& defaultValue = {}) const = 0;
  virtual bool isPasscodeEnabled() const = 0;
  virtual bool isPasscodeUnlocked() const = 0;
  // Nobody is signed in (a team user has logged out): the shell stays closed until someone is.
  virtual bool requiresSignIn() const { return false; }
 signals:
  void changed();
};

// The root state read straight from the settings store, for as long as no application state
// object loads the books: never loading, never unlocked.
class SettingsRootState final : public RootState {
 public:
  explicit SettingsRootState(SettingsAccess& settings, QObject* parent = nullptr);
  bool isLoading() const override { return false; }
  QString getSetting(const QString& key, const QString& defaultValue = {}) const override;
  bool isPasscodeEnabled() const override;
  bool isPasscodeUnlocked() const override { return false; }

 private:
  SettingsAccess& settings_;
};

enum class RootScreen { Splash, Login, PasscodeLock, Shell };

bool isRegisteredUser(const QString& userPhone, const QString& isRegistered);
RootScreen chooseRootScreen(bool splashFinished, bool loading, bool registered, bool passcodeEnabled,
                            bool passcodeUnlocked);
QString rootSwitchKey(bool splashFinished, bool loading, bool registered);
int splashDurationMs(bool registeredAtLaunch, bool registeredNow);
// The zoom of the `screen_zoom` setting (percent), 0.7 … 1.3; not a number counts as 100.
double screenZoom(const QString& setting);
// The text scale for a window of `windowWidth` logical pixels, 0.85 … 1.4.
double textScaleFactor(const QString& screenZoomSetting, double windowWidth);

// The root of the user interface: shows the splash, then sign-in, the passcode lock or the
// shell, cross-fading whenever the splash, loading or registered flag changes.
class ZelkBooksApp : public QWidget {
  Q_OBJECT
 public:
  ZelkBooksApp(bool registeredAtLaunch, RootState& state, Clock& clock, TimerSource& timers, QWidget* parent = nullptr);
  ~ZelkBooksApp() override;

  // Makes the main shell; until set, the shell is a placeholder.
  void setShellFactory(std::function<QWidget*()> factory) { shellFactory_ = std::move(factory); }
  // Make the sign-in screen and the passcode lock; until set, each is a bare stand-in. While
  // the sign-in screen's flow runs, the root keeps it shown whatever the state says.
  void setSignInFactory(std::function<SignInScreen*()> factory) { signInFactory_ = std::move(factory); }
  void setPasscodeLockFactory(std::function<QWidget*()> factory) { passcodeLockFactory_ = std::move(factory); }

  // The session ended in the shell: the shell does not come back until someone signs in, even
  // when a failed sign-out left the state looking signed in. The passcode lock still stands
  // where the state asks for it.
  void showSignIn();

  // Every close of `window` (its close button, the session's end, a signal, an installer that
  // needs the program gone) asks this root first, so open editors are asked about what they
  // hold unsaved; a close they refuse does not happen.
  void askBeforeClosing(QWidget* window);

  RootScreen currentScreen() const { return currentScreen_; }
  QWidget* currentWidget() const { return current_; }
  QString currentKey() const { return currentKey_; }
  bool isTransitioning() const { return outgoing_ != nullptr; }
  double textScale() const { return textScale_; }
  bool splashFinished() const { return splashFinished_; }

  static constexpr int kCrossFadeMs = 450;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The screen shown decides, and a shell kept behind the passcode lock: the shell asks its
  // open editors first.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void onSplashFinished();
  QWidget* makeScreen(RootScreen screen, int splashMs);
  void startCrossFade();
  void endCrossFade();
  void applyTextScale();
  void dropParkedShell();

  bool registeredAtLaunch_;
  RootState& state_;
  Clock& clock_;
  TimerSource& timers_;
  bool splashFinished_ = false;
  bool signInForced_ = false;
  bool wasRegistered_ = false;
  bool wasSignInNeeded_ = false;
  RootScreen currentScreen_ = RootScreen::Splash;
  QString currentKey_;
  QPointer<QWidget> current_;
  QPointer<QWidget> outgoing_;
  // The shell kept hidden behind the passcode lock, and where its keyboard focus was.
  QPointer<QWidget> parked_;
  QPointer<QWidget> parkedFocus_;
  QPointer<QWidget> guardedWindow_;
  QPointer<QWindow> guardedHandle_;
  // A close is being asked about: another one meanwhile (a second click, the session's end)
  // waits for that answer instead of closing the window under the question.
  bool askingToClose_ = false;
  Motion fade_{clock_, timers_};
  std::function<QWidget*()> shellFactory_;
  std::function<SignInScreen*()> signInFactory_;
  std::function<QWidget*()> passcodeLockFactory_;
  double textScale_ = 1.0;
  QFont baseFont_;
};

}  // namespace zelk
