/*
 * Drives the item settings screen from one static table of tiles: the constructor builds a row per
 * tile, and the refresh and the search filter walk the same table afterwards. Changes made on the
 * rows go through writeText, which checks edit access, stores the value and calls refreshNow, so
 * the controls follow the store rather than the click. refreshNow also runs when the app state
 * reports a change to settings or session. The online source addresses take a path of their own:
 * they are checked as a pair and stored in one call.
 */
#include "screens/settings/item_settings_screen.h"

#include "providers/app_provider.h"
#include "providers/state_change.h"
#include "widgets/bottom_sheet.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zelk {

namespace ks = item_settings;

namespace {

// Marks tiles without a switch of their own. The null key is what refreshNow tests before it looks
// for a checkbox.
constexpr ks::BoolKey kNoFlag{nullptr, false};
// Serves both as the header above the tax tiles and as a search word that brings up every tile
// marked as GST.
constexpr const char* kGst = "GST";

// A press and release on the row runs `tap`.
class RowTap : public QObject {
 public:
  RowTap(QObject* parent, std::function<void()> tap) : QObject(parent), tap_(std::move(tap)) {}

 protected:
  // Acts on the release and consumes it whichever button it was, but runs the action for the left
  // one alone. A click on a child button such as the info mark is handled by that button and does
  // not get here, so it does not open the sheet as well.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) tap_();
    return true;
  }

 private:
  std::function<void()> tap_;
};

QString screenKeyOf(const ks::BoolKey& key) { return QString::fromLatin1(key.key); }

QFrame* screenDivider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  return line;
}

}  // namespace

// The order here is the order on screen, and tiles_ holds the rows at the same indexes. Tiles
// marked with the final true have to stay together at the end, because the GST header is inserted
// once, before the first of them. Titles double as identifiers: they form object names, and the
// Navigation tiles pick their sheet by title, so renaming one means changing buildTile too. Being
// static, the table also outlives the handlers that keep references to its entries.
const std::vector<ItemSettingsTile>& itemSettingsTiles() {
  using T = ItemSettingsTile;
  static const std::vector<ItemSettingsTile> tiles = {
      {"Enable Item", "Enable or disable inventory items management in ZelkBooks.", T::Switch, ks::kEnableItem},
      {"Item Type", "Choose whether you sell physical products, services, or both.", T::ItemType, kNoFlag},
      {"Barcode scanning for items", "Quickly add items to invoices and bills by scanning barcodes.", T::Barcode,
       ks::kBarcodeScanning},
      {"Stock maintenance", "Track inventory quantities, low stock levels, and stock value in real time.", T::Switch,
       ks::kStockMaintenance},
      {"Manufacturing", "Create Bill of Materials (BOM) and track raw materials consumed in production.", T::Switch,
       ks::kManufacturing},
      {"Item Units", "Support primary and secondary measurement units (e.g. Box & Pcs).", T::Switch, ks::kUnits},
      {"Default Unit", "Auto-select a default measurement unit when adding new items.", T::Switch, ks::kDefaultUnit},
      {"Item Category", "Group items into categories for structured inventory management and reports.", T::Switch,
       ks::kCategory},
      {"Party wise item rate", "Automatically remember and apply the last sold rate for each specific customer.",
       T::Switch, ks::kPartyWiseRate},
      {"Wholesale Price", "Define minimum wholesale quantities and discounted wholesale rates.", T::Switch,
       ks::kWholesalePrice},
      {"Quantity (Upto Decimal places)", "Set fractional decimal precision for item quantities (e.g., 2.500 Kg).",
       T::Stepper, kNoFlag},
      {"Item wise tax", "Apply specific GST rates (0%, 5%, 12%, 18%, 28%) per individual item.", T::Switch,
       ks::kItemWiseTax},
      {"Calculate Tax based on MRP", "Calculate output GST backwards from Maximum Retail Price (MRP).", T::Switch,
       ks::kTaxBasedOnMrp},
      {"Item wise discount", "Apply individual discount percentages or amounts to each line item in billing.", T::Switch,
       ks::kItemWiseDiscount},
      {"Update Sale Price from TXN", "Automatically update item sale price whenever you edit it inside a sale invoice.",
       T::Switch, ks::kUpdateSalePriceFromTxn},
      {"Additional Item Fields", "Enable fields like Serial/IMEI numbers, Batch numbers, Expiry dates, etc.",
       T::Navigation, kNoFlag},
      {"Item Custom Fields", "Add up to 4 custom fields for items (e.g., Color, Size, Brand, Location).", T::Navigation,
       kNoFlag},
      {"Online Smart Auto-Fill", "Let Smart Auto-Fill also ask an online product database and search suggestions.",
       T::Navigation, kNoFlag},
      {"Description", "Add detailed notes or specifications to items that appear on invoices.", T::Description,
       ks::kDescription},
      {"HSN/SAC Code", "Add HSN code for goods and SAC code for services for GST compliance.", T::Switch, ks::kHsnSacCode,
       true},
      {"Additional CESS", "Enable compensation cess percentage or specific amount on goods.", T::Switch,
       ks::kAdditionalCess, true},
  };
  return tiles;
}

