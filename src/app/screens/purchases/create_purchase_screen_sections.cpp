// The supplier card, the godown row and the bottom sections of the purchase editor.
#include "screens/purchases/create_purchase_screen.h"

#include "core/billing/document_extras.h"
#include "core/database/posting_rules.h"
#include "models/date_format.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/payment_account_choice.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/purchases/purchase_rows_model.h"
#include "screens/purchases/supplier_search_dialog.h"
#include "utils/money_format.h"
#include "widgets/bottom_sheet.h"
#include "widgets/date_picker.h"
#include "widgets/digit_fields.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"
#include "widgets/state_choice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"
#include "widgets/time_picker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Builds the supplier card, the godown row and the lower sections of the purchase editor, and
// shows the draft in them. The build methods create widgets and keep the ones that change in
// members; most texts stay empty until refreshCard and refreshExtras write them. A user's choice
// goes into the draft or the page state first, and a refresh then brings the widgets in line. Both
// refresh methods test their pointers, because the wide and the narrow page don't create the same
// widgets. Handlers listen to signals of user actions, so a refresh doesn't set them off again.
constexpr int kWideCardFrom = 800;
// One fixed width for the captions of the bill's rows keeps the fields beside them starting at the
// same place.
constexpr int kLabelWidth = 110;

QLabel* caption(const QString& text) {
  auto* label = new QLabel(text);
  theme::setRole(label, "caption");
  return label;
}

QFrame* card(const QString& name) {
  auto* frame = new QFrame;
  frame->setObjectName(name);
  theme::setRole(frame, "card");
  return frame;
}

// The layout comes back without a parent and takes its place when the caller adds it to another.
// It holds exactly two items, the caption and then the widget; buildBottomMiddleSection walks them
// to hide both.
QVBoxLayout* labelled(const QString& text, QWidget* widget) {
  auto* box = new QVBoxLayout;
  box->setSpacing(4);
  box->addWidget(caption(text));
  box->addWidget(widget);
  return box;
}

// The ink is a parameter because refreshCard sets this style again, with muted ink for a date not
// chosen yet.
QString valueStyle(const QColor& ink) {
  return QStringLiteral(
             "QPushButton { text-align: left; padding: 5px 8px; background: white;"
             " border: 1px solid %1; border-radius: %2px; color: %3; }")
      .arg(theme::kBorder.name())
      .arg(theme::kRadiusSmall)
      .arg(ink.name());
}

// The button starts without text; refreshCard writes the value into it.
QPushButton* valueButton(const QString& name) {
  auto* button = new QPushButton;
  button->setObjectName(name);
  button->setStyleSheet(valueStyle(theme::kText));
  return button;
}

// A bar across the section that opens and closes the part under it.
QPushButton* toggleBar(const QString& name) {
  auto* bar = new QPushButton;
  bar->setObjectName(name);
  // The first arg call fills %1 to %3 together and the second fills %4, so the radius has to stay
  // last.
  bar->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 10px; font-weight: 600;"
                                    " background: %1; color: %2; border: 1px dashed %3; border-radius: %4px; }")
                         .arg(theme::tint(theme::kInfo, 0.06).name(), theme::kInfo.name(), theme::kBorder.name())
                         .arg(theme::kRadiusSmall));
  return bar;
}

// A button drawn as a bold blue link.
QString linkStyle() {
  return QStringLiteral(
             "QPushButton { color: %1; font-weight: 700; border: none; background: transparent;"
             " padding: 2px 0; text-align: left; }")
      .arg(theme::kInfo.name());
}

}  // namespace

