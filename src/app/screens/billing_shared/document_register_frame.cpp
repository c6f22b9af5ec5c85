/*
 * Holds what the document registers share: building the search box, table and card list, following
 * the state's changes, and running guarded actions on one document. The table and the cards draw
 * from one model whose rows are positions in the list that `documents()` returns, so a change of
 * that list must reach the model before the next paint. User actions travel by document id
 * instead, and the document is looked up again when the action runs. A register builds the table
 * before it sets the columns, and supplies the filtering, layout and wording through the virtual
 * methods.
 */
#include "screens/billing_shared/document_register_frame.h"

#include "core/billing/document_summary.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/register_actions_delegate.h"
#include "screens/billing_shared/register_words.h"
#include "screens/shared/require_pin.h"
#include "services/invoice_layouts/charge_lines.h"
#include "services/pdf_invoice_service.h"
#include "services/report_engine.h"
#include "utils/money_format.h"
#include "widgets/date_range_picker.h"
#include "widgets/document_action_sheet.h"
#include "widgets/document_details_dialog.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/share_notice.h"
#include "widgets/theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {
namespace {

// The texts of an action name the document by its number where they hold "%1".
QString withNumber(const QString& text, const QString& number) {
  // Works on a copy and replaces each "%1"; a text without the marker passes through unchanged,
  // where QString::arg would warn.
  return QString(text).replace(QLatin1String("%1"), number);
}

}  // namespace

// Leaves the search box, table, list and stack null; the register creates them with the build
// methods, which can use the virtual methods this constructor must not call.
DocumentRegisterFrame::DocumentRegisterFrame(AppProvider& state, const QString& prefix, QWidget* parent)
    : QWidget(parent), state_(state), prefix_(prefix) {
  theme::setRole(this, "page");
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(16, 12, 16, 12);
  column_->setSpacing(10);
  model_ = new RegisterTableModel(this);
  // The handler calls pure virtual methods, so the state must not signal a change before the
  // register's own constructor has taken over.
  connect(&state_, &AppProvider::changed, this, &DocumentRegisterFrame::followChange);
}

DocumentRegisterFrame::~DocumentRegisterFrame() = default;

// Hooks already set are kept, so a caller may replace just one, say the range picker, and get the
// shared services for the rest. The two confirmation hooks are not filled here: `removeDocument`
// does nothing while the one it needs is empty.
void DocumentRegisterFrame::fillSharedHooks(DocumentRegisterHooks& hooks, AppProvider& state) {
  if (!hooks.clock) hooks.clock = &systemClock();
  if (!hooks.pickRange) hooks.pickRange = [](QWidget* parent, QDate start, QDate end, QDate first, QDate last) {
    return DateRangePicker::pick(parent, start, end, first, last);
  };
  // The lambda below outlives this call, so it captures a pointer to the provider, which must live
  // as long as the hooks.
  AppProvider* provider = &state;
  if (!hooks.printInvoice)
    hooks.printInvoice = [provider](QWidget* context, const Business& b, const Invoice& d, const QString& theme) {
      InvoicePrintPreviewDialog::print(context, b, d, theme, provider);
    };
  if (!hooks.shareInvoice) hooks.shareInvoice = PdfInvoiceService::shareInvoice;
  if (!hooks.downloadInvoice)
    hooks.downloadInvoice = [](const Business& b, const Invoice& d, const QString& theme) {
      PdfInvoiceService::downloadInvoice(b, d, theme);
    };
}

QLineEdit* DocumentRegisterFrame::buildSearch(const QString& placeholder) {
  search_ = new QLineEdit;
  search_->setObjectName(prefix_ + QStringLiteral("search"));
  search_->setPlaceholderText(placeholder);
  search_->addAction(symbolIcon(Symbol::search, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  // textChanged also fires when code sets or clears the text, so the list follows that as well as
  // typing. The query is stored before `refilter` runs.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    query_ = text.toLower();
    refilter();
  });
  return search_;
}

