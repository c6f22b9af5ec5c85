#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace zelk {

class SettingsSession;

// The active company's invoice terms, printed at the bottom of its sales documents. "Save
// Terms" stores the trimmed text (empty terms too) in the company; when the company cannot be
// saved the dialog stays open with its text and a red message.
class TermsConditionsDialog : public QDialog {
  Q_OBJECT
 public:
  // The text shown when there is no company or it keeps no terms.
  static QString defaultText();

  TermsConditionsDialog(QWidget* parent, SettingsSession& session);

  QPlainTextEdit* field() const { return field_; }
  void save();

 private:
  SettingsSession& session_;
  QPlainTextEdit* field_;
};

}  // namespace zelk
