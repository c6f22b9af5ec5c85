#include "providers/csv_import.h"

#include "providers/app_provider.h"

namespace csv_transfer {

namespace {

template <typename Record, typename Store>
ImportOutcome storeAndReload(const ParsedImport<Record>& parsed, AppProvider& provider, Store store) {
  ImportOutcome outcome;
  try {
    outcome = store(parsed);
  } catch (...) {
    provider.loadAllData(true);
    throw;
  }
  provider.loadAllData(true);
  provider.scheduleAutoCloudSync();
  return outcome;
}

}  // namespace

ImportOutcome importParties(const QByteArray& bytes, AppProvider& provider) {
  return storeAndReload(parseParties(bytes), provider, storeParties);
}

ImportOutcome importItems(const QByteArray& bytes, AppProvider& provider) {
  return storeAndReload(parseItems(bytes), provider, storeItems);
}

}  // namespace csv_transfer
