/*
 * Carries out the user's changes to items, parties, categories, godowns and companies: each writes
 * to store_, brings the cached lists in line and has a cloud sync scheduled. Item and party writes
 * take one of two paths. If the store can read changes back, followWrite runs the write and is
 * told through Touched which records it concerned; otherwise the whole list and the dashboard
 * figures are read again and afterMasterWrite follows. Adding or switching a company also swaps
 * the images that documents print, and reloads all books.
 */
#include "providers/app_provider.h"
#include "services/sync_service.h"

#include "core/utils/debug_log.h"

#include <algorithm>
#include <stdexcept>

// Master data follows the edited record alone (a store that cannot read records back has the
// list re-read): a full reload after every keystroke-sized edit would cost more than the
// write. Company changes move the active company, so they reload all.

void AppProvider::reloadItemsAndDerived() {
  items_ = store_.getAllItems();
  refreshItemDerived();
  dashboardMetrics_ = store_.getDashboardMetrics();
}

void AppProvider::reloadPartiesAndMetrics() {
  parties_ = store_.getAllParties();
  dashboardMetrics_ = store_.getDashboardMetrics();
}

// Adds the metrics area to whatever changed, because both reload helpers read the dashboard
// figures again.
void AppProvider::afterMasterWrite(unsigned areas) {
  notifyListeners(StateChange::whole(areas | StateChange::metrics));
  scheduleAutoCloudSync();
}

qint64 AppProvider::addItem(const Item& item) {
  refuseWhileReading();
  if (store_.readsChanges()) {
    qint64 id = 0;
    Touched touched;
    // The id exists only once the insert has returned, so it is added to the touched set inside
    // the write; updates and deletes know theirs beforehand. wrote is set after the store call, so
    // it stays false if that throws.
    followWrite(touched, [&](Touched& t) {
      id = store_.insertItem(item);
      t.wrote = true;
      t.items.insert(id);
    });
    return id;
  }
  const qint64 id = store_.insertItem(item);
  reloadItemsAndDerived();
  afterMasterWrite(StateChange::items);
  return id;
}

void AppProvider::updateItem(const Item& item) {
  refuseWhileReading();
  // An item without an id cannot be named in the touched set, so it goes the way of the full
  // reload.
  if (store_.readsChanges() && item.id) {
    Touched touched;
    touched.items.insert(*item.id);
    followWrite(touched, [&](Touched& t) {
      store_.updateItem(item);
      t.wrote = true;
    });
    return;
  }
  store_.updateItem(item);
  reloadItemsAndDerived();
  afterMasterWrite(StateChange::items);
}

// Adds delta to the stock instead of setting it, and returns the item as it stands in items_
// afterwards. Throws if the store finds no such item, or if the item is not in the list after the
// write.
Item AppProvider::adjustItemStock(qint64 id, double delta) {
  refuseWhileReading();
  if (store_.readsChanges()) {
    Touched touched;
    touched.items.insert(id);
    bool found = false;
    followWrite(touched, [&](Touched& t) {
      found = store_.adjustItemStock(id, delta);
      // With nothing found nothing was written, so wrote stays false. The error is thrown only
      // after followWrite has returned.
      t.wrote = found;
    });
    if (!found) throw std::runtime_error("The item no longer exists.");
  } else {
    if (!store_.adjustItemStock(id, delta)) throw std::runtime_error("The item no longer exists.");
    reloadItemsAndDerived();
    afterMasterWrite(StateChange::items);
  }
  // Reads the cached list, so it must come after the write has been followed or the items
  // reloaded; earlier it would return the old stock.
  for (const Item& item : items_)
    if (item.id == id) return item;
  throw std::runtime_error("The item no longer exists.");
}

void AppProvider::deleteItem(qint64 id) {
  refuseWhileReading();
  if (store_.readsChanges()) {
    Touched touched;
    touched.items.insert(id);
    followWrite(touched, [&](Touched& t) {
      store_.deleteItem(id);
      t.wrote = true;
    });
    return;
  }
  store_.deleteItem(id);
  reloadItemsAndDerived();
  afterMasterWrite(StateChange::items);
}

