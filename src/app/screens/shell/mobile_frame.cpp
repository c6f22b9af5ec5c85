/*
 * Draws the shell's narrow-window chrome: an app bar, a four-button bottom bar, a floating create
 * button and a drawer that slides in from the left. The free functions in the mobile namespace
 * turn the selected page and the state into titles, destinations and texts, and the widgets read
 * them. MobileFrame::setActive() sets the flag, and rebuild() then refreshes the bars and the
 * create button, passes on to the drawer if it is open, and places the overlays last. The app bar
 * and the drawer each keep a string of what they last showed and are remade when it differs; names
 * or counts outside that string are set in place. Taps that may lead to a rebuild are put off to a
 * later turn of the event loop, because a rebuild deletes the widgets that were tapped.
 */
#include "screens/shell/mobile_frame.h"

#include "providers/app_provider.h"
#include "screens/shell/drawer_entries.h"
#include "screens/shell/shell_screen.h"
#include "widgets/badge.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"
#include "widgets/text_if_changed.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace mobile {

// Decides which of two app bars rebuildAppBar() makes: these pages get the drawer button, business
// name, search, bell and account, the others a back arrow and a title.
bool isTopLevelPage(int page) {
  return page == kPageHome || page == kPageParties || page == kPageItems || page == kPageBusinessAnalytics ||
         page == kPageMenu;
}

// Pages with sub-tabs return the tab's own name, so the title changes with the tab while the page
// index stays the same. appBarInputs() includes this title, which is how a tab change reaches the
// bar.
QString titleForIndex(const ShellState& shell, const AppProvider& state) {
  switch (shell.selectedIndex()) {
    case kPageHome: return state.tr(QStringLiteral("overview"));
    case kPageParties: return state.tr(QStringLiteral("parties_and_ledgers"));
    case kPageItems: return state.tr(QStringLiteral("items_and_inventory"));
    case kPageSales: return shell.salesSubTab;
    case kPageSettings: return state.tr(QStringLiteral("business_profile"));
    case kPageGodowns: return state.tr(QStringLiteral("godown_management"));
    case kPagePurchases: return shell.purchasesSubTab;
    case kPageCashBank: return shell.cashBankSubTab;
    case kPageReports: return state.tr(QStringLiteral("reports_and_analytics"));
    // Any sub-tab other than the exact text "Sync & Share" gets the backup title.
    case kPageSyncBackup:
      return shell.syncSubTab == QLatin1String("Sync & Share") ? QStringLiteral("Sync & Share")
                                                                : QStringLiteral("Backup & Restore");
    case kPageWhatsApp: return QStringLiteral("WhatsApp Connect");
    case kPageBusinessAnalytics: return QStringLiteral("Business Dashboard");
    case kPageMenu: return state.tr(QStringLiteral("menu"));
    case kPageLoyalty: return QStringLiteral("Loyalty Points & Rewards");
    default: return QStringLiteral("ZelkBooks");
  }
}

// Gives the button to highlight, as an index into the order home, analytics, items, menu. It is
// not the inverse of bottomBarPage(): kPageSales gives 3, and 3 leads back to kPageMenu. Pages
// without a case, kPageParties among them, highlight home.
int bottomBarDestination(int page) {
  switch (page) {
    case kPageItems: return 2;
    case kPageBusinessAnalytics: return 1;
    // The registers are reached from the menu page on a narrow window, as the hubs are.
    case kPageSales: case kPagePurchases:
    case kPageSettings: case kPageGodowns: case kPageCashBank: case kPageReports: case kPageSyncBackup:
    case kPageWhatsApp: case kPageMenu: case kPageExpenses: case kPageLoyalty:
      return 3;
    default: return 0;
  }
}

// The order of this array must match the destinations in the MobileFrame constructor and the keys
// in rebuildBottomBar(), since all three are indexed by the same number. A number outside 0 to 3
// leads to the home page.
int bottomBarPage(int destination) {
  static const int pages[] = {kPageHome, kPageBusinessAnalytics, kPageItems, kPageMenu};
  return destination >= 0 && destination < 4 ? pages[destination] : kPageHome;
}

// The phone wins when there is one; otherwise the line falls back to the role, so it is not left
// blank for an account without a phone.
QString accountLine(const AppProvider& state) {
  const QString phone = state.ownerAccountPhone();
  if (!phone.isEmpty()) return phone;
  return QStringLiteral("Role: ") + ShellScreen::roleName(state);
}

// "ravi" gives "R", and an empty name gives "U" so that the circle is not blank.
QString avatarLetter(const QString& displayName) {
  return displayName.isEmpty() ? QStringLiteral("U") : displayName.left(1).toUpper();
}

QString accountTooltip(const AppProvider& state) {
  return ShellScreen::displayName(state) + QStringLiteral(" (") + ShellScreen::roleName(state) + QStringLiteral(")");
}

