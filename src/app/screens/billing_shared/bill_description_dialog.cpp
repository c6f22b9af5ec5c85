/*
 * Asks for a bill's free-text description in a small modal dialog whose title and hint come from
 * the caller, with the sale wording as default. The field starts with the current text, and only
 * accepting hands a new text back. The dialog stores nothing outside its own field, so the caller
 * applies the result.
 */
#include "screens/billing_shared/bill_description_dialog.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

// These go to the constructor; edit() takes no texts and so shows the sale wording.
BillDescriptionDialog::Texts BillDescriptionDialog::purchaseTexts() {
  return {QStringLiteral("Add Purchase Remarks / Description"),
          QStringLiteral("Enter additional purchase details, delivery notes or remarks...")};
}

BillDescriptionDialog::BillDescriptionDialog(const QString& description, QWidget* parent, const Texts& texts)
    : QDialog(parent) {
  setObjectName(QStringLiteral("sale:descriptionDialog"));
  setWindowTitle(texts.title);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(texts.title);
  theme::setRole(title, "title");
  layout->addWidget(title);
  field_ = new QPlainTextEdit(description);
  field_->setObjectName(QStringLiteral("sale:descriptionField"));
  field_->setPlaceholderText(texts.hint);
  // Room for four lines in the field's font plus 16 px: a line spacing of 15 gives 76 px. Longer
  // text scrolls.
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

// An empty string and no value mean different things: saving a cleared field returns an empty
// text, while Cancel or Escape returns nullopt and the caller should keep the old description.
std::optional<QString> BillDescriptionDialog::edit(QWidget* parent, const QString& description) {
  BillDescriptionDialog dialog(description, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.field()->toPlainText();
}

}  // namespace zelk

#include "moc_bill_description_dialog.cpp"
