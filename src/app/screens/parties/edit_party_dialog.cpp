/*
 * Builds the dialog that edits a stored party and holds the checked path for deleting one. The two
 * free functions ask for the permission first; editing then opens an EditPartyDialog whose
 * constructor lays out the fields for one of two variants, while deleting asks for confirmation
 * and calls the state directly. Nothing typed reaches the books until update() runs: it has
 * updatedParty() turn the fields into a Party, hands that to the AppProvider, reads the stored
 * record back and passes it to the caller's callback. The variants share most fields but not all,
 * so widgets that only one of them creates may be used only behind the matching check.
 */
#include "screens/parties/edit_party_dialog.h"

#include "core/utils/debug_log.h"
#include "core/utils/settings_access.h"
#include "providers/app_provider.h"
#include "utils/gst_states.h"
#include "utils/money_format.h"
#include "widgets/chip.h"
#include "widgets/click_beside.h"
#include "widgets/dialog_keys.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/digit_fields.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/snack_bar.h"
#include "widgets/state_choice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// The chosen text itself is saved as the party's group, so renaming an entry here does not rename
// it in stored parties; they would then show their old group as an extra choice.
const QStringList kEditPartyGroups{QStringLiteral("General"), QStringLiteral("Retailer"), QStringLiteral("Wholesaler"),
                               QStringLiteral("Distributor"), QStringLiteral("VIP")};

// Adding the input to the layout hands it to the returned box, which the caller in turn hands over
// by adding it to a layout of the dialog. The caption is forced to plain text so that no label is
// read as markup.
QWidget* labelledInput(const QString& label, QWidget* input) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* caption = new QLabel(label);
  caption->setTextFormat(Qt::PlainText);
  caption->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::kMutedText.name()));
  column->addWidget(caption);
  column->addWidget(input);
  return box;
}

QLineEdit* namedField(const QString& objectName, const QString& text) {
  auto* edit = new QLineEdit(text);
  edit->setObjectName(objectName);
  return edit;
}

// Tab moves to the next field instead of typing a tab character, which keeps the form usable by
// keyboard. The height fits two lines plus 14 pixels: a line spacing of 16 gives 46. Longer text
// scrolls inside the field.
QPlainTextEdit* area(const QString& objectName, const std::optional<QString>& text) {
  auto* edit = new QPlainTextEdit(text.value_or(QString()));
  edit->setObjectName(objectName);
  edit->setTabChangesFocus(true);
  edit->setFixedHeight(14 + 2 * edit->fontMetrics().lineSpacing());
  return edit;
}

// Optional fields are stored as absent rather than as an empty string. Text of blanks alone counts
// as empty only because the callers trim it first.
std::optional<QString> emptyAsNone(const QString& text) { return text.isEmpty() ? std::nullopt : std::optional(text); }

QString deniedText(const char* action) {
  return QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"") + QLatin1String(action) + QStringLiteral("\".");
}

}  // namespace

QString deletePartyQuestion(const Party& party) {
  return QStringLiteral("Are you sure you want to delete \"") + party.name + QStringLiteral("\"? This action cannot be undone.");
}

