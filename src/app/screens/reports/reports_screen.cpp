/*
 * Runs the reports page: a searchable catalogue, a period, and the chosen report laid out as
 * widgets. A change of report, period, party, width, language or books is kept in members and
 * leads to refreshContent(), which waits for the books, has the report computed through
 * runOnWorker() and passes the result to showComputed() and showPage(). The counter ticket_ rises
 * with each start or cancel, so a late result is recognised and dropped, while shown_ holds the
 * report last laid out. rebuildFrame() replaces the widgets when the layout changes, so pointers
 * to them hold only until the next rebuild.
 */
#include "screens/reports/reports_screen.h"

#include "providers/app_provider.h"
#include "providers/report_inputs.h"
#include "screens/reports/report_actions.h"
#include "screens/reports/report_card_table.h"
#include "screens/reports/report_figure_section.h"
#include "screens/reports/report_gst_views.h"
#include "screens/reports/report_progress_strip.h"
#include "screens/reports/statement_panel_view.h"
#include "core/utils/run_on_worker.h"
#include "widgets/date_filter_modal.h"
#include "widgets/elided_label.h"
#include "widgets/search_field.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

QFrame* divider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::kBorder.name()));
  return line;
}

// Qt matches property selectors such as [selected="true"] when a widget is polished, so a property
// changed later has no visible effect until this is done again.
void repolish(QWidget* w) {
  w->style()->unpolish(w);
  w->style()->polish(w);
}

// The transparent 3px left border reserves the room that the coloured one takes on the selected
// row; without it the text would jump sideways on selection.
QString rowStyle() {
  return QStringLiteral(
             "QPushButton { text-align: left; border: none; border-left: 3px solid transparent; padding: 9px 14px;"
             " background: white; color: %1; font-size: 13px; }"
             "QPushButton:hover { background: %2; }"
             "QPushButton[selected=\"true\"] { border-left: 3px solid %3; background: #E8EEF6; font-weight: 700; }")
      .arg(theme::kText.name(), theme::kBackground.name(), theme::kPrimary.name());
}

QToolButton* barButton(Symbol symbol, const QColor& colour, const QString& tooltip, const QString& name) {
  auto* b = new QToolButton;
  b->setObjectName(name);
  b->setToolTip(tooltip);
  b->setIcon(symbolIcon(symbol, colour, 20));
  b->setIconSize(QSize(20, 20));
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

// The order in the body matters: the clock is settled before the period and the range picker that
// use it, and the strips exist before the actions and rebuildFrame(), which reach for them.
ReportsScreen::ReportsScreen(AppProvider& state, const QString& initialReport, std::function<void()> onBack,
                             Hooks hooks, QWidget* parent)
    : QWidget(parent),
      state_(state),
      onBack_(std::move(onBack)),
      hooks_(std::move(hooks)),
      selected_(initialReport),
      period_(ReportDateFilter::allTime()),
      root_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("reportsScreen"));
  // A clock from the caller wins over the application's. From here on hooks_.clock is set, and it
  // is kept as a plain pointer, so the clock must outlive the screen.
  if (!hooks_.clock) hooks_.clock = &state_.clock();
  books_ = hooks_.books ? hooks_.books : std::make_shared<report_data::ReportBooksSource>(state_, this);
  // Replaces the all-time value of the initialiser list, which could not yet rely on hooks_.clock.
  period_ = ReportDateFilter::thisMonth(*hooks_.clock);
  if (!hooks_.pickRange) {
    const Clock* clock = hooks_.clock;
    hooks_.pickRange = [clock](QWidget* parent, const ReportDateFilter& current) {
      return DateFilterModal::pickCustomRange(parent, current, *clock);
    };
  }
  if (!hooks_.compute) hooks_.compute = computeReport;
  computingStrip_ = new ReportProgressStrip(QStringLiteral("reports:computing"), this);
  exportStrip_ = new ReportProgressStrip(QStringLiteral("reports:exporting"), this);
  // A caller that supplies its own runAction gets no ReportActions object at all; actions_ then
  // stays empty.
  if (!hooks_.runAction) {
    ReportActions::Services services;
    services.clock = hooks_.clock;
    services.deny = hooks_.deny;
    // The party, the books and the shown report are passed as callbacks, so an action reads their
    // state when it runs and not as it was at construction.
    services.party = [this] { return partyId_; };
    services.withBooks = [this](report_data::ReportBooksSource::Ready ready) { whenBooksReady(std::move(ready)); };
    services.shown = [this] { return shown_; };
    services.strip = exportStrip_;
    services.onWorker = hooks_.onFileWorker;
    actions_ = std::make_unique<ReportActions>(state_, *this, std::move(services));
    hooks_.runAction = [this](ReportAction action, const QString& report, const ReportDateFilter& period) {
      actions_->run(action, report, period);
    };
  }
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  root_->addWidget(computingStrip_);
  root_->addWidget(exportStrip_);
  // Both width flags must be set before rebuildFrame() reads them. The page is not visible yet, so
  // this first build only marks the content stale, and the computation waits for showEvent().
  desktop_ = windowWidth() >= kDesktopWidth;
  compact_ = windowWidth() < kWideFiguresWidth;
  showReportOnMobile_ = hooks_.openOnReport;
  rebuildFrame();
  connect(&state_, &AppProvider::changed, this, &ReportsScreen::followChange);
}

