/*
 * Builds the item page of the settings hub as three columns and keeps its texts in step with the
 * settings session. The constructor builds the columns, which fills the maps of label chips and
 * format buttons, then hands them to the section view and calls valueShown once to write the
 * texts. Format choices go straight to the session by key, while the chips and the description
 * link open a text dialog through editLabel. valueShown does not look at which key changed: it
 * rewrites the decimal places, the description switch's name, the chips and the format buttons on
 * each run.
 */
#include "screens/settings/item_settings_page.h"

#include "screens/settings/item_settings_screen.h"
#include "screens/settings/settings_page_parts.h"
#include "screens/settings/settings_session.h"
#include "screens/settings/switch_group_dialog.h"
#include "screens/settings/three_section_view.h"
#include "utils/item_settings_keys.h"
#include "widgets/checkbox_row.h"
#include "widgets/click_beside.h"
#include "widgets/elided_label.h"
#include "widgets/sub_feature_button.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {
namespace {

namespace is = item_settings;

QString keyOf(const is::BoolKey& flag) { return QString::fromLatin1(flag.key); }
QString keyOf(const is::TextKey& text) { return QString::fromLatin1(text.key); }

// The array is taken by reference so that its length N is deduced, which keeps the loop within its
// bounds; a plain pointer would not compile here.
template <std::size_t N>
QStringList optionList(const char* const (&options)[N]) {
  QStringList list;
  for (const char* option : options) list << QString::fromLatin1(option);
  return list;
}

// The title each label key's dialog and message name it by.
const QHash<QString, QString>& fieldTitles() {
  // Built on the first call and shared afterwards. A label key missing here gets no dialog,
  // because editLabel returns when it finds no title, so a new chip needs an entry too.
  static const QHash<QString, QString> titles{
      {keyOf(is::kDescriptionText), QStringLiteral("Item Description Title")},
      {keyOf(is::kMrpText), QStringLiteral("MRP Field Label")},
      {keyOf(is::kSerialNoText), QStringLiteral("Serial Number Label")},
      {keyOf(is::kBatchNoText), QStringLiteral("Batch Number Label")},
      {keyOf(is::kExpDateText), QStringLiteral("Expiry Date Label")},
      {keyOf(is::kMfgDateText), QStringLiteral("Manufacturing Date Label")},
      {keyOf(is::kModelNoText), QStringLiteral("Model Number Label")},
      {keyOf(is::kSizeText), QStringLiteral("Size Label")},
  };
  return titles;
}

QWidget* subHeading(const QString& text, bool info) {
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 8, 0, 2);
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("font-weight: 700; color: %1; font-size: 12px;").arg(theme::kMutedText.name()));
  row->addWidget(label);
  if (info) row->addWidget(infoMark());
  row->addStretch(1);
  return holder;
}

QPushButton* textLink(const QString& text, const QString& name) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; border: none; background: transparent; font-weight: 600; }")
          .arg(theme::kInfo.name()));
  return button;
}

}  // namespace

// The columns are built before sections_ is set, because valueShown takes that pointer as its sign
// that the controls it touches exist. The last call, with an empty key, writes the chips, format
// buttons and decimal places for the first time.
ItemSettingsPage::ItemSettingsPage(SettingsSession& session, QWidget* parent) : SettingsPage(session, parent) {
  setObjectName(QStringLiteral("settingsPage:ITEM"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* a = buildItemSettings();
  QWidget* b = buildAdditionalFields();
  QWidget* c = buildCustomFields();
  sections_ = new ThreeSectionView(a, b, c);
  layout->addWidget(sections_);
  layout->addStretch(1);
  valueShown(QString());
}

// Installs the layout on `row`, which must not have one yet. The label's stretch of 1 takes up the
// free width, so whatever the caller adds afterwards lands at the right edge.
QHBoxLayout* ItemSettingsPage::boxLine(QWidget* row, const QString& label, const QString& key) {
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 2, 0, 2);
  line->addWidget(keyBox(key));
  auto* text = new QLabel(label);
  text->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(theme::kText.name()));
  line->addWidget(text, 1);
  return line;
}

QWidget* ItemSettingsPage::boxOnlyRow(const QString& label, const QString& key) {
  auto* row = new QWidget;
  boxLine(row, label, key)->addWidget(infoMark());
  return row;
}

