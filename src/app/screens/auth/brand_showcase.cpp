/*
 * Builds a fixed promotional panel and paints a gradient behind it. The constructor stacks a brand
 * row, a tag, a headline, a description, wrapping badges and a closing row in one column.
 * `showcaseBadge` makes each badge, and its translucent white fill lets the gradient from
 * `paintEvent` show through. The content is set once at construction, and only the layout and the
 * gradient follow the panel's size.
 */
#include "screens/auth/brand_showcase.h"

#include "screens/auth/welcome_parts.h"
#include "widgets/flow_layout.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace zelk {
namespace {

using namespace welcome_parts;

// Makes one badge: a symbol tile on the left, with title and subtitle stacked beside it. It has no
// parent until the caller adds it to a layout that belongs to a widget.
QWidget* showcaseBadge(const QString& title, const QString& subtitle, Symbol symbol) {
  auto* badge = new QFrame;
  badge->setObjectName(QStringLiteral("showcaseBadge"));
  badge->setFixedWidth(250);
  // The rule is bound to the object name because QLabel is itself a QFrame: a plain `QFrame` rule
  // would draw the border around the labels inside too.
  badge->setStyleSheet(QStringLiteral("QFrame#showcaseBadge { background: %1; border: 1px solid %2; border-radius: 12px; }")
                           .arg(theme::rgba(Qt::white, 0.07), theme::rgba(Qt::white, 0.14)));
  auto* layout = new QHBoxLayout(badge);
  layout->setContentsMargins(10, 10, 10, 10);
  auto* tileLabel = new QLabel;
  tileLabel->setFixedSize(36, 36);
  tileLabel->setAlignment(Qt::AlignCenter);
  tileLabel->setPixmap(symbolPixmap(symbol, theme::kAccent, 20, 2.0));
  tileLabel->setStyleSheet(QStringLiteral("background: %1; border-radius: 9px;").arg(theme::rgba(theme::kAccent, 0.16)));
  layout->addWidget(tileLabel);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  texts->addWidget(text(title, 13, Qt::white, 700));
  auto* sub = text(subtitle, 11, theme::kSidebarText);
  // Of the 250 width, 20 goes to the margins and 36 to the tile, leaving 194. Cutting the text at
  // 180 keeps 14 for the spacing and border, and the tooltip still gives the full subtitle.
  sub->setText(sub->fontMetrics().elidedText(subtitle, Qt::ElideRight, 180));
  sub->setToolTip(subtitle);
  texts->addWidget(sub);
  // The stretch gives the texts all the width the fixed tile leaves over.
  layout->addLayout(texts, 1);
  return badge;
}

}  // namespace

BrandShowcase::BrandShowcase(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("brandShowcase"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(48, 40, 48, 36);
  layout->setSpacing(14);

  auto* brand = new QHBoxLayout;
  brand->addWidget(logoTile(true));
  auto* names = new QVBoxLayout;
  names->setSpacing(0);
  names->addWidget(text(QStringLiteral("ZelkBooks"), 18, Qt::white, 800));
  names->addWidget(text(QStringLiteral("Accounts Simplified."), 12, theme::kSidebarText));
  brand->addLayout(names);
  brand->addStretch(1);
  layout->addLayout(brand);
  // Pairs with the equal stretch after the badges: spare height is split between the two, which
  // holds the middle block between the brand row at the top and the closing row at the bottom.
  // With 200 pixels to spare, each takes 100.
  layout->addStretch(1);

  auto* tag = new QFrame;
  tag->setObjectName(QStringLiteral("showcaseTag"));
  tag->setStyleSheet(QStringLiteral("QFrame#showcaseTag { background: %1; border: 1px solid %2; border-radius: 13px; }")
                         .arg(theme::rgba(theme::kAccent, 0.12), theme::rgba(theme::kAccent, 0.4)));
  auto* tagLayout = new QHBoxLayout(tag);
  tagLayout->setContentsMargins(10, 4, 12, 4);
  tagLayout->addWidget(icon(Symbol::bolt, theme::kAccent, 14));
  tagLayout->addWidget(text(QStringLiteral("INDIA'S FASTEST OFFLINE BILLING & ERP"), 11, theme::kAccent, 800));
  // Added to the column directly, the tag's frame would be stretched to the full width. The row's
  // trailing stretch takes up that space and keeps the pill as wide as its text.
  auto* tagRow = new QHBoxLayout;
  tagRow->addWidget(tag);
  tagRow->addStretch(1);
  layout->addLayout(tagRow);

  auto* headline = text(QStringLiteral("Supercharge Your Business\nWith Smart Offline Billing"), 34, Qt::white, 800);
  headline->setObjectName(QStringLiteral("showcaseHeadline"));
  layout->addWidget(headline);
  auto* description = text(QStringLiteral("Create GST bills in under 10 seconds, send automated WhatsApp receipts, track "
                                          "real-time stock, and manage payments with 100% offline security."),
                           15, theme::kSidebarText);
  // Wrapping lets the text grow downwards on a narrow panel, while the maximum width keeps its
  // lines from running across a wide one.
  description->setWordWrap(true);
  description->setMaximumWidth(560);
  layout->addWidget(description);
  layout->addSpacing(6);

  // As many badges a row as the panel holds; the others wrap onto further rows.
  auto* badges = new FlowLayout(12);
  badges->setObjectName(QStringLiteral("showcaseBadges"));
  badges->addWidget(showcaseBadge(QStringLiteral("10s Quick Billing"), QStringLiteral("GST & Thermal POS Bills in 1 Tap"), Symbol::bolt));
  badges->addWidget(showcaseBadge(QStringLiteral("WhatsApp Receipts"), QStringLiteral("Auto-share PDF Invoices & Reminders"), Symbol::chat));
  badges->addWidget(showcaseBadge(QStringLiteral("Inventory & Barcode"), QStringLiteral("Real-time stock alerts & scanner"), Symbol::box));
  badges->addWidget(showcaseBadge(QStringLiteral("Offline + Cloud Sync"), QStringLiteral("Zero-internet speed with cloud safety"), Symbol::cloudDone));
  layout->addLayout(badges);
  layout->addStretch(1);

  auto* bottom = new QHBoxLayout;
  auto* stars = text(QStringLiteral("★★★★★"), 15, QColor(251, 191, 36), 700);
  bottom->addWidget(stars);
  bottom->addWidget(text(QStringLiteral("4.9 Rating by 50,000+ MSMEs"), 12, theme::kSidebarText, 600));
  bottom->addStretch(1);
  auto* made = text(QStringLiteral("Made in India"), 11, Qt::white, 700);
  // `setStyleSheet` replaces the whole sheet, so the label's existing style is put in front of the
  // border rules to keep it.
  made->setStyleSheet(made->styleSheet() + QStringLiteral("border: 1px solid %1; border-radius: 10px; padding: 3px 9px;")
                                               .arg(theme::rgba(Qt::white, 0.25)));
  bottom->addWidget(made);
  layout->addLayout(bottom);
}

void BrandShowcase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The end point is taken from the current size on each paint, so the gradient runs from the top
  // left to the bottom right corner after a resize too.
  QLinearGradient gradient(0, 0, width(), height());
  gradient.setColorAt(0, theme::kSidebar);
  gradient.setColorAt(0.55, theme::kPrimary);
  // A factor of 230 divides the colour's brightness by 2.3, so a value of 230 would become 100.
  gradient.setColorAt(1, theme::kIndigo.darker(230));
  p.fillRect(rect(), gradient);
}

}  // namespace zelk

#include "moc_brand_showcase.cpp"
