// The item entry of the sale editor's state: rows, item choice, barcodes, serials and voice.
#include "screens/sales/create_sale_screen_state.h"

#include "core/billing/item_rate.h"
#include "providers/app_provider.h"
#include "utils/barcode_helper.h"
#include "utils/money_format.h"
#include "utils/number_field.h"

#include <cmath>

namespace zelk {

namespace {

// Both sides of a comparison go through this, so case and outer spaces don't matter: " Rice " and
// "rice" fold to the same text. Spaces inside the text still count.
QString folded(const QString& text) { return text.trimmed().toLower(); }

// An item without a code gives empty text, which would equal an empty typed name. typeItemName()
// therefore searches the catalogue only when something was typed.
QString foldedCode(const Item& item) { return item.itemCode ? folded(*item.itemCode) : QString(); }

// The MRP cell of an item: whole or two decimals, empty when the item has none.
QString mrpText(const Item& item) { return item.mrp > 0 ? amountFieldText(item.mrp) : QString(); }

}  // namespace

// Returns null for an index outside the rows, which the callers take as "do nothing". The pointer
// goes into the vector itself, so it is good only until a row is added or removed.
billing::BillRowData* CreateSaleScreenState::rowAt(int row) {
  if (row < 0 || row >= static_cast<int>(draft_.rows.size())) return nullptr;
  return &draft_.rows[static_cast<size_t>(row)];
}

// A new row starts in the bill's tax mode, so its rate is read the same way as the rates of the
// other rows.
billing::BillRowData CreateSaleScreenState::emptyRow() const {
  billing::BillRowData row;
  row.priceIncludesTax = draft_.priceIncludesTax;
  return row;
}

// Works on the bill as a whole and reports the row afterwards. A caller that changed the quantity,
// rate or tax rate recalculates the row itself first.
void CreateSaleScreenState::rowEdited(int row) {
  recalculateAll();
  emit rowsChanged(row, row);
}

void CreateSaleScreenState::setRowText(int row, RowText field, const QString& text) {
  billing::BillRowData* r = rowAt(row);
  if (!r) return;
  switch (field) {
    case RowText::description: r->description = text; break;
    case RowText::expiry: r->expiry = text; break;
    case RowText::mrp: r->mrp = text; break;
    case RowText::qty: r->qty = text; break;
    case RowText::rate: r->rate = text; break;
  }
  // Of these five texts only quantity and rate enter the row's amount; the other three just need
  // the row drawn again.
  if (field == RowText::qty || field == RowText::rate) {
    r->recalculate();
    rowEdited(row);
  } else {
    emit rowsChanged(row, row);
  }
}

// Links the row to an item when the whole text equals a name or a code; a part of a name does not
// match. With an item "Rice" of code "R1", typing "r1 " picks it and the name becomes "Rice". The
// first match in list order wins.
void CreateSaleScreenState::typeItemName(int row, const QString& text) {
  billing::BillRowData* r = rowAt(row);
  if (!r) return;
  r->name = text;
  const QString typed = folded(text);
  if (!typed.isEmpty()) {
    for (const Item& item : app_.items()) {
      if (folded(item.name) == typed || foldedCode(item) == typed) {
        // The item is passed as a copy because selecting recalculates the bill and sends signals,
        // during which the list entry must not be relied on. The return matters too: the loop must
        // not go on over that list.
        onItemSelect(row, Item(item));
        return;
      }
    }
  }
  // Text that fits neither the name nor the code of the linked item drops the link. The rate, unit
  // and tax that came from the item stay in the row.
  if (r->item && folded(r->item->name) != typed && foldedCode(*r->item) != typed) r->item.reset();
  rowEdited(row);
}

void CreateSaleScreenState::setRowUnit(int row, const QString& unit) {
  billing::BillRowData* r = rowAt(row);
  if (!r) return;
  r->unit = unit;
  emit rowsChanged(row, row);
}

void CreateSaleScreenState::setRowTaxRate(int row, double rate) {
  billing::BillRowData* r = rowAt(row);
  if (!r) return;
  r->taxRate = rate;
  r->recalculate();
  rowEdited(row);
}

// Overwrites name, MRP, unit, tax rate and price from the item, while quantity, discount and
// serials stay as they are. typeItemName(), placeItem() and addCreatedItem() all end here, so a
// change to the copied fields reaches all three.
void CreateSaleScreenState::onItemSelect(int row, const Item& item) {
  billing::BillRowData* r = rowAt(row);
  if (!r) return;
  r->item = item;
  r->name = item.name;
  // A blank description leaves the row's own text alone, and the expiry below follows the same
  // rule. The MRP differs: an item without one empties the cell.
  if (item.description && !item.description->trimmed().isEmpty()) r->description = item.description->trimmed();
  r->mrp = mrpText(item);
  r->unit = item.unit;
  r->taxRate = item.taxRate;
  // The row already holds the item's tax rate at this point. Keep that order, since converting a
  // price between with-tax and without-tax depends on the rate.
  billing::putItemPrice(*r, item.salePrice, draft_.priceIncludesTax);
  if (item.expiryDate && !item.expiryDate->trimmed().isEmpty()) r->expiry = item.expiryDate->trimmed();
  r->priceIncludesTax = draft_.priceIncludesTax;
  r->recalculate();
  rowEdited(row);
}

void CreateSaleScreenState::addNewRow() {
  draft_.rows.push_back(emptyRow());
  const int last = static_cast<int>(draft_.rows.size()) - 1;
  emit rowsInserted(last, last);
  recalculateAll();
}

// Keeps at least one row in the bill: the last one is replaced by an empty row and reported as
// changed, not as removed.
void CreateSaleScreenState::removeRow(int row) {
  if (!rowAt(row)) return;
  if (draft_.rows.size() > 1) {
    // Later rows move up by one, so indexes held elsewhere shift: after removing row 1 the old row
    // 2 is row 1.
    draft_.rows.erase(draft_.rows.begin() + row);
    emit rowRemoved(row);
    recalculateAll();
    return;
  }
  draft_.rows[0] = emptyRow();
  rowEdited(0);
}

// Counts the item up when the bill already has it, and otherwise puts it into the first unnamed
// row or a new one. The result tells which of the two happened, and the scanner words its message
// by it.
CreateSaleScreenState::Placement CreateSaleScreenState::placeItem(const Item& item) {
  const QString name = folded(item.name);
  for (size_t i = 0; i < draft_.rows.size(); ++i) {
    billing::BillRowData& r = draft_.rows[i];
    // The test of item.id keeps two items that both lack an id from passing as the same item.
    const bool sameId = item.id && r.item && r.item->id == item.id;
    const QString own = folded(r.name);
    // A row typed by hand counts too when its name is the item's name. Unnamed rows are ruled out
    // here, so that they stay free for the search below.
    if (!sameId && (own.isEmpty() || own != name)) continue;
    // A quantity of "2" becomes 3. An empty or unreadable cell stands for 1 and so becomes 2.
    r.qty = amountFieldText(readTypedNumber(r.qty).value_or(1.0) + 1);
    r.recalculate();
    rowEdited(static_cast<int>(i));
    return {static_cast<int>(i), true, r.qty};
  }
  int target = -1;
  for (size_t i = 0; i < draft_.rows.size() && target < 0; ++i) {
    if (!draft_.rows[i].isNamed()) target = static_cast<int>(i);
  }
  if (target < 0) {
    addNewRow();
    target = static_cast<int>(draft_.rows.size()) - 1;
  }
  onItemSelect(target, item);
  return {target, false, draft_.rows[static_cast<size_t>(target)].qty};
}

// Does not look for the same item in other rows, unlike placeItem(). A row is free here only when
// it has neither a name nor a linked item.
int CreateSaleScreenState::addCreatedItem(const Item& item) {
  int target = -1;
  for (size_t i = 0; i < draft_.rows.size() && target < 0; ++i) {
    if (!draft_.rows[i].item && !draft_.rows[i].isNamed()) target = static_cast<int>(i);
  }
  if (target < 0) {
    addNewRow();
    target = static_cast<int>(draft_.rows.size()) - 1;
  }
  onItemSelect(target, item);
  return target;
}

// The rows are converted before the bill's own flag changes and the totals follow, so the
// recalculation finds rows and bill in one mode. The whole range is reported because each rate may
// differ now.
void CreateSaleScreenState::setPriceIncludesTax(bool withTax) {
  billing::convertRowsToTaxMode(draft_.rows, withTax);
  draft_.priceIncludesTax = withTax;
  recalculateAll();
  emit rowsChanged(0, static_cast<int>(draft_.rows.size()) - 1);
}

bool CreateSaleScreenState::columnShown(OptionalColumn column) const {
  switch (column) {
    case OptionalColumn::serial: return display_.showSerialColumn;
    case OptionalColumn::description: return display_.showDescriptionColumn;
    case OptionalColumn::expiry: return display_.showExpiryColumn;
    case OptionalColumn::mrp: return display_.showMrpColumn;
  }
  // Reached only for a value without a case above, which then counts as shown. A new optional
  // column needs a case here and in setColumnShown().
  return true;
}

void CreateSaleScreenState::setColumnShown(OptionalColumn column, bool shown) {
  switch (column) {
    case OptionalColumn::serial: display_.showSerialColumn = shown; break;
    case OptionalColumn::description: display_.showDescriptionColumn = shown; break;
    case OptionalColumn::expiry: display_.showExpiryColumn = shown; break;
    case OptionalColumn::mrp: display_.showMrpColumn = shown; break;
  }
  emit columnsChanged();
}

// Whole units only, and at least one: "2.9" asks for 2 serials, while "0.5", "0" and unreadable
// text ask for 1. The cap of 1e9 keeps the cast within the range of int.
int CreateSaleScreenState::requiredSerialCount(const billing::BillRowData& row) {
  const double whole = std::trunc(readTypedNumber(row.qty).value_or(1.0));
  return whole > 0 ? static_cast<int>(std::min(whole, 1e9)) : 1;
}

// More serials than the quantity asks for raise the quantity, but fewer never lower it. With
// quantity 2, three serials make it 3; with quantity 5, three serials leave it at 5.
void CreateSaleScreenState::saveSerials(int row, const QStringList& serials) {
  billing::BillRowData* r = rowAt(row);
  if (!r) return;
  const int required = requiredSerialCount(*r);
  r->serials = serials;
  r->serial = serials.join(QStringLiteral(", "));
  if (!serials.isEmpty() && serials.size() > required) {
    r->qty = QString::number(serials.size());
    r->recalculate();
    rowEdited(row);
    return;
  }
  emit rowsChanged(row, row);
}

// Puts each spoken line into a row of its own, without adding to a row that already has the item.
// An empty list changes nothing and gives no message.
std::optional<QString> CreateSaleScreenState::addVoiceItemsToBill(const std::vector<VoiceParsedItem>& lines) {
  if (lines.empty()) return std::nullopt;
  int first = -1;
  for (const VoiceParsedItem& line : lines) {
    int target = -1;
    for (size_t i = 0; i < draft_.rows.size() && target < 0; ++i) {
      if (!draft_.rows[i].isNamed()) target = static_cast<int>(i);
    }
    if (target < 0) {
      draft_.rows.push_back(emptyRow());
      target = static_cast<int>(draft_.rows.size()) - 1;
      emit rowsInserted(target, target);
    }
    // Keeps the lowest row touched, so that one signal at the end covers them all. If only row 1
    // of two rows is unnamed, two lines go to rows 1 and 2, and 1 to 2 is reported.
    if (first < 0 || target < first) first = target;
    // Taken only after the possible push_back, which can move the rows in memory and would leave
    // an earlier reference dangling.
    billing::BillRowData& r = draft_.rows[static_cast<size_t>(target)];
    if (line.item) {
      const Item& item = *line.item;
      r.item = item;
      r.name = item.name;
      r.description = item.description ? item.description->trimmed() : QString();
      r.mrp = mrpText(item);
      // A spoken rate is taken as said; the catalogue price is converted like every other path.
      r.rate = fixedDecimals(
          line.rate.value_or(billing::itemRateInBillMode(item.salePrice, item.taxRate, draft_.priceIncludesTax)), 2);
      r.unit = line.unit.isEmpty() ? item.unit : line.unit;
      r.taxRate = item.taxRate;
      if (item.expiryDate && !item.expiryDate->trimmed().isEmpty()) r.expiry = item.expiryDate->trimmed();
    } else {
      // A line without a catalogue item becomes a free-text row with no tax, and its rate is 0
      // when none was spoken.
      r.item.reset();
      r.name = line.name;
      r.description.clear();
      r.mrp.clear();
      r.rate = fixedDecimals(line.rate.value_or(0.0), 2);
      r.unit = line.unit;
      r.taxRate = 0;
    }
    r.qty = amountFieldText(line.quantity);
    if (line.discount && *line.discount > 0) {
      r.discount = *line.discount;
      // Paise kept: a spoken 12.50 off is 12.50 off, not 13.
      r.discountAmount = fixedDecimals(*line.discount, 2);
    }
    r.priceIncludesTax = draft_.priceIncludesTax;
    r.recalculate();
  }
  recalculateAll();
  emit rowsChanged(first, static_cast<int>(draft_.rows.size()) - 1);
  return QStringLiteral("✓ %1 items added to bill via Voice!").arg(lines.size());
}

// When no code comes back, the outcome is returned as built and the bill stays untouched.
// Exceptions from the lookup or the placing become a failed outcome with a message; one thrown by
// the scan call itself goes on to the caller.
CreateSaleScreenState::ScanOutcome CreateSaleScreenState::scanBarcodeDirectlyWithCamera(QWidget* context) {
  ScanOutcome outcome;
  const std::optional<QString> code =
      BarcodeHelper::scanBarcodeHalfScreen(context, QStringLiteral("Scan Product Barcode"));
  if (!code) return outcome;
  outcome.code = code->trimmed();
  try {
    const Item* match = BarcodeHelper::findMatchingItem(app_.items(), outcome.code);
    if (!match) {
      outcome.kind = ScanOutcome::Kind::notFound;
      outcome.message = QStringLiteral("No item found matching barcode \"%1\"").arg(outcome.code);
      return outcome;
    }
    const Item item = *match;  // placing recalculates; keep our own copy
    const Placement placed = placeItem(item);
    outcome.row = placed.row;
    if (placed.counted) {
      outcome.kind = ScanOutcome::Kind::counted;
      outcome.message = QStringLiteral("Updated \"%1\" quantity to %2!").arg(item.name, placed.quantity);
    } else {
      outcome.kind = ScanOutcome::Kind::added;
      outcome.message = QStringLiteral("Added \"%1\" (Qty: 1) to bill!").arg(item.name);
    }
  } catch (const std::exception& e) {
    outcome.kind = ScanOutcome::Kind::failed;
    outcome.message = QStringLiteral("Scanner error: ") + QString::fromUtf8(e.what());
  }
  return outcome;
}

// Returns the index of the row written, or -1 when the given index does not exist.
int CreateSaleScreenState::mergeAddedLine(const SaleLineData& line, std::optional<int> existingIndex) {
  if (existingIndex) {
    billing::BillRowData* r = rowAt(*existingIndex);
    if (!r) return -1;
    writeLineIntoRow(line, *r, draft_.priceIncludesTax);
    rowEdited(*existingIndex);
    return *existingIndex;
  }
  billing::BillRowData row = emptyRow();
  writeLineIntoRow(line, row, draft_.priceIncludesTax);
  // Replaces the lone blank row of a fresh bill, so no empty line stays above the first item. With
  // two or more rows the line is appended, even if one of them is blank.
  if (draft_.rows.size() == 1 && !draft_.rows.front().isNamed()) {
    draft_.rows.front() = std::move(row);
    rowEdited(0);
    return 0;
  }
  draft_.rows.push_back(std::move(row));
  const int last = static_cast<int>(draft_.rows.size()) - 1;
  emit rowsInserted(last, last);
  recalculateAll();
  return last;
}

}  // namespace zelk
