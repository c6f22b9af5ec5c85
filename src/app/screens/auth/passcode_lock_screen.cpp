/*
 * Locks the window behind a four-digit PIN typed on the drawn keypad or the keyboard. Digits
 * gather in `entry_`; the fourth starts `verifyPin`, whose answer reaches `onChecked`. A match
 * resets the guard and unlocks the state, while a miss shakes the dots and then either empties the
 * entry or starts the lock-out countdown. Three values gate the input: `lockoutSeconds_`,
 * `verifying_` and the length of `entry_`. Handlers change these fields first and then call
 * `refresh`, which redraws the status, dots, message and keypad from them.
 */
#include "screens/auth/passcode_lock_screen.h"

#include "core/utils/debug_log.h"
#include "core/utils/pin_record.h"
#include "providers/app_provider.h"
#include "widgets/elided_label.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace zelk {

// Four dots that fill as digits are entered, red on an error; they move sideways with the shake.
class PinDots : public QWidget {
 public:
  explicit PinDots(QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName(QStringLiteral("passcodeDots"));
    // Four dots of 18 and three gaps of 22 take 138 pixels; 24 more on each side make 186. The
    // side room holds the largest shake of 12 plus the glow's 5, so neither is clipped.
    setFixedSize(4 * 18 + 3 * 22 + 2 * 24, 40);
  }
  void setState(int filled, bool error) {
    filled_ = filled;
    error_ = error;
    update();
  }
  void setOffset(double offset) {
    offset_ = offset;
    update();
  }
  int filled() const { return filled_; }
  double offset() const { return offset_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double size = 18, gap = 22;
    // Centres the row and adds the shake: at rest the first dot starts at (186 - 138) / 2 = 24, at
    // an offset of -12 it starts at 12.
    const double start = (width() - (4 * size + 3 * gap)) / 2 + offset_;
    for (int i = 0; i < 4; ++i) {
      const QRectF dot(start + i * (size + gap), (height() - size) / 2, size, size);
      const bool on = i < filled_;
      // An error colours the four dots alike, whatever the number of digits, so they stay red
      // after the entry has been emptied.
      if (error_) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::kDanger);
      } else if (on) {
        // A soft glow behind the filled dot.
        p.setPen(Qt::NoPen);
        QColor glow = theme::kAccent;
        glow.setAlphaF(0.25);
        p.setBrush(glow);
        p.drawEllipse(dot.adjusted(-5, -5, 5, 5));
        p.setBrush(theme::kAccent);
      } else {
        p.setPen(QPen(theme::kSidebarText, 1.6));
        p.setBrush(Qt::NoBrush);
      }
      p.drawEllipse(dot);
    }
  }

 private:
  int filled_ = 0;
  bool error_ = false;
  double offset_ = 0;
};

namespace {

// The shake's offsets at the ends of its steps, and the steps' shares of the 400 ms.
constexpr std::array<double, 6> kShakeOffsets = {0, -12, 12, -8, 8, 0};
// There is one weight fewer than offsets, as each step runs between two neighbours. The weights
// add up to 8, the factor `shakeOffsetAt` scales by; change them together.
constexpr std::array<int, 5> kShakeWeights = {1, 2, 2, 2, 1};

// Quadratic ease: slow at both ends, with the two halves meeting at 0.5 for t = 0.5.
double easeInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }

// Finds the step that the eased time falls in and interpolates between its two offsets. For t =
// 0.25 the eased value is 0.125 * 8 = 1, the end of the first step, so the result is -12. For t =
// 0.5 it is 4, halfway through the third step (3 to 5), which gives 12 - 20 * 0.5 = 2.
double shakeOffsetAt(double t) {
  const double eased = easeInOut(std::clamp(t, 0.0, 1.0)) * 8;  // in weight units
  double start = 0;
  for (size_t i = 0; i < kShakeWeights.size(); ++i) {
    const double end = start + kShakeWeights[i];
    if (eased <= end) {
      const double local = (eased - start) / kShakeWeights[i];
      return kShakeOffsets[i] + (kShakeOffsets[i + 1] - kShakeOffsets[i]) * local;
    }
    start = end;
  }
  return 0;
}

// The plural starts at two: "2 attempts left", "1 attempt left".
QString attemptsMessage(int left) {
  return QStringLiteral("Incorrect Passcode. %1 attempt%2 left before lockout.")
      .arg(left)
      .arg(left >= 2 ? QStringLiteral("s") : QString());
}

QString lockoutMessage(int seconds) { return QStringLiteral("Too many attempts. Try again in %1s").arg(seconds); }