// An empty labelKey in the result means that the page has no create button or the user lacks the
// right, and callers test for exactly that. The first text is a translation key, the second the
// title handed to openTitle(), and the flag centres the button instead of keeping it at the right
// edge.
QuickCreate quickCreateFor(int page, const AppProvider& state) {
  if (page == kPageParties && state.canAccess(QStringLiteral("Parties"), QStringLiteral("create")))
    return {QStringLiteral("add_party"), QStringLiteral("Add Party"), false};
  if (page == kPageItems && state.canAccess(QStringLiteral("Items"), QStringLiteral("create")))
    return {QStringLiteral("add_new_item"), QStringLiteral("Add New Item"), true};
  return {};
}

}  // namespace mobile

namespace {

constexpr int kAppBarHeight = 56;
// Also used by layoutOverlays() to keep the create button clear of the bar, so the bar's fixed
// height and that offset change together.
constexpr int kBottomBarHeight = 64;
// An upper limit: layoutPanel() makes the drawer narrower on small windows.
constexpr int kDrawerWidth = 304;
constexpr int kDrawerSlideMs = 200;

// With no current user the colour is the same as for an admin; other users get the staff accent.
QColor accountColor(const AppProvider& state) {
  const auto& user = state.currentUser();
  return !user || user->isAdmin() ? theme::kIndigo : theme::kStaffAccent;
}

QToolButton* barButton(Symbol symbol, const QString& tooltip, const QString& name) {
  return symbolButton(symbol, tooltip, name, 22);
}

// A radius of half the size makes the square a circle, 18 for a size of 36. The colour is fixed
// here, so both change strings include accountColor() to have the avatar made again when it
// differs.
QLabel* avatarLabel(const AppProvider& state, int size) {
  auto* avatar = new QLabel(mobile::avatarLetter(ShellScreen::displayName(state)));
  avatar->setObjectName(QStringLiteral("avatar"));
  avatar->setFixedSize(size, size);
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: %2px; font-weight: 800;")
                            .arg(accountColor(state).name())
                            .arg(size / 2));
  return avatar;
}

// Taps rebuild the frame, which deletes the button tapped: the action waits for the next turn.
template <typename Button>
void onTap(Button* button, QObject* guard, std::function<void()> action) {
  // The guard is the context of both the connection and the timer, so an action still waiting when
  // the guard is destroyed is dropped. Pass an object that survives the rebuild, such as the
  // drawer or the frame, and not the button or its container.
  QObject::connect(button, &Button::clicked, guard, [guard, action = std::move(action)] {
    QTimer::singleShot(0, guard, action);
  });
}

}  // namespace

// ---- Drawer -------------------------------------------------------------------------------

MobileDrawer::MobileDrawer(ShellScreen& shell) : QWidget(&shell), shell_(shell) {
  setObjectName(QStringLiteral("mobileDrawer"));
  // Needed for open() to give the drawer the focus, without which Escape would not reach
  // keyPressEvent().
  setFocusPolicy(Qt::StrongFocus);
  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("drawerPanel"));
  panel_->setAutoFillBackground(true);
  panel_->setStyleSheet(QStringLiteral("QFrame#drawerPanel { background: %1; }").arg(theme::kSurface.name()));
  auto* layout = new QVBoxLayout(panel_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  hide();
}

