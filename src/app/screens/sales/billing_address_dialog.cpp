/*
 * Lets the user edit a billing address in a modal dialog. The constructor puts the given address
 * in a text field and ties the two buttons to accept and reject; edit shows the dialog and reads
 * the field through address() only after an accept.
 */
#include "screens/sales/billing_address_dialog.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

BillingAddressDialog::BillingAddressDialog(const QString& address, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("sale:addressDialog"));
  setWindowTitle(QStringLiteral("Edit Billing Address"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Edit Billing Address"));
  theme::setRole(title, "title");
  layout->addWidget(title);
  field_ = new QPlainTextEdit(address);
  field_->setObjectName(QStringLiteral("sale:addressField"));
  field_->setPlaceholderText(QStringLiteral("Enter street address, city, state, pin..."));
  field_->setFixedWidth(380);
  // The height follows the field's font: four lines plus 16 pixels, so a line spacing of 20 gives
  // 96.
  const int line = field_->fontMetrics().lineSpacing();
  field_->setFixedHeight(line * 4 + 16);
  layout->addWidget(field_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("sale:addressCancel"));
  cancel->setProperty("role", "outline");
  auto* save = new QPushButton(QStringLiteral("Save Address"));
  save->setObjectName(QStringLiteral("sale:addressSave"));
  save->setProperty("role", "primary");
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
}

QString BillingAddressDialog::address() const { return field_->toPlainText(); }

// Escape or closing the window counts as a cancel, since QDialog rejects on both. An accepted
// empty address is returned as an empty string, not as nullopt.
std::optional<QString> BillingAddressDialog::edit(QWidget* parent, const QString& address) {
  BillingAddressDialog dialog(address, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.address();
}

}  // namespace zelk

#include "moc_billing_address_dialog.cpp"
