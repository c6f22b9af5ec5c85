/*
 * Builds the main window's frame (top bar, reading strip, sidebar, page area and the narrow-window
 * frame) and swaps the current page inside it. The widgets are made once in the constructor; after
 * that the rebuild methods bring them in line with two sources, the books in state_ and the
 * navigation in shell_. A change in shell_ runs the full rebuild, while a change in state_ does so
 * only when it touches what the frame shows. The page survives a rebuild while its key stays the
 * same, is turned to another sub-tab where its table entry can do that, and is otherwise replaced.
 * Timers and notification refreshes start with the first show, not with construction.
 */
#include "screens/shell/shell_screen.h"

#include "core/utils/asset_path.h"
#include "core/utils/product_info.h"
#include "providers/app_language_settings.h"
#include "providers/app_provider.h"
#include "providers/shell_operations.h"
#include "providers/verified_owner.h"
#include "screens/items/items_screen.h"
#include "screens/parties/parties_screen.h"
#include "screens/reports/reports_screen.h"
#include "screens/shared/prints_open_document.h"
#include "screens/shared/barcode_label_dialog.h"
#include "screens/shared/utility_actions.h"
#include "screens/shell/global_search.h"
#include "screens/shell/help_sheets.h"
#include "screens/shell/mobile_frame.h"
#include "screens/shell/shell_routes.h"
#include "screens/shell/shell_sidebar.h"
#include "screens/shell/sidebar_entries.h"
#include "screens/shell/zelk_notification_sheet.h"
#include "services/file_download_service.h"
#include "services/rating_service.h"
#include "utils/responsive.h"
#include "widgets/badge.h"
#include "widgets/elided_label.h"
#include "widgets/language_selector.h"
#include "widgets/message_bar.h"
#include "widgets/rating_dialog.h"
#include "widgets/search_field.h"
#include "widgets/snack_bar.h"
#include "widgets/symbols.h"
#include "widgets/text_if_changed.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {
namespace {

constexpr int kNarrowMinimumWidth = 320;
constexpr int kNarrowMinimumHeight = 480;
constexpr int kAccountChipMaxWidth = 260;

QToolButton* iconButton(Symbol symbol, const QString& tooltip, const QString& name) {
  return symbolButton(symbol, tooltip, name, 20);
}

}  // namespace

// The top bar's widgets that are needed again after construction, by rebuildTopBar,
// showNoticeCount, showCloudStatus or the menus that open under a button. The pointers own
// nothing: Qt's parent chain deletes the widgets. Parts that are set once, such as the logo and
// the refresh button, stay local to the constructor.
struct ShellScreen::TopBar {
  QWidget* bar = nullptr;
  QToolButton* toggle = nullptr;
  ElidedLabel* business = nullptr;
  QToolButton* create = nullptr;
  QToolButton* bell = nullptr;
  QLabel* bellBadge = nullptr;
  QToolButton* shortcuts = nullptr;
  QToolButton* cloud = nullptr;
  QToolButton* lock = nullptr;
  QToolButton* account = nullptr;
  QLabel* avatar = nullptr;
  ElidedLabel* userName = nullptr;
  QLabel* userRole = nullptr;
  QWidget* userText = nullptr;
};

// The fallback name covers both cases, no open business and a business whose name is empty, so the
// top bar and the sidebar have text to show either way.
QString ShellScreen::businessName(const AppProvider& state) {
  const auto& business = state.currentBusiness();
  return business && !business->name.isEmpty() ? business->name : QStringLiteral("ZelkBooks Enterprise");
}

// The signed-in user comes first, then the business, then "Admin". A user whose name is empty
// yields an empty string and does not fall through to the business; rebuildTopBar covers that case
// with the letter "U" in the avatar.
QString ShellScreen::displayName(const AppProvider& state) {
  if (state.currentUser()) return state.currentUser()->name;
  if (state.currentBusiness() && !state.currentBusiness()->name.isEmpty()) return state.currentBusiness()->name;
  return QStringLiteral("Admin");
}

QString ShellScreen::roleName(const AppProvider& state) {
  return state.currentUser() ? state.currentUser()->role : QStringLiteral("Admin");
}

