/*
 * Drives a real voice billing dialog against a fake speech platform and hand-advanced timers. A
 * test sets up the speech fake first, then calls open(), which builds the dialog on a
 * hidden-from-nobody parent window and lets its events run; after that it clicks, types or
 * advances the timers. Confirmed lines arrive through a callback that appends to one shared list,
 * so an empty list means nothing was billed. The recognition service is a singleton shared by the
 * tests, hence it is reset around each of them.
 */
#include "screens/billing_shared/voice_billing_dialog.h"
#include "services/voice_billing_grammar.h"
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
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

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
  // Must stay above the timers, which are built from it; members are initialised in declaration
  // order.
  ManualClock clock;
  ManualTimers timers{clock};
  ScopedFakePlatform platform;
  std::unique_ptr<QWidget> window;
  // Holds one entry per confirm callback, each with the lines of that call.
  std::vector<std::vector<VoiceParsedItem>> confirmed;

  void SetUp() override {
    theme::apply();
    VoiceRecognitionService::instance().reset();
    // The fake's scripted events and the dialog's own timers run on the same manual time, so one
    // advance() moves both.
    platform.speech->timers = &timers;
    window = std::make_unique<QWidget>();
    window->resize(1366, 768);
    window->show();
  }
  void TearDown() override {
    // Destroying the parent window also deletes a dialog still open, and does so before the
    // service is reset.
    window.reset();
    VoiceRecognitionService::instance().reset();
  }
  // Two names end in a size, "12V" and "1.5m", which the grammar test expects to be left out of
  // the spoken phrases.
  static std::vector<Item> shop() {
    return {product(1, "BNC Connector", 25), product(2, "CCTV Power Supply 12V", 450),
            product(3, "HDMI Cable 1.5m", 180)};
  }
  // The QPointer turns null once the dialog is deleted, which is how tests check that it closed.
  // The window owns the dialog as its parent, and the callback captures the fixture.
  QPointer<VoiceBillingDialog> open(std::vector<Item> items = shop(), VoiceBillingDialog::GrammarMaker make = {}) {
    auto* dialog = new VoiceBillingDialog(
        std::move(items), [this](const std::vector<VoiceParsedItem>& lines) { confirmed.push_back(lines); }, timers,
        window.get());
    // A maker of the test's own is left to the test to wait for.
    const bool ownMaker = bool(make);
    // The maker is moved away here, so whether one was given has to be noted beforehand. It goes
    // in before open(), because opening starts the listening that needs the grammar.
    if (ownMaker) dialog->setGrammarMaker(std::move(make));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // settle() waits for the thread pool, so it would sit waiting for a maker that is itself
    // waiting for the test.
    if (ownMaker)
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
    else
      settle();
    return dialog;
  }
  // Runs the events, the grammar's preparation among them, and the deletions they ask for.
  static void settle() {
    // Events can start pool work, and finished work can post events back, so the two are drained
    // in turn more than once.
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QThreadPool::globalInstance()->waitForDone();
    }
    QApplication::processEvents();
    // processEvents() does not deliver deferred deletions, so without this a closed dialog would
    // still exist and its QPointer would not be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  template <class W>
  static W* child(QWidget* dialog, const char* name) {
    // ADD_FAILURE is used because FAIL returns from the function and needs a void one; a missing
    // child yields null.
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
  // Soap is not in the shop, so the line has a quantity of 10 but no price, and its total shows
  // "-".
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
  const QString grammar = platform.speech->options[0].grammar.jsgf;
  // Names are lower-cased and lose their size, so "HDMI Cable 1.5m" is heard as "hdmi cable".
  EXPECT_TRUE(grammar.contains(QStringLiteral("<item> = bnc connector | cctv power supply | hdmi cable;")));
  // The recogniser took the grammar in on a worker thread before the listen.
  {
    // The list is filled from a worker thread, so it is read under its mutex.
    const std::lock_guard lock(platform.speech->prepared->mutex);
    EXPECT_EQ(platform.speech->prepared->grammars, QStringList{grammar});
    ASSERT_EQ(platform.speech->prepared->threads.size(), 1u);
    EXPECT_NE(platform.speech->prepared->threads[0], std::this_thread::get_id());
  }
  // Listening again uses the grammar prepared.
  child<QPushButton>(dialog, "voice:mic")->click();
  // The first click ended the listen begun at opening and this one starts the second, so the
  // options grow to 2 while the prepared grammars stay at 1.
  child<QPushButton>(dialog, "voice:mic")->click();
  settle();
  ASSERT_EQ(platform.speech->options.size(), 2u);
  EXPECT_EQ(platform.speech->options[1].grammar.jsgf, grammar);
  EXPECT_EQ(platform.speech->prepared->grammars.size(), 1);
  dialog->reject();
  settle();
  // A changed catalogue is heard at the next opening.
  std::vector<Item> grown = shop();
  grown.push_back(product(4, "Soap", 40));
  dialog = open(grown);
  // The options add up across dialogs: one from the first opening, one from the microphone and one
  // from this opening make 3, the newest at index 2.
  ASSERT_EQ(platform.speech->options.size(), 3u);
  EXPECT_TRUE(platform.speech->options[2].grammar.jsgf.contains(
      QStringLiteral("<item> = bnc connector | cctv power supply | hdmi cable | soap;")));
  dialog->reject();
  settle();
}

