/*
 * Shows a grid of unit tiles and keeps the item count on each one current. The constructor builds
 * the tiles once and stores their count labels in counts_, in the order of the standard units.
 * refreshNow writes new counts into those labels by position, and state changes reach it through a
 * zero-delay timer.
 */
#include "screens/items/units_view.h"

#include "core/utils/clock.h"
#include "providers/app_provider.h"
#include "screens/items/category_overview.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zelk {

UnitsView::UnitsView(AppProvider& state, TimerSource& timers, QWidget* parent)
    : QWidget(parent), state_(state), timers_(timers) {
  setObjectName(QStringLiteral("items:units"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(20, 16, 20, 16);
  root->setSpacing(6);
  auto* title = new QLabel(QStringLiteral("Units of Measurement"));
  title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
  root->addWidget(title);
  auto* line = new QLabel(QStringLiteral("Standard units configured for items and billing"));
  theme::setRole(line, "muted");
  root->addWidget(line);
  root->addSpacing(8);
  // Twelve fixed units: a bounded grid of tiles.
  auto* grid = new QGridLayout;
  grid->setSpacing(12);
  const QStringList& units = category_overview::standardUnits();
  for (int i = 0; i < units.size(); ++i) {
    auto* tile = new QFrame;
    tile->setObjectName(QStringLiteral("items:unit:") + units[i]);
    theme::setRole(tile, "card");
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(14, 10, 14, 10);
    auto* name = new QLabel(units[i]);
    name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 800; color: %1;").arg(theme::kPrimary.name()));
    auto* count = new QLabel;
    theme::setRole(count, "muted");
    column->addWidget(name);
    column->addWidget(count);
    counts_ << count;
    // Four tiles fill a row, so i = 5 lands in row 1, column 1.
    grid->addWidget(tile, i / 4, i % 4);
  }
  root->addLayout(grid);
  root->addStretch(1);
  connect(&state_, &AppProvider::changed, this, [this] {
    if (!state_.lastChange().touches(StateChange::items | StateChange::companies)) return;
    // A burst of notices ends in one refresh: while a timer waits, later notices add nothing,
    // because refreshNow reads the state only when it runs.
    if (pending_ && pending_->isActive()) return;
    QPointer<UnitsView> self(this);
    pending_ = timers_.singleShot(0, [self] {
      if (self) self->refreshNow();
    });
  });
  refreshNow();
}

// Defined here because the header only forward-declares TimerHandle, and unique_ptr needs the full
// type to delete it.
UnitsView::~UnitsView() = default;

void UnitsView::refreshNow() {
  // A direct call makes a waiting refresh redundant, so that one is dropped.
  if (pending_) pending_->cancel();
  const auto counts = category_overview::unitCounts(state_.items());
  for (int i = 0; i < counts_.size() && i < int(counts.size()); ++i)
    counts_[i]->setText(QStringLiteral("%1 items").arg(counts[i].items));
}

QStringList UnitsView::countTexts() const {
  QStringList texts;
  for (const QLabel* label : counts_) texts << label->text();
  return texts;
}

}  // namespace zelk

#include "moc_units_view.cpp"
