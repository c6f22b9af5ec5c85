#pragma once

#include "core/database/sqlite.h"

// The identity of every cash and bank row (the `uid` column), by which the money that moves
// without a document (transfers between accounts, cash deposited or withdrawn, cash added or
// reduced by hand) meets its copy on another PC. The rows a document wrote go and come with
// their document; they carry an identity too but nothing matches by it.
namespace money_identity {

// The two tables whose rows carry it.
inline constexpr const char* kTables[] = {"cash_transactions", "bank_transactions"};

// Adds the column, its index and the trigger that gives every inserted row without one a
// fresh identity. Cheap when everything is in place.
void ensureSchema(sql::Connection& db);
// Gives every row without an identity one made from what two PCs holding the same old row
// both hold of it (its company's name, table, kind, date, amount, party and text, and its
// place among rows alike in all of these), so that books copied from one file before
// identities were kept meet again instead of doubling their money. Answers how many it gave.
int backfill(sql::Connection& db);
// True when some row still has no identity.
bool anyWithout(sql::Connection& db);

}  // namespace money_identity
