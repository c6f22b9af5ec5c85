/*
 * Fills a bottom sheet with one of two fixed texts, chosen by a flag when the sheet is built. Each
 * text is an array of heading and body pairs that the constructor turns into labels inside a
 * scroll area, between a header with a close button and a bar with an agree button. Both buttons
 * lead to dismiss(), and neither reports a choice back. showLegalSheet() builds the sheet and
 * opens it.
 */
#include "screens/auth/legal_sheet.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <span>

namespace zelk {
namespace {

// Both members point to UTF-8 literals that live as long as the program, so a Section owns
// nothing. A body may hold line breaks, which its label keeps.
struct Section {
  const char* heading;
  const char* body;
};

// Shown in array order. The numbers are part of the headings, so inserting or moving a section
// means renumbering the ones after it by hand.
const Section kTerms[] = {
    {"1. Ownership & Intellectual Property",
     "ZelkBooks is built, owned and maintained by Brenvale. Its trademarks, interfaces, algorithms and brand assets "
     "remain the exclusive intellectual property of Brenvale."},
    {"2. Business Data Ownership",
     "You keep full and sole ownership of everything you enter: transactions, party ledgers, stock counts and "
     "invoices. Brenvale claims no rights over these records."},
    {"3. Offline Storage & Data Protection",
     "ZelkBooks works offline first and keeps your data in a database on your own device. You are responsible for "
     "protecting access to the device and for taking regular local or cloud backups."},
    {"4. GST & Invoicing Compliance",
     "ZelkBooks provides GST calculation, invoices and reports, but the business owner is responsible for their "
     "accuracy and for meeting state and central GST filing duties."},
    {"5. WhatsApp API & Cloud Features",
     "The optional cloud sync and the WhatsApp sending of invoices run through authorised telecom and cloud "
     "interfaces, in line with the relevant data-safety rules."},
    {"6. Support & Contact", "Business enquiries and user support are handled by Brenvale."},
};

// Follows the same rules as kTerms. The two bullets of section 2 are one string, split by a line
// break, and so end up in a single label.
const Section kPrivacy[] = {
    {"1. Privacy Commitment",
     "Brenvale commits to keeping the information of every business and merchant using ZelkBooks confidential "
     "and private."},
    {"2. Information We Collect",
     "• Verification details: your mobile number and e-mail address, used only for authentication, one-time "
     "password verification and account security.\n• Company profile: business name, address, GSTIN and UPI ID, "
     "used only to fill your invoices and receipts when you ask for them."},
    {"3. Zero Data Monetization",
     "Your financial records, sales figures, customer lists and purchase rates are never sold, rented, monetised or "
     "disclosed to any third party or marketing network."},
    {"4. Local Storage & Sync",
     "Your accounting records stay on your device, in the application's database. Cloud backups run only for the "
     "signed-in user."},
    {"5. Official WhatsApp Integration",
     "Invoices, payment reminders and one-time passwords sent through WhatsApp are delivered through the official "
     "WhatsApp Cloud API."},
    {"6. Contact Brenvale", "Questions about privacy and help with your data go to the Brenvale compliance desk."},
};

}  // namespace

// The text is settled at construction; showing the other one takes a new sheet. The parts are
// added from top to bottom: header, divider, scrolling text, bottom bar.
LegalSheet::LegalSheet(QWidget* window, bool privacy) : BottomSheet(window, 0.82, 760), privacy_(privacy) {
  setObjectName(privacy ? QStringLiteral("legalSheet:privacy") : QStringLiteral("legalSheet:terms"));
  // One accent per text: it colours the symbol, and its tint fills the tile behind the symbol.
  const QColor accent = privacy ? theme::kSuccess : theme::kStaffAccent;

  auto* header = new QHBoxLayout;
  auto* tile = new QLabel;
  tile->setObjectName(QStringLiteral("legalSheetIcon"));
  tile->setFixedSize(44, 44);
  tile->setAlignment(Qt::AlignCenter);
  tile->setPixmap(symbolPixmap(privacy ? Symbol::shield : Symbol::document, accent, 24, devicePixelRatioF()));
  tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(theme::tint(accent).name()));
  header->addWidget(tile);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* title = new QLabel(privacy ? QStringLiteral("Privacy Policy") : QStringLiteral("Terms & Conditions"));
  title->setObjectName(QStringLiteral("legalSheetTitle"));
  theme::setRole(title, "heading");
  auto* maker = new QLabel(QStringLiteral("Brenvale"));
  theme::setRole(maker, "muted");
  titles->addWidget(title);
  titles->addWidget(maker);
  // The stretch gives the titles all spare width, which pushes the close button to the right edge.
  header->addLayout(titles, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("legalSheetClose"));
  connect(close, &QToolButton::clicked, this, &BottomSheet::dismiss);
  header->addWidget(close);
  body()->addLayout(header);

  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  body()->addWidget(divider);

