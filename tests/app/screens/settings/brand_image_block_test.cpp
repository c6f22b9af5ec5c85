/*
 * Checks the brand image block through its buttons and the settings it writes. A test opens a
 * block on the shared state, queues a picture for the fake picker, clicks, and then compares the
 * recorded writes and the number of backup pushes with marks taken just before the action. Picking
 * or removing a picture is expected to write a plain key, a company key and a print switch,
 * followed by a single push.
 */
#include "screens/shared/brand_image_block.h"
#include "branding_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace zelk::test {
namespace {

class BrandImageBlockTest : public BrandingScreenTest {
 protected:
  // Points at the block opened last, which the helpers below read, so open() has to come first.
  // The window owns it once it is added to the layout.
  BrandImageBlock* block = nullptr;

  // host() prepares the window whose layout takes the block, so it runs first; settle() then lets
  // the layout take effect before sizes or visibility are read.
  BrandImageBlock& open(BrandImageBlock::Kind kind, int width = 700) {
    host(width, 200);
    block = new BrandImageBlock(*state, kind, BrandImageBlock::Storage::immediate, picker());
    window->layout()->addWidget(block);
    settle();
    return *block;
  }
  QString status() const { return block->findChild<QLabel*>(QStringLiteral("brandStatus"))->text(); }
  QPushButton* uploadButton() const { return block->findChild<QPushButton*>(QStringLiteral("brandUpload")); }
  QToolButton* removeButton() const { return block->findChild<QToolButton*>(QStringLiteral("brandRemove")); }
  QCheckBox* printBox() const { return block->findChild<QCheckBox*>(QStringLiteral("brandPrint")); }
  // The key depends on the current company as well as the image, so it is worked out at each call.
  QString own(BrandImage image) const { return CompanyBranding::companyKey(image, currentId()); }
};

TEST_F(BrandImageBlockTest, PickingWritesThePlainKeyTheCompanyKeyAndTheSwitchThenPushesOnce) {
  struct Case {
    BrandImageBlock::Kind kind;
    BrandImage image;
    const char* printKey;
    const char* changeLabel;
    const char* activeStatus;
  };
  for (const Case& c : {Case{BrandImageBlock::Kind::printLogo, BrandImage::logo, "print_company_logo", "Change Logo",
                             "Custom logo active"},
                        Case{BrandImageBlock::Kind::printSignature, BrandImage::signature, "print_signature",
                             "Change Signature", "Custom digital signature active"}}) {
    open(c.kind);
    state->updateSetting(c.printKey, "false");  // a pick switches printing on again
    EXPECT_FALSE(removeButton()->isVisible());
    // Both marks are taken after the switch was set to false above, so that write is not counted
    // with those of the pick.
    const size_t from = store->writes.size();
    const int pushes = sync.backupCalls;
    willPick(pngBytes(3000, 1500, Qt::darkGreen));
    uploadButton()->click();
    settle();

    const QString plain = CompanyBranding::plainKey(c.image);
    ASSERT_EQ(store->writes.size(), from + 3);
    EXPECT_EQ(store->writes[from].key, plain);
    EXPECT_EQ(store->writes[from + 1].key, own(c.image));
    EXPECT_EQ(store->writes[from + 2].key, QString::fromLatin1(c.printKey));
    EXPECT_EQ(store->writes[from + 2].value, QStringLiteral("true"));
    // Each write records how many pushes came before it. An unchanged number on all three shows
    // that the push came after the last write, not between them.
    for (size_t i = from; i < from + 3; ++i) EXPECT_EQ(store->writes[i].pushesBefore, pushes) << i;
    EXPECT_EQ(sync.backupCalls, pushes + 1);
    // The stored text is base64 of an image file. The picked 3000 by 1500 picture keeps its
    // proportions: 1500 * 1024 / 3000 = 512.
    const QImage kept = QImage::fromData(QByteArray::fromBase64(stored(plain).toLatin1()));
    EXPECT_EQ(kept.size(), QSize(1024, 512));  // scaled to 1024 on the long side
    EXPECT_EQ(stored(own(c.image)), stored(plain));

    EXPECT_EQ(uploadButton()->text(), QString::fromLatin1(c.changeLabel));
    EXPECT_EQ(status(), QString::fromLatin1(c.activeStatus));
    EXPECT_TRUE(removeButton()->isVisible());
    EXPECT_TRUE(printBox()->isChecked());
    EXPECT_TRUE(block->findChild<QLabel*>(QStringLiteral("brandPreview"))->property("showsImage").toBool());
  }
}

TEST_F(BrandImageBlockTest, RemovingEmptiesBothKeysAndSwitchesPrintingOff) {
  open(BrandImageBlock::Kind::printLogo);
  willPick(pngBytes(40, 40, Qt::red));
  uploadButton()->click();
  // Taken after the upload, so only the writes of the removal are compared.
  const size_t from = store->writes.size();
  const int pushes = sync.backupCalls;
  removeButton()->click();
  settle();
  // Entries read as key=value in the order written; nothing after the equals sign means the key
  // was written with an empty value, not skipped.
  EXPECT_EQ(store->keysSince(from),
            QStringList({"company_logo_base64=", own(BrandImage::logo) + "=", "print_company_logo=false"}));
  EXPECT_EQ(sync.backupCalls, pushes + 1);
  EXPECT_EQ(status(), QStringLiteral("Click upload to set custom logo"));
  EXPECT_EQ(uploadButton()->text(), QStringLiteral("Upload Logo"));
  EXPECT_FALSE(removeButton()->isVisible());
  EXPECT_EQ(messageIn(block), QStringLiteral("Company logo removed"));
}

TEST_F(BrandImageBlockTest, UntickingChangesOnlyTheSwitchAndPushesNothing) {
  // Stored before the block opens, so it starts with a picture while the print switch has never
  // been written.
  state->updateSetting("signature_image_base64", base64Png(60, 30, Qt::blue));
  open(BrandImageBlock::Kind::printSignature);
  ASSERT_TRUE(printBox()->isChecked());  // absent reads as on
  const size_t from = store->writes.size();
  const int pushes = sync.backupCalls;
  printBox()->click();
  settle();
  EXPECT_EQ(store->keysSince(from), QStringList({"print_signature=false"}));
  // Unlike picking and removing, the switch alone is saved without a push.
  EXPECT_EQ(sync.backupCalls, pushes);
  EXPECT_FALSE(printBox()->isChecked());
  EXPECT_TRUE(removeButton()->isVisible());  // the picture stays
  EXPECT_EQ(status(), QStringLiteral("Custom digital signature active"));
}

TEST_F(BrandImageBlockTest, ATextFileIsRefusedAndBlankTextReadsAsNoLogo) {
  // Three spaces are not an empty string, yet the block must treat them as no picture.
  state->updateSetting("company_logo_base64", "   ");
  open(BrandImageBlock::Kind::printLogo);
  EXPECT_EQ(status(), QStringLiteral("Click upload to set custom logo"));
  EXPECT_EQ(uploadButton()->text(), QStringLiteral("Upload Logo"));
  EXPECT_FALSE(removeButton()->isVisible());

  const size_t from = store->writes.size();
  const int pushes = sync.backupCalls;
  // The picker hands over the file regardless of its type, so the refusal has to come from the
  // block reading its contents.
  willPick(QByteArray("plain words, not a picture"), QStringLiteral("notes.txt"));
  uploadButton()->click();
  settle();
  EXPECT_TRUE(messageIn(block).startsWith(QStringLiteral("Could not upload logo: "))) << messageIn(block).toStdString();
  EXPECT_TRUE(store->keysSince(from).isEmpty());
  EXPECT_EQ(sync.backupCalls, pushes);
  // The earlier value is left exactly as it was, spaces included.
  EXPECT_EQ(stored("company_logo_base64"), QStringLiteral("   "));
}

TEST_F(BrandImageBlockTest, TwoBlocksOfOneImageAgreeAndNarrowBlocksPutTheButtonsBelow) {
  // 300 wide instead of the default 700, which is what makes the block choose its narrow layout.
  open(BrandImageBlock::Kind::printLogo, 300);
  auto* other = new BrandImageBlock(*state, BrandImageBlock::Kind::profileLogo, BrandImageBlock::Storage::immediate,
                                    picker());
  window->layout()->addWidget(other);
  settle();
  EXPECT_TRUE(block->isNarrow());
  // Both positions are mapped to the block so they can be compared. A button beside the preview
  // would have a similar top edge; more than 20 pixels lower means it sits underneath.
  EXPECT_GT(uploadButton()->mapTo(block, QPoint()).y(),
            block->findChild<QLabel*>(QStringLiteral("brandPreview"))->mapTo(block, QPoint()).y() + 20);
  willPick(pngBytes(50, 50, Qt::magenta));
  // The upload goes through the second block only, so the first can show the logo only by
  // following the state they share.
  other->upload();
  settle();
  EXPECT_TRUE(block->hasImage());
  EXPECT_EQ(status(), QStringLiteral("Custom logo active"));
  screenshot(window.get(), QStringLiteral("brand_blocks_narrow"));
}

}  // namespace
}  // namespace zelk::test
