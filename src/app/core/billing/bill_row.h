#pragma once

#include "models/item.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The bill arithmetic shared by the sale and purchase editors and the counter. Pure values:
// nothing here touches a widget, the application state or the store.
namespace billing {

// One editable line of a bill: the texts the user types and the amounts computed from them.
// No amount is rounded; rounding happens where a value is shown or printed.
struct BillRowData {
  // A copy of the catalogue item, never a pointer into the state's lists (a reload replaces
  // them).
  std::optional<Item> item{};
  QString name{};
  QString serial{};  // serial numbers typed by hand, separated by commas
  QString description{};
  QString expiry{};  // shown only
  QString mrp{};     // shown only
  QString qty = QStringLiteral("1");
  QString unit = QStringLiteral("Pcs");
  QString rate{};
  QString discountPercent{};
  QString discountAmount{};  // rupees for the whole line; wins over the percent when above 0
  double discount = 0;
  bool priceIncludesTax = true;
  double taxRate = 18;  // GST per cent
  double taxAmount = 0;
  double total = 0;       // including GST
  QStringList serials{};  // picked in the serial-number dialog; wins over `serial`

  // Recomputes `discount`, `taxAmount` and `total` from the texts, the tax mode and the rate.
  // Never fails: unreadable texts count as described at `quantity` and `unitRate`, and a net
  // value that is not above 0 gives 0 tax and a total of 0.
  void recalculate();

  // The picked serials, else the typed ones split at commas, trimmed, blanks dropped.
  QStringList currentSerials() const;
  // Only rows with a trimmed name become lines and count in any total.
  bool isNamed() const;
  // The quantity text read; 1 when it is not a number.
  double quantity() const;
  // The rate text read; 0 when it is not a number.
  double unitRate() const;
  double taxableValue() const { return total - taxAmount; }
};

// A rate entered in one tax mode expressed in the other, so the line keeps its total: ×
// (1 + GST/100) into a rate with tax, ÷ into one without, to two decimals. Unchanged when the
// modes agree.
double rateInBillMode(double rate, double taxRate, bool rateIncludesTax, bool billIncludesTax);

// The bill's tax mode switched to `priceIncludesTax`: every row not yet in it has its rate
// expressed in the new mode as `rateInBillMode` does for an item put on the bill, so a row keeps
// its amount whether it came before the switch or after. A rate that holds no number, and a
// discount typed in rupees, stay as typed; the rows still need `recalculate` in the new mode.
void convertRowsToTaxMode(std::vector<BillRowData>& rows, bool priceIncludesTax);

// A quantity as a line field shows it: whole numbers bare ("3"), else two decimals ("2.50"),
// or three where the third is needed ("1.125").
QString lineQuantityText(double qty);

}  // namespace billing
