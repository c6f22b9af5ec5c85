/*
 * Builds a four-slide product introduction from hand-made picture cards, above a row of arrows and
 * dots and a start button. A click on an arrow or dot goes through setPage and the timed step
 * through advance; both only ask the pager to move. The pager's pageChanged signal is what then
 * updates page_, repaints the dots and tells listeners, so swipes and clicks end on the same path.
 * The dots change width through a motion of their own, which starts from the widths they have at
 * that moment. The cards hold fixed sample text and read nothing from the books.
 */
#include "screens/auth/welcome_carousel.h"

#include "core/utils/asset_path.h"
#include "screens/auth/welcome_parts.h"
#include "widgets/slide_pager.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {
namespace {

using namespace welcome_parts;

// Wraps one card, a two-line headline and a muted sentence into a page inside a scroll area, so a
// short window scrolls the slide instead of squeezing the card. The card is handed over: the
// page's layout takes it as a child, and the page in turn belongs to the scroll area.
QWidget* slide(QWidget* mock, const QString& line1, const QString& line2, const QString& sub) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(10);
  layout->addWidget(mock);
  layout->addSpacing(8);
  auto* headline = new QLabel(line1 + "\n" + line2);
  headline->setObjectName(QStringLiteral("slideHeadline"));
  headline->setAlignment(Qt::AlignCenter);
  headline->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800; color: %1;").arg(theme::kText.name()));
  layout->addWidget(headline);
  auto* subline = new QLabel(sub);
  subline->setWordWrap(true);
  subline->setAlignment(Qt::AlignCenter);
  theme::setRole(subline, "muted");
  layout->addWidget(subline);
  // The stretch collects spare height at the bottom, so the card and its texts stay together at
  // the top of a tall page.
  layout->addStretch(1);
  auto* scroll = new QScrollArea;
  // Lets the page follow the width of the viewport, which the word-wrapped sentence needs to break
  // its lines at the right place.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The page already has its layout here; QScrollArea wants the layout in place before it is given
  // the widget.
  scroll->setWidget(page);
  // Clears the background of the scroll area and of the page inside its viewport, so the slide
  // brings no panel of its own.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  return scroll;
}

// Lays out a grid of three rows by two columns: two richer tiles on top and four plain metric
// tiles below. The amounts are literals already written with Indian digit grouping, such as
// 1,48,500, so no formatter runs and a change has to be typed in that form.
QWidget* dashboardMock() {
  auto* card = mockCard();
  auto* grid = new QGridLayout;
  grid->setSpacing(8);
  auto* profit = tile(theme::kSuccess);
  // The cast relies on tile() giving its frame a QVBoxLayout. The same holds for the casts on
  // mockCard(); another layout type there would make them invalid without a compile error.
  auto* pl = static_cast<QVBoxLayout*>(profit->layout());
  auto* top = new QHBoxLayout;
  top->addWidget(text(QStringLiteral("Profit"), 11, theme::kMutedText, 700));
  top->addStretch(1);
  top->addWidget(pill(QStringLiteral("+18.4%"), theme::kSuccess));
  pl->addLayout(top);
  pl->addWidget(text(QStringLiteral("₹ 48,250"), 17, theme::kText, 800));
  auto* bars = new QHBoxLayout;
  bars->setSpacing(4);
  // Bottom alignment puts the five bars on one baseline. Without it the fixed-height bars would be
  // centred in the row and would not read as a chart.
  for (int h : {10, 16, 14, 22, 28}) bars->addWidget(miniBar(theme::kSuccess, h), 0, Qt::AlignBottom);
  bars->addStretch(1);
  bars->addWidget(text(QStringLiteral("This month"), 10, theme::kMutedText), 0, Qt::AlignBottom);
  pl->addLayout(bars);
  grid->addWidget(profit, 0, 0);
  auto* reports = tile(theme::kIndigo);
  auto* rl = static_cast<QVBoxLayout*>(reports->layout());
  auto* rtop = new QHBoxLayout;
  rtop->addWidget(text(QStringLiteral("Reports"), 11, theme::kMutedText, 700));
  rtop->addStretch(1);
  rtop->addWidget(pill(QStringLiteral("GST"), theme::kIndigo));
  rl->addLayout(rtop);
  rl->addWidget(text(QStringLiteral("50+ Reports"), 15, theme::kText, 800));
  auto* chips = new QHBoxLayout;
  chips->setSpacing(4);
  // The names are narrow literals, hence the explicit UTF-8 conversion in place of QStringLiteral.
  for (const char* name : {"GSTR-1", "P&L", "Daybook"}) chips->addWidget(outlinedChip(QString::fromUtf8(name)));
  chips->addStretch(1);
  rl->addLayout(chips);
  grid->addWidget(reports, 0, 1);
  grid->addWidget(metric(QStringLiteral("Sale"), QStringLiteral("₹ 1,48,500"), QStringLiteral("38 Invoices"), Symbol::receipt, theme::kPrimary), 1, 0);
  grid->addWidget(metric(QStringLiteral("You'll Get"), QStringLiteral("₹ 42,300"), QStringLiteral("5 Pending bills"), Symbol::wallet, theme::kWarning), 1, 1);
  grid->addWidget(metric(QStringLiteral("Stock Value"), QStringLiteral("₹ 3,25,000"), QStringLiteral("142 Items"), Symbol::box, theme::kStaffAccent), 2, 0);
  grid->addWidget(metric(QStringLiteral("Expense"), QStringLiteral("₹ 18,750"), QStringLiteral("Rent & utilities"), Symbol::bag, theme::kDanger), 2, 1);
  static_cast<QVBoxLayout*>(card->layout())->addLayout(grid);
  return card;
}

