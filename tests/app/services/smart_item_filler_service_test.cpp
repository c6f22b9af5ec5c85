/*
 * Turns a product name, barcode and image file name into a proposed item, first with no server at
 * all and then against a loopback HTTPS server. The offline helper passes empty sources to analyze
 * and reads the answer right after the call, while the functions in smart_fill are tried directly
 * on text. The fixture's server plays both the product database and the search suggestions: it
 * logs the target of each request and picks its reply from the path, so a test steers the outcome
 * through the barcode it passes. The log sits behind a mutex because the server's handlers do not
 * run on the test's thread.
 */
#include "services/smart_item_filler_service.h"

#include "services/http_client.h"
#include "services/smart_fill_keyword_rules.h"
#include "support/loopback_server.h"
#include "support/test_tls.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace zelk;
namespace fill = smart_fill;

// The answer with both services unset, which comes before analyze returns.
SmartItemFillResult offline(const QString& name, const QString& barcode = {}, const QString& image = {}) {
  // The callback writes to this local by reference, so the helper depends on being called back
  // before it returns. If no answer came, the expectation below prints the name and an empty
  // result lets the caller carry on.
  std::optional<SmartItemFillResult> answer;
  QObject context;
  SmartItemFillerService::analyze({barcode, name, image, {}}, {}, &context,
                                  [&](const SmartItemFillResult& r) { answer = r; });
  EXPECT_TRUE(answer.has_value()) << name.toStdString();
  return answer.value_or(SmartItemFillResult{});
}

TEST(SmartFillAnalysis, OfflineProposalsForTypicalInputs) {
  struct Case {
    const char* name;
    const char* image;
    const char* expectedName;
    const char* category;
    const char* hsn;
    double tax;
    const char* unit;
  };
  const char* const cam = "CP PLUS CP-E28Q ezyKam+ 2MP Wi-Fi Pan-Tilt Camera (360° View)";
  // "cp-e28q" and "e 28 q" must reach the same full title, so separators and the prefix do not
  // matter. "notebook" alone is a computer, and "classmate" in front moves it to stationery. An
  // empty name falls back to the image's file name, and if nothing useful is left there, to "New
  // Product" with the General defaults. An unknown name such as "xyzzy 42" gets the same defaults
  // but keeps its own words.
  const Case cases[] = {
      {"cp-e28q", "", cam, "CCTV & Surveillance", "85258900", 18, "Pcs"},
      {"e 28 q", "", cam, "CCTV & Surveillance", "85258900", 18, "Pcs"},
      {"Tata Salt 1kg", "", "Tata Salt 1kg", "Grocery & Staples", "25010010", 0, "Kg"},
      {"Amul Ghee 1 ltr", "", "Amul Ghee 1 Ltr", "Dairy Products", "04059020", 12, "Ltr"},
      {"Samsung Galaxy M14 128GB", "", "Samsung Galaxy M14 128GB", "Mobiles & Accessories", "85171200", 18, "Pcs"},
      // A written HSN code wins over the rule's; rate and unit stay the rule's.
      {"paracetamol HSN: 3004", "", "Paracetamol HSN: 3004", "Pharmacy & Health", "3004", 12, "Strip"},
      {"notebook", "", "Notebook", "Computers & IT", "84713010", 18, "Pcs"},
      {"classmate notebook", "", "Classmate Notebook", "Stationery & Books", "48202000", 12, "Pcs"},
      {"dvr 8ch", "", "dvr 8ch 8-Channel Turbo HD DVR", "CCTV & Surveillance", "85219090", 18, "Pcs"},
      {"DS-7A08HGHI-F1 dvr", "", "Hikvision DS-7A08HGHI-F1 dvr 8-Channel Turbo HD DVR", "CCTV & Surveillance",
       "85219090", 18, "Pcs"},
      {"", "tata_salt-1kg_front.JPG", "Tata Salt 1kg", "Grocery & Staples", "25010010", 0, "Kg"},
      {"", "IMG_box.png", "New Product", "General", "9983", 18, "Pcs"},
      {"", "", "New Product", "General", "9983", 18, "Pcs"},
      {"xyzzy 42", "", "Xyzzy 42", "General", "9983", 18, "Pcs"},
  };
  for (const Case& c : cases) {
    const auto r = offline(QString::fromUtf8(c.name), {}, QString::fromUtf8(c.image));
    SCOPED_TRACE(std::string(c.name) + c.image);
    EXPECT_EQ(r.name, QString::fromUtf8(c.expectedName));
    EXPECT_EQ(r.category, QString::fromUtf8(c.category));
    EXPECT_EQ(r.hsnCode, QString::fromUtf8(c.hsn));
    EXPECT_EQ(r.taxRate, c.tax);
    EXPECT_EQ(r.unit, QString::fromUtf8(c.unit));
  }
  const auto camera = offline("cp-e28q");
  // An assertion, not an expectation, because the next line dereferences the optional. A whole
  // amount is written without decimals.
  ASSERT_TRUE(camera.mrp);
  EXPECT_EQ(fill::mrpFieldText(*camera.mrp), "2800");
  EXPECT_FALSE(offline("xyzzy 42").description);
}

