/*
 * Shows a company's logo or signature in a small card, with a status line and buttons to upload,
 * change or remove it. refresh() is where the widgets are brought in line with the current picture
 * and settings; uploads, removals and, in immediate storage, the provider's changed signal lead to
 * it. Immediate storage checks the edit right and then saves through branding_, while held storage
 * keeps the picked picture in held_ and reports it with imageChanged. Separately, narrow_ decides
 * whether placeButtons() puts the buttons beside the texts or in the row below.
 */
#include "screens/shared/brand_image_block.h"

#include "providers/app_provider.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace {

// What differs between the kinds of block. With crop the picture fills the preview box and its
// overhang is cut off; without it the whole picture is fitted inside. The fallback symbol appears
// when there is no picture to show.
struct BlockTexts {
  const char* title;
  const char* emptyStatus;
  const char* setStatus;
  const char* upload;
  const char* change;
  const char* removeTip;
  QSize preview;
  bool crop;
  Symbol fallback;
};

const BlockTexts& textsOf(BrandImageBlock::Kind kind) {
  static const BlockTexts printLogo{"Company Logo", "Click upload to set custom logo", "Custom logo active",
                                    "Upload Logo", "Change Logo", "Remove Logo", QSize(38, 38), true,
                                    Symbol::company};
  // The title is empty because refresh() takes the signature's title from a setting instead.
  static const BlockTexts printSignature{"", "Click upload to set signature image", "Custom digital signature active",
                                         "Upload Signature", "Change Signature", "Remove Signature", QSize(46, 36),
                                         false, Symbol::document};
  static const BlockTexts profileLogo{"Company Brand Logo", "Upload company logo for printed invoices & estimates",
                                      "Custom logo active", "Upload Logo", "Change Logo", "Remove Logo",
                                      QSize(44, 44), true, Symbol::company};
  switch (kind) {
    case BrandImageBlock::Kind::printLogo: return printLogo;
    case BrandImageBlock::Kind::printSignature: return printSignature;
    case BrandImageBlock::Kind::profileLogo: break;
  }
  return profileLogo;
}

}  // namespace