// The figures are literals that agree with one another: 28,500 + 900 = 29,400, and 18% GST of
// 5,292 makes the total 34,692. Changing a line's amount means working out the total again by
// hand.
QWidget* invoiceMock() {
  auto* card = mockCard();
  auto* l = static_cast<QVBoxLayout*>(card->layout());
  auto* top = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->addWidget(text(QStringLiteral("TAX INVOICE"), 13, theme::kPrimary, 800));
  titles->addWidget(text(QStringLiteral("#INV-2024-0089"), 11, theme::kMutedText));
  top->addLayout(titles);
  top->addStretch(1);
  top->addWidget(pill(QStringLiteral("PAID"), theme::kSuccess));
  l->addLayout(top);
  l->addWidget(text(QStringLiteral("Customer: Rohan Electronics"), 12, theme::kText, 600));
  l->addWidget(lineRow(QStringLiteral("1. Smart LED TV 43 inch"), QStringLiteral("1 pcs  •  ₹ 28,500")));
  l->addWidget(lineRow(QStringLiteral("2. High-Speed HDMI Cable 2m"), QStringLiteral("2 pcs  •  ₹ 900")));
  l->addWidget(divider());
  auto* total = new QHBoxLayout;
  total->addWidget(text(QStringLiteral("Total (Incl. 18% GST):"), 12, theme::kMutedText, 600));
  total->addStretch(1);
  total->addWidget(text(QStringLiteral("₹ 34,692"), 15, theme::kText, 800));
  l->addLayout(total);
  auto* buttons = new QHBoxLayout;
  // Equal stretch gives both imitation buttons half of the row, whatever the length of their
  // captions.
  buttons->addWidget(fakeButton(QStringLiteral("Share on WhatsApp"), theme::kSuccess, true), 1);
  buttons->addWidget(fakeButton(QStringLiteral("Print"), theme::kPrimary, false), 1);
  l->addLayout(buttons);
  return card;
}

