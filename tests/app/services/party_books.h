#pragma once

#include "../providers/database_state_fixture.h"
#include "providers/app_provider.h"

#include <memory>

namespace zelk::test {

// The state over a fresh database, with short ways to post a party's documents through the
// state's own operations.
class PartyBooksTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData();
  }
  void TearDown() override { state.reset(); }

  Party party(const QString& name, double opening = 0, PartyType type = PartyType::customer) {
    Party p;
    p.name = name;
    p.phone = QStringLiteral("9800000001");
    p.type = type;
    p.openingBalance = p.currentBalance = opening;
    return state->addParty(p);
  }

  // A document of the kind with nothing paid unless `paid` is given.
  qint64 post(const Party& p, InvoiceType type, double total, double paid = 0, const QString& date = "2025-03-05") {
    Invoice doc;
    doc.type = type;
    doc.invoiceNumber = invoiceTypeName(type) + QString::number(++numbers_);
    doc.partyId = p.id;
    doc.partyName = p.name;
    doc.date = date;
    doc.subtotal = doc.grandTotal = total;
    doc.paidAmount = paid;
    doc.balanceDue = total - paid;
    return state->createInvoice(doc);
  }

  // A payment with links {invoiceId, amount}.
  qint64 pay(const Party& p, bool in, double amount, RowList allocations = {},
             const QString& date = "05/03/2025") {
    AppProvider::PaymentArgs args;
    args.partyId = p.id;
    args.partyName = p.name;
    args.amount = amount;
    args.date = date;
    args.allocations = allocations;
    return in ? state->recordPaymentIn(args) : state->recordPaymentOut(args);
  }

  static RowMap link(qint64 invoiceId, double amount) {
    RowMap row = RowMap::object();
    row["invoiceId"] = invoiceId;
    row["amount"] = amount;
    return row;
  }

  Party stored(const Party& p) const {
    for (const Party& q : state->parties())
      if (q.id == p.id) return q;
    return {};
  }

 private:
  int numbers_ = 0;
};

}  // namespace zelk::test
