/*
 * Drives the online store page as a user would, with a real AppProvider and CloudSyncService
 * talking over HTTP to a fake server that records its calls. A test first stores settings and
 * orders, because opening the page already fetches the orders and pushes the store rules. It then
 * clicks or calls the page and compares three things: the widgets, the stored settings and the
 * recorded calls. Answers arrive through the event loop, so each check that depends on the server
 * needs a waitFor call before it.
 */
#include "screens/store/my_online_store_screen.h"
#include "app/providers/database_state_fixture.h"
#include "platform/platform_plugin.h"
#include "platform/url_launcher_plugin.h"
#include "screens/sales/create_sale_screen_state.h"
#include "screens/store/store_catalog_delegate.h"
#include "screens/store/store_catalog_model.h"
#include "screens/store/store_orders_model.h"
#include "screens/store/store_qr_dialog.h"
#include "services/cloud_sync_service.h"
#include "services/device_identity_service.h"
#include "services/http_client.h"
#include "services/whatsapp_service.h"
#include "support/fake_platform.h"
#include "support/fake_sync_server.h"
#include "widgets/message_bar.h"
#include "widgets/qr_code_view.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace zelk::test {
namespace {

// Five orders, one of each kind the chips tell apart.
const char* kOrders = R"([
  {"id":"A1","orderNo":"ORD-1","orderStatus":"NEW","customerName":"Asha","customerPhone":"+91 98765 01234",
   "paymentMethod":"ONLINE_UPI","grandTotal":300,"deliveryCharge":40,"deliveryAddress":"12 MG Road","pincode":"800001",
   "notes":"Ring twice","createdAt":"2024-03-05T09:00:00Z",
   "items":[{"name":"Tea","quantity":2,"price":150,"unit":"Pkt","taxRate":5},{"name":"Sugar","qty":4,"price":50}]},
  {"id":"A2","orderNo":"ORD-2","orderStatus":"PREPARING","customerName":"Ravi","customerPhone":"98123 45678",
   "grandTotal":99.5,"items":[{"name":"Soap","price":99.5}]},
  {"id":"A3","orderNo":"ORD-3","orderStatus":"DELIVERED","grandTotal":450,"items":[{"name":"Oil","qty":3,"total":450}]},
  {"id":"A4","orderNo":"ORD-4","orderStatus":"CONVERTED_TO_SALE","grandTotal":120},
  {"id":"A5","orderNo":"ORD-5","orderStatus":"CANCELED","customerPhone":"call me","grandTotal":80}
])";

// Gives the same answer to both questions and notes each URL passed to launch(), even when the
// answer is false. canLaunch() leaves no trace, so the list holds launches and not enquiries.
class Launcher final : public UrlLauncherPlugin {
 public:
  bool answer = true;
  QList<QUrl> launched;
  bool canLaunch(const QUrl&) override { return answer; }
  bool launch(const QUrl& url) override {
    launched << url;
    return answer;
  }
};

// Reports each message as sent without sending it, so that saving a sale in the editor does not
// depend on WhatsApp.
class SilentTransport : public WhatsAppTransport {
 public:
  void sendBusinessMessage(const WhatsAppDocumentMessage&, std::function<void(bool)> done) override { done(true); }
  bool openChatLink(const QString&, const QString&) override { return true; }
};

