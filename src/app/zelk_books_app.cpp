/*
 * Chooses the root screen and swaps screens inside one widget. A RootState supplies settings and
 * session state; its changed signal leads to rebuild(), as do the end of the splash, a finished
 * sign-in flow and showSignIn(). rebuild() derives a screen and a key of three flags through the
 * free functions: with the same key it swaps at once, with a new key it cross-fades. A shell
 * covered by the passcode lock is parked, hidden but alive. Closing the outer window first asks
 * the current and the parked screen.
 */
#include "zelk_books_app.h"

#include "core/utils/clock.h"
#include "core/utils/product_info.h"
#include "core/utils/settings_access.h"
#include "screens/auth/sign_in_screen.h"
#include "widgets/premium_splash_view.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {

using namespace settings_keys;

SettingsRootState::SettingsRootState(SettingsAccess& settings, QObject* parent) : RootState(parent), settings_(settings) {}

// A key with no value and a store that throws a standard exception both give the default, so
// callers such as rebuild() need no error handling.
QString SettingsRootState::getSetting(const QString& key, const QString& defaultValue) const {
  try {
    return settings_.getSetting(key).value_or(defaultValue);
  } catch (const std::exception&) {
    return defaultValue;
  }
}

bool SettingsRootState::isPasscodeEnabled() const {
  // The switch alone is not enough: with a blank PIN the lock would have nothing to compare
  // against, so it counts as off.
  return getSetting(kEnablePasscode) == "true" && !getSetting(kPasscodePin).trimmed().isEmpty();
}

bool isRegisteredUser(const QString& userPhone, const QString& isRegistered) {
  return !userPhone.trimmed().isEmpty() && isRegistered == QLatin1String("true");
}

// The order of the tests matters: the splash covers everything until it has finished and loading
// is done, and the lock is tested before the shell. A registered user with a passcode set but not
// yet entered gets PasscodeLock, never Shell.
RootScreen chooseRootScreen(bool splashFinished, bool loading, bool registered, bool passcodeEnabled,
                            bool passcodeUnlocked) {
  if (!splashFinished || loading) return RootScreen::Splash;
  if (registered && passcodeEnabled && !passcodeUnlocked) return RootScreen::PasscodeLock;
  if (registered) return RootScreen::Shell;
  return RootScreen::Login;
}

// After the splash, a loaded and registered user gives "true_false_true". The passcode state is
// left out on purpose of the comparison in rebuild(): locking and unlocking keep the key and so
// swap without a fade.
QString rootSwitchKey(bool splashFinished, bool loading, bool registered) {
  auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
  return flag(splashFinished) + "_" + flag(loading) + "_" + flag(registered);
}

int splashDurationMs(bool registeredAtLaunch, bool registeredNow) {
  return registeredAtLaunch || registeredNow ? 500 : 900;
}

// Reads the setting as a percentage: "110" gives 1.1, "abc" or an empty text gives 1.0, and "200"
// is held at 1.3.
double screenZoom(const QString& setting) {
  bool ok = false;
  double value = setting.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) value = 100;
  return std::clamp(value / 100.0, 0.7, 1.3);
}

// Windows narrower than 700 get a tenth more. The second clamp limits the product: zoom 1.3 at
// width 600 makes 1.43 and ends at 1.4, while zoom 0.7 at width 800 ends at 0.85.
double textScaleFactor(const QString& screenZoomSetting, double windowWidth) {
  const double zoom = screenZoom(screenZoomSetting);
  return std::clamp(zoom * (windowWidth < 700 ? 1.1 : 1.0), 0.85, 1.4);
}

namespace {

// Stands in for a screen that is not built yet, and says so.
QWidget* placeholderScreen(const QString& objectName, const QString& title) {
  auto* screen = new QWidget;
  screen->setObjectName(objectName);
  // A child widget does not fill its own background by default.
  screen->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(screen);
  layout->addStretch(1);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("placeholderTitle"));
  heading->setAlignment(Qt::AlignCenter);
  theme::setRole(heading, "title");
  auto* note = new QLabel(QStringLiteral("Placeholder: this screen is not available in this build yet."));
  note->setAlignment(Qt::AlignCenter);
  theme::setRole(note, "muted");
  layout->addWidget(heading);
  layout->addWidget(note);
  layout->addStretch(1);
  return screen;
}


}  // namespace

