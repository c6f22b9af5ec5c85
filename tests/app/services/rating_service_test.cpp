/*
 * Drives the rating prompt by saving documents and moving time by hand. Each save goes through the
 * service's count in the settings, then a delay on the manual timers, and then a check that the
 * screen is still visible before the dialog counter goes up. Ratings leave by one of two ways: the
 * platform's URL launcher, or the link callback that fills `links`. The tests set or read the
 * stored keys directly, so the key names and their text values are part of what is checked.
 */
#include "services/rating_service.h"

#include "support/fake_clock.h"
#include "support/fake_platform.h"
#include "support/memory_settings.h"

#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>

namespace zelk {
namespace {

class RatingTest : public ::testing::Test {
 protected:
  // The screen is shown first because the prompt asks whether it is visible. The link callback
  // records each link and reports success, so no browser opens.
  void SetUp() override {
    screen.show();
    service = std::make_unique<RatingService>(RatingService::Dependencies{&settings, &clock, &timers,
                                                                          [this](const QString& link) {
                                                                            links << link;
                                                                            return true;
                                                                          }});
  }
  // The prompt over `screen`, counted instead of shown.
  RatingPrompt prompt() {
    return RatingPrompt{[this] { return screen.isVisible(); }, [this] { ++dialogs; }};
  }
  // Saves `n` documents, letting each prompt delay pass; returns the document numbers that
  // opened the dialog.
  std::vector<int> save(int n) {
    std::vector<int> opened;
    for (int i = 0; i < n; ++i) {
      // The dialog counter is compared around one save and its full delay, so a change belongs to
      // that save. The stored count read afterwards is then that document's number.
      const int before = dialogs;
      service->onInvoiceCreated(prompt());
      timers.advance(RatingService::kPromptDelayMs);
      if (dialogs != before) opened.push_back(settings.values.value("rating_service_invoice_count").toInt());
    }
    return opened;
  }

  // Order matters: the timers are built on the clock, and the service, which holds pointers to
  // these members, is declared last so that it is destroyed before them.
  test::MemorySettings settings;
  test::ManualClock clock;
  test::ManualTimers timers{clock};
  test::ScopedFakePlatform platform;
  QWidget screen;
  int dialogs = 0;
  QStringList links;
  std::unique_ptr<RatingService> service;
};

TEST_F(RatingTest, PromptsAtThirdSeventhAndFifteenthOnly) {
  EXPECT_EQ(save(20), (std::vector<int>{3, 7, 15}));
  EXPECT_EQ(settings.values.value("rating_service_invoice_count"), "20");
}

TEST_F(RatingTest, PromptWaitsOneAndAHalfSecondsAndNeedsTheScreen) {
  // A stored count of 2 makes the next save the third, which is due a prompt. The delay is tested
  // on both sides: nothing at 1499 ms, the dialog at 1500.
  settings.values.insert("rating_service_invoice_count", "2");
  service->onInvoiceCreated(prompt());
  timers.advance(1499);
  EXPECT_EQ(dialogs, 0);
  timers.advance(1);
  EXPECT_EQ(dialogs, 1);

  // The seventh document is due too, but the screen is hidden after the save, so visibility has to
  // be read when the delay ends and not when it starts.
  settings.values.insert("rating_service_invoice_count", "6");
  service->onInvoiceCreated(prompt());
  screen.hide();
  timers.advance(2000);
  EXPECT_EQ(dialogs, 1) << "the screen went away before the delay ended";
}

TEST_F(RatingTest, DocumentsSavedFromAHiddenOrClosedPageStillCount) {
  screen.hide();
  service->onInvoiceCreated(prompt());
  // A default RatingPrompt has no callbacks to ask or to show, yet the document must be counted.
  service->onInvoiceCreated(RatingPrompt{});
  timers.advance(2000);
  EXPECT_EQ(settings.values.value("rating_service_invoice_count"), "2");
  EXPECT_EQ(dialogs, 0);
}

TEST_F(RatingTest, RemindLaterSilencesForThreeDays) {
  save(3);
  ASSERT_EQ(dialogs, 1);
  service->remindLater();
  EXPECT_EQ(settings.values.value("rating_service_last_dismissed"), QString::number(clock.nowMs()));
  // One minute of the snooze is left. Four saves pass 4 x 1500 ms = 6 s of prompt delay, so the
  // seventh document still falls inside it.
  clock.advance(RatingService::kSnoozeMs - 60'000);
  EXPECT_TRUE(save(4).empty()) << "the 7th within three days";
  clock.advance(120'000);
  // Documents 8 to 15 follow after the snooze. The prompt missed at 7 is not made up at 8; the
  // next one is at 15.
  EXPECT_EQ(save(8), std::vector<int>{15});
}

TEST_F(RatingTest, StoredCountsAndStampsThatAreNotNumbersReadAsZero) {
  settings.values.insert("rating_service_invoice_count", "lots");
  settings.values.insert("rating_service_last_dismissed", "yesterday");
  // A count read as zero puts the prompt at the third save again, and a dismissal read as zero
  // leaves no snooze in force.
  EXPECT_EQ(save(3), std::vector<int>{3});
}

TEST_F(RatingTest, HighRatingStopsCountingForGood) {
  platform.urls->answer = false;
  service->submitRating(4);
  EXPECT_EQ(settings.values.value("rating_service_has_rated"), "true");
  EXPECT_TRUE(save(20).empty());
  // Counting stops altogether once rated: the key is not even created by the 20 saves.
  EXPECT_FALSE(settings.values.contains("rating_service_invoice_count"));
  // No store program answers the store's own scheme here, so the web page opens.
  EXPECT_EQ(links, QStringList{"https://play.google.com/store/apps/details?id=com.brenvale.zelkbooks"});
}

TEST_F(RatingTest, StoreAppLinkIsPreferredWhenItCanBeOpened) {
  service->submitRating(5);
  // The fake platform accepts the store link here, so the callback for web links must stay unused.
  ASSERT_EQ(platform.urls->launched.size(), 1);
  EXPECT_EQ(platform.urls->launched[0].scheme(), "market");
  EXPECT_TRUE(links.isEmpty());
}

TEST_F(RatingTest, LowRatingOpensTheSupportChatAndKeepsCounting) {
  service->submitRating(3);
  ASSERT_EQ(links.size(), 1);
  const QUrl link(links[0]);
  EXPECT_EQ(link.host(), "wa.me");
  // The text is compared fully decoded, so the test does not depend on how spaces and commas are
  // escaped in the link.
  EXPECT_EQ(QUrlQuery(link).queryItemValue("text", QUrl::FullyDecoded),
            "Hello ZelkBooks Team, I rated the app 3 stars and would like to share feedback: ");
  EXPECT_FALSE(settings.values.contains("rating_service_has_rated"));
  EXPECT_EQ(save(3), std::vector<int>{3});
}

TEST_F(RatingTest, BrokenSettingsStoreNeverThrows) {
  // All three entry points meet a settings store that fails, and the timers then run well past the
  // prompt delay to show that no dialog was left pending.
  settings.failing = true;
  EXPECT_NO_THROW(service->onInvoiceCreated(prompt()));
  EXPECT_NO_THROW(service->remindLater());
  EXPECT_NO_THROW(service->submitRating(5));
  timers.advance(5000);
  EXPECT_EQ(dialogs, 0);
}

}  // namespace
}  // namespace zelk
