#include "screens/shell/shell_screen.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "providers/app_language_settings.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "screens/expenses/expense_dialog.h"
#include "screens/expenses/expenses_screen.h"
#include "screens/loyalty/loyalty_points_screen.h"
#include "screens/items/add_item_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/parties/parties_screen.h"
#include "screens/parties/party_detail_screen.h"
#include "services/pdf_invoice_service.h"
#include "services/whatsapp_service.h"
#include "screens/purchases/create_purchase_screen.h"
#include "screens/reports/reports_screen.h"
#include "screens/reports/stock_summary_screen.h"
#include "screens/settings/business_profile_screen.h"
#include "screens/settings/item_settings_screen.h"
#include "screens/cash_bank/cash_bank_screen.h"
#include "screens/company/manage_companies_screen.h"
#include "screens/sales/payment_in_screen.h"
#include "screens/sales/pos_screen.h"
#include "screens/purchases/create_payment_out_screen.h"
#include "screens/shell/barcode_label_dialog.h"
#include "screens/shell/global_search.h"
#include "screens/shell/help_sheets.h"
#include "screens/items/godown_screen.h"
#include "screens/items/items_screen.h"
#include "screens/shell/menu_page.h"
#include "screens/shell/mobile_frame.h"
#include "screens/shell/shell_operations.h"
#include "screens/shell/shell_pages.h"
#include "screens/shell/shell_routes.h"
#include "screens/shell/shell_utilities.h"
#include "screens/shell/sidebar_entries.h"
#include "screens/sales/create_sale_screen.h"
#include "screens/sales/sales_screen.h"
#include "screens/shell/unavailable_page.h"
#include "screens/store/my_online_store_screen.h"
#include "screens/sync_backup/sync_backup_screen.h"
#include "screens/whatsapp/whatsapp_connect_screen.h"
#include "screens/shell/unsent_changes_dialog.h"
#include "screens/shell/zelk_notification_sheet.h"
#include "services/file_download_service.h"
#include "services/rating_service.h"
#include "utils/responsive.h"
#include "widgets/badge.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/message_bar.h"
#include "widgets/search_field.h"
#include "widgets/snack_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"
#include "widgets/unsaved_changes_prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetAction>

namespace zelk {
namespace {

// A page that closes while (or right after) a dialog of its own was open leaves the window
// without the keyboard; the shell's keys (F2–F5) need it back in the frame.
void giveKeyboardBack(QWidget* frame) {
  if (QWidget* window = frame->window(); window && !window->isActiveWindow()) window->activateWindow();
  frame->setFocus(Qt::OtherFocusReason);
}

}  // namespace

namespace {

constexpr int kSidebarWidth = 236;
constexpr int kSidebarCollapsedWidth = 68;
constexpr int kSidebarAnimationMs = 180;
constexpr int kNarrowMinimumWidth = 320;
constexpr int kNarrowMinimumHeight = 480;

QToolButton* iconButton(Symbol symbol, const QString& tooltip, const QString& name) {
  return symbolButton(symbol, tooltip, name, 20);
}

struct CreateAction {
  const char* value;
  const char* labelKey;
  const char* shortcut;
  const char* module;
  Symbol symbol;
  QColor color;
  const char* title;  // of the editor page
};

const std::vector<CreateAction>& createActions() {
  static const std::vector<CreateAction> actions{
      {"sale", "sale_invoice", "F2", "Sale", Symbol::receipt, theme::kSuccess, "Sale Invoice"},
      {"payment_in", "payment_in", "F4", "Payment In", Symbol::rupee, QColor("#0284C7"), "Payment-In"},
      {"pos", "pos_quick_billing", "POS", "Sale", Symbol::store, theme::kIndigo, "ZelkBooks POS"},
      {"estimate", "estimate_quotation", "", "Estimate", Symbol::report, QColor("#0D9488"), "Estimate / Quotation"},
      {"purchase", "purchase_bill", "F3", "Purchase", Symbol::cart, theme::kWarning, "Purchase Bill"},
      {"payment_out", "payment_out", "F5", "Payment Out", Symbol::wallet, theme::kDanger, "Payment-Out"},
      {"expense", "expense_voucher", "", "Expenses", Symbol::bag, QColor("#9333EA"), "Expense Voucher"},
  };
  return actions;
}

const CreateAction* createAction(const QString& value) {
  for (const auto& a : createActions())
    if (value == QLatin1String(a.value)) return &a;
  return nullptr;
}

// A full page opened over the shell: a back row above the page's own content.
QWidget* fullPageFrame(const QString& title, QWidget* content, std::function<void()> back) {
  auto* frame = new QWidget;
  frame->setObjectName(QStringLiteral("fullPage"));
  frame->setProperty("title", title);
  frame->setAutoFillBackground(true);
  frame->setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  bar->setFixedHeight(52);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 0, 12, 0);
  auto* backButton = new QPushButton(QStringLiteral("← Back"));
  backButton->setObjectName(QStringLiteral("fullPageBack"));
  QObject::connect(backButton, &QPushButton::clicked, frame, std::move(back));
  row->addWidget(backButton);
  row->addStretch(1);
  layout->addWidget(bar);
  layout->addWidget(content, 1);
  return frame;
}

}  // namespace

struct ShellScreen::TopBar {
  QWidget* bar = nullptr;
  QToolButton* toggle = nullptr;
  QLabel* business = nullptr;
  QToolButton* create = nullptr;
  QToolButton* bell = nullptr;
  QLabel* bellBadge = nullptr;
  QToolButton* shortcuts = nullptr;
  QToolButton* cloud = nullptr;
  QToolButton* lock = nullptr;
  QToolButton* account = nullptr;
  QLabel* avatar = nullptr;
  QLabel* userName = nullptr;
  QLabel* userRole = nullptr;
  QWidget* userText = nullptr;
};

QString ShellScreen::businessName(const AppProvider& state) {
  const auto& business = state.currentBusiness();
  return business && !business->name.isEmpty() ? business->name : QStringLiteral("ZelkBooks Enterprise");
}

QString ShellScreen::displayName(const AppProvider& state) {
  if (state.currentUser()) return state.currentUser()->name;
  if (state.currentBusiness() && !state.currentBusiness()->name.isEmpty()) return state.currentBusiness()->name;
  return QStringLiteral("Admin");
}

QString ShellScreen::roleName(const AppProvider& state) {
  return state.currentUser() ? state.currentUser()->role : QStringLiteral("Admin");
}

