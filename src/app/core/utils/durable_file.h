#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace zelk {

// Waits until what was written to the file at `path` is on the disk. False when it could not.
inline bool syncFileAt(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Waits until the names in `folder` are on the disk: a file created, renamed into it or
// removed from it. Without this a power cut soon after a rename can bring back the old file
// under the name, or no file at all, although the rename had answered.
inline bool syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

inline bool syncFolderOf(const QString& file) { return syncFolder(QFileInfo(file).absolutePath()); }

// The files the database engine keeps beside a database file while it writes to it.
inline const char* const kDatabaseSideSuffixes[] = {"-journal", "-wal", "-shm"};

// Removes a database file with every side file of the engine: left beside a new file of the
// same name, an old journal would be rolled into it at its first opening.
inline void removeDatabaseFile(const QString& path) {
  QFile::remove(path);
  for (const char* suffix : kDatabaseSideSuffixes) QFile::remove(path + QLatin1String(suffix));
}

}  // namespace zelk
