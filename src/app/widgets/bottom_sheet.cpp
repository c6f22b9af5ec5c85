/*
 * Covers its parent window with a dimmed layer and sets a panel against the bottom edge. open()
 * and each resize of the window go through layoutPanel(), which asks the virtual contentHeight()
 * how much height is needed. Escape and a press outside the panel both end in dismiss().
 */
#include "widgets/bottom_sheet.h"

#include "widgets/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zelk {

BottomSheet::BottomSheet(QWidget* window, double heightFraction, int maxWidth)
    : QWidget(window), heightFraction_(std::clamp(heightFraction, 0.1, 1.0)), maxWidth_(maxWidth), panel_(new QFrame(this)) {
  setObjectName(QStringLiteral("bottomSheet"));
  setFocusPolicy(Qt::StrongFocus);
  panel_->setObjectName(QStringLiteral("bottomSheetPanel"));
  panel_->setStyleSheet(QStringLiteral("QFrame#bottomSheetPanel { background: white; border-top-left-radius: 20px;"
                                       " border-top-right-radius: 20px; }"));
  body_ = new QVBoxLayout(panel_);
  body_->setContentsMargins(20, 10, 20, 12);
  auto* handle = new QFrame;
  handle->setFixedSize(44, 5);
  handle->setStyleSheet(QStringLiteral("background: #CBD5E1; border-radius: 2px;"));
  body_->addWidget(handle, 0, Qt::AlignHCenter);
  // The sheet is no part of the window's layout, so watching the window's resize events is what
  // keeps it covering the whole window.
  window->installEventFilter(this);
}

void BottomSheet::open() {
  layoutPanel();
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
}

void BottomSheet::setHeightFraction(double fraction) {
  heightFraction_ = std::clamp(fraction, 0.1, 1.0);
  if (isVisible()) layoutPanel();
}

void BottomSheet::dismiss() {
  // Deletion waits for the event loop, so a second call can still arrive, even from a closed()
  // handler; the flag keeps closed() to one emission.
  if (closing_) return;
  closing_ = true;
  hide();
  emit closed();
  deleteLater();
}

void BottomSheet::layoutPanel() {
  QWidget* window = parentWidget();
  if (!window) return;
  setGeometry(window->rect());
  const int w = std::min(width(), maxWidth_);
  const int share = static_cast<int>(height() * heightFraction_);
  const int wanted = contentHeight(w);
  // With a height of 800 and a fraction of 0.5 the share is 400: a wanted 300 gives 300, a wanted
  // 600 gives 400, and 0 gives 400.
  const int h = wanted > 0 ? std::min(wanted, share) : share;
  panel_->setGeometry((width() - w) / 2, height() - h, w, h);
}

int BottomSheet::contentHeight(int) const { return 0; }

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) layoutPanel();
  return QWidget::eventFilter(watched, event);
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  QWidget::keyPressEvent(event);
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
  // Presses that the panel's own widgets leave unhandled travel up to here too, so the position
  // decides.
  if (!panel_->geometry().contains(event->position().toPoint())) dismiss();
}

void BottomSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(15, 23, 42, 110));
}

}  // namespace zelk

#include "moc_bottom_sheet.cpp"
