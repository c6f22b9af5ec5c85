/*
 * Shows the expense register with its filters, key figures, list and category breakdown, and runs
 * the actions on single expenses and on the whole list. Expenses flow from the app state through
 * the reader into rows_, from which order_ and categoryOptions_ are derived; refilter then picks
 * the listed positions and feeds the figures, both models and the layout. Changes in the state are
 * collected and applied in one later pass. Both models hang on this chain, so rows_ must not be
 * replaced without rowsChanged and refilter after it. Actions carry an expense's id and look it up
 * again when they run.
 */
#include "screens/expenses/expenses_screen.h"

#include "core/utils/debug_log.h"
#include "platform/platform_plugin.h"
#include "platform/printing_plugin.h"
#include "providers/app_provider.h"
#include "screens/expenses/expense_dialog.h"
#include "screens/expenses/expense_register_export.h"
#include "screens/expenses/expense_register_model.h"
#include "screens/expenses/expense_rights.h"
#include "screens/expenses/expense_row_delegates.h"
#include "screens/shared/require_pin.h"
#include "services/file_download_service.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"
#include "widgets/bottom_sheet.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/date_filter_modal.h"
#include "widgets/date_range_picker.h"
#include "widgets/empty_state_view.h"
#include "widgets/fitted_columns.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/key_figure_tile.h"
#include "widgets/message_bar.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace zelk {
namespace {

// From this width on the table, the export buttons and the header's add button are shown; below it
// the cards, the menu and the floating button take their place.
constexpr int kDesktopWidth = 900;
constexpr int kCardWidth = 175;

QComboBox* pill(const QString& name, const QStringList& options) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  box->addItems(options);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return box;
}

// Wraps a row of widgets so that it scrolls sideways when the window is narrow. The height is
// fixed to the content plus the scroll bar plus 4, so the bar never covers the content: a row of
// 60 with a bar of 10 gives 74.
QWidget* horizontalScroller(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Polished first: the styled fonts, padding and scroll bar decide the height.
  content->ensurePolished();
  scroll->ensurePolished();
  scroll->setFixedHeight(content->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height() + 4);
  return scroll;
}

// The default custom range picker: the kit's range calendar, ending on the picker's last day.
std::optional<std::pair<QDate, QDate>> pickRangeDialog(QWidget* parent, QDate start, QDate end, QDate last) {
  // The end of the current range may lie after `last`; taking the later of the two keeps the range
  // being edited selectable.
  return DateRangePicker::pick(parent, start, end, QDate(2020, 1, 1), std::max(last, end));
}

}  // namespace

