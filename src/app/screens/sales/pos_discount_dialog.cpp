/*
 * Asks for a bill discount, flat or in percent, and leaves the caller to act on it. The two chips
 * call setPercent, which keeps the chips, the label and percent_ in step. Both buttons accept the
 * dialog, so outcome_ tells them apart, and a dialog closed in another way stays at None.
 */
#include "screens/sales/pos_discount_dialog.h"

#include "utils/money_format.h"
#include "utils/number_field.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

PosDiscountDialog::PosDiscountDialog(double value, bool percent, QWidget* parent)
    : QDialog(parent), percent_(percent) {
  setObjectName(QStringLiteral("pos:discountDialog"));
  setWindowTitle(QStringLiteral("Apply Bill Discount"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Apply Bill Discount"));
  theme::setRole(title, "title");
  layout->addWidget(title);

  auto* chips = new QHBoxLayout;
  flat_ = new QPushButton(QStringLiteral("Flat (₹)"));
  flat_->setObjectName(QStringLiteral("pos:discountFlat"));
  percentChip_ = new QPushButton(QStringLiteral("Percent (%)"));
  percentChip_->setObjectName(QStringLiteral("pos:discountPercent"));
  for (auto* chip : {flat_, percentChip_}) {
    chip->setCheckable(true);
    theme::setRole(chip, "chip");
    chip->setStyleSheet(QStringLiteral("QPushButton:checked{background:%1;color:white;border-color:%1;}")
                            .arg(theme::kPrimary.name()));
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  layout->addLayout(chips);
  connect(flat_, &QPushButton::clicked, this, [this] { setPercent(false); });
  connect(percentChip_, &QPushButton::clicked, this, [this] { setPercent(true); });

  label_ = new QLabel;
  layout->addWidget(label_);
  // With no discount yet the field starts empty rather than at 0.00, ready for typing.
  field_ = new QLineEdit(value > 0 ? fixedDecimals(value, 2) : QString());
  field_->setObjectName(QStringLiteral("pos:discountValue"));
  watchNumberField(field_);
  field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  layout->addWidget(field_);

  auto* buttons = new QHBoxLayout;
  auto* remove = new QPushButton(QStringLiteral("Remove Discount"));
  remove->setObjectName(QStringLiteral("pos:discountRemove"));
  auto* apply = new QPushButton(QStringLiteral("Apply Discount"));
  apply->setObjectName(QStringLiteral("pos:discountApply"));
  theme::setRole(apply, "primary");
  // Enter in the field applies the discount.
  apply->setDefault(true);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  buttons->addWidget(apply);
  layout->addLayout(buttons);
  connect(remove, &QPushButton::clicked, this, [this] {
    outcome_ = Outcome::Remove;
    accept();
  });
  connect(apply, &QPushButton::clicked, this, [this] {
    // A marked field keeps the dialog open, so a bad entry is reported instead of being read as 0
    // by value(). The label's text names the field in the message.
    if (const QString bad = markedFieldMessage({{label_->text(), field_}}); !bad.isEmpty()) {
      showMessageBar(this, bad, MessageKind::Error);
      return;
    }
    outcome_ = Outcome::Apply;
    accept();
  });
  // Runs after the chips and the label exist, since it writes to all three.
  setPercent(percent_);
  setMinimumWidth(360);
  // Focus is set once the event loop runs again; with field_ as context the call is dropped if the
  // field is gone by then.
  QTimer::singleShot(0, field_, [f = field_] { f->setFocus(); });
}

// A click on a chip that is already checked would uncheck it. Setting both chips here restores it,
// so exactly one stays checked. setChecked does not emit clicked, so this does not call itself.
void PosDiscountDialog::setPercent(bool percent) {
  percent_ = percent;
  flat_->setChecked(!percent);
  percentChip_->setChecked(percent);
  label_->setText(percent ? QStringLiteral("Discount Percentage (%)") : QStringLiteral("Discount Amount (₹)"));
}

double PosDiscountDialog::value() const { return readTypedNumber(field_->text()).value_or(0); }

}  // namespace zelk

#include "moc_pos_discount_dialog.cpp"
