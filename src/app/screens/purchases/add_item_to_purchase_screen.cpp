#include "screens/purchases/add_item_to_purchase_screen.h"

#include "core/billing/item_rate.h"
#include "core/billing/standard_choices.h"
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
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {

namespace {

constexpr int kMaxSuggestions = 8;

QString quantityFieldText(double qty) { return fixedDecimals(qty, qty == std::trunc(qty) ? 0 : 2); }

QLabel* fieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  theme::setRole(label, "caption");
  return label;
}

}  // namespace

AddItemInputs AddItemInputs::fromRow(const billing::BillRowData& row) {
  AddItemInputs in;
  in.item = row.item;
  in.name = row.name;
  if (auto q = readTypedNumber(row.qty)) in.quantity = *q;
  if (auto r = readTypedNumber(row.rate)) in.rate = *r;
  in.unit = row.unit;
  in.priceIncludesTax = row.priceIncludesTax;
  in.taxRate = row.taxRate;
  in.description = row.description;
  in.serialText = row.serial;
  return in;
}

const QStringList& AddItemToPurchaseScreen::unitChoices() { return billing::addItemUnits(); }

const QList<double>& AddItemToPurchaseScreen::taxRateChoices() { return billing::gstRates(); }

AddItemToPurchaseScreen::AddItemToPurchaseScreen(AppProvider& state, const AddItemInputs& in, QWidget* parent)
    : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("addItemToPurchase"));
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new AddItemPageFrame(QStringLiteral("Add Items to Purchase"));
  outer->addWidget(frame_);
  connect(frame_, &AddItemPageFrame::backRequested, this, [this] {
    if (done_) return;
    done_ = true;
    emit finished(std::nullopt);
  });
  connect(frame_, &AddItemPageFrame::saveAndNewRequested, this, [this] { saveAndReturn(true); });
  connect(frame_, &AddItemPageFrame::saveRequested, this, [this] { saveAndReturn(false); });

  selected_ = in.item;
  auto* body = new QVBoxLayout(frame_->body());
  body->setContentsMargins(16, 16, 16, 16);
  body->setSpacing(10);

  // Name with its scan button and the suggestions panel.
  body->addWidget(fieldLabel(QStringLiteral("Item Name")));
  auto* nameRow = new QHBoxLayout;
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("addItem:name"));
  name_->setPlaceholderText(QStringLiteral("Item Name"));
  nameRow->addWidget(name_, 1);
  if (state_.getBoolSetting(QString::fromLatin1(item_settings::kBarcodeScanning.key),
                            item_settings::kBarcodeScanning.defaultValue)) {
    auto* scan = symbolButton(Symbol::search, QStringLiteral("Scan Barcode"), QStringLiteral("addItem:scanName"));
    connect(scan, &QToolButton::clicked, this, [this] {
      const std::optional<QString> code = BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Barcode"));
      if (!code) return;
      name_->setText(*code);
      name_->setFocus();
      showSuggestions(true);
    });
    nameRow->addWidget(scan);
  }
  body->addLayout(nameRow);

  suggestionPanel_ = new QWidget;
  auto* panel = new QVBoxLayout(suggestionPanel_);
  panel->setContentsMargins(0, 0, 0, 0);
  auto* panelHead = new QHBoxLayout;
  auto* heading = new QLabel(QStringLiteral("Showing Saved Items"));
  theme::setRole(heading, "muted");
  auto* addNew = new QPushButton(QStringLiteral("Add New Item"));
  addNew->setObjectName(QStringLiteral("addItem:addNewItem"));
  theme::setRole(addNew, "chip");
  connect(addNew, &QPushButton::clicked, this, [this] {
    showSuggestions(false);
    showAddItemDialog(this, state_);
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
  connect(suggestionList_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.row() < static_cast<int>(suggestions_.size()))
      selectProduct(state_.items()[suggestions_[index.row()]]);
  });
  panel->addWidget(suggestionList_);
  noMatch_ = new QLabel;
  noMatch_->setObjectName(QStringLiteral("addItem:noMatch"));
  theme::setRole(noMatch_, "muted");
  panel->addWidget(noMatch_);
  body->addWidget(suggestionPanel_);

  auto* grid = new QHBoxLayout;
  auto* qtyColumn = new QVBoxLayout;
  qtyColumn->addWidget(fieldLabel(QStringLiteral("Quantity")));
  quantity_ = new QLineEdit;
  quantity_->setObjectName(QStringLiteral("addItem:quantity"));
  watchNumberField(quantity_);
  qtyColumn->addWidget(quantity_);
  auto* unitColumn = new QVBoxLayout;
  unitColumn->addWidget(fieldLabel(QStringLiteral("Unit")));
  unitBox_ = new QComboBox;
  unitBox_->setObjectName(QStringLiteral("addItem:unit"));
  unitBox_->addItems(unitChoices());
  unitColumn->addWidget(unitBox_);
  grid->addLayout(qtyColumn, 1);
  grid->addLayout(unitColumn, 1);
  body->addLayout(grid);

  auto* rateRow = new QHBoxLayout;
  auto* rateColumn = new QVBoxLayout;
  rateColumn->addWidget(fieldLabel(QStringLiteral("Rate (Price/Unit)")));
  rate_ = new QLineEdit;
  rate_->setObjectName(QStringLiteral("addItem:rate"));
  watchNumberField(rate_);
  rateColumn->addWidget(rate_);
  auto* modeColumn = new QVBoxLayout;
  modeColumn->addWidget(fieldLabel(QStringLiteral("Tax")));
  taxMode_ = new QComboBox;
  taxMode_->setObjectName(QStringLiteral("addItem:taxMode"));
  taxMode_->addItem(QStringLiteral("With Tax"), true);
  taxMode_->addItem(QStringLiteral("Without Tax"), false);
  modeColumn->addWidget(taxMode_);
  rateRow->addLayout(rateColumn, 1);
  rateRow->addLayout(modeColumn, 1);
  body->addLayout(rateRow);

  body->addWidget(fieldLabel(QStringLiteral("Serial No. / IMEI")));
  auto* serialRow = new QHBoxLayout;
  serial_ = new QLineEdit;
  serial_->setObjectName(QStringLiteral("addItem:serial"));
  serial_->setPlaceholderText(QStringLiteral("Scan or Enter SN..."));
  auto* scanSerial =
      symbolButton(Symbol::search, QStringLiteral("Scan Serial Number"), QStringLiteral("addItem:scanSerial"));
  connect(scanSerial, &QToolButton::clicked, this, [this] {
    const std::optional<QString> code = BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Serial Number"));
    if (!code || code->isEmpty()) return;
    const QString current = serial_->text().trimmed();
    serial_->setText(current.isEmpty() ? *code : current + QStringLiteral(", ") + *code);
  });
  serialRow->addWidget(serial_, 1);
  serialRow->addWidget(scanSerial);
  body->addLayout(serialRow);

  body->addWidget(fieldLabel(QStringLiteral("Description")));
  description_ = new QTextEdit;
  description_->setObjectName(QStringLiteral("addItem:description"));
  description_->setPlaceholderText(QStringLiteral("Enter item description..."));
  description_->setFixedHeight(56);
  body->addWidget(description_);

  auto* totals = new QFrame;
  theme::setRole(totals, "card");
  auto* totalsLayout = new QFormLayout(totals);
  auto* totalsTitle = new QLabel(QStringLiteral("Totals & Taxes"));
  theme::setRole(totalsTitle, "heading");
  totalsLayout->addRow(totalsTitle);
  subtotalLabel_ = new QLabel;
  subtotalLabel_->setObjectName(QStringLiteral("addItem:subtotal"));
  totalsLayout->addRow(QStringLiteral("Subtotal (Rate x Qty)"), subtotalLabel_);
  auto* taxRow = new QHBoxLayout;
  taxRateBox_ = new QComboBox;
  taxRateBox_->setObjectName(QStringLiteral("addItem:taxRate"));
  for (double rate : taxRateChoices()) taxRateBox_->addItem(QStringLiteral("GST@") + shortestDecimal(rate) + '%', rate);
  taxLabel_ = new QLabel;
  taxLabel_->setObjectName(QStringLiteral("addItem:tax"));
  taxRow->addWidget(taxRateBox_, 1);
  taxRow->addWidget(taxLabel_);
  totalsLayout->addRow(QStringLiteral("Tax %"), taxRow);
  totalLabel_ = new QLabel;
  totalLabel_->setObjectName(QStringLiteral("addItem:total"));
  theme::setRole(totalLabel_, "heading");
  totalsLayout->addRow(QStringLiteral("Total Amount"), totalLabel_);
  body->addWidget(totals);
  body->addStretch(1);

  // Initial values: the inputs, else the item's, else the defaults.
  name_->setText(in.name && !in.name->isEmpty() ? *in.name : (selected_ ? selected_->name : QString()));
  quantity_->setText(quantityFieldText(in.quantity.value_or(1)));
  if (in.description && !in.description->isEmpty())
    description_->setPlainText(*in.description);
  else if (selected_ && selected_->description)
    description_->setPlainText(*selected_->description);
  serial_->setText(in.serialText.value_or(QString()));
  if (in.unit && !in.unit->isEmpty())
    unit_ = *in.unit;
  else if (selected_ && !selected_->unit.isEmpty())
    unit_ = selected_->unit;
  priceIncludesTax_ = in.priceIncludesTax.value_or(true);
  taxRate_ = in.taxRate ? *in.taxRate : (selected_ ? selected_->taxRate : 18);
  if (in.rate)
    rate_->setText(fixedDecimals(*in.rate, 2));
  else if (selected_)
    rate_->setText(fixedDecimals(billing::itemRateInBillMode(selected_->purchasePrice, taxRate_, priceIncludesTax_), 2));

  const int unitAt = unitBox_->findText(unit_);
  unitBox_->setCurrentIndex(unitAt < 0 ? 0 : unitAt);
  taxMode_->setCurrentIndex(priceIncludesTax_ ? 0 : 1);
  const int rateAt = taxRateBox_->findData(taxRate_);
  if (rateAt >= 0) {
    taxRateBox_->setCurrentIndex(rateAt);
  } else {
    // A rate outside the choices is shown as its own entry and kept.
    taxRateBox_->addItem(QStringLiteral("GST@") + shortestDecimal(taxRate_) + '%', taxRate_);
    taxRateBox_->setCurrentIndex(taxRateBox_->count() - 1);
  }

  connect(name_, &QLineEdit::textEdited, this, [this] { showSuggestions(true); });
  name_->installEventFilter(this);
  connect(quantity_, &QLineEdit::textChanged, this, [this] { recalculate(); });
  connect(rate_, &QLineEdit::textChanged, this, [this] { recalculate(); });
  connect(unitBox_, &QComboBox::activated, this, [this] { unit_ = unitBox_->currentText(); });
  connect(taxMode_, &QComboBox::activated, this, [this] {
    priceIncludesTax_ = taxMode_->currentData().toBool();
    recalculate();
  });
  connect(taxRateBox_, &QComboBox::activated, this, [this] {
    taxRate_ = taxRateBox_->currentData().toDouble();
    recalculate();
  });
  connect(&state_, &AppProvider::changed, this, [this] { refreshSuggestions(); });
  showSuggestions(false);
  recalculate();
}