ReportsScreen::~ReportsScreen() = default;

// Breakpoints go by the top-level window, so a page that is narrower than its window still gets
// the layout of the window's width.
int ReportsScreen::windowWidth() const { return window() ? window()->width() : width(); }

// The prefix test covers both "GSTR 3 B" and "GSTR 3B"; the other returns have one spelling and
// are compared whole.
QString ReportsScreen::spreadsheetLabel(const QString& report) {
  if (report == QLatin1String("GSTR 1")) return QStringLiteral("GSTR-1 Excel (.xlsx)");
  if (report == QLatin1String("GSTR 2")) return QStringLiteral("GSTR-2 Excel (.xlsx)");
  if (report.startsWith(QLatin1String("GSTR 3"))) return QStringLiteral("GSTR-3B Excel (.xlsx)");
  if (report == QLatin1String("GSTR 9")) return QStringLiteral("GSTR-9 Excel (.xlsx)");
  return QStringLiteral("Excel (.xlsx)");
}

QString ReportsScreen::spreadsheetTooltip(const QString& report) {
  if (report == QLatin1String("GSTR 1")) return QStringLiteral("Download Official GSTR-1 Excel (14 Sheets)");
  if (report == QLatin1String("GSTR 2")) return QStringLiteral("Download Official GSTR-2 Excel (13 Sheets)");
  if (report.startsWith(QLatin1String("GSTR 3"))) return QStringLiteral("Download Official GSTR-3B Excel (4 Sheets)");
  if (report == QLatin1String("GSTR 9")) return QStringLiteral("Download Official GSTR-9 Excel (13 Sheets)");
  return QStringLiteral("Download Excel (.xlsx)");
}

// The buttons of both layouts end here, and the report and period are read at the click, so a
// button need not be rebuilt when either changes.
void ReportsScreen::run(ReportAction action) {
  if (hooks_.runAction) hooks_.runAction(action, selected_, period_);
}

// True means that the print action was started, not that anything was printed; false leaves the
// request to the caller.
bool ReportsScreen::printOpenDocument() {
  // On a narrow window the catalogue may stand in front of the report.
  if (selected_.isEmpty() || (!desktop_ && !showReportOnMobile_)) return false;
  run(ReportAction::print);
  return true;
}

// ---- Frame ------------------------------------------------------------------------------

