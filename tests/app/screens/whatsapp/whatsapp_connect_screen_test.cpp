/*
 * Drives the WhatsApp screen through its real widgets, found by object name, and checks what
 * reaches the settings, the message history, the sender and the message bar. The fixture builds
 * the application state over a fresh database and aims the Cloud API settings at the Graph fake; a
 * screen test then calls open() to put the screen in a shown window. The screen's timers move only
 * when a test advances them, so a test usually calls settle() after a click before it reads the
 * result. A last, plain test checks the text helpers without a window.
 */
#include "screens/whatsapp/whatsapp_connect_screen.h"

#include "../../providers/database_state_fixture.h"
#include "screens/whatsapp/whatsapp_centre_texts.h"
#include "screens/whatsapp/whatsapp_history_model.h"
#include "screens/whatsapp/whatsapp_workspace.h"
#include "services/http_client.h"
#include "services/whatsapp_service.h"
#include "support/fake_graph_api.h"
#include "support/fake_platform.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Counts the notices the dispatch hands on.
class CountingTransport final : public WhatsAppTransport {
 public:
  int business = 0;
  // Answers before it returns, so the sender sees a success at once and sentInvoices() can read
  // the count as soon as its call is back.
  void sendBusinessMessage(const WhatsAppDocumentMessage&, std::function<void(bool)> done) override {
    ++business;
    done(true);
  }
  // Succeeds without counting, so a notice that left as a chat link would still show up as zero
  // business messages.
  bool openChatLink(const QString&, const QString&) override { return true; }
};

// The centre in a desktop window over a fresh database with two customers, the Cloud API
// pointed at the Graph fake.
class WhatsAppCentreTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> window;
  // Belongs to the window's widget tree, so it can be used only from open() until the window is
  // reset.
  WhatsAppConnectScreen* screen = nullptr;
  FakeGraphApi graph;
  std::unique_ptr<HttpClient> http;
  ScopedFakePlatform platform;
  // Action names handed to the deny callback, in the order of the refusals.
  QStringList denied;
  int backs = 0;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    theme::apply();
    ASSERT_TRUE(graph.ok());
    http = std::make_unique<HttpClient>(graph.policy());
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    // The second number keeps its space on purpose: the contact search and the history checks
    // below rely on the phone staying as it was typed.
    for (const auto& [name, phone] : {std::pair{"Asha Traders", "9876501234"}, std::pair{"Ravi Kumar", "98123 45678"}}) {
      Party p;
      p.name = QString::fromLatin1(name);
      p.phone = QString::fromLatin1(phone);
      p.type = PartyType::customer;
      state->addParty(p);
    }
    ASSERT_TRUE(state->updateSettings({{"whatsapp_api_base_url", graph.baseUrl()},
                                       {"whatsapp_phone_id", "1234567"},
                                       {"whatsapp_access_token", "wa-token-1"}}));
  }
  void TearDown() override {
    // The screen holds a reference to the state, so the window that owns the screen has to go
    // first.
    window.reset();
    state.reset();
  }

  // Builds the window and the screen anew and returns once the first events have run. With phone
  // set, the screen is told it runs on a phone platform, which skips the pairing view.
  WhatsAppConnectScreen& open(bool phone = false) {
    window = std::make_unique<QWidget>();
    window->resize(1366, 768);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    WhatsAppConnectScreen::Services services;
    services.timers = &timers;
    services.onBack = [this] { ++backs; };
    services.deny = [this](const QString& action) { denied << action; };
    services.phonePlatform = phone;
    services.http = http.get();
    screen = new WhatsAppConnectScreen(*state, services);
    layout->addWidget(screen);
    // isVisible() is true only while the whole chain of parents is shown, so the visibility checks
    // in the tests depend on this call.
    window->show();
    settle();
    return *screen;
  }
  // Runs what is already due without moving the clock, so a countdown keeps its value. Three
  // rounds are made because a timer may post an event and that event may start another timer of
  // zero length.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      timers.advance(0);
      QApplication::processEvents();
    }
  }
  // Finds hidden widgets too, so a test can reach a control on a tab that is not showing. The
  // result is null when no child has both this name and this type.
  template <class T>
  T* child(const QString& name) {
    return window->findChild<T*>(name);
  }
  QLabel* messageBar() { return window->findChild<QLabel*>(QStringLiteral("messageBar")); }
  // Sends one invoice notice with the dependencies of the live state, only the transport swapped
  // for a counter. The result is 1 when the stored settings let the notice through and 0 when they
  // hold it back, which proves the effect of a switch and not just its stored value.
  int sentInvoices() {
    CountingTransport transport;
    WhatsAppService::Dependencies deps = WhatsAppService::forState(*state).dependencies();
    deps.transport = &transport;
    WhatsAppService(deps).sendInvoiceNotification("Sharma Traders", "INV-1", "Asha Traders", "9876501234", 0, 100, "");
    return transport.business;
  }
  // Saves the picture under the output directory and also returns it, so a test can check its size
  // without reading the file again.
  QImage screenshot(const QString& name) {
    const QString dir = outputDir() + "/whatsapp";
    QDir().mkpath(dir);
    const QImage image = window->grab().toImage();
    image.save(dir + "/" + name + ".png");
    return image;
  }
};