// The dialog belongs to the window around `context`, so it goes when that window goes; without a
// context it has no parent and the sizes below fall back to a 1000 by 800 window.
EditPartyDialog::EditPartyDialog(QWidget* context, AppProvider& state, const Party& party, Variant variant,
                                 std::function<void(const Party&)> onUpdated)
    : QDialog(context ? context->window() : nullptr),
      app_(state),
      context_(context),
      party_(party),
      variant_(variant),
      onUpdated_(std::move(onUpdated)),
      type_(party.type) {
  setObjectName(QStringLiteral("editPartyDialog"));
  setWindowTitle(QStringLiteral("Edit Party Details"));
  // The look-up addresses are read once here, so a settings change made while the dialog is open
  // does not reach its look-ups. The business id is 0 when no business is open or it has no id
  // yet.
  sources_.apiBaseUrl = state.getSetting(QString::fromLatin1(settings_keys::kApiBaseUrl));
  sources_.directoryBaseUrl = state.getSetting(QString::fromLatin1(settings_keys::kGstDirectoryBaseUrl));
  sources_.businessId = state.currentBusiness() ? state.currentBusiness()->id.value_or(0) : 0;
  QWidget* window = context ? context->window() : nullptr;
  const int windowWidth = window ? window->width() : 1000;
  const int windowHeight = window ? window->height() : 800;
  const bool page = variant == Variant::partiesPage;
  // The parties page variant is 520 wide, or 94% of a window that is 520 or narrower: a 500 wide
  // window gives 470. The other variant is 488 wide whatever the window.
  setFixedWidth(page ? (windowWidth > 520 ? 520 : int(std::lround(windowWidth * 0.94))) : 440 + 48);
  setMaximumHeight(int(windowHeight * 0.85));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(20, 14, 12, 8);
  auto* title = new QLabel(QStringLiteral("Edit Party Details"));
  theme::setRole(title, "heading");
  header->addWidget(title, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("editParty:close"), 18);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  header->addWidget(close);
  outer->addLayout(header);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  outer->addWidget(divider);

  // Only the fields scroll. The header above and the buttons below sit in the outer layout, so
  // they stay in view when the height limit cuts the form short.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 12, 20, 12);
  column->setSpacing(10);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);

  // Chip 0 stands for customer and chip 1 for supplier, both in the starting selection and in the
  // handler below, so the order of the labels must change together with both.
  typeChips_ = new ChipRow({QStringLiteral("Customer"), QStringLiteral("Supplier")}, type_ == PartyType::customer ? 0 : 1);
  typeChips_->setObjectName(QStringLiteral("editParty:type"));
  connect(typeChips_, &ChipRow::selectionChanged, this,
          [this](int index) { type_ = index == 0 ? PartyType::customer : PartyType::supplier; });
  column->addWidget(typeChips_, 0, Qt::AlignLeft);

  name_ = namedField(QStringLiteral("editParty:name"), party.name);
  // A party without a phone number is stored with "-". The field shows that as empty, and
  // updatedParty() puts the "-" back when it is still empty.
  phone_ = namedField(QStringLiteral("editParty:phone"), party.phone == QLatin1String("-") ? QString() : party.phone);
  acceptPhoneNumber(phone_);
  gstin_ = namedField(QStringLiteral("editParty:gstin"), party.gstin.value_or(QString()));
  credit_ = namedField(QStringLiteral("editParty:credit"),
                  party.creditLimit > 0 ? QString::number(party.creditLimit, 'f', 0) : QString());
  watchNumberField(credit_, true);
  billing_ = area(QStringLiteral("editParty:billing"), party.address);
  // The state shown is the party's own, else the one its GSTIN gives, else that of the current
  // business. The first that is not empty wins, so a stored state is not overruled here by the
  // GSTIN.
  QString shownState = party.state;
  if (shownState.isEmpty()) shownState = gst::stateFromGstin(party.gstin.value_or(QString()));
  if (shownState.isEmpty() && state.currentBusiness()) shownState = state.currentBusiness()->state;
  stateBox_ = newStateChoice(QStringLiteral("editParty:state"), shownState, QStringLiteral("Delhi"));
  // What goes into the form is the widget returned here, not stateBox_ itself; stateBox_ is kept
  // for reading the choice when saving. Both the GSTIN field and the state choice must exist
  // before this call.
  QWidget* stateField = followGstinState(gstin_, stateBox_);
  // An old GSTIN that does not pass the check is pointed out on opening, before anything is typed.
  // This is only a mark: updatedParty() still accepts the number as long as it is unchanged.
  if (party.gstin && !party.gstin->trimmed().isEmpty())
    if (const std::optional<QString> toCheck = gst::gstinProblem(*party.gstin))
      markGstin(gstin_, QStringLiteral("GSTIN to check: ") + *toCheck);
  column->addWidget(labelledInput(QStringLiteral("Party Name *"), name_));
  column->addWidget(labelledInput(QStringLiteral("Phone Number"), phone_));
  if (page) {
    opening_ = namedField(QStringLiteral("editParty:opening"), QString::number(party.openingBalance, 'f', 2));
    watchNumberField(opening_, true);
    group_ = new QComboBox;
    group_->setObjectName(QStringLiteral("editParty:group"));
    group_->addItems(kEditPartyGroups);
    // A stored group outside the five stays as it is unless the user picks one.
    if (!kEditPartyGroups.contains(party.partyGroup)) group_->addItem(party.partyGroup);
    // The box is not editable, so this selects only a text that is in the list. Without the extra
    // item added above, an unlisted group would leave "General" selected and saving would replace
    // the stored group.
    group_->setCurrentText(party.partyGroup);
    shipping_ = area(QStringLiteral("editParty:shipping"), party.shippingAddress);
    auto* gstRow = new QHBoxLayout;
    gstRow->addWidget(labelledInput(QStringLiteral("GSTIN"), gstin_), 1);
    gstRow->addWidget(labelledInput(QStringLiteral("Opening Balance (₹)"), opening_), 1);
    column->addLayout(gstRow);
    auto* creditRow = new QHBoxLayout;
    creditRow->addWidget(labelledInput(QStringLiteral("Credit Limit (₹) - 0 = no limit"), credit_), 1);
    creditRow->addWidget(labelledInput(QStringLiteral("Party Group"), group_), 1);
    column->addLayout(creditRow);
    column->addWidget(labelledInput(QStringLiteral("State"), stateField));
    column->addWidget(labelledInput(QStringLiteral("Billing Address"), billing_));
    column->addWidget(labelledInput(QStringLiteral("Shipping Address (leave blank if same)"), shipping_));
  } else {
    // Only this variant creates the fetch button, and autoFill() takes a null fetch_ as the sign
    // that there is no look-up.
    fetch_ = new QPushButton(QStringLiteral("⚡"));
    fetch_->setObjectName(QStringLiteral("editParty:fetch"));
    fetch_->setToolTip(QStringLiteral("Auto-fill from GSTIN (100% Free)"));
    connect(fetch_, &QPushButton::clicked, this, &EditPartyDialog::autoFill);
    // textEdited fires for the user's typing and pasting but not for setText(), so filling the
    // field from code starts no look-up. It runs once the trimmed text is 15 characters long; the
    // button also accepts shorter text.
    connect(gstin_, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (text.trimmed().toUpper().size() == 15) autoFill();
    });
    auto* gstBox = new QWidget;
    auto* gstRow = new QHBoxLayout(gstBox);
    gstRow->setContentsMargins(0, 0, 0, 0);
    gstRow->addWidget(gstin_, 1);
    gstRow->addWidget(fetch_);
    column->addWidget(labelledInput(QStringLiteral("GSTIN"), gstBox));
    column->addWidget(labelledInput(QStringLiteral("State"), stateField));
    column->addWidget(labelledInput(QStringLiteral("Credit Limit (₹)"), credit_));
    column->addWidget(labelledInput(QStringLiteral("Address"), billing_));
  }
  // Takes up the spare height, so a short form stays at the top instead of spreading its fields
  // apart.
  column->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(20, 8, 20, 14);
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("editParty:cancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Push buttons in a QDialog are auto-default, so Enter could otherwise press Cancel and drop the
  // edits.
  cancel->setAutoDefault(false);
  updateButton_ = new QPushButton(page ? QStringLiteral("Update Party") : QStringLiteral("Update"));
  updateButton_->setObjectName(QStringLiteral("editParty:update"));
  theme::setRole(updateButton_, "primary");
  connect(updateButton_, &QPushButton::clicked, this, &EditPartyDialog::update);
  // Opens at 85% of the window height but no taller than 660: a window 800 high allows 680 and
  // gives 660, one 700 high gives 595. The user may still stretch it up to the maximum set above.
  resize(width(), std::min(int(windowHeight * 0.85), 660));
  buttons->addWidget(cancel);
  buttons->addWidget(updateButton_);
  outer->addLayout(buttons);
  setMainButton(*this, updateButton_);
}

