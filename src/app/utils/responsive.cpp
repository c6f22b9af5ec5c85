#include "utils/responsive.h"

#include <QWidget>

bool Responsive::isDesktop(double logicalWidth) {
  // NaN compares false, so it falls to the mobile layout.
  return logicalWidth >= kDesktopMinWidth;
}

bool Responsive::isDesktop(const QWidget* context) {
  if (!context) return false;
  const QWidget* window = context->window();
  return isDesktop(static_cast<double>(window->width()));
}
