/*
 * Wraps one time edit in a dialog whose static pick() runs it and returns an optional, so callers
 * can tell a dismissed picker from a chosen time.
 */
#include "widgets/time_picker.h"

#include "models/date_format.h"
#include "widgets/dialog_keys.h"

#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zelk {

TimePicker::TimePicker(const QTime& value, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("timePicker"));
  setWindowTitle(QStringLiteral("Select Time"));
  auto* layout = new QVBoxLayout(this);
  // An invalid QTime, such as a default-constructed one, opens the picker at the current time
  // instead.
  edit_ = new QTimeEdit(value.isValid() ? value : QTime::currentTime());
  edit_->setObjectName(QStringLiteral("timePicker:time"));
  edit_->setDisplayFormat(shownTimeFormat());
  edit_->setMinimumWidth(180);
  layout->addWidget(edit_);
  ok_ = addCancelOkRow(this, layout, QStringLiteral("timePicker"));
}

QTime TimePicker::selectedTime() const { return edit_->time(); }

std::optional<QTime> TimePicker::pick(QWidget* parent, const QTime& value) {
  TimePicker picker(value, parent);
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return picker.selectedTime();
}

}  // namespace zelk

#include "moc_time_picker.cpp"
