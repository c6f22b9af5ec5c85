#include "screens/settings/service_reminder_message_dialog.h"

#include "widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {

ServiceReminderMessageDialog::ServiceReminderMessageDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("reminderMessageDialog"));
  setWindowTitle(QStringLiteral("Service Due Reminder Message"));
  const QWidget* window = parent ? parent->window() : nullptr;
  const int windowWidth = window ? window->width() : 1024;
  setFixedWidth(windowWidth > 450 ? 450 : windowWidth * 92 / 100);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Service Due Reminder Message"));
  theme::setRole(title, "heading");
  layout->addWidget(title);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  auto* intro = new QLabel(QStringLiteral("This message is automatically sent to customers when a periodic service, AMC, "
                                          "or maintenance becomes due:"));
  intro->setWordWrap(true);
  column->addWidget(intro);
  auto* bubble = new QLabel(QString::fromUtf8(kTemplate));
  bubble->setObjectName(QStringLiteral("reminderTemplate"));
  bubble->setWordWrap(true);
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
  resize(width(), 380);
}

}  // namespace zelk
