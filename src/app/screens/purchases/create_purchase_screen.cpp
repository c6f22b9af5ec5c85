/*
 * Holds a purchase document's draft in one PurchaseEditor and shows it through widgets that are
 * thrown away and built again when the page width crosses a threshold. Typed text goes from a
 * bound field into the draft, the editor recalculates, and the refresh methods write the results
 * back to the widgets the current layout has. Changes made in code go to the draft first and then
 * to a refresh. The draft has to be filled and both models made before the first rebuildLayout,
 * and the fingerprint taken after that, because leaving the page compares against it to decide
 * whether to ask.
 */
#include "screens/purchases/create_purchase_screen.h"

#include "core/billing/document_extras.h"
#include "core/billing/payment_accounts.h"
#include "core/billing/supply_state.h"
#include "core/database/posting_rules.h"
#include "core/utils/clock.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/payment_account_choice.h"
#include "screens/items/add_item_dialog.h"
#include "screens/purchases/add_item_to_purchase_screen.h"
#include "screens/purchases/purchase_cards_model.h"
#include "screens/purchases/purchase_grid_delegate.h"
#include "screens/purchases/purchase_rows_model.h"
#include "screens/purchases/purchases_register_rows.h"
#include "screens/shared/require_pin.h"
#include "services/pdf_invoice_service.h"
#include "services/whatsapp_service.h"
#include "utils/money_format.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/customize_columns_dialog.h"
#include "widgets/full_screen_toggle.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/page_escape.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace zelk {

namespace {

// Page widths at which the layout changes. Between 750 and 799 the page is a mix: the wide header
// and the grid, but still the mobile godown row and the stacked bottom sections.
constexpr int kNarrowBelow = 750;
constexpr int kHeadingFrom = 800;
constexpr int kThreeColumnsFrom = 960;

// Without an invoice the result is create, whatever saveAsNew says; the flag matters only for an
// opened document.
purchase::EditorMode modeOf(const std::optional<Invoice>& invoice, bool saveAsNew) {
  if (!invoice) return purchase::EditorMode::create;
  return saveAsNew ? purchase::EditorMode::copy : purchase::EditorMode::edit;
}

}  // namespace

// Ties a line edit to the draft text it shows. The QPointer turns null when the field is deleted,
// so a refresh can test it before use.
struct CreatePurchaseScreen::Binding {
  QPointer<QLineEdit> field;
  QString purchase::PurchaseDraft::*member;
};

// The right is asked for the kind a save would store, not simply for the label. An edit therefore
// needs "edit" on the opened document's own kind, while a copy needs "create" on the kind the
// label names.
std::optional<QString> CreatePurchaseScreen::refusedAction(const AppProvider& state, const QString& label,
                                                           const std::optional<Invoice>& invoice, bool saveAsNew) {
  const InvoiceType kind = savedKind(label, invoice, saveAsNew);
  const bool edit = modeOf(invoice, saveAsNew) == purchase::EditorMode::edit;
  if (state.canAccess(rightsModuleFor(kind), edit ? QStringLiteral("edit") : QStringLiteral("create")))
    return std::nullopt;
  return (edit ? QStringLiteral("Edit ") : QStringLiteral("Create ")) + purchase::shortLabel(kind);
}

