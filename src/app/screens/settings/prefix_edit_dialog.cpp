/*
 * Lets the user type a transaction prefix or take one from the quick choices of the given kind.
 * The dialog stores nothing: Save merely accepts it, and the caller then reads value(). Text is
 * converted by prefixFieldText on its way into the field and by savedPrefix on its way out.
 */
#include "screens/settings/prefix_edit_dialog.h"

#include "screens/settings/settings_dialog_parts.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

PrefixEditDialog::PrefixEditDialog(QWidget* parent, const PrefixKind& kind, const QString& shown)
    : QDialog(parent), kind_(kind) {
  setObjectName(QStringLiteral("prefixDialog"));
  const QString title = QStringLiteral("Set Prefix - ") + kind.label;
  setWindowTitle(title);
  setFixedWidth(settingsDialogWidth(parent, 380));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(settingsDialogTitle(title));
  layout->addWidget(new QLabel(QStringLiteral("Enter prefix code for transactions (e.g. INV-, None):")));
  auto* caption = new QLabel(QStringLiteral("Prefix"));
  theme::setRole(caption, "caption");
  layout->addWidget(caption);
  field_ = new QLineEdit(prefixFieldText(shown));
  field_->setObjectName(QStringLiteral("prefixField"));
  field_->setPlaceholderText(QStringLiteral("e.g. INV- or None"));
  layout->addWidget(field_);
  layout->addWidget(new QLabel(QStringLiteral("Quick Select:")));
  auto* chips = new QHBoxLayout;
  for (const QString& chip : kind.chips) {
    auto* button = new QPushButton(chip);
    button->setObjectName(QStringLiteral("prefixChip:") + chip);
    theme::setRole(button, "chip");
    button->setCursor(Qt::PointingHandCursor);
    // Replaces the whole text but leaves the dialog open, so a chip can still be edited before
    // saving. The text is captured by value because the loop's reference ends with the loop.
    connect(button, &QPushButton::clicked, this, [this, chip] { field_->setText(chip); });
    chips->addWidget(button);
  }
  chips->addStretch(1);
  layout->addLayout(chips);
  QPushButton* save = settingsDialogButtons(this, layout, QStringLiteral("Save"), QStringLiteral("prefixSave"));
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  field_->setFocus();
}

// Worked out from the field at each call, so it also reflects edits that were not accepted; check
// the dialog's result before using it.
QString PrefixEditDialog::value() const { return savedPrefix(field_->text()); }

}  // namespace zelk

#include "moc_prefix_edit_dialog.cpp"