// The store page over a fresh database against the recording stand-in of the store server.
// "Sharma Traders" (phone 9876543210) is the active company.
class OnlineStoreTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<FakeSyncServer> server;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<FileDeviceIdentityService> device;
  std::unique_ptr<CloudSyncService> cloud;
  std::unique_ptr<AppProvider> app;
  PlatformRegistry registry;
  // Not owned: the registry holds the object, and this pointer lets a test read the launches and
  // change the answer.
  Launcher* launcher = nullptr;
  ScopedDesktop desktop;
  SilentTransport transport;
  std::unique_ptr<QWidget> window;
  MyOnlineStoreScreen* screen = nullptr;
  // The names of the refused actions in the order they were tried, filled by the page's deny
  // callback.
  QStringList denied;
  int backs = 0;
  // The sale editor the page opened, and how to tell the page it has closed.
  std::unique_ptr<CreateSaleScreenState> editor;
  // Set when the page opens the editor. The test calls it itself, and so decides when the page
  // learns that the editor is closed.
  std::function<void()> editorClosed;

  void SetUp() override {
    // The base class goes first because the steps below use its database helper. After that each
    // object is built before the one that points to it: server, client and identity, then the
    // cloud service, then the app.
    DatabaseStateTest::SetUp();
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
    cloud = std::make_unique<CloudSyncService>(sources);
    // These settings are written straight to the database, so they have to be in place before
    // loadAllData() reads it. The web address ends in a slash, yet the store links expected below
    // have a single slash before "store".
    helper.setSetting("api_base_url", server->baseUrl());
    helper.setSetting("sync_api_token", "tok-secret-1");
    helper.setSetting("public_web_base_url", "https://shop.zelk.test/");
    auto owned = std::make_unique<Launcher>();
    // The raw pointer is taken before the move, since owned is empty afterwards.
    launcher = owned.get();
    registry.add(std::move(owned));
    setPlatformRegistry(&registry);
    desktop.shell.systemOpens = false;
    // The page's pushes are the state's one push of the books, against the same server.
    AppProvider::Services services = databaseServices();
    services.sync = cloud.get();
    app = std::make_unique<AppProvider>(services);
    app->loadAllData();
  }
  void TearDown() override {
    // Nothing the test started is left under way (a push, the orders' fetch): its transfer
    // would still be running while the server, the books and at last the application go.
    if (app) (void)waitForPushes();
    // This asks the screen, which belongs to the window, so it has to run before the window is
    // reset. The screen pointer is not cleared there and must not be used later.
    if (screen && window) (void)waitForOrders();
    // Users go before what they use: the window and the editor refer to the app and the cloud
    // service, the app to the cloud service, and that to the server's address. Another order would
    // leave pointers to destroyed objects during the teardown.
    window.reset();
    editor.reset();
    app.reset();
    cloud.reset();
    server.reset();
    // The global registry pointer refers to a member of this fixture and would dangle once the
    // fixture is gone.
    setPlatformRegistry(nullptr);
  }

  Item addItem(const char* name, double stock, double threshold) {
    Item item;
    item.name = QString::fromLatin1(name);
    item.unit = QStringLiteral("Pcs");
    item.salePrice = 120;
    item.stockQuantity = stock;
    item.lowStockThreshold = threshold;
    // The id comes from the app and is kept in the returned copy, so tests can use *item.id right
    // away. Only name, stock and threshold differ between items.
    item.id = app->addItem(item);
    return item;
  }

  // May be called more than once in a test: the new window replaces the old one, which takes its
  // page along. Orders and settings that the page should see on opening have to be set before the
  // call.
  MyOnlineStoreScreen& open() {
    window = std::make_unique<QWidget>();
    window->resize(1100, 820);
    window->setStyleSheet(theme::styleSheet());
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    MyOnlineStoreScreen::Services services;
    services.sync = cloud.get();
    services.onBack = [this] { ++backs; };
    services.deny = [this](const QString& action) { denied << action; };
    // Takes the place of the shell that would show the editor. It builds only the editor's state
    // from the order, without a window, so a null editor afterwards means that the page never
    // asked for one.
    services.openSaleEditor = [this](const QVariantMap& order, std::function<void()> closed) {
      SaleEditorServices sale;
      sale.sync = cloud.get();
      sale.whatsapp = &transport;
      sale.pdf = [](const Business&, const Invoice&, const QString&) { return QByteArray("%PDF-1.4"); };
      sale.rating = [] {};
      SaleEditorInputs inputs;
      inputs.documentLabel = QStringLiteral("Sale Invoice");
      inputs.onlineOrder = order;
      editor = std::make_unique<CreateSaleScreenState>(*app, inputs, sale);
      editor->load();
      editorClosed = std::move(closed);
    };
    // The layout makes the window the parent of the screen, so the window deletes it.
    screen = new MyOnlineStoreScreen(*app, services);
    layout->addWidget(screen);
    window->show();
    settle();
    return *screen;
  }

  // Runs several rounds because handling one event can queue the next. It does not wait for the
  // network; use a waitFor function for anything the server answers.
  void settle() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
  }
  // Gives null for an unknown name and also for a name that belongs to a widget of another type.
  // Many callers use the result unchecked, so a renamed widget crashes the test instead of failing
  // a check.
  template <class T>
  T* child(const QString& name) const {
    return window->findChild<T*>(name);
  }
  // Tries a label first, then a button. A name that fits neither gives an empty string, the same
  // as a widget without text.
  QString text(const char* name) const {
    if (auto* l = child<QLabel>(QString::fromLatin1(name))) return l->text();
    if (auto* b = child<QPushButton>(QString::fromLatin1(name))) return b->text();
    return {};
  }
  // The newest message bar's text.
  QString messageBar() const {
    const auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? QString() : bars.last()->text();
  }
  // Gives -1 when no bar is shown; otherwise the number to compare with int(MessageKind::...).
  int messageKind() const {
    const auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? -1 : bars.last()->property("kind").toInt();
  }

  // rfind with position 0 tests only the start of the path, so it is a "starts with" check. The
  // result is a copy in the order of arrival, which lets callers take front() as the first call
  // and back() as the latest.
  std::vector<FakeSyncServer::Call> calls(const std::string& method, const std::string& prefix) const {
    std::vector<FakeSyncServer::Call> out;
    for (const auto& call : server->calls())
      if (call.method == method && call.path.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }
  // The count covers all such calls since the server started, not just new ones. To wait for a
  // further call, take the present number first and pass it plus one.
  bool waitForCalls(const std::string& method, const std::string& prefix, size_t count) {
    return QTest::qWaitFor([&] { return calls(method, prefix).size() >= count; }, 5000);
  }
  // Also true when no fetch has begun yet. Where an action should start a new one, wait for its
  // GET first and then for this.
  bool waitForOrders() {
    return QTest::qWaitFor([&] { return !screen->isLoadingOrders(); }, 5000);
  }
  bool waitForMessage(const QString& expected) {
    // Looks at the newest bar only, so a message that another one has already covered is missed.
    return QTest::qWaitFor([&] { return messageBar() == expected; }, 5000);
  }
  // Waits until no push of the books is under way; true when the cloud took the last one.
  bool waitForPushes() {
    // Being idle is not enough for success: after a refused push the wait ends too, but the status
    // is not synced and the result is false.
    const bool idle = QTest::qWaitFor([&] { return app->cloudStatus() != AppProvider::CloudStatus::syncing; }, 5000);
    return idle && app->cloudStatus() == AppProvider::CloudStatus::synced;
  }
  // The pushes of the store rules the server received, as the JSON they carried.
  RowMap lastDeliverySettings() const {
    // Reads the latest push only, and gives an empty map when there was none.
    const auto pushes = calls("POST", "/api/sync/backup");
    if (pushes.empty()) return {};
    return RowMap::parse(pushes.back().body)["deliverySettings"];
  }

  // Clicks a button painted on the card of the order `id` in the orders list.
  void clickOrder(const QString& id, StoreOrderDelegate::Button button) {
    // The card's buttons are painted by the delegate and are not widgets, so the click goes to a
    // point in the viewport. The list scrolls first because visualRect() depends on the scroll
    // position. The order has to be among the rows of the chosen chip. A failed ASSERT here leaves
    // only this helper, and the test goes on.
    QListView* list = screen->ordersList();
    const int row = screen->ordersModel()->rowOfId(id);
    ASSERT_GE(row, 0) << id.toStdString();
    const QModelIndex index = screen->ordersModel()->index(row);
    list->scrollTo(index);
    const QRect rect = screen->orderDelegate()->buttonRect(list->visualRect(index), index, button);
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    settle();
  }
  // Works like clickOrder, for the switch painted on an item's row: scroll, work out the
  // rectangle, click its centre.
  void clickItemSwitch(qint64 id) {
    QListView* list = screen->catalogList();
    const int row = screen->catalogModel()->rowOfId(id);
    ASSERT_GE(row, 0);
    const QModelIndex index = screen->catalogModel()->index(row);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      StoreCatalogDelegate::switchRect(list->visualRect(index)).center());
    settle();
  }
  // An empty string means that the present chip or search does not list the item, not that it has
  // no state.
  QString itemState(qint64 id) const {
    const int row = screen->catalogModel()->rowOfId(id);
    return row < 0 ? QString() : screen->catalogModel()->index(row).data(StoreCatalogModel::StateLabelRole).toString();
  }

  // Saves the picture under the output folder for a person to look at. The tests only check that
  // it is not null, so a changed layout does not fail here.
  QImage screenshot(QWidget* widget, const QString& name) {
    const QString dir = outputDir() + "/store";
    QDir().mkpath(dir);
    const QImage image = widget->grab().toImage();
    image.save(dir + "/" + name + ".png");
    return image;
  }
};