// Stacks a search box, one item tile, a low-stock tile and a closing item row. The low-stock
// sample keeps its own logic, with 2 pieces left against a threshold of 5, so the two numbers
// should be changed together.
QWidget* stockMock() {
  auto* card = mockCard();
  auto* l = static_cast<QVBoxLayout*>(card->layout());
  auto* search = new QFrame;
  search->setObjectName(QStringLiteral("mockSearch"));
  // The selector names this one object because QLabel is itself a QFrame: a bare QFrame rule would
  // also draw the border and background around the labels inside.
  search->setStyleSheet(QStringLiteral("QFrame#mockSearch { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(theme::kBackground.name(), theme::kBorder.name()));
  auto* sl = new QHBoxLayout(search);
  sl->setContentsMargins(8, 6, 8, 6);
  sl->addWidget(icon(Symbol::search, theme::kMutedText, 16));
  // The stretch goes to the hint text, which pushes the pill to the right edge of the box.
  sl->addWidget(text(QStringLiteral("Search 1,420 items, SKU, barcode..."), 11, theme::kMutedText), 1);
  sl->addWidget(pill(QStringLiteral("SCAN"), theme::kIndigo));
  l->addWidget(search);
  auto* item = tile(theme::kPrimary);
  auto* il = static_cast<QVBoxLayout*>(item->layout());
  auto* itop = new QHBoxLayout;
  auto* names = new QVBoxLayout;
  names->addWidget(text(QStringLiteral("Smart 4K Television 55\""), 13, theme::kText, 700));
  names->addWidget(text(QStringLiteral("SKU TV-55-4K  •  Barcode 8901234567890"), 10, theme::kMutedText));
  itop->addLayout(names, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(text(QStringLiteral("₹ 54,990"), 13, theme::kText, 800), 0, Qt::AlignRight);
  right->addWidget(pill(QStringLiteral("18 Pcs"), theme::kSuccess), 0, Qt::AlignRight);
  itop->addLayout(right);
  il->addLayout(itop);
  l->addWidget(item);
  auto* alert = tile(theme::kWarning);
  auto* al = static_cast<QVBoxLayout*>(alert->layout());
  auto* atop = new QHBoxLayout;
  auto* atext = new QVBoxLayout;
  atext->addWidget(text(QStringLiteral("Low Stock Alert: Wireless Mouse"), 12, theme::kWarning, 700));
  atext->addWidget(text(QStringLiteral("Only 2 Pcs Left • Minimum threshold: 5"), 10, theme::kMutedText));
  atop->addLayout(atext, 1);
  atop->addWidget(pill(QStringLiteral("Reorder"), theme::kWarning));
  al->addLayout(atop);
  l->addWidget(alert);
  auto* last = new QHBoxLayout;
  last->addWidget(text(QStringLiteral("Fast Charger 65W • 45 Pcs"), 11, theme::kText, 600));
  last->addStretch(1);
  last->addWidget(text(QStringLiteral("₹ 899"), 12, theme::kText, 800));
  last->addWidget(pill(QStringLiteral("Barcode Live"), theme::kStaffAccent));
  l->addLayout(last);
  return card;
}

// Nests three levels: the card holds a tinted message bubble, and the bubble holds a white payment
// strip. Each level has its own object name, so the style of an outer frame does not reach the
// frames and labels within it.
QWidget* reminderMock() {
  auto* card = mockCard();
  auto* l = static_cast<QVBoxLayout*>(card->layout());
  auto* top = new QHBoxLayout;
  top->addWidget(icon(Symbol::chat, theme::kSuccess, 26));
  auto* who = new QVBoxLayout;
  who->addWidget(text(QStringLiteral("WhatsApp Payment Reminder"), 12, theme::kText, 700));
  who->addWidget(text(QStringLiteral("Mehta General Store  •  +91 98XXX XXX21"), 10, theme::kMutedText));
  top->addLayout(who, 1);
  top->addWidget(text(QStringLiteral("Today"), 10, theme::kMutedText));
  l->addLayout(top);
  auto* bubble = new QFrame;
  bubble->setObjectName(QStringLiteral("mockBubble"));
  bubble->setStyleSheet(QStringLiteral("QFrame#mockBubble { background: %1; border-radius: 10px; }").arg(theme::tint(theme::kSuccess, 0.16).name()));
  auto* bl = new QVBoxLayout(bubble);
  bl->setContentsMargins(10, 8, 10, 8);
  auto* message = text(QStringLiteral("Dear Customer,\nFriendly reminder: ₹ 14,200 is due against Invoice #INV-0038. Kindly pay "
                                      "using the UPI link below:"),
                       11, theme::kText);
  // text() leaves wrapping off, so it is switched on here; otherwise the long second line would
  // force the card to its full width.
  message->setWordWrap(true);
  bl->addWidget(message);
  auto* pay = new QFrame;
  pay->setObjectName(QStringLiteral("mockPay"));
  pay->setStyleSheet(QStringLiteral("QFrame#mockPay { background: white; border-radius: 8px; }"));
  auto* pl = new QHBoxLayout(pay);
  pl->setContentsMargins(8, 6, 8, 6);
  pl->addWidget(icon(Symbol::command, theme::kPrimary, 22));
  auto* upi = new QVBoxLayout;
  upi->addWidget(text(QStringLiteral("ZelkBooks Instant UPI"), 11, theme::kText, 700));
  upi->addWidget(text(QStringLiteral("GPay, PhonePe, Paytm, BHIM"), 10, theme::kMutedText));
  pl->addLayout(upi, 1);
  pl->addWidget(pill(QStringLiteral("Pay Now"), theme::kSuccess));
  bl->addWidget(pay);
  l->addWidget(bubble);
  auto* done = new QHBoxLayout;
  done->addWidget(icon(Symbol::check, theme::kSuccess, 16));
  done->addWidget(text(QStringLiteral("Auto reconciliation in Khata as soon as customer pays"), 10, theme::kSuccess, 600), 1);
  l->addLayout(done);
  return card;
}

}  // namespace

// Builds the whole column first and chooses the page last, because refreshNavigation needs
// previous_, the dots and page_ to be ready. The clock and timers drive both the pager and the dot
// motion, so a caller that controls them controls all movement here.
WelcomeCarousel::WelcomeCarousel(int page, const Clock& clock, TimerSource& timers, QWidget* parent)
    : QWidget(parent), dotMotion_(std::make_unique<Motion>(clock, timers)) {
  setObjectName(QStringLiteral("welcomeCarousel"));
  // A file that cannot be loaded leaves a null pixmap, which paintEvent tests before drawing.
  background_ = QPixmap(assetPath(QStringLiteral("images/bg_pre_signup.png")));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  auto* column = new QWidget;
  // On wider windows the column stops growing at 480 pixels, so the slides keep their narrow
  // shape.
  column->setMaximumWidth(480);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  outer->addWidget(column);

  auto* brand = new QHBoxLayout;
  brand->addWidget(logoTile(false));
  auto* names = new QVBoxLayout;
  names->setSpacing(0);
  names->addWidget(text(QStringLiteral("ZelkBooks"), 17, theme::kText, 800));
  names->addWidget(text(QStringLiteral("Accounts Simplified."), 11, theme::kMutedText));
  brand->addLayout(names, 1);
  auto* skip = new QToolButton;
  skip->setObjectName(QStringLiteral("carouselSkip"));
  skip->setText(QStringLiteral("Skip"));
  skip->setIcon(symbolIcon(Symbol::chevronRight, theme::kPrimary, 14));
  skip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Right-to-left direction places the icon after the text, so the chevron points onwards from the
  // word. The start button uses the same trick.
  skip->setLayoutDirection(Qt::RightToLeft);
  skip->setCursor(Qt::PointingHandCursor);
  skip->setStyleSheet(QStringLiteral("QToolButton { background: white; border: 1px solid %1; border-radius: 14px; padding: 4px 10px;"
                                     " color: %2; font-weight: 700; }")
                          .arg(theme::kBorder.name(), theme::kPrimary.name()));
  // Signal to signal: the carousel only announces the wish to start, and leaving the slides is up
  // to whoever listens.
  connect(skip, &QToolButton::clicked, this, &WelcomeCarousel::startRequested);
  brand->addWidget(skip);
  layout->addLayout(brand);

  pager_ = new SlidePager(clock, timers);
  pager_->setObjectName(QStringLiteral("carouselPages"));
  // The pages added here must number kSlides, since that constant also sets the number of dots and
  // the point where next and advance wrap. Their order is the order of the dots.
  pager_->addPage(slide(dashboardMock(), QStringLiteral("Everything You Want In"), QStringLiteral("One Modern Dashboard"),
                          QStringLiteral("Get complete financial visibility of sales, purchases, stock & receivables instantly.")));
  pager_->addPage(slide(invoiceMock(), QStringLiteral("Create GST Invoices"), QStringLiteral("And Share Them Digitally"),
                          QStringLiteral("Share professional GST bills on WhatsApp with payment link & print with 1 tap.")));
  pager_->addPage(slide(stockMock(), QStringLiteral("Manage All Your Items"), QStringLiteral("At One Place"),
                          QStringLiteral("Track live stock levels, barcodes, serial/IMEI numbers and get automated low stock alerts.")));
  pager_->addPage(slide(reminderMock(), QStringLiteral("Send Reminders And"), QStringLiteral("Get Paid 3x Faster"),
                          QStringLiteral("Automatic payment reminders with instant UPI payment links directly on customer WhatsApp.")));
  layout->addWidget(pager_, 1);
  // After construction this is the one place that writes page_. It is set before
  // refreshNavigation, which reads it, and before the signal goes out, so a listener that calls
  // page() already gets the new value.
  connect(pager_, &SlidePager::pageChanged, this, [this](int shown) {
    page_ = shown;
    refreshNavigation();
    emit pageChanged(page_);
  });

  auto* nav = new QHBoxLayout;
  nav->setSpacing(6);
  nav->addStretch(1);
  // Kept as a member because it is disabled on the first slide. The next button needs no such
  // handling, as next wraps from the last slide to the first.
  previous_ = symbolButton(Symbol::arrowLeft, QStringLiteral("Previous"), QStringLiteral("carouselPrevious"), 18);
  connect(previous_, &QToolButton::clicked, this, &WelcomeCarousel::previous);
  nav->addWidget(previous_);
  for (int i = 0; i < kSlides; ++i) {
    auto* dot = new QToolButton;
    dot->setObjectName(QStringLiteral("carouselDot:%1").arg(i));
    dot->setCursor(Qt::PointingHandCursor);
    dot->setFixedHeight(6);
    // The index is captured by value; the loop variable is gone by the time a dot is clicked.
    connect(dot, &QToolButton::clicked, this, [this, i] { setPage(i); });
    dots_ << dot;
    nav->addWidget(dot, 0, Qt::AlignVCenter);
  }
  auto* next = symbolButton(Symbol::arrowRight, QStringLiteral("Next"), QStringLiteral("carouselNext"), 18);
  connect(next, &QToolButton::clicked, this, &WelcomeCarousel::next);
  nav->addWidget(next);
  nav->addStretch(1);
  layout->addLayout(nav);

  auto* start = new QPushButton(QStringLiteral("Start Using ZelkBooks"));
  start->setObjectName(QStringLiteral("carouselStart"));
  start->setIcon(symbolIcon(Symbol::arrowRight, Qt::white, 18));
  start->setLayoutDirection(Qt::RightToLeft);
  start->setFixedHeight(52);
  start->setCursor(Qt::PointingHandCursor);
  theme::setRole(start, "primary");
  connect(start, &QPushButton::clicked, this, &WelcomeCarousel::startRequested);
  layout->addWidget(start);

  auto* badges = new QHBoxLayout;
  badges->addStretch(1);
  badges->addWidget(smallBadge(Symbol::shield, QStringLiteral("Secure & Private")));
  badges->addWidget(smallBadge(Symbol::bolt, QStringLiteral("GST Ready")));
  badges->addWidget(smallBadge(Symbol::cloudDone, QStringLiteral("Auto Backup")));
  badges->addStretch(1);
  layout->addLayout(badges);

  // An opening page outside the range is clamped, not wrapped as in setPage: 7 opens slide 3 and
  // -1 opens slide 0.
  page_ = std::clamp(page, 0, kSlides - 1);
  pager_->moveTo(page_, 0);
  // Gives the dots their final widths before refreshNavigation records them as starting widths.
  // Start and target are then equal, so the first motion changes nothing and the carousel opens
  // without the dots growing into place.
  for (int i = 0; i < kSlides; ++i) dots_[i]->setFixedWidth(i == page_ ? kDotWide : kDotShort);
  refreshNavigation();
}

// Members are destroyed before the QWidget base deletes its children, so the dot motion goes while
// the dots it works on still exist.
WelcomeCarousel::~WelcomeCarousel() = default;

// Takes a number outside the range and wraps it, then asks the pager for the short move. page_ is
// not touched here; it follows when the pager reports the change.
void WelcomeCarousel::setPage(int page) {
  // The remainder of a negative number is negative in C++, so kSlides is added before the second
  // remainder: -1 gives -1, then 3, and stays 3, while 4 gives 0.
  const int shown = ((page % kSlides) + kSlides) % kSlides;
  if (shown == page_) {
    // Nothing moves, but it still counts as the user's doing.
    emit pageChanged(page_);
    return;
  }
  pager_->moveTo(shown, kUserMoveMs, Motion::easeInOut());
}

// Goes straight to the pager instead of through setPage, which would use the quicker user timing.
// From the last slide, 3, it continues with 0.
void WelcomeCarousel::advance() {
  pager_->moveTo((page_ + 1) % kSlides, kAutoSlideMoveMs, QEasingCurve(QEasingCurve::InOutCubic));
}

// Colours change at once while widths glide. The present widths are recorded as the start, so a
// change that arrives in the middle of an earlier one carries on from where the dots are instead
// of jumping.
void WelcomeCarousel::refreshNavigation() {
  previous_->setEnabled(page_ >= 1);
  dotsFrom_.clear();
  for (int i = 0; i < dots_.size(); ++i) {
    dotsFrom_ << dots_[i]->width();
    dots_[i]->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 3px; background: %1; }")
                                .arg(i == page_ ? theme::kPrimary.name() : theme::kBorder.name()));
  }
  // Progress runs from 0 to 1 for all dots together; paintDots turns it into a width for each one.
  dotMotion_->start(0, 1, kDotMs, Motion::easeInOut(), [this](double progress) { paintDots(progress); });
}