// Returns the edited copy, or nothing with the reason in `problem`, which must not be null and is
// written only on refusal. The first failing check wins: name, credit limit, GSTIN, then opening
// balance. party_ itself stays untouched, so a second attempt after a failed save starts from the
// same values.
std::optional<Party> EditPartyDialog::updatedParty(QString* problem) const {
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) {
    *problem = QStringLiteral("Please enter Party Name");
    return std::nullopt;
  }
  const bool page = variant_ == Variant::partiesPage;
  const QString creditText = credit_->text().trimmed();
  const auto credit = parseTypedAmount(creditText);
  if (!credit) {
    *problem = QStringLiteral("Credit Limit is not a valid amount: ") + creditText;
    return std::nullopt;
  }
  // A GSTIN kept from an import or a restore is marked until mended, but an edit of the other
  // fields does not wait for it: only a changed GSTIN must be a valid one.
  const bool gstinKept = gst::normalisedGstin(gstin_->text()) == gst::normalisedGstin(party_.gstin.value_or(QString()));
  if (const std::optional<QString> gstinProblem = gstinKept ? std::nullopt : refusedGstin(gstin_)) {
    *problem = *gstinProblem;
    return std::nullopt;
  }
  // Starting from the stored party keeps its id and everything this variant does not show, such as
  // the opening balance, shipping address and group on the detail page.
  Party updated = party_;
  updated.name = name;
  const QString phone = phone_->text().trimmed();
  updated.phone = phone.isEmpty() ? QStringLiteral("-") : phone;
  updated.gstin = emptyAsNone(gstin_->text().trimmed().toUpper());
  updated.state = gst::registrationState(gstin_->text(), chosenState(stateBox_));
  updated.address = emptyAsNone(billing_->toPlainText().trimmed());
  updated.type = type_;
  // The detail page keeps the stored limit when the field is left empty.
  if (page || !creditText.isEmpty()) updated.creditLimit = *credit;
  if (page) {
    const QString openingText = opening_->text().trimmed();
    // An emptied opening balance means no change, not zero: both the stored opening and current
    // balance stay. Typing 0 sets it to zero.
    if (!openingText.isEmpty()) {
      const auto opening = parseTypedAmount(openingText);
      if (!opening) {
        *problem = QStringLiteral("Opening Balance is not a valid amount: ") + openingText;
        return std::nullopt;
      }
      // The current balance moves by the same amount as the opening one, so what was booked since
      // is kept. With an opening of 1000 and a current balance of 1200, typing 1500 gives 1200 +
      // 500 = 1700. This must use party_'s old opening balance, not the new one.
      updated.currentBalance = party_.currentBalance + (*opening - party_.openingBalance);
      updated.openingBalance = *opening;
    }
    updated.shippingAddress = emptyAsNone(shipping_->toPlainText().trimmed());
    updated.partyGroup = group_->currentText();
  }
  return updated;
}