QString itemSettingsQuery(const QString& typed) { return typed.trimmed().toLower(); }

// Expects a query already trimmed and lowered by itemSettingsQuery, since only the title is
// lowered here. An empty query shows every tile, and descriptions are not searched. GST tiles also
// match on their group name, so "gst" brings up HSN/SAC Code although its title lacks the word.
bool itemSettingsTileShown(const ItemSettingsTile& tile, const QString& query) {
  auto matches = [&query](const QString& title) { return query.isEmpty() || title.toLower().contains(query); };
  return matches(QString::fromLatin1(tile.title)) || (tile.gst && matches(QString::fromLatin1(kGst)));
}

// Text that is no whole number, an empty one included, gives the default; " 3 " gives 3. A number
// is returned as stored, without limits, so "7" gives 7 and callers have to cope with values
// outside the stepper's range.
int itemDecimalPlaces(const QString& stored) {
  bool ok = false;
  const int value = stored.trimmed().toInt(&ok);
  return ok ? value : QString::fromLatin1(ks::kDecimalPlaces.defaultValue).toInt();
}

// Returns the message to show, or nothing when the address may be stored. An empty text passes,
// because that is how a source is switched off. Otherwise strict parsing has to succeed, the
// scheme has to be https and a host has to be present, so a plain http address or a bare host name
// is refused.
std::optional<QString> smartFillSourceProblem(const QString& typed, const QString& name) {
  const QString address = typed.trimmed();
  if (address.isEmpty()) return std::nullopt;
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
    return name + QStringLiteral(" must be an https:// address, or empty to leave it unused.");
  return std::nullopt;
}

// The comparison is exact, so a different case counts as unknown and gives the first option.
// Without this fallback, setCurrentText would ignore an unknown text and the box would go on
// showing its former choice.
QString shownItemType(const QString& stored) {
  for (const char* option : ks::kItemTypeOptions)
    if (stored == QLatin1String(option)) return stored;
  return QString::fromLatin1(ks::kItemTypeOptions[0]);
}

// All rows must exist before refreshNow and applyQuery run, because these use members such as
// itemType_, barcodeExtras_ and gstHeader_ without a null check. `state` is kept by reference and
// has to outlive the screen.
ItemSettingsScreen::ItemSettingsScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent), state_(state), services_(std::move(services)) {
  setObjectName(QStringLiteral("itemSettings"));
  setAutoFillBackground(true);
  theme::setRole(this, "page");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildBar());

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("itemSettings:content"));
  // The colon in the object name is escaped, since a bare colon starts a pseudo-state in a Qt
  // style selector. Naming the object keeps the white background from applying to the widgets
  // inside.
  content->setStyleSheet(QStringLiteral("QWidget#itemSettings\\:content { background: white; }"));
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  for (const ItemSettingsTile& tile : itemSettingsTiles()) {
    // gstHeader_ is still null at the first GST tile alone, so the header is made once, right
    // above it.
    if (tile.gst && !gstHeader_) {
      auto* header = new QLabel(QString::fromLatin1(kGst));
      header->setObjectName(QStringLiteral("itemSettings:gstHeader"));
      header->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-weight: 800; padding: 10px 16px; }")
                                .arg(theme::tint(theme::kInfo, 0.1).name(), theme::kInfo.name()));
      gstHeader_ = header;
      list->addWidget(header);
    }
    QWidget* row = buildTile(tile);
    // Pushed in table order: applyQuery and shownTitles rely on tiles_[i] being the row of tile i.
    tiles_.push_back(row);
    list->addWidget(row);
  }
  list->addSpacing(40);
  list->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  column->addWidget(scroll, 1);

  // Changes that touch neither settings nor session are skipped. With `this` as context, the
  // connection ends when the screen is destroyed.
  connect(&state_, &AppProvider::changed, this, [this] {
    const StateChange& change = state_.lastChange();
    if (change.touches(StateChange::settings) || change.touches(StateChange::session)) refreshNow();
  });
  refreshNow();
  applyQuery();
}

