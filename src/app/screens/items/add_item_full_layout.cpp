// The new-item editor's full layout: name, HSN, code and unit, then category, description and
// picture, over the pricing and stock tabs.
#include "screens/items/add_item_dialog.h"

#include "screens/items/item_editor_parts.h"
#include "widgets/price_tax_mode_box.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

using item_editor::Draft;
using item_editor::Layout;

namespace {

// Each tab's scroll area gets this same fixed height, so switching tabs leaves the dialog's height
// alone and longer tab content scrolls inside its own tab.
constexpr int kTabContentHeight = 250;

}  // namespace

// Builds the page from top to bottom and hands it back without a parent, so the caller has to
// place it. openPage() must run first because it makes the column that takes the rows, and
// closePage() comes after the last row because it ends the page with the action bar. Text fields
// are tied to the draft through member pointers such as &Draft::mrp, so no draft values are copied
// into them here.
QWidget* AddItemDialog::buildFullLayout() {
  auto* page = new QWidget;
  QVBoxLayout* column = openPage(page, QStringLiteral("Add Item"), true, QMargins(20, 16, 20, 16), 14);
  column->addWidget(banner(
      QStringLiteral("Enter model name or upload packaging photo to auto-fill title, HSN code, GST rate & unit!"),
      QStringLiteral("Auto-Fill Details ✨"), false));

  // First row: name, HSN, code, unit.
  QWidget* nameBox = nameField(QString());

  // The box turns field and button into one widget, which labelled() needs to put them under a
  // single caption. The field's stretch of 1 takes the spare width while the button keeps its own
  // size.
  auto* hsnBox = new QWidget;
  auto* hsnRow = new QHBoxLayout(hsnBox);
  hsnRow->setContentsMargins(0, 0, 0, 0);
  hsnRow->setSpacing(2);
  hsnRow->addWidget(textField(QStringLiteral("hsnCode"), &Draft::hsnCode), 1);
  hsnRow->addWidget(symbolButton(Symbol::search, QStringLiteral("Search HSN"), QStringLiteral("hsnSearch"), 16));

  auto* codeBox = new QWidget;
  auto* codeRow = new QHBoxLayout(codeBox);
  codeRow->setContentsMargins(0, 0, 0, 0);
  codeRow->setSpacing(2);
  codeRow->addWidget(textField(QStringLiteral("itemCode"), &Draft::itemCode), 1);
  auto* assign = new QPushButton(QStringLiteral("Assign Code"));
  assign->setObjectName(QStringLiteral("assignCode"));
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a text field
  // could press this one.
  assign->setAutoDefault(false);
  assign->setFlat(true);
  assign->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; font-weight: 600; padding: 4px 6px; }")
                            .arg(theme::kPrimary.name()));
  connect(assign, &QPushButton::clicked, this, [this] { drawCode(true); });
  codeRow->addWidget(assign);

  unitButton_ = new QPushButton;
  unitButton_->setObjectName(QStringLiteral("unitButton"));
  unitButton_->setAutoDefault(false);
  theme::setRole(unitButton_, "outline");
  // Qt draws an arrow on a button that has a menu; this rule takes it away and frees its width.
  unitButton_->setStyleSheet(QStringLiteral("QPushButton::menu-indicator { image: none; width: 0; }"));
  // The button is the menu's parent because setMenu() does not take ownership.
  unitMenu_ = new QMenu(QStringLiteral("Select Unit"), unitButton_);
  unitMenu_->setObjectName(QStringLiteral("unitMenu"));
  // The title given to the constructor is not drawn in a popup, so a section carries it as a
  // heading where the style shows section text.
  unitMenu_->addSection(QStringLiteral("Select Unit"));
  for (const QString& unit : item_editor::unitChoices(Layout::full)) {
    // The unit is captured by value because the list being looped over is gone when an entry is
    // clicked. The draft is written before refresh(), which shows what the draft holds; the other
    // order would show the previous unit.
    unitMenu_->addAction(unit, this, [this, unit] {
      draft_.unit = unit;
      refresh();
    });
  }
  unitButton_->setMenu(unitMenu_);
  auto* unitBox = new QWidget;
  auto* unitColumn = new QVBoxLayout(unitBox);
  unitColumn->setContentsMargins(0, 0, 0, 0);
  unitColumn->setSpacing(4);
  // A one-space label stands where the neighbouring boxes have their caption, so the button lines
  // up with their fields and not with the captions.
  unitColumn->addWidget(new QLabel(QStringLiteral(" ")));
  unitColumn->addWidget(unitButton_);

  // The stretches divide the row into 14 parts: 700 px, spacing aside, would give about 250, 150,
  // 200 and 100, as long as no box needs more than its share.
  column->addWidget(row({labelled(QStringLiteral("Item Name *"), nameBox), labelled(QStringLiteral("Item HSN"), hsnBox),
                         labelled(QStringLiteral("Item Code"), codeBox), unitBox},
                        {5, 3, 4, 2}));

  // Second row: category, description, picture.
  auto* categoryBox = new QWidget;
  auto* categoryRow = new QHBoxLayout(categoryBox);
  categoryRow->setContentsMargins(0, 0, 0, 0);
  categoryRow->setSpacing(2);
  categoryRow->addWidget(categoryPicker(true), 1);
  auto* addCategory = symbolButton(Symbol::plus, QStringLiteral("Add New Category"), QStringLiteral("addCategory"), 16);
  connect(addCategory, &QToolButton::clicked, this, [this] { openCategoryModal(); });
  categoryRow->addWidget(addCategory);
  auto* pictureColumn = new QWidget;
  auto* pictureLayout = new QVBoxLayout(pictureColumn);
  pictureLayout->setContentsMargins(0, 0, 0, 0);
  pictureLayout->setSpacing(4);
  pictureLayout->addWidget(new QLabel(QStringLiteral(" ")));
  pictureLayout->addWidget(pictureBox(false));
  column->addWidget(
      row({labelled(QStringLiteral("Category"), categoryBox),
           labelled(QStringLiteral("Description"), textField(QStringLiteral("description"), &Draft::description)),
           pictureColumn},
          {4, 5, 3}));

  // Tabs.
  auto* tabs = new QTabWidget;
  // The page owns the tab widget through its layout; the member only points at it.
  tabs_ = tabs;
  tabs->setObjectName(QStringLiteral("editorTabs"));
  tabs->setDocumentMode(true);
  // Call this once the content has its layout, since the area takes the widget over as it is and
  // becomes its owner. Without widgetResizable the content would stay at its own size hint and not
  // follow the width of the tab.
  auto scrolled = [](QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFixedHeight(kTabContentHeight);
    area->setWidget(content);
    return area;
  };
  // Wraps the content in a card under a bold caption. The frame becomes the owner of both through
  // its layout.
  auto group = [](const QString& title, QWidget* content) {
    auto* frame = new QFrame;
    theme::setRole(frame, "card");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 12);
    auto* caption = new QLabel(title);
    caption->setStyleSheet(QStringLiteral("font-weight: 700;"));
    layout->addWidget(caption);
    layout->addWidget(content);
    return frame;
  };

  auto* pricing = new QWidget;
  auto* pricingLayout = new QVBoxLayout(pricing);
  pricingLayout->setContentsMargins(0, 12, 0, 0);
  pricingLayout->setSpacing(12);
  auto* mrpField = textField(QStringLiteral("mrp"), &Draft::mrp);
  // The sign is an action inside the field, so it needs no room of its own in the row and goes
  // away with the field.
  auto* mrpInfo = mrpField->addAction(symbolIcon(Symbol::info, theme::kMutedText, 14), QLineEdit::TrailingPosition);
  mrpInfo->setToolTip(QStringLiteral("Maximum retail price"));
  pricingLayout->addWidget(group(
      QStringLiteral("MRP"), row({labelled(QStringLiteral("MRP"), mrpField),
                                  labelled(QStringLiteral("Disc. On MRP For Sale (%)"),
                                           textField(QStringLiteral("saleDiscountOnMrp"), &Draft::saleDiscountOnMrp)),
                                  labelled(QStringLiteral("Disc. On MRP For Wholesale (%)"),
                                           textField(QStringLiteral("wholesale"), &Draft::wholesale))})));
  // The price mode box gets a one-space caption to stay level with the price field, which has a
  // real one. The price takes 3 of 5 parts of the width.
  auto* saleBox =
      row({labelled(QStringLiteral("Sale Price *"), textField(QStringLiteral("salePrice"), &Draft::salePrice)),
           labelled(QStringLiteral(" "), priceTaxModeBox())},
          {3, 2});
  pricingLayout->addWidget(group(QStringLiteral("Sale Price"), saleBox));
  pricingLayout->addWidget(
      row({group(QStringLiteral("Purchase Price"),
                 labelled(QStringLiteral("Purchase Price"),
                          textField(QStringLiteral("purchasePrice"), &Draft::purchasePrice))),
           group(QStringLiteral("Taxes"), labelled(QStringLiteral("Taxes"), taxPicker(Layout::full)))}));
  // Takes up whatever is left of the fixed tab height, so the cards stay together at the top and
  // are not pulled apart.
  pricingLayout->addStretch();
  tabs->addTab(scrolled(pricing), QStringLiteral("Pricing"));

  auto* stock = new QWidget;
  auto* stockLayout = new QVBoxLayout(stock);
  stockLayout->setContentsMargins(0, 12, 0, 0);
  stockLayout->setSpacing(12);
  auto* stockHeading = new QLabel(QStringLiteral("Inventory Stock Settings"));
  stockHeading->setStyleSheet(QStringLiteral("font-weight: 700;"));
  stockLayout->addWidget(stockHeading);
  stockLayout->addWidget(
      row({labelled(QStringLiteral("Opening Stock Quantity"),
                    textField(QStringLiteral("openingStock"), &Draft::openingStock, QStringLiteral("0"))),
           labelled(QStringLiteral("Minimum Stock Alert Limit"),
                    textField(QStringLiteral("minimumStock"), &Draft::minimumStock, QStringLiteral("5")))}));
  stockLayout->addWidget(row(
      {labelled(QStringLiteral("Batch Number (Optional)"),
                textField(QStringLiteral("batchNumber"), &Draft::batchNumber, QStringLiteral("e.g. BATCH-2026-01"))),
       expiryInput()}));
  stockLayout->addWidget(
      item_form::mutedLabel(QStringLiteral("Opening stock is the quantity in hand when the item is added; it is counted for the whole "
                                 "business, not per godown.")));
  stockLayout->addStretch();
  tabs->addTab(scrolled(stock), QStringLiteral("Stock"));
  // Makes a tab that holds one muted line and no fields. It captures `scrolled` by reference, so
  // it must not be kept beyond this function.
  auto textTab = [&](const QString& text) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->addWidget(item_form::mutedLabel(text));
    layout->addStretch();
    return scrolled(content);
  };
  // Tab indices follow the order of the addTab() calls: Pricing is 0, Stock 1, Online Store 2 and
  // Manufacturing 3. A tab put in between shifts those after it for code that goes by index.
  tabs->addTab(textTab(QStringLiteral("Online catalog publishing options")), QStringLiteral("Online Store"));
  tabs->addTab(textTab(QStringLiteral("Raw material and Bill of Materials (BOM)")), QStringLiteral("Manufacturing"));
  column->addWidget(tabs);

  QHBoxLayout* actions = closePage(page, QMargins(20, 12, 20, 12));
  auto* learn = item_form::mutedLabel(QStringLiteral("Learn how to use Manufacturing  "));
  actions->addWidget(learn);
  auto* video = new QLabel(QStringLiteral("Watch Video"));
  video->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme::kPrimary.name()));
  actions->addWidget(video);
  // Keeps the help texts at the left end of the bar and pushes the save buttons to the right.
  actions->addStretch();
  // The doubled ampersand shows as a single one; one alone would be read as a shortcut mark and
  // not appear.
  auto* saveNew = new QPushButton(QStringLiteral("Save && New"));
  saveNew->setObjectName(QStringLiteral("saveAndNew"));
  // Auto-default is off for both save buttons, so Enter pressed in a field does not save a
  // half-filled item.
  saveNew->setAutoDefault(false);
  theme::setRole(saveNew, "outline");
  auto* saveButton = new QPushButton(QStringLiteral("Save"));
  saveButton->setObjectName(QStringLiteral("save"));
  saveButton->setAutoDefault(false);
  theme::setRole(saveButton, "primary");
  // Both buttons run the same save(); the flag alone decides whether the editor goes on to a next
  // item.
  connect(saveNew, &QPushButton::clicked, this, [this] { save(true); });
  connect(saveButton, &QPushButton::clicked, this, [this] { save(false); });
  actions->addWidget(saveNew);
  actions->addWidget(saveButton);
  return page;
}

}  // namespace zelk
