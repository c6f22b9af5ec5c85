#pragma once

#include "core/database/sqlite.h"

#include <functional>

// What a commit that failed left on the disk. A commit to the write-ahead log whose sync
// failed may still have all its pages in the log, where the next opening of the books finds
// them although this run rolled it back: the books would come back as the failed commit left
// them. So the log is first emptied into the books, which drops what lies past the last
// commit this run knows of (or, when the disk will not let it, the failed commit's pages are
// overwritten); then the disk is read as the next opening reads it.
namespace commit_outcome {

enum class OnDisk {
  // The next opening finds the books as they were before the commit.
  notThere,
  // The next opening finds the commit's changes.
  there,
  // The disk could not be read to tell.
  unknown,
};

// `db` is the connection whose commit failed, out of its transaction by now; `took` reads,
// on a connection that sees the books as the next opening would, whether the commit is there.
OnDisk afterFailedCommit(sql::Connection& db, const std::function<bool(sql::Connection&)>& took);

}  // namespace commit_outcome
