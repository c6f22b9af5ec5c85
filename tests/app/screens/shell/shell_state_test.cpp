/*
 * Exercises ShellState alone, without widgets: the selected page, the history that back steps
 * return through, and the identity string that tells one showing of a page from another. A switch
 * records the page being left, going home empties the history, and another tab of the page on show
 * changes the identity but not the history.
 */
#include "screens/shell/shell_state.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

std::vector<int> history(const ShellState& s) { return s.pageHistory(); }

TEST(ShellStateTest, HistoryRecordsPagesLeftAndBackStepsReturnThroughThem) {
  ShellState s;
  s.setSelectedIndex(3);
  s.setSelectedIndex(5);
  s.setSelectedIndex(7);
  EXPECT_EQ(history(s), (std::vector<int>{0, 3, 5}));
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    s.navigateBack();
    shown.push_back(s.selectedIndex());
  }
  EXPECT_EQ(shown, (std::vector<int>{5, 3, 0, 0}));
  EXPECT_TRUE(s.pageHistory().empty());
}

// Page 8 is reached from 2, so the history is 0, 2 until the switch to 0 empties it; a back step
// then has nowhere to go and stays on 0.
TEST(ShellStateTest, SettingTheShownPageChangesNothingAndHomeClearsTheHistory) {
  ShellState s;
  int changes = 0;
  QObject::connect(&s, &ShellState::changed, [&] { ++changes; });
  s.setSelectedIndex(0);
  EXPECT_EQ(changes, 0);
  s.setSelectedIndex(2);
  s.setSelectedIndex(2);
  EXPECT_EQ(history(s), (std::vector<int>{0}));
  s.setSelectedIndex(8);
  s.setSelectedIndex(0);
  EXPECT_TRUE(s.pageHistory().empty());
  s.navigateBack();
  EXPECT_EQ(s.selectedIndex(), 0);
}

TEST(ShellStateTest, HistoryKeepsTheThirtyMostRecentPages) {
  ShellState s;
  // 31 switches between pages 1 and 2: 0 and then the alternation enter the history.
  for (int i = 0; i < 31; ++i) s.setSelectedIndex(i % 2 == 0 ? 1 : 2);
  // The 31 switches leave 0, 1, 2, 1 and so on, one entry more than fits, so the oldest is
  // dropped. The last switch, i = 30, leaves the page 2 that i = 29 had set.
  ASSERT_EQ(static_cast<int>(s.pageHistory().size()), ShellState::kHistoryLimit);
  EXPECT_EQ(s.pageHistory().front(), 1);  // the 0 it started from is gone
  EXPECT_EQ(s.pageHistory().back(), 2);
}

TEST(ShellStateTest, BackFromAPageWithoutHistoryGoesHome) {
  ShellState s;
  s.setSelectedIndex(8);
  s.setSelectedIndex(0);
  s.setSelectedIndex(8);
  s.navigateBack();
  EXPECT_EQ(s.selectedIndex(), 0);
  ShellState t;
  t.openSettings(QStringLiteral("PRINT"));
  t.navigateBack();
  EXPECT_EQ(t.selectedIndex(), 0);
  EXPECT_FALSE(t.settingsCategory.has_value());
}

TEST(ShellStateTest, AnotherTabOfTheShownHubRecreatesItWithoutHistory) {
  ShellState s;
  s.setSelectedIndex(6);
  s.showSalesTab(QStringLiteral("Payment-In"));
  EXPECT_EQ(history(s), (std::vector<int>{0, 6}));
  const QString before = s.pageIdentity();
  s.showSalesTab(QStringLiteral("Sale Order"));
  EXPECT_EQ(history(s), (std::vector<int>{0, 6}));
  EXPECT_NE(s.pageIdentity(), before);
  // One step back skips both tabs and lands on 6, as the second tab added no entry.
  s.navigateBack();
  EXPECT_EQ(s.selectedIndex(), 6);
  // The hub keeps its last tab for the next plain visit.
  s.setSelectedIndex(3);
  EXPECT_EQ(s.salesSubTab, QStringLiteral("Sale Order"));
}

TEST(ShellStateTest, SettingsRestartOnEveryOpeningButEnterTheHistoryOnce) {
  ShellState s;
  s.setSelectedIndex(3);
  s.openSettings();
  const QString hub = s.pageIdentity();
  s.openSettings(QStringLiteral("TAXES & GST"));
  EXPECT_EQ(history(s), (std::vector<int>{0, 3}));
  EXPECT_NE(s.pageIdentity(), hub);
  // The identity joins the page index, the category and a number that is 2 on this second opening.
  EXPECT_EQ(s.pageIdentity(), QStringLiteral("4:settings_TAXES & GST_2"));
}

}  // namespace
}  // namespace zelk
