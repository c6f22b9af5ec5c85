/*
 * Holds the state of one purchase document being edited and applies each edit to it. The draft is
 * the single source: rows and bill values live there, while `totals_` is a cached result computed
 * from them. An edit changes the draft and then runs `recalculateAll`, which settles the
 * inter-state flag, recalculates the rows and may write the paid field back. Three edits stop
 * short of that: the home setter and the account choice only store values, and typed paid text
 * refreshes the totals alone. Code that changes the draft or its rows through the mutable
 * accessors has to call `recalculateAll` itself, or the totals stay stale.
 */
#include "screens/purchases/purchase_editor.h"

#include "services/report_engine.h"

#include "core/billing/item_rate.h"
#include "core/billing/payment_accounts.h"
#include "core/database/posting_rules.h"
#include "models/date_format.h"
#include "utils/number_field.h"
#include "utils/money_format.h"

#include <cmath>

namespace zelk::purchase {

namespace {

// Both sides of a name or code comparison go through this, so " Tea " and "tea" count as equal.
QString folded(const QString& text) { return text.trimmed().toLower(); }

// Picks the decimals for quantities and MRPs: 3 is written without any, 2.5 with two.
bool isWhole(double value) { return value == std::trunc(value); }

// The item's purchase price (its sale price when it has none) in the bill's tax mode.
double catalogueRate(const Item& item, bool billIncludesTax) {
  // A purchase price of 0 or below counts as not set.
  const double price = item.purchasePrice > 0 ? item.purchasePrice : item.salePrice;
  return billing::itemRateInBillMode(price, item.taxRate, billIncludesTax);
}

// `key` must already be folded; only the item's side is folded here.
bool namesItem(const Item& item, const QString& key) {
  return folded(item.name) == key || (item.itemCode && folded(*item.itemCode) == key);
}

}  // namespace

QString newItemOptionLabel(const QString& typed) {
  const QString text = typed.trimmed();
  return text.isEmpty() ? QStringLiteral("+ Add New Item") : QStringLiteral("+ Add \"") + text + "\" as New Item";
}

QString newItemOptionName(const QString& label) {
  // The prefix is seven characters long, its quote at index 6. The plain "+ Add New Item" label
  // lacks it and so yields an empty name.
  if (!label.startsWith(QLatin1String("+ Add \""))) return QString();
  // Searching from the end keeps quotes inside the typed text: for 5" pipe the closing quote is
  // found, not the inch mark.
  const qsizetype last = label.lastIndexOf(QLatin1Char('"'));
  // For "+ Add "tea" as New Item" the last quote is at 10, so three characters from 7 are taken. A
  // last quote at 6 is the opening one, with no closing quote after it.
  return last <= 6 ? QString() : label.mid(7, last - 7).trimmed();
}

std::vector<int> itemSuggestions(const std::vector<Item>& catalogue, const QString& typed) {
  const QString key = typed.trimmed();
  std::vector<int> out;
  out.reserve(key.isEmpty() ? catalogue.size() : 64);
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    if (key.isEmpty() || catalogue[i].name.contains(key, Qt::CaseInsensitive)) out.push_back(static_cast<int>(i));
  }
  return out;
}

std::optional<Item> exactItemMatch(const std::vector<Item>& catalogue, const QString& typed) {
  const QString key = folded(typed);
  // Without this an item with a blank name or code would match an empty field.
  if (key.isEmpty()) return std::nullopt;
  for (const Item& item : catalogue) {
    if (namesItem(item, key)) return item;
  }
  return std::nullopt;
}

PurchaseEditor::PurchaseEditor(QString label, const std::vector<Item>& catalogue)
    : label_(std::move(label)), catalogue_(catalogue) {
  // Runs before any home is set, so the first calculation uses an empty GSTIN and state.
  startNew();
}

void PurchaseEditor::open(const Invoice& stored, EditorMode mode, const std::vector<Party>& parties,
                          const std::vector<BankAccount>& banks, const QDate& today) {
  mode_ = mode;
  draft_ = draftFromStored(stored, catalogue_, parties, banks);
  if (mode == EditorMode::copy) {
    draft_.id.reset();
    draft_.number.clear();
    // A copy is dated today and falls due as many days later as the original did; one of a
    // bill kept without a due date starts as a new bill does.
    const std::optional<QDateTime> storedDate = readFlexibleDate(stored.date);
    // The gap in days is carried over: a bill of 1 March due 31 March, copied on 10 April, falls
    // due 10 May. An unreadable stored date leaves no gap to measure and takes the other branch.
    if (draft_.dueDate && storedDate) {
      draft_.dueDate = today.addDays(storedDate->date().daysTo(*draft_.dueDate));
    } else {
      draft_.paymentTerm = QStringLiteral("Due on Receipt");
      draft_.dueDate = today;
    }
    draft_.billDate = today;
    draft_.billTime = QTime();  // the page gives a copy the time it is made at
    // The kind has to be set before the payment check below, which depends on it.
    draft_.type = kindForLabel(label_);
    // A copy made an order pays nothing; the money of the copied document stays where it is.
    if (!posting::takesPayment(draft_.type)) {
      draft_.paid = QStringLiteral("0");
      draft_.fullyPaid = false;
      draft_.paidTyped = false;
    }
  } else if (!draft_.billDate.isValid()) {
    draft_.billDate = today;
  }
  recalculateAll();
}

