/*
 * Runs the stock summary page: a top bar, the as-on date, filter chips, three figures and the list
 * of cards. Data moves in two steps: rebuildBase turns the state's items into base_, rolled back
 * to the chosen day when that mode is on, and rebuildRows filters base_ by query_ into the model,
 * works out the figures and repaints the bar. Setters change query_ or the as-on fields, then run
 * the steps they need. The exports and the print read the model's rows and figures_, so they carry
 * what the list shows.
 */
#include "screens/reports/stock_summary_screen.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "models/date_format.h"
#include "providers/app_provider.h"
#include "providers/state_change.h"
#include "screens/reports/stock_filters_sheet.h"
#include "screens/reports/stock_summary_export.h"
#include "services/file_download_service.h"
#include "utils/money_format.h"
#include "widgets/date_picker.h"
#include "widgets/empty_state_view.h"
#include "widgets/message_bar.h"
#include "widgets/pdf_preview_dialog.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// These bounds go to the date picker alone; setAsOnDate itself takes any valid day.
const QDate kFirstPickable(2000, 1, 1);
const QDate kLastPickable(2100, 1, 1);

QToolButton* badgeButton(const QString& text, const QColor& colour, const QString& name, const QString& tip) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(tip);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 5px;"
                                       " padding: 3px 7px; font-weight: 800; font-size: 11px; }")
                            .arg(theme::tint(colour, 0.1).name(), colour.name(), theme::tint(colour, 0.45).name()));
  return button;
}

}  // namespace

// An unknown filter reads "All", which agrees with stockSummaryRows: it passes such a filter on as
// empty and keeps all rows.
QString stockSummaryFilterLabel(const QString& filter) {
  if (filter == QLatin1String("in_stock")) return QStringLiteral("In Stock");
  if (filter == QLatin1String("low_stock")) return QStringLiteral("Low Stock");
  if (filter == QLatin1String("out_of_stock")) return QStringLiteral("Out of Stock");
  return QStringLiteral("All");
}

// The timers and the clock are taken from services_, not from the parameter, which has been moved
// from by then. Members are initialised in the order the class declares them, so services_ must
// stay declared before both.
StockSummaryScreen::StockSummaryScreen(AppProvider& state, Services services, const QString& initialFilter,
                                       QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      timers_(services_.timers ? *services_.timers : systemTimers()),
      clock_(services_.clock ? *services_.clock : systemClock()) {
  setObjectName(QStringLiteral("stockSummary"));
  setAutoFillBackground(true);
  theme::setRole(this, "page");
  if (!initialFilter.isEmpty()) query_.stockFilter = initialFilter;
  // Set although the mode starts off: the label shows a date from the beginning, and ticking the
  // box then gives the stock at the end of that day.
  asOnDate_ = now().date();
  // Only the gaps are filled, so a caller can replace any of these four steps. From here on they
  // are called without a test, while onBack and deny stay optional and are tested where they are
  // used.
  if (!services_.saveCsv) services_.saveCsv = FileDownloadService::downloadCsv;
  if (!services_.savePdf) services_.savePdf = FileDownloadService::downloadPdf;
  if (!services_.pickDate)
    services_.pickDate = [](QWidget* parent, const QDate& value, const QDate& first, const QDate& last) {
      return DatePicker::pick(parent, value, first, last);
    };
  if (!services_.print)
    services_.print = [](QWidget* parent, const QByteArray& pdf, const QString& jobName) {
      PdfPreviewDialog dialog(pdf, {QStringLiteral("Stock Summary Preview"), QStringLiteral("Preparing Print Preview..."), jobName},
                              PrintFormat{QStringLiteral("A4"), QSizeF(595.28, 841.89), 24}, parent);
      // Blocks until the preview is closed, so with this default printPdf returns only after that.
      dialog.exec();
    };

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildTopBar());
  auto* body = new QWidget;
  auto* inner = new QVBoxLayout(body);
  inner->setContentsMargins(14, 10, 14, 0);
  inner->setSpacing(10);
  inner->addWidget(buildAsOnRow());
  inner->addWidget(buildFilterBar());
  inner->addWidget(buildFigures());
  listStack_ = new QStackedWidget;
  cards_ = new QListView;
  cards_->setObjectName(QStringLiteral("stock:cards"));
  cards_->setModel(&model_);
  cards_->setItemDelegate(new StockSummaryCardDelegate(cards_));
  // The view may then measure one card and use that size for the rest. This holds because the
  // delegate gives its base class one fixed height; cards of differing heights would need it off.
  cards_->setUniformItemSizes(true);
  cards_->setFrameShape(QFrame::NoFrame);
  cards_->setSelectionMode(QAbstractItemView::NoSelection);
  cards_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  cards_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // The order in the stack matters: rebuildRows picks the page by number, 0 for the cards and 1
  // for the empty view.
  listStack_->addWidget(cards_);
  auto* empty = new EmptyStateView(Symbol::box, QStringLiteral("No stock items found for selected filter"));
  empty->setObjectName(QStringLiteral("stock:empty"));
  listStack_->addWidget(empty);
  inner->addWidget(listStack_, 1);
  column->addWidget(body, 1);

  // Documents count as well as items, because a past day's stock is worked out from them. With the
  // page as the context object, the connection ends when the page is destroyed.
  connect(&state_, &AppProvider::changed, this, [this] {
    const StateChange& change = state_.lastChange();
    if (change.touches(StateChange::items | StateChange::documents | StateChange::categories | StateChange::companies))
      scheduleRefresh();
  });
  // Has to come after all the build steps: refreshBar writes to the title, the chips and the
  // figures without testing their pointers.
  refreshNow();
}

