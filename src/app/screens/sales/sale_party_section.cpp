/*
 * Builds the customer card of a sale and keeps it in step with the draft held by
 * CreateSaleScreenState. Typing goes straight from a box into the draft, while choosing, clearing
 * or saving a party goes through the state's own methods. The state's changed signal leads back to
 * refresh, which writes to a box when its text differs from the draft. The customer search runs as
 * a modal dialog over a list model with its own copy of the customers. It closes before any
 * new-party editor opens.
 */
#include "screens/sales/sale_party_section.h"

#include "models/date_format.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/party_search_delegate.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/sales/billing_address_dialog.h"
#include "screens/sales/create_sale_screen_state.h"
#include "utils/money_format.h"
#include "widgets/date_picker.h"
#include "widgets/dialog_keys.h"
#include "widgets/digit_fields.h"
#include "widgets/elided_label.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/text_if_changed.h"
#include "widgets/theme.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The matching customers of the search, drawn by the party search's rows: a badge red for a
// customer who owes the business and blue otherwise, and the due, settled or advance chip.
class CustomerListModel : public QAbstractListModel {
 public:
  // The list is taken by value, so the model keeps its own customers and one added elsewhere while
  // the dialog is open does not appear. Until a query is set, the full list is shown.
  CustomerListModel(std::vector<Party> customers, std::optional<qint64> selectedId, QObject* parent)
      : QAbstractListModel(parent), all_(std::move(customers)), shown_(all_), selectedId_(selectedId) {}

  // Filters from all_ and not from the rows now shown, so deleting a letter brings customers back.
  // The reset makes the view drop its old indexes, which could point past the end of a shorter
  // list.
  void setQuery(const QString& query) {
    beginResetModel();
    shown_ = CreateSaleScreenState::filterCustomers(all_, query);
    endResetModel();
  }
  // There is no bounds check: row must lie between 0 and rowCount() - 1. The reference points into
  // shown_ and dies with the next setQuery, so a caller that keeps the party must copy it.
  const Party& at(int row) const { return shown_[static_cast<size_t>(row)]; }
  int rowCount(const QModelIndex& parent = {}) const override {
    // A flat list: a valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
  }
  // The sign of the balance decides chip and inks. A balance of 250 gives a Due chip in the danger
  // ink, -80 an Adv chip for 80 in the success ink with the badge still in the info ink, and 0 the
  // muted No Due chip.
  QVariant data(const QModelIndex& index, int role) const override {
    using namespace party_search;
    if (!index.isValid()) return {};
    const Party& party = at(index.row());
    const double balance = party.currentBalance;
    switch (role) {
      case Qt::DisplayRole: return party.name;
      case PhoneRole: return party.phone;
      case ChipRole:
        if (balance > 0) return QStringLiteral("⚠ Due: ") + formatRupees(balance, u"₹");
        // Negated so that the advance reads as a positive amount beside its own label.
        if (balance < 0) return QStringLiteral("✓ Adv: ") + formatRupees(-balance, u"₹");
        return QStringLiteral("✓ No Due");
      case ChipInkRole: return balance > 0 ? theme::kDanger : balance < 0 ? theme::kSuccess : theme::kMutedText;
      // A nameless party still gets a letter in its badge.
      case AvatarRole: return party.name.isEmpty() ? QStringLiteral("P") : party.name.left(1).toUpper();
      case AvatarInkRole: return balance > 0 ? theme::kDanger : theme::kInfo;
      // Two empty optionals compare equal, so without the first test a party with no id would be
      // marked as selected when nothing is chosen.
      case SelectedRole: return selectedId_ && party.id == selectedId_;
      default: return {};
    }
  }

 private:
  // Must stay declared before shown_: members are initialised in this order, and shown_ is copied
  // from all_ in the constructor.
  std::vector<Party> all_;
  std::vector<Party> shown_;
  std::optional<qint64> selectedId_;
};

// Made without a parent; the layout the field is added to gives it one and with it an owner.
QLineEdit* lineField(const QString& hint, const QString& name) {
  auto* field = new QLineEdit;
  field->setPlaceholderText(hint);
  field->setObjectName(name);
  return field;
}

QPlainTextEdit* addressField(const QString& hint, const QString& name) {
  auto* field = new QPlainTextEdit;
  field->setPlaceholderText(hint);
  field->setObjectName(name);
  // The height is fixed, so a long address scrolls inside its box and does not push the rows below
  // it down.
  field->setFixedHeight(64);
  return field;
}

}  // namespace