QWidget* ItemSettingsScreen::buildBar() {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("itemSettings:bar"));
  bar->setStyleSheet(QStringLiteral("QFrame#itemSettings\\:bar { background: %1; border-bottom: 1px solid %2; }")
                         .arg(theme::tint(theme::kInfo, 0.08).name(), theme::kBorder.name()));
  bar->setFixedHeight(54);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 10, 0);
  auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back"), QStringLiteral("itemSettings:back"));
  connect(back, &QToolButton::clicked, this, [this] {
    // The callback is optional, and calling an empty std::function would throw.
    if (services_.onBack) services_.onBack();
  });
  row->addWidget(back);
  title_ = new QLabel(QStringLiteral("Item"));
  theme::setRole(title_, "title");
  row->addWidget(title_, 1);
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("itemSettings:search"));
  search_->setPlaceholderText(QStringLiteral("Search in item settings..."));
  search_->hide();
  // textChanged also fires for changes made in code, so the clear in setSearchMode and the text
  // from setSearchText pass through here and filter the rows again.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    query_ = itemSettingsQuery(text);
    applyQuery();
  });
  row->addWidget(search_, 1);
  searchToggle_ = symbolButton(Symbol::search, QStringLiteral("Search"), QStringLiteral("itemSettings:searchToggle"));
  connect(searchToggle_, &QToolButton::clicked, this, [this] { setSearchMode(!searchMode_); });
  row->addWidget(searchToggle_);
  return bar;
}

// `control` may be null, which leaves the right side empty. `tile` must be an entry of
// itemSettingsTiles, as the info button's handler goes on using it after this method has returned.
QWidget* ItemSettingsScreen::tileHead(const ItemSettingsTile& tile, QWidget* control) {
  auto* head = new QWidget;
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(6);
  auto* title = new QLabel(QString::fromLatin1(tile.title));
  title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 14px;"));
  row->addWidget(title);
  auto* info = new QToolButton;
  info->setObjectName(QStringLiteral("itemSettings:info:") + QString::fromLatin1(tile.title));
  info->setIcon(symbolIcon(Symbol::info, theme::kMutedText, 16));
  info->setAutoRaise(true);
  info->setToolTip(QString::fromLatin1(tile.description));
  connect(info, &QToolButton::clicked, this, [this, &tile] { showInfo(tile); });
  row->addWidget(info);
  row->addStretch(1);
  if (control) row->addWidget(control);
  return head;
}

