/*
 * Builds the form for the WhatsApp message settings with a sample message beside it, or below it
 * on a phone, and keeps the form in step with the stored settings. Reading goes one way, through
 * reload(), which fills shown_ and sets the widgets from it. Writing goes the other way, from a
 * toggle or click through write() to the state. Because setting a check box emits the same signal
 * as a click, loading_ is raised during reload() and the toggle handlers then do nothing. A toggle
 * or route choice that could not be written ends in reload(), which puts the stored value back on
 * screen.
 */
#include "screens/whatsapp/whatsapp_message_settings_view.h"

#include "providers/app_provider.h"
#include "services/update_notices.h"
#include "widgets/digit_fields.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {

namespace {

// A card that reacts to a click.
class ClickFrame final : public QFrame {
 public:
  // A plain callback in place of a signal, so the class needs no Q_OBJECT. It may stay empty, in
  // which case a press does nothing of its own.
  std::function<void()> onClick;
  using QFrame::QFrame;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onClick) onClick();
    QFrame::mousePressEvent(event);
  }
};

QLabel* heading(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("font-weight: 700; color: %1; margin-top: 10px;").arg(theme::kText.name()));
  return label;
}

// The area takes ownership of the content. Being resizable, it stretches the content to its own
// width, so that only what does not fit has to scroll.
QScrollArea* scrolling(QWidget* content) {
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(content);
  return area;
}

// Settings are stored as text, so a switch is written as one of these two words.
QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

