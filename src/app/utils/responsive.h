#pragma once

class QWidget;

class Responsive {
 public:
  static constexpr double kDesktopMinWidth = 900.0;

  // Screens pick their desktop or mobile layout by the window width in logical pixels.
  // A width that is not a number is not desktop.
  static bool isDesktop(double logicalWidth);
  // The width of the window that holds the widget (the widget itself when it is a window).
  static bool isDesktop(const QWidget* context);
};
