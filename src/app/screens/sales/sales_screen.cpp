/*
 * Runs the sales register page: feature box, filters, search, key figures, and the documents as a
 * table or as cards. A new label goes through applyFeature, which sets the columns, reads all
 * facts again and refilters; a new period or range goes straight to refilter. refilter turns
 * facts_ into listed positions and figures, hands the positions to the model and ends in
 * applyLayout, which sets the texts and picks the visible page. Dialogs and scanning run through
 * hooks_, so the creator of the page can supply its own.
 */
#include "screens/sales/sales_screen.h"

#include "providers/app_provider.h"
#include "screens/billing_shared/register_actions_delegate.h"
#include "screens/billing_shared/register_card_delegate.h"
#include "screens/sales/sales_register_columns.h"
#include "screens/sales/sales_register_delegates.h"
#include "utils/barcode_helper.h"
#include "utils/money_format.h"
#include "utils/responsive.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/fitted_columns.h"
#include "widgets/pdf_preview_dialog.h"
#include "widgets/register_filter_bar.h"
#include "widgets/register_key_figures.h"
#include "widgets/register_table_model.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

SalesScreen::SalesScreen(AppProvider& state, const QString& label, Hooks hooks, QWidget* parent)
    : DocumentRegisterFrame(state, QStringLiteral("sales:"), parent),
      hooks_(std::move(hooks)),
      period_(initialSalesPeriod(label)) {
  feature_ = label;
  setObjectName(QStringLiteral("salesScreen"));
  // Fills only the hooks the caller left empty, before any button exists that could run them.
  fillDefaultHooks();
  QVBoxLayout* outer = column();
  buildHeader();

  filters_ = new RegisterFilterBar(QStringLiteral("sales"));
  connect(filters_, &RegisterFilterBar::periodChosen, this, &SalesScreen::setPeriod);
  connect(filters_, &RegisterFilterBar::chipClicked, this, &SalesScreen::pickRange);
  firmPicker_ = filters_->addPicker(QStringLiteral("firm"), {{QStringLiteral("All Firms"), QStringLiteral("All Firms")}});
  userPicker_ = filters_->addPicker(QStringLiteral("user"), {{QStringLiteral("All Users"), QStringLiteral("All Users")},
                                                             {QStringLiteral("Admin"), QStringLiteral("Admin")}});
  // "All Godown" carries an invalid QVariant instead of an id, so it cannot be mixed up with a
  // real godown.
  godownPicker_ = filters_->addPicker(QStringLiteral("godown"), {{QStringLiteral("All Godown"), QVariant()}});
  // The pickers only hold their choice: the register lists the same documents whatever they say.
  connect(firmPicker_, &QComboBox::activated, this, [this] { firm_ = firmPicker_->currentData().toString(); });
  connect(userPicker_, &QComboBox::activated, this, [this] { user_ = userPicker_->currentData().toString(); });
  connect(godownPicker_, &QComboBox::activated, this, [this] {
    const QVariant v = godownPicker_->currentData();
    // Tests validity first, because toLongLong() turns an invalid value into 0, which would look
    // like an id.
    godown_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
  });
  outer->addWidget(filters_);

  // The 3 must fit applyLayout, which fills card(0) to card(2).
  figuresRow_ = new RegisterKeyFigures(QStringLiteral("sales"), 3);
  outer->addWidget(figuresRow_);

  // Title row: title, search, tools.
  auto* titleRow = new QHBoxLayout;
  listTitle_ = new QLabel;
  listTitle_->setObjectName(QStringLiteral("sales:listTitle"));
  theme::setRole(listTitle_, "heading");
  titleRow->addWidget(listTitle_);
  buildSearch(QStringLiteral("Search Inv, Party, S/N..."));
  clearAction_ = search_->addAction(symbolIcon(Symbol::close, theme::kMutedText, 16), QLineEdit::TrailingPosition);
  clearAction_->setToolTip(QStringLiteral("Clear"));
  clearAction_->setObjectName(QStringLiteral("sales:clearSearch"));
  clearAction_->setVisible(false);
  // Goes through setSearch, so clearing changes the field's text like typing does and the handler
  // below hides the button again.
  connect(clearAction_, &QAction::triggered, this, [this] { setSearch(QString()); });
  QAction* scan = search_->addAction(symbolIcon(Symbol::barcode, theme::kPrimary, 16), QLineEdit::TrailingPosition);
  scan->setToolTip(QStringLiteral("Scan Serial Number (S/N)"));
  scan->setObjectName(QStringLiteral("sales:scan"));
  connect(scan, &QAction::triggered, this, &SalesScreen::scanSearch);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    clearAction_->setVisible(!text.isEmpty());
    const QString look =
        text.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 2px solid %1; }").arg(theme::kInfo.name());
    // A new style sheet makes Qt work out the field's style again. Comparing first limits that to
    // the step between empty and filled: the second letter typed gives the same look and sets
    // nothing.
    if (search_->styleSheet() != look) search_->setStyleSheet(look);
  });
  titleRow->addWidget(search_, 1);
  // Makes one tool button and ties it to a member function of the page. `run` is copied into the
  // slot, since the parameter is gone by the time of a click.
  auto tool = [&](Symbol symbol, const char* name, auto run) {
    auto* button = symbolButton(symbol, QString(), QString::fromLatin1(name));
    connect(button, &QToolButton::clicked, this, [this, run] { (this->*run)(); });
    titleRow->addWidget(button);
    return button;
  };
  chartButton_ = tool(Symbol::analytics, "sales:chart", &SalesScreen::showSummary);
  csvButton_ = tool(Symbol::report, "sales:exportCsv", &SalesScreen::exportCsv);
  downloadButton_ = tool(Symbol::download, "sales:downloadPdf", &SalesScreen::downloadPdf);
  printButton_ = tool(Symbol::document, "sales:printPdf", &SalesScreen::printPdf);
  outer->addLayout(titleRow);

  // The documents.
  desktopEmptyText_ = new QLabel;
  desktopEmptyText_->setObjectName(QStringLiteral("sales:emptyText"));
  desktopEmptyAdd_ = new QPushButton(symbolIcon(Symbol::plus, Qt::white, 16), QString());
  desktopEmptyAdd_->setObjectName(QStringLiteral("sales:emptyAdd"));
  theme::setRole(desktopEmptyAdd_, "primary");
  connect(desktopEmptyAdd_, &QPushButton::clicked, this, &SalesScreen::addDocument);
  desktopEmpty_ = buildEmptyPage(48, desktopEmptyText_, desktopEmptyAdd_);
  mobileEmptyText_ = new QLabel;
  mobileEmptyText_->setObjectName(QStringLiteral("sales:mobileEmptyText"));
  mobileEmptyHint_ = new QLabel;
  mobileEmptyHint_->setAlignment(Qt::AlignCenter);
  theme::setRole(mobileEmptyHint_, "muted");
  mobileEmpty_ = buildEmptyPage(44, mobileEmptyText_, mobileEmptyHint_);
  buildTable(46);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The table is its parent and deletes it; a view does not take ownership of the delegates it is
  // given. It is made once here and put on a column in applyFeature.
  numberDelegate_ = new SalesNumberDelegate(table_);
  RegisterCardLook look;
  look.height = 88;
  look.numberColour = theme::kPrimary;
  look.numberTint = 0.08;
  look.statusAtRight = true;
  look.partyTop = 38;
  look.paymentTypeTop = 60;
  // Reads query_ when a card is made, not when the list is built, so the badge highlight follows
  // the current search.
  buildCardList(new QListView, look, [this](const Invoice& d) { return salesCard(d, query_); });
  // These four pages are the ones applyLayout chooses from.
  buildStack({desktopEmpty_, mobileEmpty_, table_, list_});

  // Both come after all widgets, since applyFeature and the refilter it ends with touch the
  // feature box, table, filters, figures, empty pages and stack. Called earlier they would meet
  // pointers that are not set yet.
  refreshPickers();
  applyFeature();
}

