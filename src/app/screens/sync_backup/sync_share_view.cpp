/*
 * Builds the page once and then updates it in two ways. Changes in the user model queue a rebuild
 * of the widgets inside the table rows, which ends in a refresh; changes in the application state
 * run the refresh alone, which sets the phone number, button placement, empty notice and table
 * size. Actions are passed to the screen, which owns the model, so nothing is written to the store
 * here. The table is always made tall enough for its rows, leaving only sideways scrolling to the
 * area around it.
 */
#include "screens/sync_backup/sync_share_view.h"

#include "providers/app_provider.h"
#include "screens/sync_backup/sync_backup_models.h"
#include "screens/sync_backup/sync_backup_rules.h"
#include "screens/sync_backup/sync_backup_screen.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {
// Used both for the rows and for the table height in refresh(); the two must agree or rows would
// be cut off or leave a gap.
constexpr int kUserRowHeight = 46;
}

SyncShareView::SyncShareView(SyncBackupScreen& screen) : SyncBackupView(screen) {
  setObjectName(QStringLiteral("syncShareView"));
  auto* header = new QVBoxLayout;
  top_ = new QHBoxLayout;
  bottom_ = new QHBoxLayout;
  top_->addWidget(label(QStringLiteral("Sync & Share"), "title"), 1);
  refresh_ = new QToolButton;
  refresh_->setObjectName(QStringLiteral("syncRefresh"));
  refresh_->setToolTip(QStringLiteral("Refresh & Sync"));
  refresh_->setIcon(symbolIcon(Symbol::refresh, theme::kPrimary, 20));
  theme::setRole(refresh_, "icon");
  connect(refresh_, &QToolButton::clicked, this, [this] { screen_.performSyncRefresh(); });
  top_->addWidget(refresh_);
  // Know More and Add Users are made here but put in no layout yet; placeHeaderButtons() does that
  // on the first refresh, when the width is known.
  knowMore_ = button(QStringLiteral("Know More"), "knowMore", "outline");
  knowMore_->setIcon(symbolIcon(Symbol::info, theme::kPrimary, 16));
  connect(knowMore_, &QPushButton::clicked, this, [this] { screen_.showKnowMoreDialog(); });
  addUsers_ = button(QStringLiteral("+ Add Users"), "addUsers");
  connect(addUsers_, &QPushButton::clicked, this, [this] { screen_.openUserEditor(); });
  header->addLayout(top_);
  header->addLayout(bottom_);
  page_->addLayout(header);

  QVBoxLayout* body = nullptr;
  QFrame* account = card(&body);
  account->setObjectName(QStringLiteral("accountCard"));
  auto* accountRow = new QHBoxLayout;
  auto* lines = new QVBoxLayout;
  lines->addWidget(label(QStringLiteral("Currently logged in with the following number:"), "muted"));
  auto* numberRow = new QHBoxLayout;
  number_ = label(QString(), nullptr, "accountNumber");
  number_->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
  number_->setWordWrap(false);
  auto* badge = new QLabel;
  badge->setPixmap(symbolPixmap(Symbol::sync, theme::kSuccess, 16, devicePixelRatioF()));
  numberRow->addWidget(number_);
  numberRow->addWidget(badge);
  numberRow->addStretch(1);
  lines->addLayout(numberRow);
  accountRow->addLayout(lines, 1);
  auto* menuButton = new QToolButton;
  menuButton->setObjectName(QStringLiteral("accountMenu"));
  menuButton->setIcon(symbolIcon(Symbol::dots, theme::kText, 20));
  menuButton->setPopupMode(QToolButton::InstantPopup);
  theme::setRole(menuButton, "icon");
  auto* menu = new QMenu(menuButton);
  menu->setObjectName(QStringLiteral("accountMenuList"));
  // The entries are settled once, at construction, so a later change in canSwitchAccount() does
  // not alter the menu. The entry's text is also what the screen receives, so rewording one
  // changes the value chooseAccountMenuEntry() gets.
  QStringList entries{QStringLiteral("Manage Profile")};
  if (screen_.canSwitchAccount()) entries << QStringLiteral("Switch Mobile Number");
  entries << QStringLiteral("Connected Devices (1)");
  for (const QString& entry : entries)
    menu->addAction(entry, this, [this, entry] { screen_.chooseAccountMenuEntry(entry); });
  menuButton->setMenu(menu);
  accountRow->addWidget(menuButton, 0, Qt::AlignTop);
  body->addLayout(accountRow);
  page_->addWidget(account);

  auto* rolesRow = new QHBoxLayout;
  rolesRow->addWidget(label(QStringLiteral("User Roles"), "heading"), 1);
  QPushButton* activity = button(QStringLiteral("See User Activity"), "seeUserActivity", "outline");
  connect(activity, &QPushButton::clicked, this, [this] { screen_.showUserActivityDialog(); });
  rolesRow->addWidget(activity);
  page_->addLayout(rolesRow);

  // `body` now points to the table card's layout; the account card must be complete by this point.
  QFrame* tableCard = card(&body);
  tableCard->setObjectName(QStringLiteral("usersCard"));
  body->setContentsMargins(0, 0, 0, 0);
  users_ = new QTableView;
  users_->setObjectName(QStringLiteral("teamUsersTable"));
  // The view does not take ownership of the model. It has to be set before the per-column calls
  // below, because the header has no sections until then.
  users_->setModel(&screen.teamUsersModel());
  users_->verticalHeader()->hide();
  users_->verticalHeader()->setDefaultSectionSize(kUserRowHeight);
  users_->setShowGrid(false);
  users_->setSelectionMode(QAbstractItemView::NoSelection);
  users_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  users_->setFocusPolicy(Qt::NoFocus);
  users_->setFrameShape(QFrame::NoFrame);
  users_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Both bars are off because the table is sized to its full content and the surrounding area does
  // the scrolling.
  users_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  users_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Applies to every column, so it must come before the two Fixed calls, which it would otherwise
  // undo.
  users_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The role cell holds its chip and the role picker side by side.
  users_->horizontalHeader()->setSectionResizeMode(TeamUsersModel::kRole, QHeaderView::Fixed);
  users_->horizontalHeader()->setSectionResizeMode(TeamUsersModel::kActions, QHeaderView::Fixed);
  // With 90 for the actions, 320 pixels are fixed; at the minimum width of 700 the stretching
  // columns share the other 380.
  users_->setColumnWidth(TeamUsersModel::kRole, 230);
  users_->setWordWrap(false);
  users_->setColumnWidth(TeamUsersModel::kActions, 90);
  users_->setStyleSheet(
      QStringLiteral("QHeaderView::section { background: %1; color: %2; font-weight: 700; border: none;"
                     " padding: 8px; }")
          .arg(theme::kBackground.name(), theme::kMutedText.name()));
  usersScroll_ = new QScrollArea;
  // Lets the table grow with the area, while the minimum width set in refresh() brings up the
  // sideways scroll bar when space runs short.
  usersScroll_->setWidgetResizable(true);
  usersScroll_->setFrameShape(QFrame::NoFrame);
  usersScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  usersScroll_->setWidget(users_);
  body->addWidget(usersScroll_);
  noUsers_ = label(QStringLiteral("No team users added yet. Click \"+ Add Users\" to invite."), "muted", "noTeamUsers");
  noUsers_->setAlignment(Qt::AlignCenter);
  noUsers_->setContentsMargins(0, 16, 0, 20);
  body->addWidget(noUsers_);
  page_->addWidget(tableCard);
  page_->addStretch(1);

  // The number shown follows the state's settings.
  connect(&screen.state(), &AppProvider::changed, this, [this] { refresh(); });
  TeamUsersModel* model = &screen.teamUsersModel();
  // Queued: a row's own button may be what changed the rows, and its widget goes with them.
  auto rebuild = [this] { QTimer::singleShot(0, this, [this] { rebuildRowWidgets(); }); };
  // Only these two signals rebuild the rows. A model that announced new rows another way, such as
  // through rowsInserted, would leave them without buttons.
  connect(model, &QAbstractItemModel::modelReset, this, rebuild);
  connect(model, &QAbstractItemModel::dataChanged, this, rebuild);
  // Covers users already in the model, and also runs the first refresh.
  rebuildRowWidgets();
}