// Creates the widgets, then connects them, then calls refresh, which uses nearly all of the member
// pointers and so must come last. The state is held by reference and has to outlive the section.
SalePartySection::SalePartySection(CreateSaleScreenState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("sale:partySection"));
  AppProvider& app = state_.app();
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(12, 12, 12, 12);
  grid->setHorizontalSpacing(12);
  // Three equal columns: a long customer name is cut in its picker, never taken from the
  // billing name, shipping and PO fields beside it.
  for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);

  auto* pickerBox = new QVBoxLayout;
  // The box: a person-search mark and the party, with a search mark at its end while none is
  // chosen and a clear control once one is.
  pickerFrame_ = new QFrame;
  // The style sheet in refresh selects the box and the picker by these object names, with the
  // colon escaped. Renaming one here without changing it there loses its styling.
  pickerFrame_->setObjectName(QStringLiteral("sale:partyBox"));
  picker_ = new QPushButton;
  picker_->setObjectName(QStringLiteral("sale:partyPicker"));
  picker_->setCursor(Qt::PointingHandCursor);
  picker_->setFlat(true);
  picker_->setIcon(symbolIcon(Symbol::personSearch, theme::kMutedText, 18));
  connect(picker_, &QPushButton::clicked, this, &SalePartySection::openCustomerSearch);
  pickerEnd_ = new QToolButton;
  pickerEnd_->setObjectName(QStringLiteral("sale:clearParty"));
  pickerEnd_->setAutoRaise(true);
  pickerEnd_->setCursor(Qt::PointingHandCursor);
  // One button does two jobs. It asks the draft at the moment of the click and does not go by the
  // icon it shows.
  connect(pickerEnd_, &QToolButton::clicked, this, [this] {
    if (state_.draft().selectedParty) state_.clearParty();
    else openCustomerSearch();
  });
  auto* pickerInside = new QHBoxLayout(pickerFrame_);
  pickerInside->setContentsMargins(4, 2, 4, 2);
  pickerInside->setSpacing(2);
  pickerInside->addWidget(picker_, 1);
  pickerInside->addWidget(pickerEnd_);
  auto* pickerLine = new QHBoxLayout;
  balance_ = new QLabel;
  balance_->setObjectName(QStringLiteral("sale:partyBalance"));
  balance_->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kDanger.name()));
  auto* add = new QPushButton(QStringLiteral("+ ") + app.tr(QStringLiteral("add_party")));
  add->setObjectName(QStringLiteral("sale:addParty"));
  add->setFlat(true);
  connect(add, &QPushButton::clicked, this, &SalePartySection::addParty);
  pickerLine->addWidget(balance_);
  pickerLine->addStretch(1);
  pickerLine->addWidget(add);
  pickerBox->addWidget(pickerFrame_);
  pickerBox->addLayout(pickerLine);
  grid->addLayout(pickerBox, 0, 0);

  billingName_ = lineField(app.tr(QStringLiteral("billing_name")), QStringLiteral("sale:billingName"));
  phone_ = lineField(app.tr(QStringLiteral("phone_number")), QStringLiteral("sale:phone"));
  acceptPhoneNumber(phone_);
  billingAddress_ = addressField(app.tr(QStringLiteral("billing_address")), QStringLiteral("sale:billingAddress"));
  shippingAddress_ = addressField(app.tr(QStringLiteral("shipping_address")), QStringLiteral("sale:shippingAddress"));
  poNumber_ = lineField(QStringLiteral("PO No."), QStringLiteral("sale:poNumber"));
  grid->addWidget(billingName_, 0, 1, Qt::AlignTop);
  grid->addWidget(phone_, 0, 2, Qt::AlignTop);
  grid->addWidget(billingAddress_, 1, 0);
  grid->addWidget(shippingAddress_, 1, 1);
  grid->addWidget(poNumber_, 1, 2, Qt::AlignTop);
  // Under the billing address its "remove" and "Change" links; under the PO number its date.
  auto* addressLinks = new QHBoxLayout;
  auto* remove = new QPushButton(app.tr(QStringLiteral("remove")));
  remove->setObjectName(QStringLiteral("sale:removeAddress"));
  auto* change = new QPushButton(app.tr(QStringLiteral("change")));
  change->setObjectName(QStringLiteral("sale:changeAddress"));
  for (QPushButton* link : {remove, change}) {
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0 4px; }").arg(theme::kPrimary.name()));
    addressLinks->addWidget(link);
  }
  addressLinks->addStretch(1);
  grid->addLayout(addressLinks, 2, 0);
  // Emptying the address goes through the state and not through the text box; refresh then brings
  // the box in line with the draft.
  connect(remove, &QPushButton::clicked, this, [this] { state_.setBillingAddress(QString()); });
  connect(change, &QPushButton::clicked, this, &SalePartySection::editBillingAddress);
  poDate_ = new QPushButton;
  poDate_->setObjectName(QStringLiteral("sale:poDate"));
  poDate_->setIcon(symbolIcon(Symbol::calendar, theme::kMutedText, 16));
  poDate_->setCursor(Qt::PointingHandCursor);
  // Right-to-left layout puts the calendar icon after the date, at the far end of the button.
  poDate_->setLayoutDirection(Qt::RightToLeft);
  grid->addWidget(poDate_, 2, 2, Qt::AlignTop);
  connect(poDate_, &QPushButton::clicked, this, &SalePartySection::pickPoDate);
  // These replace the stretch of 1 given to each column above, so the width is shared 4:4:3. With
  // 1100 pixels to share, and no minimum width in the way, the columns get 400, 400 and 300.
  grid->setColumnStretch(0, 4);
  grid->setColumnStretch(1, 4);
  grid->setColumnStretch(2, 3);

  // Typing changes only the draft's text; no recalculation depends on these fields.
  connect(billingName_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().partyName = t; });
  // textEdited is sent for the user's typing and not for setText, so refresh can fill these line
  // edits without the text being written back to the draft.
  connect(phone_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().phone = t; });
  connect(poNumber_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().poNumber = t; });
  // QPlainTextEdit has no textEdited. textChanged is also sent when code sets the text, which is
  // why refresh blocks the signals of the two address boxes while it fills them.
  connect(billingAddress_, &QPlainTextEdit::textChanged, this,
          [this] { state_.draft().billingAddress = billingAddress_->toPlainText(); });
  connect(shippingAddress_, &QPlainTextEdit::textChanged, this,
          [this] { state_.draft().shippingAddress = shippingAddress_->toPlainText(); });

  connect(&state_, &CreateSaleScreenState::changed, this, &SalePartySection::refresh);
  // The changed signal reports later changes only; this call shows the draft as it stands now.
  refresh();
}

