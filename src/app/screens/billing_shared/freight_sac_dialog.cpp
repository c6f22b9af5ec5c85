/*
 * Shows a small modal form for editing a freight SAC code and returns the text to the caller. The
 * static edit() is the way in: it builds the dialog on the stack, runs it, and reads the field
 * only if the dialog was accepted. The quick picks merely overwrite the field, so a picked code
 * can still be changed by hand before it is set.
 */
#include "screens/billing_shared/freight_sac_dialog.h"

#include "widgets/dialog_keys.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

FreightSacDialog::FreightSacDialog(const QString& code, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("sale:sacDialog"));
  setWindowTitle(QStringLiteral("Freight SAC Code"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Freight SAC Code"));
  theme::setRole(title, "title");
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Enter or select SAC code for freight:")));
  field_ = new QLineEdit(code);
  field_->setObjectName(QStringLiteral("sale:sacField"));
  field_->setPlaceholderText(QStringLiteral("SAC Code"));
  layout->addWidget(field_);
  auto* chips = new QHBoxLayout;
  for (const auto& [label, value] : {std::pair{"996511 (Road Transport)", "996511"},
                                     std::pair{"996791 (Cargo Handling)", "996791"}}) {
    auto* chip = new QPushButton(QString::fromLatin1(label));
    chip->setProperty("role", "outline");
    chip->setObjectName(QStringLiteral("sale:sac") + QString::fromLatin1(value));
    // Converted to a QString here so that the lambda owns its copy after the loop ends; it hides
    // the constructor's own code parameter inside the loop.
    const QString code = QString::fromLatin1(value);
    connect(chip, &QPushButton::clicked, this, [this, code] { field_->setText(code); });
    chips->addWidget(chip);
  }
  layout->addLayout(chips);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setProperty("role", "outline");
  set_ = new QPushButton(QStringLiteral("Set SAC"));
  set_->setObjectName(QStringLiteral("sale:sacSet"));
  set_->setProperty("role", "primary");
  buttons->addWidget(cancel);
  buttons->addWidget(set_);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(set_, &QPushButton::clicked, this, &QDialog::accept);
  setMainButton(*this, set_);
}

std::optional<QString> FreightSacDialog::edit(QWidget* parent, const QString& code) {
  FreightSacDialog dialog(code, parent);
  // An accepted empty field comes back as an empty string, not as nullopt, so callers can tell
  // clearing the code from cancelling.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.field()->text();
}

}  // namespace zelk

#include "moc_freight_sac_dialog.cpp"