bool ShellScreen::canViewPage(const AppProvider& state, int index) {
  const auto& modules = shellPage(index).modules;
  if (modules.empty()) return true;
  for (const char* module : modules)
    if (state.canAccess(QString::fromLatin1(module))) return true;
  return false;
}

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

  loading_ = new QWidget;
  loading_->setObjectName(QStringLiteral("shellLoading"));
  loading_->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kSidebar.name()));
  auto* loadingLayout = new QVBoxLayout(loading_);
  auto* spinner = new QProgressBar;
  spinner->setRange(0, 0);
  spinner->setFixedWidth(160);
  spinner->setTextVisible(false);
  loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
  outer->addWidget(loading_);

  frame_ = new QWidget;
  frame_->setObjectName(QStringLiteral("shellFrame"));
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
  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("logo"));
  const QPixmap logoImage(QStringLiteral(":/assets/images/zelkbooks_horizontal.png"));
  if (!logoImage.isNull()) {
    logo->setPixmap(logoImage.scaledToHeight(36, Qt::SmoothTransformation));
  } else {
    logo->setText(QStringLiteral("ZelkBooks"));
    logo->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 17px; color: %1;").arg(theme::kPrimary.name()));
  }
  row->addWidget(logo);
  b.business = new QLabel;
  b.business->setObjectName(QStringLiteral("topBarBusiness"));
  b.business->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; padding-left: 8px;").arg(theme::kMutedText.name()));
  b.business->setMaximumWidth(220);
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
  b.userName = new QLabel;
  b.userName->setStyleSheet(QStringLiteral("font-weight: 700;"));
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

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  sidebar_ = new QFrame;
  sidebar_->setObjectName(QStringLiteral("sidebar"));
  sidebar_->setStyleSheet(QStringLiteral("QFrame#sidebar { background: %1; }").arg(theme::kSidebar.name()));
  sidebar_->setFixedWidth(kSidebarWidth);
  auto* sideLayout = new QVBoxLayout(sidebar_);
  sideLayout->setContentsMargins(0, 8, 0, 0);
  sideLayout->setSpacing(0);
  sidebarScroll_ = new QScrollArea;
  sidebarScroll_->setObjectName(QStringLiteral("sidebarScroll"));
  sidebarScroll_->setWidgetResizable(true);
  sidebarScroll_->setFrameShape(QFrame::NoFrame);
  sidebarScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sidebarScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  sidebarScroll_->setStyleSheet(QStringLiteral(
      "QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; }"
      "QScrollBar::handle:vertical { background: #334155; border-radius: 3px; min-height: 30px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
  sideLayout->addWidget(sidebarScroll_, 1);
  sidebarFooter_ = new QFrame;
  sidebarFooter_->setObjectName(QStringLiteral("sidebarFooter"));
  sidebarFooter_->setStyleSheet(QStringLiteral("QFrame#sidebarFooter { border-top: 1px solid #1E293B; }"));
  sideLayout->addWidget(sidebarFooter_);
  body->addWidget(sidebar_);
  auto* pageHolder = new QWidget;
  pageHolder->setObjectName(QStringLiteral("pageArea"));
  pageArea_ = new QVBoxLayout(pageHolder);
  pageArea_->setContentsMargins(0, 0, 0, 0);
  body->addWidget(pageHolder, 1);
  frameLayout->addLayout(body, 1);
  mobile_ = std::make_unique<MobileFrame>(*this, frameLayout);

  ShellUtilities::Hooks hooks;
  hooks.chooseFile = services_.chooseImportFile;
  hooks.deny = [this](const QString& action) { showAccessDenied(action); };
  hooks.barcodeGenerator = [this] { showBarcodeGenerator(); };
  utilities_ = std::make_unique<ShellUtilities>(*this, state_, std::move(hooks));

  installShortcuts();
  connect(&shell_, &ShellState::changed, this, &ShellScreen::rebuild);
  connect(&state_, &AppProvider::changed, this, &ShellScreen::rebuild);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive && started_ && isVisible()) refreshNotifications();
  });
  rebuild();
}

ShellScreen::~ShellScreen() = default;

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
    if (auto* items = qobject_cast<ItemsScreen*>(page_.data()); items && items->handleBack()) return;
    if (auto* reports = qobject_cast<ReportsScreen*>(page_.data()); reports && reports->handleBack()) return;
    shell_.navigateBack();
  });
  bind(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    if (search_->isVisible()) search_->setFocus(Qt::ShortcutFocusReason);
  });
}

void ShellScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!frame_->hasFocus() && !frame_->isAncestorOf(focusWidget()) && fullPages_.isEmpty())
    frame_->setFocus(Qt::OtherFocusReason);
  if (started_) return;
  started_ = true;
  notificationTimer_ = timers_.repeating(kNotificationRefreshMs, [this] {
    if (isVisible()) refreshNotifications();
  });
  firstFrame_ = timers_.singleShot(0, [this] { onFirstFrame(); });
}

void ShellScreen::onFirstFrame() {
  if (!isVisible()) return;
  refreshNotifications();
  updateCheck_ = timers_.singleShot(kUpdateCheckDelayMs, [this] {
    if (isVisible() && services_.checkForUpdates) services_.checkForUpdates(this, true);
  });
}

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
  if (narrow_ == !Responsive::isDesktop(this)) {
    rebuildTopBar();
    mobile_->rebuild();
    return;
  }
  // Crossing the breakpoint swaps the frame only: the page, its tab and the history stay.
  rebuild();
}

QSize ShellScreen::minimumSizeHint() const { return {kNarrowMinimumWidth, kNarrowMinimumHeight}; }

void ShellScreen::applyFrameMode() {
  narrow_ = !Responsive::isDesktop(this);
  bar_->bar->setVisible(!narrow_);
  sidebar_->setVisible(!narrow_);
  mobile_->setActive(narrow_);
}

void ShellScreen::rebuild() {
  const bool loading = state_.isLoading();
  loading_->setVisible(loading);
  frame_->setVisible(!loading);
  if (loading) return;
  // A load that could not read the books keeps the last lists; the user is told, once.
  const QString failure = state_.loadFailure().value_or(QString());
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

void ShellScreen::rebuildTopBar() {
  auto& b = *bar_;
  const int width = window() ? window()->width() : this->width();
  b.toggle->setToolTip(shell_.isSidebarCollapsed ? QStringLiteral("Expand Sidebar") : QStringLiteral("Collapse Sidebar"));
  b.business->setText(b.business->fontMetrics().elidedText(businessName(state_), Qt::ElideRight, 210));
  b.business->setVisible(width >= 1150);
  b.create->setText(QStringLiteral("+ ") + state_.tr(QStringLiteral("new_transaction")) + QStringLiteral("  ▾"));
  const QString badge = Badge::countText(state_.unreadNotificationCount());
  b.bellBadge->setText(badge);
  b.bellBadge->setVisible(!badge.isEmpty());
  b.bellBadge->adjustSize();
  b.shortcuts->setVisible(width >= 1100);
  showCloudStatus();
  b.lock->setVisible(state_.isPasscodeEnabled());
  const QString name = displayName(state_);
  const QString role = roleName(state_);
  const QColor avatarColor = state_.isSecondaryUser() ? theme::kStaffAccent : theme::kIndigo;
  b.avatar->setText(name.isEmpty() ? QStringLiteral("U") : name.left(1).toUpper());
  b.avatar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 16px; font-weight: 800;")
                              .arg(avatarColor.name()));
  b.userName->setText(b.userName->fontMetrics().elidedText(name, Qt::ElideRight, 130));
  b.userRole->setText(role);
  b.userRole->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(avatarColor.name()));
  b.userText->setVisible(width >= 1080);
  b.account->setToolTip(name + " (" + role + ")");
  b.account->setMinimumSize(b.account->layout()->sizeHint());
}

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
  if (chip->property("cloudColor").value<QColor>() == color && chip->property("cloudSymbol").toInt() == int(symbol))
    return;
  chip->setProperty("cloudColor", color);
  chip->setProperty("cloudSymbol", int(symbol));
  chip->setIcon(symbolIcon(symbol, color));
  chip->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border-radius: 14px; padding: 4px 10px;"
                                     " font-weight: 700; border: none; }")
                          .arg(theme::tint(color, 0.12).name(), color.name()));
}

