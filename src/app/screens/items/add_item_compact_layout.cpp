// The new-item editor's compact layout for narrow windows: name, picture, prices and stock,
// with the other details behind one toggle and shown only as the item settings allow.
#include "screens/items/add_item_dialog.h"

#include "screens/items/item_editor_parts.h"
#include "utils/item_settings_keys.h"
#include "widgets/price_tax_mode_box.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

using item_editor::Draft;
using item_editor::Layout;

// Runs between openPage, which makes the header and the scrolled body, and closePage, which adds
// the button bar; everything placed in column must go in between. The widgets are built empty: the
// constructor calls startFresh afterwards, and its refresh fills them from draft_. A widget that
// comes and goes is stored in conditional_ with a test that refresh runs again each time, so no
// test is evaluated here.
QWidget* AddItemDialog::buildCompactLayout() {
  using namespace item_settings;
  auto* page = new QWidget;
  QVBoxLayout* column = openPage(page, QStringLiteral("Add New Item"), false, QMargins(16, 12, 16, 12), 12);
  column->addWidget(
      banner(QStringLiteral("Type Model or Photo: Auto-fills Details, HSN & GST!"), QStringLiteral("Fill ✨"), true));

  column->addWidget(
      labelled(QStringLiteral("Item Name *"), nameField(QStringLiteral("e.g. Parle-G 100g, Tata Salt 1kg, iPhone 15"))));

  column->addWidget(pictureBox(true));
  column->addWidget(
      row({labelled(QStringLiteral("Sale Price (₹) *"),
                    textField(QStringLiteral("salePrice"), &Draft::salePrice, QStringLiteral("0"))),
           labelled(QStringLiteral(" "), priceTaxModeBox()),
           labelled(QStringLiteral("Purchase Price (₹)"),
                    textField(QStringLiteral("purchasePrice"), &Draft::purchasePrice, QStringLiteral("0")))}));

  // Both helpers return a test that reads the setting when it is called, so a changed setting
  // takes effect at the next refresh. The keys are captured by value because the tests outlive
  // this method.
  auto on = [this](BoolKey key) { return [this, key] { return setting(key.key, key.defaultValue); }; };
  auto both = [this](BoolKey a, BoolKey b) {
    return [this, a, b] { return setting(a.key, a.defaultValue) && setting(b.key, b.defaultValue); };
  };

  // The list is left empty, since refresh rebuilds it around the draft's unit. The activated
  // signal comes only from a choice by the user, so that rebuilding does not call back into this
  // handler.
  unitPicker_ = new QComboBox;
  unitPicker_->setObjectName(QStringLiteral("unit"));
  connect(unitPicker_, &QComboBox::activated, this, [this](int index) {
    draft_.unit = unitPicker_->itemText(index);
    refresh();
  });
  auto* unitBox = labelled(QStringLiteral("Unit"), unitPicker_);
  // The unit needs both settings, while the row around it needs stock maintenance alone. With
  // stock on and units off, Opening Stock stands by itself; with stock off the whole row goes.
  conditional_.push_back({unitBox, both(kStockMaintenance, kUnits)});
  auto* stockRow = row({labelled(QStringLiteral("Opening Stock"),
                                 textField(QStringLiteral("openingStock"), &Draft::openingStock, QStringLiteral("0"))),
                        unitBox});
  conditional_.push_back({stockRow, on(kStockMaintenance)});
  column->addWidget(stockRow);

  extraToggle_ = new QPushButton;
  extraToggle_->setObjectName(QStringLiteral("extraDetailsToggle"));
  // Push buttons in a QDialog are auto-default, so Enter in a text field could press this one.
  // Turning that off leaves Enter to the button the constructor passes to setMainButton.
  extraToggle_->setAutoDefault(false);
  extraToggle_->setMinimumHeight(40);
  auto* toggleRow = new QHBoxLayout(extraToggle_);
  toggleRow->setContentsMargins(14, 0, 14, 0);
  extraToggleText_ = new QLabel;
  extraToggleText_->setObjectName(QStringLiteral("extraDetailsText"));
  extraToggleText_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::kPrimary.name()));
  extraToggleHint_ = item_form::mutedLabel(QString());
  // The labels lie on top of the button. Letting mouse events pass through them makes a click on
  // the words reach the button.
  for (QLabel* label : {extraToggleText_, extraToggleHint_}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  toggleRow->addWidget(extraToggleText_);
  toggleRow->addStretch();
  toggleRow->addWidget(extraToggleHint_);
  connect(extraToggle_, &QPushButton::clicked, this, [this] {
    // Only the flag in the draft changes here; refresh derives the wording and the section's
    // visibility from it. As part of the draft, the flag is also replaced by startFresh.
    draft_.extraDetailsOpen = !draft_.extraDetailsOpen;
    refresh();
  });
  column->addWidget(extraToggle_);

  extraSection_ = new QWidget;
  extraSection_->setObjectName(QStringLiteral("extraDetails"));
  auto* extra = new QVBoxLayout(extraSection_);
  extra->setContentsMargins(0, 0, 0, 0);
  extra->setSpacing(12);
  // Adds a widget to the collapsible section. Without a test it is left out of conditional_ and
  // shows whenever the section is open; with one it needs both the open section and a true test.
  auto add = [&](QWidget* w, std::function<bool()> shown = {}) {
    if (shown) conditional_.push_back({w, std::move(shown)});
    extra->addWidget(w);
    return w;
  };
  add(labelled(QStringLiteral("GST Tax Rate (%)"), taxPicker(Layout::compact)), on(kItemWiseTax));

  auto* hsn = labelled(QStringLiteral("HSN Code"),
                       textField(QStringLiteral("hsnCode"), &Draft::hsnCode, QStringLiteral("e.g. 1905")));
  conditional_.push_back({hsn, on(kHsnSacCode)});
  auto* codeBox = new QWidget;
  auto* codeRow = new QHBoxLayout(codeBox);
  codeRow->setContentsMargins(0, 0, 0, 0);
  codeRow->setSpacing(2);
  codeRow->addWidget(textField(QStringLiteral("itemCode"), &Draft::itemCode, QStringLiteral("e.g. ITM-01")), 1);
  auto* generate =
      item_form::glyphButton(QStringLiteral("⟳"), QStringLiteral("Generate Unique Barcode"), QStringLiteral("generateBarcode"));
  // Passing false asks drawCode for the generated barcode form instead of the assigned code form.
  connect(generate, &QToolButton::clicked, this, [this] { drawCode(false); });
  auto* scan =
      item_form::glyphButton(QStringLiteral("⌗"), QStringLiteral("Scan Barcode with Camera"), QStringLiteral("scanBarcode"));
  connect(scan, &QToolButton::clicked, this, [this] { scanCode(); });
  codeRow->addWidget(generate);
  codeRow->addWidget(scan);
  auto* code = labelled(QStringLiteral("Item Code"), codeBox);
  conditional_.push_back({code, on(kBarcodeScanning)});
  // Each half hides by its own setting, so one can stand alone. The row has a test of its own as
  // well, so that it leaves the column when neither half is wanted, instead of holding an empty
  // slot and its spacing.
  add(row({hsn, code}), [this] {
    return setting(item_settings::kHsnSacCode.key, true) || setting(item_settings::kBarcodeScanning.key, true);
  });

  auto* category = labelled(QStringLiteral("Category"), categoryPicker(false));
  conditional_.push_back({category, on(kCategory)});
  auto* minimum = labelled(QStringLiteral("Min Stock Alert"),
                           textField(QStringLiteral("minimumStock"), &Draft::minimumStock, QStringLiteral("5")));
  conditional_.push_back({minimum, on(kStockMaintenance)});
  add(row({category, minimum}), [this] {
    return setting(item_settings::kCategory.key, true) || setting(item_settings::kStockMaintenance.key, true);
  });

  secondaryPicker_ = new QComboBox;
  secondaryPicker_->setObjectName(QStringLiteral("secondaryUnit"));
  secondaryPicker_->addItems(item_editor::secondaryUnitChoices());
  connect(secondaryPicker_, &QComboBox::activated, this, [this](int index) {
    // The first entry stands for no secondary unit and is stored as an empty optional, not as its
    // text. The refresh that follows then hides the conversion box.
    if (index == 0)
      draft_.secondaryUnit.reset();
    else
      draft_.secondaryUnit = secondaryPicker_->itemText(index);
    refresh();
  });
  auto* conversionBox = new QWidget;
  auto* conversionColumn = new QVBoxLayout(conversionBox);
  conversionColumn->setContentsMargins(0, 0, 0, 0);
  conversionColumn->setSpacing(4);
  conversionLabel_ = item_form::mutedLabel(QString());
  conversionColumn->addWidget(conversionLabel_);
  conversionColumn->addWidget(
      textField(QStringLiteral("conversionRate"), &Draft::conversionRate, QStringLiteral("10")));
  // This test looks at the draft, not at a setting: the rate has a meaning only once a secondary
  // unit is chosen. Hiding the box does not clear a rate already typed.
  conditional_.push_back({conversionBox, [this] { return draft_.secondaryUnit.has_value(); }});
  add(row({labelled(QStringLiteral("Secondary Unit (Optional)"), secondaryPicker_), conversionBox}), on(kUnits));

  add(labelled(QStringLiteral("Wholesale Price (₹) (Optional)"),
               textField(QStringLiteral("wholesale"), &Draft::wholesale)),
      on(kWholesalePrice));
  add(labelled(QStringLiteral("Item Description (Optional)"),
               textField(QStringLiteral("description"), &Draft::description)),
      on(kDescription));
  add(row(
      {labelled(QStringLiteral("Batch No. (Optional)"), textField(QStringLiteral("batchNumber"), &Draft::batchNumber)),
       expiryInput()}));
  add(labelled(
      QStringLiteral("Serial Numbers / IMEI (Optional)"),
      textField(QStringLiteral("serialNumbers"), &Draft::serialNumbers, QStringLiteral("e.g. SN1001, SN1002"))));
  column->addWidget(extraSection_);

  // Call this only after the last field is in the column, because it ends the column with a
  // stretch and hands the body to the scroll area.
  QHBoxLayout* actions = closePage(page, QMargins(16, 10, 16, 10));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAutoDefault(false);
  auto* saveButton = new QPushButton(QStringLiteral("Save Item"));
  // The constructor finds the main button by this object name, so it must stay the same as the one
  // looked up there.
  saveButton->setObjectName(QStringLiteral("save"));
  saveButton->setAutoDefault(false);
  theme::setRole(saveButton, "primary");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(saveButton, &QPushButton::clicked, this, [this] { save(false); });
  actions->addWidget(cancel, 1);
  actions->addWidget(saveButton, 1);
  return page;
}

}  // namespace zelk
