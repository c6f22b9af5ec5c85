/*
 * Holds the table of setting keys and converts between stored text and the typed values that
 * controls work with. The table is built on first use by buildRegistry(), and findSettingKey()
 * indexes it by pointers into that same table. On the way in, loadSettingValue() applies a key's
 * special rule first and falls back to the conversion for its kind. On the way out, settingText()
 * picks the text form from the value's own type. A new key therefore needs a default whose type
 * matches its kind, or loading and storing will disagree.
 */
#include "screens/settings/settings_keys.h"

#include "providers/app_provider.h"
#include "utils/item_settings_keys.h"
#include "utils/money_format.h"

#include <QHash>

#include <initializer_list>

namespace zelk {
namespace {

using P = SettingPage;

// Appends one switch per name, all on the same page and with the same default, so keys that start
// on and keys that start off need separate calls. The names go through Latin-1 and must stay plain
// ASCII identifiers.
void toggles(std::vector<SettingKey>& keys, P page, bool on, std::initializer_list<const char*> names) {
  for (const char* name : names) keys.push_back({QString::fromLatin1(name), page, SettingKind::toggle, on});
}

// Takes pairs of key and default text. The default is read as UTF-8, unlike the key, so it may
// hold characters outside ASCII.
void texts(std::vector<SettingKey>& keys, P page, std::initializer_list<std::pair<const char*, const char*>> entries) {
  for (const auto& [name, value] : entries)
    keys.push_back({QString::fromLatin1(name), page, SettingKind::text, QString::fromUtf8(value)});
}

// Appends switches described by the item key table, which also supplies each default. With
// `byAlias` a flag is registered under its alias; a flag whose alias is null still falls back to
// its own key, so the name passed on is never taken from a null alias.
void itemToggles(std::vector<SettingKey>& keys, P page, std::initializer_list<item_settings::BoolKey> flags,
                 bool byAlias = false) {
  for (const auto& flag : flags)
    keys.push_back({QString::fromLatin1(byAlias && flag.alias ? flag.alias : flag.key), page, SettingKind::toggle,
                    flag.defaultValue});
}

// The page is fixed to the item page here, while itemToggles() takes it as an argument because
// some item switches are shown on other pages.
void itemTexts(std::vector<SettingKey>& keys, std::initializer_list<item_settings::TextKey> entries) {
  for (const auto& entry : entries)
    keys.push_back({QString::fromLatin1(entry.key), P::item, SettingKind::text, QString::fromUtf8(entry.defaultValue)});
}

// Entries are appended in page order, and the result keeps that order. A name may appear only
// once: the index in findSettingKey() would silently keep just the later of two entries, and the
// session holds one value per name.
std::vector<SettingKey> buildRegistry() {
  std::vector<SettingKey> k;
  // ---- GENERAL
  toggles(k, P::general, true,
          {"gstin_number", "multi_firm", "estimate_quotation", "proforma_invoice", "sale_purchase_order",
           "delivery_challan", "goods_return_challan", "godown_management", "audit_trail"});
  toggles(k, P::general, false,
          {"enable_passcode", "stop_sale_negative_stock", "block_new_items_txn", "block_new_parties_txn", "other_income",
           "fixed_assets", "print_amount_challan"});
  texts(k, P::general, {{"passcode_pin", ""}});
  // The default is the first entry of the list, so reordering kBusinessCurrencies also changes
  // what a company without a stored currency sees.
  k.push_back({QStringLiteral("business_currency"), P::general, SettingKind::choice, setting_choices::kBusinessCurrencies[0],
               setting_choices::kBusinessCurrencies});
  // The default is an int, which settingText() writes through its integer branch.
  k.push_back({QStringLiteral("decimal_places"), P::general, SettingKind::whole, 2});
  // Written as 100.0 and not 100 so that the variant holds a double and is stored through the
  // decimal branch of settingText().
  k.push_back({QStringLiteral("screen_zoom"), P::general, SettingKind::real, 100.0});

  // ---- TRANSACTION
  toggles(k, P::transaction, true,
          {"tx_invoice_bill_no", "tx_add_time_on_tx", "tx_print_time_on_invoices", "tx_billing_name_parties",
           "tx_customer_po_details", "tx_do_not_show_preview", "tx_link_payments_invoices", "tx_due_dates_payment_terms",
           "tx_terms_conditions", "item_tax_inclusive", "tax_tx_wise_discount",
           "tax_round_off_total", "addl_field_vehicle_no", "addl_field_delivery_date", "addl_field_po_ref_no",
           "addl_field_remarks", "transp_transporter_name", "transp_vehicle_no", "transp_lr_number",
           "transp_date_of_supply", "charge_shipping", "charge_packaging", "charge_gst_on_charges"});
  toggles(k, P::transaction, false,
          {"tx_cash_sale_by_default", "tx_eway_bill", "tx_quick_entry", "tx_repeat_invoices", "tx_passcode_edit_delete",
           "tx_discount_during_payments", "tx_show_profit_sale_invoice", "tx_show_wholesale_price",
           "item_show_last_5_sale_price", "item_show_last_5_purchase_price", "item_free_quantity", "item_count_enabled",
           "tax_tx_wise_tax", "addl_field_agent_name", "charge_insurance"});
  // Registered here and left out of the item page's list below; adding it there as well would
  // create a second entry for the same key.
  itemToggles(k, P::transaction, {item_settings::kDisplayPurchasePrice});
  texts(k, P::transaction,
        {{"item_count_text", "Count"},
         {"default_payment_term", "Due on Receipt"},
         {"round_off_type", "Nearest"},
         {"round_off_value", "1"},
         {"billing_type", "Full Sale"}});
  // The empty braces fill the `choices` slot so that the rule lands in the last field. This is the
  // one prefix that follows the active company; the others below load as plain text and start as
  // "None".
  k.push_back({QStringLiteral("prefix_sale"), P::transaction, SettingKind::text, QStringLiteral("INV-"), {},
               LoadRule::salePrefix});
  texts(k, P::transaction,
        {{"prefix_credit_note", "None"},
         {"prefix_sale_order", "None"},
         {"prefix_purchase_order", "None"},
         {"prefix_estimate", "None"},
         {"prefix_proforma", "None"},
         {"prefix_delivery_challan", "None"},
         {"prefix_payment_in", "None"},
         {"prefix_purchase", "None"},
         {"prefix_debit_note", "None"},
         {"prefix_job_work", "None"}});

  // ---- PRINT
  toggles(k, P::print, true,
          {"print_make_regular_default", "print_repeat_header", "print_company_name", "print_company_logo",
           "print_address", "print_email", "print_phone", "print_gstin", "print_original_duplicate",
           "print_copy_original", "print_total_qty", "print_amount_decimal", "print_received_amount",
           "print_balance_amount", "print_tax_details", "print_you_saved", "print_amount_grouping", "print_description",
           "print_terms", "print_received_by", "print_delivered_by", "print_signature", "print_payment_mode"});
  // Kept out of the list above because it needs its own load rule: a stored "0" shows this switch
  // as on, whereas an ordinary switch would read it as off.
  k.push_back({QStringLiteral("print_branding"), P::print, SettingKind::toggle, true, {}, LoadRule::onUnlessFalse});
  toggles(k, P::print, false,
          {"print_copy_duplicate", "print_copy_triplicate", "print_expand_table_whole_page",
           "print_current_balance_party", "print_acknowledgement"});
  texts(k, P::print,
        {{"print_company_name_text", ""},
         {"print_address_text", ""},
         {"print_email_text", ""},
         {"print_phone_text", ""},
         {"print_gstin_text", ""},
         {"print_custom_branding_title", ""},
         {"print_custom_branding_subtitle", ""},
         {"print_custom_branding_badge", ""},
         {"print_paper_size", "A4"},
         {"print_orientation", "Portrait"},
         {"print_company_name_size", "Large"},
         {"print_invoice_text_size", "Large"},
         {"print_copy_original_text", "ORIGINAL FOR RECIPIENT"},
         {"print_copy_duplicate_text", "DUPLICATE FOR TRANSPORTER"},
         {"print_copy_triplicate_text", "TRIPLICATE FOR SUPPLIER"},
         {"print_amount_in_words", "Indian"},
         {"print_signature_text", "Authorized Signatory"}});
  // The two choices are the same two texts that the brandingType rule can produce. A third type
  // needs a change in both places, otherwise it would load as "zelkbooks".
  k.push_back({QStringLiteral("print_branding_type"), P::print, SettingKind::choice, QStringLiteral("zelkbooks"),
               {QStringLiteral("zelkbooks"), QStringLiteral("custom")}, LoadRule::brandingType});
  k.push_back({QStringLiteral("print_extra_space_top"), P::print, SettingKind::whole, 0});
  k.push_back({QStringLiteral("print_min_rows_item_table"), P::print, SettingKind::whole, 0});
  // Images start as an empty text, which is also what loading gives for blank stored data, so a
  // control has only one "no image" case to handle.
  k.push_back({QStringLiteral("company_logo_base64"), P::print, SettingKind::image, QString()});
  k.push_back({QStringLiteral("signature_image_base64"), P::print, SettingKind::image, QString()});

  // ---- TAXES & GST: two of its switches are item keys' partners.
  toggles(k, P::taxes, true, {"enable_gst", "enable_place_of_supply"});
  // The final `true` registers these two under their alias names. They are not repeated in the
  // item page's list.
  itemToggles(k, P::taxes, {item_settings::kHsnSacCode, item_settings::kAdditionalCess}, true);
  toggles(k, P::taxes, false, {"reverse_charge", "composite_scheme", "enable_tcs", "enable_tds"});

  // ---- TRANSACTION MESSAGE. Where the sender reads a default of its own, the page shows that
  // one, so the switch never contradicts what is sent.
  k.push_back({QStringLiteral("message_type"), P::message, SettingKind::choice, QStringLiteral("ZelkBooks"),
               {QStringLiteral("ZelkBooks"), QStringLiteral("WhatsApp")}});
  toggles(k, P::message, true,
          {"msg_send_to_party", "msg_party_balance", "msg_web_invoice_link", "msg_trigger_sales",
           "msg_trigger_purchase", "msg_trigger_sales_return", "msg_trigger_purchase_return", "msg_trigger_payment_in",
           "msg_trigger_payment_out", "msg_trigger_estimate", "msg_send_update"});
  toggles(k, P::message, false,
          {"msg_send_copy_to_self", "msg_auto_share_network", "msg_payment_link", "msg_trigger_sale_order",
           "msg_trigger_purchase_order", "msg_trigger_proforma", "msg_trigger_delivery_challan",
           "msg_trigger_cancelled_invoice"});
  // Loads through selfPhone, so the value shown may come from a different key than the one it is
  // saved under.
  k.push_back({QStringLiteral("msg_self_phone"), P::message, SettingKind::text, QString(), {}, LoadRule::selfPhone});

  // ---- PARTY
  toggles(k, P::party, true,
          {"party_shipping_address", "party_print_shipping_address", "party_payment_reminder", "party_loyalty_point"});
  toggles(k, P::party, false,
          {"party_grouping", "party_manage_status", "party_field1_enabled", "party_field2_enabled",
           "party_field3_enabled", "party_field4_enabled", "party_field1_show_print", "party_field2_show_print",
           "party_field3_show_print", "party_field4_show_print"});
  texts(k, P::party,
        {{"party_field1_name", "Additional Field 1"},
         {"party_field2_name", "Additional Field 2"},
         {"party_field3_name", "Additional Field 3"},
         {"party_field4_name", "Additional Field 4"}});
  k.push_back({QStringLiteral("party_reminder_days"), P::party, SettingKind::whole, 1});

  // ---- ITEM (the item catalogue's keys)
  namespace is = item_settings;
  // No alias is requested, so each switch is registered under its own key with the default from
  // the item key table.
  itemToggles(k, P::item,
              {is::kEnableItem, is::kBarcodeScanning, is::kDirectBarcodeScan, is::kStockMaintenance, is::kManufacturing,
               is::kUnits, is::kCategory, is::kPartyWiseRate, is::kDescription, is::kItemWiseTax,
               is::kUpdateSalePriceFromTxn, is::kWholesalePrice, is::kMrp, is::kCalcSalePriceFromMrp,
               is::kUseMrpForBatch, is::kSerialNo, is::kExpDate, is::kCustomBrand, is::kCustomWarranty,
               is::kShowLowStockDialog, is::kDefaultUnit, is::kItemWiseDiscount, is::kTaxBasedOnMrp, is::kBatchNo,
               is::kMfgDate, is::kModelNo, is::kSize, is::kCustomColor, is::kCustomRack});
  // These are all of text kind, kDecimalPlaces included, so its stored text is shown as it is and
  // gets no whole-number check on loading.
  itemTexts(k, {is::kWhatSell, is::kDescriptionText, is::kMrpText, is::kSerialNoText, is::kBatchNoText,
                is::kExpDateText, is::kExpFormat, is::kMfgDateText, is::kMfgFormat, is::kModelNoText, is::kSizeText,
                is::kDecimalPlaces});

  // ---- SERVICE REMINDERS, ACCOUNTING, MULTI CURRENCY
  toggles(k, P::reminders, true, {"srv_reminder_enabled", "srv_reminder_whatsapp"});
  k.push_back({QStringLiteral("srv_reminder_days"), P::reminders, SettingKind::whole, 7});
  toggles(k, P::accounting, true, {"acc_chart_of_accounts", "acc_auto_journal", "acc_tax_posting"});
  toggles(k, P::multiCurrency, true, {"mc_auto_rate"});
  toggles(k, P::multiCurrency, false, {"mc_enabled", "mc_dual_print"});
  // As with the business currency, the first list entry doubles as the default, here "USD ($)".
  k.push_back({QStringLiteral("mc_secondary_currency"), P::multiCurrency, SettingKind::choice,
               setting_choices::kSecondaryCurrencies[0], setting_choices::kSecondaryCurrencies});
  return k;
}

// Tells an absent key from one stored as an empty text: only the absent one gives nullopt. The
// rules below depend on this, since a fallback through value_or() must not replace a text that was
// deliberately stored empty.
std::optional<QString> cached(const AppProvider& state, const QString& key) {
  const auto it = state.settings().constFind(key);
  if (it == state.settings().cend()) return std::nullopt;
  return it.value();
}

}  // namespace

// Built once, at the first call, and never changed afterwards. Callers may therefore keep
// references and pointers to entries for the life of the program.
const std::vector<SettingKey>& settingKeys() {
  static const std::vector<SettingKey> keys = buildRegistry();
  return keys;
}

// The index stores addresses of registry entries, which stay valid because the vector is const and
// static and so never reallocates. Iterating a copy of the vector here would leave the pointers
// dangling.
const SettingKey* findSettingKey(const QString& key) {
  static const QHash<QString, const SettingKey*> index = [] {
    QHash<QString, const SettingKey*> byName;
    for (const SettingKey& k : settingKeys()) byName.insert(k.key, &k);
    return byName;
  }();
  return index.value(key, nullptr);
}

// Every special rule returns from the first switch; only `plain` reaches the second one, which
// goes by kind. A new rule must return too, or it would run on into the next case.
QVariant loadSettingValue(const SettingKey& key, const AppProvider& state) {
  switch (key.rule) {
    case LoadRule::onUnlessFalse: {
      const auto stored = cached(state, key.key);
      // The comparison is exact, so "False" and "0" count as on. The default is used only when
      // nothing is stored.
      return stored ? QVariant(*stored != QLatin1String("false")) : key.defaultValue;
    }
    case LoadRule::brandingType: {
      const auto stored = cached(state, key.key);
      if (!stored) return key.defaultValue;
      // Any unknown stored text becomes "zelkbooks", so the drop-down always finds its entry.
      return *stored == QLatin1String("custom") ? QStringLiteral("custom") : QStringLiteral("zelkbooks");
    }
    // With an active company the stored setting is not read at all: a company prefix "AB-" shows
    // "AB-", and an empty one shows "None". Without a company the stored text is used, then
    // "INV-".
    case LoadRule::salePrefix: {
      // The company's prefix is the one new invoices take (empty: none); the setting only
      // stands in while no company is active.
      if (const auto& company = state.currentBusiness())
        return company->invoicePrefix.isEmpty() ? QStringLiteral("None") : company->invoicePrefix;
      return cached(state, key.key).value_or(key.defaultValue.toString());
    }
    case LoadRule::selfPhone: {
      // Presence decides, not content: a wa_self_phone stored as an empty text still wins over the
      // page's own key.
      if (const auto own = cached(state, QStringLiteral("wa_self_phone"))) return *own;
      return cached(state, key.key).value_or(key.defaultValue.toString());
    }
    case LoadRule::plain: break;
  }
  switch (key.kind) {
    case SettingKind::toggle: return state.getBoolSetting(key.key, key.defaultValue.toBool());
    case SettingKind::text:
    case SettingKind::choice: return state.getSetting(key.key, key.defaultValue.toString());
    // Surrounding blanks are tolerated, but the rest must be a complete int. For decimal_places, "
    // 3 " gives 3, while "2.5", an empty text or a number too large for int gives the default 2.
    case SettingKind::whole: {
      bool ok = false;
      const int value = state.getSetting(key.key).trimmed().toInt(&ok);
      return ok ? value : key.defaultValue.toInt();
    }
    // Parsed like whole numbers but with a fraction allowed: for screen_zoom "87.5" gives 87.5,
    // and an empty or unreadable text gives 100.0.
    case SettingKind::real: {
      bool ok = false;
      const double value = state.getSetting(key.key).trimmed().toDouble(&ok);
      return ok ? value : key.defaultValue.toDouble();
    }
    // Blanks are trimmed only for the test; an image that exists is returned exactly as stored.
    case SettingKind::image: {
      const QString stored = state.getSetting(key.key);
      return stored.trimmed().isEmpty() ? QString() : stored;
    }
  }
  // Reached only if `kind` holds a value outside the enumeration, because each case above returns.
  return key.defaultValue;
}

// The variant's type decides, not the key's kind, so a caller must pass a bool for a switch and
// not the number 1, which would be stored as "1". Types not listed fall back to toString(), and an
// invalid variant becomes an empty text.
QString settingText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    case QMetaType::Double: return shortestDecimal(value.toDouble());
    default: return value.toString();
  }
}

}  // namespace zelk