billing::BillRowData PurchaseEditor::blankRow() const {
  billing::BillRowData row;
  row.priceIncludesTax = draft_.priceIncludesTax;
  return row;
}

void PurchaseEditor::addNewRow() {
  draft_.rows.push_back(blankRow());
  recalculateAll();
}

int PurchaseEditor::addVoiceLines(const std::vector<VoiceParsedItem>& lines) {
  for (const VoiceParsedItem& line : lines) {
    int index = -1;
    // The search starts afresh for every line, because the line before may have filled the row
    // found last time.
    for (int i = 0; i < static_cast<int>(draft_.rows.size()); ++i)
      if (draft_.rows[i].name.trimmed().isEmpty()) {
        index = i;
        break;
      }
    if (index < 0) {
      draft_.rows.push_back(blankRow());
      index = static_cast<int>(draft_.rows.size()) - 1;
    }
    // The reference is taken only after a possible `push_back`, which can move the rows in memory.
    billing::BillRowData& row = draft_.rows[index];
    row.item = line.item;
    if (!line.item) {
      row.name = line.name;
      row.description.clear();
      row.mrp.clear();
      row.rate = fixedDecimals(line.rate.value_or(0), 2);
      row.unit = line.unit;
      row.taxRate = 0;
    } else {
      const Item& item = *line.item;
      row.name = item.name;
      row.description = item.description.value_or(QString()).trimmed();
      row.mrp = item.mrp > 0 ? fixedDecimals(item.mrp, isWhole(item.mrp) ? 0 : 2) : QString();
      // A spoken rate is used as it stands, read in the bill's tax mode; only the catalogue price
      // is converted.
      row.rate = fixedDecimals(line.rate ? *line.rate : catalogueRate(item, draft_.priceIncludesTax), 2);
      row.unit = line.unit.isEmpty() ? item.unit : line.unit;
      row.taxRate = item.taxRate;
      if (item.expiryDate && !item.expiryDate->trimmed().isEmpty()) row.expiry = item.expiryDate->trimmed();
    }
    row.qty = fixedDecimals(line.quantity, isWhole(line.quantity) ? 0 : 2);
    row.priceIncludesTax = draft_.priceIncludesTax;
    row.recalculate();
  }
  recalculateAll();
  return static_cast<int>(lines.size());
}

void PurchaseEditor::removeRow(int index) {
  if (index < 0 || index >= static_cast<int>(draft_.rows.size())) return;
  if (draft_.rows.size() > 1)
    draft_.rows.erase(draft_.rows.begin() + index);
  else
    draft_.rows[0] = blankRow();
  recalculateAll();
}

void PurchaseEditor::selectItem(int index, const Item& item) {
  if (index < 0 || index >= static_cast<int>(draft_.rows.size())) return;
  billing::BillRowData& row = draft_.rows[index];
  row.item = item;
  row.name = item.name;
  // An item without a description leaves the row's own text alone, whereas the MRP below is
  // cleared when the item has none.
  if (item.description && !item.description->trimmed().isEmpty()) row.description = item.description->trimmed();
  row.mrp = item.mrp > 0 ? fixedDecimals(item.mrp, isWhole(item.mrp) ? 0 : 2) : QString();
  row.unit = item.unit;
  row.taxRate = item.taxRate;
  // The price call is given no tax rate of its own, so the row's `taxRate` is set before it.
  billing::putItemPrice(row, item.purchasePrice > 0 ? item.purchasePrice : item.salePrice, draft_.priceIncludesTax);
  if (item.expiryDate && !item.expiryDate->trimmed().isEmpty()) row.expiry = item.expiryDate->trimmed();
  recalculateAll();
}

std::optional<Item> PurchaseEditor::typeName(int index, const QString& text) {
  if (index < 0 || index >= static_cast<int>(draft_.rows.size())) return std::nullopt;
  billing::BillRowData& row = draft_.rows[index];
  row.name = text;
  const QString key = folded(text);
  // The linked item is tested before the catalogue. A change of case or spaces then does not
  // refill the row and overwrite an edited rate, and a row linked to the second of two items with
  // the same name is not switched to the first.
  if (row.item && !key.isEmpty() && namesItem(*row.item, key)) {
    recalculateAll();
    return std::nullopt;
  }
  if (std::optional<Item> match = exactItemMatch(catalogue_, text)) {
    selectItem(index, *match);
    return match;
  }
  row.item.reset();
  recalculateAll();
  return std::nullopt;
}

