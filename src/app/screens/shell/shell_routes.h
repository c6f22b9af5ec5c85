#pragma once

#include "screens/shell/shell_state.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace zelk {

class ShellScreen;

// The shell's routing table, in two parts that meet at the page index: the pages by index
// (what each one builds and which rights show it), and the titles that the drawer, the menu
// page, the create menu, the quick-create button and the notification sheet name (each
// leading to a page or an editor). Every way into a screen goes through one of the two.

// One page of the shell: its title, the modules whose view right shows it (any one of them;
// none: every user) and the screen it builds inside the frame.
struct ShellPageEntry {
  int index = kPageHome;
  const char* title = "";
  std::vector<const char*> modules;
  QWidget* (*build)(ShellScreen& shell) = nullptr;
  // Turns the page already shown to the sub-tab the shell now asks for (another report, another
  // register), so that a sub-entry of the sidebar does not make the page again; none: made again.
  void (*retarget)(ShellScreen& shell, QWidget* page) = nullptr;
};

// Every page of the shell, in index order; the entry of an unknown index is the dashboard's.
const std::vector<ShellPageEntry>& shellPages();
const ShellPageEntry& shellPage(int index);

// Where a title leads.
struct ShellRoute {
  enum Kind {
    showPage,        // shows `page` of the shell, on its sub-tab `argument` when not empty
    overPage,        // opens `page` over the shell with a back row
    saleEditor,      // the sale editor for a new document labelled `argument`
    purchaseEditor,  // the purchase editor for a new document labelled `argument`
    create,          // the create menu's action `argument` ("payment_in", "pos", ...)
    onlineStore,
    manageCompanies,
    addParty,
    addItem,
  };
  Kind kind = showPage;
  int page = kPageHome;
  QString argument{};
  bool operator==(const ShellRoute&) const = default;
};

// None for a title no screen answers to.
std::optional<ShellRoute> routeForTitle(const QString& title);
// Every title the table knows.
QStringList routedTitles();

}  // namespace zelk
