/*
 * Runs the page on which one line of a bill is entered: item, quantity, unit, rate, discount, tax,
 * serial number and description. The page opens with the values it is given, then those of the
 * chosen item, then defaults, and connects its handlers only after that. Later edits end in
 * recalculate, which copies the page into line_ and shows the sums that line_ works out. The item
 * search keeps positions into the provider's item list and is rebuilt when that list changes.
 * Leaving happens once, by back or by save, guarded by done_; side_ holds what differs between the
 * kinds of bill.
 */
#include "screens/billing_shared/add_item_page.h"

#include "core/billing/item_rate.h"
#include "core/billing/standard_choices.h"
#include "core/utils/debug_log.h"
#include "platform/barcode_scanner.h"
#include "providers/app_provider.h"
#include "utils/barcode_helper.h"
#include "utils/item_settings_keys.h"
#include "utils/money_format.h"
#include "utils/number_field.h"
#include "widgets/add_item_page_frame.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

QLabel* addItemFieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  theme::setRole(label, "caption");
  return label;
}

// The hint only suggests a keyboard on touch devices and does not stop letters, so the text has to
// be read as a number, with a fallback, wherever it is used.
QLineEdit* addItemNumberField(const char* name) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromLatin1(name));
  field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  watchNumberField(field);
  return field;
}

// A field with its label above it, for the two-column rows.
QVBoxLayout* addItemLabelled(const QString& label, QWidget* field) {
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  column->addWidget(addItemFieldLabel(label));
  column->addWidget(field);
  return column;
}

// A field that was not built, an empty one and one that cannot be read all count as 0.
double addItemTyped(const QLineEdit* field) { return field ? readTypedNumber(field->text()).value_or(0.0) : 0.0; }

}  // namespace

const QStringList& AddItemPage::units() { return billing::addItemUnits(); }

const QList<double>& AddItemPage::gstRates() { return billing::gstRates(); }

