/*
 * Builds and runs the dialog that creates a customer or supplier, in a wide tabbed layout or a
 * compact scrolling one chosen once from the window's width. The constructor makes the inputs both
 * layouts share, one builder places them and adds its own, and startFresh puts them all in their
 * starting state. A GSTIN typed or fetched goes through autoFill, whose reply arrives later and
 * writes into the same inputs the user edits, so a running sequence number decides whether it
 * still applies. Saving reads the inputs back into a Party through partyFromForm, hands it to the
 * AppProvider and then either closes the dialog or clears it for the next party. Members that
 * exist in one layout only stay null in the other, and the shared methods test for that.
 */
#include "screens/parties/add_party_dialog.h"

#include "core/utils/debug_log.h"
#include "core/utils/settings_access.h"
#include "providers/app_provider.h"
#include "utils/money_format.h"
#include "widgets/chip.h"
#include "widgets/dialog_keys.h"
#include "utils/gst_states.h"
#include "widgets/click_beside.h"
#include "widgets/digit_fields.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/state_choice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {

namespace {

// The first entry is the default that startFresh goes back to, so the order matters.
const QStringList kPartyGroups{QStringLiteral("General"), QStringLiteral("Retailer"), QStringLiteral("Wholesaler"),
                               QStringLiteral("Distributor"), QStringLiteral("VIP")};
// The first entry has a meaning beyond being the default: partyFromForm asks for a GSTIN whenever
// the type differs from it, and an emptied GSTIN in the compact layout returns to it. autoFill
// sets the second entry by its literal text, so rewording it here without changing it there would
// leave the box unable to select it.
const QStringList kGstTypes{QStringLiteral("Unregistered/Consumer"), QStringLiteral("Registered/Regular"),
                            QStringLiteral("Composition")};

// The object name is the handle by which findChild and style sheets reach the widget. The edit has
// no parent until a builder adds it to a layout.
QLineEdit* field(const QString& objectName, const QString& hint) {
  auto* edit = new QLineEdit;
  edit->setObjectName(objectName);
  edit->setPlaceholderText(hint);
  return edit;
}

QPlainTextEdit* area(const QString& objectName, const QString& hint, int lines) {
  auto* edit = new QPlainTextEdit;
  edit->setObjectName(objectName);
  edit->setPlaceholderText(hint);
  // Tab moves on to the next input instead of typing a tab character into the address.
  edit->setTabChangesFocus(true);
  // The height follows the font, with 14 pixels added around the lines: four lines at a spacing of
  // 16 give 14 + 64 = 78.
  edit->setFixedHeight(14 + lines * edit->fontMetrics().lineSpacing());
  return edit;
}

QLabel* partyCaption(const QString& text) {
  auto* label = new QLabel(text);
  // Plain text keeps Qt from reading anything in a caption as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::kMutedText.name()));
  return label;
}

// Adding the input to the layout gives it to the new box, which owns it from then on, so an input
// can be wrapped only once.
QWidget* labelled(const QString& label, QWidget* input) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(partyCaption(label));
  column->addWidget(input);
  return box;
}

QComboBox* choice(const QString& objectName, const QStringList& entries, const QString& current) {
  auto* box = new QComboBox;
  box->setObjectName(objectName);
  box->addItems(entries);
  // The box is not editable, so a text that is not among the entries changes nothing and the first
  // entry stays selected.
  box->setCurrentText(current);
  return box;
}

QString trimmedText(const QPlainTextEdit* edit) { return edit ? edit->toPlainText().trimmed() : QString(); }
// Turns an empty input into "no value", so the party's optional fields never hold an empty string
// coming from this form.
std::optional<QString> noneIfEmpty(const QString& text) { return text.isEmpty() ? std::nullopt : std::optional(text); }

}  // namespace

// Below 700 pixels the dialog is compact and as wide as the window. From 700 to 750 it takes 95
// percent, so 700 gives 665, and above 750 it stays at 750.
AddPartyLayout addPartyLayoutFor(int windowWidth) {
  if (windowWidth < 700) return {true, windowWidth};
  return {false, windowWidth > 750 ? 750 : int(std::lround(0.95 * windowWidth))};
}

// Returns the message to show, or nothing when the name can be used. Case and outer spaces of the
// typed name do not count: " ravi " clashes with a stored "Ravi". The message quotes the name as
// typed, trimmed. Its ending, "already exists!", is also what save looks for to show a warning
// instead of an error, so the two texts must change together.
std::optional<QString> partyNameProblem(const QString& name, const std::vector<Party>& parties) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Please enter Party Name");
  const QString key = trimmed.toLower();
  for (const Party& p : parties)
    if (p.name.toLower() == key) return QStringLiteral("Party \"") + trimmed + QStringLiteral("\" already exists!");
  return std::nullopt;
}