// Runs on each change of the state, so it has to be cheap and must not disturb a box being typed
// in. That is why most of its writes are preceded by a comparison.
void SalePartySection::refresh() {
  const auto& draft = state_.draft();
  const auto& party = draft.selectedParty;
  keepButtonTextElided(picker_, party ? party->name
                                      : state_.app().tr(QStringLiteral("customer")) + QStringLiteral(" * — Search"));
  // The property remembers the look last applied: 1 for a chosen party, 2 for none. Before the
  // first refresh it is unset and reads as 0, which matches neither, so the styling is applied the
  // first time whatever the draft holds.
  if (pickerFrame_->property("chosen").toInt() != (party ? 1 : 2)) {
    pickerFrame_->setProperty("chosen", party ? 1 : 2);
    const QColor edge = party ? theme::kStaffAccent : theme::kBorder;
    pickerFrame_->setStyleSheet(
        QStringLiteral("QFrame#sale\\:partyBox { background: %1; border: 1px solid %2; border-radius: %3px; }"
                       " QPushButton#sale\\:partyPicker { text-align: left; border: none; color: %4; font-weight: %5; }")
            .arg(party ? theme::tint(theme::kStaffAccent, 0.10).name() : QStringLiteral("white"), edge.name())
            .arg(theme::kRadiusSmall)
            .arg((party ? theme::kText : theme::kMutedText).name())
            .arg(party ? 700 : 400));
    // The icons and the tooltip depend on nothing but whether a party is chosen, so they share the
    // guard with the style sheet. Anything that differs between two chosen parties, such as the
    // name, must stay outside it.
    picker_->setIcon(symbolIcon(Symbol::personSearch, party ? theme::kStaffAccent : theme::kMutedText, 18));
    pickerEnd_->setIcon(symbolIcon(party ? Symbol::close : Symbol::search, theme::kMutedText, 16));
    pickerEnd_->setToolTip(party ? QStringLiteral("Clear") : QStringLiteral("Search"));
  }
  // With no party the label shows a balance of zero and does not disappear.
  balance_->setText(QStringLiteral("BAL: ") + formatRupees(party ? party->currentBalance : 0, u"₹"));
  setTextIfChanged(billingName_, draft.partyName);
  setTextIfChanged(phone_, draft.phone);
  setTextIfChanged(poNumber_, draft.poNumber);
  const auto& poDate = draft.poDate;
  poDate_->setText(poDate ? formatDayMonthYear(*poDate) : QStringLiteral("PO Date"));
  const QString poStyle = (QStringLiteral("QPushButton { text-align: left; padding: 5px 8px; background: white;"
                                        " border: 1px solid %1; border-radius: %2px; color: %3; }")
                             .arg(theme::kBorder.name())
                             .arg(theme::kRadiusSmall)
                             .arg((poDate ? theme::kText : theme::kMutedText).name()));
  // Setting a style sheet makes Qt restyle the widget even when the text is the same, so an equal
  // one is skipped.
  if (poDate_->styleSheet() != poStyle) poDate_->setStyleSheet(poStyle);
  for (auto [field, text] : {std::pair{billingAddress_, draft.billingAddress},
                             std::pair{shippingAddress_, draft.shippingAddress}}) {
    // While the user types, the draft already equals the box and nothing is replaced. Setting the
    // text anyway would throw the cursor back to the start and drop the undo history.
    if (field->toPlainText() != text) {
      const QSignalBlocker quiet(field);
      field->setPlainText(text);
    }
  }
}

