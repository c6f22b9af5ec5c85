/*
 * Gives the payment-in tests an app state over a test database, holding one customer with two
 * unpaid sales, and a window with the page on top. SetUp fills the state through the state's own
 * calls, open builds a fresh page and fillReceipt enters a standard payment in it. The lookup
 * helpers read from the state and not from the page, so a check sees what a save left behind.
 */
#pragma once

#include "../../providers/database_state_fixture.h"
#include "../../screens/shell/shell_fixture.h"
#include "screens/payments/payment_allocation.h"
#include "screens/payments/payment_in_screen.h"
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

// A customer "Asha Stores" (phone 98765 12345) owing INV-001 (800, 1 Mar) and INV-002 (1,000,
// 5 Mar), and the bank accounts "Main Current" (selected) and "Reserve".
class PaymentInTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> window;
  // Not owned here: the window deletes the page along with itself, so this pointer is valid only
  // until the next open or TearDown.
  CreatePaymentInScreen* page = nullptr;
  int closes = 0;
  qint64 partyId = 0, mainId = 0, reserveId = 0, inv1 = 0, inv2 = 0;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    theme::apply();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    Party p;
    p.name = QStringLiteral("Asha Stores");
    p.phone = QStringLiteral("98765 12345");
    partyId = *state->addParty(p).id;
    mainId = addAccount("Reserve");
    // addAccount returns the id of whichever account is selected after the add. "Main Current" is
    // added last and so stays selected when a test begins.
    reserveId = mainId;
    mainId = addAccount("Main Current");
    inv1 = addSale("INV-001", "2026-03-01", 800);
    inv2 = addSale("INV-002", "2026-03-05", 1000);
  }
  void TearDown() override {
    // The page was built with a reference to the state, so the window that holds it has to be
    // destroyed first.
    window.reset();
    state.reset();
  }

  qint64 addAccount(const char* name) {
    BankAccount a;
    a.accountDisplayName = QString::fromLatin1(name);
    a.bankName = QStringLiteral("HDFC");
    state->addBankAccount(a);
    return *state->selectedBankAccount()->id;
  }
  qint64 addSale(const char* number, const char* date, double total) {
    Invoice invoice;
    invoice.type = InvoiceType::sale;
    invoice.invoiceNumber = QString::fromLatin1(number);
    invoice.partyId = partyId;
    invoice.partyName = QStringLiteral("Asha Stores");
    invoice.date = QString::fromLatin1(date);
    // Nothing is paid yet: the balance due equals the total, which is what the page can offer for
    // linking.
    invoice.subtotal = invoice.grandTotal = invoice.balanceDue = total;
    return state->createInvoice(invoice);
  }
  const Party& party() const {
    for (const auto& p : state->parties())
      if (p.id == partyId) return p;
    throw std::logic_error("no party");
  }
  const Invoice& invoice(qint64 id) const {
    for (const auto& i : state->invoices())
      if (i.id == id) return i;
    throw std::logic_error("no invoice");
  }
  std::vector<Invoice> payments() const {
    std::vector<Invoice> out;
    for (const auto& i : state->invoices())
      if (i.type == InvoiceType::paymentIn) out.push_back(i);
    return out;
  }

  CreatePaymentInScreen& open(std::optional<Party> initial = {}, std::optional<Invoice> existing = {},
                              bool copy = false, QSize size = {1366, 768}) {
    // Replaces the window of an earlier call and destroys its page, so a reference returned before
    // must not be used after this. The closes counter carries on; a test that opens several pages
    // resets it itself.
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    page = new CreatePaymentInScreen(*state, std::move(initial), std::move(existing), copy);
    QObject::connect(page, &CreatePaymentInScreen::closed, [this] { ++closes; });
    layout->addWidget(page);
    window->show();
    QApplication::processEvents();
    return *page;
  }
  template <class W>
  W* child(const char* name) {
    // Looks up by object name and class together and gives null when nothing fits, so the page's
    // object names are part of what the tests depend on.
    return page->findChild<W*>(QString::fromLatin1(name));
  }
  QLineEdit* field(const char* name) { return child<QLineEdit>(name); }

  // UPI into "Main Current", 1,500 with the reference and description of the walk-through, FIFO links.
  void fillReceipt(CreatePaymentInScreen& p) {
    field("receivedAmount")->setText("1500");
    p.setPaymentMode(PaymentMode::upi);
    field("reference")->setText("UTR88123");
    field("description")->setText("Advance for March");
    // Fills the oldest invoice first: of 1,500, INV-001 takes its 800 and INV-002 the remaining
    // 700, which leaves 300 of its 1,000 open. An empty result from autoAllocate means it raised
    // no objection.
    PaymentAllocation allocation(PaymentSide::received(), p.linkCandidates(), p.linkedInvoices(), 1500);
    ASSERT_EQ(allocation.autoAllocate(), std::nullopt);
    p.applyLinks(allocation.entries());
  }

  void screenshot(const QString& name) {
    const QString dir = outputDir() + "/sales";
    QDir().mkpath(dir);
    // Lets pending layout and paint work finish, so the picture shows the page as it now stands.
    QApplication::processEvents();
    window->grab().save(dir + "/" + name + ".png");
  }
};

}  // namespace zelk::test