// Refuses before any widget is made when the role may not create parties. The dialog is made on
// the heap and nobody keeps a pointer to it here: WA_DeleteOnClose makes Qt delete it once it
// closes.
void showAddPartyDialog(QWidget* context, AppProvider& state, const QString& initialName, PartyType initialType,
                        std::function<void(const Party&)> onPartyAdded) {
  if (!state.canAccess(QStringLiteral("Parties"), QStringLiteral("create"))) {
    showMessageBar(context, QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"Add Party\"."),
                   MessageKind::Error);
    return;
  }
  auto* dialog = new AddPartyDialog(context, state, initialName, initialType, std::move(onPartyAdded));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog);
}

// The steps depend on each other: the layout is chosen first because the hints differ by it, the
// shared inputs come next because the builders place them, and startFresh runs last because it
// touches widgets the builders make. The direction starts as "receive" for a customer and "pay"
// for a supplier. Without a window to measure, 1000 by 800 is assumed, which leads to the wide
// layout.
AddPartyDialog::AddPartyDialog(QWidget* context, AppProvider& state, const QString& initialName, PartyType initialType,
                               std::function<void(const Party&)> onPartyAdded)
    : QDialog(context ? context->window() : nullptr),
      app_(state),
      context_(context),
      onPartyAdded_(std::move(onPartyAdded)),
      initialType_(initialType),
      type_(initialType),
      receive_(initialType == PartyType::customer) {
  setObjectName(QStringLiteral("addPartyDialog"));
  QWidget* window = context ? context->window() : nullptr;
  const int windowWidth = window ? window->width() : 1000;
  const int windowHeight = window ? window->height() : 800;
  layout_ = addPartyLayoutFor(windowWidth);
  // The look-up's settings are read once, so a change to them while the dialog is open reaches
  // only the next dialog. The business id falls back to 0 when there is no current business or it
  // has no id.
  sources_.apiBaseUrl = state.getSetting(QString::fromLatin1(settings_keys::kApiBaseUrl));
  sources_.directoryBaseUrl = state.getSetting(QString::fromLatin1(settings_keys::kGstDirectoryBaseUrl));
  sources_.businessId = state.currentBusiness() ? state.currentBusiness()->id.value_or(0) : 0;

  name_ = field(QStringLiteral("party:name"), layout_.compact ? QStringLiteral("Enter Name") : QStringLiteral("Party Name *"));
  phone_ = field(QStringLiteral("party:phone"), layout_.compact ? QStringLiteral("Enter Mobile Number") : QStringLiteral("Phone Number"));
  acceptPhoneNumber(phone_);
  email_ = field(QStringLiteral("party:email"), {});
  opening_ = field(QStringLiteral("party:opening"), layout_.compact ? QStringLiteral("0") : QStringLiteral("e.g. 1500"));
  credit_ = field(QStringLiteral("party:credit"), layout_.compact ? QStringLiteral("0 = no limit") : QStringLiteral("e.g. 50000"));
  // Marked by the rule the save reads them with; a typed minus is the balance's direction.
  for (QLineEdit* amount : {opening_, credit_}) watchNumberField(amount, true);
  group_ = choice(QStringLiteral("party:group"), kPartyGroups, kPartyGroups.front());
  stateBox_ = newStateChoice(QStringLiteral("party:state"), state.currentBusiness() ? state.currentBusiness()->state : QString(),
                             QStringLiteral("Delhi"));
  // Remembered as an index so that "Save & New" can return to the state chosen at opening,
  // whatever a look-up or the user selected in between.
  freshStateIndex_ = stateBox_->currentIndex();

  if (layout_.compact) {
    buildCompact();
    setFixedWidth(windowWidth);
    setMaximumHeight(int(windowHeight * 0.85));
    resize(windowWidth, int(windowHeight * 0.85));
  } else {
    buildWide();
    setFixedWidth(layout_.width);
    setMaximumHeight(int(windowHeight * 0.88));
  }
  // The button is found by name because each builder makes its own "party:save", so this has to
  // come after the builder has run.
  setMainButton(*this, findChild<QPushButton*>(QStringLiteral("party:save")));
  startFresh(initialName);
}

