/*
 * Checks that the state takes the selected print theme from the stored settings, that a choice
 * made during the run survives a reload, and that a blank setting falls back to the standard
 * theme.
 */
#include "state_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class PrintThemeStateTest : public StateTest {};

TEST_F(PrintThemeStateTest, StoredDefaultThemeIsReadBackAtStartAndKeptOverReloads) {
  store.settings.insert("print_theme", "GST Theme 3");
  AppProvider& state = loadedState();
  EXPECT_EQ(state.selectedPrintTheme(), "GST Theme 3");

  state.setSelectedPrintTheme("Thermal Roll");
  state.loadAllData();
  EXPECT_EQ(state.selectedPrintTheme(), "Thermal Roll") << "a reload does not undo the run's own choice";
}

TEST_F(PrintThemeStateTest, WithoutAStoredThemeTheStandardThemeIsSelected) {
  // Two spaces, not a missing key: a stored value that is only whitespace must count as no theme.
  store.settings.insert("print_theme", "  ");
  EXPECT_EQ(loadedState().selectedPrintTheme(), "GST Theme 2");
}

}  // namespace
}  // namespace zelk::test
