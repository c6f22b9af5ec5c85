/*
 * Puts a whole dashboard on screen over books held in memory, with a fixed clock and timers that
 * move only when told to. Seeding comes first, then the provider loads the books, then the screen
 * is built on it; a test that wants other data changes the store before makeScreen(), or reloads
 * the provider afterwards. Actions that would leave the dashboard go through hooks that only write
 * into string lists, which the tests compare. After a change, settle() must run before the widgets
 * are read.
 */
#pragma once

#include "../../providers/database_state_fixture.h"
#include "../../providers/memory_books_store.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/dashboard/online_orders_poll.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

// The books of "Ravi Stores" in memory, time stopped at Monday 14/12/2026, 03:15 PM: eight
// sales (paid, partial, unpaid, one cancelled, one with half a paisa left, two of earlier
// months), five bank accounts (one overdrawn), four items of which two are low on stock, one
// expired and one expiring soon.
class DashboardTest : public DatabaseStateTest {
 protected:
  MemoryBooksStore store;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> window;
  // Not owned here: adding it to the layout makes the window its parent, so the pointer is dead
  // once the window is reset.
  DashboardScreen* screen = nullptr;

  QStringList denied, created, opened, shared, printed;

  // Set before a provider or screen exists, so the first load already sees December 2026 as the
  // current month.
  DashboardTest() { clock.set(QDateTime(QDate(2026, 12, 14), QTime(15, 15)).toMSecsSinceEpoch()); }

  void SetUp() override {
    DatabaseStateTest::SetUp();
    theme::apply();
    seed();
  }
  // The window goes first because the screen inside it was built on a reference to the provider.
  void TearDown() override {
    window.reset();
    state.reset();
  }

  // The balance follows from the two amounts: 5000 with 2000 paid leaves 3000. No due date is set,
  // so these bills never turn overdue.
  static Invoice sale(qint64 id, const QString& date, double total, double paid, bool cancelled = false,
                      const QString& phone = QStringLiteral("9811122233")) {
    Invoice invoice;
    invoice.id = id;
    invoice.type = InvoiceType::sale;
    invoice.invoiceNumber = QStringLiteral("INV-%1").arg(id);
    invoice.partyName = QStringLiteral("Customer %1").arg(id);
    invoice.partyPhone = phone;
    invoice.date = date;
    invoice.grandTotal = total;
    invoice.paidAmount = paid;
    invoice.balanceDue = total - paid;
    invoice.isCancelled = cancelled;
    return invoice;
  }
  static Invoice document(qint64 id, InvoiceType type, const QString& date, double total, const QString& party = {}) {
    Invoice invoice;
    invoice.id = id;
    invoice.type = type;
    invoice.invoiceNumber = QStringLiteral("D-%1").arg(id);
    invoice.partyName = party;
    invoice.date = date;
    invoice.grandTotal = total;
    return invoice;
  }
  static BankAccount bank(qint64 id, const QString& name, double balance) {
    BankAccount account;
    account.id = id;
    account.accountDisplayName = name;
    account.bankName = name;
    account.currentBalance = balance;
    return account;
  }
  // The threshold is 5 for each item, so stocks of 2 and 1 are low while 10 and 50 are not.
  static Item item(qint64 id, const QString& name, double stock, std::optional<QString> expiry = std::nullopt) {
    Item i;
    i.id = id;
    i.name = name;
    i.stockQuantity = stock;
    i.lowStockThreshold = 5;
    i.salePrice = 100;
    i.purchasePrice = 80;
    i.expiryDate = std::move(expiry);
    return i;
  }

  Business& company() { return store.companies.front(); }
  BooksSnapshot& books() { return store.company(1); }

