#pragma once

#include "models/bank_account.h"

#include <QDialog>

#include <optional>
#include <vector>

class QListView;

namespace zelk {

// "Select / Add Payment Mode": Cash, UPI / QR Code, each bank account by its display name with
// its number and opening balance, and Credit. A click outside closes it without a choice.
// The purchase editor's form lists Cash and Credit, then under "Linked Bank Accounts:" each
// account by its display name with "A/C: " and its number, and has a "Close" button.
class PaymentTypeDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Variant { sale, purchase };
  PaymentTypeDialog(const std::vector<BankAccount>& accounts, QWidget* parent = nullptr,
                    Variant variant = Variant::sale);

  QListView* list() const { return list_; }
  // The payment type of the entry clicked: "Cash", "UPI / QR", "Bank: " + the account's entry
  // name (`billing::paymentAccountName`) or "Credit" (in the purchase form the entry name
  // alone); none until one is.
  const std::optional<QString>& chosen() const { return chosen_; }

  static std::optional<QString> choose(QWidget* parent, const std::vector<BankAccount>& accounts);

 private:
  QListView* list_;
  std::optional<QString> chosen_;
};

}  // namespace zelk
