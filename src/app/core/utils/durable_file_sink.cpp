#include "core/utils/durable_file_sink.h"

#include "core/utils/disk_write_back.h"
#include "core/utils/durable_file.h"

#include <algorithm>
#include <stdexcept>

namespace zelk {

namespace {
// A large file goes to the disk a piece of this size at a time while it is written (see
// writeBackBetween), never all at the commit.
constexpr qint64 kWriteBackBytes = 8 * 1024 * 1024;
}  // namespace

DurableFileSink::DurableFileSink(const QString& path, bool ownerOnly)
    : TextSink(kBufferBytes), path_(path), file_(path) {
  if (!file_.open(QIODevice::WriteOnly)) fail();
  if (ownerOnly && !file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) fail();
}

void DurableFileSink::fail(const QString& why) {
  throw std::runtime_error(
      ("Cannot write " + path_ + ": " + (why.isEmpty() ? file_.errorString() : why)).toStdString());
}

void DurableFileSink::place(const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const qint64 piece = std::min<qint64>(kWriteBackBytes, static_cast<qint64>(size - done));
    if (file_.write(data + done, piece) != piece) fail();
    done += static_cast<std::size_t>(piece);
    written_ += piece;
    if (written_ - startedWriteBack_ >= kWriteBackBytes) {
      if (!file_.flush()) fail();
      writeBackBetween(file_.handle(), startedWriteBack_, written_);
      startedWriteBack_ = written_;
    }
  }
}

bool DurableFileSink::unplace(std::uint64_t size) {
  const qint64 keep = static_cast<qint64>(size);
  if (!file_.flush() || !file_.resize(keep) || !file_.seek(keep)) fail();
  written_ = keep;
  startedWriteBack_ = std::min(startedWriteBack_, keep);
  return true;
}

void DurableFileSink::commit() {
  flush();
  if (!file_.commit()) fail();
  // The file's bytes reached the disk in the commit; its name does only with its folder.
  if (!syncFolderOf(path_)) throw std::runtime_error(("Cannot write " + path_ + " to the disk").toStdString());
}

}  // namespace zelk
