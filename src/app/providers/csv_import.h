#pragma once

#include "services/csv_transfer_service.h"

#include <QByteArray>

class AppProvider;

namespace csv_transfer {

// Stores every good row in one transaction (all or nothing); the state then follows the records
// stored, with one change notice. A refused store stores nothing, leaves the state as it is and
// passes the error on.
ImportOutcome importParties(const QByteArray& bytes, AppProvider& provider);
ImportOutcome importItems(const QByteArray& bytes, AppProvider& provider);

}  // namespace csv_transfer