TEST_F(OnlineStoreTest, TheServersOrdersFillTheChipsThePillAndTheCards) {
  server->setStoreOrders("9876543210", kOrders);
  open();
  ASSERT_TRUE(waitForOrders());
  settle();
  EXPECT_EQ(calls("GET", "/api/store/").front().target, "/api/store/9876543210/orders");
  screen->selectTab(MyOnlineStoreScreen::kOrdersTab);
  settle();
  // "Active" means not cancelled, so delivered and invoiced orders count too: A1 to A4 make 4.
  // Pending is the NEW A1 and the PREPARING A2.
  EXPECT_EQ(text("orderChip:ALL"), "Active (4)");
  EXPECT_EQ(text("orderChip:PENDING"), "Pending (2)");
  EXPECT_EQ(text("orderChip:DELIVERED"), "Delivered (1)");
  EXPECT_EQ(text("orderChip:CONVERTED"), "Invoiced (1)");
  EXPECT_EQ(text("orderChip:CANCELLED"), "Cancelled (1)");
  // Open: NEW and PREPARING; the CANCELED order is cancelled everywhere.
  auto* pill = child<QLabel>("store:ordersPill");
  EXPECT_TRUE(pill->isVisible());
  EXPECT_EQ(pill->text(), "2");
  EXPECT_EQ(screen->ordersModel()->rowCount(), 4);
  // -1 says that the row is absent from the default list. A5 is spelled CANCELED with one L and
  // still counts under Cancelled.
  EXPECT_EQ(screen->ordersModel()->rowOfId("A5"), -1);

  const QImage shot = screenshot(window.get(), "orders_tab");
  EXPECT_FALSE(shot.isNull());

  // The invoiced order cannot be invoiced again.
  const QModelIndex invoiced = screen->ordersModel()->index(screen->ordersModel()->rowOfId("A4"));
  EXPECT_EQ(invoiced.data(StoreOrdersModel::ConvertTextRole).toString(), "Invoiced ✓");
  EXPECT_FALSE(invoiced.data(StoreOrdersModel::ConvertEnabledRole).toBool());
  clickOrder("A4", StoreOrderDelegate::Button::convert);
  EXPECT_EQ(editor, nullptr);

  // "Mark as Paid" keeps the status and marks the payment; a paid order no longer offers it.
  clickOrder("A2", StoreOrderDelegate::Button::menu);
  QMenu* menu = window->findChild<QMenu*>("store:statusMenu");
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (QAction* a : menu->actions()) entries << a->text();
  // The order of the entries matters here, since the next step picks "Mark as Paid" by its
  // position, index 3.
  EXPECT_EQ(entries,
            QStringList({"Mark Preparing", "Mark Out for Delivery", "Mark Delivered", "Mark as Paid", "Cancel Order"}));
  menu->actions()[3]->trigger();
  menu->close();
  ASSERT_TRUE(waitForCalls("PATCH", "/api/store/", 1));
  const auto patch = calls("PATCH", "/api/store/").back();
  EXPECT_EQ(patch.path, "/api/store/9876543210/orders/A2");
  // The body repeats the order's present status beside the new payment status, so marking as paid
  // does not move the order on.
  EXPECT_EQ(patch.body, R"({"orderStatus":"PREPARING","paymentStatus":"PAID"})");
  EXPECT_TRUE(waitForMessage("✓ Order status updated: PREPARING"));
  clickOrder("A2", StoreOrderDelegate::Button::menu);
  // Takes the last menu because the closed first one may still be a child of the window.
  menu = window->findChildren<QMenu*>("store:statusMenu").last();
  entries.clear();
  for (QAction* a : menu->actions()) entries << a->text();
  EXPECT_FALSE(entries.contains("Mark as Paid"));
  menu->close();

  // Delivering the preparing order leaves one open order.
  screen->chooseOrderStatus("A2", "DELIVERED");
  settle();
  // Checked before the server's answer is awaited, so the page has to count the change at once. A2
  // leaves the open orders, 2 to 1, and joins A3 under Delivered, 1 to 2.
  EXPECT_EQ(pill->text(), "1");
  EXPECT_EQ(text("orderChip:DELIVERED"), "Delivered (2)");
  // The screen goes only once the server has answered, so no answer arrives after it.
  ASSERT_TRUE(waitForCalls("PATCH", "/api/store/", 2));
  EXPECT_TRUE(waitForMessage("✓ Order status updated: DELIVERED"));
}

