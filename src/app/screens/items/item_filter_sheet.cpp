/*
 * Shows two groups of choice chips, stock state and sort order, on a bottom sheet and hands a
 * choice to the page as soon as it is made. The chips of both groups share one list, where a flag
 * tells which of the two current values a chip is compared with. The constructor must fill that
 * list before it connects the chips and marks the current choices.
 */
#include "screens/items/item_filter_sheet.h"

#include "widgets/chip.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

ItemFilterSheet::ItemFilterSheet(QWidget* window, const QString& stockFilter, const QString& sortKey, Choices choices)
    : BottomSheet(window, 0.6, 640), stock_(stockFilter), sort_(sortKey), choices_(std::move(choices)) {
  setObjectName(QStringLiteral("itemFilters"));
  auto* head = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Filter & Sort Items"));
  title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 17px;"));
  head->addWidget(title, 1);
  auto* reset = new QPushButton(QStringLiteral("Reset All"));
  reset->setObjectName(QStringLiteral("itemFilters:reset"));
  reset->setFlat(true);
  reset->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700; border: none; }").arg(theme::kDanger.name()));
  head->addWidget(reset);
  body()->addLayout(head);

  struct Option {
    const char* label;
    const char* value;
  };
  // Adds a caption and its chips, and records the chips under their group. An empty value is
  // spelled "all" in the object name, as in "itemFilters:stock:all", so that the name never ends
  // in a bare colon.
  auto group = [this](const char* heading, bool sort, std::initializer_list<Option> options) {
    auto* caption = new QLabel(QString::fromLatin1(heading));
    caption->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 11px; letter-spacing: 1px; color: %1; margin-top: 8px;")
                               .arg(theme::kMutedText.name()));
    body()->addWidget(caption);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int n = 0;
    for (const Option& option : options) {
      // Labels are read as UTF-8 because some hold emoji; the values are plain ASCII.
      auto* chip = new Chip(QString::fromUtf8(option.label));
      const QString value = QString::fromLatin1(option.value);
      chip->setObjectName(QStringLiteral("itemFilters:") + (sort ? QStringLiteral("sort:") : QStringLiteral("stock:")) +
                          (value.isEmpty() ? QStringLiteral("all") : value));
      entries_.append({chip, sort, value});
      // Three chips to a row: the fifth, n = 4, lands in row 1, column 1.
      grid->addWidget(chip, n / 3, n % 3, Qt::AlignLeft);
      ++n;
    }
    // The empty fourth column takes the spare width and keeps the chips together on the left.
    grid->setColumnStretch(3, 1);
    body()->addLayout(grid);
  };
  group("STOCK STATUS", false,
        {{"All Stock", ""},
         {"In Stock", "in_stock"},
         {"Low Stock", "low_stock"},
         {"Out of Stock", "out_of_stock"},
         {"💤 Dead Stock (45+ Days)", "dead_stock"},
         {"⏳ Expiring Soon / Expired", "expiring_soon"}});
  group("SORT BY", true,
        {{"Name (A - Z)", "name_asc"}, {"Price (High - Low)", "price_desc"}, {"Stock (High - Low)", "stock_desc"}});
  body()->addStretch(1);
  auto* apply = new QPushButton(QStringLiteral("Apply Filter"));
  apply->setObjectName(QStringLiteral("itemFilters:apply"));
  theme::setRole(apply, "primary");
  apply->setMinimumHeight(40);
  body()->addWidget(apply);

  for (const Entry& entry : entries_)
    connect(entry.chip, &Chip::clicked, this, [this, entry] {
      (entry.sort ? sort_ : stock_) = entry.value;
      // Runs after the new value is stored, so the group's previous chip is cleared and a second
      // tap on the chosen chip leaves it selected.
      mark();
      const auto& run = entry.sort ? choices_.sort : choices_.stock;
      if (run) run(entry.value);
    });
  connect(apply, &QPushButton::clicked, this, &BottomSheet::dismiss);
  connect(reset, &QPushButton::clicked, this, [this] {
    // The callback is the page's own code and may delete this sheet; the guarded pointer is then
    // null and dismiss is skipped.
    QPointer<ItemFilterSheet> self(this);
    if (choices_.resetAll) choices_.resetAll();
    if (self) dismiss();
  });
  mark();
}

// A current value that no chip carries leaves its group with nothing marked.
void ItemFilterSheet::mark() {
  for (const Entry& entry : entries_) entry.chip->setSelected(entry.value == (entry.sort ? sort_ : stock_));
}

}  // namespace zelk

#include "moc_item_filter_sheet.cpp"
