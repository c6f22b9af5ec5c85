/*
 * Lays out a scrolling column of tiles, one for each financial year that `report_period` gives for
 * today, and reports the start year of the tile tapped. Everything is built once in the
 * constructor from the period and the date passed in, so another period or day needs a new sheet.
 * The mark on a tile follows the period, while the badge follows today's date.
 */
#include "screens/reports/financial_year_sheet.h"

#include "screens/reports/report_period_choices.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {

namespace {

// One year's tile; a click anywhere on it chooses the year.
class YearTile : public QFrame {
 public:
  // The class has no signals of its own, so the tap goes out through this callback, which must not
  // be empty: calling an empty std::function throws.
  YearTile(std::function<void()> onTap) : onTap_(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

 protected:
  // Qt sends the release to the widget that was pressed, even when the pointer has left it. The
  // rectangle test therefore lets the user drag off a tile to call the tap off.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

FinancialYearSheet::FinancialYearSheet(QWidget* window, const ReportDateFilter& period, const QDate& today)
    : BottomSheet(window, 0.9, 560) {
  setObjectName(QStringLiteral("reports:fySheet"));
  auto* heading = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::bank, theme::kPrimary, 20, devicePixelRatioF()));
  auto* title = new QLabel(QStringLiteral("Select Financial Year (1 Apr - 31 Mar)"));
  title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(theme::kText.name()));
  heading->addWidget(icon);
  heading->addWidget(title, 1);
  body()->addSpacing(6);
  body()->addLayout(heading);
  body()->addSpacing(6);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* list = new QWidget;
  auto* tiles = new QVBoxLayout(list);
  tiles->setContentsMargins(0, 0, 0, 0);
  tiles->setSpacing(8);
  const int current = report_period::currentFinancialYearStart(today);
  for (const int y : report_period::financialYearStarts(today)) {
    // The period is matched by its label, not by its dates. A period whose label differs from each
    // year's leaves every tile unmarked, so both sides must keep building the text the same way.
    const QString label = ReportDateFilter::customFinancialYear(y).label;
    const bool marked = period.label == label;
    // The year is captured by value, as the loop is long over when a tap comes.
    auto* tile = new YearTile([this, y] {
      // The sheet goes first (it is deleted later), then the choice reaches the screen.
      dismiss();
      emit chosen(y);
    });
    tile->setObjectName(QStringLiteral("reports:fy:%1").arg(y));
    tile->setProperty("marked", marked);
    // QLabel is a kind of QFrame, so the first rule reaches the labels inside the tile too; the
    // second takes the border and background off them again.
    tile->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                       "QLabel { border: none; background: transparent; }")
                            .arg(marked ? theme::tint(theme::kInfo, 0.08).name() : QStringLiteral("white"),
                                 marked ? theme::kInfo.name() : theme::kBorder.name()));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 8, 12, 8);
    auto* radio = new QLabel(marked ? QStringLiteral("◉") : QStringLiteral("○"));
    radio->setStyleSheet(QStringLiteral("font-size: 18px; color: %1;").arg((marked ? theme::kInfo : theme::kMutedText).name()));
    row->addWidget(radio);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    auto* name = new QLabel(label);
    name->setObjectName(QStringLiteral("reports:fyTitle"));
    name->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::kText.name()));
    titleLine->addWidget(name);
    // Independent of `marked`: one tile may carry both the badge and the filled radio, or two
    // tiles one each.
    if (y == current) {
      auto* badge = new QLabel(QStringLiteral("Current FY"));
      badge->setObjectName(QStringLiteral("reports:fyCurrent"));
      badge->setStyleSheet(QStringLiteral("background: %1; color: %2; font-size: 11px; font-weight: 700;"
                                          " border-radius: 8px; padding: 1px 8px;")
                               .arg(theme::tint(theme::kSuccess, 0.15).name(), theme::kSuccess.name()));
      titleLine->addWidget(badge);
    }
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    // A financial year ends in the next calendar year: 2024 reads "1 April 2024 to 31 March 2025".
    auto* sub = new QLabel(QStringLiteral("1 April %1 to 31 March %2").arg(y).arg(y + 1));
    theme::setRole(sub, "muted");
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    tiles->addWidget(tile);
  }
  // Takes up the spare height, so that the tiles stay together at the top when the area is taller
  // than they are.
  tiles->addStretch(1);
  scroll->setWidget(list);
  body()->addWidget(scroll, 1);
}

// A fixed sum, 479 at any width. It is not measured from the widgets, so a change to the rows or
// spacing above does not reach it; tiles that do not fit are scrolled to.
int FinancialYearSheet::contentHeight(int) const { return 10 + 5 + 44 + 6 * 66 + 24; }

}  // namespace zelk

#include "moc_financial_year_sheet.cpp"
