/*
 * Plays a scripted speech result into the voice billing dialog of the purchase screen and checks
 * which rows reach the bill. The speech stub runs on the fixture's manual timers, so nothing is
 * heard until a test advances them. The tests follow one path: the microphone button opens the
 * dialog, partial texts are parsed, the final text starts the countdown, and the countdown or a
 * confirmation by hand adds the rows.
 */
#include "purchase_fixture.h"

#include "screens/billing_shared/voice_billing_dialog.h"
#include "services/voice_recognition_service.h"

#include <QCheckBox>
#include <QToolButton>

namespace zelk::test {
namespace {

class PurchaseVoiceBillingTest : public PurchaseScreenTest {
 protected:
  void SetUp() override {
    PurchaseScreenTest::SetUp();
    // The recognition service is a single shared instance, so it is reset before and after each
    // test to keep one test's listening state out of the next.
    VoiceRecognitionService::instance().reset();
    addItem(QStringLiteral("BNC Connector"), 0, 18);  // sold at 20, bought at 0
    addItem(QStringLiteral("CCTV Power Supply 12V"), 400, 18);
    addItem(QStringLiteral("HDMI Cable 1.5m"), 150, 18);
    platform->speech->timers = &timers;
    // Three results 300 ms apart, each repeating the text so far; only the last is final, at 900
    // ms in total.
    platform->speech->script = {{300, QStringLiteral("2 bnc"), false},
                                {300, QStringLiteral("2 bnc connector aur 1"), false},
                                {300, QStringLiteral("2 bnc connector aur 1 hdmi cable"), true}};
  }
  void TearDown() override {
    VoiceRecognitionService::instance().reset();
    PurchaseScreenTest::TearDown();
  }
  VoiceBillingDialog* openVoice() {
    auto* mic = find<QToolButton>("purchase:cardsVoice");
    EXPECT_TRUE(mic && mic->isVisible());
    if (!mic) return nullptr;
    mic->click();
    QApplication::processEvents();
    QApplication::processEvents();
    return screen->findChild<VoiceBillingDialog*>();
  }
  // Returns pointers to the editor's rows, not copies, so collect them anew after the rows change.
  // Rows without a name are left out.
  std::vector<const billing::BillRowData*> namedRows() {
    std::vector<const billing::BillRowData*> out;
    for (const auto& row : screen->editor().rows())
      if (row.isNamed()) out.push_back(&row);
    return out;
  }
};

TEST_F(PurchaseVoiceBillingTest, SpokenLinesBecomeRowsAtTheirPurchasePrices) {
  open(700);
  ASSERT_TRUE(screen->isNarrow());
  QPointer<VoiceBillingDialog> dialog = openVoice();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isListening());
  ASSERT_EQ(platform->speech->options.size(), 1u);
  const SpeechListenOptions& o = platform->speech->options[0];
  EXPECT_TRUE(o.partialResults);
  EXPECT_TRUE(o.onDeviceOnly);
  EXPECT_EQ(o.pauseForMs, 2000);
  EXPECT_EQ(o.listenForMs, 15000);

  timers.advance(300);
  EXPECT_EQ(dialog->parsedItems().size(), 1u);
  timers.advance(300);
  EXPECT_EQ(dialog->parsedItems().size(), 1u);  // the lone "1" names nothing
  timers.advance(300);
  ASSERT_EQ(dialog->parsedItems().size(), 2u);
  EXPECT_FALSE(dialog->isListening());
  EXPECT_TRUE(dialog->autoAddPending());
  const QString shot = outputDir() + "/purchase_voice_dialog.png";
  dialog->grab().save(shot);
  timers.advance(VoiceBillingDialog::kAutoAddDelayMs - 1);
  ASSERT_TRUE(dialog);
  timers.advance(1);
  QApplication::processEvents();
  // Deferred deletes are sent by hand, because processEvents alone does not deliver them when no
  // event loop is running.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog);

  const auto rows = namedRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->name, "BNC Connector");
  // The purchase price is 0, so the rate falls back to the sale price of 20.
  EXPECT_EQ(rows[0]->rate, "20.00");
  EXPECT_EQ(rows[0]->qty, "2");
  EXPECT_EQ(rows[1]->name, "HDMI Cable 1.5m");
  EXPECT_EQ(rows[1]->rate, "150.00");
  EXPECT_EQ(rows[1]->qty, "1");
  for (const auto* row : rows) {
    EXPECT_TRUE(row->discountAmount.isEmpty());
    EXPECT_DOUBLE_EQ(row->discount, 0);
  }
  EXPECT_EQ(message(), "✓ 2 items added to purchase via Voice!");
}

TEST_F(PurchaseVoiceBillingTest, UntickingAutoAddInTimeKeepsTheDialogOpen) {
  open(700);
  QPointer<VoiceBillingDialog> dialog = openVoice();
  ASSERT_TRUE(dialog);
  timers.advance(900);
  ASSERT_TRUE(dialog->autoAddPending());
  dialog->findChild<QCheckBox*>("voice:autoAdd")->setChecked(false);
  EXPECT_FALSE(dialog->autoAddPending());
  timers.advance(2000);
  QApplication::processEvents();
  EXPECT_TRUE(dialog);
  EXPECT_TRUE(namedRows().empty());
  // Confirming by hand still adds; a spoken rate and discount: the rate wins, the discount stays out.
  dialog->setText(QStringLiteral("1 hdmi cable rate 170 aur 10 rs discount"));
  dialog->confirmAndAdd();
  QApplication::processEvents();
  const auto rows = namedRows();
  ASSERT_EQ(rows.size(), 1u);
  // The spoken 170 replaces the stored purchase price of 150.
  EXPECT_EQ(rows[0]->rate, "170.00");
  EXPECT_TRUE(rows[0]->discountAmount.isEmpty());
}

}  // namespace
}  // namespace zelk::test
