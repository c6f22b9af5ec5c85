/*
 * Builds the payment and attachment controls of a sale and mirrors them from
 * CreateSaleScreenState. The user's choices go to the state, whose changed signal brings them back
 * through refresh, the one place that fills the controls from the draft and display settings. Each
 * attachment button opens a picker while nothing is attached and a dialog to change or remove the
 * file afterwards. A picked file is offered to the state, which may refuse it with a message.
 */
#include "screens/sales/sale_payment_section.h"

#include "core/utils/debug_log.h"
#include "platform/desktop_shell.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/attachment_dialog.h"
#include "screens/billing_shared/bill_description_dialog.h"
#include "screens/billing_shared/payment_account_choice.h"
#include "screens/billing_shared/payment_type_dialog.h"
#include "screens/sales/create_sale_screen_state.h"
#include "services/file_download_service.h"
#include "widgets/elided_label.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <stdexcept>

namespace zelk {

namespace {

// The second picker: one file under `filter`, read whole unless it is above the limit; none
// when cancelled. Throws when the chosen file cannot be read.
std::optional<PickedFile> pickFiltered(const QString& title, const char* filter) {
  return FileDownloadService::pickFileOf(title, QString::fromLatin1(filter), kMaxAttachmentBytes);
}

}  // namespace

// The three attachment buttons must exist before refresh runs, since it labels them and
// showAttachment tells them apart by comparing pointers.
SalePaymentSection::SalePaymentSection(CreateSaleScreenState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("sale:paymentSection"));
  AppProvider& app = state_.app();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);

  auto* choices = new QHBoxLayout;
  paymentType_ = new QComboBox;
  paymentType_->setObjectName(QStringLiteral("sale:paymentType"));
  copy_ = new QComboBox;
  copy_->setObjectName(QStringLiteral("sale:copyLabel"));
  // These texts are the stored values as well as the labels: the handler saves the item's text and
  // refresh finds the item again by it.
  copy_->addItems({QStringLiteral("Original"), QStringLiteral("Duplicate"), QStringLiteral("Triplicate")});
  account_ = newPaymentAccountChoice(QStringLiteral("sale:paymentAccount"), QStringLiteral("Received in account"));
  choices->addWidget(paymentType_, 1);
  choices->addWidget(account_, 1);
  choices->addWidget(copy_, 1);
  layout->addLayout(choices);
  // activated is sent for a choice by the user and not when refresh moves the index, so showing
  // the state never counts as choosing.
  connect(paymentType_, &QComboBox::activated, this,
          [this](int index) { state_.choosePaymentType(paymentType_->itemText(index)); });
  // The account is identified by the number kept in the item's data, not by its text, so accounts
  // with the same label stay distinct.
  connect(account_, &QComboBox::activated, this,
          [this](int index) { state_.choosePaymentAccount(account_->itemData(index).toLongLong()); });
  connect(copy_, &QComboBox::activated, this, [this](int index) {
    // Written through a reference, which by itself tells nobody; touch() has to follow the write.
    state_.display().copyLabel = copy_->itemText(index);
    state_.touch();
  });

  reference_ = new QLineEdit;
  reference_->setObjectName(QStringLiteral("sale:reference"));
  reference_->setPlaceholderText(app.tr(QStringLiteral("reference_no")));
  reference_->setStyleSheet(QStringLiteral("background: white;"));
  layout->addWidget(reference_);
  // Typing only stores the text in the draft, with no touch() after it.
  connect(reference_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().referenceNo = t; });

  auto* addType = new QPushButton(app.tr(QStringLiteral("add_payment_type")));
  addType->setObjectName(QStringLiteral("sale:addPaymentType"));
  addType->setFlat(true);
  addType->setCursor(Qt::PointingHandCursor);
  addType->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700; border: none; text-align: left; }")
                             .arg(theme::kPrimary.name()));
  layout->addWidget(addType);
  connect(addType, &QPushButton::clicked, this, &SalePaymentSection::openPaymentTypeDialog);
  // An order, estimate, proforma or challan takes no money: what is paid against one is the
  // customer's advance, a Payment-In of its own.
  paymentType_->setVisible(state_.takesPayment());
  addType->setVisible(state_.takesPayment());

  description_ = attachmentButton(QStringLiteral("sale:addDescription"));
  photo_ = attachmentButton(QStringLiteral("sale:addImage"));
  document_ = attachmentButton(QStringLiteral("sale:addDocument"));
  for (QPushButton* b : {description_, photo_, document_}) layout->addWidget(b);
  connect(description_, &QPushButton::clicked, this, &SalePaymentSection::openDescriptionDialog);
  connect(photo_, &QPushButton::clicked, this, &SalePaymentSection::openPhoto);
  connect(document_, &QPushButton::clicked, this, &SalePaymentSection::openDocument);
  layout->addStretch(1);

  connect(&state_, &CreateSaleScreenState::changed, this, &SalePaymentSection::refresh);
  refresh();
}