SalesScreen::~SalesScreen() = default;

void SalesScreen::fillDefaultHooks() {
  if (!hooks_.confirmCancel)
    hooks_.confirmCancel = [](QWidget* parent, const Invoice& d) {
      const QString text = QStringLiteral(
                               "Are you sure you want to cancel invoice %1 for \"%2\"?\n\n"
                               "• Invoice number will remain in sequence for GST compliance.\n"
                               "• Inventory stock will be automatically restored.\n"
                               "• Party balance / dues will be reversed.\n"
                               "• Invoice will be marked as CANCELLED.")
                               .arg(d.invoiceNumber, d.partyName);
      ConfirmationDialog dialog(parent, QStringLiteral("Cancel Invoice"), text, Symbol::block, theme::kWarning,
                                QStringLiteral("Confirm Cancel"));
      // Next to "Confirm Cancel", a button saying only "Cancel" could be taken for cancelling the
      // invoice.
      dialog.cancelButton()->setText(QStringLiteral("Keep Invoice"));
      // Only the confirm path counts as yes; closing the dialog in another way leaves the invoice
      // as it is.
      return dialog.exec() == QDialog::Accepted;
    };
  if (!hooks_.confirmDelete)
    hooks_.confirmDelete = [](QWidget* parent, const Invoice& d) {
      return ConfirmationDialog::ask(parent, QStringLiteral("Delete Invoice"),
                                     QStringLiteral("Are you sure you want to delete invoice %1 for \"%2\"? This will "
                                                    "restore party balance and stock levels.")
                                         .arg(d.invoiceNumber, d.partyName),
                                     Symbol::info, theme::kDanger, QStringLiteral("Delete"));
    };
  fillSharedHooks(hooks_, state_);
  if (!hooks_.scan) hooks_.scan = BarcodeHelper::scanBarcodeHalfScreen;
  // The default preview is modal: exec() returns when the dialog is closed, so the hook's caller
  // waits until then.
  if (!hooks_.previewPdf)
    hooks_.previewPdf = [](QWidget* parent, const QByteArray& pdf, const QString& title, const QString& jobName) {
      PdfPreviewDialog dialog(pdf, {title, QStringLiteral("Preparing Register Print Preview..."), jobName},
                              a4LandscapeFormat(), parent);
      dialog.exec();
    };
}

