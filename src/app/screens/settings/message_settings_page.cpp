/*
 * Builds a page of two panes, one that edits stored settings and one that shows what a message of
 * the chosen kind looks like. Choices are written through the session, and valueShown paints a
 * key's value into the cards, chips, phone field or preview, so the handlers that save do not
 * repaint by themselves. The kind picked for the preview is held in the page alone and goes
 * straight to showPreview. Both panes must be built before the first painting, which looks up the
 * widgets that building has registered.
 */
#include "screens/settings/message_settings_page.h"

#include "providers/app_provider.h"
#include "screens/settings/message_preview.h"
#include "screens/settings/settings_page_parts.h"
#include "screens/settings/settings_session.h"
#include "services/update_notices.h"
#include "services/whatsapp_cloud_api.h"
#include "widgets/checkbox_row.h"
#include "widgets/digit_fields.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"
#include "widgets/tx_section_title.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace zelk {
namespace {

const QString kMessageType = QStringLiteral("message_type");
const QString kCopyToSelf = QStringLiteral("msg_send_copy_to_self");
const QString kSelfPhone = QStringLiteral("msg_self_phone");
const QString kPartyBalance = QStringLiteral("msg_party_balance");

struct Trigger {
  const char* label;
  const char* key;
};
// The sender's partners (wa_auto_…) follow through the state's alias pairs.
constexpr Trigger kTriggers[] = {
    {"Sales", "msg_trigger_sales"},
    {"Purchase", "msg_trigger_purchase"},
    {"Sales Return", "msg_trigger_sales_return"},
    {"Purchase Return", "msg_trigger_purchase_return"},
    {"Payment In", "msg_trigger_payment_in"},
    {"Payment Out", "msg_trigger_payment_out"},
    {"Sale Order", "msg_trigger_sale_order"},
    {"Purchase Order", "msg_trigger_purchase_order"},
    {"Estimate", "msg_trigger_estimate"},
    {"Proforma Invoice", "msg_trigger_proforma"},
    {"Delivery Challan", "msg_trigger_delivery_challan"},
    {"Cancelled Invoice", "msg_trigger_cancelled_invoice"},
};

QLabel* heading(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("font-weight: 700; color: %1; padding-top: 4px;").arg(theme::kText.name()));
  return label;
}

QLabel* line(const QString& name, bool bold = false) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setWordWrap(true);
  if (bold) label->setStyleSheet(QStringLiteral("font-weight: 700;"));
  return label;
}

// Keeps a missing key apart from a stored empty text: the first gives nullopt, the second an empty
// QString, and the caller decides whether that matters.
std::optional<QString> cachedSetting(const AppProvider& state, const QString& key) {
  const auto it = state.settings().constFind(key);
  if (it == state.settings().cend()) return std::nullopt;
  return it.value();
}

}  // namespace

// Builds the same two panes for either layout and then places them. The form is fixed here by
// `desktop` and has no setter, so changing it takes a new page. The preview starts at the first
// kind, "Sales".
MessageSettingsPage::MessageSettingsPage(SettingsSession& session, bool desktop, QWidget* parent)
    : SettingsPage(session, parent), desktop_(desktop), previewKind_(messageKinds().front()) {
  setObjectName(QStringLiteral("settingsPage:TRANSACTION MESSAGE"));
  QWidget* settings = buildSettings();
  QWidget* preview = buildPreview();
  if (desktop_) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 16);
    row->setSpacing(16);
    row->addWidget(settings, 6, Qt::AlignTop);
    row->addWidget(settingsRule(true));
    row->addWidget(preview, 5, Qt::AlignTop);
    // Ignored takes the panes' own width wishes out of the sum, so the 6 to 5 stretch divides the
    // room: of 1100 pixels left for the two, settings get 600 and the preview 500. It also lets
    // the settings pane become narrower than two route cards, the case resizeEvent handles.
    settings->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  } else {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 16);
    column->addWidget(settings);
    column->addWidget(settingsRule());
    column->addWidget(preview);
    column->addStretch(1);
  }
  // From here on valueShown does its work. While built_ is false it returns at once, since a call
  // during building would meet null pointers such as selfPhone_ and kindBox_. The empty key in the
  // next call stands for all keys and fills every part once.
  built_ = true;
  valueShown(QString());
}

