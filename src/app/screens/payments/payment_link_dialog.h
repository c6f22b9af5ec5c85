/*
 * Declares the dialog that links a payment to unpaid documents, and the table model behind it. The
 * dialog owns the allocation and the model refers to it, so both always see the same figures.
 * Changes travel from the model to the dialog by signal, and the caller can read the result
 * through allocation().
 */
#pragma once

#include "screens/payments/payment_allocation.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QTableView;

namespace zelk {

// The candidates of the link dialog: "Select", "Date", the side's number ("Invoice No", "Bill
// No"), "Total Bill", "Balance Due" and "Settle Amount (₹)", the last two columns writing
// through the allocation rules.
class PaymentLinkModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit PaymentLinkModel(PaymentAllocation& allocation, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // For changes made to the allocation from outside the model, which the view would otherwise not
  // notice.
  void refresh();

 signals:
  // Carries the reason why a tick was not accepted; the dialog shows it as its message.
  void refused(const QString& message);

 private:
  // Not owned: the allocation must outlive any use of the model.
  PaymentAllocation& allocation_;
};

class PaymentLinkDialog : public QDialog {
  Q_OBJECT
 public:
  PaymentLinkDialog(const PaymentSide& side, const QString& partyName, double partyBalance,
                    std::vector<PaymentLinkCandidate> candidates, const std::vector<PaymentLinkEntry>& entries,
                    double received, QWidget* parent);
  // Returns the live object, not a copy; a caller that changes it must refresh the model itself.
  PaymentAllocation& allocation() { return allocation_; }
  PaymentLinkModel* model() const { return model_; }
  QString footerText() const;
  QString lastMessage() const { return lastMessage_; }
  void autoAllocate();
  void clearRows();

 private:
  void refresh();
  void showMessage(const QString& message);

  PaymentAllocation allocation_;
  PaymentLinkModel* model_;
  QTableView* table_;
  QLabel* summary_;
  QLabel* linked_;
  QLabel* unlinked_;
  QLabel* footer_;
  QLabel* message_;
  QString lastMessage_;
  // Set once from the window width in the constructor and not adapted when the dialog is resized.
  bool compact_ = false;
};

}  // namespace zelk
