/*
 * Shows one party's page: its balance, its documents as searchable cards, and the actions that
 * start from them. Application state is the source; a refresh copies the party, rebuilds the
 * ledger and its counts, then updates the header and the list. Search, chip and sort changes skip
 * that work and filter the ledger already held. Changes in the state lead to one deferred refresh,
 * and user actions pass a rights check before they open an editor, preview or export. Callbacks
 * that can outlive the page hold a QPointer to it.
 */
#include "screens/parties/party_detail_screen.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
#include "platform/platform_plugin.h"
#include "platform/printing_plugin.h"
#include "providers/app_provider.h"
#include "screens/loyalty/loyalty_dialogs.h"
#include "screens/parties/edit_party_dialog.h"
#include "screens/parties/party_document_card_delegate.h"
#include "services/file_download_service.h"
#include "services/party_statement_service.h"
#include "utils/money_format.h"
#include "utils/responsive.h"
#include "widgets/card_list_view.h"
#include "widgets/elided_label.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

using party_detail::KindFilter;

namespace {

QString badgeStyle(const QColor& colour) {
  return QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 1px 8px; font-size: 10px; font-weight: 800;")
      .arg(theme::tint(colour, 0.15).name(), colour.name());
}

QWidget* verticalRule() {
  auto* rule = new QFrame;
  rule->setFrameShape(QFrame::VLine);
  rule->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  return rule;
}

// The selected style has one argument for both %1 marks, so fill and border share a colour; the
// plain style takes text and border colours separately.
QString chipStyle(bool selected) {
  return selected ? QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700; border: 1px solid %1;"
                                   " border-radius: 14px; padding: 4px 12px; }")
                        .arg(theme::kInfo.name())
                  : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 14px;"
                                   " padding: 4px 12px; }")
                        .arg(theme::kText.name(), theme::kBorder.name());
}

}  // namespace