// The fields are created once, and then laid out for a wide or a narrow page. The wide layout
// returns early and never creates the toggle, the PO chip or the details block, which is why
// refreshCard tests for them.
QWidget* CreatePurchaseScreen::buildVendorCard() {
  // Measured when the card is built: at 800 the card is wide, at 799 narrow. A later change of
  // width needs the card built again to change its layout.
  const bool wide = width() >= kWideCardFrom;
  auto* frame = card(QStringLiteral("purchase:vendorCard"));
  auto* outer = new QVBoxLayout(frame);
  outer->setContentsMargins(12, 10, 12, 10);
  outer->setSpacing(8);

  // The supplier picker with its clear icon, and under it the balance and "+ Add Party".
  auto* pickerBox = new QVBoxLayout;
  pickerBox->setSpacing(4);
  auto* pickerRow = new QHBoxLayout;
  pickerRow->setSpacing(0);
  supplierPicker_ = new QPushButton;
  supplierPicker_->setObjectName(QStringLiteral("purchase:supplierPicker"));
  supplierPicker_->setMinimumHeight(38);
  connect(supplierPicker_, &QPushButton::clicked, this, &CreatePurchaseScreen::showSupplierSearchDialog);
  supplierClear_ = symbolButton(Symbol::close, QStringLiteral("Clear"), QStringLiteral("purchase:supplierClear"), 16);
  connect(supplierClear_, &QToolButton::clicked, this, &CreatePurchaseScreen::clearSupplier);
  pickerRow->addWidget(supplierPicker_, 1);
  pickerRow->addWidget(supplierClear_);
  auto* balanceRow = new QHBoxLayout;
  supplierBalance_ = new QLabel;
  supplierBalance_->setObjectName(QStringLiteral("purchase:supplierBalance"));
  auto* addParty = new QPushButton(QStringLiteral("+ ") + state_.tr(QStringLiteral("add_party")));
  addParty->setObjectName(QStringLiteral("purchase:addParty"));
  addParty->setFlat(true);
  addParty->setStyleSheet(linkStyle());
  // The button has no name to offer, so the dialog starts with an empty one; the supplier search
  // passes the typed text instead.
  connect(addParty, &QPushButton::clicked, this, [this] { addPartyFromCard({}); });
  balanceRow->addWidget(supplierBalance_);
  balanceRow->addStretch(1);
  balanceRow->addWidget(addParty);
  pickerBox->addLayout(pickerRow);
  pickerBox->addLayout(balanceRow);

  QLineEdit* phone =
      boundField(&purchase::PurchaseDraft::supplierPhone, QStringLiteral("purchase:supplierPhone"), false);
  phone->setPlaceholderText(state_.tr(QStringLiteral("phone_number")));
  acceptPhoneNumber(phone);
  QLineEdit* po = boundField(&purchase::PurchaseDraft::poNumber, QStringLiteral("purchase:poNumber"), false);
  po->setPlaceholderText(QStringLiteral("PO No."));
  // The narrow card's chip repeats the PO number, and refreshCard is what writes it, so typing has
  // to run it.
  connect(po, &QLineEdit::textEdited, this, [this] { refreshCard(); });
  poDate_ = valueButton(QStringLiteral("purchase:poDate"));
  connect(poDate_, &QPushButton::clicked, this, [this] {
    // A cancelled picker gives no date and leaves the draft alone. Without a PO date the picker
    // opens on today.
    if (const auto date = DatePicker::pick(this, editor_->draft().poDate.value_or(QDate::currentDate()))) {
      editor_->draft().poDate = *date;
      refreshCard();
    }
  });

  // The bill's six rows: number, date, time, terms, due date and state of supply.
  auto* rows = new QGridLayout;
  rows->setHorizontalSpacing(10);
  rows->setVerticalSpacing(6);
  // May be left empty: numberForSave then takes the next number for the kind.
  QLineEdit* number = boundField(&purchase::PurchaseDraft::number, QStringLiteral("purchase:billNumber"), false);
  number->setPlaceholderText(QStringLiteral("e.g. PUR-101"));
  QFont bold = number->font();
  bold.setBold(true);
  number->setFont(bold);
  connect(number, &QLineEdit::textEdited, this, [this] { refreshTitle(); });
  billDateButton_ = valueButton(QStringLiteral("purchase:billDate"));
  connect(billDateButton_, &QPushButton::clicked, this, [this] {
    // Goes through setBillDate instead of writing the draft here, because the due date has to be
    // worked out anew with the bill date.
    if (const auto date = DatePicker::pick(this, editor_->draft().billDate)) setBillDate(*date);
  });
  billTime_ = valueButton(QStringLiteral("purchase:billTime"));
  connect(billTime_, &QPushButton::clicked, this, [this] {
    if (const auto time = TimePicker::pick(this, editor_->draft().billTime)) {
      editor_->draft().billTime = *time;
      refreshCard();
    }
  });
  paymentTerm_ = new QComboBox;
  paymentTerm_->setObjectName(QStringLiteral("purchase:paymentTerm"));
  paymentTerm_->addItems(purchase::paymentTerms());
  // activated comes from a user's choice alone. When refreshCard sets the index, this isn't
  // called, so showing a bill doesn't recompute its due date.
  connect(paymentTerm_, &QComboBox::activated, this, [this] { setPaymentTerm(paymentTerm_->currentText()); });
  dueDate_ = valueButton(QStringLiteral("purchase:dueDate"));
  connect(dueDate_, &QPushButton::clicked, this, [this] {
    // Opens on the due date, or on the bill date while there is none.
    if (const auto date = DatePicker::pick(this, editor_->draft().dueDate.value_or(editor_->draft().billDate)))
      setDueDate(*date);
  });
  supplyState_ = newSupplyStateChoice(QStringLiteral("purchase:stateOfSupply"));
  // The draft keeps the state itself and not the list index, so supplyStateAt translates the index
  // first.
  connect(supplyState_, &QComboBox::activated, this,
          [this](int index) { editor_->draft().stateOfSupply = supplyStateAt(supplyState_, index); });
  // The order here is the order of the rows on the page. The widgets must exist by now, since
  // their pointers are copied into the array.
  const std::pair<const char*, QWidget*> cells[] = {{"Bill Number", number}, {"Bill Date", billDateButton_},
                                                    {"Time", billTime_},     {"Payment Terms", paymentTerm_},
                                                    {"Due Date", dueDate_},  {"State of supply", supplyState_}};
  int at = 0;
  for (const auto& [text, widget] : cells) {
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setFixedWidth(kLabelWidth);
    theme::setRole(label, "muted");
    rows->addWidget(label, at, 0);
    rows->addWidget(widget, at, 1);
    ++at;
  }

  if (wide) {
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    // The picker lines up with the two fields, under their captions' height.
    pickerBox->insertSpacing(0, caption(QString())->sizeHint().height() + 4);
    // The stretch at the foot of each of the three columns keeps their fields at the top when a
    // neighbour is taller.
    pickerBox->addStretch(1);
    auto* phoneBox = labelled(state_.tr(QStringLiteral("phone_number")), phone);
    phoneBox->addStretch(1);
    auto* poBox = labelled(QStringLiteral("PO No."), po);
    poBox->addWidget(poDate_);
    poBox->addStretch(1);
    // The three columns share the width 4 to 3 to 3; below, the left part and the bill's rows
    // share it 6 to 4.
    top->addLayout(pickerBox, 4);
    top->addLayout(phoneBox, 3);
    top->addLayout(poBox, 3);
    left->addLayout(top);
    left->addStretch(1);
    columns->addLayout(left, 6);
    columns->addLayout(rows, 4);
    outer->addLayout(columns);
    return frame;
  }

  outer->addLayout(pickerBox);
  detailsToggle_ = toggleBar(QStringLiteral("purchase:detailsToggle"));
  connect(detailsToggle_, &QPushButton::clicked, this, &CreatePurchaseScreen::toggleMoreDetails);
  // A layout inside the button, so the chip can stand at the right end of the bar while the button
  // draws its own text at the left.
  auto* toggleRow = new QHBoxLayout(detailsToggle_);
  toggleRow->setContentsMargins(0, 0, 10, 0);
  toggleRow->addStretch(1);
  poChip_ = new QLabel;
  poChip_->setObjectName(QStringLiteral("purchase:poChip"));
  poChip_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 9px; padding: 1px 8px;"
                                        " font-weight: 600;")
                             .arg(theme::tint(theme::kInfo, 0.15).name(), theme::kInfo.name()));
  toggleRow->addWidget(poChip_);
  outer->addWidget(detailsToggle_);
  // One holder for all the optional fields, so refreshCard can show or hide them with a single
  // call.
  details_ = new QWidget;
  details_->setObjectName(QStringLiteral("purchase:details"));
  auto* detailColumn = new QVBoxLayout(details_);
  detailColumn->setContentsMargins(0, 0, 0, 0);
  auto* pair = new QHBoxLayout;
  pair->addLayout(labelled(state_.tr(QStringLiteral("phone_number")), phone), 1);
  pair->addLayout(labelled(QStringLiteral("PO No."), po), 1);
  detailColumn->addLayout(pair);
  detailColumn->addWidget(poDate_);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  detailColumn->addWidget(line);
  detailColumn->addLayout(rows);
  outer->addWidget(details_);
  return frame;
}

