/*
 * Shows the list of parties beside the header and ledger of the chosen one and keeps the two in
 * step. Changes in AppProvider pass through scheduleRefresh to refreshNow, which renews the
 * totals, the document index and the rows. Changes of the rows, whether from a refresh, the
 * search, the kind filter or the sort order, end in applySelection, which settles the selection
 * through select. selectedId_ and selectedParty_ feed the header, the ledger and the document
 * actions. A narrow window shows one pane at a time, with panelOpen_ saying which, and applyLayout
 * switches between the two forms.
 */
#include "screens/parties/parties_screen.h"

#include "core/utils/clock.h"
#include "models/document_rights.h"
#include "providers/app_provider.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/parties/edit_party_dialog.h"
#include "screens/parties/party_ledger_view.h"
#include "screens/parties/party_row_delegate.h"
#include "services/party_ledger.h"
#include "utils/gst_states.h"
#include "utils/money_format.h"
#include "utils/responsive.h"
#include "widgets/chip.h"
#include "widgets/elided_label.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/search_field.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kListPaneWidth = 330;

QLabel* chipLabel(const QString& text, const QColor& color, const QString& objectName = {}) {
  QLabel* label = plainLabel(text, objectName);
  label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 2px 8px; font-size: 11px; font-weight: 700;")
                           .arg(theme::tint(color, 0.14).name(), color.name()));
  return label;
}

QPushButton* actionChip(const QString& text, const QString& objectName, const QColor& color) {
  auto* button = new QPushButton(text);
  button->setObjectName(objectName);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                       " padding: 4px 12px; font-weight: 600; }")
                            .arg(theme::tint(color, 0.08).name(), color.name(), theme::tint(color, 0.3).name()));
  return button;
}

}  // namespace

// timers_ is picked from the member services_, since the parameter has been moved from by then;
// services_ must therefore stay declared before timers_ in the class, as members are initialised
// in that order. In the body the panes are built before the proxy's signals are connected, because
// applySelection writes to the list, its delegate and the empty text. refreshNow and applyLayout
// also need all of these widgets and come last.
PartiesScreen::PartiesScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      timers_(services_.timers ? *services_.timers : systemTimers()),
      model_(this),
      proxy_(this) {
  setObjectName(QStringLiteral("partiesScreen"));
  theme::setRole(this, "page");
  setAttribute(Qt::WA_StyledBackground);
  proxy_.setSourceModel(&model_);
  actions_ = new PartyDocumentActions(state_, this, PartyDocumentActions::Page::parties, services_.documents);
  // The actions ask for the party when they need it and so get the selection of that moment, not
  // the one at construction. If the screen is gone they get none.
  QPointer<PartiesScreen> guard(this);
  actions_->setPartySource([guard]() -> std::optional<Party> {
    if (!guard) return std::nullopt;
    return guard->selectedParty_;
  });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  desktopBar_ = buildTopBar(true);
  outer->addWidget(desktopBar_);
  auto* panes = new QHBoxLayout;
  panes->setSpacing(0);
  listPane_ = buildListPane();
  panel_ = buildPanel();
  panes->addWidget(listPane_);
  panes->addWidget(panel_, 1);
  outer->addLayout(panes, 1);

  // Only kinds of change that can alter this page lead to a refresh. If the page comes to show
  // something else, the flag for it has to join this list, or the page will keep showing old data.
  connect(&state_, &AppProvider::changed, this, [this] {
    if (state_.lastChange().touches(StateChange::parties | StateChange::documents | StateChange::allocations | StateChange::metrics | StateChange::companies | StateChange::session)) scheduleRefresh();
  });
  // The list follows every change of its rows; the selection rule runs after each.
  connect(&proxy_, &QAbstractItemModel::modelReset, this, &PartiesScreen::applySelection);
  connect(&proxy_, &QAbstractItemModel::layoutChanged, this, &PartiesScreen::applySelection);
  connect(&proxy_, &QAbstractItemModel::rowsInserted, this, &PartiesScreen::applySelection);
  connect(&proxy_, &QAbstractItemModel::rowsRemoved, this, &PartiesScreen::applySelection);
  refreshNow();
  applyLayout();
}

PartiesScreen::~PartiesScreen() = default;

// Returns a copy, so what the caller holds does not depend on the provider's list staying as it
// is. Empty when no document has the id, for example when it was deleted after the row was drawn.
std::optional<Invoice> PartiesScreen::document(qint64 id) const {
  for (const Invoice& d : state_.invoices())
    if (d.id == id) return d;
  return std::nullopt;
}