// Follows one switch from the checkbox through the settings to the sender: on, off, on, then off
// from outside and on again.
TEST_F(WhatsAppCentreTest, TheAutoSendRulesSwitchTheSalesNoticeOffAndOnAgain) {
  open();
  child<QPushButton>("whatsapp:tab:Auto-Send Rules")->click();
  settle();
  EXPECT_EQ(screen->currentTab(), "Auto-Send Rules");
  auto* sales = child<QCheckBox>("whatsapp:auto:Sales");
  ASSERT_NE(sales, nullptr);
  EXPECT_TRUE(sales->isChecked());
  EXPECT_EQ(sentInvoices(), 1);

  sales->click();
  settle();
  // One click writes two keys. Both must follow the box, or the screen and the sender would
  // disagree.
  EXPECT_EQ(state->getSetting("wa_auto_sales"), "false");
  EXPECT_EQ(state->getSetting("msg_trigger_sales"), "false");
  EXPECT_EQ(sentInvoices(), 0);

  sales->click();
  settle();
  EXPECT_EQ(state->getSetting("msg_trigger_sales"), "true");
  EXPECT_EQ(sentInvoices(), 1);

  // A switch turned off elsewhere shows off here, and turning it on here really sends again.
  ASSERT_TRUE(state->updateSettings({{"msg_trigger_sales", "false"}}));
  // The change was made behind the screen's back; the box is read only after the screen has had
  // its turn to take it over.
  settle();
  EXPECT_FALSE(sales->isChecked());
  // A click toggles. Had the box kept its stale tick, this click would switch the notice off and
  // the count below would be 0.
  sales->click();
  settle();
  EXPECT_EQ(sentInvoices(), 1);
}

