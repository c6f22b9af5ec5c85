/*
 * Asks for the PINs that one of three modes needs, checks them and stores the outcome through the
 * settings session. Setting a PIN goes from submit straight to storeNewPin, while changing and
 * disabling first compare the current PIN in onCurrentChecked, subject to the lock-out guard.
 * Comparing a PIN and making a record are both asynchronous, so checking_ blocks a second submit
 * until the callback arrives, and the callbacks hold a QPointer in case the dialog has gone by
 * then. On success the dialog accepts first and emits succeeded afterwards; on failure it stays
 * open with an error.
 */
#include "screens/settings/passcode_pin_dialog.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/settings/settings_session.h"
#include "screens/shared/setup_pin_dialog.h"
#include "widgets/digit_fields.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zelk {
namespace {

const QString kStoreFailed = QStringLiteral("The passcode could not be saved, so the old setting stays. Please try again.");

// A remaining time of 30 seconds reads "Too many attempts. Try again in 30s".
QString lockoutText(int seconds) { return QStringLiteral("Too many attempts. Try again in %1s").arg(seconds); }

// Accepts exactly four ASCII digits: "0042" passes, "42" does not. The PIN stays a text
// throughout, since a number would lose its leading zeros.
bool validPin(const QString& pin) {
  static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
  return fourDigits.match(pin).hasMatch();
}

// The label is stored as the accessible name, from which the constructor later makes the visible
// caption, so the two cannot differ.
QLineEdit* pinField(const QString& label, const QString& name) {
  auto* field = new QLineEdit;
  field->setObjectName(name);
  field->setPlaceholderText(QStringLiteral("••••"));
  field->setAccessibleName(label);
  field->setEchoMode(QLineEdit::Password);
  field->setMaxLength(4);
  field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  acceptDigitsOnly(field);
  field->setStyleSheet(QStringLiteral("QLineEdit { padding: 8px; font-size: 16px; letter-spacing: 4px; }"));
  return field;
}

}  // namespace