// The ids come from buttons and queued signals, so the party may be gone by the time one is looked
// up. Callers treat an empty result as nothing to do.
std::optional<Party> PartiesScreen::partyById(qint64 id) const {
  for (const Party& p : state_.parties())
    if (p.id == id) return p;
  return std::nullopt;
}

void PartiesScreen::openPassbook(qint64 partyId) {
  if (const std::optional<Party> p = partyById(partyId))
    showLivePassbook(this, state_, *p, PassbookVariant::partiesPage, services_.passbook);
}

// The party is looked up anew, so a payment recorded since the button was drawn counts. The test
// for a due balance is repeated here because requests from the list's rows do not pass through the
// header's disabled buttons. It comes before the test of the right, so a party that owes nothing
// brings up no message at all.
void PartiesScreen::remind(qint64 partyId, bool sms) {
  const std::optional<Party> p = partyById(partyId);
  if (!p || !payment_reminders::isDue(p->currentBalance)) return;
  if (!state_.canAccess(QStringLiteral("Parties"), QStringLiteral("share"))) {
    showMessageBar(this, accessDeniedMessage(sms ? QStringLiteral("SMS Reminder") : QStringLiteral("WhatsApp Reminder")),
                   MessageKind::Error);
    return;
  }
  if (sms) payment_reminders::sendSmsReminder(this, *p, state_.currentBusiness(), services_.reminders);
  else payment_reminders::showWhatsAppReminder(this, *p, state_.currentBusiness(), services_.reminders);
}

void PartiesScreen::notAvailable(const QString& what) {
  if (services_.notAvailable) return services_.notAvailable(what);
  showMessageBar(this, what + QStringLiteral(" is not available in this build yet."), MessageKind::Info);
}

