/*
 * Shows a small form for the open sale's number prefix and default terms, filled from the editor's
 * draft. Nothing is written while the user types: only the save button hands both texts to the
 * state's saveInvoiceSettings(), and Cancel just rejects. The dialog keeps a reference to the
 * state, which must therefore outlive it.
 */
#include "screens/sales/invoice_settings_dialog.h"

#include "screens/sales/create_sale_screen_state.h"
#include "widgets/dialog_keys.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

InvoiceSettingsDialog::InvoiceSettingsDialog(CreateSaleScreenState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("sale:settingsDialog"));
  setWindowTitle(QStringLiteral("Invoice Settings"));
  auto* layout = new QVBoxLayout(this);
  // The widgets and inner layouts are made without a parent; adding them to the dialog's layout
  // hands them to the dialog, which deletes them with itself.
  auto* header = new QHBoxLayout;
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::gear, theme::kPrimary, 20));
  auto* title = new QLabel(QStringLiteral("Invoice Settings"));
  theme::setRole(title, "title");
  header->addWidget(mark);
  header->addWidget(title, 1);
  layout->addLayout(header);

  auto* content = new QWidget;
  content->setFixedWidth(400);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QLabel(QStringLiteral("Invoice Number Prefix:")));
  prefix_ = new QLineEdit(state_.draft().numberPrefix);
  prefix_->setObjectName(QStringLiteral("sale:settingsPrefix"));
  column->addWidget(prefix_);
  column->addWidget(new QLabel(QStringLiteral("Default Terms & Conditions:")));
  terms_ = new QPlainTextEdit(state_.draft().notes);
  terms_->setObjectName(QStringLiteral("sale:settingsTerms"));
  // Room for three lines of text in the current font, plus 16 pixels for frame and margins.
  terms_->setFixedHeight(terms_->fontMetrics().lineSpacing() * 3 + 16);
  column->addWidget(terms_);
  layout->addWidget(content);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("sale:settingsCancel"));
  cancel->setProperty("role", "outline");
  save_ = new QPushButton(QStringLiteral("Save Settings"));
  save_->setObjectName(QStringLiteral("sale:settingsSave"));
  save_->setProperty("role", "primary");
  buttons->addWidget(cancel);
  buttons->addWidget(save_);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &InvoiceSettingsDialog::save);
  setMainButton(*this, save_);
}

void InvoiceSettingsDialog::save() {
  // A returned text means the settings were not accepted. The early return keeps the dialog open
  // with both entries, so the user can correct them.
  if (const auto problem = state_.saveInvoiceSettings(prefix_->text(), terms_->toPlainText())) {
    showMessageBar(this, *problem, MessageKind::Error);
    return;
  }
  // Read before accept() closes the dialog. The success message goes to the parent, because a bar
  // on the closed dialog would not be seen; without a parent there is no message.
  QWidget* anchor = parentWidget();
  accept();
  if (anchor) showMessageBar(anchor, QStringLiteral("Settings updated!"), MessageKind::Success);
}

}  // namespace zelk

#include "moc_invoice_settings_dialog.cpp"