void ShellScreen::rebuildSidebar() {
  const bool collapsed = shell_.isSidebarCollapsed;
  const int target = collapsed ? kSidebarCollapsedWidth : kSidebarWidth;
  if (sidebar_->width() != target && sidebar_->maximumWidth() != target) {
    auto* animation = new QVariantAnimation(sidebar_);
    animation->setDuration(kSidebarAnimationMs);
    animation->setStartValue(sidebar_->maximumWidth());
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, sidebar_, [s = sidebar_](const QVariant& v) { s->setFixedWidth(v.toInt()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  }

  SidebarContext context;
  context.canAccess = [this](const QString& m, const QString& a) { return state_.canAccess(m, a); };
  context.tr = [this](const QString& key) { return state_.tr(key); };
  context.setting = [this](const QString& key, const QString& fallback) { return state_.getSetting(key, fallback); };
  context.companyCount = static_cast<int>(state_.businesses().size());
  context.cloudOn = state_.cloudStatus() != AppProvider::CloudStatus::offline &&
                    state_.cloudStatus() != AppProvider::CloudStatus::unverified;
  context.openPos = [this] { runCreateAction(QStringLiteral("pos")); };
  context.openManageCompanies = [this] { openManageCompanies(); };
  context.openLanguage = [this] { openLanguage(); };
  context.openHelp = [this] { showHelpAndSupportSheet(); };
  context.openAbout = [this] { showAboutUsDialog(); };
  context.openCompanionApp = [this] { openCompanionApp(); };
  context.runUtility = [this](const QString& key) { runUtility(key); };

  const int scroll = sidebarScroll_->verticalScrollBar()->value();
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("sidebarList"));
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(collapsed ? 8 : 10, 0, collapsed ? 4 : 8, 10);
  list->setSpacing(2);
  for (const SidebarEntry& entry : buildSidebarEntries(shell_, context)) {
    if (entry.kind == SidebarEntry::Gap) {
      list->addSpacing(10);
      continue;
    }
    if (entry.kind == SidebarEntry::GroupTitle) {
      auto* title = new QLabel(entry.label);
      title->setObjectName("sidebar:" + entry.key);
      title->setStyleSheet(QStringLiteral("color: #64748B; font-size: 10px; font-weight: 800; letter-spacing: 1px;"
                                          " padding: 6px 10px 2px 10px;"));
      list->addWidget(title);
      continue;
    }
    const bool sub = entry.kind == SidebarEntry::SubEntry;
    auto* button = new QPushButton;
    button->setObjectName("sidebar:" + entry.key);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("highlighted", entry.highlighted);
    const QColor fg = entry.highlighted ? QColor(Qt::white) : theme::kSidebarText;
    const QString background = entry.filledBackground ? QStringLiteral("#1E293B") : QStringLiteral("transparent");
    const QString accentBar = entry.filledBackground && entry.kind != SidebarEntry::Accordion
                                  ? QStringLiteral("border-left: 3px solid %1;").arg(theme::kAccent.name())
                                  : QStringLiteral("border-left: 3px solid transparent;");
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; %3 border-radius: 8px;"
                                         " text-align: left; padding: %4; font-size: %5px; font-weight: %6; }"
                                         "QPushButton:hover { background: %7; }")
                              .arg(background, fg.name(), accentBar,
                                   collapsed ? QStringLiteral("0") : sub ? QStringLiteral("6px 8px 6px 34px")
                                                                         : QStringLiteral("8px 10px"))
                              .arg(sub ? 12 : 13)
                              .arg(entry.highlighted ? 600 : 500)
                              .arg(theme::kSidebarHover.name()));
    if (!sub) {
      button->setIcon(symbolIcon(entry.symbol, entry.highlighted ? theme::kAccent : theme::kSidebarText, 18));
      button->setIconSize(QSize(18, 18));
    }
    if (collapsed) {
      button->setFixedHeight(42);
      button->setToolTip(entry.tooltip);
      button->setStyleSheet(button->styleSheet() + QStringLiteral("QPushButton { text-align: center; %1 }")
                                                       .arg(entry.highlighted ? QStringLiteral("border: 1px solid %1;").arg(theme::kAccent.name())
                                                                              : QString()));
    } else {
      auto* row = new QHBoxLayout(button);
      row->setContentsMargins(0, 0, 8, 0);
      row->addStretch(1);
      if (!entry.badge.isEmpty()) {
        auto* badge = new Badge(entry.badge, entry.badge == "LIVE" || entry.badge == "FAST" ? theme::kDanger : QColor("#334155"));
        badge->setObjectName(QStringLiteral("badge"));
        row->addWidget(badge);
      }
      if (entry.kind == SidebarEntry::Accordion) {
        auto* arrow = new QToolButton;
        arrow->setObjectName(QStringLiteral("arrow"));
        arrow->setIcon(symbolIcon(entry.open ? Symbol::chevronUp : Symbol::chevronDown, theme::kSidebarText, 14));
        arrow->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        if (entry.arrowTap) {
          connect(arrow, &QToolButton::clicked, this, entry.arrowTap);
        } else {
          arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        row->addWidget(arrow);
      }
      // A badge or an arrow on the button leaves the label the rest, cut with an ellipsis.
      keepButtonTextElided(button, (sub ? QString() : QStringLiteral("  ")) + entry.label);
    }
    if (entry.tap) {
      // Queued: the tap rebuilds the sidebar, which deletes this button.
      connect(button, &QPushButton::clicked, this, [tap = entry.tap] { QTimer::singleShot(0, tap); });
    }
    list->addWidget(button);
  }
  list->addStretch(1);
  sidebarScroll_->setWidget(content);
  sidebarScroll_->verticalScrollBar()->setValue(scroll);

  // Footer: the business the books belong to.
  delete sidebarFooter_->layout();
  for (QWidget* child : sidebarFooter_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
  sidebarFooter_->setVisible(!collapsed);
  if (!collapsed) {
    auto* row = new QHBoxLayout(sidebarFooter_);
    row->setContentsMargins(14, 10, 10, 12);
    auto* shield = new QLabel;
    shield->setPixmap(symbolPixmap(Symbol::verified, theme::kSuccess, 22, devicePixelRatioF()));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    auto* name = new QLabel;
    name->setObjectName(QStringLiteral("footerBusiness"));
    name->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
    name->setText(name->fontMetrics().elidedText(businessName(state_), Qt::ElideRight, 170));
    auto* engine = new QLabel(QStringLiteral("Offline Engine • Active"));
    engine->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11px;"));
    lines->addWidget(name);
    lines->addWidget(engine);
    row->addWidget(shield);
    row->addLayout(lines, 1);
  }
}

void ShellScreen::rebuildPage() {
  // The view check runs on every rebuild: a change of rights shows at once.
  const bool allowed = canViewPage(state_, shell_.selectedIndex());
  const QString key = allowed ? shell_.pageIdentity() : QStringLiteral("denied");
  if (page_ && key == pageKey_) return;
  if (page_) {
    page_->hide();
    page_->deleteLater();
  }
  page_ = allowed ? buildPage() : buildAccessDeniedScreen();
  pageKey_ = key;
  pageArea_->addWidget(page_);
}

PartiesScreen::Services ShellScreen::partiesServices() {
  PartiesScreen::Services services;
  services.timers = &timers_;
  services.notAvailable = [this](const QString& what) { notAvailable(what); };
  services.receivePayment = [this](const Party& party) { openPaymentIn(party); };
  services.makePayment = [this](const Party& party) { openPaymentOut(party); };
  services.documents = partyDocumentHooks();
  return services;
}

QWidget* ShellScreen::buildPage() { return shellPage(shell_.selectedIndex()).build(*this); }

namespace {

// Runs `closed` once the page on top of the shell has gone.
void whenTopPageCloses(ShellScreen* shell, std::function<void()> closed) {
  QWidget* page = shell->topFullPage();
  if (!page || !closed) return;
  QObject::connect(page, &QObject::destroyed, shell, [closed = std::move(closed)] { closed(); });
}

}  // namespace

DashboardScreen::Services ShellScreen::dashboardServices() {
  DashboardScreen::Services services;
  services.timers = &timers_;
  services.sync = services_.saleEditor.sync;
  QPointer<ShellScreen> self(this);
  DashboardHooks& hooks = services.hooks;
  hooks.deny = [self](const QString& action) {
    if (self) self->showAccessDenied(action);
  };
  hooks.createDocument = [self](const QString& action) {
    if (self) self->runCreateAction(action);
  };
  hooks.openOrderSale = [self](const QVariantMap& order, std::function<void()> closed) {
    if (!self) return;
    SaleEditorInputs inputs;
    inputs.documentLabel = QStringLiteral("Sale Invoice");
    inputs.onlineOrder = order;
    self->openSaleEditor(std::move(inputs));
    whenTopPageCloses(self, std::move(closed));
  };
  hooks.openItems = [self](const QString& filter) {
    if (!self) return;
    ItemsScreen::Services items = self->itemsServices();
    items.initialFilter = filter;
    self->pushFullPage(fullPageFrame(QStringLiteral("Items"), new ItemsScreen(self->state_, items), [self] {
      if (self) self->popFullPage();
    }));
  };
  hooks.openOnlineStore = [self](std::function<void()> closed) {
    if (self) self->openOnlineStore(std::move(closed));
  };
  hooks.openSettings = [self] {
    if (self) self->shell_.setSelectedIndex(kPageSettings);
  };
  hooks.sendWhatsApp = [self](const QString& text, const QString& phone) {
    if (self) WhatsAppService::forState(self->state_).sendWhatsAppMessage(text, phone, true);
  };
  hooks.printInvoice = [](const Business& company, const Invoice& invoice) {
    PdfInvoiceService::printInvoice(company, invoice, QString::fromLatin1(PdfInvoiceService::kDefaultTheme));
  };
  hooks.checkForUpdates = [self](QWidget* context) {
    if (self && self->services_.checkForUpdates) self->services_.checkForUpdates(context, true);
  };
  hooks.mobile.documents = partyDocumentHooks();
  hooks.mobile.openPartyDetail = [self](const Party& party) {
    if (self) self->openPartyDetail(party);
  };
  hooks.mobile.openParties = [self] {
    if (!self) return;
    self->pushFullPage(fullPageFrame(QStringLiteral("Parties"), new PartiesScreen(self->state_, self->partiesServices()), [self] {
      if (self) self->popFullPage();
    }));
  };
  hooks.mobile.runUtility = [self](const QString& key) {
    if (self) self->runUtility(key);
  };
  hooks.mobile.openPartySettings = [self] {
    if (self) self->shell_.openSettings(QStringLiteral("PARTY"));
  };
  hooks.mobile.openInsights = [self] {
    if (self) self->openBusinessInsights();
  };
  hooks.mobile.openCompanionApp = [self] {
    if (self) self->openCompanionApp();
  };
  return services;
}

BusinessDashboardScreen::Services ShellScreen::insightsServices(std::function<void()> back) {
  BusinessDashboardScreen::Services services;
  services.timers = &timers_;
  services.back = std::move(back);
  QPointer<ShellScreen> self(this);
  services.deny = [self](const QString& action) {
    if (self) self->showAccessDenied(action);
  };
  services.open = [self](const QString& page) {
    if (!self) return;
    auto close = [self] {
      if (self) self->popFullPage();
    };
    if (page == QLatin1String("reports")) {
      self->pushFullPage(fullPageFrame(QStringLiteral("Reports"), new ReportsScreen(self->state_, QStringLiteral("Sale"), {}), close));
    } else if (page == QLatin1String("parties")) {
      auto* parties = new PartiesScreen(self->state_, self->partiesServices());
      self->pushFullPage(fullPageFrame(QStringLiteral("Parties"), parties, close));
    } else if (page == QLatin1String("items")) {
      self->pushFullPage(fullPageFrame(QStringLiteral("Items"), new ItemsScreen(self->state_, self->itemsServices()), close));
    } else if (page == QLatin1String("estimates")) {
      self->pushFullPage(fullPageFrame(QStringLiteral("Estimate / Quotation"),
                                       new SalesScreen(self->state_, QStringLiteral("Estimate / Quotation"), self->salesHooks()),
                                       close));
    } else if (page == QLatin1String("bank_accounts")) {
      CashBankScreen::Services bank;
      bank.timers = &self->timers_;
      bank.back = close;
      auto* screen = new CashBankScreen(self->state_, QStringLiteral("Bank Accounts"), bank);
      screen->setProperty("title", QStringLiteral("Bank Accounts"));
      self->pushFullPage(screen);
    }
  };
  return services;
}

void ShellScreen::openBusinessInsights() {
  QPointer<ShellScreen> self(this);
  auto* page = new BusinessDashboardScreen(state_, insightsServices([self] {
    if (self) self->popFullPage();
  }));
  page->setProperty("title", QStringLiteral("Business Insights"));
  page->setAutoFillBackground(true);
  pushFullPage(page);
}

SalesScreenHooks ShellScreen::salesHooks() {
  SalesScreenHooks hooks;
  QPointer<ShellScreen> self(this);
  hooks.openSaleEditor = [self](SaleEditorInputs inputs) {
    if (self) self->openSaleEditor(std::move(inputs));
  };
  hooks.openPaymentIn = [self](std::optional<Invoice> payment, bool saveAsNew) {
    if (!self) return;
    if (!payment) {
      self->openPaymentIn(std::nullopt);
      return;
    }
    self->pushPaymentPage(new CreatePaymentInScreen(self->state_, std::nullopt, std::move(payment), saveAsNew),
                          QStringLiteral("Payment-In"));
  };
  hooks.openPos = [self] {
    if (self) self->openPos();
  };
  hooks.openTransactionSettings = [self] {
    if (self) self->shell_.openSettings(QStringLiteral("TRANSACTION"));
  };
  return hooks;
}

PurchasesScreenHooks ShellScreen::purchasesHooks() {
  PurchasesScreenHooks hooks;
  QPointer<ShellScreen> self(this);
  hooks.openPurchaseEditor = [self](const QString& label, std::optional<Invoice> document, bool saveAsNew) {
    if (self) self->openPurchaseEditor(label, std::move(document), saveAsNew);
  };
  hooks.openPaymentOut = [self](std::optional<Invoice> payment, bool saveAsNew) {
    if (!self) return;
    if (!payment) {
      self->openPaymentOut(std::nullopt);
      return;
    }
    self->pushPaymentPage(new CreatePaymentOutScreen(self->state_, std::nullopt, std::move(payment), saveAsNew),
                          QStringLiteral("Payment-Out"));
  };
  hooks.openExpense = [self](std::optional<Invoice> expense, bool copy) {
    if (!self) return;
    auto* dialog = copy && expense ? new ExpenseDialog(self->state_, ExpenseDialog::CopyOf{*expense}, self)
                                   : new ExpenseDialog(self->state_, std::move(expense), self);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
  };
  return hooks;
}

PartyDocumentHooks ShellScreen::partyDocumentHooks() {
  PartyDocumentHooks hooks;
  QPointer<ShellScreen> self(this);
  SalesScreenHooks sales = salesHooks();
  PurchasesScreenHooks purchases = purchasesHooks();
  hooks.openSaleEditor = sales.openSaleEditor;
  hooks.openPurchaseEditor = purchases.openPurchaseEditor;
  hooks.openPaymentIn = [self, open = sales.openPaymentIn](std::optional<Party> party, std::optional<Invoice> payment,
                                                           bool saveAsNew) {
    if (!self) return;
    if (payment) open(std::move(payment), saveAsNew);
    else self->openPaymentIn(party);
  };
  hooks.openPaymentOut = [self, open = purchases.openPaymentOut](std::optional<Party> party,
                                                                 std::optional<Invoice> payment, bool saveAsNew) {
    if (!self) return;
    if (payment) open(std::move(payment), saveAsNew);
    else self->openPaymentOut(party);
  };
  hooks.whatsapp = services_.saleEditor.whatsapp;
  return hooks;
}

template <class Page>
void ShellScreen::pushSelfClosingPage(Page* page) {
  QPointer<Page> shown(page);
  // Queued: the control that asks (back, or a delete) is inside the page.
  connect(page, &Page::closeRequested, this, [this, shown] { closeFullPage(shown.data()); }, Qt::QueuedConnection);
  pushFullPage(page);
}

void ShellScreen::closeFullPage(QWidget* page) {
  if (!page) return;
  fullPages_.removeAll(QPointer<QWidget>(page));
  page->hide();
  page->deleteLater();
  if (!topFullPage()) giveKeyboardBack(frame_);
}

void ShellScreen::openPartyDetail(const Party& party) {
  PartyDetailScreen::Services services;
  services.timers = &timers_;
  services.documents = partyDocumentHooks();
  services.notAvailable = [this](const QString& what) { notAvailable(what); };
  auto* page = new PartyDetailScreen(state_, party, std::move(services));
  page->setProperty("title", party.name);
  page->setFocusPolicy(Qt::StrongFocus);
  pushSelfClosingPage(page);
}

ItemsScreen::Services ShellScreen::itemsServices() {
  ItemsScreen::Services services;
  services.timers = &timers_;
  services.deny = [this](const QString& action) { showAccessDenied(action); };
  // "Edit Bill" opens the document's own editor in edit mode; the document keeps its kind.
  services.editDocument = [this](const Invoice& document, const item_documents::Editor& editor) {
    if (editor.label.isEmpty()) return;
    if (editor.purchase) {
      openPurchaseEditor(editor.label, document, false);
      return;
    }
    SaleEditorInputs inputs;
    inputs.documentLabel = editor.label;
    inputs.invoice = document;
    openSaleEditor(std::move(inputs));
  };
  // The narrow list's pages open over the shell; their back arrow returns to the items page.
  QPointer<ShellScreen> self(this);
  services.openPage = [self](const QString& page, const QString& stockFilter) {
    if (!self) return;
    // The page's back arrow closes that page; it exists once the page is made.
    auto shown = std::make_shared<QPointer<QWidget>>();
    auto back = [self, shown] {
      // Queued: the back arrow that asks is inside the page.
      QTimer::singleShot(0, self, [self, shown] {
        QPointer<QWidget> page = *shown;
        if (!self || !page) return;
        self->fullPages_.removeAll(page);
        page->hide();
        page->deleteLater();
        if (!self->topFullPage()) giveKeyboardBack(self->frame_);
      });
    };
    auto deny = [self](const QString& action) {
      if (self) self->showAccessDenied(action);
    };
    if (page == QLatin1String("stock_summary")) {
      StockSummaryScreen::Services pageServices;
      pageServices.timers = &self->timers_;
      pageServices.deny = deny;
      pageServices.onBack = back;
      auto* summary = new StockSummaryScreen(self->state_, pageServices, stockFilter);
      summary->setProperty("title", QStringLiteral("Stock Summary"));
      summary->setFocusPolicy(Qt::StrongFocus);
      *shown = summary;
      self->pushFullPage(summary);
      return;
    }
    if (page == QLatin1String("item_settings")) {
      ItemSettingsScreen::Services pageServices;
      pageServices.deny = deny;
      pageServices.onBack = back;
      auto* settings = new ItemSettingsScreen(self->state_, pageServices);
      settings->setProperty("title", QStringLiteral("Item Settings"));
      settings->setFocusPolicy(Qt::StrongFocus);
      *shown = settings;
      self->pushFullPage(settings);
      return;
    }
    if (page == QLatin1String("online_store")) {
      self->openOnlineStore();
      return;
    }
    debugLog(QStringLiteral("The items page asked for an unknown page: ") + page);
  };
  return services;
}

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

QMenu* ShellScreen::buildCreateMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("createMenu"));
  auto allowed = [this](const char* module) { return state_.canAccess(QString::fromLatin1(module), QStringLiteral("create")); };
  const bool sale = allowed("Sale"), paymentIn = allowed("Payment In"), estimate = allowed("Estimate");
  const bool purchase = allowed("Purchase"), paymentOut = allowed("Payment Out"), expense = allowed("Expenses");
  auto heading = [this, menu](const QString& key) {
    auto* label = new QLabel(state_.tr(key));
    label->setObjectName(QStringLiteral("menuHeading"));
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 10px; font-weight: 800; letter-spacing: 1px; padding: 6px 14px;")
                             .arg(theme::kMutedText.name()));
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(label);
    action->setEnabled(false);
    action->setObjectName(QStringLiteral("heading:") + key);
    menu->addAction(action);
  };
  auto entry = [this, menu](const char* value) {
    const CreateAction* a = createAction(QString::fromLatin1(value));
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("createEntry"));
    row->setStyleSheet(QStringLiteral("QWidget#createEntry { border-radius: 8px; } QWidget#createEntry:hover { background: %1; }")
                           .arg(theme::kBackground.name()));
    row->setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 5, 10, 5);
    auto* icon = new QLabel;
    icon->setFixedSize(30, 30);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(theme::tint(a->color, 0.14).name()));
    icon->setPixmap(symbolPixmap(a->symbol, a->color, 18, devicePixelRatioF()));
    auto* label = new QLabel(state_.tr(QString::fromLatin1(a->labelKey)));
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(icon);
    layout->addWidget(label, 1);
    layout->addSpacing(24);
    if (*a->shortcut) {
      auto* key = new QLabel(QString::fromLatin1(a->shortcut));
      theme::setRole(key, "keycap");
      layout->addWidget(key);
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(row);
    action->setObjectName(QStringLiteral("create:") + a->value);
    action->setText(label->text());
    const QString v = QString::fromLatin1(a->value);
    connect(action, &QAction::triggered, this, [this, v] { runCreateAction(v); });
    menu->addAction(action);
  };
  if (sale || paymentIn || estimate) {
    heading(QStringLiteral("revenue_and_inflow"));
    if (sale) entry("sale");
    if (paymentIn) entry("payment_in");
    if (sale) entry("pos");
    if (estimate) entry("estimate");
  }
  if (purchase || paymentOut || expense) {
    if (!menu->actions().isEmpty()) menu->addSeparator();
    heading(QStringLiteral("expenses_and_outflow"));
    if (purchase) entry("purchase");
    if (paymentOut) entry("payment_out");
    if (expense) entry("expense");
  }
  if (menu->actions().isEmpty()) {
    auto* none = menu->addAction(QStringLiteral("No creation permissions assigned"));
    none->setObjectName(QStringLiteral("noCreatePermissions"));
    none->setEnabled(false);
  }
  return menu;
}

