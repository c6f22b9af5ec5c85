/*
 * Edits one team user: full name, contact, role and a grid of permissions for the modules that
 * role covers. The constructor builds the fixed widgets once, and refresh() fills them from the
 * edit state held by screen_. Input goes the other way, each signal handing its change to screen_,
 * so the view keeps widgets but no user data of its own. The grid is the one part made again
 * later: rebuildGrid() runs when the role's module list differs from the one on show, and
 * refresh() then sets the face of each cell.
 */
#include "screens/sync_backup/team_user_editor_view.h"

#include "models/sync_user.h"
#include "screens/sync_backup/sync_backup_rules.h"
#include "screens/sync_backup/sync_backup_screen.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Callers end the caption with a space, which sets the red star apart from the text.
QLabel* requiredLabel(const QString& text) {
  // The label is rich text because of the coloured star, so the caption is escaped first; a "<" or
  // "&" in it would otherwise be read as markup.
  auto* l =
      new QLabel(text.toHtmlEscaped() + QStringLiteral("<span style=\"color:%1\">*</span>").arg(theme::kDanger.name()));
  l->setTextFormat(Qt::RichText);
  l->setStyleSheet(QStringLiteral("font-weight: 600;"));
  return l;
}

// Stacks caption, input and optional note in a box that becomes their parent. The closing stretch
// takes up spare height, so a field without a note keeps its caption and input level with a taller
// neighbour that has one.
QWidget* field(QLabel* caption, QWidget* input, QLabel* note = nullptr) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(caption);
  layout->addWidget(input);
  if (note) layout->addWidget(note);
  layout->addStretch(1);
  return box;
}

}  // namespace

