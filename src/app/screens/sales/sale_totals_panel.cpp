/*
 * Builds the money panel of a sale and keeps it in step with CreateSaleScreenState, which owns the
 * draft and the computed totals. The constructor creates the widgets and connects each edit either
 * to a lambda that writes the raw text or flag into the draft and calls recalculateAll, or to a
 * setter of the state. The way back is the state's changed signal, which runs refresh to copy
 * draft and totals into the widgets. The handlers listen to textEdited, clicked and activated,
 * which Qt emits for user input and not for setText or setChecked, so refresh cannot set off
 * another recalculation.
 */
#include "screens/sales/sale_totals_panel.h"

#include "providers/app_provider.h"
#include "screens/billing_shared/freight_sac_dialog.h"
#include "screens/sales/create_sale_screen_state.h"
#include "utils/money_format.h"
#include "widgets/number_field_mark.h"
#include "widgets/text_if_changed.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {

namespace {

// "+0.40", "-0.25"; zero (and anything that rounds to it) is "+0.00".
QString roundOffText(double value) {
  // 0.005 is half of the last shown decimal. Without this test a leftover such as -0.004 would
  // print as a negative zero, and 0.004 would be the only kind of zero with the right sign.
  if (std::abs(value) < 0.005) return QStringLiteral("+0.00");
  return (value > 0 ? QStringLiteral("+") : QString()) + fixedDecimals(value, 2);
}

}  // namespace

// Returns the field without a parent, so the caller has to put it into a layout, which then takes
// ownership. The input hint only steers on-screen keyboards and filters nothing typed on a real
// one. The width of 130 is a default that the points and percent fields narrow afterwards.
QLineEdit* SaleTotalsPanel::amountField(const QString& name, const QString& hint) {
  auto* field = new QLineEdit;
  field->setObjectName(name);
  field->setPlaceholderText(hint);
  field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  field->setMaximumWidth(130);
  watchNumberField(field);
  return field;
}