// The parameter services has been moved from by the time timers_ is set, so timers_ reads the
// member services_; that member must therefore be declared before timers_ in the class, since
// members are initialised in declaration order. The body ends with rebuild(), which writes to the
// bar, the sidebar and the mobile frame, so all of them have to exist before that call.
ShellScreen::ShellScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      timers_(services_.timers ? *services_.timers : systemTimers()),
      languageSettings_(std::make_unique<AppLanguageSettings>(state)),
      bar_(std::make_unique<TopBar>()) {
  setObjectName(QStringLiteral("shellScreen"));
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The loading page and the frame share the outer layout, and rebuild() shows exactly one of
  // them.
  loading_ = new QWidget;
  loading_->setObjectName(QStringLiteral("shellLoading"));
  loading_->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kSidebar.name()));
  auto* loadingLayout = new QVBoxLayout(loading_);
  auto* spinner = new QProgressBar;
  // A range of 0 to 0 turns the bar into a busy indicator, as there is no progress figure to show.
  spinner->setRange(0, 0);
  spinner->setFixedWidth(160);
  spinner->setTextVisible(false);
  loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
  outer->addWidget(loading_);

  frame_ = new QWidget;
  frame_->setObjectName(QStringLiteral("shellFrame"));
  // Lets the frame itself hold the keyboard focus. The shortcuts are bound to the frame and its
  // children, so they still act when no field or button inside has the focus.
  frame_->setFocusPolicy(Qt::StrongFocus);
  auto* frameLayout = new QVBoxLayout(frame_);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->setSpacing(0);
  outer->addWidget(frame_, 1);

  // Top bar: built once so the search field keeps its text and focus across rebuilds.
  auto& b = *bar_;
  b.bar = new QFrame;
  b.bar->setObjectName(QStringLiteral("topBar"));
  theme::setRole(b.bar, "bar");
  b.bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(b.bar);
  row->setContentsMargins(10, 0, 14, 0);
  row->setSpacing(6);
  b.toggle = iconButton(Symbol::menu, {}, QStringLiteral("sidebarToggle"));
  connect(b.toggle, &QToolButton::clicked, this, [this] { shell_.setSidebarCollapsed(!shell_.isSidebarCollapsed); });
  row->addWidget(b.toggle);
  // The product's mark beside its name; without the mark the name stands alone.
  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("logo"));
  const QPixmap logoImage(assetPath(QStringLiteral("images/zelkbooks_official_logo.png")));
  if (!logoImage.isNull()) {
    // The mark is scaled in device pixels and then tagged with the ratio, so it stays sharp and
    // still takes 32 logical pixels. At a ratio of 1.5 it is scaled to 48 pixels high and drawn 32
    // high.
    const qreal ratio = logo->devicePixelRatioF();
    QPixmap mark = logoImage.scaledToHeight(qRound(32 * ratio), Qt::SmoothTransformation);
    mark.setDevicePixelRatio(ratio);
    logo->setPixmap(mark);
  } else {
    logo->hide();
  }
  row->addWidget(logo);
  auto* logoName = new QLabel(QString::fromLatin1(product::kName));
  logoName->setObjectName(QStringLiteral("logoName"));
  logoName->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 17px; color: %1;").arg(theme::kPrimary.name()));
  row->addWidget(logoName);
  b.business = new ElidedLabel;
  b.business->setObjectName(QStringLiteral("topBarBusiness"));
  b.business->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; padding-left: 8px;").arg(theme::kMutedText.name()));
  // Whole where the bar has room; cut only when the search field is down to its least.
  b.business->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  b.business->setMaximumWidth(320);
  row->addWidget(b.business);
  row->addSpacing(8);
  search_ = new SearchField(QStringLiteral("Search ledgers, items, invoices or press Ctrl+F..."), QStringLiteral("Ctrl+F"));
  search_->setObjectName(QStringLiteral("topBarSearch"));
  search_->setMaximumWidth(460);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { shell_.setSearchText(text); });
  row->addWidget(search_, 1);
  row->addSpacing(8);
  b.create = new QToolButton;
  b.create->setObjectName(QStringLiteral("createButton"));
  b.create->setToolTip(QStringLiteral("Create New Transaction"));
  b.create->setCursor(Qt::PointingHandCursor);
  b.create->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; font-weight: 700; border-radius: 10px;"
                                         " padding: 7px 14px; }").arg(theme::kPrimary.name()));
  connect(b.create, &QToolButton::clicked, this, [this] {
    // Each click builds a new menu, so its entries match the state of that moment. popup() returns
    // at once, which is why the menu lives on the heap and deletes itself on closing.
    QMenu* menu = buildCreateMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(bar_->create->mapToGlobal(QPoint(0, 46)));
  });
  row->addWidget(b.create);
  auto* refresh = iconButton(Symbol::refresh, QStringLiteral("Refresh & Sync with Cloud"), QStringLiteral("refreshButton"));
  connect(refresh, &QToolButton::clicked, this, [this] { refreshAndSync(); });
  row->addWidget(refresh);
  b.bell = iconButton(Symbol::bell, QStringLiteral("Notifications & Alerts"), QStringLiteral("bellButton"));
  connect(b.bell, &QToolButton::clicked, this, [this] { showNotificationSheet(); });
  b.bellBadge = new Badge({}, theme::kDanger, b.bell);
  b.bellBadge->setObjectName(QStringLiteral("bellBadge"));
  b.bellBadge->move(18, 0);
  row->addWidget(b.bell);
  b.shortcuts = iconButton(Symbol::command, QStringLiteral("Keyboard Shortcuts"), QStringLiteral("shortcutsButton"));
  connect(b.shortcuts, &QToolButton::clicked, this, [this] { showShortcutsDialog(); });
  row->addWidget(b.shortcuts);
  b.cloud = new QToolButton;
  b.cloud->setObjectName(QStringLiteral("cloudChip"));
  b.cloud->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b.cloud->setCursor(Qt::PointingHandCursor);
  connect(b.cloud, &QToolButton::clicked, this, [this] {
    // Until a code confirms the number, the chip leads to the code instead of the sync.
    if (cloudWaitsForVerification(state_) && services_.verifyNumber) {
      services_.verifyNumber(this);
      return;
    }
    showAccountCloudSyncDialog();
  });
  connect(&state_, &AppProvider::cloudStatusChanged, this, [this] {
    showCloudStatus();
    // The online store's "LIVE" follows the cloud.
    rebuildSidebar();
  });
  row->addWidget(b.cloud);
  b.lock = iconButton(Symbol::lock, QStringLiteral("Lock App"), QStringLiteral("lockButton"));
  connect(b.lock, &QToolButton::clicked, this, [this] { state_.lockPasscode(); });
  row->addWidget(b.lock);
  auto* settings = iconButton(Symbol::gear, QStringLiteral("Settings"), QStringLiteral("settingsButton"));
  connect(settings, &QToolButton::clicked, this, [this] { shell_.openSettings(); });
  row->addWidget(settings);
  b.account = new QToolButton;
  b.account->setObjectName(QStringLiteral("accountChip"));
  b.account->setCursor(Qt::PointingHandCursor);
  b.account->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 10px; padding: 2px 6px; }"
                                          "QToolButton:hover { background: %1; }").arg(theme::kBackground.name()));
  // A tool button takes its size hint from its own text and icon, not from a layout placed inside
  // it. rebuildTopBar therefore reads this layout's hint and sets it as the button's minimum size.
  auto* accountRow = new QHBoxLayout(b.account);
  accountRow->setContentsMargins(6, 2, 6, 2);
  b.avatar = new QLabel;
  b.avatar->setObjectName(QStringLiteral("avatar"));
  b.avatar->setFixedSize(32, 32);
  b.avatar->setAlignment(Qt::AlignCenter);
  b.userText = new QWidget;
  auto* userLines = new QVBoxLayout(b.userText);
  userLines->setContentsMargins(0, 0, 0, 0);
  userLines->setSpacing(0);
  b.userName = new ElidedLabel;
  b.userName->setObjectName(QStringLiteral("topBarUserName"));
  b.userName->setStyleSheet(QStringLiteral("font-weight: 700;"));
  b.userName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  b.userRole = new QLabel;
  userLines->addWidget(b.userName);
  userLines->addWidget(b.userRole);
  accountRow->addWidget(b.avatar);
  accountRow->addWidget(b.userText);
  connect(b.account, &QToolButton::clicked, this, [this] {
    QMenu* menu = buildAccountMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(bar_->account->mapToGlobal(QPoint(0, 44)));
  });
  row->addWidget(b.account);
  frameLayout->addWidget(b.bar);

  // A company switch, a restore or a reset reads the books beside the window: the strip says
  // so until the new books are in, and the window goes on answering meanwhile.
  reading_ = new QFrame;
  reading_->setObjectName(QStringLiteral("shellReadingBooks"));
  theme::setRole(reading_, "bar");
  auto* readingRow = new QHBoxLayout(reading_);
  readingRow->setContentsMargins(16, 4, 16, 4);
  auto* readingBar = new QProgressBar;
  readingBar->setRange(0, 0);
  readingBar->setFixedSize(120, 6);
  readingBar->setTextVisible(false);
  readingRow->addWidget(readingBar);
  readingRow->addWidget(new QLabel(QStringLiteral("Reading the books... Changes can be saved again once they are in.")), 1);
  // The signal below reports later changes only, so the strip takes its first visibility from the
  // state directly.
  reading_->setVisible(state_.readingBooks());
  frameLayout->addWidget(reading_);
  connect(&state_, &AppProvider::readingBooksChanged, this, [this] { reading_->setVisible(state_.readingBooks()); });

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  sidebar_ = new ShellSidebar;
  body->addWidget(sidebar_);
  auto* pageHolder = new QWidget;
  pageHolder->setObjectName(QStringLiteral("pageArea"));
  pageArea_ = new QVBoxLayout(pageHolder);
  pageArea_->setContentsMargins(0, 0, 0, 0);
  body->addWidget(pageHolder, 1);
  frameLayout->addLayout(body, 1);
  mobile_ = std::make_unique<MobileFrame>(*this, frameLayout);

  UtilityActions::Hooks hooks;
  hooks.chooseFile = services_.chooseImportFile;
  hooks.deny = [this](const QString& action) { showAccessDenied(action); };
  hooks.barcodeGenerator = [this] { showBarcodeGenerator(); };
  utilities_ = std::make_unique<UtilityActions>(*this, state_, std::move(hooks));

  installShortcuts();
  connect(&shell_, &ShellState::changed, this, &ShellScreen::rebuild);
  connect(&shell_, &ShellState::tabFollowed, this, [this] {
    // The page already shows the tab: it is not created afresh for it.
    if (page_ && pageKey_ != QLatin1String("denied")) pageKey_ = shell_.pageIdentity();
    rebuildSidebar();
    mobile_->rebuild();
  });
  connect(&state_, &AppProvider::changed, this, [this] {
    // A change of records (a sale saved, a payment) leaves the frame as it is but for the
    // notices they may raise; the pages follow the state themselves.
    const StateChange& change = state_.lastChange();
    // The shared report copy is told of every change, also of those that leave the frame alone,
    // and before any rebuild, so that a page made below gets a source that already knows the
    // change.
    if (reportBooks_) reportBooks_->follow(change);
    // Notices are masked out of the test, so a change of notices alone updates just the two
    // counts. A change that touches notices and another frame area runs the full rebuild, which
    // refreshes the counts as well. The second branch checks for loading itself because it
    // bypasses the check in rebuild().
    if (change.touches(kFrameAreas & ~StateChange::notices)) {
      rebuild();
    } else if (change.touches(StateChange::notices) && !state_.isLoading()) {
      showNoticeCount();
      mobile_->showNoticeCount();
    }
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    // Coming back to the application refreshes the notices without waiting for the timer. started_
    // keeps this from running before the first show.
    if (s == Qt::ApplicationActive && started_ && isVisible()) refreshNotifications();
  });
  rebuild();
}

