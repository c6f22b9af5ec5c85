/*
 * Sets up the dashboard at a narrow size, where it shows its mobile body, over in-memory books
 * that can also cancel and delete documents. Platform services are fakes held in a registry that
 * is installed globally during SetUp() and taken out again in TearDown(). Editors, previews,
 * sharing and questions are replaced by hooks that note their arguments as short strings, so no
 * dialog blocks a test. The store is seeded before the test body runs, and makeScreen() loads it
 * into a new provider, so changes to the books belong before that call.
 */
#pragma once

#include "../../providers/database_state_fixture.h"
#include "../../providers/memory_books_store.h"
#include "platform/platform_plugin.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/dashboard/dashboard_transactions_model.h"
#include "screens/dashboard/mobile_dashboard_body.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

// The books in memory with cancel and delete: the cancel marks the document, or fails with
// `cancelFailure` when set.
class DocumentsStore : public MemoryBooksStore {
 public:
  QString cancelFailure;
  // Filled only by calls that reach the store, so a test can tell a declined question from a
  // completed action.
  QList<qint64> cancelledIds, deletedIds;
  void cancelInvoice(qint64 id) override {
    // Thrown before anything is noted or changed: after a failed cancel the document is as it was
    // and cancelledIds stays without it.
    if (!cancelFailure.isEmpty()) throw std::runtime_error(cancelFailure.toStdString());
    cancelledIds << id;
    for (Invoice& d : books[activeId].invoices)
      if (d.id == id) {
        d.isCancelled = true;
        // Only the balance is cleared; the amount already paid stays on the document.
        d.balanceDue = 0;
      }
  }
  double loyaltyPointsEarnedBy(qint64, qint64) override { return 0; }
  void deleteInvoice(qint64 id) override {
    // The id is noted even when no document carries it, so a test that cares should look at the
    // list of invoices too.
    deletedIds << id;
    auto& list = books[activeId].invoices;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Invoice& d) { return d.id == id; }), list.end());
  }
};

// "Ravi Stores" on Monday 14/12/2026 on a narrow window: sales (partly paid, paid to half a
// paisa, one cancelled), a purchase, a payment in and out, an estimate and an expense; five
// parties of whom three owe money and one is owed 90,000.
class MobileDashboardTest : public DatabaseStateTest {
 protected:
  DocumentsStore store;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> window;
  DashboardScreen* screen = nullptr;
  // Owns the fakes. The global setting only points at it, which is why TearDown() clears that
  // pointer before the fixture goes away.
  PlatformRegistry registry;
  // Borrowed from the registry, for tests to inspect what was asked of the fake; not to be deleted
  // here.
  FakePrinting* printing = nullptr;
  // Where shared files are shown.
  ScopedDesktop desktop;
  FakeUrlLauncher* links = nullptr;

  QStringList denied, created, editors, previews, sharedPdfs, whatsApps, opened;
  // Each question put to the user is kept whole, so its wording can be checked even when the
  // answer is no.
  std::vector<PartyDocumentHooks::Question> questions;
  // The answer given to each confirmation. A test sets it to false to see that nothing happens
  // after a refusal.
  bool confirmAnswer = true;

  MobileDashboardTest() { clock.set(QDateTime(QDate(2026, 12, 14), QTime(15, 15)).toMSecsSinceEpoch()); }

  void SetUp() override {
    DatabaseStateTest::SetUp();
    theme::apply();
    auto p = std::make_unique<FakePrinting>();
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
    printing = p.get();
    registry.add(std::move(p));
    auto l = std::make_unique<FakeUrlLauncher>();
    links = l.get();
    registry.add(std::move(l));
    setPlatformRegistry(&registry);
    seed();
  }
  void TearDown() override {
    // The screen was built on a reference to the provider, so it has to go before it; the platform
    // registry is cleared last, when neither of them can still ask for it.
    window.reset();
    state.reset();
    setPlatformRegistry(nullptr);
  }

  static Invoice document(qint64 id, InvoiceType type, const QString& number, const QString& party, double total,
                          double paid, const QString& date = QStringLiteral("2026-12-10")) {
    Invoice d;
    d.id = id;
    d.type = type;
    d.invoiceNumber = number;
    d.partyName = party;
    d.date = date;
    d.subtotal = total;
    d.grandTotal = total;
    d.paidAmount = paid;
    // Never below zero: 1000 with 400 paid leaves 600, and an overpaid document would be due
    // nothing.
    d.balanceDue = std::max(0.0, total - paid);
    return d;
  }
  static Party party(qint64 id, const QString& name, double balance, const QString& phone = {},
                     PartyType type = PartyType::customer) {
    Party p;
    p.id = id;
    p.name = name;
    p.phone = phone;
    p.type = type;
    // The sign tells the direction: a positive balance is owed to the shop, a negative one is owed
    // by it, as with the supplier at -90,000.
    p.currentBalance = balance;
    p.createdAt = QStringLiteral("2026-01-05T09:00:00.000");
    return p;
  }

