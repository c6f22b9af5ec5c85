#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

class CreateSaleScreenState;

// The totals panel below the grid on the right: loyalty redemption, bill discount, freight
// with its GST and SAC, other charges, round-off, the grand total, the received amount and the
// balance due. Every figure is the state's; a refresh only sets what changed.
class SaleTotalsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SaleTotalsPanel(CreateSaleScreenState& state, QWidget* parent = nullptr);

  void openSacDialog();

 private:
  void refresh();
  QLineEdit* amountField(const QString& name, const QString& hint);

  CreateSaleScreenState& state_;
  QFrame* loyalty_ = nullptr;
  QCheckBox* redeem_ = nullptr;
  QLabel* loyaltyDiscount_ = nullptr;
  QWidget* pointsRow_ = nullptr;
  QLineEdit* points_ = nullptr;
  QLineEdit* discountPercent_ = nullptr;
  QLineEdit* discountAmount_ = nullptr;
  QPushButton* sac_ = nullptr;
  QComboBox* freightGst_ = nullptr;
  QLineEdit* freight_ = nullptr;
  QLineEdit* additional_ = nullptr;
  QLineEdit* other_ = nullptr;
  QCheckBox* roundOffBox_ = nullptr;
  // The taxable value after the discount (the freight's too) and the GST on it, which with the
  // untaxed charges and the round-off make the total.
  QLabel* taxable_ = nullptr;
  QLabel* roundOff_ = nullptr;
  QLabel* total_ = nullptr;
  QCheckBox* receivedBox_ = nullptr;
  QLineEdit* received_ = nullptr;
  QLabel* balance_ = nullptr;
  QWidget* changeRow_ = nullptr;
  QLabel* change_ = nullptr;
};

}  // namespace zelk
