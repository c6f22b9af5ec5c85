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

namespace {

const QColor kAmber{"#D97706"};
const QColor kSky{"#0284C7"};
const QColor kSlate{"#475569"};
const QColor kGrey{"#64748B"};
const QColor kWhatsAppGreen{"#25D366"};

QLabel* label(const QString& text, const QString& style = {}) {
  auto* l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  if (!style.isEmpty()) l->setStyleSheet(style);
  return l;
}

QString muted() { return QStringLiteral("color: %1;").arg(theme::kMutedText.name()); }

QPushButton* outlineButton(const QString& text, const QString& objectName, const QColor& colour) {
  auto* button = new QPushButton(text);
  button->setObjectName(objectName);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px; padding: 4px 10px; "
                     "background: white; }")
          .arg(colour.name()));
  return button;
}

// What a filter chip reads: its caption and count.
struct ChipCount {
  int value;
  const char* caption;
  int count;
};
// Names each chip with its count and checks the chosen one.
void showChipCounts(const QHash<int, QPushButton*>& chips, std::initializer_list<ChipCount> rows, int chosen) {
  for (const ChipCount& row : rows) {
    QPushButton* chip = chips.value(row.value);
    chip->setText(QStringLiteral("%1 (%2)").arg(QLatin1String(row.caption)).arg(row.count));
    chip->setChecked(row.value == chosen);
  }
}

QVariantMap toVariantMap(const RowMap& order) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(order.dump())).toVariant().toMap();
}

QFrame* card() {
  auto* frame = new QFrame;
  theme::setRole(frame, "card");
  return frame;
}

// A number field with the rupee prefix, its label above.
QWidget* amountField(const QString& caption, const QString& hint, const QString& objectName, QLineEdit** edit) {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  v->addWidget(label(caption, QStringLiteral("font-weight: 600;")));
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->addWidget(label(QStringLiteral("₹ "), QStringLiteral("font-weight: 700;")));
  *edit = new QLineEdit;
  (*edit)->setObjectName(objectName);
  (*edit)->setPlaceholderText(hint);
  row->addWidget(*edit, 1);
  v->addLayout(row);
  return box;
}

}  // namespace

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
    refreshFold_ = timers_.singleShot(0, [this] { followState(); });
  });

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
  firstPush_ = timers_.singleShot(0, [self] {
    if (self) self->push([](bool) {});
  });
}

MyOnlineStoreScreen::~MyOnlineStoreScreen() = default;

SyncService& MyOnlineStoreScreen::sync() const { return services_.sync ? *services_.sync : SyncService::instance(); }

QString MyOnlineStoreScreen::storeId() const { return storeIdOf(state_.currentBusiness()); }

QString MyOnlineStoreScreen::storeOffNote() const {
  if (storeId().isEmpty()) return QString::fromLatin1(kNoStoreNote);
  const QString reason = cloudOffCause(state_);
  if (reason.isEmpty()) return {};
  return QStringLiteral("The online store is off: it needs cloud sync, and ") + reason +
         QStringLiteral(". The store link, its QR code and the orders are offered once cloud sync is on.");
}

QString MyOnlineStoreScreen::runningStore() const { return storeOffNote().isEmpty() ? storeId() : QString(); }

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

bool MyOnlineStoreScreen::allowed(const QString& module, const QString& action, const QString& refusal) {
  if (state_.canAccess(module, action)) return true;
  if (services_.deny) services_.deny(refusal);
  return false;
}

void MyOnlineStoreScreen::selectTab(int tab) { tabs_->setCurrentIndex(tab); }

// ---- Building ----------------------------------------------------------------------------

QWidget* MyOnlineStoreScreen::buildTopBar() {
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(10, 8, 14, 8);
  auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back"), QStringLiteral("store:back"));
  connect(back, &QToolButton::clicked, this, [this] {
    if (services_.onBack)
      services_.onBack();
    else
      emit closeRequested();
  });
  h->addWidget(back);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* title = label(QStringLiteral("My Online Store"));
  theme::setRole(title, "title");
  titles->addWidget(title);
  storeNameLabel_ = label(QString(), muted());
  storeNameLabel_->setObjectName(QStringLiteral("store:name"));
  titles->addWidget(storeNameLabel_);
  h->addLayout(titles, 1);
  auto* refresh = symbolButton(Symbol::refresh, QStringLiteral("Refresh Orders"), QStringLiteral("store:refresh"));
  connect(refresh, &QToolButton::clicked, this, &MyOnlineStoreScreen::fetchOrders);
  h->addWidget(refresh);
  stateLabel_ = label(QString());
  stateLabel_->setObjectName(QStringLiteral("store:state"));
  stateLabel_->setWordWrap(false);
  h->addWidget(stateLabel_);
  storeSwitch_ = new QCheckBox;
  storeSwitch_->setObjectName(QStringLiteral("store:switch"));
  storeSwitch_->setToolTip(QStringLiteral("Store Online / Offline"));
  connect(storeSwitch_, &QCheckBox::clicked, this, &MyOnlineStoreScreen::flipStore);
  h->addWidget(storeSwitch_);
  return bar;
}

