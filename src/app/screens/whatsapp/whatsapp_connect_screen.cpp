/*
 * Runs the WhatsApp page: a top bar with tabs above a stack of views for pairing, syncing, message
 * settings, sent history and the chat workspace. The lasting state sits in the screen
 * (currentTab_, syncing_, connected_, termsAccepted_ and the QR countdown), and paintTopBar(),
 * paintPairing() and chooseView() carry it into the widgets. Those widgets are disposable: when
 * the width calls for another form, followWidth() has buildContent() make them all anew, and must
 * then load the history and repeat the three calls. Connecting is a local step, a two second wait
 * that ends by setting connected_.
 */
#include "screens/whatsapp/whatsapp_connect_screen.h"

#include "core/utils/clock.h"
#include "core/utils/product_info.h"
#include "providers/app_provider.h"
#include "screens/whatsapp/whatsapp_centre_texts.h"
#include "screens/whatsapp/whatsapp_history_model.h"
#include "screens/whatsapp/whatsapp_message_delegate.h"
#include "screens/whatsapp/whatsapp_message_settings_view.h"
#include "screens/whatsapp/whatsapp_workspace.h"
#include "services/file_download_service.h"
#include "services/whatsapp_cloud_api.h"
#include "utils/responsive.h"
#include "widgets/message_bar.h"
#include "widgets/qr_code_view.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr const char* kWhatsAppWeb = "https://web.whatsapp.com";
// How long one version of the code stays up before tick() moves on to the next.
constexpr int kQrSeconds = 60;
// How long the syncing view stays up. It is a fixed time; no outside event ends it earlier.
constexpr int kSyncMs = 2000;

QString tutorialLink() { return QString::fromLatin1(product::kWebsite) + QStringLiteral("/tutorials/whatsapp-connect"); }

// Wrapping is on by default so that a long sentence does not force the page wide. A caller that
// needs its text on one line has to turn it off again.
QLabel* label(const QString& text, const QString& style = {}) {
  auto* l = new QLabel(text);
  l->setWordWrap(true);
  if (!style.isEmpty()) l->setStyleSheet(style);
  return l;
}

// The radius of 12 is half the fixed size of 24, which makes the border a circle around the
// number.
QWidget* instructionStep(int number, const QString& text) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* circle = new QLabel(QString::number(number));
  circle->setFixedSize(24, 24);
  circle->setAlignment(Qt::AlignCenter);
  circle->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 12px; color: %1;").arg(theme::kMutedText.name()));
  h->addWidget(circle);
  h->addWidget(label(text), 1);
  return row;
}

// One colour serves both parts: full strength for the text and a 15% tint of it behind.
QLabel* mockChip(const QString& text, const QColor& colour) {
  return label(text, QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px; font-size: 11px;")
                         .arg(theme::tint(colour, 0.15).name(), colour.name()));
}

}  // namespace

// Builds the page and then fills it, in that order, because loadHistory() and the paint calls
// write straight into widgets made by buildContent(). The initialisers of timers_ and service_
// read services_, not the parameter, which has been moved from by then; services_ must therefore
// stay declared before both of them.
WhatsAppConnectScreen::WhatsAppConnectScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      timers_(services_.timers ? *services_.timers : systemTimers()),
      service_([&] {
        // Takes the app's usual dependencies by value, since the service they come from is a
        // temporary, and replaces only http with the one given to this screen. Everything else,
        // such as the setting lookup, stays as the app has it.
        WhatsAppService::Dependencies deps = WhatsAppService::forState(state).dependencies();
        deps.http = services_.http;
        return WhatsAppService(deps);
      }()),
      currentTab_(QString::fromLatin1(whatsapp_centre::kConnectTab)) {
  setObjectName(QStringLiteral("whatsapp:centre"));
  theme::setRole(this, "page");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The first build goes by the platform alone. On a desktop that gives the wide form, which
  // buildContent() has to lay out once in order to measure wideWidth_; later resizes then choose
  // the form through followWidth().
  compact_ = services_.phonePlatform;
  buildContent();

  // While refreshFold_ is active, further notices are dropped. Nothing is lost by that, as the
  // pending refresh() reads state_ only when it runs.
  connect(&state_, &AppProvider::changed, this, [this] {
    // One refresh for a burst of notices.
    if (refreshFold_ && refreshFold_->isActive()) return;
    refreshFold_ = timers_.singleShot(0, [this] { refresh(); });
  });
  loadHistory();
  // Comes before paintPairing(), which shows the seconds set here.
  startQrTimer();
  paintTopBar();
  paintPairing();
  chooseView();
}