TEST_F(OnlineStoreTest, ConvertToSaleOpensTheFilledEditorAndTheSavedSaleMarksTheOrderInvoiced) {
  server->setStoreOrders("9876543210", kOrders);
  open();
  ASSERT_TRUE(waitForOrders());
  screen->selectTab(MyOnlineStoreScreen::kOrdersTab);
  settle();
  clickOrder("A1", StoreOrderDelegate::Button::convert);
  ASSERT_NE(editor, nullptr);
  const auto& draft = editor->draft();
  // The order's ONLINE_UPI becomes the editor's payment type and marks the sale as received. The
  // pincode is added to the address, which fills both address fields, and the delivery charge of
  // 40 becomes freight with two decimals.
  EXPECT_EQ(draft.paymentType, "UPI / Online");
  EXPECT_TRUE(draft.isReceived);
  EXPECT_EQ(draft.billingAddress, "12 MG Road (PIN: 800001)");
  EXPECT_EQ(draft.shippingAddress, "12 MG Road (PIN: 800001)");
  EXPECT_EQ(draft.notes, "Online Order #ORD-1\nRing twice");
  EXPECT_EQ(draft.freight, "40.00");
  // The two items name their quantity differently, "quantity" for Tea and "qty" for Sugar, and
  // both have to become rows.
  ASSERT_EQ(draft.rows.size(), 2u);
  EXPECT_EQ(draft.rows[1].name, "Sugar");

  ASSERT_EQ(editor->save().status, CreateSaleScreenState::SaveOutcome::Status::saved);
  // Saving is what marks the order at the server. This happens before the page is told that the
  // editor has closed.
  ASSERT_TRUE(waitForCalls("PATCH", "/api/store/", 1));
  const auto patch = calls("PATCH", "/api/store/").back();
  EXPECT_EQ(patch.path, "/api/store/9876543210/orders/A1");
  EXPECT_EQ(patch.body, R"({"orderStatus":"CONVERTED_TO_SALE"})");
  // Counted before the editor closes, so that the wait below is met only by a new fetch. Resetting
  // the editor also lets the null check at the end prove that the last click opened no second one.
  const size_t fetches = calls("GET", "/api/store/").size();
  editor.reset();
  editorClosed();
  ASSERT_TRUE(waitForCalls("GET", "/api/store/", fetches + 1));
  ASSERT_TRUE(waitForOrders());
  settle();
  const QModelIndex card = screen->ordersModel()->index(screen->ordersModel()->rowOfId("A1"));
  EXPECT_EQ(card.data(StoreOrdersModel::ConvertTextRole).toString(), "Invoiced ✓");
  EXPECT_FALSE(card.data(StoreOrdersModel::ConvertEnabledRole).toBool());
  clickOrder("A1", StoreOrderDelegate::Button::convert);
  EXPECT_EQ(editor, nullptr);
}

TEST_F(OnlineStoreTest, AnOrderWithAnUnreadableAmountDoesNotBecomeASale) {
  // Only the item's price is unreadable; the grand total is a proper number. One such amount is
  // enough to refuse the whole order, rather than to bill that item at zero.
  server->setStoreOrders("9876543210", R"([{"id":"B1","orderNo":"ORD-9","orderStatus":"NEW","grandTotal":100,
    "items":[{"name":"Tea","quantity":1,"price":"ten"}]}])");
  open();
  ASSERT_TRUE(waitForOrders());
  screen->selectTab(MyOnlineStoreScreen::kOrdersTab);
  settle();
  clickOrder("B1", StoreOrderDelegate::Button::convert);
  EXPECT_EQ(editor, nullptr);
  EXPECT_EQ(messageBar(), "Order #ORD-9 has an amount that is not a valid number, so it cannot become a sale.");
}

TEST_F(OnlineStoreTest, CallingAndMessagingTheCustomer) {
  server->setStoreOrders("9876543210", kOrders);
  open();
  ASSERT_TRUE(waitForOrders());
  screen->selectTab(MyOnlineStoreScreen::kOrdersTab);
  settle();
  clickOrder("A1", StoreOrderDelegate::Button::call);
  ASSERT_EQ(launcher->launched.size(), 1);
  // The link carries digits only: the plus sign and the spaces of the order's phone are dropped,
  // and the country code stays.
  EXPECT_EQ(launcher->launched.back().toString(), "tel:919876501234");

  clickOrder("A1", StoreOrderDelegate::Button::whatsapp);
  ASSERT_EQ(launcher->launched.size(), 2);
  const QUrlQuery query(launcher->launched.back());
  EXPECT_EQ(query.queryItemValue("phone"), "919876501234");
  // FullyDecoded turns the percent codes back into characters, so the text can be compared as the
  // customer would read it.
  EXPECT_EQ(query.queryItemValue("text", QUrl::FullyDecoded),
            "Namaste Asha! We received your order #ORD-1 for ₹300.00. Status: NEW.");

  // No handler takes the call: the message names the phone as the order holds it.
  launcher->answer = false;
  clickOrder("A1", StoreOrderDelegate::Button::call);
  EXPECT_EQ(messageBar(), "Could not initiate call to +91 98765 01234");
  // A phone without digits never reaches the launcher.
  const qsizetype before = launcher->launched.size();
  // A5 is listed only under the Cancelled chip; without this click clickOrder would find no row
  // for it.
  child<QPushButton>("orderChip:CANCELLED")->click();
  settle();
  clickOrder("A5", StoreOrderDelegate::Button::call);
  EXPECT_EQ(messageBar(), "Phone number not available");
  EXPECT_EQ(launcher->launched.size(), before);
}