// Defaulted here and not in the header, because destroying the unique_ptr to TopBar needs the
// complete type, which is defined in this file.
ShellScreen::~ShellScreen() = default;

// Hands out one shared copy of the books for reports, made on first request. The shell keeps one
// reference itself, so a use count above 1 means that somebody else still holds the copy. The
// timer drops the shell's reference at the first check that finds no other holder, and then stops.
// With a request at minute 0 and a page that lets go at minute 3, the check at minute 2 keeps the
// copy and the one at minute 4 releases it.
std::shared_ptr<report_data::ReportBooksSource> ShellScreen::reportBooks() {
  // Some minutes: long enough to go from one report to the next by way of another page, short
  // enough that the copy does not stay beside the books all day.
  constexpr int kReleaseCheckMs = 2 * 60 * 1000;
  if (!reportBooks_) {
    reportBooks_ = std::make_shared<report_data::ReportBooksSource>(state_, this);
    // The timer outlives the copy: after a release the next request makes a new source but uses
    // the same timer, so the timeout is not connected twice.
    if (!reportBooksRelease_) {
      reportBooksRelease_ = new QTimer(this);
      reportBooksRelease_->setInterval(kReleaseCheckMs);
      connect(reportBooksRelease_, &QTimer::timeout, this, [this] {
        if (reportBooks_.use_count() > 1) return;
        reportBooks_.reset();
        reportBooksRelease_->stop();
      });
    }
  }
  // Starting a running timer begins its interval again, so each request keeps the copy for at
  // least another two minutes.
  reportBooksRelease_->start();
  return reportBooks_;
}

