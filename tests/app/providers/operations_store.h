/*
 * Writes go into the active company's lists held by the base class, so a later read of the books
 * shows them. Loyalty is kept twice: as a balance on the party and as ledger rows. The fail flags
 * make creating an invoice or a financial year throw before anything is stored.
 */
#pragma once

#include "memory_books_store.h"

#include <cmath>

namespace zelk::test {

// The memory books with the writes the state's operations call, and a loyalty ledger.
class OperationsStore : public MemoryBooksStore {
 public:
  qint64 nextId = 100;
  RowList loyaltyLedger;
  std::vector<FinancialYear> years;
  bool failCreate = false;
  bool failYears = false;
  int resets = 0;
  int sessionClears = 0;

  std::vector<Invoice>& documents() { return company(activeId).invoices; }

  // All or nothing, as the database's: what the work wrote goes back when it throws.
  void inOneTransaction(const std::function<void()>& work) override {
    // Copied before the work starts, so a throw midway puts companies, updated and years back; the
    // rethrow still tells the caller.
    const auto companiesBefore = companies;
    const auto updatedBefore = updated;
    const auto yearsBefore = years;
    try {
      work();
    } catch (...) {
      companies = companiesBefore;
      updated = updatedBefore;
      years = yearsBefore;
      throw;
    }
  }

  qint64 createInvoice(const Invoice& invoice) override {
    if (failCreate) throw std::runtime_error("disk full");
    Invoice stored = invoice;
    // The given id is replaced: from nextId 100 the first record gets 101, and items draw from the
    // same counter. New documents go to the front, so the list runs newest first.
    stored.id = ++nextId;
    documents().insert(documents().begin(), stored);
    return *stored.id;
  }
  qint64 updateInvoiceWithReversal(const Invoice& newVersion, const Invoice& oldVersion) override {
    for (Invoice& d : documents()) {
      if (d.id == oldVersion.id) {
        d = newVersion;
        // The new version may come without an id or with another one, so the stored id is put
        // back.
        d.id = oldVersion.id;
        return *oldVersion.id;
      }
    }
    return 0;
  }
  void cancelInvoice(qint64 id) override {
    for (Invoice& d : documents()) {
      if (d.id == id) d.isCancelled = true;
    }
  }
  void deleteInvoice(qint64 id) override {
    std::erase_if(documents(), [id](const Invoice& d) { return d.id == id; });
  }
  QMap<QString, double> getDashboardMetrics() override { return {}; }
  qint64 insertItem(const Item& item) override {
    Item stored = item;
    stored.id = ++nextId;
    company(activeId).items.push_back(stored);
    return *stored.id;
  }

  void recordLoyaltyTransaction(const LoyaltyEntry& e) override {
    RowMap row = RowMap::object();
    row["partyId"] = e.partyId;
    row["type"] = e.type.toStdString();
    row["points"] = e.points;
    row["amount"] = e.amount;
    row["notes"] = e.notes.toStdString();
    row["invoiceId"] = e.invoiceId ? RowMap(*e.invoiceId) : RowMap();
    loyaltyLedger.push_back(row);
  }
  void updatePartyLoyaltyPoints(qint64 partyId, double points) override {
    for (Party& p : company(activeId).parties) {
      if (p.id == partyId) p.loyaltyPoints = std::max(0.0, points);
    }
  }
  // The balance is set from newBalance, not worked out from the ledger. A negative one is stored
  // as 0, while the ledger row keeps e.points as given.
  void adjustPartyLoyalty(const LoyaltyEntry& e, double newBalance) override {
    updatePartyLoyaltyPoints(e.partyId, newBalance);
    recordLoyaltyTransaction(e);
  }
  double loyaltyPointsEarnedBy(qint64 invoiceId, qint64 partyId) override {
    double sum = 0;
    for (const RowMap& row : loyaltyLedger) {
      // Redeemed rows are left out, so a document with 30 points earned and 10 redeemed gives 30.
      if (row["invoiceId"] == invoiceId && row["partyId"] == partyId && row["type"] != "redeemed") {
        sum += row["points"].get<double>();
      }
    }
    return sum;
  }
  double points(qint64 partyId) {
    for (const Party& p : company(activeId).parties) {
      if (p.id == partyId) return p.loyaltyPoints;
    }
    // NaN equals nothing, itself included, so a test expecting a balance fails for an unknown
    // party.
    return NAN;
  }

  qint64 insertFinancialYear(const FinancialYear& year) override {
    if (failYears) throw std::runtime_error("disk full");
    years.push_back(year);
    years.back().id = static_cast<qint64>(years.size());
    return *years.back().id;
  }

  void clearCurrentUserSession() override {
    ++sessionClears;
    session.reset();
  }
  // Companies, activeId, the session, the ledger and the years stay as they are.
  void resetEntireDatabaseForNewUser() override {
    ++resets;
    books.clear();
    settings.clear();
  }
};

}  // namespace zelk::test