// Each switch is tied to its setting through the key alone. Only description_ and quantityPlaces_
// are kept as members here, since valueShown has to rewrite their texts later.
QWidget* ItemSettingsPage::buildItemSettings() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("item:settings"));
  QVBoxLayout* rows = settingsSectionColumn(column, QStringLiteral("Item Settings"), false, 4);
  rows->addWidget(switchRow(QStringLiteral("Enable Item"), keyOf(is::kEnableItem)));
  auto* sell = new QHBoxLayout;
  sell->setContentsMargins(24, 0, 0, 0);
  sell->addWidget(new QLabel(QStringLiteral("What do you sell?")));
  sell->addWidget(infoMark());
  sell->addWidget(choiceBox(keyOf(is::kWhatSell), optionList(is::kWhatSellOptions)));
  sell->addStretch(1);
  rows->addLayout(sell);
  rows->addWidget(switchRow(QStringLiteral("Barcode Scan"), keyOf(is::kBarcodeScanning)));
  rows->addWidget(switchRow(QStringLiteral("Direct Barcode Scan"), keyOf(is::kDirectBarcodeScan)));
  rows->addWidget(switchRow(QStringLiteral("Stock Maintenance"), keyOf(is::kStockMaintenance)));
  rows->addWidget(boxOnlyRow(QStringLiteral("Manufacturing"), keyOf(is::kManufacturing)));
  // std::pair turns each literal into a const char*, so all entries share one type, as a braced
  // list in a range-for needs. An entry whose flag had another key type would not compile.
  for (const auto& [label, flag] :
       {std::pair{"Show Low Stock Dialog", is::kShowLowStockDialog}, std::pair{"Items Unit", is::kUnits},
        std::pair{"Default Unit", is::kDefaultUnit}, std::pair{"Item Category", is::kCategory},
        std::pair{"Party Wise Item Rate", is::kPartyWiseRate}})
    rows->addWidget(switchRow(QString::fromLatin1(label), keyOf(flag)));
  auto* descriptionLine = new QHBoxLayout;
  description_ = switchRow(QStringLiteral("Description"), keyOf(is::kDescription));
  descriptionLine->addWidget(description_, 1);
  auto* change = textLink(QStringLiteral("Change Text"), QStringLiteral("descriptionTextLink"));
  const QString descriptionKey = keyOf(is::kDescriptionText);
  connect(change, &QPushButton::clicked, this, [this, descriptionKey] { editLabel(descriptionKey); });
  descriptionLine->addWidget(change);
  rows->addLayout(descriptionLine);
  for (const auto& [label, flag] :
       {std::pair{"Item wise Tax", is::kItemWiseTax}, std::pair{"Item wise Discount", is::kItemWiseDiscount},
        std::pair{"Update Sale Price from Transaction", is::kUpdateSalePriceFromTxn}})
    rows->addWidget(switchRow(QString::fromLatin1(label), keyOf(flag)));
  auto* quantity = new QHBoxLayout;
  auto* quantityLabels = new QVBoxLayout;
  quantityLabels->setSpacing(0);
  quantityLabels->addWidget(new QLabel(QStringLiteral("Quantity")));
  auto* places = new QLabel(QStringLiteral("(upto Decimal Places)"));
  places->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name()));
  quantityLabels->addWidget(places);
  quantity->setContentsMargins(24, 2, 0, 2);
  quantity->addLayout(quantityLabels);
  // Shown only: the catalogue's own item settings screen sets it.
  auto* decimals = new QLabel;
  quantityPlaces_ = decimals;
  decimals->setObjectName(QStringLiteral("quantityPlaces"));
  decimals->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: %2px; padding: 3px 8px;")
                              .arg(theme::kBorder.name())
                              .arg(theme::kRadiusSmall));
  quantity->addWidget(decimals);
  quantity->addStretch(1);
  rows->addLayout(quantity);
  rows->addWidget(switchRow(QStringLiteral("Wholesale Price"), keyOf(is::kWholesalePrice)));
  rows->addStretch(1);
  return column;
}

// A button showing the current label text, whose click opens the dialog for it. The label inside
// goes into chips_ under its key, and valueShown reads that key to refresh text and width. Two
// chips with one key would leave just the later one refreshed.
QWidget* ItemSettingsPage::labelChip(const QString& key) {
  ElidedLabel* text = nullptr;
  auto* chip = pencilField(&text, QMargins(6, 0, 4, 0), 2);
  chip->setObjectName(QStringLiteral("labelChip:") + key);
  chip->setFixedHeight(28);
  text->setStyleSheet(QStringLiteral("font-size: 11px;"));
  chips_.insert(key, text);
  connect(chip, &QPushButton::clicked, this, [this, key] { editLabel(key); });
  return chip;
}

