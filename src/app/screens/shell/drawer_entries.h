#pragma once

#include "screens/shell/shell_state.h"
#include "widgets/symbols.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace zelk {

// One entry of the narrow frame's drawer, already checked against the user's rights.
struct DrawerEntry {
  QString label;
  Symbol symbol = Symbol::chevronRight;
  std::function<void()> act;  // runs after the drawer has closed
};

// A collapsible group of the drawer; groups without an allowed entry are left out.
struct DrawerGroup {
  QString title;
  Symbol symbol = Symbol::dashboard;
  QColor accent;
  bool initiallyExpanded = false;
  std::vector<DrawerEntry> entries;
};

// What the drawer reads of the application state and the actions it starts.
struct DrawerContext {
  std::function<bool(const QString& module, const QString& action)> canAccess;
  // Opens a screen over the shell by its title ("Sale Invoice", "ZelkBooks POS", ...).
  std::function<void(const QString& title)> push;
  std::function<void()> logout;
  std::function<void()> help;
};

std::vector<DrawerGroup> buildDrawerGroups(ShellState& shell, const DrawerContext& context);

}  // namespace zelk