TEST(SmartFillAnalysis, RuleScoresAndTies) {
  struct Case {
    const char* text;
    int rule;
    int score;
  };
  // The rule column holds the rule's own number, not its index, and 0 with a score of 0 stands for
  // no match.
  const Case cases[] = {
      {"tata salt 1kg", 30, 35},
      {"dvr 8ch", 2, 31},
      {"hikvision ds-7a04hghi-f1 dvr", 1, 43},  // "hghi" does not count inside 7a04hghi
      {"notebook", 7, 16},                      // rule 73 scores the same; the earlier rule wins
      {"classmate notebook", 73, 34},
      {"x-notebook-y", 7, 16},  // hyphens bound a word
      {"notebooks", 0, 0},      // a longer word does not
  };
  for (const Case& c : cases) {
    const auto choice = fill::chooseRule(QString::fromUtf8(c.text));
    // A null rule is mapped to 0 so that rows without a match can go through the same loop.
    EXPECT_EQ(choice.rule ? choice.rule->number : 0, c.rule) << c.text;
    EXPECT_EQ(choice.score, c.score) << c.text;
  }
  // The first rule reaches 25 for this text, below the 31 of rule 2 in the table above, which is
  // why rule 2 is chosen for it.
  EXPECT_EQ(fill::ruleScore(smartFillRules()[0], "dvr 8ch"), 25);  // the bonus alone
  // Both totals change when a rule or keyword is added or lost, so they have to be updated
  // together with the table. The order of the rules, which settles ties, is pinned by the
  // "notebook" row above.
  EXPECT_EQ(smartFillRules().size(), 77u);
  size_t keywords = 0;
  for (const auto& rule : smartFillRules()) keywords += rule.keywords.size();
  EXPECT_EQ(keywords, 663u);
}

TEST(SmartFillAnalysis, ExtractionsFromText) {
  EXPECT_EQ(fill::extractMrp("MRP Rs. 120"), 120);
  EXPECT_EQ(fill::extractMrp("Price ₹ 49.5 only"), 49.5);
  EXPECT_EQ(fill::extractMrp("M.R.P.: 99 (₹ 10 off)"), 99);  // the MRP form first
  // Text without a price gives no value instead of 0, so an unpriced item can be told from a free
  // one.
  EXPECT_EQ(fill::extractMrp("nothing"), std::nullopt);
  EXPECT_EQ(fill::extractHsn("HSN Code: 30049099"), "30049099");
  // The batch keeps its hyphen and slash but ends at the space, so "Mfg" is left out.
  EXPECT_EQ(fill::extractBatch("Batch: B-12/34 Mfg"), "B-12/34");
  // An expiry is returned as it was written: month and year, month name or full date, with no
  // conversion to one format.
  EXPECT_EQ(fill::extractExpiry("EXP 12/2026"), "12/2026");
  EXPECT_EQ(fill::extractExpiry("Best before Mar 26"), "Mar 26");
  EXPECT_EQ(fill::extractExpiry("exp: 31/12/2026"), "31/12/2026");
  struct UnitCase {
    const char* text;
    const char* category;
    std::optional<QString> unit;
  };
  // A size in the text is not always the selling unit: 1 litre of oil gives Ltr, but 200ml of
  // juice gives Pcs. No value means the text settled nothing, as for "4 pieces", and that differs
  // from an explicit Pcs.
  const UnitCase units[] = {
      {"Surf 500gm", "General", QStringLiteral("Gm")},
      {"Phone 6GB 5000mAh", "General", std::nullopt},  // memory and battery figures are not weights
      {"Oil 1 litre", "General", QStringLiteral("Ltr")},
      {"Juice 200ml", "General", QStringLiteral("Pcs")},
      {"Wire 90 meters", "General", QStringLiteral("Mtr")},
      {"Socks 3 pairs", "General", QStringLiteral("Pairs")},
      {"Soap 4 pieces", "General", std::nullopt},
      {"Charger 2 box", "Electronics", QStringLiteral("Pcs")},
  };
  for (const auto& u : units) EXPECT_EQ(fill::extractUnit(u.text, u.category), u.unit) << u.text;

  // One price is written in two ways: the description uses one decimal (120.0), while the price
  // field uses two when there is a fraction (49.50) and none for whole amounts.
  const auto mrpOnly = offline("MRP Rs. 120");
  EXPECT_EQ(mrpOnly.description, QStringLiteral("Standard MRP: ₹120.0"));
  EXPECT_EQ(fill::mrpFieldText(*offline("₹ 49.5").mrp), "49.50");
  const auto expiry = offline("Cough syrup EXP 12/2026 Batch: B-12/34");
  EXPECT_EQ(expiry.expiryDate, QStringLiteral("12/2026"));
  EXPECT_EQ(expiry.batchNumber, QStringLiteral("B-12/34"));
}

