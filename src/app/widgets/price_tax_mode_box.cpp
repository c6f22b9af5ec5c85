#include "widgets/price_tax_mode_box.h"

#include "widgets/theme.h"

#include <QLabel>

namespace zelk {

QLabel* priceTaxModeBox() {
  auto* box = new QLabel(QStringLiteral("With Tax"));
  box->setObjectName(QStringLiteral("priceTaxMode"));
  box->setToolTip(QStringLiteral("The sale price includes GST"));
  box->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: %2px; padding: 6px 10px; }")
                         .arg(theme::kBorder.name())
                         .arg(theme::kRadius));
  return box;
}

}  // namespace zelk
