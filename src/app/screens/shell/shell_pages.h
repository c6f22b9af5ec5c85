#pragma once

#include "screens/shell/shell_state.h"

#include <QString>

#include <vector>

class QWidget;

namespace zelk {

class ShellScreen;

// One page of the shell: its title, the modules whose view right shows it (any one of them;
// none: every user) and the screen it builds inside the frame.
struct ShellPageEntry {
  int index = kPageHome;
  const char* title = "";
  std::vector<const char*> modules;
  QWidget* (*build)(ShellScreen& shell) = nullptr;
};

// Every page of the shell, in index order; the entry of an unknown index is the dashboard's.
const std::vector<ShellPageEntry>& shellPages();
const ShellPageEntry& shellPage(int index);

}  // namespace zelk
