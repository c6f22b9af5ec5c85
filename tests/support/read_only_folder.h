#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk::test {

// A folder made read-only for as long as the object lives, the way the running user meets it:
// by its mode, and for root (whom modes do not stop) by the immutable flag as well.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& path) : path_(QFile::encodeName(path)) {
    chmod(path_.constData(), 0555);
    if (geteuid() == 0) setImmutable(true);
  }
  ~ReadOnlyFolder() {
    if (geteuid() == 0) setImmutable(false);
    chmod(path_.constData(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // False on a file system that cannot make it so; the test then has nothing to show.
  bool holds() const { return access(path_.constData(), W_OK) != 0; }

 private:
  void setImmutable(bool on) {
    const int fd = open(path_.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
  }
  QByteArray path_;
};

}  // namespace zelk::test