WhatsAppMessageSettingsView::WhatsAppMessageSettingsView(AppProvider& state, Hooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("whatsapp:settings"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // Read from hooks_, as the parameter has been moved from by now. A phone gets one column with a
  // single scroll area; otherwise the panes scroll separately and share the width at about six to
  // four.
  if (hooks_.phonePlatform) {
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->addWidget(buildSettingsPane());
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    v->addWidget(line);
    v->addWidget(buildPreviewPane());
    outer->addWidget(scrolling(column));
  } else {
    outer->addWidget(scrolling(buildSettingsPane()), 6);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
    outer->addWidget(line);
    outer->addWidget(scrolling(buildPreviewPane()), 4);
  }
  // Comes last because it writes to widgets of both panes, and because its findChild() for the
  // signature label only works once the panes are children of this view.
  reload();
}

// The box starts without a parent and gets one when its layout is placed on the pane. It is not
// connected here either: the handlers are attached in buildSettingsPane.
QCheckBox* WhatsAppMessageSettingsView::addCheck(const QString& label, const QString& objectName) {
  auto* box = new QCheckBox(label);
  box->setObjectName(objectName);
  return box;
}

QWidget* WhatsAppMessageSettingsView::buildSettingsPane() {
  auto* pane = new QWidget;
  pane->setObjectName(QStringLiteral("whatsapp:settingsPane"));
  auto* v = new QVBoxLayout(pane);
  v->setContentsMargins(24, 16, 24, 24);
  v->setSpacing(8);

  v->addWidget(heading(QStringLiteral("Select WhatsApp Network / Route:")));
  auto* routes = new QHBoxLayout;
  // The label for the chosen mark is handed back through the last parameter, since paintRoutes
  // swaps its picture later. The object name made from the route also matters there, as the style
  // sheet selector is built from it.
  auto makeCard = [this](const QString& route, Symbol symbol, const QString& title, const QString& line,
                         QLabel** mark) {
    auto* card = new ClickFrame;
    card->setObjectName(QStringLiteral("whatsapp:route:") + route);
    card->setCursor(Qt::PointingHandCursor);
    card->setMinimumWidth(260);
    auto* h = new QHBoxLayout(card);
    auto* icon = new QLabel;
    icon->setPixmap(symbolPixmap(symbol, route == QLatin1String("ZelkBooks") ? theme::kInfo : theme::kSuccess, 26,
                                 devicePixelRatioF()));
    h->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* t = new QLabel(title);
    t->setStyleSheet(QStringLiteral("font-weight: 700;"));
    auto* l = new QLabel(line);
    theme::setRole(l, "muted");
    l->setWordWrap(true);
    texts->addWidget(t);
    texts->addWidget(l);
    h->addLayout(texts, 1);
    *mark = new QLabel;
    h->addWidget(*mark);
    // The route is captured by value because the callback outlives this method.
    card->onClick = [this, route] { chooseRoute(route); };
    return card;
  };
  cloudCard_ = makeCard(QStringLiteral("ZelkBooks"), Symbol::cloudDone, QStringLiteral("WP Notification by ZelkBooks Network"),
                        QStringLiteral("Auto-send invoices via ZelkBooks Cloud API number"), &cloudMark_);
  personalCard_ = makeCard(QStringLiteral("DizaDivaruz"), Symbol::phone, QStringLiteral("WP Notification by Your Network"),
                           QStringLiteral("Send from your personal/business WhatsApp number"), &personalMark_);
  // Neither card is marked as chosen yet; that happens in paintRoutes, once reload() has read the
  // stored route.
  routes->addWidget(cloudCard_);
  routes->addWidget(personalCard_);
  v->addLayout(routes);

  v->addWidget(heading(QStringLiteral("Message Recipient Settings:")));
  auto* recipients = new QHBoxLayout;
  sendToParty_ = addCheck(QStringLiteral("Send Message to Party"), QStringLiteral("whatsapp:sendToParty"));
  recipients->addWidget(sendToParty_);
  sendUpdate_ = addCheck(QStringLiteral("Send Transaction Update Message"), QStringLiteral("whatsapp:sendUpdate"));
  sendUpdate_->setToolTip(QString::fromLatin1(kSendUpdateMessageInfo));
  recipients->addWidget(sendUpdate_);
  recipients->addStretch();
  v->addLayout(recipients);
  copyToSelf_ = addCheck(QStringLiteral("Send Message Copy to Self"), QStringLiteral("whatsapp:copyToSelf"));
  v->addWidget(copyToSelf_);

  v->addWidget(new QLabel(QStringLiteral("Enter the number to receive messages (Self Copy):")));
  auto* phoneRow = new QHBoxLayout;
  selfPhone_ = new QLineEdit;
  selfPhone_->setObjectName(QStringLiteral("whatsapp:selfPhone"));
  selfPhone_->setPlaceholderText(QStringLiteral("Enter Mobile Number"));
  selfPhone_->setFixedWidth(260);
  acceptPhoneNumber(selfPhone_);
  selfPhone_->addAction(symbolIcon(Symbol::phone, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  QFont bold = selfPhone_->font();
  bold.setBold(true);
  selfPhone_->setFont(bold);
  auto* save = new QPushButton(QStringLiteral("Save"));
  save->setObjectName(QStringLiteral("whatsapp:saveSelfPhone"));
  theme::setRole(save, "danger");
  phoneRow->addWidget(selfPhone_);
  phoneRow->addWidget(save);
  phoneRow->addStretch();
  v->addLayout(phoneRow);
  connect(save, &QPushButton::clicked, this, [this] {
    const QString number = selfPhone_->text().trimmed();
    // The number goes under both keys in one call. After a failure the field is left as typed,
    // unlike the check boxes, so the user can press Save again without entering it anew.
    if (!write({{QStringLiteral("msg_self_phone"), number}, {QStringLiteral("wa_self_phone"), number}})) return;
    showMessageBar(this, QStringLiteral("Self copy number set to ") + number, MessageKind::Success);
  });

  v->addWidget(heading(QStringLiteral("Message Content:")));
  auto* content = new QHBoxLayout;
  showBalance_ = addCheck(QStringLiteral("Party Current Balance in Message"), QStringLiteral("whatsapp:showBalance"));
  showWebLink_ = addCheck(QStringLiteral("Web invoice link in Message"), QStringLiteral("whatsapp:showWebLink"));
  showPaymentLink_ = addCheck(QStringLiteral("Send payment link in Message"), QStringLiteral("whatsapp:showPaymentLink"));
  content->addWidget(showBalance_);
  content->addWidget(showWebLink_);
  content->addWidget(showPaymentLink_);
  content->addStretch();
  v->addLayout(content);

  v->addWidget(heading(QStringLiteral("Send Automatic Message for:")));
  auto* grid = new QGridLayout;
  // Four boxes to a row: the kind at index 5 lands in row 1, column 1. The boxes enter autoSend_
  // in the order of kAutoSendKinds, and reload() relies on that when it pairs box i with
  // shown_.autoSend[i].
  for (size_t i = 0; i < whatsapp_centre::kAutoSendKinds.size(); ++i) {
    const auto& kind = whatsapp_centre::kAutoSendKinds[i];
    auto* box = addCheck(QString::fromLatin1(kind.label), QStringLiteral("whatsapp:auto:") + QString::fromLatin1(kind.label));
    box->setFixedWidth(150);
    grid->addWidget(box, int(i) / 4, int(i) % 4);
    autoSend_.push_back(box);
    connect(box, &QCheckBox::toggled, this, [this, key = QString::fromLatin1(kind.key)](bool on) {
      // During a reload the first test stops the chain, so nothing is written and reload() is not
      // entered a second time.
      if (!loading_ && !write({{key, flag(on)}})) reload();
    });
  }
  // Column 4 holds no box; it takes up the spare width, so the boxes stay together at the left.
  grid->setColumnStretch(4, 1);
  v->addLayout(grid);
  v->addStretch();

  // Ties a box to one or more keys that always get the same value. Ticking the copy-to-self box,
  // for example, writes "true" under two keys in a single call. The keys are copied into the
  // handler, as both bind and its argument are gone when the signal arrives.
  auto bind = [this](QCheckBox* box, std::vector<QString> keys) {
    connect(box, &QCheckBox::toggled, this, [this, keys](bool on) {
      if (loading_) return;
      std::vector<std::pair<QString, QString>> values;
      for (const QString& k : keys) values.emplace_back(k, flag(on));
      if (!write(values)) reload();
    });
  };
  // The boxes have to exist by now, since bind connects to the object the pointer holds at the
  // time of the call.
  bind(sendToParty_, {QStringLiteral("msg_send_to_party")});
  bind(sendUpdate_, {QString::fromLatin1(kSendUpdateMessageKey)});
  bind(copyToSelf_, {QStringLiteral("msg_send_copy_to_self"), QStringLiteral("wa_copy_to_self")});
  bind(showBalance_, {QStringLiteral("msg_party_balance")});
  bind(showWebLink_, {QStringLiteral("msg_web_invoice_link")});
  bind(showPaymentLink_, {QStringLiteral("msg_payment_link")});
  return pane;
}

// The sample's amounts and invoice number are fixed text. Two labels are left empty here and
// filled by reload(): the line naming the business, kept as a member, and the signature, which is
// found again by its object name.
QWidget* WhatsAppMessageSettingsView::buildPreviewPane() {
  auto* pane = new QWidget;
  pane->setObjectName(QStringLiteral("whatsapp:previewPane"));
  auto* v = new QVBoxLayout(pane);
  v->setContentsMargins(24, 16, 24, 24);
  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(new QLabel(QStringLiteral("Transaction Type:")));
  typeRow->addStretch();
  auto* chip = new QLabel(QStringLiteral("Sales Transaction  ▾"));
  chip->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 12px; padding: 4px 10px;").arg(theme::kBorder.name()));
  typeRow->addWidget(chip);
  v->addLayout(typeRow);
  v->addWidget(heading(QStringLiteral("Message Preview")));

  auto* bubble = new QFrame;
  bubble->setObjectName(QStringLiteral("whatsapp:previewBubble"));
  // The colon in the name is escaped because a bare one would start a pseudo-state in a style
  // sheet. The name is needed at all because QLabel is a QFrame too: a rule for QFrame alone would
  // also colour the labels inside the bubble.
  bubble->setStyleSheet(QStringLiteral("QFrame#whatsapp\\:previewBubble { background: #DCF8C6; border-radius: 10px; }"));
  auto* b = new QVBoxLayout(bubble);
  auto* attached = new QLabel(QStringLiteral("📎 Transaction Image / PDF Attached"));
  attached->setStyleSheet(QStringLiteral("background: white; border-radius: 8px; padding: 3px 8px;"));
  b->addWidget(attached, 0, Qt::AlignLeft);
  b->addWidget(new QLabel(QStringLiteral("Hi Valued Customer,")));
  previewRouteLine_ = new QLabel;
  previewRouteLine_->setObjectName(QStringLiteral("whatsapp:previewFrom"));
  previewRouteLine_->setWordWrap(true);
  b->addWidget(previewRouteLine_);
  auto* box = new QFrame;
  // Without a selector the rule reaches the children as well, so the labels in the box are white
  // like the box.
  box->setStyleSheet(QStringLiteral("background: white; border-radius: 6px;"));
  auto* bx = new QVBoxLayout(box);
  bx->addWidget(new QLabel(QStringLiteral("Sale Invoice: INV-2026-001")));
  bx->addWidget(new QLabel(QStringLiteral("Invoice Amount: ₹ 990.00")));
  auto* balance = new QLabel(QStringLiteral("Updated Balance: ₹ 14,425.00"));
  balance->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kDanger.name()));
  bx->addWidget(balance);
  b->addWidget(box);
  b->addWidget(new QLabel(QStringLiteral("-")));
  auto* thanks = new QLabel;
  thanks->setObjectName(QStringLiteral("whatsapp:previewSignature"));
  b->addWidget(thanks);
  auto* open = new QLabel(QStringLiteral("↗ Open Full Invoice"));
  open->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 10px; padding: 4px 10px;")
                          .arg(theme::kSuccess.name()));
  b->addWidget(open, 0, Qt::AlignLeft);
  v->addWidget(bubble);
  v->addStretch();
  return pane;
}

