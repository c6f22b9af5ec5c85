#pragma once

#include <QSet>
#include <QtGlobal>

// What one emission of AppProvider::changed() changed: the areas of the state, and for the
// lists of records the ids of the records added, edited or removed (an id that is no longer
// in its list was removed). A change that is not described more closely (a full load, a
// company switch, a restore) names every area and no ids: listeners rebuild from the lists.
struct StateChange {
  enum Area : unsigned {
    documents = 1u << 0,      // invoices() and every per-kind view
    parties = 1u << 1,        // parties(), customers(), suppliers()
    items = 1u << 2,          // items(), lowStockItems(), the inventory analysis
    categories = 1u << 3,
    godowns = 1u << 4,        // godowns(), stockTransfers()
    bank = 1u << 5,           // bankAccounts(), selectedBankAccount(), bankTransactions()
    cash = 1u << 6,           // cashBalance(), cashTransactions()
    cheques = 1u << 7,
    loans = 1u << 8,
    allocations = 1u << 9,    // paymentAllocations()
    metrics = 1u << 10,       // dashboardMetrics()
    notices = 1u << 11,       // zelkNotifications() and the broadcast
    settings = 1u << 12,      // settings(), language, print theme, loyalty rates
    companies = 1u << 13,     // currentBusiness(), businesses()
    session = 1u << 14,       // loading, team user, passcode, sign-in
  };
  static constexpr unsigned kEverything = ~0u;

  // The areas that changed, and of those the ones whose lists were replaced whole (read again
  // or rebuilt): only for the other changed areas do the id sets below name every changed
  // record.
  unsigned areas = kEverything;
  unsigned wholeAreas = kEverything;
  QSet<qint64> documentIds;
  QSet<qint64> partyIds;
  QSet<qint64> itemIds;
  QSet<qint64> bankAccountIds;
  // Ids of cash rows (the `id` of cashTransactions()) and passbook rows (bankTransactions()).
  QSet<qint64> cashRowIds;
  QSet<qint64> passbookRowIds;

  bool everything() const { return wholeAreas == kEverything; }
  bool touches(unsigned area) const { return (areas & area) != 0; }
  // The listener rebuilds this area from its lists instead of updating the named rows.
  bool rebuilds(unsigned area) const { return (wholeAreas & area) != 0; }

  // A change of these areas, each replaced whole.
  static StateChange whole(unsigned areas) {
    StateChange change;
    change.areas = change.wholeAreas = areas;
    return change;
  }
  // A change described record by record; `whole` names the changed areas without ids.
  static StateChange records(unsigned areas, unsigned whole = 0) {
    StateChange change;
    change.areas = areas | whole;
    change.wholeAreas = whole;
    return change;
  }
};
