/*
 * Styles a push button in tints of the info colour and caps its width at its size hint, so a wide
 * layout does not stretch it.
 */
#include "widgets/sub_feature_button.h"

#include "widgets/theme.h"

namespace zelk {

SubFeatureButton::SubFeatureButton(const QString& label, QWidget* parent) : QPushButton(label, parent) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // The three colours fill %1 to %3 in one call; the radius then takes %4.
  setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                               " padding: 5px 12px; font-weight: 600; }")
                    .arg(theme::tint(theme::kInfo, 0.06).name(), theme::kInfo.name(),
                         theme::tint(theme::kInfo, 0.35).name())
                    .arg(theme::kRadiusSmall));
}

}  // namespace zelk

#include "moc_sub_feature_button.cpp"
