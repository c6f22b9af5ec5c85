// What the narrow dashboard's rows and sheets do: a document card's buttons, a party row, the parties'
// filter, options, settings and statements sheets, and the network dialog.
#include "screens/dashboard/mobile_dashboard_body.h"

#include "providers/app_provider.h"
#include "screens/dashboard/daily_due_reminder_modal.h"
#include "screens/dashboard/dashboard_document_actions.h"
#include "screens/dashboard/dashboard_parties_model.h"
#include "screens/dashboard/dashboard_transactions_model.h"
#include "screens/dashboard/mobile_dashboard_body_parts.h"
#include "screens/dashboard/online_order_card.h"
#include "screens/dashboard/online_orders_poll.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/shared/online_order_checks.h"
#include "utils/money_format.h"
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

namespace {

// A sheet of entries under a title.
BottomSheet* titledSheet(QWidget* window, const QString& name, const QString& title) {
  // Builds the sheet with its title and returns it unopened, so the caller can add its entries
  // before calling open(). The title label's object name derives from the sheet's:
  // "partyFilterSheet" gives "partyFilterSheet:title".
  auto* sheet = new BottomSheet(window, 0.6, 560);
  sheet->setObjectName(name);
  sheet->body()->addWidget(mobile_body::bodyText(title, QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(theme::kText.name()),
                                name + QStringLiteral(":title")));
  return sheet;
}

// An entry of the sheet: a tap closes the sheet, then acts on the window.
void addSheetEntry(BottomSheet* sheet, QWidget* window, QPushButton* entry, std::function<void()> run) {
  // The window may be destroyed between the tap and the deferred action, so it is held by a
  // guarded pointer that turns null with it.
  QPointer<QWidget> owner(window);
  // The sheet is the context object, so the connection ends with the sheet. `run` came in by value
  // and is moved into the handler, which then owns the action for as long as the entry exists.
  QObject::connect(entry, &QPushButton::clicked, sheet, [sheet, owner, run = std::move(run)] {
    sheet->dismiss();
    // The zero timer lets the click handler return before the action runs from the event loop, so
    // an action that opens another sheet doesn't start inside this sheet's own click. With the
    // window as receiver, the call is dropped if the window is gone by then. An empty action just
    // closes the sheet.
    if (owner && run) QTimer::singleShot(0, owner, run);
  });
  // The entry arrives without a parent; adding it to the sheet's layout gives it one, and with
  // that an owner.
  sheet->body()->addWidget(entry);
}

// A sheet of plain entries under a title.
BottomSheet* mobileEntrySheet(QWidget* window, const QString& name, const QString& title,
                        const std::vector<std::tuple<QString, QString, std::function<void()>>>& entries) {
  BottomSheet* sheet = titledSheet(window, name, title);
  for (const auto& [entryName, label, run] : entries) {
    // A push button reads "&" as the mark of a shortcut letter, so labels pass through
    // literalAmpersands first.
    auto* b = new QPushButton(literalAmpersands(label));
    b->setObjectName(entryName);
    b->setFlat(true);
    b->setMinimumHeight(44);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 8px; font-size: 14px; color: %1; border: none; }"
                                    " QPushButton:hover { background: %2; border-radius: 8px; }")
                         .arg(theme::kText.name(), theme::kBackground.name()));
    addSheetEntry(sheet, window, b, run);
  }
  // The stretch takes the spare height, which keeps the entries together at the top.
  sheet->body()->addStretch(1);
  return sheet;
}

