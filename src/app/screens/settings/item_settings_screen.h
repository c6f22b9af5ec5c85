#pragma once

#include "utils/item_settings_keys.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppProvider;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace zelk {

class BottomSheet;

// One row of the item settings page, in page order.
struct ItemSettingsTile {
  enum Kind { Switch, ItemType, Barcode, Stepper, Navigation, Description };
  const char* title;
  const char* description;  // shown only in the tile's information dialog
  Kind kind;
  item_settings::BoolKey flag;  // the switch's key; empty for the item type, stepper and sheets
  bool gst = false;             // under the "GST" header
};
const std::vector<ItemSettingsTile>& itemSettingsTiles();

// The query as the page compares it: trimmed and lower-cased.
QString itemSettingsQuery(const QString& typed);
// Whether a tile shows for the query: its title holds it (a GST tile also for "GST").
bool itemSettingsTileShown(const ItemSettingsTile& tile, const QString& query);
// The stored count of decimal places; a text that is no whole number counts as 2.
int itemDecimalPlaces(const QString& stored);
// The item type the dropdown shows: the stored one when it is an option, else the first.
QString shownItemType(const QString& stored);
// Why a typed address of an online smart-fill source cannot be kept ("<name> must be …"), or
// none when it can: empty (no such source) or an https address with a host.
std::optional<QString> smartFillSourceProblem(const QString& typed, const QString& name);

// The page on which the item features are switched on and off: every control reads and
// writes one setting through the state, which keeps alias partners equal. Changes need the
// Settings edit right; a refused or failed write leaves the control at the stored value.
class ItemSettingsScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    std::function<void()> onBack;
    // The refusal of an action the role may not perform; a message bar when empty.
    std::function<void(const QString& action)> deny;
  };
  explicit ItemSettingsScreen(AppProvider& state, Services services = {}, QWidget* parent = nullptr);

  void setSearchMode(bool on);
  bool searchMode() const { return searchMode_; }
  // Types into the search field (opening it when closed).
  void setSearchText(const QString& text);
  // The titles shown now, in order; the GST header reads "GST".
  QStringList shownTitles() const;

  // The controls' writes. Each answers whether the value was stored.
  bool writeFlag(const item_settings::BoolKey& key, bool on, const QString& title);
  bool writeText(const char* key, const QString& value, const QString& title);
  void stepDecimals(int delta);
  void refreshNow();

  void showInfo(const ItemSettingsTile& tile);
  void showDescriptionDialog();
  BottomSheet* showAdditionalFields();
  BottomSheet* showCustomFields();
  // The opt-in to Smart Auto-Fill's online sources: their two addresses, empty by default.
  BottomSheet* showSmartFillSources();
  // Keeps both addresses (trimmed) when each is empty or an https address; answers whether
  // they were stored (a message says why not).
  bool saveSmartFillSources(const QString& productDbUrl, const QString& suggestionUrl);

 private:
  QWidget* buildBar();
  QWidget* buildTile(const ItemSettingsTile& tile);
  QWidget* tileHead(const ItemSettingsTile& tile, QWidget* control);
  void applyQuery();
  BottomSheet* sheet(const QString& name, const QString& title);

  AppProvider& state_;
  Services services_;
  bool searchMode_ = false;
  QString query_;
  QLabel* title_ = nullptr;
  QLineEdit* search_ = nullptr;
  QToolButton* searchToggle_ = nullptr;
  QWidget* gstHeader_ = nullptr;
  std::vector<QWidget*> tiles_;  // one per itemSettingsTiles() entry
  QHash<QString, QCheckBox*> switches_;  // by key
  QComboBox* itemType_ = nullptr;
  QWidget* barcodeExtras_ = nullptr;
  QCheckBox* mobilePos_ = nullptr;
  QRadioButton* usb_ = nullptr;
  QRadioButton* camera_ = nullptr;
  QToolButton* decrease_ = nullptr;
  QToolButton* increase_ = nullptr;
  QLabel* decimals_ = nullptr;
};

}  // namespace zelk
