/*
 * Shows the contacts at one side and the chat with the active one at the other, or one of the two
 * at a time on a phone. The parties come from the state; active_ is a copy of one of them, and
 * query_ narrows the list without changing who is active. Refreshing, searching and selecting each
 * change their part and then call showActive(), which redraws list selection, header and preview
 * together. Messages leave through the service in hooks_, and the history on the canvas changes
 * only when setHistory() is called.
 */
#include "screens/whatsapp/whatsapp_workspace.h"

#include "providers/app_provider.h"
#include "screens/whatsapp/whatsapp_centre_texts.h"
#include "screens/whatsapp/whatsapp_contact_delegate.h"
#include "screens/whatsapp/whatsapp_contacts_model.h"
#include "screens/whatsapp/whatsapp_history_model.h"
#include "screens/whatsapp/whatsapp_message_delegate.h"
#include "services/file_download_service.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

const QColor kChatBackground{"#EFEAE2"};

// Puts a row of buttons in a strip that scrolls sideways when the window is too narrow. The height
// is fixed from the row's size hint at this moment, so the row must already hold all its buttons
// when it is passed in.
QScrollArea* sideways(QWidget* row) {
  auto* area = new QScrollArea;
  area->setWidget(row);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setFixedHeight(row->sizeHint().height() + 6);
  area->setStyleSheet(QStringLiteral("background: transparent;"));
  return area;
}

// Gives the time in the twelve-hour form, such as "2:05 PM".
QString timeNow() { return QTime::currentTime().toString(QStringLiteral("h:mm AP")); }

}  // namespace

WhatsAppWorkspace::WhatsAppWorkspace(AppProvider& state, Hooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("whatsapp:workspace"));
  // The models come before the panes because the views are connected to them while being built.
  contacts_ = new WhatsAppContactsModel(this);
  canvas_ = new WhatsAppHistoryModel(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QWidget* list = buildContactList();
  QWidget* chat = buildChatPanel();
  if (hooks_.phonePlatform) {
    phonePanes_ = new QStackedWidget;
    // The order counts: showActive() switches by index, with 0 for the list and 1 for the chat.
    phonePanes_->addWidget(list);
    phonePanes_->addWidget(chat);
    layout->addWidget(phonePanes_);
  } else {
    list->setFixedWidth(320);
    layout->addWidget(list);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
    layout->addWidget(line);
    layout->addWidget(chat, 1);
  }
  // Only possible once both panes exist, since showActive(), which it ends in, sets widgets in the
  // list and in the chat.
  refresh();
}

QWidget* WhatsAppWorkspace::buildContactList() {
  auto* pane = new QWidget;
  pane->setObjectName(QStringLiteral("whatsapp:contacts"));
  pane->setAutoFillBackground(true);
  auto* v = new QVBoxLayout(pane);
  v->setContentsMargins(8, 8, 8, 0);
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("whatsapp:contactSearch"));
  search_->setPlaceholderText(QStringLiteral("Search or start a new chat"));
  search_->addAction(symbolIcon(Symbol::search, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  connect(search_, &QLineEdit::textChanged, this, &WhatsAppWorkspace::setSearchQuery);
  v->addWidget(search_);
  contactView_ = new QListView;
  contactView_->setObjectName(QStringLiteral("whatsapp:contactList"));
  contactView_->setModel(contacts_);
  contactView_->setItemDelegate(new WhatsAppContactDelegate(contactView_));
  // The view measures one row and uses that size for the others, so the contact delegate has to
  // give each row the same height.
  contactView_->setUniformItemSizes(true);
  contactView_->setFrameShape(QFrame::NoFrame);
  contactView_->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(contactView_, &QListView::clicked, this, [this](const QModelIndex& index) {
    // On a phone this already updates the chat, still behind the list. The second showActive()
    // below, with the flag set, is what brings the chat to the front.
    selectContact(index.data(WhatsAppContactsModel::IdRole).toLongLong());
    if (hooks_.phonePlatform) {
      showChatOnPhone_ = true;
      showActive();
    }
  });
  v->addWidget(contactView_, 1);
  noContacts_ = new QLabel(QStringLiteral("👥\nNo parties found"));
  noContacts_->setObjectName(QStringLiteral("whatsapp:noContacts"));
  noContacts_->setAlignment(Qt::AlignCenter);
  theme::setRole(noContacts_, "muted");
  // Has the same stretch as the list and takes its place: showActive() keeps exactly one of the
  // two visible.
  v->addWidget(noContacts_, 1);
  return pane;
}

QWidget* WhatsAppWorkspace::buildChatPanel() {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("whatsapp:chatPanel"));
  panel->setStyleSheet(QStringLiteral("QFrame#whatsapp\\:chatPanel { background: %1; }").arg(kChatBackground.name()));
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(0, 0, 0, 8);
  v->setSpacing(6);
  v->addWidget(buildHeader());
  auto* today = new QLabel(QStringLiteral("TODAY"));
  today->setStyleSheet(QStringLiteral("background: white; border-radius: 8px; padding: 3px 10px; color: %1; font-size: 11px;")
                           .arg(theme::kMutedText.name()));
  v->addWidget(today, 0, Qt::AlignHCenter);
  auto* canvas = new QListView;
  canvas->setObjectName(QStringLiteral("whatsapp:canvas"));
  canvas->setModel(canvas_);
  canvas->setItemDelegate(new WhatsAppMessageDelegate(WhatsAppMessageDelegate::Look::bubble, canvas));
  // The bubble delegate wraps its text to the width of the viewport, so row heights change when
  // the window does. Adjust makes the view lay the rows out again on a resize.
  canvas->setResizeMode(QListView::Adjust);
  // Rows can be tall, and scrolling by whole items would jump over a long message in one step.
  canvas->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  canvas->setSelectionMode(QAbstractItemView::NoSelection);
  canvas->setFrameShape(QFrame::NoFrame);
  canvas->setStyleSheet(QStringLiteral("background: transparent;"));
  v->addWidget(canvas, 1);
  v->addWidget(buildTemplateBar());
  v->addWidget(buildQuickChips());
  v->addWidget(buildInputArea());
  return panel;
}