// Makes all widgets for the current compact_ and framed_, so both must be set before the call. It
// leaves them unpainted and without history: the caller follows with loadHistory(), paintTopBar(),
// paintPairing() and chooseView().
void WhatsAppConnectScreen::buildContent() {
  // Takes the whole old form with it at once, not through deleteLater(), so this method must not
  // be reached from a signal of a widget inside content_. The constructor and the resize path are
  // its callers.
  delete content_;
  tabs_.clear();
  // The top bar creates these two only in some forms. Without the reset they would point at
  // deleted widgets whenever the new form leaves them out, and the null check in paintTopBar()
  // would not help.
  panelBadge_ = nullptr;
  tutorial_ = nullptr;
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildTopBar());

  views_ = new QStackedWidget;
  pairing_ = buildPairingView();
  syncingView_ = buildSyncingView();
  // The settings view receives the form, not the platform: a narrow desktop window gets the phone
  // layout as well.
  WhatsAppMessageSettingsView::Hooks settingsHooks;
  settingsHooks.phonePlatform = compact_;
  // Asked for permission at the moment of the change, so a switch of user or rights counts at
  // once. A refusal is reported through deny when the host has set it, and the answer is false
  // either way.
  settingsHooks.mayEdit = [this] {
    if (state_.canAccess(QStringLiteral("Settings"), QStringLiteral("edit"))) return true;
    if (services_.deny) services_.deny(QStringLiteral("Change WhatsApp Settings"));
    return false;
  };
  settings_ = new WhatsAppMessageSettingsView(state_, settingsHooks);
  historyView_ = buildHistoryView();
  WhatsAppWorkspace::Hooks workspaceHooks;
  // Lent, not handed over: the workspace sends through this screen's own service and so uses the
  // http given to the screen.
  workspaceHooks.service = &service_;
  workspaceHooks.phonePlatform = compact_;
  workspaceHooks.maySend = [this] {
    if (state_.canAccess(QStringLiteral("Parties"), QStringLiteral("share"))) return true;
    if (services_.deny) services_.deny(QStringLiteral("Send WhatsApp Messages"));
    return false;
  };
  // Lets the workspace have the history read again; the list, the workspace and the settings view
  // are then all brought up to date by loadHistory().
  workspaceHooks.reloadHistory = [this] { loadHistory(); };
  workspace_ = new WhatsAppWorkspace(state_, workspaceHooks);
  // The casts give the braced list a single element type, without which the loop could not deduce
  // one. The order of the views carries no meaning, as chooseView() picks by widget and not by
  // index.
  for (QWidget* view : {pairing_, syncingView_, static_cast<QWidget*>(settings_), historyView_,
                        static_cast<QWidget*>(workspace_)}) {
    views_->addWidget(view);
  }
  column->addWidget(views_, 1);
  layout()->addWidget(content_);
  // The width below which the wide form no longer fits and the narrow one takes over.
  if (!compact_) wideWidth_ = content_->minimumSizeHint().width();
}

QSize WhatsAppConnectScreen::minimumSizeHint() const {
  // Whatever form is shown, the page never holds its window wider: below the wide form's
  // width it switches to the narrow one.
  return {0, QWidget::minimumSizeHint().height()};
}

void WhatsAppConnectScreen::resizeEvent(QResizeEvent* event) {
  // width() already holds the new value when this event arrives, which is what followWidth()
  // compares.
  QWidget::resizeEvent(event);
  followWidth();
}

// Decides which form fits and rebuilds the page when that answer changes. State kept in the screen
// survives by itself; what lives only inside the old workspace is copied out before the build and
// put back after it.
void WhatsAppConnectScreen::followWidth() {
  // Set for a desktop build whose window Responsive no longer counts as desktop. The top bar then
  // leaves out its back arrow and title.
  const bool framed = !services_.phonePlatform && !Responsive::isDesktop(this);
  const bool compact = services_.phonePlatform || framed || width() < wideWidth_;
  // Most resizes stop here. With a wideWidth_ of 900 and no frame, going from 1000 to 950 changes
  // nothing, while 950 to 880 builds the narrow form. A change of framed alone also rebuilds,
  // because the top bar differs.
  if (compact == compact_ && framed == framed_) return;
  compact_ = compact;
  framed_ = framed;
  // The new form carries on where the old one was: contact, search and typed message.
  const std::optional<Party> contact = workspace_->activeContact();
  const QString query = workspace_->searchQuery();
  const QString typed = workspace_->typedMessage();
  // From here on the old workspace is gone, so its values must have been read above this line.
  buildContent();
  workspace_->setSearchQuery(query);
  // Selection goes by id, so a contact without one cannot be restored and the new workspace starts
  // with none chosen.
  if (contact && contact->id) workspace_->selectContact(*contact->id);
  // Put back last, so that nothing done while selecting the contact can replace the typed text.
  workspace_->setTypedMessage(typed);
  {
    // The new box starts unticked. It is only being matched to termsAccepted_, which has not
    // changed, so toggled is kept quiet.
    const QSignalBlocker quiet(terms_);
    terms_->setChecked(termsAccepted_);
  }
  loadHistory();
  paintTopBar();
  paintPairing();
  chooseView();
}