// Three settings meet in one row: `key` for the box, `formatKey` for the date format and
// `labelKey` for the display name. The format button starts without text; valueShown writes the
// chosen format on it.
QWidget* ItemSettingsPage::dateRow(const QString& label, const QString& key, const QString& formatKey,
                                   const QStringList& formats, const QString& labelKey) {
  auto* row = new QWidget;
  QHBoxLayout* line = boxLine(row, label, key);
  auto* format = new QToolButton;
  format->setObjectName(QStringLiteral("format:") + formatKey);
  // InstantPopup opens the menu on a plain click, since the button has no action of its own. The
  // style hides Qt's own menu arrow because valueShown adds a ▾ to the text.
  format->setPopupMode(QToolButton::InstantPopup);
  format->setToolButtonStyle(Qt::ToolButtonTextOnly);
  format->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: %2px; padding: 2px 6px;"
                                       " font-size: 11px; } QToolButton::menu-indicator { image: none; width: 0; }")
                            .arg(theme::kBorder.name())
                            .arg(theme::kRadiusSmall));
  // setMenu does not take ownership, so the menu gets the button as its parent and goes with it.
  auto* menu = new QMenu(format);
  for (const QString& choice : formats) {
    QAction* action = menu->addAction(choice);
    action->setCheckable(true);
    // `choice` refers into the list being looped over, so the lambda keeps a copy. The handler
    // just saves; valueShown sets the check marks by comparing texts.
    connect(action, &QAction::triggered, this, [this, formatKey, choice] { session_.save(formatKey, choice); });
  }
  format->setMenu(menu);
  formatButtons_.insert(formatKey, format);
  line->addWidget(format);
  line->addWidget(labelChip(labelKey));
  return row;
}

QWidget* ItemSettingsPage::buildAdditionalFields() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("item:fields"));
  QVBoxLayout* rows = settingsSectionColumn(column, QStringLiteral("Additional Item Fields"), false, 4);
  // Pairs a switch with the chip that renames its field. The switch takes the free width, so the
  // chips line up at the right.
  const auto withChip = [this](const QString& label, const is::BoolKey& flag, const is::TextKey& text) {
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(switchRow(label, keyOf(flag)), 1);
    line->addWidget(labelChip(keyOf(text)));
    return holder;
  };
  rows->addWidget(subHeading(QStringLiteral("MRP/Price"), false));
  rows->addWidget(withChip(QStringLiteral("MRP"), is::kMrp, is::kMrpText));
  rows->addWidget(switchRow(QStringLiteral("Calculate Sale Price From MRP & Disc."), keyOf(is::kCalcSalePriceFromMrp)));
  rows->addWidget(switchRow(QStringLiteral("Use MRP for Batch Tracking"), keyOf(is::kUseMrpForBatch)));
  rows->addWidget(switchRow(QStringLiteral("Calculate Tax based on MRP"), keyOf(is::kTaxBasedOnMrp)));
  rows->addWidget(subHeading(QStringLiteral("Serial No. Tracking"), true));
  rows->addWidget(withChip(QStringLiteral("Serial No./ IMEI No. etc"), is::kSerialNo, is::kSerialNoText));
  rows->addWidget(subHeading(QStringLiteral("Batch Tracking"), true));
  rows->addWidget(withChip(QStringLiteral("Batch No."), is::kBatchNo, is::kBatchNoText));
  rows->addWidget(dateRow(QStringLiteral("Exp Date"), keyOf(is::kExpDate), keyOf(is::kExpFormat),
                          optionList(is::kExpFormatOptions), keyOf(is::kExpDateText)));
  rows->addWidget(dateRow(QStringLiteral("Mfg Date"), keyOf(is::kMfgDate), keyOf(is::kMfgFormat),
                          optionList(is::kMfgFormatOptions), keyOf(is::kMfgDateText)));
  rows->addWidget(withChip(QStringLiteral("Model No."), is::kModelNo, is::kModelNoText));
  rows->addWidget(withChip(QStringLiteral("Size"), is::kSize, is::kSizeText));
  rows->addStretch(1);
  return column;
}

