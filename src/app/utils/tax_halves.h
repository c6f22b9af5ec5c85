#pragma once

// The central and state halves of an intra-state tax: whole paise that add up to the tax
// rounded to paise, the odd paisa on the central half (23.81 is 11.91 and 11.90). Bills,
// returns and reports split a tax this way alone, so no printed or reported head loses a
// paisa against the tax the document stores. Written beside the rounding in money_format.cpp.
struct TaxHalves {
  double central = 0;
  double state = 0;
};
TaxHalves taxHalves(double tax);
