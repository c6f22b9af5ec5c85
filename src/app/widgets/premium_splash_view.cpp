/*
 * Paints an animated start screen and calls back once when its time is up. Each frame is worked
 * out from the injected clock: the repeating timer merely asks for a repaint, and the paint code
 * derives the progress, the status line and the looping pulse from the time since construction. A
 * separate single shot marks the end, which pins the progress at full before the callback runs.
 * The progress runs once, while the loop repeats and does not depend on the duration.
 */
#include "widgets/premium_splash_view.h"

#include "core/utils/asset_path.h"
#include "core/utils/clock.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace zelk {

namespace {
// Both curves take 0 to 0 and 1 to 1 and pass 0.5 at the middle; the sine one paces the badge's
// pulse, the quadratic one the shimmer.
double easeInOutSine(double t) { return -(std::cos(std::numbers::pi * t) - 1) / 2; }
double easeInOutQuad(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }
}  // namespace

void paintIndiaFlag(QPainter& p, const QRectF& area) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double band = area.height() / 3;
  p.setPen(Qt::NoPen);
  p.fillRect(QRectF(area.left(), area.top(), area.width(), band), QColor(0xFF, 0x99, 0x33));
  p.fillRect(QRectF(area.left(), area.top() + band, area.width(), band), Qt::white);
  // The last band takes whatever height is left, so rounding in the thirds leaves no strip
  // uncovered.
  p.fillRect(QRectF(area.left(), area.top() + 2 * band, area.width(), area.height() - 2 * band), QColor(0x13, 0x88, 0x08));
  const QColor navy(0x00, 0x00, 0x80);
  const QPointF centre = area.center();
  const double radius = band * 0.45;
  // The pen widths have floors for small flags: at 21 x 14 the radius is 2.1, so the rim would be
  // 0.29 wide and is drawn at 0.6, and the spokes at 0.4 instead of 0.13.
  p.setPen(QPen(navy, std::max(0.6, radius * 0.14)));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, radius, radius);
  p.setPen(QPen(navy, std::max(0.4, radius * 0.06)));
  for (int spoke = 0; spoke < 24; ++spoke) {
    // 24 spokes stand pi / 12, or 15 degrees, apart.
    const double angle = spoke * std::numbers::pi / 12;
    p.drawLine(centre, centre + QPointF(std::cos(angle), std::sin(angle)) * radius);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(navy);
  p.drawEllipse(centre, radius * 0.2, radius * 0.2);
  p.restore();
}

PremiumSplashView::PremiumSplashView(int durationMs, std::function<void()> onFinished, Clock& clock,
                                     TimerSource& timers, QWidget* parent)
    : QWidget(parent),
      durationMs_(std::max(1, durationMs)),
      onFinished_(std::move(onFinished)),
      clock_(clock),
      startedMs_(clock.steadyMs()),
      logo_(assetPath(QStringLiteral("images/zelkbooks_official_logo.png"))) {
  setObjectName(QStringLiteral("premiumSplashView"));
  // Qt does not clear the background for an opaque widget, so paintEvent must cover the whole
  // rectangle; its first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  frameTimer_ = timers.repeating(16, [this] { tick(); });
  doneTimer_ = timers.singleShot(durationMs_, [this] {
    if (finished_) return;
    // Set before the repaint and the callback, so both find the progress at 1.0.
    finished_ = true;
    update();
    if (onFinished_) onFinished_();
  });
}

PremiumSplashView::~PremiumSplashView() = default;