// The permission is asked again at saving, because showEditPartyDialog() asked only at opening.
// Each refusal or failure returns before accept(), so the dialog stays open with the typed values
// and the user can try again.
void EditPartyDialog::update() {
  if (!app_.canAccess(QStringLiteral("Parties"), QStringLiteral("edit"))) {
    showMessageBar(this, deniedText("Edit Party"), MessageKind::Error);
    return;
  }
  QString problem;
  const auto updated = updatedParty(&problem);
  if (!updated) {
    showMessageBar(this, problem, MessageKind::Error);
    return;
  }
  try {
    app_.updateParty(*updated);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error updating party: "), error);
    showMessageBar(this, QStringLiteral("Failed to update party: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  // The state holds the stored record now: its balance was derived again from the books.
  Party stored = *updated;
  // Looks the party up by id so that the callback gets the record as the state now holds it; if it
  // is not in the list, the values just sent are used instead.
  for (const Party& p : app_.parties())
    if (p.id == updated->id) stored = p;
  if (onUpdated_) onUpdated_(stored);
  const bool page = variant_ == Variant::partiesPage;
  // The message is shown over the widget that opened the dialog, since the dialog itself closes on
  // the next step and would take the message with it.
  if (context_)
    showSnackBar(context_, QStringLiteral("✓ Party \"") + stored.name +
                               (page ? QStringLiteral("\" updated successfully!") : QStringLiteral("\" updated!")),
                 theme::kSuccess, 3000);
  accept();
}

// Starts a look-up and returns at once; the answer arrives in the callback. Less than two
// characters starts nothing, and then lookupFinished is not emitted either. A valid answer
// overwrites the name, address and phone already typed, but only with values that are not empty;
// an invalid one changes no field.
void EditPartyDialog::autoFill() {
  if (!fetch_) return;
  const QString g = gstin_->text().trimmed().toUpper();
  if (g.size() < 2) return;
  // Typing can start a second look-up while the first still runs, though the button is disabled.
  // Each gets its own number, and only the answer to the latest counts: when look-up 2 has
  // started, answer 1 finds 1 != 2, fills nothing and leaves the button waiting for answer 2. It
  // still emits lookupFinished.
  const int sequence = ++lookupSequence_;
  fetching_ = true;
  fetch_->setEnabled(false);
  fetch_->setText(QStringLiteral("…"));
  GstLookupService::lookupGstin(g, sources_, this, [this, sequence](const GstLookupResult& result) {
    if (sequence != lookupSequence_) return emit lookupFinished();
    fetching_ = false;
    fetch_->setEnabled(true);
    fetch_->setText(QStringLiteral("⚡"));
    if (result.isValid) {
      if (!result.displayName().isEmpty()) name_->setText(result.displayName());
      if (result.address && !result.address->isEmpty()) billing_->setPlainText(*result.address);
      if (result.phone && !result.phone->isEmpty()) phone_->setText(*result.phone);
    }
    emit lookupFinished();
  });
}

// The dialog is created on the heap and deletes itself when closed, so callers get no pointer to
// keep; `onUpdated` is how they learn of a saved change.
void showEditPartyDialog(QWidget* context, AppProvider& state, const Party& party, EditPartyDialog::Variant variant,
                         std::function<void(const Party&)> onUpdated) {
  if (!state.canAccess(QStringLiteral("Parties"), QStringLiteral("edit"))) {
    showMessageBar(context, deniedText("Edit Party"), MessageKind::Error);
    return;
  }
  auto* dialog = new EditPartyDialog(context, state, party, variant, std::move(onUpdated));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog);
}

// The steps run in order: permission, id, question, deletion. A party without an id was never
// stored, so it ends quietly before the question. `onDeleted` runs only after the deletion went
// through; a refusal, a cancelled question or an exception returns before it.
void confirmDeleteParty(QWidget* context, AppProvider& state, const Party& party, std::function<void()> onDeleted) {
  if (!state.canAccess(QStringLiteral("Parties"), QStringLiteral("delete"))) {
    showMessageBar(context, deniedText("Delete Party"), MessageKind::Error);
    return;
  }
  if (!party.id) return;
  if (!ConfirmationDialog::askClosingBeside(context, QStringLiteral("Delete Party?"), deletePartyQuestion(party),
                                            Symbol::trash, theme::kDanger, QStringLiteral("Delete")))
    return;
  try {
    state.deleteParty(*party.id);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error deleting party: "), error);
    showMessageBar(context, QStringLiteral("Failed to delete party: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  if (onDeleted) onDeleted();
  if (context) showSnackBar(context, QStringLiteral("Party \"") + party.name + QStringLiteral("\" deleted."), theme::kText, 3000);
}

}  // namespace zelk

#include "moc_edit_party_dialog.cpp"