void PurchaseEditor::setHome(const QString& gstin, const QString& state) {
  // Nothing is recalculated here; a new home affects the tax heads from the next `recalculateAll`.
  homeGstin_ = gstin;
  homeState_ = state;
}

void PurchaseEditor::recalculateAll() {
  // The place-of-supply rule takes an invoice, so a temporary one carries just the kind, the
  // party's GSTIN and the state of supply. A chosen supplier wins over a kept party.
  Invoice probe;
  probe.type = draft_.type;
  if (draft_.supplier)
    probe.partyGstin = draft_.supplier->gstin;
  else if (draft_.keptParty)
    probe.partyGstin = draft_.keptParty->gstin;
  probe.stateOfSupply = draft_.stateOfSupply;
  draft_.interState = ReportEngine::placeOfSupply(homeGstin_, homeState_, probe).interState;
  // The inter-state flag is settled before the inputs are read. A returned text is the new paid
  // amount; the totals just computed still reflect the old one.
  if (const std::optional<QString> paid = billing::recalculateAll(draft_.rows, draft_.billInputs(), &totals_)) {
    draft_.paid = *paid;
    totals_ = draft_.totals();  // with the paid amount it now holds
  }
}

void PurchaseEditor::setPriceIncludesTax(bool on) {
  // Prices are converted before the recalculation, which gives every row the bill's mode. In the
  // other order a rate of 118 with 18% tax would be read as 118 before tax instead of becoming
  // 100.
  billing::convertRowsToTaxMode(draft_.rows, on);
  draft_.priceIncludesTax = on;
  recalculateAll();
}

void PurchaseEditor::setFullyPaid(bool on) {
  draft_.fullyPaid = on;
  // Dropping the typed mark lets the recalculation put the grand total into the field.
  draft_.paidTyped = false;
  if (!on) draft_.paid = QStringLiteral("0");
  recalculateAll();
}

void PurchaseEditor::setPaidText(const QString& text) {
  draft_.paid = text;
  draft_.paidTyped = !text.trimmed().isEmpty();
  // Emptied or unreadable text leaves the box as it was; "0" unticks it and still counts as typed.
  if (const std::optional<double> amount = readTypedNumber(text.trimmed()); amount && draft_.paidTyped)
    draft_.fullyPaid = *amount > 0;
  // A full recalculation would refill a just emptied field with the total while the box is ticked.
  refreshTotals();
}

void PurchaseEditor::choosePaymentType(const QString& type, const std::vector<BankAccount>& banks) {
  draft_.paymentType = type;
  if (auto named = billing::accountNamed(type, banks)) draft_.paymentAccount = named;
  // Read from the cached totals before anything changes, so it describes the payment as it stood
  // when the type was chosen.
  const bool somethingPaid = totals_.paidAmount > posting::kPaidThreshold;
  if (type == QLatin1String("Credit")) {
    // Credit owes what is not paid: a part payment stays, one that covers the bill goes.
    if (!somethingPaid || totals_.balanceDue <= 0) {
      draft_.fullyPaid = false;
      draft_.paidTyped = false;
      draft_.paid = QStringLiteral("0");
    }
  } else if (!somethingPaid) {
    draft_.fullyPaid = true;
    draft_.paidTyped = false;
  }
  recalculateAll();
}

void PurchaseEditor::choosePaymentAccount(const BankAccount& account, const std::vector<BankAccount>& banks) {
  // Only a type that already names an account is renamed; "Cheque" stays "Cheque" and just gets
  // the new account.
  if (billing::accountNamed(draft_.paymentType, banks)) draft_.paymentType = billing::paymentAccountName(account, banks);
  draft_.paymentAccount = account;
}

int PurchaseEditor::placeCreatedItem(const Item& item) {
  int target = -1;
  for (std::size_t i = 0; i < draft_.rows.size(); ++i) {
    if (!draft_.rows[i].item && !draft_.rows[i].isNamed()) {
      target = static_cast<int>(i);
      break;
    }
  }
  if (target < 0) {
    draft_.rows.push_back(blankRow());
    target = static_cast<int>(draft_.rows.size()) - 1;
  }
  selectItem(target, item);
  return target;
}

