/*
 * Shows an invoice picture for a chosen theme under a caption strip. showTheme() builds the
 * picture tree and passes it to the canvas, which measures it at a layout width, scales it to the
 * room it has and reports the matching height to the layout. Separately, each resize picks a
 * one-line or two-line strip by comparing the frame's width with kStripOneLineFrom.
 */
#include "screens/settings/live_invoice_preview.h"

#include "core/pdf/pdf_document.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// Paints the picture's tree at its layout width, scaled into the room it is given and
// anchored at the top centre.
class PictureCanvas : public QWidget {
 public:
  explicit PictureCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("preview:canvas"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the layout would not ask for heightForWidth(), and the canvas height would
    // not follow its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  void setPicture(pdf::NodePtr picture, const QString& theme) {
    picture_ = std::move(picture);
    theme_ = theme;
    // The cached heights depend on both picture and theme, so they must go before updateGeometry()
    // makes the layout ask again. update() is still needed, as a new picture of equal size causes
    // no resize.
    heights_.clear();
    updateGeometry();
    update();
  }

  double scaleFor(int room) const { return InvoicePreviewPicture::scaleFor(room, theme_); }

  bool hasHeightForWidth() const override { return true; }
  // Measures in layout units, then scales to pixels and rounds up so the last row is not cut:
  // 500.4 units at scale 0.5 are 250.2, giving 251. Results are kept per width because layouts ask
  // repeatedly; with no picture the height is 0 and is not cached.
  int heightForWidth(int width) const override {
    if (!picture_) return 0;
    auto found = heights_.find(width);
    if (found != heights_.end()) return found->second;
    const double laid = InvoicePreviewPicture::layoutWidth(width, theme_);
    const int h = static_cast<int>(std::ceil(pdf::measureNode(picture_, laid).height() * scaleFor(width)));
    heights_.emplace(width, h);
    return h;
  }
  QSize sizeHint() const override {
    const int w = static_cast<int>(InvoicePreviewPicture::referenceWidth(theme_));
    return {w, heightForWidth(w)};
  }
  QSize minimumSizeHint() const override { return {120, 0}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // A new width changes the height the layout must give.
    if (heightForWidth(event->size().width()) != event->size().height()) updateGeometry();
  }

  void paintEvent(QPaintEvent*) override {
    if (!picture_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double room = width();
    const double laid = InvoicePreviewPicture::layoutWidth(room, theme_);
    const double s = scaleFor(width());
    const double h = pdf::measureNode(picture_, laid).height();
    // The shift comes before the scaling, so it is in widget pixels: with a room of 400 and 600
    // units at scale 0.5, the picture is 300 wide and starts at 50.
    painter.translate((room - laid * s) / 2, 0);
    painter.scale(s, s);
    picture_->paint(painter, QRectF(0, 0, laid, h));
  }

 private:
  pdf::NodePtr picture_;
  QString theme_;
  mutable std::map<int, int> heights_;
};

}  // namespace

LiveInvoicePreview::LiveInvoicePreview(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("livePreview"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->setSizeConstraint(QLayout::SetNoConstraint);

  strip_ = new QFrame;
  strip_->setObjectName(QStringLiteral("preview:strip"));
  // The colon in the object name is escaped, since a bare one would start a pseudo-state in the
  // style sheet selector.
  strip_->setStyleSheet(QStringLiteral("QFrame#preview\\:strip { background: %1; border: 1px solid %2; border-radius: 6px; }")
                            .arg(theme::kBackground.name(), theme::kBorder.name()));
  stripGrid_ = new QGridLayout(strip_);
  stripGrid_->setContentsMargins(10, 6, 10, 6);
  stripGrid_->setHorizontalSpacing(6);
  stripGrid_->setVerticalSpacing(4);
  eye_ = new QLabel;
  eye_->setPixmap(symbolPixmap(Symbol::search, theme::kInfo, 16, devicePixelRatioF()));
  caption_ = new QLabel;
  caption_->setObjectName(QStringLiteral("preview:caption"));
  caption_->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::kText.name()));
  chip_ = new QLabel;
  chip_->setObjectName(QStringLiteral("preview:theme"));
  chip_->setTextFormat(Qt::PlainText);
  chip_->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: 700; border-radius: 8px; padding: 2px 8px;")
                           .arg(theme::kInfo.name()));
  format_ = new QLabel;
  format_->setObjectName(QStringLiteral("preview:format"));
  format_->setMinimumWidth(40);
  // Ignoring the width hint keeps a long format text from widening the strip; the minimum of 40
  // stops it vanishing.
  format_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  theme::setRole(format_, "muted");
  column->addWidget(strip_);

  canvas_ = new PictureCanvas(this);
  column->addWidget(canvas_);
  column->addStretch(1);
  arrangeStrip(width());
}

void LiveInvoicePreview::showTheme(const QString& theme, const PreviewInputs& inputs) {
  theme_ = theme;
  picture_ = InvoicePreviewPicture::build(theme, inputs, &texts_);
  chip_->setText(theme);
  format_->setText(InvoicePreviewPicture::formatText(theme));
  // The label may be narrower than its text, so the tooltip carries it whole.
  format_->setToolTip(format_->text());
  static_cast<PictureCanvas*>(canvas_)->setPicture(picture_, theme);
}

// Based on the two-line strip and capped just below kStripOneLineFrom, so the one-line arrangement
// cannot stop the frame from shrinking to the width where it switches. An eye of 16 and a chip of
// 90 give 226, unless the cap is lower.
QSize LiveInvoicePreview::minimumSizeHint() const {
  const int twoLine = eye_->sizeHint().width() + chip_->sizeHint().width() + 120;
  return {std::min(twoLine, kStripOneLineFrom - 1), QFrame::minimumSizeHint().height()};
}

double LiveInvoicePreview::scale() const { return static_cast<PictureCanvas*>(canvas_)->scaleFor(canvas_->width()); }

void LiveInvoicePreview::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  arrangeStrip(event->size().width());
}

void LiveInvoicePreview::arrangeStrip(int width) {
  const bool oneLine = width >= kStripOneLineFrom;
  // Skips the work while the arrangement stays the same; the count check lets the constructor's
  // first call through, when the grid is still empty.
  if (oneLine == oneLine_ && stripGrid_->count() > 0) return;
  oneLine_ = oneLine;
  for (QWidget* w : {static_cast<QWidget*>(eye_), static_cast<QWidget*>(caption_), static_cast<QWidget*>(chip_),
                     static_cast<QWidget*>(format_)})
    stripGrid_->removeWidget(w);
  caption_->setText(oneLine ? QStringLiteral("Live Invoice Preview: ") : QStringLiteral("Preview: "));
  stripGrid_->addWidget(eye_, 0, 0);
  stripGrid_->addWidget(caption_, 0, 1);
  stripGrid_->addWidget(chip_, 0, 2);
  if (oneLine) {
    stripGrid_->addWidget(format_, 0, 3);
    format_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stripGrid_->setColumnStretch(3, 1);
  } else {
    stripGrid_->addWidget(format_, 1, 0, 1, 4);
    format_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Column 3 holds no widget of its own in the first row here, but its stretch takes the spare
    // width and keeps eye, caption and chip together at the left.
    stripGrid_->setColumnStretch(3, 1);
  }
}

}  // namespace zelk

#include "moc_live_invoice_preview.cpp"
