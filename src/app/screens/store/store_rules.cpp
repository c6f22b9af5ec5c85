/*
 * Turns stored text settings into StoreRules and back, and builds the store's link, its share text
 * and the JSON form of the rules. Each setting lives under a key with the company id appended;
 * loadStoreRules can also fall back to the bare key, while storeRulesSettings produces only the
 * suffixed ones. Neither touches storage itself: loading goes through the reader passed in, and
 * saving returns key and value pairs for the caller to write.
 */
#include "screens/store/store_rules.h"

#include "utils/money_format.h"

namespace zelk {
namespace {

// On by default: an absent value, an empty one or anything other than the exact text "false" means
// on.
bool switchOn(const std::optional<QString>& value) { return !value || *value != QLatin1String("false"); }

}  // namespace

// The phone number's ASCII digits are the id, so "+1 (23) 4" gives "1234". The explicit range
// leaves out digits of other scripts, which QChar::isDigit would accept. No company, or a phone
// without digits, gives an empty id, for which storeUrl returns no link.
QString storeIdOf(const std::optional<Business>& company) {
  if (!company) return {};
  QString digits;
  for (const QChar c : company->phone)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  return digits;
}

QString storeUrl(const QString& base, const QString& storeId) {
  QString root = base.trimmed();
  while (root.endsWith(QLatin1Char('/'))) root.chop(1);
  // Tested after the slashes are cut, so a base of only "/" also counts as missing.
  if (root.isEmpty() || storeId.isEmpty()) return {};
  return root + QStringLiteral("/store/") + storeId;
}

QString storeKey(const char* key, qint64 companyId) {
  return QString::fromLatin1(key) + QLatin1Char('_') + QString::number(companyId);
}

StoreRules loadStoreRules(const StoreSettingReader& read, qint64 companyId, bool* claimsBareKeys) {
  const std::optional<QString> owner = read(QString::fromLatin1(store_keys::kBareKeysOwner));
  // Bare keys belong to one company at most. With owner "3", company 7 sees none of them and gets
  // defaults for whatever it has not stored itself; without an owner, whichever company loads may
  // read them.
  const bool bareIsOurs = !owner || owner->isEmpty() || *owner == QString::number(companyId);
  // Only reports that the bare keys have no owner yet; recording one is left to the caller.
  if (claimsBareKeys) *claimsBareKeys = !owner || owner->isEmpty();
  const auto value = [&](const char* key) -> std::optional<QString> {
    if (std::optional<QString> own = read(storeKey(key, companyId))) return own;
    if (bareIsOurs) return read(QString::fromLatin1(key));
    return std::nullopt;
  };
  StoreRules rules;
  rules.isActive = switchOn(value(store_keys::kIsActive));
  rules.stock.autoDisableOutOfStock = switchOn(value(store_keys::kAutoDisableOutOfStock));
  rules.stock.autoDisableLowStock = switchOn(value(store_keys::kAutoDisableLowStock));
  std::optional<QString> hidden = value(store_keys::kManuallyHiddenItems);
  // Falls back only when the manual list is absent. An empty manual list is a real answer:
  // replacing it with the other list, saved from the effective ids, would turn items hidden for
  // other reasons into manually hidden ones.
  if (!hidden) hidden = value(store_keys::kHiddenItems);
  rules.manuallyHidden = ManuallyHiddenItems(parseItemIds(hidden.value_or(QString())));
  rules.minOrderAmount = readStoreAmount(value(store_keys::kMinOrder).value_or(QString()));
  rules.deliveryCharge = readStoreAmount(value(store_keys::kDeliveryCharge).value_or(QString()));
  rules.freeDeliveryAbove = readStoreAmount(value(store_keys::kFreeDeliveryAbove).value_or(QString()));
  if (std::optional<QString> notice = value(store_keys::kNotice)) rules.notice = *notice;
  return rules;
}

double readStoreAmount(const QString& text) { return readDecimal(text.trimmed()).value_or(0.0); }

QString storeAmountFieldText(double amount) { return formatWholeNumber(amount); }

QString joinItemIds(const std::vector<qint64>& ids) {
  QStringList parts;
  parts.reserve(qsizetype(ids.size()));
  for (const qint64 id : ids) parts << QString::number(id);
  return parts.join(QLatin1Char(','));
}

// Skips parts that are no 64-bit integer and keeps order and duplicates: "3, x,5,3" gives 3, 5, 3.
// It reads back what joinItemIds writes.
std::vector<qint64> parseItemIds(const QString& text) {
  std::vector<qint64> ids;
  if (text.isEmpty()) return ids;
  for (const QString& part : text.split(QLatin1Char(','))) {
    bool ok = false;
    const qint64 id = part.trimmed().toLongLong(&ok);
    if (ok) ids.push_back(id);
  }
  return ids;
}

// The manual and the effective hidden ids go under separate keys, so that loading can restore the
// manual choice alone. `effectiveHidden` is taken as given and must already match the rules.
std::vector<std::pair<QString, QString>> storeRulesSettings(const StoreRules& rules, qint64 companyId,
                                                            const std::vector<qint64>& effectiveHidden) {
  const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
  return {
      {storeKey(store_keys::kIsActive, companyId), flag(rules.isActive)},
      {storeKey(store_keys::kAutoDisableOutOfStock, companyId), flag(rules.stock.autoDisableOutOfStock)},
      {storeKey(store_keys::kAutoDisableLowStock, companyId), flag(rules.stock.autoDisableLowStock)},
      {storeKey(store_keys::kManuallyHiddenItems, companyId), joinItemIds(rules.manuallyHidden.ids())},
      {storeKey(store_keys::kHiddenItems, companyId), joinItemIds(effectiveHidden)},
      {storeKey(store_keys::kMinOrder, companyId), shortestDecimal(rules.minOrderAmount)},
      {storeKey(store_keys::kDeliveryCharge, companyId), shortestDecimal(rules.deliveryCharge)},
      {storeKey(store_keys::kFreeDeliveryAbove, companyId), shortestDecimal(rules.freeDeliveryAbove)},
      {storeKey(store_keys::kNotice, companyId), rules.notice.trimmed()},
  };
}

RowMap deliverySettings(const StoreRules& rules, const std::vector<qint64>& effectiveHidden) {
  // Made an array up front so that no hidden items yields an empty list; a default JSON value
  // would be null.
  RowMap ids = RowMap::array();
  for (const qint64 id : effectiveHidden) ids.push_back(id);
  RowMap out = RowMap::object();
  // Unlike the stored settings, switches and amounts keep their JSON types here, and of the two
  // hidden lists only the effective one is included.
  out["isActive"] = rules.isActive;
  out["hiddenItemIds"] = std::move(ids);
  out["autoDisableOutOfStock"] = rules.stock.autoDisableOutOfStock;
  out["autoDisableLowStock"] = rules.stock.autoDisableLowStock;
  out["minOrderAmount"] = rules.minOrderAmount;
  out["deliveryCharges"] = rules.deliveryCharge;
  out["freeDeliveryAbove"] = rules.freeDeliveryAbove;
  out["storeNotice"] = rules.notice.trimmed().toStdString();
  return out;
}

QString storeShareText(const QString& storeName, const QString& link) {
  return QStringLiteral("Namaste! Ab aap hamari dukan se online bhi order kar sakte hain.\n\nDukan: ") + storeName +
         QStringLiteral("\nCatalog & Online Ordering Link:\n") + link +
         QStringLiteral("\n\nGhar baithe order karein aur fast delivery payein!");
}

}  // namespace zelk
