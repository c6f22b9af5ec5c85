#pragma once

#include "screens/sales/pos_cart.h"
#include "widgets/bottom_sheet.h"

#include <vector>

namespace zelk {

// "Held Bills Queue": one row per held bill in queue order, each with "Resume" and a delete
// button. The counter owns the queue; the sheet only shows it and reports the choice.
class PosHeldBillsSheet : public BottomSheet {
  Q_OBJECT
 public:
  PosHeldBillsSheet(QWidget* window, const std::vector<HeldCart>& held);
  void setHeld(const std::vector<HeldCart>& held);

 signals:
  void resumeRequested(int index);
  void removeRequested(int index);

 protected:
  int contentHeight(int width) const override;

 private:
  QWidget* list_ = nullptr;
};

}  // namespace zelk