// The column holds just the button; the four attribute switches live in the dialog that
// editCustomFields opens.
QWidget* ItemSettingsPage::buildCustomFields() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("item:custom"));
  QVBoxLayout* rows = settingsSectionColumn(column, QStringLiteral("Item Custom Fields"), true, 4);
  auto* add = new SubFeatureButton(QStringLiteral("Add Custom Fields >"));
  add->setObjectName(QStringLiteral("itemCustomFields"));
  connect(add, &QPushButton::clicked, this, &ItemSettingsPage::editCustomFields);
  rows->addWidget(add);
  rows->addStretch(1);
  return column;
}

// Refreshes everything whatever the key, so it can be called at any time. The early return covers
// calls made before the constructor has set sections_, when the members used below may still be
// null.
void ItemSettingsPage::valueShown(const QString&) {
  if (!sections_) return;
  const int places = itemDecimalPlaces(session_.text(keyOf(is::kDecimalPlaces)));
  // The example shows as many zeros as there are places, and at least one: 3 places give 0.000,
  // while 0 places still give 0.0.
  quantityPlaces_->setText(QStringLiteral("%1   <span style='color:%2'>e.g. 0.%3</span>")
                               .arg(places)
                               .arg(theme::kMutedText.name(), QString(std::max(places, 1), QLatin1Char('0'))));
  const QString title = session_.text(keyOf(is::kDescriptionText));
  // An emptied title falls back to the standard name, so the switch does not lose its label.
  description_->setLabel(title.isEmpty() ? QStringLiteral("Description") : title);
  for (auto it = chips_.cbegin(); it != chips_.cend(); ++it) {
    const QString label = session_.text(it.key());
    it.value()->setFullText(label);
    // As wide as the label and its pencil need, between 65 and 100.
    QWidget* chip = it.value()->parentWidget();
    // The 30 is added before the limits apply: a text 20 wide gives 50 and is raised to 65, one of
    // 50 gives 80, and one of 90 gives 120 and is cut to 100. The label's parent is taken to be
    // the chip, so the two must stay directly nested.
    chip->setFixedWidth(qBound(65, it.value()->fontMetrics().horizontalAdvance(label) + 30, 100));
  }
  for (auto it = formatButtons_.cbegin(); it != formatButtons_.cend(); ++it) {
    const QString shown = session_.text(it.key());
    // The arrow belongs to the button text alone, so the check marks are compared with `shown`,
    // the bare stored format. A stored format that is not in the menu is still displayed but
    // leaves no entry checked.
    it.value()->setText(shown + QStringLiteral(" ▾"));
    for (QAction* action : it.value()->menu()->actions()) action->setChecked(action->text() == shown);
  }
}

// Does nothing for a key that fieldTitles does not list. The title found serves the dialog's
// heading, its prompt and the message after saving, for example ✓ Size Label updated to "Fit".
void ItemSettingsPage::editLabel(const QString& key) {
  const QString title = fieldTitles().value(key);
  if (title.isEmpty()) return;
  editText(key, QStringLiteral("itemLabelDialog"), QStringLiteral("Edit ") + title,
           QStringLiteral("Enter custom display name for ") + title + QStringLiteral(":"), [title](const QString& text) {
             return QStringLiteral("✓ ") + title + QStringLiteral(" updated to \"") + text + "\"";
           });
}

void ItemSettingsPage::editCustomFields() {
  // Each switch names its setting by key, so another attribute takes one more pair in this list.
  SwitchGroupDialog::Contents contents{
      QStringLiteral("itemCustomFieldsDialog"),
      QStringLiteral("Item Custom Fields"),
      QStringLiteral("Add custom attributes for your items (e.g. Brand, Warranty, Color, Rack Location):"),
      {{QStringLiteral("Show Brand / Manufacturer"), keyOf(is::kCustomBrand)},
       {QStringLiteral("Show Warranty Period"), keyOf(is::kCustomWarranty)},
       {QStringLiteral("Show Color / Variant"), keyOf(is::kCustomColor)},
       {QStringLiteral("Show Rack / Shelf Number"), keyOf(is::kCustomRack)}},
      QStringLiteral("Save Fields"),
      QStringLiteral("✓ Item custom fields saved successfully!")};
  auto* dialog = new SwitchGroupDialog(this, session_, std::move(contents));
  // A new dialog is created on every call, so it has to delete itself when closed, or they would
  // pile up as children of the page.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog);
}

}  // namespace zelk

#include "moc_item_settings_page.cpp"