// Builds the head with the control that the tile's kind calls for, then the extra block for
// barcodes, then a divider. The controls get no value here; those that refreshNow has to set are
// kept in members or in switches_.
QWidget* ItemSettingsScreen::buildTile(const ItemSettingsTile& tile) {
  auto* tileWidget = new QWidget;
  tileWidget->setObjectName(QStringLiteral("itemSettings:tile:") + QString::fromLatin1(tile.title));
  auto* column = new QVBoxLayout(tileWidget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QString title = QString::fromLatin1(tile.title);
  // Ties the checkbox to the tile's flag both ways: toggled writes the setting, and the entry in
  // switches_ lets refreshNow find the box by key. toggled also fires on setChecked, which is why
  // refreshNow blocks signals first.
  auto makeSwitch = [this, &tile, title] {
    auto* box = new QCheckBox;
    box->setObjectName(QStringLiteral("itemSettings:switch:") + screenKeyOf(tile.flag));
    const ks::BoolKey key = tile.flag;
    connect(box, &QCheckBox::toggled, this, [this, key, title](bool on) { writeFlag(key, on, title); });
    switches_.insert(screenKeyOf(tile.flag), box);
    return box;
  };
  switch (tile.kind) {
    case ItemSettingsTile::Switch:
    case ItemSettingsTile::Barcode: column->addWidget(tileHead(tile, makeSwitch())); break;
    case ItemSettingsTile::ItemType: {
      itemType_ = new QComboBox;
      itemType_->setObjectName(QStringLiteral("itemSettings:itemType"));
      for (const char* option : ks::kItemTypeOptions) itemType_->addItem(QString::fromLatin1(option));
      // activated comes from the user's choice and not from setCurrentText, so showing a stored
      // type does not write it back.
      connect(itemType_, &QComboBox::activated, this, [this, title](int index) {
        writeText(ks::kItemType.key, itemType_->itemText(index), title);
      });
      column->addWidget(tileHead(tile, itemType_));
      break;
    }
    case ItemSettingsTile::Stepper: {
      auto* stepper = new QWidget;
      auto* row = new QHBoxLayout(stepper);
      row->setContentsMargins(0, 0, 0, 0);
      decrease_ = new QToolButton;
      decrease_->setObjectName(QStringLiteral("itemSettings:decrease"));
      decrease_->setText(QStringLiteral("−"));
      decimals_ = new QLabel;
      decimals_->setObjectName(QStringLiteral("itemSettings:decimals"));
      decimals_->setMinimumWidth(24);
      decimals_->setAlignment(Qt::AlignCenter);
      decimals_->setStyleSheet(QStringLiteral("font-weight: 800;"));
      increase_ = new QToolButton;
      increase_->setObjectName(QStringLiteral("itemSettings:increase"));
      increase_->setText(QStringLiteral("+"));
      row->addWidget(decrease_);
      row->addWidget(decimals_);
      row->addWidget(increase_);
      connect(decrease_, &QToolButton::clicked, this, [this] { stepDecimals(-1); });
      connect(increase_, &QToolButton::clicked, this, [this] { stepDecimals(1); });
      column->addWidget(tileHead(tile, stepper));
      break;
    }
    case ItemSettingsTile::Navigation: {
      auto* open = new QToolButton;
      open->setObjectName(QStringLiteral("itemSettings:open:") + title);
      open->setIcon(symbolIcon(Symbol::chevronRight, theme::kMutedText, 18));
      open->setAutoRaise(true);
      // The title decides which sheet opens, with the custom fields as the fallback. A tap
      // elsewhere on the row clicks this same button, so both ways end up here.
      connect(open, &QToolButton::clicked, this, [this, title] {
        if (title == QLatin1String("Additional Item Fields")) showAdditionalFields();
        else if (title == QLatin1String("Online Smart Auto-Fill")) showSmartFillSources();
        else showCustomFields();
      });
      QWidget* head = tileHead(tile, open);
      head->setCursor(Qt::PointingHandCursor);
      // The whole row opens the sheet, not only its chevron.
      head->installEventFilter(new RowTap(head, [open] { open->click(); }));
      column->addWidget(head);
      break;
    }
    case ItemSettingsTile::Description: {
      auto* controls = new QWidget;
      auto* row = new QHBoxLayout(controls);
      row->setContentsMargins(0, 0, 0, 0);
      auto* edit = new QToolButton;
      edit->setObjectName(QStringLiteral("itemSettings:editDescription"));
      edit->setText(QStringLiteral("✎"));
      edit->setToolTip(QStringLiteral("Edit Description"));
      edit->setAutoRaise(true);
      connect(edit, &QToolButton::clicked, this, &ItemSettingsScreen::showDescriptionDialog);
      row->addWidget(edit);
      row->addWidget(makeSwitch());
      column->addWidget(tileHead(tile, controls));
      break;
    }
  }
  // This block goes below the head instead of beside the switch, and refreshNow shows it only
  // while barcode scanning is on.
  if (tile.kind == ItemSettingsTile::Barcode) {
    barcodeExtras_ = new QWidget;
    barcodeExtras_->setObjectName(QStringLiteral("itemSettings:barcodeExtras"));
    auto* extras = new QVBoxLayout(barcodeExtras_);
    extras->setContentsMargins(32, 0, 16, 10);
    mobilePos_ = new QCheckBox(QStringLiteral("Make Mobile POS as my default billing type"));
    mobilePos_->setObjectName(QStringLiteral("itemSettings:mobilePos"));
    connect(mobilePos_, &QCheckBox::toggled, this, [this](bool on) {
      writeFlag(ks::kMobilePosDefault, on, QStringLiteral("Make Mobile POS as my default billing type"));
    });
    extras->addWidget(mobilePos_);
    auto* caption = new QLabel(QStringLiteral("Select barcode scanner type"));
    theme::setRole(caption, "muted");
    extras->addWidget(caption);
    auto* radios = new QHBoxLayout;
    usb_ = new QRadioButton(QStringLiteral("USB Scanner"));
    usb_->setObjectName(QStringLiteral("itemSettings:scanner:usb"));
    camera_ = new QRadioButton(QStringLiteral("Phone camera"));
    camera_->setObjectName(QStringLiteral("itemSettings:scanner:camera"));
    auto* group = new QButtonGroup(barcodeExtras_);
    group->addButton(usb_);
    group->addButton(camera_);
    radios->addWidget(usb_);
    radios->addWidget(camera_);
    radios->addStretch(1);
    extras->addLayout(radios);
    // clicked is not sent by setChecked, so refreshNow can set the radios without causing a write.
    connect(usb_, &QRadioButton::clicked, this, [this] {
      writeText(ks::kScannerType.key, QString::fromLatin1(ks::kScannerUsb), QStringLiteral("Select barcode scanner type"));
    });
    connect(camera_, &QRadioButton::clicked, this, [this] {
      writeText(ks::kScannerType.key, QString::fromLatin1(ks::kScannerCamera), QStringLiteral("Select barcode scanner type"));
    });
    column->addWidget(barcodeExtras_);
  }
  column->addWidget(screenDivider());
  return tileWidget;
}

// Reads the controls' values from the state again. Signals are blocked around the checkboxes and
// the type box, because a setChecked that alters a box would fire toggled and end up in writeText,
// which would store what was just read and call this method in turn.
void ItemSettingsScreen::refreshNow() {
  for (const ItemSettingsTile& tile : itemSettingsTiles()) {
    QCheckBox* box = tile.flag.key ? switches_.value(screenKeyOf(tile.flag)) : nullptr;
    if (!box) continue;
    const QSignalBlocker block(box);
    box->setChecked(state_.getBoolSetting(screenKeyOf(tile.flag), tile.flag.defaultValue));
  }
  {
    const QSignalBlocker block(itemType_);
    itemType_->setCurrentText(
        shownItemType(state_.getSetting(QString::fromLatin1(ks::kItemType.key), QString::fromLatin1(ks::kItemType.defaultValue))));
  }
  const bool scanning =
      state_.getBoolSetting(QString::fromLatin1(ks::kBarcodeScanning.key), ks::kBarcodeScanning.defaultValue);
  barcodeExtras_->setVisible(scanning);
  {
    const QSignalBlocker block(mobilePos_);
    mobilePos_->setChecked(
        state_.getBoolSetting(QString::fromLatin1(ks::kMobilePosDefault.key), ks::kMobilePosDefault.defaultValue));
  }
  const QString scanner =
      state_.getSetting(QString::fromLatin1(ks::kScannerType.key), QString::fromLatin1(ks::kScannerType.defaultValue));
  // A stored text that is neither choice selects neither.
  usb_->setAutoExclusive(false);
  camera_->setAutoExclusive(false);
  usb_->setChecked(scanner == QLatin1String(ks::kScannerUsb));
  camera_->setChecked(scanner == QLatin1String(ks::kScannerCamera));
  usb_->setAutoExclusive(true);
  camera_->setAutoExclusive(true);
  const int places = itemDecimalPlaces(
      state_.getSetting(QString::fromLatin1(ks::kDecimalPlaces.key), QString::fromLatin1(ks::kDecimalPlaces.defaultValue)));
  decimals_->setText(QString::number(places));
  // The two limits keep the stepper between 0 and 4: at 4 only the minus works, at 0 only the
  // plus. A stored 7 can still be stepped down. stepDecimals tests the same limits, so the two
  // places have to change together.
  decrease_->setEnabled(places >= 1);
  increase_->setEnabled(places <= 3);
}

// The header follows its tiles: it shows as soon as one GST tile matches and goes when none does.
void ItemSettingsScreen::applyQuery() {
  const std::vector<ItemSettingsTile>& tiles = itemSettingsTiles();
  bool anyGst = false;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const bool shown = itemSettingsTileShown(tiles[i], query_);
    tiles_[i]->setVisible(shown);
    if (tiles[i].gst && shown) anyGst = true;
  }
  gstHeader_->setVisible(anyGst);
}

