/*
 * Tests picking, removing and switching the printing of a company's logo and signature, working on
 * the branding helper without a settings form. Each test sets nextPick, calls the helper on a
 * plain window and then compares the stored keys, the message shown and the number of cloud
 * pushes. A completed change of picture must write both of its keys and the print switch and start
 * one push; a cancelled, refused or failed one must leave the stored values alone and push
 * nothing.
 */
#include "screens/shared/company_branding.h"
#include "../../providers/database_state_fixture.h"
#include "support/png_bytes.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

namespace zelk::test {
namespace {

QByteArray png(int width, int height) { return pngBytes(width, height, Qt::darkBlue); }

class CompanyBrandingTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  // Left empty, this acts as a file dialog that was cancelled.
  std::optional<PickedFile> nextPick;
  QWidget window;
  qint64 company = 0;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData();
    // value() throws if the loaded company has no id, which stops the setup before a key could be
    // built from a wrong one.
    company = state->currentBusiness()->id.value();
    window.resize(800, 600);
    window.show();
  }
  CompanyBranding branding() {
    // The picker reads nextPick at the moment of the pick, so one helper can serve several picks
    // with different files.
    return CompanyBranding(*state, [this] { return nextPick; });
  }
  QString stored(const QString& key) { return helper.getSetting(key).value_or(QStringLiteral("<absent>")); }
  QString message() {
    QString text;
    for (auto* bar : window.findChildren<QLabel*>(QStringLiteral("messageBar"))) text = bar->text();
    return text;
  }
  // The key of the picture for the loaded company, as against the plain key without an id.
  QString own(BrandImage image) { return CompanyBranding::companyKey(image, company); }
};

TEST_F(CompanyBrandingTest, APickedPictureIsKeptUnderBothKeysAndPushedOnce) {
  struct Case {
    BrandImage image;
    const char* printKey;
    const char* saved;
  };
  for (const Case& c : {Case{BrandImage::logo, "print_company_logo", "✓ Company logo saved & synced to cloud!"},
                        Case{BrandImage::signature, "print_signature", "✓ Digital signature saved & synced to cloud!"}}) {
    const int pushes = sync.backupCalls;
    // Switched off first, so that "true" afterwards can only come from the pick.
    state->updateSetting(c.printKey, "false");
    // Twice as wide as high and well over the limit: the longer side has to come down from 3000 to
    // 1024.
    nextPick = PickedFile{QStringLiteral("big.png"), png(3000, 1500), QStringLiteral("/tmp/big.png")};
    auto b = branding();
    ASSERT_TRUE(b.pickAndSave(&window, c.image));
    const QString text = stored(CompanyBranding::plainKey(c.image));
    EXPECT_EQ(stored(own(c.image)), text);
    EXPECT_EQ(stored(c.printKey), QStringLiteral("true"));  // a pick switches printing on again
    const QImage kept = QImage::fromData(QByteArray::fromBase64(text.toLatin1()));
    EXPECT_EQ(std::max(kept.width(), kept.height()), 1024);
    // Two picture keys and the print switch are written, yet only one push may start.
    EXPECT_EQ(sync.backupCalls, pushes + 1);
    EXPECT_EQ(message(), QString::fromUtf8(c.saved));
    EXPECT_TRUE(b.isSet(c.image));
  }
}

TEST_F(CompanyBrandingTest, RemovingEmptiesBothKeysAndSwitchesPrintingOff) {
  nextPick = PickedFile{QStringLiteral("a.png"), png(40, 40), QString()};
  auto b = branding();
  ASSERT_TRUE(b.pickAndSave(&window, BrandImage::logo));
  // Read after the pick, whose own push would otherwise be counted with that of the removal.
  const int pushes = sync.backupCalls;
  ASSERT_TRUE(b.remove(&window, BrandImage::logo));
  // Removing stores empty text and does not delete the key; a deleted key would read as
  // "<absent>".
  EXPECT_EQ(stored("company_logo_base64"), QString());
  EXPECT_EQ(stored(own(BrandImage::logo)), QString());
  EXPECT_EQ(stored("print_company_logo"), QStringLiteral("false"));
  EXPECT_EQ(sync.backupCalls, pushes + 1);
  EXPECT_EQ(message(), QStringLiteral("Company logo removed"));
  EXPECT_FALSE(b.isSet(BrandImage::logo));
}

