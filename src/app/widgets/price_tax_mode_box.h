#pragma once

class QLabel;

namespace zelk {

// The fixed box beside an item's sale price: "With Tax", since every bill reads an item's
// stored price as including GST. Not a choice, so it never looks like one.
QLabel* priceTaxModeBox();

}  // namespace zelk
