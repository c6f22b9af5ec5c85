#pragma once

#include "core/database/sqlite.h"

#include <string>

// The identity every document carries from its first store on (the `uid` column), by which
// two PCs' copies of the books are merged. The books give it themselves: a trigger makes one
// for every inserted row that comes without one, and another stamps `updatedAt` on every
// change that does not set it, so no write path can forget either.
namespace document_identity {

// A new identity: 32 hex digits from SQLite's random source.
inline constexpr const char* kFreshSql = "lower(hex(randomblob(16)))";
// The time of a change as the stamp keeps it (UTC, milliseconds).
inline constexpr const char* kNowSql = "strftime('%Y-%m-%dT%H:%M:%f', 'now')";

// The identity of a document that was stored before identities were kept, made from what two
// PCs that synced it both hold of it: its company's name, kind, number, date, party and total,
// and its place among documents alike in all of these (0 for the first). Two PCs upgrading
// the same books thus give the same document the same identity.
std::string carried(const std::string& company, const std::string& type, const std::string& number,
                    const std::string& date, const std::string& party, double total, int ordinal);

// A part of such a key as both PCs hold it: trimmed and lower-cased.
std::string folded(const std::string& text);
// The identity made from such a key.
std::string fromKey(const std::string& key);

// Adds the columns and triggers to the documents table when they are missing. Cheap when
// everything is in place.
void ensureSchema(sql::Connection& db);
// Gives every document without an identity its carried one; answers how many it gave.
int backfill(sql::Connection& db);
// True when some document still has no identity.
bool anyWithout(sql::Connection& db);

}  // namespace document_identity