// Creates the row without text. refreshCard writes the godown's name and hides the row when there
// are no godowns to choose from.
QWidget* CreatePurchaseScreen::buildMobileGodownRow() {
  godownRow_ = new QPushButton;
  godownRow_->setObjectName(QStringLiteral("purchase:godownRow"));
  godownRow_->setIcon(symbolIcon(Symbol::store, theme::kPrimary, 18));
  godownRow_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 10px; background: white;"
                                           " border: 1px solid %1; border-radius: %2px; font-weight: 600; }")
                                .arg(theme::kBorder.name())
                                .arg(theme::kRadius));
  connect(godownRow_, &QPushButton::clicked, this, [this] {
    // Made anew at each click, so it lists the godowns as they are now and marks the one the draft
    // holds at that moment.
    auto* sheet = new BottomSheet(window(), 0.4, 600);
    sheet->setObjectName(QStringLiteral("purchase:godownSheet"));
    auto* title = new QLabel(QStringLiteral("Select Godown"));
    theme::setRole(title, "title");
    sheet->body()->addWidget(title);
    // The draft's own godown is passed along with the company's list, and the entry equal to it
    // gets the check mark.
    for (const QString& name : billing::godownChoices(state_.godowns(), editor_->draft().godown)) {
      auto* entry = new QPushButton(name == editor_->draft().godown ? QStringLiteral("✓  ") + name : name);
      entry->setObjectName(QStringLiteral("purchase:godown:") + name);
      entry->setFlat(true);
      entry->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
      // A weak pointer, since the sheet may already be gone when the click is handled. The name is
      // copied into the handler because the loop variable doesn't last.
      QPointer<BottomSheet> open(sheet);
      connect(entry, &QPushButton::clicked, this, [this, open, name] {
        // The draft is set before the sheet is dismissed, so the choice is kept whatever becomes
        // of the sheet.
        setGodown(name);
        if (open) open->dismiss();
      });
      sheet->body()->addWidget(entry);
    }
    sheet->body()->addStretch(1);
    sheet->open();
  });
  return godownRow_;
}

