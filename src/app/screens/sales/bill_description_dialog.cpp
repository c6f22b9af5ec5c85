/*
 * Asks for a bill's free-text description in a small modal dialog. The constructor fills the field
 * with the current text and wires the buttons to accept and reject; edit runs the dialog and turns
 * that outcome into an optional text.
 */
#include "screens/sales/bill_description_dialog.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

BillDescriptionDialog::BillDescriptionDialog(const QString& description, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("sale:descriptionDialog"));
  setWindowTitle(QStringLiteral("Add Invoice Description"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Add Invoice Description"));
  theme::setRole(title, "title");
  layout->addWidget(title);
  field_ = new QPlainTextEdit(description);
  field_->setObjectName(QStringLiteral("sale:descriptionField"));
  field_->setPlaceholderText(QStringLiteral("Enter additional invoice details, terms or remarks..."));
  // Four text lines plus 16 pixels: a line spacing of 17 gives 17 * 4 + 16 = 84.
  field_->setFixedHeight(field_->fontMetrics().lineSpacing() * 4 + 16);
  field_->setMinimumWidth(380);
  layout->addWidget(field_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("sale:descriptionCancel"));
  cancel->setProperty("role", "outline");
  save_ = new QPushButton(QStringLiteral("Save Description"));
  save_->setObjectName(QStringLiteral("sale:descriptionSave"));
  save_->setProperty("role", "primary");
  buttons->addWidget(cancel);
  buttons->addWidget(save_);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &QDialog::accept);
}

// Blocks until the dialog closes. A description that was cleared and saved comes back as an empty
// string, so callers must tell it apart from nullopt, which means keep the old one.
std::optional<QString> BillDescriptionDialog::edit(QWidget* parent, const QString& description) {
  BillDescriptionDialog dialog(description, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.field()->toPlainText();
}

}  // namespace zelk