QWidget* WhatsAppWorkspace::buildHeader() {
  auto* header = new QFrame;
  header->setObjectName(QStringLiteral("whatsapp:chatHeader"));
  header->setStyleSheet(QStringLiteral("QFrame#whatsapp\\:chatHeader { background: white; border-bottom: 1px solid %1; }")
                            .arg(theme::kBorder.name()));
  auto* h = new QHBoxLayout(header);
  if (hooks_.phonePlatform) {
    auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back to Chats"), QStringLiteral("whatsapp:backToChats"));
    connect(back, &QToolButton::clicked, this, [this] {
      // Only the pane changes; the active contact is kept, so the list comes back with its row
      // still selected.
      showChatOnPhone_ = false;
      showActive();
    });
    h->addWidget(back);
  }
  badge_ = new QLabel;
  // With a side of 40, the radius of 20 in the style below makes the badge a circle.
  badge_->setFixedSize(40, 40);
  badge_->setAlignment(Qt::AlignCenter);
  badge_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 20px; font-weight: 700;")
                            .arg(theme::kSuccess.name()));
  h->addWidget(badge_);
  auto* texts = new QVBoxLayout;
  contactName_ = new QLabel;
  contactName_->setObjectName(QStringLiteral("whatsapp:contactName"));
  contactName_->setStyleSheet(QStringLiteral("font-weight: 700;"));
  contactLine_ = new QLabel;
  contactLine_->setObjectName(QStringLiteral("whatsapp:contactLine"));
  theme::setRole(contactLine_, "muted");
  texts->addWidget(contactName_);
  texts->addWidget(contactLine_);
  h->addLayout(texts, 1);
  auto* refresh = symbolButton(Symbol::refresh, QStringLiteral("Refresh Chat History"), QStringLiteral("whatsapp:refreshHistory"));
  connect(refresh, &QToolButton::clicked, this, [this] {
    // The hook is optional, and the button does nothing without it. New entries are expected to
    // come back through setHistory().
    if (hooks_.reloadHistory) hooks_.reloadHistory();
  });
  h->addWidget(refresh);
  return header;
}

QWidget* WhatsAppWorkspace::buildTemplateBar() {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(8, 0, 8, 0);
  auto add = [this, h](const QString& label, const QString& kind) {
    auto* button = new QPushButton(label);
    button->setObjectName(QStringLiteral("whatsapp:template:") + label);
    theme::setRole(button, "outline");
    // An empty kind leaves the button without a handler. The kind is captured by value, as it is
    // gone when the button is clicked.
    if (!kind.isEmpty()) connect(button, &QPushButton::clicked, this, [this, kind] { applyQuickTemplate(kind); });
    h->addWidget(button);
  };
  add(QStringLiteral("Smart Messaging ⚡"), QString());
  add(QStringLiteral("Party Statement"), QStringLiteral("statement"));
  add(QStringLiteral("Send Transactions"), QStringLiteral("transaction"));
  add(QStringLiteral("Payment Reminder"), QStringLiteral("reminder"));
  auto* more = new QPushButton(QStringLiteral("More Options"));
  more->setFlat(true);
  h->addWidget(more);
  h->addStretch();
  return sideways(row);
}