TEST_F(OnlineStoreTest, TheCatalogueFollowsTheRulesAndSavingSendsTheRulesInTheServersOrder) {
  // Each item stands for one case of stock against threshold: Tea 10 over 5, Sugar 5 equal to 5,
  // Salt 0 and 0, Oil below zero, and Soap 20 over 5, which is hidden by hand later.
  const Item tea = addItem("Tea", 10, 5);
  const Item sugar = addItem("Sugar", 5, 5);
  const Item salt = addItem("Salt", 0, 0);
  const Item oil = addItem("Oil", -2, 5);
  const Item soap = addItem("Soap", 20, 5);
  ASSERT_TRUE(app->updateSettings({{"store_auto_disable_oos_1", "false"},
                                   {"store_auto_disable_low_stock_1", "false"},
                                   {"store_min_order_1", "99.6"}}));
  // The suffix _1 in the settings above is the id of the active company. They are stored before
  // the page opens, so it starts with both rules off.
  open();
  ASSERT_TRUE(waitForCalls("POST", "/api/sync/backup", 1));  // the push once the page is up
  screen->selectTab(MyOnlineStoreScreen::kCatalogTab);
  settle();
  // Both rules off: every item shows, out-of-stock ones included.
  EXPECT_EQ(screen->tabBar()->tabText(MyOnlineStoreScreen::kCatalogTab), "Catalog (5/5)");
  // Salt with 0 and Oil with -2 are out of stock. Low Stock counts only Sugar: Oil is under its
  // threshold too, but an item without stock is not counted twice.
  EXPECT_EQ(text("catalogChip:OUT_OF_STOCK"), "Out of Stock (2)");
  EXPECT_EQ(text("catalogChip:LOW_STOCK"), "Low Stock (1)");

  // Soap and Sugar hidden by hand, the second while the server still answers the first: each
  // push goes over the snapshot the one before it stored, and none is refused.
  ASSERT_TRUE(waitForPushes());
  // The push made on opening has ended by now, so the delay falls on the one for Soap, and the
  // click on Sugar comes while that is still under way.
  server->delay("POST", "/api/sync/backup", 300, 1);
  clickItemSwitch(*soap.id);
  clickItemSwitch(*sugar.id);
  ASSERT_TRUE(waitForPushes());
  EXPECT_EQ(server->refusals(), 0);
  // The ids stand in the order of the clicks, Soap before Sugar, although Sugar was added first.
  EXPECT_EQ(lastDeliverySettings()["hiddenItemIds"].get<std::vector<qint64>>(), (std::vector<qint64>{*soap.id, *sugar.id}));
  EXPECT_EQ(server->snapshotOf("9876543210"), calls("POST", "/api/sync/backup").back().body) << "the server holds it";
  EXPECT_TRUE(messageBar().isEmpty()) << messageBar().toStdString();
  EXPECT_EQ(app->getSetting("store_manually_hidden_items_1"),
            QString::number(*soap.id) + "," + QString::number(*sugar.id));
  screen->selectTab(MyOnlineStoreScreen::kStoreTab);
  settle();
  child<QCheckBox>("store:autoLowStock")->click();
  settle();
  // A rule's reason outranks the hand-made choice: Sugar was hidden by hand but shows the
  // low-stock reason, while Soap, which no rule touches, shows plain "Hidden". Only Tea stays
  // visible, hence 1 of 5.
  const struct {
    const Item* item;
    const char* state;
  } rows[] = {{&tea, "Visible"},
              {&sugar, "Disabled (Low Stock)"},  // stock equal to the threshold is low
              {&salt, "Disabled (No Stock)"},    // only the low-stock rule, stock 0 and threshold 0
              {&oil, "Disabled (No Stock)"},
              {&soap, "Hidden"}};
  for (const auto& row : rows) EXPECT_EQ(itemState(*row.item->id), row.state) << row.item->name.toStdString();
  EXPECT_EQ(screen->tabBar()->tabText(MyOnlineStoreScreen::kCatalogTab), "Catalog (1/5)");

  // A rule-hidden item cannot be switched on by hand.
  screen->selectTab(MyOnlineStoreScreen::kCatalogTab);
  settle();
  // Salt was never hidden by hand, so the click asks for something that only new stock or a change
  // of rule could give. The page explains this and leaves the state alone.
  clickItemSwitch(*salt.id);
  EXPECT_TRUE(messageBar().startsWith("Cannot enable \"Salt\": Current stock is 0 (Out of Stock)."));
  EXPECT_EQ(itemState(*salt.id), "Disabled (No Stock)");

  // The "All" chip counts what the search finds; the others count every item.
  child<QLineEdit>("store:catalogSearch")->setText("s");
  settle();
  // "s" finds Sugar, Salt and Soap whatever the case, so All shows 3. The one active item is Tea,
  // which the search does not find, and it is still counted.
  EXPECT_EQ(text("catalogChip:ALL"), "All (3)");
  EXPECT_EQ(text("catalogChip:ACTIVE"), "Active (1)");
  EXPECT_EQ(screen->catalogModel()->rowCount(), 3);
  const QImage catalogShot = screenshot(window.get(), "catalog_tab");
  EXPECT_FALSE(catalogShot.isNull());
  child<QLineEdit>("store:catalogSearch")->clear();
  settle();

  screen->selectTab(MyOnlineStoreScreen::kStoreTab);
  settle();
  // The stored 99.6 is shown rounded to a whole number, and saving below stores that figure as
  // "100.0".
  EXPECT_EQ(child<QLineEdit>("store:minOrder")->text(), "100");
  // Three kinds of input to tidy: spaces round a number are dropped, text that is no number
  // becomes 0, and the notice loses its outer spaces.
  child<QLineEdit>("store:deliveryCharge")->setText(" 500 ");
  child<QLineEdit>("store:freeDelivery")->setText("abc");
  child<QPlainTextEdit>("store:notice")->setPlainText("  Free delivery above ₹500!  ");
  const size_t pushes = calls("POST", "/api/sync/backup").size();
  child<QPushButton>("store:save")->click();
  ASSERT_TRUE(waitForCalls("POST", "/api/sync/backup", pushes + 1));
  EXPECT_TRUE(waitForMessage("✓ Store rules & inventory sync complete with Cloud!"));
  const RowMap sent = lastDeliverySettings();
  QStringList keys;
  for (auto it = sent.begin(); it != sent.end(); ++it) keys << QString::fromStdString(it.key());
  // Compared as a list, so a changed order of the keys fails as well as a missing or added one.
  EXPECT_EQ(keys, QStringList({"isActive", "hiddenItemIds", "autoDisableOutOfStock", "autoDisableLowStock",
                               "minOrderAmount", "deliveryCharges", "freeDeliveryAbove", "storeNotice"}));
  // The hand-hidden ids first, then the rule-hidden ones in the items' order, none twice.
  std::vector<qint64> expected{*soap.id, *sugar.id};
  // Adds Salt (0 against 0) and Oil (-2 against 5). The loop follows app->items() because that
  // order need not be the one in which the items were added.
  for (const Item& item : app->items())
    if (item.id != soap.id && item.id != sugar.id && item.stockQuantity <= item.lowStockThreshold)
      expected.push_back(*item.id);
  EXPECT_EQ(sent["hiddenItemIds"].get<std::vector<qint64>>(), expected);
  EXPECT_EQ(sent["autoDisableOutOfStock"], false);
  EXPECT_EQ(sent["autoDisableLowStock"], true);
  EXPECT_EQ(sent["deliveryCharges"], 500.0);
  EXPECT_EQ(sent["storeNotice"], "Free delivery above ₹500!");
  const struct {
    const char* key;
    const char* value;
  } stored[] = {{"store_delivery_charge_1", "500.0"},
                {"store_free_delivery_above_1", "0.0"},
                {"store_min_order_1", "100.0"},
                {"store_auto_disable_low_stock_1", "true"},
                {"store_notice_1", "Free delivery above ₹500!"}};
  // Amounts are stored as text with a decimal, and under the company's own suffix; the check after
  // the loop makes sure that no key without a suffix was written.
  for (const auto& row : stored) EXPECT_EQ(app->getSetting(row.key), row.value) << row.key;
  EXPECT_FALSE(app->settings().contains("store_delivery_charge"));
}