void ReportsScreen::rebuildFrame() {
  // The call may come from a button inside this very frame, such as a catalogue row or the back
  // arrow, so the frame must survive until that handler has returned. It is hidden at once because
  // deletion waits for the event loop.
  if (frame_) {
    frame_->hide();
    frame_->deleteLater();
  }
  // These point into the old frame and would dangle. Not every layout sets all of them again, so a
  // null pointer also tells other methods that the current layout lacks that widget.
  rows_.clear();
  groupHeaders_.clear();
  periodBar_ = nullptr;
  search_ = nullptr;
  title_ = nullptr;
  spreadsheet_ = nullptr;
  share_ = nullptr;
  content_ = nullptr;

  frame_ = new QWidget;
  frame_->setObjectName(QStringLiteral("reports:frame"));
  // There are three layouts: catalogue and report side by side on a wide window, and on a narrow
  // one either the catalogue or the report alone.
  const bool reportPage = !desktop_ && showReportOnMobile_;
  // content_ is set only in the layouts that call this. In the narrow catalogue it stays null, and
  // refreshContent() takes that as nothing to compute.
  auto makeContent = [this] {
    content_ = new QScrollArea;
    content_->setObjectName(QStringLiteral("reports:content"));
    content_->setWidgetResizable(true);
    content_->setFrameShape(QFrame::NoFrame);
    content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The colon of the object name is escaped, since a style sheet would read a bare one as the
    // start of a pseudo-state.
    content_->setStyleSheet(QStringLiteral("QScrollArea#reports\\:content { background: %1; }")
                                .arg(theme::kBackground.name()));
    return content_;
  };
  // Used by the narrow report page only; the wide layout gets its period bar from buildToolbar().
  auto makeBar = [this] {
    periodBar_ = new ReportPeriodBar(period_, *hooks_.clock, hooks_.pickRange);
    connect(periodBar_, &ReportPeriodBar::periodChosen, this, &ReportsScreen::setPeriod);
    return periodBar_;
  };

  if (desktop_) {
    auto* row = new QHBoxLayout(frame_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QWidget* catalogue = buildCatalogue(false);
    catalogue->setFixedWidth(260);
    row->addWidget(catalogue);
    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildToolbar());
    column->addWidget(divider());
    column->addWidget(makeContent(), 1);
    row->addWidget(right, 1);
  } else if (!reportPage) {
    auto* column = new QVBoxLayout(frame_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildNarrowBar(false));
    column->addWidget(buildCatalogue(true), 1);
  } else {
    auto* column = new QVBoxLayout(frame_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildNarrowBar(true));
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("reports:chips"));
    auto* line = new QHBoxLayout(chips);
    line->setContentsMargins(12, 8, 12, 8);
    line->addWidget(makeBar(), 1);
    column->addWidget(chips);
    column->addWidget(divider());
    column->addWidget(makeContent(), 1);
  }
  // Index 0 puts the new frame above the two progress strips, and the stretch of 1 gives it all
  // the height they leave.
  root_->insertWidget(0, frame_, 1);
  // New rows know neither the selection nor the search text, so both are applied again from
  // selected_ and query_.
  markCatalogue();
  applySearch();
  if (content_) refreshContent();
}

// Fills search_, rows_ and groupHeaders_ as it builds. One row is made for each catalogue entry,
// whatever the query; applySearch() hides what does not match.
QWidget* ReportsScreen::buildCatalogue(bool narrow) {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("reports:catalogue"));
  panel->setStyleSheet(narrow ? QStringLiteral("QFrame#reports\\:catalogue { background: white; }")
                              : QStringLiteral("QFrame#reports\\:catalogue { background: white; border-right: 1px solid %1; }")
                                    .arg(theme::kBorder.name()));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* searchBox = new QWidget;
  auto* searchRow = new QHBoxLayout(searchBox);
  searchRow->setContentsMargins(10, 10, 10, 10);
  search_ = new SearchField(QStringLiteral("Search Reports..."));
  search_->setObjectName(QStringLiteral("reports:search"));
  search_->setFixedHeight(38);
  search_->setClearButtonEnabled(true);
  // The kept query goes in before the signal is connected, so restoring it does not start a
  // search.
  search_->setText(query_);
  connect(search_, &QLineEdit::textChanged, this, &ReportsScreen::setSearchText);
  searchRow->addWidget(search_);
  column->addWidget(searchBox);
  column->addWidget(divider());

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  list->setStyleSheet(QStringLiteral("background: white;"));
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (const ReportGroup& group : reportCatalogue()) {
    auto* band = new QLabel(group.title.toUpper());
    band->setObjectName(QStringLiteral("reports:group:") + group.title);
    band->setStyleSheet(QStringLiteral("background: %1; color: %2; font-size: 11px; font-weight: 700;"
                                       " padding: 7px 14px; letter-spacing: 0.5px;")
                            .arg(theme::kBackground.name(), theme::kMutedText.name()));
    rows->addWidget(band);
    groupHeaders_.insert(group.title, band);
    for (const QString& name : group.names) {
      auto* row = new QPushButton;
      row->setObjectName(QStringLiteral("reports:row:") + name);
      row->setCursor(Qt::PointingHandCursor);
      row->setStyleSheet(rowStyle());
      if (narrow) {
        // A button draws its icon ahead of its text; reversing the direction moves the chevron to
        // the right-hand side.
        row->setLayoutDirection(Qt::RightToLeft);
        row->setIcon(symbolIcon(Symbol::chevronRight, theme::kMutedText, 16));
      }
      // A long name takes a second line of the narrow list before it is cut.
      keepButtonTextElided(row, name, 2);
      // The name is copied into the handler, which lives on after the loop has ended.
      connect(row, &QPushButton::clicked, this, [this, name] { selectReport(name); });
      rows->addWidget(row);
      // Keyed by the same string that selected_ holds, which is how markCatalogue() finds the row
      // to mark.
      rows_.insert(name, row);
    }
  }
  rows->addStretch(1);
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
  return panel;
}

