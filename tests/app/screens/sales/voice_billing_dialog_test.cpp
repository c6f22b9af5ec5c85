#include "screens/billing_shared/voice_billing_dialog.h"
#include "services/voice_recognition_service.h"
#include "support/fake_clock.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

Item product(qint64 id, const char* name, double sale) {
  Item i;
  i.id = id;
  i.name = QString::fromLatin1(name);
  i.salePrice = sale;
  i.stockQuantity = 12;
  return i;
}

class VoiceBillingDialogTest : public ::testing::Test {
 protected:
  ManualClock clock;
  ManualTimers timers{clock};
  ScopedFakePlatform platform;
  std::unique_ptr<QWidget> window;
  std::vector<std::vector<VoiceParsedItem>> confirmed;

  void SetUp() override {
    theme::apply();
    VoiceRecognitionService::instance().reset();
    platform.speech->timers = &timers;
    window = std::make_unique<QWidget>();
    window->resize(1366, 768);
    window->show();
  }
  void TearDown() override {
    window.reset();
    VoiceRecognitionService::instance().reset();
  }
  QPointer<VoiceBillingDialog> open() {
    auto* dialog = new VoiceBillingDialog(
        {product(1, "BNC Connector", 25), product(2, "CCTV Power Supply 12V", 450), product(3, "HDMI Cable 1.5m", 180)},
        [this](const std::vector<VoiceParsedItem>& lines) { confirmed.push_back(lines); }, timers, window.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    settle();
    return dialog;
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  template <class W>
  static W* child(QWidget* dialog, const char* name) {
    W* w = dialog->findChild<W*>(QString::fromLatin1(name));
    if (!w) ADD_FAILURE() << "no " << name;
    return w;
  }
};

TEST_F(VoiceBillingDialogTest, WithoutARecogniserTypingStillConfirms) {
  platform.speech->available = false;
  auto dialog = open();
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->isListening());
  EXPECT_FALSE(dialog->speechAvailable());
  EXPECT_TRUE(child<QLabel>(dialog, "voice:micUnsupported")->isVisible());
  EXPECT_EQ(child<QLabel>(dialog, "voice:micUnsupported")->text(), "Mic not supported (use keyboard)");
  EXPECT_FALSE(child<QPushButton>(dialog, "voice:confirm")->isEnabled());
  EXPECT_EQ(child<QPushButton>(dialog, "voice:confirm")->text(), "Tap Mic to Speak");
  child<QPlainTextEdit>(dialog, "voice:text")->setPlainText("10 piece Soap");
  settle();
  EXPECT_TRUE(dialog);  // typing never confirms by itself
  EXPECT_EQ(child<QPushButton>(dialog, "voice:confirm")->text(), "✓ Auto-Add (1) / बिल में जोड़ें");
  EXPECT_EQ(child<QLabel>(dialog, "voice:lineInfo:0")->text(), "Qty: 10 Pcs");
  EXPECT_EQ(child<QLabel>(dialog, "voice:lineTotal:0")->text(), "-");
  QDir().mkpath(outputDir() + "/sales");
  dialog->grab().save(outputDir() + "/sales/voice_dialog_typed.png");
  child<QPushButton>(dialog, "voice:confirm")->click();
  settle();
  EXPECT_FALSE(dialog);
  ASSERT_EQ(confirmed.size(), 1u);
  ASSERT_EQ(confirmed[0].size(), 1u);
  EXPECT_EQ(confirmed[0][0].name, "Soap");
  EXPECT_DOUBLE_EQ(confirmed[0][0].quantity, 10);
}

TEST_F(VoiceBillingDialogTest, ItListensForTheBillPhrasesOfItsCatalogue) {
  auto dialog = open();
  ASSERT_TRUE(dialog);
  ASSERT_EQ(platform.speech->options.size(), 1u);
  EXPECT_TRUE(platform.speech->options[0].grammar.jsgf.contains(
      QStringLiteral("<item> = bnc connector | cctv power supply | hdmi cable;")));
  dialog->reject();
  settle();
}

TEST_F(VoiceBillingDialogTest, RecogniserFailuresLeaveTheKeyboard) {
  for (int failure = 0; failure < 2; ++failure) {
    VoiceRecognitionService::instance().reset();
    platform.speech->throwOnInitialize = failure == 0;
    platform.speech->throwOnListen = failure == 1;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isListening()) << failure;
    EXPECT_FALSE(dialog->speechAvailable()) << failure;
    dialog->reject();
    settle();
  }
}

TEST_F(VoiceBillingDialogTest, AnErrorOrAStopWithoutResultEndsListening) {
  struct Case {
    FakeSpeech::Event event;
  };
  const Case cases[] = {{{100, {}, false, QStringLiteral("error_no_match")}},
                        {{100, {}, false, {}, QStringLiteral("done")}}};
  for (const Case& c : cases) {
    platform.speech->script = {{50, QStringLiteral("2 bnc"), false}, c.event};
    auto dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isListening());
    EXPECT_EQ(child<QLabel>(dialog, "voice:status")->text(), "Listening... Speak product name");
    timers.advance(50);
    EXPECT_EQ(dialog->parsedItems().size(), 1u);
    timers.advance(100);
    EXPECT_FALSE(dialog->isListening());
    EXPECT_EQ(child<QLabel>(dialog, "voice:status")->text(), "Tap mic button to speak product name");
    EXPECT_FALSE(dialog->autoAddPending());
    dialog->reject();
    settle();
  }
  EXPECT_TRUE(confirmed.empty());
}

TEST_F(VoiceBillingDialogTest, AFinalResultWithoutLinesSchedulesNothingAndTheMicCancelsACountdown) {
  platform.speech->script = {{100, QStringLiteral("dedo"), true}};
  auto dialog = open();
  timers.advance(100);
  EXPECT_FALSE(dialog->autoAddPending());
  EXPECT_FALSE(child<QPushButton>(dialog, "voice:confirm")->isEnabled());

  platform.speech->script = {{100, QStringLiteral("1 hdmi cable"), true}};
  child<QPushButton>(dialog, "voice:mic")->click();
  EXPECT_TRUE(dialog->isListening());
  timers.advance(100);
  ASSERT_TRUE(dialog->autoAddPending());
  EXPECT_EQ(child<QLabel>(dialog, "voice:lineTotal:0")->text(), "₹ 180.00");
  // Tapping the microphone again listens anew and drops the countdown.
  platform.speech->script = {};
  child<QPushButton>(dialog, "voice:mic")->click();
  EXPECT_FALSE(dialog->autoAddPending());
  timers.advance(2000);
  settle();
  EXPECT_TRUE(dialog);
  EXPECT_TRUE(confirmed.empty());
  dialog->reject();
  settle();
  EXPECT_GE(platform.speech->stopCalls, 1);
}

}  // namespace
}  // namespace zelk::test