// Binds the keyboard shortcuts once, during construction. The bound actions read the page and the
// mode when the key is pressed, so they need no rebinding when the page or the frame changes.
void ShellScreen::installShortcuts() {
  // Bound to the frame, so they act while the focus is anywhere in it and never while a
  // dialog or a page opened over the shell holds the focus.
  auto bind = [this](const QKeySequence& keys, std::function<void()> run) {
    auto* shortcut = new QShortcut(keys, frame_);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, run = std::move(run)] {
      // Keys typed into a dialog or menu of the shell belong to it.
      if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || topFullPage()) return;
      run();
    });
  };
  bind(QKeySequence(Qt::Key_F2), [this] { runCreateAction(QStringLiteral("sale")); });
  bind(QKeySequence(Qt::Key_F3), [this] { runCreateAction(QStringLiteral("purchase")); });
  bind(QKeySequence(Qt::Key_F4), [this] { runCreateAction(QStringLiteral("payment_in")); });
  bind(QKeySequence(Qt::Key_F5), [this] { runCreateAction(QStringLiteral("payment_out")); });
  // The system's back request: on narrow windows it steps back through the shell's pages.
  bind(QKeySequence(Qt::Key_Back), [this] {
    if (!narrow_) return;
    // An open party panel takes the request first.
    if (auto* parties = qobject_cast<PartiesScreen*>(page_.data()); parties && parties->handleBack()) return;
    // The items and reports screens get the same offer. At most one of the casts succeeds, as
    // there is one current page; true from handleBack means the page used the request up, and
    // false lets it go on to the shell's history.
    if (auto* items = qobject_cast<ItemsScreen*>(page_.data()); items && items->handleBack()) return;
    if (auto* reports = qobject_cast<ReportsScreen*>(page_.data()); reports && reports->handleBack()) return;
    shell_.navigateBack();
  });
  bind(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    // The search field is hidden along with the top bar in narrow windows, and there the keys do
    // nothing.
    if (search_->isVisible()) search_->setFocus(Qt::ShortcutFocusReason);
  });
  bind(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printOpenDocument(); });
}