// Answers a null pixmap for a missing or blank text and for data that is no readable image;
// refresh() takes that as the sign to draw the fallback symbol.
QPixmap brandPreview(const std::optional<QString>& base64, const QSize& size, bool crop, qreal devicePixelRatio) {
  if (!base64 || base64->trimmed().isEmpty()) return {};
  const auto bytes = QByteArray::fromBase64Encoding(base64->trimmed().toLatin1());
  if (!bytes) return {};
  const QImage image = QImage::fromData(*bytes);
  if (image.isNull()) return {};
  // Works in device pixels: a 38 x 38 box at a ratio of 2 gives a target of 76 x 76. A 200 x 100
  // logo is expanded to 152 x 76, and the middle is cut out starting at x = (152 - 76) / 2 = 38.
  const QSize target = size * devicePixelRatio;
  QImage scaled = image.scaled(target, crop ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
  if (crop) {
    scaled = scaled.copy((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2,
                         target.width(), target.height());
  }
  QPixmap pixmap = QPixmap::fromImage(scaled);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

BrandImageBlock::BrandImageBlock(AppProvider& state, Kind kind, Storage storage, CompanyBranding::PickFile pickFile,
                                 QWidget* parent)
    : QFrame(parent), state_(state), kind_(kind), storage_(storage), branding_(state, std::move(pickFile)) {
  const BlockTexts& texts = textsOf(kind);
  const char* name = kind == Kind::printSignature ? "signature" : kind == Kind::printLogo ? "logo" : "profileLogo";
  setObjectName(QStringLiteral("brandBlock:") + QString::fromLatin1(name));
  theme::setRole(this, "card");

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(8);
  top_ = new QHBoxLayout;
  top_->setSpacing(10);
  second_ = new QHBoxLayout;
  // For the profile logo, 54 is the preview's 44 plus the top row's spacing of 10, so buttons in
  // the lower row start under the texts.
  second_->setContentsMargins(isPrintBlock() ? 30 : 54, 0, 0, 0);
  column->addLayout(top_);
  column->addLayout(second_);
  // Keeps the layout from forcing its own minimum width on the block, as minimumSizeHint() offers
  // a smaller one for print blocks.
  if (isPrintBlock()) column->setSizeConstraint(QLayout::SetNoConstraint);

  if (isPrintBlock()) {
    print_ = new QCheckBox;
    print_->setObjectName(QStringLiteral("brandPrint"));
    print_->setToolTip(QStringLiteral("Print on invoices"));
    connect(print_, &QCheckBox::toggled, this, [this](bool on) {
      // A box that already agrees with the stored flag has nothing to write. On a refusal or a
      // failed write below, refresh() puts the box back to what is stored.
      if (on == branding_.printFlag(imageKind())) return;
      if (!state_.canAccess(QStringLiteral("Settings"), QStringLiteral("edit"))) {
        showMessageBar(this, accessDeniedMessage(QStringLiteral("Change Settings")), MessageKind::Error);
        refresh();
        return;
      }
      if (!branding_.setPrintFlag(imageKind(), on)) {
        showMessageBar(this, QStringLiteral("The books could not be written; the setting is unchanged."),
                       MessageKind::Error);
        refresh();
      }
    });
    top_->addWidget(print_);
  }
  preview_ = new QLabel;
  preview_->setObjectName(QStringLiteral("brandPreview"));
  preview_->setFixedSize(texts.preview);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(theme::kBackground.name()));
  top_->addWidget(preview_);

  auto* lines = new QVBoxLayout;
  lines->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(4);
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("brandTitle"));
  title_->setTextFormat(Qt::PlainText);
  title_->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::kText.name()));
  titleRow->addWidget(title_, 1);
  if (kind == Kind::printSignature) {
    designationEdit_ = new QToolButton;
    designationEdit_->setObjectName(QStringLiteral("brandDesignationEdit"));
    designationEdit_->setText(QStringLiteral("✎"));
    designationEdit_->setToolTip(QStringLiteral("Change Signature Designation"));
    designationEdit_->setAutoRaise(true);
    // The block only passes the wish on; the new designation shows up when refresh() next reads
    // the setting.
    connect(designationEdit_, &QToolButton::clicked, this, &BrandImageBlock::designationEditRequested);
    titleRow->addWidget(designationEdit_);
  }
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("brandStatus"));
  status_->setWordWrap(true);
  theme::setRole(status_, "muted");
  lines->addLayout(titleRow);
  lines->addWidget(status_);
  top_->addLayout(lines, 1);

  buttons_ = new QWidget;
  auto* buttonRow = new QHBoxLayout(buttons_);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(6);
  upload_ = new QPushButton(symbolIcon(Symbol::upload, theme::kPrimary, 16), QString());
  upload_->setObjectName(QStringLiteral("brandUpload"));
  // Otherwise Enter in a surrounding dialog could press this button and open the file choice.
  upload_->setAutoDefault(false);
  theme::setRole(upload_, "outline");
  connect(upload_, &QPushButton::clicked, this, &BrandImageBlock::upload);
  remove_ = new QToolButton;
  remove_->setObjectName(QStringLiteral("brandRemove"));
  remove_->setIcon(symbolIcon(Symbol::trash, theme::kDanger, 18));
  remove_->setToolTip(QString::fromUtf8(texts.removeTip));
  remove_->setAutoRaise(true);
  connect(remove_, &QToolButton::clicked, this, &BrandImageBlock::removeImage);
  buttonRow->addWidget(upload_);
  buttonRow->addWidget(remove_);
  // buttons_ has no parent until this puts it into one of the two rows, whose layout then adopts
  // it.
  placeButtons();

  // Both blocks of one image show the same stored state: any change of it redraws them.
  if (storage_ == Storage::immediate) connect(&state_, &AppProvider::changed, this, &BrandImageBlock::refresh);
  refresh();
}

// The print logo and the profile logo are two views of one stored image; only the signature is
// separate.
BrandImage BrandImageBlock::imageKind() const {
  return kind_ == Kind::printSignature ? BrandImage::signature : BrandImage::logo;
}

std::optional<QString> BrandImageBlock::image() const {
  // An empty held text means no picture and is turned into nullopt, because refresh() judges by
  // presence alone.
  if (storage_ == Storage::held) return held_.isEmpty() ? std::nullopt : std::optional<QString>(held_);
  return branding_.current(imageKind());
}

void BrandImageBlock::setNarrow(bool narrow) {
  // Set before the early return, so even a call that changes nothing stops resizeEvent() from
  // choosing the arrangement from then on.
  narrowFixed_ = true;
  if (narrow_ == narrow) return;
  narrow_ = narrow;
  placeButtons();
  // Needed besides moving the buttons, because the profile logo's status text is shorter when
  // narrow.
  refresh();
}

void BrandImageBlock::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (narrowFixed_) return;
  // The 24 are the layout's side margins of 12 each, so the threshold is compared with the width
  // the rows really have.
  const bool narrow = contentsRect().width() - 24 < kNarrowBelow;
  if (narrow == narrow_) return;
  narrow_ = narrow;
  placeButtons();
}