TEST_F(WhatsAppCentreTest, TheRouteTheCopyAndTheOwnNumberAreStoredAsTheSenderReadsThem) {
  // Stored before the screen opens, to show that the older value Personal is displayed as the
  // DizaDivaruz route.
  ASSERT_TRUE(state->updateSettings({{"wa_send_via_mode", "Personal"}}));
  open();
  screen->selectTab("Message Templates");
  settle();
  EXPECT_TRUE(child<QWidget>("whatsapp:route:DizaDivaruz")->property("chosen").toBool());
  EXPECT_FALSE(child<QWidget>("whatsapp:route:ZelkBooks")->property("chosen").toBool());

  QTest::mouseClick(child<QWidget>("whatsapp:route:ZelkBooks"), Qt::LeftButton);
  settle();
  // The route too is kept under two keys, and a choice has to update both.
  EXPECT_EQ(state->getSetting("wa_send_via_mode"), "ZelkBooks");
  EXPECT_EQ(state->getSetting("message_type"), "ZelkBooks");

  // "Send Transaction Update Message" beside "Send Message to Party", stored where the editors read it.
  auto* updates = child<QCheckBox>("whatsapp:sendUpdate");
  ASSERT_NE(updates, nullptr);
  EXPECT_TRUE(updates->isChecked());
  // Equal heights in the screen's coordinates mean that the two boxes share a row.
  EXPECT_EQ(updates->mapTo(screen, QPoint()).y(), child<QCheckBox>("whatsapp:sendToParty")->mapTo(screen, QPoint()).y());
  updates->click();
  settle();
  EXPECT_EQ(state->getSetting("msg_send_update"), "false");
  child<QCheckBox>("whatsapp:copyToSelf")->click();
  // Blanks around the number are dropped while the one inside stays, so the stored value is "91234
  // 56780".
  child<QLineEdit>("whatsapp:selfPhone")->setText("  91234 56780 ");
  child<QPushButton>("whatsapp:saveSelfPhone")->click();
  settle();
  for (const char* key : {"msg_send_copy_to_self", "wa_copy_to_self"}) EXPECT_EQ(state->getSetting(key), "true") << key;
  for (const char* key : {"msg_self_phone", "wa_self_phone"}) EXPECT_EQ(state->getSetting(key), "91234 56780") << key;
  ASSERT_NE(messageBar(), nullptr);
  EXPECT_EQ(messageBar()->text(), "Self copy number set to 91234 56780");

  // A team user whose role may not change settings changes nothing.
  SyncUser salesman;
  salesman.name = "Mohan";
  salesman.phone = "9000000001";
  salesman.role = "Salesman";
  state->setCurrentUser(salesman);
  settle();
  // Runs only if the access rules refuse this role; otherwise there is no refusal to observe.
  if (!state->canAccess("Settings", "edit")) {
    auto* sales = child<QCheckBox>("whatsapp:auto:Sales");
    sales->click();
    settle();
    // The refused click must leave the tick as it was, or the box would show a setting that was
    // never stored.
    EXPECT_TRUE(sales->isChecked());
    EXPECT_NE(state->getSetting("wa_auto_sales"), "false");
    // Exactly one entry: the permitted changes earlier in this test raised no refusal.
    EXPECT_EQ(denied, QStringList{"Change WhatsApp Settings"});
  }
}