// Makes the wide form. A new input added here also needs a place in buildCompact if partyFromForm
// or startFresh uses it without a null test, as they do with billing_, shipping_ and gstin_.
void AddPartyDialog::buildWide() {
  setWindowTitle(QStringLiteral("Add Party"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(20, 16, 20, 16);
  outer->setSpacing(12);

  auto* titleRow = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Add Party"));
  theme::setRole(title, "heading");
  titleRow->addWidget(title, 1);
  // The settings symbol has no action yet; it stays out of the tab order.
  auto* settings = symbolButton(Symbol::gear, QStringLiteral("Party settings"), QStringLiteral("party:settings"), 18);
  settings->setFocusPolicy(Qt::NoFocus);
  titleRow->addWidget(settings);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("party:close"), 18);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  titleRow->addWidget(close);
  outer->addLayout(titleRow);

  typeChips_ = new ChipRow({QStringLiteral("Customer"), QStringLiteral("Supplier")}, type_ == PartyType::customer ? 0 : 1);
  typeChips_->setObjectName(QStringLiteral("party:type"));
  connect(typeChips_, &ChipRow::selectionChanged, this,
          [this](int index) { setType(index == 0 ? PartyType::customer : PartyType::supplier); });
  outer->addWidget(typeChips_, 0, Qt::AlignLeft);

  gstin_ = field(QStringLiteral("party:gstin"), QStringLiteral("GSTIN (Auto-fills Details)"));
  auto* fetch = new QPushButton(QStringLiteral("⚡ Fetch"));
  fetch->setObjectName(QStringLiteral("party:fetch"));
  fetch->setToolTip(QStringLiteral("Auto-fill details from GSTIN"));
  fetchButtons_ << fetch;
  connect(fetch, &QPushButton::clicked, this, [this] { autoFill(gstin_->text()); });
  // textEdited fires for the user's edits but not for setText or clear, so resetting the form in
  // startFresh cannot start a look-up.
  connect(gstin_, &QLineEdit::textEdited, this, [this](const QString& text) { onGstinEdited(text, false); });
  auto* gstinBox = new QHBoxLayout;
  gstinBox->setSpacing(4);
  gstinBox->addWidget(gstin_, 1);
  gstinBox->addWidget(fetch);
  auto* fields = new QHBoxLayout;
  fields->setSpacing(10);
  fields->addWidget(name_, 7);
  fields->addLayout(gstinBox, 8);
  fields->addWidget(phone_, 6);
  outer->addLayout(fields);

  auto* tabs = new QTabWidget;
  tabs_ = tabs;
  tabs->setObjectName(QStringLiteral("party:tabs"));
  tabs->setFixedHeight(255);
  // The tab widget's height is fixed, so each page gets its own scroll area and taller content
  // scrolls instead of stretching the dialog. The page must already have its layout when it is
  // passed in, as setWidget requires.
  auto scrolled = [](QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
  };

  auto* address = new QWidget;
  auto* columns = new QHBoxLayout(address);
  columns->setSpacing(14);
  auto* first = new QVBoxLayout;
  gstTypeBox_ = choice(QStringLiteral("party:gstType"), kGstTypes, gstType_);
  // textActivated reports only the user's own choice. Code that changes the box, in autoFill and
  // startFresh, therefore sets gstType_ itself.
  connect(gstTypeBox_, &QComboBox::textActivated, this, [this](const QString& text) { gstType_ = text; });
  first->addWidget(labelled(QStringLiteral("GST Type"), gstTypeBox_));
  first->addWidget(labelled(QStringLiteral("State"), stateBox_));
  first->addWidget(labelled(QStringLiteral("Email ID"), email_));
  first->addStretch(1);
  auto* second = new QVBoxLayout;
  billing_ = area(QStringLiteral("party:billing"), QStringLiteral("Billing Address"), 4);
  second->addWidget(labelled(QStringLiteral("Billing Address"), billing_));
  auto* detailed = new QLabel(QStringLiteral("👁 Show Detailed Address"));
  theme::setRole(detailed, "muted");
  second->addWidget(detailed);
  second->addStretch(1);
  auto* third = new QVBoxLayout;
  shipping_ = area(QStringLiteral("party:shipping"), QStringLiteral("Shipping Address (leave blank if same as billing)"), 4);
  third->addWidget(labelled(QStringLiteral("Shipping Address"), shipping_));
  third->addStretch(1);
  columns->addLayout(first, 5);
  columns->addLayout(second, 5);
  columns->addLayout(third, 4);
  // A tab title takes a single & as the mark of a shortcut key, so a doubled one is needed to show
  // one. The headings below are labels without a buddy, where a single & shows as it is.
  tabs->addTab(scrolled(address), QStringLiteral("GST && Address"));

  auto* credit = new QWidget;
  auto* creditColumn = new QVBoxLayout(credit);
  auto* creditHeading = new QLabel(QStringLiteral("Opening Balance & Credit Limit"));
  creditHeading->setStyleSheet(QStringLiteral("font-weight: 700;"));
  creditColumn->addWidget(creditHeading);
  auto* creditRow = new QHBoxLayout;
  creditRow->addWidget(labelled(QStringLiteral("Opening Balance (₹)"), opening_));
  creditRow->addWidget(labelled(QStringLiteral("Credit Limit (₹) - 0 for unlimited"), credit_));
  creditColumn->addLayout(creditRow);
  creditColumn->addStretch(1);
  tabs->addTab(scrolled(credit), QStringLiteral("Credit && Balance"));
  // The red "New" badge beside the tab's title.
  auto* badge = new QLabel(QStringLiteral("New"));
  theme::setRole(badge, "badge");
  // Index 1 is the credit tab because it was added second; a tab inserted before it would move the
  // badge to the wrong title.
  tabs->tabBar()->setTabButton(1, QTabBar::RightSide, badge);

  auto* extra = new QWidget;
  auto* extraColumn = new QVBoxLayout(extra);
  auto* extraHeading = new QLabel(QStringLiteral("Party Group & Classification"));
  extraHeading->setStyleSheet(QStringLiteral("font-weight: 700;"));
  extraColumn->addWidget(extraHeading);
  extraColumn->addWidget(labelled(QStringLiteral("Party Group"), group_));
  extraColumn->addStretch(1);
  tabs->addTab(scrolled(extra), QStringLiteral("Additional Fields"));
  outer->addWidget(tabs);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* saveNew = new QPushButton(QStringLiteral("Save && New"));
  saveNew->setObjectName(QStringLiteral("party:saveNew"));
  theme::setRole(saveNew, "outline");
  auto* saveButton = new QPushButton(QStringLiteral("Save"));
  saveButton->setObjectName(QStringLiteral("party:save"));
  theme::setRole(saveButton, "primary");
  // Both buttons go into the list so that save can disable them together while a party is being
  // stored.
  saveButtons_ << saveNew << saveButton;
  connect(saveNew, &QPushButton::clicked, this, [this] { save(true); });
  connect(saveButton, &QPushButton::clicked, this, [this] { save(false); });
  buttons->addWidget(saveNew);
  buttons->addWidget(saveButton);
  outer->addLayout(buttons);
}

// Makes the narrow form: one scrolling column with the name, phone and balance in view and the
// rest behind an expander. It has no GST type box and no tabs, so gstTypeBox_, tabs_ and
// typeChips_ stay null here.
void AddPartyDialog::buildCompact() {
  setWindowTitle(QStringLiteral("Add New Party"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(12);
  // The content has its layout before it is handed over, because a layout set after setWidget
  // would leave the content unseen.
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);

  auto* titleRow = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Add New Party"));
  theme::setRole(title, "heading");
  titleRow->addWidget(title, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("party:close"), 18);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  titleRow->addWidget(close);
  column->addLayout(titleRow);

  // These buttons are checkable but in no exclusive group. A click on a checked one unchecks it
  // first, and the connected setType or setReceive then sets both of the pair again, so exactly
  // one stays checked.
  auto tile = [](const QString& text, const QString& objectName) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setMinimumHeight(40);
    button->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; color: white; border: none; font-weight: 700; }")
                              .arg(theme::kPrimary.name()));
    return button;
  };
  customerTile_ = tile(QStringLiteral("Customer"), QStringLiteral("party:customer"));
  supplierTile_ = tile(QStringLiteral("Supplier"), QStringLiteral("party:supplier"));
  connect(customerTile_, &QPushButton::clicked, this, [this] { setType(PartyType::customer); });
  connect(supplierTile_, &QPushButton::clicked, this, [this] { setType(PartyType::supplier); });
  auto* tiles = new QHBoxLayout;
  tiles->addWidget(customerTile_);
  tiles->addWidget(supplierTile_);
  column->addLayout(tiles);

  auto* gstBox = new QFrame;
  gstBox->setObjectName(QStringLiteral("party:gstBox"));
  // The colon in the object name is escaped because a style sheet would otherwise read what
  // follows as a pseudo-state. Selecting by name also matters: QLabel is a QFrame too, so a plain
  // QFrame rule would draw the border around the labels inside.
  gstBox->setStyleSheet(QStringLiteral("QFrame#party\\:gstBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(theme::tint(theme::kSuccess, 0.08).name(), theme::tint(theme::kSuccess, 0.35).name()));
  auto* gstColumn = new QVBoxLayout(gstBox);
  auto* gstHeader = new QHBoxLayout;
  auto* gstTitle = new QLabel(QStringLiteral("⚡ Auto-fill via GSTIN"));
  gstTitle->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::kSuccess.name()));
  auto* free = new QLabel(QStringLiteral("100% FREE"));
  free->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 6px; padding: 1px 6px; font-size: 10px; font-weight: 700;")
                          .arg(theme::kSuccess.name()));
  gstHeader->addWidget(gstTitle);
  gstHeader->addWidget(free);
  gstHeader->addStretch(1);
  gstColumn->addLayout(gstHeader);
  gstin_ = field(QStringLiteral("party:gstin"), QStringLiteral("Enter 15-digit GSTIN"));
  auto* fill = new QPushButton(symbolIcon(Symbol::search, theme::kText, 16), QStringLiteral("Fill"));
  fill->setObjectName(QStringLiteral("party:fetch"));
  fetchButtons_ << fill;
  // This button sits above the folded section, so it asks for the section to be opened after a
  // successful look-up, where the filled state and address can be seen. The button inside the
  // section needs no such request.
  connect(fill, &QPushButton::clicked, this, [this] { autoFill(gstin_->text(), true); });
  connect(gstin_, &QLineEdit::textEdited, this, [this](const QString& text) { onGstinEdited(text, true); });
  auto* gstRow = new QHBoxLayout;
  gstRow->addWidget(gstin_, 1);
  gstRow->addWidget(fill);
  gstColumn->addLayout(gstRow);
  column->addWidget(gstBox);

  column->addWidget(labelled(QStringLiteral("Party / Customer Name *"), name_));
  phone_->addAction(symbolIcon(Symbol::phone, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  column->addWidget(labelled(QStringLiteral("Mobile Number"), phone_));

  auto* balanceBox = new QFrame;
  theme::setRole(balanceBox, "card");
  auto* balanceColumn = new QVBoxLayout(balanceBox);
  balanceColumn->addWidget(partyCaption(QStringLiteral("Opening Balance")));
  auto* balanceRow = new QHBoxLayout;
  auto* rupee = new QLabel(QStringLiteral("₹ "));
  balanceRow->addWidget(rupee);
  balanceRow->addWidget(opening_, 1);
  receiveButton_ = tile(QStringLiteral("Receive"), QStringLiteral("party:receive"));
  payButton_ = tile(QStringLiteral("Pay"), QStringLiteral("party:pay"));
  // Replaces the look given by tile, so that the two directions differ in colour when checked.
  receiveButton_->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; color: white; border: none; font-weight: 700; }")
                                    .arg(theme::kSuccess.name()));
  payButton_->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; color: white; border: none; font-weight: 700; }")
                                .arg(theme::kDanger.name()));
  connect(receiveButton_, &QPushButton::clicked, this, [this] { setReceive(true); });
  connect(payButton_, &QPushButton::clicked, this, [this] { setReceive(false); });
  balanceRow->addWidget(receiveButton_);
  balanceRow->addWidget(payButton_);
  balanceColumn->addLayout(balanceRow);
  column->addWidget(balanceBox);

  expander_ = new QPushButton;
  expander_->setObjectName(QStringLiteral("party:expander"));
  expander_->setStyleSheet(QStringLiteral("text-align: left; border: none; color: %1; font-weight: 600;").arg(theme::kPrimary.name()));
  connect(expander_, &QPushButton::clicked, this, [this] { setSectionOpen(!section_->isVisible()); });
  column->addWidget(expander_);

  section_ = new QWidget;
  auto* sectionColumn = new QVBoxLayout(section_);
  sectionColumn->setContentsMargins(0, 0, 0, 0);
  gstinSection_ = field(QStringLiteral("party:gstinSection"), QStringLiteral("e.g. 07AAAAA0000A1Z5"));
  auto* lightning = new QPushButton(QStringLiteral("⚡"));
  lightning->setObjectName(QStringLiteral("party:fetchSection"));
  lightning->setToolTip(QStringLiteral("Auto-fill Details (100% Free)"));
  fetchButtons_ << lightning;
  connect(lightning, &QPushButton::clicked, this, [this] { autoFill(gstinSection_->text()); });
  // Both GSTIN inputs report to the same method, which keeps them equal; only gstin_ is read when
  // the party is saved.
  connect(gstinSection_, &QLineEdit::textEdited, this, [this](const QString& text) { onGstinEdited(text, false); });
  auto* sectionGst = new QHBoxLayout;
  sectionGst->addWidget(gstinSection_, 1);
  sectionGst->addWidget(lightning);
  auto* sectionGstBox = new QWidget;
  sectionGstBox->setLayout(sectionGst);
  sectionGst->setContentsMargins(0, 0, 0, 0);
  sectionColumn->addWidget(labelled(QStringLiteral("GSTIN"), sectionGstBox));
  sectionColumn->addWidget(labelled(QStringLiteral("State"), stateBox_));
  sectionColumn->addWidget(labelled(QStringLiteral("Email ID"), email_));
  billing_ = area(QStringLiteral("party:billing"), {}, 2);
  sectionColumn->addWidget(labelled(QStringLiteral("Billing Address"), billing_));
  shipping_ = area(QStringLiteral("party:shipping"), QStringLiteral("Leave empty if same as billing"), 2);
  sectionColumn->addWidget(labelled(QStringLiteral("Shipping Address"), shipping_));
  auto* lastRow = new QHBoxLayout;
  lastRow->addWidget(labelled(QStringLiteral("Credit Limit"), credit_));
  lastRow->addWidget(labelled(QStringLiteral("Party Group"), group_));
  sectionColumn->addLayout(lastRow);
  column->addWidget(section_);
  column->addStretch(1);

  // The buttons go into the outer layout, not the scrolling column, so they stay in view however
  // far the form is scrolled.
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(16, 8, 16, 14);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("party:cancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
  // Cancel.
  cancel->setAutoDefault(false);
  auto* saveButton = new QPushButton(QStringLiteral("Save Party"));
  saveButton->setObjectName(QStringLiteral("party:save"));
  theme::setRole(saveButton, "primary");
  saveButtons_ << saveButton;
  connect(saveButton, &QPushButton::clicked, this, [this] { save(false); });
  buttons->addWidget(cancel, 1);
  buttons->addWidget(saveButton, 1);
  outer->addLayout(buttons);
}