StockSummaryScreen::~StockSummaryScreen() = default;

// Gives local time, so the dates taken from it are the calendar day where the app runs. Reading
// clock_ rather than the system lets a supplied clock decide what "today" is.
QDateTime StockSummaryScreen::now() const { return QDateTime::fromMSecsSinceEpoch(clock_.nowMs()); }

QWidget* StockSummaryScreen::buildTopBar() {
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  bar->setFixedHeight(54);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 10, 0);
  row->setSpacing(8);
  auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back"), QStringLiteral("stock:back"));
  connect(back, &QToolButton::clicked, this, [this] {
    if (services_.onBack) services_.onBack();
  });
  row->addWidget(back);
  title_ = new QLabel(QStringLiteral("Stock Summary"));
  theme::setRole(title_, "title");
  row->addWidget(title_, 1);
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("stock:search"));
  search_->setPlaceholderText(QStringLiteral("Search items or code..."));
  search_->hide();
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const QString trimmed = text.trimmed();
    // Compares the trimmed text, so going from "rice" to "rice " does not filter the list again.
    if (trimmed == query_.search) return;
    query_.search = trimmed;
    rebuildRows();
  });
  row->addWidget(search_, 1);
  searchToggle_ = symbolButton(Symbol::search, QStringLiteral("Search"), QStringLiteral("stock:searchToggle"));
  connect(searchToggle_, &QToolButton::clicked, this, [this] { setSearchMode(!searchMode_); });
  row->addWidget(searchToggle_);
  auto* pdf = badgeButton(QStringLiteral("PDF"), theme::kDanger, QStringLiteral("stock:pdf"), QStringLiteral("Download PDF"));
  connect(pdf, &QToolButton::clicked, this, [this] { downloadPdf(); });
  row->addWidget(pdf);
  auto* xls = badgeButton(QStringLiteral("XLS"), theme::kSuccess, QStringLiteral("stock:xls"), QStringLiteral("Export to Excel"));
  connect(xls, &QToolButton::clicked, this, [this] { exportCsv(); });
  row->addWidget(xls);
  auto* more = symbolButton(Symbol::dots, QStringLiteral("More"), QStringLiteral("stock:menu"));
  more->setPopupMode(QToolButton::InstantPopup);
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
  auto* menu = new QMenu(more);
  menu->setObjectName(QStringLiteral("stock:menuList"));
  struct Entry {
    const char* text;
    const char* value;
  };
  for (const Entry& entry : {Entry{"Export to Excel (CSV)", "share"}, Entry{"Print Stock Summary (PDF)", "print"},
                             Entry{"Reset Filters", "reset"}}) {
    QAction* action = menu->addAction(QString::fromLatin1(entry.text));
    // The value is both the action's object name and the key the handler below tests. A new entry
    // needs its own branch there, since whatever is not "share" or "print" resets the filters.
    const QString value = QString::fromLatin1(entry.value);
    action->setObjectName(value);
    // Queued: the print preview is modal and the menu is still closing.
    connect(action, &QAction::triggered, this, [this, value] {
      if (value == QLatin1String("share")) exportCsv();
      else if (value == QLatin1String("print")) printPdf();
      else resetFilters();
    }, Qt::QueuedConnection);
  }
  more->setMenu(menu);
  row->addWidget(more);
  return bar;
}

