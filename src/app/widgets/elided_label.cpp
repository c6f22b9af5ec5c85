#include "widgets/elided_label.h"

#include "widgets/plain_label.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyleOptionButton>

namespace zelk {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  // Names show as typed: a party called "<b>Ravi</b>" is not rich text, and only plain text
  // is measured right.
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setMinimumWidth(24);
  setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
  if (toolTip() == full_) setToolTip(QString());
  full_ = text;
  elide();
  updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
  QSize hint = QLabel::sizeHint();
  hint.setWidth(hint.width() - fontMetrics().horizontalAdvance(text()) + fontMetrics().horizontalAdvance(full_));
  return hint;
}

QSize ElidedLabel::minimumSizeHint() const { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // A style sheet's font arrives after the text was first cut.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) elide();
}

void ElidedLabel::showEvent(QShowEvent* event) {
  QLabel::showEvent(event);
  elide();
}

void ElidedLabel::elide() {
  // Until it is laid out and shown the label has no width of its own to cut to.
  const int room = std::max(contentsRect().width() - 2 * std::max(margin(), 0), minimumWidth());
  const QString shown = isVisible() ? fontMetrics().elidedText(full_, Qt::ElideRight, room) : full_;
  if (shown != text()) setText(shown);
  // The whole text as the tip only while it is cut; a tip of the caller's own stays.
  if (toolTip().isEmpty() || toolTip() == full_) setToolTip(shown == full_ ? QString() : full_);
}

namespace {

class ButtonTextElider : public QObject {
 public:
  static constexpr const char* kName = "buttonTextElider";
  static constexpr int kSecondLineMargin = 3;

  ButtonTextElider(QAbstractButton* button, const QString& text, int lines)
      : QObject(button), button_(button), full_(text), lines_(lines) {
    setObjectName(QString::fromLatin1(kName));
    button->installEventFilter(this);
    button->setMinimumWidth(40);
    QSizePolicy policy = button->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    button->setSizePolicy(policy);
    elide();
  }

  const QString& fullText() const { return full_; }

  void setFullText(const QString& text, int lines) {
    if (text == full_ && lines == lines_) return;
    if (button_->toolTip() == full_) button_->setToolTip(QString());
    full_ = text;
    lines_ = lines;
    elide();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == button_ && (type == QEvent::Resize || type == QEvent::Show || type == QEvent::FontChange ||
                               type == QEvent::StyleChange))
      elide();
    return false;
  }

 private:
  // The width the text may take: the button's contents box (after its style's padding and
  // border), less the icon and whatever child sits over its right-hand part.
  int room() const {
    QRect box = button_->contentsRect();
    if (auto* push = qobject_cast<QPushButton*>(button_)) {
      QStyleOptionButton option;
      option.initFrom(push);
      option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
      box = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    }
    // Children laid out on the button sit at its right end; their sizes are known before the
    // layout has placed them.
    int covered = 0;
    if (QLayout* row = button_->layout()) {
      for (int i = 0; i < row->count(); ++i)
        if (QWidget* child = row->itemAt(i)->widget(); child && !child->isHidden())
          covered += child->sizeHint().width() + std::max(row->spacing(), 0);
      if (covered > 0) covered += row->contentsMargins().right();
    }
    const int right = std::min(box.right(), button_->width() - 1 - covered - 4);
    int width = right - box.left();
    if (!button_->icon().isNull()) width -= button_->iconSize().width() + 4;
    return std::max(width, 0);
  }

  // The text in at most `lines_` lines of `width`: broken at the last blank that lets the first
  // line fit, the last line cut with an ellipsis.
  QString fitted(int width) const {
    const QFontMetrics metrics = button_->fontMetrics();
    // Where a second line is there, a text that only just fits one takes it: the style cuts
    // such a text on its own, with an ellipsis and no tip.
    const int oneLine = lines_ < 2 ? width : width - kSecondLineMargin;
    if (lines_ < 2 || metrics.horizontalAdvance(full_) <= oneLine) return metrics.elidedText(full_, Qt::ElideRight, width);
    qsizetype indent = 0;
    while (indent < full_.size() && full_[indent] == QLatin1Char(' ')) ++indent;
    for (qsizetype blank = full_.lastIndexOf(QLatin1Char(' ')); blank > indent; blank = full_.lastIndexOf(QLatin1Char(' '), blank - 1)) {
      const QString first = full_.left(blank);
      if (metrics.horizontalAdvance(first) > width) continue;
      const QString rest = full_.left(indent) + full_.mid(blank + 1);
      return first + QLatin1Char('\n') + metrics.elidedText(rest, Qt::ElideRight, width);
    }
    return metrics.elidedText(full_, Qt::ElideRight, width);
  }

  void elide() {
    // Until it is laid out and shown the button has no width of its own to cut to.
    const QString shown = button_->isVisible() ? fitted(room()) : full_;
    const QString escaped = literalAmpersands(shown);
    if (button_->text() != escaped) button_->setText(escaped);
    // The whole text as the tip only while it is cut; a tip of the caller's own stays.
    const QString tip = shown.simplified() == full_.simplified() ? QString() : full_;
    if (button_->toolTip().isEmpty() || button_->toolTip() == full_) button_->setToolTip(tip);
  }

  QAbstractButton* button_;
  QString full_;
  int lines_;
};

}  // namespace

void keepButtonTextElided(QAbstractButton* button, const QString& text, int lines) {
  // The elider is found by its name: it carries no meta-object of its own to cast by.
  if (QObject* kept = button->findChild<QObject*>(QString::fromLatin1(ButtonTextElider::kName), Qt::FindDirectChildrenOnly))
    static_cast<ButtonTextElider*>(kept)->setFullText(text, lines);
  else
    new ButtonTextElider(button, text, lines);
}

QString buttonFullText(const QAbstractButton* button) {
  if (const QObject* kept = button->findChild<QObject*>(QString::fromLatin1(ButtonTextElider::kName), Qt::FindDirectChildrenOnly))
    return static_cast<const ButtonTextElider*>(kept)->fullText();
  return button->text().replace(QLatin1String("&&"), QLatin1String("&"));
}

}  // namespace zelk

#include "moc_elided_label.cpp"