QWidget* MyOnlineStoreScreen::buildStoreTab() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("store:storeTab"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  theme::setRole(body, "page");
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(18, 16, 18, 18);
  v->setSpacing(12);

  // The store card.
  auto* storeCard = new QFrame;
  storeCard->setObjectName(QStringLiteral("storeCard"));
  storeCard->setStyleSheet(QStringLiteral("QFrame#storeCard { background: %1; border-radius: 16px; } "
                                          "QFrame#storeCard QLabel { color: white; }")
                               .arg(theme::kPrimary.name()));
  auto* c = new QVBoxLayout(storeCard);
  c->setContentsMargins(18, 16, 18, 16);
  c->setSpacing(8);
  auto* top = new QHBoxLayout;
  livePill_ = label(QString());
  livePill_->setObjectName(QStringLiteral("store:livePill"));
  livePill_->setWordWrap(false);
  top->addWidget(livePill_);
  top->addStretch(1);
  openButton_ = symbolButton(Symbol::arrowRight, QStringLiteral("Open in Browser"), QStringLiteral("store:open"));
  openButton_->setStyleSheet(
      QStringLiteral("QToolButton { background: %1; border-radius: 8px; }").arg(theme::rgba(Qt::white, 0.15)));
  openButton_->setIcon(symbolIcon(Symbol::arrowRight, Qt::white));
  connect(openButton_, &QToolButton::clicked, this, [this] {
    const QString link = storeLink();
    if (!link.isEmpty()) FileDownloadService::openUrl(link);
  });
  top->addWidget(openButton_);
  c->addLayout(top);
  cardName_ = label(QString(), QStringLiteral("font-size: 22px; font-weight: 800;"));
  cardName_->setObjectName(QStringLiteral("store:cardName"));
  c->addWidget(cardName_);
  linkRow_ = new QWidget;
  auto* linkLine = new QHBoxLayout(linkRow_);
  linkLine->setContentsMargins(10, 4, 4, 4);
  linkRow_->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(theme::rgba(Qt::white, 0.12)));
  linkLabel_ = new QLabel;
  linkLabel_->setObjectName(QStringLiteral("store:link"));
  linkLabel_->setTextFormat(Qt::PlainText);
  linkLabel_->setMinimumWidth(60);
  linkLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  linkLine->addWidget(linkLabel_, 1);
  auto* copy = symbolButton(Symbol::copy, QStringLiteral("Copy Store Link"), QStringLiteral("store:copyLink"));
  copy->setIcon(symbolIcon(Symbol::copy, Qt::white));
  connect(copy, &QToolButton::clicked, this, &MyOnlineStoreScreen::copyStoreLink);
  linkLine->addWidget(copy);
  c->addWidget(linkRow_);
  noStoreNote_ =
      label(QString::fromLatin1(kNoStoreNote),
            QStringLiteral("background: %1; border-radius: 8px; padding: 8px;").arg(theme::rgba(Qt::white, 0.12)));
  noStoreNote_->setObjectName(QStringLiteral("store:noStoreNote"));
  c->addWidget(noStoreNote_);
  linkButtons_ = new QWidget;
  auto* buttons = new QHBoxLayout(linkButtons_);
  buttons->setContentsMargins(0, 4, 0, 0);
  auto* share = new QPushButton(symbolIcon(Symbol::chat, Qt::white), QStringLiteral("Share Store Link"));
  share->setObjectName(QStringLiteral("store:share"));
  share->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; "
                     "padding: 8px 12px; font-weight: 700; }")
          .arg(kWhatsAppGreen.name()));
  connect(share, &QPushButton::clicked, this, &MyOnlineStoreScreen::shareStoreOnWhatsApp);
  auto* qr = new QPushButton(symbolIcon(Symbol::barcode, Qt::white), QStringLiteral("Store QR Code"));
  qr->setObjectName(QStringLiteral("store:qr"));
  qr->setStyleSheet(
      QStringLiteral("QPushButton { background: transparent; color: white; border: 1px solid white; "
                     "border-radius: 8px; padding: 8px 12px; font-weight: 700; }"));
  connect(qr, &QPushButton::clicked, this, [this] { showStoreQr(); });
  buttons->addWidget(share, 1);
  buttons->addWidget(qr, 1);
  c->addWidget(linkButtons_);
  v->addWidget(storeCard);

  auto* heading = label(QStringLiteral("Delivery Charges & Store Rules"));
  theme::setRole(heading, "heading");
  v->addWidget(heading);

  auto* rules = card();
  rules->setObjectName(QStringLiteral("store:rulesCard"));
  auto* r = new QVBoxLayout(rules);
  r->setContentsMargins(16, 14, 16, 14);
  r->setSpacing(10);
  auto* amounts = new QHBoxLayout;
  amounts->setSpacing(12);
  amounts->addWidget(amountField(QStringLiteral("Delivery Charge (₹)"), QStringLiteral("0 = Free"),
                                 QStringLiteral("store:deliveryCharge"), &deliveryCharge_),
                     1);
  amounts->addWidget(amountField(QStringLiteral("Free Delivery Above (₹)"), QStringLiteral("e.g. 500"),
                                 QStringLiteral("store:freeDelivery"), &freeDelivery_),
                     1);
  r->addLayout(amounts);
  r->addWidget(amountField(QStringLiteral("Minimum Order Value (₹)"), QStringLiteral("0 = No Minimum"),
                           QStringLiteral("store:minOrder"), &minOrder_));
  r->addWidget(label(QStringLiteral("Store Notice / Welcome Banner"), QStringLiteral("font-weight: 600;")));
  notice_ = new QPlainTextEdit;
  notice_->setObjectName(QStringLiteral("store:notice"));
  notice_->setPlaceholderText(QStringLiteral("e.g. Free delivery on orders above ₹500!"));
  notice_->setFixedHeight(notice_->fontMetrics().lineSpacing() * 2 + 18);
  r->addWidget(notice_);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  r->addWidget(line);
  r->addWidget(label(QStringLiteral("Smart Stock & Catalog Rules"), QStringLiteral("font-weight: 800;")));
  r->addWidget(
      label(QStringLiteral("Automatically manage product availability based on your inventory levels."), muted()));
  auto addSwitch = [this, r](const QString& title, const QString& subtitle, const QString& name) {
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, QStringLiteral("font-weight: 700;")));
    texts->addWidget(label(subtitle, muted() + QStringLiteral(" font-size: 11px;")));
    row->addLayout(texts, 1);
    auto* box = new QCheckBox;
    box->setObjectName(name);
    row->addWidget(box);
    r->addLayout(row);
    connect(box, &QCheckBox::clicked, this, [this, box](bool on) {
      if (!allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Change Online Store Rules"))) {
        box->setChecked(!on);
        return;
      }
      if (box == autoOutOfStock_)
        rules_.stock.autoDisableOutOfStock = on;
      else
        rules_.stock.autoDisableLowStock = on;
      refreshCatalog();
    });
    return box;
  };
  autoOutOfStock_ = addSwitch(QStringLiteral("Auto-disable Out of Stock items"),
                              QStringLiteral("Items with 0 stock become disabled in catalog. Once restocked, they "
                                             "auto-enable immediately."),
                              QStringLiteral("store:autoOutOfStock"));
  autoLowStock_ = addSwitch(QStringLiteral("Auto-disable Low Stock items"),
                            QStringLiteral("Items below low-stock alert threshold are disabled in catalog until fresh "
                                           "stock is added."),
                            QStringLiteral("store:autoLowStock"));
  auto* save = new QPushButton(symbolIcon(Symbol::backup, Qt::white), QStringLiteral("Save && Sync Store Rules"));
  save->setObjectName(QStringLiteral("store:save"));
  theme::setRole(save, "primary");
  save->setMinimumHeight(38);
  connect(save, &QPushButton::clicked, this, &MyOnlineStoreScreen::saveSettings);
  r->addWidget(save);
  v->addWidget(rules);
  v->addStretch(1);
  scroll->setWidget(body);
  return scroll;
}

