/*
 * Shows one kind of purchase document at a time as a table on desktop widths and as cards on
 * narrow ones, with filters, key figures, row actions and exports. Choosing a kind runs
 * applyFeature, which sets the columns, reads the facts of that kind's documents and calls
 * refilter. refilter turns the chosen status, period and search text into a list of positions,
 * hands it to the model, and ends in applyLayout, which picks the page to show. Those positions
 * only make sense against documents() and facts_ for the same feature_, so a change of kind must
 * reread the facts before it filters. Row actions carry a document's id and look it up again when
 * they run.
 */
#include "screens/purchases/purchases_screen.h"

#include "platform/platform_plugin.h"
#include "platform/printing_plugin.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/document_extras_view.h"
#include "screens/billing_shared/register_actions_delegate.h"
#include "screens/billing_shared/register_card_delegate.h"
#include "screens/billing_shared/register_words.h"
#include "screens/purchases/purchases_register_export.h"
#include "services/file_download_service.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"
#include "utils/responsive.h"
#include "widgets/card_list_view.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/document_action_sheet.h"
#include "widgets/document_details_dialog.h"
#include "widgets/document_status_color.h"
#include "widgets/fitted_columns.h"
#include "widgets/message_bar.h"
#include "widgets/pdf_preview_dialog.h"
#include "widgets/register_export.h"
#include "widgets/register_filter_bar.h"
#include "widgets/register_key_figures.h"
#include "widgets/register_table_model.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"
#include "models/date_format.h"
#include "models/shown_date.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {
namespace {

// Values are positions in the matching list of purchaseColumns, so a column added to one must be
// added to the other at the same place. The first five agree in both enums (0 to 4), which lets
// purchaseCell use the payment names for bills too. From 5 on they part: 5 is the status of a
// payment but the balance of a bill.
enum PayColumn { pDate, pRef, pParty, pType, pAmount, pStatus, pActions };
enum BillColumn { bDate, bNumber, bParty, bType, bAmount, bBalance, bDue, bStatus, bActions };

// Only bills get the balance and due date columns, giving nine columns against seven for payments.
// Alignment given here is for the headers; purchaseCell answers the alignment of the cells.
std::vector<RegisterTableModel::Column> purchaseColumns(bool payments) {
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  if (payments)
    return {{"DATE"}, {"REF NO."}, {"PARTY NAME"}, {"PAYMENT TYPE"}, {"AMOUNT", right}, {"STATUS"}, {"ACTIONS"}};
  return {{"DATE"},         {"INVOICE NO."},        {"PARTY NAME"}, {"PAYMENT TYPE"}, {"AMOUNT", right},
          {"BALANCE DUE", right}, {"DUE DATE"}, {"STATUS"},     {"ACTIONS"}};
}

// Whatever is neither cancelled nor paid gets the warning colour. Payments never reach it, since
// purchaseRowStatus gives them only "Cancelled" or "Paid".
QColor statusColour(const QString& status) {
  if (status == QLatin1String("Cancelled")) return theme::kDanger;
  if (status == QLatin1String("Paid")) return theme::kSuccess;
  return theme::kWarning;
}

// Answers one cell for one role, and an invalid QVariant wherever the view should use its default.
// The payments flag must match the columns set at the same time, because the same number means
// different things in the two layouts.
QVariant purchaseCell(const Invoice& d, bool payments, int column, int role) {
  // Number and status are resolved once per call so that the role branches below can test them
  // without asking for the layout again: the number is column 1 in both, the status column 5 for
  // payments and 7 for bills.
  const int number = payments ? int(pRef) : int(bNumber);
  const int status = payments ? int(pStatus) : int(bStatus);
  // The balance and due date tests need their !payments guard. Without it column 6, the payments'
  // action column, would show a due date, and column 5 would show a balance where the status
  // belongs.
  if (role == Qt::DisplayRole) {
    if (column == pDate) return shownDate(d.date);
    // A bill kept without a due date is never overdue and shows none.
    if (!payments && column == bDue)
      return d.dueDate && !d.dueDate->trimmed().isEmpty() ? shownDate(*d.dueDate) : QString();
    if (column == number) return d.invoiceNumber;
    if (column == pParty) return d.partyName;
    if (column == pType) return purchaseTablePaymentType(d.paymentMode);
    if (column == pAmount) return formatRupees(d.grandTotal);
    if (!payments && column == bBalance) return formatRupees(d.balanceDue);
    if (column == status) return purchaseRowStatus(d, payments);
    return {};
  }
  if (role == Qt::ForegroundRole) {
    if (column == number) return theme::kPrimary;
    // A balance of zero or below counts as settled and is drawn in the success colour.
    if (!payments && column == bBalance) return d.balanceDue > 0 ? theme::kDanger : theme::kSuccess;
    if (column == status) return statusColour(purchaseRowStatus(d, payments));
    return {};
  }
  // The underline marks the number as a link, matching tableClicked, which opens the editor from
  // that column. The status is bold instead, since each flag is set from the column.
  if (role == Qt::FontRole && (column == number || column == status)) {
    QFont font;
    font.setUnderline(column == number);
    font.setBold(column == status);
    return font;
  }
  if (role == Qt::TextAlignmentRole && (column == pAmount || (!payments && column == bBalance)))
    return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

// Builds the card for the narrow layout from the same document the table shows, but with its own
// words: the badge and payment type come from the card variants of the helpers, not from those
// used in purchaseCell.
RegisterCard purchaseCard(const Invoice& d, bool expenses) {
  RegisterCard card;
  card.number = d.invoiceNumber;
  card.date = purchaseDisplayDate(d.date);
  card.status = purchaseCardBadge(d, expenses);
  // Cancellation is tested first, so a cancelled expense is drawn in the danger colour. An expense
  // that is not cancelled takes the primary colour from its badge, and the rest follow the
  // document's status.
  card.statusColour = d.isCancelled                             ? theme::kDanger
                      : card.status == QLatin1String("EXPENSE") ? theme::kPrimary
                                                                : documentStatusColor(documentStatus(d));
  card.party = !d.partyName.isEmpty() ? d.partyName
               : expenses             ? QStringLiteral("General Expense")
                                      : QStringLiteral("Vendor / Supplier");
  card.amount = formatRupees(d.grandTotal);
  card.paymentType = purchaseCardPaymentType(d.paymentMode);
  // The due line is set only for a positive balance, so a settled document keeps an empty
  // card.due.
  if (d.balanceDue > 0) card.due = QStringLiteral("Due: ") + formatRupees(d.balanceDue);
  return card;
}

}  // namespace

// Builds the widgets once and leaves their kind-dependent content to applyFeature. That call has
// to stay last: it runs through refilter and applyLayout, which use the pickers, figures, search
// field, table, card list and stack made above it.
PurchasesScreen::PurchasesScreen(AppProvider& state, const QString& label, Hooks hooks, QWidget* parent)
    : DocumentRegisterFrame(state, QStringLiteral("purchases:"), parent),
      hooks_(std::move(hooks)) {
  // Normalized first, so that later comparisons of feature_ with the kind labels can be exact
  // whatever label the caller gave.
  feature_ = normalizePurchaseFeature(label);
  setObjectName(QStringLiteral("purchasesScreen"));
  fillDefaultHooks();
  // The starting range is only a proposal for the range picker. It is handed to the filter from
  // the start, but the period decides whether it is shown.
  rangeStart_ = QDate(2020, 1, 1);
  rangeEnd_ = now().date();

  QVBoxLayout* outer = column();

  auto* header = new QHBoxLayout;
  featureBox_ = new QComboBox;
  featureBox_->setObjectName(QStringLiteral("purchases:feature"));
  featureBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  for (const PurchaseFeature& f : purchaseFeatures()) featureBox_->addItem(f.label);
  // QComboBox::activated fires for a user's choice only, so the setCurrentText call in
  // applyFeature does not lead back into setFeature.
  connect(featureBox_, &QComboBox::activated, this, [this] { setFeature(featureBox_->currentText()); });
  header->addWidget(featureBox_);
  header->addStretch(1);
  uploadButton_ = new QPushButton(symbolIcon(Symbol::upload, theme::kPrimary, 16), QStringLiteral("Upload Bills"));
  uploadButton_->setObjectName(QStringLiteral("purchases:upload"));
  theme::setRole(uploadButton_, "outline");
  connect(uploadButton_, &QPushButton::clicked, this, &PurchasesScreen::uploadBills);
  header->addWidget(uploadButton_);
  addButton_ = new QPushButton;
  addButton_->setObjectName(QStringLiteral("purchases:add"));
  theme::setRole(addButton_, "primary");
  connect(addButton_, &QPushButton::clicked, this, &PurchasesScreen::addDocument);
  header->addWidget(addButton_);
  outer->addLayout(header);

  filters_ = new RegisterFilterBar(QStringLiteral("purchases"));
  statusPicker_ = new QComboBox;
  statusPicker_->setObjectName(QStringLiteral("purchases:status"));
  statusPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The choice is read from the item's data, not its text, because the first entry is shown as,
  // say, "All Expenses" while its value is plain "All".
  connect(statusPicker_, &QComboBox::activated, this, [this] { setStatus(statusPicker_->currentData().toString()); });
  filters_->addControl(statusPicker_, true);
  connect(filters_, &RegisterFilterBar::periodChosen, this, &PurchasesScreen::setPeriod);
  connect(filters_, &RegisterFilterBar::chipClicked, this, &PurchasesScreen::pickRange);
  // The pickers only hold their choice: the register lists the same documents whatever they say.
  firmPicker_ = filters_->addPicker(QStringLiteral("firm"), {{QStringLiteral("ALL FIRMS"), QStringLiteral("ALL FIRMS")}});
  godownPicker_ = filters_->addPicker(QStringLiteral("godown"), {{QStringLiteral("All Godown"), QStringLiteral("All Godown")}});
  userPicker_ = filters_->addPicker(QStringLiteral("user"), {{QStringLiteral("ALL USERS"), QStringLiteral("ALL USERS")},
                                                             {QStringLiteral("Admin"), QStringLiteral("Admin")}});
  // Each button keeps a pointer to the member it runs. The init-capture copies it into the lambda,
  // so it outlives the loop variable, and the bool the export returns is dropped here.
  for (auto [name, text, run] : {std::tuple{"excel", "Excel", &PurchasesScreen::exportCsv},
                                 std::tuple{"pdf", "PDF", &PurchasesScreen::downloadPdf},
                                 std::tuple{"print", "Print", &PurchasesScreen::printPdf}}) {
    auto* button = new QPushButton(QString::fromLatin1(text));
    button->setObjectName(QStringLiteral("purchases:") + QString::fromLatin1(name));
    theme::setRole(button, "outline");
    connect(button, &QPushButton::clicked, this, [this, run = run] { (this->*run)(); });
    filters_->addControl(button);
  }
  outer->addWidget(filters_);

  figuresRow_ = new RegisterKeyFigures(QStringLiteral("purchases"), 4);
  outer->addWidget(figuresRow_);

  auto* titleRow = new QHBoxLayout;
  listTitle_ = new QLabel;
  listTitle_->setObjectName(QStringLiteral("purchases:listTitle"));
  theme::setRole(listTitle_, "heading");
  titleRow->addWidget(listTitle_);
  titleRow->addStretch(1);
  titleRow->addWidget(buildSearch(QStringLiteral("Search...")));
  outer->addLayout(titleRow);

  emptyText_ = new QLabel;
  emptyText_->setObjectName(QStringLiteral("purchases:emptyText"));
  emptyAdd_ = new QPushButton;
  emptyAdd_->setObjectName(QStringLiteral("purchases:emptyAdd"));
  theme::setRole(emptyAdd_, "primary");
  connect(emptyAdd_, &QPushButton::clicked, this, &PurchasesScreen::addDocument);
  empty_ = buildEmptyPage(48, emptyText_, emptyAdd_);
  buildTable(44);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RegisterCardLook look;
  look.height = 84;
  look.numberColour = theme::kDanger;
  look.numberTint = 0.10;
  look.statusAtRight = false;
  look.partyTop = 36;
  look.paymentTypeTop = 56;
  // The free space lets the last card scroll clear of the floating buttons of the narrow frame.
  buildCardList(new CardListView(84), look,
                [this](const Invoice& d) { return purchaseCard(d, feature_ == QLatin1String(kExpensesLabel)); });
  // The order of the pages does not matter, as applyLayout selects by widget and not by index.
  buildStack({empty_, table_, list_});

  refreshPickers();
  applyFeature();
}

PurchasesScreen::~PurchasesScreen() = default;

// Fills only the hooks the caller left empty, so a supplied one always wins. The hooks that open
// editors are not set in this body, which is why their callers test them before use.
void PurchasesScreen::fillDefaultHooks() {
  if (!hooks_.confirmCancel)
    hooks_.confirmCancel = [](QWidget* parent, const Invoice& d) {
      // The two-argument form of arg replaces both places in one pass, so a bill number that
      // itself contains "%2" is not filled with the party name.
      const QString text = QStringLiteral(
                               "Are you sure you want to cancel purchase bill %1 from \"%2\"?\n\n"
                               "• Bill number will be retained in records.\n"
                               "• Inventory stock will be decreased (returned).\n"
                               "• Supplier balance / dues will be reversed.\n"
                               "• Bill will be marked as CANCELLED.")
                               .arg(d.invoiceNumber, d.partyName);
      ConfirmationDialog dialog(parent, QStringLiteral("Cancel Purchase Bill"), text, Symbol::block, theme::kWarning,
                                QStringLiteral("Confirm Cancel"));
      dialog.cancelButton()->setText(QStringLiteral("Keep Bill"));
      return dialog.exec() == QDialog::Accepted;
    };
  if (!hooks_.confirmDelete)
    hooks_.confirmDelete = [](QWidget* parent, const Invoice& d) {
      // The wording follows the type stored in the document, not the kind the register shows.
      const QString text =
          d.type == InvoiceType::expense
              ? QStringLiteral("Are you sure you want to delete expense voucher %1 (%2)? This action cannot be undone.")
                    .arg(d.invoiceNumber, d.partyName)
              : QStringLiteral("Are you sure you want to delete purchase bill %1 from \"%2\"? This action cannot be "
                               "undone.")
                    .arg(d.invoiceNumber, d.partyName);
      return ConfirmationDialog::ask(parent, QStringLiteral("Delete Purchase Bill"), text, Symbol::info, theme::kDanger,
                                     QStringLiteral("Delete"));
    };
  fillSharedHooks(hooks_, state_);
  // With no printing plugin registered the default hook does nothing. Otherwise the result of the
  // print goes through throwIfFailed, inside the run that printPdf hands to exportListed.
  if (!hooks_.printRegister)
    hooks_.printRegister = [](const QByteArray& pdf, const QString& jobName) {
      if (auto* printing = platformRegistry().get<PrintingPlugin>(channels::kPrinting))
        throwIfFailed(printing->printPdf(pdf, jobName, a4LandscapeFormat()));
    };
}

// Gives the state's list for the shown kind by reference. Positions in facts_ and in the model's
// listing count along this list, so they are void once feature_ changes.
const DocumentView& PurchasesScreen::documents() const {
  return state_.invoicesOfKind(purchaseFeature(feature_).kind);
}

// True by the document's type or by the register shown, so every row of the Payment-Out register
// is treated as a payment.
bool PurchasesScreen::isPayments(const Invoice& d) const {
  return d.type == InvoiceType::paymentOut || feature_ == QLatin1String(kPaymentOutLabel);
}

// Can hold together with isPayments when the type and the register differ. Callers settle that by
// testing the payment case first.
bool PurchasesScreen::isExpense(const Invoice& d) const {
  return d.type == InvoiceType::expense || feature_ == QLatin1String(kExpensesLabel);
}

// Applies the kind even when it has not changed, which rereads its documents, but emits
// featureShown only on a real change and after the screen already shows the new kind. Status,
// period and search carry over from one kind to the next.
void PurchasesScreen::setFeature(const QString& label) {
  const QString before = feature_;
  feature_ = normalizePurchaseFeature(label);
  applyFeature();
  if (feature_ != before) emit featureShown(feature_);
}

// Takes the stored value, such as "Paid", not the text in the picker. An unknown value falls back
// to "All", so status_ always has an entry for refilter to select.
void PurchasesScreen::setStatus(const QString& status) {
  status_ = purchaseStatusValues().contains(status) ? status : QStringLiteral("All");
  refilter();
}

// An unknown period falls back to "All Time", which keeps text from outside the option list from
// reaching the filter.
void PurchasesScreen::setPeriod(const QString& period) {
  period_ = purchasePeriodOptions().contains(period) ? period : QStringLiteral("All Time");
  refilter();
}

// Setting a range also switches the period to "Custom Range", the one value for which refilter
// shows the date chip. The two dates are stored as given, with no check of their order.
void PurchasesScreen::setRange(QDate start, QDate end) {
  rangeStart_ = start;
  rangeEnd_ = end;
  period_ = QStringLiteral("Custom Range");
  refilter();
}

void PurchasesScreen::setSearch(const QString& text) {
  // Setting the same text again would still move the cursor to the end and drop the selection in a
  // QLineEdit, so an equal text is left alone.
  if (search_->text() != text) search_->setText(text);
}

void PurchasesScreen::pickRange() {
  // The hook may run a dialog with its own event loop, during which this screen can be destroyed.
  // The guard pointer and the local result let the function notice that and return without
  // touching a member.
  QPointer<PurchasesScreen> self(this);
  std::optional<std::pair<QDate, QDate>> picked;
  if (hooks_.pickRange)
    picked = hooks_.pickRange(this, rangeStart_, rangeEnd_, QDate(2020, 1, 1), QDate(2030, 1, 1));
  if (!self || !picked) return;
  setRange(picked->first, picked->second);
}

void PurchasesScreen::uploadBills() {
  // Scanning bills is not built: say so rather than promise it.
  message(QStringLiteral("Purchase Bill auto-scan & OCR is not available yet"), int(MessageKind::Info));
}

// Checks the right to create before opening anything. An empty document with false for the copy
// flag asks the editor for a new one. Bills, orders and returns share one editor and are told
// apart by the label passed to it.
void PurchasesScreen::addDocument() {
  const PurchaseFeature& info = purchaseFeature(feature_);
  if (!allowed(info.kind, "create", QStringLiteral("Create ") + feature_)) return;
  if (info.kind == InvoiceType::paymentOut) {
    if (hooks_.openPaymentOut) hooks_.openPaymentOut(std::nullopt, false);
  } else if (info.kind == InvoiceType::expense) {
    if (hooks_.openExpense) hooks_.openExpense(std::nullopt, false);
  } else if (hooks_.openPurchaseEditor) {
    hooks_.openPurchaseEditor(info.label, std::nullopt, false);
  }
}

// Rebuilds what depends on the kind. The facts must be read before refilter runs, or the filter
// would pair the new kind's documents with the facts of the old one.
void PurchasesScreen::applyFeature() {
  const bool payments = feature_ == QLatin1String(kPaymentOutLabel);
  featureBox_->setCurrentText(feature_);
  setColumns(
      purchaseColumns(payments),
      [payments](const Invoice& d, int column, int role) { return purchaseCell(d, payments, column, role); },
      payments ? int(pActions) : int(bActions));
  // The row buttons keep their room; the party's name takes what the figures leave.
  std::vector<FittedColumn> fit(size_t(payments ? int(pActions) : int(bActions)) + 1, FittedColumn{FittedColumn::content});
  fit[size_t(pParty)] = {FittedColumn::text, 160};
  fit.back() = {FittedColumn::fixed, 200};
  fitColumnsToView(table_, std::move(fit));
  // Clearing loses the current choice, but status_ still holds it and refilter selects it again by
  // value. The entries are refilled because the first one names the kind.
  statusPicker_->clear();
  for (const QString& value : purchaseStatusValues())
    statusPicker_->addItem(value == QLatin1String("All") ? QStringLiteral("All ") + feature_ : value, value);
  readAll();
  // No edited positions are given; the true flag marks the listing as wholly new, since no row of
  // the former kind carries over.
  refilter({}, true);
}

void PurchasesScreen::readAll() { facts_.rebuild(documents()); }

// Rereads the facts of the given ids only and answers their positions in documents(), sparing a
// full readAll when few documents changed.
std::vector<int> PurchasesScreen::patchFacts(const QSet<qint64>& ids) { return facts_.patch(documents(), ids); }

// The id and column are read at once, because the index may no longer be valid when the queued
// call runs. Queuing lets the click finish before an editor or dialog opens, and Qt drops the call
// if this screen is destroyed first. The number column opens the editor; other cells go through
// rowClicked.
void PurchasesScreen::tableClicked(const QModelIndex& index) {
  const bool payments = feature_ == QLatin1String(kPaymentOutLabel);
  const qint64 id = index.data(RegisterTableModel::IdRole).toLongLong();
  const bool number = index.column() == (payments ? int(pRef) : int(bNumber));
  QMetaObject::invokeMethod(this, [this, id, number] { number ? editDocument(id) : rowClicked(id); },
                            Qt::QueuedConnection);
}

// Rebuilds the firm and godown entries from the state, passing along the value chosen until now.
// Each list starts with its catch-all entry, so it is not empty even without a business or
// godowns; a business without a name adds none.
void PurchasesScreen::refreshPickers() {
  std::vector<std::pair<QString, QVariant>> firms{{QStringLiteral("ALL FIRMS"), QStringLiteral("ALL FIRMS")}};
  if (const auto& b = state_.currentBusiness(); b && !b->name.isEmpty()) firms.push_back({b->name, b->name});
  RegisterFilterBar::setPickerEntries(firmPicker_, firms, firmPicker_->currentData());
  std::vector<std::pair<QString, QVariant>> godowns{{QStringLiteral("All Godown"), QStringLiteral("All Godown")}};
  for (const Godown& g : state_.godowns()) godowns.push_back({g.name, g.name});
  RegisterFilterBar::setPickerEntries(godownPicker_, godowns, godownPicker_->currentData());
}

// Recomputes the listing from the current choices and then everything that shows it. edited and
// whole go straight to the model and do not affect which documents pass.
void PurchasesScreen::refilter(const std::vector<int>& edited, bool whole) {
  PurchaseFilter filter;
  filter.query = query_;
  filter.status = status_;
  filter.period = period_;
  filter.rangeStart = rangeStart_;
  filter.rangeEnd = rangeEnd_;
  // The moment is taken once, so the filter and the overdue figure judge by the same time even
  // around midnight.
  filter.now = now();
  std::vector<int> listed = filterPurchases(documents(), facts_.facts(), filter);
  // The figures cover only the documents that passed the filter. They must be computed before the
  // next step, which moves the listing into the model and leaves it unusable here.
  figures_ = purchaseFigures(documents(), facts_.facts(), listed, filter.now);
  model_->setListed(std::move(listed), edited, whole);
  filters_->setPeriods(purchasePeriodOptions(), period_);
  const bool custom = period_ == QLatin1String("Custom Range");
  filters_->dateChip()->setVisible(custom);
  filters_->setChipText(QStringLiteral("Between  ") + formatDayMonthYear(rangeStart_) + QStringLiteral("  To  ") +
                        formatDayMonthYear(rangeEnd_));
  // findData answers -1 for a value it does not hold; the max turns that into 0, the "All" entry.
  statusPicker_->setCurrentIndex(std::max(0, statusPicker_->findData(status_)));
  emptyText_->setText(QStringLiteral("No records found for ") + feature_);
  // Comes after the model and figures_ are updated, because it reads both: the row count decides
  // the page and the title, the figures fill the cards.
  applyLayout();
  table_->viewport()->update();
  list_->viewport()->update();
}

// Fits texts, buttons, figures and the visible page to the width, the kind and the user's rights.
// It filters nothing and uses the results of the last refilter, so it can run again on its own
// when only the width changed.
void PurchasesScreen::applyLayout() {
  desktop_ = Responsive::isDesktop(this);
  const PurchaseFeature& info = purchaseFeature(feature_);
  const bool mayCreate = may(info.kind, "create");
  addButton_->setText(desktop_ ? info.addText : QStringLiteral("Add"));
  addButton_->setIcon(desktop_ ? QIcon() : symbolIcon(Symbol::plus, Qt::white, 16));
  addButton_->setVisible(mayCreate);
  emptyAdd_->setText(info.addText);
  emptyAdd_->setVisible(mayCreate);
  uploadButton_->setVisible(desktop_);
  search_->setFixedWidth(desktop_ ? 260 : 140);
  const bool payments = feature_ == QLatin1String(kPaymentOutLabel);
  actionsDelegate_->setButtons(payments ? QStringLiteral("Print Voucher") : QStringLiteral("Print Bill"),
                               payments ? QStringLiteral("Share Voucher") : QStringLiteral("Share"),
                               QStringLiteral("Options"), may(info.kind, "share"));
  figuresRow_->setNarrow(!desktop_);
  const bool expenses = feature_ == QLatin1String(kExpensesLabel);
  const PurchaseFigures& f = figures_;
  // The same four cards serve every kind, so each branch below must set all of them, or a card
  // would keep the caption and value of the kind shown before.
  auto card = [&](int i, const char* caption, const QString& value, const QColor& colour) {
    figuresRow_->card(i)->set(QString::fromUtf8(caption), value, QString(), colour, colour);
  };
  if (expenses) {
    card(0, "TOTAL EXPENSES", formatRupees(f.total), theme::kDanger);
    card(1, "PAID OUTFLOW", formatRupees(f.settled), theme::kSuccess);
    card(2, "EXPENSE COUNT", QString::number(f.count) + QStringLiteral(" Vouchers"), theme::kPrimary);
    // The test avoids dividing by zero when nothing is listed: a total of 900 over 3 vouchers
    // shows 300, and an empty list shows 0.
    card(3, "AVG EXPENSE", formatRupees(f.count ? f.total / f.count : 0), theme::kWarning);
  } else {
    card(0, payments ? "TOTAL PAYMENTS" : "TOTAL PURCHASES", formatRupees(f.total), theme::kPrimary);
    card(1, "AMOUNT SETTLED", formatRupees(f.settled), theme::kSuccess);
    card(2, "PENDING PAYABLES", formatRupees(f.pending), theme::kWarning);
    card(3, "OVERDUE PAYMENTS", formatRupees(f.overdue), theme::kDanger);
  }
  listTitle_->setText(desktop_ ? QStringLiteral("TRANSACTIONS")
                               : QStringLiteral("Txns (") + QString::number(model_->rowCount()) + ')');
  // The empty page comes before the layout choice, so a listing without rows shows it on wide and
  // narrow windows alike.
  stack_->setCurrentWidget(model_->rowCount() == 0 ? empty_ : desktop_ ? static_cast<QWidget*>(table_) : list_);
}

// Document actions.

void PurchasesScreen::rowClicked(qint64 id) {
  // The click arrives through the event queue, so the document may be gone by now; a null result
  // ends the call quietly.
  const Invoice* d = documentById(id);
  if (!d) return;
  // Payments and expenses open their editor; bills their details.
  if (isPayments(*d) || isExpense(*d)) editDocument(id);
  else showDetails(id);
}

// Builds a fresh menu for each call, and WA_DeleteOnClose frees it when it closes. popup returns
// at once, so entries run later: they capture the id, never the pointer d, and the chosen method
// looks the document up again.
void PurchasesScreen::showMoreMenu(qint64 id, const QPoint& globalPos) {
  const Invoice* d = documentById(id);
  if (!d) return;
  const InvoiceType kind = d->type;
  // Both flags may be true at once; the payment branch below is tested first and wins.
  const bool payment = isPayments(*d), expense = isExpense(*d);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("purchases:menu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto add = [&](const QString& text, const char* key, const char* right, void (PurchasesScreen::*run)(qint64)) {
    addMenuEntry(menu, kind, text, key, right, [this, id, run] { (this->*run)(id); });
  };
  if (payment) {
    add(QStringLiteral("View/Edit"), "edit", "edit", &PurchasesScreen::editDocument);
    add(QStringLiteral("Open PDF"), "open_pdf", "share", &PurchasesScreen::openPdf);
    add(QStringLiteral("Print"), "print", "share", &PurchasesScreen::printDocument);
    menu->addSeparator();
    add(QStringLiteral("Delete"), "delete", "delete", &PurchasesScreen::deleteDocument);
    add(QStringLiteral("Duplicate"), "duplicate", "create", &PurchasesScreen::duplicateDocument);
    add(QStringLiteral("View History"), "history", nullptr, &PurchasesScreen::showDetails);
  } else {
    add(QStringLiteral("View Details"), "view", nullptr, &PurchasesScreen::showDetails);
    add(expense ? QStringLiteral("Edit Expense") : QStringLiteral("Edit Bill"), "edit", "edit",
        &PurchasesScreen::editDocument);
    add(QStringLiteral("Open PDF"), "open_pdf", "share", &PurchasesScreen::openPdf);
    add(QStringLiteral("Duplicate"), "duplicate", "create", &PurchasesScreen::duplicateDocument);
    // Offered only while the document is not cancelled. The payment branch has no cancel entry at
    // all, only deletion. Cancelling is tied to the same "delete" right as deleting.
    if (!d->isCancelled) add(QStringLiteral("Cancel Bill"), "cancel", "delete", &PurchasesScreen::cancelDocument);
    add(expense ? QStringLiteral("Delete Expense") : QStringLiteral("Delete Bill"), "delete", "delete",
        &PurchasesScreen::deleteDocument);
  }
  menu->popup(globalPos);
}

// Shows a document without needing a right to open it; the edit and print buttons name the right
// they need.
void PurchasesScreen::showDetails(qint64 id) {
  const Invoice* found = documentById(id);
  if (!found) return;
  // Works on a copy, so the dialog is filled from one consistent document and not through a
  // pointer into the state's list.
  const Invoice d = *found;
  // Excluding payments here makes the two flags exclusive, so the title, symbol and rows all
  // follow the same case.
  const bool payment = isPayments(d), expense = !payment && isExpense(d);
  const QString title = payment   ? QStringLiteral("Payment Voucher #") + d.invoiceNumber
                        : expense ? QStringLiteral("Expense Voucher ") + d.invoiceNumber
                                  : QStringLiteral("Purchase Bill ") + d.invoiceNumber;
  auto* dialog = new DocumentDetailsDialog(this, QStringLiteral("purchases:details"), title,
                                           payment ? Symbol::wallet : Symbol::receipt);
  dialog->addPair((payment ? QStringLiteral("Paid To: ") : QStringLiteral("Supplier: ")) + d.partyName,
                  QStringLiteral("Date: ") + shownDate(d.date));
  if (d.partyPhone && !d.partyPhone->isEmpty()) dialog->addLine(QStringLiteral("Phone: ") + *d.partyPhone);
  dialog->addRule();
  if (payment) {
    dialog->addPair(QStringLiteral("Amount Paid:"), detailsAmount(d.grandTotal));
    dialog->addPair(QStringLiteral("Payment Mode:"), paymentModeCapitals(d.paymentMode));
    if (d.notes && !d.notes->trimmed().isEmpty()) dialog->addLine(QStringLiteral("Notes: ") + *d.notes, true);
  } else {
    addMoneyLines(dialog, d);
    dialog->addPair(QStringLiteral("Paid Amount:"), detailsAmount(d.paidAmount));
    dialog->addPair(QStringLiteral("Balance Due:"), detailsAmount(d.balanceDue));
  }
  addDocumentExtras(dialog->rows(), dialog, state_, d);
  // Only payments get an edit button here. The button captures the id, so it edits the document as
  // it stands when clicked.
  if (payment)
    addDetailsButton(dialog, d.type, QStringLiteral("Edit Voucher"), "details:edit", "edit", [this, id] { editDocument(id); });
  addDetailsButton(dialog, d.type, QStringLiteral("Close"), "details:close", nullptr);
  addDetailsButton(dialog, d.type, payment ? QStringLiteral("Print Voucher") : QStringLiteral("Print Bill"),
                   "details:print", "share", [this, id] { printDocument(id); });
  dialog->openFor(window());
}

// Offers the row's actions as a sheet, with the same targets as the menu plus sharing, but without
// the duplicate and PDF entries. The document is copied first, and the entries keep only its id.
void PurchasesScreen::showActionSheet(qint64 id) {
  const Invoice* found = documentById(id);
  if (!found) return;
  const Invoice d = *found;
  const bool payment = isPayments(d), expense = !payment && isExpense(d);
  const QString party = !d.partyName.isEmpty() ? d.partyName : payment ? QStringLiteral("Payee") : QStringLiteral("Vendor");
  auto* sheet = new DocumentActionSheet(window(), QStringLiteral("purchases:sheet"), d.invoiceNumber, party,
                                        formatRupees(d.grandTotal), payment ? theme::kInfo : theme::kText);
  auto entry = [&](Symbol symbol, const QString& text, const QString& subtitle, const char* name, const char* right,
                   void (PurchasesScreen::*run)(qint64), const QColor& colour = theme::kText) {
    addSheetEntry(sheet, d.type, symbol, text, subtitle, name, right, [this, run, id] { (this->*run)(id); }, colour);
  };
  entry(Symbol::info, payment ? QStringLiteral("View Voucher Details") : QStringLiteral("View Bill Details"), {},
        "sheet:view", nullptr, &PurchasesScreen::showDetails);
  entry(Symbol::document, payment ? QStringLiteral("Print Voucher Receipt") : QStringLiteral("Print / PDF Bill"), {},
        "sheet:print", "share", &PurchasesScreen::printDocument);
  entry(Symbol::upload, payment ? QStringLiteral("Share Voucher Receipt") : QStringLiteral("Share Bill"), {},
        "sheet:share", "share", &PurchasesScreen::shareDocument);
  entry(Symbol::gear,
        payment   ? QStringLiteral("Edit Payment-Out")
        : expense ? QStringLiteral("Edit Expense")
                  : QStringLiteral("Edit Purchase Bill"),
        {}, "sheet:edit", "edit", &PurchasesScreen::editDocument);
  // Cancelling is left out for payments and for documents already cancelled, the same rule as in
  // showMoreMenu.
  if (!payment && !d.isCancelled)
    entry(Symbol::block, expense ? QStringLiteral("Cancel Expense") : QStringLiteral("Cancel Bill"),
          QStringLiteral("Keeps record for GST, restores stock & balance"), "sheet:cancel", "delete",
          &PurchasesScreen::cancelDocument, theme::kWarning);
  entry(Symbol::trash,
        payment   ? QStringLiteral("Delete Payment-Out")
        : expense ? QStringLiteral("Delete Expense")
                  : QStringLiteral("Delete Bill"),
        {}, "sheet:delete", "delete", &PurchasesScreen::deleteDocument, theme::kDanger);
  sheet->present();
}

void PurchasesScreen::editDocument(qint64 id) {
  const Invoice* d = documentById(id);
  // The null test must stay first, since the rights check reads the document's type and number.
  if (!d || !allowed(d->type, "edit", QStringLiteral("Edit ") + d->invoiceNumber)) return;
  openEditor(*d, false);
}

void PurchasesScreen::duplicateDocument(qint64 id) {
  const Invoice* d = documentById(id);
  // Asks for the right to create, not to edit, because the source document stays as it is and a
  // new one comes about.
  if (!d || !allowed(d->type, "create", QStringLiteral("Duplicate ") + d->invoiceNumber)) return;
  // A copy keeps its kind: an expense stays an expense, an order an order.
  openEditor(*d, true);
}

// Chooses the editor in the order payment, expense, then the shared purchase editor. copy tells
// the editor to start a new document from this one instead of changing it; a missing hook makes
// the call do nothing.
void PurchasesScreen::openEditor(const Invoice& document, bool copy) {
  // The reference points into the state's list, which may change while the editor is open, for
  // instance on saving. The editor therefore gets a copy that stays valid throughout.
  const Invoice held = document;
  if (isPayments(held)) {
    if (hooks_.openPaymentOut) hooks_.openPaymentOut(held, copy);
  } else if (isExpense(held)) {
    if (hooks_.openExpense) hooks_.openExpense(held, copy);
  } else if (hooks_.openPurchaseEditor) {
    // The label comes from the document's own type, not from feature_, and a type that is neither
    // order nor return opens as a purchase bill.
    const QString label = held.type == InvoiceType::purchaseOrder    ? QString::fromLatin1(kPurchaseOrderLabel)
                          : held.type == InvoiceType::purchaseReturn ? QString::fromLatin1(kPurchaseReturnLabel)
                                                                     : QString::fromLatin1(kPurchaseBillsLabel);
    hooks_.openPurchaseEditor(label, held, copy);
  }
}

const DocumentRegisterFrame::ActionWords& PurchasesScreen::actionWords() const {
  // Built on the first call and shared by all screens of this class. The rows are matched by
  // position, so swapping two would compile and put the words under the wrong action. The last
  // text of a row is the success message, left empty for print, share and open.
  static const ActionWords words{
      {QStringLiteral("Print %1"), QStringLiteral("Purchase print failed: "), QStringLiteral("Failed to print %1: "), {}},
      {QStringLiteral("Share %1"), QStringLiteral("Purchase share failed: "), QStringLiteral("Failed to share %1: "), {}},
      {QStringLiteral("Open PDF %1"), QStringLiteral("Purchase PDF open failed: "),
       QStringLiteral("Failed to open the PDF of %1: "), {}},
      {QStringLiteral("Cancel %1"), QStringLiteral("Error cancelling purchase bill: "),
       QStringLiteral("Failed to cancel %1: "),
       QStringLiteral("Purchase bill %1 cancelled. Stock and supplier balance restored.")},
      {QStringLiteral("Delete %1"), QStringLiteral("Error deleting purchase bill: "),
       QStringLiteral("Failed to delete %1: "), QStringLiteral("Purchase bill %1 deleted successfully.")}};
  return words;
}

// Exports.

bool PurchasesScreen::exportCsv() {
  // arg replaces the lowest-numbered place only, so filling in the kind leaves %2 open for the
  // record count: "✓ Expenses (%2 records) exported…".
  return exportListed(purchaseFeature(feature_).kind,
                      {QStringLiteral("Export ") + feature_, QStringLiteral("Purchases CSV export failed: "),
                       QStringLiteral("Could not export %1: ").arg(feature_),
                       QStringLiteral("✓ %1 (%2 records) exported to Excel/CSV successfully!").arg(feature_)},
                      int(MessageKind::Success), [this](const std::vector<const Invoice*>& listed, const QDateTime& stamp) {
                        // The same stamp goes into the content and the file name, so the two
                        // cannot show different times.
                        FileDownloadService::downloadCsv(purchaseRegisterCsv(listed, feature_, stamp, state_.parties()),
                                                         purchaseCsvName(feature_, stamp));
                      });
}

// Like exportCsv but writes a PDF, which is also given the period and the current business. The
// labels are read when the run starts, so they match the listing being exported.
bool PurchasesScreen::downloadPdf() {
  return exportListed(
      purchaseFeature(feature_).kind,
      {QStringLiteral("Download ") + feature_, QStringLiteral("Purchases PDF download failed: "),
       QStringLiteral("Could not save %1: ").arg(feature_),
       QStringLiteral("✓ %1 (%2 records) downloaded as PDF successfully!").arg(feature_)},
      int(MessageKind::Info), [this](const std::vector<const Invoice*>& listed, const QDateTime& stamp) {
        FileDownloadService::downloadPdf(purchaseRegisterPdf(listed, feature_, period_, state_.currentBusiness(), stamp),
                                         registerDownloadName(feature_, stamp, QStringLiteral(".pdf")));
      });
}

// Builds the same PDF as downloadPdf but hands the bytes to the print hook instead of saving them.
// Its success text is empty, unlike those of the two exports above.
bool PurchasesScreen::printPdf() {
  return exportListed(purchaseFeature(feature_).kind,
                      {QStringLiteral("Print ") + feature_, QStringLiteral("Purchases PDF print failed: "),
                       QStringLiteral("Could not print %1: ").arg(feature_), {}},
                      int(MessageKind::Info), [this](const std::vector<const Invoice*>& listed, const QDateTime& stamp) {
                        const QByteArray pdf =
                            purchaseRegisterPdf(listed, feature_, period_, state_.currentBusiness(), stamp);
                        if (hooks_.printRegister) hooks_.printRegister(pdf, registerPrintName(feature_));
                      });
}

}  // namespace zelk

#include "moc_purchases_screen.cpp"
