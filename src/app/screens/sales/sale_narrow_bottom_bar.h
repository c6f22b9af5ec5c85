#pragma once

#include "screens/sales/create_sale_screen_state.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace zelk {

// The narrow body's fixed bar: "Save & New", "Save" and a round share button. Each runs the
// page's save action; all three wait while a save runs.
class SaleNarrowBottomBar : public QWidget {
  Q_OBJECT
 public:
  using Run = std::function<void(CreateSaleScreenState::SaveAction)>;
  SaleNarrowBottomBar(CreateSaleScreenState& state, Run run, QWidget* parent = nullptr);

 private:
  void refresh();

  CreateSaleScreenState& state_;
  Run run_;
  QPushButton* saveAndNew_;
  QPushButton* save_;
  QPushButton* share_;
};

}  // namespace zelk
