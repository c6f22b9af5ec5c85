/*
 * Gives a frame the "card" role and a vertical layout with the same padding on its four sides.
 */
#include "widgets/card.h"

#include "widgets/theme.h"

#include <QVBoxLayout>

namespace zelk {

Card::Card(QWidget* parent, int padding) : QFrame(parent), body_(new QVBoxLayout(this)) {
  theme::setRole(this, "card");
  body_->setContentsMargins(padding, padding, padding, padding);
  body_->setSpacing(theme::kSpacing);
}

}  // namespace zelk

#include "moc_card.cpp"
