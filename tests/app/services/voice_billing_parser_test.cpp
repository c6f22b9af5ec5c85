/*
 * Pins down how spoken or typed text becomes invoice lines. Most cases sit in one table that runs
 * parseSpeech from the raw text to name, quantity, unit, rate, discount and matched item, with or
 * without a small catalogue. The other tests look closer at the estimated total, at the order in
 * which catalogue matches are preferred, and at an item that has no unit of its own.
 */
#include "services/voice_billing_parser.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

Item item(qint64 id, const char* name, const char* unit = "Pcs", double sale = 0, double purchase = 0) {
  Item i;
  i.id = id;
  i.name = QString::fromUtf8(name);
  i.unit = QString::fromLatin1(unit);
  i.salePrice = sale;
  i.purchasePrice = purchase;
  return i;
}

// Prices matter here: with no spoken rate, the sale price feeds both percentage discounts and
// estimated totals.
std::vector<Item> electronics() {
  return {item(1, "BNC Connector", "Nos", 25), item(2, "CCTV Power Supply 12V", "Pcs", 450),
          item(3, "HDMI Cable 1.5m", "Pcs", 180)};
}

struct Line {
  const char* name;
  double quantity;
  const char* unit;
  // The optional fields default to empty, so a row that leaves them out demands that the parser
  // found no such value.
  std::optional<double> rate{};
  std::optional<double> discount{};
  std::optional<qint64> itemId{};
};

struct Case {
  const char* text;
  std::vector<Line> lines;
  bool withCatalogue = false;
};

TEST(VoiceBillingParser, ReadsPhrasesIntoLines) {
  // Position decides what a number means: "chini 3" is a quantity of 3, while in "chawal 5 kg" the
  // 5 stays in the name and the quantity is 1. A percentage becomes an amount: 10% of 1 × 800 is
  // 80, and for two connectors at the catalogue price 10% of 2 × 25 is 5. "tv" finds the CCTV item
  // because it lies within that name.
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"2 kg chawal aur 1 packet namak", {{"Chawal", 2, "Kg"}, {"Namak", 1, "Pkt"}}},
      {"do litre doodh rate 60", {{"Doodh", 2, "Ltr", 60}}},
      {"aadha kilo jeera", {{"Jeera", 0.5, "Kg"}}},
      {"chini 3", {{"Chini", 3, "Pcs"}}},
      {"namak ka packet do", {{"Namak", 2, "Pkt"}}},
      {"10 kg atta aur 20 rs discount", {{"Atta", 10, "Kg", {}, 20}}},
      // "percent" keeps the clause with its item but is no discount word of the phrase.
      {"2 kg sugar and 10 percent discount", {{"Sugar 10 Percent Discount", 2, "Kg"}}},
      {"sugar, rice; dal", {{"Sugar", 1, "Pcs"}, {"Rice", 1, "Pcs"}, {"Dal", 1, "Pcs"}}},
      {"chawal+dal", {{"Chawal", 1, "Pcs"}, {"Dal", 1, "Pcs"}}},
      {"chawal + dal", {{"Chawal + Dal", 1, "Pcs"}}},
      {"chawal 5 kg", {{"Chawal 5", 1, "Kg"}}},
      {"sugar aur bhi rice", {{"Sugar", 1, "Pcs"}, {"Rice", 1, "Pcs"}}},
      {"1 kg kaju rate 800 10% off", {{"Kaju", 1, "Kg", 800, 80}}},
      // Nothing left to name once quantity, unit, rate, discount and fillers are out.
      {"rate 50", {}},
      {"dedo", {}},
      {"5", {}},
      {"2 kg", {}},
      {"2 kg chawal aur 5", {{"Chawal", 2, "Kg"}}},
      // "nan" is a word here, never a quantity.
      {"nan khatai", {{"Nan Khatai", 1, "Pcs"}}},
      // A percentage of nothing is dropped; a rupee amount stays and drives the total below 0.
      {"1 kg kaju 10% off", {{"Kaju", 1, "Kg"}}},
      {"atta 20 rs discount", {{"Atta", 1, "Pcs", {}, 20}}},
      // Tabs, no-break and other Unicode spaces separate words; another script stays in the name.
      {"2\tkg\u00A0chawal aur 3\u2009packet namak", {{"Chawal", 2, "Kg"}, {"Namak", 3, "Pkt"}}},
      {"2 kg \u091A\u093E\u0935\u0932 rate 40", {{"\u091A\u093E\u0935\u0932", 2, "Kg", 40}}},
      {"2 bnc connector", {{"BNC Connector", 2, "Nos", {}, {}, 1}}, true},
      {"1 hdmi cable", {{"HDMI Cable 1.5m", 1, "Pcs", {}, {}, 3}}, true},
      {"power adapter for cctv", {{"CCTV Power Supply 12V", 1, "Pcs", {}, {}, 2}}, true},
      {"tv", {{"CCTV Power Supply 12V", 1, "Pcs", {}, {}, 2}}, true},
      {"2 bnc connector 10% off", {{"BNC Connector", 2, "Nos", {}, 5, 1}}, true},
      {"2 bnc connector aur 1", {{"BNC Connector", 2, "Nos", {}, {}, 1}}, true},
  };
  for (const Case& c : cases) {
    // Without a catalogue the spoken name is kept, with capitals added, and a missing unit becomes
    // "Pcs".
    const auto got = VoiceBillingParser::parseSpeech(QString::fromUtf8(c.text),
                                                     c.withCatalogue ? electronics() : std::vector<Item>{});
    SCOPED_TRACE(c.text);
    // Both lists are indexed together below, so a difference in length has to end the test.
    ASSERT_EQ(got.size(), c.lines.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, QString::fromUtf8(c.lines[i].name));
      EXPECT_DOUBLE_EQ(got[i].quantity, c.lines[i].quantity);
      EXPECT_EQ(got[i].unit, QString::fromLatin1(c.lines[i].unit));
      EXPECT_EQ(got[i].rate, c.lines[i].rate);
      // Presence is settled first, because the expected discount is dereferenced next.
      ASSERT_EQ(got[i].discount.has_value(), c.lines[i].discount.has_value());
      if (got[i].discount) {
        // A discount may come from a percentage calculation, so a tiny rounding difference is
        // allowed.
        EXPECT_NEAR(*got[i].discount, *c.lines[i].discount, 1e-9);
      }
      EXPECT_EQ(got[i].item ? got[i].item->id : std::nullopt, c.lines[i].itemId);
    }
  }
}