// state is kept by reference and must outlive the page. side has been moved from, so the body
// reads side_ throughout.
AddItemPage::AddItemPage(AppProvider& state, AddItemPageSide side, const AddItemStart& in, QWidget* parent)
    : QWidget(parent), state_(state), side_(std::move(side)) {
  setObjectName(side_.objectName);
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new AddItemPageFrame(side_.title);
  outer->addWidget(frame_);
  connect(frame_, &AddItemPageFrame::backRequested, this, [this] {
    // Back and save share this flag. It is set before the page reports its outcome, so a second
    // click cannot report again.
    if (done_) return;
    done_ = true;
    wentBack();
  });
  connect(frame_, &AddItemPageFrame::saveAndNewRequested, this, [this] { saveAndReturn(true); });
  connect(frame_, &AddItemPageFrame::saveRequested, this, [this] { saveAndReturn(false); });

  selected_ = in.item;
  auto* body = new QVBoxLayout(frame_->body());
  body->setContentsMargins(16, 16, 16, 16);
  body->setSpacing(10);

  // The name, its scanner button and the saved items under it.
  body->addWidget(addItemFieldLabel(QStringLiteral("Item Name")));
  auto* nameRow = new QHBoxLayout;
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("addItem:name"));
  name_->setPlaceholderText(QStringLiteral("Item Name"));
  nameRow->addWidget(name_, 1);
  // The setting is read once, while the page is built; a change to it shows the next time the page
  // is opened.
  if (state_.getBoolSetting(QString::fromLatin1(item_settings::kBarcodeScanning.key),
                          item_settings::kBarcodeScanning.defaultValue)) {
    auto* scan = symbolButton(Symbol::barcode, QStringLiteral("Scan Barcode"), QStringLiteral("addItem:scanName"));
    connect(scan, &QToolButton::clicked, this, &AddItemPage::scanItemCode);
    nameRow->addWidget(scan);
  }
  body->addLayout(nameRow);

  suggestionPanel_ = new QFrame;
  suggestionPanel_->setObjectName(QStringLiteral("addItem:savedItems"));
  theme::setRole(suggestionPanel_, "card");
  auto* panel = new QVBoxLayout(suggestionPanel_);
  panel->setContentsMargins(8, 6, 8, 6);
  auto* panelHead = new QHBoxLayout;
  auto* heading = new QLabel(QStringLiteral("Showing Saved Items"));
  theme::setRole(heading, "muted");
  auto* addNew = new QPushButton(QStringLiteral("Add New Item"));
  addNew->setObjectName(QStringLiteral("addItem:addNewItem"));
  theme::setRole(addNew, "chip");
  // The panel is closed first, so it is gone whether access is refused or the editor opens. A page
  // whose side gives no editor does nothing further.
  connect(addNew, &QPushButton::clicked, this, [this] {
    setSuggestionsShown(false);
    if (!state_.canAccess(QStringLiteral("Items"), QStringLiteral("create"))) {
      showMessageBar(this, accessDeniedMessage(QStringLiteral("Add Item")), MessageKind::Error);
      return;
    }
    // Nothing is taken back from the editor here; a newly saved item arrives through the
    // provider's changed signal connected below.
    if (side_.openItemEditor) side_.openItemEditor(this, state_);
  });
  panelHead->addWidget(heading, 1);
  panelHead->addWidget(addNew);
  panel->addLayout(panelHead);
  suggestionModel_ = new QStringListModel(this);
  suggestionList_ = new QListView;
  suggestionList_->setObjectName(QStringLiteral("addItem:suggestions"));
  suggestionList_->setModel(suggestionModel_);
  suggestionList_->setMaximumHeight(180);
  suggestionList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // All rows have the same two-line form, so the view can measure one and use its size for the
  // rest.
  suggestionList_->setUniformItemSizes(true);
  // The list must not take the focus on a click: the name field would lose it, eventFilter would
  // hide the panel, and the click would have no row left to land on.
  suggestionList_->setFocusPolicy(Qt::NoFocus);
  connect(suggestionList_, &QListView::clicked, this, [this](const QModelIndex& index) {
    // The row leads to a position in suggestions_, and that to an item. Both steps are checked, as
    // the provider's list may have become shorter since the rows were built.
    if (index.row() < static_cast<int>(suggestions_.size()) &&
        suggestions_[index.row()] < static_cast<int>(state_.items().size()))
      selectProduct(state_.items()[suggestions_[index.row()]]);
  });
  panel->addWidget(suggestionList_);
  noMatch_ = new QLabel;
  noMatch_->setObjectName(QStringLiteral("addItem:noMatch"));
  theme::setRole(noMatch_, "muted");
  panel->addWidget(noMatch_);
  body->addWidget(suggestionPanel_);

  auto* qtyRow = new QHBoxLayout;
  quantity_ = addItemNumberField("addItem:quantity");
  unitBox_ = new QComboBox;
  unitBox_->setObjectName(QStringLiteral("addItem:unit"));
  unitBox_->addItems(units());
  qtyRow->addLayout(addItemLabelled(QStringLiteral("Quantity"), quantity_), 1);
  qtyRow->addLayout(addItemLabelled(QStringLiteral("Unit"), unitBox_), 1);
  body->addLayout(qtyRow);

  auto* rateRow = new QHBoxLayout;
  rate_ = addItemNumberField("addItem:rate");
  taxMode_ = new QComboBox;
  taxMode_->setObjectName(QStringLiteral("addItem:taxMode"));
  // The data is the value of priceIncludesTax_, and the order matters too: the opening code
  // selects index 0 for with tax and 1 for without.
  taxMode_->addItem(QStringLiteral("With Tax"), true);
  taxMode_->addItem(QStringLiteral("Without Tax"), false);
  rateRow->addLayout(addItemLabelled(QStringLiteral("Rate (Price/Unit)"), rate_), 1);
  rateRow->addLayout(addItemLabelled(QStringLiteral("Tax"), taxMode_), 1);
  body->addLayout(rateRow);

  // percent_ and amount_ are made together or not at all. Code that runs without them tests for
  // null, while their two typing handlers are connected only when they exist and so use them
  // directly.
  if (side_.discounts && state_.getBoolSetting(QStringLiteral("item_wise_discount"), true)) {
    auto* discountRow = new QHBoxLayout;
    percent_ = addItemNumberField("addItem:discountPercent");
    percent_->setPlaceholderText(QStringLiteral("%"));
    amount_ = addItemNumberField("addItem:discountAmount");
    amount_->setPlaceholderText(QStringLiteral("₹ "));
    discountRow->addLayout(addItemLabelled(QStringLiteral("Discount %"), percent_), 1);
    discountRow->addLayout(addItemLabelled(QStringLiteral("Discount (₹)"), amount_), 1);
    body->addLayout(discountRow);
  }

  auto* serialRow = new QHBoxLayout;
  serial_ = new QLineEdit;
  serial_->setObjectName(QStringLiteral("addItem:serial"));
  serial_->setPlaceholderText(QStringLiteral("Scan or Enter SN..."));
  auto* scanSerial =
      symbolButton(Symbol::barcode, QStringLiteral("Scan Serial Number"), QStringLiteral("addItem:scanSerial"));
  // Each scan is added to what is already there: A1 followed by a scan of B2 gives "A1, B2". A
  // cancelled or empty scan leaves the field as it was.
  connect(scanSerial, &QToolButton::clicked, this, [this] {
    const std::optional<QString> code = BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Serial Number"));
    if (!code || code->isEmpty()) return;
    const QString current = serial_->text().trimmed();
    serial_->setText(current.isEmpty() ? *code : current + QStringLiteral(", ") + *code);
  });
  serialRow->addWidget(serial_, 1);
  serialRow->addWidget(scanSerial);
  body->addWidget(addItemFieldLabel(QStringLiteral("Serial No. / IMEI")));
  body->addLayout(serialRow);

  body->addWidget(addItemFieldLabel(QStringLiteral("Description")));
  description_ = new QTextEdit;
  description_->setObjectName(QStringLiteral("addItem:description"));
  description_->setPlaceholderText(QStringLiteral("Enter item description..."));
  description_->setAcceptRichText(false);
  description_->setFixedHeight(56);
  body->addWidget(description_);

  auto* totals = new QFrame;
  totals->setObjectName(QStringLiteral("addItem:totals"));
  theme::setRole(totals, "card");
  auto* grid = new QGridLayout(totals);
  grid->setContentsMargins(14, 10, 14, 10);
  grid->setVerticalSpacing(10);
  auto* totalsTitle = new QLabel(QStringLiteral("Totals & Taxes"));
  theme::setRole(totalsTitle, "heading");
  grid->addWidget(totalsTitle, 0, 0, 1, 3);
  subtotalLabel_ = new QLabel;
  subtotalLabel_->setObjectName(QStringLiteral("addItem:subtotal"));
  grid->addWidget(new QLabel(QStringLiteral("Subtotal (Rate x Qty)")), 1, 0);
  grid->addWidget(subtotalLabel_, 1, 2, Qt::AlignRight);
  taxRateBox_ = new QComboBox;
  taxRateBox_->setObjectName(QStringLiteral("addItem:taxRate"));
  // The number is stored as data beside its caption, so showTaxRate can find a rate by value and
  // the handler can read it back without parsing text.
  for (double r : gstRates()) taxRateBox_->addItem(QStringLiteral("GST@") + shortestDecimal(r) + '%', r);
  taxLabel_ = new QLabel;
  taxLabel_->setObjectName(QStringLiteral("addItem:tax"));
  grid->addWidget(new QLabel(QStringLiteral("Tax %")), 2, 0);
  grid->addWidget(taxRateBox_, 2, 1);
  grid->addWidget(taxLabel_, 2, 2, Qt::AlignRight);
  totalLabel_ = new QLabel;
  totalLabel_->setObjectName(QStringLiteral("addItem:total"));
  theme::setRole(totalLabel_, "heading");
  auto* totalCaption = new QLabel(QStringLiteral("Total Amount"));
  totalCaption->setStyleSheet(QStringLiteral("font-weight: 700;"));
  grid->addWidget(totalCaption, 3, 0);
  grid->addWidget(totalLabel_, 3, 2, Qt::AlignRight);
  auto* dashed = new QFrame;
  dashed->setFixedHeight(1);
  dashed->setStyleSheet(QStringLiteral("border-top: 1px dashed %1;").arg(theme::kMutedText.name()));
  grid->addWidget(dashed, 4, 0, 1, 3);
  grid->setColumnStretch(0, 1);
  body->addWidget(totals);
  body->addStretch(1);

  // Opening: the inputs, else the item's values, else the defaults.
  name_->setText(in.name ? *in.name : (selected_ ? selected_->name : QString()));
  // Without a given quantity the line opens with 1, so the rate alone already gives a total.
  quantity_->setText(billing::lineQuantityText(in.quantity.value_or(1)));
  if (in.description)
    description_->setPlainText(*in.description);
  else if (selected_ && selected_->description)
    description_->setPlainText(*selected_->description);
  serial_->setText(in.serialText.value_or(QString()));
  // A discount of zero or less is left blank, so the placeholder shows instead of 0.0.
  if (percent_ && in.discountPercent && *in.discountPercent > 0) percent_->setText(fixedDecimals(*in.discountPercent, 1));
  if (amount_ && in.discountAmount && *in.discountAmount > 0) amount_->setText(fixedDecimals(*in.discountAmount, 2));
  if (in.unit && !in.unit->isEmpty())
    unit_ = *in.unit;
  else if (selected_ && !selected_->unit.isEmpty())
    unit_ = selected_->unit;
  // The tax mode and tax rate are settled before the rate, because turning an item's price into
  // the rate of the bill needs both.
  priceIncludesTax_ = in.priceIncludesTax.value_or(true);
  taxRate_ = in.taxRate ? *in.taxRate : (selected_ ? selected_->taxRate : 18);
  // A rate passed in is shown as it is, since it belongs to the line already. Only the price of a
  // saved item is converted to the chosen tax mode.
  if (in.rate)
    rate_->setText(fixedDecimals(*in.rate, 2));
  else if (selected_)
    rate_->setText(fixedDecimals(billing::itemRateInBillMode(priceOf(*selected_), taxRate_, priceIncludesTax_), 2));
  showUnit();
  taxMode_->setCurrentIndex(priceIncludesTax_ ? 0 : 1);
  showTaxRate();

  // textEdited reports typing only, so filling the name from a chosen item or a scan does not
  // reopen the panel by itself.
  connect(name_, &QLineEdit::textEdited, this, [this] { setSuggestionsShown(true); });
  name_->installEventFilter(this);
  // Quantity and rate use textChanged, so values set by code, as in selectProduct, update the
  // totals too.
  connect(quantity_, &QLineEdit::textChanged, this, [this] { recalculate(); });
  connect(rate_, &QLineEdit::textChanged, this, [this] { recalculate(); });
  // These must stay on textEdited: each handler writes into the other's field, and with
  // textChanged the two would keep answering each other.
  if (percent_) connect(percent_, &QLineEdit::textEdited, this, &AddItemPage::percentTyped);
  if (amount_) connect(amount_, &QLineEdit::textEdited, this, &AddItemPage::amountTyped);
  // activated fires when the user chooses an entry and not on setCurrentIndex, so showing a value
  // does not overwrite unit_. The tax boxes rely on the same thing.
  connect(unitBox_, &QComboBox::activated, this, [this] { unit_ = unitBox_->currentText(); });
  connect(taxMode_, &QComboBox::activated, this, [this] {
    priceIncludesTax_ = taxMode_->currentData().toBool();
    recalculate();
  });
  connect(taxRateBox_, &QComboBox::activated, this, [this] {
    taxRate_ = taxRateBox_->currentData().toDouble();
    recalculate();
  });
  // An item saved in the item editor shows up in the search without a reload.
  connect(&state_, &AppProvider::changed, this, [this] {
    // Rebuilds the stored positions, which would otherwise point into the old list.
    // showSuggestions_ is left alone, so a closed panel stays closed.
    if (state_.lastChange().touches(StateChange::items | StateChange::companies)) refreshSuggestions();
  });
  // Also fills the search rows for the first time; recalculate then shows the totals of the
  // opening values.
  setSuggestionsShown(false);
  recalculate();
}

