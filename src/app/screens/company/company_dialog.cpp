/*
 * Shows one form for adding or editing a company and stores the result when the user saves. The
 * constructor reads the stored type and images through brandingOf, keeps the images in logo_ and
 * signature_, and buildBody then creates the inputs and the image tiles. Picking or removing an
 * image changes just those two strings and redraws the tiles. On save, fields() takes the raw
 * input, the company_form helpers check it and build a record, the record is stored, and the
 * settings follow because their keys need the record's id. Whether existing_ holds a record
 * decides between adding and editing.
 */
#include "screens/company/company_dialog.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/shared/brand_image_block.h"
#include "widgets/digit_fields.h"
#include "widgets/message_bar.h"
#include "widgets/state_choice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// A window narrower than this many pixels is filled by the dialog: at 699 it takes the whole
// window, at 700 it opens 650 wide.
constexpr int kFullWindowBelow = 700;
// Side of the square tile preview in pixels. refreshTiles asks for pictures 4 pixels smaller, 48
// by 48, which leaves room for the dashed border.
constexpr int kTilePreview = 52;

// The input becomes a child of the new box at once, while the box gets its own parent when the
// caller's layout takes it in. An empty note adds no third row.
QWidget* labelled(const QString& label, QWidget* input, const QString& note = {}) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* caption = new QLabel(label);
  caption->setTextFormat(Qt::PlainText);
  caption->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::kMutedText.name()));
  column->addWidget(caption);
  column->addWidget(input);
  if (!note.isEmpty()) {
    auto* hint = new QLabel(note);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name()));
    column->addWidget(hint);
  }
  return box;
}

QLabel* heading(const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("companySection"));
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 800; color: %1; padding-top: 6px;")
                           .arg(theme::kPrimary.name()));
  return label;
}

// Equal stretch gives both fields the same width. Top alignment keeps the captions level when just
// one side has a note beneath it, as the phone field has next to the email field.
QHBoxLayout* pair(QWidget* left, QWidget* right) {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(left, 1, Qt::AlignTop);
  row->addWidget(right, 1, Qt::AlignTop);
  return row;
}

QPushButton* link(const QString& objectName) {
  auto* button = new QPushButton;
  button->setObjectName(objectName);
  button->setFlat(true);
  // Push buttons in a dialog are auto default unless told otherwise, and Enter in a text field
  // could then click this link.
  button->setAutoDefault(false);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; font-weight: 700; padding: 0 4px; }")
                            .arg(theme::kInfo.name()));
  return button;
}

}  // namespace

CompanyDialog::Branding CompanyDialog::brandingOf(const AppProvider& state, const Business& company) {
  Branding branding;
  // Without an id there are no keys to look under, so the defaults stand: type "Retail" and no
  // images.
  if (!company.id) return branding;
  const qint64 id = *company.id;
  // For company 7 the key is business_type_7, the one companySettingWrites fills. A blank value
  // leaves "Retail" in place.
  const QString type = state.getSetting(QStringLiteral("business_type_") + QString::number(id)).trimmed();
  if (!type.isEmpty()) branding.businessType = type;
  // The shared image keys belong to the current company. Read for another one, they would open its
  // dialog with the wrong logo, and a save would then store that logo as its own.
  const bool current = state.currentBusiness() && state.currentBusiness()->id == id;
  // The company's own key is tried first. Blankness is judged on the trimmed text, but a value
  // that is present is returned exactly as stored.
  auto imageOf = [&](BrandImage image) {
    QString own = state.getSetting(CompanyBranding::companyKey(image, id));
    if (own.trimmed().isEmpty() && current) own = state.getSetting(CompanyBranding::plainKey(image));
    return own.trimmed().isEmpty() ? QString() : own;
  };
  branding.logo = imageOf(BrandImage::logo);
  branding.signature = imageOf(BrandImage::signature);
  return branding;
}

