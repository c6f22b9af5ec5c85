#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

class CreateSaleScreenState;

// "Invoice Settings": the number prefix and the default terms of the open document. "Save
// Settings" stores them through the editor's state; a refusal or failure is shown and the
// dialog stays open.
class InvoiceSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit InvoiceSettingsDialog(CreateSaleScreenState& state, QWidget* parent = nullptr);

  QLineEdit* prefixField() const { return prefix_; }
  QPlainTextEdit* termsField() const { return terms_; }
  QPushButton* saveButton() const { return save_; }

 private:
  void save();

  CreateSaleScreenState& state_;
  QLineEdit* prefix_;
  QPlainTextEdit* terms_;
  QPushButton* save_;
};

}  // namespace zelk