QPushButton* MyOnlineStoreScreen::chipButton(const QString& objectName, const QColor& fill) {
  auto* chip = new QPushButton;
  chip->setObjectName(objectName);
  chip->setCheckable(true);
  chip->setCursor(Qt::PointingHandCursor);
  chip->setStyleSheet(
      QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 14px; "
                     "padding: 5px 12px; font-weight: 700; } QPushButton:checked { background: %3; color: white; "
                     "border-color: %3; }")
          .arg(theme::kText.name(), theme::kBorder.name(), fill.name()));
  return chip;
}

void MyOnlineStoreScreen::addChipBar(QVBoxLayout* page, QHash<int, QPushButton*>& chips,
                                     std::initializer_list<FilterChip> rows, const std::function<void(int)>& choose) {
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(14, 0, 14, 0);
  for (const FilterChip& row : rows) {
    auto* chip = chipButton(row.objectName, row.fill);
    const int value = row.value;
    connect(chip, &QPushButton::clicked, this, [choose, value] { choose(value); });
    chips.insert(value, chip);
    bar->addWidget(chip);
  }
  bar->addStretch(1);
  page->addLayout(bar);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  page->addWidget(divider);
}

QWidget* MyOnlineStoreScreen::buildOrdersTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("store:ordersTab"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 10, 0, 0);
  v->setSpacing(8);
  const auto orderChip = [](OrderChip chip, const QColor& fill) {
    return FilterChip{int(chip), QStringLiteral("orderChip:") + orderChipValue(chip), fill};
  };
  addChipBar(v, orderChips_,
             {orderChip(OrderChip::all, theme::kPrimary), orderChip(OrderChip::pending, kAmber),
              orderChip(OrderChip::delivered, theme::kSuccess), orderChip(OrderChip::converted, kSky),
              orderChip(OrderChip::cancelled, kGrey)},
             [this](int value) {
               orderChip_ = OrderChip(value);
               orders_->setChip(orderChip_);
               refreshOrders();
             });

  ordersStack_ = new QStackedWidget;
  auto* loading = new QWidget;
  auto* l = new QVBoxLayout(loading);
  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("store:ordersLoading"));
  bar->setRange(0, 0);
  bar->setMaximumWidth(220);
  bar->setTextVisible(false);
  l->addStretch(1);
  l->addWidget(bar, 0, Qt::AlignCenter);
  l->addStretch(1);
  ordersStack_->addWidget(loading);

  ordersList_ = new CardListView(24);
  ordersList_->setObjectName(QStringLiteral("store:ordersList"));
  ordersList_->setModel(orders_);
  ordersList_->setFrameShape(QFrame::NoFrame);
  ordersList_->setSelectionMode(QAbstractItemView::NoSelection);
  orderDelegate_ = new StoreOrderDelegate(*orders_, ordersList_);
  ordersList_->setItemDelegate(orderDelegate_);
  connect(orderDelegate_, &StoreOrderDelegate::buttonPressed, this,
          [this](const QModelIndex& index, StoreOrderDelegate::Button button, QPoint at) {
            const int row = index.row();
            // Queued: a status change resets the rows of the view that is delivering this press.
            QMetaObject::invokeMethod(
                this, [this, row, button, at] { pressOrderButton(row, button, at); }, Qt::QueuedConnection);
          });
  ordersStack_->addWidget(ordersList_);

  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("store:ordersEmpty"));
  auto* e = new QVBoxLayout(empty);
  e->addStretch(1);
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::bag, theme::kMutedText, 56, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  e->addWidget(icon);
  emptyTitle_ = label(QString(), QStringLiteral("font-size: 17px; font-weight: 800;"));
  emptyTitle_->setObjectName(QStringLiteral("store:ordersEmptyTitle"));
  emptyTitle_->setAlignment(Qt::AlignCenter);
  e->addWidget(emptyTitle_);
  emptyText_ = label(QString(), muted());
  emptyText_->setObjectName(QStringLiteral("store:ordersEmptyText"));
  emptyText_->setAlignment(Qt::AlignCenter);
  emptyText_->setFixedWidth(420);
  e->addWidget(emptyText_, 0, Qt::AlignHCenter);
  auto* refresh = new QPushButton(QStringLiteral("Refresh Orders"));
  refresh->setObjectName(QStringLiteral("store:ordersEmptyRefresh"));
  theme::setRole(refresh, "primary");
  connect(refresh, &QPushButton::clicked, this, &MyOnlineStoreScreen::fetchOrders);
  e->addWidget(refresh, 0, Qt::AlignHCenter);
  e->addStretch(2);
  ordersStack_->addWidget(empty);
  v->addWidget(ordersStack_, 1);
  return page;
}