QWidget* CreatePurchaseScreen::buildBottomLeftSection() {
  auto* frame = card(QStringLiteral("purchase:leftSection"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(12, 10, 12, 10);
  QLineEdit* vehicle = boundField(&purchase::PurchaseDraft::vehicleNumber, QStringLiteral("purchase:vehicle"), false);
  vehicle->setPlaceholderText(QStringLiteral("Vehicle Number"));
  column->addLayout(labelled(QStringLiteral("Vehicle Number"), vehicle));
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("purchase:termsBox"));
  // The colon of the object name is escaped because a plain one would start a pseudo-state in a
  // style sheet. Selecting by name also keeps the border off the label and the text edit inside,
  // which are frames by class too.
  box->setStyleSheet(QStringLiteral("QFrame#purchase\\:termsBox { border: 1px solid %1; border-radius: %2px; }")
                         .arg(theme::kBorder.name())
                         .arg(theme::kRadiusSmall));
  auto* inner = new QVBoxLayout(box);
  auto* heading = new QLabel(QStringLiteral("Terms & Conditions"));
  heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
  // The terms the settings keep for the kind fill the text; where none are kept (a purchase
  // keeps none) there is nothing to offer.
  const auto& company = state_.currentBusiness();
  // Without a current business a null pointer is passed, so company must not be read unguarded
  // here.
  const auto kept = billing::termsTemplatesFor(editor_->draft().type, company ? &*company : nullptr);
  QComboBox* templates = nullptr;
  if (!kept.empty()) {
    templates = new QComboBox;
    templates->setObjectName(QStringLiteral("purchase:termsTemplate"));
    templates->setPlaceholderText(QStringLiteral("Fill from saved terms"));
    // The name is shown and the whole text travels as the item's data, which the handler below
    // puts into the field.
    for (const auto& [name, text] : kept) templates->addItem(name, text);
    // The first item added becomes the current one. Taking that back shows the placeholder and
    // doesn't suggest that a template was applied.
    templates->setCurrentIndex(-1);
    connect(templates, &QComboBox::activated, this, [this, templates](int index) {
      // Replaces the whole text. Setting it fires textChanged, and that handler carries it into
      // the draft, so nothing is written here.
      if (terms_) terms_->setPlainText(templates->itemData(index).toString());
    });
  }
  terms_ = new QTextEdit;
  terms_->setObjectName(QStringLiteral("purchase:terms"));
  terms_->setAcceptRichText(false);
  // Room for two lines plus 14 for the frame and margins: with a line spacing of 16 the field is
  // 46 high.
  terms_->setFixedHeight(terms_->fontMetrics().lineSpacing() * 2 + 14);
  // Filled before the connect below, so showing the stored terms doesn't write them back into the
  // draft.
  terms_->setPlainText(editor_->draft().terms);
  connect(terms_, &QTextEdit::textChanged, this, [this] { editor_->draft().terms = terms_->toPlainText(); });
  inner->addWidget(heading);
  if (templates) inner->addWidget(templates);
  inner->addWidget(terms_);
  column->addWidget(box);
  column->addStretch(1);
  return frame;
}

// Hands the same button out twice: as the return value for the layout and through out for the
// member, so out must not be null. Its text and colours come from refreshExtras.
QWidget* CreatePurchaseScreen::attachmentButton(const QString& name, QPushButton** out) {
  auto* button = new QPushButton;
  button->setObjectName(name);
  button->setFixedHeight(36);
  button->setCursor(Qt::PointingHandCursor);
  *out = button;
  return button;
}

// Holds the payment choice, the copies, the reference and the three attachment buttons. For a kind
// that takes no payment the payment widgets are still created but hidden, so code that uses their
// pointers needs no special case.
QWidget* CreatePurchaseScreen::buildBottomMiddleSection() {
  auto* frame = card(QStringLiteral("purchase:middleSection"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(12, 10, 12, 10);
  auto* choices = new QHBoxLayout;
  paymentType_ = new QComboBox;
  paymentType_->setObjectName(QStringLiteral("purchase:paymentType"));
  connect(paymentType_, &QComboBox::activated, this, [this] { setPaymentType(paymentType_->currentText()); });
  copyType_ = new QComboBox;
  copyType_->setObjectName(QStringLiteral("purchase:copyType"));
  copyType_->addItems(purchase::copyTypes());
  // Kept in the page state and not in the draft: it steers the print and the PDF after the save.
  connect(copyType_, &QComboBox::activated, this, [this] { page_.copyType = copyType_->currentText(); });
  paymentAccount_ = newPaymentAccountChoice(QStringLiteral("purchase:paymentAccount"), QStringLiteral("Paid from account"));
  connect(paymentAccount_, &QComboBox::activated, this,
          [this](int index) { setPaymentAccount(paymentAccount_->itemData(index).toLongLong()); });
  // labelled takes a single widget, so the two boxes share a holder; hiding that holder hides
  // both.
  auto* typeAndAccount = new QWidget;
  auto* typeAndAccountRow = new QHBoxLayout(typeAndAccount);
  typeAndAccountRow->setContentsMargins(0, 0, 0, 0);
  typeAndAccountRow->addWidget(paymentType_, 1);
  typeAndAccountRow->addWidget(paymentAccount_, 1);
  QLayout* paymentChoice = labelled(QStringLiteral("Payment Type"), typeAndAccount);
  choices->addLayout(paymentChoice, 1);
  // An order takes no money: what is paid against it is the supplier's advance, a Payment-Out.
  if (!posting::takesPayment(editor_->draft().type)) {
    // A layout can't be hidden itself, so its items are: the caption and the holder of the two
    // boxes. An item that is no widget gives null and is passed over.
    for (int i = 0; i < paymentChoice->count(); ++i) {
      if (QWidget* shown = paymentChoice->itemAt(i)->widget()) shown->hide();
    }
  }
  choices->addLayout(labelled(QStringLiteral("No. of copies"), copyType_), 1);
  column->addLayout(choices);
  auto* reference = new QLineEdit(editor_->draft().referenceNumber);
  reference->setObjectName(QStringLiteral("purchase:reference"));
  reference->setPlaceholderText(QStringLiteral("Reference No."));
  // textEdited reports typing alone, so the text given at creation isn't written back.
  connect(reference, &QLineEdit::textEdited, this,
          [this](const QString& text) { editor_->draft().referenceNumber = text; });
  column->addWidget(reference);
  auto* addType = new QPushButton(QStringLiteral("+ Add Payment type"));
  addType->setObjectName(QStringLiteral("purchase:addPaymentType"));
  addType->setFlat(true);
  addType->setStyleSheet(linkStyle());
  connect(addType, &QPushButton::clicked, this, &CreatePurchaseScreen::openAddPaymentTypeDialog);
  column->addWidget(addType, 0, Qt::AlignLeft);
  // The same rule as for the payment choice above: a kind that takes no payment offers no further
  // payment type.
  addType->setVisible(posting::takesPayment(editor_->draft().type));
  // The three calls fill the member pointers, so they must come before the connects below that use
  // them.
  column->addWidget(attachmentButton(QStringLiteral("purchase:description"), &descriptionButton_));
  column->addWidget(attachmentButton(QStringLiteral("purchase:photo"), &photoButton_));
  column->addWidget(attachmentButton(QStringLiteral("purchase:document"), &documentButton_));
  connect(descriptionButton_, &QPushButton::clicked, this, &CreatePurchaseScreen::openAddDescriptionDialog);
  connect(photoButton_, &QPushButton::clicked, this, &CreatePurchaseScreen::openAddImageDialog);
  connect(documentButton_, &QPushButton::clicked, this, &CreatePurchaseScreen::openAddDocumentDialog);
  column->addStretch(1);
  return frame;
}

// The narrow page's lower part: the discount, round-off and paid choices stay in view, while the
// totals and both bottom sections go into a block that the charges bar opens and closes.
QWidget* CreatePurchaseScreen::buildMobilePurchaseBottomSections() {
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("purchase:compactBlock"));
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* box = card(QStringLiteral("purchase:compactDiscount"));
  auto* boxColumn = new QVBoxLayout(box);
  boxColumn->setContentsMargins(12, 10, 12, 10);
  auto* discountRow = new QHBoxLayout;
  QLineEdit* percent =
      boundField(&purchase::PurchaseDraft::discountPercent, QStringLiteral("purchase:compactPercent"), true);
  percent->setPlaceholderText(QStringLiteral("Percent (%)"));
  QLineEdit* amount =
      boundField(&purchase::PurchaseDraft::discountAmount, QStringLiteral("purchase:compactAmount"), true);
  amount->setPlaceholderText(QStringLiteral("Amount (₹)"));
  // One kind of discount at a time: typing into one empties the other.
  connect(percent, &QLineEdit::textEdited, this, [this] {
    // The other discount must be empty before the totals are recalculated, or both would still be
    // in the draft. refreshFromDraft may then rewrite the fields: a text set by code doesn't emit
    // textEdited, so the opposite handler isn't set off and what was typed stays.
    editor_->draft().discountAmount.clear();
    editor_->recalculateAll();
    refreshFromDraft();
  });
  connect(amount, &QLineEdit::textEdited, this, [this] {
    editor_->draft().discountPercent.clear();
    editor_->recalculateAll();
    refreshFromDraft();
  });
  auto* discountLabel = new QLabel(QStringLiteral("Discount"));
  discountLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
  discountRow->addWidget(discountLabel);
  discountRow->addWidget(percent, 1);
  discountRow->addWidget(new QLabel(QStringLiteral("or")));
  discountRow->addWidget(amount, 1);
  boxColumn->addLayout(discountRow);
  auto* checks = new QHBoxLayout;
  compactRoundOff_ = new QCheckBox;
  compactRoundOff_->setObjectName(QStringLiteral("purchase:compactRoundOff"));
  // clicked and not toggled: refreshExtras sets the check by code, which must not count as a
  // choice and start a recalculation.
  connect(compactRoundOff_, &QCheckBox::clicked, this, [this](bool on) {
    editor_->draft().roundOffEnabled = on;
    editor_->recalculateAll();
    rowsModel_->refreshAll();
  });
  compactPaid_ = new QCheckBox(QStringLiteral("Paid"));
  compactPaid_->setObjectName(QStringLiteral("purchase:compactPaid"));
  connect(compactPaid_, &QCheckBox::clicked, this, [this](bool on) {
    // Set through the editor and not in the draft directly, unlike the round-off above, which
    // writes its field and asks for the recalculation itself.
    editor_->setFullyPaid(on);
    rowsModel_->refreshAll();
  });
  checks->addWidget(compactRoundOff_);
  checks->addStretch(1);
  checks->addWidget(compactPaid_);
  compactPaid_->setVisible(posting::takesPayment(editor_->draft().type));
  boxColumn->addLayout(checks);
  column->addWidget(box);

  chargesToggle_ = toggleBar(QStringLiteral("purchase:chargesToggle"));
  connect(chargesToggle_, &QPushButton::clicked, this, &CreatePurchaseScreen::toggleMoreCharges);
  auto* hintRow = new QHBoxLayout(chargesToggle_);
  hintRow->setContentsMargins(0, 0, 10, 0);
  hintRow->addStretch(1);
  auto* hint = new QLabel;
  // refreshExtras finds this label by its name among the bar's children and uses it without a test
  // for null, so the name and the place inside the bar have to stay as they are.
  hint->setObjectName(QStringLiteral("purchase:chargesHint"));
  hint->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::kInfo.name()));
  hintRow->addWidget(hint);
  column->addWidget(chargesToggle_);
  charges_ = new QWidget;
  charges_->setObjectName(QStringLiteral("purchase:moreCharges"));
  auto* more = new QVBoxLayout(charges_);
  more->setContentsMargins(0, 0, 0, 0);
  more->setSpacing(10);
  // The middle and left builders store their widgets in members. Building them a second time for
  // the same page would leave those members pointing at the later set.
  more->addWidget(buildTotals());
  more->addWidget(buildBottomMiddleSection());
  more->addWidget(buildBottomLeftSection());
  column->addWidget(charges_);
  return holder;
}

