/*
 * Checks how a GSTIN is turned into a name, address, state and PAN. The offline tests call the
 * text parser and the scraped-text cleaner directly. The chain tests run the whole lookup: the
 * company's own books come first, then the maker's service, then a directory page, and what the
 * GSTIN itself tells is left when these give nothing. Both services are HTTPS servers on this
 * machine that count their calls, so a test can prove which steps were reached as well as what was
 * answered. A test sets the bodies, delays and sources first and calls lookup() afterwards.
 */
#include "services/gst_lookup_service.h"

#include "../providers/database_state_fixture.h"
#include "services/http_client.h"
#include "support/loopback_server.h"
#include "support/test_tls.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Starts with 27, so Maharashtra is the state wherever the answer has to fall back on the text.
constexpr const char* kGstin = "27AAPFU0939F1ZV";

TEST(GstinOffline, TheTextAloneGivesStatePanAndConstitution) {
  // The first two characters give the state and the next ten the PAN, whose fourth letter picks
  // the constitution: in AAPFU0939F it is F, a partnership. An unknown state code or letter still
  // leaves the result valid, with no state or with the general "Registered Business". A nullptr
  // stands for a field expected to be empty.
  const struct {
    const char* text;
    bool valid;
    const char* state;
    const char* pan;
    const char* constitution;
  } cases[] = {
      {"07AAAAA0000A1Z5", true, "Delhi", "AAAAA0000A", "Association of Persons (AOP)"},
      {"  27aapfu0939f1zv ", true, "Maharashtra", "AAPFU0939F", "Partnership / LLP"},
      // The codes of earlier books name their own states.
      {"25ABCPE1234F1Z5", true, "Daman & Diu", "ABCPE1234F", "Individual / Proprietorship"},
      {"28ABCCE1234F1Z5", true, "Andhra Pradesh (Before Division)", "ABCCE1234F", "Company (Pvt Ltd / Ltd)"},
      {"45ABCCE1234F1Z5", true, nullptr, "ABCCE1234F", "Company (Pvt Ltd / Ltd)"},
      {"XYABCXE1234F1Z5", true, nullptr, "ABCXE1234F", "Registered Business"},
      {"29ABCDE1234", true, "Karnataka", nullptr, nullptr},  // 11 characters: no PAN
      {"2", false, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const GstLookupResult r = GstLookupService::parseGstinOffline(QString::fromLatin1(c.text));
    EXPECT_EQ(r.isValid, c.valid) << c.text;
    // value_or("") makes an unset field and an empty one compare alike, so this table does not
    // tell them apart.
    EXPECT_EQ(r.state.value_or(""), QString::fromLatin1(c.state ? c.state : "")) << c.text;
    EXPECT_EQ(r.pan.value_or(""), QString::fromLatin1(c.pan ? c.pan : "")) << c.text;
    EXPECT_EQ(r.constitution.value_or(""), QString::fromLatin1(c.constitution ? c.constitution : "")) << c.text;
    EXPECT_FALSE(r.tradeName) << c.text;
  }
}

TEST(GstinOffline, ScrapedTextIsMadePlain) {
  EXPECT_EQ(GstLookupService::plainScrapedText("Shree &amp; Sons <b>Pvt</b>&#39;s &#x41;"), "Shree & Sons Pvt's A");
  // The escaped tags vanish as well, so tags have to be stripped after the entities are decoded;
  // in the other order "<script>" would remain in the text.
  EXPECT_EQ(GstLookupService::plainScrapedText("&lt;script&gt;x&lt;/script&gt;"), "x");
  // Scraped text is cut at 200 characters, however long the page's match is.
  EXPECT_EQ(GstLookupService::plainScrapedText(QString(500, 'a')).size(), 200);
}

class GstLookupChainTest : public DatabaseStateTest {
 protected:
  // The services speak HTTPS only, so the fakes do too, under a certificate authority of the test.
  test::TestPki pki;
  // Initialised from pki, so it has to stay declared after it.
  test::TestPki::ServerCert cert = pki.serverCert(QStringLiteral("localhost"));
  // What the handlers read is declared before the servers, so that it outlives a handler
  // still answering while the servers stop.
  std::atomic<int> makerCalls{0}, directoryCalls{0};
  // By default neither service knows anything, and a test that sets no body falls through to the
  // offline answer. The bodies are plain strings read by the server's handlers, so they are
  // changed between lookups, not during one.
  std::string makerBody = R"({"success":false})";
  std::string directoryBody = "<html></html>";
  std::atomic<int> delayMs{0};
  LoopbackHttps maker{cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str()};
  LoopbackHttps directory{cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str()};
  HttpClient http;
  GstLookupSources sources;
  QObject context;

  // The servers are started before the sources are filled in, because the base URLs need the ports
  // they were given.
  void SetUp() override {
    DatabaseStateTest::SetUp();
    maker.routes().Get(R"(/api/gst/lookup/(.*))", [this](const httplib::Request&, httplib::Response& res) {
      // Counted before the delay, so that a request the client gives up on is still seen.
      ++makerCalls;
      if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
      res.set_content(makerBody, "application/json");
    });
    directory.routes().Get(R"(/gst-number-search/(.*)/)", [this](const httplib::Request& req, httplib::Response& res) {
      ++directoryCalls;
      // The directory has to be asked with a browser's User-Agent; this check runs inside the
      // handler, on each request that reaches it.
      EXPECT_NE(req.get_header_value("User-Agent").find("Chrome/120.0.0.0"), std::string::npos);
      if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
      res.set_content(directoryBody, "text/html");
    });
    ASSERT_TRUE(maker.start());
    ASSERT_TRUE(directory.start());
    sources.businessId = 1;
    sources.apiBaseUrl = QStringLiteral("https://localhost:%1").arg(maker.port());
    // Ends in a slash, unlike the maker's base URL, and the route above still has to match.
    sources.directoryBaseUrl = QStringLiteral("https://localhost:%1/").arg(directory.port());
    ConnectionPolicy policy;
    // The servers' certificate comes from the test's own authority, which the client has to be
    // told of before the first request.
    policy.caBundlePath = pki.caCertPath();
    http.setPolicy(policy);
    sources.http = &http;
  }

  // Turns the callback into a return value by running an event loop until the answer comes or ten
  // seconds pass. With no answer the test is marked as failed and an empty result returned, so the
  // caller's checks can go on.
  GstLookupResult lookup(const QString& gstin = QString::fromLatin1(kGstin)) {
    std::optional<GstLookupResult> answer;
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    GstLookupService::lookupGstin(gstin, sources, &context, [&](const GstLookupResult& r) {
      answer = r;
      loop.quit();
    });
    // An answer given during the call itself has already called quit(), which does nothing to a
    // loop that is not running; entering it then would wait for the timer.
    if (!answer) loop.exec();
    EXPECT_TRUE(answer.has_value()) << "no answer";
    return answer.value_or(GstLookupResult{});
  }

  // The texts are stored as given, spaces and case included, so that tests can see what the lookup
  // tidies. The company decides whose books the party is in.
  void addParty(qint64 company, const char* name, const char* phone, const char* gstin, const char* address) {
    db().execute("INSERT INTO parties (name, phone, gstin, address, email, type, openingBalance, currentBalance, "
                 "creditLimit, partyGroup, loyaltyPoints, createdAt, business_id) "
                 "VALUES (?, ?, ?, ?, NULL, 'customer', 0, 0, 0, 'General', 0, '', ?)",
                 {name, phone, gstin, address, company});
  }
};

TEST_F(GstLookupChainTest, AKnownPartyAnswersWithoutAskingAnyService) {
  // The stored GSTIN and the one asked for differ in spaces, and both are in lower case; they
  // still have to match. The insert names no state, so Maharashtra comes from the code 27.
  addParty(1, " Patel Agencies ", "-", " 27aapfu0939f1zv ", "Pune");
  const GstLookupResult r = lookup(" 27aapfu0939f1zv");
  EXPECT_TRUE(r.isValid);
  EXPECT_EQ(r.displayName(), "Patel Agencies");
  EXPECT_EQ(r.address.value_or(""), "Pune");
  EXPECT_FALSE(r.phone) << "\"-\" is no phone";
  EXPECT_EQ(r.state.value_or(""), "Maharashtra");
  EXPECT_EQ(makerCalls, 0);
}

TEST_F(GstLookupChainTest, ADocumentOnlyGstinAnswersWithItsPartyNameAndPhone) {
  db().execute("INSERT INTO invoices (invoiceNumber, type, partyName, partyPhone, partyGstin, date, subtotal, "
               "discountAmount, taxAmount, roundOff, grandTotal, paidAmount, balanceDue, paymentMode, isCancelled, "
               "business_id) VALUES ('INV-1', 'sale', 'Walk-in Traders', ' 9811111111 ', ?, '2025-03-05', 1, 0, 0, 0, 1, 0, "
               "1, 'cash', 0, 1)",
               {kGstin});
  const GstLookupResult r = lookup();
  EXPECT_EQ(r.displayName(), "Walk-in Traders");
  EXPECT_EQ(r.phone.value_or(""), "9811111111");
  EXPECT_FALSE(r.address);
  EXPECT_EQ(makerCalls, 0);
}

TEST_F(GstLookupChainTest, AnotherCompanysPartyIsNotFound) {
  db().execute("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('Other', '1', 'Goa', 'INV-', '')");
  // The id is that of the business just inserted, whereas the lookup runs for business 1.
  addParty(db().lastInsertRowId(), "Hidden Co", "9800000000", kGstin, "Goa");
  const GstLookupResult r = lookup();
  EXPECT_NE(r.displayName(), "Hidden Co");
  // One call to the maker shows that the books gave no answer.
  EXPECT_EQ(makerCalls, 1);
}

TEST_F(GstLookupChainTest, TheMakersAnswerCountsOnlyWithANameOrAddress) {
  // A name that is not a string counts as none, and a body that is not JSON as no answer; both
  // lead on to the directory. A null state is filled from the GSTIN, but an empty one is kept as
  // it came.
  const struct {
    const char* body;
    const char* name;  // expected display name
    const char* state;  // expected state, nullptr for none
    int directoryCalls;
  } cases[] = {
      {R"({"success":true,"tradeName":"","legalName":"","address":""})", "Dir Co", "Maharashtra", 1},
      {R"({"success":true,"tradeName":"Maker Co","state":null})", "Maker Co", "Maharashtra", 0},
      {R"({"success":true,"legalName":"Legal Co","state":""})", "Legal Co", "", 0},
      {R"({"success":true,"tradeName":42})", "Dir Co", "Maharashtra", 1},
      {"not json", "Dir Co", "Maharashtra", 1},
  };
  directoryBody = "<title>GST Number for Dir Co is 27AAPFU0939F1ZV</title>";
  for (const auto& c : cases) {
    makerBody = c.body;
    // The counter runs on across lookups, so it is cleared for each row of the table.
    directoryCalls = 0;
    const GstLookupResult r = lookup();
    EXPECT_EQ(r.displayName(), QString::fromLatin1(c.name)) << c.body;
    EXPECT_EQ(r.state.value_or("<none>"), QString::fromLatin1(c.state)) << c.body;
    EXPECT_EQ(directoryCalls, c.directoryCalls) << c.body;
  }
}

TEST_F(GstLookupChainTest, TheDirectoryPageIsReadByItsPatterns) {
  // The name is found in plain text or in a title and ends before " is". The address may follow a
  // sentence, a label broken by an HTML comment, or a label in its own span, and loses its closing
  // dots. The last page has an address and no name, and the address is still returned.
  const struct {
    std::string body;
    const char* name;
    const char* address;
  } cases[] = {
      {"GST Number for Shree &amp; Sons is 27AAPFU0939F1ZV. Its principal place of business is 12 MG Road, Pune...</p>",
       "Shree & Sons", "12 MG Road, Pune"},
      {"<title>GST Number for Alpha Traders is listed</title><span>Address<!-- -->: <b>Plot 4, Nashik</b>", "Alpha Traders",
       "Plot 4, Nashik"},
      {"<span>Address</span> <span class='v'>Ward 9, Thane.</span>", "", "Ward 9, Thane"},
  };
  makerBody = R"({"success":false})";
  for (const auto& c : cases) {
    directoryBody = c.body;
    const GstLookupResult r = lookup();
    EXPECT_EQ(r.displayName(), QString::fromLatin1(c.name)) << c.body;
    EXPECT_EQ(r.address.value_or(""), QString::fromLatin1(c.address)) << c.body;
    EXPECT_FALSE(r.phone);
  }
}

TEST_F(GstLookupChainTest, SlowServicesEndInTheOfflineAnswer) {
  // Both limits are well below the 800 ms delay, so each request times out, and the two together
  // stay far inside the ten seconds lookup() waits.
  sources.apiTimeoutMs = 200;
  sources.directoryTimeoutMs = 250;
  delayMs = 800;
  const GstLookupResult r = lookup();
  EXPECT_TRUE(r.isValid);
  EXPECT_FALSE(r.tradeName);
  EXPECT_EQ(r.state.value_or(""), "Maharashtra");
  EXPECT_EQ(r.pan.value_or(""), "AAPFU0939F");
  EXPECT_EQ(makerCalls, 1);
  EXPECT_EQ(directoryCalls, 1);
}

TEST_F(GstLookupChainTest, UnsetAddressesAreNotAskedAndABlankTextAsksNothing) {
  sources.apiBaseUrl.clear();
  sources.directoryBaseUrl.clear();
  EXPECT_EQ(lookup().state.value_or(""), "Maharashtra");
  EXPECT_FALSE(lookup("   ").isValid);
  // The sum covers both lookups above: the one with empty base URLs and the one with blank text.
  EXPECT_EQ(makerCalls + directoryCalls, 0);
}

}  // namespace
}  // namespace zelk::test