// The order matters: the editor first, then its draft, then the models that read it, then the
// widgets, whose refresh calls rowsModel_. Messages wait for the event loop, and the fingerprint
// closes the sequence.
CreatePurchaseScreen::CreatePurchaseScreen(AppProvider& state, QString documentLabel, std::optional<Invoice> invoice,
                                           bool saveAsNew, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      label_(std::move(documentLabel)),
      original_(std::move(invoice)),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("createPurchase"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  theme::setRole(this, "page");
  // The time is read once, so that a new bill's date and time come from the same instant even
  // around midnight.
  const Clock& clock = services_.clock ? *services_.clock : systemClock();
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
  editor_ = std::make_unique<purchase::PurchaseEditor>(label_, state_.items());
  // Set before the draft is filled, since fillNewBill already recalculates the bill.
  if (const auto& company = state_.currentBusiness()) editor_->setHome(company->gstin.value_or(QString()), company->state);
  const purchase::EditorMode mode = modeOf(original_, saveAsNew);
  if (!original_) {
    fillNewBill(now);
  } else {
    openStored(now, mode);
  }
  // Both models are given this one editor object. startNew resets it in place instead of making
  // another, so they stay attached to the right draft.
  rowsModel_ = new PurchaseRowsModel(*editor_, this);
  cardsModel_ = new PurchaseCardsModel(*editor_, this);
  connect(rowsModel_, &PurchaseRowsModel::billChanged, this, &CreatePurchaseScreen::billChanged);
  // The company, items or settings may have changed elsewhere: the rows and the title are shown
  // again, while the text fields keep what the user typed.
  connect(&state_, &AppProvider::changed, this, [this] {
    rowsModel_->refreshAll();
    refreshTitle();
  });
  // Has to exist before rebuildLayout, which casts layout() to a QVBoxLayout and adds the content
  // to it.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  rebuildLayout();
  if (const std::optional<QString> refused = refusedAction(state_, label_, original_, saveAsNew)) {
    // Openers check first; a page opened anyway shows the refusal and closes, storing nothing.
    saved_ = true;
    // rebuildLayout passes saving_ || saved_ to setSaving, so with saved_ set a later change of
    // width keeps the refused page in this state.
    setSaving(true);
    QPointer<CreatePurchaseScreen> self(this);
    // Waits for the event loop, because nobody can be connected to closeRequested while the
    // constructor is still running. The signal is emitted directly, not through leave(), which
    // could refuse.
    QTimer::singleShot(0, this, [self, action = *refused] {
      if (!self) return;
      showMessageBar(self, accessDeniedMessage(action), MessageKind::Error);
      emit self->closeRequested();
    });
  }
  if (filesProblem_) {
    QPointer<CreatePurchaseScreen> self(this);
    QTimer::singleShot(0, this, [self, problem = *filesProblem_] {
      if (self) showMessageBar(self, problem, MessageKind::Error);
    });
  }
  leaveOnEscape(this, [this] { leave(); });
  // Taken once the draft is complete, so values filled in by opening, such as the number, the
  // godown or the state of supply, do not count as the user's changes.
  savedFingerprint_ = fingerprint();
}

// Defined here because Binding is complete only in this file, and destroying the vector of
// bindings needs the complete type.
CreatePurchaseScreen::~CreatePurchaseScreen() = default;

// Used by the constructor and by startNew. It sets only the fields named here, so the draft has to
// be fresh when it is called.
void CreatePurchaseScreen::fillNewBill(const QDateTime& now) {
  purchase::PurchaseDraft& draft = editor_->draft();
  draft.billDate = now.date();
  draft.billTime = now.time();
  draft.dueDate = now.date();
  draft.godown = billing::defaultGodown(state_.godowns());
  const auto& company = state_.currentBusiness();
  // With no supplier yet the state of supply is worked out from the company alone; setSupplier
  // works it out again once a party is chosen.
  draft.stateOfSupply = billing::followedSupplyState(nullptr, company ? &*company : nullptr);
  fetchNumber();
  editor_->recalculateAll();
}

// A failure is logged and leaves the draft's number as it was, so the page still opens.
void CreatePurchaseScreen::fetchNumber() {
  try {
    // The prefix comes from the label's kind. That fits both uses, a new document and a copy,
    // since savedKind takes the label's kind for these as well.
    editor_->draft().number = state_.getNextInvoiceNumber(purchase::prefixForKind(
        purchase::kindForLabel(label_), [this](const QString& key) { return state_.getSetting(key); }));
  } catch (const std::exception& e) {
    debugLog("Purchase number error: ", e);
  }
}

// The editor reads the document first; the steps after it fill gaps or replace values that need
// the company's data. The mode is edit or copy here, never create, because original_ is set.
void CreatePurchaseScreen::openStored(const QDateTime& now, purchase::EditorMode mode) {
  editor_->open(*original_, mode, state_.parties(), state_.bankAccounts(), now.date());
  purchase::PurchaseDraft& draft = editor_->draft();
  // A bill stored without a godown names the company's default godown.
  if (draft.godown.isEmpty()) draft.godown = billing::defaultGodown(state_.godowns());
  // Attachments are looked up by the record's id, so a document without one has none to read.
  if (original_->id) {
    try {
      page_.files.open(state_.documentAttachments(*original_->id, true), mode == purchase::EditorMode::copy);
    } catch (const std::exception& e) {
      debugLog("Purchase attachments error: ", e);
      // Not read, so not shown: an edit then leaves the stored files as they are.
      page_.files.markUnread();
      // Kept for the constructor, which shows it after the widgets are built; at this point the
      // page has none.
      filesProblem_ =
          QStringLiteral("The files attached to this bill could not be read: ") + QString::fromUtf8(e.what());
    }
  }
  // A copy is made now; an edited bill shows its own time (one stored before bills kept a time
  // has none and shows the time it is opened at).
  if (!draft.billTime.isValid()) draft.billTime = now.time();
  const Party* supplier = draft.supplier ? &*draft.supplier : nullptr;
  const auto& company = state_.currentBusiness();
  draft.stateOfSupply = billing::openedSupplyState(*original_, supplier, company ? &*company : nullptr);
  // A copy must not reuse the number of the document it came from; an edited one keeps its own.
  if (mode != purchase::EditorMode::edit) fetchNumber();
  if (original_->id && billing::paidIntoBank(original_->paymentMode)) {
    // The money is where its own passbook row put it; the notes name an account only by its name.
    try {
      const std::vector<BankAccount>& banks = state_.bankAccounts();
      // When the passbook names no account that still exists, or the lookup throws, the account
      // chosen by editor_->open stays.
      if (auto booked = billing::accountWithId(state_.bankAccountOfDocument(*original_->id), banks))
        editor_->choosePaymentAccount(*booked, banks);
    } catch (const std::exception& e) {
      debugLog("Purchase bank account error: ", e);
    }
  }
}

// Builds the document as a save would and dumps it to text, so two drafts are compared by what
// would be stored. A draft that cannot be built gives an empty string, which differs from the text
// of one that can.
std::string CreatePurchaseScreen::fingerprint() const {
  try {
    const Invoice doc = purchase::buildPurchaseInvoice(editor_->draft(), editor_->draft().number, state_.items(),
                                                       state_.bankAccounts());
    RowMap all = doc.toMap();
    // The account, the lines and the files are added by hand, so that changing just one of them,
    // for instance attaching a photo, makes the text differ.
    if (doc.bankAccountId) all["bankAccountId"] = *doc.bankAccountId;
    for (const InvoiceItem& line : doc.items) all["lines"].push_back(line.toMap());
    all["files"] = page_.files.signature();
    return all.dump();
  } catch (const std::exception&) {
    return {};
  }
}

// Compares content instead of tracking edits: text typed and then put back leaves the page
// unmodified. After a save the answer is no, whatever the draft holds.
bool CreatePurchaseScreen::isModified() const { return !saved_ && fingerprint() != savedFingerprint_; }

// Returns whether the page may go now. During a save it refuses without asking; an unmodified page
// goes without a question.
bool CreatePurchaseScreen::mayLeave() {
  if (saving_) return false;
  if (!isModified()) return true;
  const auto ask = services_.askToLeave ? services_.askToLeave : askToLeaveEditor;
  switch (ask(this)) {
    case LeaveChoice::stay: return false;
    case LeaveChoice::discard: return true;
    case LeaveChoice::save:
      // A save that goes through closes the page itself; a refused one keeps it open.
      save();
      return saved_;
  }
  // Reached only if the prompt returns a value outside the three choices; the page then stays
  // open.
  return false;
}

// If the user answers Save and it goes through, saved_ turns from false to true and the save has
// already requested the close; emitting here too would request it twice. On a page saved earlier
// both values are true, so the signal is emitted.
void CreatePurchaseScreen::leave() {
  const bool savedBefore = saved_;
  // A save from the question has asked for the close already.
  if (!mayLeave() || saved_ != savedBefore) return;
  emit closeRequested();
}

void CreatePurchaseScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  rebuildLayout();
  // The add-item page lies over this one outside the layout, so its size has to follow by hand.
  if (addItemPage_) addItemPage_->setGeometry(rect());
}