QWidget* StockSummaryScreen::buildAsOnRow() {
  auto* rowWidget = new QWidget;
  auto* row = new QHBoxLayout(rowWidget);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  asOnBox_ = new QCheckBox;
  asOnBox_->setObjectName(QStringLiteral("stock:asOnBox"));
  connect(asOnBox_, &QCheckBox::toggled, this, &StockSummaryScreen::setAsOnMode);
  row->addWidget(asOnBox_);
  asOnLabel_ = new QPushButton;
  asOnLabel_->setObjectName(QStringLiteral("stock:asOnLabel"));
  asOnLabel_->setFlat(true);
  asOnLabel_->setCursor(Qt::PointingHandCursor);
  connect(asOnLabel_, &QPushButton::clicked, this, &StockSummaryScreen::pickAsOnDate);
  row->addWidget(asOnLabel_);
  row->addStretch(1);
  return rowWidget;
}

// Builds one chip and hands its two buttons back through the reference parameters, for refreshBar
// to fill later. The label must stay a direct child of the frame, because refreshBar reaches the
// frame through the label's parentWidget(). What the clear button does is left to the caller.
QWidget* StockSummaryScreen::chip(const QString& name, QPushButton*& label, QToolButton*& clear) {
  auto* frame = new QFrame;
  frame->setObjectName(name);
  frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(10, 2, 6, 2);
  row->setSpacing(2);
  label = new QPushButton;
  label->setObjectName(name + QStringLiteral(":label"));
  label->setFlat(true);
  label->setCursor(Qt::PointingHandCursor);
  row->addWidget(label);
  clear = new QToolButton;
  clear->setObjectName(name + QStringLiteral(":clear"));
  clear->setText(QStringLiteral("✕"));
  clear->setAutoRaise(true);
  row->addWidget(clear);
  connect(label, &QPushButton::clicked, this, [this] { showFiltersSheet(); });
  return frame;
}

QWidget* StockSummaryScreen::buildFilterBar() {
  auto* bar = new QWidget;
  auto* column = new QVBoxLayout(bar);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* head = new QHBoxLayout;
  auto* applied = new QLabel(QStringLiteral("Filters Applied:"));
  applied->setStyleSheet(QStringLiteral("font-weight: 700;"));
  head->addWidget(applied, 1);
  auto* filters = new QPushButton(QStringLiteral("Filters"));
  filters->setObjectName(QStringLiteral("stock:filters"));
  theme::setRole(filters, "outline");
  connect(filters, &QPushButton::clicked, this, [this] { showFiltersSheet(); });
  head->addWidget(filters);
  column->addLayout(head);
  auto* strip = new QWidget;
  auto* chips = new QHBoxLayout(strip);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  chips->addWidget(chip(QStringLiteral("stock:chipCategory"), categoryChip_, categoryClear_));
  chips->addWidget(chip(QStringLiteral("stock:chipStock"), stockChip_, stockClear_));
  chips->addWidget(chip(QStringLiteral("stock:chipStatus"), statusChip_, statusClear_));
  chips->addStretch(1);
  // These connections need the pointers that chip() has just assigned, so they cannot move above
  // it. The status chip gets none: refreshBar paints it as inactive each time, which hides its
  // clear button.
  connect(categoryClear_, &QToolButton::clicked, this, [this] { setCategoryFilter(std::nullopt); });
  connect(stockClear_, &QToolButton::clicked, this, [this] { setStockFilter(QStringLiteral("all")); });
  auto* scroll = new QScrollArea;
  scroll->setWidget(strip);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Read once the chips are in the strip, as the size hint comes from them.
  scroll->setFixedHeight(strip->sizeHint().height() + 8);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  column->addWidget(scroll);
  return bar;
}