void MobileDrawer::open() {
  // Each opening starts from the first groups, at the top of the list.
  groupOpen_.clear();
  // The string built in rebuild() contains separators and so is not empty; clearing this one
  // forces new content even when the rows are the same as last time.
  rowsShown_.clear();
  rebuild();
  setGeometry(shell_.rect());
  // Has to run before the slide is set up, because the start position is minus the panel's width:
  // a 304 pixel panel starts at x = -304.
  layoutPanel();
  show();
  // The drawer is a plain child of the shell and covers its siblings only when it is on top of the
  // stack.
  raise();
  setFocus(Qt::PopupFocusReason);
  // Parented to the drawer so that close() can find it among the children and stop it midway.
  auto* slide = new QPropertyAnimation(panel_, "pos", this);
  slide->setDuration(kDrawerSlideMs);
  slide->setStartValue(QPoint(-panel_->width(), 0));
  slide->setEndValue(QPoint(0, 0));
  slide->setEasingCurve(QEasingCurve::OutCubic);
  slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// A slide that is stopped leaves the panel where it was, so it is moved back to its resting place
// before hiding. With no slide running the loop has nothing to do, which is the case when
// setActive(false) calls this on a closed drawer.
void MobileDrawer::close() {
  for (auto* animation : findChildren<QPropertyAnimation*>()) animation->stop();
  panel_->move(0, 0);
  hide();
}

// Covers the whole shell and gives the panel 85% of the width, up to kDrawerWidth: a 320 pixel
// shell gives 272, a 400 pixel one would give 340 and is held at 304. Run it again whenever the
// shell changes size, as the drawer is in no layout.
void MobileDrawer::layoutPanel() {
  setGeometry(shell_.rect());
  panel_->resize(std::min(kDrawerWidth, static_cast<int>(width() * 0.85)), height());
}

// Dims the shell behind the drawer with translucent black; the panel is a child and paints itself
// over this.
void MobileDrawer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

// The event stays accepted in both cases, so a press on the dimmed area or on an empty part of the
// panel does not go on to the shell below.
void MobileDrawer::mousePressEvent(QMouseEvent* event) {
  if (!panel_->geometry().contains(event->position().toPoint())) close();
}

void MobileDrawer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Hides the drawer at once and runs the action after delayMs, so that what the action opens does
// not appear under the drawer. The timer belongs to the shell, and the action is dropped if the
// shell is destroyed first.
void MobileDrawer::closeThen(std::function<void()> action, int delayMs) {
  close();
  QPointer<ShellScreen> shell(&shell_);
  QTimer::singleShot(delayMs, &shell_, [shell, action = std::move(action)] {
    if (shell) action();
  });
}

// Collects the groups afresh, describes them in one string and compares that with the last one. If
// they match, only the names are refreshed and the list keeps its widgets and scroll position;
// otherwise the whole content is replaced.
void MobileDrawer::rebuild() {
  const AppProvider& state = shell_.state_;
  DrawerContext context;
  context.canAccess = [this](const QString& m, const QString& a) { return shell_.state_.canAccess(m, a); };
  context.push = [this](const QString& title) { shell_.openTitle(title); };
  context.logout = [this] { shell_.handleUserLogout(); };
  context.help = [this] { shell_.showHelpAndSupportSheet(); };
  const std::vector<DrawerGroup> groups = buildDrawerGroups(shell_.shell_, context);
  // groupOpen_ runs parallel to groups by index. After open() has cleared it, or when a change of
  // rights turns say five groups into six, the sizes differ and each group returns to its initial
  // state; with an equal count the user's choices stay.
  if (groupOpen_.size() != groups.size()) {
    groupOpen_.clear();
    for (const auto& g : groups) groupOpen_.push_back(g.initiallyExpanded);
  }
  // An entry's action follows from its label alone, so rows that read the same act the same.
  QStringList rows{
      ShellScreen::roleName(state), accountColor(state).name(),
      state.canAccess(QStringLiteral("Settings"), QStringLiteral("view")) ? QStringLiteral("settings") : QString()};
  for (size_t i = 0; i < groups.size(); ++i) {
    const DrawerGroup& group = groups[i];
    // The open flag is part of the row, which is what makes a tap on a group head lead to new
    // content.
    rows << QStringLiteral("%1|%2|%3|%4")
                .arg(group.title)
                .arg(static_cast<int>(group.symbol))
                .arg(group.accent.name())
                .arg(groupOpen_[i] ? 1 : 0);
    for (const DrawerEntry& entry : group.entries)
      rows << entry.label + QLatin1Char('|') + QString::number(static_cast<int>(entry.symbol));
  }
  // Joined with a control character so that neighbouring rows do not run together. The names are
  // left out because showNames() sets them in place, so a renamed business does not cost a
  // rebuild. Anything else the header, list or footer comes to depend on must be added to the
  // rows.
  const QString shown = rows.join(QChar(0x1F));
  if (content_ && shown == rowsShown_) {
    showNames();
    return;
  }
  rowsShown_ = shown;

  // Destroys the labels that businessTile_, businessTitle_, userName_, avatar_, footerName_ and
  // accountLine_ refer to. buildHeader() and buildFooter() must assign them again before
  // showNames() uses them. The delete is immediate, so no click handler inside content_ may call
  // rebuild() directly.
  delete content_;
  content_ = new QWidget;
  auto* layout = new QVBoxLayout(content_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildHeader());
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("drawerList"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  auto* listLayout = new QVBoxLayout(list);
  listLayout->setContentsMargins(8, 8, 8, 8);
  listLayout->setSpacing(4);
  for (size_t i = 0; i < groups.size(); ++i) listLayout->addWidget(buildGroup(groups[i], static_cast<int>(i)));
  listLayout->addStretch(1);
  scroll->setWidget(list);
  // The list alone takes the spare height, so the header and the footer stay in place while it
  // scrolls.
  layout->addWidget(scroll, 1);
  layout->addWidget(buildFooter());
  panel_->layout()->addWidget(content_);
  // The header and the footer create their name labels empty; this fills them.
  showNames();
}

// Writes the texts that can change without a new layout. It runs on both paths of rebuild(), and a
// label that is not set is passed over, as qobject_cast gives null for a null pointer.
void MobileDrawer::showNames() {
  const AppProvider& state = shell_.state_;
  const QString business = ShellScreen::businessName(state);
  const QString user = ShellScreen::displayName(state);
  // Unlike the avatar there is no substitute letter here: an empty business name leaves the tile
  // empty.
  if (businessTile_) businessTile_->setText(business.left(1).toUpper());
  if (businessTitle_) keepButtonTextElided(businessTitle_, business);
  if (auto* name = qobject_cast<ElidedLabel*>(userName_)) name->setFullText(user);
  if (avatar_) avatar_->setText(mobile::avatarLetter(user));
  if (auto* name = qobject_cast<ElidedLabel*>(footerName_)) name->setFullText(user);
  if (accountLine_) accountLine_->setText(mobile::accountLine(state));
}

QWidget* MobileDrawer::buildHeader() {
  const AppProvider& state = shell_.state_;
  auto* header = new QFrame;
  header->setObjectName(QStringLiteral("drawerHeader"));
  // The QLabel rule turns labels in the header white, so a label that needs another colour, such
  // as the user name, sets its own style.
  header->setStyleSheet(QStringLiteral("QFrame#drawerHeader { background: %1; } QLabel { color: white; }")
                            .arg(theme::kSidebar.name()));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(14, 18, 8, 16);
  row->setSpacing(10);
  auto* tile = new QLabel;
  businessTile_ = tile;
  tile->setObjectName(QStringLiteral("drawerBusinessTile"));
  tile->setFixedSize(42, 42);
  tile->setAlignment(Qt::AlignCenter);
  tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; font-weight: 800; font-size: 18px;")
                          .arg(theme::kIndigo.name()));
  row->addWidget(tile);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(4);
  auto* title = new QPushButton;
  title->setObjectName(QStringLiteral("drawerBusiness"));
  title->setCursor(Qt::PointingHandCursor);
  title->setFlat(true);
  title->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: 700; font-size: 14px; text-align: left;"
                                      " border: none; background: transparent; padding: 0; }"));
  // The swap mark stays in sight at the end of the name's room.
  auto* swapRow = new QHBoxLayout(title);
  swapRow->setContentsMargins(0, 0, 0, 0);
  swapRow->addStretch(1);
  auto* swap = new QLabel(QStringLiteral("⇄"));
  swap->setObjectName(QStringLiteral("drawerBusinessSwap"));
  swapRow->addWidget(swap);
  businessTitle_ = title;
  // closeThen() is called inside onTap(), so the drawer is hidden one turn after the tap and the
  // companies open after that.
  onTap(title, this, [this] { closeThen([this] { shell_.openManageCompanies(); }); });
  lines->addWidget(title);
  auto* who = new QHBoxLayout;
  who->setSpacing(6);
  const QColor color = accountColor(state);
  auto* role = new Badge(ShellScreen::roleName(state), theme::tint(color, 0.35));
  role->setObjectName(QStringLiteral("drawerRole"));
  // The chip shows its role whole; the name beside it takes what is left.
  role->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* name = new ElidedLabel;
  name->setObjectName(QStringLiteral("drawerUserName"));
  name->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 12px;"));
  userName_ = name;
  who->addWidget(role);
  who->addWidget(name, 1);
  lines->addLayout(who);
  row->addLayout(lines, 1);
  // The same right is one of the rows compared in rebuild(), so granting or removing it makes the
  // header again.
  if (state.canAccess(QStringLiteral("Settings"), QStringLiteral("view"))) {
    auto* settings = barButton(Symbol::gear, QStringLiteral("Settings"), QStringLiteral("drawerSettings"));
    // Replaces the icon from barButton() with a white one to match the header's white text.
    settings->setIcon(symbolIcon(Symbol::gear, Qt::white));
    onTap(settings, this, [this] { closeThen([this] { shell_.shell_.openSettings(); }); });
    row->addWidget(settings);
  }
  auto* signOut = barButton(Symbol::logout, QStringLiteral("Switch User / Logout"), QStringLiteral("drawerSignOut"));
  signOut->setIcon(symbolIcon(Symbol::logout, Qt::white));
  onTap(signOut, this, [this] { closeThen([this] { shell_.handleUserLogout(); }); });
  row->addWidget(signOut);
  return header;
}