TEST_F(WhatsAppCentreTest, TheCountdownRenewsTheCodeEveryMinuteAndNeverShowsZero) {
  open();
  auto* countdown = child<QLabel>("whatsapp:qrCountdown");
  // The countdown stays hidden until the terms are accepted.
  EXPECT_FALSE(countdown->isVisible());
  child<QCheckBox>("whatsapp:terms")->click();
  settle();
  EXPECT_TRUE(countdown->isVisible());
  EXPECT_TRUE(countdown->text().endsWith("60s"));
  // 59 seconds take the label from 60 to 1 while the first code is still valid.
  timers.advance(59'000);
  EXPECT_TRUE(countdown->text().endsWith(" 1s"));
  EXPECT_EQ(screen->qrText(), "https://web.whatsapp.com/phone-scan?v=1");
  // The last second renews the code and restarts at 60 in one step, so v=1 becomes v=2 and 0 is
  // not shown.
  timers.advance(1'000);
  EXPECT_TRUE(countdown->text().endsWith("60s"));
  EXPECT_EQ(screen->qrText(), "https://web.whatsapp.com/phone-scan?v=2");
}

TEST_F(WhatsAppCentreTest, AFailedWorkspaceSendIsLoggedAsFailedAndShownInRed) {
  // Closes every way out: the Cloud API answers 500, and neither the URL launcher nor the desktop
  // opens a link. With one of them left open the send could count as delivered.
  graph.failAllMessages({500, "{}"});
  platform.urls->answer = false;
  ScopedDesktop desktop;
  desktop.shell.systemOpens = false;
  open();
  EXPECT_FALSE(child<QPushButton>("whatsapp:connect")->isEnabled());
  child<QCheckBox>("whatsapp:terms")->click();
  child<QPushButton>("whatsapp:connect")->click();
  settle();
  EXPECT_TRUE(screen->isSyncing());
  // Connecting holds the syncing state on a timer; 2000 ms are enough to end it and open the
  // workspace.
  timers.advance(2000);
  settle();
  ASSERT_TRUE(screen->isConnected());
  ASSERT_NE(messageBar(), nullptr);
  // Nothing was paired, and the bar does not claim it.
  EXPECT_EQ(messageBar()->text(), whatsapp_centre::panelOpenedMessage(true));

  WhatsAppWorkspace* workspace = screen->workspace();
  ASSERT_TRUE(workspace->isVisible());
  // Picks the second customer, since the first one is active by default and would hide a selection
  // that did nothing.
  workspace->selectContact(*state->parties()[1].id);
  child<QPushButton>("whatsapp:template:Payment Reminder")->click();
  const QString reminder = child<QLineEdit>("whatsapp:messageInput")->text();
  EXPECT_EQ(reminder, whatsapp_centre::quickTemplate("reminder", "Sharma Traders", "Ravi Kumar"));
  child<QWidget>("whatsapp:send")->setFocus();
  QTest::mouseClick(child<QWidget>("whatsapp:send"), Qt::LeftButton);
  // The input is emptied as soon as the text is handed over, before the outcome is known.
  EXPECT_TRUE(child<QLineEdit>("whatsapp:messageInput")->text().isEmpty());
  auto* canvas = child<QListView>("whatsapp:canvas")->model();
  // The HTTP exchange needs the real event loop, which settle() does not wait for. The model
  // reaches two rows when the new message is in, at row 1; the limit is 20 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->rowCount() == 2; }, 20000));
  settle();
  const auto history = WhatsAppService::forState(*state).getMessageHistory();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].messageText, reminder);
  EXPECT_EQ(history[0].partyName, "Ravi Kumar");
  EXPECT_EQ(history[0].partyPhone, "98123 45678");
  // The failed text is still recorded, with its party and phone, but marked as not sent.
  EXPECT_FALSE(history[0].isSent);
  EXPECT_EQ(canvas->index(1, 0).data().toString(), reminder);
  ASSERT_NE(messageBar(), nullptr);
  EXPECT_EQ(messageBar()->property("kind").toInt(), int(MessageKind::Error));
  // The Cloud API got the text first, then no browser took the link.
  ASSERT_EQ(graph.calls().size(), 1u);
  // One launch attempt beside one API call shows that the link was tried once, with no repeats.
  EXPECT_EQ(platform.urls->launched.size(), 1);
  const QImage shot = screenshot("workspace_failed_send");
  EXPECT_FALSE(shot.isNull());

  child<QPushButton>("whatsapp:tab:Sent History")->click();
  settle();
  auto* list = child<QListView>("whatsapp:historyList");
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(list->model()->rowCount(), 1);
  // The history list carries the failure over through its own role, not just the stored record.
  EXPECT_FALSE(list->model()->index(0, 0).data(WhatsAppHistoryModel::SentRole).toBool());
  screenshot("sent_history");
}

TEST_F(WhatsAppCentreTest, TheWorkspaceFiltersContactsAndRefusesAttachments) {
  open(true);  // a phone platform shows the workspace at once
  WhatsAppWorkspace* workspace = screen->workspace();
  ASSERT_TRUE(workspace->isVisible());
  auto* contacts = child<QListView>("whatsapp:contactList")->model();
  EXPECT_EQ(contacts->rowCount(), 2);
  // The first contact is active without any selection.
  EXPECT_EQ(workspace->activeContact()->name, "Asha Traders");
  struct Case {
    const char* query;
    int rows;
  };
  // Matching ignores case for names and compares phones as stored: "98123 4" finds "98123 45678",
  // while "9812345" lacks the space and finds nothing. An empty query brings both contacts back.
  for (const Case& c : {Case{"RAVI", 1}, Case{"98123 4", 1}, Case{"9812345", 0}, Case{"", 2}}) {
    workspace->setSearchQuery(c.query);
    EXPECT_EQ(contacts->rowCount(), c.rows) << c.query;
  }
  workspace->setSearchQuery("nobody");
  EXPECT_TRUE(child<QLabel>("whatsapp:noContacts")->isVisible());
  // A search without hits empties the list but keeps the open conversation.
  EXPECT_EQ(workspace->activeContact()->name, "Asha Traders");

  ScopedDesktop desktop;
  const QString file = QDir(outputDir()).filePath("statement.pdf");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("%PDF");
  out.close();
  // Stands in for the user's choice in the file dialog, so no dialog has to be operated.
  desktop.shell.pickAnswer = file;
  child<QWidget>("whatsapp:attach")->setFocus();
  QTest::mouseClick(child<QWidget>("whatsapp:attach"), Qt::LeftButton);
  ASSERT_NE(messageBar(), nullptr);
  // The notice names the file without its directory.
  EXPECT_EQ(messageBar()->text(), "\"statement.pdf\" was not attached: this panel sends text messages only.");
}