void ShellScreen::runCreateAction(const QString& value) {
  const CreateAction* a = createAction(value);
  if (!a) return;
  if (!state_.canAccess(QString::fromLatin1(a->module), QStringLiteral("create"))) {
    static const QHash<QString, QString> refusals{{"sale", "Create Sale Invoice"},
                                                   {"purchase", "Create Purchase Bill"},
                                                   {"payment_in", "Create Payment-In"},
                                                   {"payment_out", "Create Payment-Out"}};
    showAccessDenied(refusals.value(value, QStringLiteral("Create ") + QString::fromLatin1(a->title)));
    return;
  }
  if (value == QLatin1String("payment_in")) {
    openPaymentIn(std::nullopt);
    return;
  }
  if (value == QLatin1String("payment_out")) {
    openPaymentOut(std::nullopt);
    return;
  }
  if (value == QLatin1String("pos")) {
    openPos();
    return;
  }
  if (value == QLatin1String("expense")) {
    auto* dialog = new ExpenseDialog(state_, std::nullopt, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return;
  }
  openTitle(QString::fromLatin1(a->title));
}

void ShellScreen::openSaleEditor(SaleEditorInputs inputs) {
  auto* editor = new CreateSaleScreen(state_, std::move(inputs), services_.saleEditor);
  QPointer<ShellScreen> self(this);
  QPointer<CreateSaleScreen> page(editor);
  connect(editor, &CreateSaleScreen::closeRequested, this, [self, page] {
    if (!self || !page) return;
    // Only the editor itself leaves; a page opened over it stays.
    self->fullPages_.removeAll(QPointer<QWidget>(page.data()));
    page->hide();
    page->deleteLater();
    if (!self->topFullPage()) giveKeyboardBack(self->frame_);
  });
  pushFullPage(editor);
}

MyOnlineStoreScreen::Services ShellScreen::storeServices(bool onPage) {
  MyOnlineStoreScreen::Services services;
  services.sync = services_.saleEditor.sync;
  services.timers = &timers_;
  QPointer<ShellScreen> self(this);
  if (onPage)
    services.onBack = [self] {
      if (self) self->shell_.navigateBack();
    };
  services.deny = [self](const QString& action) {
    if (self) self->showAccessDenied(action);
  };
  services.openSaleEditor = [self](const QVariantMap& order, std::function<void()> closed) {
    if (!self) return;
    SaleEditorInputs inputs;
    inputs.documentLabel = QStringLiteral("Sale Invoice");
    inputs.onlineOrder = order;
    self->openSaleEditor(std::move(inputs));
    whenTopPageCloses(self, std::move(closed));
  };
  return services;
}

void ShellScreen::openOnlineStore(std::function<void()> closed) {
  if (!state_.canAccess(QStringLiteral("Sale"))) {
    showAccessDenied(QStringLiteral("View Online Store"));
    return;
  }
  auto* store = new MyOnlineStoreScreen(state_, storeServices(false));
  store->setProperty("title", QStringLiteral("My Online Store"));
  store->setFocusPolicy(Qt::StrongFocus);
  pushSelfClosingPage(store);
  whenTopPageCloses(this, std::move(closed));
}

void ShellScreen::openTitle(const QString& title) {
  const std::optional<ShellRoute> route = routeForTitle(title);
  if (!route) {
    debugLog(QStringLiteral("No screen answers to the title ") + title);
    QPointer<ShellScreen> self(this);
    pushFullPage(fullPageFrame(title, new UnavailablePage(title), [self] {
      if (self) self->popFullPage();
    }));
    return;
  }
  switch (route->kind) {
    case ShellRoute::showPage:
      switch (route->page) {
        case kPageSales: return shell_.showSalesTab(route->argument);
        case kPagePurchases: return shell_.showPurchasesTab(route->argument);
        case kPageCashBank: return shell_.showCashBankTab(route->argument);
        case kPageSyncBackup: return shell_.showSyncTab(route->argument);
        case kPageReports: return shell_.showReport(route->argument);
        default: return shell_.setSelectedIndex(route->page);
      }
    case ShellRoute::overPage: return pushPageOver(route->page, title);
    case ShellRoute::saleEditor: {
      SaleEditorInputs inputs;
      inputs.documentLabel = route->argument;
      openSaleEditor(std::move(inputs));
      if (QWidget* editor = topFullPage()) editor->setProperty("title", title);
      return;
    }
    case ShellRoute::purchaseEditor:
      openPurchaseEditor(route->argument, std::nullopt, false);
      if (QWidget* editor = topFullPage()) editor->setProperty("title", title);
      return;
    case ShellRoute::create: return runCreateAction(route->argument);
    case ShellRoute::onlineStore: return openOnlineStore();
    case ShellRoute::manageCompanies: return openManageCompanies();
    case ShellRoute::addParty:
      if (!state_.canAccess(QStringLiteral("Parties"), QStringLiteral("create"))) return showAccessDenied(title);
      return showAddPartyDialog(this, state_, {}, PartyType::customer);
    case ShellRoute::addItem:
      if (!state_.canAccess(QStringLiteral("Items"), QStringLiteral("create"))) return showAccessDenied(title);
      showAddItemDialog(this, state_);
      return;
  }
}

void ShellScreen::openPurchaseEditor(const QString& label, std::optional<Invoice> document, bool saveAsNew) {
  auto* editor = new CreatePurchaseScreen(state_, label, std::move(document), saveAsNew);
  QPointer<ShellScreen> self(this);
  connect(editor, &CreatePurchaseScreen::closeRequested, this, [self] {
    if (self) self->popFullPage();
  }, Qt::QueuedConnection);
  pushFullPage(editor);
}

void ShellScreen::pushPageOver(int index, const QString& title) {
  if (!canViewPage(state_, index)) return showAccessDenied(QStringLiteral("View ") + title);
  QPointer<ShellScreen> self(this);
  pushFullPage(fullPageFrame(title, shellPage(index).build(*this), [self] {
    if (self) self->popFullPage();
  }));
}

void ShellScreen::openManageCompanies() {
  ManageCompaniesScreen::Services services;
  QPointer<ShellScreen> self(this);
  services.openSaleEditor = [self] {
    if (self) self->runCreateAction(QStringLiteral("sale"));
  };
  auto* page = new ManageCompaniesScreen(state_, std::move(services));
  pushSelfClosingPage(page);
}

void ShellScreen::openPos() {
  if (!state_.canAccess(QStringLiteral("Sale"), QStringLiteral("create"))) {
    showAccessDenied(QStringLiteral("Create ZelkBooks POS"));
    return;
  }
  auto* page = new PosScreen(state_);
  pushSelfClosingPage(page);
}

void ShellScreen::openPaymentIn(const std::optional<Party>& party) {
  if (!state_.canAccess(QStringLiteral("Payment In"), QStringLiteral("create"))) {
    showAccessDenied(QStringLiteral("Create Payment-In"));
    return;
  }
  pushPaymentPage(new CreatePaymentInScreen(state_, party), QStringLiteral("Payment-In"));
}

void ShellScreen::openPaymentOut(const std::optional<Party>& supplier) {
  if (!state_.canAccess(QStringLiteral("Payment Out"), QStringLiteral("create"))) {
    showAccessDenied(QStringLiteral("Create Payment-Out"));
    return;
  }
  pushPaymentPage(new CreatePaymentOutScreen(state_, supplier), QStringLiteral("Payment-Out"));
}

void ShellScreen::pushPaymentPage(PaymentEditor* page, const QString& title) {
  QPointer<ShellScreen> self(this);
  QPointer<PaymentEditor> editor(page);
  auto* frame = fullPageFrame(title, page, [editor] {
    if (editor) editor->leave();
  });
  QPointer<QWidget> shown(frame);
  // Queued: the save that emits it is still running inside the page.
  connect(page, &PaymentEditor::closed, this, [self, shown] {
    if (self) self->closeFullPage(shown.data());
  }, Qt::QueuedConnection);
  pushFullPage(frame);
}

void ShellScreen::showAccessDenied(const QString& action) {
  showMessageBar(this, accessDeniedMessage(action), MessageKind::Error);
}

void ShellScreen::notAvailable(const QString& what) {
  showMessageBar(this, what + QStringLiteral(" is not available in this build yet."), MessageKind::Info);
}

void ShellScreen::runUtility(const QString& key) {
  if (!utilities_->run(key)) notAvailable(key);
}

void ShellScreen::showMobileSearchDialog() {
  auto* dialog = new GlobalSearchDialog(state_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<ShellScreen> self(this);
  connect(dialog, &GlobalSearchDialog::pageChosen, this, [self](int page) {
    if (self) self->shell_.setSelectedIndex(page);
  });
  dialog->open();
}

void ShellScreen::showHelpAndSupportSheet() { zelk::showHelpAndSupportSheet(this); }

void ShellScreen::showAboutUsDialog() { zelk::showAboutUsDialog(this); }

void ShellScreen::showDesktopSoftwareSheet() { zelk::showDesktopSoftwareSheet(this); }

void ShellScreen::showBarcodeGenerator() { showBarcodeGeneratorUtility(this, state_); }

void ShellScreen::openCompanionApp() {
  // The store application's own link first; any failure falls back to the listing's web page.
  if (FileDownloadService::openStoreLink(QString::fromLatin1(kCompanionAppLink))) return;
  if (services_.openUrl) services_.openUrl(QString::fromLatin1(kCompanionAppUrl));
}

void ShellScreen::showRatingDialog() { RatingService::instance().showRatingDialog(this); }

void ShellScreen::openLanguage() { showLanguageSelectorDialog(this, *languageSettings_); }

void ShellScreen::refreshAndSync() {
  if (!services_.operations) {
    state_.loadAllData();
    return;
  }
  AppProvider* state = &state_;
  services_.operations->checkForCloudUpdates([state] { state->loadAllData(); });
}

void ShellScreen::pushFullPage(QWidget* page) {
  page->setParent(this);
  fullPages_.append(page);
  layoutOverlays();
  page->show();
  page->raise();
  page->setFocus(Qt::OtherFocusReason);
}

void ShellScreen::popFullPage() {
  while (!fullPages_.isEmpty() && !fullPages_.last()) fullPages_.removeLast();
  if (fullPages_.isEmpty()) return;
  QWidget* page = fullPages_.takeLast();
  page->hide();
  page->deleteLater();
  if (fullPages_.isEmpty()) giveKeyboardBack(frame_);
}

void ShellScreen::closeEvent(QCloseEvent* event) {
  // The window goes only once every open editor has been asked about what it holds unsaved.
  if (!mayLeavePages(fullPages_)) return event->ignore();
  // Each editor was let go (saved or discarded): none stays behind holding what was dropped,
  // should the window outlive this close.
  while (topFullPage()) popFullPage();
  event->accept();
}

QWidget* ShellScreen::topFullPage() const {
  for (auto it = fullPages_.rbegin(); it != fullPages_.rend(); ++it)
    if (*it) return *it;
  return nullptr;
}

void ShellScreen::layoutOverlays() {
  for (const auto& page : fullPages_)
    if (page) page->setGeometry(rect());
  if (mobile_) mobile_->layoutOverlays();
}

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
  const std::tuple<const char*, const char*, Symbol, QColor> rows[] = {
      {"F2", "Create New Sale Invoice", Symbol::receipt, theme::kSuccess},
      {"F3", "Create New Purchase Bill", Symbol::cart, theme::kWarning},
      {"F4", "Record Payment-In", Symbol::rupee, QColor("#0284C7")},
      {"F5", "Record Payment-Out", Symbol::wallet, theme::kDanger},
      {"Ctrl + F", "Search Ledgers, Invoices & Menu", Symbol::search, theme::kIndigo},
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

QMenu* ShellScreen::buildAccountMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("accountMenu"));
  auto* head = new QLabel(QStringLiteral("<b>%1</b><br><span style='color:#64748B'>Role: %2</span>")
                              .arg(displayName(state_).toHtmlEscaped(), roleName(state_).toHtmlEscaped()));
  head->setObjectName(QStringLiteral("accountHeader"));
  head->setContentsMargins(14, 8, 14, 8);
  auto* headAction = new QWidgetAction(menu);
  headAction->setDefaultWidget(head);
  headAction->setEnabled(false);
  menu->addAction(headAction);
  menu->addSeparator();
  if (state_.isPasscodeEnabled()) {
    menu->addAction(symbolIcon(Symbol::lock, theme::kText), QStringLiteral("Lock App Now"), this,
                    [this] { state_.lockPasscode(); })
        ->setObjectName(QStringLiteral("lock"));
  }
  menu->addAction(symbolIcon(Symbol::gear, theme::kText), QStringLiteral("Settings && Profile"), this,
                  [this] { shell_.openSettings(); })
      ->setObjectName(QStringLiteral("settings"));
  auto logoutLater = [this] {
    QPointer<ShellScreen> self(this);
    QTimer::singleShot(100, this, [self] {
      if (self && self->isVisible()) self->handleUserLogout();
    });
  };
  menu->addAction(symbolIcon(Symbol::switchAccount, theme::kText), QStringLiteral("Switch User / OTP Login"), this, logoutLater)
      ->setObjectName(QStringLiteral("switch"));
  auto* logout = menu->addAction(symbolIcon(Symbol::logout, theme::kDanger), QStringLiteral("Logout Session"), this, logoutLater);
  logout->setObjectName(QStringLiteral("logout"));
  return menu;
}

void ShellScreen::handleUserLogout() { logOut(state_.isSecondaryUser()); }

void ShellScreen::signOut() {
  // An admin is a team user too: the account log-out would clear the owner's books.
  logOut(state_.currentUser().has_value());
}

void ShellScreen::logOut(bool staff) {
  QPointer<ShellScreen> self(this);
  const bool confirmed =
      staff ? ConfirmationDialog::ask(this, QStringLiteral("Log Out Staff"),
                                      QStringLiteral("Are you sure you want to log out of your staff session?"),
                                      Symbol::logout, theme::kPrimary, QStringLiteral("Log Out"))
            : ConfirmationDialog::ask(this, QStringLiteral("Log Out Account"),
                                      QStringLiteral("Logging out will safely sync your data to the cloud and reset this "
                                                     "device for another mobile number or user. Continue?"),
                                      Symbol::logout, theme::kDanger, QStringLiteral("Log Out"));
  if (!confirmed || !self) return;
  if (!services_.operations) {
    notAvailable(QStringLiteral("Signing out"));
    return;
  }
  showMessageBar(this, QStringLiteral("Logging out session..."), MessageKind::Info, 1000);
  if (!staff) {
    logoutAccountWith(UnsentChanges::pushFirst);
    return;
  }
  try {
    services_.operations->logoutCurrentUser();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Logout execution error: "), error);
  }
  if (self) emit signedOut();
}

void ShellScreen::logoutAccountWith(UnsentChanges mode) {
  QPointer<ShellScreen> self(this);
  try {
    services_.operations->logoutAccount(mode, [self](const AccountLogoutResult& result) {
      if (!self) return;
      if (result.unsentChanges) {
        self->offerUnsentChangesChoice(result.message);
        return;
      }
      if (!result.success) {
        // The books were not cleared: the person stays, and is told.
        showMessageBar(self, result.message.isEmpty() ? QStringLiteral("Logout failed. Please try again.") : result.message,
                       MessageKind::Error);
        return;
      }
      emit self->signedOut();
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Logout execution error: "), error);
    if (self) emit self->signedOut();
  }
}

void ShellScreen::offerUnsentChangesChoice(const QString& message) {
  QPointer<ShellScreen> self(this);
  const auto choice = UnsentChangesDialog::ask(this, message);
  if (!self) return;
  if (choice == UnsentChangesDialog::Choice::keepBooks) {
    showMessageBar(this, QStringLiteral("Logout cancelled. Your books stay on this PC."), MessageKind::Info);
    return;
  }
  if (choice == UnsentChangesDialog::Choice::saveBackupFirst) {
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("ZelkBooks_Backup_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                      QStringLiteral(".bkp"));
    const QString path = services_.chooseBackupPath
                             ? services_.chooseBackupPath(this, suggested)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("Save Backup File"), suggested,
                                                            QStringLiteral("ZelkBooks Backup (*.bkp)"));
    if (!self || path.isEmpty()) return;
    try {
      services_.operations->saveBackupFile(path);
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Logout backup error: "), error);
      showMessageBar(this, QStringLiteral("The backup could not be saved, so the books stay on this PC."),
                     MessageKind::Error);
      return;
    }
    showMessageBar(this, QStringLiteral("Backup saved to ") + path, MessageKind::Success, 1500);
  }
  logoutAccountWith(UnsentChanges::discard);
}

void ShellScreen::showAccountCloudSyncDialog() {
  const auto& business = state_.currentBusiness();
  const QString company = business ? business->name : QStringLiteral("My Business");
  const QString phone = state_.getSetting(QStringLiteral("user_phone"), business ? business->phone : QString());
  const QString email = state_.getSetting(QStringLiteral("user_email"), business ? business->email.value_or(QString()) : QString());
  // Only what this PC knows now: no cloud address, an unconfirmed number or no answer yet
  // is no active sync, and no backup time is claimed that was never recorded.
  QString vault, lastSync;
  switch (state_.cloudStatus()) {
    case AppProvider::CloudStatus::synced:
      vault = QStringLiteral("Cloud Sync Active");
      lastSync = QStringLiteral("Up to date");
      break;
    case AppProvider::CloudStatus::syncing:
      vault = QStringLiteral("Cloud Sync Active");
      lastSync = QStringLiteral("In progress");
      break;
    case AppProvider::CloudStatus::failed:
      vault = QStringLiteral("Cloud sync failed");
      lastSync = QStringLiteral("The cloud could not be reached");
      break;
    case AppProvider::CloudStatus::offline:
      vault = QStringLiteral("Not syncing");
      lastSync = QStringLiteral("None since ZelkBooks started");
      break;
    case AppProvider::CloudStatus::unverified:
      vault = QString::fromLatin1(kVerifyToSyncText);
      lastSync = QStringLiteral("None since ZelkBooks started");
      break;
  }

  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("cloudSyncDialog"));
  dialog.setWindowTitle(QStringLiteral("Cloud Account & Sync Status"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(22, 18, 22, 16);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setFixedSize(44, 44);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("background: #E0F2FE; border-radius: 22px;"));
  icon->setPixmap(symbolPixmap(Symbol::cloudDone, QColor("#0284C7"), 24, devicePixelRatioF()));
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Cloud Account & Sync Status"));
  theme::setRole(title, "heading");
  auto* subtitle = new QLabel(QStringLiteral("Device Transfer & Real-time Cloud Protection"));
  theme::setRole(subtitle, "muted");
  titles->addWidget(title);
  titles->addWidget(subtitle);
  head->addWidget(icon);
  head->addLayout(titles, 1);
  layout->addLayout(head);
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("infoBox"));
  box->setStyleSheet(QStringLiteral("QFrame#infoBox { border: 1px solid %1; border-radius: 12px; }").arg(theme::kBorder.name()));
  auto* rows = new QVBoxLayout(box);
  const std::tuple<Symbol, QString, QString> infos[] = {
      {Symbol::company, QStringLiteral("Company Name"), company},
      {Symbol::person, QStringLiteral("Registered Phone"), QStringLiteral("+91 ") + phone},
      {Symbol::chat, QStringLiteral("Registered Email"), email},
      {Symbol::shield, QStringLiteral("ZelkBooks Cloud Vault"), vault},
      {Symbol::sync, QStringLiteral("Last Cloud Backup"), lastSync},
  };
  bool first = true;
  for (const auto& [symbol, label, value] : infos) {
    if (!first) {
      auto* line = new QFrame;
      line->setFixedHeight(1);
      line->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
      rows->addWidget(line);
    }
    first = false;
    auto* row = new QHBoxLayout;
    auto* s = new QLabel;
    s->setPixmap(symbolPixmap(symbol, theme::kMutedText, 16, devicePixelRatioF()));
    auto* l = new QLabel(label);
    theme::setRole(l, "muted");
    auto* v = new QLabel(value);
    v->setObjectName(QStringLiteral("value:") + label);
    v->setStyleSheet(QStringLiteral("font-weight: 700;"));
    row->addWidget(s);
    row->addWidget(l);
    row->addStretch(1);
    row->addWidget(v);
    rows->addLayout(row);
  }
  layout->addWidget(box);
  auto* note = new QLabel(QStringLiteral("Device Transfer: Enter +91 ") + phone +
                          QStringLiteral(" on any device to securely sync your ledgers in real-time."));
  note->setObjectName(QStringLiteral("transferNote"));
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("background: %1; color: #166534; border-radius: 10px; padding: 10px;")
                          .arg(theme::tint(theme::kSuccess, 0.10).name()));
  layout->addWidget(note);
  auto* buttons = new QHBoxLayout;
  auto* switchButton = new QPushButton(symbolIcon(Symbol::logout, theme::kPrimary, 16), QStringLiteral("Switch Account / Logout"));
  switchButton->setObjectName(QStringLiteral("switchAccount"));
  theme::setRole(switchButton, "outline");
  auto* syncButton = new QPushButton(symbolIcon(Symbol::sync, Qt::white, 16), QStringLiteral("Sync Cloud Now"));
  syncButton->setObjectName(QStringLiteral("syncNow"));
  theme::setRole(syncButton, "primary");
  buttons->addWidget(switchButton);
  buttons->addStretch(1);
  buttons->addWidget(syncButton);
  layout->addLayout(buttons);
  dialog.setFixedWidth(480);

  QPointer<ShellScreen> self(this);
  connect(syncButton, &QPushButton::clicked, &dialog, [&dialog, self] {
    dialog.accept();
    if (!self) return;
    if (!self->services_.operations) {
      self->notAvailable(QStringLiteral("Cloud sync"));
      return;
    }
    showMessageBar(self, QStringLiteral("Syncing company database with cloud..."), MessageKind::Info, 4000);
    self->services_.operations->syncWithCloud([self](const CloudSyncResult& result) {
      if (!self) return;
      const QString text = result.message.isEmpty() ? QStringLiteral("Cloud sync completed successfully!") : result.message;
      showMessageBar(self, text, result.success ? MessageKind::Success : MessageKind::Info);
    });
  });
  connect(switchButton, &QPushButton::clicked, &dialog, [&dialog, self] {
    dialog.accept();
    if (self) self->switchAccount();
  });
  dialog.exec();
}

void ShellScreen::switchAccount() {
  // Forgetting the registration hands the device to another number: the sync rights decide.
  if (!state_.canAccess(QStringLiteral("Sync Settings"), QStringLiteral("edit"))) {
    showAccessDenied(QStringLiteral("Switch Account / Logout"));
    return;
  }
  if (!services_.operations) {
    notAvailable(QStringLiteral("Switching the account"));
    return;
  }
  QPointer<ShellScreen> self(this);
  try {
    services_.operations->forgetRegistration();
  } catch (const std::exception& error) {
    // The books are untouched either way; the next person still starts at the sign-in.
    debugLog(QStringLiteral("Logout execution error: "), error);
  }
  if (self) emit signedOut();
}

void ShellScreen::showNotificationSheet() {
  QPointer<ShellScreen> self(this);
  auto* sheet = new ZelkNotificationSheet(state_, window(), [self](const QString& target) {
    if (!self) return;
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
