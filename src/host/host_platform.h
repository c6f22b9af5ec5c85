#pragma once

class QWidget;

namespace zelk::host {

// The steps of starting a desktop program that differ between systems.
// Before anything else: a console for debugging output and COM on Windows; on Linux the restart
// with huge pages for the heap (restartWithHugePageHeap), given the program's own arguments.
void prepareProcess(char** argv);
// After the loop: releases what prepareProcess took.
void releaseProcess();
// The title bar follows the system's dark or light app theme (Windows); the Linux window
// manager draws its own decorations in the desktop's scheme, so nothing is needed there.
void applyTitleBarTheme(QWidget* window);
// A request of the session to end the program (SIGTERM, SIGINT, SIGHUP) closes the window as
// the user would, so the program ends normally with exit code 0.
void closeOnTerminationRequest(QWidget* window);

}  // namespace zelk::host