// The hooks are completed first, as the widgets' handlers call them unchecked. `clock` and
// `timers` get no default here and must be valid for as long as the screen lives, and so must
// `state`. The first read comes last, because refilter writes to nearly all the widgets built
// before it.
ExpensesScreen::ExpensesScreen(AppProvider& state, std::function<void()> back, Hooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), back_(std::move(back)), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("expensesScreen"));
  theme::setRole(this, "page");
  // Hooks the caller supplied stay as they are; the empty ones get the real dialogs and services.
  if (!hooks_.confirmDelete)
    hooks_.confirmDelete = [](QWidget* parent, const QString& text) {
      return ConfirmationDialog::ask(parent, QStringLiteral("Delete Expense"), text, Symbol::info, theme::kDanger,
                                     QStringLiteral("Delete"));
    };
  if (!hooks_.pickRange) hooks_.pickRange = pickRangeDialog;
  if (!hooks_.openDialog)
    hooks_.openDialog = [this](QWidget* parent, std::optional<Invoice> expense) {
      // The dialog deletes itself when closed, and open() returns at once. A saved expense
      // therefore does not come back through this call but reaches the list through the state's
      // change signal.
      auto* dialog = new ExpenseDialog(state_, std::move(expense), parent, *hooks_.clock);
      dialog->setAttribute(Qt::WA_DeleteOnClose);
      dialog->open();
    };
  if (!hooks_.printVoucher)
    hooks_.printVoucher = [this](QWidget* context, const Business& b, const Invoice& e, const QString& theme) {
      InvoicePrintPreviewDialog::print(context, b, e, theme, &state_);
    };
  if (!hooks_.shareVoucher) hooks_.shareVoucher = PdfInvoiceService::shareInvoice;

  const QDateTime now = QDateTime::fromMSecsSinceEpoch(hooks_.clock->nowMs());
  filter_.now = now;
  // The custom range starts out as the month so far: on 18 March it is 1 to 18 March. The picker
  // opens with it the first time a custom range is chosen.
  filter_.customStart = QDate(now.date().year(), now.date().month(), 1);
  filter_.customEnd = now.date();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 12, 16, 12);
  outer->setSpacing(10);

  // Header.
  auto* header = new QHBoxLayout;
  backButton_ = symbolButton(Symbol::arrowLeft, QStringLiteral("Back to Menu"), QStringLiteral("expenses:back"));
  connect(backButton_, &QToolButton::clicked, this, [this] {
    if (back_) back_();
  });
  header->addWidget(backButton_);
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::receipt, QColor("#E11D48"), 28, devicePixelRatioF()));
  header->addWidget(icon);
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Expenses & Outflow"));
  title->setObjectName(QStringLiteral("expenses:title"));
  theme::setRole(title, "title");
  subtitle_ = new QLabel;
  subtitle_->setObjectName(QStringLiteral("expenses:subtitle"));
  theme::setRole(subtitle_, "muted");
  titles->addWidget(title);
  titles->addWidget(subtitle_);
  header->addLayout(titles, 1);
  const bool mayShare = state_.canAccess(QStringLiteral("Expenses"), QStringLiteral("share"));
  desktopActions_ = new QWidget;
  auto* actions = new QHBoxLayout(desktopActions_);
  actions->setContentsMargins(0, 0, 0, 0);
  // `run` is a pointer to a member function whose bool result is dropped here, since the export
  // functions report their outcome to the user themselves.
  auto addExport = [&](Symbol symbol, const QString& tip, const char* name, auto run) {
    auto* button = symbolButton(symbol, tip, QString::fromLatin1(name));
    connect(button, &QToolButton::clicked, this, [this, run] { (this->*run)(); });
    actions->addWidget(button);
  };
  // Without the share right the buttons are not created at all. The export functions check the
  // right once more when they run.
  if (mayShare) {
    addExport(Symbol::report, QStringLiteral("Export to Excel (CSV)"), "expenses:exportCsv", &ExpensesScreen::exportCsv);
    addExport(Symbol::download, QStringLiteral("Download Expenses (PDF)"), "expenses:downloadPdf",
              &ExpensesScreen::downloadPdf);
    addExport(Symbol::document, QStringLiteral("Print Expenses (PDF)"), "expenses:printPdf", &ExpensesScreen::printPdf);
  }
  header->addWidget(desktopActions_);
  mobileMenu_ = symbolButton(Symbol::dots, QStringLiteral("Export & Print"), QStringLiteral("expenses:exportMenu"));
  // The menu opens on a press; the button has no action of its own.
  mobileMenu_->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(mobileMenu_);
  menu->addAction(QStringLiteral("Export to Excel"), this, [this] { exportCsv(); });
  menu->addAction(QStringLiteral("Download PDF"), this, [this] { downloadPdf(); });
  menu->addAction(QStringLiteral("Print Report"), this, [this] { printPdf(); });
  mobileMenu_->setMenu(menu);
  header->addWidget(mobileMenu_);
  const bool mayCreate = state_.canAccess(QStringLiteral("Expenses"), QStringLiteral("create"));
  auto* add = new QPushButton(QStringLiteral("+ Add Expense"));
  add->setObjectName(QStringLiteral("expenses:add"));
  theme::setRole(add, "primary");
  connect(add, &QPushButton::clicked, this, &ExpensesScreen::openNewExpense);
  addButton_ = add;
  header->addWidget(add);
  outer->addLayout(header);

  // Key figures.
  auto* cards = new QWidget;
  auto* cardRow = new QHBoxLayout(cards);
  cardRow->setContentsMargins(0, 0, 0, 0);
  totalCard_ = new KeyFigureTile(QStringLiteral("TOTAL OUTFLOW"), formatRupees(0), QColor("#E11D48"));
  directCard_ = new KeyFigureTile(expenseTypeLabel(QStringLiteral("Direct"), hindi()), formatRupees(0), QColor("#0284C7"));
  indirectCard_ =
      new KeyFigureTile(expenseTypeLabel(QStringLiteral("Indirect"), hindi()), formatRupees(0), QColor("#7C3AED"));
  countCard_ = new KeyFigureTile(QStringLiteral("VOUCHERS"), QStringLiteral("0 Records"), theme::kPrimary);
  totalCard_->setObjectName(QStringLiteral("expenses:card:total"));
  directCard_->setObjectName(QStringLiteral("expenses:card:direct"));
  indirectCard_->setObjectName(QStringLiteral("expenses:card:indirect"));
  countCard_->setObjectName(QStringLiteral("expenses:card:count"));
  for (KeyFigureTile* card : {totalCard_, directCard_, indirectCard_, countCard_}) {
    card->setMinimumWidth(kCardWidth);
    cardRow->addWidget(card);
  }
  cardRow->addStretch(1);
  outer->addWidget(horizontalScroller(cards));

  // Filters.
  auto* filters = new QWidget;
  auto* filterRow = new QHBoxLayout(filters);
  filterRow->setContentsMargins(0, 0, 0, 0);
  typePill_ = pill(QStringLiteral("expenses:type"), kExpenseTypeOptions);
  periodPill_ = pill(QStringLiteral("expenses:period"), kExpensePeriodOptions);
  // The pill starts at its first entry, "Today", while the filter starts at "This Month"; this
  // brings the two together.
  periodPill_->setCurrentText(filter_.period);
  categoryPill_ = pill(QStringLiteral("expenses:category"), {QStringLiteral("All Categories")});
  modePill_ = pill(QStringLiteral("expenses:mode"), kExpenseModeOptions);
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("expenses:search"));
  search_->setPlaceholderText(QStringLiteral("Search..."));
  search_->setClearButtonEnabled(true);
  search_->setFixedWidth(220);
  for (QWidget* w : {static_cast<QWidget*>(typePill_), static_cast<QWidget*>(periodPill_),
                     static_cast<QWidget*>(categoryPill_), static_cast<QWidget*>(modePill_),
                     static_cast<QWidget*>(search_)})
    filterRow->addWidget(w);
  filterRow->addStretch(1);
  outer->addWidget(horizontalScroller(filters));
  // `activated` is sent for a choice by the user and not for setCurrentText, so the code can set a
  // pill without starting another filter pass.
  connect(typePill_, &QComboBox::activated, this, [this] {
    filter_.type = typePill_->currentText();
    refilter();
  });
  connect(periodPill_, &QComboBox::activated, this, [this] { setPeriod(periodPill_->currentText()); });
  connect(categoryPill_, &QComboBox::activated, this, [this] {
    filter_.category = categoryPill_->currentText();
    refilter();
  });
  connect(modePill_, &QComboBox::activated, this, [this] {
    filter_.mode = modePill_->currentText();
    refilter();
  });
  // Runs on each change of the text, the clear button included. ExpenseFilter expects a trimmed
  // text, without which a trailing space would have to be found in the row too.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    filter_.search = text.trimmed();
    refilter();
  });

  // Tabs.
  model_ = new ExpenseRegisterModel(this);
  categoryModel_ = new ExpenseCategoryModel(this);
  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("expenses:tabs"));
  listStack_ = new QStackedWidget;
  auto* emptyBox = new QWidget;
  auto* emptyLayout = new QVBoxLayout(emptyBox);
  emptyLayout->addStretch(1);
  emptyLayout->addWidget(new EmptyStateView(Symbol::receipt, QStringLiteral("No Expense Records Found"),
                                            QStringLiteral("Record direct (freight, factory) or indirect (rent, tea, "
                                                           "salary) expenses.")));
  auto* first = new QPushButton(QStringLiteral("+ Record First Expense"));
  first->setObjectName(QStringLiteral("expenses:recordFirst"));
  theme::setRole(first, "primary");
  // Hidden only: showing a widget before it has a parent would open it as a window.
  if (!mayCreate) first->hide();
  connect(first, &QPushButton::clicked, this, &ExpensesScreen::openNewExpense);
  emptyLayout->addWidget(first, 0, Qt::AlignHCenter);
  emptyLayout->addStretch(1);
  empty_ = emptyBox;
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("expenses:table"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(40);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideRight);
  // The row buttons keep their room; the category and the payee take what the figures leave.
  std::vector<FittedColumn> columns(ExpenseRegisterModel::ColumnCount, FittedColumn{FittedColumn::content});
  columns[ExpenseRegisterModel::Category] = columns[ExpenseRegisterModel::PaidTo] = {FittedColumn::text, 120};
  // The actions delegate needs 6 + 4 × 30 + 6 = 132 pixels, so 140 holds its four symbols. More
  // symbols need a wider column here.
  columns[ExpenseRegisterModel::Actions] = {FittedColumn::fixed, 140};
  fitColumnsToView(table_, std::move(columns));
  auto* actionsDelegate = new ExpenseActionsDelegate(table_);
  table_->setItemDelegateForColumn(ExpenseRegisterModel::Actions, actionsDelegate);
  // The id travels and not the model index, because the rows may have moved by the time the queued
  // call runs. An expense that is gone by then is caught by the null check of each action.
  connect(actionsDelegate, &ExpenseActionsDelegate::triggered, this, [this](qint64 id, int action) {
    // Queued: a delete resets the model under the delegate that reported the click.
    QMetaObject::invokeMethod(this, [this, id, action] {
      switch (action) {
        case ExpenseActionsDelegate::View: showDetails(id); break;
        case ExpenseActionsDelegate::Print: printVoucher(id); break;
        case ExpenseActionsDelegate::Edit: editExpense(id); break;
        case ExpenseActionsDelegate::Delete: deleteExpense(id); break;
        default: break;
      }
    }, Qt::QueuedConnection);
  });
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("expenses:list"));
  list_->setModel(model_);
  list_->setItemDelegate(new ExpenseCardDelegate(list_));
  // Lets the view measure one item and reuse the result, which holds as long as
  // ExpenseCardDelegate gives the same height for all rows.
  list_->setUniformItemSizes(true);
  list_->setFrameShape(QFrame::NoFrame);
  // Queued like the table's actions, so the sheet opens after the view has finished with the
  // click.
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    const qint64 id = index.data(ExpenseRegisterModel::IdRole).toLongLong();
    QMetaObject::invokeMethod(this, [this, id] { showActionSheet(id); }, Qt::QueuedConnection);
  });
  listStack_->addWidget(empty_);
  listStack_->addWidget(table_);
  listStack_->addWidget(list_);
  tabs_->addTab(listStack_, QString());

  // The pages are chosen by number in refilter: the message must stay page 0 and the table page 1.
  breakdownStack_ = new QStackedWidget;
  auto* noCategories = new QLabel(QStringLiteral("No category data available for selected filter."));
  noCategories->setObjectName(QStringLiteral("expenses:noCategories"));
  noCategories->setAlignment(Qt::AlignCenter);
  theme::setRole(noCategories, "muted");
  auto* breakdown = new QTableView;
  breakdown->setObjectName(QStringLiteral("expenses:breakdown"));
  breakdown->setModel(categoryModel_);
  breakdown->setItemDelegateForColumn(ExpenseCategoryModel::Share, new CategoryShareDelegate(breakdown));
  breakdown->verticalHeader()->hide();
  breakdown->horizontalHeader()->hide();
  breakdown->verticalHeader()->setDefaultSectionSize(52);
  breakdown->setShowGrid(false);
  breakdown->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The name and the share divide the width that the sum, fixed at 160, leaves over.
  breakdown->horizontalHeader()->setSectionResizeMode(ExpenseCategoryModel::Name, QHeaderView::Stretch);
  breakdown->horizontalHeader()->setSectionResizeMode(ExpenseCategoryModel::Share, QHeaderView::Stretch);
  breakdown->setColumnWidth(ExpenseCategoryModel::Sum, 160);
  breakdownStack_->addWidget(noCategories);
  breakdownStack_->addWidget(breakdown);
  tabs_->addTab(breakdownStack_, QString());
  outer->addWidget(tabs_, 1);

  // Belongs to the screen directly and to no layout, so it can float over the list; applyLayout
  // places it by hand.
  auto* floating = new QPushButton(symbolIcon(Symbol::plus, Qt::white, 18), QStringLiteral("Add Expense"), this);
  floating->setObjectName(QStringLiteral("expenses:floatingAdd"));
  theme::setRole(floating, "primary");
  connect(floating, &QPushButton::clicked, this, &ExpensesScreen::openNewExpense);
  floating->adjustSize();
  floating->hide();
  floatingAdd_ = floating;
  addButton_->setVisible(mayCreate);

  connect(&state_, &AppProvider::changed, this, &ExpensesScreen::followChange);
  // The order matters: refilter uses the order and the category options that this read derives.
  // The signal is connected before it, so later changes are followed from the start.
  readAllRows();
  refilter();
  applyLayout();
}