// The state is kept by reference and must outlive the panel. Labels are translated once here and
// are not set again by refresh.
SaleTotalsPanel::SaleTotalsPanel(CreateSaleScreenState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("sale:totalsPanel"));
  AppProvider& app = state_.app();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new QFrame;
  theme::setRole(card, "card");
  outer->addWidget(card);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(8);

  // 1. Loyalty redemption, only for a chosen party that holds points.
  loyalty_ = new QFrame;
  loyalty_->setObjectName(QStringLiteral("sale:loyaltyBox"));
  // The colon of the object name is escaped because a bare one starts a pseudo-state in a Qt style
  // sheet. Selecting by name keeps the border off the labels inside, since QLabel is a QFrame too.
  loyalty_->setStyleSheet(QStringLiteral("QFrame#sale\\:loyaltyBox { background: %1; border: 1px solid %2;"
                                         " border-radius: %3px; }")
                              .arg(theme::tint(QColor("#F59E0B"), 0.12).name(), QColor("#F59E0B").name())
                              .arg(theme::kRadiusSmall));
  auto* loyaltyLayout = new QVBoxLayout(loyalty_);
  loyaltyLayout->setContentsMargins(8, 6, 8, 6);
  auto* redeemRow = new QHBoxLayout;
  redeem_ = new QCheckBox;
  redeem_->setObjectName(QStringLiteral("sale:redeemLoyalty"));
  loyaltyDiscount_ = new QLabel;
  loyaltyDiscount_->setObjectName(QStringLiteral("sale:loyaltyDiscount"));
  loyaltyDiscount_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::kSuccess.name()));
  redeemRow->addWidget(redeem_, 1);
  redeemRow->addWidget(loyaltyDiscount_);
  loyaltyLayout->addLayout(redeemRow);
  pointsRow_ = new QWidget;
  auto* pointsLayout = new QHBoxLayout(pointsRow_);
  pointsLayout->setContentsMargins(0, 0, 0, 0);
  pointsLayout->addWidget(new QLabel(QStringLiteral("Points:")));
  points_ = amountField(QStringLiteral("sale:redeemPoints"), QString());
  points_->setMaximumWidth(90);
  auto* max = new QPushButton(QStringLiteral("Max"));
  max->setObjectName(QStringLiteral("sale:redeemMax"));
  max->setProperty("role", "outline");
  pointsLayout->addWidget(points_);
  pointsLayout->addWidget(max);
  pointsLayout->addStretch(1);
  loyaltyLayout->addWidget(pointsRow_);
  layout->addWidget(loyalty_);
  connect(redeem_, &QCheckBox::clicked, this, [this](bool on) { state_.setRedeemLoyalty(on); });
  // Takes the same path as ticking the box, even when it is already ticked: the panel works out no
  // maximum itself, it shows whatever points the state puts into the draft.
  connect(max, &QPushButton::clicked, this, [this] { state_.setRedeemLoyalty(true); });
  connect(points_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.setRedeemPointsText(t); });

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  grid->setColumnStretch(0, 1);
  int row = 0;

  // 2. Discount: the amount wins when above 0, else the percent of the items total.
  grid->addWidget(new QLabel(app.tr(QStringLiteral("discount"))), row, 0);
  auto* discount = new QHBoxLayout;
  discountPercent_ = amountField(QStringLiteral("sale:discountPercent"), QStringLiteral("(%)"));
  discountPercent_->setMaximumWidth(70);
  discountAmount_ = amountField(QStringLiteral("sale:discountAmount"), QStringLiteral("(₹)"));
  discount->addWidget(discountPercent_);
  discount->addWidget(new QLabel(QStringLiteral("-")));
  discount->addWidget(discountAmount_);
  // The row number moves on only with the last item of a row. The discount pair spans columns 1
  // and 2, which the freight row uses for its GST choice and its amount.
  grid->addLayout(discount, row++, 1, 1, 2, Qt::AlignRight);
  connect(discountPercent_, &QLineEdit::textEdited, this, [this](const QString& t) {
    state_.draft().billDiscountPercent = t;
    state_.recalculateAll();
  });
  connect(discountAmount_, &QLineEdit::textEdited, this, [this](const QString& t) {
    state_.draft().billDiscountAmount = t;
    state_.recalculateAll();
  });

  // 3. Freight with its GST and SAC.
  auto* freightLabel = new QVBoxLayout;
  freightLabel->setSpacing(0);
  freightLabel->addWidget(new QLabel(app.tr(QStringLiteral("freight_charges"))));
  sac_ = new QPushButton;
  sac_->setObjectName(QStringLiteral("sale:freightSac"));
  sac_->setFlat(true);
  sac_->setCursor(Qt::PointingHandCursor);
  sac_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; padding: 0; font-size: %2px; }")
                          .arg(theme::kStaffAccent.name())
                          .arg(theme::kFontSmall));
  freightLabel->addWidget(sac_);
  grid->addLayout(freightLabel, row, 0);
  connect(sac_, &QPushButton::clicked, this, &SaleTotalsPanel::openSacDialog);
  freightGst_ = new QComboBox;
  freightGst_->setObjectName(QStringLiteral("sale:freightGst"));
  // The item text is itself the stored value: the handler below writes it into the draft and
  // refresh finds the entry by it, so a reworded item would no longer match a draft holding the
  // old text.
  freightGst_->addItems({QStringLiteral("GST@18%"), QStringLiteral("GST@12%"), QStringLiteral("GST@5%"), QStringLiteral("None")});
  grid->addWidget(freightGst_, row, 1);
  connect(freightGst_, &QComboBox::activated, this, [this](int index) {
    state_.draft().freightGstOption = freightGst_->itemText(index);
    state_.recalculateAll();
  });
  freight_ = amountField(QStringLiteral("sale:freight"), QStringLiteral("0"));
  grid->addWidget(freight_, row++, 2);
  connect(freight_, &QLineEdit::textEdited, this, [this](const QString& t) {
    state_.draft().freight = t;
    state_.recalculateAll();
  });

  // 4 and 5. The other charges.
  grid->addWidget(new QLabel(QStringLiteral("Additional Charge...")), row, 0);
  additional_ = amountField(QStringLiteral("sale:additionalCharges"), QStringLiteral("0"));
  watchNumberField(additional_, true);
  grid->addWidget(additional_, row++, 2);
  connect(additional_, &QLineEdit::textEdited, this, [this](const QString& t) {
    state_.draft().additionalCharges = t;
    state_.recalculateAll();
  });
  grid->addWidget(new QLabel(QStringLiteral("Other Charges")), row, 0);
  other_ = amountField(QStringLiteral("sale:otherCharges"), QStringLiteral("0"));
  watchNumberField(other_, true);
  grid->addWidget(other_, row++, 2);
  connect(other_, &QLineEdit::textEdited, this, [this](const QString& t) {
    state_.draft().otherCharges = t;
    state_.recalculateAll();
  });
  layout->addLayout(grid);

  taxable_ = new QLabel;
  taxable_->setObjectName(QStringLiteral("sale:taxableAndGst"));
  taxable_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  theme::setRole(taxable_, "caption");
  layout->addWidget(taxable_);

  // 6. Round-off and the total.
  auto* totalRow = new QHBoxLayout;
  roundOffBox_ = new QCheckBox(app.tr(QStringLiteral("round_off")));
  roundOffBox_->setObjectName(QStringLiteral("sale:roundOffBox"));
  roundOff_ = new QLabel;
  roundOff_->setObjectName(QStringLiteral("sale:roundOff"));
  roundOff_->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 4px; padding: 2px 6px; }")
                               .arg(theme::kBorder.name()));
  auto* totalLabel = new QLabel(app.tr(QStringLiteral("total")));
  totalLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
  total_ = new QLabel;
  total_->setObjectName(QStringLiteral("sale:grandTotal"));
  total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  total_->setMinimumWidth(110);
  total_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-weight: 800; font-size: 16px;"
                                       " border-radius: 4px; padding: 4px 8px; }")
                            .arg(theme::tint(theme::kPrimary, 0.10).name(), theme::kPrimary.name()));
  totalRow->addWidget(roundOffBox_);
  totalRow->addWidget(roundOff_);
  totalRow->addStretch(1);
  totalRow->addWidget(totalLabel);
  totalRow->addWidget(total_);
  layout->addLayout(totalRow);
  connect(roundOffBox_, &QCheckBox::clicked, this, [this](bool on) {
    state_.draft().roundOffEnabled = on;
    state_.recalculateAll();
  });

  // 7. Received.
  auto* receivedRow = new QHBoxLayout;
  receivedBox_ = new QCheckBox(app.tr(QStringLiteral("received")));
  receivedBox_->setObjectName(QStringLiteral("sale:receivedBox"));
  received_ = amountField(QStringLiteral("sale:received"), QStringLiteral("0"));
  received_->setStyleSheet(QStringLiteral("font-weight: 700;"));
  receivedRow->addWidget(receivedBox_);
  receivedRow->addStretch(1);
  receivedRow->addWidget(received_);
  layout->addLayout(receivedRow);
  // An order, estimate or challan takes no money: an advance is a payment of its own.
  receivedBox_->setVisible(state_.takesPayment());
  received_->setVisible(state_.takesPayment());
  // The field takes the total as the panel shows it: whole only when the bill is.
  connect(receivedBox_, &QCheckBox::clicked, this, [this](bool on) {
    // Rounding first keeps floating-point noise from counting as paise: 499.9999999 becomes 500
    // and asks for 0 decimals, while 499.50 differs from its truncated 499 and asks for 2.
    const double total = roundTo2(state_.totals().grandTotal);
    state_.setReceivedTicked(on, total == std::trunc(total) ? 0 : 2);
  });
  connect(received_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.setReceivedText(t); });

  // 8 and 9. The balance due.
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  layout->addWidget(divider);
  auto* balanceRow = new QHBoxLayout;
  auto* balanceLabel = new QLabel(app.tr(QStringLiteral("balance_due")));
  balanceLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
  balance_ = new QLabel;
  balance_->setObjectName(QStringLiteral("sale:balanceDue"));
  balanceRow->addWidget(balanceLabel);
  balanceRow->addStretch(1);
  balanceRow->addWidget(balance_);
  layout->addLayout(balanceRow);
  // Received beyond the total: only the total is stored as paid, the rest is handed back.
  changeRow_ = new QWidget;
  auto* changeLine = new QHBoxLayout(changeRow_);
  changeLine->setContentsMargins(0, 0, 0, 0);
  changeLine->addWidget(new QLabel(app.tr(QStringLiteral("change"))));
  changeLine->addStretch(1);
  change_ = new QLabel;
  change_->setObjectName(QStringLiteral("sale:change"));
  change_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::kSuccess.name()));
  changeLine->addWidget(change_);
  changeRow_->setVisible(false);
  layout->addWidget(changeRow_);

  // Comes last because refresh touches the widgets created above. The direct call fills the panel
  // at once instead of waiting for the first change of the state.
  connect(&state_, &CreateSaleScreenState::changed, this, &SaleTotalsPanel::refresh);
  refresh();
}