void SalesScreen::buildHeader() {
  auto* header = new QHBoxLayout;
  featureBox_ = new QComboBox;
  featureBox_->setObjectName(QStringLiteral("sales:feature"));
  featureBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  featureBox_->setIconSize(QSize(20, 20));
  for (const SalesFeature& f : salesFeatures()) featureBox_->addItem(symbolIcon(f.icon, f.colour, 20), f.label);
  // activated comes only from the user's choice, not from setCurrentIndex, so applyFeature can set
  // the box without calling setFeature again.
  connect(featureBox_, &QComboBox::activated, this, [this] { setFeature(featureBox_->currentText()); });
  header->addWidget(featureBox_);
  header->addStretch(1);
  addButton_ = new QPushButton(symbolIcon(Symbol::plus, Qt::white, 16), QString());
  addButton_->setObjectName(QStringLiteral("sales:add"));
  theme::setRole(addButton_, "primary");
  connect(addButton_, &QPushButton::clicked, this, &SalesScreen::addDocument);
  header->addWidget(addButton_);
  // The settings button only shows; there is nothing behind it yet.
  settingsButton_ = symbolButton(Symbol::gear, QStringLiteral("Settings"), QStringLiteral("sales:settings"));
  connect(settingsButton_, &QToolButton::clicked, this, [this] {
    if (hooks_.openTransactionSettings) hooks_.openTransactionSettings();
  });
  header->addWidget(settingsButton_);
  column()->addLayout(header);
}

// Answers the period in force, which can differ from the held period_: a payments page holding
// "All Time" answers "All Payment-In Invoices". Filtering and the picker both use this value.
QString SalesScreen::period() const { return shownSalesPeriod(feature_, period_); }

const DocumentView& SalesScreen::documents() const { return state_.getInvoicesByFeature(feature_); }

QDate SalesScreen::today() const { return now().date(); }

