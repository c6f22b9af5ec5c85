/*
 * Builds a question with an icon, a heading, a text and two buttons, and turns the way it closes
 * into a yes or no. The two static functions each build the dialog on the stack, wait for it and
 * compare its result with Accepted, so Cancel, Escape and the window's close button all give
 * false.
 */
#include "widgets/confirmation_dialog.h"

#include "widgets/click_beside.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

ConfirmationDialog::ConfirmationDialog(QWidget* parent, const QString& title, const QString& text, Symbol symbol,
                                       const QColor& color, const QString& confirmLabel)
    : QDialog(parent), confirm_(new QPushButton(confirmLabel)), cancel_(new QPushButton(QStringLiteral("Cancel"))) {
  setObjectName(QStringLiteral("confirmationDialog"));
  setWindowTitle(title);
  // Counts for a dialog shown with show(); openClosingBeside switches it off again when it lays
  // its cover over the parent's window.
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(symbol, color, 26, devicePixelRatioF()));
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("confirmationTitle"));
  theme::setRole(heading, "heading");
  head->addWidget(icon);
  head->addWidget(heading, 1);
  layout->addLayout(head);
  auto* body = new QLabel(text);
  body->setObjectName(QStringLiteral("confirmationText"));
  // The question may carry a party's name, which is never read as markup.
  body->setTextFormat(Qt::PlainText);
  body->setWordWrap(true);
  // A word-wrapping label can shrink to a narrow, tall column; this keeps the lines readable.
  body->setMinimumWidth(360);
  layout->addWidget(body);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  // The button takes the icon's colour, so one argument sets the tone of the whole question.
  confirm_->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; border: none;").arg(color.name()));
  layout->addSpacing(8);
  layout->addLayout(buttons);
  connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool ConfirmationDialog::ask(QWidget* parent, const QString& title, const QString& text, Symbol symbol,
                             const QColor& color, const QString& confirmLabel) {
  ConfirmationDialog dialog(parent, title, text, symbol, color, confirmLabel);
  return dialog.exec() == QDialog::Accepted;
}

bool ConfirmationDialog::askClosingBeside(QWidget* parent, const QString& title, const QString& text, Symbol symbol,
                                          const QColor& color, const QString& confirmLabel) {
  ConfirmationDialog dialog(parent, title, text, symbol, color, confirmLabel);
  // Falls back to a plain exec() when there is no parent or its window is hidden; a click beside
  // the dialog then does not close it.
  return execClosingBeside(&dialog) == QDialog::Accepted;
}

}  // namespace zelk

#include "moc_confirmation_dialog.cpp"