// With the buttons in the top row, the layout's own minimum could keep the block too wide to ever
// turn narrow, so their width is taken off. The floor is the lower row's need: buttons plus 54,
// its indent of 30 and two margins of 12. With a hint of 360, buttons of 140 and spacing of 10,
// the result is max(210, 194) = 210.
QSize BrandImageBlock::minimumSizeHint() const {
  QSize hint = QFrame::minimumSizeHint();
  if (!isPrintBlock() || narrowFixed_ || narrow_) return hint;
  const int buttons = buttons_->minimumSizeHint().width() + top_->spacing();
  hint.setWidth(std::max(hint.width() - buttons, buttons_->minimumSizeHint().width() + 54));
  return hint;
}

void BrandImageBlock::placeButtons() {
  // Removing a widget from a row that does not hold it does nothing, so both rows are cleared
  // without asking where the buttons were.
  top_->removeWidget(buttons_);
  second_->removeWidget(buttons_);
  if (narrow_) {
    second_->addWidget(buttons_);
    second_->addStretch(0);
  } else {
    top_->addWidget(buttons_);
  }
}

void BrandImageBlock::refresh() {
  const BlockTexts& texts = textsOf(kind_);
  const std::optional<QString> current = image();
  // Tells whether a picture is stored, not whether it can be drawn. One that cannot be read shows
  // the fallback symbol but still counts as set, so it can be changed or removed.
  const bool set = current.has_value();
  const QPixmap picture = brandPreview(current, texts.preview, texts.crop, devicePixelRatioF());
  preview_->setPixmap(picture.isNull() ? symbolPixmap(texts.fallback, theme::kMutedText, 22, devicePixelRatioF())
                                       : picture);
  preview_->setProperty("showsImage", !picture.isNull());
  if (kind_ == Kind::printSignature) {
    const QString designation = state_.getSetting(QStringLiteral("print_signature_text")).trimmed();
    const QString text = designation.isEmpty() ? QStringLiteral("Authorized Signatory") : designation;
    title_->setToolTip(text);
    // Before the first layout the label's width may not be settled, so at least 60 pixels are
    // assumed; the tooltip holds the full text.
    title_->setText(title_->fontMetrics().elidedText(text, Qt::ElideRight, std::max(60, title_->width())));
  } else {
    title_->setText(QString::fromUtf8(texts.title));
  }
  if (kind_ == Kind::profileLogo && narrow_) {
    status_->setText(QStringLiteral("Upload company logo for invoices"));
  } else {
    status_->setText(QString::fromUtf8(set ? texts.setStatus : texts.emptyStatus));
  }
  upload_->setText(QString::fromUtf8(set ? texts.change : texts.upload));
  remove_->setVisible(set);
  if (print_) {
    // Bringing the box in line with the stored flag is not a user's tap and must not run the
    // toggled handler.
    const QSignalBlocker quiet(print_);
    print_->setChecked(branding_.printFlag(imageKind()));
  }
}

void BrandImageBlock::upload() {
  if (storage_ == Storage::held) {
    // No result from the choice leaves the held picture as it was and sends no signal.
    if (const std::optional<QString> text = branding_.pick(this, imageKind())) {
      held_ = *text;
      refresh();
      emit imageChanged();
    }
    return;
  }
  if (!state_.canAccess(QStringLiteral("Settings"), QStringLiteral("edit"))) {
    showMessageBar(this, accessDeniedMessage(QString::fromUtf8(textsOf(kind_).upload)), MessageKind::Error);
    return;
  }
  // The signal goes out only after a successful save, but the block is redrawn either way, so it
  // shows what is stored.
  if (branding_.pickAndSave(this, imageKind())) emit imageChanged();
  refresh();
}

void BrandImageBlock::removeImage() {
  if (storage_ == Storage::held) {
    // From here image() answers nullopt, so the refresh brings back the fallback symbol and hides
    // the remove button.
    held_.clear();
    refresh();
    emit imageChanged();
    return;
  }
  if (!state_.canAccess(QStringLiteral("Settings"), QStringLiteral("edit"))) {
    showMessageBar(this, accessDeniedMessage(QString::fromUtf8(textsOf(kind_).removeTip)), MessageKind::Error);
    return;
  }
  if (branding_.remove(this, imageKind())) emit imageChanged();
  refresh();
}

}  // namespace zelk

#include "moc_brand_image_block.cpp"