TEST_F(OnlineStoreTest, PushMessagesFollowTheServersAnswer) {
  addItem("Tea", 10, 5);
  open();
  // The push made on opening has to be over before an answer is scripted, or it would meet the
  // failure meant for the click. The counts 2 and 3 below build on it as the first.
  ASSERT_TRUE(waitForCalls("POST", "/api/sync/backup", 1));
  auto* toggle = child<QCheckBox>("store:switch");
  ASSERT_TRUE(toggle->isChecked());

  // A pause the server did not take is still this PC's choice: stored, and said as it is.
  server->script("POST", "/api/sync/backup", {500, "{}", {}, 0});
  toggle->click();
  ASSERT_TRUE(waitForCalls("POST", "/api/sync/backup", 2));
  ASSERT_TRUE(waitForMessage(MyOnlineStoreScreen::kPausedNotSent));
  EXPECT_EQ(messageKind(), int(MessageKind::Warning));
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(text("store:state"), "Offline");
  EXPECT_EQ(text("store:livePill"), "● STORE PAUSED");
  EXPECT_EQ(app->getSetting("store_is_active_1"), "false");

  // Going live needs the server: refused, the switch goes back and the pause stays stored.
  server->script("POST", "/api/sync/backup", {500, "{}", {}, 0});
  toggle->click();
  ASSERT_TRUE(waitForCalls("POST", "/api/sync/backup", 3));
  ASSERT_TRUE(waitForMessage(MyOnlineStoreScreen::kPushFailed));
  EXPECT_EQ(messageKind(), int(MessageKind::Error));
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(app->getSetting("store_is_active_1"), "false");

  // Taken: the message, the stored value and the live card; then a pause the server takes.
  server->clearScripts();
  toggle->click();
  ASSERT_TRUE(waitForMessage("Store is now LIVE online!"));
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(app->getSetting("store_is_active_1"), "true");
  EXPECT_EQ(text("store:livePill"), "● STORE LIVE");
  EXPECT_EQ(lastDeliverySettings()["isActive"], true);
  toggle->click();
  ASSERT_TRUE(waitForMessage("Store is now offline / paused."));
  EXPECT_EQ(app->getSetting("store_is_active_1"), "false");
  EXPECT_EQ(lastDeliverySettings()["isActive"], false);

  // A refused push after an item switch says so; the choice stays stored on this PC.
  server->script("POST", "/api/sync/backup", {503, "{}", {}, 0});
  screen->toggleItem(app->items().front().id.value());
  ASSERT_TRUE(waitForMessage(MyOnlineStoreScreen::kPushFailed));
  EXPECT_EQ(app->getSetting("store_manually_hidden_items_1"), QString::number(*app->items().front().id));
  // Saving on this PC works although the push is still refused. The text tells of the local save,
  // and the Error kind shows that the cloud did not take it.
  screen->saveSettings();
  ASSERT_TRUE(waitForMessage("✓ Store settings saved locally!"));
  EXPECT_EQ(messageKind(), int(MessageKind::Error));
}

TEST_F(OnlineStoreTest, EachCompanyHasItsOwnStoreAndACompanyWithoutPhoneHasNone) {
  addItem("Tea", 10, 5);
  server->setStoreOrders("9876543210", kOrders);
  // Values stored by an older version without a company suffix.
  ASSERT_TRUE(app->updateSettings(
      {{"store_hidden_items", QString::number(*app->items().front().id)}, {"store_delivery_charge", "30"}}));
  open();
  ASSERT_TRUE(waitForOrders());
  ASSERT_TRUE(waitForPushes());  // the page's push on opening, of the first company's rules
  // The company active at this point takes over the values without a suffix, and its id is noted
  // as their owner. The later companies must therefore start with no hidden items and no delivery
  // charge.
  EXPECT_EQ(screen->rules().manuallyHidden.ids().size(), 1u);
  EXPECT_EQ(screen->rules().deliveryCharge, 30.0);
  EXPECT_EQ(app->getSetting("store_bare_keys_owner"), "1");

  Business other;
  other.name = QStringLiteral("Verma Stores");
  other.phone = QStringLiteral("+91 99887-76655");
  const size_t fetches = calls("GET", "/api/store/").size();
  const qint64 verma = app->addBusiness(other);
  app->switchBusiness(verma);
  ASSERT_TRUE(waitForCalls("GET", "/api/store/", fetches + 1));
  ASSERT_TRUE(waitForOrders());
  settle();
  // The store id is the phone's digits, here with the country code because this company's number
  // was entered with one.
  EXPECT_EQ(calls("GET", "/api/store/").back().target, "/api/store/919988776655/orders");
  EXPECT_TRUE(screen->rules().manuallyHidden.ids().empty());
  EXPECT_EQ(screen->rules().deliveryCharge, 0.0);
  EXPECT_EQ(child<QLineEdit>("store:deliveryCharge")->text(), "0");
  // The orders were given to the server under the first company's number only, so an empty list
  // shows that none of them stayed behind after the switch.
  EXPECT_EQ(screen->ordersModel()->orders().size(), 0u);
  EXPECT_EQ(text("store:link"), "https://shop.zelk.test/store/919988776655");

  Business phoneless;
  phoneless.name = QStringLiteral("Gupta Kirana");
  // Marks where this part begins in the server's record; the loop at the end looks only at calls
  // from this position on.
  const size_t before = server->calls().size();
  const qint64 gupta = app->addBusiness(phoneless);
  app->switchBusiness(gupta);
  settle();
  EXPECT_TRUE(screen->storeId().isEmpty());
  EXPECT_TRUE(child<QLabel>("store:noStoreNote")->isVisible());
  EXPECT_FALSE(screenshot(window.get(), "store_tab_without_phone").isNull());
  EXPECT_FALSE(child<QLabel>("store:link")->isVisible());
  EXPECT_EQ(text("store:state"), "Offline");
  EXPECT_EQ(screen->showStoreQr(), nullptr);
  // The stored switch is on: it can be paused on this PC, but not put live again.
  auto* toggle = child<QCheckBox>("store:switch");
  ASSERT_TRUE(toggle->isEnabled());
  toggle->click();
  EXPECT_EQ(messageBar(), MyOnlineStoreScreen::kPausedHere);
  // The third company has id 3, after the first one and Verma Stores.
  EXPECT_EQ(app->getSetting("store_is_active_3"), "false");
  EXPECT_FALSE(toggle->isEnabled());
  // Called directly, so that the silence checked below is due to the missing store id and not to a
  // disabled button.
  screen->fetchOrders();
  screen->saveSettings();
  settle();
  // Neither a store call nor a push of the page's rules. The account's own calls (its check
  // for a newer cloud copy, the notices of its number) may arrive in this window; they are
  // not the store's.
  std::vector<std::string> sent;
  const auto all = server->calls();
  for (size_t i = before; i < all.size(); ++i)
    if (all[i].path.rfind("/api/store/", 0) == 0 || (all[i].method == "POST" && all[i].path == "/api/sync/backup"))
      sent.push_back(all[i].method + " " + all[i].target);
  EXPECT_TRUE(sent.empty()) << sent.front();
  screen->selectTab(MyOnlineStoreScreen::kOrdersTab);
  settle();
  EXPECT_EQ(text("store:ordersEmptyText"), MyOnlineStoreScreen::kNoStoreNote);
}

