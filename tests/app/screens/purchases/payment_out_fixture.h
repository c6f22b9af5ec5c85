/*
 * Test fixture for the supplier payment screen, run against a real AppProvider on the test
 * database. SetUp seeds a supplier, two accounts and three unpaid purchase bills through the
 * provider. A test then calls open() to host the screen in a window, drives its widgets by object
 * name, and reads the outcome back through the lookup helpers, which query the provider afresh.
 * The provider must outlive the window, because the screen works on it by reference.
 */
#pragma once

#include "../../providers/database_state_fixture.h"
#include "../../screens/shell/shell_fixture.h"
#include "screens/payments/create_payment_out_screen.h"
#include "screens/payments/payment_allocation.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

// A supplier "Mehta Suppliers" (phone 98250 11223) with the bills PUR-003 (10 Jan 2025, due
// 3000), PUR-002 (5 Jan, 2000) and PUR-001 (2 Jan, 1500), and the bank accounts "Reserve" and
// "Main Current" (selected), each opened with 50,000.
class PaymentOutTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> window;
  // Not owned: adding it to the layout makes it a child of window, so it dies with window and is
  // valid only after open().
  CreatePaymentOutScreen* page = nullptr;
  int closes = 0;
  qint64 supplierId = 0, mainId = 0, reserveId = 0, pur1 = 0, pur2 = 0, pur3 = 0;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    // The screen gets this same clock, so "now" is fixed at 31 March 2025, later than the dates of
    // all the seeded bills.
    clock.set(QDateTime(QDate(2025, 3, 31), QTime(10, 0)).toMSecsSinceEpoch());
    theme::apply();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    Party p;
    p.name = QStringLiteral("Mehta Suppliers");
    p.phone = QStringLiteral("98250 11223");
    p.type = PartyType::supplier;
    supplierId = *state->addParty(p).id;
    reserveId = addAccount("Reserve");
    // Added last so that it ends up selected; addAccount relies on a new account becoming the
    // selected one to read its id.
    mainId = addAccount("Main Current");
    pur1 = addBill("PUR-001", "2025-01-02", 1500);
    pur2 = addBill("PUR-002", "2025-01-05", 2000);
    pur3 = addBill("PUR-003", "2025-01-10", 3000);
  }
  void TearDown() override {
    // Window first: its page still refers to *state.
    window.reset();
    state.reset();
  }

  qint64 addAccount(const char* name) {
    BankAccount a;
    a.accountDisplayName = QString::fromLatin1(name);
    a.bankName = QStringLiteral("HDFC");
    a.openingBalance = a.currentBalance = 50000;
    state->addBankAccount(a);
    return *state->selectedBankAccount()->id;
  }
  qint64 addBill(const char* number, const char* date, double total, std::optional<qint64> party = {}) {
    Invoice bill;
    bill.type = InvoiceType::purchase;
    bill.invoiceNumber = QString::fromLatin1(number);
    bill.partyId = party ? *party : supplierId;
    bill.partyName = QStringLiteral("Mehta Suppliers");
    bill.date = QString::fromLatin1(date);
    // No tax and nothing paid yet: for PUR-001 all three amounts are 1500.
    bill.subtotal = bill.grandTotal = bill.balanceDue = total;
    return state->createInvoice(bill);
  }
  // Throws on a missing id, so a broken setup fails the test at once; bill() and accountBalance()
  // do the same.
  const Party& supplier() const {
    for (const auto& p : state->parties())
      if (p.id == supplierId) return p;
    throw std::logic_error("no supplier");
  }
  const Invoice& bill(qint64 id) const {
    for (const auto& i : state->invoices())
      if (i.id == id) return i;
    throw std::logic_error("no bill");
  }
  double accountBalance(qint64 id) const {
    for (const auto& a : state->bankAccounts())
      if (a.id == id) return a.currentBalance;
    throw std::logic_error("no account");
  }
  void selectAccount(qint64 id) {
    for (const auto& a : state->bankAccounts())
      if (a.id == id) state->selectBankAccount(a);
  }
  std::vector<Invoice> payments() const {
    std::vector<Invoice> out;
    for (const auto& i : state->invoices())
      if (i.type == InvoiceType::paymentOut) out.push_back(i);
    return out;
  }

  CreatePaymentOutScreen& open(std::optional<Party> initial = {}, std::optional<Invoice> existing = {},
                               bool copy = false, QSize size = {1366, 768}) {
    // A second call destroys the previous window and its page, but closes keeps counting across
    // calls.
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    // Without margins the page fills the whole requested size.
    layout->setContentsMargins(0, 0, 0, 0);
    page = new CreatePaymentOutScreen(*state, std::move(initial), std::move(existing), copy, &clock);
    QObject::connect(page, &CreatePaymentOutScreen::closed, [this] { ++closes; });
    layout->addWidget(page);
    window->show();
    QApplication::processEvents();
    return *page;
  }
  template <class W>
  W* child(const char* name) {
    // Searches nested children too, and gives null unless both name and type match.
    return page->findChild<W*>(QString::fromLatin1(name));
  }
  QLineEdit* field(const char* name) { return child<QLineEdit>(name); }

  void screenshot(const QString& name) {
    const QString dir = outputDir() + "/purchases";
    QDir().mkpath(dir);
    // Handles pending layout and paint events so the grab shows the current state; open() must
    // have run first.
    QApplication::processEvents();
    window->grab().save(dir + "/" + name + ".png");
  }
};

}  // namespace zelk::test
