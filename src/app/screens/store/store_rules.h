#pragma once

#include "models/row_map.h"
#include "models/business.h"
#include "screens/store/store_catalog.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zelk {

namespace store_keys {
inline constexpr const char* kIsActive = "store_is_active";
inline constexpr const char* kAutoDisableOutOfStock = "store_auto_disable_oos";
inline constexpr const char* kAutoDisableLowStock = "store_auto_disable_low_stock";
inline constexpr const char* kManuallyHiddenItems = "store_manually_hidden_items";
inline constexpr const char* kHiddenItems = "store_hidden_items";
inline constexpr const char* kMinOrder = "store_min_order";
inline constexpr const char* kDeliveryCharge = "store_delivery_charge";
inline constexpr const char* kFreeDeliveryAbove = "store_free_delivery_above";
inline constexpr const char* kNotice = "store_notice";
// The company that took over the values stored without a company suffix.
inline constexpr const char* kBareKeysOwner = "store_bare_keys_owner";
}  // namespace store_keys

inline constexpr const char* kDefaultStoreNotice = "Welcome to our online store! Fast home delivery available.";

// The store id of a company: the digits of its phone; empty when it has none, and then the
// company has no store (no order call, no link).
QString storeIdOf(const std::optional<Business>& company);
// `base` (the public web site) + "/store/" + the id; empty without a base or an id.
QString storeUrl(const QString& base, const QString& storeId);

// The rules of one company's store as the store page keeps them.
struct StoreRules {
  bool isActive = true;
  StoreStockRules stock;
  ManuallyHiddenItems manuallyHidden;
  double minOrderAmount = 0;
  double deliveryCharge = 0;
  double freeDeliveryAbove = 0;
  QString notice = QString::fromLatin1(kDefaultStoreNotice);
};

// The company's own key: "store_hidden_items_7".
QString storeKey(const char* key, qint64 companyId);

// Reads a setting; none when the key was never written.
using StoreSettingReader = std::function<std::optional<QString>(const QString& key)>;
// The company's rules from its own keys. Values stored without a suffix (by an older version)
// count for one company only: the one named by `store_bare_keys_owner`, or, while nobody owns
// them, the company asking (`claimsBareKeys` then tells the caller to record it as the owner).
StoreRules loadStoreRules(const StoreSettingReader& read, qint64 companyId, bool* claimsBareKeys = nullptr);

// An amount as typed or stored: blanks around a decimal number allowed; anything else is 0.
double readStoreAmount(const QString& text);
// What an amount field shows: the nearest whole number ("100" for 99.6).
QString storeAmountFieldText(double amount);
// Item ids as stored: decimal, joined by ",". Reading drops the parts that are no integer.
QString joinItemIds(const std::vector<qint64>& ids);
std::vector<qint64> parseItemIds(const QString& text);

// The nine keys of the company's rules, in the order they are saved; amounts in their shortest
// decimal text with ".0" on whole numbers.
std::vector<std::pair<QString, QString>> storeRulesSettings(const StoreRules& rules, qint64 companyId,
                                                            const std::vector<qint64>& effectiveHidden);
// The rules as the server takes them, keys in the server's order.
RowMap deliverySettings(const StoreRules& rules, const std::vector<qint64>& effectiveHidden);

// The invitation sent with the store link.
QString storeShareText(const QString& storeName, const QString& link);

}  // namespace zelk