ZelkBooksApp::ZelkBooksApp(bool registeredAtLaunch, RootState& state, Clock& clock, TimerSource& timers, QWidget* parent)
    : QWidget(parent),
      registeredAtLaunch_(registeredAtLaunch),
      state_(state),
      clock_(clock),
      timers_(timers),
      baseFont_(QApplication::font()) {
  setObjectName(QStringLiteral("zelkBooksApp"));
  connect(&state_, &RootState::changed, this, &ZelkBooksApp::rebuild);
  rebuild();
}

ZelkBooksApp::~ZelkBooksApp() = default;

// The new screen has no parent yet unless its factory gave it one; rebuild() takes it over and
// sizes it. A missing factory gives a placeholder.
QWidget* ZelkBooksApp::makeScreen(RootScreen screen, int splashMs) {
  switch (screen) {
    case RootScreen::Splash:
      return new PremiumSplashView(splashMs, [this] { onSplashFinished(); }, clock_, timers_);
    case RootScreen::Login:
      if (signInFactory_) {
        SignInScreen* signIn = signInFactory_();
        // Queued because rebuild() may replace the very screen that is sending the signal; it runs
        // after the emitting code has returned to the event loop.
        connect(signIn, &SignInScreen::flowFinished, this, &ZelkBooksApp::rebuild, Qt::QueuedConnection);
        return signIn;
      }
      return placeholderScreen(QStringLiteral("loginOnboardingScreen"), QStringLiteral("Sign-in and onboarding"));
    case RootScreen::PasscodeLock:
      if (passcodeLockFactory_) return passcodeLockFactory_();
      return placeholderScreen(QStringLiteral("passcodeLockScreen"), QStringLiteral("Passcode lock"));
    case RootScreen::Shell:
      if (shellFactory_) return shellFactory_();
      return placeholderScreen(QStringLiteral("shellScreen"), QStringLiteral("Main shell"));
  }
  return nullptr;
}