QWidget* MessageSettingsPage::buildSettings() {
  auto* pane = new QWidget;
  pane->setObjectName(QStringLiteral("message:settings"));
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(new TxSectionTitle(QStringLiteral("Transaction Message")));
  column->addWidget(heading(QStringLiteral("Select WhatsApp Network / Route:")));
  QWidget* cloud = routeCard(QStringLiteral("ZelkBooks"), QStringLiteral("WP Notification by ZelkBooks Network"),
                             QStringLiteral("Cloud API number for transaction notifications"));
  QWidget* own = routeCard(QStringLiteral("WhatsApp"), QStringLiteral("WP Notification by Your Network"),
                           QStringLiteral("Send directly via your personal/business WhatsApp"));
  if (desktop_) {
    // Side by side while the pane holds both, else the second below the first.
    routeCards_ = new QWidget;
    routeCards_->setObjectName(QStringLiteral("routeCards"));
    routeGrid_ = new QGridLayout(routeCards_);
    routeGrid_->setContentsMargins(0, 0, 0, 0);
    // Both cards start in one row, which matches routesSideBySide_ starting as true. resizeEvent
    // moves the second card just when that flag changes, so the two must begin in step.
    routeGrid_->addWidget(cloud, 0, 0);
    routeGrid_->addWidget(own, 0, 1);
    routeGrid_->setColumnStretch(2, 1);
    column->addWidget(routeCards_);
  } else {
    column->addWidget(cloud);
    column->addWidget(own);
  }

  column->addWidget(settingsRule());
  column->addWidget(heading(QStringLiteral("Message Recipient Settings:")));
  // Built by hand instead of with switchRow because one toggle has to write two keys, the page's
  // own and wa_copy_to_self. Both go into one saveTogether call with the same value.
  auto* copyRow = new CheckboxRow(QStringLiteral("Send Message Copy to Self"));
  copyRow->setObjectName(QStringLiteral("setting:") + kCopyToSelf);
  connect(copyRow, &CheckboxRow::toggled, this, [this](bool on) {
    session_.saveTogether({{kCopyToSelf, on}, {QStringLiteral("wa_copy_to_self"), on}});
  });
  track(kCopyToSelf, copyRow);
  CheckboxRow* updates = switchRow(QStringLiteral("Send Transaction Update Message"), QString::fromLatin1(kSendUpdateMessageKey));
  updates->setInfo(QString::fromLatin1(kSendUpdateMessageInfo));
  QWidget* recipients[] = {
      switchRow(QStringLiteral("Send Message to Party"), QStringLiteral("msg_send_to_party")), updates, copyRow,
      switchRow(QStringLiteral("Auto Share Invoices on ZelkBooks Network"), QStringLiteral("msg_auto_share_network"))};
  auto* recipientGrid = new QGridLayout;
  for (int i = 0; i < int(std::size(recipients)); ++i) {
    if (desktop_)
      recipientGrid->addWidget(recipients[i], i / 2, i % 2);
    else
      recipientGrid->addWidget(recipients[i], i, 0);
  }
  // The rows have had no parent so far; adding the grid to the pane's layout makes the pane their
  // parent and owner.
  column->addLayout(recipientGrid);
  column->addWidget(gatewayNotice());

  column->addWidget(new QLabel(QStringLiteral("Enter the number to receive messages (Self Copy):")));
  auto* phoneRow = new QHBoxLayout;
  selfPhone_ = new QLineEdit;
  selfPhone_->setObjectName(QStringLiteral("selfPhone"));
  selfPhone_->setPlaceholderText(QStringLiteral("Enter Phone Number"));
  acceptPhoneNumber(selfPhone_);
  phoneRow->addWidget(selfPhone_, 1);
  auto* save = new QPushButton(QStringLiteral("Save"));
  save->setObjectName(QStringLiteral("selfPhoneSave"));
  theme::setRole(save, "outline");
  connect(save, &QPushButton::clicked, this, &MessageSettingsPage::saveSelfPhone);
  phoneRow->addWidget(save);
  column->addLayout(phoneRow);

  column->addWidget(settingsRule());
  column->addWidget(heading(QStringLiteral("Message Content:")));
  auto* content = new QGridLayout;
  QWidget* contentRows[] = {
      switchRow(QStringLiteral("Party Current Balance in Message"), kPartyBalance),
      switchRow(QStringLiteral("Web invoice link in Message"), QStringLiteral("msg_web_invoice_link")),
      switchRow(QStringLiteral("Send payment link in Message"), QStringLiteral("msg_payment_link"))};
  for (int i = 0; i < 3; ++i) {
    if (desktop_)
      content->addWidget(contentRows[i], i / 2, i % 2);
    else
      content->addWidget(contentRows[i], i, 0);
  }
  column->addLayout(content);

  column->addWidget(settingsRule());
  column->addWidget(heading(QStringLiteral("Send Automatic Message for:")));
  if (desktop_) {
    auto* triggers = new QGridLayout;
    // Three to a row: "Payment In", index 4, gets row 1, column 1, and the last trigger, index 11,
    // gets row 3, column 2.
    int index = 0;
    for (const Trigger& t : kTriggers) {
      triggers->addWidget(switchRow(QString::fromLatin1(t.label), QString::fromLatin1(t.key)), index / 3, index % 3);
      ++index;
    }
    column->addLayout(triggers);
  } else {
    // Rows of three chips: a short, fixed set, so plain rows stand in for a wrapping flow.
    auto* chips = new QGridLayout;
    chips->setSpacing(6);
    int index = 0;
    for (const Trigger& t : kTriggers) {
      const QString key = QString::fromLatin1(t.key);
      auto* chip = new QPushButton(QString::fromLatin1(t.label));
      chip->setObjectName(QStringLiteral("trigger:") + key);
      chip->setCursor(Qt::PointingHandCursor);
      // A click saves the opposite of what the session holds, not of what the chip looks like, and
      // leaves the repainting to valueShown. The key is captured by value because the loop's
      // variable is gone by then.
      connect(chip, &QPushButton::clicked, this, [this, key] { session_.save(key, !session_.flag(key)); });
      chips_.insert(key, chip);
      chips->addWidget(chip, index / 3, index % 3);
      ++index;
    }
    column->addLayout(chips);
  }
  return pane;
}