// The timers_ initialiser reads the member services_ because the parameter has already been moved
// from. Members initialise in declaration order, so services_ has to stay declared before timers_.
PartyDetailScreen::PartyDetailScreen(AppProvider& state, const Party& party, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      timers_(services_.timers ? *services_.timers : systemTimers()),
      party_(party),
      model_(this) {
  setObjectName(QStringLiteral("partyDetail"));
  theme::setRole(this, "page");
  setAttribute(Qt::WA_StyledBackground);
  actions_ = new PartyDocumentActions(state_, this, PartyDocumentActions::Page::detail, services_.documents);
  QPointer<PartyDetailScreen> self(this);
  // The party is handed out as a copy at the time of the call, so the actions see what the latest
  // refresh stored and not the party the page was opened with. Once the page is gone the source
  // answers nullopt.
  actions_->setPartySource([self]() -> std::optional<Party> {
    if (!self) return std::nullopt;
    return self->party_;
  });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(buildAppBar());
  outer->addWidget(buildHeader());

  auto* listStack = new QWidget;
  auto* listColumn = new QVBoxLayout(listStack);
  listColumn->setContentsMargins(0, 0, 0, 0);
  auto* cards = new CardListView(72);
  list_ = cards;
  list_->setObjectName(QStringLiteral("partyDetail:list"));
  // A view does not take ownership of its model; model_ is a member of the page and is filled
  // later by relist().
  list_->setModel(&model_);
  list_->setFrameShape(QFrame::NoFrame);
  // Lets the view measure one card and use that size for the rest, so the delegate has to give
  // every card the same height.
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(theme::kBackground.name()));
  delegate_ = new PartyDocumentCardDelegate(model_, list_);
  list_->setItemDelegate(delegate_);
  // Queued: a dialog opened from inside the view's mouse handling would run in its event.
  connect(delegate_, &PartyDocumentCardDelegate::openRequested, this, [this](qint64 id) {
    // The card sends an id and the document is looked up when the queued call runs. If it was
    // removed in between, the lookup is empty and the click does nothing.
    if (const std::optional<Invoice> d = document(id)) {
      // The rights module follows the document's type, so one party's list can hold cards the user
      // may open beside others that are refused.
      if (allowed(rightsModuleFor(d->type), QStringLiteral("view"), QStringLiteral("View Invoice"))) actions_->showDetails(*d);
    }
  }, Qt::QueuedConnection);
  connect(delegate_, &PartyDocumentCardDelegate::printRequested, this, [this](qint64 id) {
    if (const std::optional<Invoice> d = document(id)) {
      // Printing asks for the "share" right, as sharing does, and not for "view".
      if (allowed(rightsModuleFor(d->type), QStringLiteral("share"), QStringLiteral("Print Invoice"))) actions_->preview(*d);
    }
  }, Qt::QueuedConnection);
  connect(delegate_, &PartyDocumentCardDelegate::shareRequested, this, [this](qint64 id) {
    if (const std::optional<Invoice> d = document(id)) {
      if (allowed(rightsModuleFor(d->type), QStringLiteral("share"), QStringLiteral("Share Invoice"))) actions_->shareDocument(*d);
    }
  }, Qt::QueuedConnection);
  listColumn->addWidget(list_, 1);

  // Sits in the same column as the list with the same stretch; relist() shows one and hides the
  // other, so they take turns filling the space.
  empty_ = new QWidget;
  empty_->setObjectName(QStringLiteral("partyDetail:empty"));
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->addStretch(1);
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::receipt, theme::kMutedText, 44, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  emptyTitle_ = plainLabel(QString(), QStringLiteral("partyDetail:emptyTitle"));
  emptyTitle_->setAlignment(Qt::AlignCenter);
  emptyTitle_->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px;"));
  emptyTitle_->setWordWrap(true);
  auto* hint = plainLabel(QStringLiteral("Record a Sale or Payment to start managing transactions for this party"));
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  theme::setRole(hint, "muted");
  auto* first = new QPushButton(QStringLiteral("Create First Sale Invoice"));
  first->setObjectName(QStringLiteral("partyDetail:createFirst"));
  theme::setRole(first, "primary");
  connect(first, &QPushButton::clicked, this, [this] {
    if (!allowed(rightsModuleFor(InvoiceType::sale), QStringLiteral("create"), QStringLiteral("Create Sale Invoice"))) return;
    // The hook may be unset, in which case the click ends here without a message. It is read at
    // click time, so a hook installed after the page was built still works.
    if (!actions_->hooks().openSaleEditor) return;
    SaleEditorInputs inputs;
    inputs.party = party_;
    actions_->hooks().openSaleEditor(std::move(inputs));
  });
  emptyColumn->addWidget(icon);
  emptyColumn->addWidget(emptyTitle_);
  emptyColumn->addWidget(hint);
  emptyColumn->addWidget(first, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(2);
  listColumn->addWidget(empty_, 1);
  outer->addWidget(listStack, 1);
  outer->addWidget(buildBottomBar());

  // Changes outside these groups are ignored. Companies, session and settings are included because
  // the page depends on more than documents: the loyalty value, for one, uses a rate read from the
  // state.
  connect(&state_, &AppProvider::changed, this, [this] {
    if (state_.lastChange().touches(StateChange::parties | StateChange::documents | StateChange::allocations | StateChange::companies | StateChange::session | StateChange::settings)) scheduleRefresh();
  });
  // Has to follow the building steps: the refresh writes straight into the labels, chips, list and
  // empty panel without testing for null. applyLayout() likewise needs the two app bar buttons.
  refreshNow();
  applyLayout();
}

PartyDetailScreen::~PartyDetailScreen() = default;

void PartyDetailScreen::notAvailable(const QString& what) {
  // An injected handler replaces the message bar entirely, so a caller that supplies one is
  // responsible for telling the user.
  if (services_.notAvailable) return services_.notAvailable(what);
  showMessageBar(this, what + QStringLiteral(" is not available in this build yet."), MessageKind::Info);
}

void PartyDetailScreen::openPassbook() {
  showLivePassbook(this, state_, party_, PassbookVariant::detailPage, services_.passbook);
}

void PartyDetailScreen::remind() {
  // The same test that enables the button in updateHeader(), repeated here so that a call from
  // elsewhere with nothing due ends quietly, before any rights check.
  if (!payment_reminders::isDue(party_.currentBalance)) return;
  if (!allowed(QStringLiteral("Parties"), QStringLiteral("share"), QStringLiteral("WhatsApp Reminder"))) return;
  payment_reminders::showDetailReminder(this, state_, party_, services_.reminders);
}

bool PartyDetailScreen::allowed(const QString& module, const QString& action, const QString& refused) {
  return actions_->allowed(module, action, refused);
}

// Creates the name, type and phone labels empty and keeps pointers to them, since updateHeader()
// fills them on each refresh. The bar has no parent yet; adding it to the page's layout gives it
// one.
QWidget* PartyDetailScreen::buildAppBar() {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("partyDetail:appBar"));
  theme::setRole(bar, "bar");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 6, 8, 6);
  auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back"), QStringLiteral("partyDetail:back"), 20);
  connect(back, &QToolButton::clicked, this, &PartyDetailScreen::closeRequested);
  row->addWidget(back);
  auto* identity = new QVBoxLayout;
  identity->setSpacing(2);
  name_ = new ElidedLabel;
  name_->setObjectName(QStringLiteral("partyDetail:name"));
  name_->setTextFormat(Qt::PlainText);
  name_->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
  // Keeps 60 pixels for the name when the window is narrow, as the identity column is the one that
  // gives way to the buttons.
  name_->setMinimumWidth(60);
  identity->addWidget(name_);
  auto* second = new QHBoxLayout;
  second->setSpacing(8);
  typeBadge_ = plainLabel(QString(), QStringLiteral("partyDetail:type"));
  phone_ = plainLabel(QString(), QStringLiteral("partyDetail:phone"));
  theme::setRole(phone_, "muted");
  second->addWidget(typeBadge_);
  second->addWidget(phone_);
  second->addStretch(1);
  identity->addLayout(second);
  row->addLayout(identity, 1);

  auto* reminder = symbolButton(Symbol::chat, QStringLiteral("WhatsApp Reminder"), QStringLiteral("partyDetail:reminder"), 20);
  reminderButton_ = reminder;
  connect(reminder, &QToolButton::clicked, this, &PartyDetailScreen::remind);
  auto* passbook = symbolButton(Symbol::barcode, QStringLiteral("Customer Live Khata Passbook"),
                                QStringLiteral("partyDetail:passbook"), 20);
  connect(passbook, &QToolButton::clicked, this, &PartyDetailScreen::openPassbook);
  downloadButton_ = symbolButton(Symbol::download, QStringLiteral("Download Statement (PDF)"),
                                 QStringLiteral("partyDetail:downloadPdf"), 20);
  connect(downloadButton_, &QToolButton::clicked, this, &PartyDetailScreen::downloadPdf);
  printButton_ = symbolButton(Symbol::receipt, QStringLiteral("Print Statement"), QStringLiteral("partyDetail:printPdf"), 20);
  connect(printButton_, &QToolButton::clicked, this, &PartyDetailScreen::printPdf);
  auto* edit = symbolButton(Symbol::document, QStringLiteral("Edit Party"), QStringLiteral("partyDetail:edit"), 20);
  QPointer<PartyDetailScreen> self(this);
  connect(edit, &QToolButton::clicked, this, [self] {
    if (self) showEditPartyDialog(self, self->state_, self->party_, EditPartyDialog::Variant::detailPage);
  });
  auto* more = symbolButton(Symbol::dots, QStringLiteral("More"), QStringLiteral("partyDetail:menu"), 20);
  // With InstantPopup a click opens the menu at once, so the button needs no clicked handler of
  // its own.
  more->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(more);
  menu->setObjectName(QStringLiteral("partyDetail:moreMenu"));
  // Adds one menu action. The value becomes its object name, and a valid colour also gives it the
  // trash icon; the default QColor is invalid, so ordinary entries have no icon.
  auto entry = [&](const QString& text, const char* value, std::function<void()> run, const QColor& colour = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(value));
    if (colour.isValid()) action->setIcon(symbolIcon(Symbol::trash, colour, 16));
    connect(action, &QAction::triggered, this, [self, run] {
      // Posted to the event loop so that a dialog started by run() does not open inside the menu's
      // own event handling. The entries capture a bare `this`, which is why self is tested again
      // just before the call.
      QMetaObject::invokeMethod(self, [self, run] {
        if (self) run();
      }, Qt::QueuedConnection);
    });
  };
  entry(QStringLiteral("Download Statement (PDF)"), "download_pdf", [this] { downloadPdf(); });
  entry(QStringLiteral("Print Statement"), "print_pdf", [this] { printPdf(); });
  entry(QStringLiteral("Export to Excel (CSV)"), "export_excel", [this] { exportCsv(); });
  entry(QStringLiteral("Delete Party"), "delete", [this] {
    QPointer<PartyDetailScreen> page(this);
    // The page asks to be closed from the callback and not right after this call, so cancelling
    // the confirmation leaves it open. The guard covers a page destroyed while the question was
    // pending.
    confirmDeleteParty(this, state_, party_, [page] {
      if (page) emit page->closeRequested();
    });
  }, theme::kDanger);
  more->setMenu(menu);
  for (QToolButton* b : {reminder, passbook, downloadButton_, printButton_, edit, more}) row->addWidget(b);
  return bar;
}