QWidget* WhatsAppWorkspace::buildQuickChips() {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(8, 0, 8, 0);
  for (const QString& text : {QStringLiteral("Good afternoon! How can I help?"), QStringLiteral("Hello! What can I do for you?"),
                             QStringLiteral("Hi there! Need assistance?")}) {
    auto* chip = new QPushButton(text);
    chip->setObjectName(QStringLiteral("whatsapp:quick"));
    chip->setStyleSheet(QStringLiteral("background: white; border: 1px solid %1; border-radius: 14px; padding: 4px 12px;")
                            .arg(theme::kBorder.name()));
    // Only fills the input and replaces what was typed there; sending remains a separate step.
    // input_ is created after this method has run, which works because the member is read at the
    // time of the click.
    connect(chip, &QPushButton::clicked, this, [this, text] { input_->setText(text); });
    h->addWidget(chip);
  }
  h->addStretch();
  return sideways(row);
}

QWidget* WhatsAppWorkspace::buildInputArea() {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(8, 0, 8, 0);
  auto* plus = symbolButton(Symbol::plus, QStringLiteral("Attach PDF / Image"), QStringLiteral("whatsapp:attach"));
  connect(plus, &QToolButton::clicked, this, &WhatsAppWorkspace::attach);
  h->addWidget(plus);
  input_ = new QLineEdit;
  input_->setObjectName(QStringLiteral("whatsapp:messageInput"));
  input_->setPlaceholderText(QStringLiteral("Type a Message"));
  input_->setMinimumHeight(38);
  input_->setStyleSheet(QStringLiteral("background: white; border-radius: 19px; padding: 0 14px; border: 1px solid %1;")
                            .arg(theme::kBorder.name()));
  // Return and the send button lead to the same slot, so the checks made there hold for both.
  connect(input_, &QLineEdit::returnPressed, this, &WhatsAppWorkspace::sendCurrentMessage);
  h->addWidget(input_, 1);
  auto* send = new QToolButton;
  send->setObjectName(QStringLiteral("whatsapp:send"));
  send->setToolTip(QStringLiteral("Send"));
  send->setIcon(symbolIcon(Symbol::arrowRight, Qt::white, 20));
  send->setFixedSize(40, 40);
  send->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px; border: none;").arg(theme::kSuccess.name()));
  connect(send, &QToolButton::clicked, this, &WhatsAppWorkspace::sendCurrentMessage);
  h->addWidget(send);
  return row;
}

// To be called when the parties, invoices or business in the state have changed. The contact rows
// are replaced before showActive() runs, because it looks up the active contact's row among them.
void WhatsAppWorkspace::refresh() {
  const auto& company = state_.currentBusiness();
  contacts_->setCompanyName(company ? company->name : QString());
  contacts_->setParties(state_.parties(), query_);
  // Follow the state: the active contact is read again by id, or falls to the first party.
  std::optional<Party> next;
  // active_ is a copy, so a changed name or phone would not show without this second look. A
  // contact without an id cannot be found again and gives way to the first party, as does one that
  // was removed. With no parties at all, active_ ends up empty.
  if (active_ && active_->id) {
    for (const Party& p : state_.parties())
      if (p.id == active_->id) next = p;
  }
  if (!next && !state_.parties().empty()) next = state_.parties().front();
  active_ = next;
  showActive();
}

void WhatsAppWorkspace::setSearchQuery(const QString& query) {
  query_ = query;
  // Covers a call from code, where the field does not hold the query yet. setText() then emits
  // textChanged and enters this method once more, but by that time the texts are equal, so it goes
  // no deeper.
  if (search_->text() != query) search_->setText(query);
  contacts_->setParties(state_.parties(), query_);
  // The chat stays with the active contact even if the search hides that contact; only the
  // highlighted row goes away.
  showActive();
}

QString WhatsAppWorkspace::typedMessage() const { return input_->text(); }
void WhatsAppWorkspace::setTypedMessage(const QString& text) { input_->setText(text); }

void WhatsAppWorkspace::selectContact(qint64 partyId) {
  // Looks through all parties of the state, not just those the search leaves in the list. An
  // unknown id keeps the contact that was active before.
  for (const Party& p : state_.parties()) {
    if (p.id && *p.id == partyId) {
      active_ = p;
      break;
    }
  }
  showActive();
}

