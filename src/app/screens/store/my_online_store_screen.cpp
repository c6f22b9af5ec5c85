/*
 * Sets up the store page and keeps what its tabs share: the store rules, the company and the store
 * they belong to. State changes are folded into one followState(), which reloads what belongs to
 * another company and redraws. User actions go the other way: a permission check, a change to
 * rules_, a write to the settings, then push() to the cloud. runningStore() is the gate for the
 * server calls: when it is empty, the page works on this PC only.
 */
#include "screens/store/my_online_store_screen.h"

#include "core/utils/clock.h"
#include "core/utils/product_info.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "screens/store/store_catalog_delegate.h"
#include "screens/store/store_catalog_model.h"
#include "screens/store/store_orders_model.h"
#include "screens/store/store_qr_dialog.h"
#include "screens/shared/online_order_checks.h"
#include "services/cloud_sync_service.h"
#include "services/file_download_service.h"
#include "services/sync_service.h"
#include "services/whatsapp_service.h"
#include "widgets/card_list_view.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>


namespace zelk {


// timers_ is chosen from the member services_, not from the moved-from parameter, so services_ has
// to be declared before it in the class. The widgets are built first because loading the rules and
// the refreshes write into them.
MyOnlineStoreScreen::MyOnlineStoreScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      timers_(services_.timers ? *services_.timers : systemTimers()) {
  setObjectName(QStringLiteral("store:screen"));
  theme::setRole(this, "page");
  orders_ = new StoreOrdersModel(this);
  catalog_ = new StoreCatalogModel(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildTopBar());

  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("store:tabs"));
  tabs_->setExpanding(true);
  tabs_->setDrawBase(true);
  // "&&": a single ampersand would make the "L" a mnemonic.
  tabs_->addTab(QStringLiteral("Store && Link"));
  tabs_->addTab(QStringLiteral("Orders"));
  tabs_->addTab(QStringLiteral("Catalog (0/0)"));
  ordersPill_ = new QLabel;
  ordersPill_->setObjectName(QStringLiteral("store:ordersPill"));
  ordersPill_->setAlignment(Qt::AlignCenter);
  ordersPill_->setMinimumWidth(20);
  ordersPill_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 1px 6px; "
                                            "font-size: 10px; font-weight: 800;")
                                 .arg(theme::kDanger.name()));
  tabs_->setTabButton(kOrdersTab, QTabBar::RightSide, ordersPill_);
  layout->addWidget(tabs_);

  // The pages must be added in the order of the tabs, because the tab's index is passed straight
  // on as the page's index.
  pages_ = new QStackedWidget;
  pages_->addWidget(buildStoreTab());
  pages_->addWidget(buildOrdersTab());
  pages_->addWidget(buildCatalogTab());
  layout->addWidget(pages_, 1);
  connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

  connect(orders_, &StoreOrdersModel::ordersChanged, this, &MyOnlineStoreScreen::refreshOrders);
  connect(&state_, &AppProvider::changed, this, [this] {
    // One refresh for a burst of notices.
    if (refreshFold_ && refreshFold_->isActive()) return;
    // A delay of 0 runs this once control is back in the event loop. If five changes arrive before
    // that, the first starts the timer, the other four return above, and followState() sees the
    // state as the last one left it.
    refreshFold_ = timers_.singleShot(0, [this] { followState(); });
  });

  // Both values are the baseline followState() compares with later. companyId_ must be set before
  // loadRules(), which reads the rules under that id.
  companyId_ = state_.currentBusiness() ? state_.currentBusiness()->id : std::nullopt;
  companyStore_ = runningStore();
  loadRules();
  refreshTopBar();
  refreshStoreTab();
  refreshOrders();
  refreshCatalog();
  fetchOrders();
  // Once the page is on screen, the server learns the hidden items as the stock stands now.
  QPointer<MyOnlineStoreScreen> self(this);
  // The result is ignored: the user did not ask for this push, so neither success nor failure is
  // worth a message.
  firstPush_ = timers_.singleShot(0, [self] {
    if (self) self->push([](bool) {});
  });
}

MyOnlineStoreScreen::~MyOnlineStoreScreen() = default;

// A service handed in takes the place of the shared one, which lets a caller run the page against
// its own.
SyncService& MyOnlineStoreScreen::sync() const { return services_.sync ? *services_.sync : SyncService::instance(); }

QString MyOnlineStoreScreen::storeId() const { return storeIdOf(state_.currentBusiness()); }

// Decides whether the store can run: an empty text means it can, otherwise the text tells the user
// why not. The missing store is checked first, since turning on cloud sync would not help a
// company without one.
QString MyOnlineStoreScreen::storeOffNote() const {
  if (storeId().isEmpty()) return QString::fromLatin1(kNoStoreNote);
  const QString reason = cloudOffCause(state_);
  if (reason.isEmpty()) return {};
  return QStringLiteral("The online store is off: it needs cloud sync, and ") + reason +
         QStringLiteral(". The store link, its QR code and the orders are offered once cloud sync is on.");
}