TeamUserEditorView::TeamUserEditorView(SyncBackupScreen& screen) : SyncBackupView(screen) {
  setObjectName(QStringLiteral("teamUserEditor"));
  auto* top = new QHBoxLayout;
  title_ = label(QString(), "title", "editorTitle");
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("editorClose"));
  close->setToolTip(QStringLiteral("Close"));
  close->setIcon(symbolIcon(Symbol::close, theme::kText, 20));
  theme::setRole(close, "icon");
  connect(close, &QToolButton::clicked, this, [this] { screen_.closeUserEditor(); });
  top->addWidget(title_, 1);
  top->addWidget(close);
  page_->addLayout(top);

  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("editName"));
  name_->setPlaceholderText(QStringLiteral("e.g. Rahul Sharma"));
  // textEdited fires for typing only, not for setText(), so refresh() can fill the box without the
  // value being written back to screen_. The phone box relies on the same.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { screen_.editName = t; });
  phone_ = new QLineEdit;
  phone_->setObjectName(QStringLiteral("editPhone"));
  phone_->setPlaceholderText(QStringLiteral("+91 98765 43210"));
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  connect(phone_, &QLineEdit::textEdited, this, [this](const QString& t) { screen_.editPhone = t; });
  role_ = new QComboBox;
  role_->setObjectName(QStringLiteral("editRole"));
  // roleChoices() must hold at least six entries, as the loop reads indexes 0 to 5 without asking
  // for a size.
  for (int i = 0; i < 6; ++i) role_->addItem(sync_backup::roleChoices()[i]);
  // activated reports a choice made by the user, not a setCurrentIndex() from code. The role
  // travels as its text, and refresh() finds it again by that text.
  connect(role_, &QComboBox::activated, this, [this](int index) { screen_.chooseEditorRole(role_->itemText(index)); });
  for (QWidget* input : {static_cast<QWidget*>(name_), static_cast<QWidget*>(phone_), static_cast<QWidget*>(role_)})
    input->setMinimumHeight(34);
  // A plain QBoxLayout, since its direction can change at run time; refresh() passes it to
  // arrange() with the stacked flag.
  fields_ = new QBoxLayout(QBoxLayout::LeftToRight);
  fields_->setSpacing(16);
  fields_->addWidget(field(requiredLabel(QStringLiteral("Enter Full Name ")), name_), 1);
  fields_->addWidget(field(requiredLabel(QStringLiteral("Enter Phone Number or Email ")), phone_,
                           label(QStringLiteral("User will receive an invite on this number or email."), "muted")),
                     1);
  fields_->addWidget(field(requiredLabel(QStringLiteral("Choose User Role ")), role_), 1);
  page_->addLayout(fields_);

  auto* gridHead = new QHBoxLayout;
  auto* headLines = new QVBoxLayout;
  heading_ = label(QString(), "heading", "permissionsHeading");
  headLines->addWidget(heading_);
  headLines->addWidget(
      label(QStringLiteral("Default features pre-ticked based on role. Click any icon (✓ / ✕) to allow "
                           "or disallow."),
            "muted"));
  gridHead->addLayout(headLines, 1);
  QPushButton* reset = button(QStringLiteral("Reset Defaults"), "resetDefaults", "outline");
  connect(reset, &QPushButton::clicked, this, [this] { screen_.resetEditorDefaults(); });
  gridHead->addWidget(reset, 0, Qt::AlignTop);
  page_->addLayout(gridHead);

  scroll_ = new QScrollArea;
  QScrollArea* scroll = scroll_;
  scroll->setObjectName(QStringLiteral("permissionScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Goes together with refresh(), which fixes the scroll area to the grid's full height. With any
  // smaller height the lower rows would be cut off with no bar to reach them.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The holder stays in the scroll area for the life of the view, and rebuildGrid() swaps only the
  // grid inside it.
  gridHolder_ = new QWidget;
  theme::setRole(gridHolder_, "card");
  auto* holder = new QVBoxLayout(gridHolder_);
  holder->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(gridHolder_);
  page_->addWidget(scroll);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  QPushButton* save = button(QStringLiteral("Save User"), "saveUser");
  connect(save, &QPushButton::clicked, this, [this] { screen_.saveUserFromEditor(); });
  bottom->addWidget(save);
  page_->addLayout(bottom);
  page_->addStretch(1);
}

// Replaces the grid with one row per module and one button per action. The new buttons have no
// text or colour yet, so the caller must go on to paint them, as refresh() does.
void TeamUserEditorView::rebuildGrid(const QStringList& modules) {
  // Later: a cell's click may be what asked for the new grid.
  if (grid_) {
    // Hidden at once because deletion waits for the event loop; until then the old grid would
    // still take up room beside the new one.
    grid_->hide();
    grid_->deleteLater();
  }
  // These buttons die with the old grid, and refresh() walks this hash, so no old pointer may stay
  // in it.
  cells_.clear();
  gridModules_ = modules;
  grid_ = new QWidget;
  grid_->setObjectName(QStringLiteral("permissionGrid"));
  auto* layout = new QGridLayout(grid_);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setHorizontalSpacing(8);
  layout->setVerticalSpacing(4);
  // The headings after the first are fixed text over columns filled from SyncUser::allActions(),
  // so both must keep the same order and number.
  const QStringList headers{QStringLiteral("Transactions"), QStringLiteral("VIEW"),  QStringLiteral("CREATE"),
                            QStringLiteral("EDIT"),         QStringLiteral("SHARE"), QStringLiteral("DELETE")};
  for (int c = 0; c < headers.size(); ++c) {
    auto* head = new QLabel(headers[c]);
    theme::setRole(head, "caption");
    layout->addWidget(head, 0, c, c == 0 ? Qt::AlignLeft : Qt::AlignCenter);
  }
  const QStringList& actions = SyncUser::allActions();
  for (int r = 0; r < modules.size(); ++r) {
    layout->addWidget(new QLabel(modules[r]), r + 1, 0);
    for (int c = 0; c < actions.size(); ++c) {
      auto* cell = new QToolButton;
      // The key is module, colon, action. refresh() takes it apart again to ask for the cell's
      // state, so the two places must agree on the format.
      const QString key = modules[r] + ":" + actions[c];
      cell->setObjectName(QStringLiteral("cell:") + key);
      cell->setAutoRaise(true);
      cell->setFixedSize(40, 30);
      // The click handler outlives this call, so it captures its own copies of both strings.
      const QString module = modules[r];
      const QString action = actions[c];
      connect(cell, &QToolButton::clicked, this, [this, module, action] { screen_.toggleCell(module, action); });
      cells_.insert(key, cell);
      // Shifted by one each way: row 0 holds the headings and column 0 the module names.
      layout->addWidget(cell, r + 1, c + 1, Qt::AlignCenter);
    }
  }
  layout->setColumnMinimumWidth(0, 200);
  layout->setColumnStretch(0, 2);
  for (int c = 1; c <= actions.size(); ++c) layout->setColumnStretch(c, 1);
  gridHolder_->layout()->addWidget(grid_);
}

void TeamUserEditorView::refresh() {
  const bool stacked = screen_.window() && screen_.window()->width() < sync_backup::kEditorStackWidth;
  arrange(fields_, stacked);
  title_->setText(screen_.editingUser() ? QStringLiteral("Edit User") : QStringLiteral("Add User"));
  // Written only when different, because setText() moves the cursor to the end and would disturb
  // someone typing in the middle of the text.
  if (name_->text() != screen_.editName) name_->setText(screen_.editName);
  if (phone_->text() != screen_.editPhone) phone_->setText(screen_.editPhone);
  {
    const QSignalBlocker block(role_);
    // findText() gives -1 for a role missing from the list, which leaves the box with nothing
    // selected.
    role_->setCurrentIndex(role_->findText(screen_.editRole()));
  }
  heading_->setText(sync_backup::permissionsHeading(screen_.editRole()));
  const QStringList modules = SyncUser::modulesForRole(screen_.editRole());
  // Two roles with the same modules in the same order share a grid; only the cell faces below
  // change then.
  if (!grid_ || modules != gridModules_) rebuildGrid(modules);
  grid_->setMinimumWidth(stacked ? 600 : 700);
  // The grid shows every row; only its width scrolls.
  scroll_->setFixedHeight(grid_->sizeHint().height() + (stacked ? 16 : 4));
  for (auto it = cells_.begin(); it != cells_.end(); ++it) {
    // Splitting at the last colon keeps a module name with a colon whole: "A:B:edit" gives "A:B"
    // and "edit".
    const int colon = it.key().lastIndexOf(QLatin1Char(':'));
    const QString state = screen_.cellState(it.key().left(colon), it.key().mid(colon + 1));
    QToolButton* cell = it.value();
    cell->setProperty("cellState", state);
    if (state == QLatin1String("na")) {
      cell->setText(QStringLiteral("NA"));
      cell->setToolTip(QString());
      cell->setEnabled(false);
      cell->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::kMutedText.name()));
    } else if (state == QLatin1String("warning")) {
      cell->setText(QStringLiteral("⚠"));
      cell->setToolTip(QStringLiteral("Conditional Access (Click to Allow or Disallow)"));
      cell->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(theme::kMutedText.name()));
    } else if (state == QLatin1String("allowed")) {
      cell->setText(QStringLiteral("✓"));
      cell->setToolTip(QStringLiteral("Allowed (Click to Disallow)"));
      cell->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 700;").arg(theme::kSuccess.name()));
    } else {
      // Any state not named above ends here too, so an unknown value shows as disallowed.
      cell->setText(QStringLiteral("✕"));
      cell->setToolTip(QStringLiteral("Disallowed (Click to Allow)"));
      cell->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 700;").arg(theme::kDanger.name()));
    }
  }
}

}  // namespace zelk
