#pragma once

#include "screens/settings/transaction_prefixes.h"

#include <QDialog>

class QLineEdit;

namespace zelk {

// Asks for the number prefix of one document kind, with the kind's quick-select chips. A
// chip only fills the field; the opener stores value() when the dialog is accepted.
class PrefixEditDialog : public QDialog {
  Q_OBJECT
 public:
  PrefixEditDialog(QWidget* parent, const PrefixKind& kind, const QString& shown);

  const PrefixKind& kind() const { return kind_; }
  // The prefix to keep: the trimmed field, "None" when blank.
  QString value() const;
  QLineEdit* field() const { return field_; }

 private:
  PrefixKind kind_;
  QLineEdit* field_;
};

}  // namespace zelk
