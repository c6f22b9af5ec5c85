/*
 * Builds the scrollable company form and turns its widgets back into a CompanyProfile. The
 * constructor fills the inputs from the given profile and registers them in a map by key;
 * profile() reads most of them back through the same keys. The logo has no input of its own: it
 * lives in logo_, and setLogo() keeps the preview, caption and button in step with it. Nothing is
 * stored here: saving and picking a logo go out as signals, and the owner of the form answers
 * through setLogo() and setBusy().
 */
#include "screens/auth/company_profile_form.h"

#include "widgets/state_choice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {
namespace {

// Returns a box without a parent that takes ownership of `input` through its layout. The caller
// must place the box in a layout, or both are leaked.
QWidget* labelled(const QString& label, QWidget* input) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* caption = new QLabel(label);
  caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(theme::kMutedText.name()));
  layout->addWidget(caption);
  layout->addWidget(input);
  return box;
}

QLabel* sectionHeading(const QString& text) {
  auto* heading = new QLabel(text);
  heading->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 800; padding-top: 6px;").arg(theme::kPrimary.name()));
  return heading;
}

// The logo scaled to cover a rounded square.
QPixmap coverSquare(const QImage& image, int size) {
  QPixmap out(size, size);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(0, 0, size, size, 8, 8);
  p.setClipPath(clip);
  // Expanding makes the shorter side fit and lets the longer one overflow, and the negative offset
  // centres the overflow. A 200x100 image at size 48 becomes 96x48 and is drawn at x = (48 - 96) /
  // 2 = -24, y = 0, so 24 pixels are cut from each side.
  const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  p.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
  return out;
}

}  // namespace

// The key serves the object name ("profile:name"), the entry in fields_ and the look-up in
// profile(). A key renamed here must be renamed there too, because profile() does not check that
// its look-up found a widget.
QLineEdit* CompanyProfileForm::addLine(const QString& key, const QString& value, const QString& placeholder) {
  auto* edit = new QLineEdit(value);
  edit->setObjectName(QStringLiteral("profile:") + key);
  edit->setPlaceholderText(placeholder);
  edit->setMinimumHeight(36);
  fields_.insert(key, edit);
  return edit;
}

