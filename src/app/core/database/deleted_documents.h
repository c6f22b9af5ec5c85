#pragma once

#include "core/database/sqlite.h"

#include <map>
#include <string>

// What the books remember of a deleted document (`deleted_documents`): its identity and the
// change stamp of the copy that was deleted. Another PC's copy of it goes at the next merge
// when it is no later than that copy, and a copy of it that comes back unchanged is not taken
// again; a copy changed after that (an edit the deleting PC never saw) outlives the deletion.
namespace deleted_documents {

inline constexpr const char* kTable = "deleted_documents";

struct Deletion {
  // The change stamp of the copy deleted (empty for a document stored before stamps were kept).
  std::string stamp;
  std::string deletedAt;
};

// Adds the table and its index when they are missing. Cheap when they are there.
void ensureSchema(sql::Connection& db);

// Remembers the document, which is about to be deleted. Runs in the caller's transaction.
void note(sql::Connection& db, long long invoiceId);

// The company's deletions by identity.
std::map<std::string, Deletion> of(sql::Connection& db, long long company);
// Remembers another PC's deletion, keeping the later stamp of two for one document.
void keep(sql::Connection& db, long long company, const std::string& uid, const Deletion& deletion);
// The document lives again: a later copy of it was taken.
void forget(sql::Connection& db, long long company, const std::string& uid);

// True when a deletion of the copy with `deletedStamp` covers a copy with `copyStamp`: that
// copy holds nothing the deleting PC did not have.
inline bool covers(const std::string& deletedStamp, const std::string& copyStamp) { return copyStamp <= deletedStamp; }

}  // namespace deleted_documents