ExpensesScreen::~ExpensesScreen() = default;

// A language other than "hi", or none set, counts as English.
bool ExpensesScreen::hindi() const {
  return state_.getSetting(QStringLiteral("app_language"), QStringLiteral("en")) == QLatin1String("hi");
}

// Notes what changed and leaves the work to applyPendingChange. The ids are gathered over several
// notifications: one naming 4 and the next naming 4 and 9 end in a single pass over 4 and 9. A
// change that does not touch documents is ignored.
void ExpensesScreen::followChange() {
  const StateChange& change = state_.lastChange();
  if (!change.touches(StateChange::documents)) return;
  if (change.rebuilds(StateChange::documents)) pendingWhole_ = true;
  else pendingIds_.unite(change.documentIds);
  // A write may notify more than once; one pass after the burst is enough.
  if (pending_ && pending_->isActive()) return;
  // The timer may fire after the screen is gone; the guarded pointer turns the call into nothing
  // then.
  QPointer<ExpensesScreen> self(this);
  pending_ = hooks_.timers->singleShot(0, [self] {
    if (self) self->applyPendingChange();
  });
}

void ExpensesScreen::applyPendingChange() {
  // Both notes are emptied before the work starts, so a change noted while it runs is not wiped
  // out at its end. A full rebuild covers the single ids, which are then dropped.
  const bool whole = std::exchange(pendingWhole_, false);
  const QSet<qint64> ids = std::exchange(pendingIds_, {});
  if (whole) {
    readAllRows();
    refilter({}, true);
    return;
  }
  // A change of documents may name no ids; the rows then stand as they are.
  if (ids.isEmpty()) return;
  refilter(readChangedRows(ids));
}