// Stacks the balance card, passbook banner, loyalty strip, search row and chips. Texts that depend
// on the party start empty and are set by updateHeader(); chip captions and the sort icon come
// from relist().
QWidget* PartyDetailScreen::buildHeader() {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("partyDetail:header"));
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(12, 10, 12, 6);
  column->setSpacing(8);

  auto* balanceCard = new QFrame;
  balanceCard->setObjectName(QStringLiteral("partyDetail:balanceCard"));
  // The colon in the object name is escaped because a style sheet would read it as the start of a
  // pseudo-state. Selecting by name also keeps the border off the labels inside, since QLabel is
  // itself a QFrame and a bare QFrame rule would match it.
  balanceCard->setStyleSheet(QStringLiteral("QFrame#partyDetail\\:balanceCard { background: white; border: 1px solid %1;"
                                            " border-radius: 12px; }")
                                 .arg(theme::kBorder.name()));
  auto* cardColumn = new QVBoxLayout(balanceCard);
  auto* top = new QHBoxLayout;
  auto* figure = new QVBoxLayout;
  balanceLabel_ = plainLabel(QString(), QStringLiteral("partyDetail:balanceLabel"));
  balance_ = plainLabel(QString(), QStringLiteral("partyDetail:balance"));
  figure->addWidget(balanceLabel_);
  figure->addWidget(balance_);
  top->addLayout(figure, 1);
  auto* addSale = new QPushButton(QStringLiteral("+ Add Sale"));
  addSale->setObjectName(QStringLiteral("partyDetail:addSale"));
  theme::setRole(addSale, "primary");
  connect(addSale, &QPushButton::clicked, this, [this] {
    if (!allowed(rightsModuleFor(InvoiceType::sale), QStringLiteral("create"), QStringLiteral("Create Sale Invoice"))) return;
    if (!actions_->hooks().openSaleEditor) return;
    SaleEditorInputs inputs;
    // Sets the document label as well as the party, whereas the empty panel's button leaves the
    // label at its default.
    inputs.documentLabel = QStringLiteral("Sale Invoice");
    inputs.party = party_;
    actions_->hooks().openSaleEditor(std::move(inputs));
  });
  top->addWidget(addSale, 0, Qt::AlignVCenter);
  cardColumn->addLayout(top);
  auto* strip = new QHBoxLayout;
  strip->setSpacing(10);
  totalTxns_ = plainLabel(QString(), QStringLiteral("partyDetail:totalTxns"));
  limit_ = plainLabel(QString(), QStringLiteral("partyDetail:limit"));
  gst_ = plainLabel(QString(), QStringLiteral("partyDetail:gst"));
  // Ignoring the width hint lets a long number be cut short in a narrow window; otherwise the
  // label's full text would set a minimum width for the whole page.
  gst_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  for (QLabel* l : {totalTxns_, limit_, gst_}) l->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::kMutedText.name()));
  // The dividers are kept as members so that each can be hidden together with the figure to its
  // right.
  limitRule_ = verticalRule();
  gstRule_ = verticalRule();
  strip->addWidget(totalTxns_);
  strip->addWidget(limitRule_);
  strip->addWidget(limit_);
  strip->addWidget(gstRule_);
  strip->addWidget(gst_, 1);
  cardColumn->addLayout(strip);
  column->addWidget(balanceCard);

  auto* passbook = new QFrame;
  passbook->setObjectName(QStringLiteral("partyDetail:passbookBanner"));
  passbook->setStyleSheet(QStringLiteral("QFrame#partyDetail\\:passbookBanner { background: %1; border: 1px solid %2;"
                                         " border-radius: 10px; }")
                              .arg(theme::tint(theme::kIndigo, 0.06).name(), theme::tint(theme::kIndigo, 0.25).name()));
  auto* passbookRow = new QHBoxLayout(passbook);
  passbookRow->setContentsMargins(10, 6, 10, 6);
  auto* qr = new QLabel;
  qr->setPixmap(symbolPixmap(Symbol::barcode, theme::kIndigo, 22, devicePixelRatioF()));
  passbookRow->addWidget(qr);
  auto* passbookText = new QVBoxLayout;
  passbookText->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  auto* passbookTitle = plainLabel(QStringLiteral("🔗 Live Khata Passbook"));
  passbookTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
  theme::withSymbolFonts(passbookTitle);
  auto* upi = plainLabel(QStringLiteral("1-Click UPI Pay"));
  upi->setStyleSheet(badgeStyle(theme::kSuccess));
  titleRow->addWidget(passbookTitle);
  titleRow->addWidget(upi);
  titleRow->addStretch(1);
  auto* passbookLine = plainLabel(QStringLiteral("Share live passbook, ledger history & 1-Click UPI payment link"));
  passbookLine->setWordWrap(true);
  passbookLine->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::kMutedText.name()));
  passbookText->addLayout(titleRow);
  passbookText->addWidget(passbookLine);
  passbookRow->addLayout(passbookText, 1);
  auto* share = new QPushButton(QStringLiteral("Share / View"));
  share->setObjectName(QStringLiteral("partyDetail:shareView"));
  theme::setRole(share, "primary");
  connect(share, &QPushButton::clicked, this, &PartyDetailScreen::openPassbook);
  passbookRow->addWidget(share);
  column->addWidget(passbook);

  // Kept as a member because updateHeader() hides the whole strip for suppliers.
  loyalty_ = new QFrame;
  loyalty_->setObjectName(QStringLiteral("partyDetail:loyalty"));
  loyalty_->setStyleSheet(QStringLiteral("QFrame#partyDetail\\:loyalty { background: %1; border: 1px solid %2; border-radius: 10px; }")
                              .arg(theme::tint(theme::kWarning, 0.08).name(), theme::tint(theme::kWarning, 0.3).name()));
  auto* loyaltyRow = new QHBoxLayout(loyalty_);
  loyaltyRow->setContentsMargins(10, 6, 10, 6);
  auto* star = new QLabel;
  star->setPixmap(symbolPixmap(Symbol::star, theme::kWarning, 22, devicePixelRatioF()));
  loyaltyRow->addWidget(star);
  auto* loyaltyText = new QVBoxLayout;
  loyaltyText->setSpacing(2);
  auto* loyaltyTitle = plainLabel(QStringLiteral("Loyalty Points Balance"));
  loyaltyTitle->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::kMutedText.name()));
  auto* pointsRow = new QHBoxLayout;
  points_ = plainLabel(QString(), QStringLiteral("partyDetail:points"));
  points_->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
  pointsValue_ = plainLabel(QString(), QStringLiteral("partyDetail:pointsValue"));
  theme::setRole(pointsValue_, "muted");
  pointsRow->addWidget(points_);
  pointsRow->addWidget(pointsValue_);
  pointsRow->addStretch(1);
  loyaltyText->addWidget(loyaltyTitle);
  loyaltyText->addLayout(pointsRow);
  loyaltyRow->addLayout(loyaltyText, 1);
  auto* adjust = new QPushButton(QStringLiteral("Adjust"));
  adjust->setObjectName(QStringLiteral("partyDetail:adjust"));
  connect(adjust, &QPushButton::clicked, this, [this] {
    QPointer<PartyDetailScreen> page(this);
    // The party passed back is ignored; refreshNow() reads it again from the state, so the points,
    // their value and the rest of the header change together and without waiting for the deferred
    // refresh.
    loyalty::showAdjustmentDialog(this, state_, party_, [page](const Party&) {
      if (page) page->refreshNow();
    });
  });
  loyaltyRow->addWidget(adjust);
  column->addWidget(loyalty_);

  auto* searchRow = new QHBoxLayout;
  searchField_ = new QLineEdit;
  searchField_->setObjectName(QStringLiteral("partyDetail:search"));
  searchField_->setPlaceholderText(QStringLiteral("Search bill no, amount, date..."));
  searchField_->setClearButtonEnabled(true);
  searchField_->addAction(symbolIcon(Symbol::search, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  // textChanged fires for typing, for the clear button and for setText() in code, so each of these
  // ends in setSearchText().
  connect(searchField_, &QLineEdit::textChanged, this, &PartyDetailScreen::setSearchText);
  sort_ = symbolButton(Symbol::chevronDown, QStringLiteral("Sort by date"), QStringLiteral("partyDetail:sort"), 20);
  connect(sort_, &QToolButton::clicked, this, &PartyDetailScreen::toggleOrder);
  searchRow->addWidget(searchField_, 1);
  searchRow->addWidget(sort_);
  column->addLayout(searchRow);

  // The chips scroll sideways in a strip of fixed height, so a narrow window does not have to
  // widen to fit them all.
  auto* chipScroll = new QScrollArea;
  chipScroll->setFrameShape(QFrame::NoFrame);
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setWidgetResizable(true);
  chipScroll->setFixedHeight(48);
  auto* chipHost = new QWidget;
  auto* chipRow = new QHBoxLayout(chipHost);
  chipRow->setContentsMargins(0, 2, 0, 2);
  // Chips are appended in the order of kKindFilters, and relist() later pairs the two by index.
  // Adding a chip elsewhere, or in another order, would put captions and counts on the wrong
  // buttons.
  for (KindFilter filter : party_detail::kKindFilters) {
    auto* chip = new QPushButton;
    chip->setObjectName(QStringLiteral("partyDetail:chip:") + party_detail::kindFilterLabel(filter));
    chip->setCursor(Qt::PointingHandCursor);
    connect(chip, &QPushButton::clicked, this, [this, filter] { setKindFilter(filter); });
    chips_ << chip;
    chipRow->addWidget(chip);
  }
  chipRow->addStretch(1);
  chipScroll->setWidget(chipHost);
  column->addWidget(chipScroll);
  return header;
}

QWidget* PartyDetailScreen::buildBottomBar() {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("partyDetail:bottomBar"));
  bar->setStyleSheet(QStringLiteral("QFrame#partyDetail\\:bottomBar { background: white; border-top: 1px solid %1; }")
                         .arg(theme::kBorder.name()));
  auto* row = new QHBoxLayout(bar);
  // Builds either payment button; `in` is captured by value and picks the document type, the
  // refusal text and the hook together, so the three cannot drift apart.
  auto payment = [this](const QString& text, const QString& objectName, const QColor& colour, bool in) {
    auto* b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setMinimumHeight(44);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                    " font-weight: 800; }")
                         .arg(colour.name()));
    connect(b, &QPushButton::clicked, this, [this, in] {
      const InvoiceType kind = in ? InvoiceType::paymentIn : InvoiceType::paymentOut;
      if (!allowed(rightsModuleFor(kind), QStringLiteral("create"),
                   in ? QStringLiteral("Create Payment-In") : QStringLiteral("Create Payment-Out")))
        return;
      // Binds to the hook itself without copying it, which needs both hooks to have the same type.
      // An empty hook makes the click do nothing.
      auto& open = in ? actions_->hooks().openPaymentIn : actions_->hooks().openPaymentOut;
      if (open) open(party_, std::nullopt, false);
    });
    return b;
  };
  row->addWidget(payment(QStringLiteral("↑ ₹ DIYE (YOU GAVE)"), QStringLiteral("partyDetail:youGave"), theme::kDanger, false), 1);
  row->addWidget(payment(QStringLiteral("↓ ₹ LIYE (YOU GOT)"), QStringLiteral("partyDetail:youGot"), theme::kSuccess, true), 1);
  return bar;
}

