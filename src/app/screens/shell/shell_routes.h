#pragma once

#include "screens/shell/shell_state.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zelk {

// Where a title that the drawer, the menu page, the create menu, the quick-create button or
// the notification sheet names leads.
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
