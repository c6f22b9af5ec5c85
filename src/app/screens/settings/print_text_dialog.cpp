/*
 * Builds a modal one-field form and hands its text back as an optional. The constructor creates
 * either a single-line or a multi-line editor, depending on the form, and ask() runs the dialog
 * and reads that editor once it has closed. Exactly one of line_ and multi_ is therefore set for
 * the dialog's whole life, and the other stays null.
 */
#include "screens/settings/print_text_dialog.h"

#include "widgets/click_beside.h"
#include "widgets/dialog_keys.h"
#include "widgets/theme.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

PrintTextDialog::PrintTextDialog(const Form& form, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("printTextDialog"));
  setWindowTitle(form.title);
  setMinimumWidth(360);
  auto* column = new QVBoxLayout(this);
  auto* title = new QLabel(form.title);
  // Plain text keeps a caller's string with something like "<b>" in it from being rendered as
  // markup.
  title->setTextFormat(Qt::PlainText);
  theme::setRole(title, "heading");
  column->addWidget(title);
  auto* label = new QLabel(form.fieldLabel);
  label->setTextFormat(Qt::PlainText);
  theme::setRole(label, "muted");
  column->addWidget(label);
  if (form.lines > 1) {
    multi_ = new QPlainTextEdit(form.text);
    multi_->setObjectName(QStringLiteral("printTextDialog:field"));
    multi_->setPlaceholderText(form.hint);
    // Room for the asked number of text lines plus 14 px: at a line spacing of 16, three lines
    // give 16 * 3 + 14 = 62 px.
    multi_->setFixedHeight(multi_->fontMetrics().lineSpacing() * form.lines + 14);
    column->addWidget(multi_);
  } else {
    line_ = new QLineEdit(form.text);
    line_->setObjectName(QStringLiteral("printTextDialog:field"));
    line_->setPlaceholderText(form.hint);
    column->addWidget(line_);
  }
  auto* buttons = new QDialogButtonBox;
  auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("printTextDialog:cancel"));
  auto* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
  save->setObjectName(QStringLiteral("printTextDialog:save"));
  theme::setRole(save, "primary");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
  setMainButton(*this, save);
  if (line_) line_->setFocus();
  else multi_->setFocus();
}

QString PrintTextDialog::enteredText() const {
  // A null line_ means the constructor made multi_, so one of the two can be read without a
  // further check.
  return (line_ ? line_->text() : multi_->toPlainText()).trimmed();
}

std::optional<QString> PrintTextDialog::ask(QWidget* parent, const Form& form) {
  PrintTextDialog dialog(form, parent);
  // Any result but Accepted gives nullopt, which callers can tell from an empty string that was
  // saved.
  if (execClosingBeside(&dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.enteredText();
}

}  // namespace zelk

#include "moc_print_text_dialog.cpp"
