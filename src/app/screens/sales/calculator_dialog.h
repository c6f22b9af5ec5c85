#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zelk {

// The editor's calculator: the keys build an expression, "=" evaluates it with the billing
// library's calculator, "Copy Result" puts the result on the clipboard. It never writes into
// the bill; each opening starts afresh.
class CalculatorDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CalculatorDialog(QWidget* parent = nullptr);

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