// Entries of a closed group are not created at all, rather than hidden. groupOpen_ must already
// have a flag for this index, which rebuild() sees to before it calls here.
QWidget* MobileDrawer::buildGroup(const DrawerGroup& group, int index) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("drawerGroup:") + group.title);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const bool open = groupOpen_[index];
  auto* head = new QPushButton;
  head->setObjectName(QStringLiteral("drawerGroupHead"));
  head->setCursor(Qt::PointingHandCursor);
  head->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left;"
                                     " padding: 10px 8px; font-weight: 700; color: %1; }"
                                     "QPushButton:hover { background: %2; border-radius: 8px; }")
                          .arg(theme::kText.name(), theme::kBackground.name()));
  head->setIcon(symbolIcon(group.symbol, group.accent, 20));
  // A button reads a single & as a shortcut mark, so it has to be escaped for the title to show as
  // written. buildItem() puts its text in a QLabel without a buddy, where this is not needed.
  head->setText(QStringLiteral("  ") + literalAmpersands(group.title));
  auto* headRow = new QHBoxLayout(head);
  headRow->setContentsMargins(0, 0, 8, 0);
  headRow->addStretch(1);
  auto* arrow = new QLabel;
  arrow->setPixmap(symbolPixmap(open ? Symbol::chevronUp : Symbol::chevronDown, theme::kMutedText, 16, devicePixelRatioF()));
  headRow->addWidget(arrow);
  onTap(head, this, [this, index] {
    groupOpen_[index] = !groupOpen_[index];
    rebuild();
  });
  layout->addWidget(head);
  if (open)
    for (const DrawerEntry& entry : group.entries)
      layout->addWidget(buildItem(group.accent, entry.symbol, entry.act, entry.label));
  return box;
}