// A grammar maker held back until the test lets it go, noting the thread it ran on.
class HeldGrammarMaker {
 public:
  // The returned function captures this object, which must therefore outlive the run on the pool.
  VoiceBillingDialog::GrammarMaker maker() {
    return [this](const std::vector<Item>& items) {
      std::unique_lock lock(mutex_);
      // Set under the same lock and before started_, so once waitStarted() returns true the thread
      // id is valid.
      thread_ = std::this_thread::get_id();
      started_ = true;
      changed_.notify_all();
      // Bounded: a maker run on the window's thread would otherwise hang the test.
      changed_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
      return VoiceBillingGrammar::forCatalogue(items);
    };
  }
  // Returns false after five seconds without a start. The flag covers a maker that started before
  // the wait began.
  bool waitStarted() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return started_; });
  }
  std::thread::id thread() {
    const std::lock_guard lock(mutex_);
    return thread_;
  }
  // The flag stays set, so a maker that starts after the release does not wait at all.
  void release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false, released_ = false;
  std::thread::id thread_;
};

// The grammar is made beside the window: while it is made the dialog shows listening and its
// events run, and it listens once the grammar is ready; a dialog closed before that is left
// alone by the preparation.
TEST_F(VoiceBillingDialogTest, TheGrammarIsPreparedWhileTheDialogKeepsResponding) {
  for (const bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "closed while preparing" : "left open");
    // The fake counts listens over both rounds, so each round compares with the count at its own
    // start.
    const int listensBefore = platform.speech->listenCalls;
    HeldGrammarMaker held;
    auto dialog = open(shop(), held.maker());
    ASSERT_TRUE(held.waitStarted());
    EXPECT_NE(held.thread(), std::this_thread::get_id());
    bool ticked = false;
    // This is a real Qt timer, not a manual one; it fires only if the window's thread is free to
    // run events while the maker is held.
    QTimer::singleShot(0, dialog, [&ticked] { ticked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&ticked] { return ticked; }, 1000));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isListening());
    EXPECT_EQ(child<QLabel>(dialog, "voice:status")->text(), "Listening... Speak product name");
    EXPECT_EQ(child<QPushButton>(dialog, "voice:confirm")->text(), "Listening...");
    // The dialog already reports listening, yet the recogniser has not been called because the
    // grammar is not ready.
    EXPECT_EQ(platform.speech->listenCalls, listensBefore);
    // Typing works meanwhile.
    QTest::keyClicks(child<QPlainTextEdit>(dialog, "voice:text"), "2 bnc connector");
    EXPECT_EQ(dialog->parsedItems().size(), 1u);
    if (closeFirst) {
      QTest::mouseClick(child<QToolButton>(dialog, "voice:close"), Qt::LeftButton);
      // Only the deletion is sent here; settle() would wait for the maker, which is still held.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_FALSE(dialog);
    }
    held.release();
    // Also waits for the maker to finish before held goes out of scope.
    settle();
    EXPECT_EQ(platform.speech->listenCalls, listensBefore + (closeFirst ? 0 : 1));
    if (!closeFirst) {
      EXPECT_TRUE(dialog->isListening());
      // The typed line survives the start of the actual listen.
      EXPECT_EQ(dialog->parsedItems().size(), 1u);
      dialog->reject();
      settle();
    }
  }
  EXPECT_TRUE(confirmed.empty());
}

TEST_F(VoiceBillingDialogTest, RecogniserFailuresLeaveTheKeyboard) {
  for (int failure = 0; failure < 2; ++failure) {
    VoiceRecognitionService::instance().reset();
    // Round 0 throws while initialising and round 1 while listening; both must end with speech
    // reported as unavailable.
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
  // Neither closing event carries text: the first reports an error, the second only the status
  // "done".
  const Case cases[] = {{{100, {}, false, QStringLiteral("error_no_match")}},
                        {{100, {}, false, {}, QStringLiteral("done")}}};
  for (const Case& c : cases) {
    // The script is set before open(), since opening starts the listen that plays it.
    platform.speech->script = {{50, QStringLiteral("2 bnc"), false}, c.event};
    auto dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isListening());
    EXPECT_EQ(child<QLabel>(dialog, "voice:status")->text(), "Listening... Speak product name");
    timers.advance(50);
    EXPECT_EQ(dialog->parsedItems().size(), 1u);
    // Brings the time to 150 after opening, enough for the closing event to have fired.
    timers.advance(100);
    EXPECT_FALSE(dialog->isListening());
    EXPECT_EQ(child<QLabel>(dialog, "voice:status")->text(), "Tap mic button to speak product name");
    // The interim text gave one parsed line, but without a final result no countdown starts.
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
  // The new script is in place before this click starts the next listen.
  child<QPushButton>(dialog, "voice:mic")->click();
  EXPECT_TRUE(dialog->isListening());
  timers.advance(100);
  ASSERT_TRUE(dialog->autoAddPending());
  // One cable at the shop's price of 180.
  EXPECT_EQ(child<QLabel>(dialog, "voice:lineTotal:0")->text(), "₹ 180.00");
  // Tapping the microphone again listens anew and drops the countdown.
  platform.speech->script = {};
  child<QPushButton>(dialog, "voice:mic")->click();
  EXPECT_FALSE(dialog->autoAddPending());
  // Time passes with no countdown left to run out, so the dialog stays open and nothing is
  // confirmed.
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
