/*
 * Builds the small styled widgets from which the sample cards and badges are put together. Each
 * function returns a new widget without a parent, so the caller must place it in a layout or give
 * it a parent, or it is never freed. Larger pieces are made of smaller ones: metric fills a tile
 * with icon and text, and lineRow and smallBadge reuse text. Colours go into style sheets as plain
 * names, without their alpha part.
 */
#include "screens/auth/welcome_parts.h"

#include "core/utils/asset_path.h"
#include "widgets/premium_splash_view.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zelk::welcome_parts {

// Callers cast the card's layout() to QVBoxLayout and add their rows to it, so that type must
// stay. The selector uses the object name to keep the border off the labels inside, which are
// QFrames too.
QFrame* mockCard() {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("mockCard"));
  card->setStyleSheet(QStringLiteral("QFrame#mockCard { background: white; border: 1px solid %1; border-radius: 16px; }")
                          .arg(theme::kBorder.name()));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(14, 14, 14, 14);
  layout->setSpacing(8);
  return card;
}

// Has the same agreement with its callers as mockCard: layout() is a QVBoxLayout. The accent is
// used at a strength of 0.08, so text in the full accent colour stays readable on it.
QFrame* tile(const QColor& accent) {
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("mockTile"));
  frame->setStyleSheet(QStringLiteral("QFrame#mockTile { background: %1; border-radius: 10px; }").arg(theme::tint(accent, 0.08).name()));
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(4);
  return frame;
}

// Style is set on the label itself, with a clear background so that the colour of the tile or
// bubble beneath shows through.
QLabel* text(const QString& value, int pixelSize, const QColor& color, int weight) {
  auto* label = new QLabel(value);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                           .arg(color.name())
                           .arg(pixelSize)
                           .arg(weight));
  return label;
}

// One accent serves twice: at full strength for the letters and at 0.16 for the ground, which is
// darker than the 0.08 of a tile, so a pill stands out on a tile of the same accent.
QLabel* pill(const QString& value, const QColor& accent) {
  auto* label = new QLabel(value);
  label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 7px; font-size: 10px;"
                                      " font-weight: 700;")
                           .arg(accent.name(), theme::tint(accent, 0.16).name()));
  return label;
}

QLabel* outlinedChip(const QString& value) {
  auto* label = new QLabel(value);
  label->setStyleSheet(QStringLiteral("color: %1; background: white; border: 1px solid %2; border-radius: 7px; padding: 1px 5px;"
                                      " font-size: 10px; font-weight: 600;")
                           .arg(theme::kText.name(), theme::kBorder.name()));
  return label;
}

// The fixed size keeps a layout from stretching the bar, so its height can stand for a value.
QWidget* miniBar(const QColor& color, int height) {
  auto* bar = new QFrame;
  bar->setFixedSize(5, height);
  bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(color.name()));
  return bar;
}

// Fills a tile from top to bottom with icon and label, value, and a caption in the accent colour.
// The label takes the spare width, which keeps the icon at the left edge.
QFrame* metric(const QString& label, const QString& value, const QString& caption, Symbol symbol, const QColor& accent) {
  auto* frame = tile(accent);
  auto* layout = static_cast<QVBoxLayout*>(frame->layout());
  auto* top = new QHBoxLayout;
  top->addWidget(icon(symbol, accent, 16));
  top->addWidget(text(label, 11, theme::kMutedText, 700), 1);
  layout->addLayout(top);
  layout->addWidget(text(value, 15, theme::kText, 800));
  layout->addWidget(text(caption, 10, accent, 600));
  return frame;
}

// The left text takes the spare width, so the right texts of rows placed under each other end at
// the same edge.
QWidget* lineRow(const QString& left, const QString& right) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text(left, 11, theme::kText, 600), 1);
  layout->addWidget(text(right, 11, theme::kMutedText));
  return row;
}

QFrame* divider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  return line;
}

