#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace zelk {

// Asks for the product's model or name when a smart fill has nothing to go on: typed, or one
// of the quick suggestions. None when cancelled.
std::optional<QString> promptForSmartFillName(QWidget* parent);

}  // namespace zelk
