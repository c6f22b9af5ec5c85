#pragma once

// The item feature switches, named once. Every reader of an item key goes through these, so
// a key and its default are never spelt twice. A key with an alias partner is read through
// AppProvider::getBoolSetting, which falls back to the partner when the key is not stored,
// and written through AppProvider::updateSetting, which writes the partner too.
namespace item_settings {

struct BoolKey {
  const char* key;
  bool defaultValue;
  const char* alias = nullptr;  // the partner key kept equal to it, if any
};

struct TextKey {
  const char* key;
  const char* defaultValue;
};

// ---- The item settings page and the item editor -------------------------------------------

inline constexpr BoolKey kEnableItem{"item_enable_item", true, "item_enable"};
inline constexpr TextKey kItemType{"item_type", "Products and Services"};
// On by default wherever it is read.
inline constexpr BoolKey kBarcodeScanning{"item_barcode_scanning", true, "item_barcode_scan"};
inline constexpr BoolKey kMobilePosDefault{"item_mobile_pos_default", false};
inline constexpr TextKey kScannerType{"item_scanner_type", "camera"};
inline constexpr BoolKey kStockMaintenance{"item_stock_maintenance", true};
inline constexpr BoolKey kManufacturing{"item_manufacturing", true};
inline constexpr BoolKey kUnits{"item_units", true};
inline constexpr BoolKey kDefaultUnit{"item_default_unit", false};
inline constexpr BoolKey kCategory{"item_category", true};
inline constexpr BoolKey kPartyWiseRate{"item_party_wise_rate", true};
inline constexpr BoolKey kWholesalePrice{"item_wholesale_price", true};
// A count of decimal digits; a stored text that is no whole number counts as the default.
inline constexpr TextKey kDecimalPlaces{"item_decimal_places", "2"};
inline constexpr BoolKey kItemWiseTax{"item_wise_tax", true};
inline constexpr BoolKey kTaxBasedOnMrp{"item_tax_based_on_mrp", false, "item_calc_tax_mrp"};
inline constexpr BoolKey kItemWiseDiscount{"item_wise_discount", false};
inline constexpr BoolKey kUpdateSalePriceFromTxn{"item_update_sale_price_from_txn", true, "item_update_sale_price"};
inline constexpr BoolKey kDescription{"item_description", true};
inline constexpr BoolKey kHsnSacCode{"item_hsn_sac_code", true, "enable_hsn_sac"};
inline constexpr BoolKey kAdditionalCess{"item_additional_cess", false, "additional_cess"};

// The values of the item type and scanner choices.
inline constexpr const char* kItemTypeOptions[] = {"Products and Services", "Product only", "Service only"};
inline constexpr const char* kScannerUsb = "usb";
inline constexpr const char* kScannerCamera = "camera";

// The switches whose partner keys AppProvider keeps equal.
inline constexpr BoolKey kAliasedSwitches[] = {kEnableItem,  kBarcodeScanning, kTaxBasedOnMrp, kUpdateSalePriceFromTxn,
                                              kHsnSacCode, kAdditionalCess};

// The eight switches the compact item editor reads, in the order of its inputs.
inline constexpr BoolKey kCompactEditorSwitches[] = {kStockMaintenance, kUnits,    kItemWiseTax,    kHsnSacCode,
                                                     kBarcodeScanning,  kCategory, kWholesalePrice, kDescription};

// ---- Keys only the settings screen's item page shows -------------------------------------
// Its rows for the aliased switches above write the partner key (`alias`).

inline constexpr TextKey kWhatSell{"item_what_sell", "Product/Service"};
inline constexpr const char* kWhatSellOptions[] = {"Product/Service", "Products Only", "Services Only"};
inline constexpr BoolKey kDirectBarcodeScan{"item_direct_barcode_scan", true};
inline constexpr BoolKey kShowLowStockDialog{"item_show_low_stock_dialog", false};
inline constexpr TextKey kDescriptionText{"item_description_text", "Description"};

inline constexpr BoolKey kMrp{"item_mrp", true};
inline constexpr TextKey kMrpText{"item_mrp_text", "MRP"};
inline constexpr BoolKey kCalcSalePriceFromMrp{"item_calc_sale_price_mrp", true};
inline constexpr BoolKey kUseMrpForBatch{"item_use_mrp_batch", true};
inline constexpr BoolKey kSerialNo{"item_serial_no", true};
inline constexpr TextKey kSerialNoText{"item_serial_no_text", "Serial No."};
inline constexpr BoolKey kBatchNo{"item_batch_no", false};
inline constexpr TextKey kBatchNoText{"item_batch_no_text", "Batch No."};
inline constexpr BoolKey kExpDate{"item_exp_date", true};
inline constexpr TextKey kExpFormat{"item_exp_format", "mm/yy"};
inline constexpr const char* kExpFormatOptions[] = {"mm/yy", "dd/mm/yy", "mm/yyyy", "yyyy-mm-dd"};
inline constexpr TextKey kExpDateText{"item_exp_date_text", "Exp. Date"};
inline constexpr BoolKey kMfgDate{"item_mfg_date", false};
inline constexpr TextKey kMfgFormat{"item_mfg_format", "dd/mm/yy"};
inline constexpr const char* kMfgFormatOptions[] = {"dd/mm/yy", "mm/yy", "dd/mm/yyyy", "yyyy-mm-dd"};
inline constexpr TextKey kMfgDateText{"item_mfg_date_text", "Mfg. Date"};
inline constexpr BoolKey kModelNo{"item_model_no", false};
inline constexpr TextKey kModelNoText{"item_model_no_text", "Model No."};
inline constexpr BoolKey kSize{"item_size", false};
inline constexpr TextKey kSizeText{"item_size_text", "Size"};

inline constexpr BoolKey kCustomBrand{"item_custom_brand", true};
inline constexpr BoolKey kCustomWarranty{"item_custom_warranty", true};
inline constexpr BoolKey kCustomColor{"item_custom_color", false};
inline constexpr BoolKey kCustomRack{"item_custom_rack", false};

// ---- The items table of the transaction settings -----------------------------------------

// The cost price beside the sale price in the sale editor's item suggestions. Off until the
// user turns it on, on the settings page and in the editor alike.
inline constexpr BoolKey kDisplayPurchasePrice{"item_display_purchase_price", false};

// Addresses of the smart fill's outside sources; empty (the default) leaves a source unused.
inline constexpr const char* kSmartFillProductDbUrl = "smart_fill_product_db_url";
inline constexpr const char* kSmartFillSuggestionUrl = "smart_fill_suggestion_url";

}  // namespace item_settings
