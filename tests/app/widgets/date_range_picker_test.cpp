/*
 * Checks that the range picker opens on the given range cut to its bounds, and that it returns an
 * ordered pair of days, or nothing when cancelled. pick() blocks, so the step that works the
 * calendars is queued first and runs inside the picker's loop.
 */
#include "widgets/date_range_picker.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `step` on the range picker once it is up.
void whenPickerOpens(std::function<void(QDialog*)> step) {
  // Queues itself again until the active modal is the range picker, because the first turn may
  // come too early.
  QTimer::singleShot(0, [step] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || modal->objectName() != QLatin1String("rangePicker")) {
      whenPickerOpens(step);
      return;
    }
    step(modal);
  });
}

const QDate kFirst(2020, 1, 1), kLast(2035, 12, 31);

TEST(DateRangePicker, OpensOnTheRangeHeldInsideItsBoundsAndGivesTheDaysInOrder) {
  QDate shownStart, shownEnd;
  // Capturing by reference is sound here: the step runs while pick() is still on the stack below
  // these locals.
  whenPickerOpens([&](QDialog* picker) {
    auto* from = picker->findChild<QCalendarWidget*>("rangeStart");
    auto* to = picker->findChild<QCalendarWidget*>("rangeEnd");
    shownStart = from->selectedDate();
    shownEnd = to->selectedDate();
    // A "to" before the "from" is read as the same range the other way round.
    from->setSelectedDate(QDate(2025, 3, 20));
    to->setSelectedDate(QDate(2025, 3, 5));
    picker->accept();
  });
  // Both ends lie outside the bounds: 1 June 2019 is raised to 1 January 2020, and 1 January 2040
  // is lowered to 31 December 2035.
  const auto range = zelk::DateRangePicker::pick(nullptr, QDate(2019, 6, 1), QDate(2040, 1, 1), kFirst, kLast);
  EXPECT_EQ(shownStart, kFirst);
  EXPECT_EQ(shownEnd, kLast);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, QDate(2025, 3, 5));
  EXPECT_EQ(range->second, QDate(2025, 3, 20));
}

TEST(DateRangePicker, CancellingGivesNothing) {
  whenPickerOpens([](QDialog* picker) { picker->reject(); });
  EXPECT_FALSE(zelk::DateRangePicker::pick(nullptr, QDate(2025, 3, 1), QDate(2025, 3, 31), kFirst, kLast));
}

}  // namespace
