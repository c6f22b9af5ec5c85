/*
 * Drives the root widget of the app through its screens: splash, sign-in, passcode lock and shell.
 * A fake state holds plain flags and settings, and the root looks at them again when notify()
 * emits the change signal. Time moves when a test advances the manual timers, so splash and fade
 * lengths are checked to the millisecond. The usual order is to set the state, build the root,
 * advance past the splash, change the state, notify and look at the screen. Text scale,
 * registration rules, the drawn flag and the splash view are also tested alone.
 */
#include "zelk_books_app.h"

#include "screens/auth/sign_in_screen.h"

#include "support/fake_clock.h"
#include "support/memory_settings.h"
#include "support/test_env.h"
#include "widgets/premium_splash_view.h"

#include <QApplication>
#include <QLabel>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QWindow>
#include <QPainter>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zelk {
namespace {

// The width limit lies at 700: for zoom 100, a width of 699 gives 1.1 and 700 gives 1.0. Zoom 200
// is held to 1.3 in a wide window, while zoom 130 reaches 1.4 in a narrow one, and zoom 50 stops
// at 0.85 in both. Text that is no finite number, "nan" and "inf" included, counts as 100.
TEST(TextScale, FollowsZoomAndWindowWidthWithinBounds) {
  struct Case {
    const char* zoom;
    double width;
    double scale;
  };
  const Case cases[] = {
      {"130", 600, 1.4},  {"130", 1366, 1.3}, {"50", 600, 0.85}, {"50", 1366, 0.85}, {"abc", 1366, 1.0},
      {"abc", 600, 1.1},  {"100", 699, 1.1},  {"100", 700, 1.0}, {"", 1366, 1.0},    {"90", 1366, 0.9},
      {"200", 1366, 1.3}, {"nan", 600, 1.1},  {"inf", 1366, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(textScaleFactor(c.zoom, c.width), c.scale, 1e-9) << c.zoom << " at " << c.width;
  }
}

// A phone of blanks counts as none, and the flag is compared with case, so "TRUE" does not
// register anyone.
TEST(RootDecisions, RegisteredNeedsPhoneAndExactFlag) {
  EXPECT_TRUE(isRegisteredUser("9876543210", "true"));
  EXPECT_FALSE(isRegisteredUser("  ", "true"));
  EXPECT_FALSE(isRegisteredUser("9876543210", "false"));
  EXPECT_FALSE(isRegisteredUser("9876543210", "TRUE"));
  EXPECT_FALSE(isRegisteredUser("9876543210", ""));
  // The key is the three flags in the order given, joined by underscores.
  EXPECT_EQ(rootSwitchKey(false, true, false), "false_true_false");
}

TEST(RootDecisions, PasscodeNeedsTheSwitchAndAPin) {
  test::MemorySettings settings;
  SettingsRootState state(settings);
  settings.values.insert("enable_passcode", "true");
  EXPECT_FALSE(state.isPasscodeEnabled());
  settings.values.insert("passcode_pin", "   ");
  EXPECT_FALSE(state.isPasscodeEnabled());
  settings.values.insert("passcode_pin", "salt:hash");
  EXPECT_TRUE(state.isPasscodeEnabled());
  // The PIN is still set here, so the refusal comes from the switch alone: "1" is not "true".
  settings.values.insert("enable_passcode", "1");
  EXPECT_FALSE(state.isPasscodeEnabled());
  settings.failing = true;
  EXPECT_FALSE(state.isPasscodeEnabled()) << "an unreadable store reads as defaults";
}

// The flag is drawn, not taken from a font: its bands and wheel are where a flag has them.
TEST(SplashFlag, IsDrawnWithItsBandsAndWheel) {
  QImage flag(90, 60, QImage::Format_ARGB32);
  flag.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter p(&flag);
    paintIndiaFlag(p, QRectF(0, 0, 90, 60));
  }
  // Each channel may differ by up to 23, which leaves room for smoothed edges and blending.
  auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
  };
  // In a flag 60 high each band takes 20 rows, so rows 10, 30 and 50 lie in the middle of the
  // three bands, and (45, 30) is the centre of the whole.
  EXPECT_TRUE(near(flag.pixelColor(10, 10), QColor(0xFF, 0x99, 0x33))) << "saffron on top";
  EXPECT_TRUE(near(flag.pixelColor(10, 30), Qt::white)) << "white in the middle";
  EXPECT_TRUE(near(flag.pixelColor(10, 50), QColor(0x13, 0x88, 0x08))) << "green below";
  EXPECT_TRUE(near(flag.pixelColor(45, 30), QColor(0x00, 0x00, 0x80))) << "the wheel's hub";

