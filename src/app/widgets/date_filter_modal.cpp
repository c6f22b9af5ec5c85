/*
 * Lets the user pick a report period from presets, a month, a financial year or a calendar range.
 * Every way of picking ends in choose(), which stores the filter and accepts the dialog; show()
 * waits for that and returns chosen(). The month and year sheets run as nested dialogs on top, so
 * cancelling one leads back to this dialog. What counts as today comes from the clock passed in.
 */
#include "widgets/date_filter_modal.h"

#include "services/report_period_text.h"
#include "widgets/date_range_picker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString shortDate(const QDateTime& d) { return QLocale(QLocale::English).toString(d.date(), "d MMM yyyy"); }

// Called again on the same button when the year changes, so the off case clears the style sheet. A
// button must be checkable before setChecked has an effect.
void highlight(QPushButton* button, bool on) {
  button->setCheckable(true);
  button->setChecked(on);
  button->setStyleSheet(on ? "QPushButton { background: #1F2937; color: white; font-weight: bold; }" : QString());
}

// The day in the machine's local time zone, not in UTC.
QDate today(const zelk::Clock& clock) { return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toLocalTime().date(); }

}  // namespace

DateFilterModal::DateFilterModal(const ReportDateFilter& currentFilter, const zelk::Clock& clock, QWidget* parent)
    : QDialog(parent), currentFilter_(currentFilter), clock_(clock) {
  setObjectName("DateFilterModal");
  setWindowTitle(tr("Select Date & Period"));
  auto* layout = new QVBoxLayout(this);

  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->addWidget(new QLabel("Select Date & Period"));
  // "All Time" is recognised by its label and described in words instead of by its dates.
  const QString range = currentFilter_.label == "All Time"
                            ? QStringLiteral("All records included")
                            : shortDate(currentFilter_.startDate) + " - " + shortDate(currentFilter_.endDate);
  auto* current = new QLabel("Current: " + currentFilter_.label + " (" + range + ")");
  current->setObjectName("currentLine");
  titles->addWidget(current);
  header->addLayout(titles, 1);
  auto* close = new QPushButton(QString::fromUtf8("\u2715"));
  close->setObjectName("closeButton");
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  header->addWidget(close);
  layout->addLayout(header);

  layout->addWidget(new QLabel("QUICK PRESETS"));
  const std::pair<QString, ReportDateFilter> presets[] = {
      {"Today", ReportDateFilter::today(clock_)},
      {"Yesterday", ReportDateFilter::yesterday(clock_)},
      {"This Week", ReportDateFilter::thisWeek(clock_)},
      {"This Month", ReportDateFilter::thisMonth(clock_)},
      {"Last Month", ReportDateFilter::lastMonth(clock_)},
      {"This Quarter", ReportDateFilter::thisQuarter(clock_)},
      {"This FY", ReportDateFilter::thisFinancialYear(clock_)},
      {"This Year", ReportDateFilter::thisYear(clock_)},
      {"All Time", ReportDateFilter::allTime()},
  };
  auto* chips = new QGridLayout;
  int index = 0;
  for (const auto& [text, filter] : presets) {
    auto* chip = new QPushButton(text);
    chip->setObjectName("preset:" + text);
    // A prefix match, so a label that continues after the chip's text still lights the chip: "This
    // FY 2026-27" would light "This FY" but not "This Year".
    highlight(chip, currentFilter_.label.startsWith(text));
    // The filter is copied into the handler because the presets array is gone once the constructor
    // returns.
    connect(chip, &QPushButton::clicked, this, [this, f = filter] { choose(f); });
    // Three chips to a row: index 4, "Last Month", lands in row 1, column 1, counted from 0.
    chips->addWidget(chip, index / 3, index % 3);
    ++index;
  }
  layout->addLayout(chips);

  layout->addWidget(new QLabel("CUSTOM SELECTION"));
  auto tile = [&](const QString& title, const QString& subtitle, void (DateFilterModal::*open)()) {
    auto* button = new QPushButton(title + "\n" + subtitle);
    button->setObjectName("tile:" + title);
    connect(button, &QPushButton::clicked, this, open);
    layout->addWidget(button);
  };
  tile("Choose Month & Year", "Pick any month (e.g. August 2026, May 2025)", &DateFilterModal::showMonthPickerSheet);
  tile("Choose Financial Year (FY)", "Select FY 2026-27, FY 2025-26, etc.", &DateFilterModal::showFinancialYearPicker);
  tile("Custom Date Range", "Pick custom start date and end date from calendar",
       &DateFilterModal::showCustomCalendarRange);
}

std::optional<ReportDateFilter> DateFilterModal::show(QWidget* context, const ReportDateFilter& currentFilter,
                                                      const zelk::Clock& clock) {
  DateFilterModal modal(currentFilter, clock, context);
  modal.exec();
  return modal.chosen();
}

// Newest first and without duplicates, thanks to the ordered set. With thisYear 2026 it gives 2027
// down to 2022; a filter starting in 2019 adds 2019 at the end, one starting in 2024 adds nothing.
QList<int> DateFilterModal::monthSheetYears(const ReportDateFilter& current, int thisYear) {
  std::set<int, std::greater<int>> years = {thisYear + 1, thisYear,     thisYear - 1,
                                            thisYear - 2, thisYear - 3, thisYear - 4};
  if (!unboundedPeriod(current)) years.insert(current.startDate.date().year());
  return QList<int>(years.begin(), years.end());
}

