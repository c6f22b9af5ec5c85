/*
 * Asks what to do when logging out would lose changes that have not reached the cloud. ask()
 * builds the dialog, blocks in exec() and turns the result into a Choice. Two buttons record their
 * choice and accept; every other way out is a rejection and counts as keeping the books.
 */
#include "screens/shell/unsent_changes_dialog.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

UnsentChangesDialog::UnsentChangesDialog(QWidget* parent, const QString& message)
    : QDialog(parent),
      keep_(new QPushButton(QStringLiteral("Keep the Books"))),
      backup_(new QPushButton(QStringLiteral("Save Backup First"))),
      logout_(new QPushButton(QStringLiteral("Log Out Anyway"))) {
  setObjectName(QStringLiteral("unsentChangesDialog"));
  setWindowTitle(QStringLiteral("Changes Not Synced"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::backup, theme::kWarning, 26, devicePixelRatioF()));
  auto* heading = new QLabel(QStringLiteral("Changes Not Synced"));
  theme::setRole(heading, "heading");
  head->addWidget(icon);
  head->addWidget(heading, 1);
  layout->addLayout(head);
  // An empty message gets a general sentence, so the dialog never shows a blank body.
  auto* body = new QLabel(message.isEmpty() ? QStringLiteral("Some changes have not reached the cloud yet.") : message);
  body->setObjectName(QStringLiteral("unsentChangesText"));
  body->setWordWrap(true);
  body->setMinimumWidth(380);
  layout->addWidget(body);
  auto* warning = new QLabel(QStringLiteral("Logging out empties the books on this PC."));
  theme::setRole(warning, "muted");
  layout->addWidget(warning);
  keep_->setObjectName(QStringLiteral("keepBooks"));
  backup_->setObjectName(QStringLiteral("saveBackupFirst"));
  logout_->setObjectName(QStringLiteral("logoutAnyway"));
  // Enter must not pick a way out of the books by accident; Escape keeps them.
  for (QPushButton* button : {keep_, backup_, logout_}) {
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press one.
    button->setAutoDefault(false);
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 40);
  }
  theme::setRole(keep_, "outline");
  theme::setRole(backup_, "primary");
  logout_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(theme::kDanger.name()));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(logout_);
  buttons->addStretch(1);
  buttons->addWidget(keep_);
  buttons->addWidget(backup_);
  layout->addSpacing(8);
  // Gives the buttons their parent: they were created without one, and from here the dialog
  // deletes them.
  layout->addLayout(buttons);
  // choice_ is set before accept() ends exec(), so ask() reads the final value. The slots copy
  // this lambda because it is a local of the constructor.
  auto choose = [this](Choice choice) {
    choice_ = choice;
    accept();
  };
  // Takes the same path as Escape, so choice_ is not needed.
  connect(keep_, &QPushButton::clicked, this, [this] { reject(); });
  connect(backup_, &QPushButton::clicked, this, [choose] { choose(Choice::saveBackupFirst); });
  connect(logout_, &QPushButton::clicked, this, [choose] { choose(Choice::logoutAnyway); });
}

// choice() is read only after acceptance; closing the window therefore never logs out.
UnsentChangesDialog::Choice UnsentChangesDialog::ask(QWidget* parent, const QString& message) {
  UnsentChangesDialog dialog(parent, message);
  return dialog.exec() == QDialog::Accepted ? dialog.choice() : Choice::keepBooks;
}

}  // namespace zelk

#include "moc_unsent_changes_dialog.cpp"
