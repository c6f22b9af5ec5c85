#pragma once

#include "services/csv_transfer_service.h"

#include <QByteArray>

class AppProvider;

namespace csv_transfer {

// Stores every good row in one transaction (all or nothing), then reloads the state once,
// whether the store took the rows or refused them (and the error is passed on).
ImportOutcome importParties(const QByteArray& bytes, AppProvider& provider);
ImportOutcome importItems(const QByteArray& bytes, AppProvider& provider);

}  // namespace csv_transfer
