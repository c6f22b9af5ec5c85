#pragma once

#include "services/voice_parsed_item.h"

#include "screens/purchases/purchase_document_rules.h"
#include "screens/purchases/purchase_draft.h"

#include <QString>

#include <optional>
#include <vector>

// The purchase editor's rows and bill values with the operations the page offers on them,
// without a widget: the page draws it and routes every edit here.
namespace zelk::purchase {

// What the add-item page hands back for one row.
struct AddItemResult {
  std::optional<Item> item{};
  QString name{};
  double qty = 1;
  QString unit = QStringLiteral("Pcs");
  double rate = 0;
  bool isPriceWithTax = true;
  double taxRate = 18;
  double taxAmount = 0;
  double totalAmount = 0;
  QString description{};
  QString serialNumbers{};
  bool isNew = false;  // "Save & New": the page opens again for a further row
};

// The name field's suggestions: the new-item option's label ("+ Add \"tea\" as New Item", or
// "+ Add New Item" for blank text) and the positions in the catalogue of the items whose name
// contains the trimmed text, ignoring case (every item for blank text), in catalogue order.
QString newItemOptionLabel(const QString& typed);
std::vector<int> itemSuggestions(const std::vector<Item>& catalogue, const QString& typed);
// The initial name the new-item option gives the item editor: the text between its quotes.
QString newItemOptionName(const QString& label);
// The first catalogue item whose trimmed name or item code equals the trimmed text, ignoring
// case; none for blank text.
std::optional<Item> exactItemMatch(const std::vector<Item>& catalogue, const QString& typed);

// Where a scanned or picked catalogue item went: the row, and whether that row already held
// the item (its quantity then went up by one, written as `quantity`).
struct ItemPlacement {
  int row = -1;
  bool incremented = false;
  QString quantity{};
};

// The serial numbers a row's quantity text asks for: its number cut to a whole one when above
// 0, else 1 ("2.9" 2, "0.5" 0, "0" and "abc" 1).
int expectedSerialCount(const QString& quantity);

class PurchaseEditor {
 public:
  // `catalogue` is the state's item list; it must outlive the editor.
  PurchaseEditor(QString label, const std::vector<Item>& catalogue);

  // Fills the editor from a stored document: edit keeps its id, number, date, time and kind; a
  // copy takes the label's kind, `today`, no time and no number.
  void open(const Invoice& stored, EditorMode mode, const std::vector<Party>& parties,
            const std::vector<BankAccount>& banks, const QDate& today);

  const QString& label() const { return label_; }
  EditorMode mode() const { return mode_; }
  PurchaseDraft& draft() { return draft_; }
  const PurchaseDraft& draft() const { return draft_; }
  std::vector<billing::BillRowData>& rows() { return draft_.rows; }
  const billing::BillTotals& totals() const { return totals_; }
  const std::vector<Item>& catalogue() const { return catalogue_; }

  // A blank row in the bill's tax mode at the end.
  void addNewRow();
  // Removes the row; the only row becomes a blank one instead.
  void removeRow(int index);
  // Links the row to the item and fills it: name, description, MRP, rate (purchase price,
  // else sale price), unit, GST rate, expiry. Quantity, discounts and serials stay.
  void selectItem(int index, const Item& item);
  // The name field's text changed: the row takes it; a text that is a catalogue item's name or
  // code links that item (answered, so the field shows its stored name); a text that is neither
  // its linked item's name nor code drops the link.
  std::optional<Item> typeName(int index, const QString& text);
  // The company's GSTIN and state, against which the place of supply decides CGST and SGST or
  // IGST; without them every supply counts as intra-state.
  void setHome(const QString& gstin, const QString& state);
  // Gives every row the bill's tax mode and the supply's heads, recalculates it and the
  // totals; while "Paid" is ticked the paid field takes the grand total.
  void recalculateAll();
  // The totals again after a bill value changed that moves no row (the paid field): the paid
  // text stays as typed, also while "Paid" is ticked.
  void refreshTotals() { totals_ = draft_.totals(); }
  // The bill's tax mode; every row's price is converted into it, keeping its amount.
  void setPriceIncludesTax(bool on);
  // The "Paid" box: ticked, the paid field takes the whole total and follows it; unticked, "0".
  void setFullyPaid(bool on);
  // The paid field typed: "Paid" is ticked while the amount is above 0, and the amount stays as
  // typed through recalculations until the box is ticked again or the field is emptied.
  void setPaidText(const QString& text);
  // The payment type drop-down and dialog. What the editor shows is what its save stores
  // (`shownPaymentType`), so a paying type chosen while nothing is paid ticks "Paid" (the bill
  // paid in full), and "Credit" unticks it and takes back a paid amount that covers the whole
  // bill; a part paid stays as typed.
  // A type that names one of `banks` chooses that account too.
  void choosePaymentType(const QString& type, const std::vector<BankAccount>& banks = {});
  // The account choice beside the payment type; a type naming an account follows it.
  void choosePaymentAccount(const BankAccount& account, const std::vector<BankAccount>& banks);
  // An item created in the item editor from the header's "Add Item": into the first row with
  // neither item nor name, else into a new last row. Answers the row's position.
  int placeCreatedItem(const Item& item);
  // The add-item page's result: into `existingIndex`, else into the only row when it is the one
  // blank row, else a new last row. A rate given in the other tax mode is converted into the
  // bill's, so the row keeps the total the page showed. Answers the row's position.
  int applyAddItemResult(const AddItemResult& result, std::optional<int> existingIndex);
  // The first row that holds the item: linked to the same id, or named like it (trimmed,
  // ignoring case); -1 for none.
  int rowHoldingItem(const Item& item) const;
  // A scanned item onto the bill: one more on the row that holds it (whole, else two
  // decimals), else into the first row without a trimmed name, else into a new last row.
  ItemPlacement placeCatalogueItem(const Item& item);
  // The serial dialog's "Save": the list and its ", " text become the row's; more entries than
  // `expected` raise the quantity to their count.
  void saveSerials(int index, const QStringList& serials, int expected);

  // The bill a new editor of the label's kind starts with: two blank rows, no number, every
  // value at its default, "Cash" paid in full; "Start New" starts from it too. The page dates it.
  void startNew();

  // Lines confirmed in voice billing, each into the first row without a trimmed name, else a new
  // last row: a matched item brings its name, description, MRP, GST rate and expiry, and its
  // purchase price (else its sale price) unless a rate was spoken. A spoken discount stays out.
  // Answers how many lines went in.
  int addVoiceLines(const std::vector<VoiceParsedItem>& lines);

  // The rows of the narrow card list: the positions of the named rows.
  std::vector<int> namedRows() const;

 private:
  billing::BillRowData blankRow() const;

  QString homeGstin_;
  QString homeState_;
  QString label_;
  EditorMode mode_ = EditorMode::create;
  const std::vector<Item>& catalogue_;
  PurchaseDraft draft_;
  billing::BillTotals totals_;
};

// The add-item page's figures for quantity, rate, tax mode and GST rate: the taxable value,
// the tax and the total.
struct AddItemFigures {
  double subtotal = 0;
  double tax = 0;
  double total = 0;
};
AddItemFigures addItemFigures(double qty, double rate, bool withTax, double taxRate);

}  // namespace zelk::purchase