// Writes the card and the godown row from the draft and the page state, and changes neither, so it
// can be called after any edit. The typed fields for phone, PO number and bill number aren't
// written here.
void CreatePurchaseScreen::refreshCard() {
  const purchase::PurchaseDraft& draft = editor_->draft();
  if (supplierPicker_) {
    // An opened bill's party that is no party of the company any more still shows as chosen.
    const QString name = draft.supplier ? draft.supplier->name : draft.keptParty ? draft.keptParty->name : QString();
    // The clear icon, the text and the frame below follow this, so a kept party looks chosen and
    // can be cleared just like a supplier.
    const bool chosen = draft.supplier.has_value() || draft.keptParty.has_value();
    const QString text = chosen ? name : QStringLiteral("Search Supplier by Name/Phone *");
    keepButtonTextElided(supplierPicker_, text);
    supplierPicker_->setIcon(chosen ? QIcon() : symbolIcon(Symbol::search, theme::kMutedText, 16));
    // Right to left puts the search icon behind the prompt instead of before it; a chosen name has
    // no icon and reads normally.
    supplierPicker_->setLayoutDirection(chosen ? Qt::LeftToRight : Qt::RightToLeft);
    // The inner style is filled in before it replaces %2, so its own %1 to %3 are gone by then and
    // can't be mixed up with the outer ones.
    supplierPicker_->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; border-radius: %1px; %2 }")
            .arg(theme::kRadiusSmall)
            .arg(chosen ? QStringLiteral("font-weight: 700; color: %1; background: %2; border: 2px solid %3;")
                              .arg(theme::kText.name(), theme::tint(theme::kInfo, 0.08).name(), theme::kInfo.name())
                        : QStringLiteral("color: %1; background: white; border: 1px solid %2;")
                              .arg(theme::kMutedText.name(), theme::kBorder.name())));
    // Created together with the picker, so the test of supplierPicker_ covers it.
    supplierClear_->setVisible(chosen);
  }
  if (supplierBalance_) {
    // A kept party has no balance in the draft and shows zero, as does a card without a supplier.
    // Zero takes the success colour; only a balance below it, such as -250, takes the danger
    // colour.
    const double balance = draft.supplier ? draft.supplier->currentBalance : 0.0;
    supplierBalance_->setText(QStringLiteral("BAL: ") + formatRupees(balance));
    supplierBalance_->setStyleSheet(
        QStringLiteral("font-weight: 700; color: %1;").arg((balance >= 0 ? theme::kSuccess : theme::kDanger).name()));
  }
  if (poDate_) {
    poDate_->setText(draft.poDate ? formatDayMonthYear(*draft.poDate) : QStringLiteral("PO Date."));
    // Styled anew each time, because the ink changes when a date is chosen or the supplier card
    // goes back to showing none.
    poDate_->setStyleSheet(valueStyle(draft.poDate ? theme::kText : theme::kMutedText));
  }
  if (billDateButton_) billDateButton_->setText(formatDayMonthYear(draft.billDate));
  if (billTime_) billTime_->setText(shownTime(draft.billTime));
  // A bill stored without terms or due date shows none until they are chosen.
  if (paymentTerm_)
    paymentTerm_->setCurrentIndex(static_cast<int>(purchase::paymentTerms().indexOf(draft.paymentTerm)));
  if (dueDate_) dueDate_->setText(draft.dueDate ? formatDayMonthYear(*draft.dueDate) : QStringLiteral("No due date"));
  if (supplyState_) {
    // Keeps the box silent while the draft's state is shown in it, until the end of this block.
    const QSignalBlocker quiet(supplyState_);
    showSupplyState(supplyState_, draft.stateOfSupply);
  }
  // details_ and poChip_ are created in the same branch of the card as the toggle, so this one
  // test covers all three.
  if (detailsToggle_) {
    detailsToggle_->setText(page_.showMoreDetails ? QStringLiteral("Hide Extra Details")
                                                  : QStringLiteral("More Details (PO No, Date, etc.)"));
    detailsToggle_->setIcon(
        symbolIcon(page_.showMoreDetails ? Symbol::chevronUp : Symbol::chevronDown, theme::kInfo, 16));
    details_->setVisible(page_.showMoreDetails);
    const QString po = draft.poNumber;
    poChip_->setText(QStringLiteral("PO: ") + po);
    // The chip stands in for the hidden field: it shows while the details are closed and there is
    // a number, and goes once the field itself can be seen.
    poChip_->setVisible(!page_.showMoreDetails && !po.isEmpty());
  }
  if (godownRow_) {
    // A godown's name may hold an ampersand, which a button would otherwise take as a shortcut
    // mark and not draw.
    godownRow_->setText(literalAmpersands(QStringLiteral("Godown: ") + draft.godown + QStringLiteral("  ▾")));
    // A company without godowns has none to choose.
    godownRow_->setVisible(!billing::godownChoices(state_.godowns(), draft.godown).isEmpty());
  }
}