// Replaces the whole content when the width enters another band, or when startNew has reset
// layoutKey_. The draft lives in the editor, so typed values survive and are written into the new
// widgets at the end.
void CreatePurchaseScreen::rebuildLayout() {
  const int w = width();
  // Each threshold passed sets one bit: 700 gives 0, 780 gives 1, 900 gives 1 + 2 = 3 and 1000
  // gives 1 + 2 + 4 = 7. Resizing from 820 to 940 keeps 3, so nothing is rebuilt.
  const int key = (w >= kNarrowBelow ? 1 : 0) + (w >= kHeadingFrom ? 2 : 0) + (w >= kThreeColumnsFrom ? 4 : 0);
  if (key == layoutKey_) return;
  layoutKey_ = key;
  narrow_ = w < kNarrowBelow;
  // Deletion is deferred because the rebuild can start from a click on a button inside this
  // content, as with "Start New". Until the event loop deletes it, hiding keeps it off the screen.
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  // The old fields are still alive at this moment, so their QPointers are not null yet; without
  // clearing, a refresh would go on writing to them.
  bindings_.clear();
  saveButtons_.clear();
  // Every pointer into the old content goes with it.
  title_ = subtitle_ = numberChip_ = footer_ = cardsHead_ = nullptr;
  // Null also means "not in this layout": the builders set just the widgets they make, and the
  // refresh methods test the pointers before writing.
  roundOffAmount_ = grandTotal_ = balance_ = changeLabel_ = change_ = summary_ = dueBadge_ = nullptr;
  grid_ = nullptr;
  cards_ = nullptr;
  cardsTaxMode_ = nullptr;
  paymentType_ = paymentAccount_ = freightGst_ = itc_ = nullptr;
  sacButton_ = nullptr;
  terms_ = nullptr;
  roundOff_ = fullyPaid_ = nullptr;
  supplierPicker_ = nullptr;
  supplierClear_ = nullptr;
  supplierBalance_ = poChip_ = nullptr;
  poDate_ = billDateButton_ = billTime_ = dueDate_ = detailsToggle_ = godownRow_ = nullptr;
  paymentTerm_ = supplyState_ = copyType_ = nullptr;
  descriptionButton_ = photoButton_ = documentButton_ = chargesToggle_ = nullptr;
  details_ = charges_ = nullptr;
  compactRoundOff_ = compactPaid_ = nullptr;
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader());
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("purchase:body"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(buildBody());
  column->addWidget(scroll, 1);
  column->addWidget(buildActionBar());
  // The content has had no parent so far; adding it to the page's layout gives it one, and with
  // that an owner.
  static_cast<QVBoxLayout*>(layout())->addWidget(content_);
  // The new buttons know nothing of a save under way or done, so the state is applied to them
  // again.
  setSaving(saving_ || saved_);
  // Comes last, since it fills the widgets the builders have just registered.
  refreshFromDraft();
}

