#pragma once

#include "core/billing/line_money.h"
#include "models/invoice.h"
#include "models/invoice_item.h"
#include "models/item.h"
#include "models/party.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// One bill put aside on the counter; lives only while the counter is open.
struct HeldCart {
  QString billNumber;
  std::optional<Party> customer;
  std::vector<InvoiceItem> items;
  double discountValue = 0;
  bool isPercentDiscount = false;
  QDateTime heldAt;

  // The lines' totals with tax, before the bill discount and unrounded, as the queue lists it.
  double heldAmount() const;
  double totalQuantity() const;
};

// The current bill of the point-of-sale counter and its queue of held bills: lines, customer,
// payment mode, bill discount and cash tendered. Nothing here touches the books.
class PosCart {
 public:
  const std::vector<InvoiceItem>& lines() const { return lines_; }
  bool isEmpty() const { return lines_.empty(); }

  // One unit more of the item: a new line at the end at its sale price, or the item's line
  // counted up at the price it was first added at.
  void add(const Item& item);
  // Quantity of line `index` moved by `delta`; the line goes at 0 or less. Out of range: nothing.
  void step(int index, double delta);
  // Empties the lines and the discount value and the cash tendered; customer, mode and the
  // discount kind stay.
  void clearLines();

  const std::optional<Party>& customer() const { return customer_; }
  void setCustomer(std::optional<Party> customer) { customer_ = std::move(customer); }
  PaymentMode paymentMode() const { return mode_; }
  // Choosing cash with nothing tendered tenders the rounded total.
  void setPaymentMode(PaymentMode mode);

  double discountValue() const { return discountValue_; }
  bool isPercentDiscount() const { return isPercent_; }
  // A percentage is kept within 0-100; a negative value or an unreadable one counts as 0.
  void setDiscount(double value, bool percent);
  void removeDiscount() { discountValue_ = 0; }

  double cashReceived() const { return cashReceived_; }
  void setCashReceived(double amount) { cashReceived_ = amount; }

  // The account (by display name) a UPI or bank payment of the counter goes into; empty: none
  // named. It stays from bill to bill.
  const QString& receivingAccount() const { return receivingAccount_; }
  void setReceivingAccount(const QString& displayName) { receivingAccount_ = displayName; }

  // Totals, computed on every call. The discount never exceeds the subtotal, so the stored
  // subtotal − discount + tax + round-off is always the grand total. The discount lowers the
  // taxable value of the lines in proportion, spread in paise, and each line's tax is worked out
  // again on what is left.
  double subtotal() const;
  double discountAmount() const;
  double taxableSubtotal() const;
  // Each line's money after its share of the discount, spread in paise.
  std::vector<billing::LineMoney> discountedLines() const;
  double totalTax() const;
  double rawGrandTotal() const;
  double grandTotal() const;
  double roundOff() const;
  int totalQuantity() const;
  double changeDue() const;

  // The refusal that stops a charge, or none: a credit sale needs a named customer.
  std::optional<QString> chargeRefusal() const;
  // The sale as it is stored under `number` on `date` (dd/MM/yyyy); paid by UPI or bank, its
  // notes name the receiving account when one is chosen.
  Invoice buildSale(const QString& number, const QString& date) const;

  // ---- The queue of held bills.
  const std::vector<HeldCart>& held() const { return held_; }
  // Puts the current bill at the end of the queue as `billNumber` and starts an empty one
  // without customer or discount value (mode and discount kind stay).
  void hold(const QString& billNumber, const QDateTime& now);
  // Takes held bill `index` back as the current bill and answers its number; a current bill
  // with lines is held first under `currentNumber`. None when the index is out of range.
  std::optional<QString> resume(int index, const QString& currentNumber, const QDateTime& now);
  void removeHeld(int index);
  // Starts the next bill after a sale: lines, customer, discount and cash cleared; held bills stay.
  void startNewBill();

 private:
  static InvoiceItem lineFor(std::optional<qint64> itemId, const QString& name, const std::optional<QString>& hsn,
                             const QString& unit, double price, double taxRate, double quantity);

  std::vector<InvoiceItem> lines_;
  std::optional<Party> customer_;
  PaymentMode mode_ = PaymentMode::cash;
  double discountValue_ = 0;
  bool isPercent_ = false;
  double cashReceived_ = 0;
  QString receivingAccount_;
  std::vector<HeldCart> held_;
};

}  // namespace zelk
