/*
 * Builds the form that asks for a mobile number and offers the ways on from it: a code on
 * WhatsApp, a start without a code, or Google. The options fix at construction which of these
 * exist or can be used. After that `refresh` derives the box, the tick and the buttons from the
 * field's text and `busy_`, and runs again on each edit and each `setBusy`. The form acts on
 * nothing itself: clicks and edits leave as signals, and the owner reports back through `setBusy`.
 */
#include "screens/auth/phone_form.h"

#include "screens/auth/welcome_parts.h"
#include "widgets/digit_fields.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

using namespace welcome_parts;

namespace {

// The caller places the button and connects its click; it has no parent until a layout takes it.
QPushButton* linkButton(const QString& text, const QString& objectName) {
  auto* link = new QPushButton(symbolIcon(Symbol::arrowLeft, theme::kPrimary, 16), text);
  link->setObjectName(objectName);
  link->setCursor(Qt::PointingHandCursor);
  link->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-weight: 700;"
                                     " padding: 0; text-align: left; }")
                          .arg(theme::kPrimary.name()));
  return link;
}

}  // namespace

PhoneForm::PhoneForm(const QString& phone, Options options, QWidget* parent) : QWidget(parent), options_(options) {
  setObjectName(QStringLiteral("phoneForm"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);

  // The link needs both options: a narrow window does not get it even when `showBackLink` is set.
  if (options_.wide && options_.showBackLink) {
    auto* back = linkButton(QStringLiteral("Back to Welcome"), QStringLiteral("phoneBackToWelcome"));
    connect(back, &QPushButton::clicked, this, &PhoneForm::backRequested);
    layout->addWidget(back, 0, Qt::AlignLeft);
  }
  auto* title = text(QStringLiteral("Enter Phone No."), 24, theme::kText, 800);
  title->setObjectName(QStringLiteral("phoneTitle"));
  layout->addWidget(title);
  auto* controlLine = new QHBoxLayout;
  controlLine->setSpacing(6);
  controlLine->addWidget(text(QStringLiteral("Get control of your business with"), 13, theme::kMutedText));
  auto* product = new QFrame;
  product->setObjectName(QStringLiteral("productBadge"));
  // The selector names this one frame because `QLabel` derives from `QFrame`: without the name,
  // the icon and text inside would get their own background and rounded corners. The country chip
  // and the phone box below do the same.
  product->setStyleSheet(QStringLiteral("QFrame#productBadge { background: %1; border-radius: 8px; }").arg(theme::tint(theme::kPrimary, 0.1).name()));
  auto* productLayout = new QHBoxLayout(product);
  productLayout->setContentsMargins(6, 2, 8, 2);
  productLayout->setSpacing(4);
  productLayout->addWidget(icon(Symbol::document, theme::kPrimary, 13));
  productLayout->addWidget(text(QStringLiteral("ZelkBooks"), 12, theme::kPrimary, 800));
  controlLine->addWidget(product);
  controlLine->addStretch(1);
  layout->addLayout(controlLine);

  auto* country = new QFrame;
  country->setObjectName(QStringLiteral("countryChip"));
  country->setStyleSheet(QStringLiteral("QFrame#countryChip { background: white; border: 1px solid %1; border-radius: 10px; }")
                             .arg(theme::kBorder.name()));
  auto* countryLayout = new QHBoxLayout(country);
  countryLayout->setContentsMargins(10, 6, 8, 6);
  countryLayout->addWidget(indiaFlag(14));
  countryLayout->addWidget(text(QStringLiteral("India"), 13, theme::kText, 600));
  // The chevron is decoration: the chip is a plain frame with no click handler, and the "+ 91" in
  // front of the field is fixed text.
  countryLayout->addWidget(icon(Symbol::chevronDown, theme::kMutedText, 14));
  auto* countryRow = new QHBoxLayout;
  countryRow->addWidget(country);
  countryRow->addStretch(1);
  layout->addLayout(countryRow);

  box_ = new QFrame;
  box_->setObjectName(QStringLiteral("phoneBox"));
  auto* boxLayout = new QHBoxLayout(box_);
  boxLayout->setContentsMargins(12, 4, 10, 4);
  boxLayout->addWidget(text(QStringLiteral("+ 91"), 15, theme::kText, 700));
  auto* separator = new QFrame;
  separator->setFixedSize(1, 24);
  separator->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  boxLayout->addWidget(separator);
  // Cuts the given number to the field's limit, so "98765432101" starts as "9876543210". As the
  // text is set before the connect below, it emits no `phoneEdited`.
  field_ = new QLineEdit(phone.left(10));
  field_->setObjectName(QStringLiteral("phoneField"));
  field_->setPlaceholderText(QStringLiteral("Enter Mobile Number"));
  field_->setMaxLength(10);
  acceptDigitsOnly(field_);
  // The field draws no border of its own; the frame around it shows the state, and `refresh`
  // restyles that frame.
  field_->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; font-size: 15px; padding: 8px 4px; }"));
  boxLayout->addWidget(field_, 1);
  check_ = icon(Symbol::check, theme::kSuccess, 20);
  check_->setObjectName(QStringLiteral("phoneCheck"));
  boxLayout->addWidget(check_);
  layout->addWidget(box_);
  // Updates the form before telling the listeners, so they find the buttons already fitting the
  // new number. `refresh` uses `getOtp_` and `google_`, which are created below: the text must not
  // change before they exist.
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& value) {
    refresh();
    emit phoneEdited(value);
  });

  getOtp_ = new QPushButton(QStringLiteral("Get OTP on WhatsApp"));
  getOtp_->setObjectName(QStringLiteral("getOtpButton"));
  getOtp_->setIcon(symbolIcon(Symbol::arrowRight, Qt::white, 18));
  // A button draws its icon in front of the text; the reversed direction moves the arrow behind
  // it.
  getOtp_->setLayoutDirection(Qt::RightToLeft);
  getOtp_->setMinimumHeight(48);
  getOtp_->setCursor(Qt::PointingHandCursor);
  connect(getOtp_, &QPushButton::clicked, this, &PhoneForm::getOtpRequested);
  layout->addWidget(getOtp_);

  // A number typed without a code is nobody's proof: it may start here only while no code can
  // be sent, and stays unverified until one confirms it.
  if (!options_.canSendCodes) {
    auto* note = text(QStringLiteral("No cloud address is set on this PC, so no code can be sent on WhatsApp yet. Start "
                                     "here with your number; you can verify it once the cloud is set up."),
                      12, theme::kMutedText);
    note->setObjectName(QStringLiteral("noCloudNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    // `startHere_` exists only in this branch and stays null when codes can be sent, so other code
    // has to test it first.
    startHere_ = new QPushButton(QStringLiteral("Start on this PC"));
    startHere_->setObjectName(QStringLiteral("startOnThisPcButton"));
    startHere_->setIcon(symbolIcon(Symbol::desktop, QColor(Qt::white), 18));
    startHere_->setMinimumHeight(48);
    startHere_->setCursor(Qt::PointingHandCursor);
    connect(startHere_, &QPushButton::clicked, this, &PhoneForm::startOnThisPcRequested);
    layout->addWidget(startHere_);
  }

  auto* orRow = new QHBoxLayout;
  orRow->addWidget(divider(), 1);
  orRow->addWidget(text(QStringLiteral("Or continue with"), 12, theme::kMutedText));
  orRow->addWidget(divider(), 1);
  layout->addLayout(orRow);

  google_ = new QPushButton(QStringLiteral("Sign In with Google"));
  google_->setObjectName(QStringLiteral("googleButton"));
  google_->setMinimumHeight(44);
  google_->setCursor(Qt::PointingHandCursor);
  // The letter is drawn on a transparent pixmap, so the button's white background shows through
  // around it.
  QPixmap g(40, 40);
  g.fill(Qt::transparent);
  {
    // The block ends the painter before the pixmap is copied into the icon; a pixmap should not be
    // copied while it is still being painted on.
    QPainter p(&g);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(32);
    f.setBold(true);
    p.setFont(f);
    p.setPen(theme::kDanger);
    p.drawText(g.rect(), Qt::AlignCenter, QStringLiteral("G"));
  }
  google_->setIcon(QIcon(g));
  google_->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 10px;"
                                        " font-weight: 600; }")
                             .arg(theme::kText.name(), theme::kBorder.name()));
  connect(google_, &QPushButton::clicked, this, &PhoneForm::googleRequested);
  layout->addWidget(google_);

  // One `arg` call fills both places marked `%1`. The `href` values are not addresses but keys for
  // the handler below.
  auto* consent = new QLabel(QStringLiteral("By continuing, I agree to the <a href='terms' style='color:%1'>Terms &amp; Conditions</a>"
                                            " and <a href='privacy' style='color:%1'>Privacy Policy</a>")
                                 .arg(theme::kPrimary.name()));
  consent->setObjectName(QStringLiteral("consentLine"));
  consent->setAlignment(Qt::AlignCenter);
  consent->setWordWrap(true);
  consent->setTextFormat(Qt::RichText);
  consent->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme::kMutedText.name()));
  // The label does not open links by itself, so a click arrives here: "privacy" emits true,
  // "terms" emits false.
  connect(consent, &QLabel::linkActivated, this, [this](const QString& link) { emit legalRequested(link == QLatin1String("privacy")); });
  layout->addWidget(consent);

  auto* powered = new QHBoxLayout;
  powered->addStretch(1);
  powered->addWidget(icon(Symbol::verified, theme::kSuccess, 14));
  powered->addWidget(text(QStringLiteral("Powered by Brenvale"), 11, theme::kMutedText, 600));
  powered->addStretch(1);
  layout->addLayout(powered);
  // The box and the main buttons get their first style here, also for a number passed in, whose
  // text caused no signal.
  refresh();
}

