#pragma once

#include <QtGlobal>

#ifdef __linux__
#include <fcntl.h>
#endif

namespace zelk {

// Keeps a large file from piling up in memory for one final flush. Starts the disk write of the
// bytes from `from` to `to` of the file behind `fd` and waits for the bytes before `from`, which
// the previous call started; so while a file is written this way, a commit of the books on
// another thread never waits behind hundreds of megabytes at once. Does nothing where the system
// offers no such call, or for a negative `fd`.
inline void writeBackBetween(int fd, qint64 from, qint64 to) {
#ifdef __linux__
  if (fd < 0 || to <= from) return;
  ::sync_file_range(fd, from, to - from, SYNC_FILE_RANGE_WRITE);
  if (from > 0)
    ::sync_file_range(fd, 0, from, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
#else
  (void)fd;
  (void)from;
  (void)to;
#endif
}

}  // namespace zelk
