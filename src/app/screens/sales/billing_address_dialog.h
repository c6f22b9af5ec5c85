#pragma once

#include <QDialog>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace zelk {

// "Edit Billing Address": edits a copy of the address, so "Cancel" leaves the document's
// address as it was and only "Save Address" hands the new text back.
class BillingAddressDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BillingAddressDialog(const QString& address, QWidget* parent = nullptr);

  QPlainTextEdit* field() const { return field_; }
  QString address() const;

  // The saved address; none when cancelled.
  static std::optional<QString> edit(QWidget* parent, const QString& address);

 private:
  QPlainTextEdit* field_;
};

}  // namespace zelk
