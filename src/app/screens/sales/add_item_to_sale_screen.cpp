#include "screens/sales/add_item_to_sale_screen.h"

#include "core/billing/item_rate.h"
#include "core/billing/standard_choices.h"
#include "core/utils/debug_log.h"
#include "platform/barcode_scanner.h"
#include "providers/app_provider.h"
#include "screens/items/add_item_dialog.h"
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

QLabel* fieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  theme::setRole(label, "caption");
  return label;
}

QLineEdit* numberField(const char* name) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromLatin1(name));
  field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  watchNumberField(field);
  return field;
}

// A field with its label above it, for the two-column rows.
QVBoxLayout* labelled(const QString& label, QWidget* field) {
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  column->addWidget(fieldLabel(label));
  column->addWidget(field);
  return column;
}

QString rupees(double amount) { return QStringLiteral("₹ ") + fixedDecimals(amount, 2); }

double typed(const QLineEdit* field) { return field ? readTypedNumber(field->text()).value_or(0.0) : 0.0; }

}  // namespace

const QStringList& AddItemToSaleScreen::units() { return billing::addItemUnits(); }

const QList<double>& AddItemToSaleScreen::gstRates() { return billing::gstRates(); }

AddItemToSaleScreen::AddItemToSaleScreen(AppProvider& app, const AddItemToSaleInputs& in, QWidget* parent)
    : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("addItemToSale"));
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new AddItemPageFrame(QStringLiteral("Add Items to Sale"));
  outer->addWidget(frame_);
  connect(frame_, &AddItemPageFrame::backRequested, this, [this] {
    if (done_) return;
    done_ = true;
    emit finished(std::nullopt);
  });
  connect(frame_, &AddItemPageFrame::saveAndNewRequested, this, [this] { saveAndReturn(true); });
  connect(frame_, &AddItemPageFrame::saveRequested, this, [this] { saveAndReturn(false); });

  selected_ = in.initialItem;
  auto* body = new QVBoxLayout(frame_->body());
  body->setContentsMargins(16, 16, 16, 16);
  body->setSpacing(10);

  // The name, its scanner button and the saved items under it.
  body->addWidget(fieldLabel(QStringLiteral("Item Name")));
  auto* nameRow = new QHBoxLayout;
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("addItem:name"));
  name_->setPlaceholderText(QStringLiteral("Item Name"));
  nameRow->addWidget(name_, 1);
  if (app_.getBoolSetting(QString::fromLatin1(item_settings::kBarcodeScanning.key),
                          item_settings::kBarcodeScanning.defaultValue)) {
    auto* scan = symbolButton(Symbol::barcode, QStringLiteral("Scan Barcode"), QStringLiteral("addItem:scanName"));
    connect(scan, &QToolButton::clicked, this, &AddItemToSaleScreen::scanItemCode);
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
  connect(addNew, &QPushButton::clicked, this, [this] {
    setSuggestionsShown(false);
    if (!app_.canAccess(QStringLiteral("Items"), QStringLiteral("create"))) {
      showMessageBar(this, accessDeniedMessage(QStringLiteral("Add Item")), MessageKind::Error);
      return;
    }
    showAddItemDialog(this, app_);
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
  suggestionList_->setUniformItemSizes(true);
  suggestionList_->setFocusPolicy(Qt::NoFocus);
  connect(suggestionList_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.row() < static_cast<int>(suggestions_.size()) &&
        suggestions_[index.row()] < static_cast<int>(app_.items().size()))
      selectProduct(app_.items()[suggestions_[index.row()]]);
  });
  panel->addWidget(suggestionList_);
  noMatch_ = new QLabel;
  noMatch_->setObjectName(QStringLiteral("addItem:noMatch"));
  theme::setRole(noMatch_, "muted");
  panel->addWidget(noMatch_);
  body->addWidget(suggestionPanel_);

  auto* qtyRow = new QHBoxLayout;
  quantity_ = numberField("addItem:quantity");
  unitBox_ = new QComboBox;
  unitBox_->setObjectName(QStringLiteral("addItem:unit"));
  unitBox_->addItems(units());
  qtyRow->addLayout(labelled(QStringLiteral("Quantity"), quantity_), 1);
  qtyRow->addLayout(labelled(QStringLiteral("Unit"), unitBox_), 1);
  body->addLayout(qtyRow);

  auto* rateRow = new QHBoxLayout;
  rate_ = numberField("addItem:rate");
  taxMode_ = new QComboBox;
  taxMode_->setObjectName(QStringLiteral("addItem:taxMode"));
  taxMode_->addItem(QStringLiteral("With Tax"), true);
  taxMode_->addItem(QStringLiteral("Without Tax"), false);
  rateRow->addLayout(labelled(QStringLiteral("Rate (Price/Unit)"), rate_), 1);
  rateRow->addLayout(labelled(QStringLiteral("Tax"), taxMode_), 1);
  body->addLayout(rateRow);

  if (app_.getBoolSetting(QStringLiteral("item_wise_discount"), true)) {
    auto* discountRow = new QHBoxLayout;
    percent_ = numberField("addItem:discountPercent");
    percent_->setPlaceholderText(QStringLiteral("%"));
    amount_ = numberField("addItem:discountAmount");
    amount_->setPlaceholderText(QStringLiteral("₹ "));
    discountRow->addLayout(labelled(QStringLiteral("Discount %"), percent_), 1);
    discountRow->addLayout(labelled(QStringLiteral("Discount (₹)"), amount_), 1);
    body->addLayout(discountRow);
  }

  auto* serialRow = new QHBoxLayout;
  serial_ = new QLineEdit;
  serial_->setObjectName(QStringLiteral("addItem:serial"));
  serial_->setPlaceholderText(QStringLiteral("Scan or Enter SN..."));
  auto* scanSerial =
      symbolButton(Symbol::barcode, QStringLiteral("Scan Serial Number"), QStringLiteral("addItem:scanSerial"));
  connect(scanSerial, &QToolButton::clicked, this, [this] {
    const std::optional<QString> code = BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Serial Number"));
    if (!code) return;
    const QString current = serial_->text().trimmed();
    serial_->setText(current.isEmpty() ? *code : current + QStringLiteral(", ") + *code);
  });
  serialRow->addWidget(serial_, 1);
  serialRow->addWidget(scanSerial);
  body->addWidget(fieldLabel(QStringLiteral("Serial No. / IMEI")));
  body->addLayout(serialRow);

  body->addWidget(fieldLabel(QStringLiteral("Description")));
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
  name_->setText(in.initialName ? *in.initialName : (selected_ ? selected_->name : QString()));
  quantity_->setText(lineQuantityText(in.initialQty.value_or(1)));
  if (in.initialDescription)
    description_->setPlainText(*in.initialDescription);
  else if (selected_ && selected_->description)
    description_->setPlainText(*selected_->description);
  serial_->setText(in.initialSerialNumbers.value_or(QString()));
  if (percent_ && in.initialDiscountPercent && *in.initialDiscountPercent > 0)
    percent_->setText(fixedDecimals(*in.initialDiscountPercent, 1));
  if (amount_) {
    if (in.initialDiscountAmount && *in.initialDiscountAmount > 0)
      amount_->setText(fixedDecimals(*in.initialDiscountAmount, 2));
    else if (in.initialDiscount && *in.initialDiscount > 0)
      amount_->setText(fixedDecimals(*in.initialDiscount, 2));
  }
  if (in.initialUnit && !in.initialUnit->isEmpty())
    unit_ = *in.initialUnit;
  else if (selected_ && !selected_->unit.isEmpty())
    unit_ = selected_->unit;
  priceIncludesTax_ = in.initialPriceWithTax.value_or(true);
  taxRate_ = in.initialTaxRate ? *in.initialTaxRate : (selected_ ? selected_->taxRate : 18);
  if (in.initialRate)
    rate_->setText(fixedDecimals(*in.initialRate, 2));
  else if (selected_)
    rate_->setText(fixedDecimals(billing::itemRateInBillMode(selected_->salePrice, taxRate_, priceIncludesTax_), 2));
  showUnit();
  taxMode_->setCurrentIndex(priceIncludesTax_ ? 0 : 1);
  showTaxRate();

  connect(name_, &QLineEdit::textEdited, this, [this] { setSuggestionsShown(true); });
  name_->installEventFilter(this);
  connect(quantity_, &QLineEdit::textChanged, this, [this] { recalculate(); });
  connect(rate_, &QLineEdit::textChanged, this, [this] { recalculate(); });
  if (percent_) connect(percent_, &QLineEdit::textEdited, this, &AddItemToSaleScreen::percentTyped);
  if (amount_) connect(amount_, &QLineEdit::textEdited, this, &AddItemToSaleScreen::amountTyped);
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
  connect(&app_, &AppProvider::changed, this, [this] { refreshSuggestions(); });
  setSuggestionsShown(false);
  recalculate();
}

