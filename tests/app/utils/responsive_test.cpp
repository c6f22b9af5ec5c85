/*
 * Checks the width from which a layout counts as desktop, on plain numbers and on widgets, where
 * the window's width decides and not the child's own.
 */
#include "utils/responsive.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <limits>

TEST(ResponsiveTest, BreakpointAt900LogicalPixels) {
  EXPECT_TRUE(Responsive::isDesktop(900.0));
  EXPECT_TRUE(Responsive::isDesktop(1366.0));
  EXPECT_FALSE(Responsive::isDesktop(899.5));
  EXPECT_FALSE(Responsive::isDesktop(0.0));
  // NaN compares false with everything, so an undefined width must land on the narrow side.
  EXPECT_FALSE(Responsive::isDesktop(std::numeric_limits<double>::quiet_NaN()));
}

TEST(ResponsiveTest, ChildWidgetFollowsItsWindowWidth) {
  QWidget window;
  window.resize(1000, 600);
  QWidget child(&window);
  child.resize(200, 100);
  EXPECT_TRUE(Responsive::isDesktop(&child));
  window.resize(899, 600);
  EXPECT_FALSE(Responsive::isDesktop(&child));
  EXPECT_FALSE(Responsive::isDesktop(static_cast<const QWidget*>(nullptr)));
}