void SalePartySection::editBillingAddress() {
  // The test is whether the dialog returned a value, not whether the text is empty: no value
  // leaves the address alone, while an empty string would be stored.
  if (const auto address = BillingAddressDialog::edit(this, state_.draft().billingAddress))
    state_.setBillingAddress(*address);
}

void SalePartySection::pickPoDate() {
  if (const auto date = DatePicker::pick(this, state_.draft().poDate.value_or(QDate::currentDate())))
    state_.setPoDate(*date);
}

// The permission is checked before the editor opens, so nobody fills in a party that they may not
// create.
void SalePartySection::addParty() {
  AppProvider& app = state_.app();
  if (!app.canAccess(QStringLiteral("Parties"), QStringLiteral("create"))) {
    showMessageBar(this, QStringLiteral("You do not have permission to create parties."), MessageKind::Error);
    return;
  }
  // The callback may run after the section is gone. QPointer turns null when the widget is
  // destroyed, and the callback then does nothing to the sale.
  QPointer<SalePartySection> self(this);
  showAddPartyDialog(this, app, {}, PartyType::customer, [self](const Party& saved) {
    // Passes false where the customer search passes true; keep the two apart when changing either
    // call.
    if (self) self->state_.chooseCustomer(saved, false);
  });
}

// Ends in one of three ways. A customer or the walk-in entry is chosen inside the dialog's
// handlers and add stays none; closing the dialog changes nothing; an add button records its wish
// in add, closes the dialog and leaves the work to the code after exec.
void SalePartySection::openCustomerSearch() {
  AppProvider& app = state_.app();
  // Lives on the stack until the method returns, with its widgets as children. The query box can
  // therefore still be read after exec has ended.
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("sale:customerSearch"));
  dialog.setWindowTitle(QStringLiteral("Select Customer"));
  dialog.setMaximumSize(500, 600);
  auto* layout = new QVBoxLayout(&dialog);
  auto* title = new QHBoxLayout;
  title->addWidget(new QLabel(QStringLiteral("Select Customer")), 1);
  auto* addNew = new QPushButton(QStringLiteral("+ Add New"));
  addNew->setObjectName(QStringLiteral("sale:searchAddNew"));
  title->addWidget(addNew);
  layout->addLayout(title);
  auto* query = lineField(QStringLiteral("Search by name, phone or GSTIN..."), QStringLiteral("sale:customerQuery"));
  layout->addWidget(query);
  auto* walkIn = new QPushButton(QStringLiteral("Cash Customer (Walk-in)\nDirect cash sale"));
  walkIn->setObjectName(QStringLiteral("sale:walkIn"));
  layout->addWidget(walkIn);
  const std::optional<Party>& chosenParty = state_.draft().selectedParty;
  // A view does not take ownership of its model, so the dialog is made the parent. The id of the
  // chosen party is copied in to mark its row.
  auto* model = new CustomerListModel(app.customers(), chosenParty ? chosenParty->id : std::nullopt, &dialog);
  auto* list = new QListView;
  list->setObjectName(QStringLiteral("sale:customerList"));
  list->setModel(model);
  // The view does not own its delegate either; naming the list as parent gets it deleted with the
  // list.
  list->setItemDelegate(new PartySearchDelegate(list));
  // Lets the view measure one row and use that size for the rest, which keeps a long customer list
  // quick.
  list->setUniformItemSizes(true);
  layout->addWidget(list, 1);
  auto* empty = new QLabel(QStringLiteral("No customers found"));
  empty->setObjectName(QStringLiteral("sale:noCustomers"));
  auto* create = new QPushButton(QStringLiteral("+ Create Party"));
  create->setObjectName(QStringLiteral("sale:createParty"));
  layout->addWidget(empty);
  layout->addWidget(create);
  // The setting is stored as text and only the exact word "true" hides the create button; "TRUE"
  // or "1" would leave it available.
  const bool blockNew = app.getSetting(QStringLiteral("block_new_parties_txn"), QStringLiteral("false")) ==
                        QLatin1String("true");
  // Swaps the list for the message when no row is left. It captures copies of the pointers and of
  // blockNew, so it can itself be copied into the handler below.
  const auto showEmpty = [=] {
    const bool none = model->rowCount() == 0;
    list->setVisible(!none);
    empty->setVisible(none);
    create->setVisible(none && !blockNew);
  };
  connect(query, &QLineEdit::textChanged, &dialog, [=](const QString& text) {
    // Filter first: showEmpty counts the rows that the new query leaves.
    model->setQuery(text);
    showEmpty();
  });
  // Needed before any typing, for a business that has no customers yet.
  showEmpty();
  const auto pick = [this, model, &dialog](const QModelIndex& index) {
    // Copied, not referenced, so that the party stays whole whatever happens to the model's rows
    // while it is being chosen.
    const Party chosen = model->at(index.row());
    // accept hides the dialog and lets exec return once this handler is done, so the model and the
    // dialog still exist during the next call.
    dialog.accept();
    state_.chooseCustomer(chosen, true);
  };
  connect(list, &QListView::clicked, &dialog, pick);
  // The click and the search box share one pick, so both close the dialog and choose the customer
  // in the same way.
  pickFromSearch(query, list, pick);
  connect(walkIn, &QPushButton::clicked, &dialog, [this, &dialog] {
    dialog.accept();
    state_.chooseWalkIn();
  });
  // "+ Add New" chooses the party it saves; "+ Create Party" only saves it to the books.
  enum class Add { none, andChoose, only } add = Add::none;
  // Capturing by reference is sound because exec returns before add and dialog leave scope. The
  // dialog is closed first so that the party editor does not open on top of the search.
  connect(addNew, &QPushButton::clicked, &dialog, [&] { add = Add::andChoose; dialog.reject(); });
  connect(create, &QPushButton::clicked, &dialog, [&] { add = Add::only; dialog.reject(); });
  // Enter in the search picks the highlighted customer or nothing: the walk-in entry and the add
  // buttons are chosen by hand.
  setMainButton(dialog, nullptr);
  query->setFocus();
  dialog.exec();
  // Reached after a pick, the walk-in entry or a plain close: whatever had to be done is already
  // done.
  if (add == Add::none) return;
  // One check serves both add buttons, and it comes after the search has closed so that the
  // message appears on the page itself.
  if (!app.canAccess(QStringLiteral("Parties"), QStringLiteral("create"))) {
    showMessageBar(this, QStringLiteral("You do not have permission to create parties."), MessageKind::Error);
    return;
  }
  // The new customer is named as the search was typed.
  if (add == Add::only) {
    showAddPartyDialog(this, app, query->text().trimmed(), PartyType::customer);
    return;
  }
  // As in addParty, the section may be gone by the time the party is saved.
  QPointer<SalePartySection> self(this);
  showAddPartyDialog(this, app, query->text().trimmed(), PartyType::customer, [self](const Party& saved) {
    if (self) self->state_.chooseCustomer(saved, true);
  });
}

}  // namespace zelk

#include "moc_sale_party_section.cpp"