QPushButton* keypadButton(const QString& objectName) {
  auto* key = new QPushButton;
  key->setObjectName(objectName);
  key->setFixedSize(64, 64);
  key->setCursor(Qt::PointingHandCursor);
  // A click must not take the focus from the screen, or `keyPressEvent` would stop receiving typed
  // digits.
  key->setFocusPolicy(Qt::NoFocus);
  key->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %2; border-radius: 32px;"
                                    " font-size: 24px; font-weight: 600; padding: 0; }"
                                    "QPushButton:hover { background: %3; }")
                         .arg(theme::rgba(Qt::white, 0.06), theme::rgba(Qt::white, 0.12), theme::rgba(Qt::white, 0.14)));
  return key;
}

}  // namespace

// The initialisers depend on the member order in the class: `guard_` reads `settings_` and
// `services_`, so both must be declared before it. `services` has been moved from by then, hence
// the clock is read from the member.
PasscodeLockScreen::PasscodeLockScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      settings_(state),
      guard_(settings_, services_.clock ? *services_.clock : systemClock()) {
  // Fills in the system clock and timers, so later code can use both pointers without a null
  // check. The guard above already took the same fallback clock.
  if (!services_.clock) services_.clock = &systemClock();
  if (!services_.timers) services_.timers = &systemTimers();
  setObjectName(QStringLiteral("passcodeLockScreen"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, theme::kSidebar);
  setPalette(pal);

  auto* outer = new QVBoxLayout(this);
  outer->addStretch(1);
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setSpacing(14);
  layout->setAlignment(Qt::AlignHCenter);

  // Without a business, or with a blank name, the avatar shows "Z" and the title the product's
  // name.
  const QString name = state_.currentBusiness() ? state_.currentBusiness()->name.trimmed() : QString();
  auto* avatar = new QLabel(name.isEmpty() ? QStringLiteral("Z") : name.left(1).toUpper());
  avatar->setObjectName(QStringLiteral("passcodeAvatar"));
  avatar->setFixedSize(72, 72);
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 36px; font-size: 30px; font-weight: 800;")
                            .arg(theme::kIndigo.name()));
  layout->addWidget(avatar, 0, Qt::AlignHCenter);

  // The name takes the window's width, not the keypad's: it is cut only where the window is.
  auto* company = new ElidedLabel(name.isEmpty() ? QStringLiteral("ZelkBooks") : name);
  company->setObjectName(QStringLiteral("passcodeCompany"));
  company->setAlignment(Qt::AlignCenter);
  company->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 700;"));
  layout->addWidget(company);

  auto* statusRow = new QHBoxLayout;
  statusRow->setSpacing(6);
  statusRow->addStretch(1);
  statusIcon_ = new QLabel;
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("passcodeStatus"));
  statusRow->addWidget(statusIcon_);
  statusRow->addWidget(status_);
  statusRow->addStretch(1);
  layout->addLayout(statusRow);

  dots_ = new PinDots;
  layout->addWidget(dots_, 0, Qt::AlignHCenter);

  messageLabel_ = new QLabel;
  messageLabel_->setObjectName(QStringLiteral("passcodeMessage"));
  messageLabel_->setAlignment(Qt::AlignCenter);
  messageLabel_->setWordWrap(true);
  messageLabel_->setMinimumHeight(40);
  messageLabel_->setMaximumWidth(360);
  layout->addWidget(messageLabel_, 0, Qt::AlignHCenter);

  keypad_ = new QWidget;
  auto* grid = new QGridLayout(keypad_);
  grid->setHorizontalSpacing(22);
  grid->setVerticalSpacing(14);
  for (int d = 1; d <= 9; ++d) {
    auto* key = keypadButton(QStringLiteral("passcodeKey:%1").arg(d));
    key->setText(QString::number(d));
    connect(key, &QPushButton::clicked, this, [this, d] { pressDigit(QChar('0' + d)); });
    // Rows of three: 1 lands at row 0, column 0, and 6 at row 1, column 2. The fourth row takes C,
    // 0 and backspace.
    grid->addWidget(key, (d - 1) / 3, (d - 1) % 3);
  }
  auto* clear = keypadButton(QStringLiteral("passcodeKey:C"));
  clear->setText(QStringLiteral("C"));
  // The appended rule has the same selector as the first one, so its size and colour win while the
  // rest of the key's style stays.
  clear->setStyleSheet(clear->styleSheet() + QStringLiteral("QPushButton { font-size: 16px; color: %1; }").arg(theme::kSidebarText.name()));
  connect(clear, &QPushButton::clicked, this, &PasscodeLockScreen::clearEntry);
  grid->addWidget(clear, 3, 0);
  auto* zero = keypadButton(QStringLiteral("passcodeKey:0"));
  zero->setText(QStringLiteral("0"));
  connect(zero, &QPushButton::clicked, this, [this] { pressDigit(QChar('0')); });
  grid->addWidget(zero, 3, 1);
  auto* back = keypadButton(QStringLiteral("passcodeKey:back"));
  back->setIcon(symbolIcon(Symbol::backspace, Qt::white, 24));
  back->setIconSize(QSize(24, 24));
  back->setToolTip(QStringLiteral("Backspace"));
  connect(back, &QPushButton::clicked, this, &PasscodeLockScreen::backspace);
  grid->addWidget(back, 3, 2);
  keypadFade_ = new QGraphicsOpacityEffect(keypad_);
  keypadFade_->setOpacity(1);
  keypad_->setGraphicsEffect(keypadFade_);
  layout->addWidget(keypad_, 0, Qt::AlignHCenter);

  auto* forgot = new QPushButton(QStringLiteral("Forgot Passcode?"));
  forgot->setObjectName(QStringLiteral("passcodeForgot"));
  forgot->setCursor(Qt::PointingHandCursor);
  forgot->setFocusPolicy(Qt::NoFocus);
  forgot->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                       " text-decoration: underline; font-weight: 600; }")
                            .arg(theme::kAccent.name()));
  connect(forgot, &QPushButton::clicked, this, &PasscodeLockScreen::forgotPasscode);
  layout->addWidget(forgot, 0, Qt::AlignHCenter);

  outer->addWidget(column);
  outer->addStretch(1);

  // A lock-out that was running when the application closed goes on where it stood.
  try {
    const int left = guard_.remainingLockoutSeconds();
    if (left >= 1) startLockoutCountdown(left);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Passcode lock-out check error: "), e);
  }
  // Needs the labels, dots and fade effect to exist, so it stays at the end; it also draws the
  // first state when no lock-out is running.
  refresh();
}