void ExpensesScreen::readAllRows() {
  // The reader is a member, so date texts parsed for an earlier read are reused here.
  rows_ = reader_.readAll(state_.expenses());
  rowsChanged();
}

// Returns the ids that were in the list before and were read again; new ones are not among them.
// With rows 5 and 7, the ids 7 and 9, and a state listing 5, 7 and 9, row 5 moves over, 7 is read
// again, 9 is read as new, and the result is 7. The lookup relies on one row per id.
QSet<qint64> ExpensesScreen::readChangedRows(const QSet<qint64>& ids) {
  // The rows keep the state's order; only the named expenses are read again, the others move
  // over as they were. A named id the state no longer lists as an expense was removed.
  QHash<qint64, size_t> previous;
  previous.reserve(static_cast<qsizetype>(rows_.size()));
  for (size_t i = 0; i < rows_.size(); ++i) previous.insert(rows_[i].id, i);
  std::vector<ExpenseRow> rows;
  rows.reserve(state_.expenses().size());
  QSet<qint64> edited;
  for (const Invoice& e : state_.expenses()) {
    const qint64 id = e.id.value_or(0);
    const auto found = previous.constFind(id);
    // An expense without an earlier row is read even when it was not named, since there is nothing
    // to move over for it.
    if (found == previous.cend() || ids.contains(id)) {
      rows.push_back(reader_.read(e));
      if (found != previous.cend()) edited.insert(id);
    } else {
      // Moving empties the old row, so rows_ must not be used again until the new list has
      // replaced it below.
      rows.push_back(std::move(rows_[*found]));
    }
  }
  rows_ = std::move(rows);
  rowsChanged();
  return edited;
}

