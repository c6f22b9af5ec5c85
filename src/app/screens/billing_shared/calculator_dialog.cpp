/*
 * Shows a keypad calculator in a sale or a purchase layout. Each key press goes through one
 * handler that edits the typed expression or evaluates it, then redraws both display lines from
 * the stored strings. The arithmetic is left to the billing calculator. Copying puts the last
 * result on the clipboard, closes the dialog and reports on the parent.
 */
#include "screens/billing_shared/calculator_dialog.h"

#include "core/billing/bill_calculator.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

CalculatorDialog::CalculatorDialog(QWidget* parent, Keypad keypad) : QDialog(parent) {
  const bool purchase = keypad == Keypad::purchase;
  setObjectName(purchase ? QStringLiteral("purchase:calculatorDialog") : QStringLiteral("sale:calculatorDialog"));
  setWindowTitle(QStringLiteral("Calculator"));
  setFixedWidth(320);
  auto* layout = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::calculator, theme::kPrimary, 20));
  auto* title = new QLabel(QStringLiteral("Calculator"));
  theme::setRole(title, "title");
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("sale:calculatorClose"), 16);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  header->addWidget(mark);
  header->addWidget(title, 1);
  header->addWidget(close);
  layout->addLayout(header);

  auto* display = new QFrame;
  display->setObjectName(QStringLiteral("sale:calculatorDisplay"));
  display->setStyleSheet(QStringLiteral("QFrame#sale\\:calculatorDisplay { background: %1; border: 1px solid %2;"
                                        " border-radius: %3px; }")
                             .arg(theme::kBackground.name(), theme::kBorder.name())
                             .arg(theme::kRadius));
  auto* displayLayout = new QVBoxLayout(display);
  expressionLabel_ = new QLabel;
  expressionLabel_->setObjectName(QStringLiteral("sale:calculatorExpression"));
  expressionLabel_->setAlignment(Qt::AlignRight);
  expressionLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
  resultLabel_ = new QLabel;
  resultLabel_->setObjectName(QStringLiteral("sale:calculatorResult"));
  resultLabel_->setAlignment(Qt::AlignRight);
  resultLabel_->setStyleSheet(
      purchase ? QStringLiteral("font-size: 26px; font-weight: 800; color: %1;").arg(theme::kStaffAccent.name())
               : QStringLiteral("font-size: 26px; font-weight: 800;"));
  displayLayout->addWidget(expressionLabel_);
  displayLayout->addWidget(resultLabel_);
  layout->addWidget(display);

  // Both tables need the same number of rows: the loop below picks one with a conditional
  // expression, which stays an iterable array only while the two array types match.
  const QStringList saleRows[] = {
      {"C", "⌫", "%", "÷"}, {"7", "8", "9", "×"}, {"4", "5", "6", "-"}, {"1", "2", "3", "+"}, {"0", ".", "="}};
  // The purchase keys flow in rows of four: C ⌫ ÷ × / 7 8 9 - / 4 5 6 + / 1 2 3, then the wide
  // "=" before 0 and ".".
  const QStringList purchaseRows[] = {
      {"C", "⌫", "÷", "×"}, {"7", "8", "9", "-"}, {"4", "5", "6", "+"}, {"1", "2", "3"}, {"=", "0", "."}};
  // Only these four get the accent colours; "%" is not among them and looks like a digit key.
  const QStringList operators{"÷", "×", "-", "+"};
  auto* keys = new QGridLayout;
  keys->setSpacing(6);
  int rowAt = 0;
  for (const QStringList& labels : purchase ? purchaseRows : saleRows) {
    int columnAt = 0;
    for (const QString& label : labels) {
      auto* button = new QPushButton(label);
      // key() finds a button by this name, so the prefix must be the same in both places.
      button->setObjectName(QStringLiteral("calc:") + label);
      button->setFixedHeight(44);
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      QColor ink = theme::kText;
      QColor ground = Qt::white;
      if (label == QLatin1String("C")) {
        ink = theme::kDanger;
        ground = theme::tint(theme::kDanger, 0.12);
      } else if (label == QLatin1String("=")) {
        ink = Qt::white;
        ground = theme::kStaffAccent;
      } else if (operators.contains(label)) {
        ink = theme::kStaffAccent;
        ground = theme::tint(theme::kStaffAccent, 0.12);
      }
      // Runs after the colour choice above to undo the red "C" on the purchase keypad.
      if (purchase && label == QLatin1String("C")) {
        ink = theme::kText;
        ground = Qt::white;
      }
      button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                           " border-radius: 8px; font-size: 16px; font-weight: 600; }")
                                .arg(ink.name(), ground.name(), theme::kBorder.name()));
      // The label is captured by value because the loop's reference points into a local table that
      // is gone once the constructor returns.
      connect(button, &QPushButton::clicked, this, [this, label] { press(label); });
      // The sale keypad's last row shares the width among three keys; the purchase "=" is two
      // keys wide.
      const int span = purchase ? (label == QLatin1String("=") ? 2 : 1) : (labels.size() == 3 ? 4 : 3);
      keys->addWidget(button, rowAt, columnAt, 1, span);
      columnAt += span;
    }
    ++rowAt;
  }
  if (!purchase) {
    for (int c = 0; c < 12; ++c) keys->setColumnStretch(c, 1);
  } else {
    for (int c = 0; c < 4; ++c) keys->setColumnStretch(c, 1);
  }
  layout->addLayout(keys);
  copy_ = new QPushButton(symbolIcon(Symbol::copy, Qt::white, 16),
                          purchase ? QStringLiteral("Use Result in Active Field") : QStringLiteral("Copy Result"));
  copy_->setObjectName(QStringLiteral("sale:calculatorCopy"));
  copy_->setProperty("role", "primary");
  connect(copy_, &QPushButton::clicked, this, &CalculatorDialog::copyResult);
  layout->addWidget(copy_);
  redraw();
}

