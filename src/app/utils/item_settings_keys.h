#pragma once

// The item feature switches, named once. Every reader of an item key goes through these, so
// a key and its default are never spelt twice. Keys that have an alias are read through
// AppProvider::getBoolSetting, which falls back to the alias when the key is not stored.
namespace item_settings {

struct BoolKey {
  const char* key;
  bool defaultValue;
};

inline constexpr BoolKey kStockMaintenance{"item_stock_maintenance", true};
inline constexpr BoolKey kUnits{"item_units", true};
inline constexpr BoolKey kItemWiseTax{"item_wise_tax", true};
// Alias "enable_hsn_sac".
inline constexpr BoolKey kHsnSacCode{"item_hsn_sac_code", true};
// Alias "item_barcode_scan". On by default wherever it is read.
inline constexpr BoolKey kBarcodeScanning{"item_barcode_scanning", true};
inline constexpr BoolKey kCategory{"item_category", true};
inline constexpr BoolKey kWholesalePrice{"item_wholesale_price", true};
inline constexpr BoolKey kDescription{"item_description", true};

// The eight switches the compact item editor reads, in the order of its inputs.
inline constexpr BoolKey kCompactEditorSwitches[] = {kStockMaintenance, kUnits,    kItemWiseTax,    kHsnSacCode,
                                                     kBarcodeScanning,  kCategory, kWholesalePrice, kDescription};

// Addresses of the smart fill's outside sources; empty (the default) leaves a source unused.
inline constexpr const char* kSmartFillProductDbUrl = "smart_fill_product_db_url";
inline constexpr const char* kSmartFillSuggestionUrl = "smart_fill_suggestion_url";

}  // namespace item_settings
