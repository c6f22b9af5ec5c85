#include "platform/program_windows.h"

#include <QCloseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace zelk {
namespace {

// The program ends for an installer only as a click on the window's close button would end
// it: a window that refuses (an editor holding unsaved work) keeps the program running.
TEST(ProgramWindows, EndingForTheInstallerClosesTheWindowsAndStopsAtOneThatRefuses) {
  struct Window final : QWidget {
    bool refuse = false;
    int asked = 0;
    void closeEvent(QCloseEvent* event) override {
      ++asked;
      if (refuse) event->ignore();
    }
  };
  Window busy;
  busy.refuse = true;
  busy.show();
  closeTheProgramsWindows();
  EXPECT_GE(busy.asked, 1);
  EXPECT_TRUE(busy.isVisible());
  busy.refuse = false;
  closeTheProgramsWindows();
  EXPECT_FALSE(busy.isVisible());
}

}  // namespace
}  // namespace zelk
