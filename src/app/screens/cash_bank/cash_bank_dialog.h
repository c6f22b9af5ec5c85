#pragma once

#include "widgets/number_field_mark.h"
#include "widgets/symbols.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zelk {

// The frame every cash and bank dialog shares: a heading with its symbol, labelled one-line
// fields, "Cancel" and one confirming button. The confirming press runs the dialog's
// operation once at a time; a failure of the store keeps the dialog and its entries and
// shows the error.
class CashBankDialog : public QDialog {
  Q_OBJECT
 public:
  CashBankDialog(QWidget* parent, const QString& title, Symbol symbol, const QColor& color);
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The field named `objectName` ("field:amount").
  QLineEdit* field(const QString& objectName) const;

 protected:
  // A labelled field below the ones added before; `note` is a line under it.
  QLineEdit* addField(const QString& label, const QString& objectName, const QString& hint = {},
                      const QString& start = {}, const QString& note = {});
  QVBoxLayout* form() const { return form_; }
  // Adds the buttons; call once the fields are in.
  void addButtons(const QString& confirmLabel, const QColor& color);
  void setConfirmColor(const QColor& color);
  // Shows a short message on the dialog.
  void tell(const QString& text, bool error = true);
  // Runs the operation unless one is running: true when it finished, false when it threw
  // (logged under `logPrefix` and shown).
  bool run(const char* logPrefix, const std::function<void()>& operation);
  // What the confirming button does.
  virtual void confirm() = 0;

 private:
  QVBoxLayout* form_;
  QPushButton* confirm_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool busy_ = false;
  // The amount and rate fields, marked while they hold no number; confirming refuses them.
  std::vector<NamedField> numberFields_;
};

}  // namespace zelk