// Gives null for a label the current keypad doesn't have, such as "%" on the purchase one.
QPushButton* CalculatorDialog::key(const QString& label) const {
  return findChild<QPushButton*>(QStringLiteral("calc:") + label);
}

// The expression survives "=", so typing goes on from it and not from the result: 2+3, "=", then
// ×4 leaves 2+3×4 to be evaluated. Typing and "⌫" leave the result line as it was until the next
// "=" or "C".
void CalculatorDialog::press(const QString& key) {
  if (key == QLatin1String("C")) {
    expression_.clear();
    result_ = QStringLiteral("0");
  } else if (key == QStringLiteral("⌫")) {
    if (!expression_.isEmpty()) expression_.chop(1);
  } else if (key == QLatin1String("=")) {
    // The text is passed with the key signs as typed, so the evaluator receives "÷" and "×", not
    // "/" and "*".
    result_ = billing::evaluateCalculator(expression_);
  } else {
    expression_ += key;
  }
  redraw();
}

void CalculatorDialog::redraw() {
  // The 0 is only displayed. The expression stays empty, so pressing 5 next gives 5 and not 05.
  expressionLabel_->setText(expression_.isEmpty() ? QStringLiteral("0") : expression_);
  resultLabel_->setText(result_);
}

// Takes the last evaluated result, not the expression: after typing 2+3 without "=", the earlier
// result is copied.
void CalculatorDialog::copyResult() {
  const QString result = result_;
  QApplication::clipboard()->setText(result);
  // The result and the parent are held in locals before accept(), so nothing after it reads the
  // dialog's members. The message goes on the parent because the dialog is closed by then; without
  // a parent it is skipped.
  QWidget* anchor = parentWidget();
  accept();
  if (anchor) showMessageBar(anchor, QStringLiteral("Result ") + result + QStringLiteral(" copied!"), MessageKind::Success);
}

}  // namespace zelk

#include "moc_calculator_dialog.cpp"
