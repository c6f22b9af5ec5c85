#include "widgets/time_picker.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zelk {

TimePicker::TimePicker(const QTime& value, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("timePicker"));
  setWindowTitle(QStringLiteral("Select Time"));
  auto* layout = new QVBoxLayout(this);
  edit_ = new QTimeEdit(value.isValid() ? value : QTime::currentTime());
  edit_->setObjectName(QStringLiteral("timePicker:time"));
  edit_->setDisplayFormat(displayFormat());
  edit_->setMinimumWidth(180);
  layout->addWidget(edit_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("timePicker:cancel"));
  cancel->setProperty("role", "outline");
  ok_ = new QPushButton(QStringLiteral("OK"));
  ok_->setObjectName(QStringLiteral("timePicker:ok"));
  ok_->setProperty("role", "primary");
  ok_->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

QString TimePicker::displayFormat() {
  const QLocale locale;
  const bool twelveHours = locale.language() == QLocale::C || locale.language() == QLocale::English ||
                           locale.timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
  return twelveHours ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm");
}

QTime TimePicker::selectedTime() const { return edit_->time(); }

std::optional<QTime> TimePicker::pick(QWidget* parent, const QTime& value) {
  TimePicker picker(value, parent);
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return picker.selectedTime();
}

}  // namespace zelk

#include "moc_time_picker.cpp"
