#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <vector>

namespace zelk {

class CheckboxRow;
class SettingsSession;

// A dialog of switches that belong together. It works on its own copy of their values: the
// page and the store change only when its save button stores all of them at once; "Cancel"
// or closing it forgets the changes.
class SwitchGroupDialog : public QDialog {
  Q_OBJECT
 public:
  struct Row {
    QString label;
    QString key;
  };
  struct Contents {
    QString objectName;
    QString title;
    QString intro;  // none when empty
    std::vector<Row> rows;
    QString saveText;
    QString savedMessage;
  };
  SwitchGroupDialog(QWidget* parent, SettingsSession& session, Contents contents);

  // The dialog's copy of a row's value.
  bool value(const QString& key) const { return values_.value(key); }
  CheckboxRow* row(const QString& key) const;
  // Stores every row's value in row order and closes; a refused or failed write keeps the
  // dialog open (the session has said why).
  void save();

  static Contents additionalFields();
  static Contents transportationDetails();
  static Contents additionalCharges();

 private:
  SettingsSession& session_;
  Contents contents_;
  QHash<QString, bool> values_;
};

}  // namespace zelk