// Makes one card as a button with labels laid out inside it and registers it in routes_ under its
// message type. The parts that depend on the choice, border and mark, are left to showRoutes.
// "ZelkBooks" picks the cloud symbol and its colour, any other type the phone ones.
QWidget* MessageSettingsPage::routeCard(const QString& messageType, const QString& title, const QString& subtitle) {
  auto* card = new QPushButton;
  card->setObjectName(QStringLiteral("route:") + messageType);
  card->setCursor(Qt::PointingHandCursor);
  // A button's own size ignores its inner layout: the card sets it.
  card->setMinimumHeight(76);
  if (desktop_) card->setFixedWidth(340);
  card->setSizePolicy(desktop_ ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 8, 12, 8);
  const bool cloud = messageType == QLatin1String("ZelkBooks");
  const QColor color = cloud ? theme::kInfo : theme::kSuccess;
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(cloud ? Symbol::cloudDone : Symbol::phone, color, 24, devicePixelRatioF()));
  row->addWidget(mark);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* name = new QLabel(title);
  name->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent;"));
  name->setWordWrap(true);
  auto* sub = new QLabel(subtitle);
  sub->setWordWrap(true);
  sub->setMaximumHeight(sub->fontMetrics().lineSpacing() * 2 + 2);
  sub->setStyleSheet(
      QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(theme::kMutedText.name()));
  texts->addWidget(name);
  texts->addWidget(sub);
  row->addLayout(texts, 1);
  auto* check = new QLabel;
  check->setObjectName(QStringLiteral("routeMark"));
  row->addWidget(check);
  // Lets clicks on the labels pass through to the button beneath, so the whole card reacts as one,
  // text and mark included.
  for (QWidget* w : {static_cast<QWidget*>(mark), static_cast<QWidget*>(name), static_cast<QWidget*>(sub),
                     static_cast<QWidget*>(check)})
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(card, &QPushButton::clicked, this, [this, messageType] { chooseRoute(messageType); });
  routes_.insert(messageType, card);
  return card;
}

