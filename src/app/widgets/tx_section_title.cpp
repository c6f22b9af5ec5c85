/*
 * A label that styles itself when built, with the theme's primary colour written into its style
 * sheet as a hex name.
 */
#include "widgets/tx_section_title.h"

#include "widgets/theme.h"

namespace zelk {

TxSectionTitle::TxSectionTitle(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(QStringLiteral("txSectionTitle"));
  setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px; color: %1; padding: 6px 0 2px 0;")
                    .arg(theme::kPrimary.name()));
}

}  // namespace zelk

#include "moc_tx_section_title.cpp"
