/*
 * Shows key figures as cards, side by side or, when narrow, in two columns. A card keeps its full
 * texts in texts_ while the labels hold only what fits, so elide() can cut afresh from the whole
 * text after each set() or resize. RegisterKeyFigures makes its cards once and only moves them
 * between grid cells when the width mode changes.
 */
#include "widgets/register_key_figures.h"

#include "widgets/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zelk {
namespace {

constexpr int kNarrowColumns = 2;

}  // namespace

RegisterFigureCard::RegisterFigureCard(QWidget* parent) : QFrame(parent) {
  theme::setRole(this, "card");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(2);
  caption_ = new QLabel;
  caption_->setObjectName(QStringLiteral("caption"));
  value_ = new QLabel;
  value_->setObjectName(QStringLiteral("value"));
  note_ = new QLabel;
  note_->setObjectName(QStringLiteral("note"));
  for (QLabel* l : {caption_, value_, note_}) {
    // With the width ignored, a long text cannot widen the card, and cutting it does not alter the
    // layout that decided the cut.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(l);
  }
}

void RegisterFigureCard::set(const QString& caption, const QString& value, const QString& note,
                             const QColor& valueColour, const QColor& captionColour) {
  // Repeated calls with equal values skip the costly restyling.
  if (texts_[0] == caption && texts_[1] == value && texts_[2] == note && colours_[0] == valueColour &&
      colours_[1] == captionColour)
    return;
  texts_[0] = caption;
  texts_[1] = value;
  texts_[2] = note;
  colours_[0] = valueColour;
  colours_[1] = captionColour;
  caption_->setStyleSheet(
      QStringLiteral("color: %1; font-size: 11px; font-weight: 800; letter-spacing: 0.5px;").arg(captionColour.name()));
  value_->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 800;").arg(valueColour.name()));
  note_->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name()));
  // After the style sheets, since font size and weight decide how much text fits.
  elide();
}

// These answer the full texts, even where the label shows a shortened one.
QString RegisterFigureCard::caption() const { return texts_[0]; }
QString RegisterFigureCard::value() const { return texts_[1]; }
QString RegisterFigureCard::note() const { return texts_[2]; }

void RegisterFigureCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  elide();
}

void RegisterFigureCard::elide() {
  QLabel* labels[] = {caption_, value_, note_};
  // 28 is the left and right margin of 14 each: a contents width of 200 leaves 172 for text. The
  // floor of 20 covers a card too small to leave any room.
  const int width = std::max(20, contentsRect().width() - 28);
  for (int i = 0; i < 3; ++i) {
    // Applies the style sheet's font first; otherwise the metrics could be those of the default
    // font.
    labels[i]->ensurePolished();
    labels[i]->setText(labels[i]->fontMetrics().elidedText(texts_[i], Qt::ElideRight, width));
    // Only a shortened text gets a tooltip, and an old one is cleared once the text fits.
    labels[i]->setToolTip(labels[i]->text() == texts_[i] ? QString() : texts_[i]);
  }
}

RegisterKeyFigures::RegisterKeyFigures(const QString& prefix, int count, QWidget* parent) : QWidget(parent) {
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(12);
  for (int i = 0; i < count; ++i) {
    auto* card = new RegisterFigureCard;
    card->setObjectName(prefix + QStringLiteral(":card:") + QString::number(i));
    cards_.push_back(card);
  }
  place();
}

void RegisterKeyFigures::setNarrow(bool narrow) {
  if (narrow == narrow_) return;
  narrow_ = narrow;
  place();
}

// Adding a card that is already in the grid moves it. With four cards in narrow mode, card 3 goes
// to row 1, column 1. Without cards neither loop runs, so the zero column count is not divided by.
void RegisterKeyFigures::place() {
  const int columns = narrow_ ? kNarrowColumns : static_cast<int>(cards_.size());
  for (int i = 0; i < static_cast<int>(cards_.size()); ++i) grid_->addWidget(cards_[static_cast<size_t>(i)], i / columns, i % columns);
  // Columns left over from the wide layout go back to stretch 0, or they would still claim width
  // while empty.
  for (int c = 0; c < static_cast<int>(cards_.size()); ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
}

}  // namespace zelk

#include "moc_register_key_figures.cpp"