// Opens the panel when the name field gains the focus and closes it when the focus leaves. The
// event is passed on, so the field still does its own focus handling.
bool AddItemPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    setSuggestionsShown(event->type() == QEvent::FocusIn);
  return QWidget::eventFilter(watched, event);
}

// Empty or unreadable text counts as one piece here, so a discount can be worked out from the rate
// alone. An unreadable rate counts as 0, which leaves nothing to take a discount from.
double AddItemPage::quantity() const { return readTypedNumber(quantity_->text()).value_or(1.0); }

double AddItemPage::rate() const { return readTypedNumber(rate_->text()).value_or(0.0); }

// unit_ is the value that is kept and the box only shows it, so other code should read unit_ and
// not the box.
void AddItemPage::showUnit() {
  const int at = unitBox_->findText(unit_);
  unitBox_->setCurrentIndex(at < 0 ? 0 : at);
}

// An added entry stays in the box, so showing the same rate again finds it and adds no second one.
// Without keepsOwnRate the index stays -1 and the box shows no choice.
void AddItemPage::showTaxRate() {
  int at = taxRateBox_->findData(taxRate_);
  // A rate outside the choices stays and counts: shown as an entry of its own, or as none.
  if (at < 0 && side_.keepsOwnRate) {
    taxRateBox_->addItem(QStringLiteral("GST@") + shortestDecimal(taxRate_) + '%', taxRate_);
    at = taxRateBox_->count() - 1;
  }
  taxRateBox_->setCurrentIndex(at);
}

