#include "services/rating_service.h"

#include "support/fake_clock.h"
#include "support/fake_platform.h"
#include "support/memory_settings.h"
#include "widgets/rating_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace zelk {
namespace {

class RatingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.show();
    service = std::make_unique<RatingService>(RatingService::Dependencies{
        &settings, &clock, &timers, [this](QWidget*) { ++dialogs; },
        [this](const QString& link) {
          links << link;
          return true;
        }});
  }
  // Saves `n` documents, letting each prompt delay pass; returns the document numbers that
  // opened the dialog.
  std::vector<int> save(int n) {
    std::vector<int> opened;
    for (int i = 0; i < n; ++i) {
      const int before = dialogs;
      service->onInvoiceCreated(&screen);
      timers.advance(RatingService::kPromptDelayMs);
      if (dialogs != before) opened.push_back(settings.values.value("rating_service_invoice_count").toInt());
    }
    return opened;
  }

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
  settings.values.insert("rating_service_invoice_count", "2");
  service->onInvoiceCreated(&screen);
  timers.advance(1499);
  EXPECT_EQ(dialogs, 0);
  timers.advance(1);
  EXPECT_EQ(dialogs, 1);

  settings.values.insert("rating_service_invoice_count", "6");
  service->onInvoiceCreated(&screen);
  screen.hide();
  timers.advance(2000);
  EXPECT_EQ(dialogs, 1) << "the screen went away before the delay ended";
}

TEST_F(RatingTest, DocumentsSavedFromAHiddenOrClosedPageStillCount) {
  screen.hide();
  service->onInvoiceCreated(&screen);
  service->onInvoiceCreated(nullptr);
  timers.advance(2000);
  EXPECT_EQ(settings.values.value("rating_service_invoice_count"), "2");
  EXPECT_EQ(dialogs, 0);
}

TEST_F(RatingTest, RemindLaterSilencesForThreeDays) {
  save(3);
  ASSERT_EQ(dialogs, 1);
  service->remindLater();
  EXPECT_EQ(settings.values.value("rating_service_last_dismissed"), QString::number(clock.nowMs()));
  clock.advance(RatingService::kSnoozeMs - 60'000);
  EXPECT_TRUE(save(4).empty()) << "the 7th within three days";
  clock.advance(120'000);
  EXPECT_EQ(save(8), std::vector<int>{15});
}

TEST_F(RatingTest, StoredCountsAndStampsThatAreNotNumbersReadAsZero) {
  settings.values.insert("rating_service_invoice_count", "lots");
  settings.values.insert("rating_service_last_dismissed", "yesterday");
  EXPECT_EQ(save(3), std::vector<int>{3});
}

TEST_F(RatingTest, HighRatingStopsCountingForGood) {
  platform.urls->answer = false;
  service->submitRating(4);
  EXPECT_EQ(settings.values.value("rating_service_has_rated"), "true");
  EXPECT_TRUE(save(20).empty());
  EXPECT_FALSE(settings.values.contains("rating_service_invoice_count"));
  // No store program answers the store's own scheme here, so the web page opens.
  EXPECT_EQ(links, QStringList{"https://play.google.com/store/apps/details?id=com.brenvale.zelkbooks"});
}

TEST_F(RatingTest, StoreAppLinkIsPreferredWhenItCanBeOpened) {
  service->submitRating(5);
  ASSERT_EQ(platform.urls->launched.size(), 1);
  EXPECT_EQ(platform.urls->launched[0].scheme(), "market");
  EXPECT_TRUE(links.isEmpty());
}

TEST_F(RatingTest, LowRatingOpensTheSupportChatAndKeepsCounting) {
  service->submitRating(3);
  ASSERT_EQ(links.size(), 1);
  const QUrl link(links[0]);
  EXPECT_EQ(link.host(), "wa.me");
  EXPECT_EQ(QUrlQuery(link).queryItemValue("text", QUrl::FullyDecoded),
            "Hello ZelkBooks Team, I rated the app 3 stars and would like to share feedback: ");
  EXPECT_FALSE(settings.values.contains("rating_service_has_rated"));
  EXPECT_EQ(save(3), std::vector<int>{3});
}

TEST_F(RatingTest, BrokenSettingsStoreNeverThrows) {
  settings.failing = true;
  EXPECT_NO_THROW(service->onInvoiceCreated(&screen));
  EXPECT_NO_THROW(service->remindLater());
  EXPECT_NO_THROW(service->submitRating(5));
  timers.advance(5000);
  EXPECT_EQ(dialogs, 0);
}

TEST_F(RatingTest, DialogFollowsTheChosenStars) {
  RatingDialog dialog(*service, &screen);
  dialog.show();
  auto* label = dialog.findChild<QLabel*>("ratingLabel");
  auto* main = dialog.findChild<QPushButton*>("mainButton");
  struct Case {
    int stars;
    const char* label;
    const char* button;
  };
  for (const Case& c : {Case{5, "⭐⭐⭐⭐⭐ Excellent!", "Rate 5 Stars on Google Play"},
                        Case{4, "⭐⭐⭐⭐ Very Good!", "Rate 5 Stars on Google Play"},
                        Case{3, "⭐⭐⭐ Average", "Send Feedback via WhatsApp"},
                        Case{2, "⭐⭐ Needs Improvement", "Send Feedback via WhatsApp"},
                        Case{1, "⭐ Disappointed", "Send Feedback via WhatsApp"}}) {
    dialog.findChild<QPushButton*>(QString("star%1").arg(c.stars))->click();
    EXPECT_EQ(label->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(main->text(), c.button);
  }
  EXPECT_EQ(dialog.rating(), 1);
  main->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(links.size(), 1) << "the support chat for one star";
}

TEST_F(RatingTest, ClosingTheDialogStoresNothing) {
  RatingDialog dialog(*service, &screen);
  dialog.show();
  dialog.reject();
  EXPECT_TRUE(settings.values.isEmpty());
  RatingDialog later(*service, &screen);
  later.show();
  later.findChild<QPushButton*>("remindButton")->click();
  EXPECT_TRUE(settings.values.contains("rating_service_last_dismissed"));
}

}  // namespace
}  // namespace zelk
