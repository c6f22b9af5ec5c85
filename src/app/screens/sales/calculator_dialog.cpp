/*
 * Shows a keypad calculator whose whole state is two strings, the expression being typed and the
 * last result. Each button passes its label to press, which changes one of the strings or both and
 * then calls redraw to copy them to the labels. Evaluation is left to billing::evaluateCalculator,
 * and copyResult takes the result to the clipboard and closes the dialog.
 */
#include "screens/sales/calculator_dialog.h"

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

CalculatorDialog::CalculatorDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("sale:calculatorDialog"));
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
  // The colon in the object name is escaped because a bare one starts a pseudo-state in a Qt style
  // sheet. Selecting by name also keeps the border off the labels inside, as QLabel is itself a
  // QFrame.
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
  resultLabel_->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800;"));
  displayLayout->addWidget(expressionLabel_);
  displayLayout->addWidget(resultLabel_);
  layout->addWidget(display);

  // The last row has three keys, which expand to fill the width of four. "%" is not among the
  // operators below, so it keeps the plain key colours.
  const QStringList rows[] = {{"C", "⌫", "%", "÷"}, {"7", "8", "9", "×"}, {"4", "5", "6", "-"},
                              {"1", "2", "3", "+"}, {"0", ".", "="}};
  const QStringList operators{"÷", "×", "-", "+"};
  for (const QStringList& keys : rows) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (const QString& label : keys) {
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
      button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                           " border-radius: 8px; font-size: 16px; font-weight: 600; }")
                                .arg(ink.name(), ground.name(), theme::kBorder.name()));
      connect(button, &QPushButton::clicked, this, [this, label] { press(label); });
      row->addWidget(button);
    }
    layout->addLayout(row);
  }
  copy_ = new QPushButton(symbolIcon(Symbol::copy, Qt::white, 16), QStringLiteral("Copy Result"));
  copy_->setObjectName(QStringLiteral("sale:calculatorCopy"));
  copy_->setProperty("role", "primary");
  connect(copy_, &QPushButton::clicked, this, &CalculatorDialog::copyResult);
  layout->addWidget(copy_);
  // Needs both labels to exist, so it comes after they are built.
  redraw();
}

QPushButton* CalculatorDialog::key(const QString& label) const {
  return findChild<QPushButton*>(QStringLiteral("calc:") + label);
}

// Pressing "7", "×", "8" builds "7×8", and "=" hands that whole text to the evaluator. The
// expression stays after "=", so a following "2" makes it "7×82" while the old result remains
// until the next "=" or "C".
void CalculatorDialog::press(const QString& key) {
  if (key == QLatin1String("C")) {
    expression_.clear();
    result_ = QStringLiteral("0");
  } else if (key == QStringLiteral("⌫")) {
    // Each key on the pad adds a single character, so chopping one undoes exactly one key press.
    if (!expression_.isEmpty()) expression_.chop(1);
  } else if (key == QLatin1String("=")) {
    result_ = billing::evaluateCalculator(expression_);
  } else {
    expression_ += key;
  }
  redraw();
}

// An empty expression is only displayed as "0"; the string stays empty, so the next digit does not
// follow a zero.
void CalculatorDialog::redraw() {
  expressionLabel_->setText(expression_.isEmpty() ? QStringLiteral("0") : expression_);
  resultLabel_->setText(result_);
}

// Copies the last evaluated result, not the typed expression: "7", "+", "2" without "=" on a fresh
// dialog copies "0". The message goes on the parent because accept hides this dialog, and without
// a parent none is shown.
void CalculatorDialog::copyResult() {
  const QString result = result_;
  QApplication::clipboard()->setText(result);
  QWidget* anchor = parentWidget();
  accept();
  if (anchor) showMessageBar(anchor, QStringLiteral("Result ") + result + QStringLiteral(" copied!"), MessageKind::Success);
}

}  // namespace zelk
