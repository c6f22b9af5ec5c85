#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace zelk {

class CreateSaleScreenState;

// The customer card of the desktop editor: the party picker with its balance, the billing
// name, phone and both addresses, and the PO number. Every field writes the draft at once.
class SalePartySection : public QWidget {
  Q_OBJECT

 public:
  explicit SalePartySection(CreateSaleScreenState& state, QWidget* parent = nullptr);

  // Opens the customer search over the page's current customers.
  void openCustomerSearch();
  // "+ Add Party": the party editor for a new customer, which is chosen once saved.
  void addParty();
  // "Change": the billing address dialog, over a copy of the address.
  void editBillingAddress();
  // The PO date box: the date picker at the PO date, or today while there is none.
  void pickPoDate();

 private:
  void refresh();

  CreateSaleScreenState& state_;
  QFrame* pickerFrame_ = nullptr;  // highlighted while a party is chosen
  QPushButton* picker_ = nullptr;
  QToolButton* pickerEnd_ = nullptr;  // a search mark, or the clear control once a party is chosen
  QLabel* balance_ = nullptr;
  QLineEdit* billingName_ = nullptr;
  QLineEdit* phone_ = nullptr;
  QPlainTextEdit* billingAddress_ = nullptr;
  QPlainTextEdit* shippingAddress_ = nullptr;
  QLineEdit* poNumber_ = nullptr;
  QPushButton* poDate_ = nullptr;
};

}  // namespace zelk