// Brings the widgets in line with active_, the contact rows and the state, without changing any of
// them. It therefore has to run after each change to these, and calling it once too often does no
// harm.
void WhatsAppWorkspace::showActive() {
  const bool empty = contacts_->rowCount() == 0;
  contactView_->setVisible(!empty);
  noContacts_->setVisible(empty);
  // Becomes -1 for no contact, for one without an id, and for one that rowOf() does not find in
  // the filtered rows.
  const int row = active_ && active_->id ? contacts_->rowOf(*active_->id) : -1;
  if (row >= 0) {
    contactView_->setCurrentIndex(contacts_->index(row));
  } else {
    contactView_->clearSelection();
  }
  const QString name = active_ ? active_->name : QString();
  // The first letter in capitals: "ravi" gives "R". An empty name falls back to "C", in keeping
  // with the "Customer" shown when no contact is active.
  badge_->setText(name.isEmpty() ? QStringLiteral("C") : name.left(1).toUpper());
  contactName_->setText(active_ ? name : QStringLiteral("Customer"));
  contactLine_->setText(QStringLiteral("+91 ") + (active_ ? active_->phone : QString()) +
                        QStringLiteral(" • Active on WhatsApp"));

  const auto& company = state_.currentBusiness();
  const QString business = company && !company->name.isEmpty() ? company->name : QStringLiteral("My Business");
  const whatsapp_centre::PreviewDocument doc = whatsapp_centre::previewDocumentFor(state_.invoices(), name);
  WhatsAppHistoryModel::Preview preview;
  preview.attachment = QStringLiteral("Invoice_") + doc.number + QStringLiteral(".pdf");
  preview.text = WhatsAppService::formatInvoiceMessage(business, doc.number, active_ ? name : QStringLiteral("Customer"),
                                                       doc.balanceDue, doc.grandTotal, {});
  preview.time = timeNow();
  // Always passes a value, so the canvas has its preview row from the first call on. Later calls
  // replace that row in place, or do nothing if the text, attachment and minute are unchanged.
  canvas_->setPreview(preview);
  // The chat needs both the flag and an active contact. If the last party disappears while the
  // chat is open, the phone goes back to the list.
  if (phonePanes_) phonePanes_->setCurrentIndex(showChatOnPhone_ && active_ ? 1 : 0);
}

// Replaces the message rows but leaves the preview row above them in place.
void WhatsAppWorkspace::setHistory(const std::vector<WhatsAppMessage>& history) { canvas_->setHistory(history); }

void WhatsAppWorkspace::applyQuickTemplate(const QString& kind) {
  // The template text overwrites what was typed. Missing business or contact names are passed as
  // empty strings.
  const auto& company = state_.currentBusiness();
  input_->setText(whatsapp_centre::quickTemplate(kind, company ? company->name : QString(),
                                                 active_ ? active_->name : QString()));
}

void WhatsAppWorkspace::attach() {
  const std::optional<PickedFile> file = FileDownloadService::pickImage();
  if (!file) return;
  // The panel sends text only; saying so beats pretending the file went along.
  showMessageBar(this, QStringLiteral("\"") + file->name + QStringLiteral("\" was not attached: this panel sends text messages only."),
                 MessageKind::Warning);
}

void WhatsAppWorkspace::sendCurrentMessage() {
  const QString text = input_->text().trimmed();
  // Blank text or a missing service ends here without a message. The permission hook comes after
  // this, so it is asked only when there is something to send.
  if (text.isEmpty() || !hooks_.service) return;
  if (hooks_.maySend && !hooks_.maySend()) return;
  // Copied now because the answer arrives later, when another contact may be active; the record
  // and the outcome message must still name the one written to.
  const QString name = active_ ? active_->name : QString();
  const QString phone = active_ ? active_->phone : QString();
  WhatsAppMessage record;
  // The id is the current time in milliseconds. The timestamp below is likewise that of the key
  // press, not of the service's answer.
  record.id = QString::number(QDateTime::currentMSecsSinceEpoch());
  record.partyName = name;
  record.partyPhone = phone;
  record.messageText = text;
  record.timestamp = timeNow();
  // Emptied at once, so a second press does not send the same text again.
  input_->clear();
  // The workspace may be closed before the answer comes. The guarded pointer then turns null,
  // while the callback's own copies of the service and the record still let the message be logged.
  QPointer<WhatsAppWorkspace> self(this);
  const WhatsAppService service = *hooks_.service;
  // The callback is mutable because it sets isSent on its copy of the record.
  service.sendWhatsAppMessage(text, phone, true, [self, service, record, name, phone](bool sent) mutable {
    record.isSent = sent;
    // Logged for success and failure alike, so an unsent message also enters the history. This
    // comes before the reload so that the new entry can be part of it, and before the check of
    // self so that it does not depend on the widget.
    service.logSentMessage(record);
    if (!self) return;
    if (self->hooks_.reloadHistory) self->hooks_.reloadHistory();
    showMessageBar(self, whatsapp_centre::sendOutcomeMessage(sent, name, phone),
                   sent ? MessageKind::Success : MessageKind::Error);
  });
}

}  // namespace zelk

#include "moc_whatsapp_workspace.cpp"