// Must run before `setColumns`, which puts delegates on this table, and the model is created
// earlier, in the constructor.
QTableView* DocumentRegisterFrame::buildTable(int rowHeight) {
  table_ = new QTableView;
  table_->setObjectName(prefix_ + QStringLiteral("table"));
  table_->setModel(model_);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(rowHeight);
  table_->setShowGrid(false);
  table_->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid %1; }").arg(theme::kBorder.name()));
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideRight);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  actionsDelegate_ = new RegisterActionsDelegate(table_);
  connect(actionsDelegate_, &RegisterActionsDelegate::triggered, this, [this](qint64 id, int action, QPoint at) {
    // Queued: an action may reset the model under the delegate that reported the click.
    QMetaObject::invokeMethod(this, [this, id, action, at] {
      if (action == RegisterActionsDelegate::Print) printDocument(id);
      else if (action == RegisterActionsDelegate::Share) shareDocument(id);
      else showMoreMenu(id, at);
    }, Qt::QueuedConnection);
  });
  // The actions column reports through its delegate; passing its clicks on here too would make one
  // click do two things.
  connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() != actionsColumn_) tableClicked(index);
  });
  return table_;
}

QListView* DocumentRegisterFrame::buildCardList(QListView* list, const RegisterCardLook& look,
                                                std::function<RegisterCard(const Invoice&)> card) {
  // The delegate asks by position, and a position that no longer has a document gives no card. The
  // shared-number mark is set after the register's own wording, so it replaces whatever `card` put
  // there.
  auto* cards = new RegisterCardDelegate(look, [this, card = std::move(card)](int source) -> std::optional<RegisterCard> {
    const Invoice* d = documentAt(source);
    if (!d) return std::nullopt;
    RegisterCard shown = card(*d);
    shown.sharesNumber = d->id && state_.sharesItsNumber(*d->id);
    return shown;
  });
  list_ = list;
  list_->setObjectName(prefix_ + QStringLiteral("list"));
  list_->setModel(model_);
  // Lets the view measure one card and use that size for the rest, so the cards of one list must
  // be equally high.
  list_->setUniformItemSizes(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A view does not take ownership of its delegate, so the list is made its parent to delete it.
  cards->setParent(list_);
  list_->setItemDelegate(cards);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    // The id is read at the click, since the index may point to another row or none by the time
    // the queued call runs.
    const qint64 id = index.data(RegisterTableModel::IdRole).toLongLong();
    QMetaObject::invokeMethod(this, [this, id] { showActionSheet(id); }, Qt::QueuedConnection);
  });
  return list_;
}

// The stretches above and below keep the icon and text in the middle of the page. The caller
// creates `text`, so it can keep the label and change its wording later.
QWidget* DocumentRegisterFrame::buildEmptyPage(int iconSize, QLabel* text, QWidget* under) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addStretch(1);
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::receipt, theme::kMutedText, iconSize, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  text->setAlignment(Qt::AlignCenter);
  theme::setRole(text, "heading");
  layout->addWidget(icon);
  layout->addWidget(text);
  // A button keeps its own width and is centred; another widget, such as a hint label, fills the
  // width of the page.
  if (under) layout->addWidget(under, 0, qobject_cast<QPushButton*>(under) ? Qt::AlignHCenter : Qt::Alignment());
  layout->addStretch(1);
  return page;
}

// Page indexes follow the order of `pages`. The stretch factor gives the stack the height the rows
// above it leave free.
QStackedWidget* DocumentRegisterFrame::buildStack(const std::vector<QWidget*>& pages) {
  stack_ = new QStackedWidget;
  for (QWidget* page : pages) stack_->addWidget(page);
  column_->addWidget(stack_, 1);
  return stack_;
}

// May be called again when the register changes to another kind of document. The callbacks given
// to the model look the document up at each request, so they hold no pointer into the state's
// list.
void DocumentRegisterFrame::setColumns(std::vector<RegisterTableModel::Column> columns, Cell cell, int actions) {
  // Counted first, because `columns` is moved away in the next statement.
  const int count = static_cast<int>(columns.size());
  model_->setColumns(
      std::move(columns),
      [this, cell = std::move(cell)](int source, int column, int role) -> QVariant {
        const Invoice* d = documentAt(source);
        if (!d) return QVariant();
        // Two PCs may each have given one number to a document of this kind; the row stays
        // marked (its plain texts in the warning colour, and a tip) until all but one of them
        // are renumbered. The row's rule draws no background of the model's.
        if ((role == Qt::ForegroundRole || role == Qt::ToolTipRole) && d->id && state_.sharesItsNumber(*d->id)) {
          if (role == Qt::ToolTipRole)
            return QStringLiteral("Another document of this kind also carries number %1. Renumber one of them.")
                .arg(d->invoiceNumber);
          // A colour the register chose for the cell wins; the warning colour fills in where it
          // gave none. The tip above, in contrast, replaces the cell's own.
          const QVariant own = cell(*d, column, role);
          return own.isValid() ? own : QVariant(theme::kWarning);
        }
        return cell(*d, column, role);
      },
      [this](int source) -> qint64 {
        const Invoice* d = documentAt(source);
        return d ? d->id.value_or(0) : 0;
      });
  // The other kind's columns may have been more.
  for (int c = 0; c < std::max(count, 10); ++c) table_->setItemDelegateForColumn(c, nullptr);
  // Set after the clearing loop, which would otherwise remove it again. With 7 columns the loop
  // clears indexes 0 to 9, with 12 it clears 0 to 11.
  table_->setItemDelegateForColumn(actions, actionsDelegate_);
  actionsColumn_ = actions;
}