WhatsAppConnectScreen::~WhatsAppConnectScreen() = default;

// Builds a fresh client on the service's setting lookup at each call, so credentials stored since
// the last call are taken into account.
bool WhatsAppConnectScreen::cloudApiConfigured() const {
  WhatsAppCloudApi::Sources sources;
  sources.setting = service_.dependencies().setting;
  return WhatsAppCloudApi(sources).configured();
}

// The version is part of the text, so each step of qrVersion_ gives a different code.
QString WhatsAppConnectScreen::qrText() const {
  return QString::fromLatin1(kWhatsAppWeb) + QStringLiteral("/phone-scan?v=") + QString::number(qrVersion_);
}

// Lays out one row, or two when compact: the tabs then move into a scrolling strip below. The
// badge text and the look of the tabs are left to paintTopBar().
QWidget* WhatsAppConnectScreen::buildTopBar() {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("whatsapp:topBar"));
  theme::setRole(bar, "bar");
  auto* rows = new QVBoxLayout(bar);
  rows->setContentsMargins(12, 8, 12, 8);
  auto* first = new QHBoxLayout;
  // In the narrow window frame the frame's own bar already holds the back arrow and a title.
  if (!framed_) {
    auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back to Menu"), QStringLiteral("whatsapp:back"));
    connect(back, &QToolButton::clicked, this, [this] {
      if (services_.onBack) services_.onBack();
    });
    first->addWidget(back);
    auto* title = new QLabel(QStringLiteral("WhatsApp Marketing"));
    title->setObjectName(QStringLiteral("whatsapp:title"));
    theme::setRole(title, "heading");
    first->addWidget(title);
  }

  // In the wide form this is the first row itself, so the tabs land between the title and the
  // badge. In the compact form it is a separate layout, without a parent until holder takes it
  // below.
  auto* tabRow = compact_ ? new QHBoxLayout : first;
  for (const char* tab : {whatsapp_centre::kConnectTab, whatsapp_centre::kTemplatesTab, whatsapp_centre::kRulesTab,
                          whatsapp_centre::kHistoryTab}) {
    // paintTopBar() compares this text with currentTab_ to find the selected tab, so the button
    // must show the tab's constant unchanged.
    auto* chip = new QPushButton(QString::fromLatin1(tab));
    chip->setObjectName(QStringLiteral("whatsapp:tab:") + QString::fromLatin1(tab));
    chip->setCursor(Qt::PointingHandCursor);
    // Capturing the bare pointer is enough, as the tab names are string constants that live as
    // long as the program.
    connect(chip, &QPushButton::clicked, this, [this, tab] { selectTab(QString::fromLatin1(tab)); });
    tabRow->addWidget(chip);
    tabs_.push_back(chip);
  }
  QScrollArea* tabStrip = nullptr;
  if (compact_) {
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->addStretch();
    auto* holder = new QWidget;
    holder->setLayout(tabRow);
    tabStrip = new QScrollArea;
    tabStrip->setObjectName(QStringLiteral("whatsapp:tabStrip"));
    tabStrip->setWidget(holder);
    tabStrip->setWidgetResizable(true);
    tabStrip->setFrameShape(QFrame::NoFrame);
    tabStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is taken from the finished row, so this must come after the tabs have been added.
    tabStrip->setFixedHeight(holder->sizeHint().height() + 8);
    tabStrip->setMinimumWidth(0);
  }
  first->addStretch();
  numberBadge_ = new QLabel;
  numberBadge_->setObjectName(QStringLiteral("whatsapp:numberBadge"));
  numberBadge_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 4px 10px; font-weight: 600;")
                                  .arg(theme::tint(theme::kSuccess, 0.14).name(), theme::kSuccess.name()));
  first->addWidget(numberBadge_);
  // The close button sits inside this badge, so the compact form offers no way to leave the panel
  // from the bar; connected_ itself is kept across a change of form.
  if (!compact_) {
    panelBadge_ = new QWidget;
    panelBadge_->setObjectName(QStringLiteral("whatsapp:panelBadge"));
    auto* p = new QHBoxLayout(panelBadge_);
    p->setContentsMargins(8, 0, 0, 0);
    p->addWidget(label(QStringLiteral("● Smart Panel Active"), QStringLiteral("color: %1;").arg(theme::kSuccess.name())));
    auto* power = symbolButton(Symbol::logout, QStringLiteral("Close Smart Panel"), QStringLiteral("whatsapp:power"), 18);
    connect(power, &QToolButton::clicked, this, &WhatsAppConnectScreen::disconnectPanel);
    p->addWidget(power);
    first->addWidget(panelBadge_);
  }
  if (!services_.phonePlatform) {
    tutorial_ = new QToolButton;
    tutorial_->setObjectName(QStringLiteral("whatsapp:tutorial"));
    tutorial_->setToolTip(QStringLiteral("Watch WhatsApp Connect Tutorial"));
    tutorial_->setText(QStringLiteral("▶"));
    tutorial_->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; border: none;").arg(theme::kDanger.name()));
    connect(tutorial_, &QToolButton::clicked, this, [] { FileDownloadService::openUrl(tutorialLink()); });
    first->addWidget(tutorial_);
  }
  rows->addLayout(first);
  // Narrow, the tabs take a row of their own under the badge, and scroll there only when even
  // that row is too short for them.
  if (tabStrip) rows->addWidget(tabStrip);
  return bar;
}