// Works out each width between its recorded start and its target. Halfway through a change, the
// growing dot is at 7 + 17 × 0.5 = 15.5 and the shrinking one at 24 - 17 × 0.5 = 15.5, both
// rounded to 16. At progress 1 the widths are exactly 24 and 7.
void WelcomeCarousel::paintDots(double progress) {
  for (int i = 0; i < dots_.size(); ++i) {
    const int to = i == page_ ? kDotWide : kDotShort;
    // A dot without a recorded start takes its target width at once.
    const int from = i < dotsFrom_.size() ? dotsFrom_[i] : to;
    dots_[i]->setFixedWidth(static_cast<int>(std::lround(from + (to - from) * progress)));
  }
}

// Paints from back to front: white, the glow, then the picture. The child widgets are drawn over
// all of it.
void WelcomeCarousel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // A soft glow at the top and, when shipped, the faint background picture.
  QRadialGradient glow(width() / 2.0, 0, std::max(width(), 400) * 0.7);
  // The glow is centred on the middle of the top edge. Its radius is 0.7 of the width but counts
  // at least 400 pixels: a width of 320 gives 280 and a width of 800 gives 560. Beyond the radius
  // the gradient continues in its last colour, white.
  glow.setColorAt(0, theme::tint(theme::kAccent, 0.22));
  glow.setColorAt(1, Qt::white);
  p.fillRect(rect(), glow);
  if (!background_.isNull()) {
    // The opacity stays on the painter, so anything that should be painted at full strength has to
    // come before this line.
    p.setOpacity(0.08);
    // The picture is stretched to the whole widget and does not keep its proportions.
    p.drawPixmap(rect(), background_);
  }
}

}  // namespace zelk

#include "moc_welcome_carousel.cpp"