// Choosing the label already shown still puts the period back to its opening value and reads all
// documents again; only the signal is kept for a real change.
void SalesScreen::setFeature(const QString& label) {
  // Has to be compared before feature_ is overwritten, or no change would ever be seen. The signal
  // goes out last, when the page already shows the new label.
  const bool other = label != feature_;
  feature_ = label;
  period_ = initialSalesPeriod(label);
  applyFeature();
  if (other) emit featureShown(feature_);
}

void SalesScreen::setPeriod(const QString& period) {
  period_ = period;
  // A picked range lives only as long as "Custom Range" is chosen. Choosing that entry with no
  // range held lists everything until pickRange sets one.
  if (period != QLatin1String(kCustomRange)) range_.reset();
  refilter();
}

void SalesScreen::setSearch(const QString& text) {
  // setText() moves the cursor to the end and drops the selection even for an equal text, so an
  // unchanged search leaves the field alone.
  if (search_->text() == text) return;
  search_->setText(text);
}

void SalesScreen::pickRange() {
  const QDate day = today();
  const auto [first, last] = salesRangeBounds(day);
  // The picker opens on the held range, else on the whole current year, which salesRangeBounds
  // always keeps within its bounds.
  const QDate start = range_ ? range_->first : QDate(day.year(), 1, 1);
  const QDate end = range_ ? range_->second : QDate(day.year(), 12, 31);
  // The hook may run a dialog with its own event loop, in which this page can be deleted. The
  // QPointer then turns null, and the test after the call returns before any member is touched.
  QPointer<SalesScreen> self(this);
  std::optional<std::pair<QDate, QDate>> picked;
  if (hooks_.pickRange) picked = hooks_.pickRange(this, start, end, first, last);
  if (!self || !picked) return;
  range_ = picked;
  // Set only after a range was picked, so a dismissed picker leaves both period and range as they
  // were.
  period_ = QString::fromLatin1(kCustomRange);
  refilter();
}

void SalesScreen::scanSearch() {
  if (!hooks_.scan) return;
  QPointer<SalesScreen> self(this);
  const std::optional<QString> code = hooks_.scan(this, QStringLiteral("Scan S/N or Barcode"));
  // A dismissed or empty scan keeps the present search instead of clearing it; the page may also
  // be gone by now, as in pickRange.
  if (!self || !code || code->isEmpty()) return;
  setSearch(*code);
}

// Fits the whole page to feature_, which the caller must have set together with period_. Columns
// come first, then the facts, then the filter, because each step builds on the one before.
void SalesScreen::applyFeature() {
  const SalesFeature& info = salesFeature(feature_);
  payments_ = isPaymentInFeature(feature_);
  const int at = featureBox_->findText(feature_);
  // A label outside the feature list leaves the box without a choice (-1), while the page still
  // works with the fallback row's texts.
  featureBox_->setCurrentIndex(info.known ? at : -1);
  // The cell function keeps its own copy, so its cells always match the column set it was
  // installed with, even if payments_ changes before new columns are set.
  const bool payments = payments_;
  setColumns(
      salesColumns(payments),
      [this, payments](const Invoice& d, int column, int role) {
        return salesCell(d, salesFeature(feature_), payments, column, role);
      },
      salesActionsColumn(payments));
  // Only the document set needs the two-line cell: salesCell answers nothing for the badge role of
  // a payment.
  if (!payments) table_->setItemDelegateForColumn(sales_columns::docNumber, numberDelegate_);
  // The row buttons keep their room; the party's name takes what the figures leave.
  const int columns = payments ? int(sales_columns::payCount) : int(sales_columns::docCount);
  // One entry per column: 8 for payments, 10 for documents. The two lines below then replace those
  // of the party (2 in both sets) and of the actions (7 or 9).
  std::vector<FittedColumn> fit(size_t(columns), FittedColumn{FittedColumn::content});
  fit[size_t(payments ? int(sales_columns::payParty) : int(sales_columns::docParty))] = {FittedColumn::text, 160};
  fit[size_t(salesActionsColumn(payments))] = {FittedColumn::fixed, payments ? 270 : 190};
  fitColumnsToView(table_, std::move(fit));
  // Must run before refilter, which uses positions in facts_ as indexes into documents(). Facts
  // left from the previous label would point at the wrong documents or past the end.
  readAll();
  // No position is named as edited; `whole` is set instead, because a new label can change every
  // row.
  refilter({}, true);
}

