/*
 * Builds the upper part of the narrow sale form and keeps it in step with the shared draft. User
 * edits go to the state, through its setters or by writing the draft and calling touch(), and its
 * changed signal leads to refresh(), which copies the draft back into the widgets. The customer
 * field works apart from this: typing changes no draft field but filters the customer list into
 * suggestions, and a click, Enter on a single match or the add dialog ends in chooseCustomer().
 * The suggestions are positions in the app's customer list, so they are checked against its size
 * before use.
 */
#include "screens/sales/sale_narrow_top_section.h"

#include "models/date_format.h"
#include "providers/app_provider.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/sales/create_sale_screen_state.h"
#include "screens/sales/sale_choice_sheet.h"
#include "utils/money_format.h"
#include "widgets/date_picker.h"
#include "widgets/dialog_keys.h"
#include "widgets/digit_fields.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/text_if_changed.h"
#include "widgets/theme.h"
#include "widgets/time_picker.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QVBoxLayout>

namespace zelk {

namespace {

// How many customers are offered before anything is typed; a typed query has no such cap.
constexpr int kBlankQuerySuggestions = 6;

// Makes a button with an icon and no text; the text is filled in by refresh(). The name must be
// Latin-1, as it is converted that way.
QPushButton* chip(const char* name, Symbol symbol) {
  auto* button = new QPushButton;
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(symbolIcon(symbol, theme::kPrimary, 16));
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 14px;"
                                       " padding: 4px 10px; color: %3; font-weight: 600; text-align: left; }")
                            .arg(theme::tint(theme::kPrimary, 0.06).name(), theme::kBorder.name(), theme::kText.name()));
  return button;
}

QLabel* caption(const QString& text) {
  auto* label = new QLabel(text);
  theme::setRole(label, "caption");
  return label;
}

// The returned layout has no parent yet. The caller must add it to another layout, which then
// takes it over and gives the caption and the field their parent widget.
QVBoxLayout* labelled(const QString& label, QWidget* field) {
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  column->addWidget(caption(label));
  column->addWidget(field);
  return column;
}

QLineEdit* textField(const char* name) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromLatin1(name));
  field->setMinimumHeight(34);
  return field;
}

}  // namespace

// Display texts for the terms box. Their order must match
// CreateSaleScreenState::paymentTermChoices(), because a position in this list is used as a
// position in that one, both when the user picks a term and when refresh() shows the draft's term.
const QStringList& SaleNarrowTopSection::termLabels() {
  static const QStringList labels{"Due on Receipt", "Net 15 Days", "Net 30 Days", "Net 60 Days"};
  return labels;
}