// Builds the bar of the wide layout and sets title_, spreadsheet_, share_ and periodBar_.
// selectReport() later updates the first three in place instead of building the bar again.
QWidget* ReportsScreen::buildToolbar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("reports:toolbar"));
  bar->setStyleSheet(QStringLiteral("QWidget#reports\\:toolbar { background: white; }"));
  // Two lines: the name and the actions, then the period chips.
  auto* lines = new QVBoxLayout(bar);
  lines->setContentsMargins(16, 10, 16, 8);
  lines->setSpacing(6);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  lines->addLayout(row);
  title_ = new QLabel(selected_);
  title_->setObjectName(QStringLiteral("reports:title"));
  title_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(theme::kText.name()));
  title_->setMinimumWidth(120);
  // With the Ignored policy a long report name does not widen the window; the label takes what the
  // buttons leave, but at least the 120 pixels set above.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(title_, 1);
  periodBar_ = new ReportPeriodBar(period_, *hooks_.clock, hooks_.pickRange);
  connect(periodBar_, &ReportPeriodBar::periodChosen, this, &ReportsScreen::setPeriod);
  lines->addWidget(periodBar_);
  // Captures by reference, which is sound only because the lambda is used up within this method;
  // the click handler inside it copies the action instead.
  auto button = [&](Symbol symbol, const QString& text, const QString& name, const QString& style, ReportAction action) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(style);
    // The style text itself tells the two looks apart: the outlined one says "background: white",
    // which does not contain "color: white", so only the filled one gets a white icon.
    const bool filled = style.contains(QLatin1String("color: white"));
    b->setIcon(symbolIcon(symbol, filled ? QColor(Qt::white) : b->palette().color(QPalette::ButtonText), 16));
    connect(b, &QPushButton::clicked, this, [this, action] { run(action); });
    row->addWidget(b);
    return b;
  };
  const QString outlined = QStringLiteral("QPushButton { border: 1px solid %1; color: %1; background: white;"
                                          " border-radius: 8px; padding: 6px 12px; font-weight: 700; }");
  const QString filled = QStringLiteral("QPushButton { border: none; color: white; background: %1;"
                                        " border-radius: 8px; padding: 7px 12px; font-weight: 700; }");
  spreadsheet_ = button(Symbol::download, spreadsheetLabel(selected_), QStringLiteral("reports:spreadsheet"),
                        outlined.arg(theme::kSuccess.name()), ReportAction::spreadsheet);
  // The icon made in the lambda took the palette's colour of that moment, so it is made again in
  // the colour of this button's border and text.
  spreadsheet_->setIcon(symbolIcon(Symbol::download, theme::kSuccess, 16));
  share_ = button(Symbol::chat, QStringLiteral("Share with CA (WhatsApp)"), QStringLiteral("reports:share"),
                  filled.arg(theme::kSuccess.name()), ReportAction::shareWithCa);
  // The button is made for every report and only hidden, because selectReport() may need to show
  // it without rebuilding the toolbar.
  share_->setVisible(selected_.startsWith(QLatin1String("GSTR")));
  auto* pdf = button(Symbol::document, QStringLiteral("Download PDF"), QStringLiteral("reports:pdf"),
                     outlined.arg(theme::kDanger.name()), ReportAction::downloadPdf);
  pdf->setIcon(symbolIcon(Symbol::document, theme::kDanger, 16));
  button(Symbol::receipt, QStringLiteral("Print / Preview"), QStringLiteral("reports:print"),
         filled.arg(theme::kPrimary.name()), ReportAction::print);
  return bar;
}

