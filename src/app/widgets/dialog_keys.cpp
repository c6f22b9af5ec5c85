#include "widgets/dialog_keys.h"

#include <QDialog>
#include <QPushButton>

namespace zelk {

void setMainButton(QDialog& dialog, QPushButton* main) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button == main) continue;
    button->setDefault(false);
    button->setAutoDefault(false);
  }
  if (main) {
    main->setAutoDefault(true);
    main->setDefault(true);
  }
}

}  // namespace zelk
