/*
 * Shows the report period as a row of chips and lets the user pick another. Whatever the source of
 * a pick, be it a preset, the month sheet, the range picker or the financial-year sheet, it ends
 * in `choose`, which stores the period, repaints the chips and emits `periodChosen`. `setPeriod`
 * does the same without the signal, so the owner can set a period without hearing it back. How the
 * chips look is worked out from `period_` alone, so each change to it must be followed by
 * `refresh`. The clock is kept by reference and must outlive the bar.
 */
#include "screens/reports/report_period_bar.h"

#include "screens/reports/financial_year_sheet.h"
#include "screens/reports/month_sheet.h"
#include "screens/reports/report_period_choices.h"
#include "widgets/chip.h"
#include "widgets/flow_layout.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace zelk {

namespace {

// A chip that opens a picker: a symbol, its text and a drop-down arrow.
class PickerChip : public QFrame {
 public:
  // `text` is an out parameter: the label made here is also written to the caller's pointer, so
  // that the bar can change the wording later. The symbols stay blank until the first `paint`.
  PickerChip(Symbol symbol, std::function<void()> onTap, QLabel*& text) : onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 8, 4);
    row->setSpacing(6);
    icon_ = new QLabel;
    arrow_ = new QLabel;
    text = text_ = new QLabel;
    row->addWidget(icon_);
    row->addWidget(text_);
    row->addWidget(arrow_);
    symbol_ = symbol;
  }
  // The symbols are pixmaps drawn in a fixed colour, which a style sheet cannot change, so they
  // are drawn anew each time. Unlit, `paleText` serves for the text, the symbols and the border.
  void paint(bool lit, const QColor& paleFill, const QColor& paleText) {
    const QColor fg = lit ? QColor(Qt::white) : paleText;
    icon_->setPixmap(symbolPixmap(symbol_, fg, 15, devicePixelRatioF()));
    arrow_->setPixmap(symbolPixmap(Symbol::chevronDown, fg, 14, devicePixelRatioF()));
    setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid %2; border-radius: 14px; }"
                                 "QLabel { border: none; background: transparent; color: %3; font-weight: 700; }")
                      .arg((lit ? theme::kPrimary : paleFill).name(), (lit ? theme::kPrimary : paleText).name(),
                           fg.name()));
    setProperty("lit", lit);
  }

 protected:
  // Acts on release, and only if the pointer is still over the chip, so a press can be called off
  // by dragging away.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
  }

 private:
  std::function<void()> onTap_;
  Symbol symbol_ = Symbol::calendar;
  QLabel* icon_;
  QLabel* text_;
  QLabel* arrow_;
};

}  // namespace

ReportPeriodBar::ReportPeriodBar(const ReportDateFilter& period, const Clock& clock, RangePicker pickRange,
                                 QWidget* parent)
    : QWidget(parent), period_(period), clock_(clock), pickRange_(std::move(pickRange)) {
  setObjectName(QStringLiteral("reports:periodBar"));
  // The chips wrap onto a second line where the page is too narrow for all seven.
  auto* row = new FlowLayout(6, this);
  monthChip_ = new PickerChip(Symbol::calendar, [this] { openMonthSheet(); }, monthText_);
  monthChip_->setObjectName(QStringLiteral("reports:monthChip"));
  fyChip_ = new PickerChip(Symbol::bank, [this] { openFinancialYearSheet(); }, fyText_);
  fyChip_->setObjectName(QStringLiteral("reports:fyChip"));
  row->addWidget(monthChip_);
  row->addWidget(fyChip_);
  for (const QString& label : report_period::presetLabels()) {
    auto* chip = new Chip(label);
    chip->setObjectName(QStringLiteral("reports:preset:") + label);
    // `label` is captured by value because the tap comes long after the loop has ended. The last
    // branch takes whatever the others do not name, so a new preset label needs a branch of its
    // own or it would choose all time.
    connect(chip, &Chip::clicked, this, [this, label] {
      // The preset's period is taken when it is tapped, from the clock of that moment.
      if (label == QLatin1String("Today")) choose(ReportDateFilter::today(clock_));
      else if (label == QLatin1String("This Week")) choose(ReportDateFilter::thisWeek(clock_));
      else if (label == QLatin1String("This Month")) choose(ReportDateFilter::thisMonth(clock_));
      else if (label == QLatin1String("This Year")) choose(ReportDateFilter::thisYear(clock_));
      else choose(ReportDateFilter::allTime());
    });
    presets_ << chip;
    row->addWidget(chip);
  }
  // Comes last, as it uses both text labels and the full list of presets. No signal is sent for
  // the starting period.
  refresh();
}

// The local date decides: at UTC+5:30, 20:00 UTC on 31 March is already 1 April, and so the next
// financial year.
QDate ReportPeriodBar::today() const { return QDateTime::fromMSecsSinceEpoch(clock_.nowMs()).toLocalTime().date(); }

void ReportPeriodBar::setPeriod(const ReportDateFilter& period) {
  period_ = period;
  refresh();
}

void ReportPeriodBar::refresh() {
  monthText_->setText(report_period::monthChipText(period_));
  // The header knows the chip only as a QFrame; the cast holds because the constructor puts
  // nothing but a PickerChip here.
  static_cast<PickerChip*>(monthChip_)->paint(report_period::monthChipLit(period_), theme::tint(theme::kSuccess, 0.12),
                                              QColor(0x15, 0x80, 0x3D));
  fyText_->setText(report_period::financialYearChipText(period_));
  static_cast<PickerChip*>(fyChip_)->paint(report_period::financialYearChipLit(period_), theme::tint(theme::kInfo, 0.12),
                                           QColor(0x1D, 0x4E, 0xD8));
  // Matched by text, so a month, a year or a range whose label is no preset's leaves all of these
  // unselected.
  for (Chip* chip : presets_) chip->setSelected(chip->text() == period_.label);
}

// Stores before it emits, so a listener that reads `period()` already gets the new one.
void ReportPeriodBar::choose(const ReportDateFilter& period) {
  setPeriod(period);
  emit periodChosen(period);
}

void ReportPeriodBar::openMonthSheet() {
  auto* sheet = new MonthSheet(window(), period_, today().year());
  connect(sheet, &MonthSheet::monthChosen, this,
          [this](int year, int month) { choose(ReportDateFilter::customMonth(year, month)); });
  connect(sheet, &MonthSheet::customRangeRequested, this, [this] {
    // Calling an empty std::function would throw. A cancelled picker leaves the period as it was
    // and emits nothing.
    if (!pickRange_) return;
    if (auto range = pickRange_(window(), period_)) choose(*range);
  });
  sheet->open();
}

void ReportPeriodBar::openFinancialYearSheet() {
  auto* sheet = new FinancialYearSheet(window(), period_, today());
  connect(sheet, &FinancialYearSheet::chosen, this,
          [this](int year) { choose(ReportDateFilter::customFinancialYear(year)); });
  sheet->open();
}

}  // namespace zelk

#include "moc_report_period_bar.cpp"