// The left end depends on where back can lead: from a report to the catalogue, otherwise to the
// menu through onBack_, otherwise out of a pushed page. If none applies, a gap keeps the title off
// the edge.
QWidget* ReportsScreen::buildNarrowBar(bool reportPage) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("reports:appBar"));
  bar->setStyleSheet(QStringLiteral("QWidget#reports\\:appBar { background: %1; }").arg(theme::kPrimary.name()));
  bar->setFixedHeight(54);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(6, 0, 8, 0);
  row->setSpacing(4);
  if (reportPage) {
    auto* back = barButton(Symbol::arrowLeft, Qt::white, QStringLiteral("Back"), QStringLiteral("reports:back"));
    connect(back, &QToolButton::clicked, this, [this] { handleBack(); });
    row->addWidget(back);
  } else if (onBack_) {
    auto* back = barButton(Symbol::arrowLeft, Qt::white, QStringLiteral("Back to Menu"), QStringLiteral("reports:menuBack"));
    connect(back, &QToolButton::clicked, this, [this] { onBack_(); });
    row->addWidget(back);
  } else if (hooks_.closePushedPage) {
    auto* back = barButton(Symbol::arrowLeft, Qt::white, QStringLiteral("Back"), QStringLiteral("reports:close"));
    connect(back, &QToolButton::clicked, this, [this] { hooks_.closePushedPage(); });
    row->addWidget(back);
  } else {
    row->addSpacing(10);
  }
  title_ = new QLabel(reportPage ? selected_ : QStringLiteral("Reports & Statements"));
  title_->setObjectName(QStringLiteral("reports:title"));
  title_->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 700;"));
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(title_, 1);
  if (reportPage) {
    // Unlike the wide toolbar, this bar has no hidden share button: for other reports none is made
    // and share_ stays null.
    if (selected_.startsWith(QLatin1String("GSTR"))) {
      auto* share = barButton(Symbol::chat, QColor(0x4A, 0xDE, 0x80), QStringLiteral("Share with CA on WhatsApp"),
                              QStringLiteral("reports:share"));
      connect(share, &QToolButton::clicked, this, [this] { run(ReportAction::shareWithCa); });
      row->addWidget(share);
      share_ = share;
    }
    auto* sheet = barButton(Symbol::download, Qt::white, spreadsheetTooltip(selected_), QStringLiteral("reports:spreadsheet"));
    connect(sheet, &QToolButton::clicked, this, [this] { run(ReportAction::spreadsheet); });
    auto* pdf = barButton(Symbol::document, Qt::white, QStringLiteral("Download PDF"), QStringLiteral("reports:pdf"));
    connect(pdf, &QToolButton::clicked, this, [this] { run(ReportAction::downloadPdf); });
    auto* print = barButton(Symbol::receipt, Qt::white, QStringLiteral("Print Preview"), QStringLiteral("reports:print"));
    connect(print, &QToolButton::clicked, this, [this] { run(ReportAction::print); });
    row->addWidget(sheet);
    row->addWidget(pdf);
    row->addWidget(print);
  }
  return bar;
}

// Sets the property as text, since the style rule compares it with "true".
void ReportsScreen::markCatalogue() {
  for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it) {
    const bool on = it.key() == selected_;
    // Polishing is skipped where nothing changes: going from one report to another touches two
    // rows. A new row has no such property, so the validity test makes sure that it is set once
    // even when its value is false.
    if (it.value()->property("selected").toBool() == on && it.value()->property("selected").isValid()) continue;
    it.value()->setProperty("selected", on ? "true" : "false");
    repolish(it.value());
  }
}

// Shows and hides the existing widgets, so the selection mark and the click handlers survive a
// search. A group's band goes when none of the groups returned for the query bears its title. On
// the narrow report page both maps are empty and the loops do nothing.
void ReportsScreen::applySearch() {
  const QList<ReportGroup> shown = filterCatalogue(query_);
  QSet<QString> names, groups;
  for (const ReportGroup& g : shown) {
    groups.insert(g.title);
    for (const QString& n : g.names) names.insert(n);
  }
  for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it) it.value()->setVisible(names.contains(it.key()));
  for (auto it = groupHeaders_.constBegin(); it != groupHeaders_.constEnd(); ++it)
    it.value()->setVisible(groups.contains(it.key()));
}

// ---- Changes ----------------------------------------------------------------------------

void ReportsScreen::selectReport(const QString& report) {
  // Read before showReportOnMobile_ is changed below: it tells whether this choice leaves the
  // narrow catalogue for the report page.
  const bool opensPage = !desktop_ && !showReportOnMobile_;
  const bool other = report != selected_;
  selected_ = report;
  // selected_ is already set, so a listener that asks the screen gets the new name. Choosing the
  // same report again sends no signal but still refreshes the content.
  if (other) emit reportSelected(report);
  // rebuildFrame() marks the row and refreshes the content itself; going on would start a second
  // computation for one click.
  if (opensPage) {
    showReportOnMobile_ = true;
    rebuildFrame();
    return;
  }
  markCatalogue();
  // In the wide layout title_, spreadsheet_ and share_ are made together, so the one null test
  // stands for all three.
  if (desktop_ && title_) {
    title_->setText(selected_);
    spreadsheet_->setText(spreadsheetLabel(selected_));
    share_->setVisible(selected_.startsWith(QLatin1String("GSTR")));
  }
  refreshContent();
}

