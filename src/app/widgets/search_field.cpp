/*
 * Builds a styled line edit with a leading search symbol and, when a key hint is given, a label
 * laid over its end.
 */
#include "widgets/search_field.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zelk {

SearchField::SearchField(const QString& placeholder, const QString& keyHint, QWidget* parent) : QLineEdit(parent) {
  setPlaceholderText(placeholder);
  addAction(symbolIcon(Symbol::search, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  setStyleSheet(QStringLiteral("QLineEdit { background: %1; border-radius: 10px; padding: 7px 8px; }")
                    .arg(theme::kBackground.name()));
  if (!keyHint.isEmpty()) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->addStretch(1);
    auto* key = new QLabel(keyHint);
    key->setObjectName(QStringLiteral("keyHint"));
    theme::setRole(key, "keycap");
    // A click on the hint falls through to the field, which then takes the focus as usual.
    key->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(key);
    // Keeps typed text from running under the hint: a label 30 wide plus the layout's margin of 8
    // reserves 38.
    setTextMargins(0, 0, key->sizeHint().width() + 8, 0);
  }
}

}  // namespace zelk

#include "moc_search_field.cpp"