// Differs from storeId(), which still names the company's store while cloud sync is off; this one
// is empty then. Code about to call the server or show the link has to use this one.
QString MyOnlineStoreScreen::runningStore() const { return storeOffNote().isEmpty() ? storeId() : QString(); }

// Empty when the store cannot run, which callers use as their test. A base address in the settings
// goes before the built-in one, and one made only of spaces counts as not set.
QString MyOnlineStoreScreen::storeLink() const {
  if (runningStore().isEmpty()) return {};
  QString base = state_.getSetting(QString::fromLatin1(::settings_keys::kPublicWebBaseUrl)).trimmed();
  // The same site as the live passbook page.
  if (base.isEmpty()) base = QString::fromLatin1(product::kWebsite);
  return storeUrl(base, storeId());
}

QString MyOnlineStoreScreen::storeName() const {
  const QString name = state_.currentBusiness() ? state_.currentBusiness()->name.trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("ZelkBooks Store") : name;
}

// Tells the user about a refusal itself, as far as a handler was given, so callers only have to
// return. A caller whose control has already changed must also put it back, as flipStore() does.
bool MyOnlineStoreScreen::allowed(const QString& module, const QString& action, const QString& refusal) {
  if (state_.canAccess(module, action)) return true;
  if (services_.deny) services_.deny(refusal);
  return false;
}

void MyOnlineStoreScreen::selectTab(int tab) { tabs_->setCurrentIndex(tab); }

// ---- Following the state -----------------------------------------------------------------

void MyOnlineStoreScreen::followState() {
  // Both are compared with the values remembered from the last time, because the store can change
  // while the company stays the same.
  const std::optional<qint64> company = state_.currentBusiness() ? state_.currentBusiness()->id : std::nullopt;
  const QString store = runningStore();
  if (company != companyId_ || store != companyStore_) {
    // Another company (or a new phone, or cloud sync turned on or off): its own rules, its own
    // store's orders.
    const bool otherCompany = company != companyId_;
    companyId_ = company;
    companyStore_ = store;
    // Only another company brings other rules. Loading them also rewrites the text fields, so
    // doing it for a mere change of the store would wipe out what the user is typing.
    if (otherCompany) loadRules();
    // Emptied before the request so that the former store's orders are not shown under the new one
    // while the answer is awaited.
    orders_->setOrders({});
    fetchOrders();
  }
  // These run for each folded change, even with the same company, since its name, its settings or
  // the stock of its items may have changed.
  refreshTopBar();
  refreshStoreTab();
  refreshCatalog();
}

void MyOnlineStoreScreen::loadRules() {
  const qint64 company = companyId_.value_or(0);
  const auto& settings = state_.settings();
  // Tells a key that is missing from one stored with an empty text: only the first gives no value.
  const StoreSettingReader read = [&settings](const QString& key) -> std::optional<QString> {
    const auto it = settings.constFind(key);
    if (it == settings.cend()) return std::nullopt;
    return *it;
  };
  bool claims = false;
  rules_ = loadStoreRules(read, company, &claims);
  if (claims && companyId_) {
    // Values an older version stored for every company belong to the first company that opens
    // the store; no other company reads them afterwards.
    bool bare = false;
    // Looks for at least one value stored under a plain key, without a company. Only then is there
    // something to claim, and a setting is written.
    for (const char* key : {store_keys::kIsActive, store_keys::kAutoDisableOutOfStock, store_keys::kAutoDisableLowStock,
                            store_keys::kManuallyHiddenItems, store_keys::kHiddenItems, store_keys::kMinOrder,
                            store_keys::kDeliveryCharge, store_keys::kFreeDeliveryAbove, store_keys::kNotice})
      bare = bare || settings.contains(QString::fromLatin1(key));
    if (bare) state_.updateSetting(QString::fromLatin1(store_keys::kBareKeysOwner), QString::number(company));
  }
  // The fields are filled from the loaded rules, so anything typed there and not saved is
  // replaced.
  deliveryCharge_->setText(storeAmountFieldText(rules_.deliveryCharge));
  freeDelivery_->setText(storeAmountFieldText(rules_.freeDeliveryAbove));
  minOrder_->setText(storeAmountFieldText(rules_.minOrderAmount));
  notice_->setPlainText(rules_.notice);
}