// A null page is allowed: the dialog then has no parent, reckons with a room of 1280 by 800 and is
// not moved. The record is copied into existing_, so a reload of the caller's list does not change
// an open dialog.
CompanyDialog::CompanyDialog(QWidget* page, AppProvider& state, const QString& ownerNumber,
                             const std::optional<Business>& existing, CompanyBranding::PickFile pickFile)
    : QDialog(page ? page->window() : nullptr),
      state_(state),
      page_(page),
      ownerNumber_(ownerNumber),
      existing_(existing),
      branding_(state, std::move(pickFile)) {
  setObjectName(QStringLiteral("companyDialog"));
  const QString title = isEditing() ? QStringLiteral("Edit Company Profile") : QStringLiteral("Add New Company (Max 5)");
  setWindowTitle(title);
  const Branding branding = existing_ ? brandingOf(state_, *existing_) : Branding{};
  // Both images must be set before buildBody runs, because its last step draws the tiles from
  // them.
  logo_ = branding.logo;
  signature_ = branding.signature;

  QWidget* window = page ? page->window() : nullptr;
  const QSize room = window ? window->size() : QSize(1280, 800);
  fullWindow_ = room.width() < kFullWindowBelow;
  if (fullWindow_) {
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(room);
    // A dialog is a window of its own and moves in screen coordinates, so the page window's top
    // left corner is translated first.
    if (window) move(window->mapToGlobal(QPoint(0, 0)));
  } else {
    // In a window of 1280 by 800 the dialog becomes 650 by 720, and the move below puts it 315
    // pixels from the left and 40 from the top.
    resize(650, int(room.height() * 0.9));
    if (window) move(window->mapToGlobal(QPoint((room.width() - width()) / 2, (room.height() - height()) / 2)));
  }

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(18, 10, 10, 10);
  auto* titleLabel = new QLabel(title);
  titleLabel->setObjectName(QStringLiteral("companyDialogTitle"));
  theme::setRole(titleLabel, "heading");
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("companyDialogClose"));
  close->setIcon(symbolIcon(Symbol::close, theme::kText, 18));
  close->setToolTip(QStringLiteral("Close"));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  barRow->addWidget(titleLabel, 1);
  barRow->addWidget(close);
  outer->addWidget(bar);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(buildBody(branding));
  // The form takes the spare height and scrolls, so the title bar and the footer buttons stay in
  // view in a low window.
  outer->addWidget(scroll, 1);

  auto* footer = new QFrame;
  footer->setStyleSheet(QStringLiteral("QFrame { background: white; border-top: 1px solid %1; }").arg(theme::kBorder.name()));
  auto* footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(16, 10, 16, 10);
  footerRow->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("companyCancel"));
  // Keeps Enter in a text field from cancelling the dialog.
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* saveButton = new QPushButton(isEditing() ? QStringLiteral("Save Changes") : QStringLiteral("Create Company"));
  saveButton->setObjectName(QStringLiteral("companySave"));
  theme::setRole(saveButton, "primary");
  // The result of save() can be dropped here: a refusal has already been shown, and the dialog
  // simply stays open.
  connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
  footerRow->addWidget(cancel);
  footerRow->addWidget(saveButton);
  outer->addWidget(footer);

  // Runs from the event loop, not while the dialog is still being built. name_ is also the context
  // object, so the call is dropped if the field is gone by then. Editing sets no starting focus.
  if (!isEditing()) QTimer::singleShot(0, name_, [edit = name_] { edit->setFocus(Qt::OtherFocusReason); });
}