// Runs on every change, also in the middle of typing. Most writes are therefore guarded by a
// comparison: setting a line edit's text moves its cursor to the end, and the field being typed in
// normally already equals the text stored in the draft.
void SaleTotalsPanel::refresh() {
  const auto& draft = state_.draft();
  const auto& totals = state_.totals();

  const bool offered = state_.offersLoyalty();
  // Equal values mean a mismatch here: hidden though offered, or not hidden though not offered.
  // isHidden reports the widget's own flag, whereas isVisible would also be false while a parent
  // is not yet shown.
  if (loyalty_->isHidden() == offered) loyalty_->setVisible(offered);
  if (offered) {
    const QString label = state_.loyaltyOfferText();
    if (redeem_->text() != label) redeem_->setText(label);
    // While points are still needed the box stays on view with its label but cannot be ticked.
    const bool redeemable = !state_.loyaltyPointsNeeded();
    if (redeem_->isEnabled() != redeemable) redeem_->setEnabled(redeemable);
    if (redeem_->isChecked() != draft.redeemLoyalty) redeem_->setChecked(draft.redeemLoyalty);
    setTextIfChanged(loyaltyDiscount_, draft.redeemLoyalty
                                           ? QStringLiteral("- ") + formatRupees(totals.loyaltyDiscountAmount, u"₹")
                                           : QString());
    if (pointsRow_->isHidden() == draft.redeemLoyalty) pointsRow_->setVisible(draft.redeemLoyalty);
    setTextIfChanged(points_, draft.redeemPoints);
  }

  setTextIfChanged(discountPercent_, draft.billDiscountPercent);
  setTextIfChanged(discountAmount_, draft.billDiscountAmount);
  const QString sac = QStringLiteral("SAC: ") + state_.freightSac();
  if (sac_->text() != sac) sac_->setText(sac);
  // An option text that matches no item leaves the selection of this non-editable box as it was.
  // The blocker mutes the index signals that a change from code would emit.
  if (freightGst_->currentText() != draft.freightGstOption) {
    const QSignalBlocker quiet(freightGst_);
    freightGst_->setCurrentText(draft.freightGstOption);
  }
  setTextIfChanged(freight_, draft.freight);
  setTextIfChanged(additional_, draft.additionalCharges);
  setTextIfChanged(other_, draft.otherCharges);
  if (roundOffBox_->isChecked() != draft.roundOffEnabled) roundOffBox_->setChecked(draft.roundOffEnabled);
  // Works on a copy that starts with the freight and adds each line. Freight of 100 with 18 tax
  // and lines of 1000 with 180 and 500 with 25 give a taxable 1600.00 and GST 223.00.
  billing::LineMoney taxed = totals.freight;
  for (const billing::LineMoney& line : totals.lines) taxed += line;
  setTextIfChanged(taxable_, QStringLiteral("Taxable ₹") + fixedDecimals(taxed.taxable, 2) + QStringLiteral("   GST ₹") +
                                 fixedDecimals(taxed.tax(), 2));
  setTextIfChanged(roundOff_, roundOffText(totals.roundOff));
  // The decimals follow the round-off box and not the value: a total of 1180.40 shows its paise
  // only while the box is off.
  setTextIfChanged(total_, formatIndianNumber(totals.grandTotal, draft.roundOffEnabled ? 0 : 2));
  if (receivedBox_->isChecked() != draft.isReceived) receivedBox_->setChecked(draft.isReceived);
  setTextIfChanged(received_, draft.received);
  setTextIfChanged(balance_, formatRupees(totals.balanceDue));
  // Only a balance above 0 is shown as danger; exactly 0 counts as settled. The style is compared
  // first because setting a style sheet makes Qt restyle the widget.
  const QColor ink = totals.balanceDue > 0 ? theme::kDanger : theme::kSuccess;
  const QString style = QStringLiteral("color: %1; font-weight: 700;").arg(ink.name());
  if (balance_->styleSheet() != style) balance_->setStyleSheet(style);
  const bool change = totals.changeAmount > 0;
  // The same inverted test as for the loyalty box. The amount is set even while the row is hidden,
  // so it is current when the row appears.
  if (changeRow_->isHidden() == change) changeRow_->setVisible(change);
  setTextIfChanged(change_, formatRupees(totals.changeAmount));
}

// A dialog that returns no value leaves the stored code alone. The button's caption is not set
// here: refresh takes it from the state.
void SaleTotalsPanel::openSacDialog() {
  if (const auto code = FreightSacDialog::edit(this, state_.freightSac())) state_.setFreightSac(*code);
}

}  // namespace zelk

#include "moc_sale_totals_panel.cpp"