QWidget* MyOnlineStoreScreen::buildCatalogTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("store:catalogTab"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 12, 0, 0);
  v->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setContentsMargins(14, 0, 14, 0);
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::store, theme::kPrimary, 20, devicePixelRatioF()));
  head->addWidget(icon);
  catalogHeader_ = label(QString(), QStringLiteral("font-weight: 800; font-size: 14px;"));
  catalogHeader_->setObjectName(QStringLiteral("store:catalogHeader"));
  head->addWidget(catalogHeader_, 1);
  auto* showAll = outlineButton(QStringLiteral("Show All"), QStringLiteral("store:showAll"), theme::kSuccess);
  connect(showAll, &QPushButton::clicked, this, [this] { setAllItemsVisibility(true); });
  auto* hideAll = outlineButton(QStringLiteral("Hide All"), QStringLiteral("store:hideAll"), theme::kDanger);
  connect(hideAll, &QPushButton::clicked, this, [this] { setAllItemsVisibility(false); });
  head->addWidget(showAll);
  head->addWidget(hideAll);
  v->addLayout(head);

  auto* note = new QFrame;
  note->setStyleSheet(
      QStringLiteral("QFrame { background: %1; border-radius: 8px; }").arg(theme::tint(theme::kInfo, 0.08).name()));
  auto* n = new QHBoxLayout(note);
  n->setContentsMargins(10, 6, 10, 6);
  n->addWidget(label(QStringLiteral("0 stock / low stock items are auto-disabled. They auto-enable once restocked."),
                     QStringLiteral("color: %1; font-size: 11px;").arg(theme::kInfo.name())),
               1);
  outOfStockBadge_ =
      label(QString(), QStringLiteral("background: %1; color: white; border-radius: 6px; padding: 2px 6px; "
                                      "font-size: 10px; font-weight: 700;")
                           .arg(theme::kDanger.name()));
  outOfStockBadge_->setObjectName(QStringLiteral("store:outOfStockBadge"));
  outOfStockBadge_->setWordWrap(false);
  n->addWidget(outOfStockBadge_);
  auto* noteRow = new QHBoxLayout;
  noteRow->setContentsMargins(14, 0, 14, 0);
  noteRow->addWidget(note);
  v->addLayout(noteRow);

  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("store:catalogSearch"));
  search_->setPlaceholderText(QStringLiteral("Search products by name or category..."));
  search_->setClearButtonEnabled(true);
  search_->addAction(symbolIcon(Symbol::search, theme::kMutedText), QLineEdit::LeadingPosition);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    catalogQuery_ = text;
    refreshCatalog();
  });
  auto* searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(14, 0, 14, 0);
  searchRow->addWidget(search_);
  v->addLayout(searchRow);

  const auto catalogChip = [](CatalogFilter filter, const QColor& fill) {
    return FilterChip{int(filter), QStringLiteral("catalogChip:") + catalogFilterValue(filter), fill};
  };
  addChipBar(v, catalogChips_,
             {catalogChip(CatalogFilter::all, theme::kPrimary), catalogChip(CatalogFilter::active, theme::kSuccess),
              catalogChip(CatalogFilter::outOfStock, theme::kDanger), catalogChip(CatalogFilter::lowStock, kAmber),
              catalogChip(CatalogFilter::hidden, kSlate)},
             [this](int value) {
               catalogFilter_ = CatalogFilter(value);
               refreshCatalog();
             });

  catalogStack_ = new QStackedWidget;
  catalogList_ = new CardListView(24);
  catalogList_->setObjectName(QStringLiteral("store:catalogList"));
  catalogList_->setModel(catalog_);
  catalogList_->setFrameShape(QFrame::NoFrame);
  catalogList_->setUniformItemSizes(true);
  catalogList_->setSelectionMode(QAbstractItemView::NoSelection);
  catalogDelegate_ = new StoreCatalogDelegate(*catalog_, catalogList_);
  catalogList_->setItemDelegate(catalogDelegate_);
  connect(catalogDelegate_, &StoreCatalogDelegate::switchPressed, this, [this](qint64 id) {
    QMetaObject::invokeMethod(
        this, [this, id] { toggleItem(id); }, Qt::QueuedConnection);
  });
  catalogStack_->addWidget(catalogList_);
  auto* empty = new QWidget;
  auto* e = new QVBoxLayout(empty);
  e->addStretch(1);
  auto* box = new QLabel;
  box->setPixmap(symbolPixmap(Symbol::box, theme::kMutedText, 48, devicePixelRatioF()));
  box->setAlignment(Qt::AlignCenter);
  e->addWidget(box);
  catalogEmpty_ = label(QString(), muted());
  catalogEmpty_->setObjectName(QStringLiteral("store:catalogEmpty"));
  catalogEmpty_->setAlignment(Qt::AlignCenter);
  e->addWidget(catalogEmpty_);
  e->addStretch(2);
  catalogStack_->addWidget(empty);
  v->addWidget(catalogStack_, 1);
  return page;
}