void WhatsAppMessageSettingsView::reload() {
  // From here to the end of the method the toggle handlers are silent. A return added in between
  // would leave the flag up, and later clicks would no longer be stored.
  loading_ = true;
  // A missing key is passed on as nullopt and not as an empty string, so the reader can tell
  // "never set" from "set to nothing".
  shown_ = whatsapp_centre::readMessageSettings([this](const QString& key) -> std::optional<QString> {
    const auto it = state_.settings().constFind(key);
    if (it == state_.settings().cend()) return std::nullopt;
    return *it;
  });
  sendToParty_->setChecked(shown_.sendToParty);
  sendUpdate_->setChecked(shown_.sendUpdate);
  copyToSelf_->setChecked(shown_.copyToSelf);
  // A number being typed is not overwritten when a reload comes in meanwhile.
  if (!selfPhone_->hasFocus()) selfPhone_->setText(shown_.selfPhone);
  showBalance_->setChecked(shown_.showBalance);
  showWebLink_->setChecked(shown_.showWebLink);
  showPaymentLink_->setChecked(shown_.showPaymentLink);
  // Expects shown_.autoSend to have at least as many entries as there are boxes.
  for (size_t i = 0; i < autoSend_.size(); ++i) autoSend_[i]->setChecked(shown_.autoSend[i]);
  paintRoutes();
  const auto& company = state_.currentBusiness();
  const QString name = company && !company->name.isEmpty() ? company->name : QStringLiteral("My Business");
  previewRouteLine_->setText(QStringLiteral("Your Sale Invoice from ") + name + QStringLiteral(" has been updated"));
  if (auto* thanks = findChild<QLabel*>(QStringLiteral("whatsapp:previewSignature"))) {
    thanks->setText(QStringLiteral("Thank you for doing business with us,\n") + name + "\n" +
                    (company ? company->phone : QString()));
  }
  loading_ = false;
}