QWidget* StockSummaryScreen::buildFigures() {
  auto* band = new QFrame;
  band->setObjectName(QStringLiteral("stock:figures"));
  // The colon in the object name is escaped because a bare one would start a pseudo-state in a
  // style sheet. Selecting by name also keeps the border off the labels inside, since QLabel is a
  // QFrame too.
  band->setStyleSheet(QStringLiteral("QFrame#stock\\:figures { background: white; border: 1px solid %1; border-radius: 10px; }")
                          .arg(theme::kBorder.name()));
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(0, 10, 0, 10);
  row->setSpacing(0);
  // Adds one captioned cell to the band and returns its value label, which refreshBar fills. The
  // equal stretch shares the band's width evenly between the cells.
  auto cell = [row](const QString& caption, const QString& name, const QColor& colour) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(2);
    auto* title = new QLabel(caption);
    theme::setRole(title, "muted");
    title->setAlignment(Qt::AlignCenter);
    auto* value = new QLabel;
    value->setObjectName(name);
    value->setAlignment(Qt::AlignCenter);
    value->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px; color: %1;").arg(colour.name()));
    column->addWidget(title);
    column->addWidget(value);
    row->addWidget(box, 1);
    return value;
  };
  itemsFigure_ = cell(QStringLiteral("No. of Items"), QStringLiteral("stock:figureItems"), theme::kText);
  lowFigure_ = cell(QStringLiteral("Low Stock Items"), QStringLiteral("stock:figureLow"), theme::kDanger);
  valueFigure_ = cell(QStringLiteral("Stock Value"), QStringLiteral("stock:figureValue"), theme::kText);
  return band;
}

// Folds a burst of state changes into one rebuild: while a shot is pending, further calls return
// at once, so five changes in a row lead to a single refreshNow. The callback holds a QPointer
// because the page may be destroyed before the shot fires.
void StockSummaryScreen::scheduleRefresh() {
  if (pendingRefresh_ && pendingRefresh_->isActive()) return;
  QPointer<StockSummaryScreen> self(this);
  pendingRefresh_ = timers_.singleShot(0, [self] {
    if (self) self->refreshNow();
  });
}

// The order is fixed, as rebuildRows filters the base_ that rebuildBase has just written. Changes
// to the search, filters or sort alone can skip the first step.
void StockSummaryScreen::refreshNow() {
  rebuildBase();
  rebuildRows();
}

// asOnDate_ holds a day even while the mode is off, so the exports must ask here instead of
// reading it; otherwise a list of present stock would be labelled with a past day.
std::optional<QDate> StockSummaryScreen::shownAsOn() const {
  if (!asOnMode_) return std::nullopt;
  return asOnDate_;
}

void StockSummaryScreen::rebuildBase() {
  // Starts from the state's present stock each time and not from the old base_, so moving from one
  // day to another never takes the same documents off twice.
  std::vector<ItemRow> rows = itemRows(state_.items(), {}, now().date());
  if (asOnMode_) rows = stockAsOn(std::move(rows), state_.invoices(), asOnDate_);
  base_ = std::move(rows);
}

void StockSummaryScreen::rebuildRows() {
  model_.setRows(stockSummaryRows(base_, query_));
  // Counted from the filtered rows, so the figures follow the search and the filters. The model
  // must be set first, because this line and the choice of page below both read its rows.
  figures_ = stockSummaryFigures(model_.rows());
  listStack_->setCurrentIndex(model_.rows().empty() ? 1 : 0);
  refreshBar();
}

// Writes the page's fields into the widgets and reads none of them back, so calling it once more
// does not change the rows.
void StockSummaryScreen::refreshBar() {
  title_->setVisible(!searchMode_);
  search_->setVisible(searchMode_);
  searchToggle_->setIcon(symbolIcon(searchMode_ ? Symbol::close : Symbol::search, theme::kText, 20));
  searchToggle_->setToolTip(searchMode_ ? QStringLiteral("Close Search") : QStringLiteral("Search"));

  {
    // setChecked emits toggled when the tick changes, which would call back into setAsOnMode. The
    // block keeps the tick silent when setAsOnDate has turned the mode on.
    const QSignalBlocker block(asOnBox_);
    asOnBox_->setChecked(asOnMode_);
  }
  asOnLabel_->setText(QStringLiteral("Show stock as on Date: ") + formatDayMonthYear(asOnDate_));
  asOnLabel_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: %2; border: none; background: transparent;"
                                            " text-align: left; padding: 2px 4px; min-height: 0px; }")
                                 .arg(asOnMode_ ? theme::kInfo.name() : theme::kText.name(),
                                      asOnMode_ ? QStringLiteral("800") : QStringLiteral("500")));

  auto paint = [](QPushButton* label, QToolButton* clear, const QString& text, bool active) {
    label->setText(text);
    label->setProperty("active", active);
    label->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: %2; border: none; background: transparent;"
                                        " padding: 2px 0px; min-height: 0px; }")
                             .arg(active ? theme::kInfo.name() : theme::kText.name(), active ? QStringLiteral("800") : QStringLiteral("500")));
    clear->setVisible(active);
    auto* frame = label->parentWidget();
    // The selector names the frame itself so that the border stays off its children;
    // "stock:chipStock" is written as "stock\:chipStock" for the style sheet.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 14px; }")
                             .arg(QString(frame->objectName()).replace(u':', QStringLiteral("\\:")),
                                  active ? theme::kInfo.name() : theme::kBorder.name()));
  };
  paint(categoryChip_, categoryClear_, QStringLiteral("Item Category - ") + query_.category.value_or(QStringLiteral("All")),
        query_.category.has_value());
  paint(stockChip_, stockClear_, QStringLiteral("Stock - ") + stockSummaryFilterLabel(query_.stockFilter),
        query_.stockFilter != QLatin1String("all"));
  paint(statusChip_, statusClear_, QStringLiteral("Status - All"), false);

  itemsFigure_->setText(QString::number(figures_.items));
  lowFigure_->setText(QString::number(figures_.lowStock));
  valueFigure_->setText(formatRupees(figures_.totalValue));
}

