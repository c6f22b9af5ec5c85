// The online store page's top bar and its three tabs: the store and its link, the orders, the catalogue.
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

// Accents for the filter chips and the share button. Amber marks both the pending orders chip and
// the low stock catalogue chip, sky the converted orders, grey the cancelled ones and slate the
// hidden items.
const QColor kAmber{"#D97706"};
const QColor kSky{"#0284C7"};
const QColor kSlate{"#475569"};
const QColor kGrey{"#64748B"};
const QColor kWhatsAppGreen{"#25D366"};

// Plain text keeps a store name or other data that contains markup from being rendered as rich
// text. Wrapping is on by default, so pills and one-line states switch it off after the call. The
// label has no parent until a layout installed on a widget takes it.
QLabel* storeLabel(const QString& text, const QString& style = {}) {
  auto* l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  if (!style.isEmpty()) l->setStyleSheet(style);
  return l;
}

// The fragment ends with its semicolon, so a caller can append further declarations, as the switch
// subtitles do with their font size.
QString storeMuted() { return QStringLiteral("color: %1;").arg(theme::kMutedText.name()); }

// The one colour fills both %1 places, so text and border always match.
QPushButton* storeOutlineButton(const QString& text, const QString& objectName, const QColor& colour) {
  auto* button = new QPushButton(text);
  button->setObjectName(objectName);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px; padding: 4px 10px; "
                     "background: white; }")
          .arg(colour.name()));
  return button;
}

QFrame* storeSectionCard() {
  auto* frame = new QFrame;
  theme::setRole(frame, "card");
  return frame;
}

// A number field with the rupee prefix, its label above.
QWidget* storeAmountField(const QString& caption, const QString& hint, const QString& objectName, QLineEdit** edit) {
  // The caption, the prefix and the edit all end up as children of this box. The caller gets the
  // edit back through `edit` and must not delete it; the pointer is good as long as the box lives.
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  v->addWidget(storeLabel(caption, QStringLiteral("font-weight: 600;")));
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->addWidget(storeLabel(QStringLiteral("₹ "), QStringLiteral("font-weight: 700;")));
  *edit = new QLineEdit;
  (*edit)->setObjectName(objectName);
  (*edit)->setPlaceholderText(hint);
  row->addWidget(*edit, 1);
  v->addLayout(row);
  return box;
}

}  // namespace

// Creates the name label, the state label and the switch without content; only their object names
// and places are fixed here. Anything that writes to these three members has to run after this
// method.
QWidget* MyOnlineStoreScreen::buildTopBar() {
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(10, 8, 14, 8);
  auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back"), QStringLiteral("store:back"));
  // The callback is looked up on each press. With no onBack the screen does not close itself: it
  // emits closeRequested and leaves the removal to whoever listens.
  connect(back, &QToolButton::clicked, this, [this] {
    if (services_.onBack)
      services_.onBack();
    else
      emit closeRequested();
  });
  h->addWidget(back);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* title = storeLabel(QStringLiteral("My Online Store"));
  theme::setRole(title, "title");
  titles->addWidget(title);
  storeNameLabel_ = storeLabel(QString(), storeMuted());
  storeNameLabel_->setObjectName(QStringLiteral("store:name"));
  titles->addWidget(storeNameLabel_);
  h->addLayout(titles, 1);
  auto* refresh = symbolButton(Symbol::refresh, QStringLiteral("Refresh Orders"), QStringLiteral("store:refresh"));
  connect(refresh, &QToolButton::clicked, this, &MyOnlineStoreScreen::fetchOrders);
  h->addWidget(refresh);
  stateLabel_ = storeLabel(QString());
  stateLabel_->setObjectName(QStringLiteral("store:state"));
  // The titles column takes the spare width, so a wrapping state text could be squeezed into
  // several lines beside the switch.
  stateLabel_->setWordWrap(false);
  h->addWidget(stateLabel_);
  storeSwitch_ = new QCheckBox;
  storeSwitch_->setObjectName(QStringLiteral("store:switch"));
  storeSwitch_->setToolTip(QStringLiteral("Store Online / Offline"));
  // Uses clicked and not toggled: setChecked from code does not emit clicked, so bringing the box
  // in line with the rules does not run flipStore as if the owner had pressed it.
  connect(storeSwitch_, &QCheckBox::clicked, this, &MyOnlineStoreScreen::flipStore);
  h->addWidget(storeSwitch_);
  return bar;
}

