#include "providers/csv_import.h"

#include "providers/app_provider.h"

namespace csv_transfer {

namespace {

template <typename Record, typename Store>
ImportOutcome storeAndFollow(const ParsedImport<Record>& parsed, AppProvider& provider, Store store, bool items) {
  ImportOutcome outcome;
  provider.followStoredRecords([&] {
    outcome = store(parsed);
    AppProvider::StoredRecords stored;
    (items ? stored.items : stored.parties) = outcome.ids;
    return stored;
  });
  return outcome;
}

}  // namespace

ImportOutcome importParties(const QByteArray& bytes, AppProvider& provider) {
  return storeAndFollow(parseParties(bytes), provider, storeParties, false);
}

ImportOutcome importItems(const QByteArray& bytes, AppProvider& provider) {
  return storeAndFollow(parseItems(bytes), provider, storeItems, true);
}

}  // namespace csv_transfer