void SalesScreen::readAll() { facts_.rebuild(documents()); }

// Suits changes within one label only, as it builds on the facts already held; a change of label
// needs readAll.
std::vector<int> SalesScreen::patchFacts(const QSet<qint64>& ids) { return facts_.patch(documents(), ids); }

// A click on a row opens payments only; for other documents it does nothing here.
void SalesScreen::tableClicked(const QModelIndex& index) {
  if (!payments_) return;
  const qint64 id = index.data(RegisterTableModel::IdRole).toLongLong();
  // Queued, so the view finishes its own click handling before editing starts. The id is captured
  // and not the index, which a change of the list could make stale, and with `this` as context the
  // call is dropped if the page is deleted first.
  QMetaObject::invokeMethod(this, [this, id] { editDocument(id); }, Qt::QueuedConnection);
}

// Fills the firm and godown pickers from the current state and hands in the held choice. The value
// that comes back is stored again, so firm_ and godown_ follow the picker when an entry is gone.
void SalesScreen::refreshPickers() {
  std::vector<std::pair<QString, QVariant>> firms{{QStringLiteral("All Firms"), QStringLiteral("All Firms")}};
  // Without a business, or with an unnamed one, only "All Firms" is offered.
  if (const auto& b = state_.currentBusiness(); b && !b->name.isEmpty()) firms.push_back({b->name, b->name});
  firm_ = RegisterFilterBar::setPickerEntries(firmPicker_, firms, firm_).toString();
  std::vector<std::pair<QString, QVariant>> godowns{{QStringLiteral("All Godown"), QVariant()}};
  // A godown without an id is left out: it has no value the picker could hold for it.
  for (const Godown& g : state_.godowns())
    if (g.id) godowns.push_back({g.name, QVariant::fromValue<qint64>(*g.id)});
  const QVariant godown = RegisterFilterBar::setPickerEntries(
      godownPicker_, godowns, godown_ ? QVariant::fromValue<qint64>(*godown_) : QVariant());
  godown_ = godown.isValid() ? std::optional<qint64>(godown.toLongLong()) : std::nullopt;
}

// Expects facts_ to match documents() already. `edited` names positions in the full list whose
// documents were read again, and `whole` says that all rows may differ; both go on to the model.
void SalesScreen::refilter(const std::vector<int>& edited, bool whole) {
  const SalesFeature& info = salesFeature(feature_);
  const QString shown = period();
  // Read once, so that filter and chip agree even when midnight passes in between.
  const QDate day = today();
  const SalesPeriodFilter filter{shown, range_, day};
  std::vector<int> listed = filterSales(facts_.facts(), query_, filter);
  // Must come before the next line, which moves `listed` into the model and leaves nothing to sum.
  figures_ = salesFigures(documents(), listed);
  model_->setListed(std::move(listed), edited, whole);
  // The delegate has its own copy of the query and needs the new one before the repaint below.
  numberDelegate_->setQuery(query_);
  filters_->setPeriods(salesPeriodOptions(feature_), shown);
  filters_->setChipText(salesDateChipText(feature_, shown, range_, day));
  const QString& label = feature_;
  desktopEmptyText_->setText(QStringLiteral("No ") + label + QStringLiteral(" entries found"));
  desktopEmptyAdd_->setText(info.addText);
  mobileEmptyText_->setText(QStringLiteral("No ") + label.toLower() + QStringLiteral(" records found"));
  mobileEmptyHint_->setText(QStringLiteral("Try changing filters or tap + ") + info.addText);
  // Runs after the model and figures_ are up to date, since it reads the row count and the sums.
  applyLayout();
  // A new search can leave the same rows listed and still change which badges are highlighted, so
  // both views are repainted even if the model reports no change.
  table_->viewport()->update();
  list_->viewport()->update();
}