// Has to run whenever rows_ is replaced: order_ holds positions in rows_, and old positions could
// point at other rows or past the end. The options come from all rows, not from the listed ones,
// so a filter does not shrink the choice of categories.
void ExpensesScreen::rowsChanged() {
  order_ = expenseOrder(rows_);
  categoryOptions_ = expenseCategoryOptions(rows_);
}

// The one place where the filter reaches the screen. It lists the passing rows, sums them and
// passes the results to the figures, the tab titles and the models. `edited` and `whole` tell the
// model how the rows changed; a mere change of filter leaves both at their defaults.
void ExpensesScreen::refilter(const QSet<qint64>& edited, bool whole) {
  // Renewed on each pass, so that "Today" and "Last 30 Days" follow the clock while the screen
  // stays open.
  filter_.now = QDateTime::fromMSecsSinceEpoch(hooks_.clock->nowMs());
  std::vector<int> listed = filteredExpenseIndexes(rows_, order_, filter_, categoryOptions_);
  totals_ = expenseTotals(rows_, listed);

  // When the chosen category has no expense left, the pill shows "All Categories" while filter_
  // keeps the choice. It applies again as soon as the category returns. The first option exists
  // even for an empty register.
  const QString chosen = categoryOptions_.contains(filter_.category) ? filter_.category : categoryOptions_.first();
  // Refilling the pill changes its current entry for a moment; the blocker keeps signals about
  // that from going out.
  const QSignalBlocker blocker(categoryPill_);
  QStringList current;
  for (int i = 0; i < categoryPill_->count(); ++i) current << categoryPill_->itemText(i);
  // The entries are replaced just when they differ, so typing in the search leaves the pill's list
  // alone.
  if (current != categoryOptions_) {
    categoryPill_->clear();
    categoryPill_->addItems(categoryOptions_);
  }
  categoryPill_->setCurrentText(chosen);

  totalCard_->setValue(formatRupees(totals_.total));
  directCard_->setValue(formatRupees(totals_.direct));
  indirectCard_->setValue(formatRupees(totals_.indirect));
  countCard_->setValue(QString::number(totals_.count) + QStringLiteral(" Records"));
  // A large sum widens its card instead of being cut off; the row scrolls sideways.
  for (KeyFigureTile* card : {totalCard_, directCard_, indirectCard_, countCard_}) {
    card->ensurePolished();
    // A tile that needs 210 pixels gets 210, one that needs 120 stays at 175. The minimum also
    // shrinks back when the sum becomes smaller.
    card->setMinimumWidth(std::max(kCardWidth, card->sizeHint().width()));
  }
  subtitle_->setText(QStringLiteral("%1 records • Direct: %2").arg(totals_.count).arg(formatRupees(totals_.direct)));
  tabs_->setTabText(0, QStringLiteral("All Expenses (%1)").arg(totals_.count));
  tabs_->setTabText(1, QStringLiteral("Category Breakdown (%1)").arg(totals_.categories.size()));
  categoryModel_->setCategories(totals_.categories);
  breakdownStack_->setCurrentIndex(totals_.categories.empty() ? 0 : 1);
  // The model gets the address of rows_ and the positions to show. `listed` is moved away here, so
  // the totals have to be computed before this line.
  model_->setListed(&rows_, std::move(listed), edited, whole);
  // Comes after the model's update, because the layout looks at its row count to choose between
  // the empty page and a list.
  applyLayout();
}