// Builds both halves of the pairing card in their neutral state. What depends on the terms or the
// countdown (opacity, veil, seconds, the connect and scanned buttons) is set by paintPairing(),
// which must run before the view is of use.
QWidget* WhatsAppConnectScreen::buildPairingView() {
  auto* outer = new QScrollArea;
  outer->setObjectName(QStringLiteral("whatsapp:pairing"));
  outer->setWidgetResizable(true);
  outer->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  auto* centre = new QVBoxLayout(holder);
  centre->setContentsMargins(24, 24, 24, 24);
  auto* card = new QFrame;
  theme::setRole(card, "card");
  // Narrow, the code and its steps come first and the illustration goes below them.
  auto* halves = new QBoxLayout(compact_ ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight, card);
  halves->setContentsMargins(0, 0, 0, 0);
  halves->setSpacing(0);

  // Left: what the panel is for.
  auto* left = new QFrame;
  left->setObjectName(QStringLiteral("whatsapp:illustration"));
  // The colon in the object name is escaped because a style sheet would otherwise read it as the
  // start of a pseudo-state. The selector also keeps the rounded background off the child widgets.
  left->setStyleSheet(QStringLiteral("QFrame#whatsapp\\:illustration { background: #EEF2F6; border-top-left-radius: 16px;"
                                     " border-bottom-left-radius: 16px; }"));
  auto* l = new QVBoxLayout(left);
  l->setContentsMargins(28, 28, 28, 28);
  auto* chat = new QFrame;
  chat->setFixedHeight(240);
  chat->setStyleSheet(QStringLiteral("background: white; border-radius: 12px;"));
  auto* c = new QVBoxLayout(chat);
  auto* who = new QHBoxLayout;
  auto* avatar = label(QStringLiteral("S"), QStringLiteral("background: %1; color: white; border-radius: 14px; font-weight: 700;")
                                              .arg(theme::kSuccess.name()));
  avatar->setFixedSize(28, 28);
  avatar->setAlignment(Qt::AlignCenter);
  who->addWidget(avatar);
  who->addWidget(label(QStringLiteral("Customer (WhatsApp)"), QStringLiteral("font-weight: 700;")), 1);
  c->addLayout(who);
  auto* incoming = label(QStringLiteral("Hi, Can you send me my last invoice?"),
                         QStringLiteral("background: #F1F5F9; border-radius: 8px; padding: 6px;"));
  auto* outgoing = label(QStringLiteral("Sure sending the Pdf Invoice here"),
                         QStringLiteral("background: #DCF8C6; border-radius: 8px; padding: 6px;"));
  // label() turned wrapping on; a chat bubble should be as wide as its one line of text.
  for (QLabel* bubble : {incoming, outgoing}) bubble->setWordWrap(false);
  c->addWidget(incoming, 0, Qt::AlignLeft);
  c->addWidget(outgoing, 0, Qt::AlignRight);
  c->addStretch();
  auto* chips = new QHBoxLayout;
  chips->addWidget(mockChip(QStringLiteral("Party Statement"), theme::kDanger));
  chips->addWidget(mockChip(QStringLiteral("invoice1_28/05/24"), theme::kSuccess));
  chips->addWidget(mockChip(QStringLiteral("invoice2_27/05/24"), theme::kSuccess));
  chips->addStretch();
  c->addLayout(chips);
  l->addWidget(chat);
  l->addSpacing(16);
  auto* sendTitle = label(QStringLiteral("Send Invoice in One Click"));
  theme::setRole(sendTitle, "heading");
  l->addWidget(sendTitle);
  l->addWidget(label(QStringLiteral("Bills, party statements, reminders and all transactions are shared instantly from a smart panel."),
                     QStringLiteral("color: %1;").arg(theme::kMutedText.name())));
  l->addWidget(label(QStringLiteral("● ○ ○"), QStringLiteral("color: %1;").arg(theme::kSuccess.name())), 0, Qt::AlignHCenter);
  l->addStretch();
  // Added first in both forms. LeftToRight puts the first item on the left, while BottomToTop puts
  // it at the bottom.
  halves->addWidget(left, 1);

  // Right: the code, the steps and the buttons.
  auto* right = new QWidget;
  auto* r = new QVBoxLayout(right);
  r->setContentsMargins(28, 24, 28, 24);
  auto* scanTitle = label(QStringLiteral("Scan this QR code"));
  theme::setRole(scanTitle, "heading");
  r->addWidget(scanTitle);
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("whatsapp:qrBox"));
  box->setFixedSize(280, 280);
  box->setStyleSheet(QStringLiteral("QFrame#whatsapp\\:qrBox { background: white; border: 1px solid %1; border-radius: 12px; }")
                         .arg(theme::kBorder.name()));
  // The code, the veil, the round symbol and the countdown share cell 0,0 and are stacked in the
  // order they are added, so the countdown ends on top. The box of 280 less a margin of 20 on each
  // side leaves the 240 given to the code.
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(20, 20, 20, 20);
  qr_ = new QrCodeView(qrText(), 240);
  qr_->setObjectName(QStringLiteral("whatsapp:qr"));
  qrOpacity_ = new QGraphicsOpacityEffect(qr_);
  // The widget takes ownership of the effect. qrOpacity_ is therefore only valid until the next
  // rebuild and is set again here each time.
  qr_->setGraphicsEffect(qrOpacity_);
  grid->addWidget(qr_, 0, 0, Qt::AlignCenter);
  veil_ = new QFrame;
  veil_->setObjectName(QStringLiteral("whatsapp:qrVeil"));
  veil_->setStyleSheet(QStringLiteral("QFrame#whatsapp\\:qrVeil { background: %1; }").arg(theme::rgba(Qt::white, 0.82)));
  auto* veilText = new QVBoxLayout(veil_);
  auto* chatIcon = new QLabel;
  chatIcon->setPixmap(symbolPixmap(Symbol::chat, theme::kSuccess, 40, devicePixelRatioF()));
  veilText->addStretch();
  veilText->addWidget(chatIcon, 0, Qt::AlignHCenter);
  auto* veilLines = label(QStringLiteral("Accept terms below\nto view QR code"), QStringLiteral("font-weight: 700;"));
  veilLines->setAlignment(Qt::AlignCenter);
  veilText->addWidget(veilLines);
  veilText->addStretch();
  grid->addWidget(veil_, 0, 0);
  auto* middle = new QLabel;
  middle->setPixmap(symbolPixmap(Symbol::chat, Qt::white, 18, devicePixelRatioF()));
  middle->setFixedSize(34, 34);
  middle->setAlignment(Qt::AlignCenter);
  middle->setStyleSheet(QStringLiteral("background: %1; border-radius: 17px;").arg(theme::kSuccess.name()));
  qrCentre_ = middle;
  grid->addWidget(middle, 0, 0, Qt::AlignCenter);
  countdown_ = new QLabel;
  countdown_->setObjectName(QStringLiteral("whatsapp:qrCountdown"));
  grid->addWidget(countdown_, 0, 0, Qt::AlignTop | Qt::AlignRight);
  r->addWidget(box, 0, Qt::AlignLeft);
  r->addSpacing(8);
  r->addWidget(instructionStep(1, QStringLiteral("Open WhatsApp on your mobile, tap on ⋮ icon")));
  r->addWidget(instructionStep(2, QStringLiteral("Tap \"Linked devices\" to open the QR scanner")));
  r->addWidget(instructionStep(3, QStringLiteral("\"Scan the QR code\" on the right side using your phone")));

  auto* termsRow = new QHBoxLayout;
  terms_ = new QCheckBox;
  terms_->setObjectName(QStringLiteral("whatsapp:terms"));
  // The box is the single way in for accepting the terms: the link beside it only toggles the box,
  // so the tick and termsAccepted_ move together.
  connect(terms_, &QCheckBox::toggled, this, &WhatsAppConnectScreen::setTermsAccepted);
  termsRow->addWidget(terms_);
  auto* termsLink = new QPushButton(QStringLiteral("Proceed with Standard Usage Terms"));
  termsLink->setFlat(true);
  termsLink->setCursor(Qt::PointingHandCursor);
  termsLink->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline; border: none; text-align: left;")
                               .arg(theme::kInfo.name()));
  connect(termsLink, &QPushButton::clicked, this, [this] { terms_->toggle(); });
  termsRow->addWidget(termsLink);
  termsRow->addStretch();
  r->addLayout(termsRow);
  r->addWidget(label(QStringLiteral("💡 Mobile WhatsApp scan opens Official WhatsApp Web. Click below to launch Web scanner or activate Smart Panel."),
                     QStringLiteral("background: %1; border-radius: 8px; padding: 8px;").arg(theme::tint(theme::kInfo, 0.08).name())));
  // A doubled ampersand shows as one; a single one would be taken as the mark of a keyboard
  // shortcut.
  connect_ = new QPushButton(symbolIcon(Symbol::bolt, Qt::white, 18), QStringLiteral("Connect && Open Smart Panel ⚡"));
  connect_->setObjectName(QStringLiteral("whatsapp:connect"));
  connect_->setMinimumHeight(40);
  connect_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; font-weight: 700; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(theme::kSuccess.name(), theme::kBorder.name()));
  connect(connect_, &QPushButton::clicked, this, &WhatsAppConnectScreen::triggerSyncAndConnect);
  r->addWidget(connect_);
  auto* web = new QPushButton(QStringLiteral("Open Official WhatsApp Web 🌐 (Real Phone Scan)"));
  web->setObjectName(QStringLiteral("whatsapp:openWeb"));
  web->setMinimumHeight(40);
  theme::setRole(web, "outline");
  connect(web, &QPushButton::clicked, this, [] { FileDownloadService::openUrl(QString::fromLatin1(kWhatsAppWeb)); });
  r->addWidget(web);
  scanned_ = new QPushButton(QStringLiteral("I've Scanned the QR ✓"));
  scanned_->setObjectName(QStringLiteral("whatsapp:scanned"));
  scanned_->setFlat(true);
  // Same handler as the connect button: pressing it is taken at its word, with no check that a
  // scan took place.
  connect(scanned_, &QPushButton::clicked, this, &WhatsAppConnectScreen::triggerSyncAndConnect);
  r->addWidget(scanned_);
  r->addStretch();
  halves->addWidget(right, 1);
  centre->addWidget(card);
  outer->setWidget(holder);
  return outer;
}