  // On the splash the footer pill holds the flag's colours beside "Made in India".
  test::ManualClock clock;
  test::ManualTimers timers{clock};
  PremiumSplashView splash(500, {}, clock, timers);
  splash.resize(1366, 768);
  const QImage shown = splash.grab().toImage();
  int saffron = 0, green = 0;
  for (int y = 768 - 86; y < 768 - 56; ++y)
    for (int x = 560; x < 806; ++x) {
      // The loop runs in widget coordinates, but a grab has more pixels on a scaled display: at a
      // ratio of 2, x = 600 reads column 1200.
      const QColor c = shown.pixelColor(x * shown.width() / 1366, y * shown.height() / 768);
      if (near(c, QColor(0xFF, 0x99, 0x33))) ++saffron;
      if (near(c, QColor(0x13, 0x88, 0x08))) ++green;
    }
  // A count is used instead of fixed points, so the pill's contents may shift a little within the
  // searched area.
  EXPECT_GT(saffron, 20);
  EXPECT_GT(green, 20);
}

// Stands in for the app state with fields the tests set directly. Setting a field announces
// nothing; notify() has to follow before a root already built is expected to react.
class FakeRootState final : public RootState {
 public:
  bool loading = false;
  bool passcodeEnabled = false;
  bool unlocked = false;
  QHash<QString, QString> settings;
  bool isLoading() const override { return loading; }
  QString getSetting(const QString& key, const QString& def) const override { return settings.value(key, def); }
  bool isPasscodeEnabled() const override { return passcodeEnabled; }
  bool isPasscodeUnlocked() const override { return unlocked; }
  bool signInNeeded = false;
  bool requiresSignIn() const override { return signInNeeded; }
  void notify() { emit changed(); }
};

class RootTest : public ::testing::Test {
 protected:
  // The size is set before showing, and 1366 is above the width at which the text scale steps up,
  // so tests start at the wide scale.
  std::unique_ptr<ZelkBooksApp> makeRoot(bool registeredAtLaunch) {
    auto root = std::make_unique<ZelkBooksApp>(registeredAtLaunch, state, clock, timers);
    root->resize(1366, 768);
    root->show();
    return root;
  }
  // Writes both settings that registration needs, without notifying: call it before makeRoot(), or
  // follow it with notify().
  void registerUser() {
    state.settings.insert("user_phone", "9876543210");
    state.settings.insert("is_registered", "true");
  }
  QString screenName(ZelkBooksApp& root) { return root.currentWidget()->objectName(); }

  FakeRootState state;
  test::ManualClock clock;
  // Declared after the clock because it is built from it. The roots live in the test bodies, so
  // they are destroyed before the timers and the state they refer to.
  test::ManualTimers timers{clock};
};

TEST_F(RootTest, UnregisteredSplashLastsNineHundredMillisecondsThenSignIn) {
  auto root = makeRoot(false);
  ASSERT_EQ(root->currentScreen(), RootScreen::Splash);
  EXPECT_EQ(root->currentKey(), "false_false_false");
  // The cast is unchecked and holds because the screen was just asserted to be the splash.
  EXPECT_EQ(static_cast<PremiumSplashView*>(root->currentWidget())->durationMs(), 900);
  timers.advance(899);
  EXPECT_EQ(root->currentScreen(), RootScreen::Splash);
  timers.advance(1);
  EXPECT_EQ(root->currentScreen(), RootScreen::Login);
  EXPECT_EQ(screenName(*root), "loginOnboardingScreen");
  // The new screen is already current when the fade begins; the transition flag covers just the
  // outgoing picture.
  EXPECT_TRUE(root->isTransitioning()) << "the splash fades out";
  timers.advance(ZelkBooksApp::kCrossFadeMs);
  EXPECT_FALSE(root->isTransitioning());
}