bool AddItemToPurchaseScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    showSuggestions(event->type() == QEvent::FocusIn);
  return QWidget::eventFilter(watched, event);
}

double AddItemToPurchaseScreen::quantity() const { return readTypedNumber(quantity_->text()).value_or(1.0); }

double AddItemToPurchaseScreen::rate() const { return readTypedNumber(rate_->text()).value_or(0.0); }

void AddItemToPurchaseScreen::recalculate() {
  figures_ = purchase::addItemFigures(quantity(), rate(), priceIncludesTax_, taxRate_);
  subtotalLabel_->setText(QStringLiteral("₹ ") + fixedDecimals(figures_.subtotal, 2));
  taxLabel_->setText(QStringLiteral("₹ ") + fixedDecimals(figures_.tax, 2));
  totalLabel_->setText(QStringLiteral("₹ ") + fixedDecimals(figures_.total, 2));
}

void AddItemToPurchaseScreen::showSuggestions(bool on) {
  showSuggestions_ = on;
  refreshSuggestions();
}

void AddItemToPurchaseScreen::refreshSuggestions() {
  const QString query = name_->text().trimmed().toLower();
  suggestions_.clear();
  QStringList lines;
  const std::vector<Item>& items = state_.items();
  for (std::size_t i = 0; i < items.size() && suggestions_.size() < kMaxSuggestions; ++i) {
    const Item& item = items[i];
    if (!query.isEmpty() && !item.name.toLower().contains(query) &&
        !(item.itemCode && item.itemCode->toLower().contains(query)))
      continue;
    suggestions_.push_back(static_cast<int>(i));
    lines << item.name + QStringLiteral("\nIn Stock: ") + shortestDecimal(item.stockQuantity) + ' ' + item.unit +
                 QStringLiteral("  •  Price: ₹ ") + fixedDecimals(item.purchasePrice, 2);
  }
  suggestionModel_->setStringList(lines);
  const bool shown = showSuggestions_ && (!name_->text().isEmpty() || name_->hasFocus());
  suggestionPanel_->setVisible(shown);
  suggestionList_->setVisible(!suggestions_.empty());
  noMatch_->setVisible(suggestions_.empty());
  noMatch_->setText(QStringLiteral("No matching items for \"") + name_->text() + '"');
}