TEST_F(WhatsAppCentreTest, ScreenshotsOfTheFourTabs) {
  open();
  // Two tabs share the settings view, so the view name alone does not tell the tabs apart; each
  // picture gets a file of its own.
  const struct {
    const char* tab;
    const char* file;
    const char* view;
  } tabs[] = {{"WhatsApp Connect", "connect", "whatsapp:pairing"},
              {"Message Templates", "message_templates", "whatsapp:settings"},
              {"Auto-Send Rules", "auto_send_rules", "whatsapp:settings"},
              {"Sent History", "sent_history_empty", "whatsapp:history"}};
  for (const auto& t : tabs) {
    child<QPushButton>(QStringLiteral("whatsapp:tab:") + t.tab)->click();
    settle();
    QWidget* view = child<QWidget>(QString::fromLatin1(t.view));
    ASSERT_NE(view, nullptr) << t.tab;
    EXPECT_TRUE(view->isVisible()) << t.tab;
    EXPECT_EQ(child<QLabel>("whatsapp:numberBadge")->text(), "✔ WhatsApp: +91 9876543210 (Active)");
    const QImage shot = screenshot(t.file);
    // The full window is grabbed, so the width has to be the 1366 set in open().
    EXPECT_EQ(shot.width(), 1366) << t.tab;
  }
  // Sent History was the last tab of the loop and nothing has been sent in this test, hence the
  // empty notice.
  EXPECT_TRUE(child<QWidget>("whatsapp:historyEmpty")->isVisible());
  child<QWidget>("whatsapp:back")->setFocus();
  QTest::mouseClick(child<QWidget>("whatsapp:back"), Qt::LeftButton);
  EXPECT_EQ(backs, 1);
  child<QPushButton>("whatsapp:tab:WhatsApp Connect")->click();
  child<QCheckBox>("whatsapp:terms")->click();
  settle();
  screenshot("connect_terms_accepted");
}

TEST(WhatsAppCentreTextsTest, TemplatesBadgesAndRoutes) {
  // Blank business and customer names are replaced by stock wording, so no gap is left in the
  // letter.
  EXPECT_EQ(whatsapp_centre::quickTemplate("statement", "", ""),
            "Greetings from ZelkBooks Store\nDear Valued Customer, please find your latest Party Statement attached "
            "for review.\n\nThanks,\nZelkBooks Store");
  // An unknown kind gives an empty text and no error.
  EXPECT_EQ(whatsapp_centre::quickTemplate("other", "B", "N"), "");
  // The first number wins when it is filled; otherwise the second is used. A missing second number
  // reads "Active", but an empty one is taken as it is, which leaves two blanks after +91.
  EXPECT_EQ(whatsapp_centre::numberBadgeText("", std::nullopt), "WhatsApp: +91 Active (Active)");
  EXPECT_EQ(whatsapp_centre::numberBadgeText("9000000001", QStringLiteral("9876543210")), "WhatsApp: +91 9000000001 (Active)");
  EXPECT_EQ(whatsapp_centre::numberBadgeText("", QStringLiteral("")), "WhatsApp: +91  (Active)");
  // Personal has a route of its own, any other text falls back to ZelkBooks, and a null string
  // means that no route is shown as chosen.
  EXPECT_EQ(whatsapp_centre::shownRoute(QStringLiteral("Personal")), "DizaDivaruz");
  EXPECT_EQ(whatsapp_centre::shownRoute(QStringLiteral("anything")), "ZelkBooks");
  EXPECT_EQ(whatsapp_centre::shownRoute(QString()), std::nullopt);
}

}  // namespace
}  // namespace zelk::test