// Uses isHidden, which tells whether a row itself was hidden; isVisible would be false for all
// rows until the window is on screen. The header goes in before the first GST tile even when that
// tile is filtered out, so the query "cess" gives GST, Additional CESS.
QStringList ItemSettingsScreen::shownTitles() const {
  QStringList titles;
  const std::vector<ItemSettingsTile>& tiles = itemSettingsTiles();
  bool headed = false;
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].gst && !headed && !gstHeader_->isHidden()) {
      titles << QString::fromLatin1(kGst);
      headed = true;
    }
    if (!tiles_[i]->isHidden()) titles << QString::fromLatin1(tiles[i].title);
  }
  return titles;
}

// Leaving the mode clears the text, and the field's textChanged handler then empties the query and
// brings all rows back. Without that, a filter would stay active behind a hidden field.
void ItemSettingsScreen::setSearchMode(bool on) {
  if (searchMode_ == on) return;
  searchMode_ = on;
  if (!on) search_->clear();
  title_->setVisible(!on);
  search_->setVisible(on);
  searchToggle_->setIcon(symbolIcon(on ? Symbol::close : Symbol::search, theme::kText, 20));
  if (on) search_->setFocus(Qt::OtherFocusReason);
}

// Search mode comes first so that the field holding the text is visible; the filtering follows
// from textChanged.
void ItemSettingsScreen::setSearchText(const QString& text) {
  setSearchMode(true);
  search_->setText(text);
}