// Returns positions in `customers`, in list order, not copies of the parties. The query is trimmed
// and lower-cased, then looked for anywhere in the name or the phone: " RA " becomes "ra" and
// finds both "Ravi" and "Meera". Text that matches nobody gives an empty result.
std::vector<int> SaleNarrowTopSection::customerSuggestions(const std::vector<Party>& customers, const QString& text) {
  std::vector<int> out;
  const QString query = text.trimmed().toLower();
  if (query.isEmpty()) {
    // Both limits apply: four customers give 0 to 3, ten give 0 to 5.
    for (int i = 0; i < static_cast<int>(customers.size()) && i < kBlankQuerySuggestions; ++i) out.push_back(i);
    return out;
  }
  for (std::size_t i = 0; i < customers.size(); ++i) {
    const Party& party = customers[i];
    if (party.name.toLower().contains(query) || party.phone.contains(query)) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Builds the widgets from top to bottom and wires each one to the state, then fills them through
// refresh(). The text fields listen to textEdited, which fires for typing but not for setText, so
// the values refresh() writes do not come back as edits. The state is kept by reference and must
// outlive this widget.
SaleNarrowTopSection::SaleNarrowTopSection(CreateSaleScreenState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("sale:narrowTop"));
  AppProvider& app = state_.app();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(10, 10, 10, 0);
  outer->setSpacing(8);

  // 1. The strip of chips.
  auto* strip = new QFrame;
  theme::setRole(strip, "card");
  auto* chips = new QHBoxLayout(strip);
  chips->setContentsMargins(10, 8, 10, 8);
  chips->setSpacing(6);
  numberChip_ = chip("sale:numberChip", Symbol::receipt);
  numberChip_->setToolTip(QStringLiteral("Edit Invoice Number"));
  connect(numberChip_, &QPushButton::clicked, this, &SaleNarrowTopSection::editNumber);
  dateChip_ = chip("sale:dateChip", Symbol::calendar);
  connect(dateChip_, &QPushButton::clicked, this, [this] {
    // The picker returns nothing when no date is chosen, and the draft then keeps its date; the
    // other pickers here follow the same pattern.
    if (const auto date = DatePicker::pick(this, state_.draft().date)) state_.setInvoiceDate(*date);
  });
  timeChip_ = chip("sale:timeChip", Symbol::clock);
  connect(timeChip_, &QPushButton::clicked, this, [this] {
    if (const auto time = TimePicker::pick(this, state_.display().invoiceTime)) state_.setInvoiceTime(*time);
  });
  chips->addWidget(numberChip_, 1);
  chips->addWidget(dateChip_);
  chips->addWidget(timeChip_);
  outer->addWidget(strip);

  // 2. The godown row.
  godownRow_ = new QPushButton;
  godownRow_->setObjectName(QStringLiteral("sale:godownRow"));
  godownRow_->setCursor(Qt::PointingHandCursor);
  godownRow_->setMinimumHeight(38);
  godownRow_->setStyleSheet(QStringLiteral("QPushButton#sale\\:godownRow { background: transparent; border: none;"
                                           " border-bottom: 1px solid %1; }")
                                .arg(theme::kBorder.name()));
  // The button carries its own layout so that the caption, the name and the arrow can sit inside
  // it.
  auto* godownLine = new QHBoxLayout(godownRow_);
  godownLine->setContentsMargins(4, 0, 4, 0);
  auto* godownCaption = new QLabel(app.tr(QStringLiteral("godown")) + QStringLiteral(": "));
  // The labels lie on top of the button and would otherwise be in the way of the pointer;
  // transparent to the mouse, they let the whole row react as one button.
  godownCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
  godownName_ = new QLabel;
  godownName_->setObjectName(QStringLiteral("sale:godownName"));
  godownName_->setStyleSheet(QStringLiteral("font-weight: 700;"));
  godownName_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* arrow = new QLabel;
  arrow->setPixmap(symbolIcon(Symbol::chevronDown, theme::kMutedText, 16).pixmap(16));
  arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
  godownLine->addWidget(godownCaption);
  godownLine->addWidget(godownName_);
  godownLine->addStretch(1);
  godownLine->addWidget(arrow);
  connect(godownRow_, &QPushButton::clicked, this, &SaleNarrowTopSection::openGodownSheet);
  outer->addWidget(godownRow_);

  // 3. Party details.
  auto* party = new QFrame;
  theme::setRole(party, "card");
  auto* details = new QVBoxLayout(party);
  details->setContentsMargins(12, 10, 12, 12);
  details->setSpacing(8);

  auto* termsRow = new QHBoxLayout;
  terms_ = new QComboBox;
  terms_->setObjectName(QStringLiteral("sale:narrowTerms"));
  terms_->addItems(termLabels());
  // activated fires when the user picks an entry, not when code sets the index. The value stored
  // is the state's own term at that position, not the label on screen.
  connect(terms_, &QComboBox::activated, this, [this](int index) {
    const QStringList& choices = CreateSaleScreenState::paymentTermChoices();
    if (index >= 0 && index < choices.size()) state_.choosePaymentTerms(choices[index]);
  });
  dueChip_ = chip("sale:dueChip", Symbol::calendar);
  connect(dueChip_, &QPushButton::clicked, this, [this] {
    // The picker starts at the present due date, or at the invoice date while none is set.
    if (const auto date = DatePicker::pick(this, state_.draft().dueDate.value_or(state_.draft().date)))
      state_.setDueDate(*date);
  });
  termsRow->addLayout(labelled(QStringLiteral("Pmt Terms"), terms_), 1);
  termsRow->addLayout(labelled(QStringLiteral("Due On"), dueChip_), 1);
  details->addLayout(termsRow);

  details->addWidget(caption(QStringLiteral("Customer *")));
  auto* customerRow = new QHBoxLayout;
  customer_ = textField("sale:customerField");
  customer_->setPlaceholderText(QStringLiteral("Select or enter customer name"));
  clear_ = customer_->addAction(symbolIcon(Symbol::close, theme::kMutedText, 14), QLineEdit::TrailingPosition);
  clear_->setObjectName(QStringLiteral("sale:customerClear"));
  connect(clear_, &QAction::triggered, this, &SaleNarrowTopSection::clearCustomer);
  // Focus changes and the Enter key have no fitting signal on the field that could also stop the
  // event, so they are caught in eventFilter().
  customer_->installEventFilter(this);
  connect(customer_, &QLineEdit::textEdited, this, [this] { refreshSuggestions(); });
  auto* add = new QPushButton(symbolIcon(Symbol::person, theme::kPrimary, 16), QStringLiteral("Add"));
  add->setObjectName(QStringLiteral("sale:addCustomer"));
  theme::setRole(add, "outline");
  add->setMinimumHeight(34);
  connect(add, &QPushButton::clicked, this, &SaleNarrowTopSection::addCustomer);
  customerRow->addWidget(customer_, 1);
  customerRow->addWidget(add);
  details->addLayout(customerRow);

  // Row n of this model shows the name of the customer at suggested_[n]; refreshSuggestions() sets
  // the two together.
  suggestionModel_ = new QStringListModel(this);
  suggestionList_ = new QListView;
  suggestionList_->setObjectName(QStringLiteral("sale:customerSuggestions"));
  suggestionList_->setModel(suggestionModel_);
  // The list must not take the focus. A click on it would otherwise take the focus from the
  // customer field, and refreshSuggestions() would hide the list before the click was complete.
  suggestionList_->setFocusPolicy(Qt::NoFocus);
  suggestionList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  suggestionList_->setUniformItemSizes(true);
  suggestionList_->setMaximumHeight(200);
  suggestionList_->hide();
  connect(suggestionList_, &QListView::clicked, this, [this](const QModelIndex& index) {
    const auto& customers = state_.app().customers();
    // The customers may have changed since the suggestions were made, so both the row and the
    // stored position are checked before the lookup.
    if (index.row() >= static_cast<int>(suggested_.size())) return;
    const int at = suggested_[static_cast<std::size_t>(index.row())];
    if (at < static_cast<int>(customers.size())) chooseCustomer(customers[static_cast<std::size_t>(at)]);
  });
  details->addWidget(suggestionList_);

  loyalty_ = new QFrame;
  loyalty_->setObjectName(QStringLiteral("sale:loyaltyStrip"));
  loyalty_->setStyleSheet(QStringLiteral("QFrame#sale\\:loyaltyStrip { background: %1; border-radius: 8px; }")
                              .arg(theme::tint(theme::kWarning).name()));
  auto* loyaltyRow = new QHBoxLayout(loyalty_);
  loyaltyRow->setContentsMargins(10, 6, 10, 6);
  auto* star = new QLabel;
  star->setPixmap(symbolIcon(Symbol::star, theme::kWarning, 16).pixmap(16));
  loyaltyPoints_ = new QLabel;
  loyaltyPoints_->setObjectName(QStringLiteral("sale:loyaltyPoints"));
  loyaltyWorth_ = new QLabel;
  loyaltyWorth_->setObjectName(QStringLiteral("sale:loyaltyWorth"));
  loyaltyWorth_->setStyleSheet(QStringLiteral("font-weight: 700;"));
  loyaltyRow->addWidget(star);
  loyaltyRow->addWidget(loyaltyPoints_, 1);
  loyaltyRow->addWidget(loyaltyWorth_);
  details->addWidget(loyalty_);

  billingName_ = textField("sale:narrowBillingName");
  // The billing name is a draft field of its own: editing it leaves the selected party in place.
  // Where the draft is written directly, as here, touch() follows.
  connect(billingName_, &QLineEdit::textEdited, this, [this](const QString& text) {
    state_.draft().partyName = text;
    state_.touch();
  });
  details->addLayout(labelled(app.tr(QStringLiteral("billing_name")), billingName_));
  phone_ = textField("sale:narrowPhone");
  acceptPhoneNumber(phone_);
  // The hint picks the on-screen keyboard and does not restrict what is typed; what the field
  // accepts is set up by acceptPhoneNumber().
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  connect(phone_, &QLineEdit::textEdited, this, [this](const QString& text) {
    state_.draft().phone = text;
    state_.touch();
  });
  details->addLayout(labelled(QStringLiteral("Phone Number"), phone_));

  auto* poRow = new QHBoxLayout;
  poDate_ = chip("sale:narrowPoDate", Symbol::calendar);
  connect(poDate_, &QPushButton::clicked, this, [this] {
    // Without a PO date the picker starts at today, not at the invoice date.
    const QDate from = state_.draft().poDate.value_or(QDate::currentDate());
    if (const auto date = DatePicker::pick(this, from)) state_.setPoDate(*date);
  });
  poNumber_ = textField("sale:narrowPoNumber");
  connect(poNumber_, &QLineEdit::textEdited, this, [this](const QString& text) {
    state_.draft().poNumber = text;
    state_.touch();
  });
  poRow->addLayout(labelled(QStringLiteral("PO Date"), poDate_), 1);
  poRow->addLayout(labelled(QStringLiteral("PO Number"), poNumber_), 1);
  details->addLayout(poRow);
  outer->addWidget(party);

  connect(&state_, &CreateSaleScreenState::changed, this, &SaleNarrowTopSection::refresh);
  refresh();
}

// Copies the draft into the widgets and runs on each changed signal, so also after each keystroke
// in a field that writes to the draft. Values are compared before most writes: QLineEdit::setText
// would move the cursor to the end while the user is typing in the middle.
void SaleNarrowTopSection::refresh() {
  const auto& draft = state_.draft();
  const auto& shown = state_.display();
  AppProvider& app = state_.app();
  const QString number = draft.numberPrefix + draft.number;
  // A number too long for 150 pixels loses its middle, so the start of the prefix and the last
  // digits stay readable.
  setTextIfChanged(numberChip_, numberChip_->fontMetrics().elidedText(number + QStringLiteral("  ✎"), Qt::ElideMiddle, 150));
  setTextIfChanged(dateChip_, formatDayMonthYear(draft.date));
  const bool withTime = app.getSetting(QStringLiteral("tx_add_time_on_tx"), QStringLiteral("true")) == QLatin1String("true");
  // isHidden() tells whether the chip itself was hidden, even while its parents are not on screen
  // yet, which isVisible() would not. The two values being equal means they disagree: hidden and
  // wanted, or shown and not wanted.
  if (timeChip_->isHidden() == withTime) timeChip_->setVisible(withTime);
  setTextIfChanged(timeChip_, shownTime(shown.invoiceTime));

  // The draft holds the plain name "Main Godown"; the translation is for display and is never
  // written back.
  const QString godown =
      draft.godown == QLatin1String("Main Godown") ? app.tr(QStringLiteral("main_godown")) : draft.godown;
  if (godownName_->text() != godown) godownName_->setText(godown);
  // A company without godowns has none to choose.
  const bool godowns = !state_.godownChoices().isEmpty();
  if (godownRow_->isHidden() == godowns) godownRow_->setVisible(godowns);

  // A term that is not among the choices gives -1, which leaves the box with nothing selected.
  const int term = static_cast<int>(CreateSaleScreenState::paymentTermChoices().indexOf(draft.paymentTerms));
  if (terms_->currentIndex() != term) {
    // Signals are held back while the box follows the draft, so this change is not announced as if
    // someone had made it.
    const QSignalBlocker quiet(terms_);
    terms_->setCurrentIndex(term);
  }
  setTextIfChanged(dueChip_, draft.dueDate ? formatDayMonthYear(*draft.dueDate) : QStringLiteral("No due date"));

  const std::optional<Party>& party = draft.selectedParty;
  // A chosen customer keeps its name in the field; typed text selects nobody.
  if (party) setTextIfChanged(customer_, party->name);
  clear_->setVisible(party.has_value());
  // The strip is for customers with points to spend; a party of another type, or a balance of
  // zero, hides it.
  const bool loyal = party && party->type == PartyType::customer && party->loyaltyPoints > 0;
  if (loyalty_->isHidden() == loyal) loyalty_->setVisible(loyal);
  if (loyal) {
    loyaltyPoints_->setText(QStringLiteral("Loyalty Points: ") + fixedDecimals(party->loyaltyPoints, 0) +
                            QStringLiteral(" pts"));
    // The worth is points times the redeem rate: 250 points at a rate of 0.5 show as 125 rupees.
    loyaltyWorth_->setText(QStringLiteral("Worth ") +
                           formatRupees(party->loyaltyPoints * app.loyaltyRedeemRate(), u"₹"));
  }
  setTextIfChanged(billingName_, draft.partyName);
  setTextIfChanged(phone_, draft.phone);
  setTextIfChanged(poDate_, draft.poDate ? formatDayMonthYear(*draft.poDate) : QString());
  setTextIfChanged(poNumber_, draft.poNumber);
}

// Watches the customer field. Either focus change rebuilds or hides the suggestions, and the event
// then goes on to the field as usual.
bool SaleNarrowTopSection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == customer_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    refreshSuggestions();
  // Enter on the one customer the typed text finds picks that customer, and goes no further.
  if (watched == customer_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const auto& customers = state_.app().customers();
    // Blank text is ruled out because a company with a single customer would also have one
    // suggestion then, and Enter in an empty field would pick it. With two or more matches Enter
    // falls through to the default handling.
    if (enter && !customer_->text().trimmed().isEmpty() && suggested_.size() == 1 &&
        suggested_.front() < static_cast<int>(customers.size())) {
      chooseCustomer(customers[static_cast<std::size_t>(suggested_.front())]);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Rebuilds the suggestions while the customer field has the focus and hides the list otherwise.
// Without focus the old positions and names are left as they are, still matching each other. A
// query that finds nobody hides the list too, so no empty box is shown.
void SaleNarrowTopSection::refreshSuggestions() {
  const bool shown = customer_->hasFocus();
  if (shown) {
    const auto& customers = state_.app().customers();
    suggested_ = customerSuggestions(customers, customer_->text());
    QStringList names;
    names.reserve(static_cast<int>(suggested_.size()));
    for (int at : suggested_) names << customers[static_cast<std::size_t>(at)].name;
    suggestionModel_->setStringList(names);
  }
  suggestionList_->setVisible(shown && suggestionModel_->rowCount() > 0);
}

// The common end of a suggestion click, Enter on a single match and a party saved in the add
// dialog.
void SaleNarrowTopSection::chooseCustomer(const Party& party) {
  // The Cash/Credit choice and the payment type stay as they are.
  state_.chooseCustomer(party, false);
  setTextIfChanged(customer_, party.name);
  // Giving up the focus makes eventFilter() hide the list as well; the explicit hide covers a call
  // made while the field had no focus to lose.
  customer_->clearFocus();
  suggestionList_->hide();
}

// refresh() does not touch the field when no party is selected, so clearing the party would leave
// the old name standing; the field is emptied here. clear() does not emit textEdited, so it does
// not open the suggestions.
void SaleNarrowTopSection::clearCustomer() {
  customer_->clear();
  state_.clearParty();
}

// The permission is checked before the dialog opens. Text already typed in the customer field is
// passed on as the starting name, so it need not be entered twice.
void SaleNarrowTopSection::addCustomer() {
  AppProvider& app = state_.app();
  if (!app.canAccess(QStringLiteral("Parties"), QStringLiteral("create"))) {
    showMessageBar(this, QStringLiteral("You do not have permission to create parties."), MessageKind::Error);
    return;
  }
  QPointer<SaleNarrowTopSection> self(this);
  // The guarded pointer drops a saved party that arrives after this section is gone.
  showAddPartyDialog(this, app, customer_->text().trimmed(), PartyType::customer, [self](const Party& saved) {
    if (self) self->chooseCustomer(saved);
  });
}

// Asks for the number in a modal dialog. The prefix stands beside the field as a plain label, so
// it can be seen but not edited here. The dialog lives on the stack and takes its child widgets
// with it when the method returns.
void SaleNarrowTopSection::editNumber() {
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("sale:numberDialog"));
  dialog.setWindowTitle(QStringLiteral("Edit Invoice Number"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* title = new QLabel(QStringLiteral("Edit Invoice Number"));
  theme::setRole(title, "title");
  layout->addWidget(title);
  auto* row = new QHBoxLayout;
  auto* prefix = new QLabel(state_.draft().numberPrefix);
  prefix->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::kMutedText.name()));
  auto* field = new QLineEdit(state_.draft().number);
  field->setObjectName(QStringLiteral("sale:numberField"));
  row->addWidget(prefix);
  row->addWidget(field, 1);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(state_.app().tr(QStringLiteral("cancel")));
  cancel->setObjectName(QStringLiteral("sale:numberCancel"));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("sale:numberOk"));
  theme::setRole(ok, "primary");
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  setMainButton(dialog, ok);
  field->setFocus();
  // Cancelling leaves before the draft is written or touch() is called. On OK the text is trimmed,
  // so " 105 " is stored as "105".
  if (dialog.exec() != QDialog::Accepted) return;
  state_.draft().number = field->text().trimmed();
  state_.touch();
}

// Lists the state's godowns and marks the one in the draft. Names are compared as stored, not as
// translated for the row. Each entry keeps its own copy of the name and a guarded pointer, since
// the sheet is created on the window and the loop's reference ends with its pass.
void SaleNarrowTopSection::openGodownSheet() {
  if (!window()) return;
  auto* sheet = new SaleChoiceSheet(window(), QStringLiteral("Select Godown"), QStringLiteral("sale:godownSheet"));
  const QString current = state_.draft().godown;
  QPointer<SaleNarrowTopSection> self(this);
  for (const QString& name : state_.godownChoices()) {
    QPushButton* entry = sheet->addEntry(name, [self, name] {
      if (self) self->state_.setGodown(name);
    });
    // setChecked() has no effect on a button that is not checkable, so this has to come first.
    entry->setCheckable(true);
    entry->setChecked(name == current);
    if (name == current) entry->setIcon(symbolIcon(Symbol::check, theme::kSuccess, 16));
  }
  sheet->open();
}

}  // namespace zelk

#include "moc_sale_narrow_top_section.cpp"