void ShellScreen::printOpenDocument() {
  // The cast goes from the widget to an interface that a page may implement beside it, and gives
  // null for pages that do not, or when there is no page. Such a page and one that has nothing
  // open to print both end in the message below.
  auto* printable = dynamic_cast<PrintsOpenDocument*>(page_.data());
  if (printable && printable->printOpenDocument()) return;
  showMessageBar(this, QStringLiteral("Nothing to print here: choose an invoice in a register, or open a report."),
                 MessageKind::Info);
}

// Runs on every show, but started_ lets the timers be set up just once. The focus is moved only if
// it is outside the frame and no full page lies over the shell, so a field the user was typing in
// keeps it. isAncestorOf is false for the frame itself, hence the separate hasFocus test.
void ShellScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!frame_->hasFocus() && !frame_->isAncestorOf(focusWidget()) && fullPages_.isEmpty())
    frame_->setFocus(Qt::OtherFocusReason);
  if (started_) return;
  started_ = true;
  notificationTimer_ = timers_.repeating(kNotificationRefreshMs, [this] {
    if (isVisible()) refreshNotifications();
  });
  // A delay of 0 puts the first refresh behind the events already waiting, so it does not hold up
  // the showing of the window.
  firstFrame_ = timers_.singleShot(0, [this] { onFirstFrame(); });
}

// The window can be hidden between the moment a timer is set and the moment it fires, so
// visibility is checked here and again when the delayed update check comes due.
void ShellScreen::onFirstFrame() {
  if (!isVisible()) return;
  refreshNotifications();
  updateCheck_ = timers_.singleShot(kUpdateCheckDelayMs, [this] {
    if (isVisible() && services_.checkForUpdates) services_.checkForUpdates(this, true);
  });
}

// Shared by the repeating timer, the first frame and the return to the application; without an
// operations service it does nothing.
void ShellScreen::refreshNotifications() {
  if (services_.operations) services_.operations->refreshZelkNotifications();
}

bool ShellScreen::event(QEvent* event) {
  // The window coming back to the front puts the keyboard into the frame again.
  if (event->type() == QEvent::WindowActivate && fullPages_.isEmpty() && !frame_->isAncestorOf(focusWidget()))
    frame_->setFocus(Qt::ActiveWindowFocusReason);
  return QWidget::event(event);
}

void ShellScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutOverlays();
  // narrow_ holds the mode of the last rebuild, so equality means the breakpoint was not crossed.
  // The bars are still refreshed, because several of their parts show or hide at widths of their
  // own.
  if (narrow_ == !Responsive::isDesktop(this)) {
    rebuildTopBar();
    mobile_->rebuild();
    return;
  }
  // Crossing the breakpoint swaps the frame only: the page, its tab and the history stay.
  rebuild();
}

// Replaces the minimum that the layout would add up from its children. The wide top bar's sum
// would otherwise keep a window from shrinking to the narrow frame.
QSize ShellScreen::minimumSizeHint() const { return {kNarrowMinimumWidth, kNarrowMinimumHeight}; }

// Records the mode as well as applying it: resizeEvent compares the new width with narrow_ to
// notice a crossing, and the back shortcut acts only while it is set.
void ShellScreen::applyFrameMode() {
  narrow_ = !Responsive::isDesktop(this);
  bar_->bar->setVisible(!narrow_);
  sidebar_->setVisible(!narrow_);
  mobile_->setActive(narrow_);
}

// Brings the whole frame in line with the state. While the books load it stops after showing the
// spinner, so the old page stays in place, hidden and untouched, until a rebuild after the load.
void ShellScreen::rebuild() {
  const bool loading = state_.isLoading();
  loading_->setVisible(loading);
  frame_->setVisible(!loading);
  if (loading) return;
  // A load that could not read the books keeps the last lists; the user is told, once.
  const QString failure = state_.loadFailure().value_or(QString());
  // The last failure shown is remembered, so repeated rebuilds do not repeat the message. A
  // successful load sets it back to empty, and the same failure occurring later is then shown
  // again.
  if (failure != shownLoadFailure_) {
    shownLoadFailure_ = failure;
    if (!failure.isEmpty()) showSnackBar(this, failure, theme::kDanger, 8000);
  }
  applyFrameMode();
  rebuildTopBar();
  rebuildSidebar();
  rebuildPage();
  mobile_->rebuild();
}