// A label instead of a button, so it takes no focus and no clicks. The border has the accent
// colour in both forms, which keeps filled and outlined ones the same size when they stand side by
// side.
QLabel* fakeButton(const QString& value, const QColor& color, bool filled) {
  auto* label = new QLabel(value);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 8px; padding: 6px;"
                                      " font-size: 11px; font-weight: 700;")
                           .arg(filled ? QStringLiteral("white") : color.name(), filled ? color.name() : QStringLiteral("white"),
                                color.name()));
  return label;
}

QLabel* icon(Symbol symbol, const QColor& color, int size) {
  auto* label = new QLabel;
  label->setFixedSize(size, size);
  label->setPixmap(symbolPixmap(symbol, color, size, 2.0));
  // Fits the pixmap to the fixed box whatever its pixel dimensions are, so one drawn at a higher
  // resolution still shows at the requested size.
  label->setScaledContents(true);
  label->setStyleSheet(QStringLiteral("background: transparent;"));
  return label;
}

// onDark matters only when the logo file cannot be loaded: the symbol is then drawn in the accent
// colour on white for dark surroundings, or in white on the primary colour for light ones.
QLabel* logoTile(bool onDark) {
  auto* tileLabel = new QLabel;
  tileLabel->setObjectName(QStringLiteral("brandLogo"));
  tileLabel->setFixedSize(44, 44);
  tileLabel->setAlignment(Qt::AlignCenter);
  const QPixmap logo(assetPath(QStringLiteral("images/zelkbooks_official_logo.png")));
  if (!logo.isNull()) {
    // Fits the logo into 34 by 34 with its proportions kept, so one twice as wide as high becomes
    // 34 by 17, centred in the 44-pixel tile.
    tileLabel->setPixmap(logo.scaled(34, 34, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    tileLabel->setStyleSheet(QStringLiteral("background: white; border-radius: 10px;"));
  } else if (onDark) {
    tileLabel->setPixmap(symbolPixmap(Symbol::document, theme::kAccent, 26, 2.0));
    tileLabel->setStyleSheet(QStringLiteral("background: white; border-radius: 10px;"));
  } else {
    tileLabel->setPixmap(symbolPixmap(Symbol::document, Qt::white, 26, 2.0));
    tileLabel->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(theme::kPrimary.name()));
  }
  return tileLabel;
}

QWidget* smallBadge(Symbol symbol, const QString& value) {
  auto* badge = new QFrame;
  badge->setObjectName(QStringLiteral("smallBadge"));
  badge->setStyleSheet(QStringLiteral("QFrame#smallBadge { background: %1; border-radius: 10px; }").arg(theme::kBackground.name()));
  auto* layout = new QHBoxLayout(badge);
  layout->setContentsMargins(8, 3, 8, 3);
  layout->setSpacing(4);
  layout->addWidget(icon(symbol, theme::kMutedText, 13));
  layout->addWidget(text(value, 10, theme::kMutedText, 600));
  return badge;
}

// Draws at twice the size and then marks the pixmap as double density: a height of 20 gives a
// width of 30 and a pixmap of 60 by 40 that shows as 30 by 20. The width is a whole-number
// division, so a height of 15 gives 22.
QLabel* indiaFlag(int height) {
  const int width = height * 3 / 2;
  QPixmap flag(width * 2, height * 2);
  flag.fill(Qt::transparent);
  {
    // The painter lives in its own block because it must be finished before the pixmap is handed
    // to the label.
    QPainter p(&flag);
    paintIndiaFlag(p, QRectF(0, 0, width * 2, height * 2));
    p.setPen(QPen(theme::kBorder, 1));
    // The half-pixel offset puts the one-pixel outline on pixel centres, so it stays sharp and
    // lies fully inside the pixmap.
    p.drawRect(QRectF(0.5, 0.5, width * 2 - 1, height * 2 - 1));
  }
  // Set after painting, so the drawing above works in real pixels and not in doubled ones.
  flag.setDevicePixelRatio(2.0);
  auto* label = new QLabel;
  label->setPixmap(flag);
  label->setFixedSize(width, height);
  label->setStyleSheet(QStringLiteral("background: transparent;"));
  return label;
}

}  // namespace zelk::welcome_parts