qint64 AppProvider::addCategory(const QString& name) {
  refuseWhileReading();
  const qint64 id = store_.insertCategory(name);
  categories_ = store_.getAllCategories();
  notifyListeners(StateChange::whole(StateChange::categories));
  scheduleAutoCloudSync();
  return id;
}

void AppProvider::deleteCategory(const QString& name) {
  refuseWhileReading();
  store_.deleteCategory(name);
  categories_ = store_.getAllCategories();
  notifyListeners(StateChange::whole(StateChange::categories));
  scheduleAutoCloudSync();
}

Party AppProvider::addParty(const Party& party) {
  refuseWhileReading();
  // A load already in flight read the party list before this write; it must not put it back.
  ++loadGeneration_;
  try {
    if (store_.readsChanges()) {
      qint64 id = 0;
      Touched touched;
      followWrite(touched, [&](Touched& t) {
        id = store_.insertParty(party);
        t.wrote = true;
        t.parties.insert(id);
      });
      // The caller gets its own party back with the new id filled in; the record is not read again
      // from the store.
      Party::Changes changes;
      changes.id = id;
      return party.copyWith(changes);
    }
    const qint64 id = store_.insertParty(party);
    reloadPartiesAndMetrics();
    afterMasterWrite(StateChange::parties);
    Party::Changes changes;
    changes.id = id;
    return party.copyWith(changes);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error adding party: "), error);
    throw;
  }
}

void AppProvider::updateParty(const Party& party) {
  refuseWhileReading();
  ++loadGeneration_;
  // As with items, a party without an id has nothing to follow and takes the full reload.
  if (store_.readsChanges() && party.id) {
    Touched touched;
    touched.parties.insert(*party.id);
    followWrite(touched, [&](Touched& t) {
      store_.updateParty(party);
      t.wrote = true;
    });
    return;
  }
  store_.updateParty(party);
  reloadPartiesAndMetrics();
  afterMasterWrite(StateChange::parties);
}

void AppProvider::deleteParty(qint64 id) {
  refuseWhileReading();
  ++loadGeneration_;
  if (store_.readsChanges()) {
    Touched touched;
    touched.parties.insert(id);
    followWrite(touched, [&](Touched& t) {
      store_.deleteParty(id);
      t.wrote = true;
    });
    return;
  }
  store_.deleteParty(id);
  reloadPartiesAndMetrics();
  afterMasterWrite(StateChange::parties);
}

qint64 AppProvider::addGodown(const Godown& godown) {
  refuseWhileReading();
  const qint64 id = store_.insertGodown(godown);
  godowns_ = store_.getAllGodowns();
  notifyListeners(StateChange::whole(StateChange::godowns));
  scheduleAutoCloudSync();
  return id;
}

void AppProvider::updateGodown(const Godown& godown) {
  refuseWhileReading();
  store_.updateGodown(godown);
  godowns_ = store_.getAllGodowns();
  notifyListeners(StateChange::whole(StateChange::godowns));
  scheduleAutoCloudSync();
}

void AppProvider::deleteGodown(qint64 id) {
  refuseWhileReading();
  store_.deleteGodown(id);
  godowns_ = store_.getAllGodowns();
  notifyListeners(StateChange::whole(StateChange::godowns));
  scheduleAutoCloudSync();
}

qint64 AppProvider::recordStockTransfer(const StockTransfer& transfer) {
  refuseWhileReading();
  const qint64 id = store_.recordStockTransfer(transfer);
  // The newest record leads the list (highest id first): the log is not read again whole.
  StockTransfer stored = transfer;
  stored.id = id;
  stockTransfers_.insert(stockTransfers_.begin(), std::move(stored));
  notifyListeners(StateChange::whole(StateChange::godowns));
  scheduleAutoCloudSync();
  return id;
}

// ---- Companies ---------------------------------------------------------------------------

