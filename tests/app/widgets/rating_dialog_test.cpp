/*
 * Runs the rating dialog against a real RatingService whose settings, clock and timers are
 * in-memory fakes and whose links are collected in a list instead of opened. The tests follow the
 * dialog from the prompt that opens it over a page, through the choice of stars, to the button
 * that closes it. Delays pass only when a test advances the timers, and queued work runs when a
 * test processes events.
 */
#include "widgets/rating_dialog.h"

#include "services/rating_service.h"
#include "support/fake_clock.h"
#include "support/fake_platform.h"
#include "support/memory_settings.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace zelk {
namespace {

class RatingDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.show(); }

  test::MemorySettings settings;
  test::ManualClock clock;
  test::ManualTimers timers{clock};
  test::ScopedFakePlatform platform;
  QWidget screen;
  QStringList links;
  // Holds the addresses of the three fakes above, so they are declared first and outlive it. The
  // callback answers true, as if each link had been opened.
  RatingService::Dependencies deps{&settings, &clock, &timers, [this](const QString& link) {
                                     links << link;
                                     return true;
                                   }};
  // Declared last, so it is destroyed before the fakes it was given.
  std::unique_ptr<RatingService> service = std::make_unique<RatingService>(deps);
};

// The prompt a saved document brings opens the dialog over its page, only while the page is
// shown, and never once it is gone.
TEST_F(RatingDialogTest, ThePromptOpensTheDialogOverAShownPageOnly) {
  auto* page = new QWidget(&screen);
  page->show();
  const RatingPrompt prompt = RatingDialog::promptOver(page, *service);
  EXPECT_TRUE(prompt.shown());
  prompt.show();
  auto* dialog = page->findChild<RatingDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
  delete dialog;

  page->hide();
  EXPECT_FALSE(prompt.shown());
  // The prompt outlives its page here and must answer false instead of reaching for the deleted
  // widget.
  delete page;
  EXPECT_FALSE(prompt.shown());

  // Through the service: the third document asks, over the page that saved it.
  auto* saving = new QWidget(&screen);
  saving->show();
  // With 2 already stored, the single call below counts as the third document.
  settings.values.insert("rating_service_invoice_count", "2");
  service->onInvoiceCreated(RatingDialog::promptOver(saving, *service));
  timers.advance(RatingService::kPromptDelayMs);
  EXPECT_NE(saving->findChild<RatingDialog*>(), nullptr);
}

// The third bill's print preview is open when the prompt is due: the prompt waits for it to
// close, and asks only if the page is still shown then.
TEST_F(RatingDialogTest, ThePromptWaitsUntilThePreviewIsClosed) {
  for (const bool pageStays : {true, false}) {
    SCOPED_TRACE(pageStays);
    auto* page = new QWidget(&screen);
    page->show();
    QDialog preview(&screen);
    preview.setModal(true);
    preview.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &preview);
    // The prompt is a temporary that ends with this statement, so the wait for the preview cannot
    // depend on that object.
    RatingDialog::promptOver(page, *service).show();
    QApplication::processEvents();
    EXPECT_EQ(page->findChild<RatingDialog*>(), nullptr) << "not over the preview";
    // Hidden before the preview closes, because the page's state at that moment decides whether
    // the dialog opens.
    if (!pageStays) page->hide();
    preview.reject();
    QApplication::processEvents();
    auto* dialog = page->findChild<RatingDialog*>();
    EXPECT_EQ(dialog != nullptr, pageStays);
    EXPECT_TRUE(!dialog || dialog->isVisible());
    delete page;
  }
}

TEST_F(RatingDialogTest, DialogFollowsTheChosenStars) {
  RatingDialog dialog(*service, &screen);
  dialog.show();
  auto* label = dialog.findChild<QLabel*>("ratingLabel");
  auto* main = dialog.findChild<QPushButton*>("mainButton");
  struct Case {
    int stars;
    const char* label;
    const char* button;
  };
  // Four and five stars lead to the store, three and fewer to feedback. One star comes last
  // because the checks after the loop rely on it.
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

TEST_F(RatingDialogTest, ClosingTheDialogStoresNothing) {
  RatingDialog dialog(*service, &screen);
  dialog.show();
  dialog.reject();
  EXPECT_TRUE(settings.values.isEmpty());
  // The second dialog is the contrast: "remind" does write to the same settings that closing left
  // empty.
  RatingDialog later(*service, &screen);
  later.show();
  later.findChild<QPushButton*>("remindButton")->click();
  EXPECT_TRUE(settings.values.contains("rating_service_last_dismissed"));
}

}  // namespace
}  // namespace zelk