// In the compact layout a change of type also resets the direction: choosing Supplier checks
// "Pay", and a direction picked before that is lost. The wide layout has no direction buttons, so
// receive_ is left alone there.
void AddPartyDialog::setType(PartyType type) {
  type_ = type;
  if (typeChips_) typeChips_->setSelectedIndex(type == PartyType::customer ? 0 : 1);
  if (customerTile_) {
    customerTile_->setChecked(type == PartyType::customer);
    supplierTile_->setChecked(type == PartyType::supplier);
    setReceive(type == PartyType::customer);
  }
}

void AddPartyDialog::setReceive(bool receive) {
  receive_ = receive;
  if (receiveButton_) {
    receiveButton_->setChecked(receive);
    payButton_->setChecked(!receive);
  }
}

void AddPartyDialog::setWorkingState(const QString& state) { selectState(stateBox_, state); }

QString AddPartyDialog::workingState() const { return chosenState(stateBox_); }

// Does nothing in the wide layout, which has no folding section, so autoFill and startFresh can
// call it in either one.
void AddPartyDialog::setSectionOpen(bool open) {
  if (!section_) return;
  section_->setVisible(open);
  expander_->setText(open ? QStringLiteral("▴  Hide GST && Address          Optional")
                          : QStringLiteral("▾  + Add GST && Address (Optional)          More"));
}

