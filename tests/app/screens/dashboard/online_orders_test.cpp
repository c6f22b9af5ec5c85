/*
 * Runs the dashboard against a local recording server and checks how the store orders it fetches
 * become a banner, cards, cancels and sales. Each test scripts the reply for a method and path
 * prefix, builds the screen, drives it by timer, click or direct call, and waits on the event loop
 * until the recorded requests show the expected traffic. The reply has to be scripted before
 * makeScreen, because building the screen already starts the first fetch.
 */
#include "dashboard_fixture.h"

#include "screens/dashboard/online_order_card.h"
#include "services/cloud_sync_service.h"
#include "services/device_identity_service.h"
#include "services/http_client.h"
#include "support/fake_sync_server.h"

#include <QPushButton>

namespace zelk::test {
namespace {

// Two of the three count as pending: A2, which has no status, and A3, whose padded "delivered"
// does not take it off the list. A1 is rejected and drops out. A3 carries the negative price that
// makes a conversion fail.
const char* kThreeOrders =
    R"({"orders":[{"id":"A1","orderNo":"ORD-1","orderStatus":"rejected"},)"
    R"({"id":"A2","orderNo":"ORD-2","grandTotal":1250,"items":[{"name":"Tea","qty":3,"price":50}]},)"
    R"({"id":"A3","orderNo":"ORD-3","orderStatus":" delivered ","items":[{"name":"Rice","quantity":1,"price":-10}]}]})";

// The dashboard against the recording stand-in of the maker's server.
class OnlineOrdersTest : public DashboardTest {
 protected:
  // The service keeps raw pointers to the client and the identity, so it is declared after them
  // and is destroyed before them.
  std::unique_ptr<FakeSyncServer> server;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<FileDeviceIdentityService> device;
  std::unique_ptr<CloudSyncService> cloud;

  void SetUp() override {
    DashboardTest::SetUp();
    server = std::make_unique<FakeSyncServer>();
    ASSERT_TRUE(server->ok());
    http = std::make_unique<HttpClient>(server->policy());
    device = std::make_unique<FileDeviceIdentityService>(
        FileDeviceIdentityService::Sources{homeDir(), [] { return QByteArray("abc123"); }});
    CloudSyncService::Sources sources;
    sources.settings = &helper;
    sources.db = &helper;
    sources.http = http.get();
    sources.identity = device.get();
    // Shorter than the product's 8 s so that a slow answer is given up within the test.
    sources.timeouts.ordersMs = 500;
    cloud = std::make_unique<CloudSyncService>(sources);
    // Both settings must be in place before a test builds its screen, since the first request goes
    // out at once.
    helper.setSetting("api_base_url", server->baseUrl());
    helper.setSetting("sync_api_token", "tok-secret-1");
  }
  void TearDown() override {
    // The window goes first because its screen was handed the raw service pointer; the service
    // follows while its server still exists.
    window.reset();
    cloud.reset();
    server.reset();
    DashboardTest::TearDown();
  }

