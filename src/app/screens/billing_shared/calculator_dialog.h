#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zelk {

// The editor's calculator: the keys build an expression, "=" evaluates it with the billing
// library's calculator, "Copy Result" puts the result on the clipboard. It never writes into
// the bill; each opening starts afresh. The purchase editor's keypad has no "%" key, a wide
// "=" and the button "Use Result in Active Field"; the evaluation is the same.
class CalculatorDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Keypad { sale, purchase };
  explicit CalculatorDialog(QWidget* parent = nullptr, Keypad keypad = Keypad::sale);

  // Applies one key as if pressed: "C", "⌫", "=", a digit, ".", "%" or an operator.
  void press(const QString& key);
  QString expression() const { return expression_; }
  QString result() const { return result_; }
  // The key labelled `label`; null when there is none.
  QPushButton* key(const QString& label) const;
  QPushButton* copyButton() const { return copy_; }

 private:
  void redraw();
  void copyResult();

  QString expression_;
  QString result_ = QStringLiteral("0");
  QLabel* expressionLabel_;
  QLabel* resultLabel_;
  QPushButton* copy_;
};

}  // namespace zelk
