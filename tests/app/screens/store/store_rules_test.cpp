/*
 * Store rules live as text settings under keys ending in the company id, and these tests follow
 * them through loading, saving and the JSON sent for delivery. An in-memory table stands in for
 * the settings store: loading reads through a callback, and saving returns key and value pairs
 * that the test writes back. The tests also cover older keys without a company id, which serve one
 * company, and the store id and link made from the company phone.
 */
#include "screens/store/store_rules.h"

#include <QHash>

#include <gtest/gtest.h>

namespace zelk {
namespace {

struct Settings {
  QHash<QString, QString> values;
  // The callback captures this object by pointer, so the object must outlive it, and it sees
  // values inserted later. A missing key returns nullopt, which keeps it apart from a key stored
  // with an empty text.
  StoreSettingReader reader() const {
    return [this](const QString& key) -> std::optional<QString> {
      if (!values.contains(key)) return std::nullopt;
      return values.value(key);
    };
  }
  void write(const std::vector<std::pair<QString, QString>>& pairs) {
    for (const auto& [key, value] : pairs) values.insert(key, value);
  }
};

TEST(StoreRules, NothingStoredOpensLiveWithBothRulesOnNoAmountsAndTheDefaultNotice) {
  const Settings none;
  const StoreRules rules = loadStoreRules(none.reader(), 1);
  EXPECT_TRUE(rules.isActive);
  EXPECT_TRUE(rules.stock.autoDisableOutOfStock);
  EXPECT_TRUE(rules.stock.autoDisableLowStock);
  EXPECT_EQ(rules.minOrderAmount, 0);
  EXPECT_EQ(rules.notice, kDefaultStoreNotice);
  // Comparing the whole dump fixes the key order too, and shows that zero amounts go out as
  // decimals, 0.0 and not 0.
  EXPECT_EQ(deliverySettings(rules, {}).dump(),
            R"({"isActive":true,"hiddenItemIds":[],"autoDisableOutOfStock":true,"autoDisableLowStock":true,)"
            R"("minOrderAmount":0.0,"deliveryCharges":0.0,"freeDeliveryAbove":0.0,)"
            R"("storeNotice":"Welcome to our online store! Fast home delivery available."})");
}

TEST(StoreRules, StoredValuesReadAsTheStorePageKeepsThem) {
  const struct {
    const char* key;
    const char* value;
    const char* what;
  } rows[] = {
      {"store_is_active_1", "0", "live: only \"false\" pauses"},
      {"store_auto_disable_oos_1", "false", "rule off"},
      {"store_min_order_1", "99.6", "shows 100"},
      {"store_delivery_charge_1", "abc", "reads 0"},
      {"store_free_delivery_above_1", " 250 ", "blanks allowed"},
      {"store_manually_hidden_items_1", "5, x,3,,5", "unreadable parts dropped"},
  };
  Settings s;
  for (const auto& row : rows) s.values.insert(row.key, row.value);
  // In the hidden list "5, x,3,,5" the "x" and the empty part are dropped and the second 5 adds
  // nothing, leaving {5, 3}. The flag "0" still reads as live, because it is not "false".
  const StoreRules rules = loadStoreRules(s.reader(), 1);
  EXPECT_TRUE(rules.isActive);
  EXPECT_FALSE(rules.stock.autoDisableOutOfStock);
  EXPECT_EQ(storeAmountFieldText(rules.minOrderAmount), "100");
  EXPECT_EQ(rules.deliveryCharge, 0.0);
  EXPECT_EQ(rules.freeDeliveryAbove, 250.0);
  EXPECT_EQ(rules.manuallyHidden.ids(), (std::vector<qint64>{5, 3}));
}

TEST(StoreRules, SavingWritesTheCompanysOwnKeysInOrderWithDecimalAmounts) {
  StoreRules rules;
  rules.minOrderAmount = readStoreAmount(QStringLiteral("100"));
  rules.deliveryCharge = readStoreAmount(QStringLiteral("abc"));
  rules.freeDeliveryAbove = readStoreAmount(QStringLiteral(" 500 "));
  rules.notice = QStringLiteral("  Free delivery above ₹500!  ");
  rules.manuallyHidden.hide(9);
  // The full hidden list is passed in separately from the rules. Id 9 was hidden by hand and goes
  // under both list keys, while 4 appears just in "store_hidden_items_2", so a later load does not
  // take it for an item hidden by hand.
  const auto pairs = storeRulesSettings(rules, 2, {9, 4});
  const std::vector<std::pair<QString, QString>> expected = {
      {"store_is_active_2", "true"},
      {"store_auto_disable_oos_2", "true"},
      {"store_auto_disable_low_stock_2", "true"},
      {"store_manually_hidden_items_2", "9"},
      {"store_hidden_items_2", "9,4"},
      {"store_min_order_2", "100.0"},
      {"store_delivery_charge_2", "0.0"},
      {"store_free_delivery_above_2", "500.0"},
      {"store_notice_2", "Free delivery above ₹500!"},
  };
  EXPECT_EQ(pairs, expected);
  const RowMap sent = deliverySettings(rules, {9, 4});
  EXPECT_EQ(sent["hiddenItemIds"].dump(), "[9,4]");
  EXPECT_EQ(sent["storeNotice"].get<std::string>(), "Free delivery above ₹500!");
  std::vector<std::string> keys;
  // The keys are gathered in iteration order, so the check fails if the object sorts them:
  // "autoDisableLowStock" would then come before "isActive".
  for (auto it = sent.begin(); it != sent.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"isActive", "hiddenItemIds", "autoDisableOutOfStock", "autoDisableLowStock",
                                            "minOrderAmount", "deliveryCharges", "freeDeliveryAbove", "storeNotice"}));
}