PasscodeLockScreen::~PasscodeLockScreen() = default;

QString PasscodeLockScreen::message() const { return message_; }

// The lock-out is tested first because `error_` is set during it too.
QString PasscodeLockScreen::statusText() const {
  if (lockoutSeconds_ > 0) return QStringLiteral("Temporarily Locked");
  if (error_) return QStringLiteral("Access Denied");
  return QStringLiteral("Enter 4-Digit Passcode");
}

void PasscodeLockScreen::pressDigit(QChar digit) {
  // `isDigit` also accepts digits of other scripts; the upper bound leaves just 0 to 9. The length
  // test drops a fifth digit while a checked entry is still shown.
  if (lockoutSeconds_ > 0 || verifying_ || entry_.size() >= 4 || !digit.isDigit() || digit.unicode() > '9') return;
  error_ = false;
  message_.clear();
  entry_.append(digit);
  refresh();
  // Checked after `refresh`, so the fourth dot is already marked as filled when the check begins.
  if (entry_.size() == 4) verifyPin();
}

void PasscodeLockScreen::clearEntry() {
  if (lockoutSeconds_ > 0 || verifying_) return;
  entry_.clear();
  error_ = false;
  message_.clear();
  refresh();
}

void PasscodeLockScreen::backspace() {
  if (lockoutSeconds_ > 0 || verifying_ || entry_.isEmpty()) return;
  error_ = false;
  message_.clear();
  entry_.chop(1);
  refresh();
}

// `verifying_` has to be set before the call: until `onChecked` clears it, digits, clear and
// backspace are ignored, so the entry cannot change under the check.
void PasscodeLockScreen::verifyPin() {
  verifying_ = true;
  PinRecord::matchesAsync(state_.passcodePin(), entry_, this, [this](bool matched) { onChecked(matched); });
}

void PasscodeLockScreen::onChecked(bool matched) {
  verifying_ = false;
  if (matched) {
    if (lockoutTimer_) lockoutTimer_->cancel();
    // Tells the guard before the state is unlocked, so the earlier misses are dealt with by the
    // time the lock opens.
    guard_.noteSuccess();
    // The owner has proved who they are, also after a team user left this PC.
    if (state_.requiresSignIn()) state_.ownerSignedIn();
    state_.unlockPasscode();
    return;
  }
  const PasscodeGuard::Failure failure = guard_.noteFailure();
  error_ = true;
  // No message is set here: during the shake the status reads "Access Denied", and the countdown
  // with its own text starts once the dots are still.
  if (failure.lockoutSeconds > 0) {
    const int seconds = failure.lockoutSeconds;
    refresh();
    startShake([this, seconds] { startLockoutCountdown(seconds); });
    return;
  }
  message_ = attemptsMessage(failure.attemptsLeft);
  refresh();
  // The entry is emptied only after the shake. `error_` and the message stay, so the count of
  // attempts remains readable until the next accepted key.
  startShake([this] {
    entry_.clear();
    refresh();
  });
}