// Works out one yes or no, `configured`, and derives colour, background and sentence from it, so
// the three cannot disagree. The settings are read once, while the pane is built.
QWidget* MessageSettingsPage::gatewayNotice() {
  // Says only what this installation has: automatic sending needs the Cloud API's number id
  // and token (and its address); without them nothing goes out on its own.
  const AppProvider& state = session_.state();
  WhatsAppCloudApi::Sources sources;
  sources.setting = [&state](const QString& key) { return cachedSetting(state, key); };
  const bool configured = WhatsAppCloudApi(sources).configured();
  // A missing key, an empty text and one made of blanks all count as not set. The label below
  // shows just this answer, so the token itself does not appear on the page.
  const auto isSet = [&state](const char* key) {
    return !cachedSetting(state, QString::fromLatin1(key)).value_or(QString()).trimmed().isEmpty();
  };
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("gatewayNotice"));
  const QColor color = configured ? theme::kSuccess : theme::kWarning;
  // A QLabel is itself a QFrame, so a plain QFrame rule would also give the labels inside this
  // background and its rounded corners. The object name limits the rule to the box.
  box->setStyleSheet(QStringLiteral("QFrame#gatewayNotice { background: %1; border-radius: 8px; }")
                         .arg(theme::tint(color, 0.10).name()));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(10, 8, 10, 8);
  auto* top = new QHBoxLayout;
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::mail, color, 18, devicePixelRatioF()));
  top->addWidget(mark, 0, Qt::AlignTop);
  auto* text =
      new QLabel(configured ? QStringLiteral("WhatsApp Cloud API set up: automatic messages go out through it.")
                            : QStringLiteral("WhatsApp Cloud API not set up: no message goes out automatically."));
  text->setObjectName(QStringLiteral("gatewayStatus"));
  text->setWordWrap(true);
  text->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(color.darker(140).name()));
  top->addWidget(text, 1);
  column->addLayout(top);
  auto* detail =
      new QLabel(QStringLiteral("Phone number ID: %1 · Access token: %2")
                     .arg(isSet("whatsapp_phone_id") ? QStringLiteral("set") : QStringLiteral("not set"),
                          isSet("whatsapp_access_token") ? QStringLiteral("set") : QStringLiteral("not set")));
  detail->setObjectName(QStringLiteral("gatewayDetail"));
  detail->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name()));
  column->addWidget(detail);
  return box;
}