void ZelkBooksApp::rebuild() {
  if (window() && window() != this) window()->setWindowTitle(QString::fromUtf8(product::kWindowTitle));
  applyTextScale();
  // The sign-in flow registers the owner before its passcode offer and first PIN have run.
  if (currentScreen_ == RootScreen::Login && current_) {
    // Returning here leaves the running flow in place; its flowFinished signal brings the rebuild
    // that was skipped.
    if (auto* signIn = qobject_cast<SignInScreen*>(current_.data()); signIn && signIn->isFlowRunning()) return;
  }
  const bool registered = isRegisteredUser(state_.getSetting(kUserPhone), state_.getSetting(kIsRegistered, "false"));
  const bool loading = state_.isLoading();
  // After a team user leaves, no rights carry over to whoever sits at the PC: they unlock with
  // the passcode when one is set, else they sign in again.
  const bool signInNeeded = state_.requiresSignIn();
  const bool passcodeEnabled = state_.isPasscodeEnabled();
  // A sign-in since the session ended lifts the hold.
  if ((wasSignInNeeded_ && !signInNeeded) || (!wasRegistered_ && registered)) signInForced_ = false;
  wasSignInNeeded_ = signInNeeded;
  wasRegistered_ = registered;
  // When a sign-in is owed, a registered user with a passcode may still enter, but the unlocked
  // flag passed below is forced to false, so the lock shows. Without a passcode mayEnter is false
  // and Login shows.
  const bool mayEnter = registered && !(signInNeeded && !passcodeEnabled);
  RootScreen screen = chooseRootScreen(splashFinished_, loading, mayEnter, passcodeEnabled,
                                       state_.isPasscodeUnlocked() && !signInNeeded);
  // showSignIn() turns only the shell into the sign-in screen; a splash or lock that is due still
  // comes first.
  if (signInForced_ && screen == RootScreen::Shell) screen = RootScreen::Login;
  // Uses registered, not mayEnter, so a sign-in that becomes due alone leaves the key as it is and
  // swaps at once.
  const QString key = rootSwitchKey(splashFinished_, loading, registered);
  const int splashMs = splashDurationMs(registeredAtLaunch_, registered);

  // Whoever comes next after a team user left, or after the session ended, starts afresh.
  if (signInNeeded || signInForced_ || key != currentKey_) dropParkedShell();

  if (current_ && key == currentKey_) {
    if (screen == currentScreen_) return;
    // Same key, other screen (unlock, lock): swapped at once, no fade. Locking keeps the shell
    // hidden behind the lock, so unlocking returns to the page, the editors and the keyboard's
    // place as they were.
    const bool locking = currentScreen_ == RootScreen::Shell && screen == RootScreen::PasscodeLock && !signInNeeded;
    // parked_ is set only when the shell was locked, and dropParkedShell() above has already
    // cleared it if it must not be reused.
    const bool unlocking = screen == RootScreen::Shell && parked_;
    QWidget* replacement = unlocking ? parked_.data() : makeScreen(screen, splashMs);
    replacement->setParent(this);
    replacement->setGeometry(rect());
    if (locking) {
      QWidget* focused = QApplication::focusWidget();
      // Remembers the focus only if it lies inside the shell, and must do so before hide() below
      // moves it.
      parkedFocus_ = focused && current_->isAncestorOf(focused) ? focused : nullptr;
      parked_ = current_;
    } else {
      // Deferred, because the call may come from a signal of the screen being replaced.
      current_->deleteLater();
    }
    current_->hide();
    current_ = replacement;
    currentScreen_ = screen;
    // setParent() hides a widget, so show() has to follow it, for a parked shell as for a new
    // screen.
    replacement->show();
    replacement->raise();
    // A fade under way goes on over the new screen.
    if (outgoing_) outgoing_->raise();
    if (unlocking) {
      parked_ = nullptr;
      // The screen's own start puts the keyboard where it belongs when the place it had is gone.
      if (parkedFocus_ && parkedFocus_->isVisible()) parkedFocus_->setFocus(Qt::OtherFocusReason);
      parkedFocus_ = nullptr;
    }
    return;
  }

  // The very first screen has nothing to fade from and simply appears.
  const bool first = !current_;
  if (!first) {
    // A fade still running gives way: its outgoing screen goes now.
    if (outgoing_) {
      outgoing_->hide();
      outgoing_->deleteLater();
    }
    outgoing_ = current_;
  }
  current_ = makeScreen(screen, splashMs);
  current_->setParent(this);
  current_->setGeometry(rect());
  currentScreen_ = screen;
  currentKey_ = key;
  current_->show();
  current_->raise();
  if (!first) startCrossFade();
}

// The parked shell is no longer current_, so nothing else would delete it once the lock goes away
// by another route than unlocking.
void ZelkBooksApp::dropParkedShell() {
  if (parked_) parked_->deleteLater();
  parked_ = nullptr;
  parkedFocus_ = nullptr;
}

// The hold lasts until rebuild() sees an owed sign-in settled or a user newly registered.
void ZelkBooksApp::showSignIn() {
  signInForced_ = true;
  rebuild();
}

void ZelkBooksApp::onSplashFinished() {
  // A repeated finish changes nothing; the first one flips the key's first flag, so the splash
  // leaves with a fade.
  if (splashFinished_) return;
  splashFinished_ = true;
  rebuild();
}

void ZelkBooksApp::startCrossFade() {
  // The screen coming in stands at once beneath a still picture of the one going, which fades.
  // Fading the live screen instead would nest its own effects (the keypad's dimming) inside the
  // fade, and Qt draws nested effects out of place.
  if (outgoing_) {
    auto* still = new QLabel(this);
    still->setObjectName(QStringLiteral("outgoingScreen"));
    // The picture must be taken before the screen is hidden and deleted; from then on outgoing_
    // means the still label, which resizeEvent() stretches with the window.
    still->setPixmap(outgoing_->grab());
    still->setScaledContents(true);
    still->setGeometry(rect());
    outgoing_->hide();
    outgoing_->deleteLater();
    outgoing_ = still;
    auto* fade = new QGraphicsOpacityEffect(still);
    fade->setOpacity(1);
    still->setGraphicsEffect(fade);
    still->show();
    still->raise();
  }
  fade_.start(1, 0, kCrossFadeMs, QEasingCurve(QEasingCurve::InCubic), [this](double opacity) {
    // The fade can outlast its picture, so each step checks that there is still something to dim.
    if (!outgoing_) return;
    if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(outgoing_->graphicsEffect())) e->setOpacity(opacity);
  }, [this] { endCrossFade(); });
}