// With 3 documents, positions 0 to 2 give a pointer, while -1 and 3 give null. The pointer leads
// into the state's list and must not be kept across a change of it.
const Invoice* DocumentRegisterFrame::documentAt(int source) const {
  const DocumentView& docs = documents();
  return source >= 0 && static_cast<size_t>(source) < docs.size() ? &docs[static_cast<size_t>(source)] : nullptr;
}

// Searches the list now shown, so an id of a document outside it gives null, as does one deleted
// since the click.
const Invoice* DocumentRegisterFrame::documentById(qint64 id) const {
  for (const Invoice& d : documents())
    if (d.id && *d.id == id) return &d;
  return nullptr;
}

// Follows the model's filtered order and skips positions without a document, so the result may be
// shorter than the model's list. The pointers hold until the state's list changes.
std::vector<const Invoice*> DocumentRegisterFrame::listedDocuments() const {
  std::vector<const Invoice*> out;
  out.reserve(model_->listed().size());
  for (int source : model_->listed())
    if (const Invoice* d = documentAt(source)) out.push_back(d);
  return out;
}

bool DocumentRegisterFrame::may(InvoiceType type, const char* action) const {
  return state_.canAccess(rightsModuleFor(type), QString::fromLatin1(action));
}

// Shows the refusal directly and not through `message`, which stays silent while the page is
// hidden.
bool DocumentRegisterFrame::allowed(InvoiceType type, const char* action, const QString& what) {
  if (may(type, action)) return true;
  showMessageBar(this, accessDeniedMessage(what), MessageKind::Error);
  return false;
}

// `kind` is a MessageKind passed as an int, which spares the header the message bar's include.
// Nothing is shown while the page is hidden.
void DocumentRegisterFrame::message(const QString& text, int kind) {
  if (isVisible()) showMessageBar(this, text, static_cast<MessageKind>(kind));
}

// One notice may touch several things, so each part is tested by itself; pickers and layout are
// brought up to date before the rows.
void DocumentRegisterFrame::followChange() {
  const StateChange& change = state_.lastChange();
  if (change.touches(StateChange::companies | StateChange::godowns)) refreshPickers();
  if (change.touches(StateChange::session)) applyLayout();
  if (!change.touches(StateChange::documents)) return;
  // Followed at once: the model's positions point into the state's list, which has already
  // moved on, so nothing may paint before they are brought in step.
  if (change.rebuilds(StateChange::documents)) {
    // The facts are read before filtering, which then runs over the whole list. The return keeps
    // the row-by-row path from running as well.
    readAll();
    refilter({}, true);
    return;
  }
  // For small changes `patchFacts` updates the named documents and its answer, the edited
  // positions, tells `refilter` which rows to look at.
  refilter(patchFacts(change.documentIds));
}

// Print, share and PDF opening all pass through here: find the document, check the right, require
// a current company, run, then report. A missing document or company ends it silently, while a
// missing right shows the refusal.
void DocumentRegisterFrame::runOnDocument(qint64 id, const char* right, const ActionTexts& texts,
                                          const std::function<void(const Business&, const Invoice&)>& run) {
  const Invoice* d = documentById(id);
  if (!d || !allowed(d->type, right, withNumber(texts.what, d->invoiceNumber))) return;
  const auto& business = state_.currentBusiness();
  if (!business) return;
  // Copied before `run`, so the messages below need not read the document after it.
  const QString number = d->invoiceNumber;
  // `run` may open dialogs during which this page is closed, so the frame is tested again before a
  // message is shown.
  QPointer<DocumentRegisterFrame> self(this);
  try {
    run(*business, *d);
  } catch (const std::exception& error) {
    debugLog(texts.log, error);
    // The failure is logged in either case; an empty `failed` text just leaves out the message
    // bar.
    if (self && !texts.failed.isEmpty())
      message(withNumber(texts.failed, number) + QString::fromUtf8(error.what()), int(MessageKind::Error));
    return;
  }
  if (self && !texts.done.isEmpty()) message(withNumber(texts.done, number), int(MessageKind::Success));
}