void PartyDetailScreen::scheduleRefresh() {
  // A write may notify more than once; one refresh follows them all.
  if (pendingRefresh_ && pendingRefresh_->isActive()) return;
  QPointer<PartyDetailScreen> self(this);
  // A zero delay runs the refresh once control is back in the event loop. Three notifications from
  // one write therefore start one timer: the second and third find it active and return above.
  pendingRefresh_ = timers_.singleShot(0, [self] {
    if (self) self->refreshNow();
  });
}

// Brings the page in line with the state, in a fixed order: party, ledger, counts, header, list.
// The header shows the total count and the list draws on ledger and counts, so neither may be
// updated before them.
void PartyDetailScreen::refreshNow() {
  // A direct call does the work of a waiting refresh, so the timer is dropped to avoid doing it
  // twice.
  if (pendingRefresh_) pendingRefresh_->cancel();
  // A party deleted elsewhere keeps showing as it last was.
  for (const Party& p : state_.parties())
    if (p.id == party_.id) party_ = p;
  // Holds positions in the invoice view, not ids, so they are used at once by buildLedger() and
  // not kept after this call.
  std::vector<int> mine;
  const DocumentView& invoices = state_.invoices();
  // A party without an id gets an empty ledger selection; comparing anyway could match documents
  // that have no party either.
  if (party_.id) {
    for (int i = 0; i < int(invoices.size()); ++i)
      if (invoices[i].partyId == party_.id) mine.push_back(i);
  }
  ledger_ = party_ledger::buildLedger(party_, invoices, mine, {&state_.paymentAllocations(), &state_.paymentLinks()});
  counts_ = party_detail::countKinds(ledger_);
  updateHeader();
  relist();
}

