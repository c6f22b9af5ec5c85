#pragma once

class QWidget;

namespace zelk {

// The shell's informational views: who makes the application, how to reach its support, and
// the Windows edition. Each opens over `context`'s window and returns at once; none of them
// changes a record or a setting.
void showAboutUsDialog(QWidget* context);
void showHelpAndSupportSheet(QWidget* context);
void showDesktopSoftwareSheet(QWidget* context);

}  // namespace zelk