  Business& company() { return store.companies.front(); }
  BooksSnapshot& books() { return store.company(1); }

  void seed() {
    Business b;
    b.id = 1;
    b.name = QStringLiteral("Ravi Stores");
    b.phone = QStringLiteral("+91 98765-43210");
    store.companies = {b};
    BooksSnapshot& s = books();
    Invoice partial = document(1, InvoiceType::sale, "INV-001", "Mohan", 1000, 400, "2026-12-13");
    // Ties this bill to the party Mohan by id. The other documents only carry a party name, so
    // they also cover the case without a link.
    partial.partyId = 1;
    partial.partyPhone = QStringLiteral("98765 43210");
    InvoiceItem line;
    line.itemName = QStringLiteral("Sugar 1kg");
    // A fractional quantity that still adds up: 2.5 Kg at 400 is the 1,000 of the bill.
    line.quantity = 2.5;
    line.unit = QStringLiteral("Kg");
    line.unitPrice = 400;
    line.totalAmount = 1000;
    partial.items = {line};
    Invoice paid = document(2, InvoiceType::sale, "S-002", "Invicta Traders", 1000, 999.995, "2026-12-12");
    // Set outright because 1000 - 999.995 in binary floating point does not come out as exactly
    // 0.005, and this document is meant to sit on that value.
    paid.balanceDue = 0.005;
    Invoice cancelled = document(3, InvoiceType::sale, "INV-003", "Kiran", 9999, 0, "2026-12-11");
    // The same state that cancelInvoice() leaves behind: the flag set and nothing due.
    cancelled.isCancelled = true;
    cancelled.balanceDue = 0;
    Invoice purchase = document(4, InvoiceType::purchase, "P-001", "Anil Supplier", 800, 0, "2026-12-10");
    purchase.paymentMode = PaymentMode::credit;
    Invoice receipt = document(5, InvoiceType::paymentIn, "REC-1", "Mohan", 250, 250, "2026-12-09");
    receipt.partyPhone = QString();
    receipt.paymentMode = PaymentMode::upi;
    Invoice voucher = document(6, InvoiceType::paymentOut, "PAY-1", "Anil Supplier", 300, 300, "2026-12-08");
    // Has no party name, so it shows what a card does without one.
    Invoice estimate = document(7, InvoiceType::estimate, "EST-1", "", 750, 0, "2026-12-07");
    Invoice expense = document(8, InvoiceType::expense, "EXP-1", "Rent", 5000, 5000, "2026-12-06");
    // Dated years before the stopped clock, so it drops out of a period such as this month but
    // belongs to all time.
    Invoice old = document(9, InvoiceType::sale, "INV-OLD", "Mohan", 100, 0, "2019-03-01");
    s.invoices = {partial, paid, cancelled, purchase, receipt, voucher, estimate, expense, old};
    // The balances agree with the metrics below: 500 + 12,000.40 + 3,000 = 15,500.40 from three
    // parties, and 90,000 to one. Phone numbers come with a space, without one, and missing.
    s.parties = {party(1, "Mohan", 500, "98765 43210"), party(2, "Invicta Traders", 12000.40, "9123456789"),
                 party(3, "Kiran", 3000), party(4, "Anil Supplier", -90000, {}, PartyType::supplier),
                 party(5, "Zara", 0)};
    s.dashboardMetrics = {{"totalReceivables", 15500.40}, {"receivableCount", 3}, {"totalPayables", 90000},
                          {"payableCount", 1}};
  }