// Switches are stored as the words true and false, and by way of writeText they get the same
// access check as texts.
bool ItemSettingsScreen::writeFlag(const ks::BoolKey& key, bool on, const QString& title) {
  return writeText(key.key, on ? QStringLiteral("true") : QStringLiteral("false"), title);
}

bool ItemSettingsScreen::writeText(const char* key, const QString& value, const QString& title) {
  // The control has already changed by the time this runs, so a user without edit access gets it
  // set back before the notice. A deny callback, when given, takes the place of the message bar.
  if (!state_.canAccess(QStringLiteral("Settings"), QStringLiteral("edit"))) {
    refreshNow();
    const QString action = QStringLiteral("Change ") + title;
    if (services_.deny) services_.deny(action);
    else showMessageBar(this, accessDeniedMessage(action), MessageKind::Error);
    return false;
  }
  // Storing can set off handlers elsewhere, and one of them may delete this screen. The pointer
  // then turns null, and returning at once avoids touching members of a deleted object.
  QPointer<ItemSettingsScreen> self(this);
  const bool stored = state_.updateSetting(QString::fromLatin1(key), value);
  if (!self) return stored;
  // The controls always show what the store holds, whether or not the write went through.
  refreshNow();
  if (!stored)
    showMessageBar(this, QStringLiteral("Could not save \"%1\". Please try again.").arg(title), MessageKind::Error);
  return stored;
}

// Starts from the stored number and not from the label. A step down from 0 or up from 4 is dropped
// without a message, while a step up from 3 is stored as 4.
void ItemSettingsScreen::stepDecimals(int delta) {
  const int places = itemDecimalPlaces(
      state_.getSetting(QString::fromLatin1(ks::kDecimalPlaces.key), QString::fromLatin1(ks::kDecimalPlaces.defaultValue)));
  if ((delta < 0 && places < 1) || (delta > 0 && places > 3)) return;
  writeText(ks::kDecimalPlaces.key, QString::number(places + delta), QStringLiteral("Quantity (Upto Decimal places)"));
}

// open() returns at once, so this method does not wait for the answer. The dialog deletes itself
// when closed, as a new one is made for each call.
void ItemSettingsScreen::showInfo(const ItemSettingsTile& tile) {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("itemSettings:infoDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QString::fromLatin1(tile.title));
  auto* column = new QVBoxLayout(dialog);
  auto* title = new QLabel(QString::fromLatin1(tile.title));
  theme::setRole(title, "title");
  auto* text = new QLabel(QString::fromLatin1(tile.description));
  text->setObjectName(QStringLiteral("itemSettings:infoText"));
  text->setWordWrap(true);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("itemSettings:infoOk"));
  theme::setRole(ok, "primary");
  connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  column->addWidget(title);
  column->addWidget(text);
  column->addWidget(ok, 0, Qt::AlignRight);
  dialog->resize(380, dialog->sizeHint().height());
  dialog->open();
}

