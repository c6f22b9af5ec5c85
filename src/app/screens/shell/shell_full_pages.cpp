#include "screens/shell/shell_screen.h"

#include "providers/app_provider.h"
#include "screens/company/manage_companies_screen.h"
#include "screens/dashboard/business_dashboard_screen.h"
#include "screens/parties/party_detail_screen.h"
#include "screens/payments/create_payment_out_screen.h"
#include "screens/payments/payment_in_screen.h"
#include "screens/purchases/create_purchase_screen.h"
#include "screens/sales/create_sale_screen.h"
#include "screens/sales/pos_screen.h"
#include "screens/settings/business_profile_screen.h"
#include "screens/shell/mobile_frame.h"
#include "screens/store/my_online_store_screen.h"
#include "widgets/theme.h"
#include "widgets/unsaved_changes_prompt.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The stack of full pages the shell opens over its frame (editors, registers, the pages of
// a party or the store), and the openers that put each one there.
namespace zelk {
namespace {

// A page that closes while (or right after) a dialog of its own was open leaves the window
// without the keyboard; the shell's keys (F2–F5) need it back in the frame.
void giveKeyboardBack(QWidget* frame) {
  if (QWidget* window = frame->window(); window && !window->isActiveWindow()) window->activateWindow();
  frame->setFocus(Qt::OtherFocusReason);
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

void ShellScreen::pushFramedPage(const QString& title, QWidget* content) {
  QPointer<ShellScreen> self(this);
  pushFullPage(fullPageFrame(title, content, [self] {
    if (self) self->popFullPage();
  }));
}

void ShellScreen::whenTopPageCloses(std::function<void()> closed) {
  QWidget* page = topFullPage();
  if (!page || !closed) return;
  connect(page, &QObject::destroyed, this, [closed = std::move(closed)] { closed(); });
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

void ShellScreen::openBusinessInsights() {
  QPointer<ShellScreen> self(this);
  auto* page = new BusinessDashboardScreen(state_, insightsServices([self] {
    if (self) self->popFullPage();
  }));
  page->setProperty("title", QStringLiteral("Business Insights"));
  page->setAutoFillBackground(true);
  pushFullPage(page);
}

void ShellScreen::openSaleEditor(SaleEditorInputs inputs) {
  auto* editor = new CreateSaleScreen(state_, std::move(inputs), services_.saleEditor);
  QPointer<ShellScreen> self(this);
  QPointer<CreateSaleScreen> page(editor);
  connect(editor, &CreateSaleScreen::closeRequested, this, [self, page] {
    // Only the editor itself leaves; a page opened over it stays.
    if (self) self->closeFullPage(page.data());
  });
  pushFullPage(editor);
}

void ShellScreen::openOrderSale(const QVariantMap& order, std::function<void()> closed) {
  SaleEditorInputs inputs;
  inputs.documentLabel = QStringLiteral("Sale Invoice");
  inputs.onlineOrder = order;
  openSaleEditor(std::move(inputs));
  whenTopPageCloses(std::move(closed));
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
  whenTopPageCloses(std::move(closed));
}

void ShellScreen::openPurchaseEditor(const QString& label, std::optional<Invoice> document, bool saveAsNew) {
  QPointer<ShellScreen> self(this);
  CreatePurchaseScreen::Services services;
  services.openTransactionSettings = [self] {
    if (self) self->openTransactionSettingsOver();
  };
  auto* editor = new CreatePurchaseScreen(state_, label, std::move(document), saveAsNew, std::move(services));
  connect(editor, &CreatePurchaseScreen::closeRequested, this, [self] {
    if (self) self->popFullPage();
  }, Qt::QueuedConnection);
  pushFullPage(editor);
}

void ShellScreen::openTransactionSettingsOver() {
  if (!canViewPage(state_, kPageSettings)) {
    showAccessDenied(QStringLiteral("View Settings"));
    return;
  }
  QPointer<ShellScreen> self(this);
  SettingsServices services = services_.settings;
  services.signOut = [self] {
    if (self) self->signOut();
  };
  services.deny = [self](const QString& action) {
    if (self) self->showAccessDenied(action);
  };
  const auto back = [self] {
    // Queued: the control that asks is inside the page.
    QTimer::singleShot(0, self, [self] {
      if (self) self->popFullPage();
    });
  };
  // Under a back row: the wide settings screen has no back of its own.
  pushFramedPage(QStringLiteral("Transaction Settings"),
                 new BusinessProfileScreen(state_, QStringLiteral("TRANSACTION"), back, services));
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

}  // namespace zelk