namespace {

// Fills in the account's phone only where the company has none, counting an empty text as none. An
// owner already set is kept, and without an account phone the company is returned unchanged.
Business stampOwnerPhone(const Business& business, const QString& accountPhone) {
  if (business.ownerPhone.value_or(QString()).isEmpty() && !accountPhone.isEmpty()) {
    Business::Changes changes;
    changes.ownerPhone = accountPhone;
    return business.copyWith(changes);
  }
  return business;
}

// An empty account phone becomes no filter at all, not a search for companies whose owner is the
// empty text.
std::optional<QString> ownerFilter(const QString& accountPhone) {
  return accountPhone.isEmpty() ? std::nullopt : std::optional<QString>(accountPhone);
}

}  // namespace

namespace {

// The images that documents print, each beside its per-company key.
constexpr const char* kCompanyImageKeys[] = {"company_logo_base64", "signature_image_base64"};

}  // namespace

// Stores all the values or none, and reports a failure by returning false instead of throwing.
// Listeners are told either way.
bool AppProvider::updateSettingsTogether(const std::vector<std::pair<QString, QString>>& values) {
  SettingSnapshot before;
  for (const auto& [key, value] : values) {
    // One setting may be held under several names, so the snapshot takes in all of them. All
    // snapshots are taken before the first write, while the cache still has the old values.
    const SettingSnapshot names = settingSnapshot(key);
    before.insert(before.end(), names.begin(), names.end());
  }
  bool stored = true;
  try {
    // A refused setting is turned into an exception because leaving the block by one is what makes
    // the transaction roll back the keys already written.
    store_.inOneTransaction([&] {
      for (const auto& [key, value] : values)
        if (!writeSettingWithAliases(key, value)) throw std::runtime_error("the setting " + key.toStdString() + " was refused");
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error saving settings together: "), error);
    stored = false;
    // The store rolled every key back; the cache follows, the earliest value of a key last.
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
      // No value in the snapshot means the key was absent, so it is removed again and not left
      // behind as an empty text.
      if (it->second)
        settings_.insert(it->first, *it->second);
      else
        settings_.remove(it->first);
    }
  }
  notifyListeners(StateChange::whole(StateChange::settings));
  return stored;
}

// Copies the images in use to the outgoing company's own keys, for company 7
// "company_logo_base64_7". A company that already has its own key keeps it, and where no image
// setting exists there is nothing to copy. Must run before showCompanyImagesOf, which overwrites
// the plain keys.
void AppProvider::keepCompanyImagesOf(std::optional<qint64> outgoing) {
  if (!outgoing) return;
  for (const char* key : kCompanyImageKeys) {
    const QString plain = QString::fromLatin1(key);
    const QString own = plain + QLatin1Char('_') + QString::number(*outgoing);
    if (settings_.contains(own) || !settings_.contains(plain)) continue;
    setSettingInCacheAndStore(own, settings_.value(plain));
  }
}

void AppProvider::showCompanyImagesOf(qint64 incoming) {
  for (const char* key : kCompanyImageKeys) {
    const QString plain = QString::fromLatin1(key);
    // A company without an image of its own gives an empty text here, which is written over the
    // plain key, so the previous company's logo or signature does not stay on its documents.
    const QString own = settings_.value(plain + QLatin1Char('_') + QString::number(incoming));
    // Each write waits for the disk; a key that already holds the value needs none.
    if (settings_.contains(plain) && settings_.value(plain) == own) continue;
    setSettingInCacheAndStore(plain, own);
  }
}

void AppProvider::pushToCloudNow(bool force, std::function<void(bool)> done) {
  // Through the cycle: merged first when the cloud moved on, and on its condition.
  runCloudCycle(true, force, std::move(done));
}

qint64 AppProvider::addBusiness(const Business& business) {
  try {
    // Taken before currentBusiness_ is replaced below, as the images in the plain keys still
    // belong to this company.
    const std::optional<qint64> outgoing = currentBusiness_ ? currentBusiness_->id : std::nullopt;
    const qint64 id = store_.insertBusiness(stampOwnerPhone(business, ownerAccountPhone()));
    // The order matters: the outgoing images are put away, the active company changes, and only
    // then do the new company's images take the plain keys.
    keepCompanyImagesOf(outgoing);
    store_.setActiveBusinessId(id);
    showCompanyImagesOf(id);
    // The new company is the current one at once, for the caller that goes on with its id;
    // its books follow with the load.
    currentBusiness_ = store_.getBusinessById(id);
    businesses_ = store_.getAllBusinesses(ownerFilter(ownerAccountPhone()));
    loadAllData(true);
    scheduleAutoCloudSync();
    return id;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error adding business: "), error);
    throw;
  }
}

void AppProvider::updateBusiness(const Business& business) {
  refuseWhileReading();
  ++loadGeneration_;
  // Another listed company is edited in place; only the current one is shown at once.
  const bool current = !currentBusiness_ || currentBusiness_->id == business.id;
  const std::optional<Business> before = currentBusiness_;
  if (current) {
    // Shown before it is stored, so the edit appears without waiting for the write. If the write
    // throws, the copy in before is put back and the listeners are told again.
    currentBusiness_ = business;
    notifyListeners(StateChange::whole(StateChange::companies));
  }
  try {
    const QString account = ownerAccountPhone();
    store_.updateBusiness(stampOwnerPhone(business, account));
    // Read back from the store, because the stored record may differ from the one passed in, for
    // one by the owner phone stamped on it.
    if (current) currentBusiness_ = store_.getBusinessById(business.id.value_or(0));
    businesses_ = store_.getAllBusinesses(ownerFilter(account));
    scheduleAutoCloudSync();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error updating business: "), error);
    currentBusiness_ = before;
    notifyListeners(StateChange::whole(StateChange::companies));
    throw;
  }
  notifyListeners(StateChange::whole(StateChange::companies));
}

// Deletes on a worker if a reader for one is available, otherwise here before returning. In the
// second case success calls done with no failure, while an error is thrown to the caller and done
// is not called.
void AppProvider::deleteBusiness(qint64 id, std::function<void(const std::optional<QString>& failure)> done) {
  refuseWhileReading();
  std::unique_ptr<BooksStore> reader = workerReader();
  if (reader) {
    // A company's books are many rows: they are deleted on the worker through its own
    // connection, and the list of companies comes in with the books read after.
    writeThenReadBeside(std::move(reader), [id](BooksStore& store) { store.deleteBusiness(id); }, std::move(done));
    return;
  }
  try {
    store_.deleteBusiness(id);
    // Gone from the list at once; the books of whichever company is active follow with the load.
    businesses_.erase(std::remove_if(businesses_.begin(), businesses_.end(),
                                     [id](const Business& company) { return company.id == id; }),
                      businesses_.end());
    loadAllData(true);
    scheduleAutoCloudSync();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error deleting business: "), error);
    notifyListeners(StateChange::whole(StateChange::companies));
    throw;
  }
  notifyListeners(StateChange::whole(StateChange::companies));
  if (done) done(std::nullopt);
}

// Makes another company current in the same order as addBusiness: keep the outgoing images, change
// the active id, show the incoming images, then reload. The new company and the list are set
// before the load. An error is logged, the listeners are told, and it is thrown on.
void AppProvider::switchBusiness(qint64 id) {
  try {
    keepCompanyImagesOf(currentBusiness_ ? currentBusiness_->id : std::nullopt);
    store_.setActiveBusinessId(id);
    showCompanyImagesOf(id);
    currentBusiness_ = store_.getBusinessById(id);
    businesses_ = store_.getAllBusinesses(ownerFilter(ownerAccountPhone()));
    loadAllData(true);
    scheduleAutoCloudSync();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error switching business: "), error);
    notifyListeners(StateChange::whole(StateChange::companies));
    throw;
  }
  notifyListeners(StateChange::whole(StateChange::companies));
}
