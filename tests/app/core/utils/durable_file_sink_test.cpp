#include "core/utils/durable_file_sink.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <stdexcept>
#include <string>

#include <sys/resource.h>

namespace zelk::test {
namespace {

// Files larger than this fail their writes while it lives, as a full disk fails them part-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit before_{};
  void (*previous_)(int) = nullptr;
};

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Several buffers' worth, so the text has reached the disk before the write ends.
const std::string kLine(1000, 'x');
constexpr int kLines = 3000;

TEST(DurableFileSinkTest, AFileThatFailsOrIsLeftPartWayLeavesTheOlderFileAndNoOtherFile) {
  const QString path = homeDir() + "/backup.bkp";
  struct Case {
    const char* name;
    bool cancelled;    // the writer stops part-way, as a cancel does
    rlim_t sizeLimit;  // 0: none; else the disk refuses bytes beyond it
  };
  const Case cases[] = {{"cancelled part-way", true, 0}, {"write error part-way", false, 1024 * 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QFile older(path);
      ASSERT_TRUE(older.open(QIODevice::WriteOnly));
      older.write("older backup");
    }
    try {
      FileSizeLimit limit(c.sizeLimit ? c.sizeLimit : RLIM_INFINITY);
      DurableFileSink sink(path);
      for (int i = 0; i < kLines; ++i) {
        if (c.cancelled && i == kLines / 2) throw std::runtime_error("cancelled");
        sink.write(kLine);
      }
      sink.commit();
      ADD_FAILURE() << "the file was committed";
    } catch (const std::runtime_error& error) {
      if (!c.cancelled) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Cannot write " + path.toStdString())) << error.what();
      }
    }
    EXPECT_EQ(contentOf(path), "older backup");
    EXPECT_EQ(QDir(homeDir()).entryList(QDir::Files), QStringList{"backup.bkp"}) << "no half file beside it";
  }
}

TEST(DurableFileSinkTest, TheWholeTextReplacesTheFileAndACutBackReachesWhatTheDiskHolds) {
  const QString path = homeDir() + "/backup.bkp";
  QFile(path).open(QIODevice::WriteOnly);
  std::string expected;
  {
    DurableFileSink sink(path, true);
    for (int i = 0; i < kLines; ++i) sink.write(kLine);
    sink.write("head");
    const std::uint64_t kept = sink.size();
    // Far more than the buffer: most of it is already in the file.
    for (int i = 0; i < kLines; ++i) sink.write(kLine);
    ASSERT_TRUE(sink.cutBackTo(kept));
    sink.write("tail");
    sink.commit();
  }
  for (int i = 0; i < kLines; ++i) expected += kLine;
  expected += "headtail";
  EXPECT_EQ(contentOf(path).toStdString(), expected);
  EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions{});
}

}  // namespace
}  // namespace zelk::test
