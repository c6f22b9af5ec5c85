/*
 * Checks the reading, writing, copying and comparing of the business, party and item records.
 * Three complete sample rows serve both the round trips through fromMap and toMap and, as starting
 * objects, the copyWith tests. The reading tests pin down how strict each record is, which
 * differs: a party turns an integer phone into text, while an item refuses an integer code. The
 * last test covers the expiry dates of items, mostly against a fixed day so that the results do
 * not depend on the clock.
 */
#include "models/business.h"
#include "models/item.h"
#include "models/party.h"
#include "models/record_read_error.h"

#include "app/models/record_test_support.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <unordered_set>

namespace {

// The key order is part of the expectation, because the round trip compares it with what toMap
// writes. The id comes first here but last in the two rows below.
const RowMap kBusinessRow = {
    {"id", 3},          {"name", "Sharma Traders"}, {"tagline", "Since 1990"}, {"phone", "9876543210"},
    {"owner_phone", "9000000001"}, {"email", "a@b.in"}, {"address", "MG Road"}, {"gstin", "07ABCDE1234F1Z5"},
    {"state", "Punjab"}, {"upiId", "shop@upi"}, {"bankName", "SBI"}, {"bankAccountNo", "1234"},
    {"bankIfsc", "SBIN0001"}, {"invoicePrefix", "ST-"}, {"terms", "Cash only"}};

// The values differ from the defaults where it matters: supplier is not the fallback type and
// "Wholesale" is not the fallback group, so a field that is skipped on reading cannot pass
// unnoticed.
const RowMap kPartyRow = {
    {"name", "Ravi"},        {"phone", "9811111111"},    {"email", "ravi@x.in"}, {"address", "Bill St"},
    {"shippingAddress", "Ship St"}, {"gstin", "07AAAAA0000A1Z5"}, {"state", "Delhi"}, {"type", "supplier"},
    {"openingBalance", 100.5}, {"currentBalance", -20}, {"creditLimit", 5000}, {"partyGroup", "Wholesale"},
    {"loyaltyPoints", 12.5}, {"createdAt", "2024-01-02T03:04:05.006"}, {"id", 9}};

// Whole and fractional numbers are mixed on purpose of the comparison: 40.5 and 7.5 would show any
// rounding to integers.
const RowMap kItemRow = {
    {"name", "Soap"},          {"itemCode", "SP1"},       {"hsnCode", "3401"},    {"unit", "Box"},
    {"secondaryUnit", "Pcs"},  {"conversionRate", 12},    {"salePrice", 40.5},    {"purchasePrice", 30},
    {"taxRate", 18},           {"stockQuantity", 7.5},    {"lowStockThreshold", 2}, {"category", "Grocery"},
    {"description", "Bath"},   {"image", "/img/soap.png"}, {"mrp", 45},           {"wholesalePrice", 35},
    {"serialNumbers", "A1,A2"}, {"batchNumber", "B7"},     {"expiryDate", "2026-01-31"}, {"id", 4}};

TEST(MasterRecordMaps, RoundTripInTheStoredKeyOrder) {
  struct Case {
    const char* record;
    RowMap row;
    RowMap (*roundTrip)(const RowMap&);
  };
  const Case cases[] = {
      {"Business", kBusinessRow, [](const RowMap& m) { return Business::fromMap(m).toMap(); }},
      {"Party", kPartyRow, [](const RowMap& m) { return Party::fromMap(m).toMap(); }},
      {"Item", kItemRow, [](const RowMap& m) { return Item::fromMap(m).toMap(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const RowMap out = c.roundTrip(c.row);
    // Compares the order of the keys, which a look at single values would miss.
    EXPECT_EQ(keysOf(out), keysOf(c.row));
    EXPECT_EQ(out, c.row);
  }
}

TEST(MasterRecordMaps, IdKeyOfAnUnsavedRecord) {
  // Business always writes the key; Party and Item leave it out so the insert assigns one.
  EXPECT_TRUE((Business{.name = "A", .phone = "1"}.toMap().at("id").is_null()));
  EXPECT_FALSE((Party{.name = "A", .phone = "1"}.toMap().contains("id")));
  EXPECT_FALSE(Item{.name = "A"}.toMap().contains("id"));
}

// The default terms are two lines for a business built in code but only the first line for a
// stored row whose terms are null. State and invoice prefix have the same default on both paths,
// so changing either means changing both.
TEST(BusinessRecord, DefaultsDifferBetweenCodeAndStoredRows) {
  const Business built{.name = "A", .phone = "1"};
  EXPECT_EQ(built.state, "Delhi");
  EXPECT_EQ(built.invoicePrefix, "INV-");
  EXPECT_EQ(built.terms, "1. Goods once sold will not be taken back.\n2. Subject to local jurisdiction.");

  // The integer phone becomes its digits as text, a null name becomes an empty text, and the extra
  // business_id key does not disturb the read.
  const Business read = Business::fromMap(
      {{"id", 1}, {"name", nullptr}, {"phone", 9876543210LL}, {"state", nullptr}, {"invoicePrefix", nullptr},
       {"terms", nullptr}, {"business_id", 4}});
  EXPECT_EQ(read.name, "");
  EXPECT_EQ(read.phone, "9876543210");
  EXPECT_EQ(read.state, "Delhi");
  EXPECT_EQ(read.invoicePrefix, "INV-");
  EXPECT_EQ(read.terms, "1. Goods once sold will not be taken back.");
  // A field without a default stays empty when the row lacks it, rather than turning into an empty
  // text.
  EXPECT_FALSE(read.tagline.has_value());
}

TEST(BusinessRecord, CopyWithKeepsSetsAndClears) {
  const Business b = Business::fromMap(kBusinessRow);
  // An empty set of changes must give the same record; comparing the maps covers every stored
  // field at once.
  const Business kept = b.copyWith({});
  EXPECT_EQ(kept.toMap(), b.toMap());

  // Shows the three outcomes side by side: name is set, gstin is emptied by clearField, and
  // tagline, which is not named, stays.
  const Business changed = b.copyWith({.name = "New", .gstin = clearField, .invoicePrefix = "N-"});
  EXPECT_EQ(changed.id, b.id);
  EXPECT_EQ(changed.name, "New");
  EXPECT_FALSE(changed.gstin.has_value());
  EXPECT_EQ(changed.invoicePrefix, "N-");
  EXPECT_EQ(changed.tagline, b.tagline);
  // An empty text is a value to store and does not mean clear: an empty optional would not compare
  // equal to it.
  EXPECT_EQ(b.copyWith({.gstin = QString()}).gstin, QString());
}

// The type must match "supplier" exactly; everything else in the table, a capital S included,
// reads as customer without an error. A missing phone becomes an empty text.
TEST(PartyRecord, ReadingRules) {
  struct Case {
    const char* label;
    RowMap row;
    PartyType type;
    QString phone;
  };
  const Case cases[] = {
      {"exact supplier", {{"type", "supplier"}, {"phone", "1"}}, PartyType::supplier, "1"},
      {"capital S", {{"type", "Supplier"}, {"phone", "1"}}, PartyType::customer, "1"},
      {"unknown type", {{"type", "vendor"}}, PartyType::customer, ""},
      {"null type", {{"type", nullptr}}, PartyType::customer, ""},
      {"phone stored as integer", {{"phone", 9811111111LL}}, PartyType::customer, "9811111111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Party p = Party::fromMap(c.row);
    EXPECT_EQ(p.type, c.type);
    EXPECT_EQ(p.phone, c.phone);
  }

  // A real id is cut to its whole part, so 7.9 gives 7 and is not rounded to 8.
  const Party defaults = Party::fromMap({{"id", 7.9}});
  EXPECT_EQ(defaults.id, 7);
  EXPECT_EQ(defaults.partyGroup, "General");
  EXPECT_EQ(defaults.openingBalance, 0);
  EXPECT_FALSE(defaults.createdAt.isEmpty());

  // Numbers held as text are refused for both balance and id, although the reverse, a number as
  // phone, is converted.
  EXPECT_THROW(Party::fromMap({{"currentBalance", "12"}}), RecordReadError);
  EXPECT_THROW(Party::fromMap({{"id", "7"}}), RecordReadError);
  EXPECT_EQ(partyTypeText(PartyType::supplier), "PartyType.supplier");
}

// Clearing the id turns the copy into an unsaved party. Fields that the call leaves out, such as
// email, loyalty points and creation time, carry over.
TEST(PartyRecord, CopyWithKeepsEmailPointsAndCreation) {
  const Party p = Party::fromMap(kPartyRow);
  // The balance goes from -20 to 0.0, which shows that a zero counts as a given value and not as
  // one left out.
  const Party c = p.copyWith({.id = clearField, .name = "New", .address = clearField, .type = PartyType::customer,
                              .currentBalance = 0.0});
  EXPECT_FALSE(c.id.has_value());
  EXPECT_EQ(c.name, "New");
  EXPECT_FALSE(c.address.has_value());
  EXPECT_EQ(c.type, PartyType::customer);
  EXPECT_EQ(c.currentBalance, 0);
  EXPECT_EQ(c.email, p.email);
  EXPECT_EQ(c.loyaltyPoints, p.loyaltyPoints);
  EXPECT_EQ(c.createdAt, p.createdAt);
  EXPECT_EQ(c.shippingAddress, p.shippingAddress);
}

// With ids on both sides only the ids count, so id 5 named A equals id 5 named B. Without ids,
// name and phone must both match, case included. The hash has to follow the same split: mixing the
// name into the hash of a saved party would break the fourth case.
TEST(PartyRecord, EqualityAgreesWithTheHash) {
  struct Case {
    const char* label;
    Party a;
    Party b;
    bool equal;
  };
  const Case cases[] = {
      {"unsaved, same name and phone", {.name = "Ravi", .phone = "1"}, {.name = "Ravi", .phone = "1"}, true},
      {"unsaved, other phone", {.name = "Ravi", .phone = "1"}, {.name = "Ravi", .phone = "2"}, false},
      {"unsaved, name differs in case", {.name = "Ravi", .phone = "1"}, {.name = "ravi", .phone = "1"}, false},
      {"saved, same id", {.id = 5, .name = "A", .phone = "1"}, {.id = 5, .name = "B", .phone = "2"}, true},
      {"saved, other ids", {.id = 5, .name = "A", .phone = "1"}, {.id = 6, .name = "A", .phone = "1"}, false},
      // A saved record is never the same as an unsaved one, even with name and phone alike.
      {"saved and unsaved", {.id = 5, .name = "A", .phone = "1"}, {.name = "A", .phone = "1"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
    if (c.equal) {
      EXPECT_EQ(qHash(c.a), qHash(c.b));
      // The standard containers use this hash and QSet uses qHash, so each needs its own check.
      EXPECT_EQ(std::hash<Party>{}(c.a), std::hash<Party>{}(c.b));
    }
    const QSet<Party> set{c.a, c.b};
    EXPECT_EQ(set.size(), c.equal ? 1 : 2);
    const std::unordered_set<Party> stdSet{c.a, c.b};
    EXPECT_EQ(stdSet.size(), c.equal ? 1u : 2u);
  }
}

// An item takes its values in the kind they should have; the one widening shown is a whole number
// such as 12 read as the price 12.0. Missing fields get defaults, and the unrelated business_id
// key is ignored.
TEST(ItemRecord, ReadsWithoutConverting) {
  const Item defaults = Item::fromMap({{"business_id", 2}});
  EXPECT_EQ(defaults.unit, "Pcs");
  EXPECT_EQ(defaults.conversionRate, 1);
  EXPECT_EQ(defaults.lowStockThreshold, 5);
  EXPECT_EQ(defaults.category, "General");
  EXPECT_EQ(Item::fromMap({{"salePrice", 12}}).salePrice, 12.0);

  // Each row holds a single wrong value. The id 4.0 fails here although a party accepts a real id,
  // and a boolean does not pass as a quantity.
  const RowMap wrongKinds[] = {
      {{"itemCode", 123}}, {{"name", 5}}, {{"salePrice", "12"}}, {{"id", 4.0}}, {{"stockQuantity", true}},
  };
  for (const auto& row : wrongKinds) {
    SCOPED_TRACE(row.dump());
    EXPECT_THROW(Item::fromMap(row), RecordReadError);
  }
}

TEST(ItemRecord, CopyWithKeepsTheFieldsItDoesNotName) {
  const Item i = Item::fromMap(kItemRow);
  // Starts from the full row, so image and expiry date hold values before they are cleared;
  // otherwise the checks below would prove nothing.
  const Item c = i.copyWith({.salePrice = 50.0, .image = clearField, .expiryDate = clearField});
  EXPECT_EQ(c.salePrice, 50);
  EXPECT_FALSE(c.image.has_value());
  EXPECT_FALSE(c.expiryDate.has_value());
  EXPECT_EQ(c.id, i.id);
  EXPECT_EQ(c.secondaryUnit, i.secondaryUnit);
  EXPECT_EQ(c.conversionRate, i.conversionRate);
  EXPECT_EQ(c.wholesalePrice, i.wholesalePrice);
  EXPECT_EQ(c.serialNumbers, i.serialNumbers);
  EXPECT_EQ(i.copyWith({.batchNumber = "B9"}).batchNumber, "B9");
}

// Expired means before today, and expiring soon covers 0 to 59 days ahead, so an item is still
// good on its expiry day and day 60 is outside the window. Blank or unreadable dates behave like
// no date: neither flag is set and there is no day count.
TEST(ItemRecord, ExpiryWindow) {
  const QDate today(2025, 6, 10);
  // Builds dates relative to the fixed day: iso(-1) is 2025-06-09 and iso(59) is 2025-08-08.
  const auto iso = [&](int days) { return today.addDays(days).toString(Qt::ISODate); };
  struct Case {
    const char* label;
    std::optional<QString> expiry;
    bool expired;
    bool soon;
    // Negative once the date has passed, and empty when there is no readable date, which keeps
    // that case apart from 0 for today. A time of day does not count: 18:00 today is still 0 days.
    std::optional<qint64> days;
  };
  const Case cases[] = {
      {"no expiry", std::nullopt, false, false, std::nullopt},
      {"blank", QStringLiteral("   "), false, false, std::nullopt},
      {"yesterday", iso(-1), true, false, -1},
      {"today", iso(0), false, true, 0},
      {"tomorrow", iso(1), false, true, 1},
      {"59 days", iso(59), false, true, 59},
      {"60 days", iso(60), false, false, 60},
      {"padded ISO date", QStringLiteral("  ") + iso(3) + QStringLiteral(" "), false, true, 3},
      {"later today", iso(0) + QStringLiteral("T18:00:00"), false, true, 0},
      {"day/month/year", QStringLiteral("01/01/2025"), false, false, std::nullopt},
      {"not a date", QStringLiteral("soon"), false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Item item{.name = "Milk", .expiryDate = c.expiry};
    EXPECT_EQ(item.isExpiredAt(today), c.expired);
    EXPECT_EQ(item.isExpiringSoonAt(today), c.soon);
    EXPECT_EQ(item.daysUntilExpiryAt(today), c.days);
  }
  // The calls without an argument measure from the current date, so the expiry must be built from
  // it too; today is the boundary that is soon but not expired.
  const Item expiresToday{.name = "Milk", .expiryDate = QDate::currentDate().toString(Qt::ISODate)};
  EXPECT_FALSE(expiresToday.isExpired());
  EXPECT_TRUE(expiresToday.isExpiringSoon());
  EXPECT_EQ(expiresToday.daysUntilExpiry(), 0);
}

}  // namespace
