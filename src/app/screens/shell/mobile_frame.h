#pragma once

#include "screens/shell/shell_state.h"
#include "widgets/symbols.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class AppProvider;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QScrollArea;

namespace zelk {

class ShellScreen;
struct DrawerGroup;

// The rules of the narrow frame that do not need a widget.
namespace mobile {

// Home, parties, items, analytics and the menu carry the business title and the drawer
// button; every other page but settings is a sub-page with a back button.
bool isTopLevelPage(int page);
// The sub-page title of the app bar.
QString titleForIndex(const ShellState& shell, const AppProvider& state);
// The highlighted destination of the bottom bar: 0 Home, 1 Insights, 2 Items, 3 Menu.
int bottomBarDestination(int page);
// The page each destination of the bottom bar sets.
int bottomBarPage(int destination);
// The owner's phone when known, else "Role: " and the team user's role or "Admin".
QString accountLine(const AppProvider& state);
// The display name's first character upper-cased, or "U" when there is none.
QString avatarLetter(const QString& displayName);
// The display name followed by the role in brackets.
QString accountTooltip(const AppProvider& state);

// The quick-create button of a page; `labelKey` empty when the page has none.
struct QuickCreate {
  QString labelKey;
  QString title;  // of the editor it opens
  bool centred = false;
};
QuickCreate quickCreateFor(int page, const AppProvider& state);

}  // namespace mobile

// The drawer: a panel sliding in from the left over a dimmed scrim that takes every click.
class MobileDrawer : public QWidget {
  Q_OBJECT
 public:
  explicit MobileDrawer(ShellScreen& shell);
  void open();
  // Closes at once; the entry's action follows on the next turn of the event loop.
  void close();
  bool isOpen() const { return isVisible(); }
  // Follows the state while open: the groups are made again only when they differ (rights,
  // role, an accordion); the business and user names are set in place.
  void rebuild();
  void layoutPanel();
  QFrame* panel() const { return panel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildGroup(const DrawerGroup& group, int index);
  QWidget* buildItem(const QColor& accent, Symbol symbol, const std::function<void()>& action, const QString& label);
  QWidget* buildFooter();
  // Closes the drawer, then runs `action` once the tap has finished.
  void closeThen(std::function<void()> action, int delayMs = 0);

  // Sets the business and user names of the header and the footer.
  void showNames();

  ShellScreen& shell_;
  QFrame* panel_ = nullptr;
  QWidget* content_ = nullptr;
  std::vector<bool> groupOpen_;
  // What the groups, the role and the settings button looked like when last made.
  QString rowsShown_;
  QPointer<QLabel> businessTile_;
  QPointer<QPushButton> businessTitle_;
  QPointer<QLabel> userName_;
  QPointer<QLabel> avatar_;
  QPointer<QLabel> footerName_;
  QPointer<QLabel> accountLine_;
};

// The narrow-window frame around the page: app bar, bottom bar, drawer and quick-create
// button. It holds no state of its own beyond its widgets; everything shown is read from the
// shell and the application state at each rebuild.
class MobileFrame : public QObject {
  Q_OBJECT
 public:
  MobileFrame(ShellScreen& shell, QVBoxLayout* frameLayout);

  void setActive(bool active);
  bool isActive() const { return active_; }
  void rebuild();
  // The unread count on the bell, set in place.
  void showNoticeCount();
  void layoutOverlays();

  QFrame* appBar() const { return appBar_; }
  QFrame* bottomBar() const { return bottomBar_; }
  MobileDrawer* drawer() const { return drawer_; }
  QPushButton* quickCreateButton() const { return fab_; }
  QMenu* buildAccountMenu();

 private:
  void rebuildAppBar();
  // What the app bar shows but the bell's count, as one key.
  QString appBarInputs() const;
  void rebuildBottomBar();
  void rebuildQuickCreate();
  void showBellCount(QToolButton* bell, int unread);

  ShellScreen& shell_;
  bool active_ = false;
  QFrame* appBar_ = nullptr;
  QPointer<QWidget> appBarContent_;
  QString appBarShown_;
  QFrame* bottomBar_ = nullptr;
  std::vector<QToolButton*> destinations_;
  MobileDrawer* drawer_ = nullptr;
  QPushButton* fab_ = nullptr;
};

}  // namespace zelk