TEST(VoiceBillingParser, EstimatedTotalTakesTheSpokenRateThenTheSalePrice) {
  const auto doodh = VoiceBillingParser::parseSpeech("do litre doodh rate 60", {});
  ASSERT_EQ(doodh.size(), 1u);
  // 2 litres at the spoken rate of 60.
  EXPECT_DOUBLE_EQ(doodh[0].estimatedTotal(), 120);
  const auto bnc = VoiceBillingParser::parseSpeech("2 bnc connector", electronics());
  ASSERT_EQ(bnc.size(), 1u);
  // No rate was spoken, so the sale price of 25 counts: 2 × 25.
  EXPECT_DOUBLE_EQ(bnc[0].estimatedTotal(), 50);
  const auto atta = VoiceBillingParser::parseSpeech("atta 20 rs discount", {});
  ASSERT_EQ(atta.size(), 1u);
  // There is neither a rate nor an item, so the goods count as 0 and only the discount of 20 is
  // left. The total isn't held at 0.
  EXPECT_DOUBLE_EQ(atta[0].estimatedTotal(), -20);
}

TEST(VoiceBillingParser, MatchingPrefersExactThenContainedThenMostSharedWords) {
  // "Apple" comes last on purpose: a search that took the first name containing the key would
  // return item 1.
  const std::vector<Item> withApple{item(1, "Red Apple Juice"), item(2, "Green Apple Juice"), item(3, "   "),
                                    item(4, "Apple")};
  const std::vector<Item> juices{item(1, "Red Apple Juice"), item(2, "Green Apple Juice")};
  struct MatchCase {
    const char* key;
    const std::vector<Item>* catalogue;
    std::optional<qint64> id;
  };
  // Shared words are counted per item. "juice of green apple" shares three with item 2 but only
  // juice and apple with item 1, while "juice from apple farms" shares two with both.
  const MatchCase cases[] = {
      {"apple", &withApple, 4},                // exact beats an earlier containing name
      {"red apple", &withApple, 1},            // contained
      {"juice of green apple", &juices, 2},    // overlap: three shared words beat two
      {"juice from apple farms", &juices, 1},  // tie: the earlier item stays
      {"xy", &juices, std::nullopt},           // in no name, and too short to overlap
      {"   ", &withApple, std::nullopt},
  };
  for (const MatchCase& c : cases) {
    const Item* got = VoiceBillingParser::matchCatalogItem(QString::fromLatin1(c.key), *c.catalogue);
    // No match is turned into an empty id, so found and not found go through one comparison.
    EXPECT_EQ(got ? got->id : std::nullopt, c.id) << c.key;
  }
  EXPECT_EQ(VoiceBillingParser::matchCatalogItem("apple", {}), nullptr);
  // A blank-named item would otherwise lie "within" every key.
  EXPECT_EQ(VoiceBillingParser::matchCatalogItem("soap", {item(9, " ")}), nullptr);
}

TEST(VoiceBillingParser, MatchedItemWithoutUnitKeepsTheSpokenOne) {
  // The empty unit is the point: a matched item replaces the spoken unit only when it has one to
  // give.
  const auto got = VoiceBillingParser::parseSpeech("3 kg rice", {item(5, "Rice", "")});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].unit, "Kg");
  EXPECT_EQ(got[0].name, "Rice");
}

}  // namespace
}  // namespace zelk
