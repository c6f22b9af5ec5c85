/*
 * Builds a wrapping row of filter controls and reports the user's choices as signals. Updates from
 * the page go through setPeriods and setPickerEntries, which block the combo box's signals and
 * refill it only when the entries differ, so showing the state cannot come back as a new choice.
 * The bar stores no chosen filter beyond what its widgets show.
 */
#include "widgets/register_filter_bar.h"

#include "widgets/flow_layout.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace zelk {
namespace {

constexpr int kPickerMaxWidth = 220;

}  // namespace

RegisterFilterBar::RegisterFilterBar(const QString& prefix, QWidget* parent) : QWidget(parent), prefix_(prefix) {
  row_ = new FlowLayout(8, this);
  auto* caption = new QLabel(QStringLiteral("Filter by :"));
  theme::setRole(caption, "muted");
  row_->addWidget(caption);
  period_ = new QComboBox;
  period_->setObjectName(prefix_ + QStringLiteral(":period"));
  period_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // activated fires for a user's choice and not for setCurrentText(), and also when the entry
  // already shown is picked again.
  connect(period_, &QComboBox::activated, this, [this] { emit periodChosen(period_->currentText()); });
  row_->addWidget(period_);
  chip_ = new QPushButton(symbolIcon(Symbol::calendar, theme::kPrimary, 16), QString());
  chip_->setObjectName(prefix_ + QStringLiteral(":dateChip"));
  theme::setRole(chip_, "outline");
  connect(chip_, &QPushButton::clicked, this, &RegisterFilterBar::chipClicked);
  row_->addWidget(chip_);
}

void RegisterFilterBar::setPeriods(const QStringList& periods, const QString& current) {
  const QSignalBlocker blocker(period_);
  QStringList shown;
  for (int i = 0; i < period_->count(); ++i) shown << period_->itemText(i);
  if (shown != periods) {
    period_->clear();
    period_->addItems(periods);
  }
  // A text that is not among the entries leaves the selection alone; after a refill that is the
  // first entry.
  period_->setCurrentText(current);
}

void RegisterFilterBar::setChipText(const QString& text) { chip_->setText(text); }

void RegisterFilterBar::addControl(QWidget* control, bool first) {
  // After the caption, or at the end.
  row_->insertWidget(first ? 1 : row_->count(), control);
}

// Connects nothing: the caller listens to the returned picker itself.
QComboBox* RegisterFilterBar::addPicker(const QString& name, const std::vector<std::pair<QString, QVariant>>& entries) {
  auto* picker = new QComboBox;
  picker->setObjectName(prefix_ + ':' + name);
  picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // A long company or godown name is cut in the picker (its list shows it whole) rather than
  // pushing the row wider than the page.
  picker->setMaximumWidth(kPickerMaxWidth);
  setPickerEntries(picker, entries, QVariant());
  row_->addWidget(picker);
  return picker;
}

QVariant RegisterFilterBar::setPickerEntries(QComboBox* picker, const std::vector<std::pair<QString, QVariant>>& entries,
                                             const QVariant& held) {
  const QSignalBlocker blocker(picker);
  // Text and value are compared position by position, so the same entries in a new order count as
  // a change.
  bool same = picker->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < picker->count(); ++i)
    same = picker->itemText(i) == entries[static_cast<size_t>(i)].first &&
           picker->itemData(i) == entries[static_cast<size_t>(i)].second;
  if (!same) {
    picker->clear();
    for (const auto& [text, value] : entries) picker->addItem(text, value);
  }
  // With the values 1, 3, 7 and 7 held, index 2 is shown. If 7 is gone, findData gives -1 and the
  // first entry is shown, so the caller must take over the returned value as its filter. An empty
  // list returns an invalid QVariant.
  const int at = held.isValid() ? picker->findData(held) : -1;
  picker->setCurrentIndex(at >= 0 ? at : 0);
  return picker->currentData();
}

}  // namespace zelk

#include "moc_register_filter_bar.cpp"