// Shown by chooseView() while syncing_ is set. It has no state of its own, so nothing paints it
// later.
QWidget* WhatsAppConnectScreen::buildSyncingView() {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("whatsapp:syncing"));
  auto* grid = new QGridLayout(view);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* under = new QWidget;
  auto* u = new QVBoxLayout(under);
  u->addStretch();
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::phone, theme::kText, 72, devicePixelRatioF()));
  u->addWidget(icon, 0, Qt::AlignHCenter);
  auto* connected = label(QStringLiteral("Phone connected"));
  theme::setRole(connected, "heading");
  connected->setAlignment(Qt::AlignCenter);
  u->addWidget(connected);
  auto* lines = label(QStringLiteral("WhatsApp connects to your phone to sync messages. To reduce data usage,\nconnect your phone to Wi-Fi."));
  lines->setAlignment(Qt::AlignCenter);
  u->addWidget(lines);
  u->addStretch();
  auto* progress = new QProgressBar;
  // An equal minimum and maximum of 0 makes the bar a busy indicator with no percentage, which
  // suits a wait that measures nothing.
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  progress->setFixedHeight(4);
  progress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(theme::kSuccess.name()));
  u->addWidget(progress);
  grid->addWidget(under, 0, 0);

  auto* veil = new QFrame;
  veil->setStyleSheet(QStringLiteral("background: %1;").arg(theme::rgba(Qt::black, 0.35)));
  auto* v = new QVBoxLayout(veil);
  auto* card = new QFrame;
  card->setFixedWidth(440);
  card->setStyleSheet(QStringLiteral("background: white; border-radius: 14px;"));
  auto* cv = new QVBoxLayout(card);
  auto* chatIcon = new QLabel;
  chatIcon->setPixmap(symbolPixmap(Symbol::chat, theme::kSuccess, 40, devicePixelRatioF()));
  cv->addWidget(chatIcon, 0, Qt::AlignHCenter);
  auto* moment = label(QStringLiteral("Just a Moment! Syncing Your Chats..."));
  theme::setRole(moment, "heading");
  moment->setAlignment(Qt::AlignCenter);
  cv->addWidget(moment);
  auto* profits = new QLabel(QStringLiteral("91% of businesses who use WhatsApp report <b style=\"color:%1\">5X</b> more profits")
                                 .arg(theme::kDanger.name()));
  profits->setTextFormat(Qt::RichText);
  profits->setAlignment(Qt::AlignCenter);
  cv->addWidget(profits);
  auto* footer = new QLabel(QStringLiteral("📦 Join the community of <b>10 Lakh+ </b>ZelkBooks businesses today!"));
  footer->setTextFormat(Qt::RichText);
  footer->setAlignment(Qt::AlignCenter);
  footer->setStyleSheet(QStringLiteral("background: %1; padding: 10px; border-radius: 8px;").arg(theme::tint(theme::kInfo, 0.08).name()));
  cv->addWidget(footer);
  v->addWidget(card, 0, Qt::AlignCenter);
  // Same cell as the view below it and added later, so the half-dark sheet with its card covers
  // the phone page.
  grid->addWidget(veil, 0, 0);
  return view;
}