QWidget* MobileDrawer::buildItem(const QColor& accent, Symbol symbol, const std::function<void()>& action,
                                 const QString& label) {
  auto* item = new QPushButton;
  item->setObjectName(QStringLiteral("drawer:") + label);
  item->setCursor(Qt::PointingHandCursor);
  // The button has no text or icon of its own, and QPushButton takes its size hint from those and
  // not from the layout inside it, so the height must be given.
  item->setFixedHeight(40);
  item->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; border-radius: 8px; }"
                                     "QPushButton:hover { background: %1; }")
                          .arg(theme::kBackground.name()));
  auto* row = new QHBoxLayout(item);
  row->setContentsMargins(14, 4, 8, 4);
  row->setSpacing(10);
  auto* icon = new QLabel;
  icon->setFixedSize(28, 28);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(theme::tint(accent, 0.14).name()));
  icon->setPixmap(symbolPixmap(symbol, accent, 16, devicePixelRatioF()));
  auto* text = new QLabel(label);
  text->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(theme::kText.name()));
  auto* chevron = new QLabel;
  chevron->setPixmap(symbolPixmap(Symbol::chevronRight, theme::kMutedText, 14, devicePixelRatioF()));
  row->addWidget(icon);
  row->addWidget(text, 1);
  row->addWidget(chevron);
  // The action is captured by value because the entries belong to a vector that is gone when
  // rebuild() returns.
  onTap(item, this, [this, action] { closeThen(action); });
  return item;
}

QWidget* MobileDrawer::buildFooter() {
  const AppProvider& state = shell_.state_;
  auto* footer = new QFrame;
  footer->setObjectName(QStringLiteral("drawerFooter"));
  footer->setStyleSheet(QStringLiteral("QFrame#drawerFooter { background: %1; border-top: 1px solid %2; }")
                            .arg(theme::kBackground.name(), theme::kBorder.name()));
  auto* layout = new QVBoxLayout(footer);
  layout->setContentsMargins(14, 12, 14, 14);
  layout->setSpacing(10);
  auto* who = new QHBoxLayout;
  // Kept in a member so that showNames() can change the letter without replacing the widget.
  avatar_ = avatarLabel(state, 36);
  who->addWidget(avatar_);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(0);
  auto* name = new ElidedLabel;
  name->setObjectName(QStringLiteral("drawerFooterName"));
  name->setStyleSheet(QStringLiteral("font-weight: 700;"));
  footerName_ = name;
  auto* line = new QLabel;
  line->setObjectName(QStringLiteral("drawerAccountLine"));
  accountLine_ = line;
  theme::setRole(line, "muted");
  lines->addWidget(name);
  lines->addWidget(line);
  who->addLayout(lines, 1);
  layout->addLayout(who);
  auto* logout = new QPushButton(symbolIcon(Symbol::logout, theme::kDanger, 16), QStringLiteral("Log Out Account"));
  logout->setObjectName(QStringLiteral("drawerLogOut"));
  logout->setCursor(Qt::PointingHandCursor);
  logout->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; color: %1; border-radius: 8px; padding: 8px;"
                                       " background: white; font-weight: 700; }")
                            .arg(theme::kDanger.name()));
  // Waits for the drawer to be gone before asking; nothing happens once the shell has gone.
  onTap(logout, this, [this] {
    // closeThen() already drops the action for a destroyed shell; the visibility test also covers
    // a shell that was hidden during the 100 ms.
    QPointer<ShellScreen> shell(&shell_);
    closeThen([shell] {
      if (shell && shell->isVisible()) shell->handleUserLogout();
    }, 100);
  });
  layout->addWidget(logout);
  return footer;
}

// ---- Frame --------------------------------------------------------------------------------