// The period may come from the bar or from other code, so the bar is set here too and the two
// cannot drift apart.
void ReportsScreen::setPeriod(const ReportDateFilter& period) {
  period_ = period;
  if (periodBar_) periodBar_->setPeriod(period_);
  refreshContent();
}

void ReportsScreen::setSearchText(const QString& text) {
  if (text == query_) return;
  query_ = text;
  // setText() emits textChanged, which leads back into this method. query_ already equals the text
  // by then, so the inner call returns at once; assigning query_ after this line would break that.
  if (search_ && search_->text() != text) search_->setText(text);
  applySearch();
}

// An empty id stands for all parties. The choice stays in force when the report or the period
// changes, because neither resets it.
void ReportsScreen::choosePartyId(std::optional<qint64> id) {
  partyId_ = id;
  refreshContent();
}

// True means that the step back was used up here, from the report to the catalogue; false leaves
// it to the caller.
bool ReportsScreen::handleBack() {
  if (desktop_ || !showReportOnMobile_) return false;
  showReportOnMobile_ = false;
  rebuildFrame();
  return true;
}

void ReportsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = windowWidth();
  const bool desktop = w >= kDesktopWidth;
  const bool compact = w < kWideFiguresWidth;
  // Crossing the desktop width changes which widgets exist and needs a new frame, while the
  // compact limit only changes how the content is laid out. Both flags are updated before the
  // call, as the build and the request read them.
  if (desktop != desktop_) {
    desktop_ = desktop;
    compact_ = compact;
    rebuildFrame();
  } else if (compact != compact_) {
    compact_ = compact;
    refreshContent();
  }
}

void ReportsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window's width is known only now when the screen was made before it was placed.
  const int w = windowWidth();
  if ((w >= kDesktopWidth) != desktop_ || (w < kWideFiguresWidth) != compact_) {
    desktop_ = w >= kDesktopWidth;
    compact_ = w < kWideFiguresWidth;
    rebuildFrame();
    // rebuildFrame() has already refreshed the content, or the layout has none, so nothing is left
    // to catch up on.
    stale_ = false;
    return;
  }
  if (stale_) refreshContent();
}

// The reference points into shown_, which the next result or a cancel replaces, so it should not
// be kept across a return to the event loop. Before the first result and after a cancel it is an
// empty view.
const ReportView& ReportsScreen::currentView() const {
  static const ReportView none;
  return shown_ ? shown_->view : none;
}

bool ReportsScreen::computing() const { return computingStrip_->running(); }

bool ReportsScreen::busy() const { return computing() || exportStrip_->running(); }

// The source is told of the change before anything is decided. A settings change alone matters
// only if a report is shown and was made in the other language.
void ReportsScreen::followChange() {
  const StateChange& change = state_.lastChange();
  const bool books = books_->follow(change);
  const bool language = change.touches(StateChange::settings) && shown_ &&
                        shown_->request.options.hindi != hindi();
  if (!books && !language) return;
  // One recomputation for a burst of notices. What is on screen stays valid meanwhile: it
  // reads its own copy of the books.
  if (followPending_) return;
  // Ten changes within one turn of the event loop give one refresh: the first queues it and the
  // other nine return above. The flag is cleared before the refresh, so a change that arrives
  // during it queues another.
  followPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        followPending_ = false;
        refreshContent();
      },
      Qt::QueuedConnection);
}

// The single way into a computation. On the narrow catalogue there is no content and nothing
// happens; opening a report rebuilds the frame, which comes back here.
void ReportsScreen::refreshContent() {
  if (!content_) return;
  if (!isVisible()) {
    // A hidden page computes nothing; it catches up when shown.
    stale_ = true;
    // Voids a computation still under way, whose result would predate the change. The strip is
    // ended here because the voided computation returns without doing so.
    ++ticket_;
    computingStrip_->finish();
    return;
  }
  stale_ = false;
  startComputation();
}

// Only "hi" counts; a missing setting reads as "en", and any other value also gives false.
bool ReportsScreen::hindi() const {
  return state_.getSetting(QStringLiteral("app_language"), QStringLiteral("en")) == QLatin1String("hi");
}

// Leaves the books out, since they may not be ready yet; startComputation() adds them.
ReportRequest ReportsScreen::requestNow() {
  ReportRequest request;
  request.report = selected_;
  request.period = period_;
  request.partyId = partyId_;
  request.options.hindi = hindi();
  request.options.compact = compact_;
  request.clock = hooks_.clock;
  return request;
}

