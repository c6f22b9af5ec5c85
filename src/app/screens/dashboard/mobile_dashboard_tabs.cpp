// The narrow dashboard's two tabs, the documents and the parties, and its floating buttons.
#include "screens/dashboard/mobile_dashboard_body.h"

#include "providers/app_provider.h"
#include "screens/dashboard/daily_due_reminder_modal.h"
#include "screens/dashboard/mobile_dashboard_body_parts.h"
#include "screens/dashboard/dashboard_document_actions.h"
#include "screens/dashboard/dashboard_parties_model.h"
#include "screens/dashboard/dashboard_transactions_model.h"
#include "screens/dashboard/online_order_card.h"
#include "screens/dashboard/online_orders_poll.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/shared/online_order_checks.h"
#include "widgets/bottom_sheet.h"
#include "widgets/card_list_view.h"
#include "widgets/date_filter_modal.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
namespace zelk {

// ---- Transactions tab ----------------------------------------------------------------------

QWidget* MobileDashboardBody::buildTransactionsPage() {
  // Built without a parent, so the caller must put the page into a parented container or delete
  // it. Widgets whose content changes later are kept in ui_, while the model and its list are
  // members. Labels created empty here show nothing until a refresh fills them.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("mobile:transactions"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 4, 0, 0);
  v->setSpacing(6);
  ui_->txnSearch = new QLineEdit;
  ui_->txnSearch->setObjectName(QStringLiteral("txn:search"));
  ui_->txnSearch->setPlaceholderText(state_.tr(QStringLiteral("search_transactions")));
  ui_->txnSearch->setClearButtonEnabled(true);
  ui_->txnSearch->setMinimumHeight(38);
  // Both tabs' search boxes end in the same setSearch. textChanged also fires for the clear button
  // and for setText from code, so writing into the box runs the search again unless its signals
  // are blocked.
  connect(ui_->txnSearch, &QLineEdit::textChanged, this, [this](const QString& t) { setSearch(t); });
  auto* searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(12, 0, 12, 0);
  searchRow->addWidget(ui_->txnSearch);
  v->addLayout(searchRow);

  // The chips sit in a scroll area with both bars hidden, so a row wider than the screen can be
  // scrolled instead of forcing the whole page wider. The fixed height stops the area from taking
  // space that the list needs.
  auto* chipScroll = new QScrollArea;
  chipScroll->setFrameShape(QFrame::NoFrame);
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setWidgetResizable(true);
  chipScroll->setFixedHeight(40);
  auto* chipRow = new QWidget;
  theme::setRole(chipRow, "page");
  auto* chips = new QHBoxLayout(chipRow);
  chips->setContentsMargins(12, 2, 12, 2);
  chips->setSpacing(6);
  ui_->txnPeriod = new QToolButton;
  ui_->txnPeriod->setObjectName(QStringLiteral("txn:period"));
  ui_->txnPeriod->setCursor(Qt::PointingHandCursor);
  connect(ui_->txnPeriod, &QToolButton::clicked, this, [this] { choosePeriod(); });
  chips->addWidget(ui_->txnPeriod);
  for (const auto& [key, labelKey] : mobile_dashboard::txnChips()) {
    // The label is translated first and then passed through literalAmpersands, because a
    // QPushButton reads a single "&" as a shortcut marker and would not show it.
    auto* b = new QPushButton(literalAmpersands(state_.tr(labelKey)));
    b->setObjectName(QStringLiteral("chip:") + key);
    b->setCursor(Qt::PointingHandCursor);
    // The click handler needs its own copy of the key: the loop variable is a reference into the
    // chip list, and a structured binding cannot be captured by a lambda before C++20.
    const QString k = key;
    connect(b, &QPushButton::clicked, this, [this, k] { setTxnFilter(k); });
    // Each button is stored beside its filter key, in display order, so the button for a given
    // filter can be found without parsing object names.
    ui_->chips.emplace_back(key, b);
    chips->addWidget(b);
  }
  chips->addStretch(1);
  chipScroll->setWidget(chipRow);
  v->addWidget(chipScroll);

  auto* summary = new QHBoxLayout;
  summary->setContentsMargins(14, 0, 14, 0);
  ui_->txnCount = mobile_body::bodyText({}, QStringLiteral("color: %1; font-size: 11px; font-weight: 800;").arg(theme::kMutedText.name()),
                       QStringLiteral("txn:count"));
  ui_->txnFigure = mobile_body::bodyText({}, QStringLiteral("color: %1; font-size: 12px; font-weight: 800;").arg(theme::kText.name()),
                        QStringLiteral("txn:figure"));
  summary->addWidget(ui_->txnCount);
  // The stretch between the two labels pushes the count to the left edge and the figure to the
  // right one.
  summary->addStretch(1);
  summary->addWidget(ui_->txnFigure);
  v->addLayout(summary);

  // Three views share this space and one shows at a time: the card list at index 0, the "No
  // transactions found" text at 1 and the online orders at 2. The first one added is shown until
  // another is chosen, so changing the order of the addWidget calls changes both the indices and
  // the starting view.
  ui_->txnBody = new QStackedWidget;
  // The body is the model's parent because setModel does not take ownership; the view only refers
  // to it.
  txnModel_ = new DashboardTransactionsModel(this);
  txnList_ = new CardListView(mobile_body::kTrailing);
  txnList_->setObjectName(QString::fromLatin1(kTransactionsKey));
  txnList_->setModel(txnModel_);
  // The view measures one row and uses that height for the rest, which keeps long lists quick to
  // lay out. It holds only while the delegate gives every row the same size; a taller card would
  // be cut off or overlap the next.
  txnList_->setUniformItemSizes(true);
  txnList_->setFrameShape(QFrame::NoFrame);
  // Without tracking, the list gets mouse moves only while a button is held, so the delegate could
  // not react to plain hovering.
  txnList_->setMouseTracking(true);
  auto* delegate = new TransactionCardDelegate(txnList_);
  txnList_->setItemDelegate(delegate);
  // The delegate reports which row and which part of the card was hit, since painted cards have no
  // child widgets to emit clicks of their own. activateCard decides what that part does.
  connect(delegate, &TransactionCardDelegate::activated, this, [this](int row, int part) { activateCard(row, part); });
  // The offset is saved on every move under the list's own key, which is also its object name. Qt
  // moves the bar by itself when the range shrinks, for example on a model reset, so code that
  // wants to restore an offset must read it before refilling the list.
  connect(txnList_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    page_.scroll[QString::fromLatin1(kTransactionsKey)] = value;
  });
  ui_->txnBody->addWidget(txnList_);
  ui_->txnEmpty = mobile_body::bodyText(QStringLiteral("No transactions found"), QStringLiteral("color: %1; padding: 30px;").arg(theme::kMutedText.name()),
                       QStringLiteral("txn:empty"));
  ui_->txnEmpty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  ui_->txnBody->addWidget(ui_->txnEmpty);