MobileFrame::MobileFrame(ShellScreen& shell, QVBoxLayout* frameLayout) : shell_(shell) {
  appBar_ = new QFrame;
  appBar_->setObjectName(QStringLiteral("mobileAppBar"));
  appBar_->setFixedHeight(kAppBarHeight);
  appBar_->setStyleSheet(QStringLiteral("QFrame#mobileAppBar { background: white; border-bottom: 1px solid %1; }")
                             .arg(theme::kBorder.name()));
  auto* barLayout = new QHBoxLayout(appBar_);
  barLayout->setContentsMargins(4, 0, 8, 0);
  // Position 0 puts the bar above whatever the frame layout already holds, while the bottom bar is
  // appended at the end. Adding them to the layout also gives them their parent.
  frameLayout->insertWidget(0, appBar_);

  bottomBar_ = new QFrame;
  bottomBar_->setObjectName(QStringLiteral("mobileBottomBar"));
  bottomBar_->setFixedHeight(kBottomBarHeight);
  bottomBar_->setStyleSheet(QStringLiteral("QFrame#mobileBottomBar { background: white; border-top: 1px solid %1; }")
                                .arg(theme::kBorder.name()));
  auto* bottomLayout = new QHBoxLayout(bottomBar_);
  bottomLayout->setContentsMargins(4, 2, 4, 2);
  bottomLayout->setSpacing(0);
  const std::pair<const char*, Symbol> destinations[] = {
      {"home", Symbol::home}, {"insights", Symbol::analytics}, {"items", Symbol::box}, {"menu", Symbol::menu}};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("bottom:") + QString::fromLatin1(destinations[i].first));
    // Stored as a number so that rebuildBottomBar() can draw the same symbol again in the
    // highlighted or muted colour.
    button->setProperty("symbol", static_cast<int>(destinations[i].second));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(button, &QToolButton::clicked, this, [this, i] {
      // i is the destination number: button 2 selects kPageItems.
      QTimer::singleShot(0, this, [this, i] { shell_.shell_.setSelectedIndex(mobile::bottomBarPage(i)); });
    });
    bottomLayout->addWidget(button);
    destinations_.push_back(button);
  }
  frameLayout->addWidget(bottomBar_);

  // The drawer and the create button are children of the shell outside its layouts, so that they
  // float over the page. layoutOverlays() must place and stack them by hand.
  drawer_ = new MobileDrawer(shell);
  fab_ = new QPushButton(&shell);
  fab_->setObjectName(QStringLiteral("quickCreate"));
  fab_->setCursor(Qt::PointingHandCursor);
  fab_->setIcon(symbolIcon(Symbol::plus, Qt::white, 18));
  fab_->setStyleSheet(QStringLiteral("QPushButton#quickCreate { background: %1; color: white; font-weight: 700;"
                                     " border-radius: 22px; padding: 0 20px; }")
                          .arg(theme::kPrimary.name()));
  fab_->setFixedHeight(44);
  connect(fab_, &QPushButton::clicked, this, [this] {
    // Looked up again at the tap, so the page and the rights of that moment decide, not those from
    // when the button was shown.
    const auto quick = mobile::quickCreateFor(shell_.shell_.selectedIndex(), shell_.state_);
    if (!quick.labelKey.isEmpty()) shell_.openTitle(quick.title);
  });
  // Everything starts hidden; the pieces appear with the first rebuild() after setActive(true).
  fab_->hide();
  appBar_->hide();
  bottomBar_->hide();
}

// Turning the frame on shows nothing by itself and needs a rebuild() afterwards. Turning it off
// hides all the pieces here, because rebuild() returns early while inactive.
void MobileFrame::setActive(bool active) {
  active_ = active;
  if (!active) {
    appBar_->hide();
    bottomBar_->hide();
    fab_->hide();
    drawer_->close();
  }
}

void MobileFrame::rebuild() {
  if (!active_) return;
  rebuildAppBar();
  rebuildBottomBar();
  rebuildQuickCreate();
  if (drawer_->isOpen()) drawer_->rebuild();
  // Comes last because it depends on the bottom bar's visibility and on the create button's new
  // text and visibility.
  layoutOverlays();
}

// Call it after the shell changes size as well as after a rebuild. The drawer is handled first,
// since a page without a create button returns early.
void MobileFrame::layoutOverlays() {
  if (drawer_->isOpen()) drawer_->layoutPanel();
  if (!fab_->isVisible()) return;
  // The label is translated, so its width differs by language and page.
  fab_->adjustSize();
  const QRect area = shell_.rect();
  // For a shell 800 high with the bottom bar shown, the lower edge is 800 - 64 - 16 = 720, and the
  // 44 pixel button starts at 676. In a width of 400, a button 160 wide sits at x = 120 when
  // centred and at 224 otherwise.
  const int bottom = area.height() - (bottomBar_->isVisible() ? kBottomBarHeight : 0) - 16;
  const int x = mobile::quickCreateFor(shell_.shell_.selectedIndex(), shell_.state_).centred
                    ? (area.width() - fab_->width()) / 2
                    : area.width() - fab_->width() - 16;
  fab_->move(x, bottom - fab_->height());
  // With a full page open over the shell the button is not raised, or it would lie on top of that
  // page.
  if (!shell_.topFullPage()) fab_->raise();
  // Raised after the button so that an open drawer covers it.
  drawer_->raise();
}

void MobileFrame::showNoticeCount() {
  if (!active_ || !appBarContent_) return;
  // Sub-pages carry no bell.
  if (auto* bell = appBarContent_->findChild<QToolButton*>(QStringLiteral("appBarBell")))
    showBellCount(bell, shell_.state_.unreadNotificationCount());
}

// Keeps at most one badge on the bell, found by its object name: an empty count text removes it,
// an existing badge is changed, and otherwise one is made. Deleting is harmless when there was
// none, as the pointer is then null.
void MobileFrame::showBellCount(QToolButton* bell, int unread) {
  auto* badge = bell->findChild<Badge*>(QStringLiteral("appBarBellBadge"));
  const QString count = Badge::countText(unread);
  if (count.isEmpty()) {
    delete badge;
    return;
  }
  if (badge) {
    badge->setText(count);
    // The badge is in no layout, so it has to be resized by hand when the text grows, say from one
    // digit to two.
    badge->adjustSize();
    return;
  }
  badge = new Badge(count, theme::kDanger, bell);
  badge->setObjectName(QStringLiteral("appBarBellBadge"));
  badge->move(20, 0);
  // A child added to a parent that is already on screen stays hidden until it is shown.
  badge->show();
}