TEST(SmartFillAnalysis, NamesFileNamesAndTitles) {
  // The extension goes whatever its case, underscores and hyphens become spaces, and "front" is
  // dropped as a word about the picture. In the next line nothing remains, which is what sends the
  // analysis to "New Product".
  EXPECT_EQ(fill::cleanFileName("tata_salt-1kg_front.JPG"), "tata salt 1kg");
  EXPECT_EQ(fill::cleanFileName("IMG_box.png"), "");
  // "Back" is cut out of "Backpack" and "Photo" is dropped, which leaves "pack".
  EXPECT_EQ(fill::cleanFileName("Backpack__Photo.jpeg"), "pack");  // inside longer words too
  // Words are split at spaces only, so "t-shirt" becomes "T-shirt" and not "T-Shirt", and runs of
  // spaces shrink to one.
  EXPECT_EQ(fill::capitalizeWords("  men  t-shirt m "), "Men T-shirt M");
  EXPECT_EQ(fill::capitalizeWords("   "), "");
  // A widened name gets its brand, figure and kind around it.
  EXPECT_EQ(fill::offlineAnalysis("m14", {}, QStringLiteral("samsung galaxy m14 5g smartphone"), {}).name,
            "Samsung m14 5G Smartphone");
  EXPECT_EQ(fill::enrichedTitle("CP-Z43Q camera", "CP-Z43Q camera"),
            "CP PLUS CP-Z43Q camera Outdoor Wi-Fi Security Camera");
}

// ---- The outside services ------------------------------------------------------------

class SmartFillServicesTest : public ::testing::Test {
 protected:
  // The certificate is issued for localhost, the host that base() uses, and the client gets the
  // test CA as its trust bundle. The suggestion address stays unset here, so a test that wants
  // suggestions sets it itself.
  void SetUp() override {
    ASSERT_TRUE(pki.ok());
    const auto cert = pki.serverCert("localhost");
    server =
        std::make_unique<test::LoopbackHttps>(cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str());
    // One catch-all route serves every path, so a request that no test planned is logged as well.
    server->routes().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The lock covers just the append, so a reply that sleeps below does not hold up seen().
        std::lock_guard lock(mutex);
        // The target is the address as sent, with query and percent-encoding. The decoded path
        // would hide whether the barcode had been encoded.
        targets.push_back(QString::fromStdString(req.target));
      }
      const std::string path = req.path;
      if (path.rfind("/complete/search", 0) == 0) {
        // The 7 is a number among strings, and it still has to come through as text.
        res.set_content(R"(["m14", ["samsung m14 price in india", "M14 Specs", "amazon", 7]])", "application/json");
      } else if (path.find("/404.json") != std::string::npos) {
        res.status = 404;
      } else if (path.find("/junk.json") != std::string::npos) {
        res.set_content("<html>busy</html>", "text/html");
      } else if (path.find("/slow.json") != std::string::npos) {
        // The reply comes 600 ms after the client's limit, while the test tolerates 500 ms, so a
        // client that waited for it would fail the time check.
        std::this_thread::sleep_for(std::chrono::milliseconds(SmartItemFillerService::kProductDbTimeoutMs + 600));
        res.set_content(known, "application/json");
      } else if (path.find("/unknown.json") != std::string::npos) {
        // The HTTP status is 200 here, so the failure shows only in the body.
        res.set_content(R"({"status": 0})", "application/json");
      } else {
        res.set_content(known, "application/json");
      }
    });
    ASSERT_TRUE(server->start());
    ConnectionPolicy policy;
    policy.caBundlePath = pki.caCertPath();
    http.setPolicy(policy);
    sources.http = &http;
    sources.productDbUrl = base();
  }

  QString base() const { return QStringLiteral("https://localhost:%1/").arg(server->port()); }

  SmartItemFillResult analyze(const QString& barcode, const QString& name) {
    std::optional<SmartItemFillResult> answer;
    SmartItemFillerService::analyze({barcode, name, {}, {}}, sources, &context,
                                    [&](const SmartItemFillResult& r) { answer = r; });
    // qWaitFor keeps the event loop running, which the reply needs in order to arrive. The 10
    // seconds are a ceiling, and the wait ends as soon as there is an answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    return answer.value_or(SmartItemFillResult{});
  }

  // Returns a copy made under the lock, so the caller can compare it while the server may still be
  // appending.
  QStringList seen() {
    std::lock_guard lock(mutex);
    return targets;
  }

  std::string known = R"({"status": 1, "product": {"product_name": "Salt", "brands": "Tata", "quantity": "1 kg"}})";
  test::TestPki pki;
  std::unique_ptr<test::LoopbackHttps> server;
  HttpClient http;
  SmartItemFillerService::Sources sources;
  QObject context;
  std::mutex mutex;
  QStringList targets;
};