// Counts the look-ups under way instead of keeping a flag, since typing can start a second one
// while the first still runs. With two running the count is 2; the first reply lowers it to 1 and
// the buttons stay disabled, and the second brings it to 0 and frees them. Each button's text is
// stored on the first call, before the "…" replaces it.
void AddPartyDialog::setFetching(bool on) {
  fetching_ = std::max(0, fetching_ + (on ? 1 : -1));
  for (QPushButton* button : fetchButtons_) {
    if (!idleTexts_.contains(button)) idleTexts_.insert(button, button->text());
    button->setEnabled(fetching_ == 0);
    button->setText(fetching_ > 0 ? QStringLiteral("…") : idleTexts_.value(button));
  }
}

// Runs on each edit by the user and starts the look-up by itself as soon as the trimmed text has
// 15 characters. Shorter text gives no warning here; that comes only when a fetch button is
// pressed.
void AddPartyDialog::onGstinEdited(const QString& text, bool openSection) {
  if (syncingGstin_) return;
  // Both compact fields edit one text.
  syncingGstin_ = true;
  if (gstinSection_ && gstin_->text() != text) gstin_->setText(text);
  if (gstinSection_ && gstinSection_->text() != text) gstinSection_->setText(text);
  syncingGstin_ = false;
  // Without a GST type choice (compact) only a GSTIN marks the party registered, so emptying
  // the GSTIN takes the mark back.
  if (!gstTypeBox_ && text.trimmed().isEmpty()) gstType_ = kGstTypes.front();
  const QString g = text.trimmed().toUpper();
  if (g.size() == 15) autoFill(g, openSection);
}