// Must return a year that monthSheetYears lists, since the sheet looks up its position there. Both
// therefore use the same unboundedPeriod test.
int DateFilterModal::monthSheetFirstYear(const ReportDateFilter& current, int thisYear) {
  return unboundedPeriod(current) ? thisYear : current.startDate.date().year();
}

// The end of the tenth year ahead, but no earlier than 1 January 2035: 2024 gives 2035-01-01, 2026
// gives 2036-12-31.
QDate DateFilterModal::lastSelectableDate(const QDate& today) {
  return std::max(QDate(2035, 1, 1), QDate(today.year() + 10, 12, 31));
}

// The filter is stored before accept(), so it is in place when exec() returns to show().
void DateFilterModal::choose(const ReportDateFilter& filter) {
  chosen_ = filter;
  accept();
}

void DateFilterModal::showMonthPickerSheet() {
  QDialog sheet(this);
  sheet.setObjectName("monthSheet");
  auto* layout = new QVBoxLayout(&sheet);
  auto* header = new QHBoxLayout;
  header->addWidget(new QLabel("Select Month & Year"), 1);
  auto* yearBox = new QComboBox;
  yearBox->setObjectName("yearBox");
  const int thisYear = today(clock_).year();
  const QList<int> years = monthSheetYears(currentFilter_, thisYear);
  // The year is also kept as item data, which the handlers below read back as a number.
  for (const int y : years) yearBox->addItem(QString::number(y), y);
  yearBox->setCurrentIndex(static_cast<int>(years.indexOf(monthSheetFirstYear(currentFilter_, thisYear))));
  header->addWidget(yearBox);
  layout->addLayout(header);

  auto* grid = new QGridLayout;
  QList<QPushButton*> cells;
  for (int m = 1; m <= 12; ++m) {
    auto* cell = new QPushButton(QLatin1String(kShortMonths[m - 1]));
    cell->setObjectName(QStringLiteral("month:%1").arg(m));
    // Four months to a row: August, m = 8, goes to row 1, column 3, counted from 0.
    grid->addWidget(cell, (m - 1) / 4, (m - 1) % 4);
    cells.append(cell);
    // The year is read at the click, so the month applies to the year then showing. The sheet is
    // accepted first, then the dialog under it.
    connect(cell, &QPushButton::clicked, &sheet, [this, &sheet, yearBox, m] {
      sheet.accept();
      choose(ReportDateFilter::customMonth(yearBox->currentData().toInt(), m));
    });
  }
  // Marks a month when the current filter starts in it in the shown year and also ends in that
  // month. A period from April to March marks none.
  auto mark = [this, cells, yearBox] {
    const QDate start = currentFilter_.startDate.date();
    for (int m = 1; m <= 12; ++m)
      highlight(cells[m - 1], start.year() == yearBox->currentData().toInt() && start.month() == m &&
                                  currentFilter_.endDate.date().month() == m);
  };
  connect(yearBox, &QComboBox::currentIndexChanged, &sheet, mark);
  // The first year was set before the signal was connected, so the first marking is done by hand.
  mark();
  layout->addLayout(grid);
  sheet.exec();
}

void DateFilterModal::showFinancialYearPicker() {
  QDialog sheet(this);
  sheet.setObjectName("financialYearSheet");
  auto* layout = new QVBoxLayout(&sheet);
  layout->addWidget(new QLabel("Select Financial Year"));
  const QDate d = today(clock_);
  // The financial year starts in April: 15 February 2026 belongs to the one starting in 2025, 10
  // April 2026 to the one starting in 2026.
  const int currentStart = d.month() <= 3 ? d.year() - 1 : d.year();
  for (int i = 0; i < 6; ++i) {
    const int start = currentStart - i;
    const ReportDateFilter fy = ReportDateFilter::customFinancialYear(start);
    QString text = fy.label + "\n1 Apr " + QString::number(start) + " - 31 Mar " + QString::number(start + 1);
    if (i == 0) text += "   [Current]";
    auto* row = new QPushButton(text);
    row->setObjectName("fy:" + QString::number(start));
    // Each row keeps its own copy of fy, which ends with the loop pass.
    connect(row, &QPushButton::clicked, &sheet, [this, &sheet, fy] {
      sheet.accept();
      choose(fy);
    });
    layout->addWidget(row);
  }
  sheet.exec();
}

// A cancelled calendar gives no range, and this dialog stays open.
void DateFilterModal::showCustomCalendarRange() {
  if (auto range = pickCustomRange(this, currentFilter_, clock_)) choose(*range);
}

// Works from its arguments alone, without the state of an open dialog.
std::optional<ReportDateFilter> DateFilterModal::pickCustomRange(QWidget* parent, const ReportDateFilter& current,
                                                                 const zelk::Clock& clock) {
  const auto range = zelk::DateRangePicker::pick(parent, current.startDate.date(), current.endDate.date(),
                                                 QDate(2020, 1, 1), lastSelectableDate(today(clock)));
  if (!range) return std::nullopt;
  const auto [start, end] = *range;
  // Covers whole days, from 00:00:00 on the first to 23:59:59 on the last, so picking the same day
  // twice gives that full day.
  return ReportDateFilter::customRange(QDateTime(start, QTime(0, 0)), QDateTime(end, QTime(23, 59, 59)));
}

#include "moc_date_filter_modal.cpp"
