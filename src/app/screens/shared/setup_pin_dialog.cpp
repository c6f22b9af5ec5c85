/*
 * Takes a new PIN twice and passes it on by signal; nothing is stored here. `save` runs `validate`
 * over both fields, then either fills the error box or emits the trimmed PIN and leaves the dialog
 * open. The receiver answers through `setSaving` and `showError`, or by closing the dialog.
 */
#include "screens/shared/setup_pin_dialog.h"

#include "screens/shared/pin_dialog_frame.h"
#include "widgets/digit_fields.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zelk {
namespace {

QLineEdit* pinField(const QString& objectName, const QString& placeholder) {
  auto* field = new QLineEdit;
  field->setObjectName(objectName);
  field->setPlaceholderText(placeholder);
  field->setEchoMode(QLineEdit::Password);
  // The cap stops a fifth character but not a short entry such as "12"; `validate` catches that
  // one.
  field->setMaxLength(4);
  field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  acceptDigitsOnly(field);
  field->setMinimumHeight(38);
  return field;
}

QLabel* pinFieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(theme::kMutedText.name()));
  return label;
}

}  // namespace

QString SetupPinDialog::validate(const QString& pin, const QString& confirm) {
  static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
  // The format is tested before the match, so "12" with "34" reports the length, and "1234" with
  // "1243" the mismatch. A space around either entry does no harm: " 1234" and "1234" agree.
  if (!fourDigits.match(pin.trimmed()).hasMatch()) return QStringLiteral("PIN must be exactly 4 digits!");
  if (confirm.trimmed() != pin.trimmed()) return QStringLiteral("PIN and Confirm PIN do not match!");
  return {};
}

SetupPinDialog::SetupPinDialog(QWidget* parent) : QDialog(parent) {
  auto* layout = pinDialogFrame(*this, QStringLiteral("setupPinDialog"), QStringLiteral("Create 4-Digit Passcode"), Symbol::lock);

  auto* intro = new QLabel(QStringLiteral("Enter a 4-digit PIN for securing your app:"));
  intro->setWordWrap(true);
  theme::setRole(intro, "muted");
  layout->addWidget(intro);

  error_ = new QLabel;
  error_->setObjectName(QStringLiteral("setupPinError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                                       " padding: 8px; font-weight: 600; }")
                            .arg(theme::tint(theme::kDanger, 0.1).name(), theme::kDanger.name(),
                                 theme::tint(theme::kDanger, 0.35).name()));
  error_->hide();
  layout->addWidget(error_);

  layout->addWidget(pinFieldLabel(QStringLiteral("New 4-Digit PIN")));
  pin_ = pinField(QStringLiteral("setupPinNew"), QStringLiteral("••••"));
  layout->addWidget(pin_);
  layout->addWidget(pinFieldLabel(QStringLiteral("Confirm 4-Digit PIN")));
  confirm_ = pinField(QStringLiteral("setupPinConfirm"), QStringLiteral("••••"));
  layout->addWidget(confirm_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"));
  cancelButton_->setObjectName(QStringLiteral("setupPinCancel"));
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancelButton_);
  // A doubled ampersand shows as one; a single one would be taken as the mark of a keyboard
  // shortcut. `setSaving` has to restore the same spelling.
  saveButton_ = new QPushButton(QStringLiteral("Save && Continue"));
  saveButton_->setObjectName(QStringLiteral("setupPinSave"));
  theme::setRole(saveButton_, "primary");
  // The fields have no Enter handling of their own here; the key reaches `save` through this
  // default button.
  saveButton_->setDefault(true);
  connect(saveButton_, &QPushButton::clicked, this, &SetupPinDialog::save);
  buttons->addWidget(saveButton_);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  pin_->setFocus();
}

void SetupPinDialog::save() {
  const QString problem = validate(pin_->text(), confirm_->text());
  if (!problem.isEmpty()) {
    showError(problem);
    return;
  }
  emit pinChosen(pin_->text().trimmed());
}

void SetupPinDialog::showError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
  // The frame fixes the width, so a wrapped message can only change the height. Without this the
  // dialog would keep a size worked out for the earlier text.
  adjustSize();
}

// With both buttons off, a second click cannot emit the PIN again. The receiver must call this
// with false after a failed store, or the buttons stay disabled.
void SetupPinDialog::setSaving(bool saving) {
  saveButton_->setEnabled(!saving);
  cancelButton_->setEnabled(!saving);
  saveButton_->setText(saving ? QStringLiteral("Saving...") : QStringLiteral("Save && Continue"));
}

// `isVisible` is true only while the dialog itself is shown, so a message set before that reads as
// empty until then.
QString SetupPinDialog::errorText() const { return error_->isVisible() ? error_->text() : QString(); }

}  // namespace zelk

#include "moc_setup_pin_dialog.cpp"