  int storeCalls(const std::string& method) const {
    int n = 0;
    for (const auto& call : server->calls())
      if (call.method == method && call.path.rfind("/api/store/", 0) == 0) ++n;
    return n;
  }
  // Waits until the dashboard has asked the server `count` times and the answer is in.
  bool waitForFetches(int count) {
    // The count shows that the request reached the server, isFetching that the client has finished
    // with the answer. Counts run from the start of the test, so a later wait asks for 2, 3 and so
    // on. After 5 s the result is false.
    return QTest::qWaitFor([&] { return storeCalls("GET") >= count && !screen->orders().isFetching(); }, 5000);
  }
  QFrame* banner() const { return find<QFrame>("orderBanner"); }
  // The texts of the message bars the window shows, oldest first.
  QStringList bars() const {
    QStringList texts;
    for (QLabel* bar : window->findChildren<QLabel*>(QStringLiteral("messageBar"))) texts << bar->text();
    return texts;
  }
};

TEST_F(OnlineOrdersTest, PendingOrdersShowTheBannerAfterTheFirstFrameAndEveryTick) {
  server->script("GET", "/api/store/", {200, kThreeOrders, {}, 0});
  makeScreen(cloud.get());
  ASSERT_TRUE(waitForFetches(1));
  QApplication::processEvents();
  EXPECT_TRUE(banner()->isVisible());
  EXPECT_EQ(textOf("orderBannerTitle"), "2 NEW ONLINE ORDER(S) RECEIVED");
  EXPECT_EQ(server->calls().back().target, "/api/store/919876543210/orders");

  server->script("GET", "/api/store/", {200, R"({"orders":[]})", {}, 0});
  // The fixture's timers are moved by hand, so a whole poll interval passes without real waiting.
  // An empty list hides the banner, and the next full one must bring it back.
  timers.advance(OnlineOrdersPoll::kIntervalMs);
  ASSERT_TRUE(waitForFetches(2));
  QApplication::processEvents();
  EXPECT_FALSE(banner()->isVisible());

  server->script("GET", "/api/store/", {200, kThreeOrders, {}, 0});
  timers.advance(OnlineOrdersPoll::kIntervalMs);
  ASSERT_TRUE(waitForFetches(3));
  QApplication::processEvents();
  EXPECT_EQ(textOf("orderBannerTitle"), "2 NEW ONLINE ORDER(S) RECEIVED");

  // The banner opens the store page; its closing fetches again.
  QTest::mouseClick(banner(), Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{"store"});
  ASSERT_TRUE(closeOrderSale);
  // Calling the stored callback plays the closing of the store page. No timer is advanced here, so
  // the fourth request can come only from that callback.
  closeOrderSale();
  EXPECT_TRUE(waitForFetches(4));
}

TEST_F(OnlineOrdersTest, FailedAnswersShowNoBanner) {
  struct Case {
    const char* name;
    FakeSyncServer::Reply reply;
  };
  // The server error carries a perfectly good order list, so the status alone must reject it. In
  // the mixed list, one bad element (7) spoils the whole answer, even though A2 beside it is
  // usable. The last case answers after 900 ms, past the 500 ms limit set in SetUp.
  const std::vector<Case> cases{
      {"server error", {500, kThreeOrders, {}, 0}},
      {"not JSON", {200, "<html>busy</html>", {}, 0}},
      {"no orders member", {200, R"({"status":"ok"})", {}, 0}},
      {"an element that is not a map", {200, R"({"orders":[{"id":"A2"}, 7]})", {}, 0}},
      {"slower than the time-out", {200, kThreeOrders, {}, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->script("GET", "/api/store/", c.reply);
    // The server outlives the screens of the single cases, so its count keeps growing and each
    // case waits for one more than it found.
    const int before = storeCalls("GET");
    makeScreen(cloud.get());
    ASSERT_TRUE(waitForFetches(before + 1));
    QApplication::processEvents();
    EXPECT_FALSE(banner()->isVisible());
    window.reset();
  }
}

TEST_F(OnlineOrdersTest, ATickWhileAFetchRunsIsSkipped) {
  // The 300 ms delay keeps the first fetch running when the tick comes, yet stays below the 500 ms
  // time-out.
  server->script("GET", "/api/store/", {200, kThreeOrders, {}, 300});
  makeScreen(cloud.get());
  ASSERT_TRUE(screen->orders().isFetching());
  timers.advance(OnlineOrdersPoll::kIntervalMs);
  ASSERT_TRUE(waitForFetches(1));
  // Leaves time for a wrongly sent second request to arrive before the count is read.
  QTest::qWait(100);
  EXPECT_EQ(storeCalls("GET"), 1);
}

TEST_F(OnlineOrdersTest, ACompanyWithoutPhoneAsksNothing) {
  // A phone of blanks counts as no phone. It blocks the poll as well as the cancel, so neither a
  // GET nor a PATCH may appear.
  company().phone = QStringLiteral(" ");
  makeScreen(cloud.get());
  timers.advance(OnlineOrdersPoll::kIntervalMs);
  QTest::qWait(100);
  EXPECT_EQ(storeCalls("GET"), 0);
  EXPECT_FALSE(banner()->isVisible());
  screen->cancelOrder(QVariantMap{{"id", "A2"}});
  QTest::qWait(100);
  EXPECT_EQ(storeCalls("PATCH"), 0);
}

TEST_F(OnlineOrdersTest, CancelTakesTheCardAwayAndOnlyAnAcceptedOneSucceeds) {
  server->script("GET", "/api/store/", {200, kThreeOrders, {}, 0});
  makeScreen(cloud.get());
  ASSERT_TRUE(waitForFetches(1));
  const QVariantMap order = screen->orders().pendingOrders().first();
  ASSERT_EQ(order.value("id").toString(), "A2");

  OnlineOrderCard card(order);
  // Replaces the question to the user, and agrees only if the card passes the order number rather
  // than the id.
  card.confirmCancel = [](QWidget*, const QString& number) { return number == "ORD-2"; };
  QObject::connect(&card, &OnlineOrderCard::cancelRequested, screen, &DashboardScreen::cancelOrder);
  std::vector<std::pair<QString, bool>> outcomes;
  QObject::connect(&screen->orders(), &OnlineOrdersPoll::cancelled,
                   [&](const QString& number, bool accepted) { outcomes.emplace_back(number, accepted); });

  server->script("GET", "/api/store/", {200, R"({"orders":[]})", {}, 0});
  // No PATCH reply has been scripted yet, so the server's default answer is the one that counts as
  // accepted.
  card.findChild<QPushButton*>("cancelOrder")->click();
  // Gone at once, before the server answered.
  EXPECT_EQ(screen->orders().pendingOrders().size(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.empty(); }, 5000));
  EXPECT_EQ(outcomes.back(), std::make_pair(QString("ORD-2"), true));
  EXPECT_TRUE(bars().contains("✓ Order cancelled and removed from dashboard.")) << bars().join(" | ").toStdString();
  // Falls back to an empty call when no PATCH was recorded, so the checks below fail with a
  // readable difference.
  const auto patch = [&] {
    for (const auto& call : server->calls())
      if (call.method == "PATCH") return call;
    return FakeSyncServer::Call{};
  }();
  EXPECT_EQ(patch.target, "/api/store/919876543210/orders/A2");
  EXPECT_EQ(nlohmann::json::parse(patch.body), nlohmann::json::parse(R"({"orderStatus":"CANCELLED"})"));

  // A refused cancel brings the card back.
  server->script("GET", "/api/store/", {200, kThreeOrders, {}, 0});
  screen->orders().fetch();
  // The first GET came from building the screen, the second follows the accepted cancel, and the
  // third is the fetch asked for just above.
  ASSERT_TRUE(waitForFetches(3));
  server->script("PATCH", "/api/store/", {500, "{}", {}, 0});
  screen->cancelOrder(order);
  // The order leaves the list before the refusal is known, 2 to 1, and returns once the 500
  // arrives, 1 to 2.
  EXPECT_EQ(screen->orders().pendingOrders().size(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 5000));
  EXPECT_EQ(outcomes.back(), std::make_pair(QString("ORD-2"), false));
  EXPECT_EQ(screen->orders().pendingOrders().size(), 2);
  EXPECT_TRUE(bars().contains("Order #ORD-2 could not be cancelled. Please try again."))
      << bars().join(" | ").toStdString();
}

TEST_F(OnlineOrdersTest, ConvertOpensTheSaleEditorOnlyForSoundOrders) {
  server->script("GET", "/api/store/", {200, kThreeOrders, {}, 0});
  makeScreen(cloud.get());
  ASSERT_TRUE(waitForFetches(1));
  const auto pending = screen->orders().pendingOrders();
  ASSERT_EQ(pending.size(), 2);
  screen->convertOrder(pending[1]);  // a negative price
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(bars().contains("Order #ORD-3 has an amount that is not a valid number, so it cannot become a sale."))
      << bars().join(" | ").toStdString();
  // Its items come to 3 × 50 = 150 while grandTotal says 1250; that mismatch does not make the
  // order unsound.
  screen->convertOrder(pending[0]);
  EXPECT_EQ(opened, QStringList{"sale:ORD-2"});
  ASSERT_TRUE(closeOrderSale);
  closeOrderSale();
  EXPECT_TRUE(waitForFetches(2));
}

// The narrow dashboard's order cards convert through the same check as the wide banner.
TEST_F(OnlineOrdersTest, TheNarrowOrderCardsConvertOnlySoundOrders) {
  server->script("GET", "/api/store/", {200, kThreeOrders, {}, 0});
  makeScreen(cloud.get(), {420, 800});
  ASSERT_TRUE(waitForFetches(1));
  settle();
  // Finds a card by order number at the moment of use. ORD-2 is looked up after the first click
  // has settled, so no card pointer is kept across a change of the window.
  const auto cardOf = [this](const QString& number) -> OnlineOrderCard* {
    for (OnlineOrderCard* card : window->findChildren<OnlineOrderCard*>())
      if (card->order().value("orderNo").toString() == number) return card;
    return nullptr;
  };
  OnlineOrderCard* bad = cardOf("ORD-3");
  ASSERT_NE(bad, nullptr);
  bad->findChild<QPushButton*>("convertOrder")->click();
  settle();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(bars().contains("Order #ORD-3 has an amount that is not a valid number, so it cannot become a sale."))
      << bars().join(" | ").toStdString();
  OnlineOrderCard* sound = cardOf("ORD-2");
  ASSERT_NE(sound, nullptr);
  sound->findChild<QPushButton*>("convertOrder")->click();
  settle();
  EXPECT_EQ(opened, QStringList{"sale:ORD-2"});
}

}  // namespace
}  // namespace zelk::test