double AddItemPage::priceOf(const Item& item) const { return side_.salePrices ? item.salePrice : item.purchasePrice; }

// Fills the amount from the typed percent: 2 pieces at 500 with 10% give 1000 × 10 / 100 = 100.00.
// With no base, or a negative percent, the amount is cleared, so no old value stays beside the new
// percent.
void AddItemPage::percentTyped(const QString& text) {
  const double base = quantity() * rate();
  const double percent = readTypedNumber(text).value_or(0.0);
  QString amount;
  if (base > 0 && percent >= 0) {
    const double value = base * percent / 100;
    // A result that rounds to zero leaves the field blank instead of showing 0.00.
    if (roundTo2(value) > 0) amount = fixedDecimals(value, 2);
  }
  amount_->setText(amount);
  recalculate();
}

// The reverse of percentTyped, with one decimal place: an amount of 125 on a base of 1000 gives
// 12.5. The typed amount itself is not rewritten.
void AddItemPage::amountTyped(const QString& text) {
  const double base = quantity() * rate();
  const double amount = readTypedNumber(text).value_or(0.0);
  QString percent;
  if (base > 0 && amount >= 0) {
    const double value = amount / base * 100;
    if (roundTo1(value) > 0) percent = fixedDecimals(value, 1);
  }
  percent_->setText(percent);
  recalculate();
}