// A notice only: it reads no setting and closing it changes none, so the text is the same whether
// the description switch is on or off.
void ItemSettingsScreen::showDescriptionDialog() {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("itemSettings:descriptionDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Item Description"));
  auto* column = new QVBoxLayout(dialog);
  auto* title = new QLabel(QStringLiteral("Item Description"));
  theme::setRole(title, "title");
  auto* text = new QLabel(QStringLiteral("Description field is enabled. When creating or editing an item, you can enter "
                                         "multi-line descriptions that will be printed on sales invoices."));
  text->setWordWrap(true);
  auto* ok = new QPushButton(QStringLiteral("Got it"));
  ok->setObjectName(QStringLiteral("itemSettings:descriptionOk"));
  theme::setRole(ok, "primary");
  connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  column->addWidget(title);
  column->addWidget(text);
  column->addWidget(ok, 0, Qt::AlignRight);
  dialog->resize(400, dialog->sizeHint().height());
  dialog->open();
}

// Makes the common frame of the three sheets, with heading, close button and divider, but does not
// open it. The caller fills body() and then calls open(). The close button's name is built from
// the sheet's, so it differs from sheet to sheet.
BottomSheet* ItemSettingsScreen::sheet(const QString& name, const QString& title) {
  auto* s = new BottomSheet(window() ? window() : this, 0.5, 640);
  s->setObjectName(name);
  auto* head = new QHBoxLayout;
  auto* heading = new QLabel(title);
  heading->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 16px;"));
  head->addWidget(heading, 1);
  auto* close = new QToolButton;
  close->setObjectName(name + QStringLiteral(":close"));
  close->setIcon(symbolIcon(Symbol::close, theme::kText, 18));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, s, &BottomSheet::dismiss);
  head->addWidget(close);
  s->body()->addLayout(head);
  s->body()->addWidget(screenDivider());
  return s;
}

BottomSheet* ItemSettingsScreen::showAdditionalFields() {
  BottomSheet* s = sheet(QStringLiteral("itemSettings:additionalFields"), QStringLiteral("Additional Item Fields"));
  struct Entry {
    const char* glyph;
    const char* title;
    const char* subtitle;
  };
  for (const Entry& e : {Entry{"#", "Serial / IMEI Number Tracking", "Track unique electronics or equipment by serial number"},
                         Entry{"⌛", "Batch Number & Expiry Date", "Manage pharma/food batch tracking and expiry alerts"},
                         Entry{"◐", "Size & Color Variants", "Support apparel sizes (S, M, L, XL) and color options"}}) {
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(QString::fromUtf8(e.glyph));
    icon->setFixedWidth(28);
    icon->setStyleSheet(QStringLiteral("font-size: 18px; color: %1;").arg(theme::kInfo.name()));
    // Two of the titles contain an ampersand and the label reads HTML, so the texts are escaped.
    // Passing the three values in one arg call fills the markers in a single pass, so a % inside a
    // text could not be mistaken for one.
    auto* text = new QLabel(QStringLiteral("<b>%1</b><br><span style='color:%3'>%2</span>")
                                .arg(QString::fromUtf8(e.title).toHtmlEscaped(), QString::fromUtf8(e.subtitle).toHtmlEscaped(),
                                     theme::kMutedText.name()));
    row->addWidget(icon);
    row->addWidget(text, 1);
    s->body()->addLayout(row);
  }
  s->body()->addStretch(1);
  s->open();
  return s;
}

// Information only, like showAdditionalFields: the two entries are labels without a handler, and
// no setting is read or written.
BottomSheet* ItemSettingsScreen::showCustomFields() {
  BottomSheet* s = sheet(QStringLiteral("itemSettings:customFields"), QStringLiteral("Item Custom Fields"));
  auto* intro = new QLabel(QStringLiteral("Add custom labels to capture specialized item properties in bills."));
  intro->setWordWrap(true);
  s->body()->addWidget(intro);
  for (const char* entry : {"Custom Field 1: Brand / Make", "Custom Field 2: Rack / Shelf Location"}) {
    auto* label = new QLabel(QStringLiteral("🏷  ") + QString::fromUtf8(entry));
    label->setStyleSheet(QStringLiteral("padding: 8px 0; font-weight: 600;"));
    s->body()->addWidget(label);
  }
  s->body()->addStretch(1);
  s->open();
  return s;
}