// Parts give way by the window's width, not the widget's. As the window narrows, the business name
// goes below 1150, the shortcuts button below 1100, the user's name and role below 1080, and the
// cloud chip's text below 1050.
void ShellScreen::rebuildTopBar() {
  auto& b = *bar_;
  const int width = window() ? window()->width() : this->width();
  b.toggle->setToolTip(shell_.isSidebarCollapsed ? QStringLiteral("Expand Sidebar") : QStringLiteral("Collapse Sidebar"));
  b.business->setFullText(businessName(state_));
  b.business->setVisible(width >= 1150);
  b.create->setText(QStringLiteral("+ ") + state_.tr(QStringLiteral("new_transaction")) + QStringLiteral("  ▾"));
  showNoticeCount();
  b.shortcuts->setVisible(width >= 1100);
  showCloudStatus();
  b.lock->setVisible(state_.isPasscodeEnabled());
  const QString name = displayName(state_);
  const QString role = roleName(state_);
  const QColor avatarColor = state_.isSecondaryUser() ? theme::kStaffAccent : theme::kIndigo;
  b.avatar->setText(name.isEmpty() ? QStringLiteral("U") : name.left(1).toUpper());
  setStyleSheetIfChanged(b.avatar, QStringLiteral("background: %1; color: white; border-radius: 16px; font-weight: 800;")
                                  .arg(avatarColor.name()));
  b.userName->setFullText(name);
  b.userRole->setText(role);
  setStyleSheetIfChanged(b.userRole, QStringLiteral("color: %1; font-size: 11px;").arg(avatarColor.name()));
  b.userText->setVisible(width >= 1080);
  b.account->setToolTip(name + " (" + role + ")");
  // The chip holds its name whole up to a bound; a longer one is cut inside it.
  QSize chip = b.account->layout()->sizeHint();
  chip.setWidth(std::min(chip.width(), kAccountChipMaxWidth));
  b.account->setMinimumSize(chip);
}

// The badge is placed on the bell by hand and sits in no layout, so it has to be resized here when
// its text changes. An empty count text hides it.
void ShellScreen::showNoticeCount() {
  const QString badge = Badge::countText(state_.unreadNotificationCount());
  bar_->bellBadge->setText(badge);
  bar_->bellBadge->setVisible(!badge.isEmpty());
  bar_->bellBadge->adjustSize();
}

// Called for a change of status and for a change of width. Where the window is too narrow for text
// only the icon stays, and the tooltip and accessible name go on carrying the full wording.
void ShellScreen::showCloudStatus() {
  QToolButton* chip = bar_->cloud;
  QString text;
  QColor color;
  Symbol symbol = Symbol::cloudDone;
  switch (state_.cloudStatus()) {
    case AppProvider::CloudStatus::synced:
      text = QStringLiteral("Cloud Synced");
      color = theme::kSuccess;
      break;
    case AppProvider::CloudStatus::syncing:
      text = QStringLiteral("Syncing…");
      color = theme::kStaffAccent;
      symbol = Symbol::sync;
      break;
    case AppProvider::CloudStatus::failed:
      text = QStringLiteral("Sync failed");
      color = theme::kDanger;
      symbol = Symbol::sync;
      break;
    case AppProvider::CloudStatus::offline:
      text = QStringLiteral("Offline");
      color = theme::kMutedText;
      break;
    case AppProvider::CloudStatus::unverified:
      // Until a code confirms the number the chip asks for it (and leads to it).
      text = QString::fromLatin1(kVerifyToSyncText);
      color = theme::kWarning;
      symbol = Symbol::sync;
      break;
  }
  const int width = window() ? window()->width() : this->width();
  const bool wide = width >= 1050;
  chip->setText(wide ? text : QString());
  chip->setToolTip(text);
  chip->setAccessibleName(text);
  chip->setToolButtonStyle(wide ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  // The colour and symbol last applied are kept as properties on the chip, so the icon and style
  // sheet are renewed only when one of them differs. Both must be compared: going from failed to
  // unverified changes the colour alone, as the two share the sync symbol. On the first call the
  // stored colour is invalid and matches none, so the chip gets its style.
  if (chip->property("cloudColor").value<QColor>() == color && chip->property("cloudSymbol").toInt() == int(symbol))
    return;
  chip->setProperty("cloudColor", color);
  chip->setProperty("cloudSymbol", int(symbol));
  chip->setIcon(symbolIcon(symbol, color));
  chip->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border-radius: 14px; padding: 4px 10px;"
                                     " font-weight: 700; border: none; }")
                          .arg(theme::tint(color, 0.12).name(), color.name()));
}

// Gathers what the sidebar's entries may read and do as callbacks, so the code that builds them
// needs no access to the shell. The callbacks hold a bare this, so a context must not be used
// after the shell is gone.
SidebarContext ShellScreen::sidebarContext() {
  SidebarContext context;
  context.canAccess = [this](const QString& m, const QString& a) { return state_.canAccess(m, a); };
  context.tr = [this](const QString& key) { return state_.tr(key); };
  context.setting = [this](const QString& key, const QString& fallback) { return state_.getSetting(key, fallback); };
  context.companyCount = static_cast<int>(state_.businesses().size());
  // Syncing and failed count as on: the cloud is in use even if the last attempt did not succeed.
  context.cloudOn = state_.cloudStatus() != AppProvider::CloudStatus::offline &&
                    state_.cloudStatus() != AppProvider::CloudStatus::unverified;
  context.openPos = [this] { runCreateAction(QStringLiteral("pos")); };
  context.openManageCompanies = [this] { openManageCompanies(); };
  context.openLanguage = [this] { openLanguage(); };
  context.openHelp = [this] { showHelpAndSupportSheet(); };
  context.openAbout = [this] { showAboutUsDialog(); };
  context.openCompanionApp = [this] { openCompanionApp(); };
  context.runUtility = [this](const QString& key) { runUtility(key); };
  return context;
}

