#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;

namespace zelk {

class CheckboxRow;
class SectionCard;
class SettingsSession;

// A category page of the settings screen. Its controls are bound to registry keys: each
// shows the session's value and writes a change through the session at once. Bound controls
// are named "setting:<key>".
class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(SettingsSession& session, QWidget* parent = nullptr);

 protected:
  CheckboxRow* switchRow(const QString& label, const QString& key, bool small = false);
  // A section whose header box, when `masterKey` is given, is that key's switch.
  SectionCard* section(const QString& title, const QString& masterKey = QString());
  // A drop-down of `choices` (shown texts) whose stored values are `values` (the texts
  // themselves when empty).
  QComboBox* choiceBox(const QString& key, const QStringList& choices, const QVariantList& values = {});
  // A check box of its own (no row around it) that shows and stores the switch `key`.
  QCheckBox* keyBox(const QString& key, const QString& text = QString());
  // Asks for a new text of `key` in the label dialog (`dialogName`, `title`, `prompt`, the
  // stored text in the field); a text stored is confirmed by the green bar `done(text)`. An
  // empty answer changes nothing.
  void editText(const QString& key, const QString& dialogName, const QString& title, const QString& prompt,
                std::function<QString(const QString& text)> done);
  // Called for every value that may have changed (an empty key: all of them), after the
  // bound controls were updated.
  virtual void valueShown(const QString& key);
  // Keeps the page at least as tall as its wrapped texts need at this width, so the scroll
  // area scrolls instead of squeezing the cards.
  void resizeEvent(QResizeEvent* event) override;
  // Shows the key's value on a control whose changes the page handles itself.
  void track(const QString& key, QWidget* control);

  SettingsSession& session_;

 private:
  void showValue(const QString& key);

  QMultiHash<QString, QWidget*> bound_;
};

}  // namespace zelk