// Builds one of two headers. Only the narrow one has a subtitle and a number chip; the wide title
// is given the supplier and the number as text instead, in refreshTitle.
QWidget* CreatePurchaseScreen::buildHeader() {
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  bar->setFixedHeight(52);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 0, 12, 0);
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("purchase:title"));
  theme::setRole(title_, "title");
  subtitle_ = nullptr;
  numberChip_ = nullptr;
  if (!narrow_) {
    auto* closeTab = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("purchase:closeTab"), 14);
    connect(closeTab, &QToolButton::clicked, this, &CreatePurchaseScreen::leave);
    auto* startNew = symbolButton(Symbol::plus, QStringLiteral("Start New"), QStringLiteral("purchase:startNew"));
    connect(startNew, &QToolButton::clicked, this, &CreatePurchaseScreen::resetNewPurchase);
    row->addWidget(title_);
    row->addWidget(closeTab);
    row->addWidget(startNew);
    row->addStretch(1);
    auto* calculator =
        symbolButton(Symbol::calculator, QStringLiteral("Calculator"), QStringLiteral("purchase:calculator"));
    connect(calculator, &QToolButton::clicked, this, &CreatePurchaseScreen::openCalculatorDialog);
    row->addWidget(calculator);
    auto* settings = symbolButton(Symbol::gear, QStringLiteral("Settings"), QStringLiteral("purchase:settings"));
    // Without the service the button stays in the row but hidden, so the header is built the same
    // way in both cases.
    settings->setVisible(bool(services_.openTransactionSettings));
    connect(settings, &QToolButton::clicked, this, [this] {
      if (services_.openTransactionSettings) services_.openTransactionSettings();
    });
    auto* fullscreen = symbolButton(Symbol::desktop, QStringLiteral("Fullscreen"), QStringLiteral("purchase:fullscreen"));
    // The toggle outlives the header, which a change of width makes anew.
    if (!fullScreen_) fullScreen_ = new FullScreenToggle(this);
    // The previous button goes with the old header, so the toggle is handed the new one at each
    // wide rebuild.
    fullScreen_->setButton(fullscreen);
    auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("purchase:close"));
    connect(close, &QToolButton::clicked, this, &CreatePurchaseScreen::leave);
    row->addWidget(settings);
    row->addWidget(fullscreen);
    row->addWidget(close);
  } else {
    auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back"), QStringLiteral("purchase:back"));
    connect(back, &QToolButton::clicked, this, &CreatePurchaseScreen::leave);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    subtitle_ = new QLabel;
    subtitle_->setObjectName(QStringLiteral("purchase:subtitle"));
    theme::setRole(subtitle_, "muted");
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    numberChip_ = new QLabel;
    numberChip_->setObjectName(QStringLiteral("purchase:numberChip"));
    theme::setRole(numberChip_, "chip");
    // Goes with the 110 pixels to which refreshTitle shortens the number, which leaves 10 for the
    // chip's padding; change the two together.
    numberChip_->setMaximumWidth(120);
    auto* calculator =
        symbolButton(Symbol::calculator, QStringLiteral("Calculator"), QStringLiteral("purchase:calculator"));
    connect(calculator, &QToolButton::clicked, this, &CreatePurchaseScreen::openCalculatorDialog);
    row->addWidget(back);
    row->addLayout(titles, 1);
    row->addWidget(numberChip_);
    row->addWidget(calculator);
  }
  return bar;
}