void MyOnlineStoreScreen::refreshTopBar() {
  storeNameLabel_->setText(storeName());
  // A store that cannot run is not online, whatever the stored switch says.
  const bool runs = !runningStore().isEmpty();
  const bool online = rules_.isActive && runs;
  stateLabel_->setText(online ? QStringLiteral("Online") : QStringLiteral("Offline"));
  stateLabel_->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;")
                                 .arg((online ? theme::kSuccess : theme::kMutedText).name()));
  // The switch shows the stored choice, not the effect. With the store switched on but cloud sync
  // off, the label reads "Offline" while the switch stays on, and it stays enabled so that the
  // user can still pause.
  storeSwitch_->setChecked(rules_.isActive);
  // Pausing is always offered; going live only where the store can run.
  storeSwitch_->setEnabled(runs || rules_.isActive);
  storeSwitch_->setToolTip(runs ? QStringLiteral("Store Online / Offline") : storeOffNote());
}

// An existing link stands for a store that can run. That is tested before the switch, so a store
// that cannot run reads "STORE OFF" even if it is also paused; "STORE PAUSED" means it could go
// live now.
void MyOnlineStoreScreen::refreshStoreTab() {
  const QString link = storeLink();
  const bool hasStore = !link.isEmpty();
  const bool live = hasStore && rules_.isActive;
  livePill_->setText(QStringLiteral("● ") + (!hasStore ? QStringLiteral("STORE OFF")
                                             : live    ? QStringLiteral("STORE LIVE")
                                                       : QStringLiteral("STORE PAUSED")));
  livePill_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 10px; padding: 3px 10px; "
                                          "font-size: 11px; font-weight: 800;")
                               .arg((live ? theme::kSuccess : QColor("#334155")).name()));
  noStoreNote_->setText(storeOffNote());
  cardName_->setText(storeName());
  linkLabel_->setText(link);
  linkLabel_->setToolTip(link);
  linkRow_->setVisible(hasStore);
  linkButtons_->setVisible(hasStore);
  openButton_->setVisible(hasStore);
  noStoreNote_->setVisible(!hasStore);
  // A company with a phone sees its store is off; one without has no store to speak of.
  livePill_->setVisible(!storeId().isEmpty());
  autoOutOfStock_->setChecked(rules_.stock.autoDisableOutOfStock);
  autoLowStock_->setChecked(rules_.stock.autoDisableLowStock);
}

void MyOnlineStoreScreen::refreshTabTexts() {
  const int open = openOrderCount(orders_->orders());
  ordersPill_->setText(QString::number(open));
  // The tab bar places the pill but does not fit it to a new text, so a count going from 9 to 10
  // needs the new size set here.
  ordersPill_->adjustSize();
  ordersPill_->setVisible(open > 0);
}

// ---- Rules, switch and link --------------------------------------------------------------

void MyOnlineStoreScreen::push(std::function<void(bool)> done) {
  // No store, no call: a company without its own number never reaches another shop's store,
  // and nothing is sent while cloud sync is off.
  if (runningStore().isEmpty()) {
    // Here and on a failed save, `done` runs before push() returns, so callers must have their own
    // state ready before they call.
    done(false);
    return;
  }
  // The rules go up in their company's entry of the books' snapshot, kept so that every later
  // push carries them too, and by the state's one push: a push of the page's own, sent while
  // another is under way, would name the snapshot that one replaces and be refused.
  const qint64 company = companyId_.value_or(0);
  // The full hidden list goes along, worked out now, so the server gets the effect of the stock
  // rules and not only the items hidden by hand.
  const QString rules = QString::fromStdString(deliverySettings(rules_, effectiveHidden()).dump());
  // Must be stored before the push, which sends the books as they are stored. If this fails, a
  // push would carry the old rules, so it is not started.
  if (!state_.updateSetting(storeKey(settings_keys::kStoreDeliverySettings, company), rules)) {
    done(false);
    return;
  }
  QPointer<MyOnlineStoreScreen> self(this);
  state_.pushToCloudNow(false, [self, done](bool ok) {
    // `done` is not called once the page is gone, so nothing that has to happen in any case may
    // depend on it.
    if (self) done(ok);
  });
}