void ZelkBooksApp::endCrossFade() {
  fade_.stop();
  if (outgoing_) {
    outgoing_->hide();
    outgoing_->deleteLater();
    outgoing_ = nullptr;
  }
}

// Scales from baseFont_, not from the current font, so repeated calls do not compound: a 10 point
// base at zoom "110" in a window 1000 wide is 11 points each time.
void ZelkBooksApp::applyTextScale() {
  const double scale = textScaleFactor(state_.getSetting(kScreenZoom, "100"), width());
  // Skips setting an unchanged font, which would otherwise pass through all child widgets on each
  // resize. A font sized in pixels reports a point size of -1 and is therefore set again.
  if (std::abs(scale - textScale_) < 1e-9 && font().pointSizeF() > 0) return;
  textScale_ = scale;
  QFont f = baseFont_;
  if (baseFont_.pointSizeF() > 0) {
    f.setPointSizeF(baseFont_.pointSizeF() * scale);
  } else {
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(baseFont_.pixelSize() * scale))));
  }
  setFont(f);
}

void ZelkBooksApp::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (current_) current_->setGeometry(rect());
  if (outgoing_) outgoing_->setGeometry(rect());
  applyTextScale();
}

// A close event starts out accepted, so a screen that does not object lets the window go. The
// parked shell is asked as well, since its editors may hold unsaved work behind the lock; the
// first refusal ends the round.
void ZelkBooksApp::closeEvent(QCloseEvent* event) {
  for (QWidget* screen : {current_.data(), parked_.data()}) {
    if (!screen) continue;
    QCloseEvent asked;
    QCoreApplication::sendEvent(screen, &asked);
    if (!asked.isAccepted()) return event->ignore();
  }
  event->accept();
}

// Guards one window at a time: the old filters come off first, and a null window ends the
// guarding. The platform handle may not exist yet, in which case eventFilter() attaches to it
// later.
void ZelkBooksApp::askBeforeClosing(QWidget* window) {
  if (guardedWindow_) guardedWindow_->removeEventFilter(this);
  if (guardedHandle_) guardedHandle_->removeEventFilter(this);
  guardedWindow_ = window;
  guardedHandle_ = nullptr;
  if (!window) return;
  window->installEventFilter(this);
  if (window->windowHandle()) {
    guardedHandle_ = window->windowHandle();
    guardedHandle_->installEventFilter(this);
  }
}

bool ZelkBooksApp::eventFilter(QObject* watched, QEvent* event) {
  // A widget gets its platform window only when it is created natively and may get a new one, so
  // the filter follows it on Show and WinIdChange.
  if (watched == guardedWindow_ && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) &&
      guardedWindow_->windowHandle() && guardedWindow_->windowHandle() != guardedHandle_) {
    // The platform window is asked first when the system closes it; it must wait too.
    if (guardedHandle_) guardedHandle_->removeEventFilter(this);
    guardedHandle_ = guardedWindow_->windowHandle();
    guardedHandle_->installEventFilter(this);
  }
  if (event->type() != QEvent::Close) return QWidget::eventFilter(watched, event);
  // A screen's question can run its own event loop, in which the user may press close again; that
  // second close is refused rather than asked twice.
  if (askingToClose_ && (watched == guardedWindow_ || watched == guardedHandle_)) {
    event->ignore();
    return true;
  }
  if (watched == guardedWindow_) {
    askingToClose_ = true;
    QCloseEvent asked;
    // Sent directly to this widget, so closeEvent() has the screens' answer ready when the call
    // returns.
    QCoreApplication::sendEvent(this, &asked);
    askingToClose_ = false;
    if (!asked.isAccepted()) {
      event->ignore();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zelk

#include "moc_zelk_books_app.cpp"