// Puts the sections together by width. The grid and the card list exclude each other, so one of
// grid_ and cards_ stays null.
QWidget* CreatePurchaseScreen::buildBody() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(12);
  auto* headingRow = new QHBoxLayout;
  if (width() >= kHeadingFrom) {
    auto* heading = new QLabel(label_ == QLatin1String(kPurchaseBillsLabel) ? QStringLiteral("Purchase") : label_);
    theme::setRole(heading, "heading");
    auto* godown = new QComboBox;
    godown->setObjectName(QStringLiteral("purchase:godown"));
    const QStringList godowns = billing::godownChoices(state_.godowns(), editor_->draft().godown);
    // The shown text carries a prefix, so the plain name travels as item data, and the handler
    // reads that instead of the text.
    for (const QString& name : godowns) godown->addItem(QStringLiteral("Godown: ") + name, name);
    // A godown missing from the list gives index -1, which leaves the box without a selection.
    godown->setCurrentIndex(static_cast<int>(godowns.indexOf(editor_->draft().godown)));
    // activated fires on the user's choice only, so setting the index in code does not write back
    // to the draft.
    connect(godown, &QComboBox::activated, this, [this, godown] { setGodown(godown->currentData().toString()); });
    // A company without godowns has none to choose.
    godown->setVisible(!godowns.isEmpty());
    headingRow->addWidget(heading, 1);
    headingRow->addWidget(godown);
    column->addLayout(headingRow);
  } else {
    // Never added to the column, so no parent would delete it.
    delete headingRow;
    column->addWidget(buildMobileGodownRow());
  }
  column->addWidget(buildVendorCard());
  column->addWidget(narrow_ ? buildCards() : buildGrid());
  if (width() >= kThreeColumnsFrom) {
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    bottom->addWidget(buildBottomLeftSection(), 3);
    bottom->addWidget(buildBottomMiddleSection(), 3);
    bottom->addWidget(buildTotals(), 4);
    column->addLayout(bottom);
  } else {
    column->addWidget(buildMobilePurchaseBottomSections());
  }
  column->addStretch(1);
  return body;
}

// Makes a field that writes into one text of the draft and is registered to be refreshed from it.
// With `recalculates` an edit works out the rows again as well; without it just the totals.
QLineEdit* CreatePurchaseScreen::boundField(QString purchase::PurchaseDraft::*member, const QString& name,
                                            bool recalculates) {
  auto* field = new QLineEdit;
  field->setObjectName(name);
  field->setText(editor_->draft().*member);
  using Draft = purchase::PurchaseDraft;
  const QString Draft::* const numbers[] = {&Draft::discountPercent, &Draft::discountAmount, &Draft::freight,
                                            &Draft::paid};
  // Pointers to members can be compared, so the numeric fields are recognised by the member they
  // are bound to. A field bound to a new numeric member has to be listed here to be watched.
  if (std::find(std::begin(numbers), std::end(numbers), member) != std::end(numbers)) watchNumberField(field);
  // A charge may take something off the bill.
  if (member == &Draft::additionalCharges || member == &Draft::otherCharges) watchNumberField(field, true);
  // textEdited reports typing but not setText, so a refresh that writes into the field does not
  // come back here as an edit.
  connect(field, &QLineEdit::textEdited, this, [this, member, recalculates](const QString& text) {
    // The paid amount takes its own path through the editor instead of being stored directly, and
    // skips the recalculation below.
    if (member == &Draft::paid) {
      editor_->setPaidText(text);
      refreshTotals();
      return;
    }
    editor_->draft().*member = text;
    if (recalculates) {
      editor_->recalculateAll();
      rowsModel_->refreshAll();
    } else {
      editor_->refreshTotals();
      refreshTotals();
    }
  });
  // From here refreshFromDraft keeps the field in step with the draft; a field left out would show
  // old text after a change made in code.
  bindings_.push_back({field, member});
  return field;
}

// Editing a debit note on a page labelled for purchase bills still saves a debit note; copying it
// there saves the label's kind.
InvoiceType CreatePurchaseScreen::savedKind(const QString& label, const std::optional<Invoice>& invoice, bool saveAsNew) {
  return invoice && !saveAsNew ? invoice->type : purchase::kindForLabel(label);
}

// Writes the whole draft into whatever widgets exist. Call it after changing the draft in code,
// since the fields do not watch the draft themselves.
void CreatePurchaseScreen::refreshFromDraft() {
  const purchase::PurchaseDraft& draft = editor_->draft();
  for (const Binding& binding : bindings_) {
    // Equal text is left alone because setText moves the cursor to the end, which would disturb
    // someone typing.
    if (binding.field && binding.field->text() != draft.*binding.member) binding.field->setText(draft.*binding.member);
  }
  if (terms_ && terms_->toPlainText() != draft.terms) terms_->setPlainText(draft.terms);
  refreshCard();
  refreshExtras();
  if (freightGst_) freightGst_->setCurrentText(draft.freightGstOption);
  if (itc_) itc_->setCurrentText(draft.itcEligibility);
  if (roundOff_) roundOff_->setChecked(draft.roundOffEnabled);
  if (fullyPaid_) fullyPaid_->setChecked(draft.fullyPaid);
  rowsModel_->reload();
}

