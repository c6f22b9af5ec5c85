/*
 * Connects the controls of a settings page to the session in both directions. A user's change goes
 * to the session's save(), which answers with valueChanged whether or not the write succeeded;
 * showValue() then refreshes the controls bound to that key and finally calls valueShown().
 * Several controls may share a key, and all of them follow it. Bound controls are held as plain
 * pointers that are not removed here, so a control must live as long as its page.
 */
#include "screens/settings/settings_page.h"

#include "screens/settings/label_edit_dialog.h"
#include "screens/settings/settings_session.h"
#include "widgets/checkbox_row.h"
#include "widgets/click_beside.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/section_card.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QResizeEvent>
#include <QSignalBlocker>

namespace zelk {

// Only a reference is kept, so the session must outlive the page.
SettingsPage::SettingsPage(SettingsSession& session, QWidget* parent) : QWidget(parent), session_(session) {
  connect(&session_, &SettingsSession::valueChanged, this, &SettingsPage::showValue);
}

void SettingsPage::valueShown(const QString&) {}

void SettingsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (QLayout* own = layout(); own && own->hasHeightForWidth()) {
    // The needed height depends on the width alone. The resize that a new minimum height may cause
    // therefore computes the same number again and stops at the comparison.
    const int needed = own->totalHeightForWidth(event->size().width());
    if (needed != minimumHeight()) setMinimumHeight(needed);
  }
}

// Only the control types known to showValue() are refreshed; another widget type is ignored, and
// the page must update it in valueShown(). That hook already runs during this call, so an override
// may be entered while the page is still being built.
void SettingsPage::track(const QString& key, QWidget* control) {
  bound_.insert(key, control);
  showValue(key);
}

CheckboxRow* SettingsPage::switchRow(const QString& label, const QString& key, bool small) {
  auto* row = new CheckboxRow(label, small);
  row->setObjectName(QStringLiteral("setting:") + key);
  // Set before the signal is connected, so showing the initial value is not taken for a change and
  // saved.
  row->setValue(session_.flag(key));
  connect(row, &CheckboxRow::toggled, this, [this, key](bool on) { session_.save(key, on); });
  bound_.insert(key, row);
  return row;
}

SectionCard* SettingsPage::section(const QString& title, const QString& masterKey) {
  auto* card = new SectionCard(title, !masterKey.isEmpty());
  card->setObjectName(QStringLiteral("section:") + title);
  if (!masterKey.isEmpty()) {
    card->checkbox()->setObjectName(QStringLiteral("setting:") + masterKey);
    card->setChecked(session_.flag(masterKey));
    connect(card, &SectionCard::toggled, this, [this, masterKey](bool on) { session_.save(masterKey, on); });
    bound_.insert(masterKey, card);
  }
  return card;
}

// When `values` is given it must have at least as many entries as `choices`, because both are read
// by the same index.
QComboBox* SettingsPage::choiceBox(const QString& key, const QStringList& choices, const QVariantList& values) {
  auto* box = new QComboBox;
  box->setObjectName(QStringLiteral("setting:") + key);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  for (int i = 0; i < choices.size(); ++i) box->addItem(choices[i], values.isEmpty() ? QVariant(choices[i]) : values[i]);
  // `activated` is emitted for a user's choice only, so refreshing the box from the session does
  // not write the value back.
  connect(box, &QComboBox::activated, this, [this, box, key](int index) {
    const QVariant chosen = box->itemData(index);
    if (chosen.toString().isEmpty()) return;
    session_.save(key, chosen);
  });
  bound_.insert(key, box);
  showValue(key);
  return box;
}

QCheckBox* SettingsPage::keyBox(const QString& key, const QString& text) {
  auto* box = new QCheckBox(literalAmpersands(text));
  box->setObjectName(QStringLiteral("setting:") + key);
  connect(box, &QCheckBox::clicked, this, [this, key](bool on) { session_.save(key, on); });
  track(key, box);
  return box;
}

// `done` is called without a check, so it must hold a function. It runs only after a successful
// save; a refused or failed one is reported by the session's signals instead.
void SettingsPage::editText(const QString& key, const QString& dialogName, const QString& title,
                            const QString& prompt, std::function<QString(const QString& text)> done) {
  auto* dialog = new LabelEditDialog(this, dialogName, title, prompt, session_.text(key));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog, key, done = std::move(done)] {
    const QString text = dialog->enteredText();
    if (text.isEmpty() || !session_.save(key, text)) return;
    showMessageBar(this, done(text), MessageKind::Success);
  });
  openClosingBeside(dialog);
}

void SettingsPage::showValue(const QString& key) {
  const auto update = [this](const QString& k, QWidget* w) {
    if (auto* row = qobject_cast<CheckboxRow*>(w)) {
      row->setValue(session_.flag(k));
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      // Keeps a refresh from looking like a user's change to whoever listens to this box.
      const QSignalBlocker quiet(box);
      box->setChecked(session_.flag(k));
    } else if (auto* card = qobject_cast<SectionCard*>(w)) {
      card->setChecked(session_.flag(k));
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      const QSignalBlocker quiet(box);
      const int index = box->findData(session_.value(k));
      // A stored value the page does not offer is shown as it is, without choosing it.
      if (index >= 0) {
        box->setCurrentIndex(index);
      } else {
        // The placeholder is drawn only while no entry is current. A stored "JPY" among the
        // business currencies is thus displayed but cannot be picked from the list.
        box->setCurrentIndex(-1);
        box->setPlaceholderText(session_.text(k));
      }
    }
  };
  if (key.isEmpty()) {
    for (auto it = bound_.cbegin(); it != bound_.cend(); ++it) update(it.key(), it.value());
  } else {
    // Entries with equal keys lie next to each other in a QMultiHash, so the walk ends at the
    // first different key.
    for (auto it = bound_.constFind(key); it != bound_.cend() && it.key() == key; ++it) update(key, it.value());
  }
  valueShown(key);
}

}  // namespace zelk

#include "moc_settings_page.cpp"