// Creates the preview's lines empty and files each in lines_ under its object name, by which
// showPreview later sets the texts. A name that differs between the two would give a null pointer
// there, as QHash::value returns a default for a missing key.
QWidget* MessageSettingsPage::buildPreview() {
  auto* pane = new QWidget;
  pane->setObjectName(QStringLiteral("message:preview"));
  auto* outer = new QVBoxLayout(pane);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* holder = new QWidget;
  if (desktop_)
    holder->setFixedWidth(320);
  else
    holder->setMaximumWidth(360);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  if (desktop_)
    outer->addWidget(holder, 0, Qt::AlignHCenter);
  else
    outer->addWidget(holder);

  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(new QLabel(QStringLiteral("Transaction Type : ")));
  kindBox_ = new QComboBox;
  kindBox_->setObjectName(QStringLiteral("previewKind"));
  kindBox_->addItems(messageKinds());
  // Uses activated, which the box emits when the user picks an entry and not when code sets the
  // index. So setCurrentIndex in showPreview does not lead back here.
  connect(kindBox_, &QComboBox::activated, this, [this](int index) { setPreviewKind(kindBox_->itemText(index)); });
  kindRow->addWidget(kindBox_, 1);
  column->addLayout(kindRow);

  column->addWidget(heading(QStringLiteral("Edit Message")));
  auto* outline = new QFrame;
  outline->setObjectName(QStringLiteral("previewOutline"));
  outline->setStyleSheet(
      QStringLiteral("QFrame#previewOutline { border: 1px solid %1; border-radius: 8px; background: %2; }")
          .arg(theme::kBorder.name(), theme::kSurface.name()));
  auto* outlineColumn = new QVBoxLayout(outline);
  outlineColumn->addWidget(
      lines_.insert(QStringLiteral("outline:heading"), line(QStringLiteral("outline:heading"), true)).value());
  auto* grey = new QFrame;
  grey->setObjectName(QStringLiteral("previewFields"));
  grey->setStyleSheet(
      QStringLiteral("QFrame#previewFields { background: %1; border-radius: 6px; }").arg(theme::kBackground.name()));
  auto* greyColumn = new QVBoxLayout(grey);
  for (const char* name : {"outline:document", "outline:amount", "outline:balance"})
    greyColumn->addWidget(lines_.insert(QString::fromLatin1(name), line(QString::fromLatin1(name))).value());
  outlineColumn->addWidget(grey);
  auto* footer = new QLabel(QStringLiteral("Footer   ✎"));
  footer->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 6px; padding: 4px 8px; color: %2;")
                            .arg(theme::kBorder.name(), theme::kMutedText.name()));
  outlineColumn->addWidget(footer);
  column->addWidget(outline);

  column->addWidget(heading(QStringLiteral("Message Preview")));
  auto* bubble = new QFrame;
  bubble->setObjectName(QStringLiteral("previewBubble"));
  bubble->setStyleSheet(QStringLiteral("QFrame#previewBubble { background: %1; border-radius: 10px; }")
                            .arg(theme::tint(theme::kSuccess, 0.14).name()));
  auto* bubbleColumn = new QVBoxLayout(bubble);
  auto* tag = new QFrame;
  tag->setObjectName(QStringLiteral("attachmentTag"));
  tag->setStyleSheet(
      QStringLiteral("QFrame#attachmentTag { background: %1; border-radius: 4px; }").arg(theme::kSurface.name()));
  auto* tagRow = new QHBoxLayout(tag);
  tagRow->setContentsMargins(6, 2, 6, 2);
  auto* clip = new QLabel;
  clip->setPixmap(symbolPixmap(Symbol::document, theme::kMutedText, 12, devicePixelRatioF()));
  tagRow->addWidget(clip);
  auto* tagText = new QLabel(QStringLiteral("Transaction Image Attached"));
  tagText->setStyleSheet(QStringLiteral("font-size: 11px;"));
  tagRow->addWidget(tagText);
  bubbleColumn->addWidget(tag, 0, Qt::AlignLeft);
  for (const auto& [name, bold] : {std::pair{"sample:heading", false}, std::pair{"sample:document", false},
                                   std::pair{"sample:amount", true}, std::pair{"sample:balance", true}})
    bubbleColumn->addWidget(lines_.insert(QString::fromLatin1(name), line(QString::fromLatin1(name), bold)).value());
  column->addWidget(bubble);
  return pane;
}

