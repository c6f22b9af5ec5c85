/*
 * Plain containers stand in for the database: the reads return copies of what the test put into
 * them, and the writes change them directly. activeId ties the parts together, since reads of
 * parties, items and invoices answer from its entry in books. Tests steer failures through
 * failingSettingKeys and refuseBusinessUpdate, and look at readCount, deleted and updated
 * afterwards. The free functions at the end build records with just a few fields filled in.
 */
#pragma once

#include "providers/books_store.h"

#include <QHash>

#include <functional>
#include <stdexcept>

namespace zelk::test {

// The books in memory, for state tests that need no database file. Companies hold their
// records by id; the active company is the one the reads answer for.
class MemoryBooksStore : public BooksStore {
 public:
  std::vector<Business> companies;
  qint64 activeId = 1;
  QHash<qint64, BooksSnapshot> books;  // per company: parties, items, invoices, ...
  QMap<QString, QString> settings;
  std::optional<SyncUser> session;
  QHash<qint64, std::vector<BankTransaction>> passbooks;
  QStringList failingSettingKeys;
  // Runs inside readBooks, after the reads: lets a test start a competing load.
  std::function<void()> duringRead;
  int readCount = 0;
  QList<qint64> deleted;
  std::vector<Business> updated;
  // When set, updateBusiness refuses with this error text.
  QString refuseBusinessUpdate;

  // Adds an empty entry when the id is new, unlike books.value in the reads. The reference is good
  // only until the hash gains or loses an entry.
  BooksSnapshot& company(qint64 id) { return books[id]; }

  BooksSnapshot readBooks() override {
    ++readCount;
    BooksSnapshot snapshot = books.value(activeId);
    snapshot.currentBusiness = getBusiness();
    snapshot.businesses = getAllBusinesses();
    snapshot.settings = settings;
    snapshot.currentUser = session;
    // The snapshot is complete before the hook runs, so whatever the hook changes is missing from
    // this result, as in a load overtaken by a newer one. Moving the hook out first keeps a
    // readBooks it triggers from running it again.
    if (duringRead) {
      auto hook = std::move(duringRead);
      hook();
    }
    return snapshot;
  }

  // Falls back from the active company to the first one, and with no companies at all to a made-up
  // one whose id is left at its default.
  Business getBusiness() override {
    for (const Business& b : companies) {
      if (b.id == activeId) return b;
    }
    if (!companies.empty()) return companies.front();
    Business fallback;
    fallback.name = QStringLiteral("My Business");
    return fallback;
  }
  std::vector<Business> getAllBusinesses(const std::optional<QString>& ownerPhone = std::nullopt) override {
    if (!ownerPhone) return companies;
    std::vector<Business> owned;
    for (const Business& b : companies) {
      const QString owner = b.ownerPhone.value_or(QString());
      // A company with a recorded owner must match exactly; one without is matched by the end of
      // its own phone, so 9876543210 finds +919876543210.
      if (owner == *ownerPhone || (!b.ownerPhone && b.phone.endsWith(*ownerPhone))) owned.push_back(b);
    }
    return owned;
  }
  std::vector<Party> getAllParties() override { return books.value(activeId).parties; }
  std::vector<Item> getAllItems() override { return books.value(activeId).items; }
  std::vector<QString> getAllCategories() override { return books.value(activeId).categories; }
  std::vector<Invoice> getAllInvoices() override { return books.value(activeId).invoices; }
  std::vector<Godown> getAllGodowns() override { return books.value(activeId).godowns; }
  std::vector<StockTransfer> getAllStockTransfers() override { return books.value(activeId).stockTransfers; }
  std::vector<BankAccount> getAllBankAccounts() override { return books.value(activeId).bankAccounts; }
  std::vector<BankTransaction> getBankTransactions(qint64 bankAccountId) override {
    return passbooks.value(bankAccountId);
  }

  bool companyHoldsRecords(qint64 businessId) override {
    const BooksSnapshot& b = books[businessId];
    return !b.parties.empty() || !b.items.empty() || !b.invoices.empty();
  }
  void deleteBusiness(qint64 businessId) override {
    // The count is checked before the id, so with one company left even an unknown id throws and
    // nothing changes.
    if (companies.size() < 2) {
      throw std::runtime_error("Cannot delete the only remaining company. At least 1 company must exist.");
    }
    std::erase_if(companies, [&](const Business& b) { return b.id == businessId; });
    books.remove(businessId);
    deleted << businessId;
    // Keeps activeId on a company that exists: with companies 1 and 2, deleting the active 1 makes
    // 2 active.
    if (activeId == businessId && !companies.empty()) activeId = companies.front().id.value_or(1);
  }
  void updateBusiness(const Business& business) override {
    // Refuses before anything is recorded, so a refused call leaves no entry in updated.
    if (!refuseBusinessUpdate.isEmpty()) throw std::runtime_error(refuseBusinessUpdate.toStdString());
    updated.push_back(business);
    for (Business& b : companies) {
      if (b.id == business.id) b = business;
    }
  }
  Business getBusinessById(qint64 businessId) override {
    for (const Business& b : companies) {
      if (b.id == businessId) return b;
    }
    throw std::runtime_error("No company " + std::to_string(businessId));
  }
  void setActiveBusinessId(qint64 businessId) override { activeId = businessId; }

  std::optional<QString> getSetting(const QString& key) override {
    if (!settings.contains(key)) return std::nullopt;
    return settings.value(key);
  }
  void setSetting(const QString& key, const QString& value) override {
    // Like the database store: a failed write is swallowed, not raised.
    if (failingSettingKeys.contains(key)) return;
    settings.insert(key, value);
  }
  void removeSetting(const QString& key) override {
    // A failing key keeps its old value, so the caller learns of the lost removal only by reading
    // the key again.
    if (!failingSettingKeys.contains(key)) settings.remove(key);
  }
  void setCurrentUserSession(const SyncUser& user) override { session = user; }
};

inline Business company(qint64 id, const QString& name, const QString& phone = QString(),
                        std::optional<QString> ownerPhone = std::nullopt) {
  Business b;
  b.id = id;
  b.name = name;
  b.phone = phone;
  b.ownerPhone = std::move(ownerPhone);
  return b;
}

// The number follows from the id, so id 7 gives DOC-7 and different ids never share a number.
inline Invoice invoiceOf(InvoiceType type, qint64 id, const QString& date = QStringLiteral("2026-01-10")) {
  Invoice invoice;
  invoice.id = id;
  invoice.type = type;
  invoice.invoiceNumber = QStringLiteral("DOC-%1").arg(id);
  invoice.date = date;
  return invoice;
}

inline Party partyOf(qint64 id, const QString& name, PartyType type = PartyType::customer) {
  Party party;
  party.id = id;
  party.name = name;
  party.type = type;
  return party;
}

}  // namespace zelk::test