void ReportsScreen::whenBooksReady(report_data::ReportBooksSource::Ready ready) {
  // The source can be handed in from outside and may outlive this screen, so the callback holds a
  // QPointer and does nothing once the screen is gone.
  books_->whenReady([self = QPointer<ReportsScreen>(this), ready = std::move(ready)](
                        std::shared_ptr<const report_data::ReportBooks> books) {
    if (self) ready(std::move(books));
  });
}

// Works in two waits, first for the books and then for the worker, and compares the ticket after
// each. If one report starts with ticket 5 and another is chosen meanwhile with ticket 6, the
// first finds 5 != 6 at its next check and stops there.
void ReportsScreen::startComputation() {
  const int ticket = ++ticket_;
  computingStrip_->start(QStringLiteral("Preparing %1…").arg(selected_), [this] { cancelComputation(); });
  whenBooksReady([this, ticket](std::shared_ptr<const report_data::ReportBooks> books) {
    // A later choice, a cancel or a change of the books came first.
    if (ticket != ticket_) return;
    // Built only now, after the wait for the books, from the members as they stand at this moment.
    ReportRequest request = requestNow();
    request.books = std::move(books);
    if (shown_ && shown_->request.options.hindi == request.options.hindi &&
        shown_->request.options.compact == request.options.compact &&
        shown_->request.sameFigures(request.report, request.period, request.partyId, request.books)) {
      // What is asked for is what was computed last, over the same books (a page rebuilt, a
      // choice taken back): shown again as it is.
      computingStrip_->finish();
      // A page still in place is left alone, which keeps its state. After a frame rebuild the
      // scroll area is new and empty, so the page is laid out again from shown_ without computing.
      if (!shownPage_ || content_->widget() != shownPage_) showComputed(shown_);
      return;
    }
    // Counts real computations only; the shortcut above does not add to it.
    ++computations_;
    // Copied out so that the work function uses its own copy and the request, and never reaches
    // into the screen from the worker.
    auto compute = hooks_.compute;
    runOnWorker<std::shared_ptr<const ComputedReport>>(
        this, [compute, request = std::move(request)] { return compute(request); },
        [this, ticket](std::shared_ptr<const ComputedReport> computed) {
          // A later choice or a change of the books asked for another; this one is not shown.
          if (ticket != ticket_ || !computed) return report_data::releaseBeside(std::move(computed));
          // The strip is ended only for the current ticket; after a newer start it already speaks
          // of the other report.
          computingStrip_->finish();
          showComputed(std::move(computed));
        });
  });
}

// Raising the ticket is what cancels: nothing here stops work that has already begun, but its
// result is dropped when it arrives.
void ReportsScreen::cancelComputation() {
  ++ticket_;
  computingStrip_->finish();
  // With shown_ empty, the shortcut in startComputation() cannot match, so choosing the same
  // report again really computes it. The old report is handed to showPage(), since the outgoing
  // page still reads it.
  std::shared_ptr<const ComputedReport> previous = std::exchange(shown_, nullptr);
  if (!content_) return;
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("reports:page"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(20, 20, 20, 20);
  auto* text = new QLabel(QStringLiteral("Report cancelled. Choose the report or a period to prepare it again."));
  text->setObjectName(QStringLiteral("reports:cancelled"));
  text->setWordWrap(true);
  text->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme::kMutedText.name()));
  column->addWidget(text);
  column->addStretch(1);
  showPage(page, std::move(previous));
  shownPage_ = page;
}

// Swaps the page in the scroll area and takes over the report that the outgoing page was made
// from. The caller must already have moved that report out of shown_.
void ReportsScreen::showPage(QWidget* page, std::shared_ptr<const ComputedReport> previous) {
  // Read before the old page is taken out, because an empty scroll area has no range and the
  // position would be lost.
  const int scroll = content_->verticalScrollBar()->value();
  // takeWidget() gives up ownership. Were the old page left in place, setWidget() would delete it
  // at once, perhaps while one of its own buttons is still being handled.
  if (QWidget* old = content_->takeWidget()) {
    // The rows of the page going out read the books of its report: held until it is gone.
    connect(old, &QObject::destroyed, this,
            [keep = std::move(previous)]() mutable { report_data::releaseBeside(std::move(keep)); });
    old->deleteLater();
  } else {
    report_data::releaseBeside(std::move(previous));
  }
  content_->setWidget(page);
  // The bar keeps the value within its range, so a new page shorter than the old position stops at
  // its own end.
  content_->verticalScrollBar()->setValue(scroll);
}

