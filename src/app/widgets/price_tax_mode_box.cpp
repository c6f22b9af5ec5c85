#include "widgets/price_tax_mode_box.h"

#include "widgets/theme.h"

#include <QLabel>

namespace zelk {

QLabel* priceTaxModeBox() {
  auto* box = new QLabel(QStringLiteral("With Tax"));
  box->setObjectName(QStringLiteral("priceTaxMode"));
  box->setToolTip(QStringLiteral("The sale price includes GST"));
  // Plain text beside the price field: a frame would make it look like a drop-down.
  theme::setRole(box, "muted");
  box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return box;
}

}  // namespace zelk
