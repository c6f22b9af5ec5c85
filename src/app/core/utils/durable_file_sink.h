#pragma once

#include "core/utils/text_sink.h"

#include <QSaveFile>
#include <QString>

namespace zelk {

// A file written all or nothing, its text taken as it is made: the bytes go beside the target
// while they come, a buffer at a time, and only commit puts them under the target's name, on the
// disk with the name. Left uncommitted (a failed write, a cancel, an exception on the way) it
// leaves no file of its own and an older file of that name as it was.
class DurableFileSink final : public TextSink {
 public:
  // The buffer that the text goes through on its way to the file.
  static constexpr std::size_t kBufferBytes = 1024 * 1024;

  // Throws when the file cannot be made; `ownerOnly` makes it readable by its owner alone.
  explicit DurableFileSink(const QString& path, bool ownerOnly = false);
  // Puts the file in the target's place, its bytes and its name on the disk. Throws when it
  // cannot; the target then stays as it was.
  void commit();

 private:
  void place(const char* data, std::size_t size) override;
  bool unplace(std::uint64_t size) override;
  [[noreturn]] void fail(const QString& why = {});

  QString path_;
  QSaveFile file_;
  qint64 written_ = 0;
  qint64 startedWriteBack_ = 0;
};

}  // namespace zelk
