/*
 * Checks that a page's button moves its window in and out of full screen, that hiding the page
 * undoes only what the toggle did, and that a replacement button carries on from the current
 * state.
 */
#include "widgets/full_screen_toggle.h"

#include <QApplication>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace zelk {
namespace {

// A window holding a page with its Fullscreen button, as the editors hold theirs.
class FullScreenToggleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    new QVBoxLayout(window.get());
    page = new QWidget;
    button = new QToolButton(page);
    // The page has no parent yet, so the toggle cannot rely on the window found at this moment:
    // the page joins its real one just below.
    toggle = new FullScreenToggle(page, button);
    window->layout()->addWidget(page);
    window->show();
    QApplication::processEvents();
  }

  std::unique_ptr<QWidget> window;
  QWidget* page = nullptr;
  QToolButton* button = nullptr;
  FullScreenToggle* toggle = nullptr;
};

TEST_F(FullScreenToggleTest, EachClickPutsTheWindowInOrOutOfFullScreen) {
  EXPECT_EQ(button->toolTip(), "Fullscreen");
  button->click();
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(button->toolTip(), "Exit Fullscreen");
  button->click();
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_EQ(button->toolTip(), "Fullscreen");
}

TEST_F(FullScreenToggleTest, AClosingPageGivesTheWindowItsFrameBack) {
  button->click();
  ASSERT_TRUE(window->isFullScreen());
  page->hide();
  EXPECT_FALSE(window->isFullScreen()) << "the pages under it are not left without a frame";

  // A window already in full screen before the page was shown stays so.
  page->show();
  // Full screen is set on the window directly, not through the toggle, so hiding the page has
  // nothing to undo.
  window->setWindowState(Qt::WindowFullScreen);
  page->hide();
  EXPECT_TRUE(window->isFullScreen());
}

TEST_F(FullScreenToggleTest, AButtonMadeAnewTogglesTheSameState) {
  button->click();
  auto* rebuilt = new QToolButton(page);
  toggle->setButton(rebuilt);
  // The new button takes its tip from the state at once, before any click.
  EXPECT_EQ(rebuilt->toolTip(), "Exit Fullscreen");
  rebuilt->click();
  EXPECT_FALSE(window->isFullScreen());
}

}  // namespace
}  // namespace zelk
