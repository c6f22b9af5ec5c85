#include "widgets/register_key_figures.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zelk {
namespace {

constexpr int kNarrowCardWidth = 190;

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
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(l);
  }
}

void RegisterFigureCard::set(const QString& caption, const QString& value, const QString& note,
                             const QColor& valueColour, const QColor& captionColour) {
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
  elide();
}

QString RegisterFigureCard::caption() const { return texts_[0]; }
QString RegisterFigureCard::value() const { return texts_[1]; }
QString RegisterFigureCard::note() const { return texts_[2]; }

void RegisterFigureCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  elide();
}

void RegisterFigureCard::elide() {
  QLabel* labels[] = {caption_, value_, note_};
  const int width = std::max(20, contentsRect().width() - 28);
  for (int i = 0; i < 3; ++i) {
    labels[i]->ensurePolished();
    labels[i]->setText(labels[i]->fontMetrics().elidedText(texts_[i], Qt::ElideRight, width));
    labels[i]->setToolTip(labels[i]->text() == texts_[i] ? QString() : texts_[i]);
  }
}

RegisterKeyFigures::RegisterKeyFigures(const QString& prefix, int count, QWidget* parent) : QWidget(parent) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row_ = row;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  for (int i = 0; i < count; ++i) {
    auto* card = new RegisterFigureCard;
    card->setObjectName(prefix + QStringLiteral(":card:") + QString::number(i));
    cards_.push_back(card);
    row->addWidget(card, 1);
  }
  scroll_ = new QScrollArea;
  scroll_->setWidget(content);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  outer->addWidget(scroll_);
  cards_.front()->set(QStringLiteral("X"), QStringLiteral("0"), QStringLiteral("x"), theme::kText, theme::kText);
  content->ensurePolished();
  scroll_->setFixedHeight(content->sizeHint().height() + scroll_->horizontalScrollBar()->sizeHint().height() + 6);
}

void RegisterKeyFigures::setNarrow(bool narrow) {
  narrow_ = narrow;
  row_->setAlignment(narrow ? Qt::AlignLeft : Qt::Alignment());
  scroll_->setHorizontalScrollBarPolicy(narrow ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  for (RegisterFigureCard* card : cards_) {
    if (narrow) card->setFixedWidth(kNarrowCardWidth);
    else {
      card->setMinimumWidth(0);
      card->setMaximumWidth(QWIDGETSIZE_MAX);
    }
  }
}

}  // namespace zelk

#include "moc_register_key_figures.cpp"