// The entries are made anew from the navigation and the user's rights each time, so a changed
// right, setting or cloud status needs no separate update.
void ShellScreen::rebuildSidebar() {
  sidebar_->showEntries(buildSidebarEntries(shell_, sidebarContext()), shell_.isSidebarCollapsed);
  sidebar_->showBusinessName(businessName(state_));
}

// Takes the first of three ways that fits: keep the page when its key is unchanged, retarget it
// when the same index only asks for another sub-tab, or replace it.
void ShellScreen::rebuildPage() {
  // The view check runs on every rebuild: a change of rights shows at once.
  const bool allowed = canViewPage(state_, shell_.selectedIndex());
  // One key stands for every refused page. Losing the right to an open page changes the key and so
  // replaces it, while moving between two refused pages keeps the same denied screen.
  const QString key = allowed ? shell_.pageIdentity() : QStringLiteral("denied");
  if (page_ && key == pageKey_) {
    // The report asked for is the one the page holds: it opens on it.
    if (auto* reports = qobject_cast<ReportsScreen*>(page_.data()); reports && shell_.reportAsked)
      reports->selectReport(shell_.reportsSubTab);
    // The request for a report counts once, so it is cleared on all three ways out. Left set, a
    // later rebuild for some other reason would pull the user back to that report.
    shell_.reportAsked = false;
    return;
  }
  const ShellPageEntry& entry = shellPage(shell_.selectedIndex());
  // The index alone is not enough: after a refusal the widget on screen is the denied screen, even
  // if the index is the same, and retarget expects the page that its own entry built.
  if (page_ && allowed && entry.retarget && pageIndex_ == shell_.selectedIndex() && pageKey_ != QLatin1String("denied")) {
    // Set before the page turns, so that a rebuild set off during the turn already finds a
    // matching key and leaves the page alone.
    pageKey_ = key;
    entry.retarget(*this, page_);
    shell_.reportAsked = false;
    return;
  }
  if (page_) {
    // The rebuild may have been started by a signal from a widget inside this page, so it is
    // deleted only once control is back in the event loop. Hiding it at once keeps it from sharing
    // the area with the new page until then.
    page_->hide();
    page_->deleteLater();
  }
  page_ = allowed ? buildPage() : buildAccessDeniedScreen();
  shell_.reportAsked = false;
  pageKey_ = key;
  pageIndex_ = shell_.selectedIndex();
  pageArea_->addWidget(page_);
}

// The entry's build function is called without a check, and it defaults to null, so every entry of
// the routing table must set one.
QWidget* ShellScreen::buildPage() { return shellPage(shell_.selectedIndex()).build(*this); }

// Stands in for a page the user may not view. It is returned without a parent; rebuildPage puts it
// into the page area, which takes it over, and drops it like any other page.
QWidget* ShellScreen::buildAccessDeniedScreen() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("accessDenied"));
  auto* outer = new QVBoxLayout(page);
  auto* box = new QWidget;
  box->setMaximumWidth(420);
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(12);
  auto* icon = new QLabel;
  icon->setFixedSize(84, 84);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 42px;").arg(theme::tint(theme::kDanger, 0.12).name()));
  icon->setPixmap(symbolPixmap(Symbol::lockPerson, theme::kDanger, 40, devicePixelRatioF()));
  auto* title = new QLabel(QStringLiteral("Access Restricted"));
  title->setObjectName(QStringLiteral("accessDeniedTitle"));
  theme::setRole(title, "title");
  title->setAlignment(Qt::AlignCenter);
  auto* text = new QLabel(QStringLiteral(
      "Your assigned role does not have permission to view or manage this section. Please contact your company "
      "administrator to update your access permissions."));
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  theme::setRole(text, "muted");
  auto* back = new QPushButton(symbolIcon(Symbol::home, Qt::white, 16), QStringLiteral("Back to Overview"));
  back->setObjectName(QStringLiteral("backToOverview"));
  theme::setRole(back, "primary");
  // Going home replaces this screen, and with it the button being clicked. The delay of 0 lets the
  // click finish first.
  connect(back, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { shell_.setSelectedIndex(kPageHome); }); });
  layout->addWidget(icon, 0, Qt::AlignHCenter);
  layout->addWidget(title);
  layout->addWidget(text);
  layout->addWidget(back, 0, Qt::AlignHCenter);
  outer->addStretch(1);
  outer->addWidget(box, 0, Qt::AlignHCenter);
  outer->addStretch(1);
  return page;
}

void ShellScreen::showAccessDenied(const QString& action) {
  showMessageBar(this, accessDeniedMessage(action), MessageKind::Error);
}

void ShellScreen::notAvailable(const QString& what) {
  showMessageBar(this, what + QStringLiteral(" is not available in this build yet."), MessageKind::Info);
}

