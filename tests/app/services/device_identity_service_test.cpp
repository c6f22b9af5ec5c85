/*
 * Checks that a device's owner is kept in one file under the home folder and is read back only
 * when the stored device id matches this machine. The fixture builds the service on a test home
 * folder and a fixed machine id, and diverts Qt's messages into a shared list that the tests
 * search. SetUp empties that list before installing the handler, and TearDown puts the previous
 * handler back.
 */
#include "services/device_identity_service.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Qt takes the message handler as a plain function pointer, so its lambda cannot capture the
// fixture and writes to this static list instead.
QStringList& logLines() {
  static QStringList lines;
  return lines;
}

class DeviceIdentityTest : public ::testing::Test {
 protected:
  QByteArray machineId = "m-42";
  // The lambda reads machineId through this, so machineId is declared first and is ready before
  // the service can ask for it.
  FileDeviceIdentityService service{{homeDir(), [this] { return machineId; }}};
  QString path() const { return homeDir() + "/.zelkbooks/.zb_owner_identity"; }
  void write(const QByteArray& content) {
    QDir().mkpath(homeDir() + "/.zelkbooks");
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  void SetUp() override {
    logLines().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& l) { logLines() << l; });
  }
  void TearDown() override { qInstallMessageHandler(previous_); }

 private:
  QtMessageHandler previous_ = nullptr;
};

TEST_F(DeviceIdentityTest, TheDeviceIdNamesTheMachineOrFallsBack) {
  EXPECT_EQ(service.getDeviceId(), "linux_m-42");
  FileDeviceIdentityService unknown{{homeDir(), [] { return QByteArray(); }}};
  EXPECT_EQ(unknown.getDeviceId(), "device_fallback");
}

TEST_F(DeviceIdentityTest, OnlyATenDigitOwnerIsSavedAndTheFileIsPrivate) {
  struct Case {
    const char* phone;
    const char* saved;  // nullptr = no file
  };
  // Country code 91 and blanks are stripped before the digits are counted. A leading 0 is not:
  // 09876543210 counts as eleven digits and leaves no file.
  for (const Case& c : {Case{"+919876543210", "9876543210"}, Case{"09876543210", nullptr}, Case{"98765", nullptr},
                        Case{"98765 43210", "9876543210"}}) {
    QFile::remove(path());
    service.savePersistentOwnerIdentity(QString::fromLatin1(c.phone));
    const auto identity = service.getPersistentOwnerIdentity();
    if (!c.saved) {
      EXPECT_FALSE(QFile::exists(path())) << c.phone;
      EXPECT_FALSE(identity) << c.phone;
      continue;
    }
    ASSERT_TRUE(identity) << c.phone;
    EXPECT_EQ(identity->phone, c.saved);
    EXPECT_EQ(identity->deviceId, "linux_m-42");
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
  }
  // The log may carry only the masked form, the first four and last two digits: 9876****10.
  for (const QString& line : logLines()) EXPECT_FALSE(line.contains("9876543210")) << line.toStdString();
  EXPECT_TRUE(logLines().contains("DeviceIdentity: Saved persistent owner identity for 9876****10 on device linux_m-42"));

  service.clearPersistentOwnerIdentity();
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_FALSE(service.getPersistentOwnerIdentity());
}

TEST_F(DeviceIdentityTest, AFileOfAnotherDeviceOrNotAnObjectNamesNoOwner) {
  struct Case {
    const char* content;
    bool mismatchLine;
  };
  // A foreign device id, an empty one and a nine-digit phone all log the mismatch line; JSON that
  // is no object, or blank content, is refused without it.
  for (const Case& c : {Case{R"({"phone":"9876543210","deviceId":"linux_other"})", true},
                        Case{R"({"phone":"9876543210","deviceId":""})", true},
                        Case{R"({"phone":"987654321","deviceId":"linux_m-42"})", true},
                        Case{R"(["9876543210"])", false}, Case{"   ", false}}) {
    logLines().clear();
    write(c.content);
    EXPECT_FALSE(service.getPersistentOwnerIdentity()) << c.content;
    bool mismatch = false;
    for (const QString& l : logLines()) mismatch |= l.startsWith("DeviceIdentity: Hardware ID mismatch or fresh device! Saved: ");
    EXPECT_EQ(mismatch, c.mismatchLine) << c.content;
  }
  // The same shape with ten digits and this device's id is accepted, so the refusals above come
  // from the content.
  write(R"({"phone":"9876543210","deviceId":"linux_m-42"})");
  ASSERT_TRUE(service.getPersistentOwnerIdentity());
}

}  // namespace
}  // namespace zelk::test
