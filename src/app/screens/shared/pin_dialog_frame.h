#pragma once

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

namespace zelk {

// The narrow modal frame the passcode dialogs share: `title` as the window's title and as the
// heading beside `symbol`. Returns the dialog's column for the rest of its content.
inline QVBoxLayout* pinDialogFrame(QDialog& dialog, const QString& objectName, const QString& title, Symbol symbol) {
  dialog.setObjectName(objectName);
  dialog.setWindowTitle(title);
  dialog.setModal(true);
  dialog.setFixedWidth(320);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(20, 20, 20, 16);
  layout->setSpacing(10);
  auto* titleRow = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(symbol, theme::kPrimary, 22, dialog.devicePixelRatioF()));
  titleRow->addWidget(icon);
  auto* heading = new QLabel(title);
  theme::setRole(heading, "heading");
  titleRow->addWidget(heading, 1);
  layout->addLayout(titleRow);
  return layout;
}

}  // namespace zelk
