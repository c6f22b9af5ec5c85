/*
 * Shows a modal calendar and hands back one day, or nothing when it is dismissed. Each pick()
 * overload builds a dialog on the stack, runs it with exec() and reads the calendar only after
 * acceptance. Both constructors end in the one that takes a range, so layout, limits and buttons
 * are set up in one place.
 */
#include "widgets/date_picker.h"

#include "widgets/dialog_keys.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

QDate DatePicker::openingDate(const QDate& value) {
  const QDate date = value.isValid() ? value : QDate::currentDate();
  if (date < firstDate()) return firstDate();
  if (date > lastDate()) return lastDate();
  return date;
}

DatePicker::DatePicker(const QDate& value, QWidget* parent) : DatePicker(value, firstDate(), lastDate(), parent) {}

DatePicker::DatePicker(const QDate& value, const QDate& first, const QDate& last, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("datePicker"));
  setWindowTitle(QStringLiteral("Select Date"));
  auto* layout = new QVBoxLayout(this);
  calendar_ = new QCalendarWidget;
  calendar_->setObjectName(QStringLiteral("datePicker:calendar"));
  calendar_->setDateRange(first, last);
  calendar_->setGridVisible(false);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // Without a valid value the calendar opens on today, and either is then held to the range: 1
  // June 2040 under a last day of 1 January 2035 opens on 1 January 2035. std::clamp needs first
  // to be no later than last.
  const QDate opening = value.isValid() ? value : QDate::currentDate();
  calendar_->setSelectedDate(std::clamp(opening, first, last));
  layout->addWidget(calendar_);
  ok_ = addCancelOkRow(this, layout, QStringLiteral("datePicker"));
  // A double click on a day picks it, as in the system pickers.
  connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate DatePicker::selectedDate() const { return calendar_->selectedDate(); }

std::optional<QDate> DatePicker::pick(QWidget* parent, const QDate& value) {
  DatePicker picker(value, parent);
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return picker.selectedDate();
}

std::optional<QDate> DatePicker::pick(QWidget* parent, const QDate& value, const QDate& first, const QDate& last) {
  DatePicker picker(value, first, last, parent);
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return picker.selectedDate();
}

}  // namespace zelk

#include "moc_date_picker.cpp"