// Sets everything that depends on the page's width, the user's rights and the figures. It filters
// nothing and uses figures_ and the model as they stand, so it can run alone after a resize.
void SalesScreen::applyLayout() {
  desktop_ = Responsive::isDesktop(this);
  const SalesFeature& info = salesFeature(feature_);
  // Rights are asked for by kind, so labels of the same kind, such as "Sale Invoices" and
  // "ZelkBooks POS", share them.
  const bool mayCreate = may(info.kind, "create");
  const bool mayShare = may(info.kind, "share");
  // The wide page shows "+ Add Sale" without an icon but "Open POS" with one; the narrow page's
  // "Add" gets the icon for every label.
  addButton_->setText(desktop_ ? info.addText : QStringLiteral("Add"));
  // The texts that start with "+" carry their own plus.
  addButton_->setIcon(addButton_->text().startsWith('+') ? QIcon() : symbolIcon(Symbol::plus, Qt::white, 16));
  addButton_->setVisible(mayCreate);
  desktopEmptyAdd_->setVisible(mayCreate);
  settingsButton_->setVisible(desktop_);
  chartButton_->setVisible(desktop_);
  chartButton_->setToolTip(QStringLiteral("View Sales Summary & Analytics"));
  csvButton_->setToolTip(QStringLiteral("Export to Excel (CSV)"));
  downloadButton_->setToolTip(desktop_ ? QStringLiteral("Download Table Register (PDF)") : QStringLiteral("Download PDF"));
  printButton_->setToolTip(desktop_ ? QStringLiteral("Print Table Register (PDF)") : QStringLiteral("Print Table Register"));
  // Export, download and print hang on the share right, which also goes to the row buttons below.
  for (QToolButton* b : {csvButton_, downloadButton_, printButton_}) b->setVisible(mayShare);
  actionsDelegate_->setButtons(payments_ ? QStringLiteral("Print") : QStringLiteral("Print Invoice"),
                               payments_ ? QStringLiteral("Share Receipt") : QStringLiteral("Share"),
                               QStringLiteral("More Actions"), mayShare);
  figuresRow_->setNarrow(!desktop_);
  const QString title = QStringLiteral("TOTAL ") + info.summaryTitle.toUpper();
  // Only a count of 1 is singular; an empty list reads "0 documents". Cancelled documents count
  // here though they add nothing to the sums beside it.
  const QString count = QString::number(figures_.count) +
                        (figures_.count == 1 ? QStringLiteral(" document") : QStringLiteral(" documents"));
  if (desktop_) {
    figuresRow_->card(0)->set(title, formatRupees(figures_.total), count + QStringLiteral(" in filter"),
                              theme::kText, theme::kPrimary);
    figuresRow_->card(1)->set(QStringLiteral("AMOUNT COLLECTED"), formatRupees(figures_.collected),
                              QStringLiteral("Settled into bank / cash"), theme::kSuccess, theme::kSuccess);
    figuresRow_->card(2)->set(QStringLiteral("OUTSTANDING DUE"), formatRupees(figures_.due),
                              QStringLiteral("To be collected from parties"), theme::kDanger, theme::kDanger);
  } else {
    figuresRow_->card(0)->set(title, formatRupees(figures_.total), count, theme::kText,
                              theme::kPrimary);
    figuresRow_->card(1)->set(QStringLiteral("COLLECTED"), formatRupees(figures_.collected),
                              QStringLiteral("Settled into account"), theme::kSuccess, theme::kSuccess);
    figuresRow_->card(2)->set(QStringLiteral("OUTSTANDING DUE"), formatRupees(figures_.due),
                              QStringLiteral("To be collected"), theme::kDanger, theme::kDanger);
  }
  listTitle_->setText(desktop_ ? QStringLiteral("Transactions") : QStringLiteral("Txns (") + QString::number(figures_.count) + ')');
  // Chooses by two questions, whether any row is listed and whether the page is wide: no rows on a
  // narrow page gives mobileEmpty_, rows on a wide one the table. The cast gives both sides of the
  // inner choice a common type, as the table and the list are different widget classes.
  QWidget* shown = model_->rowCount() == 0 ? (desktop_ ? desktopEmpty_ : mobileEmpty_)
                                           : (desktop_ ? static_cast<QWidget*>(table_) : list_);
  stack_->setCurrentWidget(shown);
}

}  // namespace zelk

#include "moc_sales_screen.cpp"