// Sets what is visible from the width and the role's rights. The rights are asked again on each
// call, so the add buttons, the menu and the actions column follow a changed role at the next
// resize or filter pass.
void ExpensesScreen::applyLayout() {
  desktop_ = width() >= kDesktopWidth;
  backButton_->setVisible(!desktop_);
  desktopActions_->setVisible(desktop_);
  const bool mayShare = state_.canAccess(QStringLiteral("Expenses"), QStringLiteral("share"));
  mobileMenu_->setVisible(!desktop_ && mayShare);
  const bool mayCreate = state_.canAccess(QStringLiteral("Expenses"), QStringLiteral("create"));
  addButton_->setVisible(desktop_ && mayCreate);
  floatingAdd_->setVisible(!desktop_ && mayCreate);
  search_->setFixedWidth(desktop_ ? 220 : 140);
  if (!desktop_) {
    floatingAdd_->adjustSize();
    // Keeps 20 pixels to the right and bottom edges: on a screen 400 wide, a button of 130 starts
    // at 250. No layout moves it, so this must run again after each resize.
    floatingAdd_->move(width() - floatingAdd_->width() - 20, height() - floatingAdd_->height() - 20);
    // Lifts the button above the tabs, which fill the same corner.
    floatingAdd_->raise();
  }
  const bool mayEdit = state_.canAccess(QStringLiteral("Expenses"), QStringLiteral("edit"));
  const bool mayDelete = state_.canAccess(QStringLiteral("Expenses"), QStringLiteral("delete"));
  // Edit and delete live in the actions column; a role with neither right nor print sees none.
  table_->setColumnHidden(ExpenseRegisterModel::Actions, !mayEdit && !mayDelete && !mayShare);
  // The empty page goes before either list. The cast gives both branches a common type, as a table
  // and a list view do not convert to each other.
  listStack_->setCurrentWidget(model_->rowCount() == 0 ? empty_ : desktop_ ? static_cast<QWidget*>(table_) : list_);
}

void ExpensesScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

// Sets the pill as well, so the period can also be set from code; this does not send `activated`
// and so does not call back here.
void ExpensesScreen::setPeriod(const QString& period) {
  filter_.period = period;
  periodPill_->setCurrentText(period);
  if (period == QLatin1String("Custom Range")) {
    const QDate today = QDateTime::fromMSecsSinceEpoch(hooks_.clock->nowMs()).date();
    // When the picker is cancelled, the period is still "Custom Range" and the earlier bounds
    // apply, at first those of the current month.
    if (const auto range = hooks_.pickRange(this, filter_.customStart, filter_.customEnd,
                                            DateFilterModal::lastSelectableDate(today))) {
      filter_.customStart = range->first;
      filter_.customEnd = range->second;
    }
  }
  refilter();
}

// The pointer leads into the state's own list and holds until that list changes, so a caller that
// waits for the user must copy what it needs first. Null means the expense is gone, which can
// happen between a click and its queued action.
const Invoice* ExpensesScreen::expenseById(qint64 id) const {
  for (const Invoice& e : state_.expenses())
    if (e.id && *e.id == id) return &e;
  return nullptr;
}

void ExpensesScreen::openNewExpense() {
  if (!expenseActionAllowed(state_, this, "create", QStringLiteral("Create Expense Voucher"))) return;
  // No expense given means a new one; editExpense passes the stored one instead.
  hooks_.openDialog(this, std::nullopt);
}

void ExpensesScreen::editExpense(qint64 id) {
  const Invoice* e = expenseById(id);
  // An expense that no longer exists ends the call without a message; a missing right is reported
  // by expenseActionAllowed. The dialog gets its own copy of the expense.
  if (!e || !expenseActionAllowed(state_, this, "edit", QStringLiteral("Edit Expense"))) return;
  hooks_.openDialog(this, *e);
}

void ExpensesScreen::printVoucher(qint64 id) {
  const Invoice* e = expenseById(id);
  // Printing asks for the "share" right, as do the exports. The business is needed for the
  // voucher, so nothing is printed while none is selected.
  if (!e || !state_.currentBusiness() || !expenseActionAllowed(state_, this, "share", QStringLiteral("Print Voucher"))) return;
  hooks_.printVoucher(this, *state_.currentBusiness(), *e, state_.selectedPrintTheme());
}

void ExpensesScreen::shareVoucher(qint64 id) {
  const Invoice* e = expenseById(id);
  if (!e || !state_.currentBusiness() || !expenseActionAllowed(state_, this, "share", QStringLiteral("Share Voucher"))) return;
  const QString number = e->invoiceNumber;
  // Sharing may take a while, during which the screen can be closed. The pointer is tested before
  // the screen is used again, for the notice and for the error alike.
  QPointer<ExpensesScreen> self(this);
  try {
    // Copied because `e` points into the state's list, and the voucher is needed again for the
    // message after the share.
    const Invoice voucher = *e;
    const private_share_folder::Shared shared =
        hooks_.shareVoucher(*state_.currentBusiness(), voucher, state_.selectedPrintTheme());
    if (self) showShareNotice(this, shared, PdfInvoiceService::shareMessage(voucher, shared));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Expense share failed: "), error);
    if (self) failed(QStringLiteral("Failed to share expense voucher %1: ").arg(number), error);
  }
}