// Qt draws an effect nested inside another out of place: the keypad's dimming inside a fading
// screen put its keys in the window's corner. The fade runs over a still picture instead.
TEST_F(RootTest, TheSplashFadesOverThePinScreenWithoutNestingItsEffects) {
  registerUser();
  state.passcodeEnabled = true;
  auto root = makeRoot(true);
  timers.advance(500);
  ASSERT_EQ(root->currentScreen(), RootScreen::PasscodeLock);
  ASSERT_TRUE(root->isTransitioning());
  timers.advance(ZelkBooksApp::kCrossFadeMs / 2);
  QApplication::processEvents();
  // Walks from each visible widget with an effect up to the root, which is left out, and expects
  // no second effect on the way.
  for (auto* widget : root->findChildren<QWidget*>()) {
    if (!widget->graphicsEffect() || !widget->isVisible()) continue;
    for (QWidget* up = widget->parentWidget(); up && up != root.get(); up = up->parentWidget())
      EXPECT_EQ(up->graphicsEffect(), nullptr) << widget->objectName().toStdString() << " inside "
                                               << up->objectName().toStdString();
  }
  EXPECT_EQ(root->currentWidget()->graphicsEffect(), nullptr) << "the PIN screen stands as it will stay";
  auto* still = root->findChild<QLabel*>(QStringLiteral("outgoingScreen"));
  ASSERT_NE(still, nullptr);
  EXPECT_TRUE(still->isVisible());
  // The still picture covers the whole root, so no strip of the new screen shows at full strength
  // during the fade.
  EXPECT_EQ(still->geometry(), root->rect());
  // Half, half less one, and one add up to the full fade as long as the constant is even; 301
  // would give 150 + 149 + 1 = 300 and end one short.
  timers.advance(ZelkBooksApp::kCrossFadeMs / 2 - 1);
  EXPECT_TRUE(root->isTransitioning());
  timers.advance(1);
  EXPECT_FALSE(root->isTransitioning());
  // An object given to deleteLater() goes when its deferred delete event is delivered. No event
  // loop runs here, so the event is sent by hand before the label is looked for.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(root->findChild<QLabel*>(QStringLiteral("outgoingScreen")), nullptr);
}

TEST_F(RootTest, RegisteredWithPasscodeLocksAndUnlockSwapsToTheShellAtOnce) {
  registerUser();
  state.passcodeEnabled = true;
  auto root = makeRoot(true);
  EXPECT_EQ(static_cast<PremiumSplashView*>(root->currentWidget())->durationMs(), 500);
  timers.advance(500 + ZelkBooksApp::kCrossFadeMs);
  ASSERT_EQ(root->currentScreen(), RootScreen::PasscodeLock);
  EXPECT_EQ(screenName(*root), "passcodeLockScreen");
  // The key is built from splash finished, loading and registered. Unlocking changes none of them,
  // so the key stays and the swap needs no fade.
  const QString key = root->currentKey();
  state.unlocked = true;
  state.notify();
  EXPECT_EQ(root->currentScreen(), RootScreen::Shell);
  EXPECT_EQ(screenName(*root), "shellScreen");
  EXPECT_EQ(root->currentKey(), key);
  EXPECT_FALSE(root->isTransitioning()) << "no cross-fade when only the screen changes";
}