TEST_F(OnlineStoreTest, WhileCloudSyncIsOffTheStoreSaysWhyAndOffersNoLink) {
  server->setStoreOrders("9876543210", kOrders);
  // Each case takes away one condition of cloud sync and leaves the others in place, so the note
  // has to name exactly that reason. The token is a single space, which counts as no token.
  const struct {
    const char* name;
    const char* key;
    const char* value;
    const char* reason;
  } cases[] = {
      {"no cloud address", "api_base_url", "", "no cloud address is set on this PC"},
      {"no access token", "sync_api_token", " ", "this PC holds no access token for the cloud"},
      {"a number no code confirmed", "owner_verified", "", "your number is not verified yet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept to be put back at the end of the round, or the next case would lack two conditions at
    // once. The active flag is set to true again because each round ends with the store paused.
    const QString before = app->getSetting(c.key);
    ASSERT_TRUE(app->updateSettings({{c.key, c.value}, {"store_is_active_1", "true"}}));
    const size_t start = server->calls().size();
    open();
    settle();
    const QString note = child<QLabel>("store:noStoreNote")->text();
    EXPECT_TRUE(child<QLabel>("store:noStoreNote")->isVisible());
    EXPECT_TRUE(note.startsWith("The online store is off: it needs cloud sync, and ")) << note.toStdString();
    EXPECT_TRUE(note.contains(c.reason)) << note.toStdString();
    EXPECT_EQ(text("store:livePill"), "● STORE OFF");
    EXPECT_EQ(text("store:state"), "Offline");
    for (const char* name : {"store:share", "store:qr"}) EXPECT_FALSE(child<QPushButton>(name)->isVisible()) << name;
    EXPECT_FALSE(child<QToolButton>("store:open")->isVisible());
    EXPECT_FALSE(child<QLabel>("store:link")->isVisible());
    EXPECT_TRUE(screen->storeLink().isEmpty());
    EXPECT_EQ(screen->showStoreQr(), nullptr);
    // The marker shows that copying and sharing do nothing without a link; an emptied or
    // overwritten clipboard would fail just the same.
    QGuiApplication::clipboard()->setText("untouched");
    screen->copyStoreLink();
    screen->shareStoreOnWhatsApp();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    EXPECT_TRUE(launcher->launched.isEmpty());
    screen->selectTab(MyOnlineStoreScreen::kOrdersTab);
    settle();
    EXPECT_EQ(text("store:ordersEmptyText"), note);
    // The key is a plain char pointer, so one side is made a std::string to compare the text and
    // not the addresses. One case is enough for the pictures.
    if (c.key == std::string("api_base_url")) {
      EXPECT_FALSE(screenshot(window.get(), "orders_tab_cloud_off").isNull());
      screen->selectTab(MyOnlineStoreScreen::kStoreTab);
      settle();
      EXPECT_FALSE(screenshot(window.get(), "store_tab_cloud_off").isNull());
    }
    // The switch pauses the store on this PC, and offers no way back to live.
    auto* toggle = child<QCheckBox>("store:switch");
    ASSERT_TRUE(toggle->isChecked());
    ASSERT_TRUE(toggle->isEnabled());
    toggle->click();
    settle();
    EXPECT_EQ(messageBar(), MyOnlineStoreScreen::kPausedHere);
    EXPECT_EQ(app->getSetting("store_is_active_1"), "false");
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(toggle->isEnabled());
    screen->saveSettings();
    settle();
    EXPECT_EQ(messageBar(), "✓ Store settings saved locally!");
    // Success here, unlike a save whose push is refused: with cloud sync off no push is tried, so
    // nothing has failed.
    EXPECT_EQ(messageKind(), int(MessageKind::Success));
    std::vector<std::string> sent;
    const auto all = server->calls();
    for (size_t i = start; i < all.size(); ++i)
      if (all[i].path.rfind("/api/store/", 0) == 0 || all[i].path.rfind("/api/sync/backup", 0) == 0)
        sent.push_back(all[i].method + " " + all[i].target);
    EXPECT_TRUE(sent.empty()) << sent.front();
    // Restoring the setting after the last case also turns cloud sync on for the page still open,
    // which the checks after the loop rely on.
    ASSERT_TRUE(app->updateSetting(c.key, before));
  }

  // Cloud sync on again: the page follows at once, with the store's link and orders.
  settle();
  // The first wait can end before the fetch has begun, so the GET is awaited next and then the end
  // of its loading.
  ASSERT_TRUE(waitForOrders());
  ASSERT_TRUE(waitForCalls("GET", "/api/store/", 1));
  ASSERT_TRUE(waitForOrders());
  settle();
  EXPECT_FALSE(child<QLabel>("store:noStoreNote")->isVisible());
  EXPECT_EQ(screen->storeLink(), "https://shop.zelk.test/store/9876543210");
  // Paused and not live, because the pause stored in the last round outlives the return of cloud
  // sync; only the link, the orders and the switch come back.
  EXPECT_EQ(text("store:livePill"), "● STORE PAUSED");
  EXPECT_TRUE(child<QCheckBox>("store:switch")->isEnabled());
  EXPECT_EQ(screen->ordersModel()->rowCount(), 4);
}

TEST_F(OnlineStoreTest, TheStoreLinkIsCopiedSharedAndShownAsAQrCode) {
  open();
  settle();
  const QString link = "https://shop.zelk.test/store/9876543210";
  EXPECT_EQ(text("store:link"), link);
  EXPECT_EQ(text("store:cardName"), "Sharma Traders");
  EXPECT_EQ(text("store:livePill"), "● STORE LIVE");
  const QImage storeShot = screenshot(window.get(), "store_tab");
  EXPECT_FALSE(storeShot.isNull());

  // Emptied first, so the link found afterwards can only come from this click. The same is done
  // before the dialog's own copy button.
  QGuiApplication::clipboard()->clear();
  child<QToolButton>("store:copyLink")->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
  EXPECT_EQ(messageBar(), "✓ Store link copied to clipboard! Share it with your customers.");

  child<QPushButton>("store:share")->click();
  ASSERT_EQ(launcher->launched.size(), 1);
  const QUrlQuery share(launcher->launched.back());
  // Without a phone in the link the user chooses who receives it, unlike the message to a customer
  // from an order.
  EXPECT_FALSE(share.hasQueryItem("phone"));
  EXPECT_EQ(share.queryItemValue("text", QUrl::FullyDecoded),
            "Namaste! Ab aap hamari dukan se online bhi order kar sakte hain.\n\nDukan: Sharma Traders\n"
            "Catalog & Online Ordering Link:\n" +
                link + "\n\nGhar baithe order karein aur fast delivery payein!");

  child<QToolButton>("store:open")->click();
  ASSERT_EQ(launcher->launched.size(), 2);
  EXPECT_EQ(launcher->launched.back().toString(), link);

  child<QPushButton>("store:qr")->click();
  settle();
  auto* dialog = window->findChild<StoreQrDialog*>("storeQrDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->code()->text(), link);
  EXPECT_TRUE(dialog->code()->hasCode());
  EXPECT_EQ(dialog->findChild<QLabel*>("storeQrTitle")->text(), "Sharma Traders QR Code");
  const QImage qrShot = screenshot(dialog, "qr_dialog");
  EXPECT_FALSE(qrShot.isNull());
  QGuiApplication::clipboard()->clear();
  dialog->findChild<QPushButton*>("storeQrCopy")->click();
  settle();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
  // The dialog's copy button reports through the message bar of the page's window, with a text of
  // its own.
  EXPECT_EQ(messageBar(), "✓ Store URL copied!");

  child<QToolButton>("store:back")->click();
  EXPECT_EQ(backs, 1);
}

TEST_F(OnlineStoreTest, ARoleWithoutTheRightsChangesNothing) {
  const Item tea = addItem("Tea", 10, 5);
  server->setStoreOrders("9876543210", kOrders);
  SyncUser accountant;
  accountant.name = QStringLiteral("Mohan");
  accountant.phone = QStringLiteral("9000000001");
  accountant.role = QStringLiteral("Accountant");
  app->setCurrentUser(accountant);
  // Preconditions of the test: the role may see sales but neither create them nor edit settings.
  // If the role's rights change, it stops here and not at a puzzling check below.
  ASSERT_TRUE(app->canAccess("Sale", "view"));
  ASSERT_FALSE(app->canAccess("Sale", "create"));
  ASSERT_FALSE(app->canAccess("Settings", "edit"));
  open();
  ASSERT_TRUE(waitForOrders());
  ASSERT_TRUE(waitForPushes());  // the page's own push on opening, of the rules as they stand
  // A copy of the store settings once the opening push is over; whatever differs at the end was
  // caused by the refused actions.
  QHash<QString, QString> kept;
  for (auto it = app->settings().cbegin(); it != app->settings().cend(); ++it)
    if (it.key().startsWith("store_")) kept.insert(it.key(), it.value());
  const size_t pushes = calls("POST", "/api/sync/backup").size();
  screen->selectTab(MyOnlineStoreScreen::kOrdersTab);
  settle();
  // Some actions go through a click and others straight to the screen's method, so the method
  // itself has to check the right and cannot lean on a disabled control.
  clickOrder("A1", StoreOrderDelegate::Button::convert);
  screen->chooseOrderStatus("A1", "PREPARING");
  screen->toggleItem(*tea.id);
  screen->setAllItemsVisibility(false);
  child<QCheckBox>("store:switch")->click();
  child<QCheckBox>("store:autoLowStock")->click();
  screen->saveSettings();
  settle();
  // Seven attempts give seven entries in the same order. Two names appear twice, since one right
  // covers both the single item and all items, and another both the rule's box and the save.
  EXPECT_EQ(denied,
            QStringList({"Convert Online Order to Sale", "Update Online Order Status", "Change Online Store Catalog",
                         "Change Online Store Catalog", "Change Online Store Status", "Change Online Store Rules",
                         "Change Online Store Rules"}));
  EXPECT_EQ(editor, nullptr);
  EXPECT_TRUE(calls("PATCH", "/api/store/").empty());
  EXPECT_EQ(orderStatusOf(screen->ordersModel()->orders()[0]), "NEW");
  // A click flips a checkbox by itself, so finding both still checked means that the page set them
  // back after the refusal.
  EXPECT_TRUE(child<QCheckBox>("store:switch")->isChecked());
  EXPECT_TRUE(child<QCheckBox>("store:autoLowStock")->isChecked());
  EXPECT_TRUE(screen->rules().manuallyHidden.ids().empty());
  QHash<QString, QString> after;
  for (auto it = app->settings().cbegin(); it != app->settings().cend(); ++it)
    if (it.key().startsWith("store_")) after.insert(it.key(), it.value());
  EXPECT_EQ(after, kept);
  EXPECT_EQ(calls("POST", "/api/sync/backup").size(), pushes);
  // No rule was ever stored: the page sent the defaults.
  for (auto it = kept.cbegin(); it != kept.cend(); ++it)
    EXPECT_TRUE(it.key() == "store_bare_keys_owner" || it.key() == "store_delivery_settings_1") << it.key().toStdString();
}

}  // namespace
}  // namespace zelk::test