// The initializers depend on the member order in the class: guard_ uses settings_ and reads the
// clock from services_, because the parameter has already been moved from. Without a supplied
// clock the guard runs on the system clock.
PasscodePinDialog::PasscodePinDialog(Mode mode, SettingsSession& session, PasscodeServices services, QWidget* parent)
    : QDialog(parent),
      mode_(mode),
      session_(session),
      services_(std::move(services)),
      settings_(session.state()),
      guard_(settings_, services_.clock ? *services_.clock : systemClock()) {
  struct Look {
    const char* name;
    const char* title;
    Symbol symbol;
    QColor color;
    const char* intro;
    const char* confirm;
  };
  const Look look = mode == Mode::set      ? Look{"setPasscodeDialog", "Set Passcode PIN", Symbol::lock, theme::kPrimary,
                                              "Enter a 4-digit PIN for secure app access & actions:", "Save PIN"}
                    : mode == Mode::change ? Look{"changePasscodeDialog", "Change Passcode PIN", Symbol::lockPerson,
                                                  theme::kPrimary,
                                                  "Enter your old PIN followed by your new 4-digit PIN:", "Update PIN"}
                                           : Look{"disablePasscodeDialog", "Disable Passcode", Symbol::lockOpen,
                                                  theme::kDanger,
                                                  "Enter your current 4-digit PIN to turn off passcode protection:",
                                                  "Disable"};
  setObjectName(QString::fromLatin1(look.name));
  setWindowTitle(QString::fromLatin1(look.title));
  setModal(true);
  setFixedWidth(380);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(22, 18, 22, 16);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(look.symbol, look.color, 24, devicePixelRatioF()));
  auto* title = new QLabel(QString::fromLatin1(look.title));
  title->setObjectName(QStringLiteral("passcodeDialogTitle"));
  theme::setRole(title, "heading");
  head->addWidget(icon);
  head->addWidget(title, 1);
  layout->addLayout(head);
  auto* intro = new QLabel(QString::fromLatin1(look.intro));
  intro->setWordWrap(true);
  theme::setRole(intro, "muted");
  layout->addWidget(intro);
  // Parented here explicitly because disable mode does not add it to the layout; errors go to a
  // message bar there.
  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("passcodeError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 8px;")
                            .arg(theme::tint(theme::kDanger, 0.08).name(), theme::kDanger.name(),
                                 theme::tint(theme::kDanger, 0.4).name()));
  error_->hide();
  if (mode != Mode::disable) layout->addWidget(error_);

  // The order of these calls fixes the indexes that submit, onCurrentChecked and field() use, for
  // instance 0 for the old PIN and 1 for the new one in change mode.
  const auto add = [&](const QString& label, const QString& name) {
    fields_ << pinField(label, name);
    layout->addWidget(fields_.back());
  };
  switch (mode) {
    case Mode::set:
      add(QStringLiteral("New 4-Digit PIN"), QStringLiteral("pinNew"));
      add(QStringLiteral("Confirm 4-Digit PIN"), QStringLiteral("pinConfirm"));
      break;
    case Mode::change:
      add(QStringLiteral("Old PIN (Current)"), QStringLiteral("pinCurrent"));
      add(QStringLiteral("New 4-Digit PIN"), QStringLiteral("pinNew"));
      add(QStringLiteral("Confirm New PIN"), QStringLiteral("pinConfirm"));
      forgot_ = new QPushButton(QStringLiteral("Forgot Current PIN?"));
      forgot_->setObjectName(QStringLiteral("forgotPin"));
      forgot_->setFlat(true);
      // Otherwise this button would become the default one when focused, and Enter would trigger
      // it instead of the confirming button.
      forgot_->setAutoDefault(false);
      forgot_->setCursor(Qt::PointingHandCursor);
      forgot_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; }").arg(theme::kInfo.name()));
      connect(forgot_, &QPushButton::clicked, this, [this] {
        // Closes before the signal, so whoever handles the reset does not find this modal dialog
        // still open.
        reject();
        emit forgotRequested();
      });
      layout->addWidget(forgot_, 0, Qt::AlignLeft);
      break;
    case Mode::disable: add(QStringLiteral("Current PIN"), QStringLiteral("pinCurrent")); break;
  }
  for (QLineEdit* field : fields_) {
    auto* caption = new QLabel(field->accessibleName());
    theme::setRole(caption, "muted");
    // Inserting at the field's own index pushes the field down one place, which puts the caption
    // directly above it.
    layout->insertWidget(layout->indexOf(field), caption);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancel_ = new QPushButton(QStringLiteral("Cancel"));
  cancel_->setObjectName(QStringLiteral("passcodeCancel"));
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  confirm_ = new QPushButton(QString::fromLatin1(look.confirm));
  confirm_->setObjectName(QStringLiteral("passcodeConfirm"));
  theme::setRole(confirm_, mode == Mode::disable ? "danger" : "primary");
  confirm_->setDefault(true);
  connect(confirm_, &QPushButton::clicked, this, &PasscodePinDialog::submit);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  layout->addLayout(buttons);
  fields_.front()->setFocus();
}

// An index outside the mode's fields gives null, for example 1 in disable mode.
QLineEdit* PasscodePinDialog::field(int index) const { return fields_.value(index, nullptr); }

// isVisibleTo asks whether the label was shown within the dialog, so it works even while the
// dialog itself is not on screen. In disable mode the label is never shown and the result is
// empty.
QString PasscodePinDialog::errorText() const { return error_->isVisibleTo(this) ? error_->text() : QString(); }

void PasscodePinDialog::setError(const QString& text) {
  if (mode_ == Mode::disable) {
    showMessageBar(this, text, MessageKind::Error);
    return;
  }
  error_->setText(text);
  error_->show();
}

// Keeps the flag and the button in step; every callback must reset them, or the dialog could not
// be submitted again.
void PasscodePinDialog::setChecking(bool checking) {
  checking_ = checking;
  confirm_->setEnabled(!checking);
}

// A remaining time of zero or less means that no lock-out runs.
bool PasscodePinDialog::lockoutAllowsTry() {
  const int seconds = guard_.remainingLockoutSeconds();
  if (seconds <= 0) return true;
  setError(lockoutText(seconds));
  return false;
}