// Called twice: the desktop bar spans the page, and the mobile bar sits at the top of the list
// pane without title or add button. Both exist all the time and applyLayout shows one, so the
// chips of each are kept in kindChips_ to be set together.
QWidget* PartiesScreen::buildTopBar(bool desktop) {
  auto* bar = new QFrame;
  bar->setObjectName(desktop ? QStringLiteral("parties:desktopBar") : QStringLiteral("parties:mobileBar"));
  theme::setRole(bar, "bar");
  if (desktop) bar->setFixedHeight(58);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 6, 12, 6);
  if (desktop) {
    auto* title = new QLabel(QStringLiteral("Parties & Ledgers"));
    title->setObjectName(QStringLiteral("parties:title"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    row->addWidget(title);
    row->addSpacing(12);
  }
  auto* chips = new ChipRow({state_.tr(QStringLiteral("all")), state_.tr(QStringLiteral("customers")),
                             state_.tr(QStringLiteral("suppliers"))});
  chips->setObjectName(QStringLiteral("parties:kind"));
  // The chip's index is cast straight to the enum, so the order of the chip texts above has to
  // match the order of PartyKindFilter.
  connect(chips, &ChipRow::selectionChanged, this, [this](int index) { setKindFilter(static_cast<PartyKindFilter>(index)); });
  kindChips_ << chips;
  row->addWidget(chips);
  row->addStretch(1);
  auto* sort = symbolButton(Symbol::chevronDown, QStringLiteral("Sort Parties"), QStringLiteral("parties:sort"), 18);
  sort->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(sort);
  // The menu is filled each time it opens, so the tick follows the proxy's current sort key even
  // when it was last changed from the other bar. clear() also deletes the previous actions, as the
  // menu owns them.
  connect(menu, &QMenu::aboutToShow, this, [this, menu, desktop] {
    menu->clear();
    const bool byName = proxy_.sortKey() == PartySort::name;
    const QString nameLabel = desktop ? state_.tr(QStringLiteral("sort_by_name")) + ' ' : QStringLiteral("Sort by Name (A-Z) ");
    const QString balanceLabel = desktop ? state_.tr(QStringLiteral("sort_by_balance")) + ' ' : QStringLiteral("Sort by Balance (High-Low) ");
    QAction* name = menu->addAction(nameLabel + (byName ? QStringLiteral("✓") : QString()));
    name->setObjectName(QStringLiteral("sort:name"));
    connect(name, &QAction::triggered, this, [this] { setSortKey(PartySort::name); });
    QAction* balance = menu->addAction(balanceLabel + (byName ? QString() : QStringLiteral("✓")));
    balance->setObjectName(QStringLiteral("sort:balance"));
    connect(balance, &QAction::triggered, this, [this] { setSortKey(PartySort::balance); });
  });
  sort->setMenu(menu);
  row->addWidget(sort);
  if (desktop) {
    auto* add = new QPushButton(QStringLiteral("+ ") + state_.tr(QStringLiteral("add_party")));
    add->setObjectName(QStringLiteral("parties:add"));
    theme::setRole(add, "primary");
    QPointer<PartiesScreen> self(this);
    connect(add, &QPushButton::clicked, this, [self] {
      if (self) showAddPartyDialog(self, self->state_);
    });
    row->addWidget(add);
  }
  return bar;
}

QWidget* PartiesScreen::buildListPane() {
  auto* pane = new QFrame;
  pane->setObjectName(QStringLiteral("parties:listPane"));
  pane->setStyleSheet(QStringLiteral("QFrame#parties\\:listPane { background: white; border-right: 1px solid %1; }").arg(theme::kBorder.name()));
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  mobileBar_ = buildTopBar(false);
  column->addWidget(mobileBar_);

  summary_ = new QWidget;
  auto* cards = new QHBoxLayout(summary_);
  cards->setContentsMargins(12, 10, 12, 4);
  // Hands the amount's label back through the reference `amount`, which sets receivables_ and
  // payables_. The labels start empty and refreshNow fills them.
  auto card = [&](const QString& caption, const QColor& color, const QString& arrow, QLabel*& amount, const QString& name) {
    auto* frame = new QFrame;
    frame->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(theme::tint(color, 0.1).name()));
    auto* lines = new QVBoxLayout(frame);
    auto* top = plainLabel(arrow + QStringLiteral(" ") + caption);
    top->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 700;").arg(color.name()));
    amount = plainLabel(QString(), name);
    amount->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 800;").arg(color.name()));
    lines->addWidget(top);
    lines->addWidget(amount);
    cards->addWidget(frame, 1);
  };
  card(state_.tr(QStringLiteral("to_receive")), theme::kSuccess, QStringLiteral("↓"), receivables_, QStringLiteral("parties:toReceive"));
  card(state_.tr(QStringLiteral("to_pay")), theme::kDanger, QStringLiteral("↑"), payables_, QStringLiteral("parties:toPay"));
  column->addWidget(summary_);

  search_ = new SearchField(state_.tr(QStringLiteral("search_party_or_mobile")));
  search_->setObjectName(QStringLiteral("parties:search"));
  search_->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid %1; border-radius: 0; padding: 10px; }")
                             .arg(theme::kBorder.name()));
  connect(search_, &QLineEdit::textChanged, this, &PartiesScreen::setSearchText);
  column->addWidget(search_);

  auto* captions = new QHBoxLayout;
  captions->setContentsMargins(16, 8, 16, 6);
  auto* directory = plainLabel(state_.tr(QStringLiteral("party_directory")));
  theme::setRole(directory, "caption");
  auto* balance = plainLabel(state_.tr(QStringLiteral("balance")));
  theme::setRole(balance, "caption");
  captions->addWidget(directory);
  captions->addStretch(1);
  captions->addWidget(balance);
  column->addLayout(captions);

  list_ = new QListView;
  list_->setObjectName(QStringLiteral("parties:list"));
  list_->setModel(&proxy_);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The view's own selection is off because the page keeps its selection by party id in
  // selectedId_ and tells the delegate which one it is. A reset of the model or a new sort order
  // therefore cannot lose it, as it would a selection tied to rows.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setMouseTracking(true);
  delegate_ = new PartyRowDelegate(list_);
  list_->setItemDelegate(delegate_);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    openParty(index.data(PartyListModel::IdRole).toLongLong());
  });
  // Queued: a dialog opened from inside the view's mouse handling would run in its event.
  connect(delegate_, &PartyRowDelegate::passbookRequested, this, &PartiesScreen::openPassbook, Qt::QueuedConnection);
  connect(delegate_, &PartyRowDelegate::reminderRequested, this, [this](qint64 id) { remind(id, false); },
          Qt::QueuedConnection);
  column->addWidget(list_, 1);
  // Has the same stretch as the list, and applySelection shows just one of the two, so the banner
  // below stays at the bottom in either case.
  noParties_ = plainLabel(QStringLiteral("No parties found"), QStringLiteral("parties:none"));
  noParties_->setAlignment(Qt::AlignCenter);
  theme::setRole(noParties_, "muted");
  column->addWidget(noParties_, 1);

  auto* banner = new QFrame;
  banner->setStyleSheet(QStringLiteral("background: %1; border-top: 1px solid %2;").arg(theme::kBackground.name(), theme::kBorder.name()));
  auto* bannerRow = new QHBoxLayout(banner);
  auto* bannerIcon = new QLabel;
  bannerIcon->setPixmap(symbolPixmap(Symbol::people, theme::kPrimary, 18, devicePixelRatioF()));
  bannerRow->addWidget(bannerIcon);
  auto* bannerText = plainLabel(QStringLiteral("Easily convert your Phone contacts into parties"));
  bannerText->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::kPrimary.name()));
  bannerRow->addWidget(bannerText, 1);
  auto* chevron = new QLabel;
  chevron->setPixmap(symbolPixmap(Symbol::chevronRight, theme::kMutedText, 16, devicePixelRatioF()));
  bannerRow->addWidget(chevron);
  column->addWidget(banner);
  return pane;
}