void ShellScreen::runUtility(const QString& key) {
  // A false from run is taken to mean that nothing handles the key, and the user is told so
  // instead of the click passing without a sign.
  if (!utilities_->run(key)) notAvailable(key);
}

// open() returns at once, so the dialog lives on the heap and deletes itself when closed. A chosen
// page goes through the selected index, so the view check in rebuildPage applies to it as well.
void ShellScreen::showMobileSearchDialog() {
  auto* dialog = new GlobalSearchDialog(state_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<ShellScreen> self(this);
  connect(dialog, &GlobalSearchDialog::pageChosen, this, [self](int page) {
    if (self) self->shell_.setSelectedIndex(page);
  });
  dialog->open();
}

// The zelk:: prefix is needed here and in the two methods below: without it the name would be
// looked up in the class first and find the method itself.
void ShellScreen::showHelpAndSupportSheet() { zelk::showHelpAndSupportSheet(this); }

void ShellScreen::showAboutUsDialog() { zelk::showAboutUsDialog(this); }

void ShellScreen::showDesktopSoftwareSheet() { zelk::showDesktopSoftwareSheet(this); }

void ShellScreen::showBarcodeGenerator() { showBarcodeGeneratorUtility(this, state_); }

void ShellScreen::openCompanionApp() {
  // The store application's own link first; any failure falls back to the listing's web page.
  if (FileDownloadService::openStoreLink(QString::fromLatin1(kCompanionAppLink))) return;
  if (services_.openUrl) services_.openUrl(QString::fromLatin1(kCompanionAppUrl));
}

void ShellScreen::showRatingDialog() {
  if (isVisible()) RatingDialog::present(this, RatingService::instance());
}

void ShellScreen::openLanguage() { showLanguageSelectorDialog(this, *languageSettings_); }

void ShellScreen::refreshAndSync() {
  // The state follows every write, a merge of the cloud's snapshot included: what is left to
  // refresh is what the cloud holds.
  if (!services_.operations) {
    // Without the operations service the state is asked directly, so the button still checks the
    // cloud.
    state_.checkForCloudUpdates();
    return;
  }
  services_.operations->checkForCloudUpdates({});
}

// exec() waits until the dialog is closed, so the dialog can live on the stack. While it is open
// the frame's shortcuts stay silent, as they check for an active modal widget.
void ShellScreen::showShortcutsDialog() {
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("shortcutsDialog"));
  dialog.setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::command, theme::kPrimary, 24, devicePixelRatioF()));
  auto* title = new QLabel(QStringLiteral("Keyboard Shortcuts"));
  theme::setRole(title, "heading");
  head->addWidget(icon);
  head->addWidget(title, 1);
  layout->addLayout(head);
  // This list is for reading only and is not tied to the bindings, so a key changed in
  // installShortcuts must be changed here too. Esc has no binding there: dialogs close on it by
  // themselves.
  const std::tuple<const char*, const char*, Symbol, QColor> rows[] = {
      {"F2", "Create New Sale Invoice", Symbol::receipt, theme::kSuccess},
      {"F3", "Create New Purchase Bill", Symbol::cart, theme::kWarning},
      {"F4", "Record Payment-In", Symbol::rupee, QColor("#0284C7")},
      {"F5", "Record Payment-Out", Symbol::wallet, theme::kDanger},
      {"Ctrl + F", "Search Ledgers, Invoices & Menu", Symbol::search, theme::kIndigo},
      {"Ctrl + P", "Print Invoice / Financial Report", Symbol::receipt, theme::kPrimary},
      {"Esc", "Close Active Modal / Cancel", Symbol::close, theme::kMutedText},
  };
  for (const auto& [key, text, symbol, color] : rows) {
    auto* row = new QHBoxLayout;
    auto* s = new QLabel;
    s->setPixmap(symbolPixmap(symbol, color, 18, devicePixelRatioF()));
    auto* label = new QLabel(QString::fromUtf8(text));
    auto* cap = new QLabel(QString::fromLatin1(key));
    theme::setRole(cap, "keycap");
    row->addWidget(s);
    row->addWidget(label, 1);
    row->addWidget(cap);
    layout->addLayout(row);
  }
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  dialog.setFixedWidth(480);
  dialog.exec();
}

void ShellScreen::showNotificationSheet() {
  QPointer<ShellScreen> self(this);
  // The sheet belongs to the window and not to the shell, so its callback holds a guarded pointer
  // and does nothing if the shell has gone in the meantime.
  auto* sheet = new ZelkNotificationSheet(state_, timers_, window(), [self](const QString& target) {
    if (!self) return;
    // Targets are turned into titles that openTitle resolves. Any target other than "items" and
    // "backup", an unknown one included, leads to Parties.
    if (target == QLatin1String("items"))
      self->openTitle(QStringLiteral("Items"));
    else if (target == QLatin1String("backup"))
      self->openTitle(QStringLiteral("Auto Backup"));
    else
      self->openTitle(QStringLiteral("Parties"));
  });
  sheet->open();
}

}  // namespace zelk

#include "moc_shell_screen.cpp"