// ---- Following the state -----------------------------------------------------------------

void MyOnlineStoreScreen::followState() {
  const std::optional<qint64> company = state_.currentBusiness() ? state_.currentBusiness()->id : std::nullopt;
  const QString store = runningStore();
  if (company != companyId_ || store != companyStore_) {
    // Another company (or a new phone, or cloud sync turned on or off): its own rules, its own
    // store's orders.
    const bool otherCompany = company != companyId_;
    companyId_ = company;
    companyStore_ = store;
    if (otherCompany) loadRules();
    orders_->setOrders({});
    fetchOrders();
  }
  refreshTopBar();
  refreshStoreTab();
  refreshCatalog();
}

void MyOnlineStoreScreen::loadRules() {
  const qint64 company = companyId_.value_or(0);
  const auto& settings = state_.settings();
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
    for (const char* key : {store_keys::kIsActive, store_keys::kAutoDisableOutOfStock, store_keys::kAutoDisableLowStock,
                            store_keys::kManuallyHiddenItems, store_keys::kHiddenItems, store_keys::kMinOrder,
                            store_keys::kDeliveryCharge, store_keys::kFreeDeliveryAbove, store_keys::kNotice})
      bare = bare || settings.contains(QString::fromLatin1(key));
    if (bare) state_.updateSetting(QString::fromLatin1(store_keys::kBareKeysOwner), QString::number(company));
  }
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
  storeSwitch_->setChecked(rules_.isActive);
  // Pausing is always offered; going live only where the store can run.
  storeSwitch_->setEnabled(runs || rules_.isActive);
  storeSwitch_->setToolTip(runs ? QStringLiteral("Store Online / Offline") : storeOffNote());
}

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
  ordersPill_->adjustSize();
  ordersPill_->setVisible(open > 0);
}