// Two alternatives share the column: the text for no selection and panelBody_, of which
// rebuildPanel shows one. Within the body only the header is thrown away and rebuilt, in
// headerHost_. The ledger view and the payment bar are made once here, and the ledger view gets
// new data through setLedger.
QWidget* PartiesScreen::buildPanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("parties:panel"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  noSelection_ = plainLabel(QStringLiteral("Select a party to view ledger & transactions"), QStringLiteral("parties:noSelection"));
  noSelection_->setAlignment(Qt::AlignCenter);
  theme::setRole(noSelection_, "muted");
  column->addWidget(noSelection_, 1);

  panelBody_ = new QWidget;
  auto* body = new QVBoxLayout(panelBody_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  headerHost_ = new QVBoxLayout;
  headerHost_->setContentsMargins(0, 0, 0, 0);
  body->addLayout(headerHost_);
  PartyLedgerView::Hooks hooks;
  hooks.clock = services_.clock;
  QPointer<PartiesScreen> self(this);
  // The view hands over only an id, and the document is looked up when the menu is asked for, so
  // none opens for one that is gone. popup() returns at once, so the menu cannot be freed here and
  // deletes itself when it closes.
  hooks.openMenu = [self](qint64 id, const QPoint& at) {
    if (!self) return;
    const std::optional<Invoice> d = self->document(id);
    if (!d) return;
    QMenu* menu = self->actions_->buildMenu(*d, self);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
  };
  hooks.openDetails = [self](qint64 id) {
    if (!self) return;
    const std::optional<Invoice> d = self->document(id);
    // The right asked for belongs to the module of the document's own type, not to Parties: being
    // allowed to see the page does not by itself open its documents.
    if (d && self->actions_->allowed(rightsModuleFor(d->type), QStringLiteral("view"), QStringLiteral("View Invoice")))
      self->actions_->showDetails(*d);
  };
  ledger_ = new PartyLedgerView(state_, hooks);
  body->addWidget(ledger_, 1);

  paymentBar_ = new QFrame;
  paymentBar_->setStyleSheet(QStringLiteral("background: white; border-top: 1px solid %1;").arg(theme::kBorder.name()));
  auto* payments = new QHBoxLayout(paymentBar_);
  auto payment = [this](const QString& text, const QString& objectName, const QColor& color, const QString& editor) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; font-weight: 800; }")
                              .arg(color.name()));
    // The object name decides which service runs, so renaming a button also cuts it off from its
    // editor unless the names here change too. Without the matching service, or with no party
    // selected, the click ends in the notice that the editor is not available.
    connect(button, &QPushButton::clicked, this, [this, editor, objectName] {
      if (objectName == QLatin1String("parties:youGot") && services_.receivePayment && selectedParty_) {
        services_.receivePayment(*selectedParty_);
        return;
      }
      if (objectName == QLatin1String("parties:youGave") && services_.makePayment && selectedParty_) {
        services_.makePayment(*selectedParty_);
        return;
      }
      notAvailable(editor);
    });
    return button;
  };
  payments->addWidget(payment(QStringLiteral("↑ ₹ DIYE (YOU GAVE)"), QStringLiteral("parties:youGave"), theme::kDanger,
                              QStringLiteral("The payment-out editor")), 1);
  payments->addWidget(payment(QStringLiteral("↓ ₹ LIYE (YOU GOT)"), QStringLiteral("parties:youGot"), theme::kSuccess,
                              QStringLiteral("The payment-in editor")), 1);
  body->addWidget(paymentBar_);
  column->addWidget(panelBody_, 1);
  return panel;
}