// Runs when the rows model reports a change. The cards are reloaded first, as the list's height
// and heading below use their count.
void CreatePurchaseScreen::billChanged() {
  cardsModel_->reload();
  if (grid_) {
    // The grid is made as tall as its rows, so the page scrolls and not the table. Five rows
    // without a scroll bar give the header plus 36 * 5 + 4 = 184 pixels.
    const int header = grid_->horizontalHeader()->height();
    const int bar = grid_->horizontalScrollBar()->isVisible() ? grid_->horizontalScrollBar()->height() : 0;
    grid_->setFixedHeight(header + kGridRowHeight * rowsModel_->rowCount() + bar + 4);
  }
  // An empty list would come to 0 + 4 = 4 pixels; the lower bound makes it 8.
  if (cards_) cards_->setFixedHeight(std::max(8, PurchaseCardDelegate::kHeight * cardsModel_->rowCount() + 4));
  if (cardsHead_) cardsHead_->setText(QStringLiteral("Billed Items (%1)").arg(cardsModel_->rowCount()));
  if (cardsTaxMode_)
    cardsTaxMode_->setText(editor_->draft().priceIncludesTax ? QStringLiteral("Rate incl. tax ▾")
                                                             : QStringLiteral("Rate excl. tax ▾"));
  refreshTotals();
}

// Shows the editor's totals without calculating any itself, so the editor has to be up to date
// before the call. It runs while the user types, hence the care with the paid field.
void CreatePurchaseScreen::refreshTotals() {
  const billing::BillTotals& t = editor_->totals();
  const purchase::PurchaseDraft& draft = editor_->draft();
  for (const Binding& binding : bindings_) {
    // Only the paid field changes under the user's hands (while "Paid" is ticked).
    if (binding.member == &purchase::PurchaseDraft::paid && binding.field && binding.field->text() != draft.paid &&
        !binding.field->hasFocus())
      binding.field->setText(draft.paid);
  }
  if (footer_) {
    footer_->setText(QStringLiteral("TOTAL    Qty: %1    Tax: ₹%2    Amount: ₹%3")
                         .arg(quantityText(t.totalQuantity), formatIndianNumber(t.itemsTaxAmount),
                              formatIndianNumber(t.itemsTotalAmount)));
  }
  // A negative value brings its own sign, so only the plus is added: 0.35 shows as +0.35, -0.4 as
  // -0.40 and zero as +0.00.
  const QString roundOffText = (t.roundOff >= 0 ? QStringLiteral("+") : QString()) + fixedDecimals(t.roundOff, 2);
  if (roundOffAmount_) roundOffAmount_->setText(roundOffText);
  if (compactRoundOff_) {
    compactRoundOff_->setText(state_.tr(QStringLiteral("round_off")) + QStringLiteral(" (") + roundOffText + ')');
    compactRoundOff_->setChecked(draft.roundOffEnabled);
  }
  // The compact and the full check boxes show the same draft flags, so both sets are written and
  // whichever the layout has is right.
  if (compactPaid_) compactPaid_->setChecked(draft.fullyPaid);
  if (roundOff_) roundOff_->setChecked(draft.roundOffEnabled);
  if (fullyPaid_) fullyPaid_->setChecked(draft.fullyPaid);
  if (grandTotal_) grandTotal_->setText(state_.tr(QStringLiteral("total")) + ' ' + formatIndianNumber(t.grandTotal));
  if (balance_) {
    balance_->setText(formatRupees(t.balanceDue));
    balance_->setStyleSheet(QStringLiteral("color: %1;").arg((t.balanceDue > 0 ? theme::kDanger : theme::kSuccess).name()));
  }
  if (change_) {
    const bool change = t.changeAmount > 0;
    changeLabel_->setVisible(change);
    change_->setVisible(change);
    change_->setText(formatRupees(t.changeAmount));
  }
  showPaymentType();
  if (summary_) summary_->setText(QStringLiteral("Total Amount  ") + formatRupees(t.grandTotal));
  if (dueBadge_) {
    // The tolerance absorbs rounding in the floating-point amounts: 1180 against 1179.9995 paid
    // leaves 0.0005 and counts as fully paid, while a remainder of 0.01 is still due.
    const bool due = t.grandTotal - t.paidAmount > 0.001;
    dueBadge_->setText(due ? QStringLiteral("Due: ") + formatRupees(t.balanceDue) : QStringLiteral("Fully Paid"));
    dueBadge_->setStyleSheet(QStringLiteral("color: %1;").arg((due ? theme::kDanger : theme::kSuccess).name()));
  }
  refreshTitle();
}