// The two directions are handled differently. Pausing is stored first and sent afterwards, and
// stays in force if sending fails. Going live is sent first and stored only when the server has
// accepted it.
void MyOnlineStoreScreen::flipStore(bool on) {
  if (!allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Change Online Store Status"))) {
    // The switch has already moved with the click, so a refusal has to set it back to the rule in
    // force.
    storeSwitch_->setChecked(rules_.isActive);
    return;
  }
  const bool runs = !runningStore().isEmpty();
  if (on && !runs) {
    storeSwitch_->setChecked(rules_.isActive);
    showMessageBar(this, storeOffNote(), MessageKind::Error, 6000);
    return;
  }
  const bool before = rules_.isActive;
  const qint64 company = companyId_.value_or(0);
  const QString key = storeKey(store_keys::kIsActive, company);
  QPointer<MyOnlineStoreScreen> self(this);
  // Used right away when saving fails and later from the push's answer, hence the check that the
  // page still exists.
  auto putBack = [self, before] {
    if (!self) return;
    self->rules_.isActive = before;
    self->refreshTopBar();
    self->refreshStoreTab();
  };
  // Set before push(), which builds what it sends from rules_. The redraw shows the new position
  // while the answer is awaited.
  rules_.isActive = on;
  refreshTopBar();
  refreshStoreTab();
  if (!on) {
    // Pausing is this PC's own choice: it is stored at once, and the server learns it with the
    // push that follows or, when that fails, with the next one.
    if (!state_.updateSetting(key, QStringLiteral("false"))) {
      putBack();
      showMessageBar(this, QStringLiteral("Could not save the store status on this PC."), MessageKind::Error);
      return;
    }
    // Without a running store there is nobody to tell, so the pause ends here with a message
    // saying so.
    if (!runs) {
      showMessageBar(this, QString::fromLatin1(kPausedHere), MessageKind::Success, 2000);
      return;
    }
    push([self](bool ok) {
      if (!self) return;
      if (ok)
        showMessageBar(self, QStringLiteral("Store is now offline / paused."), MessageKind::Success, 2000);
      else
        showMessageBar(self, QString::fromLatin1(kPausedNotSent), MessageKind::Warning, 6000);
    });
    return;
  }
  // Two things must succeed: the push and then the write on this PC. If either fails, the old rule
  // comes back and the user sees the same message.
  push([self, key, putBack](bool ok) {
    if (!self) return;
    // Live only once the store server holds it: a refused push puts the switch back.
    if (!ok || !self->state_.updateSetting(key, QStringLiteral("true"))) {
      putBack();
      showMessageBar(self, QString::fromLatin1(kPushFailed), MessageKind::Error);
      return;
    }
    showMessageBar(self, QStringLiteral("Store is now LIVE online!"), MessageKind::Success, 2000);
  });
}

// Reads the fields into rules_, stores them in one call and then pushes. Only a failed save stops
// it; a failed push still leaves the rules stored on this PC, and the message says that instead of
// reporting them lost.
void MyOnlineStoreScreen::saveSettings() {
  if (!allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Change Online Store Rules"))) return;
  rules_.minOrderAmount = readStoreAmount(minOrder_->text());
  rules_.deliveryCharge = readStoreAmount(deliveryCharge_->text());
  rules_.freeDeliveryAbove = readStoreAmount(freeDelivery_->text());
  rules_.notice = notice_->toPlainText().trimmed();
  if (!state_.updateSettings(storeRulesSettings(rules_, companyId_.value_or(0), effectiveHidden()))) {
    showMessageBar(this, QStringLiteral("Could not save the store settings on this PC."), MessageKind::Error);
    return;
  }
  // Nothing can be sent now, so saving on this PC is the full result and counts as success.
  if (runningStore().isEmpty()) {
    showMessageBar(this, QStringLiteral("✓ Store settings saved locally!"), MessageKind::Success);
    return;
  }
  QPointer<MyOnlineStoreScreen> self(this);
  push([self](bool ok) {
    if (!self) return;
    if (ok)
      showMessageBar(self, QStringLiteral("✓ Store rules & inventory sync complete with Cloud!"), MessageKind::Success);
    else
      showMessageBar(self, QStringLiteral("✓ Store settings saved locally!"), MessageKind::Error);
  });
}

void MyOnlineStoreScreen::copyStoreLink() {
  const QString link = storeLink();
  if (link.isEmpty()) return;
  QGuiApplication::clipboard()->setText(link);
  showMessageBar(this, QStringLiteral("✓ Store link copied to clipboard! Share it with your customers."),
                 MessageKind::Info);
}

// No phone number is passed, since the text is not meant for one particular customer as in
// messageCustomer().
void MyOnlineStoreScreen::shareStoreOnWhatsApp() {
  const QString link = storeLink();
  if (link.isEmpty()) return;
  (void)WhatsAppService::forState(state_).sendDirectWhatsApp(storeShareText(storeName(), link), QString());
}

// Returns null when there is no link to show. open() does not wait, and the dialog deletes itself
// when closed, so the returned pointer is good only until then.
StoreQrDialog* MyOnlineStoreScreen::showStoreQr() {
  const QString link = storeLink();
  if (link.isEmpty()) return nullptr;
  auto* dialog = new StoreQrDialog(storeName(), link, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<MyOnlineStoreScreen> self(this);
  // Set before the dialog opens, so that a copy made in it is confirmed in this page's message
  // bar.
  dialog->copied = [self] {
    if (self) showMessageBar(self, QStringLiteral("✓ Store URL copied!"), MessageKind::Info);
  };
  dialog->open();
  return dialog;
}

}  // namespace zelk

#include "moc_my_online_store_screen.cpp"