// Builds the whole header anew from selectedParty_ instead of updating its labels, because its
// parts come and go with the party: the group and limit chips, the phone, the shipping address,
// the GSTIN warning. It also depends on desktop_, which decides on the back button and the place
// of the action buttons. With nothing selected it stops after removing the old header and showing
// the hint.
void PartiesScreen::rebuildPanel() {
  if (header_) {
    // Later: the tap that led here may come from one of its buttons. Out of the page at once,
    // so nothing finds the old header meanwhile.
    header_->hide();
    header_->setParent(nullptr);
    header_->deleteLater();
    header_ = nullptr;
  }
  const bool shown = selectedParty_.has_value();
  noSelection_->setVisible(!shown);
  panelBody_->setVisible(shown);
  if (!shown) return;
  // This reference is good only while the function runs, since a later refresh may replace or
  // clear selectedParty_. The click handlers below must not capture it; they read selectedParty_
  // again or carry the id.
  const Party& party = *selectedParty_;

  header_ = new QWidget;
  header_->setObjectName(QStringLiteral("parties:header"));
  header_->setStyleSheet(QStringLiteral("QWidget#parties\\:header { background: white; }"));
  header_->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(header_);
  column->setContentsMargins(16, 12, 16, 10);
  column->setSpacing(10);

  auto* top = new QHBoxLayout;
  if (!desktop_) {
    auto* back = symbolButton(Symbol::chevronRight, QStringLiteral("Back to Parties List"), QStringLiteral("parties:back"), 18);
    back->setIcon(QIcon());
    back->setText(QStringLiteral("←"));
    connect(back, &QToolButton::clicked, this, [this] { handleBack(); });
    top->addWidget(back);
  }
  auto* avatar = plainLabel(avatarLetter(party.name), QStringLiteral("parties:avatar"));
  avatar->setFixedSize(44, 44);
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 22px; font-size: 18px; font-weight: 800;")
                            .arg(theme::kPrimary.name()));
  top->addWidget(avatar);
  auto* identity = new QVBoxLayout;
  identity->setSpacing(4);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(6);
  // A long name is cut with an ellipsis; the chips after it keep their room.
  auto* name = new ElidedLabel(party.name);
  name->setObjectName(QStringLiteral("parties:name"));
  name->setTextFormat(Qt::PlainText);
  name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  name->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
  nameRow->addWidget(name);
  nameRow->addWidget(chipLabel(party.type == PartyType::customer ? QStringLiteral("CUSTOMER") : QStringLiteral("SUPPLIER"),
                               party.type == PartyType::customer ? theme::kSuccess : theme::kWarning));
  if (party.partyGroup != QLatin1String("General")) nameRow->addWidget(chipLabel(party.partyGroup.toUpper(), theme::kIndigo));
  if (party.creditLimit > 0)
    nameRow->addWidget(chipLabel(QStringLiteral("LIMIT: ") + formatRupees(party.creditLimit, u"₹"), theme::kMutedText));
  auto* edit = symbolButton(Symbol::gear, QStringLiteral("Edit Party"), QStringLiteral("parties:edit"), 16);
  edit->setText(QStringLiteral("✎"));
  edit->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* remove = symbolButton(Symbol::trash, QStringLiteral("Delete Party"), QStringLiteral("parties:delete"), 16);
  remove->setIcon(symbolIcon(Symbol::trash, theme::kDanger, 16));
  QPointer<PartiesScreen> self(this);
  connect(edit, &QToolButton::clicked, this, [self] {
    if (!self || !self->selectedParty_) return;
    showEditPartyDialog(self, self->state_, *self->selectedParty_, EditPartyDialog::Variant::partiesPage,
                        [self](const Party& saved) {
                          // For the party already selected, select() only takes up the saved
                          // record, as the id has not changed. Header and ledger are redrawn by
                          // the refresh that follows a change of the parties in the provider.
                          if (self) self->select(saved.id);
                        });
  });
  connect(remove, &QToolButton::clicked, this, [self] {
    if (!self || !self->selectedParty_) return;
    confirmDeleteParty(self, self->state_, *self->selectedParty_, [self] {
      if (!self) return;
      self->selectedId_.reset();
      self->refreshNow();
    });
  });
  nameRow->addWidget(edit);
  nameRow->addWidget(remove);
  nameRow->addStretch(1);
  identity->addLayout(nameRow);
  auto* second = new QHBoxLayout;
  second->setSpacing(12);
  // A stored "-" counts as no number, the same rule the passbook dialog uses for its subtitle.
  if (!party.phone.isEmpty() && party.phone != QLatin1String("-")) {
    auto* phone = plainLabel(QStringLiteral("☎ ") + party.phone, QStringLiteral("parties:phone"));
    theme::setRole(phone, "muted");
    second->addWidget(phone);
  }
  if (party.shippingAddress && !party.shippingAddress->isEmpty()) {
    auto* ship = plainLabel(QString(), QStringLiteral("parties:ship"));
    theme::setRole(ship, "muted");
    ship->setText(ship->fontMetrics().elidedText(QStringLiteral("Ship: ") + *party.shippingAddress, Qt::ElideRight, 320));
    second->addWidget(ship);
  }
  second->addStretch(1);
  identity->addLayout(second);
  top->addLayout(identity, 1);
  // On wide windows the actions stand at the end of the second line, so the name's line keeps
  // the panel's width.
  QHBoxLayout* actionsLine = second;

  auto* actions = new QHBoxLayout;
  actions->setSpacing(6);
  // `what` picks the action and the object name only tells the buttons apart: "WhatsApp" and
  // "Reminder" both lead to the WhatsApp reminder. The texts are read as Latin-1 below, so a label
  // with characters outside it, such as ₹, would come out garbled.
  const struct {
    const char* text;
    const char* object;
    QColor color;
    const char* what;
  } chips[] = {{"WhatsApp", "parties:whatsapp", theme::kSuccess, "whatsapp"},
               {"SMS", "parties:sms", theme::kPrimary, "sms"},
               {"Reminder", "parties:reminder", theme::kWarning, "whatsapp"},
               {"Live Khata", "parties:liveKhata", theme::kIndigo, "passbook"}};
  // The buttons carry the id of the party this header was built for. openPassbook and remind look
  // the record up at the click, so they work with its balance of that moment and not with the one
  // drawn here.
  const qint64 shownId = party.id.value_or(0);
  for (const auto& chip : chips) {
    auto* button = actionChip(QString::fromLatin1(chip.text), QString::fromLatin1(chip.object), chip.color);
    const QString what = QString::fromLatin1(chip.what);
    // Nothing to ask for when nothing is due.
    if (what != QLatin1String("passbook")) button->setEnabled(payment_reminders::isDue(party.currentBalance));
    connect(button, &QPushButton::clicked, this, [this, what, shownId] {
      if (what == QLatin1String("passbook")) openPassbook(shownId);
      else remind(shownId, what == QLatin1String("sms"));
    });
    actions->addWidget(button);
  }
  if (desktop_) {
    actionsLine->addLayout(actions);
    column->addLayout(top);
  } else {
    column->addLayout(top);
    actions->addStretch(1);
    column->addLayout(actions);
  }

  auto* details = new QFrame;
  details->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 10px; }").arg(theme::kBackground.name()));
  auto* detailRow = new QHBoxLayout(details);
  auto detail = [](const QString& title, const QString& value, const QString& objectName) {
    auto* box = new QVBoxLayout;
    auto* caption = plainLabel(title);
    theme::setRole(caption, "caption");
    auto* text = plainLabel(QString(), objectName);
    text->setStyleSheet(QStringLiteral("font-weight: 600;"));
    // A plain label asks for the full width of its text, so a long address would push the panel
    // wider; 420 pixels is the most it may claim. The label keeps only the shortened text.
    text->setText(text->fontMetrics().elidedText(value, Qt::ElideRight, 420));
    box->addWidget(caption);
    box->addWidget(text);
    return box;
  };
  const QString gstin = party.gstin && !party.gstin->isEmpty() ? *party.gstin : QStringLiteral("-");
  const QString address = party.address && !party.address->isEmpty() ? *party.address : QStringLiteral("No address provided");
  QVBoxLayout* gstinBox = detail(QStringLiteral("GSTIN"), gstin, QStringLiteral("parties:gstin"));
  // A GSTIN kept from an import or a restore that fails the check says what is wrong with it;
  // the returns list its documents until it is mended.
  if (party.gstin && !party.gstin->trimmed().isEmpty())
    if (const std::optional<QString> problem = gst::gstinProblem(*party.gstin)) {
      auto* toCheck = plainLabel(QStringLiteral("GSTIN to check: ") + *problem, QStringLiteral("parties:gstinToCheck"));
      toCheck->setWordWrap(true);
      toCheck->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme::kDanger.name()));
      gstinBox->addWidget(toCheck);
    }
  detailRow->addLayout(gstinBox, 3);
  detailRow->addLayout(detail(QStringLiteral("Billing Address"), address, QStringLiteral("parties:address")), 7);
  column->addWidget(details);

  auto* passbook = new QFrame;
  passbook->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid %2; border-radius: 10px; }")
                              .arg(theme::tint(theme::kIndigo, 0.06).name(), theme::tint(theme::kIndigo, 0.25).name()));
  auto* passbookRow = new QHBoxLayout(passbook);
  auto* qr = plainLabel(QStringLiteral("▦"));
  qr->setStyleSheet(QStringLiteral("border: none; font-size: 22px; color: %1;").arg(theme::kIndigo.name()));
  passbookRow->addWidget(qr);
  auto* passbookText = new QVBoxLayout;
  auto* passbookTitle = plainLabel(QStringLiteral("Live Khata Passbook   ·  1-Click UPI Pay"));
  passbookTitle->setStyleSheet(QStringLiteral("border: none; font-weight: 700;"));
  auto* passbookLine = plainLabel(QStringLiteral("Share live passbook, ledger history & 1-Click UPI payment link"));
  passbookLine->setStyleSheet(QStringLiteral("border: none; font-size: 12px; color: %1;").arg(theme::kMutedText.name()));
  passbookLine->setWordWrap(true);
  passbookTitle->setWordWrap(true);
  passbookText->addWidget(passbookTitle);
  passbookText->addWidget(passbookLine);
  passbookRow->addLayout(passbookText, 1);
  auto* share = new QPushButton(QStringLiteral("Share / View"));
  share->setObjectName(QStringLiteral("parties:shareView"));
  theme::setRole(share, "primary");
  connect(share, &QPushButton::clicked, this, [this, shownId] { openPassbook(shownId); });
  passbookRow->addWidget(share);
  column->addWidget(passbook);
  headerHost_->addWidget(header_);
}