CompanyProfileForm::CompanyProfileForm(const CompanyProfile& p, QWidget* parent) : QWidget(parent), logo_(p.logoBase64) {
  setObjectName(QStringLiteral("companyProfileForm"));
  theme::setRole(this, "page");
  // A QWidget subclass does not paint a style sheet background by itself; without this attribute
  // the page role's background would not show.
  setAttribute(Qt::WA_StyledBackground);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  bar->setFixedHeight(56);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(20, 0, 20, 0);
  auto* title = new QLabel(QStringLiteral("Business Profile & Company Details"));
  title->setObjectName(QStringLiteral("profileTitle"));
  theme::setRole(title, "heading");
  barLayout->addWidget(title);
  outer->addWidget(bar);

  auto* content = new QWidget;
  auto* centre = new QHBoxLayout(content);
  centre->setContentsMargins(16, 20, 16, 24);
  auto* card = new QFrame;
  theme::setRole(card, "card");
  card->setMaximumWidth(720);
  auto* form = new QVBoxLayout(card);
  form->setContentsMargins(24, 20, 24, 24);
  form->setSpacing(12);
  centre->addWidget(card);

  // Puts two fields side by side in one row of the card. The equal stretch of 1 gives each of them
  // half of the width.
  auto pair = [form](QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    // Level at the top: a note under one field must not push the other's label down.
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 1, Qt::AlignTop);
    form->addLayout(row);
  };

  form->addWidget(sectionHeading(QStringLiteral("1. Store Information")));
  pair(labelled(QStringLiteral("Business / Shop Name *"), addLine("name", p.name, QStringLiteral("e.g. My Business Name"))),
       labelled(QStringLiteral("Tagline / Slogan"), addLine("tagline", p.tagline, QStringLiteral("e.g. Wholesale & Retail"))));
  QLineEdit* phone = addLine("phone", p.phone, QStringLiteral("Enter Phone Number"));
  // profile() still returns this text, so the number the form was opened with is also the number
  // that is saved.
  phone->setReadOnly(true);
  phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  phone->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; }").arg(theme::kBackground.name(), theme::kMutedText.name()));
  QLineEdit* email = addLine("email", p.email, QStringLiteral("owner@example.com"));
  email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  pair(labelled(QStringLiteral("Business Phone Number *"), phone), labelled(QStringLiteral("Business Email *"), email));
  form->addWidget(labelled(QStringLiteral("Complete Business Address"),
                           addLine("address", p.address, QStringLiteral("Shop / Office Address, City, Pincode"))));

  auto* logoBox = new QFrame;
  logoBox->setObjectName(QStringLiteral("profileLogoBox"));
  // The selector names this one frame. QLabel derives from QFrame, so a rule for plain QFrame
  // would draw the dashed border around the labels inside the box as well.
  logoBox->setStyleSheet(QStringLiteral("QFrame#profileLogoBox { background: %1; border: 1px dashed %2; border-radius: 10px; }")
                             .arg(theme::kBackground.name(), theme::kBorder.name()));
  auto* logoRow = new QHBoxLayout(logoBox);
  logoRow->setContentsMargins(12, 10, 12, 10);
  logoImage_ = new QLabel;
  logoImage_->setFixedSize(48, 48);
  logoImage_->setAlignment(Qt::AlignCenter);
  logoRow->addWidget(logoImage_);
  auto* logoText = new QVBoxLayout;
  logoText->setSpacing(2);
  auto* logoTitle = new QLabel(QStringLiteral("Company Brand Logo"));
  logoTitle->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::kText.name()));
  logoCaption_ = new QLabel;
  logoCaption_->setObjectName(QStringLiteral("profileLogoCaption"));
  theme::setRole(logoCaption_, "muted");
  logoText->addWidget(logoTitle);
  logoText->addWidget(logoCaption_);
  logoRow->addLayout(logoText, 1);
  logoButton_ = new QPushButton;
  logoButton_->setObjectName(QStringLiteral("profileLogoButton"));
  logoButton_->setCursor(Qt::PointingHandCursor);
  connect(logoButton_, &QPushButton::clicked, this, [this] {
    // One button does two jobs, decided by logo_ at the time of the click: with a logo it removes
    // it at once, without one it asks the owner of the form to pick a file.
    if (logo_) {
      setLogo(std::nullopt);
    } else {
      emit pickLogoRequested();
    }
  });
  logoRow->addWidget(logoButton_);
  form->addWidget(logoBox);

  form->addWidget(sectionHeading(QStringLiteral("2. Tax & Legal Info")));
  QLineEdit* gstin = addLine("gstin", p.gstin, QStringLiteral("22AAAAA0000A1Z5"));
  // The hint only steers an input method such as an on-screen keyboard. The upper-casing that
  // counts is done in toBusiness().
  gstin->setInputMethodHints(Qt::ImhUppercaseOnly);
  form->addWidget(labelled(QStringLiteral("GSTIN (Goods and Services Tax ID)"), gstin));
  state_ = newStateChoice(QStringLiteral("profile:state"), p.state, QString::fromLatin1(company_profile::kDefaultState));
  // The call takes both the GSTIN input and the state box and returns the widget to lay out. That
  // widget goes into the row, while state_ stays the box whose choice is read.
  QWidget* stateField = followGstinState(gstin, state_);
  state_->setMinimumHeight(36);
  // Registered for field(). profile() reads the state through chosenState(), since a combo box is
  // not the QLineEdit that its text() helper casts to.
  fields_.insert(QStringLiteral("state"), state_);
  pair(labelled(QStringLiteral("State (Place of Supply)"), stateField),
       labelled(QStringLiteral("Invoice Prefix"), addLine("invoicePrefix", p.invoicePrefix, QStringLiteral("INV-"))));

  form->addWidget(sectionHeading(QStringLiteral("3. Payments & Bank Details (for Invoice QR & Print)")));
  auto* upiNote = new QLabel(QStringLiteral("Your UPI ID will automatically generate a scannable payment QR code directly "
                                            "on all printed and shared invoices."));
  upiNote->setWordWrap(true);
  theme::setRole(upiNote, "muted");
  form->addWidget(upiNote);
  form->addWidget(labelled(QStringLiteral("UPI ID (VPA) for receiving payments"), addLine("upiId", p.upiId, QStringLiteral("yourname@upi"))));
  form->addWidget(labelled(QStringLiteral("Bank Name"), addLine("bankName", p.bankName, QStringLiteral("State Bank of India"))));
  pair(labelled(QStringLiteral("Account Number"), addLine("bankAccountNo", p.bankAccountNo, QStringLiteral("123456789012"))),
       labelled(QStringLiteral("IFSC Code"), addLine("bankIfsc", p.bankIfsc, QStringLiteral("SBIN0001234"))));
  terms_ = new QPlainTextEdit(p.terms);
  terms_->setObjectName(QStringLiteral("profile:terms"));
  terms_->setPlaceholderText(QStringLiteral("Terms printed at invoice bottom"));
  // Room for two lines of text plus 24 pixels for frame and margins: a line spacing of 16 gives 2
  // * 16 + 24 = 56. Longer terms scroll inside the box.
  terms_->setFixedHeight(terms_->fontMetrics().lineSpacing() * 2 + 24);
  // By default a text editor inserts a tab character on Tab, which would stop keyboard users from
  // moving on to the Save button.
  terms_->setTabChangesFocus(true);
  fields_.insert(QStringLiteral("terms"), terms_);
  form->addWidget(labelled(QStringLiteral("Invoice Terms & Conditions"), terms_));

  saveButton_ = new QPushButton(QStringLiteral("Save Business Details"));
  saveButton_->setObjectName(QStringLiteral("profileSave"));
  saveButton_->setMinimumHeight(46);
  saveButton_->setCursor(Qt::PointingHandCursor);
  theme::setRole(saveButton_, "primary");
  connect(saveButton_, &QPushButton::clicked, this, &CompanyProfileForm::saveRequested);
  form->addSpacing(6);
  form->addWidget(saveButton_);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("profileScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  // QScrollArea::setWidget() switches on the automatic background fill of its widget, so this has
  // to come after that call. With the fill off here and on the viewport, the page background shows
  // through around the card.
  content->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll, 1);
  // Runs last because it writes to the logo's image, caption and button, which must all exist by
  // then. It brings the initial logo, or its absence, onto the screen.
  setLogo(logo_);
}

