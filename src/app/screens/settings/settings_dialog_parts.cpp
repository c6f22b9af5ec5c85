/*
 * Shared pieces for settings dialogs: a width that fits the window, a heading label and a button
 * row.
 */
#include "screens/settings/settings_dialog_parts.h"

#include "widgets/plain_label.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace zelk {

int settingsDialogWidth(const QWidget* parent, int preferred) {
  const QWidget* window = parent ? parent->window() : nullptr;
  // Without a parent the assumed width is one above `preferred`, so the next line picks
  // `preferred`.
  const int windowWidth = window ? window->width() : preferred + 1;
  // For a preferred 480, a 400 px window gives 400 * 92 / 100 = 368. Multiplying first matters, as
  // 92 / 100 alone is 0 in integers.
  return windowWidth > preferred ? preferred : windowWidth * 92 / 100;
}

QLabel* settingsDialogTitle(const QString& text) {
  auto* title = new QLabel(text);
  title->setObjectName(QStringLiteral("dialogTitle"));
  title->setWordWrap(true);
  theme::setRole(title, "heading");
  return title;
}

QPushButton* settingsDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& acceptText,
                                   const QString& acceptName, const QString& cancelText) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(cancelText);
  cancel->setObjectName(QStringLiteral("dialogCancel"));
  theme::setRole(cancel, "outline");
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(cancel);
  // A button takes "&" as the mark of a shortcut letter, hence the conversion.
  auto* accept = new QPushButton(literalAmpersands(acceptText));
  accept->setObjectName(acceptName);
  accept->setDefault(true);
  theme::setRole(accept, "primary");
  row->addWidget(accept);
  layout->addLayout(row);
  return accept;
}

}  // namespace zelk