// The delay of 0 puts the refresh off until control is back in the event loop, so it reads the
// provider after the write that notified has returned. The pointer covers a screen that is closed
// in between.
void PartiesScreen::scheduleRefresh() {
  // A write may notify more than once; one refresh follows them all.
  if (pendingRefresh_ && pendingRefresh_->isActive()) return;
  QPointer<PartiesScreen> self(this);
  pendingRefresh_ = timers_.singleShot(0, [self] {
    if (self) self->refreshNow();
  });
}

// The index has to be renewed before setRows. A reset of the model runs applySelection from inside
// that call, which can go on through select to rebuildLedger, and that reads documentsByParty_ as
// positions in the current invoices. With the old index it would pick the wrong documents or run
// past the end. A waiting refresh is cancelled first, as this one does its work.
void PartiesScreen::refreshNow() {
  if (pendingRefresh_) pendingRefresh_->cancel();
  const QMap<QString, double>& metrics = state_.dashboardMetrics();
  receivables_->setText(formatRupees(metrics.value(QStringLiteral("totalReceivables"), 0)));
  payables_->setText(formatRupees(metrics.value(QStringLiteral("totalPayables"), 0)));
  documentsByParty_ = party_ledger::indexByParty(state_.invoices());
  const bool reset = model_.setRows(partyRows(state_.parties()));
  // A reset already ran the selection rule; an in-place change still needs the new record.
  if (!reset) applySelection();
  // select() rebuilds only when the id changes, but a refresh can bring new documents or a new
  // balance for the same party. Both parts are therefore rebuilt here in any case, even if the
  // selection has just done so.
  rebuildLedger();
  rebuildPanel();
}