// Draws both cards from shown_.route alone, so it can be called again at any time. A route equal
// to neither name leaves both cards unmarked.
void WhatsAppMessageSettingsView::paintRoutes() {
  auto paint = [this](QFrame* card, QLabel* mark, bool chosen, const QColor& colour) {
    // The selector is limited to this card by its name, with the colons escaped, so that the
    // border does not appear around the labels inside it.
    card->setStyleSheet(chosen ? QStringLiteral("QFrame#%1 { border: 2px solid %2; border-radius: 10px; background: %3; }")
                                     .arg(card->objectName().replace(':', QStringLiteral("\\:")), colour.name(),
                                          theme::tint(colour, 0.08).name())
                               : QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; background: white; }")
                                     .arg(card->objectName().replace(':', QStringLiteral("\\:")), theme::kBorder.name()));
    mark->setPixmap(chosen ? symbolPixmap(Symbol::check, colour, 22, devicePixelRatioF())
                           : symbolPixmap(Symbol::addCircle, theme::kBorder, 22, devicePixelRatioF()));
    card->setProperty("chosen", chosen);
  };
  paint(cloudCard_, cloudMark_, shown_.route == QLatin1String("ZelkBooks"), theme::kInfo);
  paint(personalCard_, personalMark_, shown_.route == QLatin1String("DizaDivaruz"), theme::kSuccess);
}

void WhatsAppMessageSettingsView::chooseRoute(const QString& route) {
  const QString type = route == QLatin1String("DizaDivaruz") ? QStringLiteral("WhatsApp") : QStringLiteral("ZelkBooks");
  // The two keys describe one choice in different words, so they are written together. shown_ is
  // changed only after the write succeeded; until then the cards keep showing the previous route.
  if (!write({{QStringLiteral("message_type"), type}, {QStringLiteral("wa_send_via_mode"), route}})) {
    reload();
    return;
  }
  shown_.route = route;
  paintRoutes();
}

bool WhatsAppMessageSettingsView::write(const std::vector<std::pair<QString, QString>>& values) {
  // Without a hook everyone may edit. A refusal shows no message here, as the hook does that
  // itself, while a failed save is reported below. Either way the caller gets false and has to
  // bring its widgets back in line.
  if (hooks_.mayEdit && !hooks_.mayEdit()) return false;
  if (!state_.updateSettings(values)) {
    showMessageBar(this, QStringLiteral("The WhatsApp setting could not be saved. Please try again."), MessageKind::Error);
    return false;
  }
  return true;
}

}  // namespace zelk

#include "moc_whatsapp_message_settings_view.cpp"