// A party kept in the draft without being a chosen supplier still lends its name to the title.
void CreatePurchaseScreen::refreshTitle() {
  const purchase::PurchaseDraft& draft = editor_->draft();
  QString supplier = draft.supplier ? draft.supplier->name : QString();
  if (!draft.supplier && draft.keptParty) supplier = draft.keptParty->name;
  // An edited bill is titled with its stored number, so the title stays the same while another
  // number is typed; new bills and copies follow the draft.
  const QString number = original_ && editor_->mode() == purchase::EditorMode::edit ? original_->invoiceNumber
                                                                                    : draft.number;
  if (title_)
    title_->setText(narrow_ ? purchase::narrowTitle(label_, editor_->mode(), number)
                            : purchase::wideTitle(label_, editor_->mode(), supplier, number));
  if (subtitle_) subtitle_->setText(supplier.isEmpty() ? QStringLiteral("Cash Supplier / Vendor") : supplier);
  if (numberChip_) {
    numberChip_->setVisible(!draft.number.isEmpty());
    numberChip_->setText(numberChip_->fontMetrics().elidedText(QStringLiteral("#") + draft.number, Qt::ElideRight, 110));
  }
}

void CreatePurchaseScreen::clearSupplier() { setSupplier(std::nullopt); }

// Also works out the state of supply again, replacing one chosen before: from the new supplier and
// the company, or from the company alone when the supplier is cleared.
void CreatePurchaseScreen::setSupplier(const std::optional<Party>& supplier) {
  editor_->draft().supplier = supplier;
  // Otherwise refreshTitle would fall back to the kept party and go on naming it after the
  // supplier was cleared.
  editor_->draft().keptParty.reset();
  editor_->draft().supplierPhone = supplier ? supplier->phone : QString();
  const auto& company = state_.currentBusiness();
  editor_->draft().stateOfSupply =
      billing::followedSupplyState(supplier ? &*supplier : nullptr, company ? &*company : nullptr);
  refreshFromDraft();
}

void CreatePurchaseScreen::setPaymentType(const QString& type) {
  editor_->choosePaymentType(type, state_.bankAccounts());
  refreshFromDraft();
}

void CreatePurchaseScreen::setPaymentAccount(qint64 id) {
  const std::vector<BankAccount>& banks = state_.bankAccounts();
  // An id that matches no account changes nothing, and the earlier choice stays.
  if (const std::optional<BankAccount> account = billing::accountWithId(id, banks)) {
    editor_->choosePaymentAccount(*account, banks);
    refreshFromDraft();
  }
}

// Works out the shown type anew instead of remembering the last choice. It runs with each refresh
// of the totals, because the paid amount can change it.
void CreatePurchaseScreen::showPaymentType() {
  if (!paymentType_ || !paymentAccount_) return;
  // The type the bill is stored with: a paid amount typed or cleared changes it.
  const QString shown = purchase::shownPaymentType(editor_->draft(), editor_->totals(), state_.bankAccounts());
  const QStringList entries = purchase::paymentTypeEntries(shown, state_.bankAccounts());
  // Clearing and refilling the box moves its current index; with signals blocked this is not taken
  // for a choice by the user.
  const QSignalBlocker quiet(paymentType_);
  QStringList current;
  for (int i = 0; i < paymentType_->count(); ++i) current << paymentType_->itemText(i);
  // The list is refilled only when its entries differ, so ordinary typing does not rebuild it each
  // time.
  if (current != entries) {
    paymentType_->clear();
    paymentType_->addItems(entries);
  }
  paymentType_->setCurrentIndex(static_cast<int>(entries.indexOf(shown)));
  // The account box needs both: a document kind that takes a payment, and a type that calls for an
  // account.
  const bool withAccount = posting::takesPayment(editor_->draft().type) &&
                           purchase::showsPaymentAccount(shown, state_.bankAccounts());
  paymentAccount_->setVisible(withAccount);
  if (withAccount) {
    showPaymentAccounts(paymentAccount_, state_.bankAccounts(),
                        billing::keptOrDefaultAccount(editor_->draft().paymentAccount, state_.bankAccounts()));
  }
}

void CreatePurchaseScreen::setPriceIncludesTax(bool on) {
  editor_->setPriceIncludesTax(on);
  // The switch changes values, not which rows there are, so a refresh is enough; where rows can
  // come or go, reload is called.
  rowsModel_->refreshAll();
}

// Callers pass what to do with a saved item and need not know which editor opens. The callback can
// run more than once, so it must not assume a single item.
void CreatePurchaseScreen::openItemEditor(const QString& initialName, std::function<void(const Item&)> onCreated) {
  if (services_.addItem) {
    services_.addItem(this, initialName, std::move(onCreated));
    return;
  }
  AddItemOptions options;
  options.initialName = initialName;
  QPointer<CreatePurchaseScreen> self(this);
  // The callbacks capture the page, so the wrapper drops an item that arrives after the page has
  // been destroyed.
  options.onItemCreated = [self, onCreated = std::move(onCreated)](const Item& item) {
    if (self) onCreated(item);
  };
  showAddItemDialog(this, state_, options);
}

void CreatePurchaseScreen::addItemFromHeader() {
  openItemEditor(QString(), [this](const Item& item) {
    editor_->placeCreatedItem(item);
    rowsModel_->reload();
  });
}

