/*
 * Drives the date filter dialog and its month and financial-year sheets through their modal loops,
 * under a clock pinned to 15 November 2025 so that labels and default years are fixed. show() does
 * not return until the dialog is done, so each test queues its clicks with whenModal before
 * calling it. A queued step finds widgets by object name and clicks them; the choice comes back as
 * an optional filter, empty when the dialog was closed. Other checks build the dialog without
 * showing it, or call its static year and date helpers directly.
 */
#include "widgets/date_filter_modal.h"

#include "support/fake_clock.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `step` once the next modal dialog is up, then the dialog's own loop takes over.
void whenModal(const QString& name, std::function<void(QWidget*)> step) {
  // The timer can only fire once an event loop runs, which here is the dialog's own. While no
  // modal is up, or one of another name, the step queues itself again. That lets a wait for
  // "monthSheet" stand beside the one for "DateFilterModal" until the tile has been clicked. There
  // is no limit to the retries, so `name` must belong to a dialog that does open.
  QTimer::singleShot(0, [name, step] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != name) {
      whenModal(name, step);
      return;
    }
    step(modal);
  });
}

const zelk::test::ManualClock kClock(QDateTime(QDate(2025, 11, 15), QTime(10, 0)).toMSecsSinceEpoch());

TEST(DateFilterModal, ChoosingAugustIn2026GivesThatMonth) {
  whenModal("DateFilterModal", [](QWidget* modal) {
    modal->findChild<QPushButton*>("tile:Choose Month & Year")->click();
  });
  whenModal("monthSheet", [](QWidget* sheet) {
    auto* years = sheet->findChild<QComboBox*>("yearBox");
    // The year is looked up by its value, not its row, and must be set before the month is
    // clicked, since that click settles the choice.
    years->setCurrentIndex(years->findData(2026));
    sheet->findChild<QPushButton*>("month:8")->click();
  });
  const std::optional<ReportDateFilter> chosen =
      DateFilterModal::show(nullptr, ReportDateFilter::thisMonth(kClock), kClock);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->label, "August 2026");
  EXPECT_EQ(chosen->startDate, QDateTime(QDate(2026, 8, 1), QTime(0, 0)));
  // The end is the last second of the month's last day, so records made during 31 August still
  // fall inside.
  EXPECT_EQ(chosen->endDate, QDateTime(QDate(2026, 8, 31), QTime(23, 59, 59)));
}

// While "All Time" is current the month sheet opens on this year and offers no year 1.
TEST(DateFilterModal, TheMonthSheetOfAllTimeOpensOnThisYear) {
  whenModal("DateFilterModal", [](QWidget* modal) {
    modal->findChild<QPushButton*>("tile:Choose Month & Year")->click();
  });
  whenModal("monthSheet", [](QWidget* sheet) {
    auto* years = sheet->findChild<QComboBox*>("yearBox");
    EXPECT_EQ(years->currentData().toInt(), 2025);
    // findData() gives -1 for a value that is not in the list.
    EXPECT_EQ(years->findData(1), -1);
    // The year box is left alone, so the label shows that the preselected 2025 is what gets used.
    sheet->findChild<QPushButton*>("month:8")->click();
  });
  const std::optional<ReportDateFilter> chosen = DateFilterModal::show(nullptr, ReportDateFilter::allTime(), kClock);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->label, "August 2025");
}

TEST(DateFilterModal, PresetsAndClosing) {
  whenModal("DateFilterModal", [](QWidget* modal) { modal->findChild<QPushButton*>("preset:Last Month")->click(); });
  std::optional<ReportDateFilter> chosen = DateFilterModal::show(nullptr, ReportDateFilter::thisMonth(kClock), kClock);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->label, "Last Month (Oct)");

  whenModal("DateFilterModal", [](QWidget* modal) { modal->findChild<QPushButton*>("closeButton")->click(); });
  EXPECT_FALSE(DateFilterModal::show(nullptr, ReportDateFilter::thisMonth(kClock), kClock).has_value());

  // These dialogs are never shown: the "Current" line and the ticked preset must be right as soon
  // as the constructor returns.
  DateFilterModal allTime(ReportDateFilter::allTime(), kClock);
  EXPECT_EQ(allTime.findChild<QLabel*>("currentLine")->text(), "Current: All Time (All records included)");
  EXPECT_TRUE(allTime.findChild<QPushButton*>("preset:All Time")->isChecked());
  DateFilterModal month(ReportDateFilter::customMonth(2025, 4), kClock);
  EXPECT_EQ(month.findChild<QLabel*>("currentLine")->text(), "Current: April 2025 (1 Apr 2025 - 30 Apr 2025)");
  DateFilterModal fy(ReportDateFilter::customFinancialYear(2025), kClock);
  // A financial year picked by number leaves the preset unticked, even 2025, the year the clock
  // stands in.
  EXPECT_FALSE(fy.findChild<QPushButton*>("preset:This FY")->isChecked());
  DateFilterModal last(ReportDateFilter::lastMonth(kClock), kClock);
  EXPECT_TRUE(last.findChild<QPushButton*>("preset:Last Month")->isChecked());
}

TEST(DateFilterModal, FinancialYearSheetAndCalendarReach) {
  whenModal("DateFilterModal", [](QWidget* modal) {
    modal->findChild<QPushButton*>("tile:Choose Financial Year (FY)")->click();
  });
  whenModal("financialYearSheet", [](QWidget* sheet) {
    EXPECT_NE(sheet->findChild<QPushButton*>("fy:2020"), nullptr);
    EXPECT_EQ(sheet->findChild<QPushButton*>("fy:2019"), nullptr);
    sheet->findChild<QPushButton*>("fy:2023")->click();
  });
  const std::optional<ReportDateFilter> chosen =
      DateFilterModal::show(nullptr, ReportDateFilter::thisMonth(kClock), kClock);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->label, "FY 2023-24");

  // "All Time" has no year of its own to add.
  EXPECT_EQ(DateFilterModal::monthSheetYears(ReportDateFilter::allTime(), 2026),
            (QList<int>{2027, 2026, 2025, 2024, 2023, 2022}));
  EXPECT_EQ(DateFilterModal::monthSheetFirstYear(ReportDateFilter::allTime(), 2026), 2026);
  EXPECT_EQ(DateFilterModal::monthSheetFirstYear(ReportDateFilter::customMonth(2019, 5), 2026), 2019);
  // A current year outside the usual span is added at the end: 2019 follows 2022, with no years
  // filled in between.
  EXPECT_EQ(DateFilterModal::monthSheetYears(ReportDateFilter::customMonth(2019, 5), 2026),
            (QList<int>{2027, 2026, 2025, 2024, 2023, 2022, 2019}));
  EXPECT_GE(DateFilterModal::lastSelectableDate(QDate(2031, 6, 1)), QDate(2041, 6, 1));
}

}  // namespace
