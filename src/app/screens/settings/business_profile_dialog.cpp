/*
 * Lets a user create or edit a firm's profile in a dialog: name, tax data, bank details, invoice
 * terms and logo. showBusinessProfileDialog checks the user's right and then opens the form.
 * profileFieldsOf turns the stored company into text, buildBody fills the inputs with it, fields()
 * reads them back and businessFromProfile makes a record that save() hands to the app state. The
 * two conversions mirror each other, so a change to how a value such as the prefix is shown needs
 * its counterpart. The layout is chosen once, from the window's size at construction.
 */
#include "screens/settings/business_profile_dialog.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/shared/brand_image_block.h"
#include "utils/gst_states.h"
#include "widgets/click_beside.h"
#include "widgets/digit_fields.h"
#include "widgets/message_bar.h"
#include "widgets/state_choice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace {

// Turns blank input into no value, so an optional field holding just spaces is stored as absent
// and not as an empty string; " a@b " comes back as "a@b".
std::optional<QString> given(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The counterpart of given() for fields that must hold something: blank input yields the fallback,
// other text is returned trimmed.
QString orDefault(const QString& text, const char* fallback) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? QString::fromUtf8(fallback) : trimmed;
}

QLabel* fieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  // QLabel guesses the format by default; plain text keeps a caption from being rendered as
  // markup.
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::kMutedText.name()));
  return label;
}

// Stacks a caption over its input. The box becomes the input's parent and has none itself until
// the caller puts it into a layout.
QWidget* labelled(const QString& label, QWidget* input) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(fieldLabel(label));
  column->addWidget(input);
  return box;
}

QLabel* sectionTitle(const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("profileSection"));
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 800; color: %1; padding-top: 6px;")
                           .arg(theme::kPrimary.name()));
  return label;
}

}  // namespace

// Fills the form's starting text. The prefix and terms defaults are set first, so a new firm
// starts with them and otherwise empty fields, while a given company overwrites them with its own
// values.
ProfileFields profileFieldsOf(const std::optional<Business>& company) {
  ProfileFields f;
  f.invoicePrefix = QStringLiteral("INV-");
  f.terms = QString::fromUtf8(kProfileDefaultTerms);
  if (!company) return f;
  const Business& b = *company;
  f.name = b.name;
  f.tagline = b.tagline.value_or(QString());
  f.phone = b.phone;
  f.email = b.email.value_or(QString());
  f.address = b.address.value_or(QString());
  f.gstin = b.gstin.value_or(QString());
  f.state = b.state;
  // A company numbering without a prefix shows it as the prefix settings do, so that saving
  // the form unchanged keeps it so.
  f.invoicePrefix = b.invoicePrefix.isEmpty() ? QStringLiteral("None") : b.invoicePrefix;
  f.upiId = b.upiId.value_or(QString());
  f.bankName = b.bankName.value_or(QString());
  f.bankAccountNo = b.bankAccountNo.value_or(QString());
  f.bankIfsc = b.bankIfsc.value_or(QString());
  // Blank stored terms leave the default in the form, so saving such a company unchanged writes
  // the default terms into its record.
  if (!b.terms.trimmed().isEmpty()) f.terms = b.terms;
  return f;
}

// Builds a fresh record from the raw form text. Trimming and defaults happen here, so fields() can
// pass on exactly what was typed. The id is left for save() to set.
Business businessFromProfile(const ProfileFields& f) {
  Business b;
  b.name = orDefault(f.name, "My Business");
  b.tagline = given(f.tagline);
  b.phone = f.phone.trimmed();
  b.email = given(f.email);
  b.address = given(f.address);
  b.gstin = given(f.gstin.trimmed().toUpper());
  // The state is worked out from the GSTIN and the chosen state together, and the chosen one alone
  // need not decide it. "Delhi" steps in when the result is blank, the same default the state box
  // is given in buildBody.
  b.state = orDefault(gst::registrationState(f.gstin, f.state), "Delhi");
  // "None" is the form's word for numbering without a prefix and is stored as an empty string.
  // Clearing the box does not do that: "" becomes "INV-", " None " becomes "", and "A/" stays
  // "A/".
  b.invoicePrefix = f.invoicePrefix.trimmed() == QLatin1String("None") ? QString() : orDefault(f.invoicePrefix, "INV-");
  b.upiId = given(f.upiId);
  b.bankName = given(f.bankName);
  b.bankAccountNo = given(f.bankAccountNo);
  b.bankIfsc = given(f.bankIfsc);
  b.terms = orDefault(f.terms, "1. Goods once sold will not be returned.");
  return b;
}