// Page 0 is the empty notice and page 1 the list; loadHistory() chooses by these indexes, so the
// order of the two addWidget calls matters.
QWidget* WhatsAppConnectScreen::buildHistoryView() {
  historyPages_ = new QStackedWidget;
  historyPages_->setObjectName(QStringLiteral("whatsapp:history"));
  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("whatsapp:historyEmpty"));
  auto* e = new QVBoxLayout(empty);
  e->addStretch();
  auto* badge = new QLabel;
  badge->setFixedSize(72, 72);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(symbolPixmap(Symbol::chat, theme::kSuccess, 36, devicePixelRatioF()));
  badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 36px;").arg(theme::tint(theme::kSuccess, 0.14).name()));
  e->addWidget(badge, 0, Qt::AlignHCenter);
  auto* title = label(QStringLiteral("No WhatsApp Messages Sent Yet"));
  theme::setRole(title, "heading");
  title->setAlignment(Qt::AlignCenter);
  e->addWidget(title);
  auto* line = label(QStringLiteral("Invoices and reminders sent to parties will appear here."));
  theme::setRole(line, "muted");
  line->setAlignment(Qt::AlignCenter);
  e->addWidget(line);
  e->addStretch();
  historyPages_->addWidget(empty);

  history_ = new WhatsAppHistoryModel(this);
  auto* list = new QListView;
  list->setObjectName(QStringLiteral("whatsapp:historyList"));
  list->setModel(history_);
  // The list is made the parent because a view does not own its delegate.
  list->setItemDelegate(new WhatsAppMessageDelegate(WhatsAppMessageDelegate::Look::card, list));
  // Lays the items out again when the list changes width. Scrolling by pixel, set next, avoids
  // jumping a whole message at a time.
  list->setResizeMode(QListView::Adjust);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setFrameShape(QFrame::NoFrame);
  list->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBackground.name()));
  historyPages_->addWidget(list);
  return historyPages_;
}