CompanyProfile CompanyProfileForm::profile() const {
  CompanyProfile p;
  // The cast is unchecked, so a key passed here must belong to an input made by addLine(). "state"
  // and "terms" are in the map too but are other widget types, and are therefore read through
  // their own members.
  auto text = [this](const char* key) { return static_cast<QLineEdit*>(fields_.value(QString::fromLatin1(key)))->text(); };
  p.name = text("name");
  p.tagline = text("tagline");
  p.phone = text("phone");
  p.email = text("email");
  p.address = text("address");
  p.gstin = text("gstin");
  p.state = chosenState(state_);
  p.invoicePrefix = text("invoicePrefix");
  p.upiId = text("upiId");
  p.bankName = text("bankName");
  p.bankAccountNo = text("bankAccountNo");
  p.bankIfsc = text("bankIfsc");
  p.terms = terms_->toPlainText();
  p.logoBase64 = logo_;
  return p;
}

// Sets the logo and redraws everything that depends on it. The preview follows the decoded image,
// while the caption and button follow logo_: a string that does not decode shows the company
// symbol but can still be removed.
void CompanyProfileForm::setLogo(const std::optional<QString>& logoBase64) {
  logo_ = logoBase64;
  QImage image;
  if (logo_) image.loadFromData(QByteArray::fromBase64(logo_->toLatin1()));
  if (!image.isNull()) {
    logoImage_->setPixmap(coverSquare(image, 48));
    // Clears the white bordered tile left from the symbol state, so that a real logo is shown
    // without a frame.
    logoImage_->setStyleSheet(QString());
  } else {
    logoImage_->setPixmap(symbolPixmap(Symbol::company, theme::kMutedText, 26, devicePixelRatioF()));
    logoImage_->setStyleSheet(QStringLiteral("background: white; border: 1px solid %1; border-radius: 8px;").arg(theme::kBorder.name()));
  }
  logoCaption_->setText(logo_ ? QStringLiteral("Custom logo active")
                              : QStringLiteral("Upload company logo for printed invoices & estimates"));
  logoButton_->setText(logo_ ? QStringLiteral("Remove") : QStringLiteral("Upload Logo"));
  theme::setRole(logoButton_, logo_ ? "danger" : "outline");
}

// Blocks just the Save button; the inputs stay editable. An edit made during a save does not reach
// it, because the values were read with profile() beforehand.
void CompanyProfileForm::setBusy(bool busy) {
  saveButton_->setEnabled(!busy);
  saveButton_->setText(busy ? QStringLiteral("Saving...") : QStringLiteral("Save Business Details"));
}

}  // namespace zelk

#include "moc_company_profile_form.cpp"