// Locking hides the shell behind the lock; unlocking brings back the same shell, on the page it
// showed, with the keyboard where it was, so a shortcut acts at once. After a team user left,
// whoever unlocks gets a fresh shell.
TEST_F(RootTest, UnlockingReturnsToTheShellAsItWasWithTheKeyboardInIt) {
  struct Case {
    const char* what;
    bool teamUserLeft;
    bool sameShell;
  } cases[] = {{"locked by the owner", false, true}, {"a team user left", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's state is shared by both passes, so each one sets back what the last one left.
    state.signInNeeded = false;
    state.unlocked = true;
    registerUser();
    state.passcodeEnabled = true;
    int shells = 0, shortcuts = 0;
    auto root = makeRoot(true);
    // Set while the splash is still up, before a shell is needed; the counter then shows how many
    // shells were built.
    root->setShellFactory([&shells, &shortcuts] {
      ++shells;
      auto* shell = new QWidget;
      shell->setObjectName(QStringLiteral("shellScreen"));
      auto* layout = new QVBoxLayout(shell);
      auto* field = new QLineEdit;
      field->setObjectName(QStringLiteral("field"));
      // This nameless field comes first in the tab order, so merely focusing the first child on
      // return would not pass the focus check below.
      layout->addWidget(new QLineEdit);
      layout->addWidget(field);
      auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), shell);
      // With this context the shortcut fires only while the focus is in the shell or one of its
      // children, which ties the shortcut check to the focus check.
      f2->setContext(Qt::WidgetWithChildrenShortcut);
      QObject::connect(f2, &QShortcut::activated, [&shortcuts] { ++shortcuts; });
      return shell;
    });
    root->activateWindow();
    timers.advance(500 + ZelkBooksApp::kCrossFadeMs);
    ASSERT_EQ(root->currentScreen(), RootScreen::Shell);
    // A QPointer turns null when its widget is deleted, so it can still be asked after the shell
    // may be gone.
    QPointer<QWidget> shell = root->currentWidget();
    auto* field = shell->findChild<QLineEdit*>(QStringLiteral("field"));
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);

    state.unlocked = false;
    state.signInNeeded = c.teamUserLeft;
    state.notify();
    ASSERT_EQ(root->currentScreen(), RootScreen::PasscodeLock);
    // Holds for a hidden shell as well as for a deleted one.
    EXPECT_FALSE(shell && shell->isVisible()) << "nothing of the shell shows behind the lock";
    state.unlocked = true;
    state.signInNeeded = false;
    state.notify();
    // Deletions are carried out before the pointer is judged; otherwise a shell waiting to be
    // deleted would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_EQ(root->currentScreen(), RootScreen::Shell);
    EXPECT_EQ(shells, c.sameShell ? 1 : 2);
    EXPECT_EQ(root->currentWidget() == shell.data(), c.sameShell);
    if (c.sameShell) {
      EXPECT_EQ(QApplication::focusWidget(), field) << "the keyboard is back where it was";
      // With no widget given, the key goes to whatever has the keyboard. The cast picks the
      // overload for widgets over the one for windows.
      QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_F2);
      EXPECT_EQ(shortcuts, 1) << "a shortcut acts without a click first";
    } else {
      EXPECT_TRUE(shell.isNull()) << "the team user's shell is gone";
    }
  }
}

// A shell with an editor that holds unsaved work: it refuses to close while `unsaved` is set.
class GuardedShell final : public QWidget {
 public:
  explicit GuardedShell(bool& unsaved, int& asked) : unsaved_(unsaved), asked_(asked) {
    setObjectName(QStringLiteral("shellScreen"));
  }
  // Runs while the question is open, as a second request to close would arrive then.
  std::function<void()> whileAsked;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Counted before the callback runs, so a nested request that did reach the shell would raise
    // the count once more.
    ++asked_;
    if (whileAsked) whileAsked();
    // A close event starts out accepted, so leaving it alone agrees to the close.
    if (unsaved_) event->ignore();
  }

 private:
  bool& unsaved_;
  int& asked_;
};

