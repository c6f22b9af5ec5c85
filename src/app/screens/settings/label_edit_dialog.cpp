/*
 * Lays out one line edit with a prompt above it and hands the trimmed text back through a getter.
 * The buttons come from the shared settings helper, which returns the Save button for wiring here.
 */
#include "screens/settings/label_edit_dialog.h"

#include "screens/settings/settings_dialog_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

LabelEditDialog::LabelEditDialog(QWidget* parent, const QString& objectName, const QString& title,
                                 const QString& prompt, const QString& current)
    : QDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(title);
  setFixedWidth(settingsDialogWidth(parent, 380));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(settingsDialogTitle(title));
  auto* text = new QLabel(prompt);
  text->setWordWrap(true);
  layout->addWidget(text);
  field_ = new QLineEdit(current);
  field_->setObjectName(QStringLiteral("labelField"));
  layout->addWidget(field_);
  QPushButton* save = settingsDialogButtons(this, layout, QStringLiteral("Save"), QStringLiteral("labelSave"));
  // Save accepts whatever the field holds, even blank text, so the opener must handle an empty
  // result.
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  field_->setFocus();
}

// Only the ends are trimmed: "  Net  price " gives "Net  price".
QString LabelEditDialog::enteredText() const { return field_->text().trimmed(); }

}  // namespace zelk

#include "moc_label_edit_dialog.cpp"