// A sheet of link rows under a title: each a symbol, a title over its subtitle and a chevron.
struct LinkEntry {
  // Object name of the row's button, and the prefix for its labels: "settings:credit" gives
  // "settings:credit:title", ":subtitle" and ":chevron".
  QString name;
  Symbol symbol;
  QString title;
  QString subtitle;
  // What a tap does once the sheet has been dismissed; may be empty.
  std::function<void()> run;
};
// Each row is a textless push button with its own layout of labels inside, so hover and click are
// the button's while the content can span two lines. Closing and running go through addSheetEntry,
// as for plain entries.
BottomSheet* mobileLinkSheet(QWidget* window, const QString& name, const QString& title,
                             const std::vector<LinkEntry>& entries) {
  BottomSheet* sheet = titledSheet(window, name, title);
  for (const LinkEntry& entry : entries) {
    auto* row = new QPushButton;
    row->setObjectName(entry.name);
    // The button has no text of its own, so assistive tools are given the title here.
    row->setAccessibleName(entry.title);
    row->setFlat(true);
    row->setMinimumHeight(56);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(QStringLiteral("QPushButton { border: none; } QPushButton:hover { background: %1; border-radius: 8px; }")
                           .arg(theme::kBackground.name()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    auto* mark = new QLabel;
    mark->setPixmap(symbolPixmap(entry.symbol, theme::kPrimary, 22, row->devicePixelRatioF()));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* heading = new QLabel(entry.title);
    heading->setObjectName(entry.name + QStringLiteral(":title"));
    heading->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; color: %1;").arg(theme::kText.name()));
    auto* subtitle = new QLabel(entry.subtitle);
    subtitle->setObjectName(entry.name + QStringLiteral(":subtitle"));
    subtitle->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::kMutedText.name()));
    texts->addWidget(heading);
    texts->addWidget(subtitle);
    auto* chevron = new QLabel;
    chevron->setObjectName(entry.name + QStringLiteral(":chevron"));
    chevron->setPixmap(symbolPixmap(Symbol::chevronRight, theme::kMutedText, 18, row->devicePixelRatioF()));
    // The labels lie on top of the button; letting mouse events through makes a tap anywhere on
    // the row a click of the button.
    for (QLabel* label : {mark, heading, subtitle, chevron}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(mark);
    // The texts take all the spare width, which pushes the chevron to the right edge.
    line->addLayout(texts, 1);
    line->addWidget(chevron);
    addSheetEntry(sheet, window, row, entry.run);
  }
  sheet->body()->addStretch(1);
  return sheet;
}

}  // namespace

// Linear search by id, null when no document has it. A document without an id counts as 0, so
// asking for 0 finds the first of those. The pointer refers to an element of the state's list, so
// it must not be kept past a change to that list.
const Invoice* MobileDashboardBody::document(qint64 id) const {
  for (const Invoice& d : state_.invoices())
    if (d.id.value_or(0) == id) return &d;
  return nullptr;
}

void MobileDashboardBody::activateCard(int row, int part) {
  // A row outside the model, such as -1 for no row, is ignored.
  if (row < 0 || row >= txnModel_->rowCount()) return;
  // The card's row is a copy that may be older than the state, so its id is used to fetch the
  // current document. If that has been removed meanwhile, the tap does nothing.
  const Invoice* found = document(txnModel_->row(row).id);
  if (!found) return;
  // The actions get a copy because they may change the state's invoices while still running, which
  // could leave `found` dangling.
  const Invoice d = *found;
  switch (part) {
    case TransactionCardDelegate::print: return documents_->print(d);
    case TransactionCardDelegate::share: return documents_->showShareSheet(d);
    case TransactionCardDelegate::more: return documents_->showActions(d);
    // A tap on any other part of the card opens the document.
    default: return documents_->open(d);
  }
}

void MobileDashboardBody::openPartyRow(int row) {
  // The range is tested before the right, so a row that no longer exists ends here without a
  // permission check.
  if (row < 0 || row >= partyModel_->rowCount()) return;
  if (!allowed(QStringLiteral("Parties"), QStringLiteral("view"), QStringLiteral("View Parties"))) return;
  // The party is taken from the model's row. If the hook isn't set, the tap has no effect.
  if (ctx_.hooks.mobile.openPartyDetail) ctx_.hooks.mobile.openPartyDetail(partyModel_->row(row).party);
}

void MobileDashboardBody::addParty() {
  if (!allowed(QStringLiteral("Parties"), QStringLiteral("create"), QStringLiteral("Add Party"))) return;
  // The shell's own way of adding a party goes first; without that hook the dialog opens here,
  // with the customer type passed in.
  if (ctx_.hooks.mobile.addParty) ctx_.hooks.mobile.addParty();
  else showAddPartyDialog(this, state_, {}, PartyType::customer);
}

void MobileDashboardBody::openParties() {
  if (!allowed(QStringLiteral("Parties"), QStringLiteral("view"), QStringLiteral("View Parties"))) return;
  // Unlike addParty there is no fallback: without the hook nothing opens.
  if (ctx_.hooks.mobile.openParties) ctx_.hooks.mobile.openParties();
}