// Moves the second route card below the first when the pane gets too narrow, and back up when it
// widens. routeGrid_ is null in the narrow layout, where the cards already stand in a column.
void MessageSettingsPage::resizeEvent(QResizeEvent* event) {
  SettingsPage::resizeEvent(event);
  if (!routeGrid_) return;
  // Two cards of 340, the width routeCard sets, and the gap between them must fit. With a spacing
  // of 6 that is 686 pixels: 686 gives one row, 685 two. A changed card width has to be changed
  // here too.
  const bool sideBySide = routeCards_->width() >= 2 * 340 + routeGrid_->horizontalSpacing();
  if (sideBySide == routesSideBySide_) return;
  routesSideBySide_ = sideBySide;
  QWidget* own = routes_.value(QStringLiteral("WhatsApp"));
  routeGrid_->removeWidget(own);
  if (sideBySide)
    routeGrid_->addWidget(own, 0, 1);
  else
    routeGrid_->addWidget(own, 1, 0);
}

// Changes the page's own state and redraws; nothing is saved. An empty name is ignored and keeps
// the last kind, while an unknown one is taken and shown with the "Sales" lines.
void MessageSettingsPage::setPreviewKind(const QString& kind) {
  if (kind.isEmpty()) return;
  previewKind_ = kind;
  showPreview();
}

// Fills outline and sample from one MessagePreview: they share heading and document line and
// differ in amount and balance. The balance switch is read from the session on each call, so this
// has to run again after that setting changes, which valueShown sees to.
void MessageSettingsPage::showPreview() {
  const MessagePreview preview = messagePreview(previewKind_, session_.flag(kPartyBalance));
  // Brings the box in line when the kind came through setPreviewKind and not from the box. An
  // unlisted kind gives -1 and is skipped, since setting that index would clear the selection.
  const int index = kindBox_->findText(previewKind_);
  if (index >= 0) kindBox_->setCurrentIndex(index);
  const QString heading = preview.heading.join(QLatin1Char('\n'));
  lines_.value(QStringLiteral("outline:heading"))->setText(heading);
  lines_.value(QStringLiteral("outline:document"))->setText(preview.documentLine);
  lines_.value(QStringLiteral("outline:amount"))->setText(preview.amountLine);
  lines_.value(QStringLiteral("outline:balance"))->setText(preview.balanceLine.value_or(QString()));
  lines_.value(QStringLiteral("outline:balance"))->setVisible(preview.balanceLine.has_value());
  lines_.value(QStringLiteral("sample:heading"))->setText(heading);
  lines_.value(QStringLiteral("sample:document"))->setText(preview.documentLine);
  lines_.value(QStringLiteral("sample:amount"))->setText(preview.sampleAmount);
  lines_.value(QStringLiteral("sample:balance"))->setText(preview.sampleBalance.value_or(QString()));
  lines_.value(QStringLiteral("sample:balance"))->setVisible(preview.sampleBalance.has_value());
}

// Repaints all the route cards from the stored message type, so the old choice loses its mark in
// the same pass that gives the new one its own. If the stored value matches no card, each is drawn
// as not chosen.
void MessageSettingsPage::showRoutes() {
  const QString chosen = session_.text(kMessageType);
  for (auto it = routes_.cbegin(); it != routes_.cend(); ++it) {
    const bool on = it.key() == chosen;
    const QColor color = it.key() == QLatin1String("ZelkBooks") ? theme::kInfo : theme::kSuccess;
    it.value()->setProperty("chosen", on);
    it.value()->setStyleSheet(
        on ? QStringLiteral(
                 "QPushButton { border: 2px solid %1; border-radius: 10px; background: %2; text-align: left; }")
                 .arg(color.name(), theme::tint(color, 0.08).name())
           : QStringLiteral(
                 "QPushButton { border: 1px solid %1; border-radius: 10px; background: %2; text-align: left; }")
                 .arg(theme::kBorder.name(), theme::kSurface.name()));
    auto* mark = it.value()->findChild<QLabel*>(QStringLiteral("routeMark"));
    mark->setText(on ? QStringLiteral("✔") : QStringLiteral("○"));
    mark->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1; background: transparent;")
                            .arg(on ? color.name() : theme::kMutedText.name()));
  }
}

