#pragma once

class QLabel;

namespace zelk {

// The fixed label beside an item's sale price: "With Tax", since every bill reads an item's
// stored price as including GST. Not a choice, so it is drawn as plain text, without a frame.
QLabel* priceTaxModeBox();

}  // namespace zelk
