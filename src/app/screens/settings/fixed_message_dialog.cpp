/*
 * Builds a small dialog from the texts given to the constructor. The intro and the message bubble
 * scroll together, while the title above and the Close button below stay in place. Showing the
 * dialog and freeing it are left to the caller.
 */
#include "screens/settings/fixed_message_dialog.h"

#include "screens/settings/settings_dialog_parts.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {

FixedMessageDialog::FixedMessageDialog(QWidget* parent, const QString& title, const QString& intro, const QString& text)
    : QDialog(parent) {
  setObjectName(QStringLiteral("reminderMessageDialog"));
  setWindowTitle(title);
  setFixedWidth(settingsDialogWidth(parent, 450));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(settingsDialogTitle(title));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  auto* introLabel = new QLabel(intro);
  introLabel->setWordWrap(true);
  column->addWidget(introLabel);
  auto* bubble = new QLabel(text);
  bubble->setObjectName(QStringLiteral("reminderTemplate"));
  bubble->setWordWrap(true);
  // The message cannot be edited, but it can be marked with the mouse and copied.
  bubble->setTextInteractionFlags(Qt::TextSelectableByMouse);
  bubble->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; padding: 12px; color: %2;")
                            .arg(theme::tint(theme::kSuccess, 0.12).name(), theme::kText.name()));
  column->addWidget(bubble);
  column->addStretch(1);
  scroll->setWidget(content);
  layout->addWidget(scroll, 1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("reminderMessageClose"));
  theme::setRole(close, "primary");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  // The width is already fixed, so this sets just the opening height. Dragging the dialog taller
  // or shorter changes the scroll area, which has the stretch.
  resize(width(), 380);
}

}  // namespace zelk

#include "moc_fixed_message_dialog.cpp"