// Creates the inputs first and lays them out afterwards. The members keep plain pointers to
// widgets that the returned body owns, and fields() reads the form through them.
QWidget* CompanyDialog::buildBody(const Branding& branding) {
  auto line = [](const char* objectName, const QString& hint, const QString& text = {}) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setPlaceholderText(hint);
    return edit;
  };
  const Business* b = existing_ ? &*existing_ : nullptr;
  // The getter runs only when there is a record, so b is not followed when null; a new company
  // gets empty text.
  auto value = [b](auto get) { return b ? get(*b) : QString(); };
  name_ = line("company:name", QStringLiteral("Enter your company name"), value([](const Business& c) { return c.name; }));
  // A new company starts with the owner's number, which the user may replace.
  phone_ = line("company:phone", QStringLiteral("Enter 10-digit mobile number"),
                b ? b->phone : ownerNumber_);
  acceptPhoneNumber(phone_);
  email_ = line("company:email", QStringLiteral("Enter email address"),
                value([](const Business& c) { return c.email.value_or(QString()); }));
  email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  type_ = new QComboBox;
  type_->setObjectName(QStringLiteral("company:type"));
  type_->addItems(businessTypes());
  // A stored type the list does not know is kept as it is.
  if (type_->findText(branding.businessType) < 0) type_->addItem(branding.businessType);
  // On a list that cannot be typed into, setCurrentText selects an existing entry and otherwise
  // does nothing. The stored type must be in the list by now, or the first entry would stay
  // selected and the next save would overwrite the type.
  type_->setCurrentText(branding.businessType);
  prefix_ = line("company:prefix", QStringLiteral("INV-, BILL-"), b ? b->invoicePrefix : QStringLiteral("INV-"));
  stateBox_ = newStateChoice(QStringLiteral("company:state"), b ? b->state : QString(), QStringLiteral("Delhi"));
  gstin_ = line("company:gstin", QStringLiteral("e.g. 07AAAAA0000A1Z5"),
                value([](const Business& c) { return c.gstin.value_or(QString()); }));
  // This guides input methods such as an on-screen keyboard and does not stop small letters. The
  // GSTIN is turned to capitals when the record is built.
  gstin_->setInputMethodHints(Qt::ImhUppercaseOnly);
  // The returned widget is the one laid out under the state caption, while stateBox_ stays the box
  // that fields() asks for the choice.
  QWidget* stateField = followGstinState(gstin_, stateBox_);
  address_ = line("company:address", QStringLiteral("Shop / Office location"),
                  value([](const Business& c) { return c.address.value_or(QString()); }));
  tagline_ = line("company:tagline", QStringLiteral("e.g. Quality and Trust"),
                  value([](const Business& c) { return c.tagline.value_or(QString()); }));
  bankName_ = line("company:bankName", QStringLiteral("SBI, HDFC"),
                   value([](const Business& c) { return c.bankName.value_or(QString()); }));
  account_ = line("company:account", QStringLiteral("1234567890"),
                  value([](const Business& c) { return c.bankAccountNo.value_or(QString()); }));
  ifsc_ = line("company:ifsc", QStringLiteral("SBIN0001234"),
               value([](const Business& c) { return c.bankIfsc.value_or(QString()); }));
  ifsc_->setInputMethodHints(Qt::ImhUppercaseOnly);
  upi_ = line("company:upi", QStringLiteral("yourname@okaxis"),
              value([](const Business& c) { return c.upiId.value_or(QString()); }));
  terms_ = new QPlainTextEdit(b ? b->terms : QStringLiteral("1. Goods once sold will not be returned."));
  terms_->setObjectName(QStringLiteral("company:terms"));
  // Tab moves on to the next field instead of typing a tab into the terms.
  terms_->setTabChangesFocus(true);
  // Room for two lines of text plus 16 pixels: with a line spacing of 17 the box is 50 high.
  // Longer terms scroll inside it.
  terms_->setFixedHeight(16 + 2 * terms_->fontMetrics().lineSpacing());

  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("companyDialogBody"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 14, 20, 18);
  column->setSpacing(12);
  column->addWidget(heading(QStringLiteral("Company & Contact Info")));
  column->addWidget(labelled(QStringLiteral("Company / Business Name *"), name_));
  column->addLayout(pair(labelled(QStringLiteral("Company Phone *"), phone_, QStringLiteral("Can be different for each company")),
                         labelled(QStringLiteral("Email Address (Optional)"), email_)));
  column->addLayout(pair(labelled(QStringLiteral("Business Type / Category"), type_),
                         labelled(QStringLiteral("Invoice Prefix *"), prefix_)));
  column->addLayout(pair(labelled(QStringLiteral("State of Registration *"), stateField),
                         labelled(QStringLiteral("GSTIN (Optional)"), gstin_)));
  column->addWidget(labelled(QStringLiteral("Business Address (Optional)"), address_));
  column->addWidget(labelled(QStringLiteral("Tagline / Slogan (Optional)"), tagline_));
  column->addWidget(heading(QStringLiteral("Company Logo & Digital Signature (for Invoices)")));
  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(12);
  tiles->addWidget(buildTile(BrandImage::logo), 1);
  tiles->addWidget(buildTile(BrandImage::signature), 1);
  column->addLayout(tiles);
  column->addWidget(heading(QStringLiteral("Bank & Payment Details (for Invoice Prints)")));
  column->addLayout(pair(labelled(QStringLiteral("Bank Name"), bankName_), labelled(QStringLiteral("Account Number"), account_)));
  column->addLayout(pair(labelled(QStringLiteral("IFSC Code"), ifsc_), labelled(QStringLiteral("UPI ID (QR Code)"), upi_)));
  column->addWidget(labelled(QStringLiteral("Invoice Terms & Conditions"), terms_));
  column->addStretch(1);
  // Needs both tiles built and laid out. By now the "Remove" buttons have a parent; without one,
  // making them visible would open them as separate windows.
  refreshTiles();
  return body;
}