  // Orders are real widgets stacked in a scroll area rather than rows painted by a delegate.
  // orderRows starts empty, and its bottom margin is the same kTrailing value that the card list
  // is given.
  ui_->ordersScroll = new QScrollArea;
  ui_->ordersScroll->setObjectName(QString::fromLatin1(kOrdersKey));
  ui_->ordersScroll->setWidgetResizable(true);
  ui_->ordersScroll->setFrameShape(QFrame::NoFrame);
  ui_->orders = new QWidget;
  theme::setRole(ui_->orders, "page");
  ui_->orderRows = new QVBoxLayout(ui_->orders);
  ui_->orderRows->setContentsMargins(12, 4, 12, mobile_body::kTrailing);
  ui_->ordersScroll->setWidget(ui_->orders);
  ui_->txnBody->addWidget(ui_->ordersScroll);
  // Stretch 1 gives the stack all the height left under the search box, chips and summary.
  v->addWidget(ui_->txnBody, 1);
  return page;
}

// ---- Parties tab ---------------------------------------------------------------------------

QWidget* MobileDashboardBody::buildPartiesPage() {
  // Like the transactions page, this is returned without a parent for the caller to place. From
  // top to bottom it holds the quick links, the search row with filter and sort, the line
  // describing the active filter, and a stack with the list or its empty state.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("mobile:parties"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(12, 4, 12, 0);
  v->setSpacing(8);

  auto* links = new QFrame;
  links->setObjectName(QStringLiteral("party:quickLinks"));
  // The colon in the object name must be escaped, or the style sheet would read it as the start of
  // a state such as ":hover". Selecting by name also keeps the border off the labels inside,
  // because QLabel is a QFrame too.
  links->setStyleSheet(QStringLiteral("QFrame#party\\:quickLinks { background: white; border: 1px solid %1; border-radius: 14px; }")
                           .arg(theme::kBorder.name()));
  auto* l = new QVBoxLayout(links);
  l->setContentsMargins(12, 8, 12, 8);
  l->addWidget(mobile_body::bodyText(state_.tr(QStringLiteral("quick_links")), QStringLiteral("font-weight: 800; color: %1;").arg(theme::kText.name())));
  auto* row = new QHBoxLayout;
  // Adds one tile: a coloured square with a symbol above a small caption. Every tile gets stretch
  // 1, so they share the row's width equally. The helper captures local variables by reference and
  // must not outlive this method; only `run` is moved into the tile and kept.
  const auto link = [&](const char* name, const QColor& tile, Symbol symbol, const QColor& colour, const QString& label,
                        std::function<void()> run) {
    auto* item = new mobile_body::ClickFrame(std::move(run));
    item->setObjectName(QString::fromLatin1(name));
    auto* iv = new QVBoxLayout(item);
    iv->setContentsMargins(0, 0, 0, 0);
    iv->setSpacing(3);
    auto* square = new QLabel;
    square->setFixedSize(44, 44);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(tile.name()));
    // The symbol is drawn at the screen's pixel ratio, so it stays sharp on high-density displays.
    square->setPixmap(symbolPixmap(symbol, colour, 22, devicePixelRatioF()));
    iv->addWidget(square, 0, Qt::AlignHCenter);
    iv->addWidget(mobile_body::bodyText(label, QStringLiteral("color: %1; font-size: 11px;").arg(theme::kText.name())), 0, Qt::AlignHCenter);
    row->addWidget(item, 1);
  };
  // The tiles hold plain std::function callbacks, which Qt does not disconnect when the body is
  // destroyed as it does for connections with `this` as context. The QPointer turns null instead,
  // and a late click does nothing.
  QPointer<MobileDashboardBody> self(this);
  link("quick:network", QColor("#EEF2FF"), Symbol::sync, theme::kIndigo, QStringLiteral("Network"),
       [self] { if (self) self->showNetworkDialog(); });
  // The dots are part of the caption text; nothing is shortened at run time, so a wider screen
  // shows the same words.
  link("quick:statements", QColor("#ECFDF5"), Symbol::document, theme::kSuccess, QStringLiteral("Party State..."),
       [self] { if (self) self->showPartyStatementsSheet(); });
  link("quick:settings", QColor("#FFF7ED"), Symbol::gear, theme::kWarning, QStringLiteral("Party Settin..."),
       [self] { if (self) self->showPartySettingsSheet(); });
  link("quick:more", QColor("#F1F5F9"), Symbol::chevronRight, theme::kMutedText, state_.tr(QStringLiteral("show_all")),
       [self] { if (self) self->showMoreOptionsSheet(); });
  l->addLayout(row);
  v->addWidget(links);

  auto* search = new QFrame;
  search->setObjectName(QStringLiteral("party:searchRow"));
  search->setFixedHeight(42);
  search->setStyleSheet(QStringLiteral("QFrame#party\\:searchRow { background: white; border: 1px solid %1; border-radius: 12px; }")
                            .arg(theme::kBorder.name()));
  auto* s = new QHBoxLayout(search);
  s->setContentsMargins(10, 0, 4, 0);
  auto* glass = new QLabel;
  glass->setPixmap(symbolPixmap(Symbol::search, theme::kMutedText, 16, devicePixelRatioF()));
  s->addWidget(glass);
  ui_->partySearch = new QLineEdit;
  ui_->partySearch->setObjectName(QStringLiteral("party:search"));
  ui_->partySearch->setPlaceholderText(state_.tr(QStringLiteral("search_any_party")));
  ui_->partySearch->setClearButtonEnabled(true);
  // The surrounding frame already draws one border around the glass, the field and both buttons,
  // so the field's own frame is switched off.
  ui_->partySearch->setFrame(false);
  connect(ui_->partySearch, &QLineEdit::textChanged, this, [this](const QString& t) { setSearch(t); });
  s->addWidget(ui_->partySearch, 1);
  ui_->partyFilter = symbolButton(Symbol::listNumbered, QStringLiteral("Filter Parties"), QStringLiteral("party:filter"), 18);
  connect(ui_->partyFilter, &QToolButton::clicked, this, [this] { showPartyFilterSheet(); });
  s->addWidget(ui_->partyFilter);
  ui_->partySort = symbolButton(Symbol::dots, QStringLiteral("Sort"), QStringLiteral("party:sort"), 18);
  // With InstantPopup a press opens the menu directly, so the button needs no clicked handler.
  ui_->partySort->setPopupMode(QToolButton::InstantPopup);
  // The button is the menu's parent because setMenu does not take ownership.
  auto* menu = new QMenu(ui_->partySort);
  // The entries are rebuilt each time the menu opens, so the tick follows the current
  // page_.partySort. With "Name" chosen, the second entry reads "Sort by Name (A-Z) ✓"; the space
  // that ends each label separates it from the tick. clear() deletes the old actions, and their
  // connections go with them.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    menu->clear();
    const std::pair<QString, QString> sorts[] = {{QStringLiteral("Recent"), QStringLiteral("Recent Activity ")},
                                                 {QStringLiteral("Name"), QStringLiteral("Sort by Name (A-Z) ")},
                                                 {QStringLiteral("Balance"), QStringLiteral("Sort by Balance ")}};
    for (const auto& [value, label] : sorts) {
      QAction* a = menu->addAction(label + (page_.partySort == value ? QStringLiteral("✓") : QString()));
      a->setData(value);
      // Copied for the handler, because `sorts` is gone by the time an entry is triggered.
      const QString chosen = value;
      connect(a, &QAction::triggered, this, [this, chosen] { setPartySort(chosen); });
    }
  });
  ui_->partySort->setMenu(menu);
  s->addWidget(ui_->partySort);
  v->addWidget(search);

  ui_->filterLine = new QWidget;
  auto* f = new QHBoxLayout(ui_->filterLine);
  f->setContentsMargins(4, 0, 0, 0);
  ui_->filterText = mobile_body::bodyText({}, QStringLiteral("color: %1; font-size: 12px;").arg(theme::kMutedText.name()), QStringLiteral("party:filterLine"));
  f->addWidget(ui_->filterText);
  f->addStretch(1);
  auto* clear = new QPushButton(QStringLiteral("Clear"));
  clear->setObjectName(QStringLiteral("party:clearFilter"));
  clear->setFlat(true);
  // Clearing goes through the same setPartyFilter as any other choice, with "All" as the value.
  connect(clear, &QPushButton::clicked, this, [this] { setPartyFilter(QStringLiteral("All")); });
  f->addWidget(clear);
  v->addWidget(ui_->filterLine);

  ui_->partyBody = new QStackedWidget;
  partyModel_ = new DashboardPartiesModel(this);
  partyList_ = new CardListView(mobile_body::kTrailing);
  partyList_->setObjectName(QString::fromLatin1(kPartiesKey));
  partyList_->setModel(partyModel_);
  partyList_->setUniformItemSizes(true);
  partyList_->setMouseTracking(true);
  // setItemDelegate does not take ownership either, so the list is made the delegate's parent.
  partyList_->setItemDelegate(new DashboardPartyDelegate(partyList_));
  partyList_->setStyleSheet(QStringLiteral("QListView { background: white; border: 1px solid %1; border-radius: 14px; }")
                                .arg(theme::kBorder.name()));
  // Only the row number is passed on, and it is valid just for the model's present order, so
  // openPartyRow has to use it before the rows change.
  connect(partyList_, &QListView::clicked, this, [this](const QModelIndex& index) { openPartyRow(index.row()); });
  // Parties have their own key in page_.scroll, so each tab keeps its own offset.
  connect(partyList_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    page_.scroll[QString::fromLatin1(kPartiesKey)] = value;
  });
  ui_->partyBody->addWidget(partyList_);
  // Second page of the stack, for when there are no rows to show. Its button calls the same
  // addParty as the floating one.
  ui_->partyEmpty = new QFrame;
  ui_->partyEmpty->setObjectName(QStringLiteral("party:empty"));
  auto* e = new QVBoxLayout(ui_->partyEmpty);
  auto* people = new QLabel;
  people->setAlignment(Qt::AlignCenter);
  people->setPixmap(symbolPixmap(Symbol::people, QColor("#94A3B8"), 40, devicePixelRatioF()));
  e->addWidget(people);
  auto* none = mobile_body::bodyText(QStringLiteral("No parties found"), QStringLiteral("color: %1; font-weight: 700;").arg(theme::kMutedText.name()));
  none->setAlignment(Qt::AlignCenter);
  e->addWidget(none);
  auto* add = new QPushButton(QStringLiteral("+ Add New Party"));
  add->setObjectName(QStringLiteral("party:addEmpty"));
  theme::setRole(add, "primary");
  connect(add, &QPushButton::clicked, this, [this] { addParty(); });
  e->addWidget(add, 0, Qt::AlignHCenter);
  e->addStretch(1);
  ui_->partyBody->addWidget(ui_->partyEmpty);
  v->addWidget(ui_->partyBody, 1);
  return page;
}