// Call it after a change to a field, the tax mode or the tax rate; line_ and the three labels are
// current only from then on. The number fields are passed as text, so line_ does its own reading
// of them, and missing discount fields go in as empty text.
void AddItemPage::recalculate() {
  // The bill row's own arithmetic on the page's values.
  line_.qty = quantity_->text();
  line_.rate = rate_->text();
  line_.discountPercent = percent_ ? percent_->text() : QString();
  line_.discountAmount = amount_ ? amount_->text() : QString();
  line_.priceIncludesTax = priceIncludesTax_;
  line_.taxRate = taxRate_;
  line_.recalculate();
  subtotalLabel_->setText(formatRupees(line_.taxableValue()));
  taxLabel_->setText(formatRupees(line_.taxAmount));
  totalLabel_->setText(formatRupees(line_.total));
}

// Asks whether the panel itself was hidden, not whether it is on screen, so the answer also holds
// before the page is shown.
bool AddItemPage::suggestionsShown() const { return !suggestionPanel_->isHidden(); }

void AddItemPage::setSuggestionsShown(bool on) {
  showSuggestions_ = on;
  refreshSuggestions();
}

// Walks the items in their stored order and stops at kMaxSuggestions, so a long list is not read
// further than needed. Positions are stored instead of pointers, since a change to the provider's
// vector can move the items.
void AddItemPage::refreshSuggestions() {
  const QString query = name_->text().trimmed().toLower();
  suggestions_.clear();
  QStringList lines;
  const std::vector<Item>& items = state_.items();
  for (std::size_t i = 0; i < items.size() && suggestions_.size() < kMaxSuggestions; ++i) {
    const Item& item = items[i];
    if (!BarcodeHelper::matchesQuery(item, query)) continue;
    suggestions_.push_back(static_cast<int>(i));
    lines << item.name + QStringLiteral("\nIn Stock: ") + shortestDecimal(item.stockQuantity) + ' ' + item.unit +
                 QStringLiteral("  •  Price: ") + formatRupees(priceOf(item));
  }
  suggestionModel_->setStringList(lines);
  // A wish to show the panel is not enough: the name must hold some text or have the focus, so it
  // does not stand open under an empty, unused field.
  const bool shown = showSuggestions_ && (!name_->text().trimmed().isEmpty() || name_->hasFocus());
  suggestionPanel_->setVisible(shown);
  // The list and the no-match line take turns; one of them shows whenever the panel does.
  suggestionList_->setVisible(!suggestions_.empty());
  noMatch_->setVisible(suggestions_.empty());
  noMatch_->setText(QStringLiteral("No matching items for \"") + name_->text().trimmed() + '"');
}