  DashboardHooks hooks() {
    DashboardHooks h;
    h.deny = [this](const QString& a) { denied << a; };
    h.createDocument = [this](const QString& a) { created << a; };
    h.sendWhatsApp = [this](const QString& text, const QString& phone) { whatsApps << phone + QStringLiteral(": ") + text; };
    h.openOnlineStore = [this](std::function<void()>) { opened << QStringLiteral("store"); };
    // Only a shorter name for the nested hooks. The lambdas capture the fixture and not this
    // reference, so they stay valid when h is returned.
    PartyDocumentHooks& d = h.mobile.documents;
    // Noted as label, number and mode, such as "sale:<label>:INV-001:edit". The number is empty
    // when the editor opens without a document, and "copy" means it will be saved as a new one.
    d.openSaleEditor = [this](SaleEditorInputs in) {
      editors << QStringLiteral("sale:%1:%2:%3").arg(in.documentLabel, in.invoice ? in.invoice->invoiceNumber : QString(),
                                                     in.saveAsNew ? "copy" : "edit");
    };
    d.openPurchaseEditor = [this](const QString& label, std::optional<Invoice> doc, bool asNew) {
      editors << QStringLiteral("purchase:%1:%2:%3").arg(label, doc ? doc->invoiceNumber : QString(), asNew ? "copy" : "edit");
    };
    // Payments have no label to note, so their entries are one part shorter than those of sales
    // and purchases.
    d.openPaymentIn = [this](std::optional<Party>, std::optional<Invoice> doc, bool asNew) {
      editors << QStringLiteral("payment_in:%1:%2").arg(doc ? doc->invoiceNumber : QString(), asNew ? "copy" : "edit");
    };
    d.openPaymentOut = [this](std::optional<Party>, std::optional<Invoice> doc, bool asNew) {
      editors << QStringLiteral("payment_out:%1:%2").arg(doc ? doc->invoiceNumber : QString(), asNew ? "copy" : "edit");
    };
    d.previewInvoice = [this](QWidget*, const Business&, const Invoice& doc, const QString& theme) {
      previews << doc.invoiceNumber + QStringLiteral(" / ") + theme;
    };
    // Returns a made-up path and writes no file, so a caller gets a result to show while the test
    // reads the number from sharedPdfs.
    d.shareInvoice = [this](const Business&, const Invoice& doc, const QString&) {
      sharedPdfs << doc.invoiceNumber;
      return private_share_folder::Shared{QStringLiteral("/shared/") + doc.invoiceNumber + QStringLiteral(".pdf"), true,
                                          true};
    };
    // Answers at once in place of a modal dialog, which would otherwise wait for a click that
    // never comes.
    d.confirm = [this](QWidget*, const PartyDocumentHooks::Question& q) {
      questions.push_back(q);
      return confirmAnswer;
    };
    // Gives back no filter, as if the user had closed the chooser without picking.
    h.mobile.choosePeriod = [](QWidget*, const ReportDateFilter&) { return std::optional<ReportDateFilter>(); };
    h.mobile.openPartyDetail = [this](const Party& p) { opened << QStringLiteral("party:") + p.name; };
    h.mobile.openParties = [this] { opened << QStringLiteral("parties"); };
    // The key is stored bare, without a prefix, so an entry in the list is exactly what the screen
    // passed.
    h.mobile.runUtility = [this](const QString& key) { opened << key; };
    h.mobile.openPartySettings = [this] { opened << QStringLiteral("partySettings"); };
    h.mobile.addParty = [this] { opened << QStringLiteral("addParty"); };
    h.mobile.openInsights = [this] { opened << QStringLiteral("insights"); };
    h.mobile.openCompanionApp = [this] { opened << QStringLiteral("companion"); };
    return h;
  }

  // Makes a new provider on each call. The default width of 800 keeps the window narrow enough for
  // the mobile body; a wider size may leave body() without one.
  DashboardScreen& makeScreen(QSize size = {800, 600}) {
    state = std::make_unique<AppProvider>(scriptedServices(store, sync, identity, drive, clock, timers));
    state->loadAllData(true);
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    DashboardScreen::Services services;
    services.timers = &timers;
    services.sync = &sync;
    services.hooks = hooks();
    screen = new DashboardScreen(*state, services);
    layout->addWidget(screen);
    window->show();
    settle();
    return *screen;
  }

  // Valid only after makeScreen(), since both the screen and its mobile body are followed without
  // a null check.
  MobileDashboardBody& body() { return *screen->mobileBody(); }

  void settle() {
    // Several rounds, because a timer that fires may post events or start another timer. Deferred
    // deletions need the explicit call, as processEvents() alone leaves them waiting here.
    for (int i = 0; i < 4; ++i) {
      timers.advance(0);
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  template <class W = QLabel>
  W* find(const QString& name) const {
    return window->findChild<W*>(name);
  }
  QString textOf(const QString& name) const {
    auto* l = find<QLabel>(name);
    return l ? l->text() : QStringLiteral("<missing %1>").arg(name);
  }
  QString messageBarText() const {
    QString text;
    // The last bar found wins, which is the newest among siblings; with none present the text
    // stays empty.
    for (auto* bar : window->findChildren<QLabel*>(QStringLiteral("messageBar"))) text = bar->text();
    return text;
  }
  // The numbers of the listed cards, in their order.
  QStringList listedNumbers() {
    QStringList out;
    for (const auto& r : body().transactionsModel()->rows()) out << r.number;
    return out;
  }
  int rowOf(const QString& number) {
    const auto& rows = body().transactionsModel()->rows();
    // Gives -1 for a number that is not listed, so check it before using it as a row index.
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].number == number) return static_cast<int>(i);
    return -1;
  }

  QImage screenshot(const QString& name) {
    // Lets pending layout and paint work finish first, so the picture shows the current state.
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    shot.save(QDir(outputDir()).filePath(name + QStringLiteral(".png")));
    return shot;
  }
};

}  // namespace zelk::test