bool DocumentRegisterFrame::mayCancel(const Invoice&) const { return true; }

// Printing asks for the "share" right, as sharing and opening the PDF do, so withdrawing that
// right blocks all three.
void DocumentRegisterFrame::printDocument(qint64 id) {
  runOnDocument(id, "share", actionWords().print, [this](const Business& b, const Invoice& d) {
    if (registerHooks().printInvoice) registerHooks().printInvoice(this, b, d, state_.selectedPrintTheme());
  });
}

bool DocumentRegisterFrame::printOpenDocument() {
  // Both views keep their own current row, so the one in use is asked. A view not yet built gives
  // an invalid index and the answer false.
  const QAbstractItemView* view = desktop_ ? static_cast<QAbstractItemView*>(table_) : list_;
  const QModelIndex current = view ? view->currentIndex() : QModelIndex();
  if (!current.isValid()) return false;
  printDocument(current.data(RegisterTableModel::IdRole).toLongLong());
  return true;
}

void DocumentRegisterFrame::shareDocument(qint64 id) {
  runOnDocument(id, "share", actionWords().share, [this](const Business& b, const Invoice& d) {
    if (!registerHooks().shareInvoice) return;
    // The hook throws on failure, which skips the notice and leads to the error handling in
    // `runOnDocument`.
    const private_share_folder::Shared shared = registerHooks().shareInvoice(b, d, state_.selectedPrintTheme());
    showShareNotice(this, shared, PdfInvoiceService::shareMessage(d, shared));
  });
}

void DocumentRegisterFrame::openPdf(qint64 id) {
  runOnDocument(id, "share", actionWords().open, [this](const Business& b, const Invoice& d) {
    if (registerHooks().downloadInvoice) registerHooks().downloadInvoice(b, d, state_.selectedPrintTheme());
  });
}

void DocumentRegisterFrame::cancelDocument(qint64 id) {
  // Kinds that cannot be cancelled end here, before a question or PIN is asked for.
  if (const Invoice* d = documentById(id); !d || !mayCancel(*d)) return;
  removeDocument(id, true, actionWords().cancel);
}

void DocumentRegisterFrame::deleteDocument(qint64 id) { removeDocument(id, false, actionWords().remove); }

// Runs in a fixed order: right, confirmation, right again, PIN, then the change itself. Stopping
// at any step leaves the document as it was.
void DocumentRegisterFrame::removeDocument(qint64 id, bool cancel, const ActionTexts& texts) {
  const Invoice* found = documentById(id);
  // Cancelling a cancelled document does nothing, but deleting one goes on.
  if (!found || (cancel && found->isCancelled)) return;
  const QString what = withNumber(texts.what, found->invoiceNumber);
  if (!allowed(found->type, "delete", what)) return;
  // A full copy, since the confirmation and the PIN may let other events run, and the state's list
  // may then change under `found`.
  const Invoice d = *found;
  QPointer<DocumentRegisterFrame> self(this);
  const auto& confirm = cancel ? registerHooks().confirmCancel : registerHooks().confirmDelete;
  // The frame may be gone after the question, so `self` is tested before any member is used again.
  if (!confirm || !confirm(this, d) || !self) return;
  // Asked again: the rights may have changed while the question was open.
  if (!allowed(d.type, "delete", what)) return;
  if (!requirePin(this, state_, cancel ? PinAction::cancelDocument : PinAction::deleteDocument) || !self) return;
  try {
    if (cancel) state_.cancelInvoice(id);
    else state_.deleteInvoice(id);
  } catch (const std::exception& error) {
    debugLog(texts.log, error);
    if (self)
      message(withNumber(texts.failed, d.invoiceNumber) + QString::fromUtf8(error.what()), int(MessageKind::Error));
    return;
  }
  // The number comes from the copy, because a deleted document can no longer be looked up.
  if (self) message(withNumber(texts.done, d.invoiceNumber), int(MessageKind::Success));
}