// Moves the two buttons between the title row and the row beneath it, and does nothing when the
// width class is unchanged. placed_ is needed because placedNarrow_ alone cannot tell "wide" from
// "not placed yet".
void SyncShareView::placeHeaderButtons(bool narrow) {
  if (placed_ && placedNarrow_ == narrow) return;
  placed_ = true;
  placedNarrow_ = narrow;
  // Removing a widget from a layout that does not hold it has no effect, so both layouts can be
  // cleared without tracking which one was in use.
  top_->removeWidget(knowMore_);
  top_->removeWidget(addUsers_);
  bottom_->removeWidget(knowMore_);
  bottom_->removeWidget(addUsers_);
  QHBoxLayout* target = narrow ? bottom_ : top_;
  // A stretch of 1 each makes the buttons share the narrow row equally; in the wide row they keep
  // their natural width.
  target->addWidget(knowMore_, narrow ? 1 : 0);
  target->addWidget(addUsers_, narrow ? 1 : 0);
}

void SyncShareView::rebuildRowWidgets() {
  const TeamUsersModel& model = screen_.teamUsersModel();
  const int rows = model.rowCount();
  for (int row = 0; row < rows; ++row) {
    // A copy, which the handlers below capture by value. The buttons therefore act on the user as
    // at this rebuild, which is why dataChanged must rebuild the rows as well.
    const SyncUser user = model.at(row);
    // Covers the cell's own text, which the table keeps for reading and comparing rows.
    auto* roleCell = new QWidget;
    roleCell->setAutoFillBackground(true);
    auto* roleRow = new QHBoxLayout(roleCell);
    roleRow->setContentsMargins(6, 4, 6, 4);
    auto* chip = new QLabel(user.role);
    chip->setObjectName(QStringLiteral("roleChip"));
    chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 2px 8px;")
                            .arg(theme::rgba(theme::kInfo, 0.12), theme::kInfo.name()));
    auto* change = new QToolButton;
    change->setObjectName(QStringLiteral("changeRole"));
    change->setText(QStringLiteral("Change Role"));
    change->setToolTip(QStringLiteral("Change Role"));
    change->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(change);
    // The bound is fixed, so roleChoices() must hold at least six entries, and a seventh would not
    // appear until this is raised.
    for (int i = 0; i < 6; ++i) {
      const QString role = sync_backup::roleChoices()[i];
      menu->addAction(role, this, [this, user, role] { screen_.changeRole(user, role); });
    }
    change->setMenu(menu);
    roleRow->addWidget(chip);
    roleRow->addWidget(change);
    roleRow->addStretch(1);
    // The table takes ownership of the widget and deletes the one previously set for the same
    // cell.
    users_->setIndexWidget(model.index(row, TeamUsersModel::kRole), roleCell);

    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(6, 4, 6, 4);
    auto* edit = new QToolButton;
    edit->setObjectName(QStringLiteral("editUser"));
    edit->setToolTip(QStringLiteral("Edit User"));
    edit->setIcon(symbolIcon(Symbol::document, theme::kInfo, 18));
    theme::setRole(edit, "icon");
    connect(edit, &QToolButton::clicked, this, [this, user] { screen_.openUserEditor(user); });
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("deleteUser"));
    remove->setToolTip(QStringLiteral("Delete User"));
    remove->setIcon(symbolIcon(Symbol::trash, theme::kDanger, 18));
    theme::setRole(remove, "icon");
    connect(remove, &QToolButton::clicked, this, [this, user] { screen_.confirmDeleteUser(user); });
    actionRow->addWidget(edit);
    actionRow->addWidget(remove);
    actionRow->addStretch(1);
    users_->setIndexWidget(model.index(row, TeamUsersModel::kActions), actions);
  }
  // The table's height and the empty notice depend on the row count, so they are brought up to
  // date here.
  refresh();
}

