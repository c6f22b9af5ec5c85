#include "widgets/key_figure_tile.h"

#include "widgets/elided_label.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

KeyFigureTile::KeyFigureTile(const QString& caption, const QString& value, const QColor& accent, QWidget* parent)
    : QFrame(parent), caption_(new ElidedLabel(caption.toUpper())), value_(new QLabel(value)), note_(new QLabel) {
  theme::setRole(this, "card");
  // The accent runs along the left edge so tiles of one row tell their figures apart.
  setStyleSheet(QStringLiteral("QFrame[role=\"card\"] { border-left: 4px solid %1; }").arg(accent.name()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  // Cut only when the tile has no room for it, and then whole in its tooltip.
  auto* captionLabel = caption_;
  captionLabel->setObjectName(QStringLiteral("keyFigure:caption"));
  theme::setRole(captionLabel, "caption");
  value_->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800; color: %1;").arg(theme::kText.name()));
  theme::setRole(note_, "muted");
  note_->hide();
  layout->addWidget(captionLabel);
  layout->addWidget(value_);
  layout->addWidget(note_);
}

void KeyFigureTile::setValue(const QString& value) { value_->setText(value); }

void KeyFigureTile::setNote(const QString& note) {
  note_->setText(note);
  note_->setVisible(!note.isEmpty());
}

void KeyFigureTile::setValueStyle(const QColor& colour, int pixelSize) {
  value_->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800; color: %2;").arg(pixelSize).arg(colour.name()));
}

QString KeyFigureTile::value() const { return value_->text(); }

int KeyFigureTile::wholeWidth() const {
  // Measured in the fonts the style sheets give, which a tile not yet shown has not taken.
  ensurePolished();
  caption_->ensurePolished();
  // The frame's border (the accent edge) and the layout's margins around the caption.
  const QMargins margins = layout()->contentsMargins();
  const int chrome = width() - contentsRect().width() + margins.left() + margins.right();
  return std::max(sizeHint().width(), caption_->sizeHint().width() + chrome);
}

}  // namespace zelk

#include "moc_key_figure_tile.cpp"