// Runs after every change of the listed rows, and also directly after a filter or sort call.
// keptSelection gets the selected id and the ids now listed, and its answer is final here: either
// it is the present selection, whose record is read again, or it goes to select. Repeated calls
// with nothing changed do no rebuilding, so it does not matter that a filter change may reach this
// twice.
void PartiesScreen::applySelection() {
  const std::optional<qint64> kept = keptSelection(selectedId_, proxy_.listedIds());
  const bool none = proxy_.rowCount() == 0;
  list_->setVisible(!none);
  noParties_->setVisible(none);
  if (!kept) panelOpen_ = false;
  // An unchanged id is not enough; its record must be loaded too. With id 7 kept and party 7
  // loaded, only the record is refreshed. With id 7 kept but no record yet, the call goes on to
  // select(7), which looks it up.
  if (kept == selectedId_ && (!kept || (selectedParty_ && selectedParty_->id == kept))) {
    // The same party: its record may still have changed.
    if (kept) {
      for (const Party& p : state_.parties())
        if (p.id == kept) selectedParty_ = p;
    }
    return;
  }
  select(kept);
}

// `changed` has to be worked out before selectedId_ is overwritten. An id that no party has leaves
// selectedParty_ empty while selectedId_ is set, so code that needs the record must test
// selectedParty_. Choosing the same party again does not rebuild the header or the ledger.
void PartiesScreen::select(std::optional<qint64> id) {
  const bool changed = id != selectedId_;
  selectedId_ = id;
  selectedParty_.reset();
  if (id) {
    for (const Party& p : state_.parties())
      if (p.id == id) selectedParty_ = p;
  }
  // 0 tells the delegate that nothing is selected. No model signal goes with this change, so the
  // view has to be asked to repaint.
  delegate_->setSelectedId(id.value_or(0));
  list_->viewport()->update();
  if (changed) {
    rebuildLedger();
    rebuildPanel();
  }
}

