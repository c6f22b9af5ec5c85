/*
 * Edits the invoice terms of the current business in a plain text field. The constructor fills the
 * field from the business, and save() asks the session for the right to change, takes the business
 * from the state again and writes back a copy with the new terms. save() reaches accept() only
 * when that write did not throw; each earlier return leaves the dialog open with the typed text.
 */
#include "screens/settings/terms_conditions_dialog.h"

#include "providers/app_provider.h"
#include "screens/settings/settings_dialog_parts.h"
#include "screens/settings/settings_session.h"
#include "widgets/message_bar.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace zelk {

QString TermsConditionsDialog::defaultText() {
  return QStringLiteral("1. Goods once sold will not be returned.\n2. Payment terms: Due on receipt.");
}

TermsConditionsDialog::TermsConditionsDialog(QWidget* parent, SettingsSession& session)
    : QDialog(parent), session_(session) {
  setObjectName(QStringLiteral("termsDialog"));
  setWindowTitle(QStringLiteral("Invoice Terms & Conditions"));
  setFixedWidth(settingsDialogWidth(parent, 500));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(settingsDialogTitle(QStringLiteral("Invoice Terms & Conditions")));
  auto* intro = new QLabel(QStringLiteral("These terms will print at the bottom of every sales invoice:"));
  intro->setWordWrap(true);
  layout->addWidget(intro);
  const auto& company = session_.state().currentBusiness();
  // The company's terms are shown as they are: empty ones give an empty field with its
  // placeholder. The default text stands in when there is no company.
  field_ = new QPlainTextEdit(company ? company->terms : defaultText());
  field_->setObjectName(QStringLiteral("termsField"));
  field_->setPlaceholderText(QStringLiteral("Enter standard payment & return conditions"));
  // Room for four lines in the field's own font and 16 pixels more: a line spacing of 20 gives 96.
  // Longer terms scroll inside the field.
  field_->setFixedHeight(field_->fontMetrics().lineSpacing() * 4 + 16);
  layout->addWidget(field_);
  QPushButton* saveButton =
      settingsDialogButtons(this, layout, QStringLiteral("Save Terms"), QStringLiteral("termsSave"));
  connect(saveButton, &QPushButton::clicked, this, &TermsConditionsDialog::save);
  field_->setFocus();
}

void TermsConditionsDialog::save() {
  if (!session_.mayChange(QStringLiteral("Change Terms and Conditions"))) return;
  AppProvider& state = session_.state();
  const auto& company = state.currentBusiness();
  if (!company) {
    showMessageBar(this, QStringLiteral("There is no company to keep the terms for."), MessageKind::Error);
    return;
  }
  // Only the terms are put into the changes, on top of the company as the state holds it now and
  // not as it was when the dialog opened.
  Business::Changes changes;
  changes.terms = field_->toPlainText().trimmed();
  try {
    // An exception has to end here: save() runs as a slot, and Qt does not support throwing
    // through its signal delivery.
    state.updateBusiness(company->copyWith(changes));
  } catch (const std::exception& error) {
    showMessageBar(this, QStringLiteral("Terms not saved: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  if (QWidget* page = parentWidget())
    showMessageBar(page, QStringLiteral("✓ Terms and conditions saved successfully!"), MessageKind::Success);
  accept();
}

}  // namespace zelk

#include "moc_terms_conditions_dialog.cpp"