void PasscodePinDialog::submit() {
  // The disabled button stops clicks, but submit is public and can also be called directly.
  if (checking_) return;
  if (mode_ == Mode::set) {
    // An empty result means that both entries are acceptable; otherwise it is the text to show.
    const QString problem = SetupPinDialog::validate(fields_[0]->text(), fields_[1]->text());
    if (!problem.isEmpty()) {
      setError(problem);
      return;
    }
    storeNewPin(fields_[0]->text().trimmed(),
                QStringLiteral("✓ Passcode enabled! Tap \"Lock App Now\" or restart app to test."));
    return;
  }
  // Asked before the comparison starts, so an entry made during a lock-out is neither compared nor
  // counted.
  if (!lockoutAllowsTry()) return;
  setChecking(true);
  QPointer<PasscodePinDialog> self(this);
  PinRecord::matchesAsync(session_.text(QStringLiteral("passcode_pin")), fields_[0]->text().trimmed(), this,
                          [self](bool matched) {
                            if (self) self->onCurrentChecked(matched);
                          });
}

// Receives the result of the comparison started in submit. The new PIN is checked only here, so
// mistakes in it are reported only once the current PIN has matched.
void PasscodePinDialog::onCurrentChecked(bool matched) {
  setChecking(false);
  if (!matched) {
    // Each mismatch is counted, and the guard answers with the lock-out it causes. If that is
    // above zero, the waiting time replaces the message about the wrong PIN.
    const PasscodeGuard::Failure failure = guard_.noteFailure();
    if (failure.lockoutSeconds > 0) setError(lockoutText(failure.lockoutSeconds));
    else setError(mode_ == Mode::change ? QStringLiteral("Current PIN is incorrect!")
                                        : QStringLiteral("Incorrect PIN! Cannot disable passcode."));
    return;
  }
  // Comes before the checks of the new PIN, since a mistake there is not a failed attempt at the
  // current one.
  guard_.noteSuccess();
  if (mode_ == Mode::change) {
    const QString pin = fields_[1]->text().trimmed();
    if (!validPin(pin)) {
      setError(QStringLiteral("New PIN must be exactly 4 digits!"));
      return;
    }
    if (fields_[2]->text().trimmed() != pin) {
      setError(QStringLiteral("New PIN and Confirm PIN do not match!"));
      return;
    }
    storeNewPin(pin, QStringLiteral("✓ Passcode PIN updated successfully!"));
    return;
  }
  // The switch and the record go into one call, so a single result decides whether the dialog may
  // report success.
  if (!session_.saveTogether({{QStringLiteral("enable_passcode"), false}, {QStringLiteral("passcode_pin"), QString()}})) {
    setError(kStoreFailed);
    return;
  }
  accept();
  emit succeeded(QStringLiteral("Passcode protection disabled."));
}

// Expects a PIN that has already been checked and trimmed. The stored value is the record made
// from it, not the PIN itself.
void PasscodePinDialog::storeNewPin(const QString& pin, const QString& message) {
  setChecking(true);
  QPointer<PasscodePinDialog> self(this);
  PinRecord::makeAsync(
      pin, this,
      [self, message](std::optional<QString> record) {
        // The dialog may have been destroyed while the record was being made, so nothing of it may
        // be touched before this test.
        if (!self) return;
        self->setChecking(false);
        // Without a record nothing has been written yet, so the earlier settings still hold.
        if (!record) {
          self->setError(kStoreFailed);
          return;
        }
        // Unlocked first: the new protection must not lock the running application.
        self->session_.state().unlockPasscode();
        if (!self->session_.saveTogether(
                {{QStringLiteral("passcode_pin"), *record}, {QStringLiteral("enable_passcode"), true}})) {
          self->setError(kStoreFailed);
          return;
        }
        self->accept();
        emit self->succeeded(message);
      },
      services_.pinIterations);
}

}  // namespace zelk

#include "moc_passcode_pin_dialog.cpp"
