/*
 * Runs a modal dialog and turns its ways of answering, a suggestion chip, the fill button or Enter
 * in the field, into one optional string. Each writes the shared local answer, sets answered and
 * accepts, and the function returns once exec does. Any other way out leaves answered false.
 */
#include "screens/items/smart_fill_prompt.h"

#include "screens/items/item_editor_parts.h"
#include "widgets/theme.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

std::optional<QString> promptForSmartFillName(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("smartFillPrompt"));
  dialog.setWindowTitle(QStringLiteral("✨ Smart AI Auto-Fill"));
  dialog.setMinimumWidth(420);
  auto* root = new QVBoxLayout(&dialog);
  auto* title = new QLabel(QStringLiteral("✨ Smart AI Auto-Fill"));
  theme::setRole(title, "heading");
  theme::withSymbolFonts(title);
  root->addWidget(title);
  root->addWidget(new QLabel(QStringLiteral("Enter the product model or name to auto-fill its details:")));
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("smartFillName"));
  field->setPlaceholderText(QStringLiteral("e.g. Samsung M14 5G, Tata Salt 1kg, Men T-Shirt L, Dolo 650"));
  root->addWidget(field);
  root->addWidget(item_form::mutedLabel(QStringLiteral("Quick Suggestions:")));
  QString answer;
  // Kept apart from answer because a blank field can be submitted too: three spaces trim to an
  // empty string, which is returned as a value and not as none. Callers have to handle both.
  bool answered = false;
  auto* chips = new QGridLayout;
  const QStringList suggestions = {"iPhone 15 128GB", "Tata Salt 1kg",    "Surf Excel 1kg",    "Nike Shoes UK 9",
                                   "Men T-Shirt M",   "Asian Paints 20L", "Ceiling Fan 1200mm"};
  // Four chips to a row: index 5 lands in row 1, column 1.
  for (int i = 0; i < suggestions.size(); ++i) {
    auto* chip = new QPushButton(suggestions[i]);
    chip->setObjectName(QStringLiteral("suggestion:") + suggestions[i]);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in the field would
    // click one of them as well as fire returnPressed.
    chip->setAutoDefault(false);
    // The locals are captured by reference, which holds because exec returns before they go out of
    // scope. The text is copied, as i moves on.
    QObject::connect(chip, &QPushButton::clicked, &dialog, [&, text = suggestions[i]] {
      answer = text;
      answered = true;
      dialog.accept();
    });
    chips->addWidget(chip, i / 4, i % 4);
  }
  root->addLayout(chips);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setAutoDefault(false);
  auto* fill = new QPushButton(QStringLiteral("Auto-Fill ✨"));
  fill->setObjectName(QStringLiteral("smartFillGo"));
  fill->setAutoDefault(false);
  theme::setRole(fill, "primary");
  actions->addWidget(cancel);
  actions->addWidget(fill);
  root->addLayout(actions);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  auto takeField = [&] {
    answer = field->text().trimmed();
    answered = true;
    dialog.accept();
  };
  QObject::connect(fill, &QPushButton::clicked, &dialog, takeField);
  QObject::connect(field, &QLineEdit::returnPressed, &dialog, takeField);
  field->setFocus();
  dialog.exec();
  if (!answered) return std::nullopt;
  return answer;
}

}  // namespace zelk
