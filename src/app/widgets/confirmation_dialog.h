#pragma once

#include "widgets/symbols.h"

#include <QColor>
#include <QDialog>

class QPushButton;

namespace zelk {

// A question with "Cancel" and one confirming button; closing it any other way refuses.
class ConfirmationDialog : public QDialog {
  Q_OBJECT
 public:
  ConfirmationDialog(QWidget* parent, const QString& title, const QString& text, Symbol symbol, const QColor& color,
                     const QString& confirmLabel);
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* cancelButton() const { return cancel_; }

  // Shows the dialog modally; true only when the user confirmed.
  static bool ask(QWidget* parent, const QString& title, const QString& text, Symbol symbol, const QColor& color,
                  const QString& confirmLabel);
  // The same, where a click beside the dialog answers no (widgets/click_beside.h).
  static bool askClosingBeside(QWidget* parent, const QString& title, const QString& text, Symbol symbol,
                               const QColor& color, const QString& confirmLabel);

 private:
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace zelk