// The steps run from right to question to PIN, and the expense is deleted after all three have
// passed. Nothing is removed from rows_ here; the list follows when the state reports the change.
void ExpensesScreen::deleteExpense(qint64 id) {
  const Invoice* e = expenseById(id);
  if (!e || !expenseActionAllowed(state_, this, "delete", QStringLiteral("Delete Expense"))) return;
  // A copy, since the number is still needed for the message after the expense has left the state.
  const ExpenseRow row = expenseRow(*e);
  const QString question = QStringLiteral(
                               "Are you sure you want to delete expense voucher %1 (%2 - %3)? This action cannot be "
                               "undone.")
                               .arg(row.number, row.category, formatRupees(row.amount));
  QPointer<ExpensesScreen> self(this);
  // The screen can be destroyed while a dialog waits for an answer, so `self` is tested after each
  // one and before a member is used.
  if (!hooks_.confirmDelete(this, question) || !self) return;
  if (!requirePin(this, state_, PinAction::deleteDocument) || !self) return;
  try {
    state_.deleteInvoice(id);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Expense delete failed"), error);
    if (self) failed(QStringLiteral("Failed to delete expense voucher %1: ").arg(row.number), error);
    return;
  }
  if (self && isVisible())
    showMessageBar(this, QStringLiteral("Expense %1 deleted successfully.").arg(row.number), MessageKind::Error);
}