// Returns a bare button with neither text nor icon; showAttachment supplies both at the first
// refresh.
QPushButton* SalePaymentSection::attachmentButton(const QString& name) {
  auto* button = new QPushButton;
  button->setObjectName(name);
  button->setFixedHeight(36);
  button->setCursor(Qt::PointingHandCursor);
  // Ignored makes the layout disregard the width of the text, so a long file name cannot widen the
  // column and is cut instead.
  button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return button;
}

// Gives a button its label, icon and colours, highlighted once something is attached. The last
// look is remembered in the button's "shown" property and an equal one is skipped.
void SalePaymentSection::showAttachment(QPushButton* button, const QString& label, bool highlighted) {
  // Restyling is slow; every keystroke of the bill refreshes the section.
  const QString shown = label + (highlighted ? QStringLiteral("|on|") : QStringLiteral("|off|"));
  if (button->property("shown").toString() == shown) return;
  button->setProperty("shown", shown);
  const QColor ink = highlighted ? theme::kStaffAccent : theme::kMutedText;
  // The plus is what the description button keeps, being neither of the two tested below.
  Symbol symbol = Symbol::plus;
  if (button == photo_) symbol = Symbol::camera;
  if (button == document_) symbol = Symbol::document;
  button->setIcon(symbolIcon(symbol, ink, 16));
  keepButtonTextElided(button, label);
  button->setStyleSheet(QStringLiteral("QPushButton { font-weight: 700; color: %1; background: %2;"
                                       " border: 1px solid %3; border-radius: %4px; }")
                            .arg(ink.name(), highlighted ? theme::tint(theme::kStaffAccent, 0.10).name() : QStringLiteral("white"),
                                 highlighted ? theme::kStaffAccent.name() : theme::kBorder.name())
                            .arg(theme::kRadiusSmall));
}

void SalePaymentSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refresh();  // the attachment labels are cut to the new width
}

// Copies the state into the controls and can be run at any time, as a second run with the same
// state changes nothing.
void SalePaymentSection::refresh() {
  AppProvider& app = state_.app();
  const auto& draft = state_.draft();
  const auto& shown = state_.display();
  const QStringList types = state_.paymentTypeChoices();
  {
    // Refilling the list moves the current index; the blocker keeps that from being announced as a
    // change.
    const QSignalBlocker quiet(paymentType_);
    QStringList current;
    for (int i = 0; i < paymentType_->count(); ++i) current << paymentType_->itemText(i);
    // Rebuilt only when the choices differ, so an unchanged list is not torn down at each refresh.
    if (current != types) {
      paymentType_->clear();
      paymentType_->addItems(types);
    }
    // A type missing from the list gives an index of -1, which leaves the box without a selection
    // and does not show a wrong type.
    paymentType_->setCurrentIndex(static_cast<int>(types.indexOf(draft.paymentType)));
  }
  account_->setVisible(state_.showsPaymentAccount());
  if (state_.showsPaymentAccount()) showPaymentAccounts(account_, app.bankAccounts(), state_.paymentAccount());
  {
    const QSignalBlocker quiet(copy_);
    // If no item has this text, a box that cannot be edited keeps the item it had.
    copy_->setCurrentText(shown.copyLabel);
  }
  // Setting equal text would still move the cursor to the end while the user is typing in the
  // middle.
  if (reference_->text() != draft.referenceNo) reference_->setText(draft.referenceNo);
  // What counts is whether the draft holds a description, not whether its text is empty.
  showAttachment(description_,
                 draft.billDescription ? QStringLiteral("✓ Description Added") : app.tr(QStringLiteral("add_description")),
                 draft.billDescription.has_value());
  // The file name is read only after hasPhoto() has said yes; the document below follows the same
  // order.
  showAttachment(
      photo_, state_.hasPhoto() ? QStringLiteral("✓ ") + state_.photo()->fileName : app.tr(QStringLiteral("add_image")),
      state_.hasPhoto());
  showAttachment(document_,
                 state_.hasDocument() ? QStringLiteral("✓ ") + state_.attachedDocument()->fileName
                                      : app.tr(QStringLiteral("add_document")),
                 state_.hasDocument());
}

