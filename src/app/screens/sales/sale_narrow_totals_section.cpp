/*
 * Lays out the lower half of the narrow sale screen once, in the constructor, and from then on
 * keeps it in step with the shared CreateSaleScreenState. What the user types or picks goes into
 * the state or its draft, and the state's changed signal runs refresh(), which copies draft and
 * totals back into the widgets. The two discount handlers also work out the partner field, percent
 * from amount or amount from percent, before asking for a recalculation. Most connections use
 * signals that Qt sends for user actions alone, so refresh() can write to those widgets without
 * starting another edit.
 */
#include "screens/sales/sale_narrow_totals_section.h"

#include "providers/app_provider.h"
#include "screens/billing_shared/payment_account_choice.h"
#include "screens/billing_shared/payment_type_dialog.h"
#include "screens/sales/create_sale_screen_state.h"
#include "screens/sales/transport_details_dialog.h"
#include "utils/money_format.h"
#include "utils/number_field.h"
#include "widgets/number_field_mark.h"
#include "widgets/plain_label.h"
#include "widgets/state_choice.h"
#include "widgets/symbols.h"
#include "widgets/text_if_changed.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {

namespace {

// Compares with isHidden(), the widget's own flag, and not with isVisible(), which is also false
// while a parent is off screen. The call is skipped when nothing changes, so a refresh does not
// disturb the layout for rows that stay as they are.
void showIf(QWidget* widget, bool shown) {
  if (widget->isHidden() == shown) widget->setVisible(shown);
}

// The input hint merely suggests a keyboard to the platform; it does not keep letters out. Code
// that reads such a field therefore has to allow for text that is not a number, as the handlers
// below do with value_or(0.0).
QLineEdit* amountField(const char* name, const QString& hint) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromLatin1(name));
  field->setPlaceholderText(hint);
  field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  field->setMaximumWidth(110);
  watchNumberField(field);
  return field;
}

// A label and a value at the two ends of a line, joined by a dotted leader.
QHBoxLayout* leaderLine(QWidget* label, QWidget* value) {
  // The dotted frame alone has a stretch, so it takes the spare width and pushes label and value
  // to the two ends. The widgets get their parent when this layout is placed in one that belongs
  // to a widget.
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  auto* dots = new QFrame;
  dots->setFixedHeight(1);
  dots->setStyleSheet(QStringLiteral("border-top: 1px dotted %1;").arg(theme::kMutedText.name()));
  row->addWidget(label);
  row->addWidget(dots, 1, Qt::AlignVCenter);
  row->addWidget(value);
  return row;
}

// The weight is set through the label's style sheet, so a later setStyleSheet() on the label
// replaces it. Callers that add a colour must state the weight again.
QLabel* bold(const QString& text = QString(), const char* name = nullptr) {
  auto* label = new QLabel(text);
  if (name) label->setObjectName(QString::fromLatin1(name));
  label->setStyleSheet(QStringLiteral("font-weight: 700;"));
  return label;
}

QFrame* block() {
  auto* frame = new QFrame;
  theme::setRole(frame, "card");
  return frame;
}

}  // namespace

// A row without an item adds no cost. With a total of 400 and two rows, quantity "2" at a purchase
// price of 150 and quantity "abc" at 80, the cost is 300 + 0, the profit 100 and the percentage
// 25. The percentage is thus measured against the selling total, not against the cost.
SaleNarrowTotalsSection::Profit SaleNarrowTotalsSection::estimatedProfit(const std::vector<billing::BillRowData>& rows,
                                                                         double grandTotal) {
  double cost = 0;
  for (const billing::BillRowData& row : rows)
    if (row.item) cost += readTypedNumber(row.qty).value_or(0.0) * row.item->purchasePrice;
  Profit profit;
  profit.amount = grandTotal - cost;
  // The test avoids a division by zero. A bill with a total of 0 and a cost of 300 still reports
  // an amount of -300, with 0 percent.
  profit.percent = grandTotal > 0 ? profit.amount / grandTotal * 100 : 0;
  return profit;
}

