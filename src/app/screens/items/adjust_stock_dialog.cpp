/*
 * Changes the stock of one item by a typed quantity. The quantity and the chosen direction become
 * one signed number in adjustmentDelta(), which apply() passes to the AppProvider; the item that
 * comes back is announced through adjusted() before the dialog closes. addMode_ links the two
 * choice buttons to apply() and is changed in setAdd() alone. The item copied at opening supplies
 * the captions and the id, while the quantity reported at the end comes from the stored item.
 */
#include "screens/items/adjust_stock_dialog.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "utils/money_format.h"
#include "utils/number_field.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {

// The direction comes from `add` alone, so a typed minus is refused and does not flip it: "5"
// gives 5 when adding and -5 when reducing, while "0", "-5" and text that is no number give none.
// The finite test is needed beside the comparison because NaN <= 0 is false and would otherwise
// pass.
std::optional<double> adjustmentDelta(const QString& typed, bool add) {
  const std::optional<double> value = readTypedNumber(typed.trimmed());
  if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
  return add ? *value : -*value;
}

AdjustStockDialog::AdjustStockDialog(AppProvider& state, const Item& item, QWidget* parent)
    : QDialog(parent), state_(state), item_(item) {
  setObjectName(QStringLiteral("items:adjustDialog"));
  setWindowTitle(QStringLiteral("Adjust Stock - ") + item.name);
  setMaximumWidth(420);
  auto* column = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Adjust Stock - ") + item.name);
  // An item name is free text; without this the label could take a name that looks like HTML for
  // markup.
  title->setTextFormat(Qt::PlainText);
  title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
  column->addWidget(title);
  auto* current = new QLabel(QStringLiteral("Current Stock Quantity: ") + quantityText(item.stockQuantity) + ' ' + item.unit);
  current->setObjectName(QStringLiteral("items:adjustCurrent"));
  current->setTextFormat(Qt::PlainText);
  column->addWidget(current);
  column->addWidget(new QLabel(QStringLiteral("Adjustment Type")));
  auto* choices = new QHBoxLayout;
  add_ = new QPushButton(QStringLiteral("ADD STOCK (+)"));
  add_->setObjectName(QStringLiteral("items:adjustAdd"));
  reduce_ = new QPushButton(QStringLiteral("REDUCE STOCK (-)"));
  reduce_->setObjectName(QStringLiteral("items:adjustReduce"));
  choices->addWidget(add_);
  choices->addWidget(reduce_);
  column->addLayout(choices);
  column->addWidget(new QLabel(QStringLiteral("Adjustment Quantity (") + item.unit + QStringLiteral(") *")));
  quantity_ = new QLineEdit;
  quantity_->setObjectName(QStringLiteral("items:adjustQuantity"));
  quantity_->setPlaceholderText(QStringLiteral("e.g. 5"));
  watchNumberField(quantity_);
  column->addWidget(quantity_);
  column->addWidget(new QLabel(QStringLiteral("Reason for Adjustment")));
  auto* reason = new QComboBox;
  reason->addItems({QStringLiteral("Physical Stock Discrepancy"), QStringLiteral("Damaged / Broken Goods"),
                    QStringLiteral("Expired Inventory"), QStringLiteral("Internal Company Consumption"),
                    QStringLiteral("Free Sample / Demonstration"), QStringLiteral("Customer Return Discrepancy")});
  column->addWidget(reason);
  auto* remarks = new QLineEdit;
  remarks->setPlaceholderText(QStringLiteral("Remarks / Notes (Optional)"));
  column->addWidget(remarks);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  apply_ = new QPushButton;
  apply_->setObjectName(QStringLiteral("items:adjustApply"));
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(apply_);
  column->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(add_, &QPushButton::clicked, this, [this] { setAdd(true); });
  connect(reduce_, &QPushButton::clicked, this, [this] { setAdd(false); });
  connect(apply_, &QPushButton::clicked, this, &AdjustStockDialog::apply);
  // Has to come after all three buttons exist, since it styles each of them and gives apply_ its
  // first text.
  setAdd(true);
}

// Changes the mode together with everything that shows it, so the highlighted choice and the
// caption of the apply button agree with the sign apply() will use.
void AdjustStockDialog::setAdd(bool add) {
  addMode_ = add;
  const QColor colour = add ? theme::kSuccess : theme::kDanger;
  auto look = [](QPushButton* button, bool on, const QColor& c) {
    button->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %2; border-radius: 8px; padding: 8px; font-weight: 800; }")
                                   .arg(theme::tint(c, 0.12).name(), c.name())
                             : QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 8px; }").arg(theme::kBorder.name()));
  };
  // The two calls get opposite flags, so exactly one choice is highlighted.
  look(add_, add, theme::kSuccess);
  look(reduce_, !add, theme::kDanger);
  apply_->setText(add ? QStringLiteral("Add to Stock") : QStringLiteral("Deduct from Stock"));
  apply_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; padding: 8px 16px; font-weight: 800; }")
                            .arg(colour.name()));
}

// Each failed check or error returns with the dialog still open and the typed text kept, so the
// user can correct it and press again.
void AdjustStockDialog::apply() {
  const std::optional<double> delta = adjustmentDelta(quantity_->text(), addMode_);
  if (!delta) {
    showMessageBar(this, QStringLiteral("Please enter a valid adjustment quantity > 0"), MessageKind::Error, 4000);
    return;
  }
  // Asked at the press and not only at opening, so a right withdrawn while the dialog is open
  // counts.
  if (!state_.canAccess(QStringLiteral("Items"), QStringLiteral("edit"))) {
    showMessageBar(this, accessDeniedMessage(QStringLiteral("Adjust Stock")), MessageKind::Error);
    return;
  }
  Item stored;
  try {
    // An item without an id is sent as 0. The answer is kept outside the try block because the
    // signal and the message below need it.
    stored = state_.adjustItemStock(item_.id.value_or(0), *delta);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Stock adjustment error: "), error);
    showMessageBar(this, QStringLiteral("Could not adjust the stock: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  // The parent will carry the success message, since a bar on this dialog would vanish with it.
  // The signal goes out before accept(), so receivers hear of the new stock before the dialog
  // reports itself finished.
  QWidget* anchor = parentWidget();
  emit adjusted(stored);
  accept();
  // Without a parent there is nowhere to show the message and it is dropped. All three texts go
  // into one arg() call, so a "%2" inside a name is not filled in.
  if (anchor)
    showMessageBar(anchor, QStringLiteral("✓ Stock adjusted for \"%1\": new quantity is %2 %3")
                               .arg(stored.name, quantityText(stored.stockQuantity), stored.unit),
                   MessageKind::Success);
}

}  // namespace zelk

#include "moc_adjust_stock_dialog.cpp"