// Below 800 pixels of width the dialog covers the whole window. From 800 up it keeps 40 pixels
// free on each side and is at most 1000 wide: an 800 pixel window gives 720, a 1280 pixel one
// gives 1000.
BusinessProfileLayout businessProfileLayoutFor(const QSize& window) {
  if (window.width() < 800) return {true, window};
  const int width = std::min(1000, window.width() - 2 * 40);
  // The smaller limit wins. Below a window height of 960 that is the 24 pixel margin at top and
  // bottom, so 800 gives 752; above it the 95 percent share is tighter, so 1080 gives 1026.
  const int height = std::min(int(window.height() * 0.95), window.height() - 2 * 24);
  return {false, QSize(width, height)};
}

void showBusinessProfileDialog(QWidget* context, AppProvider& state, const std::optional<Business>& company,
                               CompanyBranding::PickFile pickFile) {
  // A company without an id counts as an addition, so it needs the "create" right; one with an id
  // needs "edit". Without the right, no dialog is built and just the message appears.
  const bool adding = !company || !company->id;
  if (!state.canAccess(QStringLiteral("Settings"), adding ? QStringLiteral("create") : QStringLiteral("edit"))) {
    showMessageBar(context, accessDeniedMessage(adding ? QStringLiteral("Add New Firm") : QStringLiteral("Edit Business Profile")),
                   MessageKind::Error);
    return;
  }
  auto* dialog = new BusinessProfileDialog(context, state, company, std::move(pickFile));
  // The dialog lives on the heap with no owner kept here, so it has to delete itself once closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog);
}

BusinessProfileDialog::BusinessProfileDialog(QWidget* context, AppProvider& state,
                                             const std::optional<Business>& company,
                                             CompanyBranding::PickFile pickFile)
    : QDialog(context ? context->window() : nullptr),
      state_(state),
      context_(context),
      company_(company),
      pickFile_(std::move(pickFile)) {
  setObjectName(QStringLiteral("businessProfileDialog"));
  QWidget* window = context ? context->window() : nullptr;
  // Must be set before buildBody() runs, which reads the narrow flag for its margins, rows and
  // logo. Without a window to measure, 1280 by 800 is assumed.
  layout_ = businessProfileLayoutFor(window ? window->size() : QSize(1280, 800));
  const bool given = company_.has_value();
  const QString title = given ? QStringLiteral("Business Profile & Company Details")
                              : QStringLiteral("Add New Firm / Company Profile");
  setWindowTitle(title);
  if (layout_.narrow) {
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(layout_.size);
    if (window) move(window->mapToGlobal(QPoint(0, 0)));
  } else {
    resize(layout_.size);
    // The dialog is a top-level window, so the position is mapped to screen coordinates. A 1000 by
    // 752 dialog over a 1280 by 800 window starts 140 pixels in and 24 down.
    if (window) move(window->mapToGlobal(QPoint((window->width() - width()) / 2, (window->height() - height()) / 2)));
  }

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* header = new QFrame;
  header->setObjectName(QStringLiteral("profileHeader"));
  header->setStyleSheet(QStringLiteral("QFrame#profileHeader { background: %1; }").arg(theme::kPrimary.name()));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(18, 12, 10, 12);
  auto* heading = new QLabel;
  heading->setObjectName(QStringLiteral("profileTitle"));
  heading->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 800;"));
  // Ignoring the label's width hint keeps a long title from forcing the dialog wider than the
  // layout allows; the text is elided and the tooltip carries it whole.
  heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  heading->setText(heading->fontMetrics().elidedText(title, Qt::ElideRight, layout_.size.width() - 80));
  heading->setToolTip(title);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("profileClose"));
  close->setIcon(symbolIcon(Symbol::close, Qt::white, 18));
  close->setToolTip(QStringLiteral("Close"));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  headerRow->addWidget(heading, 1);
  headerRow->addWidget(close);
  outer->addWidget(header);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("profileBody"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(buildBody());
  outer->addWidget(scroll, 1);

  auto* footer = new QFrame;
  theme::setRole(footer, "bar");
  auto* footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(16, 10, 16, 10);
  footerRow->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("profileCancel"));
  // Push buttons in a QDialog are auto-default, so without this Enter could press Cancel and throw
  // the edits away.
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  saveButton_ = new QPushButton(given ? QStringLiteral("Save Business Details") : QStringLiteral("Save New Firm"));
  saveButton_->setObjectName(QStringLiteral("profileSave"));
  theme::setRole(saveButton_, "primary");
  connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
  footerRow->addWidget(cancel);
  footerRow->addWidget(saveButton_);
  outer->addWidget(footer);
}