void MobileDashboardBody::showPartyFilterSheet() {
  QPointer<MobileDashboardBody> self(this);
  // Builds one choice. `value` is the key given to setPartyFilter and also forms the object name,
  // as in "filter:Receivable"; the label is display text. The tick is set while the sheet is
  // built: with partyFilter at "Payable", that entry alone reads "You'll Give (Payable)  ✓".
  const auto entry = [&](const QString& value, const QString& label) {
    return std::tuple<QString, QString, std::function<void()>>{
        QStringLiteral("filter:") + value, label + (page_.partyFilter == value ? QStringLiteral("  ✓") : QString()),
        [self, value] { if (self) self->setPartyFilter(value); }};
  };
  // These keys must stay the ones partiesFor understands: "All", "Receivable" and "Payable".
  // Changing a label is harmless, changing a key is not.
  mobileEntrySheet(window(), QStringLiteral("partyFilterSheet"), QStringLiteral("Filter Parties"),
             {entry(QStringLiteral("All"), QStringLiteral("All Parties")),
              entry(QStringLiteral("Receivable"), QStringLiteral("You'll Get (Receivable)")),
              entry(QStringLiteral("Payable"), QStringLiteral("You'll Give (Payable)"))})
      ->open();
}

void MobileDashboardBody::showMoreOptionsSheet() {
  QPointer<MobileDashboardBody> self(this);
  // The shell's party import and export check the rights themselves.
  const auto utility = [self](const char* key) {
    // The key is turned into a QString that the returned action owns, so the action doesn't depend
    // on the caller's character pointer when it runs later.
    return [self, k = QString::fromLatin1(key)] {
      if (self && self->ctx_.hooks.mobile.runUtility) self->ctx_.hooks.mobile.runUtility(k);
    };
  };
  // "Party Filters" opens a second sheet from this one, which relies on addSheetEntry dismissing
  // the first and deferring the action. "Add Party" goes through addParty and so through its
  // permission check.
  mobileEntrySheet(window(), QStringLiteral("partyMoreSheet"), QStringLiteral("More Options"),
             {{QStringLiteral("more:import"), QStringLiteral("Import"), utility("import_parties_excel")},
              {QStringLiteral("more:export"), QStringLiteral("Export Excel"), utility("export_parties_excel")},
              {QStringLiteral("more:filters"), QStringLiteral("Party Filters"), [self] { if (self) self->showPartyFilterSheet(); }},
              {QStringLiteral("more:add"), QStringLiteral("Add Party"), [self] { if (self) self->addParty(); }}})
      ->open();
}

void MobileDashboardBody::showPartySettingsSheet() {
  // Credit limits are set on each party, in its editor, which the parties page opens; groups and
  // reminders are switches of the party settings page.
  QPointer<MobileDashboardBody> self(this);
  // Shared by the groups and reminders rows, which both lead to the same settings page.
  const auto settings = [self] {
    if (self && self->ctx_.hooks.mobile.openPartySettings) self->ctx_.hooks.mobile.openPartySettings();
  };
  // Goes through openParties, so the credit row meets the same view check as other ways to that
  // page.
  const auto parties = [self] {
    if (self) self->openParties();
  };
  mobileLinkSheet(window(), QStringLiteral("partySettingsSheet"), QStringLiteral("Party Settings"),
                  {{QStringLiteral("settings:credit"), Symbol::rupee, QStringLiteral("Credit Limits"),
                    QStringLiteral("Set party-wise maximum credit limits"), parties},
                   {QStringLiteral("settings:groups"), Symbol::people, QStringLiteral("Party Groups"),
                    QStringLiteral("Retailer, Wholesaler, Distributor, VIP"), settings},
                   {QStringLiteral("settings:reminders"), Symbol::bell, QStringLiteral("Automated Payment Reminders"),
                    QStringLiteral("Configure WhatsApp & SMS overdue alerts"), settings}})
      ->open();
}