// ---- Orders ------------------------------------------------------------------------------

void MyOnlineStoreScreen::fetchOrders() {
  const QString store = runningStore();
  if (store.isEmpty()) {
    loadingOrders_ = false;
    refreshOrders();
    return;
  }
  loadingOrders_ = true;
  refreshOrders();
  QPointer<MyOnlineStoreScreen> self(this);
  sync().fetchStoreOrders(store, [self, store](RowList rows) {
    if (!self) return;
    self->loadingOrders_ = false;
    // An answer for a store the page no longer shows is dropped.
    if (store != self->runningStore()) {
      self->refreshOrders();
      return;
    }
    self->orders_->setOrders(std::move(rows));
  });
}

void MyOnlineStoreScreen::refreshOrders() {
  const RowList& all = orders_->orders();
  const OrderChipCounts counts = orderChipCounts(all);
  showChipCounts(orderChips_,
                 {{int(OrderChip::all), "Active", counts.active},
                  {int(OrderChip::pending), "Pending", counts.pending},
                  {int(OrderChip::delivered), "Delivered", counts.delivered},
                  {int(OrderChip::converted), "Invoiced", counts.converted},
                  {int(OrderChip::cancelled), "Cancelled", counts.cancelled}},
                 int(orderChip_));
  orderChips_.value(int(OrderChip::cancelled))->setVisible(counts.cancelled > 0);
  if (loadingOrders_) {
    ordersStack_->setCurrentIndex(0);
  } else if (orders_->rowCount() > 0) {
    ordersStack_->setCurrentIndex(1);
  } else {
    ordersStack_->setCurrentIndex(2);
    if (runningStore().isEmpty()) {
      emptyTitle_->setText(QStringLiteral("No Online Orders Yet"));
      emptyText_->setText(storeOffNote());
    } else if (all.empty()) {
      emptyTitle_->setText(QStringLiteral("No Online Orders Yet"));
      emptyText_->setText(
          QStringLiteral("When customers place orders from your store link, they will appear here with "
                         "instant notification!"));
    } else {
      emptyTitle_->setText(QStringLiteral("No Orders in this category"));
      emptyText_->setText(QStringLiteral("Try selecting a different filter above to see other orders."));
    }
    // Centred, the wrapped text would keep the height of one guessed width and lose lines.
    emptyText_->setMinimumHeight(emptyText_->heightForWidth(emptyText_->width()));
  }
  refreshTabTexts();
}

void MyOnlineStoreScreen::pressOrderButton(int row, StoreOrderDelegate::Button button, QPoint at) {
  const int source = orders_->sourceOf(row);
  if (source < 0) return;
  const RowMap& order = orders_->orders()[size_t(source)];
  switch (button) {
    case StoreOrderDelegate::Button::call: callCustomer(orderText(order, "customerPhone")); break;
    case StoreOrderDelegate::Button::whatsapp: messageCustomer(source); break;
    case StoreOrderDelegate::Button::menu: showStatusMenu(source, at); break;
    case StoreOrderDelegate::Button::convert: convertOrder(source); break;
    case StoreOrderDelegate::Button::none: break;
  }
}