// Takes over the item's name, description, rate, unit and tax rate, and leaves quantity, serial
// number, discounts and tax mode as the user set them.
void AddItemPage::selectProduct(const Item& item) {
  selected_ = item;
  name_->setText(item.name);
  description_->setPlainText(item.description ? item.description->trimmed() : QString());
  // The price is converted with the item's own tax rate, because taxRate_ still holds the earlier
  // one at this point.
  rate_->setText(fixedDecimals(billing::itemRateInBillMode(priceOf(item), item.taxRate, priceIncludesTax_), 2));
  // An item without a unit leaves the current one in place.
  if (!item.unit.isEmpty()) unit_ = item.unit;
  showUnit();
  taxRate_ = item.taxRate;
  showTaxRate();
  name_->clearFocus();
  // Needed besides clearFocus, which sends no focus event when the field did not have the focus,
  // as can happen after a scan.
  setSuggestionsShown(false);
  // Setting the rate may already have recalculated, but with the earlier tax rate; this call
  // brings the totals in line with the new one.
  recalculate();
}

// Works in two ways. Without scanFindsItem the code becomes the search text and the user picks a
// row; with it a matching item is selected at once, and the code becomes search text only when
// nothing matches.
void AddItemPage::scanItemCode() {
  if (!side_.scanFindsItem) {
    const std::optional<QString> code = BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Barcode"));
    if (!code) return;
    name_->setText(*code);
    name_->setFocus();
    setSuggestionsShown(true);
    return;
  }
  std::optional<QString> answer;
  try {
    // A scan that throws is logged and leaves the page unchanged, so the user can go on by typing.
    answer = barcodeScanner().scan(this, QStringLiteral("Scan Barcode"));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Barcode scan failed: "), e);
    return;
  }
  // The answer "-1" counts as no scan. It is tested again after trimming, so one with spaces
  // around it does not end up as an item name.
  if (!answer || *answer == QLatin1String("-1")) return;
  const QString code = answer->trimmed();
  if (code.isEmpty() || code == QLatin1String("-1")) return;
  if (const Item* item = BarcodeHelper::findMatchingItem(state_.items(), code)) {
    // Hands over a copy, so what selectProduct reads does not depend on the provider's list
    // staying unchanged meanwhile.
    selectProduct(Item(*item));
    return;
  }
  name_->setText(code);
  name_->setFocus();
  setSuggestionsShown(true);
}

// Checks the name first, then the number fields, and stops at the first problem with a message and
// the page still open. isNew is only passed on, to tell handOver which of the two save buttons was
// used.
void AddItemPage::saveAndReturn(bool isNew) {
  if (done_) return;
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) {
    showMessageBar(this, QStringLiteral("Please enter an item name"), MessageKind::Error, 4000);
    return;
  }
  // The getters turn unreadable text into 0 or 1, so a mistyped number has to be stopped here or
  // it would be saved as that fallback.
  const QString bad = markedFieldMessage({{QStringLiteral("Quantity"), quantity_},
                                          {QStringLiteral("Rate (Price/Unit)"), rate_},
                                          {QStringLiteral("Discount %"), percent_},
                                          {QStringLiteral("Discount"), amount_}});
  if (!bad.isEmpty()) {
    showMessageBar(this, bad, MessageKind::Error, 4000);
    return;
  }
  // Brings line_ up to date with the fields before it is handed over.
  recalculate();
  // Set only after the checks have passed, so a refused save can be tried again, and before
  // handOver, so a further click on save or back finds the page finished.
  done_ = true;
  handOver(isNew);
}

// Trimmed in the same way as the check in saveAndReturn, so a name that passed it is not empty
// here.
QString AddItemPage::itemName() const { return name_->text().trimmed(); }

QString AddItemPage::descriptionText() const { return description_->toPlainText().trimmed(); }

QString AddItemPage::serialText() const { return serial_->text().trimmed(); }

// Gives 0 on a page without discount fields, so callers need not ask whether those were built;
// discountAmount does the same.
double AddItemPage::discountPercent() const { return addItemTyped(percent_); }

double AddItemPage::discountAmount() const { return addItemTyped(amount_); }

}  // namespace zelk

#include "moc_add_item_page.cpp"