// Lists what the bar's look depends on, for comparison in rebuildAppBar(). Top-level pages all
// give "top", so going from home to items keeps the bar as it is. The width is included because
// the titles are cut to fit it. A new state-dependent part of the bar must be added here, or it
// will go stale.
QString MobileFrame::appBarInputs() const {
  const AppProvider& state = shell_.state_;
  const int page = shell_.shell_.selectedIndex();
  return QStringList{mobile::isTopLevelPage(page) ? QStringLiteral("top") : mobile::titleForIndex(shell_.shell_, state),
                     ShellScreen::businessName(state), mobile::accountTooltip(state),
                     mobile::avatarLetter(ShellScreen::displayName(state)), accountColor(state).name(),
                     QString::number(shell_.width())}
      .join(QChar(0x1F));
}

void MobileFrame::rebuildAppBar() {
  const int page = shell_.shell_.selectedIndex();
  // The settings and reports pages bring their own bars, back arrow and actions included.
  appBar_->setVisible(page != kPageSettings && page != kPageReports);
  // Made again only when what it shows changed; the bell's count is set in place.
  const QString inputs = appBarInputs();
  if (appBarContent_ && inputs == appBarShown_) return showNoticeCount();
  appBarShown_ = inputs;
  // Immediate, like the drawer's content, so the handlers of buttons in the bar that can lead back
  // here go through onTap().
  delete appBarContent_;
  auto* content = new QWidget;
  appBarContent_ = content;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  AppProvider& state = shell_.state_;
  if (mobile::isTopLevelPage(page)) {
    auto* menu = barButton(Symbol::menu, QStringLiteral("Open Menu"), QStringLiteral("openDrawer"));
    onTap(menu, this, [this] { drawer_->open(); });
    row->addWidget(menu);
    auto* title = new QPushButton;
    title->setObjectName(QStringLiteral("appBarBusiness"));
    title->setFlat(true);
    title->setCursor(Qt::PointingHandCursor);
    title->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left;"
                                        " font-weight: 800; font-size: 15px; color: %1; padding: 0 4px; }")
                             .arg(theme::kText.name()));
    // Ignoring the text's width keeps a long name from setting a minimum width for the window.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Holds the uncut name, since the text on the button may be shortened.
    title->setProperty("fullText", ShellScreen::businessName(state));
    // Measured in the bar's own bold font (the style sheet's), and the arrow keeps its room.
    title->ensurePolished();
    const QString arrow = QStringLiteral(" ▾");
    const QFontMetrics metrics = title->fontMetrics();
    // For a shell 400 wide and an arrow of 14, the name gets 400 - 176 - 80 - 14 = 130 pixels. The
    // floor of 60 keeps a very narrow window from giving no room or a negative one.
    const int room = std::max(60, shell_.width() - 4 * 44 - 80 - metrics.horizontalAdvance(arrow));
    // Cut first and escaped afterwards: the other way round, doubled ampersands would count
    // towards the width and a pair could be split.
    title->setText(literalAmpersands(metrics.elidedText(ShellScreen::businessName(state), Qt::ElideRight, room)) + arrow);
    onTap(title, this, [this] { shell_.openManageCompanies(); });
    row->addWidget(title, 1);
    auto* search = barButton(Symbol::search, QStringLiteral("Search"), QStringLiteral("appBarSearch"));
    onTap(search, this, [this] { shell_.showMobileSearchDialog(); });
    row->addWidget(search);
    auto* bell = barButton(Symbol::bell, QStringLiteral("Notifications & Alerts"), QStringLiteral("appBarBell"));
    showBellCount(bell, state.unreadNotificationCount());
    onTap(bell, this, [this] { shell_.showNotificationSheet(); });
    row->addWidget(bell);
    auto* settings = barButton(Symbol::gear, QStringLiteral("Settings"), QStringLiteral("appBarSettings"));
    onTap(settings, this, [this] { shell_.shell_.openSettings(); });
    row->addWidget(settings);
    auto* account = new QToolButton;
    account->setObjectName(QStringLiteral("appBarAccount"));
    account->setToolTip(mobile::accountTooltip(state));
    account->setCursor(Qt::PointingHandCursor);
    account->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    auto* accountLayout = new QHBoxLayout(account);
    accountLayout->setContentsMargins(2, 2, 2, 2);
    accountLayout->addWidget(avatarLabel(state, 32));
    account->setFixedSize(38, 38);
    connect(account, &QToolButton::clicked, this, [this, account] {
      QMenu* accountMenu = buildAccountMenu();
      // popup() returns at once, so the menu cannot be deleted here; it deletes itself when it
      // closes.
      accountMenu->setAttribute(Qt::WA_DeleteOnClose);
      accountMenu->popup(account->mapToGlobal(QPoint(0, account->height())));
    });
    row->addWidget(account);
  } else {
    auto* back = barButton(Symbol::chevronRight, QStringLiteral("Back"), QStringLiteral("appBarBack"));
    // The button is created with a symbol, which is removed in favour of the arrow text.
    back->setIcon(QIcon());
    back->setText(QStringLiteral("←"));
    back->setStyleSheet(QStringLiteral("QToolButton { font-size: 20px; font-weight: 700; border: none; background: transparent;"
                                       " border-radius: 8px; padding: 2px 8px; }"
                                       "QToolButton:hover { background: %1; }")
                            .arg(theme::kBackground.name()));
    onTap(back, this, [this] { shell_.shell_.navigateBack(); });
    row->addWidget(back);
    auto* title = new QLabel;
    title->setObjectName(QStringLiteral("appBarTitle"));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 16px; padding-left: 4px;"));
    const QString text = mobile::titleForIndex(shell_.shell_, state);
    title->setProperty("fullText", text);
    title->ensurePolished();  // its bold font comes from the style sheet
    // With a shell 360 wide the title gets 360 - 132 - 40 = 188 pixels, and at least 60 however
    // narrow the window is.
    title->setText(title->fontMetrics().elidedText(text, Qt::ElideRight, std::max(60, shell_.width() - 3 * 44 - 40)));
    row->addWidget(title, 1);
    auto* language = barButton(Symbol::language, QStringLiteral("Language"), QStringLiteral("appBarLanguage"));
    onTap(language, this, [this] { shell_.openLanguage(); });
    row->addWidget(language);
    auto* refresh = barButton(Symbol::refresh, QStringLiteral("Refresh & Sync"), QStringLiteral("appBarRefresh"));
    onTap(refresh, this, [this] { shell_.refreshAndSync(); });
    row->addWidget(refresh);
  }
  appBar_->layout()->addWidget(content);
}