// Stores the parts that change in logoTile_ or signatureTile_ and leaves the picture, the caption
// and the upload text blank. They appear once refreshTiles has run.
QWidget* CompanyDialog::buildTile(BrandImage image) {
  const bool logo = image == BrandImage::logo;
  Tile& tile = logo ? logoTile_ : signatureTile_;
  auto* frame = new QFrame;
  frame->setObjectName(logo ? QStringLiteral("tile:logo") : QStringLiteral("tile:signature"));
  theme::setRole(frame, "card");
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(10, 10, 10, 10);
  row->setSpacing(10);
  tile.preview = new QLabel;
  tile.preview->setObjectName(QStringLiteral("tilePreview"));
  tile.preview->setFixedSize(kTilePreview, kTilePreview);
  tile.preview->setAlignment(Qt::AlignCenter);
  tile.preview->setStyleSheet(QStringLiteral("background: %1; border: 1px dashed %2; border-radius: 8px;")
                                  .arg(theme::kBackground.name(), theme::kBorder.name()));
  auto* lines = new QVBoxLayout;
  lines->setSpacing(4);
  tile.caption = new QLabel;
  tile.caption->setObjectName(QStringLiteral("tileCaption"));
  tile.caption->setStyleSheet(QStringLiteral("font-weight: 700;"));
  auto* links = new QHBoxLayout;
  links->setSpacing(6);
  tile.upload = link(QStringLiteral("tileUpload"));
  tile.remove = link(QStringLiteral("tileRemove"));
  tile.remove->setText(QStringLiteral("Remove"));
  // link() wrote the info colour into the style sheet, so swapping that colour name for the danger
  // colour keeps the rest of the link style. A change of how link() names its colour has to be
  // followed here.
  tile.remove->setStyleSheet(tile.remove->styleSheet().replace(theme::kInfo.name(), theme::kDanger.name()));
  connect(tile.upload, &QPushButton::clicked, this, [this, image] { pickImage(image); });
  connect(tile.remove, &QPushButton::clicked, this, [this, image] { removeImage(image); });
  links->addWidget(tile.upload);
  links->addWidget(tile.remove);
  links->addStretch(1);
  lines->addWidget(tile.caption);
  lines->addLayout(links);
  row->addWidget(tile.preview);
  row->addLayout(lines, 1);
  return frame;
}

// Redraws both tiles from logo_ and signature_, even when one of them changed, so the tiles keep
// no state of their own.
void CompanyDialog::refreshTiles() {
  for (BrandImage image : {BrandImage::logo, BrandImage::signature}) {
    const bool logo = image == BrandImage::logo;
    Tile& tile = logo ? logoTile_ : signatureTile_;
    // The loop variable hides the method of the same name, hence the explicit this.
    const QString& text = this->image(image);
    const bool present = !text.isEmpty();
    const QPixmap picture = brandPreview(present ? std::optional<QString>(text) : std::nullopt,
                                         QSize(kTilePreview - 4, kTilePreview - 4), logo, devicePixelRatioF());
    // A null picture falls back to a grey symbol. That covers a missing image and also a stored
    // text that yields no picture; in the second case the caption still says "Active" and "Remove"
    // stays on offer, since both go by the text.
    tile.preview->setPixmap(picture.isNull()
                                ? symbolPixmap(logo ? Symbol::company : Symbol::document, theme::kMutedText, 24,
                                               devicePixelRatioF())
                                : picture);
    tile.preview->setProperty("showsImage", !picture.isNull());
    tile.caption->setText(logo ? (present ? QStringLiteral("Logo Active") : QStringLiteral("Company Logo"))
                               : (present ? QStringLiteral("Signature Active") : QStringLiteral("Digital Signature")));
    tile.upload->setText(present ? QStringLiteral("Change") : QStringLiteral("Upload"));
    tile.remove->setVisible(present);
  }
}