// The state is held by reference and must outlive this widget, while the hooks are moved in and
// owned here. Child widgets start without a parent and are adopted when their layout is placed, so
// anything made visible by hand has to be in a layout first.
SaleNarrowTotalsSection::SaleNarrowTotalsSection(CreateSaleScreenState& state, Hooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("sale:narrowTotals"));
  AppProvider& app = state_.app();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(10, 0, 10, 30);
  outer->setSpacing(8);

  // ---- Totals
  auto* totals = block();
  auto* t = new QVBoxLayout(totals);
  t->setContentsMargins(12, 10, 12, 10);
  t->setSpacing(8);
  subtotal_ = new QLabel;
  subtotal_->setObjectName(QStringLiteral("sale:narrowSubtotal"));
  auto* subRow = new QHBoxLayout;
  subRow->addWidget(new QLabel(QStringLiteral("Subtotal")));
  subRow->addStretch(1);
  subRow->addWidget(subtotal_);
  t->addLayout(subRow);

  auto* discountRow = new QHBoxLayout;
  discountPercent_ = amountField("sale:narrowDiscountPercent", QString());
  discountPercent_->setMaximumWidth(70);
  discountAmount_ = amountField("sale:narrowDiscountAmount", QString());
  discountRow->addWidget(new QLabel(QStringLiteral("Discount")));
  discountRow->addStretch(1);
  discountRow->addWidget(discountPercent_);
  discountRow->addWidget(new QLabel(QStringLiteral("%")));
  discountRow->addWidget(new QLabel(QStringLiteral("₹")));
  discountRow->addWidget(discountAmount_);
  t->addLayout(discountRow);
  // textEdited is sent for typing but not for setText(). When refresh() fills in the partner
  // field, the other handler therefore stays quiet and the two cannot keep recalculating each
  // other.
  connect(discountPercent_, &QLineEdit::textEdited, this, &SaleNarrowTotalsSection::percentTyped);
  connect(discountAmount_, &QLineEdit::textEdited, this, &SaleNarrowTotalsSection::amountTyped);

  loyalty_ = new QFrame;
  loyalty_->setObjectName(QStringLiteral("sale:narrowLoyalty"));
  // The colon in the object name is escaped because a bare one would start a pseudo-state in a
  // style sheet. Selecting by name keeps the tint off the labels inside, since a QLabel is a
  // QFrame too.
  loyalty_->setStyleSheet(QStringLiteral("QFrame#sale\\:narrowLoyalty { background: %1; border-radius: 8px; }")
                              .arg(theme::tint(theme::kWarning).name()));
  auto* l = new QVBoxLayout(loyalty_);
  l->setContentsMargins(8, 6, 8, 6);
  auto* redeemRow = new QHBoxLayout;
  auto* redeemText = new QVBoxLayout;
  redeem_ = new QCheckBox(QStringLiteral("Redeem Loyalty Points"));
  redeem_->setObjectName(QStringLiteral("sale:narrowRedeem"));
  available_ = new QLabel;
  available_->setObjectName(QStringLiteral("sale:narrowAvailable"));
  theme::setRole(available_, "caption");
  redeemText->addWidget(redeem_);
  redeemText->addWidget(available_);
  loyaltyDiscount_ = bold(QString(), "sale:narrowLoyaltyDiscount");
  // Replaces the sheet set by bold(), so the weight is repeated beside the colour.
  loyaltyDiscount_->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::kSuccess.name()));
  redeemRow->addLayout(redeemText, 1);
  redeemRow->addWidget(loyaltyDiscount_);
  l->addLayout(redeemRow);
  pointsRow_ = new QWidget;
  auto* pointsLine = new QHBoxLayout(pointsRow_);
  pointsLine->setContentsMargins(0, 0, 0, 0);
  points_ = amountField("sale:narrowRedeemPoints", QString());
  // Allows whole numbers up to a limit that fits an int. An emptied field is still passed on
  // through textEdited, so the state receives the text itself and has to cope with a blank one.
  points_->setValidator(new QIntValidator(0, 1000000000, points_));
  auto* max = new QPushButton(QStringLiteral("Max"));
  max->setObjectName(QStringLiteral("sale:narrowRedeemMax"));
  theme::setRole(max, "outline");
  pointsLine->addWidget(new QLabel(QStringLiteral("Points to Redeem:")));
  pointsLine->addStretch(1);
  pointsLine->addWidget(points_);
  pointsLine->addWidget(max);
  l->addWidget(pointsRow_);
  t->addWidget(loyalty_);
  // Uses clicked and not toggled, because refresh() calls setChecked(), which sends toggled as
  // well and would feed the state's own value back to it.
  connect(redeem_, &QCheckBox::clicked, this, [this](bool on) { state_.setRedeemLoyalty(on); });
  // Does no arithmetic here: it makes the same call as ticking the box, and the number shown
  // afterwards is draft.redeemPoints as refresh() finds it. A change to setRedeemLoyalty(true)
  // therefore affects both controls.
  connect(max, &QPushButton::clicked, this, [this] { state_.setRedeemLoyalty(true); });
  connect(points_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.setRedeemPointsText(text); });

  // The discount comes off the taxable value and the GST is worked out on what is left, so the
  // subtotal is the taxable value and the tax follows the discount.
  auto figureRow = [t](const QString& label, const char* name, QLabel*& value) {
    // The value label is handed back through the pointer reference, so each call sets one of the
    // members. The returned row lets refresh() hide caption and figure together.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(label));
    line->addStretch(1);
    value = new QLabel;
    value->setObjectName(QString::fromLatin1(name));
    line->addWidget(value);
    t->addWidget(row);
    return row;
  };
  // The returned row is dropped because the tax line stays visible even at 0, unlike the two rows
  // after it.
  figureRow(QStringLiteral("Tax"), "sale:narrowTax", tax_);
  chargesRow_ = figureRow(QStringLiteral("Charges"), "sale:narrowCharges", charges_);
  roundOffRow_ = figureRow(app.tr(QStringLiteral("round_off")), "sale:narrowRoundOff", roundOff_);

  total_ = bold(QString(), "sale:narrowTotal");
  t->addLayout(leaderLine(bold(QStringLiteral("Total Amount")), total_));

  profitRow_ = new QWidget;
  auto* profitLine = new QHBoxLayout(profitRow_);
  profitLine->setContentsMargins(0, 0, 0, 0);
  profitLabel_ = new QLabel;
  profitLabel_->setObjectName(QStringLiteral("sale:narrowProfitLabel"));
  profit_ = bold(QString(), "sale:narrowProfit");
  profitLine->addWidget(profitLabel_);
  profitLine->addStretch(1);
  profitLine->addWidget(profit_);
  t->addWidget(profitRow_);

  auto* receivedLabel = new QWidget;
  auto* receivedLeft = new QHBoxLayout(receivedLabel);
  receivedLeft->setContentsMargins(0, 0, 0, 0);
  receivedTick_ = new QCheckBox(QStringLiteral("Received"));
  receivedTick_->setObjectName(QStringLiteral("sale:narrowReceivedTick"));
  receivedLeft->addWidget(receivedTick_);
  auto* receivedRight = new QWidget;
  auto* receivedField = new QHBoxLayout(receivedRight);
  receivedField->setContentsMargins(0, 0, 0, 0);
  received_ = amountField("sale:narrowReceived", QString());
  receivedField->addWidget(new QLabel(QStringLiteral("₹ ")));
  receivedField->addWidget(received_);
  t->addLayout(leaderLine(receivedLabel, receivedRight));
  // Done after the line has joined the totals layout, when both halves have a parent. Showing a
  // widget that has none would open it as a separate window.
  receivedLabel->setVisible(state_.takesPayment());
  receivedRight->setVisible(state_.takesPayment());
  connect(receivedTick_, &QCheckBox::clicked, this, [this](bool on) { state_.setReceivedTicked(on, 2); });
  connect(received_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The tick follows the typed amount: "250" sets it, while "0", a blank or text that is not a
    // number clears it. The flag is written first, so that setReceivedText() already finds it in
    // the draft.
    state_.draft().isReceived = readTypedNumber(text.trimmed()).value_or(0.0) > 0;
    state_.setReceivedText(text);
  });

  auto* balanceLabel = bold(app.tr(QStringLiteral("balance_due")));
  balanceLabel->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::kSuccess.name()));
  balance_ = bold(QString(), "sale:narrowBalance");
  balance_->setStyleSheet(balanceLabel->styleSheet());
  t->addLayout(leaderLine(balanceLabel, balance_));
  // Received beyond the total: only the total is stored as paid, the rest is handed back.
  change_ = bold(QString(), "sale:narrowChange");
  // The line sits in a widget of its own because a layout cannot be hidden, and the row must
  // disappear whenever there is no change to give back.
  changeRow_ = new QWidget;
  QHBoxLayout* changeLine = leaderLine(new QLabel(app.tr(QStringLiteral("change"))), change_);
  changeLine->setContentsMargins(0, 0, 0, 0);
  changeRow_->setLayout(changeLine);
  changeRow_->setVisible(false);
  t->addWidget(changeRow_);
  earnNote_ = new QLabel;
  earnNote_->setObjectName(QStringLiteral("sale:narrowEarnNote"));
  earnNote_->setWordWrap(true);
  theme::setRole(earnNote_, "caption");
  t->addWidget(earnNote_);
  outer->addWidget(totals);

  // ---- Payment
  auto* payment = block();
  auto* p = new QGridLayout(payment);
  p->setContentsMargins(12, 10, 12, 10);
  p->setVerticalSpacing(8);
  paymentType_ = new QComboBox;
  paymentType_->setObjectName(QStringLiteral("sale:narrowPaymentType"));
  // Passes on the value stored with the entry, not its label, so the wording in the list can
  // change without altering what the bill records.
  connect(paymentType_, &QComboBox::activated, this, [this](int index) {
    state_.chooseNarrowPaymentType(paymentType_->itemData(index).toString());
  });
  auto* paymentTypeLabel = new QLabel(QStringLiteral("Payment Type"));
  account_ = newPaymentAccountChoice(QStringLiteral("sale:narrowPaymentAccount"), QStringLiteral("Received in account"));
  connect(account_, &QComboBox::activated, this,
          [this](int index) { state_.choosePaymentAccount(account_->itemData(index).toLongLong()); });
  auto* typeAndAccount = new QHBoxLayout;
  typeAndAccount->addWidget(paymentType_, 1);
  typeAndAccount->addWidget(account_, 1);
  p->addWidget(paymentTypeLabel, 0, 0);
  p->addLayout(typeAndAccount, 0, 1);
  // An order, estimate, proforma or challan takes no money (its advance is a Payment-In).
  paymentTypeLabel->setVisible(state_.takesPayment());
  paymentType_->setVisible(state_.takesPayment());
  reference_ = new QLineEdit;
  reference_->setObjectName(QStringLiteral("sale:narrowReference"));
  reference_->setPlaceholderText(QStringLiteral("Reference No."));
  connect(reference_, &QLineEdit::textEdited, this, [this](const QString& text) {
    state_.draft().referenceNo = text;
    state_.touch();
  });
  p->addWidget(new QLabel(QStringLiteral("Payment Ref No.")), 1, 0);
  p->addWidget(reference_, 1, 1);
  auto* addType = new QPushButton(QStringLiteral("+ Add Payment Type"));
  addType->setObjectName(QStringLiteral("sale:narrowAddPaymentType"));
  addType->setFlat(true);
  addType->setCursor(Qt::PointingHandCursor);
  addType->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; font-weight: 600; }")
                             .arg(theme::kStaffAccent.name()));
  // A dialog closed without a choice gives no type, and the bill keeps the one it had.
  connect(addType, &QPushButton::clicked, this, [this] {
    if (const auto type = PaymentTypeDialog::choose(this, state_.app().bankAccounts()))
      state_.choosePaymentInDialog(*type);
  });
  p->addWidget(addType, 2, 0, 1, 2);
  supplyRow_ = new QWidget;
  auto* supplyLine = new QHBoxLayout(supplyRow_);
  supplyLine->setContentsMargins(0, 0, 0, 0);
  supply_ = newSupplyStateChoice(QStringLiteral("sale:narrowStateOfSupply"));
  connect(supply_, &QComboBox::activated, this,
          [this](int index) { state_.setStateOfSupply(supplyStateAt(supply_, index)); });
  supplyLine->addWidget(new QLabel(QStringLiteral("State of Supply")), 1);
  supplyLine->addWidget(supply_, 1);
  p->addWidget(supplyRow_, 3, 0, 1, 2);
  auto* transport = new QPushButton(symbolIcon(Symbol::box, theme::kPrimary, 16), QStringLiteral("Transportation Details"));
  transport->setObjectName(QStringLiteral("sale:narrowTransport"));
  theme::setRole(transport, "outline");
  transport->setMinimumHeight(38);
  connect(transport, &QPushButton::clicked, this, &SaleNarrowTotalsSection::openTransportDialog);
  p->addWidget(transport, 4, 0, 1, 2);
  p->setColumnStretch(1, 1);
  outer->addWidget(payment);

  // ---- Remarks
  auto* remarks = block();
  auto* r = new QVBoxLayout(remarks);
  r->setContentsMargins(12, 10, 12, 10);
  auto* describe = new QHBoxLayout;
  auto* descriptionColumn = new QVBoxLayout;
  auto* descriptionCaption = new QLabel(QStringLiteral("Description"));
  theme::setRole(descriptionCaption, "caption");
  description_ = new QTextEdit;
  description_->setObjectName(QStringLiteral("sale:narrowDescription"));
  description_->setPlaceholderText(QStringLiteral("Enter notes..."));
  description_->setAcceptRichText(false);
  description_->setFixedHeight(72);
  // QTextEdit has no signal for typing alone, so this also runs when refresh() sets the text. That
  // is why refresh() must leave an equal text untouched: setting it again would send textChanged
  // once more and move the cursor away from where the user is typing. A cleared box is stored as
  // no description, not as an empty one.
  connect(description_, &QTextEdit::textChanged, this, [this] {
    const QString text = description_->toPlainText();
    state_.draft().billDescription = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    state_.touch();
  });
  descriptionColumn->addWidget(descriptionCaption);
  descriptionColumn->addWidget(description_);
  photo_ = new QPushButton;
  photo_->setObjectName(QStringLiteral("sale:narrowPhoto"));
  photo_->setToolTip(QStringLiteral("Add Photo"));
  photo_->setIcon(symbolIcon(Symbol::camera, theme::kPrimary, 24));
  photo_->setIconSize(QSize(24, 24));
  photo_->setFixedSize(72, 72);
  connect(photo_, &QPushButton::clicked, this, [this] {
    // The hooks default to empty functions, and calling an empty std::function throws, so each is
    // tested before use.
    if (hooks_.openPhoto) hooks_.openPhoto();
  });
  describe->addLayout(descriptionColumn, 1);
  describe->addWidget(photo_, 0, Qt::AlignBottom);
  r->addLayout(describe);
  document_ = new QPushButton(symbolIcon(Symbol::document, theme::kPrimary, 16), QStringLiteral("Add Document"));
  document_->setObjectName(QStringLiteral("sale:narrowDocument"));
  theme::setRole(document_, "outline");
  document_->setMinimumHeight(38);
  connect(document_, &QPushButton::clicked, this, [this] {
    if (hooks_.openDocument) hooks_.openDocument();
  });
  r->addWidget(document_);
  auto* kept = new QLabel(QStringLiteral("Kept in your books, no internet needed"));
  kept->setObjectName(QStringLiteral("sale:narrowDocumentNote"));
  theme::setRole(kept, "caption");
  r->addWidget(kept);
  // In a button's text a single "&" marks the shortcut letter and is not drawn, hence
  // literalAmpersands().
  termsToggle_ = new QPushButton(literalAmpersands(QStringLiteral("Terms & Conditions")));
  termsToggle_->setObjectName(QStringLiteral("sale:narrowTermsToggle"));
  termsToggle_->setCheckable(true);
  termsToggle_->setFlat(true);
  termsToggle_->setIcon(symbolIcon(Symbol::chevronDown, theme::kMutedText, 16));
  termsToggle_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; font-weight: 600; border: none; }"));
  notes_ = new QTextEdit;
  notes_->setObjectName(QStringLiteral("sale:narrowNotes"));
  notes_->setAcceptRichText(false);
  notes_->setFixedHeight(72);
  // Has to agree with the toggle, which starts unchecked. Whether the box is open is kept in these
  // two widgets alone, so refresh() neither reads nor changes it.
  notes_->hide();
  connect(termsToggle_, &QPushButton::toggled, notes_, &QWidget::setVisible);
  // As with the description, this also runs for text set by refresh(), and it relies on the same
  // check for an unchanged text.
  connect(notes_, &QTextEdit::textChanged, this, [this] {
    state_.draft().notes = notes_->toPlainText();
    state_.touch();
  });
  r->addWidget(termsToggle_);
  r->addWidget(notes_);
  outer->addWidget(remarks);

  connect(&state_, &CreateSaleScreenState::changed, this, &SaleNarrowTotalsSection::refresh);
  // Must stay last: it writes through the member pointers set above, and it gives the widgets
  // their first values without waiting for a changed signal.
  refresh();
}