QString PhoneForm::phone() const { return field_->text(); }

// The owner has to call this with false when a request ends, also after a failure, or the buttons
// stay disabled.
void PhoneForm::setBusy(bool busy) {
  busy_ = busy;
  refresh();
}

// Two tests drive the form: the valid one sets the border and the tick, the complete one opens the
// buttons.
void PhoneForm::refresh() {
  const bool complete = isNumberComplete(field_->text());
  const bool valid = isNumberValid(field_->text());
  // A valid number turns the border from 1 to 2 pixels and into the accent colour.
  box_->setStyleSheet(QStringLiteral("QFrame#phoneBox { background: white; border: %1px solid %2; border-radius: 12px; }")
                          .arg(valid ? 2 : 1)
                          .arg(valid ? theme::kStaffAccent.name() : theme::kBorder.name()));
  check_->setVisible(valid);
  // Without a way to send codes this button stays disabled even for a complete number, and "Start
  // on this PC" is the one that opens.
  getOtp_->setEnabled(complete && !busy_ && options_.canSendCodes);
  // "Sending..." needs both conditions: being busy where no code can be sent must not claim that
  // one is on its way.
  getOtp_->setText(busy_ && options_.canSendCodes ? QStringLiteral("Sending...") : QStringLiteral("Get OTP on WhatsApp"));
  // Read after `setEnabled`, so the colour follows the state just set: accent when it can be
  // pressed, grey otherwise, also while sending.
  const bool otpActive = getOtp_->isEnabled();
  getOtp_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                        " font-weight: 700; font-size: 14px; }")
                             .arg(otpActive ? theme::kStaffAccent.name() : theme::kSidebarText.name()));
  if (startHere_) {
    startHere_->setEnabled(complete && !busy_);
    startHere_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                             " font-weight: 700; font-size: 14px; }")
                                  .arg(startHere_->isEnabled() ? theme::kPrimary.name() : theme::kSidebarText.name()));
  }
  // Google does not depend on the number, so only a running request blocks it.
  google_->setEnabled(!busy_);
}

}  // namespace zelk

#include "moc_phone_form.cpp"