void AddItemToPurchaseScreen::selectProduct(const Item& item) {
  selected_ = item;
  name_->setText(item.name);
  description_->setPlainText(item.description ? item.description->trimmed() : QString());
  rate_->setText(fixedDecimals(billing::itemRateInBillMode(item.purchasePrice, item.taxRate, priceIncludesTax_), 2));
  if (!item.unit.isEmpty()) unit_ = item.unit;
  const int unitAt = unitBox_->findText(unit_);
  unitBox_->setCurrentIndex(unitAt < 0 ? 0 : unitAt);
  taxRate_ = item.taxRate;
  int rateAt = taxRateBox_->findData(taxRate_);
  if (rateAt < 0) {
    taxRateBox_->addItem(QStringLiteral("GST@") + shortestDecimal(taxRate_) + '%', taxRate_);
    rateAt = taxRateBox_->count() - 1;
  }
  taxRateBox_->setCurrentIndex(rateAt);
  showSuggestions(false);
  name_->clearFocus();
  recalculate();
}

void AddItemToPurchaseScreen::saveAndReturn(bool isNew) {
  if (done_) return;
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) {
    showMessageBar(this, QStringLiteral("Please enter an item name"), MessageKind::Error, 4000);
    return;
  }
  const QString bad =
      markedFieldMessage({{QStringLiteral("Quantity"), quantity_}, {QStringLiteral("Rate (Price/Unit)"), rate_}});
  if (!bad.isEmpty()) {
    showMessageBar(this, bad, MessageKind::Error, 4000);
    return;
  }
  purchase::AddItemResult result;
  result.item = selected_;
  result.name = name;
  result.qty = quantity();
  result.unit = unit_;
  result.rate = rate();
  result.isPriceWithTax = priceIncludesTax_;
  result.taxRate = taxRate_;
  result.taxAmount = figures_.tax;
  result.totalAmount = figures_.total;
  result.description = description_->toPlainText().trimmed();
  result.serialNumbers = serial_->text().trimmed();
  result.isNew = isNew;
  done_ = true;
  emit finished(result);
}

}  // namespace zelk

#include "moc_add_item_to_purchase_screen.cpp"