// Creates the inputs first and arranges them afterwards, since the state field and the logo block
// depend on objects made before them. Each input is kept in a member so that fields() and save()
// can read it later.
QWidget* BusinessProfileDialog::buildBody() {
  const ProfileFields initial = profileFieldsOf(company_);
  auto line = [](const char* objectName, const QString& text, const QString& hint) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setPlaceholderText(hint);
    return edit;
  };
  name_ = line("profile:name", initial.name, QStringLiteral("e.g. My Business Name"));
  tagline_ = line("profile:tagline", initial.tagline, QStringLiteral("e.g. Wholesale & Retail"));
  phone_ = line("profile:phone", initial.phone, QStringLiteral("Enter Phone Number"));
  acceptPhoneNumber(phone_);
  email_ = line("profile:email", initial.email, QStringLiteral("e.g. accounts@mybusiness.in"));
  address_ = line("profile:address", initial.address, QStringLiteral("Shop / Office Address, City, Pincode"));
  gstin_ = line("profile:gstin", initial.gstin, QStringLiteral("e.g. 10AAAAA0000A1Z5"));
  gstin_->setInputMethodHints(Qt::ImhUppercaseOnly);
  stateBox_ = newStateChoice(QStringLiteral("profile:state"), initial.state, QStringLiteral("Delhi"));
  // Needs both inputs to exist. The returned widget is what goes into the layout, while fields()
  // keeps reading the choice from stateBox_.
  QWidget* stateField = followGstinState(gstin_, stateBox_);
  prefix_ = line("profile:prefix", initial.invoicePrefix, QStringLiteral("e.g. INV-"));
  upi_ = line("profile:upi", initial.upiId, QStringLiteral("e.g. mybusiness@upi"));
  upi_->addAction(symbolIcon(Symbol::barcode, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  bankName_ = line("profile:bankName", initial.bankName, QStringLiteral("e.g. State Bank of India"));
  account_ = line("profile:account", initial.bankAccountNo, QStringLiteral("e.g. 123456789012"));
  ifsc_ = line("profile:ifsc", initial.bankIfsc, QStringLiteral("e.g. SBIN0001234"));
  terms_ = new QPlainTextEdit(initial.terms);
  terms_->setObjectName(QStringLiteral("profile:terms"));
  terms_->setPlaceholderText(QStringLiteral("Terms printed at invoice bottom"));
  // Tab moves on to the next input, as in the single-line fields, instead of typing a tab into the
  // terms.
  terms_->setTabChangesFocus(true);
  // Room for two lines of text plus 16 pixels: a line spacing of 18 gives 52. Longer terms scroll
  // inside the box.
  terms_->setFixedHeight(16 + 2 * terms_->fontMetrics().lineSpacing());

  // A new firm has no id yet, so its picked logo is held in the block until save() has added the
  // company. For an existing firm save() has no logo step.
  logo_ = new BrandImageBlock(state_, BrandImageBlock::Kind::profileLogo,
                              isNewFirm() ? BrandImageBlock::Storage::held : BrandImageBlock::Storage::immediate,
                              pickFile_);
  logo_->setNarrow(layout_.narrow);

  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("profileContent"));
  auto* column = new QVBoxLayout(body);
  const int side = layout_.narrow ? 14 : 24;
  column->setContentsMargins(side, 16, side, 16);
  column->setSpacing(12);
  // Fields that share a line on the wide dialog, each with its share of the width.
  auto row = [this, column](std::initializer_list<std::pair<QWidget*, int>> cells) {
    // The narrow layout gives each cell a line of its own and ignores the shares.
    if (layout_.narrow) {
      for (const auto& [cell, stretch] : cells) column->addWidget(cell);
      return;
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    // Level at the top: a note under one field must not push the others' labels down.
    for (const auto& [cell, stretch] : cells) line->addWidget(cell, stretch, Qt::AlignTop);
    column->addLayout(line);
  };

  column->addWidget(sectionTitle(QStringLiteral("1. Store Information")));
  row({{labelled(QStringLiteral("Business / Shop Name *"), name_), 1},
       {labelled(QStringLiteral("Tagline / Slogan"), tagline_), 1}});
  row({{labelled(QStringLiteral("Business Phone Number *"), phone_), 1},
       {labelled(QStringLiteral("Business Email"), email_), 1}});
  row({{labelled(QStringLiteral("Complete Business Address"), address_), 1}});
  column->addWidget(logo_);

  column->addWidget(sectionTitle(QStringLiteral("2. Tax & Legal Info")));
  // The numbers are stretch factors: on the wide dialog the GSTIN gets three sevenths of the line,
  // the state and the prefix two sevenths each.
  row({{labelled(QStringLiteral("GSTIN (Goods and Services Tax ID)"), gstin_), 3},
       {labelled(QStringLiteral("State (Place of Supply)"), stateField), 2},
       {labelled(QStringLiteral("Invoice Prefix"), prefix_), 2}});

  column->addWidget(sectionTitle(QStringLiteral("3. Payments & Bank Details (for Invoice QR & Print)")));
  auto* note = new QLabel(QStringLiteral("Your UPI ID will automatically generate a scannable payment QR code directly on "
                                         "all printed and shared invoices."));
  note->setObjectName(QStringLiteral("profileUpiNote"));
  note->setWordWrap(true);
  theme::setRole(note, "muted");
  column->addWidget(note);
  row({{labelled(QStringLiteral("UPI ID (VPA) for receiving payments"), upi_), 1}});
  row({{labelled(QStringLiteral("Bank Name"), bankName_), 2},
       {labelled(QStringLiteral("Account Number"), account_), 2},
       {labelled(QStringLiteral("IFSC Code"), ifsc_), 1}});
  row({{labelled(QStringLiteral("Invoice Terms & Conditions"), terms_), 1}});
  column->addStretch(1);
  return body;
}

// Reads the inputs as they stand, untrimmed and unchecked; businessFromProfile does the cleaning.
ProfileFields BusinessProfileDialog::fields() const {
  ProfileFields f;
  f.name = name_->text();
  f.tagline = tagline_->text();
  f.phone = phone_->text();
  f.email = email_->text();
  f.address = address_->text();
  f.gstin = gstin_->text();
  f.state = chosenState(stateBox_);
  f.invoicePrefix = prefix_->text();
  f.upiId = upi_->text();
  f.bankName = bankName_->text();
  f.bankAccountNo = account_->text();
  f.bankIfsc = ifsc_->text();
  f.terms = terms_->toPlainText();
  return f;
}

// Returns whether the company was stored. A refused GSTIN stops it before anything is written, and
// an exception from the state is reported with the dialog left open, so the input is kept for
// another try.
bool BusinessProfileDialog::save() {
  if (const std::optional<QString> problem = refusedGstin(gstin_)) {
    showMessageBar(this, *problem, MessageKind::Error);
    return false;
  }
  Business record = businessFromProfile(fields());
  // The state calls below may lead to the dialog or the page behind it being destroyed, so both
  // are tracked by guarded pointers. The page's pointer is copied to a local because the member
  // would go with the dialog.
  QPointer<BusinessProfileDialog> self(this);
  QPointer<QWidget> context = context_;
  try {
    if (!isNewFirm()) {
      record.id = company_->id;
      state_.updateBusiness(record);
    } else {
      // A firm without an id is always a new company: it never takes another company's id.
      record.id = std::nullopt;
      // Has to come before the logo is written, because the branding is stored for the active
      // company.
      state_.addBusiness(record);
      // The new firm is the active company now, so its own keys take the picked logo.
      if (self && !logo_->heldImage().isEmpty() &&
          !CompanyBranding(state_).persist(BrandImage::logo, logo_->heldImage())) {
        // The company already exists at this point, so a failed logo write still closes the dialog
        // and returns true; staying open would invite a second save that adds the firm again.
        accept();
        showMessageBar(context ? context.data() : this,
                       QStringLiteral("The company was saved, but its logo could not be written."), MessageKind::Warning);
        return true;
      }
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error saving company profile: "), error);
    if (self) showMessageBar(this, QStringLiteral("Error saving company profile: ") + QString::fromUtf8(error.what()),
                             MessageKind::Error);
    return false;
  }
  // Closing comes first, and the success message then goes to the page behind, where it outlives
  // the dialog.
  if (self) accept();
  if (context) showMessageBar(context, QStringLiteral("✓ Company profile updated and saved successfully!"),
                              MessageKind::Success);
  return true;
}

}  // namespace zelk

#include "moc_business_profile_dialog.cpp"