// Filters and orders the ledger already in memory, so it is cheap enough to run on each change of
// the search text. It reads ledger_, counts_, filter_, search_ and newestFirst_, and whoever
// changes one of them has to call it.
void PartyDetailScreen::relist() {
  model_.setRows(party_detail::visibleRows(ledger_, filter_, search_, newestFirst_));
  // Counts the rows left after filtering, so the empty panel also appears when a party has
  // documents but none match the chip and search.
  const bool none = model_.rowCount() == 0;
  list_->setVisible(!none);
  empty_->setVisible(none);
  for (int i = 0; i < chips_.size(); ++i) {
    const KindFilter filter = party_detail::kKindFilters[i];
    // Counts come from the full ledger: with 12 sales the chip stays "Sale (12)" even when the
    // search leaves 2 of them in view.
    chips_[i]->setText(party_detail::kindFilterLabel(filter) + QStringLiteral(" (") + QString::number(counts_.of(filter)) + ')');
    chips_[i]->setStyleSheet(chipStyle(filter == filter_));
  }
  // Down stands for newest first, up for oldest first.
  sort_->setIcon(symbolIcon(newestFirst_ ? Symbol::chevronDown : Symbol::chevronUp, theme::kText, 20));
}

// Rewrites each header text from party_ and counts_, including the ones being hidden, so nothing
// from an earlier state of the party remains.
void PartyDetailScreen::updateHeader() {
  const Party& p = party_;
  name_->setFullText(p.name);
  const bool customer = p.type == PartyType::customer;
  typeBadge_->setText(customer ? QStringLiteral("CUSTOMER") : QStringLiteral("SUPPLIER"));
  typeBadge_->setStyleSheet(badgeStyle(customer ? theme::kSuccess : theme::kInfo));
  // A stored "-" counts as no phone number, just like an empty text.
  const bool phone = !p.phone.isEmpty() && p.phone != QLatin1String("-");
  phone_->setVisible(phone);
  phone_->setText(phone ? p.phone : QString());

  const party_detail::BalanceHeading heading = party_detail::balanceHeading(p.currentBalance);
  balanceLabel_->setText(heading.label);
  balanceLabel_->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 700; color: %1;").arg(heading.colour.name()));
  balance_->setText(heading.amount);
  // Settled is recognised by its muted colour: the label stays grey while the figure uses the
  // normal text colour. Giving another heading that same colour would change its figure too.
  const QColor amountColour = heading.colour == theme::kMutedText ? theme::kText : heading.colour;
  balance_->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 800; color: %1;").arg(amountColour.name()));
  totalTxns_->setText(QStringLiteral("Total Txns: ") + QString::number(counts_.all));
  // A limit of zero or less is treated as none, and the divider goes with it so that no stray line
  // is left in the strip.
  const bool limit = p.creditLimit > 0;
  limit_->setVisible(limit);
  limitRule_->setVisible(limit);
  limit_->setText(QStringLiteral("Limit: ") + formatRupees(p.creditLimit));
  // Tests for presence before emptiness, so the optional is dereferenced only when it holds a
  // value.
  const bool gst = p.gstin && !p.gstin->isEmpty();
  gst_->setVisible(gst);
  gstRule_->setVisible(gst);
  gst_->setText(gst ? QStringLiteral("GST: ") + *p.gstin : QString());

  loyalty_->setVisible(customer);
  points_->setText(fixedDecimals(p.loyaltyPoints, 0) + QStringLiteral(" Points"));
  // Points times the redeem rate: 250 points at a rate of 0.5 are worth 125 rupees.
  pointsValue_->setText(QStringLiteral("(") + formatRupees(p.loyaltyPoints * state_.loyaltyRedeemRate(), u"₹") +
                        QStringLiteral(" Value)"));
  emptyTitle_->setText(QStringLiteral("No transactions found for ") + p.name);
  // Uses the balance as just refreshed, so a payment that clears the debt also disables the
  // button.
  reminderButton_->setEnabled(payment_reminders::isDue(p.currentBalance));
}