// Stacks the store card over the rules card inside a scroll area. The link row, the note and the
// link buttons are all added to the card with none hidden, so which of them apply has to be
// decided after the build. The amount fields, the notice and the two stock switches also start
// without the stored rules.
QWidget* MyOnlineStoreScreen::buildStoreTab() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("store:storeTab"));
  // Without this the body would keep its own size hint and would not follow the width of the
  // window.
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
  // The object name keeps the background to this frame, while the second rule turns every label
  // below it white, so labels added to the card later need no colour of their own.
  storeCard->setStyleSheet(QStringLiteral("QFrame#storeCard { background: %1; border-radius: 16px; } "
                                          "QFrame#storeCard QLabel { color: white; }")
                               .arg(theme::kPrimary.name()));
  auto* c = new QVBoxLayout(storeCard);
  c->setContentsMargins(18, 16, 18, 16);
  c->setSpacing(8);
  auto* top = new QHBoxLayout;
  livePill_ = storeLabel(QString());
  livePill_->setObjectName(QStringLiteral("store:livePill"));
  livePill_->setWordWrap(false);
  top->addWidget(livePill_);
  top->addStretch(1);
  openButton_ = symbolButton(Symbol::arrowRight, QStringLiteral("Open in Browser"), QStringLiteral("store:open"));
  openButton_->setStyleSheet(
      QStringLiteral("QToolButton { background: %1; border-radius: 8px; }").arg(theme::rgba(Qt::white, 0.15)));
  // Replaces the icon symbolButton gave it with a white one, to stand out on the card's primary
  // colour. The copy button below is treated the same way.
  openButton_->setIcon(symbolIcon(Symbol::arrowRight, Qt::white));
  // The link is asked for at each press and not captured at build time, because the store can go
  // off or change while the page is open. An empty link means the store cannot run, and the press
  // does nothing.
  connect(openButton_, &QToolButton::clicked, this, [this] {
    const QString link = storeLink();
    if (!link.isEmpty()) FileDownloadService::openUrl(link);
  });
  top->addWidget(openButton_);
  c->addLayout(top);
  cardName_ = storeLabel(QString(), QStringLiteral("font-size: 22px; font-weight: 800;"));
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
  // Ignored takes the text's width out of the layout's sums, so a long link is cut off instead of
  // widening the whole page. The minimum of 60 above keeps the label from shrinking to nothing.
  linkLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  linkLine->addWidget(linkLabel_, 1);
  auto* copy = symbolButton(Symbol::copy, QStringLiteral("Copy Store Link"), QStringLiteral("store:copyLink"));
  copy->setIcon(symbolIcon(Symbol::copy, Qt::white));
  connect(copy, &QToolButton::clicked, this, &MyOnlineStoreScreen::copyStoreLink);
  linkLine->addWidget(copy);
  c->addWidget(linkRow_);
  noStoreNote_ =
      storeLabel(QString::fromLatin1(kNoStoreNote),
            QStringLiteral("background: %1; border-radius: 8px; padding: 8px;").arg(theme::rgba(Qt::white, 0.12)));
  noStoreNote_->setObjectName(QStringLiteral("store:noStoreNote"));
  c->addWidget(noStoreNote_);
  // A widget and not a bare layout, so that both buttons can be shown or hidden with one call;
  // linkRow_ is a widget for the same use.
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

  auto* heading = storeLabel(QStringLiteral("Delivery Charges & Store Rules"));
  theme::setRole(heading, "heading");
  v->addWidget(heading);

  auto* rules = storeSectionCard();
  rules->setObjectName(QStringLiteral("store:rulesCard"));
  auto* r = new QVBoxLayout(rules);
  r->setContentsMargins(16, 14, 16, 14);
  r->setSpacing(10);
  auto* amounts = new QHBoxLayout;
  amounts->setSpacing(12);
  // The field helper fills in deliveryCharge_ through its address, and likewise freeDelivery_ and
  // minOrder_ below. The three members are null until these calls have run.
  amounts->addWidget(storeAmountField(QStringLiteral("Delivery Charge (₹)"), QStringLiteral("0 = Free"),
                                 QStringLiteral("store:deliveryCharge"), &deliveryCharge_),
                     1);
  amounts->addWidget(storeAmountField(QStringLiteral("Free Delivery Above (₹)"), QStringLiteral("e.g. 500"),
                                 QStringLiteral("store:freeDelivery"), &freeDelivery_),
                     1);
  r->addLayout(amounts);
  r->addWidget(storeAmountField(QStringLiteral("Minimum Order Value (₹)"), QStringLiteral("0 = No Minimum"),
                           QStringLiteral("store:minOrder"), &minOrder_));
  r->addWidget(storeLabel(QStringLiteral("Store Notice / Welcome Banner"), QStringLiteral("font-weight: 600;")));
  notice_ = new QPlainTextEdit;
  notice_->setObjectName(QStringLiteral("store:notice"));
  notice_->setPlaceholderText(QStringLiteral("e.g. Free delivery on orders above ₹500!"));
  // Room for two lines of text plus 18 pixels for frame and margins: with a line spacing of 16 the
  // box is 2 * 16 + 18 = 50 pixels high. Longer notices scroll inside it.
  notice_->setFixedHeight(notice_->fontMetrics().lineSpacing() * 2 + 18);
  r->addWidget(notice_);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  r->addWidget(line);
  r->addWidget(storeLabel(QStringLiteral("Smart Stock & Catalog Rules"), QStringLiteral("font-weight: 800;")));
  r->addWidget(
      storeLabel(QStringLiteral("Automatically manage product availability based on your inventory levels."), storeMuted()));
  // Builds one titled switch row in the rules card and returns its box. Both switches share the
  // click handler, which tells them apart by comparing pointers.
  auto addSwitch = [this, r](const QString& title, const QString& subtitle, const QString& name) {
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(storeLabel(title, QStringLiteral("font-weight: 700;")));
    texts->addWidget(storeLabel(subtitle, storeMuted() + QStringLiteral(" font-size: 11px;")));
    row->addLayout(texts, 1);
    auto* box = new QCheckBox;
    box->setObjectName(name);
    row->addWidget(box);
    r->addLayout(row);
    // Qt has already flipped the box when clicked arrives, so `on` is the new state. A refusal
    // therefore has to set the old state back, and as setChecked does not emit clicked, that does
    // not start the handler again.
    connect(box, &QCheckBox::clicked, this, [this, box](bool on) {
      if (!allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Change Online Store Rules"))) {
        box->setChecked(!on);
        return;
      }
      // The comparison works because it is made at click time, after the member has been assigned
      // from addSwitch's return value. Every box other than autoOutOfStock_ falls into the else
      // branch, so a third switch built with this helper would change autoDisableLowStock unless
      // it gets a branch of its own.
      if (box == autoOutOfStock_)
        rules_.stock.autoDisableOutOfStock = on;
      else
        rules_.stock.autoDisableLowStock = on;
      // The stock rules decide which items count as disabled, so the catalogue is redone at once.
      // The handler itself makes no save or push call; saveSettings is tied to the button below.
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
  // The doubled ampersand shows as a single one; a lone one would be taken as the marker of a
  // keyboard shortcut.
  auto* save = new QPushButton(symbolIcon(Symbol::backup, Qt::white), QStringLiteral("Save && Sync Store Rules"));
  save->setObjectName(QStringLiteral("store:save"));
  theme::setRole(save, "primary");
  save->setMinimumHeight(38);
  connect(save, &QPushButton::clicked, this, &MyOnlineStoreScreen::saveSettings);
  r->addWidget(save);
  v->addWidget(rules);
  // Takes up the spare height, so the cards stay at the top of a tall window instead of being
  // stretched.
  v->addStretch(1);
  scroll->setWidget(body);
  return scroll;
}

// A checkable button flips its own mark on each click and no exclusive group is set up here.
// Tapping the chosen chip would uncheck it, and tapping another would leave two checked, until
// showChipCounts sets all the marks again from the chosen value.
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

// Builds one chip per row and files it in `chips` under its filter value, the key by which
// showChipCounts finds it later. Values must be unique within a bar: a repeated one would replace
// the earlier chip in the hash while both stayed on screen.
void MyOnlineStoreScreen::addChipBar(QVBoxLayout* page, QHash<int, QPushButton*>& chips,
                                     std::initializer_list<FilterChip> rows, const std::function<void(int)>& choose) {
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(14, 0, 14, 0);
  for (const FilterChip& row : rows) {
    auto* chip = chipButton(row.objectName, row.fill);
    // The row belongs to an initializer list that is gone after this call, so the handler keeps a
    // copy of the value. It captures `choose` by copy too, since the caller's function is a
    // temporary.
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

// Needs orders_ to exist already, because the list takes it as its model and the delegate is built
// on a reference to it. The stack's pages get their index from the order they are added: 0 is
// loading, 1 the list and 2 the empty note. Code that picks a page by number depends on that
// order.
QWidget* MyOnlineStoreScreen::buildOrdersTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("store:ordersTab"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 10, 0, 0);
  v->setSpacing(8);
  // Turns the enum into the plain int the shared chip bar works with; the choose callback below
  // casts it back. The object name is built from the chip's value text.
  const auto orderChip = [](OrderChip chip, const QColor& fill) {
    return FilterChip{int(chip), QStringLiteral("orderChip:") + orderChipValue(chip), fill};
  };
  addChipBar(v, orderChips_,
             {orderChip(OrderChip::all, theme::kPrimary), orderChip(OrderChip::pending, kAmber),
              orderChip(OrderChip::delivered, theme::kSuccess), orderChip(OrderChip::converted, kSky),
              orderChip(OrderChip::cancelled, kGrey)},
             [this](int value) {
               // The member and the model must both hold the new chip before refreshOrders runs,
               // as that call is given no argument and can only read what is stored.
               orderChip_ = OrderChip(value);
               orders_->setChip(orderChip_);
               refreshOrders();
             });

  ordersStack_ = new QStackedWidget;
  auto* loading = new QWidget;
  auto* l = new QVBoxLayout(loading);
  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("store:ordersLoading"));
  // Equal minimum and maximum make Qt show a moving busy bar instead of a percentage; how long the
  // fetch takes is not known.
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
            // Only the row number is carried over, since a QModelIndex is not meant to be kept
            // past the signal. As the queued call has the screen as its context, Qt drops it if
            // the screen is destroyed first.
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
  // The pixmap is drawn for the screen's pixel ratio, so it stays sharp on a scaled display. The
  // ratio is read once, when the tab is built.
  icon->setPixmap(symbolPixmap(Symbol::bag, theme::kMutedText, 56, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  e->addWidget(icon);
  emptyTitle_ = storeLabel(QString(), QStringLiteral("font-size: 17px; font-weight: 800;"));
  emptyTitle_->setObjectName(QStringLiteral("store:ordersEmptyTitle"));
  emptyTitle_->setAlignment(Qt::AlignCenter);
  e->addWidget(emptyTitle_);
  emptyText_ = storeLabel(QString(), storeMuted());
  emptyText_->setObjectName(QStringLiteral("store:ordersEmptyText"));
  emptyText_->setAlignment(Qt::AlignCenter);
  // An aligned widget gets its size hint and not the full column width, and a wrapping label's
  // hint can be narrow. The fixed width gives the text a steady line length.
  emptyText_->setFixedWidth(420);
  e->addWidget(emptyText_, 0, Qt::AlignHCenter);
  auto* refresh = new QPushButton(QStringLiteral("Refresh Orders"));
  refresh->setObjectName(QStringLiteral("store:ordersEmptyRefresh"));
  theme::setRole(refresh, "primary");
  connect(refresh, &QPushButton::clicked, this, &MyOnlineStoreScreen::fetchOrders);
  e->addWidget(refresh, 0, Qt::AlignHCenter);
  // One part of spare height goes above the note and two below, so it sits a little over the
  // middle: 300 spare pixels become 100 above and 200 below.
  e->addStretch(2);
  ordersStack_->addWidget(empty);
  v->addWidget(ordersStack_, 1);
  return page;
}

// Needs catalog_ to exist already, for the list's model and for the delegate's reference. The
// search text and the filter chip each store their part of the choice and then call
// refreshCatalog, so the two combine in one place. In the stack, page 0 is the list and page 1 the
// empty note.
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
  catalogHeader_ = storeLabel(QString(), QStringLiteral("font-weight: 800; font-size: 14px;"));
  catalogHeader_->setObjectName(QStringLiteral("store:catalogHeader"));
  head->addWidget(catalogHeader_, 1);
  auto* showAll = storeOutlineButton(QStringLiteral("Show All"), QStringLiteral("store:showAll"), theme::kSuccess);
  connect(showAll, &QPushButton::clicked, this, [this] { setAllItemsVisibility(true); });
  auto* hideAll = storeOutlineButton(QStringLiteral("Hide All"), QStringLiteral("store:hideAll"), theme::kDanger);
  connect(hideAll, &QPushButton::clicked, this, [this] { setAllItemsVisibility(false); });
  head->addWidget(showAll);
  head->addWidget(hideAll);
  v->addLayout(head);

  auto* note = new QFrame;
  // QLabel derives from QFrame, so this rule reaches the labels inside the note as well. The badge
  // keeps its red background because a widget's own style sheet wins over that of its parent.
  note->setStyleSheet(
      QStringLiteral("QFrame { background: %1; border-radius: 8px; }").arg(theme::tint(theme::kInfo, 0.08).name()));
  auto* n = new QHBoxLayout(note);
  n->setContentsMargins(10, 6, 10, 6);
  n->addWidget(storeLabel(QStringLiteral("0 stock / low stock items are auto-disabled. They auto-enable once restocked."),
                     QStringLiteral("color: %1; font-size: 11px;").arg(theme::kInfo.name())),
               1);
  outOfStockBadge_ =
      storeLabel(QString(), QStringLiteral("background: %1; color: white; border-radius: 6px; padding: 2px 6px; "
                                      "font-size: 10px; font-weight: 700;")
                           .arg(theme::kDanger.name()));
  outOfStockBadge_->setObjectName(QStringLiteral("store:outOfStockBadge"));
  // Keeps the badge on one line; the text beside it has the stretch and gives way by wrapping.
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
  // textChanged also fires for the clear button and for setText from code, so catalogQuery_ cannot
  // fall behind what the field shows. The list is filtered again on every keystroke.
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
               // Unlike the orders chips, nothing is handed to the model here. The filter is
               // stored first because refreshCatalog takes no argument.
               catalogFilter_ = CatalogFilter(value);
               refreshCatalog();
             });

  catalogStack_ = new QStackedWidget;
  catalogList_ = new CardListView(24);
  catalogList_->setObjectName(QStringLiteral("store:catalogList"));
  catalogList_->setModel(catalog_);
  catalogList_->setFrameShape(QFrame::NoFrame);
  // Lets the view measure one row and use that size for all of them, which keeps a long catalogue
  // quick to lay out. It holds only while the delegate gives every row the same height; the orders
  // list does not set it.
  catalogList_->setUniformItemSizes(true);
  catalogList_->setSelectionMode(QAbstractItemView::NoSelection);
  catalogDelegate_ = new StoreCatalogDelegate(*catalog_, catalogList_);
  catalogList_->setItemDelegate(catalogDelegate_);
  // The press carries the item's id and not its row, so it still means the same item if a search
  // or filter moves the rows before the call runs. It is queued so that toggleItem starts only
  // after the delegate has finished with the press.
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
  catalogEmpty_ = storeLabel(QString(), storeMuted());
  catalogEmpty_->setObjectName(QStringLiteral("store:catalogEmpty"));
  catalogEmpty_->setAlignment(Qt::AlignCenter);
  e->addWidget(catalogEmpty_);
  e->addStretch(2);
  catalogStack_->addWidget(empty);
  v->addWidget(catalogStack_, 1);
  return page;
}

// Works for both chip bars, as it needs only the hash and the rows. It touches just the chips
// named in `rows`, so a caller has to list every chip of the bar or old counts and marks stay
// behind.
void MyOnlineStoreScreen::showChipCounts(const QHash<int, QPushButton*>& chips, std::initializer_list<ChipCount> rows,
                                         int chosen) {
  for (const ChipCount& row : rows) {
    // value() gives a null pointer for an unknown key and the result is used at once, so each
    // row's value must be one that addChipBar has put into this hash.
    QPushButton* chip = chips.value(row.value);
    // A caption of "Pending" with a count of 3 reads "Pending (3)"; a count of zero is shown as
    // well.
    chip->setText(QStringLiteral("%1 (%2)").arg(QLatin1String(row.caption)).arg(row.count));
    // Sets every listed chip and not just the chosen one, which also undoes the flip Qt made on
    // the click. With rows 0, 1 and 2 and `chosen` 1, only the second stays checked. No clicked
    // signal follows, so the filter callback does not run again.
    chip->setChecked(row.value == chosen);
  }
}

}  // namespace zelk