// The right is checked once for `kind`, not per document. `write` gets the documents as filtered
// and ordered on the page, with the time from the register's clock.
bool DocumentRegisterFrame::exportListed(
    InvoiceType kind, const ActionTexts& texts, int doneKind,
    const std::function<void(const std::vector<const Invoice*>&, const QDateTime&)>& write) {
  if (!allowed(kind, "share", texts.what)) return false;
  const std::vector<const Invoice*> listed = listedDocuments();
  QPointer<DocumentRegisterFrame> self(this);
  try {
    write(listed, now());
  } catch (const std::exception& error) {
    debugLog(texts.log, error);
    if (self && !texts.failed.isEmpty()) message(texts.failed + QString::fromUtf8(error.what()), int(MessageKind::Error));
    return false;
  }
  // Here "%1" stands for the count of documents, not for a number: 12 listed documents put "12" in
  // the text. `doneKind` lets the caller choose the bar's kind.
  if (self && !texts.done.isEmpty()) message(QString(texts.done).arg(listed.size()), doneKind);
  return true;
}

// The right is tested while the menu is built, so a forbidden entry is absent instead of greyed
// out. Actions that need a check at the click must make it themselves, as `runOnDocument` does.
void DocumentRegisterFrame::addMenuEntry(QMenu* menu, InvoiceType type, const QString& text, const char* key,
                                         const char* right, std::function<void()> run) {
  if (right && !may(type, right)) return;
  QAction* action = menu->addAction(literalAmpersands(text));
  action->setObjectName(QString::fromLatin1(key));
  // With the frame as context, the queued call is dropped if the frame is destroyed first.
  connect(action, &QAction::triggered, this,
          [this, run = std::move(run)] { QMetaObject::invokeMethod(this, run, Qt::QueuedConnection); });
}

void DocumentRegisterFrame::addSheetEntry(DocumentActionSheet* sheet, InvoiceType type, Symbol symbol,
                                          const QString& text, const QString& subtitle, const char* name,
                                          const char* right, std::function<void()> run, const QColor& colour) {
  if (right && !may(type, right)) return;
  sheet->addEntry(symbol, text, subtitle, QString::fromLatin1(name), colour, this, std::move(run));
}

void DocumentRegisterFrame::addDetailsButton(DocumentDetailsDialog* dialog, InvoiceType type, const QString& text,
                                             const char* name, const char* right, std::function<void()> run) {
  // A null `right` skips the check, so the button is added for any user.
  if (right && !may(type, right)) return;
  if (run) dialog->addButton(text, QString::fromLatin1(name), this, std::move(run));
  else dialog->addButton(text, QString::fromLatin1(name));
}

void DocumentRegisterFrame::addMoneyLines(DocumentDetailsDialog* dialog, const Invoice& document) const {
  const std::optional<Business>& business = state_.currentBusiness();
  // Without a current company, empty texts stand in for its GSTIN and state. The result decides
  // how the summary below treats the tax.
  const bool interState = ReportEngine::placeOfSupply(business ? business->gstin.value_or(QString()) : QString(),
                                                      business ? business->state : QString(), document)
                              .interState;
  const billing::DocumentSummary money = billing::documentSummary(document, interState);
  if (!document.items.empty()) {
    dialog->addHeading(QStringLiteral("Items List:"));
    for (size_t i = 0; i < document.items.size(); ++i) {
      const InvoiceItem& line = document.items[i];
      // `money.lines` is read with the index of `document.items`, so the summary must keep one
      // line per item in the same order.
      dialog->addPair(line.itemName + QStringLiteral(" (") + quantityText(line.quantity) + ' ' + line.unit + ')',
                      detailsAmount(money.lines[i].total()));
    }
    dialog->addRule();
  }
  dialog->addPair(QStringLiteral("Subtotal:"), detailsAmount(money.subtotal));
  if (money.tax() != 0) dialog->addPair(QStringLiteral("GST Tax:"), detailsAmount(money.tax()));
  // The summary holds the discount as a positive amount, so the minus sign is put in front here:
  // 50 is shown as "- " and the text for 50.
  if (money.discount > 0) dialog->addPair(QStringLiteral("Discount:"), QStringLiteral("- ") + detailsAmount(money.discount));
  for (const invoice_layouts::ChargeLine& charge : invoice_layouts::chargeLines(document, money))
    dialog->addPair(charge.label + u':', detailsAmount(charge.amount));
  // Rounding may go either way, so a negative amount is shown too and just zero is left out.
  if (money.roundOff != 0) dialog->addPair(QStringLiteral("Round Off:"), detailsAmount(money.roundOff));
  dialog->addPair(QStringLiteral("Grand Total:"), detailsAmount(money.grandTotal));
}

void DocumentRegisterFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layout is chosen again at each new size, after the base class has handled the event.
  applyLayout();
}

}  // namespace zelk

#include "moc_document_register_frame.cpp"