// On an items subtotal of 2000, typing "12.5" puts "250.00" in the amount. Text that is not a
// number counts as 0 and blanks the amount, so no figure from an earlier percentage is left beside
// it.
void SaleNarrowTotalsSection::percentTyped(const QString& text) {
  auto& draft = state_.draft();
  const double base = state_.totals().itemsSubtotal;
  const double percent = readTypedNumber(text.trimmed()).value_or(0.0);
  QString amount;
  // The rounded result is tested, so a tiny discount leaves the field blank instead of showing
  // zero: 0.01 percent of 10 is 0.001, which rounds to 0. The test on the base gives a blank for a
  // bill with no value yet.
  if (base > 0 && percent >= 0 && roundTo2(base * percent / 100) > 0) amount = fixedDecimals(base * percent / 100, 2);
  // Stored exactly as typed. refresh() then finds the field and the draft equal, and the cursor
  // stays where it is.
  draft.billDiscountPercent = text;
  draft.billDiscountAmount = amount;
  // As the desktop fields do: a received cash bill follows its new total.
  state_.recalculateAll();
}

// The mirror of percentTyped(), but with one decimal, so the derived percentage can be inexact. On
// a subtotal of 2000, an amount of 333.33 shows 16.7 percent, and 16.7 percent typed by hand would
// give 334.00. The typed amount must therefore not be worked out again from the percentage shown.
void SaleNarrowTotalsSection::amountTyped(const QString& text) {
  auto& draft = state_.draft();
  const double base = state_.totals().itemsSubtotal;
  const double amount = readTypedNumber(text.trimmed()).value_or(0.0);
  QString percent;
  // The base is checked before the division. An amount too small for one decimal gives a blank:
  // 0.50 on 2000 is 0.025 percent, which rounds to 0.
  if (base > 0 && amount >= 0 && roundTo1(amount / base * 100) > 0) percent = fixedDecimals(amount / base * 100, 1);
  draft.billDiscountAmount = text;
  draft.billDiscountPercent = percent;
  state_.recalculateAll();
}