void SalePaymentSection::openPaymentTypeDialog() {
  // Without a choice from the dialog nothing is set. The result goes to choosePaymentInDialog and
  // not to the method behind the combo box.
  if (const auto type = PaymentTypeDialog::choose(this, state_.app().bankAccounts())) state_.choosePaymentInDialog(*type);
}

void SalePaymentSection::openDescriptionDialog() {
  // A bill without a description opens the dialog blank. Any returned text is passed on, even an
  // empty one; no value leaves the draft as it was.
  if (const auto text = BillDescriptionDialog::edit(this, state_.draft().billDescription.value_or(QString())))
    state_.setBillDescription(*text);
}

void SalePaymentSection::openPhoto() {
  if (!state_.hasPhoto()) {
    pickPhoto();
    return;
  }
  // Refers to the state's own attachment, so it must not be used after the dialog has answered:
  // removing or changing the photo may end what it refers to.
  const DocumentAttachment& shown = *state_.photo();
  switch (AttachmentDialog::ask(this, AttachmentDialog::Kind::photo, shown.fileName, shown.content)) {
    case AttachmentDialog::Choice::remove: state_.removePhoto(); break;
    case AttachmentDialog::Choice::change: pickPhoto(); break;
    case AttachmentDialog::Choice::none: break;
  }
}

// Works as openPhoto does, on the state's document in place of its photo.
void SalePaymentSection::openDocument() {
  if (!state_.hasDocument()) {
    pickDocument();
    return;
  }
  const DocumentAttachment& shown = *state_.attachedDocument();
  switch (AttachmentDialog::ask(this, AttachmentDialog::Kind::document, shown.fileName, shown.content)) {
    case AttachmentDialog::Choice::remove: state_.removeDocument(); break;
    case AttachmentDialog::Choice::change: pickDocument(); break;
    case AttachmentDialog::Choice::none: break;
  }
}

// Tries one picker, then the one restricted to images, and offers the result to the state. The bar
// at the end reports either the refusal or the success.
void SalePaymentSection::pickPhoto() {
  // The pickers can keep the user busy for a while, and the section may be destroyed meanwhile.
  QPointer<SalePaymentSection> self(this);
  std::optional<PickedFile> picked = FileDownloadService::pickImage(kMaxAttachmentBytes);
  if (!picked) {
    try {
      picked = pickFiltered(QStringLiteral("Select image"), FileDownloadService::kImageFilter);
    } catch (const std::exception& e) {
      // A failed read is logged and leaves picked empty, so it ends at the check below just as a
      // cancel does.
      debugLog(QStringLiteral("Fallback pick error: "), e);
    }
  }
  // Has to come before the first use of a member, because without self there is no state_ to
  // reach.
  if (!picked || !self) return;
  // A file above the limit gets its message at once and never reaches attachPhoto. Otherwise
  // attachPhoto answers with a reason for refusing, or with nothing when the photo was taken.
  if (const auto refused = picked->oversized ? attachmentTooLargeMessage(picked->name)
                                             : state_.attachPhoto(picked->name, picked->bytes)) {
    showMessageBar(this, *refused, MessageKind::Error, 4000);
    return;
  }
  showMessageBar(this, QStringLiteral("Photo \"") + picked->name + QStringLiteral("\" attached successfully!"),
                 MessageKind::Success);
}

// Follows the steps of pickPhoto, with the document filter in the second picker and attachDocument
// to take the file.
void SalePaymentSection::pickDocument() {
  QPointer<SalePaymentSection> self(this);
  std::optional<PickedFile> picked = FileDownloadService::pickImage(kMaxAttachmentBytes);
  if (!picked) {
    try {
      picked = pickFiltered(QStringLiteral("Select document"), FileDownloadService::kDocumentFilter);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Fallback doc pick error: "), e);
    }
  }
  // Both conditions end quietly: no file to attach, or no section left to attach it to.
  if (!picked || !self) return;
  if (const auto refused = picked->oversized ? attachmentTooLargeMessage(picked->name)
                                             : state_.attachDocument(picked->name, picked->bytes)) {
    showMessageBar(this, *refused, MessageKind::Error, 4000);
    return;
  }
  showMessageBar(this, QStringLiteral("Document \"") + picked->name + QStringLiteral("\" attached successfully!"),
                 MessageKind::Success);
}

}  // namespace zelk

#include "moc_sale_payment_section.cpp"
