#pragma once

#include "screens/shell/shell_state.h"
#include "widgets/symbols.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class AppProvider;
class QScrollArea;
class QVBoxLayout;

namespace zelk {

class ShellScreen;

// One row of the menu page. Sub-rows are listed only while their expandable row is open.
struct MenuRow {
  enum Kind { Row, Expandable, SubRow };
  Kind kind = Row;
  QString title;
  QString subtitle{};
  QString tag{};
  Symbol symbol = Symbol::chevronRight;
  QColor iconColor{};
  bool open = false;  // expandable rows
  std::function<void()> act{};
};

struct MenuSection {
  QString heading;
  std::vector<MenuRow> rows;
};

// What the menu page reads and the things it opens.
struct MenuContext {
  std::function<QString(const QString& key)> tr;
  QString syncPhone;
  int companyCount = 0;
  // The books are in touch with the cloud now (the "ON" and "LIVE" marks say no more).
  bool cloudOn = false;
  // Read at the moment of the tap: widening the window keeps the menu page on screen.
  std::function<bool()> isWide;
  // Opens a screen over the shell by its title.
  std::function<void(const QString& title)> push;
  // A shell utility by its key ("import_items_excel", "open_financial_year", ...).
  std::function<void(const QString& key)> runUtility;
  std::function<void()> desktopSoftware;
  std::function<void()> companionApp;
  std::function<void()> help;
  std::function<void()> about;
  std::function<void()> rate;
};

// The business phone when set, else the team user's phone, both trimmed; empty otherwise.
QString menuSyncPhone(const AppProvider& state);

std::vector<MenuSection> buildMenuSections(ShellState& shell, const MenuContext& context);

// Page 12: the hub of narrow windows, one scrolling column of cards under headings, the
// account card, the version box and the footer. It follows the shell and the state.
class MenuPage : public QWidget {
  Q_OBJECT
 public:
  explicit MenuPage(ShellScreen& shell);
  void rebuild();

 private:
  QWidget* buildSectionHeader(const QString& text);
  QWidget* buildCard(const std::vector<QWidget*>& rows);
  QWidget* buildRow(const MenuRow& row);
  QWidget* buildSubRow(const MenuRow& row);
  QWidget* buildAccountCard();
  QWidget* buildVersionBox();
  QWidget* buildFooter();
  void showPrivacyPolicy();

  ShellScreen& shell_;
  QScrollArea* scroll_ = nullptr;
};

}  // namespace zelk