TEST_F(CompanyBrandingTest, RefusedFilesAndCancelsChangeNothing) {
  // Not a real picture, just a marker that shows whether the stored text was touched.
  state->updateSetting("company_logo_base64", "KEPT");
  const int pushes = sync.backupCalls;
  auto b = branding();
  nextPick = std::nullopt;
  EXPECT_FALSE(b.pickAndSave(&window, BrandImage::logo));
  // A cancelled pick is no error and stays silent, while the unreadable file below must give a
  // reason.
  EXPECT_EQ(message(), QString());
  nextPick = PickedFile{QStringLiteral("notes.txt"), QByteArray("just some words"), QString()};
  EXPECT_FALSE(b.pickAndSave(&window, BrandImage::logo));
  EXPECT_TRUE(message().startsWith(QStringLiteral("Could not upload logo: "))) << message().toStdString();
  // The same file is offered again for the other picture, to check that the message names the
  // signature and not the logo.
  EXPECT_FALSE(b.pickAndSave(&window, BrandImage::signature));
  EXPECT_TRUE(message().startsWith(QStringLiteral("Could not upload signature: ")));
  EXPECT_EQ(stored("company_logo_base64"), QStringLiteral("KEPT"));
  EXPECT_EQ(stored(own(BrandImage::logo)), QStringLiteral("<absent>"));
  EXPECT_EQ(sync.backupCalls, pushes);
}

TEST_F(CompanyBrandingTest, ThePrintSwitchAloneKeepsThePictureAndPushesNothing) {
  // Written by the plain key only, without a print switch, so the first reading below meets a
  // missing key.
  state->updateSetting("signature_image_base64", "SIGN");
  const int pushes = sync.backupCalls;
  auto b = branding();
  EXPECT_TRUE(b.printFlag(BrandImage::signature));  // absent reads as on
  ASSERT_TRUE(b.setPrintFlag(BrandImage::signature, false));
  EXPECT_FALSE(b.printFlag(BrandImage::signature));
  EXPECT_EQ(stored("signature_image_base64"), QStringLiteral("SIGN"));
  EXPECT_EQ(sync.backupCalls, pushes);

  state->updateSetting("company_logo_base64", "   ");
  // Text made only of spaces counts as no picture.
  EXPECT_FALSE(b.isSet(BrandImage::logo));
}

TEST_F(CompanyBrandingTest, ARefusedWriteStopsTheRestAndPushesNothing) {
  nextPick = PickedFile{QStringLiteral("a.png"), png(20, 20), QString()};
  const int pushes = sync.backupCalls;
  // SQLite now refuses writes on this connection but still answers reads, so the helper can load
  // what it needs and fails at its first write.
  db().exec("PRAGMA query_only = 1");
  auto b = branding();
  EXPECT_FALSE(b.pickAndSave(&window, BrandImage::logo));
  // Lifted before the checks, so that nothing after the failed pick, teardown included, meets a
  // read-only database.
  db().exec("PRAGMA query_only = 0");
  EXPECT_EQ(sync.backupCalls, pushes);
  EXPECT_EQ(stored(own(BrandImage::logo)), QStringLiteral("<absent>"));
  EXPECT_TRUE(message().startsWith(QStringLiteral("Could not upload logo: ")));
}

// The picture under both keys and the print switch are one save: the disk refusing its
// second write leaves none of it, in the books and in what the window reads.
TEST_F(CompanyBrandingTest, ASaveWhoseSecondWriteFailsLeavesNoneOfIt) {
  state->updateSetting("company_logo_base64", "KEPT");
  state->updateSetting("print_company_logo", "false");
  nextPick = PickedFile{QStringLiteral("a.png"), png(20, 20), QString()};
  const int pushes = sync.backupCalls;
  // The trigger lives only in this connection and rejects the insert of one key, the company's own
  // picture key. Writes to other keys go through, so a save without a transaction would leave the
  // new picture under the plain key.
  db().exec("CREATE TEMP TRIGGER second_write_fails BEFORE INSERT ON app_settings WHEN NEW.key = '" +
            own(BrandImage::logo).toStdString() + "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  auto b = branding();
  EXPECT_FALSE(b.pickAndSave(&window, BrandImage::logo));
  db().exec("DROP TRIGGER temp.second_write_fails");
  EXPECT_EQ(stored("company_logo_base64"), QStringLiteral("KEPT"));
  EXPECT_EQ(stored(own(BrandImage::logo)), QStringLiteral("<absent>"));
  EXPECT_EQ(stored("print_company_logo"), QStringLiteral("false"));
  // The state is asked as well as the database, because values it changed in memory have to return
  // to the old ones too.
  EXPECT_EQ(state->getSetting("company_logo_base64"), QStringLiteral("KEPT"));
  EXPECT_EQ(state->getSetting("print_company_logo"), QStringLiteral("false"));
  EXPECT_EQ(sync.backupCalls, pushes);
}

}  // namespace
}  // namespace zelk::test