void CompanyDialog::pickImage(BrandImage image) {
  // Refused files say so on the dialog and leave the tile as it was.
  const std::optional<QString> text = branding_.pick(this, image);
  // No text means nothing was picked or the file was refused, and the image held so far stays.
  if (!text) return;
  (image == BrandImage::logo ? logo_ : signature_) = *text;
  refreshTiles();
}

// Empties the text held by the dialog. The stored image goes when a save writes the empty value
// over it.
void CompanyDialog::removeImage(BrandImage image) {
  (image == BrandImage::logo ? logo_ : signature_).clear();
  refreshTiles();
}

// Reads the widgets as they stand. Trimming, defaults and capitals are left to the company_form
// helpers, so the check and the record work from the same input.
CompanyFields CompanyDialog::fields() const {
  CompanyFields f;
  f.name = name_->text();
  f.phone = phone_->text();
  f.email = email_->text();
  f.businessType = type_->currentText();
  f.invoicePrefix = prefix_->text();
  f.state = chosenState(stateBox_);
  f.gstin = gstin_->text();
  f.address = address_->text();
  f.tagline = tagline_->text();
  f.bankName = bankName_->text();
  f.bankAccountNo = account_->text();
  f.bankIfsc = ifsc_->text();
  f.upiId = upi_->text();
  f.terms = terms_->toPlainText();
  return f;
}

void CompanyDialog::refuse(const QString& message) { showMessageBar(this, message, MessageKind::Error); }

// The checks come first and change nothing, then the record is stored, then the settings, and last
// come the cloud push and the closing. A return of false before the record is stored leaves the
// books as they were.
bool CompanyDialog::save() {
  const CompanyFields form = fields();
  refusedGstin(gstin_);
  // One problem is reported at a time, the first that companyFieldsProblem meets.
  if (const std::optional<QString> problem = companyFieldsProblem(form, ownerNumber_)) {
    refuse(*problem);
    return false;
  }
  // Asked again although the page asked before opening the dialog, because the answer may have
  // changed while it was open and save() can be called directly.
  if (!state_.canAccess(QStringLiteral("Settings"), isEditing() ? QStringLiteral("edit") : QStringLiteral("create"))) {
    refuse(accessDeniedMessage(isEditing() ? QStringLiteral("Edit Company") : QStringLiteral("Add Company")));
    return false;
  }
  const QString account = state_.ownerAccountPhone();
  Business record = isEditing() ? editedCompany(*existing_, form, ownerNumber_, account)
                                : newCompany(form, ownerNumber_, account);
  // Stays 0 if the record comes back without an id, and the settings are then skipped.
  qint64 id = 0;
  try {
    if (isEditing()) {
      state_.updateBusiness(record);
      id = record.id.value_or(0);
    } else {
      id = state_.addBusiness(record);
    }
  } catch (const std::exception& error) {
    // The books refuse by throwing. Their text is shown as it is, and the form keeps the user's
    // input.
    refuse(QString::fromUtf8(error.what()));
    return false;
  }
  if (id > 0) {
    // Read after the record is stored, so a new company that has become the current one by then
    // also gets the shared image settings.
    const bool current = state_.currentBusiness() && state_.currentBusiness()->id == id;
    // The writes run in order and stop at the first failure; those already made stay.
    for (const auto& [key, value] : companySettingWrites(id, current, form.businessType, logo_, signature_)) {
      if (!state_.updateSetting(key, value)) {
        // The record is stored; what failed is said, and the dialog stays for another try.
        existing_ = record;
        // With the id kept, isEditing() is true from here on, and another try updates this record
        // instead of adding a second company.
        existing_->id = id;
        refuse(QStringLiteral("The company was saved, but its logo and settings could not be written."));
        return false;
      }
    }
  }
  // Comes after the settings, so that they are already written when the push starts.
  state_.pushToCloudNow(false);
  const QString name = record.name;
  const bool editing = isEditing();
  // What is needed after closing is copied out first: the companies page opens the dialog with
  // WA_DeleteOnClose, so no member should be used after accept(). The QPointer turns null if the
  // page goes away.
  QPointer<QWidget> page = page_;
  accept();
  if (page) {
    showMessageBar(page,
                   editing ? QStringLiteral("Company \"%1\" updated.").arg(name)
                           : QStringLiteral("Company \"%1\" created and set as active for billing!").arg(name),
                   MessageKind::Success);
  }
  return true;
}

}  // namespace zelk

#include "moc_company_dialog.cpp"