void PartiesScreen::rebuildLedger() {
  if (!selectedParty_) {
    // An empty ledger clears the view, so the previous party's documents do not stay behind.
    ledger_->setLedger(Party{}, party_ledger::Ledger{});
    return;
  }
  // Lets a party without documents share one empty list, so that both sides of the choice below
  // are existing vectors and neither is copied. The id can be read without a test because select()
  // and applySelection only take a party whose id matched one that is set.
  static const std::vector<int> none;
  const auto found = documentsByParty_.constFind(*selectedParty_->id);
  ledger_->setLedger(*selectedParty_, party_ledger::buildLedger(*selectedParty_, state_.invoices(),
                                                                 found == documentsByParty_.constEnd() ? none : *found,
                                                                 {&state_.paymentAllocations(), &state_.paymentLinks()}));
}

// Reached from typing as well as from code. When code passes "ram", setText fires textChanged,
// which calls this again with "ram"; the field now holds that text, so the inner call only filters
// and the loop ends. The filter is copied and changed in one field, which leaves the chosen kind
// in force.
void PartiesScreen::setSearchText(const QString& text) {
  if (search_->text() != text) search_->setText(text);
  PartyFilter filter = proxy_.filter();
  filter.search = text;
  proxy_.setFilter(filter);
  applySelection();
}

// The click comes from the chips of one bar, and the hidden bar's chips must show the same choice
// once the window changes form. The search text in the filter stays as it is.
void PartiesScreen::setKindFilter(PartyKindFilter kind) {
  for (ChipRow* chips : kindChips_) chips->setSelectedIndex(static_cast<int>(kind));
  PartyFilter filter = proxy_.filter();
  filter.kind = kind;
  proxy_.setFilter(filter);
  applySelection();
}

void PartiesScreen::setSortKey(PartySort sort) {
  proxy_.setSortKey(sort);
  applySelection();
}

// With both panes visible, selecting is enough. On a narrow window the list gives way to the
// panel, but only if the party was found, so an id that no longer exists does not lead to an empty
// page.
void PartiesScreen::openParty(qint64 id) {
  select(id);
  if (!desktop_ && selectedParty_) {
    panelOpen_ = true;
    applyLayout();
  }
}

// Tells whether the step back was used here. False means both panes are visible or the list
// already is, so the caller can go on with its own way back. The party stays selected; only the
// panel closes.
bool PartiesScreen::handleBack() {
  if (desktop_ || !panelOpen_) return false;
  panelOpen_ = false;
  applyLayout();
  return true;
}

void PartiesScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Resizes come in large numbers while a window is dragged. Only crossing the boundary between
  // the two forms needs work, as the layouts handle the rest.
  if (Responsive::isDesktop(this) != desktop_) applyLayout();
}

void PartiesScreen::applyLayout() {
  const bool desktop = Responsive::isDesktop(this);
  const bool changed = desktop != desktop_;
  desktop_ = desktop;
  desktopBar_->setVisible(desktop);
  summary_->setVisible(!desktop);
  paymentBar_->setVisible(!desktop);
  ledger_->setCompact(!desktop);
  if (desktop) {
    listPane_->setFixedWidth(kListPaneWidth);
    listPane_->show();
    panel_->show();
    mobileBar_->hide();
  } else {
    // setFixedWidth in the desktop form sets both the minimum and the maximum width. Both have to
    // be released here, or the list would stay 330 pixels wide in a window where it should fill
    // the page.
    listPane_->setMinimumWidth(0);
    listPane_->setMaximumWidth(QWIDGETSIZE_MAX);
    const bool panel = panelOpen_ && selectedParty_;
    listPane_->setVisible(!panel);
    mobileBar_->setVisible(!panel);
    panel_->setVisible(panel);
  }
  // The header holds a back button and a separate line of actions only in the narrow form, so it
  // has to be rebuilt when the form changes. This works only after desktop_ has its new value, as
  // rebuildPanel reads it.
  if (changed) rebuildPanel();
}

}  // namespace zelk

#include "moc_parties_screen.cpp"