  auto* content = new QWidget;
  // A rule without a selector also applies to the child widgets, so the labels get the same white
  // background.
  content->setStyleSheet(QStringLiteral("background: white;"));
  auto* lines = new QVBoxLayout(content);
  lines->setContentsMargins(4, 12, 12, 12);
  lines->setSpacing(6);
  auto* heading = new QLabel(privacy ? QStringLiteral("Privacy & Data Protection Policy")
                                     : QStringLiteral("Terms of Service & Usage Agreement"));
  heading->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(theme::kText.name()));
  lines->addWidget(heading);
  auto* sub = new QLabel(QStringLiteral("Last updated: September 2026 • Brenvale"));
  sub->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::kMutedText.name()));
  lines->addWidget(sub);
  lines->addSpacing(10);
  // The spans give both branches one type, so the loop works even if the two arrays come to differ
  // in length.
  for (const Section& s : privacy ? std::span<const Section>(kPrivacy) : std::span<const Section>(kTerms)) {
    auto* h = new QLabel(QString::fromUtf8(s.heading));
    h->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; color: %1;").arg(theme::kText.name()));
    auto* b = new QLabel(QString::fromUtf8(s.body));
    // Without wrapping, each paragraph would be one very long line and the sheet would have to
    // scroll sideways.
    b->setWordWrap(true);
    b->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::kMutedText.name()));
    lines->addWidget(h);
    lines->addWidget(b);
    lines->addSpacing(10);
  }
  // Takes up the spare height when the text is shorter than the view, so the sections stay
  // together at the top.
  lines->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("legalSheetBody"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  // The only part of the body with a stretch here: it takes the height that the header, divider
  // and bottom bar leave, so those stay in view while the text scrolls.
  body()->addWidget(scroll, 1);

  auto* bottom = new QFrame;
  bottom->setObjectName(QStringLiteral("legalSheetBar"));
  // Limited to this frame by its object name, so the top border is not repeated on widgets inside
  // it.
  bottom->setStyleSheet(QStringLiteral("QFrame#legalSheetBar { background: white; border-top: 1px solid %1; }")
                            .arg(theme::kBorder.name()));
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 10, 0, 0);
  // A single ampersand in a button text marks a shortcut letter and is not drawn; the doubled one
  // shows as "&".
  auto* agree = new QPushButton(QStringLiteral("I Understand && Agree"));
  agree->setObjectName(QStringLiteral("legalSheetAgree"));
  agree->setMinimumHeight(46);
  agree->setCursor(Qt::PointingHandCursor);
  // The radius of 23 is half of the minimum height of 46, which rounds the ends into half circles.
  agree->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 23px;"
                                      " font-weight: 700; font-size: 14px; }")
                           .arg(theme::kText.name()));
  connect(agree, &QPushButton::clicked, this, &BottomSheet::dismiss);
  bottomLayout->addWidget(agree);
  body()->addWidget(bottom);
}

// Uses the top-level window rather than `anchor` itself, so the sheet covers the whole window even
// when a small widget asks for it. `anchor` must not be null. The returned pointer is valid only
// until the sheet closes.
LegalSheet* showLegalSheet(QWidget* anchor, bool privacy) {
  auto* sheet = new LegalSheet(anchor->window(), privacy);
  sheet->open();
  return sheet;
}

}  // namespace zelk

#include "moc_legal_sheet.cpp"