// Fewer than 15 characters start no look-up: from two characters on, the state is taken from the
// text itself if it can be parsed, and a warning follows either way. That path ends without
// lookupFinished. Otherwise the reply fills the form later, and the user can keep typing
// meanwhile.
void AddPartyDialog::autoFill(const QString& gstin, bool openSection) {
  const QString g = gstin.trimmed().toUpper();
  const int n = int(g.size());
  if (n < 15) {
    if (n >= 2) {
      const GstLookupResult offline = GstLookupService::parseGstinOffline(g);
      if (offline.state && !offline.state->isEmpty()) {
        setWorkingState(*offline.state);
        gstType_ = QStringLiteral("Registered/Regular");
        if (gstTypeBox_) gstTypeBox_->setCurrentText(gstType_);
      }
    }
    showMessageBar(this,
                   n == 0 ? QStringLiteral("Please enter a 15-digit GSTIN")
                          : QStringLiteral("GST Number 15 digits ka hota hai (Aapne %1 digits dale hain). Kripya poora 15-digit GSTIN dalein.").arg(n),
                   MessageKind::Warning);
    return;
  }
  // Each look-up keeps its own number. If number 1 is still running when number 2 starts, the
  // reply to 1 finds lookupSequence_ at 2 and leaves the form alone.
  const int sequence = ++lookupSequence_;
  setFetching(true);
  GstLookupService::lookupGstin(g, sources_, this, [this, sequence, openSection](const GstLookupResult& result) {
    // Comes before the check for a newer look-up, because an overtaken one raised the count as
    // well; skipping it would leave the fetch buttons disabled.
    setFetching(false);
    // A look-up that a newer one overtook changes nothing.
    if (sequence != lookupSequence_) return emit lookupFinished();
    try {
      if (result.isValid) {
        if (result.state && !result.state->isEmpty()) setWorkingState(*result.state);
        gstType_ = QStringLiteral("Registered/Regular");
        if (gstTypeBox_) gstTypeBox_->setCurrentText(gstType_);
        const QString display = result.displayName();
        // A found name or address replaces what is in the form, while the phone and email further
        // down are filled only where the user left them blank.
        if (!display.isEmpty()) name_->setText(display);
        if (result.address && !result.address->trimmed().isEmpty()) billing_->setPlainText(result.address->trimmed());
        if (result.phone && !result.phone->trimmed().isEmpty() && phone_->text().trimmed().isEmpty())
          phone_->setText(result.phone->trimmed());
        if (result.email && !result.email->trimmed().isEmpty() && email_->text().trimmed().isEmpty())
          email_->setText(result.email->trimmed());
        if (openSection) setSectionOpen(true);
        const QString stateText = result.state.value_or(QString());
        // The name is asked for only while the field is still empty.
        if (!display.isEmpty())
          showMessageBar(this, QStringLiteral("✅ Auto-filled: ") + display + QStringLiteral(" (") + stateText + ')', MessageKind::Success, 3000);
        else
          showMessageBar(this,
                         QStringLiteral("ℹ️ State auto-filled (") + stateText + QStringLiteral(") from GSTIN.") +
                             (name_->text().trimmed().isEmpty() ? QStringLiteral(" Enter name manually.") : QString()),
                         MessageKind::Info, 3000);
      }
    } catch (const std::exception& error) {
      // The error is only logged, so that lookupFinished is still emitted and whoever waits for
      // the end of the look-up hears of it.
      debugLog(QStringLiteral("GST lookup error: "), error);
    }
    emit lookupFinished();
  });
}

