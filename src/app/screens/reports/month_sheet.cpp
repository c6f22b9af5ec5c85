/*
 * Offers the twelve months of a year picked in a combo box, and a button that asks for a custom
 * date range instead. The combo box is the one place the chosen year is kept; the month buttons
 * and the highlighting both read it through `selectedYear`. Changing the year restyles the cells
 * against the period the sheet was opened with. A month or range request dismisses the sheet first
 * and is emitted after that.
 */
#include "screens/reports/month_sheet.h"

#include "screens/reports/report_period_choices.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {
// Month m is at index m - 1.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
}

MonthSheet::MonthSheet(QWidget* window, const ReportDateFilter& period, int thisYear)
    : BottomSheet(window, 0.9, 640), period_(period), year_(new QComboBox) {
  setObjectName(QStringLiteral("reports:monthSheet"));
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Select Filing Month"));
  title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(theme::kText.name()));
  header->addWidget(title, 1);
  year_->setObjectName(QStringLiteral("reports:monthSheetYear"));
  const QList<int> years = report_period::monthSheetYears(period, thisYear);
  // The year is stored as item data as well as text, and the readers below use the data.
  for (const int y : years) year_->addItem(QString::number(y), y);
  // indexOf gives -1 for a year that is not in the list; the first entry is then selected.
  const int first = static_cast<int>(years.indexOf(report_period::monthSheetFirstYear(period, thisYear)));
  year_->setCurrentIndex(first >= 0 ? first : 0);
  header->addWidget(year_);
  body()->addSpacing(6);
  body()->addLayout(header);
  body()->addSpacing(8);

  auto* grid = new QGridLayout;
  grid->setSpacing(8);
  for (int m = 1; m <= 12; ++m) {
    auto* cell = new QPushButton(QLatin1String(kMonths[m - 1]));
    cell->setObjectName(QStringLiteral("reports:month:%1").arg(m));
    cell->setMinimumHeight(40);
    cell->setCursor(Qt::PointingHandCursor);
    // The month is fixed when the cell is built, but the year is read at the click, so it is the
    // one showing then.
    connect(cell, &QPushButton::clicked, this, [this, m] {
      const int year = selectedYear();
      dismiss();
      emit monthChosen(year, m);
    });
    // Four months to a row: June, m = 6, goes to row 5 / 4 = 1 and column 5 % 4 = 1, both counted
    // from 0.
    grid->addWidget(cell, (m - 1) / 4, (m - 1) % 4);
    // Appended in month order, which `markCells` and `litMonth` rely on when they index by m - 1.
    cells_ << cell;
  }
  body()->addLayout(grid);
  // Connected only now because filling the box already changes its index, and `markCells` needs
  // all twelve cells to exist. An index of -1 means no year is selected.
  connect(year_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) markCells();
  });
  // The starting year was set before the connection, so the first marking has to be done by hand.
  markCells();

  auto* custom = new QPushButton(symbolIcon(Symbol::calendar, theme::kInfo, 18), QStringLiteral("Or Pick Custom Date Range..."));
  custom->setObjectName(QStringLiteral("reports:customRange"));
  custom->setFlat(true);
  custom->setMinimumHeight(40);
  custom->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700; }").arg(theme::kInfo.name()));
  connect(custom, &QPushButton::clicked, this, [this] {
    dismiss();
    emit customRangeRequested();
  });
  body()->addSpacing(8);
  body()->addWidget(custom);
  body()->addStretch(1);
}

int MonthSheet::selectedYear() const { return year_->currentData().toInt(); }

QList<int> MonthSheet::years() const {
  QList<int> out;
  for (int i = 0; i < year_->count(); ++i) out << year_->itemData(i).toInt();
  return out;
}

// Reads back the property `markCells` left on the cells instead of asking the period again; 0
// means no month of the shown year is lit.
int MonthSheet::litMonth() const {
  for (int m = 1; m <= 12; ++m)
    if (cells_[m - 1]->property("lit").toBool()) return m;
  return 0;
}

// Sets the property and style of every cell, lit or not, so that nothing stays highlighted from
// the year shown before.
void MonthSheet::markCells() {
  const int year = selectedYear();
  for (int m = 1; m <= 12; ++m) {
    const bool lit = report_period::monthCellLit(period_, year, m);
    QPushButton* cell = cells_[m - 1];
    cell->setProperty("lit", lit);
    cell->setStyleSheet(lit ? QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700;"
                                             " border: none; border-radius: 8px; }")
                                  .arg(theme::kPrimary.name())
                            : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                             " border-radius: 8px; }")
                                  .arg(theme::kBackground.name(), theme::kText.name(), theme::kBorder.name()));
  }
}

// A constant 289 whatever the width; its 3 * 48 equals three rows of the 40 minimum height plus
// the grid's spacing of 8, so those values should change together.
int MonthSheet::contentHeight(int) const { return 10 + 5 + 50 + 3 * 48 + 60 + 20; }

}  // namespace zelk

#include "moc_month_sheet.cpp"