// The counterpart of refreshCard for the lower sections: copies, SAC, attachments, the charges
// block and the two checks.
void CreatePurchaseScreen::refreshExtras() {
  const purchase::PurchaseDraft& draft = editor_->draft();
  if (copyType_) copyType_->setCurrentText(page_.copyType);
  // The code the bill keeps, as the sale editor shows it; "Add SAC" only while it keeps none.
  if (sacButton_)
    sacButton_->setText(draft.freightSac.isEmpty() ? QStringLiteral("Add SAC") : QStringLiteral("SAC: ") + draft.freightSac);
  // Gives the three attachment buttons one look: blue and tinted when something is held, muted on
  // white when not. A button not built is skipped.
  const auto show = [](QPushButton* button, const QString& label, bool held) {
    if (!button) return;
    keepButtonTextElided(button, label);
    const QColor ink = held ? theme::kInfo : theme::kMutedText;
    button->setStyleSheet(QStringLiteral("QPushButton { font-weight: 700; color: %1; background: %2;"
                                         " border: 1px solid %3; border-radius: %4px; }")
                              .arg(ink.name(), held ? theme::tint(theme::kInfo, 0.08).name() : QStringLiteral("white"),
                                   held ? theme::kInfo.name() : theme::kBorder.name())
                              .arg(theme::kRadiusSmall));
  };
  // What counts is that a description is present, so one that is present but empty still shows as
  // added.
  show(descriptionButton_,
       draft.billDescription ? QStringLiteral("✓ Description Added") : QStringLiteral("+ ADD DESCRIPTION"),
       draft.billDescription.has_value());
  // A null pointer means that no file of that sort is attached; it must be tested before its name
  // is read.
  const DocumentAttachment* photo = page_.files.of(DocumentAttachment::kPhoto);
  const DocumentAttachment* document = page_.files.of(DocumentAttachment::kDocument);
  show(photoButton_, photo ? QStringLiteral("✓ ") + photo->fileName : QStringLiteral("📷 ADD IMAGE"), photo != nullptr);
  show(documentButton_, document ? QStringLiteral("✓ ") + document->fileName : QStringLiteral("📄 ADD DOCUMENT"),
       document != nullptr);
  if (chargesToggle_) {
    // "&&": a single "&" would mark a shortcut key.
    chargesToggle_->setText(page_.showMoreCharges ? QStringLiteral("Hide Extra Details && ITC")
                                                  : QStringLiteral("More Charges, ITC && Transport (Optional)"));
    chargesToggle_->findChild<QLabel*>(QStringLiteral("purchase:chargesHint"))
        ->setText(page_.showMoreCharges ? QStringLiteral("Optional") : QStringLiteral("+ Add"));
    // charges_ is built together with the bar, so the test of chargesToggle_ covers it.
    charges_->setVisible(page_.showMoreCharges);
  }
  // setChecked doesn't emit clicked, so neither check recalculates the bill when it is merely
  // shown.
  if (compactRoundOff_) compactRoundOff_->setChecked(draft.roundOffEnabled);
  if (compactPaid_) compactPaid_->setChecked(draft.fullyPaid);
}