// The window's own close (its button, the session's end, SIGTERM, an installer's quit) asks
// the shell first, also while the shell waits behind the passcode lock: unsaved work keeps
// the window open.
TEST_F(RootTest, EveryCloseOfTheWindowAsksTheShellShownOrLockedAway) {
  registerUser();
  state.passcodeEnabled = true;
  state.unlocked = true;
  bool unsaved = true;
  int asked = 0;
  QMainWindow window;
  // The window takes ownership through setCentralWidget(), so the root is not deleted by hand. The
  // window is declared after the flag and the counter and so goes before them.
  auto* root = new ZelkBooksApp(true, state, clock, timers);
  QPointer<GuardedShell> shell;
  root->setShellFactory([&] { return shell = new GuardedShell(unsaved, asked); });
  window.setCentralWidget(root);
  root->askBeforeClosing(&window);
  window.resize(1366, 768);
  window.show();
  timers.advance(500 + ZelkBooksApp::kCrossFadeMs);
  ASSERT_EQ(root->currentScreen(), RootScreen::Shell);

  EXPECT_FALSE(window.close());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window.isVisible());

  // The system's close (the title bar's button) is asked about; a second request meanwhile
  // (SIGTERM, the session's end) neither asks again nor closes the window under the question.
  ASSERT_NE(window.windowHandle(), nullptr);
  int secondRequests = 0;
  shell->whileAsked = [&] {
    ++secondRequests;
    window.close();
  };
  QCloseEvent systemClose;
  // Sent to the native window's object, the way the platform delivers a close, instead of calling
  // close() on the widget.
  QCoreApplication::sendEvent(window.windowHandle(), &systemClose);
  EXPECT_FALSE(systemClose.isAccepted());
  EXPECT_EQ(secondRequests, 1);
  // One question for two requests: the outer one raised the count from 1 to 2, the nested one
  // added nothing.
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(window.isVisible());
  ASSERT_NE(window.windowHandle(), nullptr);
  EXPECT_TRUE(window.windowHandle()->isVisible()) << "the window is not taken away under the question";
  // Cleared so that the closes below do not send a second request of their own.
  shell->whileAsked = {};

  state.unlocked = false;
  state.notify();
  ASSERT_EQ(root->currentScreen(), RootScreen::PasscodeLock);
  EXPECT_FALSE(window.close()) << "the shell behind the lock is asked too";
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(window.isVisible());

  unsaved = false;
  // The lock is still up here: the hidden shell is asked a fourth time, agrees, and the window
  // closes.
  EXPECT_TRUE(window.close());
  EXPECT_EQ(asked, 4);
  EXPECT_FALSE(window.isVisible());
}