// Adds two entries to the head shared through ShellScreen. The caller shows the menu and sees to
// its deletion.
QMenu* MobileFrame::buildAccountMenu() {
  QMenu* menu =
      ShellScreen::accountMenuWithHead(shell_, QStringLiteral("mobileAccountMenu"), mobile::accountLine(shell_.state_));
  menu->addAction(symbolIcon(Symbol::gear, theme::kText), QStringLiteral("Settings && Profile"), &shell_,
                  [this] { shell_.shell_.openSettings(); })
      ->setObjectName(QStringLiteral("settings"));
  QPointer<ShellScreen> shell(&shell_);
  auto* logout = menu->addAction(symbolIcon(Symbol::logout, theme::kDanger), QStringLiteral("Logout Account"), &shell_, [shell] {
    // The menu is closed by the time the question comes up; a shell gone by then does nothing.
    QTimer::singleShot(100, shell, [shell] {
      if (shell && shell->isVisible()) shell->handleUserLogout();
    });
  });
  logout->setObjectName(QStringLiteral("logout"));
  return menu;
}

void MobileFrame::rebuildBottomBar() {
  // Pages opened over the shell hide the bottom bar until the user returns.
  bottomBar_->setVisible(true);
  const int current = mobile::bottomBarDestination(shell_.shell_.selectedIndex());
  const char* keys[] = {"home", "insights", "items", "menu"};
  for (int i = 0; i < 4; ++i) {
    QToolButton* button = destinations_[i];
    const bool on = i == current;
    const QColor color = on ? theme::kPrimary : theme::kMutedText;
    // Set before the early continue below, so a change of language reaches buttons whose highlight
    // stays the same.
    setTextIfChanged(button, shell_.state_.tr(QString::fromLatin1(keys[i])));
    // The property does not exist on the first pass, so each button gets its icon and style once.
    // After that only the buttons whose highlight changes are styled again, two when moving from
    // home to items.
    if (button->property("highlighted").isValid() && button->property("highlighted").toBool() == on) continue;
    button->setIcon(symbolIcon(static_cast<Symbol>(button->property("symbol").toInt()), color, 22));
    button->setProperty("highlighted", on);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: %1; color: %2; border-radius: 12px;"
                                         " font-size: 11px; font-weight: %3; margin: 4px 6px; }")
                              .arg(on ? theme::tint(theme::kPrimary, 0.08).name() : QStringLiteral("transparent"),
                                   color.name())
                              .arg(on ? 700 : 500));
  }
}

// Sets the text and visibility only; the size and position follow in layoutOverlays(), which
// rebuild() calls afterwards.
void MobileFrame::rebuildQuickCreate() {
  const auto quick = mobile::quickCreateFor(shell_.shell_.selectedIndex(), shell_.state_);
  if (quick.labelKey.isEmpty()) {
    fab_->hide();
    return;
  }
  fab_->setText(QStringLiteral(" ") + shell_.state_.tr(quick.labelKey));
  fab_->show();
}

}  // namespace zelk

#include "moc_mobile_frame.cpp"