int PurchaseEditor::applyAddItemResult(const AddItemResult& result, std::optional<int> existingIndex) {
  int target = -1;
  // An index outside the rows is not an error; it falls through to the other two choices.
  if (existingIndex && *existingIndex >= 0 && *existingIndex < static_cast<int>(draft_.rows.size())) {
    target = *existingIndex;
  } else if (draft_.rows.size() == 1 && !draft_.rows[0].isNamed()) {
    target = 0;
  } else {
    draft_.rows.emplace_back();
    target = static_cast<int>(draft_.rows.size()) - 1;
  }
  billing::BillRowData& row = draft_.rows[target];
  row.name = result.name;
  row.qty = fixedDecimals(result.qty, isWhole(result.qty) ? 0 : 2);
  // A rate of 118 including 18% tax goes into a bill priced without tax as 100.00.
  const double rate =
      billing::rateInBillMode(result.rate, result.taxRate, result.isPriceWithTax, draft_.priceIncludesTax);
  row.rate = fixedDecimals(rate, 2);
  row.description = result.description;
  row.serial = result.serialNumbers;
  row.unit = result.unit;
  row.taxRate = result.taxRate;
  // A result without an item keeps whatever link the row already had.
  if (result.item) row.item = result.item;
  recalculateAll();
  return target;
}

int expectedSerialCount(const QString& quantity) {
  // The text is read through a throwaway row, so the count comes from the same parsing as the bill
  // line.
  billing::BillRowData probe;
  probe.qty = quantity;
  const double qty = probe.quantity();
  return qty > 0 ? static_cast<int>(std::trunc(qty)) : 1;
}

int PurchaseEditor::rowHoldingItem(const Item& item) const {
  const QString key = folded(item.name);
  for (std::size_t i = 0; i < draft_.rows.size(); ++i) {
    const billing::BillRowData& row = draft_.rows[i];
    // Ids are compared only when both exist, since two missing ids would otherwise be equal. The
    // blank-key check stops a nameless item from matching empty rows.
    if ((row.item && row.item->id && item.id && row.item->id == item.id) || (!key.isEmpty() && folded(row.name) == key))
      return static_cast<int>(i);
  }
  return -1;
}

ItemPlacement PurchaseEditor::placeCatalogueItem(const Item& item) {
  ItemPlacement placed;
  placed.row = rowHoldingItem(item);
  if (placed.row >= 0) {
    billing::BillRowData& row = draft_.rows[placed.row];
    // Scanning again turns "2" into "3" and "1.5" into "2.50"; the row's rate and texts are not
    // refilled.
    const double qty = row.quantity() + 1;
    row.qty = fixedDecimals(qty, isWhole(qty) ? 0 : 2);
    placed.incremented = true;
    placed.quantity = row.qty;
    recalculateAll();
    return placed;
  }
  for (std::size_t i = 0; i < draft_.rows.size() && placed.row < 0; ++i) {
    if (!draft_.rows[i].isNamed()) placed.row = static_cast<int>(i);
  }
  if (placed.row < 0) {
    draft_.rows.push_back(blankRow());
    placed.row = static_cast<int>(draft_.rows.size()) - 1;
  }
  selectItem(placed.row, item);
  // `selectItem` leaves the quantity alone, so this reports what the row already held.
  placed.quantity = draft_.rows[placed.row].qty;
  return placed;
}

void PurchaseEditor::saveSerials(int index, const QStringList& serials, int expected) {
  if (index < 0 || index >= static_cast<int>(draft_.rows.size())) return;
  billing::BillRowData& row = draft_.rows[index];
  row.serials = serials;
  row.serial = serials.join(QStringLiteral(", "));
  // Three serials where two were expected make the quantity 3; fewer than expected never lower it.
  if (!serials.isEmpty() && serials.size() > expected) row.qty = QString::number(serials.size());
  recalculateAll();
}

void PurchaseEditor::startNew() {
  mode_ = EditorMode::create;
  // Drops every bill value, including the id and supplier, but the label, catalogue and home stay.
  draft_ = PurchaseDraft{};
  draft_.type = kindForLabel(label_);
  // Bought for cash, a bill is paid as it is written: the box follows its total, so the type
  // shown stays "Cash" as the rows come in.
  draft_.fullyPaid = posting::takesPayment(draft_.type);
  // `blankRow` reads the draft's tax mode, so the rows are made after the reset.
  draft_.rows = {blankRow(), blankRow()};
  recalculateAll();
}

// The positions index `draft_.rows` and go stale once a row is added or removed.
std::vector<int> PurchaseEditor::namedRows() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < draft_.rows.size(); ++i) {
    if (draft_.rows[i].isNamed()) out.push_back(static_cast<int>(i));
  }
  return out;
}

AddItemFigures addItemFigures(double qty, double rate, bool withTax, double taxRate) {
  // In paise as the bill keeps the line; the bill gives it the heads of its supply.
  const billing::LineMoney money = billing::lineMoney(qty * rate, taxRate, withTax, false);
  AddItemFigures f;
  f.subtotal = money.taxable;
  f.tax = money.tax();
  f.total = money.total();
  return f;
}

}  // namespace zelk::purchase