TEST(StoreRules, EachCompanyKeepsItsOwnRulesAndTheOldSharedValuesServeOneCompany) {
  Settings s;
  s.values.insert("store_hidden_items", "3,4");
  s.values.insert("store_delivery_charge", "40");
  bool claims = false;
  // No owner is recorded yet, so company 1 takes over the keys without an id, and the flag reports
  // that claim to the caller.
  const StoreRules first = loadStoreRules(s.reader(), 1, &claims);
  EXPECT_TRUE(claims);
  EXPECT_EQ(first.manuallyHidden.ids(), (std::vector<qint64>{3, 4}));
  EXPECT_EQ(first.deliveryCharge, 40.0);
  // Loading can only read, so the test stores the claim itself, then saves the values under
  // company 1's own keys.
  s.values.insert(store_keys::kBareKeysOwner, "1");
  s.write(storeRulesSettings(first, 1, {3, 4}));

  // The flag still holds true from the first load, so this also proves that loading sets it back
  // to false. With company 1 as owner, company 2 gets defaults instead of the shared 3,4 and 40.
  const StoreRules second = loadStoreRules(s.reader(), 2, &claims);
  EXPECT_FALSE(claims);
  EXPECT_TRUE(second.manuallyHidden.ids().empty()) << "company B starts with its own empty list";
  EXPECT_EQ(second.deliveryCharge, 0.0);
  s.values.insert("store_delivery_charge_2", "15.5");
  EXPECT_EQ(loadStoreRules(s.reader(), 2).deliveryCharge, 15.5);
  EXPECT_EQ(loadStoreRules(s.reader(), 1).deliveryCharge, 40.0);
}

TEST(StoreRules, TheStoreIdAndLinkComeFromTheCompanyPhoneOnly) {
  Business company;
  company.phone = QStringLiteral("+91 98765-43210");
  // Only the digits of the phone are kept: plus sign, space and hyphen go, while the country code
  // stays.
  EXPECT_EQ(storeIdOf(company), "919876543210");
  // The trailing slash of the base address must not lead to a double slash before "store".
  EXPECT_EQ(storeUrl(QStringLiteral("https://shop.example.in/"), storeIdOf(company)),
            "https://shop.example.in/store/919876543210");
  company.phone.clear();
  EXPECT_EQ(storeIdOf(company), "") << "no shared store for a company without a phone";
  // An empty store id gives an empty link rather than one that ends in "/store/".
  EXPECT_EQ(storeUrl(QStringLiteral("https://shop.example.in"), storeIdOf(company)), "");
  EXPECT_EQ(storeIdOf(std::nullopt), "");
  EXPECT_EQ(storeShareText(QStringLiteral("Sharma Traders"), QStringLiteral("https://s/store/1")),
            "Namaste! Ab aap hamari dukan se online bhi order kar sakte hain.\n\nDukan: Sharma Traders\nCatalog & "
            "Online Ordering Link:\nhttps://s/store/1\n\nGhar baithe order karein aur fast delivery payein!");
}

}  // namespace
}  // namespace zelk
