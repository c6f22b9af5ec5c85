#include "widgets/qr_code_view.h"

#include "core/pdf/pdf_layout.h"

#include <QPainter>

namespace zelk {

namespace {
// Scanners need a light margin of a few modules around the symbol.
constexpr double kQuietZoneShare = 0.08;
}  // namespace

QrCodeView::QrCodeView(const QString& text, int side, QWidget* parent) : QWidget(parent), side_(side) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setText(text);
}

QrCodeView::~QrCodeView() = default;

void QrCodeView::setText(const QString& text) {
  text_ = text;
  node_ = text.isEmpty() ? nullptr : std::make_unique<pdf::QrNode>(text, side_, color_);
  update();
}

bool QrCodeView::hasCode() const { return node_ && node_->valid(); }

void QrCodeView::setColor(const QColor& color) {
  color_ = color;
  setText(text_);
}

void QrCodeView::setSide(int side) {
  side_ = side;
  setText(text_);
  updateGeometry();
}

void QrCodeView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double side = std::min(width(), height());
  const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
  painter.fillRect(square, Qt::white);
  if (!hasCode()) return;
  const double margin = side * kQuietZoneShare;
  // The node draws at most its own size, so it gets a fresh one for the space it has.
  pdf::QrNode node(text_, side - 2 * margin, color_);
  node.paint(painter, square.adjusted(margin, margin, -margin, -margin));
}

}  // namespace zelk

#include "moc_qr_code_view.cpp"