void SaleNarrowTotalsSection::openTransportDialog() {
  // Without a result from the dialog neither the draft nor touch() is reached, so cancelling does
  // not count as an edit.
  if (const auto vehicle = TransportDetailsDialog::edit(this, state_.draft().vehicle)) {
    state_.draft().vehicle = *vehicle;
    state_.touch();
  }
}

// Runs on every changed signal, including those raised while the user is typing, so widgets are
// compared before they are written. Data flows from the state to the widgets here; a new control
// needs its line in this method as well as its connection in the constructor.
void SaleNarrowTotalsSection::refresh() {
  const auto& draft = state_.draft();
  const auto& totals = state_.totals();
  AppProvider& app = state_.app();

  setTextIfChanged(subtotal_, formatRupees(totals.itemsSubtotal));
  setTextIfChanged(tax_, formatRupees(totals.totalGstAmount));
  // Freight enters with its taxable part, without its tax. Rounding comes before the test for 0,
  // so that a tiny remainder from adding doubles cannot bring up a row that reads as zero.
  const double charges = roundTo2(totals.freight.taxable + totals.additionalCharges + totals.otherCharges);
  showIf(chargesRow_, charges != 0);
  setTextIfChanged(charges_, formatRupees(charges));
  showIf(roundOffRow_, totals.roundOff != 0);
  setTextIfChanged(roundOff_, formatRupees(totals.roundOff));
  setTextIfChanged(discountPercent_, draft.billDiscountPercent);
  setTextIfChanged(discountAmount_, draft.billDiscountAmount);

  const bool offered = state_.offersLoyalty();
  showIf(loyalty_, offered);
  // The block reads draft.selectedParty without a test of its own, so it depends on
  // offersLoyalty() being true only while a party is selected.
  if (offered) {
    const double held = draft.selectedParty->loyaltyPoints;
    // Holds a value while the customer has too few points to redeem; it then adds the "needed"
    // wording and disables the tick box. With 120 points held and a redeem rate of 0.5, the worth
    // shown is 60.
    const auto needed = state_.loyaltyPointsNeeded();
    setTextIfChanged(available_,
                     QStringLiteral("Available: ") + fixedDecimals(held, 0) + QStringLiteral(" pts (") +
                         formatRupees(held * app.loyaltyRedeemRate(), u"₹") + ')' +
                         (needed ? QStringLiteral(", %1 needed to redeem").arg(fixedDecimals(*needed, 0)) : QString()));
    if (redeem_->isEnabled() != !needed) redeem_->setEnabled(!needed);
    if (redeem_->isChecked() != draft.redeemLoyalty) redeem_->setChecked(draft.redeemLoyalty);
    setTextIfChanged(loyaltyDiscount_, draft.redeemLoyalty
                                           ? QStringLiteral("- ") + formatRupees(totals.loyaltyDiscountAmount, u"₹")
                                           : QString());
    showIf(pointsRow_, draft.redeemLoyalty);
    setTextIfChanged(points_, draft.redeemPoints);
  }

  setTextIfChanged(total_, formatRupees(totals.grandTotal));
  // The setting is stored as text and counts as off until it has been saved as "true".
  const bool withProfit =
      app.getSetting(QStringLiteral("tx_show_profit_sale_invoice"), QStringLiteral("false")) == QLatin1String("true");
  showIf(profitRow_, withProfit);
  if (withProfit) {
    const Profit profit = estimatedProfit(draft.rows, totals.grandTotal);
    const QColor ink = profit.amount >= 0 ? theme::kSuccess : theme::kDanger;
    setTextIfChanged(profitLabel_, (profit.amount >= 0 ? QStringLiteral("↗ ") : QStringLiteral("↘ ")) +
                          QStringLiteral("Estimated Profit (") + fixedDecimals(profit.percent, 1) + QStringLiteral("%)"));
    setTextIfChanged(profit_, formatRupees(profit.amount));
    const QString style = QStringLiteral("color: %1; font-weight: 700;").arg(ink.name());
    // Both labels carry the same style, so checking one is enough. The sheet from bold() differs
    // from either colour's, so the first pass styles both; after that Qt restyles them only when
    // profit turns to loss or back. A profit of exactly 0 takes the success colour.
    if (profit_->styleSheet() != style) {
      profit_->setStyleSheet(style);
      profitLabel_->setStyleSheet(style);
    }
  }
  if (receivedTick_->isChecked() != draft.isReceived) receivedTick_->setChecked(draft.isReceived);
  setTextIfChanged(received_, draft.received);
  setTextIfChanged(balance_, formatRupees(totals.balanceDue));
  showIf(changeRow_, totals.changeAmount > 0);
  setTextIfChanged(change_, formatRupees(totals.changeAmount));
  // Points are earned by a registered customer's sale only.
  const bool earns = draft.type == InvoiceType::sale && app.getBoolSetting(QStringLiteral("loyalty_enabled"), true) &&
                     draft.selectedParty && draft.selectedParty->id && totals.grandTotal > 0 &&
                     app.loyaltyEarnRate() > 0;
  // The earn rate is the amount to be spent for one point: a total of 1250 at a rate of 100 gives
  // 12.5, cut down to 12 points. The test for a rate above 0 in the condition also protects that
  // division.
  showIf(earnNote_, earns);
  if (earns)
    setTextIfChanged(earnNote_, QStringLiteral("Customer will earn ") +
                       fixedDecimals(std::floor(totals.grandTotal / app.loyaltyEarnRate()), 0) +
                       QStringLiteral(" loyalty points on this sale"));

  const auto choices = state_.narrowPaymentTypeChoices();
  // The list is rebuilt only if a value or label differs, as clearing it drops the current entry.
  // Unequal counts end the comparison before its first step, so the index into choices stays in
  // range.
  bool same = paymentType_->count() == static_cast<int>(choices.size());
  for (int i = 0; same && i < paymentType_->count(); ++i)
    same = paymentType_->itemData(i).toString() == choices[static_cast<std::size_t>(i)].first &&
           paymentType_->itemText(i) == choices[static_cast<std::size_t>(i)].second;
  // Lives until the method returns and so covers both the refill and the change of index below.
  const QSignalBlocker quietType(paymentType_);
  if (!same) {
    paymentType_->clear();
    for (const auto& [value, label] : choices) paymentType_->addItem(label, value);
  }
  // Looked up after the refill, because adding to an empty combo box makes its first entry
  // current. A type that is not in the list gives -1, which shows no selection instead of a wrong
  // one.
  const int typeAt = paymentType_->findData(draft.paymentType);
  if (paymentType_->currentIndex() != typeAt) paymentType_->setCurrentIndex(typeAt);
  showIf(account_, state_.showsPaymentAccount());
  if (state_.showsPaymentAccount()) showPaymentAccounts(account_, app.bankAccounts(), state_.paymentAccount());
  setTextIfChanged(reference_, state_.draft().referenceNo);
  const bool withSupply =
      app.getSetting(QStringLiteral("enable_place_of_supply"), QStringLiteral("true")) == QLatin1String("true");
  showIf(supplyRow_, withSupply);
  {
    // The inner braces end the blocking as soon as the state of supply has been shown.
    const QSignalBlocker quiet(supply_);
    showSupplyState(supply_, draft.stateOfSupply);
  }

  setTextIfChanged(description_, draft.billDescription.value_or(QString()));
  const QString photo = state_.hasPhoto() ? QStringLiteral("✓") : QString();
  if (photo_->text() != photo) photo_->setText(photo);
  // The attached document is read only once hasDocument() has confirmed it. A file name can
  // contain "&", so the whole text is escaped, and the comparison below uses this escaped form
  // because that is what the button's text() returns.
  const QString document = literalAmpersands(state_.hasDocument() ? QStringLiteral("✓ ") + state_.attachedDocument()->fileName
                                                                   : QStringLiteral("Add Document"));
  if (document_->text() != document) document_->setText(document);
  setTextIfChanged(notes_, draft.notes);
}

}  // namespace zelk

#include "moc_sale_narrow_totals_section.cpp"