void MobileDashboardBody::showPartyStatementsSheet() {
  auto* sheet = new BottomSheet(window(), 0.7, 560);
  sheet->setObjectName(QStringLiteral("partyStatements"));
  sheet->body()->addWidget(mobile_body::bodyText(QStringLiteral("Party Statements"),
                                QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(theme::kText.name())));
  sheet->body()->addWidget(mobile_body::bodyText(QStringLiteral("Select a party to view, print or share their ledger statement:"),
                                QStringLiteral("color: %1;").arg(theme::kMutedText.name())));
  // Every party of the books is listed: a model, so only the rows in view are built.
  const std::vector<Party> parties = state_.parties();
  // The texts are built in the order of `parties`, so list row n is always party n of that copy.
  // Sorting or filtering one without the other would open the wrong party.
  QStringList rows;
  rows.reserve(static_cast<qsizetype>(parties.size()));
  for (const Party& p : parties) {
    // A party without a name gets "P"; otherwise the first character in upper case, so "asha"
    // shows "(A)".
    const QString initial = p.name.isEmpty() ? QStringLiteral("P") : p.name.left(1).toUpper();
    // All three values go into a single arg call, which substitutes in one pass: a name containing
    // "%3" stays as typed. Chained calls would replace it with the balance.
    rows << QStringLiteral("(%1)  %2\n        Balance: %3  ›").arg(initial, p.name, formatRupees(p.currentBalance));
  }
  auto* list = new QListView;
  list->setObjectName(QStringLiteral("statements:list"));
  // With a fixed height, a long list scrolls inside the view and the sheet doesn't grow with the
  // number of parties.
  list->setFixedHeight(250);
  // Rows share the same two-line layout, so the view can measure one and apply its size to the
  // others, which matters with many parties.
  list->setUniformItemSizes(true);
  // Items of a QStringListModel are editable, so without this a double click would open a text
  // editor on the row.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // setModel doesn't take ownership; making the list the model's parent deletes them together.
  list->setModel(new QStringListModel(rows, list));
  QPointer<MobileDashboardBody> self(this);
  // The handler keeps its own copy of `parties`, so the clicked row still points to the party that
  // was displayed even if the state's parties change while the sheet is open.
  connect(list, &QListView::clicked, sheet, [self, sheet, parties](const QModelIndex& index) {
    // The row number is read before the sheet is dismissed, since the index belongs to the model
    // inside it.
    const int row = index.row();
    sheet->dismiss();
    if (!self || row < 0 || row >= static_cast<int>(parties.size())) return;
    const Party party = parties[static_cast<size_t>(row)];
    // Same pattern as addSheetEntry: the detail page opens from the event loop after the click has
    // finished. The party is captured by value because the handler's vector goes away with the
    // sheet.
    QTimer::singleShot(0, self, [self, party] {
      if (!self || !self->allowed(QStringLiteral("Parties"), QStringLiteral("view"), QStringLiteral("View Parties"))) return;
      if (self->ctx_.hooks.mobile.openPartyDetail) self->ctx_.hooks.mobile.openPartyDetail(party);
    });
  });
  sheet->body()->addWidget(list);
  sheet->body()->addStretch(1);
  sheet->open();
}

void MobileDashboardBody::showNetworkDialog() {
  auto* dialog = new QDialog(window());
  dialog->setObjectName(QStringLiteral("networkDialog"));
  // open() returns at once, so no caller is left to delete the dialog; it frees itself when
  // closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("ZelkBooks Network"));
  auto* v = new QVBoxLayout(dialog);
  auto* head = new QHBoxLayout;
  auto* hub = new QLabel;
  hub->setObjectName(QStringLiteral("network:hub"));
  hub->setPixmap(symbolPixmap(Symbol::hub, theme::kPrimary, 24, dialog->devicePixelRatioF()));
  head->addWidget(hub);
  head->addWidget(mobile_body::bodyText(QStringLiteral("ZelkBooks Network"), QStringLiteral("font-size: 17px; font-weight: 800;")), 1);
  v->addLayout(head);
  auto* body = mobile_body::bodyText(QStringLiteral("Connect with over 1 Crore+ Businesses on ZelkBooks Network.\n\n"
                                   "• Share electronic bills & purchase orders automatically.\n"
                                   "• Real-time payment settlement reminders.\n"
                                   "• Verified GSTIN & party identity lookup.\n"
                                   "• Instant digital catalog sharing."),
                    QStringLiteral("color: %1;").arg(theme::kText.name()));
  body->setWordWrap(true);
  v->addWidget(body);
  auto* buttons = new QDialogButtonBox;
  // An information dialog: both buttons only close it.
  auto* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("network:close"));
  auto* explore = buttons->addButton(QStringLiteral("Explore Network"), QDialogButtonBox::AcceptRole);
  explore->setObjectName(QStringLiteral("network:explore"));
  explore->setAutoDefault(false);
  // A button box merely emits signals according to button roles; without these two connections the
  // buttons would leave the dialog open.
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  v->addWidget(buttons);
  // Shows the dialog modally to its window without blocking, so code placed after this line would
  // run before the user has answered.
  dialog->open();
}

}  // namespace zelk