void StockSummaryScreen::setSearchMode(bool on) {
  if (searchMode_ == on) return;
  // Must be set before the field is cleared: clearing can run the textChanged handler, which
  // rebuilds the rows and calls refreshBar, and that has to see the new mode. The refreshBar call
  // below is still needed when the field was already empty and nothing is emitted.
  searchMode_ = on;
  if (!on) search_->clear();  // clears the search text through the field's notice
  refreshBar();
  if (on) search_->setFocus(Qt::OtherFocusReason);
}

// Goes through the field and not straight to query_, so the textChanged handler does the trimming
// and the rebuild, and the visible text matches the filter.
void StockSummaryScreen::setSearchText(const QString& text) {
  if (!searchMode_) setSearchMode(true);
  search_->setText(text);
}

void StockSummaryScreen::setCategoryFilter(const std::optional<QString>& category) {
  query_.category = category;
  rebuildRows();
}

void StockSummaryScreen::setStockFilter(const QString& filter) {
  // Empty becomes "all" because refreshBar marks the chip as active for anything else; an empty
  // filter would show an active chip reading "Stock - All".
  query_.stockFilter = filter.isEmpty() ? QStringLiteral("all") : filter;
  rebuildRows();
}

void StockSummaryScreen::setSort(const QString& sort) {
  query_.sort = sort;
  rebuildRows();
}

// Clears the search as well, unlike the reset in the filters sheet. The as-on mode, its date and
// an open search field stay as they are.
void StockSummaryScreen::resetFilters() {
  query_.category.reset();
  query_.stockFilter = QStringLiteral("all");
  query_.sort = QStringLiteral("name_asc");
  {
    // Without the block, clearing the field would run the textChanged handler and rebuild the rows
    // an extra time. Since the handler stays silent, query_.search is emptied by hand below, and
    // one rebuild covers all four changes.
    const QSignalBlocker block(search_);
    search_->clear();
  }
  query_.search.clear();
  rebuildRows();
}

void StockSummaryScreen::setAsOnMode(bool on) {
  // The same mode leaves the stock as it is, so only the widgets are brought in line. A real
  // change alters the quantities and needs base_ rebuilt, hence refreshNow below.
  if (asOnMode_ == on) return refreshBar();
  asOnMode_ = on;
  refreshNow();
}

// Choosing a day also turns the mode on, so the box need not be ticked first. An invalid date
// leaves both the mode and the old day untouched.
void StockSummaryScreen::setAsOnDate(const QDate& day) {
  if (!day.isValid()) return;
  asOnDate_ = day;
  asOnMode_ = true;
  refreshNow();
}

void StockSummaryScreen::pickAsOnDate() {
  QPointer<StockSummaryScreen> self(this);
  const std::optional<QDate> picked = services_.pickDate(this, asOnDate_, kFirstPickable, kLastPickable);
  // The page may be destroyed while the picker is open, so `self` is tested before any member is
  // used. If no day comes back, nothing changes.
  if (self && picked) setAsOnDate(*picked);
}