// The unlocked flag stays true throughout, so it is the need to sign in that takes the shell away,
// in both cases. Clearing that need brings the shell back without another unlock.
TEST_F(RootTest, AfterATeamUserLeavesTheShellClosesUntilSomeoneSignsIn) {
  struct Case {
    const char* what;
    bool passcodeEnabled;
    RootScreen expected;
  } cases[] = {
      {"no passcode: sign in again", false, RootScreen::Login},
      {"passcode set: unlock with it", true, RootScreen::PasscodeLock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.signInNeeded = false;
    registerUser();
    state.passcodeEnabled = c.passcodeEnabled;
    state.unlocked = true;
    auto root = makeRoot(true);
    timers.advance(500 + ZelkBooksApp::kCrossFadeMs);
    ASSERT_EQ(root->currentScreen(), RootScreen::Shell);
    state.signInNeeded = true;
    state.notify();
    EXPECT_EQ(root->currentScreen(), c.expected);
    state.signInNeeded = false;
    state.notify();
    EXPECT_EQ(root->currentScreen(), RootScreen::Shell) << "someone signed in";
  }
}

TEST_F(RootTest, AnEndedSessionKeepsTheShellAwayUntilSomeoneSignsIn) {
  struct Case {
    const char* what;
    bool passcodeEnabled;
    RootScreen expected;
  } cases[] = {
      {"the sign-out failed: sign in", false, RootScreen::Login},
      {"the sign-out failed, passcode set: unlock", true, RootScreen::PasscodeLock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.settings.clear();
    registerUser();
    state.signInNeeded = false;
    state.passcodeEnabled = c.passcodeEnabled;
    state.unlocked = true;
    auto root = makeRoot(true);
    timers.advance(500 + ZelkBooksApp::kCrossFadeMs);
    ASSERT_EQ(root->currentScreen(), RootScreen::Shell);
    // The state still looks signed in, as after a sign-out that failed in the store.
    if (c.passcodeEnabled) {
      state.signInNeeded = true;
      state.notify();
    }
    // Called directly, without a change in the state, so the root itself has to remember that the
    // session ended.
    root->showSignIn();
    EXPECT_EQ(root->currentScreen(), c.expected);
    state.notify();
    EXPECT_EQ(root->currentScreen(), c.expected) << "a later change does not bring the shell back";
    // Someone signs in: as a new registration, or past the lock.
    if (c.passcodeEnabled) {
      state.signInNeeded = false;
    } else {
      state.settings.insert("is_registered", "false");
      // The root must see the owner unregistered in between. Without this notify the settings
      // would look the same as at the earlier notify, which left the sign-in screen up.
      state.notify();
      registerUser();
    }
    state.notify();
    EXPECT_EQ(root->currentScreen(), RootScreen::Shell);
  }
}

// A sign-in screen whose flow the test runs by hand.
class ScriptedSignIn final : public SignInScreen {
 public:
  bool running = false;
  bool isFlowRunning() const override { return running; }
  void finish() {
    // Cleared before the signal, so a listener that asks isFlowRunning() already gets false.
    running = false;
    emit flowFinished();
  }
};

TEST_F(RootTest, TheSignInFlowStaysShownUntilItEndsThoughTheOwnerIsRegistered) {
  ScriptedSignIn* signIn = nullptr;
  auto root = makeRoot(false);
  root->setSignInFactory([&signIn] { return signIn = new ScriptedSignIn; });
  timers.advance(900 + ZelkBooksApp::kCrossFadeMs);
  ASSERT_EQ(root->currentScreen(), RootScreen::Login);
  ASSERT_EQ(root->currentWidget(), signIn);
  // Set before the registration is announced; otherwise the root would be free to leave the
  // sign-in screen at that notify.
  signIn->running = true;
  registerUser();
  state.passcodeEnabled = true;
  state.notify();
  EXPECT_EQ(root->currentWidget(), signIn) << "the passcode offer and the first PIN still run";
  // Unlocked before the flow ends, because the next screen is chosen then and the passcode is
  // already enabled.
  state.unlocked = true;
  signIn->finish();
  // Gives a reaction that was queued rather than direct the chance to run.
  QApplication::processEvents();
  EXPECT_EQ(root->currentScreen(), RootScreen::Shell) << "unlocked by the first PIN: no lock now";
}

TEST_F(RootTest, RegisteredWithoutPasscodeGoesToTheShell) {
  registerUser();
  // The launch flag says unregistered while the settings say registered; the settings are enough
  // for the short splash.
  auto root = makeRoot(false);
  EXPECT_EQ(static_cast<PremiumSplashView*>(root->currentWidget())->durationMs(), 500)
      << "registered now shortens the splash too";
  timers.advance(500);
  EXPECT_EQ(root->currentScreen(), RootScreen::Shell);
}

TEST_F(RootTest, LoadOutlastingTheSplashKeepsItUpThenGivesAFreshSplashNeverAStaleScreen) {
  state.loading = true;
  auto root = makeRoot(false);
  // The splash time is over, yet the load is not: the key goes to finished, loading, not
  // registered, and another splash stands in for the next screen.
  timers.advance(900);
  EXPECT_TRUE(root->splashFinished());
  ASSERT_EQ(root->currentScreen(), RootScreen::Splash);
  EXPECT_EQ(root->currentKey(), "true_true_false") << "a fresh splash while the load runs";
  timers.advance(5000);
  EXPECT_EQ(root->currentScreen(), RootScreen::Splash);
  registerUser();
  state.loading = false;
  state.notify();
  EXPECT_EQ(root->currentScreen(), RootScreen::Shell);
  // Finished, no longer loading, registered: the owner was registered while the load ran, so
  // sign-in is never shown.
  EXPECT_EQ(root->currentKey(), "true_false_true");
  // A later non-silent load brings the splash back and then a new shell.
  QWidget* firstShell = root->currentWidget();
  state.loading = true;
  state.notify();
  EXPECT_EQ(root->currentScreen(), RootScreen::Splash);
  state.loading = false;
  state.notify();
  EXPECT_EQ(root->currentScreen(), RootScreen::Shell);
  EXPECT_NE(root->currentWidget(), firstShell);
}

TEST_F(RootTest, LogoutCrossFadesToSignIn) {
  registerUser();
  auto root = makeRoot(true);
  timers.advance(500 + ZelkBooksApp::kCrossFadeMs);
  ASSERT_EQ(root->currentScreen(), RootScreen::Shell);
  // With the settings gone, phone and flag fall back to their defaults, which is how the root
  // learns of the logout.
  state.settings.clear();
  state.notify();
  EXPECT_EQ(root->currentScreen(), RootScreen::Login);
  EXPECT_TRUE(root->isTransitioning());
}

TEST_F(RootTest, TextScaleReachesTheScreens) {
  state.settings.insert("screen_zoom", "130");
  auto root = makeRoot(false);
  // Narrower than 700, so zoom 130 gives 1.4 here; the later resize to 1366 crosses the limit
  // again and gives 1.3.
  root->resize(600, 800);
  EXPECT_NEAR(root->textScale(), 1.4, 1e-9);
  // The application's own font is the base. The scale is applied to the root's font, so it does
  // not multiply with each resize.
  const double base = QApplication::font().pointSizeF();
  timers.advance(900 + ZelkBooksApp::kCrossFadeMs);
  auto* title = root->currentWidget()->findChild<QLabel*>("placeholderTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(root->font().pointSizeF(), base * 1.4, 1e-6);
  root->resize(1366, 768);
  EXPECT_NEAR(root->textScale(), 1.3, 1e-9);
}

// No root here: the splash view is driven alone, and each test's splash is destroyed before the
// timers it uses.
class SplashTest : public ::testing::Test {
 protected:
  test::ManualClock clock;
  test::ManualTimers timers{clock};
};

TEST_F(SplashTest, StatusFollowsTheEasedProgressAndFinishesOnce) {
  int finished = 0;
  PremiumSplashView splash(500, [&] { ++finished; }, clock, timers);
  struct Step {
    int atMs;
    const char* status;
  };
  // Eased progress 0.35 falls at about 222 ms, 0.75 at about 302 ms of 500.
  for (const Step& s : {Step{0, "Initializing secure environment..."}, Step{200, "Initializing secure environment..."},
                        Step{230, "Loading business records..."}, Step{295, "Loading business records..."},
                        Step{305, "Starting ZelkBooks..."}, Step{499, "Starting ZelkBooks..."}}) {
    // The steps are absolute times, so the clock advances by the difference: going from 200 to 230
    // advances 30.
    timers.advance(s.atMs - clock.steadyMs());
    EXPECT_EQ(splash.statusText(), s.status) << s.atMs;
  }
  EXPECT_EQ(finished, 0);
  // The last step stood at 499, so this one millisecond completes the 500.
  timers.advance(1);
  EXPECT_EQ(finished, 1);
  EXPECT_DOUBLE_EQ(splash.progress(), 1.0);
  timers.advance(10000);
  EXPECT_EQ(finished, 1);
  EXPECT_GT(timers.activeCount(), 0) << "the pulse and shimmer keep running";
}

TEST_F(SplashTest, RemovedEarlyNeverFinishes) {
  int finished = 0;
  auto splash = std::make_unique<PremiumSplashView>(900, [&] { ++finished; }, clock, timers);
  timers.advance(400);
  // Destroyed at 400 of 900 ms. Its timers must go with it, the repeating ones included, or the
  // callback would fire for a splash no longer there.
  splash.reset();
  timers.advance(2000);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(SplashTest, ScreenshotForReview) {
  PremiumSplashView splash(900, [] {}, clock, timers);
  EXPECT_TRUE(splash.hasLogo()) << "the logo asset is found in the data folder";
  splash.resize(1366, 768);
  splash.show();
  // Less than half of the 900 ms, so the picture shows the splash in progress.
  timers.advance(400);
  const QImage shot = splash.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(test::outputDir() + "/splash.png"));
  // The background is the dark gradient, not an empty white widget.
  EXPECT_LT(QColor(shot.pixel(5, 5)).lightness(), 60);
}

}  // namespace
}  // namespace zelk
