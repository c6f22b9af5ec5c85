#pragma once

#include "models/invoice.h"
#include "widgets/bottom_sheet.h"

#include <functional>

namespace zelk {

// Everything that can be done with one document from the dashboard, one text row per action;
// a row closes the sheet and then reports its value ("duplicate", "cancel" ...).
class TransactionActionsSheet : public BottomSheet {
  Q_OBJECT
 public:
  TransactionActionsSheet(QWidget* window, const Invoice& document, std::function<void(const QString& value)> chosen);

 protected:
  int contentHeight(int width) const override;

 private:
  int rows_ = 0;
};

// The payment summary of one document: total, paid, balance, mode and date.
class PaymentHistorySheet : public BottomSheet {
  Q_OBJECT
 public:
  PaymentHistorySheet(QWidget* window, const Invoice& document);

 protected:
  int contentHeight(int width) const override;
};

}  // namespace zelk