// Reads the sent messages once and gives the same list to the workspace and the history model, so
// the two cannot differ. Needs all views in place, hence its position after buildContent().
void WhatsAppConnectScreen::loadHistory() {
  std::vector<WhatsAppMessage> history = service_.getMessageHistory();
  historyPages_->setCurrentIndex(history.empty() ? 0 : 1);
  // Must come before the next line, which moves the vector into the model and leaves nothing
  // dependable behind.
  workspace_->setHistory(history);
  history_->setHistory(std::move(history));
  settings_->reload();
}

// The choice is stored even while the syncing view covers the page; chooseView() shows the tab
// once syncing_ is cleared.
void WhatsAppConnectScreen::selectTab(const QString& tab) {
  currentTab_ = tab;
  paintTopBar();
  chooseView();
}

void WhatsAppConnectScreen::paintTopBar() {
  for (QPushButton* chip : tabs_) {
    const bool selected = chip->text() == currentTab_;
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton { color: %1; background: %2; font-weight: 700; border: none;"
                                                  " border-radius: 14px; padding: 5px 12px; }")
                                       .arg(theme::kInfo.name(), theme::tint(theme::kInfo, 0.1).name())
                                 : QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                                  " border-radius: 14px; padding: 5px 12px; }")
                                       .arg(theme::kMutedText.name()));
    chip->setProperty("selected", selected);
  }
  const QString userPhone = state_.currentUser() ? state_.currentUser()->phone : QString();
  const auto& company = state_.currentBusiness();
  // Keeps "no company" apart from "company with an empty phone", a difference that
  // numberBadgeText() looks at.
  const std::optional<QString> companyPhone = company ? std::optional<QString>(company->phone) : std::nullopt;
  // The compact form cuts this text by length: 10 characters of "WhatsApp: " in front and the 9 of
  // " (Active)" behind, so "WhatsApp: +91 98765 (Active)" becomes "+91 98765". A new wording in
  // numberBadgeText() needs the same change in the cut.
  const QString badge = whatsapp_centre::numberBadgeText(userPhone, companyPhone);
  // The phone bar's badge is the short form: only the number.
  numberBadge_->setText(compact_ ? badge.mid(QStringLiteral("WhatsApp: ").size()).chopped(9) : QStringLiteral("✔ ") + badge);
  if (panelBadge_) panelBadge_->setVisible(connected_);
}

