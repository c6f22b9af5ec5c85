/*
 * Asks about unsaved work before pages are left. mayLeavePages() walks the pages and calls each
 * LeaveGuard it finds, stopping at the first refusal. askToLeaveEditor() is the modal question an
 * editor can put from its mayLeave(); it only reports the choice, so saving or discarding is left
 * to the caller.
 */
#include "widgets/unsaved_changes_prompt.h"

#include "widgets/dialog_keys.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

LeaveChoice askToLeaveEditor(QWidget* editor) {
  // An open list (an item cell's suggestions) would take the question's clicks.
  for (int open = 0; open < 4 && QApplication::activePopupWidget(); ++open) QApplication::activePopupWidget()->close();
  QDialog dialog(editor);
  dialog.setObjectName(QStringLiteral("unsavedChangesDialog"));
  dialog.setWindowTitle(QStringLiteral("Unsaved Changes"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(24, 20, 24, 16);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::info, theme::kWarning, 26, dialog.devicePixelRatioF()));
  auto* title = new QLabel(QStringLiteral("Unsaved Changes"));
  theme::setRole(title, "heading");
  head->addWidget(icon);
  head->addWidget(title, 1);
  layout->addLayout(head);
  auto* text = new QLabel(QStringLiteral("This page has changes that are not saved yet. Save them before leaving?"));
  text->setWordWrap(true);
  text->setMinimumWidth(300);
  layout->addWidget(text);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("unsavedChanges:cancel"));
  theme::setRole(cancel, "outline");
  auto* discard = new QPushButton(QStringLiteral("Discard"));
  discard->setObjectName(QStringLiteral("unsavedChanges:discard"));
  theme::setRole(discard, "outline");
  auto* save = new QPushButton(QStringLiteral("Save"));
  save->setObjectName(QStringLiteral("unsavedChanges:save"));
  theme::setRole(save, "primary");
  buttons->addWidget(cancel);
  buttons->addWidget(discard);
  buttons->addWidget(save);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // Starts as stay because Cancel, Escape and the close button write nothing; only Save and
  // Discard replace it. The lambdas may hold it by reference, since exec() ends before this
  // function returns.
  LeaveChoice choice = LeaveChoice::stay;
  QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
    choice = LeaveChoice::save;
    dialog.accept();
  });
  QObject::connect(discard, &QPushButton::clicked, &dialog, [&] {
    choice = LeaveChoice::discard;
    dialog.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  setMainButton(dialog, save);
  dialog.exec();
  return choice;
}

bool mayLeavePages(const QList<QPointer<QWidget>>& pages) {
  for (auto page = pages.crbegin(); page != pages.crend(); ++page) {
    // The QPointer reads as null once its page has been deleted, and such a page has nothing left
    // to ask.
    if (!*page) continue;
    // The page itself comes first, since it may be an editor too; findChildren() then adds its
    // descendants at every depth.
    QList<QWidget*> editors{page->data()};
    editors += (*page)->findChildren<QWidget*>();
    for (QWidget* widget : editors) {
      // LeaveGuard is not a QObject, so qobject_cast cannot find it; dynamic_cast crosses from the
      // widget to its other base.
      auto* guard = dynamic_cast<LeaveGuard*>(widget);
      if (guard && !guard->mayLeave()) return false;
    }
  }
  return true;
}

}  // namespace zelk