// Checks in a fixed order, name, opening balance, credit limit, then GSTIN, and stops at the first
// problem. The problem text is written only when nothing is returned, and the pointer must not be
// null.
std::optional<Party> AddPartyDialog::partyFromForm(QString* problem) const {
  if (auto nameProblem = partyNameProblem(name_->text(), app_.parties())) {
    *problem = *nameProblem;
    return std::nullopt;
  }
  const auto opening = parseTypedAmount(opening_->text());
  if (!opening) {
    *problem = QStringLiteral("Opening Balance is not a valid amount: ") + opening_->text().trimmed();
    return std::nullopt;
  }
  const auto credit = parseTypedAmount(credit_->text());
  if (!credit) {
    *problem = QStringLiteral("Credit Limit is not a valid amount: ") + credit_->text().trimmed();
    return std::nullopt;
  }
  if (const std::optional<QString> gstinProblem = refusedGstin(gstin_)) {
    *problem = *gstinProblem;
    return std::nullopt;
  }
  // A registered party's bills are drawn as B2B supplies, which name the buyer's GSTIN.
  if (gstType_ != kGstTypes.front() && gstin_->text().trimmed().isEmpty()) {
    *problem = QStringLiteral("A %1 party needs its GSTIN: enter the GSTIN, or choose %2 as the GST Type.")
                   .arg(gstType_, kGstTypes.front());
    return std::nullopt;
  }
  Party party;
  party.name = name_->text().trimmed();
  const QString phone = phone_->text().trimmed();
  // A missing phone is stored as "-", unlike the email, GSTIN and addresses, which are stored as
  // no value.
  party.phone = phone.isEmpty() ? QStringLiteral("-") : phone;
  party.email = noneIfEmpty(email_->text().trimmed());
  party.gstin = noneIfEmpty(gstin_->text().trimmed().toUpper());
  party.state = gst::registrationState(gstin_->text(), workingState());
  party.address = noneIfEmpty(trimmedText(billing_));
  party.shippingAddress = noneIfEmpty(trimmedText(shipping_));
  party.type = type_;
  // The compact layout asks the direction; the wide one follows the type and keeps a typed minus.
  const double balance = layout_.compact ? (receive_ ? std::abs(*opening) : -std::abs(*opening))
                                         : (type_ == PartyType::customer ? *opening : -*opening);
  // Positive means the party owes the business. In the wide layout 1500 becomes 1500 for a
  // customer and -1500 for a supplier, and a supplier's typed -200 becomes 200. In the compact
  // layout "Pay" turns both 1500 and -1500 into -1500. A new party has no bills yet, so the
  // current balance starts equal to the opening one.
  party.openingBalance = balance;
  party.currentBalance = balance;
  party.creditLimit = *credit;
  party.partyGroup = group_->currentText();
  party.loyaltyPoints = 0;
  party.createdAt = nowIsoText();
  return party;
}

