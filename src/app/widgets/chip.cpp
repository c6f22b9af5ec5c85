/*
 * Provides a clickable label and a row that keeps one of them selected. A chip only reports its
 * click; the row answers with setSelectedIndex, which restyles its chips and then emits
 * selectionChanged.
 */
#include "widgets/chip.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace zelk {

Chip::Chip(const QString& text, QWidget* parent) : QFrame(parent), label_(new QLabel(text)) {
  theme::setRole(this, "chip");
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 5, 12, 5);
  layout->addWidget(label_);
}

QString Chip::text() const { return label_->text(); }

void Chip::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  setProperty("selected", selected ? "true" : "false");
  // A style sheet is not evaluated again when a dynamic property changes, so the chip and its
  // label are polished anew.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(label_)}) {
    style()->unpolish(w);
    style()->polish(w);
  }
}

void Chip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QFrame::mouseReleaseEvent(event);
}

ChipRow::ChipRow(const QStringList& texts, int selected, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(theme::kSpacing);
  for (int i = 0; i < texts.size(); ++i) {
    auto* chip = new Chip(texts[i]);
    connect(chip, &Chip::clicked, this, [this, i] { setSelectedIndex(i); });
    chips_.append(chip);
    layout->addWidget(chip);
  }
  layout->addStretch(1);
  // Runs while selected_ is still -1, so index 0 counts as a change and its chip gets marked.
  setSelectedIndex(selected);
}

// An index out of range or already selected is dropped without a signal. Calls from code emit
// selectionChanged just as clicks do, and selectedIndex() already gives the new index by then.
void ChipRow::setSelectedIndex(int index) {
  if (index < 0 || index >= chips_.size() || index == selected_) return;
  selected_ = index;
  for (int i = 0; i < chips_.size(); ++i) chips_[i]->setSelected(i == index);
  emit selectionChanged(index);
}

}  // namespace zelk

#include "moc_chip.cpp"
