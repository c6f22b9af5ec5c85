#pragma once

#include "screens/shell/shell_state.h"
#include "widgets/symbols.h"

#include <QString>

#include <functional>
#include <vector>

namespace zelk {

// One row of the desktop sidebar, already filtered, checked and highlighted.
struct SidebarEntry {
  enum Kind { Gap, GroupTitle, PageTile, ActionTile, Accordion, SubEntry };
  Kind kind = Gap;
  QString key{};  // stable name of the row ("parties", "sales/Payment-In")
  QString label{};
  QString tooltip{};
  Symbol symbol = Symbol::dashboard;
  QString badge{};
  bool highlighted = false;     // accent symbol and label
  bool filledBackground = false;
  bool open = false;            // accordions only
  std::function<void()> tap{};
  std::function<void()> arrowTap{};  // the settings accordion's separate arrow
};

// What the sidebar reads of the application state and the actions it starts.
struct SidebarContext {
  std::function<bool(const QString& module, const QString& action)> canAccess;
  std::function<QString(const QString& key)> tr;
  std::function<QString(const QString& key, const QString& fallback)> setting;
  int companyCount = 0;
  // The books are in touch with the cloud now: only then is the online store marked "LIVE" and
  // sync "ON".
  bool cloudOn = false;
  std::function<void()> openPos;
  std::function<void()> openManageCompanies;
  std::function<void()> openLanguage;
  std::function<void()> openHelp;
  std::function<void()> openAbout;
  std::function<void()> openCompanionApp;
  // A utility of the excel and data tools by its key ("import_items_excel", ...).
  std::function<void(const QString& label)> runUtility;
};

// The rows of the sidebar for the shell's state, top to bottom.
std::vector<SidebarEntry> buildSidebarEntries(ShellState& shell, const SidebarContext& context);

}  // namespace zelk