// Used both for a new lock-out and for one found at start. The earlier timer is cancelled first,
// as two of them would count down at double speed. Emptying the entry lets typing begin afresh
// when the time is up.
void PasscodeLockScreen::startLockoutCountdown(int seconds) {
  if (lockoutTimer_) lockoutTimer_->cancel();
  lockoutSeconds_ = seconds;
  error_ = true;
  message_ = lockoutMessage(seconds);
  entry_.clear();
  lockoutTimer_ = services_.timers->repeating(1000, [this] { tickLockout(); });
  refresh();
}

void PasscodeLockScreen::tickLockout() {
  // The last second ends the lock-out instead of showing 0: from 3, the ticks show 2, then 1, and
  // the third one reopens the keypad. A failure to clear the guard's record is logged, and the
  // screen's own state is reset regardless.
  if (lockoutSeconds_ <= 1) {
    lockoutTimer_->cancel();
    try {
      guard_.clearLockout();
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Passcode lock-out clear error: "), e);
    }
    lockoutSeconds_ = 0;
    error_ = false;
    message_.clear();
  } else {
    --lockoutSeconds_;
    message_ = lockoutMessage(lockoutSeconds_);
  }
  refresh();
}

// Stores what to do afterwards and ticks about sixty times a second; `stepShake` runs `then` once
// the time is over.
void PasscodeLockScreen::startShake(std::function<void()> then) {
  afterShake_ = std::move(then);
  shakeStartMs_ = services_.clock->steadyMs();
  shakeTimer_ = services_.timers->repeating(16, [this] { stepShake(); });
}

void PasscodeLockScreen::stepShake() {
  // Progress comes from the clock, not from counting ticks, so late ticks make the movement
  // coarser but not slower. The cast keeps the division from rounding down to 0 until the end: 100
  // ms gives 0.25.
  const double t = static_cast<double>(services_.clock->steadyMs() - shakeStartMs_) / kShakeMs;
  dots_->setOffset(t >= 1 ? 0 : shakeOffsetAt(t));
  if (t < 1) return;
  shakeTimer_->cancel();
  // `afterShake_` is emptied before the call, so the action runs once and may itself set a new
  // one.
  if (auto then = std::exchange(afterShake_, nullptr)) then();
}

void PasscodeLockScreen::forgotPasscode() {
  if (!services_.resetPasscode) {
    showMessageBar(this,
                   QStringLiteral("Resetting the passcode needs a code on WhatsApp, and no cloud address is set on "
                                  "this PC. Enter your passcode to continue."),
                   MessageKind::Error);
    return;
  }
  services_.resetPasscode(this, [this] {
    if (lockoutTimer_) lockoutTimer_->cancel();
    lockoutSeconds_ = 0;
    guard_.noteSuccess();
    refresh();
  });
}

void PasscodeLockScreen::refresh() {
  const bool locked = lockoutSeconds_ > 0;
  const QColor statusColor = locked || error_ ? theme::kDanger : theme::kSidebarText;
  statusIcon_->setPixmap(
      symbolPixmap(locked ? Symbol::timer : (error_ ? Symbol::lockOpen : Symbol::lock), statusColor, 18, devicePixelRatioF()));
  status_->setText(statusText());
  status_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(statusColor.name()));
  // A lock-out counts as an error for the dots, which keeps them red for its whole length.
  dots_->setState(entry_.size(), error_ || locked);
  messageLabel_->setText(message_);
  messageLabel_->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                                   .arg(theme::kDanger.lighter(130).name())
                                   .arg(locked ? 16 : 13)
                                   .arg(locked ? 800 : 600));
  // Only dims the keys; they stay enabled, and the press handlers are what refuses input during a
  // lock-out.
  keypadFade_->setOpacity(locked ? 0.35 : 1.0);
}

void PasscodeLockScreen::keyPressEvent(QKeyEvent* event) {
  // Returns without the base call, so the key counts as handled and does not travel on to the
  // parent.
  if (lockoutSeconds_ > 0) return;
  if (event->key() == Qt::Key_Backspace) {
    backspace();
  } else if (event->key() == Qt::Key_Escape) {
    // The text test takes digits from the main row and the number pad alike. Other keys go to the
    // base class, which passes them on to the parent.
    clearEntry();
  } else if (event->text().size() == 1 && event->text()[0] >= QLatin1Char('0') && event->text()[0] <= QLatin1Char('9')) {
    pressDigit(event->text()[0]);
  } else {
    QWidget::keyPressEvent(event);
  }
}

void PasscodeLockScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Takes the focus on the first show only, so that typing works without a click; later shows
  // leave the focus where it is.
  if (!focusTaken_) {
    focusTaken_ = true;
    setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace zelk

#include "moc_passcode_lock_screen.cpp"