void SyncShareView::refresh() {
  const bool narrow = screen_.isNarrow();
  placeHeaderButtons(narrow);
  refresh_->setEnabled(!screen_.isSyncing());
  const AppProvider& state = screen_.state();
  QString number;
  // The setting wins as soon as its key exists, even with an empty value. The current business's
  // phone is used only when the key is absent, and with neither the label is blank.
  if (state.settings().contains(QStringLiteral("user_phone")))
    number = state.settings().value(QStringLiteral("user_phone"));
  else if (state.currentBusiness())
    number = state.currentBusiness()->phone;
  number_->setText(number);
  const int rows = screen_.teamUsersModel().rowCount();
  // While the lists are read, "no users" would not be true yet.
  noUsers_->setVisible(rows == 0 && !screen_.isLoading());
  // A window narrower than this scrolls the table sideways instead of squeezing the columns.
  users_->setMinimumWidth(narrow ? 620 : 700);
  // Header, rows and 2 pixels to spare: three rows under a 34-pixel header need 34 + 138 + 2 =
  // 174. With no rows, only the header shows above the notice.
  const int height = users_->horizontalHeader()->sizeHint().height() + rows * kUserRowHeight + 2;
  users_->setFixedHeight(height);
  // The area is 14 pixels taller than the table, so at 174 it is 188, giving the horizontal scroll
  // bar some room below the rows.
  usersScroll_->setFixedHeight(height + 14);
}

}  // namespace zelk
