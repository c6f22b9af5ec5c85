#pragma once

#include "core/billing/line_money.h"
#include "models/item.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The bill arithmetic shared by the sale and purchase editors and the counter. Pure values:
// nothing here touches a widget, the application state or the store.
namespace billing {

// One editable line of a bill: the texts the user types and the amounts computed from them,
// in whole paise as the line's money is kept.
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
  // The supply crosses a state border: IGST at the full rate instead of CGST and SGST halves.
  bool interState = false;
  double taxRate = 18;  // GST per cent
  double taxAmount = 0;
  double total = 0;       // including GST
  LineMoney money{};      // the line's taxable value and heads, before any bill discount
  // The quantity as last recalculated, as the bill's total quantity counts it: read once per
  // edit, not on every total of a long bill.
  double countedQuantity = 0;
  QStringList serials{};  // picked in the serial-number dialog; wins over `serial`
  // The price as it was entered, while the rate column shows it in the other tax mode: the
  // line is still computed from it, so switching the column's view never changes its total.
  // It lapses as soon as the rate text differs from `shown` (the user typed a new rate).
  struct HeldPrice {
    double rate = 0;
    bool includesTax = true;
    QString entered;  // the rate text as typed, shown again when the view switches back
    QString shown;
  };
  std::optional<HeldPrice> heldPrice{};

  // Recomputes `discount`, `money`, `taxAmount` and `total` from the texts, the tax mode, the
  // rate and the supply. Never fails: unreadable texts count as described at `quantity` and
  // `unitRate`, and a net value that is not above 0 gives 0 tax and a total of 0.
  void recalculate();

  // The picked serials, else the typed ones split at commas, trimmed, blanks dropped.
  QStringList currentSerials() const;
  // Only rows with a trimmed name become lines and count in any total.
  bool isNamed() const;
  // The quantity text read; 1 when it is not a number.
  double quantity() const;
  // The rate text read; 0 when it is not a number.
  double unitRate() const;
  // The price the line is computed from and whether it includes tax: the held price while it
  // lasts, else the rate text in the bill's mode.
  double pricedRate() const;
  bool pricedWithTax() const;
  double taxableValue() const { return total - taxAmount; }
};

// A rate entered in one tax mode expressed in the other, so the line keeps its total: ×
// (1 + GST/100) into a rate with tax, ÷ into one without, to two decimals. Unchanged when the
// modes agree.
double rateInBillMode(double rate, double taxRate, bool rateIncludesTax, bool billIncludesTax);

// The bill's tax mode switched to `priceIncludesTax`: every row not yet in it shows its rate
// expressed in the new mode as `rateInBillMode` does for an item put on the bill, and holds the
// price it was entered at, so a row keeps its total to the paisa; switching back shows the rate
// as entered again. A rate that holds no number, and a discount typed in rupees, stay as typed;
// the rows still need `recalculate` in the new mode.
void convertRowsToTaxMode(std::vector<BillRowData>& rows, bool priceIncludesTax);

// An item's price (which includes GST) put on a row of a bill in `billIncludesTax` mode: the
// rate field shows it in the bill's mode, to paise, and the row is priced from that rate; a
// price held from an earlier item on the row lapses.
void putItemPrice(BillRowData& row, double itemPrice, bool billIncludesTax);

// A quantity as a line field shows it: whole numbers bare ("3"), else two decimals ("2.50"),
// or three where the third is needed ("1.125").
QString lineQuantityText(double qty);
// A stored line's figures as its fields show them again, in the forms an entered line takes:
// the quantity as `lineQuantityText`, a price or amount with two decimals ("105.00"); a figure
// those forms would change is written exactly instead, so a save of the opened line keeps it.
QString storedQuantityText(double qty);
QString storedPriceText(double price);

}  // namespace billing
