/*
 * Builds the small widget groups that an item editor is assembled from, and runs the modal expiry
 * picker. The builders return widgets without a parent, so the caller must put them into a layout
 * or give them a parent that owns them.
 */
#include "screens/items/item_editor_parts.h"

#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk::item_form {

QWidget* labelled(const QString& label, QWidget* field, const char* role) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* caption = new QLabel(label);
  theme::setRole(caption, role);
  layout->addWidget(caption);
  layout->addWidget(field);
  return box;
}

QWidget* rowOf(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches, int spacing) {
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  if (spacing >= 0) layout->setSpacing(spacing);
  auto stretch = stretches.begin();
  // Stretches are matched by position: {2} with three widgets gives 2, 1, 1.
  for (QWidget* w : widgets) layout->addWidget(w, stretch != stretches.end() ? *stretch++ : 1);
  return box;
}

QScrollArea* bodyScroll() {
  auto* scroll = new QScrollArea;
  // The body has to follow the viewport's width: with the sideways bar off, anything wider would
  // be cut off with no bar to reach it.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return scroll;
}

QLabel* mutedLabel(const QString& text) {
  auto* label = new QLabel(text);
  theme::setRole(label, "muted");
  return label;
}

QToolButton* glyphButton(const QString& glyph, const QString& tooltip, const QString& objectName) {
  auto* button = new QToolButton;
  button->setText(glyph);
  button->setToolTip(tooltip);
  button->setObjectName(objectName);
  button->setCursor(Qt::PointingHandCursor);
  theme::setRole(button, "icon");
  theme::withSymbolFonts(button);
  return button;
}

std::optional<QDate> pickExpiryDate(QWidget* parent, const QString& dialogName, const QString& calendarName,
                                    QDate stored, QDate today) {
  // The picker lives on the stack and owns the layout, calendar and buttons, so the chosen date is
  // copied out before they are destroyed on return.
  QDialog picker(parent);
  picker.setObjectName(dialogName);
  picker.setWindowTitle(QStringLiteral("Expiry Date"));
  auto* layout = new QVBoxLayout(&picker);
  auto* calendar = new QCalendarWidget;
  if (!calendarName.isEmpty()) calendar->setObjectName(calendarName);
  calendar->setMinimumDate(QDate(2020, 1, 1));
  calendar->setMaximumDate(QDate(2040, 1, 1));
  // Set after the limits, so a stored day outside them opens on the nearest limit. With no valid
  // stored day and today at 1 March 2025, it opens on 30 May 2025.
  calendar->setSelectedDate(stored.isValid() ? stored : today.addDays(90));
  layout->addWidget(calendar);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
  // Double-clicking a day or pressing Enter on it accepts at once, as OK does.
  QObject::connect(calendar, &QCalendarWidget::activated, &picker, &QDialog::accept);
  layout->addWidget(buttons);
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return calendar->selectedDate();
}

}  // namespace zelk::item_form