void MobileDashboardBody::buildFloatingButtons() {
  // The floating buttons are children of the body itself and belong to no layout, so code must set
  // their position and repeat that when the body is resized. Siblings created after them are
  // stacked above them unless they are raised.
  ui_->fabPlus = new QToolButton(this);
  ui_->fabPlus->setObjectName(QStringLiteral("fab:plus"));
  ui_->fabPlus->setIcon(symbolIcon(Symbol::plus, Qt::white, 20));
  // The corner radius is half the side, 22 of 44, which makes a circle. The buttons of height 48
  // use 24 for rounded ends; change size and radius together.
  ui_->fabPlus->setFixedSize(44, 44);
  ui_->fabPlus->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 22px; }").arg(theme::kPrimary.name()));
  connect(ui_->fabPlus, &QToolButton::clicked, this, [this] {
    // Calling an empty std::function throws, so without a create callback the button does nothing.
    // The purchase and sale buttons below follow the same rule.
    if (ctx_.create) ctx_.create(QStringLiteral("sale"));
  });
  ui_->fabParty = new QPushButton(symbolIcon(Symbol::person, Qt::white, 18), state_.tr(QStringLiteral("add_party")), this);
  ui_->fabParty->setObjectName(QStringLiteral("fab:addParty"));
  ui_->fabParty->setFixedHeight(48);
  ui_->fabParty->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 24px; padding: 0 18px; font-weight: 800; }")
                                   .arg(theme::kPrimary.name()));
  connect(ui_->fabParty, &QPushButton::clicked, this, [this] { addParty(); });
  // This container groups the purchase and sale buttons, so the pair can be moved, shown or hidden
  // as one widget.
  ui_->fabPair = new QWidget(this);
  ui_->fabPair->setObjectName(QStringLiteral("fab:pair"));
  auto* h = new QHBoxLayout(ui_->fabPair);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(10);
  auto* purchase = new QPushButton(symbolIcon(Symbol::bag, theme::kPrimary, 18), state_.tr(QStringLiteral("add_purchase")));
  purchase->setObjectName(QStringLiteral("fab:purchase"));
  purchase->setFixedHeight(48);
  // Both "%1" marks are filled by the single arg call, so text and border share one colour.
  purchase->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 2px solid %1; border-radius: 24px; font-weight: 800; }")
                              .arg(theme::kPrimary.name()));
  connect(purchase, &QPushButton::clicked, this, [this] {
    if (ctx_.create) ctx_.create(QStringLiteral("purchase"));
  });
  auto* sale = new QPushButton(symbolIcon(Symbol::plus, Qt::white, 18), state_.tr(QStringLiteral("add_new_sale")));
  sale->setObjectName(QStringLiteral("fab:sale"));
  sale->setFixedHeight(48);
  sale->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 24px; font-weight: 800; }")
                          .arg(theme::kPrimary.name()));
  connect(sale, &QPushButton::clicked, this, [this] {
    if (ctx_.create) ctx_.create(QStringLiteral("sale"));
  });
  // Stretches 4 and 5 make the sale button slightly wider. In a pair 190 wide, 10 goes to the gap
  // and the remaining 180 splits into 80 and 100, unless a label needs more room.
  h->addWidget(purchase, 4);
  h->addWidget(sale, 5);
}

}  // namespace zelk
