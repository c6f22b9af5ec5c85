/*
 * Lets the user choose two days on two calendars in one modal dialog. Both calendars share the
 * same limits and neither restricts the other while the dialog is open, so the order of the days
 * is settled only after OK. The dialog lives on the stack and owns the widgets, so the dates are
 * read before it goes.
 */
#include "widgets/date_range_picker.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

std::optional<std::pair<QDate, QDate>> DateRangePicker::pick(QWidget* parent, const QDate& start, const QDate& end,
                                                             const QDate& first, const QDate& last) {
  QDialog picker(parent);
  picker.setObjectName(QStringLiteral("rangePicker"));
  auto* layout = new QVBoxLayout(&picker);
  auto* calendars = new QHBoxLayout;
  auto* from = new QCalendarWidget;
  auto* to = new QCalendarWidget;
  from->setObjectName(QStringLiteral("rangeStart"));
  to->setObjectName(QStringLiteral("rangeEnd"));
  for (QCalendarWidget* c : {from, to}) {
    c->setMinimumDate(first);
    c->setMaximumDate(last);
  }
  from->setSelectedDate(std::clamp(start, first, last));
  to->setSelectedDate(std::clamp(end, first, last));
  calendars->addWidget(from);
  calendars->addWidget(to);
  layout->addLayout(calendars);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
  layout->addWidget(buttons);
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  QDate a = from->selectedDate(), b = to->selectedDate();
  // Picking 10 May on the left and 3 May on the right gives 3 May to 10 May; equal days stay a
  // one-day range.
  if (b < a) std::swap(a, b);
  return std::make_pair(a, b);
}

}  // namespace zelk