// Builds a window from a copy of the expense's data, so it does not follow later changes. It asks
// for no right of its own, except for the print button.
void ExpensesScreen::showDetails(qint64 id) {
  const Invoice* e = expenseById(id);
  if (!e) return;
  const ExpenseRow row = expenseRow(*e);
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("expenses:details"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Expense Voucher ") + row.number);
  dialog->setMaximumWidth(440);
  auto* layout = new QVBoxLayout(dialog);
  auto* title = new QLabel(dialog->windowTitle());
  theme::setRole(title, "title");
  layout->addWidget(title);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  // Adds one line of label and value. It refers to local variables of this function and can be
  // used just until the function returns.
  auto detail = [&](const QString& label, const QString& value, bool bold = false, QColor colour = theme::kText) {
    auto* line = new QHBoxLayout;
    auto* l = new QLabel(label);
    theme::setRole(l, "muted");
    auto* v = new QLabel(value);
    v->setWordWrap(true);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;").arg(colour.name()).arg(bold ? 700 : 400));
    line->addWidget(l);
    line->addWidget(v, 1);
    rows->addLayout(line);
  };
  detail(QStringLiteral("Date"), row.displayDate);
  // For a cancelled expense the state replaces the type, while the colour remains that of the
  // type.
  detail(QStringLiteral("Expense Type"),
         row.cancelled ? QStringLiteral("Cancelled") : expenseTypeDetailValue(row.type, hindi()), true,
         expenseTypeColor(row.type));
  detail(QStringLiteral("Category"), row.category, true);
  // Optional texts that are empty get no line; date, type, category, mode and amount are shown in
  // any case.
  if (!row.paidTo.isEmpty()) detail(QStringLiteral("Paid To"), row.paidTo);
  if (!row.reference.isEmpty()) detail(QStringLiteral("Ref / Bilty No."), row.reference);
  detail(QStringLiteral("Payment Mode"), expenseModeText(row.mode));
  if (!row.description.isEmpty()) detail(QStringLiteral("Remarks"), row.description);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  rows->addWidget(divider);
  detail(QStringLiteral("Total Amount"), formatRupees(row.amount), true);
  scroll->setWidget(body);
  layout->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  buttons->addWidget(close);
  if (state_.canAccess(QStringLiteral("Expenses"), QStringLiteral("share"))) {
    auto* print = new QPushButton(QStringLiteral("Print Voucher"));
    print->setObjectName(QStringLiteral("expenses:details:print"));
    theme::setRole(print, "primary");
    // The window closes before the print preview opens, so the two do not overlap. The id is
    // captured and not the data, and printVoucher looks up the current state and checks the right.
    connect(print, &QPushButton::clicked, this, [this, dialog, id] {
      dialog->accept();
      printVoucher(id);
    });
    buttons->addWidget(print);
  }
  layout->addLayout(buttons);
  dialog->resize(440, 420);
  dialog->open();
}

void ExpensesScreen::showActionSheet(qint64 id) {
  const Invoice* e = expenseById(id);
  if (!e) return;
  const ExpenseRow row = expenseRow(*e);
  auto* sheet = new BottomSheet(window(), 0.6, 600);
  sheet->setObjectName(QStringLiteral("expenses:sheet"));
  // The label shows rich text, so number and category are escaped: "Tea & Snacks" would otherwise
  // be read as markup. The four values go in with one arg() call, so a "%1" inside a category is
  // not replaced by mistake.
  auto* heading = new QLabel(QStringLiteral("<b>%1</b> &nbsp; %2<br>%3 — %4")
                                 .arg(row.number.toHtmlEscaped(),
                                      row.cancelled ? QStringLiteral("CANCELLED") : row.type.toUpper(),
                                      row.category.toHtmlEscaped(), formatRupees(row.amount)));
  sheet->body()->addWidget(heading);
  // Adds one button, or none when the role lacks `right`; null stands for an entry that needs no
  // right.
  auto entry = [&](const QString& text, const char* name, const char* right, std::function<void()> run) {
    if (right && !state_.canAccess(QStringLiteral("Expenses"), QString::fromLatin1(right))) return;
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 10px;"));
    QPointer<BottomSheet> guard(sheet);
    // The sheet is dismissed first, so that what the action opens does not appear while the sheet
    // is still up. `run` is copied into the handler, as the parameter ends with this call.
    connect(button, &QPushButton::clicked, this, [guard, run] {
      if (guard) guard->dismiss();
      run();
    });
    sheet->body()->addWidget(button);
  };
  entry(QStringLiteral("View Voucher Details"), "sheet:view", nullptr, [this, id] { showDetails(id); });
  entry(QStringLiteral("Print Voucher Slip"), "sheet:print", "share", [this, id] { printVoucher(id); });
  entry(QStringLiteral("Share Voucher"), "sheet:share", "share", [this, id] { shareVoucher(id); });
  entry(QStringLiteral("Edit Expense"), "sheet:edit", "edit", [this, id] { editExpense(id); });
  entry(QStringLiteral("Delete Expense"), "sheet:delete", "delete", [this, id] { deleteExpense(id); });
  sheet->body()->addStretch(1);
  sheet->open();
}

// Adds the error's own text to the message. A hidden screen shows nothing; the callers have
// already written the error to the log.
void ExpensesScreen::failed(const QString& action, const std::exception& error) {
  if (isVisible()) showMessageBar(this, action + QString::fromUtf8(error.what()), MessageKind::Error);
}

// Exports what is listed at the moment, in the order shown, and not the whole register. The result
// is true once the file has been handed over without an exception.
bool ExpensesScreen::exportCsv() {
  if (!expenseActionAllowed(state_, this, "share", QStringLiteral("Export Expenses"))) return false;
  // A copy, so the number of records in the message is that of the exported file even if the list
  // changes meanwhile.
  const std::vector<ExpenseRow> rows = model_->rows();
  QPointer<ExpensesScreen> self(this);
  try {
    const QString text = expensesCsv(rows, QDateTime::fromMSecsSinceEpoch(hooks_.clock->nowMs()), filter_.period);
    FileDownloadService::downloadCsv(text, expensesCsvFileName(QDateTime::fromMSecsSinceEpoch(hooks_.clock->nowMs())));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Expense CSV export failed"), error);
    if (self) failed(QStringLiteral("Could not export the expenses: "), error);
    return false;
  }
  if (self && isVisible())
    showMessageBar(this,
                   QStringLiteral("✓ Expenses (%1 records) exported to Excel/CSV successfully!").arg(rows.size()),
                   MessageKind::Success);
  return true;
}

bool ExpensesScreen::downloadPdf() {
  if (!expenseActionAllowed(state_, this, "share", QStringLiteral("Download Expenses"))) return false;
  const std::vector<ExpenseRow> rows = model_->rows();
  QPointer<ExpensesScreen> self(this);
  try {
    // Read once, so the report and its file name carry the same time.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(hooks_.clock->nowMs());
    FileDownloadService::downloadPdf(expensesPdf(rows, state_.currentBusiness(), now, filter_.period),
                                     expensesPdfFileName(now));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Expense PDF download failed"), error);
    if (self) failed(QStringLiteral("Could not save the expenses PDF: "), error);
    return false;
  }
  if (self && isVisible())
    showMessageBar(this, QStringLiteral("✓ Expenses (%1 records) downloaded as PDF successfully!").arg(rows.size()),
                   MessageKind::Info);
  return true;
}

// True stands for a finished print alone. A print the user gives up returns false without a
// message, while an error lands in the catch below and is shown.
bool ExpensesScreen::printPdf() {
  if (!expenseActionAllowed(state_, this, "share", QStringLiteral("Print Expenses"))) return false;
  // Printing depends on a plugin of the platform; where none is registered the call ends here with
  // false.
  auto* printing = platformRegistry().get<PrintingPlugin>(channels::kPrinting);
  if (!printing) return false;
  QPointer<ExpensesScreen> self(this);
  try {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(hooks_.clock->nowMs());
    return throwIfFailed(printing->printPdf(expensesPdf(model_->rows(), state_.currentBusiness(), now, filter_.period),
                                            QString::fromLatin1(kExpensesPrintName))) == PrintOutcome::printed;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Expense PDF print failed"), error);
    if (self) failed(QStringLiteral("Could not print the expenses: "), error);
    return false;
  }
}

}  // namespace zelk

#include "moc_expenses_screen.cpp"