void PartyDetailScreen::setSearchText(const QString& text) {
  // For a call from code, setText() re-enters this function through textChanged. The inner call
  // finds the field already equal, stores the search and relists; the outer one then sees no
  // difference below and returns, so the list is built once.
  if (searchField_->text() != text) searchField_->setText(text);
  const QString trimmed = text.trimmed();
  // Compares trimmed text, so typing a space after "INV7" does not rebuild the list.
  if (trimmed == search_) return;
  search_ = trimmed;
  relist();
}

void PartyDetailScreen::setKindFilter(KindFilter filter) {
  // Clicking the chip that is already selected keeps the list as it is; it does not switch back to
  // All.
  if (filter == filter_) return;
  filter_ = filter;
  relist();
}

void PartyDetailScreen::toggleOrder() {
  newestFirst_ = !newestFirst_;
  relist();
}

// Searches all invoices by id and returns a copy, so the caller's document stays valid if the
// state changes while a dialog is open.
std::optional<Invoice> PartyDetailScreen::document(qint64 id) const {
  for (const Invoice& d : state_.invoices())
    if (d.id == id) return d;
  return std::nullopt;
}

void PartyDetailScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Acts when the width crosses the desktop limit and not on each pixel of a drag.
  if (Responsive::isDesktop(this) != desktop_) applyLayout();
}