// Paints the parts that depend on one key, or all of them when the key is empty. For example,
// "msg_party_balance" redraws the preview alone, and "msg_trigger_sales" repaints one chip in the
// narrow layout and nothing in the wide one, where chips_ is empty.
void MessageSettingsPage::valueShown(const QString& key) {
  if (!built_) return;
  if (key.isEmpty() || key == kMessageType) showRoutes();
  if (key.isEmpty() || key == kPartyBalance) showPreview();
  if (key.isEmpty() || key == kSelfPhone) {
    // Falls back to the current company's phone when no own number is stored, and to an empty
    // field when there is no company either. The fallback is put on screen and not saved here;
    // that takes a press of Save.
    QString number = session_.text(kSelfPhone);
    if (number.isEmpty()) {
      const auto& company = session_.state().currentBusiness();
      if (company) number = company->phone;
    }
    selfPhone_->setText(number);
    selfPhone_->setCursorPosition(number.size());
  }
  for (auto it = chips_.cbegin(); it != chips_.cend(); ++it) {
    if (!key.isEmpty() && key != it.key()) continue;
    const bool on = session_.flag(it.key());
    QPushButton* chip = it.value();
    chip->setProperty("selected", on);
    // Strips an earlier tick before adding one, so repeated calls do not pile them up: "✓ Sales"
    // becomes "Sales" first, then "✓ Sales" again if on, or stays "Sales" if off.
    chip->setText((on ? QStringLiteral("✓ ") : QString()) + chip->text().remove(QStringLiteral("✓ ")));
    chip->setStyleSheet(
        on ? QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700; border: 1px solid %1;"
                            " border-radius: 14px; padding: 4px 10px; font-size: 11px; }")
                 .arg(theme::kPrimary.name())
           : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                            " border-radius: 14px; padding: 4px 10px; font-size: 11px; }")
                 .arg(theme::kBackground.name(), theme::kMutedText.name(), theme::kBorder.name()));
  }
}

// Saves the type and the sending mode derived from it in one call, so that the two keys change
// together. "WhatsApp" is stored with the mode "DizaDivaruz"; any other type gives the mode
// "ZelkBooks", while message_type keeps the type as passed. The cards are repainted by showRoutes,
// once valueShown gets the message type's key.
void MessageSettingsPage::chooseRoute(const QString& messageType) {
  const QString mode =
      messageType == QLatin1String("WhatsApp") ? QStringLiteral("DizaDivaruz") : QStringLiteral("ZelkBooks");
  session_.saveTogether({{kMessageType, messageType}, {QStringLiteral("wa_send_via_mode"), mode}});
}

void MessageSettingsPage::saveSelfPhone() {
  // Stored as typed: the sender itself copies only to a number of at least ten digits.
  const QString number = selfPhone_->text();
  // The copy switch is taken from the session and written to wa_copy_to_self along with the
  // number, so pressing Save also brings that partner key in line. If saveTogether returns false,
  // the method ends without the success message and leaves the typed text in the field.
  if (!session_.saveTogether({{kSelfPhone, number},
                              {QStringLiteral("wa_self_phone"), number},
                              {QStringLiteral("wa_copy_to_self"), session_.flag(kCopyToSelf)}}))
    return;
  showMessageBar(this, QStringLiteral("✓ Notification phone number updated to ") + number + QStringLiteral("!"),
                 MessageKind::Success);
}

}  // namespace zelk

#include "moc_message_settings_page.cpp"