  void seed() {
    Business b;
    b.id = 1;
    b.name = QStringLiteral("Ravi Stores");
    b.phone = QStringLiteral("+91 98765-43210");
    b.upiId = QStringLiteral("ravi@okaxis");
    store.companies = {b};
    BooksSnapshot& s = books();
    // December without the cancelled bill gives 1180 + 5000 + 2500 + 750 + 1200 = 10,630 from five
    // bills. The November and October bills add 7,000, so all time comes to 17,630 from seven.
    s.invoices = {sale(1, "2026-12-12", 1180, 1180),       sale(2, "2026-12-11", 5000, 2000),
                  sale(3, "2026-12-10", 2500, 0),          sale(4, "2026-12-09", 9999, 0, true),
                  sale(5, "2026-12-08", 750, 749.995),     sale(6, "2026-12-05", 1200, 1200),
                  sale(7, "2026-11-20", 3000, 3000),       sale(8, "2026-10-02", 4000, 0)};
    // One account more than the card lists, so a test can tell the total of all five, 157,000 with
    // the overdraft taken off, from the four rows shown.
    s.bankAccounts = {bank(1, "HDFC Current", 125000), bank(2, "SBI Savings", 40000), bank(3, "ICICI Overdraft", -15000),
                      bank(4, "Axis Payroll", 5000), bank(5, "Kotak Reserve", 2000)};
    // Seen from 14 December, the rice expires in ten days and the milk expired on the 1st.
    s.items = {item(1, "Sugar 1kg", 2), item(2, "Tea 250g", 1), item(3, "Rice 5kg", 50, QStringLiteral("2026-12-24")),
               item(4, "Milk 1L", 10, QStringLiteral("2026-12-01"))};
    // Entered by hand, not computed. The 9,500 matches the open bills 2, 3 and 8 (3,000 + 2,500 +
    // 4,000), but editing the invoices does not change it; a test that needs other counts edits
    // this map.
    s.dashboardMetrics = {{"totalReceivables", 9500}, {"receivableCount", 3}, {"totalPayables", 4200},
                          {"payableCount", 2}, {"lowStockCount", 2}};
  }

  AppProvider& makeState() {
    state = std::make_unique<AppProvider>(scriptedServices(store, sync, identity, drive, clock, timers));
    state->loadAllData(true);
    return *state;
  }

  DashboardHooks recordingHooks() {
    DashboardHooks hooks;
    hooks.deny = [this](const QString& a) { denied << a; };
    hooks.createDocument = [this](const QString& a) { created << a; };
    hooks.openItems = [this](const QString& f) { opened << QStringLiteral("items:") + f; };
    // The closing callback is kept, not called, so the sale counts as still open until the test
    // runs closeOrderSale(). The online store hook uses the same slot, and the later of the two
    // replaces the earlier.
    hooks.openOrderSale = [this](const QVariantMap& order, std::function<void()> closed) {
      opened << QStringLiteral("sale:") + order.value("orderNo").toString();
      closeOrderSale = std::move(closed);
    };
    hooks.openOnlineStore = [this](std::function<void()> closed) {
      opened << QStringLiteral("store");
      closeOrderSale = std::move(closed);
    };
    hooks.openSettings = [this] { opened << QStringLiteral("settings"); };
    hooks.sendWhatsApp = [this](const QString& text, const QString& phone) { shared << phone + QStringLiteral(": ") + text; };
    hooks.printInvoice = [this](const Business&, const Invoice& invoice) { printed << invoice.invoiceNumber; };
    return hooks;
  }
  std::function<void()> closeOrderSale;

  DashboardScreen& makeScreen(SyncService* orders = nullptr, QSize size = {1366, 768}) {
    // A provider the test has already made is kept, so it can be prepared before the screen
    // exists.
    if (!state) makeState();
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    DashboardScreen::Services services;
    services.timers = &timers;
    services.sync = orders ? orders : &sync;
    services.hooks = recordingHooks();
    screen = new DashboardScreen(*state, services);
    layout->addWidget(screen);
    window->show();
    settle();
    return *screen;
  }

  // Work done in one round can queue a timer or event for the next, hence three rounds. Deferred
  // deletions are sent by hand because processEvents() does not deliver them outside a running
  // event loop, and replaced widgets would still be found.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      timers.advance(0);
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  template <class W = QLabel>
  W* find(const QString& name) const {
    // Finds hidden widgets too, so being found does not mean being shown; tests check isVisible()
    // separately. The result is null when no widget has that name and type.
    return window->findChild<W*>(name);
  }
  QString textOf(const QString& name) const {
    auto* l = find<QLabel>(name);
    // A missing label gives a telling text, so the comparison fails with the name in it and does
    // not crash on a null pointer.
    return l ? l->text() : QStringLiteral("<missing %1>").arg(name);
  }

  QImage screenshot(const QString& name) {
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    shot.save(QDir(outputDir()).filePath(name + QStringLiteral(".png")));
    return shot;
  }
};

}  // namespace zelk::test