// Rights are checked again here, since the check in showAddPartyDialog only covers the moment of
// opening. A refused or failed save leaves the dialog open with everything as typed.
void AddPartyDialog::save(bool andNew) {
  if (saving_) return;
  if (!app_.canAccess(QStringLiteral("Parties"), QStringLiteral("create"))) {
    showMessageBar(this, QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"Add Party\"."), MessageKind::Error);
    return;
  }
  QString problem;
  const std::optional<Party> party = partyFromForm(&problem);
  if (!party) {
    showMessageBar(this, problem, problem.endsWith(QLatin1String("already exists!")) ? MessageKind::Warning : MessageKind::Error);
    return;
  }
  // Set before addParty so that a second call made while it runs returns at once; both this and
  // the buttons are restored after success and failure alike.
  saving_ = true;
  for (QPushButton* button : saveButtons_) button->setEnabled(false);
  std::optional<Party> stored;
  try {
    stored = app_.addParty(*party);
  } catch (const std::exception& error) {
    showMessageBar(this, QStringLiteral("Failed to save party: ") + QString::fromUtf8(error.what()), MessageKind::Error);
  }
  saving_ = false;
  for (QPushButton* button : saveButtons_) button->setEnabled(true);
  // Still empty when addParty threw or returned nothing, so neither the callback nor the success
  // message runs.
  if (!stored) return;
  const QString message = QStringLiteral("Party \"") + stored->name + QStringLiteral("\" saved successfully!");
  // The caller gets the party as addParty returned it, not the form's version, and gets it before
  // the form is cleared or the dialog closes.
  if (onPartyAdded_) onPartyAdded_(*stored);
  if (andNew) {
    startFresh(QString());
    showMessageBar(this, message, MessageKind::Success);
    return;
  }
  // The dialog is about to close, so the message goes to the widget it was opened from, if there
  // is one. After "Save & New" the dialog stays and shows the message itself.
  if (context_) showMessageBar(context_, message, MessageKind::Success);
  accept();
}

// Used by the constructor and by "Save & New". The count of running look-ups is not reset, because
// a reply still on its way will lower it itself.
void AddPartyDialog::startFresh(const QString& name) {
  ++lookupSequence_;  // a look-up still on its way belongs to the last party
  name_->setText(name);
  // gstinSection_ is null in the wide layout, hence the test.
  for (QLineEdit* edit : {phone_, email_, gstin_, gstinSection_, credit_})
    if (edit) edit->clear();
  billing_->clear();
  shipping_->clear();
  opening_->setText(QStringLiteral("0"));
  group_->setCurrentText(kPartyGroups.front());
  gstType_ = kGstTypes.front();
  if (gstTypeBox_) gstTypeBox_->setCurrentText(gstType_);
  stateBox_->setCurrentIndex(freshStateIndex_);
  setType(initialType_);
  // Needed for the wide layout, where setType does not touch receive_; in the compact one it
  // repeats what setType has just done.
  setReceive(initialType_ == PartyType::customer);
  setSectionOpen(false);
  if (tabs_) tabs_->setCurrentIndex(0);
  // Every scroll area goes back to the top, or the next party's form would open where the last one
  // was left.
  for (QScrollArea* area : findChildren<QScrollArea*>()) area->verticalScrollBar()->setValue(0);
  name_->setFocus();
}

}  // namespace zelk

#include "moc_add_party_dialog.cpp"