// Opens the sheet with the present query and applies each choice through the page's setters as the
// sheet reports it. The sheet is opened on the window, which can outlive the page, so the
// callbacks hold a QPointer and do nothing once the page is gone.
BottomSheet* StockSummaryScreen::showFiltersSheet() {
  QPointer<StockSummaryScreen> self(this);
  StockFiltersSheet::Choices choices;
  choices.category = [self](const std::optional<QString>& category) {
    if (self) self->setCategoryFilter(category);
  };
  choices.stock = [self](const QString& filter) {
    if (self) self->setStockFilter(filter);
  };
  choices.sort = [self](const QString& sort) {
    if (self) self->setSort(sort);
  };
  choices.resetAll = [self] {
    if (!self) return;
    // The search stays: only the sheet's own three choices start again.
    self->query_.category.reset();
    // Set directly and not through the setters, each of which would rebuild the rows; this way one
    // rebuild serves all three.
    self->query_.stockFilter = QStringLiteral("all");
    self->query_.sort = QStringLiteral("name_asc");
    self->rebuildRows();
  };
  QWidget* host = window() ? window() : this;
  auto* sheet = new StockFiltersSheet(host, state_.categories(), query_, std::move(choices));
  sheet->open();
  return sheet;
}

// The one gate for CSV, PDF and print: all three need the "share" right on "Items", and `what`
// only names the refused action in the notice. It reports the refusal itself, so callers just
// return false.
bool StockSummaryScreen::allowed(const QString& what) {
  if (state_.canAccess(QStringLiteral("Items"), QStringLiteral("share"))) return true;
  if (services_.deny) services_.deny(what);
  else showMessageBar(this, accessDeniedMessage(what), MessageKind::Error);
  return false;
}

void StockSummaryScreen::failed(const QString& what, const std::exception& error) {
  debugLog(QStringLiteral("Stock summary ") + what + QStringLiteral(" failed: "), error);
  // The failure is logged in any case, but the message bar appears only while the page is on show.
  if (isVisible())
    showMessageBar(this, QStringLiteral("Could not save the stock summary: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
}

bool StockSummaryScreen::exportCsv() {
  if (!allowed(QStringLiteral("Export Stock Summary"))) return false;
  const std::vector<ItemRow>& rows = model_.rows();
  // One stamp serves both the file's content and its name, so the two cannot fall on different
  // seconds.
  const QDateTime stamp = now();
  QPointer<StockSummaryScreen> self(this);
  try {
    // The text is built inside the try too, so a failure to build it is reported in the same way
    // as a failure to save it.
    services_.saveCsv(stockSummaryCsv(rows, stamp, shownAsOn()), stockSummaryFileName(stamp, QStringLiteral(".csv")));
  } catch (const std::exception& error) {
    if (self) failed(QStringLiteral("CSV export"), error);
    return false;
  }
  // The page may be gone once the save step returns, so `self` is tested before anything else. The
  // result is true even when no message can be shown, because the file step itself did not fail.
  if (self && isVisible())
    showMessageBar(this, QStringLiteral("✓ Stock Summary (%1 items) exported to Excel successfully!").arg(rows.size()),
                   MessageKind::Success);
  return true;
}

bool StockSummaryScreen::downloadPdf() {
  if (!allowed(QStringLiteral("Download Stock Summary"))) return false;
  const std::vector<ItemRow>& rows = model_.rows();
  const QDateTime stamp = now();
  QPointer<StockSummaryScreen> self(this);
  try {
    // figures_ was worked out from these same rows in rebuildRows, so the report's totals agree
    // with its table. The report takes only the day of the stamp, the file name its time as well.
    services_.savePdf(stockSummaryPdf(rows, figures_, state_.currentBusiness(), stamp.date(), shownAsOn()),
                      stockSummaryFileName(stamp, QStringLiteral(".pdf")));
  } catch (const std::exception& error) {
    if (self) failed(QStringLiteral("PDF download"), error);
    return false;
  }
  if (self && isVisible())
    showMessageBar(this, QStringLiteral("✓ Stock Summary (%1 items) downloaded as PDF successfully!").arg(rows.size()),
                   MessageKind::Info);
  return true;
}

bool StockSummaryScreen::printPdf() {
  if (!allowed(QStringLiteral("Print Stock Summary"))) return false;
  const QDate today = now().date();
  QByteArray pdf;
  // The try covers building the report alone; an exception from the print step goes on to the
  // caller.
  try {
    pdf = stockSummaryPdf(model_.rows(), figures_, state_.currentBusiness(), today, shownAsOn());
  } catch (const std::exception& error) {
    failed(QStringLiteral("print"), error);
    return false;
  }
  // No member is used after this call, so unlike the two exports no QPointer is kept. The true
  // below says that the print step has run, not that a page was printed.
  services_.print(this, pdf, stockSummaryPrintName(today));
  return true;
}

}  // namespace zelk

#include "moc_stock_summary_screen.cpp"
