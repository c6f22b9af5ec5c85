/*
 * Builds three groups of choice chips in a scrolling column, with a reset button above and a
 * closing button below. The constructor records each chip in `entries_` with its group number and
 * value. A click goes through choose(), which updates `current_`, tells the page by the matching
 * callback and has mark() redraw the selection from `current_`. The page therefore already has the
 * choice before the sheet closes.
 */
#include "screens/reports/stock_filters_sheet.h"

#include "widgets/chip.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Also serves as the index of the empty column that follows the chips in each grid.
constexpr int kChipsPerRow = 3;

QLabel* groupTitle(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 11px; letter-spacing: 1px; color: %1; margin-top: 8px;")
                           .arg(theme::kMutedText.name()));
  return label;
}

}  // namespace

// `current` is copied and from then on follows the clicks made here; a change made elsewhere while
// the sheet is open does not reach it.
StockFiltersSheet::StockFiltersSheet(QWidget* window, const std::vector<QString>& categories, const StockSummaryQuery& current,
                                     Choices choices)
    : BottomSheet(window, 0.75, 640), current_(current), choices_(std::move(choices)) {
  setObjectName(QStringLiteral("stockFilters"));
  auto* head = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Stock Filters"));
  title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 17px;"));
  head->addWidget(title, 1);
  auto* reset = new QPushButton(QStringLiteral("Reset All"));
  reset->setObjectName(QStringLiteral("stockFilters:reset"));
  reset->setFlat(true);
  reset->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700; border: none; }").arg(theme::kDanger.name()));
  head->addWidget(reset);
  body()->addLayout(head);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  // `index` ends up in Entry::group, on which choose() and mark() branch, so it must agree with
  // the kind of value passed. The lambda captures locals by reference and may only run inside the
  // constructor.
  auto group = [&](const QString& heading, int index, const std::vector<std::pair<QString, std::optional<QString>>>& options,
                   const QString& prefix) {
    column->addWidget(groupTitle(heading));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int n = 0;
    for (const auto& [label, value] : options) {
      auto* chip = new Chip(label);
      chip->setObjectName(prefix + value.value_or(QStringLiteral("all")));
      entries_.append({chip, index, value});
      // Fills the grid row by row: the fifth chip has n = 4 and lands in row 1, column 1.
      grid->addWidget(chip, n / kChipsPerRow, n % kChipsPerRow, Qt::AlignLeft);
      ++n;
    }
    // The chipless column takes the spare width, which keeps the chips packed to the left.
    grid->setColumnStretch(kChipsPerRow, 1);
    column->addLayout(grid);
  };
  // "All Categories" carries no value instead of a text, so it stays distinct from whatever names
  // the list holds.
  std::vector<std::pair<QString, std::optional<QString>>> categoryOptions{{QStringLiteral("All Categories"), std::nullopt}};
  for (const QString& name : categories) categoryOptions.emplace_back(name, name);
  group(QStringLiteral("ITEM CATEGORY"), 0, categoryOptions, QStringLiteral("stockFilters:category:"));
  // The stock and sort chips always carry a value; "all" is the filter's own value.
  group(QStringLiteral("STOCK QUANTITY"), 1,
        {{QStringLiteral("All Stock"), QStringLiteral("all")},
         {QStringLiteral("In Stock"), QStringLiteral("in_stock")},
         {QStringLiteral("Low Stock"), QStringLiteral("low_stock")},
         {QStringLiteral("Out of Stock"), QStringLiteral("out_of_stock")}},
        QStringLiteral("stockFilters:stock:"));
  // mark() compares these strings exactly with `current_.sort`, and the callback receives them
  // unchanged: a spelling that differs from the query's leaves the chip unmarked.
  group(QStringLiteral("SORT BY"), 2,
        {{QStringLiteral("Name (A - Z)"), QStringLiteral("name_asc")},
         {QStringLiteral("Stock (High - Low)"), QStringLiteral("stock_desc")},
         {QStringLiteral("Value (High - Low)"), QStringLiteral("value_desc")}},
        QStringLiteral("stockFilters:sort:"));
  column->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  body()->addWidget(scroll, 1);

  auto* apply = new QPushButton(QStringLiteral("Apply Filter"));
  apply->setObjectName(QStringLiteral("stockFilters:apply"));
  theme::setRole(apply, "primary");
  apply->setMinimumHeight(40);
  body()->addWidget(apply);

  // Runs after the groups are built, so `entries_` is complete. Each handler holds its own copy of
  // the entry, not a reference to the loop variable.
  for (const Entry& entry : entries_)
    connect(entry.chip, &Chip::clicked, this, [this, entry] { choose(entry); });
  connect(apply, &QPushButton::clicked, this, &BottomSheet::dismiss);
  connect(reset, &QPushButton::clicked, this, [this] {
    // The callback runs the page's code, which may destroy this sheet; the guarded pointer then
    // turns null and dismiss() is skipped.
    QPointer<StockFiltersSheet> self(this);
    if (choices_.resetAll) choices_.resetAll();
    if (self) dismiss();
  });
  // Shows the selection the sheet was opened with, before any click.
  mark();
}

// `current_` is set before mark() reads it. A missing callback is skipped but the mark still
// moves, and a click on the chip already selected sends the same choice again.
void StockFiltersSheet::choose(const Entry& entry) {
  if (entry.group == 0) {
    current_.category = entry.value;
    if (choices_.category) choices_.category(entry.value);
  } else if (entry.group == 1) {
    current_.stockFilter = *entry.value;
    if (choices_.stock) choices_.stock(*entry.value);
  } else {
    current_.sort = *entry.value;
    if (choices_.sort) choices_.sort(*entry.value);
  }
  mark();
}

// Recomputes each chip from `current_`, so the chip chosen before loses its mark without being
// remembered. With no category set, the empty value equals that of "All Categories"; a category
// not among the chips leaves that group unmarked.
void StockFiltersSheet::mark() {
  for (const Entry& entry : entries_) {
    bool selected = false;
    // Only the chip whose name equals the filter exactly is marked, whatever the list keeps.
    if (entry.group == 0) selected = entry.value == current_.category;
    else if (entry.group == 1) selected = *entry.value == current_.stockFilter;
    else selected = *entry.value == current_.sort;
    entry.chip->setSelected(selected);
  }
}

}  // namespace zelk

#include "moc_stock_filters_sheet.cpp"