TEST_F(SmartFillServicesTest, AKnownBarcodeNamesTheItemAfterOneRequest) {
  // With no name given, the name is built from the reply: brand, product name, then the quantity
  // in brackets with "1 kg" written as "1 Kg". The reply holds no category or unit, so those are
  // worked out on this side.
  const auto r = analyze("8901063010130", "");
  EXPECT_EQ(r.name, "Tata - Salt (1 Kg)");
  EXPECT_EQ(r.category, "Grocery & Staples");
  EXPECT_EQ(r.unit, "Kg");
  EXPECT_EQ(seen(), QStringList{"/api/v2/product/8901063010130.json"});
}

TEST_F(SmartFillServicesTest, EveryFailureOfTheProductDatabaseFallsBackToTheOfflineResult) {
  const SmartItemFillResult expected = offline("Tata Salt 1kg");
  // Each barcode becomes the file name in the path that the handler looks for, as in "/404.json".
  // "refused" has to stay last, because it stops the server for the rest of the test.
  for (const char* barcode : {"404", "junk", "unknown", "slow", "refused"}) {
    SCOPED_TRACE(barcode);
    if (QByteArray(barcode) == "refused") {
      server->stop();
    }
    const auto start = std::chrono::steady_clock::now();
    const auto r = analyze(barcode, "Tata Salt 1kg");
    EXPECT_EQ(r.name, expected.name);
    EXPECT_EQ(r.hsnCode, expected.hsnCode);
    EXPECT_EQ(r.unit, expected.unit);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(SmartItemFillerService::kProductDbTimeoutMs + 500));
  }
}

TEST_F(SmartFillServicesTest, TheBarcodeTravelsAsOneEncodedSegment) {
  // Unencoded, the slashes and dots would change the path, and "?" and "#" would start a query and
  // a fragment. Dots stay as they are, which is harmless to the path once the slashes are %2F.
  analyze("12/../x?y#z", "");
  EXPECT_EQ(seen(), QStringList{"/api/v2/product/12%2F..%2Fx%3Fy%23z.json"});
}

TEST_F(SmartFillServicesTest, SuggestionsWidenShortNamesOnly) {
  // With the database address cleared, the suggestion request is the one request expected in the
  // log.
  sources.productDbUrl.clear();
  sources.suggestionUrl = base();
  const auto r = analyze("", "m14");
  EXPECT_EQ(seen(), QStringList{"/complete/search?client=chrome&q=m14"});
  // "samsung m14 m14 7" after the shopping words are gone: the brand comes from it.
  EXPECT_EQ(r.name, "Samsung m14");
  EXPECT_EQ(r.category, "Mobiles & Accessories");

  // 31 letters are too long to be widened. The log still holds the request for "m14", so a count
  // of 1 means this call sent none.
  const QString longName = QString(31, QLatin1Char('a'));
  analyze("", longName);
  EXPECT_EQ(seen().size(), 1);
  // When dropping the shopping words leaves nothing, or the reply has no list, there is no value
  // at all instead of an empty text.
  EXPECT_EQ(fill::expansionText(R"(["x", ["Price in India", "specs"]])"), std::nullopt);
  EXPECT_EQ(fill::expansionText(R"(["x"])"), std::nullopt);
}

TEST_F(SmartFillServicesTest, AnAddressThatIsNotHttpsIsNotUsed) {
  sources.productDbUrl = QStringLiteral("http://localhost:%1").arg(server->port());
  // The helper also expects an answer, so refusing the address must not leave the caller waiting.
  analyze("8901", "Tata Salt 1kg");
  EXPECT_TRUE(seen().isEmpty());
}

}  // namespace