// Builds the page from top to bottom in a fixed order: notice, party choice, figures, panels,
// tables, GST return. Parts the view lacks leave no gap, since each adds its spacing only when
// present.
void ReportsScreen::showComputed(std::shared_ptr<const ComputedReport> computed) {
  if (!content_) return;
  // The argument is taken by value, so passing shown_ itself, as startComputation() does, is fine:
  // the report stays alive through the exchange.
  std::shared_ptr<const ComputedReport> previous = std::exchange(shown_, std::move(computed));
  const ReportView& view = shown_->view;

  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("reports:page"));
  page->setStyleSheet(QStringLiteral("QWidget#reports\\:page { background: %1; }").arg(theme::kBackground.name()));
  auto* column = new QVBoxLayout(page);
  const int margin = compact_ ? 12 : 20;
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(0);
  if (!view.notice.isEmpty()) {
    auto* notice = new QLabel(view.notice);
    notice->setObjectName(QStringLiteral("reports:notice"));
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %2; border-radius: 8px;"
                                         " padding: 8px 12px; font-weight: 600;")
                              .arg(theme::tint(theme::kWarning, 0.1).name(), theme::kWarning.name()));
    column->addWidget(notice);
    column->addSpacing(12);
  }
  if (view.partyChoice) {
    auto* line = new QHBoxLayout;
    auto* label = new QLabel(view.partyChoice->label);
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    auto* box = new QComboBox;
    box->setObjectName(QStringLiteral("reports:party"));
    box->setMinimumWidth(260);
    // The first entry is the fallback: if the chosen party is not among the entries, the box shows
    // index 0. With no party chosen, the entry without an id matches by itself.
    int current = 0;
    for (const auto& [text, id] : view.partyChoice->entries) {
      // An invalid QVariant stands for an entry without an id; the handler below turns it back
      // into an empty optional.
      box->addItem(text, id ? QVariant(*id) : QVariant());
      if (id == view.partyChoice->selected) current = box->count() - 1;
    }
    box->setCurrentIndex(current);
    // activated comes only from a choice by the user, so the setCurrentIndex() call above does not
    // start a computation.
    connect(box, &QComboBox::activated, this, [this, box](int index) {
      const QVariant id = box->itemData(index);
      // Queued: the choice rebuilds the page, which deletes this box.
      QMetaObject::invokeMethod(
          this, [this, id] { choosePartyId(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt); },
          Qt::QueuedConnection);
    });
    line->addWidget(label);
    line->addWidget(box);
    line->addStretch(1);
    column->addLayout(line);
    column->addSpacing(16);
  }
  if (!view.figures.empty()) {
    column->addWidget(new ReportFigureSection(view.figures, compact_));
    column->addSpacing(20);
  }
  if (!view.panels.empty()) {
    // A single panel goes in a row in either case; two or more are stacked unless the view asks
    // for them side by side.
    QBoxLayout* panels = view.panelsSideBySide || view.panels.size() == 1
                             ? static_cast<QBoxLayout*>(new QHBoxLayout)
                             : static_cast<QBoxLayout*>(new QVBoxLayout);
    panels->setSpacing(16);
    for (const StatementPanel& p : view.panels) {
      auto* panel = new StatementPanelView(p, compact_);
      // Ignoring the width hints lets the equal stretch factors divide a row evenly, however long
      // the labels in one panel are.
      panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      panels->addWidget(panel, 1, Qt::AlignTop);
    }
    column->addLayout(panels);
    column->addSpacing(20);
  }
  for (size_t i = 0; i < view.tables.size(); ++i) {
    if (i > 0) column->addSpacing(20);
    column->addWidget(new ReportCardTable(view.tables[i]));
  }
  // The view of a GST return carries little more than its notice, so its page comes from the
  // computed report. Its buttons go through run() like those of the toolbar.
  if (shown_->gstPage)
    column->addWidget(new GstReturnView(*shown_->gstPage, !compact_, [this](ReportAction action) { run(action); }));
  // Takes up spare height, so a short report stays at the top instead of being spread over the
  // window.
  column->addStretch(1);
  showPage(page, std::move(previous));
  // Remembered so that startComputation() can tell whether the page of shown_ is still the one in
  // the scroll area.
  shownPage_ = page;
}

}  // namespace zelk

#include "moc_reports_screen.cpp"