void CreatePurchaseScreen::openCustomizeColumnsDialog() {
  // The order is fixed three times over: these labels, columnShown_ and four neighbouring columns
  // of the rows model. Index 2, for example, is the expiry label, its flag and column Serial + 2.
  const QString labels[] = {QStringLiteral("Serial No. / IMEI"), QStringLiteral("Description"),
                            QStringLiteral("Expiration Date"), QStringLiteral("MRP")};
  std::vector<CustomizeColumnsDialog::Column> columns;
  for (int i = 0; i < 4; ++i) {
    columns.push_back({labels[i], columnShown_[i], [this, i](bool shown) {
                         // The flag is stored even when the layout has no grid, so the choice is
                         // not lost in the narrow layout.
                         columnShown_[i] = shown;
                         if (grid_) grid_->setColumnHidden(PurchaseRowsModel::Serial + i, !shown);
                       }});
  }
  auto* dialog = new CustomizeColumnsDialog(std::move(columns), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

// Takes the position in the card list, which need not equal the row's index in the bill; the
// model's role translates it.
void CreatePurchaseScreen::removeCard(int cardPosition, bool swiped) {
  const QModelIndex index = cardsModel_->index(cardPosition, 0);
  if (!index.isValid()) return;
  // Read before the removal, since afterwards the index no longer stands for this card.
  const QString name = index.data(Qt::DisplayRole).toString();
  editor_->removeRow(index.data(PurchaseCardsModel::RowIndexRole).toInt());
  rowsModel_->reload();
  showMessageBar(this, QStringLiteral("✓ ") + (name.isEmpty() ? QStringLiteral("Item") : name) +
                           (swiped ? QStringLiteral(" removed from bill") : QStringLiteral(" deleted from bill")),
                 MessageKind::Success, 2000);
}

// Opens one add-item page at a time; a second call while it is open does nothing. An index outside
// the rows is dropped, and the page then adds a new row.
void CreatePurchaseScreen::openAddItemScreen(std::optional<int> existingIndex) {
  if (addItemPage_) return;
  AddItemInputs inputs;
  if (existingIndex && *existingIndex >= 0 && *existingIndex < static_cast<int>(editor_->rows().size()))
    inputs = addItemInputsFromRow(editor_->rows()[*existingIndex]);
  else
    existingIndex.reset();
  auto* page = new AddItemToPurchaseScreen(state_, inputs, this);
  addItemPage_ = page;
  page->setGeometry(rect());
  connect(page, &AddItemToPurchaseScreen::finished, this,
          [this, page, existingIndex](const std::optional<purchase::AddItemResult>& result) {
            page->hide();
            // The page is still emitting its signal here, so it may be deleted only once control
            // is back in the event loop.
            page->deleteLater();
            // Has to come before applying the result, which may open the next page: with the
            // pointer still set, openAddItemScreen would return at once.
            addItemPage_ = nullptr;
            applyAddItemResult(result, existingIndex);
          });
  page->show();
  page->raise();
}

void CreatePurchaseScreen::applyAddItemResult(const std::optional<purchase::AddItemResult>& result,
                                              std::optional<int> existingIndex) {
  // No result, or one without a name, leaves the bill untouched.
  if (!result || result->name.isEmpty()) return;
  editor_->applyAddItemResult(*result, existingIndex);
  rowsModel_->reload();
  // Asks for the next item straight away, so several can be entered in a row until a page finishes
  // without a result or with one not marked as new.
  if (result->isNew) openAddItemScreen();
}

void CreatePurchaseScreen::resetNewPurchase() {
  if (!ConfirmationDialog::ask(this, QStringLiteral("Start New Purchase?"),
                               QStringLiteral("This will clear current draft items and generate a new bill number."),
                               Symbol::refresh, theme::kWarning, QStringLiteral("Start New")))
    return;
  startNew();
}

// Resets without asking; resetNewPurchase puts the question. The editor has to be emptied before
// fillNewBill, which sets only part of the draft.
void CreatePurchaseScreen::startNew() {
  // The form a new editor of the label opens with, widgets and page choices included; from
  // here a save stores a new bill, also after an opened one.
  original_.reset();
  page_ = purchase::PurchasePageValues{};
  std::fill(std::begin(columnShown_), std::end(columnShown_), true);
  editor_->startNew();
  const Clock& clock = services_.clock ? *services_.clock : systemClock();
  fillNewBill(QDateTime::fromMSecsSinceEpoch(clock.nowMs()));
  // Widths give keys from 0 to 7, so -1 matches none and forces a rebuild although the width has
  // not changed.
  layoutKey_ = -1;
  rebuildLayout();
  // The fresh form becomes the new baseline; compared with the old one, it would count as modified
  // at once.
  savedFingerprint_ = fingerprint();
}


}  // namespace zelk

#include "moc_create_purchase_screen.cpp"