double PremiumSplashView::easeInOutCubic(double t) {
  // Slow at both ends: 0.25 gives 0.0625, 0.5 gives 0.5 and 0.75 gives 0.9375.
  return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

QString PremiumSplashView::statusFor(double p) {
  // The limits are on the eased progress, not on time: 0.35 is reached after about 44% of the
  // duration and 0.75 after about 60%.
  if (p < 0.35) return QStringLiteral("Initializing secure environment...");
  if (p < 0.75) return QStringLiteral("Loading business records...");
  return QStringLiteral("Starting ZelkBooks...");
}

double PremiumSplashView::elapsedFraction() const {
  // The clock may read slightly short of the duration when the timer fires; the flag decides.
  if (finished_) return 1.0;
  return std::clamp(static_cast<double>(clock_.steadyMs() - startedMs_) / durationMs_, 0.0, 1.0);
}

double PremiumSplashView::progress() const { return std::clamp(easeInOutCubic(elapsedFraction()), 0.0, 1.0); }

QString PremiumSplashView::statusText() const { return statusFor(progress()); }

double PremiumSplashView::loopPhase() const {
  // Runs from 0 up to just below 1 and starts over every kLoopMs.
  return static_cast<double>((clock_.steadyMs() - startedMs_) % kLoopMs) / kLoopMs;
}

void PremiumSplashView::tick() { update(); }

void PremiumSplashView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  p.fillRect(r, QColor("#040E18"));
  QLinearGradient bg(r.topLeft(), r.bottomRight());
  bg.setColorAt(0, QColor("#030A12"));
  bg.setColorAt(0.5, QColor("#0A2540"));
  bg.setColorAt(1, QColor("#07192C"));
  p.fillRect(r, bg);
  // The colour is taken by value, so its alpha can be set to 0 for the outer stop, which fades the
  // glow out without changing its hue. The pen and brush stay changed afterwards.
  auto glow = [&](QPointF centre, double radius, QColor colour) {
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    colour.setAlpha(0);
    g.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
  };
  glow(QPointF(r.right() - 40, r.top() + 20), 260, QColor(0, 132, 209, 70));
  glow(QPointF(r.left() + 30, r.bottom() - 10), 240, QColor(56, 189, 248, 50));

  const double phase = loopPhase();
  // The scale goes from 0.97 to 1.03 over a loop and is 1.0 halfway; the shimmer's position goes
  // from -0.6 to 1.6 track widths.
  const double pulse = 0.97 + 0.06 * easeInOutSine(phase);
  const double shimmer = -0.6 + 2.2 * easeInOutQuad(phase);
  const double cx = r.center().x();
  // Content block centred with the footer at the bottom.
  const double blockTop = r.height() * 0.30;

  // Logo badge.
  const QPointF badgeCentre(cx, blockTop + 50);
  glow(badgeCentre, 80 * pulse, QColor(0, 132, 209, 110));
  p.save();
  // With the origin at the badge's centre, the scaling grows it evenly around that point. The
  // restore below ends this before the texts are placed in widget coordinates.
  p.translate(badgeCentre);
  p.scale(pulse, pulse);
  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.setBrush(QColor(255, 255, 255, 30));
  p.drawRoundedRect(QRectF(-50, -50, 100, 100), 26, 26);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  const QRectF tile(-38, -38, 76, 76);
  p.drawRoundedRect(tile, 18, 18);
  if (!logo_.isNull()) {
    // The picture fills a 60 x 60 square, the 76 px tile less 8 on each side.
    p.drawImage(tile.adjusted(8, 8, -8, -8), logo_);
  } else {
    // A book: two navy pages with a spine.
    p.setBrush(QColor("#0A2540"));
    QPainterPath book;
    book.moveTo(-22, -16);
    book.quadTo(-10, -20, -2, -14);
    book.lineTo(-2, 20);
    book.quadTo(-10, 14, -22, 18);
    book.closeSubpath();
    book.moveTo(22, -16);
    book.quadTo(10, -20, 2, -14);
    book.lineTo(2, 20);
    book.quadTo(10, 14, 22, 18);
    book.closeSubpath();
    p.drawPath(book);
  }
  p.restore();

  // Name and tagline.
  QFont nameFont = font();
  nameFont.setPixelSize(40);
  nameFont.setWeight(QFont::Black);
  p.setFont(nameFont);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, blockTop + 120, r.width(), 52), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("ZelkBooks"));
  QFont tagFont = font();
  tagFont.setPixelSize(16);
  p.setFont(tagFont);
  p.setPen(QColor("#7DD3FC"));
  p.drawText(QRectF(0, blockTop + 172, r.width(), 24), Qt::AlignHCenter | Qt::AlignVCenter,
             QStringLiteral("Accounts Simplified."));

  // Progress bar with its shimmer.
  const double shown = progress();
  const QRectF track(cx - 80, blockTop + 222, 160, 4.5);
  QPainterPath clip;
  clip.addRoundedRect(track, 2.25, 2.25);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 30));
  p.drawPath(clip);
  p.save();
  // Keeps the square-ended fill and the sweep inside the rounded track.
  p.setClipPath(clip);
  // The track is 160 wide, so a progress of 0.25 fills 40 px.
  const QRectF filled(track.left(), track.top(), shown * 160, track.height());
  QLinearGradient fill(filled.topLeft(), filled.topRight());
  fill.setColorAt(0, QColor("#0084D1"));
  fill.setColorAt(0.6, QColor("#38BDF8"));
  fill.setColorAt(1, Qt::white);
  p.fillRect(filled, fill);
  // The 55 px sweep starts 141 px left of the track and ends 211 px right of its left edge, past
  // its 160 px, so it enters and leaves out of sight.
  const double shimmerLeft = track.left() + shimmer * 160 - 45;
  QLinearGradient sweep(QPointF(shimmerLeft, 0), QPointF(shimmerLeft + 55, 0));
  sweep.setColorAt(0, QColor(255, 255, 255, 0));
  sweep.setColorAt(0.5, QColor(255, 255, 255, 166));
  sweep.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillRect(QRectF(shimmerLeft, track.top(), 55, track.height()), sweep);
  p.restore();

  QFont statusFont = font();
  statusFont.setPixelSize(12);
  p.setFont(statusFont);
  p.setPen(QColor(255, 255, 255, 150));
  // Uses the same progress value as the bar, so the words and the fill agree within a frame.
  p.drawText(QRectF(0, blockTop + 238, r.width(), 20), Qt::AlignHCenter | Qt::AlignVCenter, statusFor(shown));

  // Footer.
  QFont footFont = font();
  footFont.setPixelSize(13);
  p.setFont(footFont);
  const QString made = QStringLiteral("Made in India");
  const QSizeF flag(21, 14);
  const double madeWidth = QFontMetricsF(footFont).horizontalAdvance(made);
  // The flag, a gap of 8, the text, and 16 of padding at each end.
  const double pillWidth = flag.width() + 8 + madeWidth + 32;
  const QRectF pill(cx - pillWidth / 2, r.bottom() - 86, pillWidth, 30);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  p.setBrush(QColor(255, 255, 255, 20));
  p.drawRoundedRect(pill, 15, 15);
  const QRectF flagArea(QPointF(pill.left() + 16, pill.center().y() - flag.height() / 2), flag);
  paintIndiaFlag(p, flagArea);
  p.setPen(Qt::white);
  p.drawText(QRectF(flagArea.right() + 8, pill.top(), madeWidth + 2, pill.height()), Qt::AlignLeft | Qt::AlignVCenter,
             made);
  QFont powered = font();
  powered.setPixelSize(10);
  powered.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  powered.setWeight(QFont::DemiBold);
  p.setFont(powered);
  p.setPen(QColor(255, 255, 255, 120));
  const QString poweredText = QStringLiteral("POWERED BY BRENVALE");
  const double textWidth = QFontMetricsF(powered).horizontalAdvance(poweredText);
  // The 16 is the shield's 10 px and a gap of 6, so shield and text are centred as one row.
  const double rowLeft = cx - (textWidth + 16) / 2;
  // A small shield before the text.
  QPainterPath shield;
  const double sy = r.bottom() - 40;
  shield.moveTo(rowLeft + 5, sy - 6);
  shield.lineTo(rowLeft + 10, sy - 4);
  shield.lineTo(rowLeft + 10, sy);
  shield.quadTo(rowLeft + 10, sy + 4, rowLeft + 5, sy + 6);
  shield.quadTo(rowLeft, sy + 4, rowLeft, sy);
  shield.lineTo(rowLeft, sy - 4);
  shield.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 120));
  p.drawPath(shield);
  p.setPen(QColor(255, 255, 255, 120));
  p.drawText(QRectF(rowLeft + 16, sy - 8, textWidth + 4, 16), Qt::AlignVCenter | Qt::AlignLeft, poweredText);
}

}  // namespace zelk

#include "moc_premium_splash_view.cpp"