void CreatePurchaseScreen::setBillDate(const QDate& date) {
  purchase::PurchaseDraft& draft = editor_->draft();
  // Needs the old bill date beside the new one, so it has to run before billDate is overwritten on
  // the next line.
  draft.dueDate = billing::movedDueDate(draft.dueDate, draft.billDate, date);
  draft.billDate = date;
  refreshCard();
}

void CreatePurchaseScreen::setDueDate(const QDate& date) {
  // The payment term is left as it was: a due date picked by hand doesn't change the term shown.
  editor_->draft().dueDate = date;
  refreshCard();
}

void CreatePurchaseScreen::setPaymentTerm(const QString& term) {
  purchase::PurchaseDraft& draft = editor_->draft();
  draft.paymentTerm = term;
  // The last argument is the due date held so far, or the bill date if there is none: a bill of 1
  // April without a due date passes 1 April. The result is stored, so after choosing a term the
  // bill has a due date.
  draft.dueDate = purchase::dueDateForTerm(term, draft.billDate, draft.dueDate.value_or(draft.billDate));
  refreshCard();
}

void CreatePurchaseScreen::setGodown(const QString& name) {
  editor_->draft().godown = name;
  refreshCard();
}

// Whether the block is open belongs to the page and not to the bill, so the draft isn't touched.
void CreatePurchaseScreen::toggleMoreDetails() {
  page_.showMoreDetails = !page_.showMoreDetails;
  refreshCard();
}