bool AddItemToSaleScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    setSuggestionsShown(event->type() == QEvent::FocusIn);
  return QWidget::eventFilter(watched, event);
}

double AddItemToSaleScreen::quantity() const { return readTypedNumber(quantity_->text()).value_or(1.0); }

double AddItemToSaleScreen::rate() const { return readTypedNumber(rate_->text()).value_or(0.0); }

void AddItemToSaleScreen::showUnit() {
  const int at = unitBox_->findText(unit_);
  unitBox_->setCurrentIndex(at < 0 ? 0 : at);
}

void AddItemToSaleScreen::showTaxRate() {
  // A rate outside the choices selects no entry; it stays and counts.
  taxRateBox_->setCurrentIndex(taxRateBox_->findData(taxRate_));
}

void AddItemToSaleScreen::percentTyped(const QString& text) {
  const double base = quantity() * rate();
  const double percent = readTypedNumber(text).value_or(0.0);
  QString amount;
  if (base > 0 && percent >= 0) {
    const double value = base * percent / 100;
    if (roundTo2(value) > 0) amount = fixedDecimals(value, 2);
  }
  amount_->setText(amount);
  recalculate();
}

void AddItemToSaleScreen::amountTyped(const QString& text) {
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

void AddItemToSaleScreen::recalculate() {
  // The bill row's own arithmetic on the page's values.
  line_.qty = quantity_->text();
  line_.rate = rate_->text();
  line_.discountPercent = percent_ ? percent_->text() : QString();
  line_.discountAmount = amount_ ? amount_->text() : QString();
  line_.priceIncludesTax = priceIncludesTax_;
  line_.taxRate = taxRate_;
  line_.recalculate();
  subtotalLabel_->setText(rupees(line_.taxableValue()));
  taxLabel_->setText(rupees(line_.taxAmount));
  totalLabel_->setText(rupees(line_.total));
}

bool AddItemToSaleScreen::suggestionsShown() const { return !suggestionPanel_->isHidden(); }

void AddItemToSaleScreen::setSuggestionsShown(bool on) {
  showSuggestions_ = on;
  refreshSuggestions();
}

void AddItemToSaleScreen::refreshSuggestions() {
  const QString query = name_->text().trimmed().toLower();
  suggestions_.clear();
  QStringList lines;
  const std::vector<Item>& items = app_.items();
  for (std::size_t i = 0; i < items.size() && suggestions_.size() < kMaxSuggestions; ++i) {
    const Item& item = items[i];
    if (!BarcodeHelper::matchesQuery(item, query)) continue;
    suggestions_.push_back(static_cast<int>(i));
    lines << item.name + QStringLiteral("\nIn Stock: ") + shortestDecimal(item.stockQuantity) + ' ' + item.unit +
                 QStringLiteral("  •  Price: ₹ ") + fixedDecimals(item.salePrice, 2);
  }
  suggestionModel_->setStringList(lines);
  const bool shown = showSuggestions_ && (!name_->text().trimmed().isEmpty() || name_->hasFocus());
  suggestionPanel_->setVisible(shown);
  suggestionList_->setVisible(!suggestions_.empty());
  noMatch_->setVisible(suggestions_.empty());
  noMatch_->setText(QStringLiteral("No matching items for \"") + name_->text().trimmed() + '"');
}

void AddItemToSaleScreen::selectProduct(const Item& item) {
  selected_ = item;
  name_->setText(item.name);
  description_->setPlainText(item.description ? item.description->trimmed() : QString());
  rate_->setText(fixedDecimals(billing::itemRateInBillMode(item.salePrice, item.taxRate, priceIncludesTax_), 2));
  if (!item.unit.isEmpty()) unit_ = item.unit;
  showUnit();
  taxRate_ = item.taxRate;
  showTaxRate();
  name_->clearFocus();
  setSuggestionsShown(false);
  recalculate();
}

void AddItemToSaleScreen::scanItemCode() {
  std::optional<QString> answer;
  try {
    answer = barcodeScanner().scan(this, QStringLiteral("Scan Barcode"));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Barcode scan failed: "), e);
    return;
  }
  if (!answer || *answer == QLatin1String("-1")) return;
  const QString code = answer->trimmed();
  if (code.isEmpty() || code == QLatin1String("-1")) return;
  if (const Item* item = BarcodeHelper::findMatchingItem(app_.items(), code)) {
    selectProduct(Item(*item));
    return;
  }
  name_->setText(code);
  name_->setFocus();
  setSuggestionsShown(true);
}

void AddItemToSaleScreen::saveAndReturn(bool isNew) {
  if (done_) return;
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) {
    showMessageBar(this, QStringLiteral("Please enter an item name"), MessageKind::Error, 4000);
    return;
  }
  const QString bad = markedFieldMessage({{QStringLiteral("Quantity"), quantity_},
                                          {QStringLiteral("Rate (Price/Unit)"), rate_},
                                          {QStringLiteral("Discount %"), percent_},
                                          {QStringLiteral("Discount"), amount_}});
  if (!bad.isEmpty()) {
    showMessageBar(this, bad, MessageKind::Error, 4000);
    return;
  }
  recalculate();
  AddItemToSaleResult result;
  result.repeat = isNew;
  SaleLineData& data = result.data;
  data.item = selected_;
  data.name = name;
  data.qty = quantity();
  data.unit = unit_;
  data.rate = rate();
  data.isPriceWithTax = priceIncludesTax_;
  data.taxRate = taxRate_;
  data.taxAmount = line_.taxAmount;
  data.discount = line_.discount;
  data.discountPercent = typed(percent_);
  data.discountAmount = typed(amount_);
  data.totalAmount = line_.total;
  data.description = description_->toPlainText().trimmed();
  data.serialNumbers = serial_->text().trimmed();
  data.isNew = isNew;
  done_ = true;
  emit finished(result);
}

}  // namespace zelk

#include "moc_add_item_to_sale_screen.cpp"