// The fields take the stored addresses once, when the sheet is made. What is typed stays in the
// sheet until Save has passed all its checks.
BottomSheet* ItemSettingsScreen::showSmartFillSources() {
  BottomSheet* s = sheet(QStringLiteral("itemSettings:smartFillSources"), QStringLiteral("Online Smart Auto-Fill"));
  auto* intro = new QLabel(QStringLiteral(
      "Smart Auto-Fill works on this PC alone. With an address set here it also asks that service: the typed item "
      "name or the scanned barcode is sent to it. Leave an address empty to keep that source off."));
  intro->setWordWrap(true);
  s->body()->addWidget(intro);
  const auto field = [this, s](const QString& caption, const char* name, const char* key) {
    s->body()->addWidget(new QLabel(caption));
    auto* edit = new QLineEdit(state_.getSetting(QString::fromLatin1(key)));
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(QStringLiteral("https://"));
    s->body()->addWidget(edit);
    return edit;
  };
  QLineEdit* productDb = field(QStringLiteral("Product database (looked up by barcode)"), "itemSettings:productDbUrl",
                               ks::kSmartFillProductDbUrl);
  QLineEdit* suggestions = field(QStringLiteral("Search suggestions (for the typed name)"),
                                 "itemSettings:suggestionUrl", ks::kSmartFillSuggestionUrl);
  auto* save = new QPushButton(QStringLiteral("Save"));
  save->setObjectName(QStringLiteral("itemSettings:smartFillSave"));
  theme::setRole(save, "primary");
  save->setDefault(true);
  // The sheet is held through a QPointer, as it could be gone once saving returns. It is dismissed
  // only on success; after a refusal it stays open with the typed text.
  QPointer<BottomSheet> shown(s);
  connect(save, &QPushButton::clicked, this, [this, shown, productDb, suggestions] {
    if (saveSmartFillSources(productDb->text(), suggestions->text()) && shown) shown->dismiss();
  });
  // Enter in either field clicks Save, so it runs the same checks.
  for (QLineEdit* edit : {productDb, suggestions}) connect(edit, &QLineEdit::returnPressed, save, &QPushButton::click);
  s->body()->addWidget(save);
  s->body()->addStretch(1);
  s->open();
  return s;
}

// Both addresses are checked before the access check and before anything is stored, stopping at
// the first problem, so a valid first address is not stored when the second is wrong. The result
// tells the caller whether the sheet can close.
bool ItemSettingsScreen::saveSmartFillSources(const QString& productDbUrl, const QString& suggestionUrl) {
  const QString title = QStringLiteral("Online Smart Auto-Fill");
  for (const auto& [typed, name] : {std::pair{productDbUrl, QStringLiteral("The product database")},
                                    std::pair{suggestionUrl, QStringLiteral("The search suggestions")}}) {
    if (const std::optional<QString> problem = smartFillSourceProblem(typed, name)) {
      showMessageBar(window(), *problem, MessageKind::Error);
      return false;
    }
  }
  if (!state_.canAccess(QStringLiteral("Settings"), QStringLiteral("edit"))) {
    const QString action = QStringLiteral("Change ") + title;
    if (services_.deny) services_.deny(action);
    else showMessageBar(window(), accessDeniedMessage(action), MessageKind::Error);
    return false;
  }
  // Trimmed the same way as in smartFillSourceProblem, so the stored text is the one that was
  // checked.
  const QString product = productDbUrl.trimmed();
  const QString suggestion = suggestionUrl.trimmed();
  // Both keys go in one call, empty texts included, because storing an empty address is what
  // switches that source off.
  if (!state_.updateSettings({{QString::fromLatin1(ks::kSmartFillProductDbUrl), product},
                              {QString::fromLatin1(ks::kSmartFillSuggestionUrl), suggestion}})) {
    showMessageBar(window(), QStringLiteral("Could not save \"%1\". Please try again.").arg(title), MessageKind::Error);
    return false;
  }
  showMessageBar(window(),
                 product.isEmpty() && suggestion.isEmpty()
                     ? QStringLiteral("✓ Smart Auto-Fill asks no online service.")
                     : QStringLiteral("✓ Smart Auto-Fill also asks the online sources you set."),
                 MessageKind::Success);
  return true;
}

}  // namespace zelk

#include "moc_item_settings_screen.cpp"