void CreatePurchaseScreen::toggleMoreCharges() {
  page_.showMoreCharges = !page_.showMoreCharges;
  // The charges block is shown and hidden by refreshExtras, so refreshCard would have no effect on
  // it.
  refreshExtras();
}

void CreatePurchaseScreen::showSupplierSearchDialog() {
  // A kept party isn't in the draft as a supplier, so the search opens with nothing marked for it.
  const std::optional<qint64> selected = editor_->draft().supplier ? editor_->draft().supplier->id : std::nullopt;
  auto* dialog = new SupplierSearchDialog(state_.parties(), selected, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The dialog is opened without waiting, so the choice arrives through this signal after the
  // method has returned. With the page as the receiver, the connection ends when the page is
  // deleted.
  connect(dialog, &SupplierSearchDialog::chosen, this, [this](const Party& party) { setSupplier(party); });
  // Either way the new supplier goes into the bill, named as the search was typed.
  connect(dialog, &SupplierSearchDialog::addNewAsked, this, &CreatePurchaseScreen::addPartyFromCard);
  connect(dialog, &SupplierSearchDialog::createAsked, this, &CreatePurchaseScreen::addPartyFromCard);
  dialog->open();
}

void CreatePurchaseScreen::addPartyFromCard(const QString& name) {
  // The dialog may report the saved party when the page is already gone; the callback holds a weak
  // pointer and then leaves the bill alone.
  QPointer<CreatePurchaseScreen> self(this);
  showAddPartyDialog(this, state_, name, PartyType::supplier, [self](const Party& saved) {
    if (self) self->setSupplier(saved);
  });
}

}  // namespace zelk
