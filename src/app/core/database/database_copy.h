#pragma once

#include <QString>

namespace sql {
class Connection;
}

// Copies the whole database behind `from`, as one moment of it (write-ahead pages included),
// into an owner-only file at `path`, which replaces a file of that name only once the copy is
// whole. Throws when the copy cannot be made. Any thread may call it with a connection of its own.
void copyDatabaseInto(sql::Connection& from, const QString& path);