void MyOnlineStoreScreen::showStatusMenu(int source, QPoint at) {
  const RowMap& order = orders_->orders()[size_t(source)];
  const QString id = orderIdOf(order);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("store:statusMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setToolTip(QStringLiteral("Update Status"));
  const struct {
    const char* text;
    const char* value;
  } entries[] = {{"Mark Preparing", "PREPARING"},
                 {"Mark Out for Delivery", "OUT_FOR_DELIVERY"},
                 {"Mark Delivered", "DELIVERED"},
                 {"Mark as Paid", "MARK_PAID"},
                 {"Cancel Order", "CANCELLED"}};
  const bool paid = isOrderPaid(order);
  for (const auto& entry : entries) {
    const QString value = QString::fromLatin1(entry.value);
    if (paid && value == QLatin1String("MARK_PAID")) continue;
    QAction* action = menu->addAction(QString::fromLatin1(entry.text));
    action->setData(value);
    connect(action, &QAction::triggered, this, [this, id, value] { chooseOrderStatus(id, value); });
  }
  menu->popup(at);
}

void MyOnlineStoreScreen::chooseOrderStatus(const QString& orderId, const QString& value) {
  int source = -1;
  for (int i = 0; i < int(orders_->orders().size()); ++i)
    if (orderIdOf(orders_->orders()[size_t(i)]) == orderId) source = i;
  if (source < 0) return;
  if (value == QLatin1String("MARK_PAID")) {
    updateOrderStatus(source, orderStatusOf(orders_->orders()[size_t(source)]), QStringLiteral("PAID"));
    return;
  }
  updateOrderStatus(source, value, std::nullopt);
}

void MyOnlineStoreScreen::updateOrderStatus(int source, const QString& status,
                                            const std::optional<QString>& paymentStatus) {
  if (!allowed(QStringLiteral("Sale"), QStringLiteral("edit"), QStringLiteral("Update Online Order Status"))) return;
  const QString store = runningStore();
  if (store.isEmpty()) return;
  const QString id = orderIdOf(orders_->orders()[size_t(source)]);
  orders_->setStatus(source, status, paymentStatus);
  QPointer<MyOnlineStoreScreen> self(this);
  sync().updateStoreOrderStatus(id, status, store, paymentStatus, [self, status](bool accepted) {
    if (!self) return;
    if (accepted)
      showMessageBar(self, QStringLiteral("✓ Order status updated: ") + status, MessageKind::Success, 2000);
    else
      showMessageBar(self, QStringLiteral("Order status updated locally."), MessageKind::Warning, 2000);
  });
}

void MyOnlineStoreScreen::convertOrder(int source) {
  const RowMap& order = orders_->orders()[size_t(source)];
  // Invoicing an order a second time would book the same sale twice.
  if (!canConvertOrder(orderStatusOf(order))) return;
  if (!allowed(QStringLiteral("Sale"), QStringLiteral("create"), QStringLiteral("Convert Online Order to Sale")))
    return;
  const QVariantMap converted = toVariantMap(order);
  if (const QString problem = orderConversionProblem(converted); !problem.isEmpty()) {
    showMessageBar(this, problem, MessageKind::Error);
    return;
  }
  if (!services_.openSaleEditor) return;
  QPointer<MyOnlineStoreScreen> self(this);
  services_.openSaleEditor(converted, [self] {
    if (self) self->fetchOrders();
  });
}

void MyOnlineStoreScreen::callCustomer(const QString& phone) {
  QString digits;
  for (const QChar c : phone)
    if (c.isDigit()) digits.append(c);
  if (digits.isEmpty()) {
    showMessageBar(this, QStringLiteral("Phone number not available"), MessageKind::Warning, 4000);
    return;
  }
  if (!FileDownloadService::openUrlReporting(QStringLiteral("tel:") + digits))
    showMessageBar(this, QStringLiteral("Could not initiate call to ") + phone, MessageKind::Error);
}

void MyOnlineStoreScreen::messageCustomer(int source) {
  const RowMap& order = orders_->orders()[size_t(source)];
  (void)WhatsAppService::forState(state_).sendDirectWhatsApp(orderWhatsAppText(order),
                                                             orderText(order, "customerPhone"));
}

// ---- Catalogue ---------------------------------------------------------------------------

std::vector<qint64> MyOnlineStoreScreen::effectiveHidden() const {
  return effectiveHiddenItemIds(state_.items(), rules_.stock, rules_.manuallyHidden);
}

void MyOnlineStoreScreen::refreshCatalog() {
  const std::vector<Item>& items = state_.items();
  const CatalogPass pass = catalogPass(items, rules_.stock, rules_.manuallyHidden, catalogQuery_, catalogFilter_);
  const CatalogCounts& n = pass.counts;
  catalog_->setRows(storeCatalogRows(items, pass.rows, rules_.stock, rules_.manuallyHidden));
  catalogHeader_->setText(
      QStringLiteral("Store Catalog (%1 active, %2 disabled)").arg(n.visible).arg(n.total - n.visible));
  outOfStockBadge_->setText(QStringLiteral("%1 Out of Stock").arg(n.outOfStock));
  outOfStockBadge_->setVisible(n.outOfStock > 0);
  showChipCounts(catalogChips_,
                 {{int(CatalogFilter::all), "All", n.matching},
                  {int(CatalogFilter::active), "Active", n.visible},
                  {int(CatalogFilter::outOfStock), "Out of Stock", n.outOfStock},
                  {int(CatalogFilter::lowStock), "Low Stock", n.lowStock},
                  {int(CatalogFilter::hidden), "Hidden", n.hidden}},
                 int(catalogFilter_));
  catalogChips_.value(int(CatalogFilter::lowStock))->setVisible(n.lowStock > 0);
  catalogChips_.value(int(CatalogFilter::hidden))->setVisible(n.hidden > 0);
  catalogEmpty_->setText(emptyCatalogText(catalogFilter_));
  catalogStack_->setCurrentIndex(pass.rows.empty() ? 1 : 0);
  tabs_->setTabText(kCatalogTab, QStringLiteral("Catalog (%1/%2)").arg(n.visible).arg(n.total));
}

bool MyOnlineStoreScreen::saveHiddenItems() {
  const qint64 company = companyId_.value_or(0);
  const bool stored = state_.updateSettings(
      {{storeKey(store_keys::kManuallyHiddenItems, company), joinItemIds(rules_.manuallyHidden.ids())},
       {storeKey(store_keys::kHiddenItems, company), joinItemIds(effectiveHidden())}});
  if (!stored) showMessageBar(this, QStringLiteral("Could not save the store catalog on this PC."), MessageKind::Error);
  return stored;
}

void MyOnlineStoreScreen::toggleItem(qint64 itemId) {
  if (!allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Change Online Store Catalog")))
    return;
  const Item* item = nullptr;
  for (const Item& candidate : state_.items())
    if (storeItemId(candidate) == itemId) item = &candidate;
  if (!item) return;
  if (isItemLowOrOutOfStock(*item, rules_.stock)) {
    showMessageBar(this, cannotEnableMessage(*item), MessageKind::Error, 3000);
    return;
  }
  if (rules_.manuallyHidden.contains(itemId))
    rules_.manuallyHidden.show(itemId);
  else
    rules_.manuallyHidden.hide(itemId);
  refreshCatalog();
  if (!saveHiddenItems()) return;
  QPointer<MyOnlineStoreScreen> self(this);
  push([self](bool ok) {
    if (self && !ok) showMessageBar(self, QString::fromLatin1(kPushFailed), MessageKind::Error);
  });
}

void MyOnlineStoreScreen::setAllItemsVisibility(bool show) {
  if (!allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Change Online Store Catalog")))
    return;
  if (show) {
    rules_.manuallyHidden.clear();
  } else {
    for (const Item& item : state_.items())
      if (item.id) rules_.manuallyHidden.hide(*item.id);
  }
  refreshCatalog();
  if (!saveHiddenItems()) return;
  QPointer<MyOnlineStoreScreen> self(this);
  push([self, show](bool ok) {
    if (!self) return;
    if (!ok) {
      showMessageBar(self, QString::fromLatin1(kPushFailed), MessageKind::Error);
      return;
    }
    showMessageBar(self,
                   show ? QStringLiteral("All in-stock products are visible. Out-of-stock items remain auto-disabled "
                                         "until restocked.")
                        : QStringLiteral("All products are now hidden from online store."),
                   MessageKind::Success, 2000);
  });
}

// ---- Rules, switch and link --------------------------------------------------------------

void MyOnlineStoreScreen::push(std::function<void(bool)> done) {
  // No store, no call: a company without its own number never reaches another shop's store,
  // and nothing is sent while cloud sync is off.
  if (runningStore().isEmpty()) {
    done(false);
    return;
  }
  // The rules go up in their company's entry of the books' snapshot, kept so that every later
  // push carries them too, and by the state's one push: a push of the page's own, sent while
  // another is under way, would name the snapshot that one replaces and be refused.
  const qint64 company = companyId_.value_or(0);
  const QString rules = QString::fromStdString(deliverySettings(rules_, effectiveHidden()).dump());
  if (!state_.updateSetting(storeKey(settings_keys::kStoreDeliverySettings, company), rules)) {
    done(false);
    return;
  }
  QPointer<MyOnlineStoreScreen> self(this);
  state_.pushToCloudNow(false, [self, done](bool ok) {
    if (self) done(ok);
  });
}

void MyOnlineStoreScreen::flipStore(bool on) {
  if (!allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Change Online Store Status"))) {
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
  auto putBack = [self, before] {
    if (!self) return;
    self->rules_.isActive = before;
    self->refreshTopBar();
    self->refreshStoreTab();
  };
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

void MyOnlineStoreScreen::shareStoreOnWhatsApp() {
  const QString link = storeLink();
  if (link.isEmpty()) return;
  (void)WhatsAppService::forState(state_).sendDirectWhatsApp(storeShareText(storeName(), link), QString());
}

StoreQrDialog* MyOnlineStoreScreen::showStoreQr() {
  const QString link = storeLink();
  if (link.isEmpty()) return nullptr;
  auto* dialog = new StoreQrDialog(storeName(), link, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<MyOnlineStoreScreen> self(this);
  dialog->copied = [self] {
    if (self) showMessageBar(self, QStringLiteral("✓ Store URL copied!"), MessageKind::Info);
  };
  dialog->open();
  return dialog;
}

}  // namespace zelk

#include "moc_my_online_store_screen.cpp"
