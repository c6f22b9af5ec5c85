#pragma once

#include "core/billing/bill_row.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace zelk {

class CreateSaleScreenState;

// The narrow body under the cards: the totals (subtotal, bill discount, loyalty redemption,
// total, profit estimate, received and balance), the payment block (type, reference, state of
// supply, transportation) and the remarks (description, photo, document, terms).
class SaleNarrowTotalsSection : public QWidget {
  Q_OBJECT
 public:
  // The attachment actions, shared with the desktop body.
  struct Hooks {
    std::function<void()> openPhoto;
    std::function<void()> openDocument;
  };
  struct Profit {
    double amount = 0;
    double percent = 0;  // of the grand total; 0 when the total is not above 0
  };
  // The estimate: the grand total less each row's quantity (0 when not a number) times its
  // item's purchase price.
  static Profit estimatedProfit(const std::vector<billing::BillRowData>& rows, double grandTotal);

  SaleNarrowTotalsSection(CreateSaleScreenState& state, Hooks hooks = {}, QWidget* parent = nullptr);

  // "Transportation Details": the vehicle number changes only on "Save".
  void openTransportDialog();

 private:
  void refresh();
  void percentTyped(const QString& text);
  void amountTyped(const QString& text);

  CreateSaleScreenState& state_;
  Hooks hooks_;
  QLabel* subtotal_;
  QLineEdit* discountPercent_;
  QLineEdit* discountAmount_;
  QWidget* loyalty_;
  QCheckBox* redeem_;
  QLabel* available_;
  QLabel* loyaltyDiscount_;
  QWidget* pointsRow_;
  QLineEdit* points_;
  // The rows between the discount and the total, so that the total is their sum: the GST
  // after the discount, the charges and the round-off (these two only when not 0).
  QLabel* tax_;
  QWidget* chargesRow_;
  QLabel* charges_;
  QWidget* roundOffRow_;
  QLabel* roundOff_;
  QLabel* total_;
  QWidget* profitRow_;
  QLabel* profitLabel_;
  QLabel* profit_;
  QCheckBox* receivedTick_;
  QLineEdit* received_;
  QLabel* balance_;
  QWidget* changeRow_;
  QLabel* change_;
  QLabel* earnNote_;
  QComboBox* paymentType_;
  QComboBox* account_;  // beside a type paid into a bank
  QLineEdit* reference_;
  QWidget* supplyRow_;
  QComboBox* supply_;
  QTextEdit* description_;
  QPushButton* photo_;
  QPushButton* document_;
  QPushButton* termsToggle_;
  QTextEdit* notes_;
};

}  // namespace zelk