// Hides the two statement buttons on narrow windows; the More menu has entries for both, so the
// actions stay within reach. Storing desktop_ here gives resizeEvent() the value it compares with.
void PartyDetailScreen::applyLayout() {
  desktop_ = Responsive::isDesktop(this);
  downloadButton_->setVisible(desktop_);
  printButton_->setVisible(desktop_);
}

// One gate for the CSV, PDF and print actions, each of which calls it before building anything.
bool PartyDetailScreen::mayShareStatement() {
  return allowed(QStringLiteral("Parties"), QStringLiteral("share"), QStringLiteral("Share Party Statement"));
}

// Uses the injected clock when there is one, so a caller can fix the time that ends up in
// statements and file names. The result is in local time.
QDateTime PartyDetailScreen::now() const {
  const Clock& clock = services_.clock ? *services_.clock : systemClock();
  return QDateTime::fromMSecsSinceEpoch(clock.nowMs());
}

void PartyDetailScreen::exportCsv() {
  if (!mayShareStatement()) return;
  try {
    // Exports ledger_ in full, whatever chip, search or order is set on screen. Building and
    // saving share the try block, so a failure in either is logged, shown to the user and stops
    // before the success message.
    FileDownloadService::downloadCsv(party_statement::detailCsv(party_, ledger_), party_statement::csvFileName(party_, now()));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Statement export failed: "), error);
    showMessageBar(this, QStringLiteral("Could not save the statement: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  // Success is announced only while the page is showing; an error above is reported either way.
  if (isVisible())
    showMessageBar(this, QStringLiteral("✓ Statement for \"") + party_.name + QStringLiteral("\" exported to Excel/CSV!"),
                   MessageKind::Success);
}

void PartyDetailScreen::downloadPdf() {
  if (!mayShareStatement()) return;
  // Read once and used for both the document and its file name, so the two cannot fall on
  // different days when the export runs across midnight.
  const QDateTime stamp = now();
  try {
    const QByteArray pdf = party_statement::detailPdf(party_, ledger_, state_.currentBusiness(), stamp);
    FileDownloadService::downloadPdf(pdf, party_statement::pdfFileName(party_, stamp));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Statement PDF failed: "), error);
    showMessageBar(this, QStringLiteral("Could not save the statement: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  if (isVisible())
    showMessageBar(this, QStringLiteral("✓ Statement for \"") + party_.name + QStringLiteral("\" downloaded as PDF!"),
                   MessageKind::Info);
}

void PartyDetailScreen::printPdf() {
  if (!mayShareStatement()) return;
  // The lookup can come back null, which is reported to the user before any time is spent on
  // building the PDF.
  auto* printing = platformRegistry().get<PrintingPlugin>(QString::fromLatin1(channels::kPrinting));
  if (!printing) {
    showMessageBar(this, QStringLiteral("Printing is not available on this computer."), MessageKind::Error);
    return;
  }
  try {
    const QByteArray pdf = party_statement::detailPdf(party_, ledger_, state_.currentBusiness(), now());
    // throwIfFailed() turns a failed print result into an exception, so it reaches the same
    // handler as an error from building the PDF. Success shows no message here, unlike the two
    // exports.
    throwIfFailed(printing->printPdf(pdf, party_statement::printJobName(party_)));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Statement print failed: "), error);
    showMessageBar(this, QStringLiteral("Could not print the statement: ") + QString::fromUtf8(error.what()), MessageKind::Error);
  }
}

}  // namespace zelk

#include "moc_party_detail_screen.cpp"