// Brings the pairing view in line with termsAccepted_, qrVersion_ and qrSecondsLeft_. It sets each
// dependent property outright and not by difference, so it can run after every tick and on freshly
// built widgets alike.
void WhatsAppConnectScreen::paintPairing() {
  qr_->setText(qrText());
  qrOpacity_->setOpacity(termsAccepted_ ? 1.0 : 0.15);
  veil_->setVisible(!termsAccepted_);
  qrCentre_->setVisible(termsAccepted_);
  countdown_->setVisible(termsAccepted_);
  countdown_->setText(QStringLiteral("⟳ ") + QString::number(qrSecondsLeft_) + QStringLiteral("s"));
  // The last ten seconds, 10 down to 1, show in the warning colour.
  const QColor colour = qrSecondsLeft_ > 10 ? theme::kSuccess : theme::kWarning;
  countdown_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 10px; padding: 2px 8px; font-weight: 700;")
                                .arg(colour.name()));
  connect_->setEnabled(termsAccepted_);
  scanned_->setVisible(termsAccepted_);
}

void WhatsAppConnectScreen::setTermsAccepted(bool accepted) {
  // When called with a value the box does not show yet, setChecked() emits toggled and this method
  // runs a second time inside the first. That inner run does the work, and the outer one then
  // stops at the next line.
  if (terms_->isChecked() != accepted) terms_->setChecked(accepted);
  if (termsAccepted_ == accepted) return;
  termsAccepted_ = accepted;
  paintPairing();
  if (accepted) {
    // paintPairing() has just set full opacity; the animation starts again from 0.15, the value
    // for terms not accepted, and fades the code in. It deletes itself at the end. Taking the tick
    // away has no fade.
    auto* fade = new QPropertyAnimation(qrOpacity_, "opacity", this);
    fade->setDuration(300);
    fade->setStartValue(0.15);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  }
}

void WhatsAppConnectScreen::startQrTimer() {
  // The old timer is let go first, so two of them never count the same seconds down.
  qrTimer_.reset();
  qrSecondsLeft_ = kQrSeconds;
  qrTimer_ = timers_.repeating(1000, [this] { tick(); });
}

// Runs once a second whichever view is showing and whether or not the terms are accepted. A change
// of form does not restart it, so the countdown carries on in the new widgets.
void WhatsAppConnectScreen::tick() {
  --qrSecondsLeft_;
  // Goes from 1 straight back to 60 with a new code version, so 0 is never painted.
  if (qrSecondsLeft_ <= 0) {
    qrSecondsLeft_ = kQrSeconds;
    ++qrVersion_;
  }
  paintPairing();
}

void WhatsAppConnectScreen::triggerSyncAndConnect() {
  // Two buttons lead here, and a second press during the wait must not start another timer.
  if (syncing_) return;
  syncing_ = true;
  chooseView();
  // syncing_ is cleared before chooseView(), which would otherwise stay on the syncing view. The
  // route named in the message is looked up at the end of the wait, not at the click.
  syncStep_ = timers_.singleShot(kSyncMs, [this] {
    syncing_ = false;
    connected_ = true;
    paintTopBar();
    chooseView();
    // Nothing was paired: say which route will carry the messages instead of claiming a link.
    showMessageBar(this, whatsapp_centre::panelOpenedMessage(cloudApiConfigured()), MessageKind::Info, 4000);
  });
}

// Only the flag changes. On the connect tab a desktop goes back to the pairing view, with the
// terms and the countdown as they were.
void WhatsAppConnectScreen::disconnectPanel() {
  connected_ = false;
  paintTopBar();
  chooseView();
}

// The one place that decides what is visible; call it after changing syncing_, connected_ or
// currentTab_. Syncing comes before any tab, then the named tabs, and what remains is the connect
// tab. There a phone platform goes straight to the workspace, while a desktop sees the pairing
// view until connected_ is set.
void WhatsAppConnectScreen::chooseView() {
  QWidget* view = pairing_;
  if (syncing_) {
    view = syncingView_;
  } else if (currentTab_ == QLatin1String(whatsapp_centre::kRulesTab) ||
             currentTab_ == QLatin1String(whatsapp_centre::kTemplatesTab)) {
    // Two tabs lead to the same settings view, which holds both the templates and the rules side
    // of the message settings.
    view = settings_;
  } else if (currentTab_ == QLatin1String(whatsapp_centre::kHistoryTab)) {
    view = historyView_;
  } else if (services_.phonePlatform || connected_) {
    view = workspace_;
  }
  views_->setCurrentWidget(view);
}

// Follows changes in the app state, such as another user or company. The sent messages are not
// read again here; loadHistory() does that on construction, on a change of form and when the
// workspace asks.
void WhatsAppConnectScreen::refresh() {
  paintTopBar();
  workspace_->refresh();
  settings_->reload();
}

}  // namespace zelk

#include "moc_whatsapp_connect_screen.cpp"
