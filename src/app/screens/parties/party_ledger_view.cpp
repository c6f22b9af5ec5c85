/*
 * Shows one party's ledger as a filterable table and exports what is listed as CSV, PDF or a print
 * job. setLedger and setFilterText both end in relist, which rebuilds the model's rows from the
 * stored ledger and swaps the table for a message when there are none. Clicks on rows leave
 * through the hooks with the document's id. The exports read the model's rows, so they follow the
 * current filter, and they first pass the access check in mayShare.
 */
#include "screens/parties/party_ledger_view.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "platform/platform_plugin.h"
#include "platform/printing_plugin.h"
#include "providers/app_provider.h"
#include "screens/parties/party_ledger_narrow_delegate.h"
#include "services/file_download_service.h"
#include "services/party_statement_service.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

// The view keeps a reference to the state and a plain pointer to the hooks' clock, so both must
// outlive it. model_ is a member that also has the view as parent; it is destroyed with the
// members, which takes it off the parent's list before the children are deleted.
PartyLedgerView::PartyLedgerView(AppProvider& state, Hooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), hooks_(std::move(hooks)), model_(this) {
  setObjectName(QStringLiteral("partyLedger"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(14, 6, 8, 6);
  auto* title = new QLabel(QStringLiteral("Transactions"));
  title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
  barRow->addWidget(title);
  barRow->addStretch(1);
  filter_ = new QLineEdit;
  filter_->setObjectName(QStringLiteral("ledger:filter"));
  filter_->setPlaceholderText(QStringLiteral("Filter bill no..."));
  filter_->setFixedWidth(160);
  filter_->setClearButtonEnabled(false);
  auto* clear = filter_->addAction(symbolIcon(Symbol::close, theme::kMutedText, 14), QLineEdit::TrailingPosition);
  // The close mark is reachable while the field is shown, so toggling here hides the field and
  // drops the filter.
  connect(clear, &QAction::triggered, this, [this] { toggleFilter(); });
  filter_->hide();
  // textEdited reports typing but not setText, so the field can be filled from setFilterText
  // without calling back into it.
  connect(filter_, &QLineEdit::textEdited, this, &PartyLedgerView::setFilterText);
  barRow->addWidget(filter_);
  filterToggle_ = symbolButton(Symbol::search, QStringLiteral("Filter Transactions"), QStringLiteral("ledger:filterToggle"), 18);
  connect(filterToggle_, &QToolButton::clicked, this, &PartyLedgerView::toggleFilter);
  barRow->addWidget(filterToggle_);
  auto* download = symbolButton(Symbol::download, QStringLiteral("Download Party Statement (PDF)"), QStringLiteral("ledger:downloadPdf"), 18);
  connect(download, &QToolButton::clicked, this, &PartyLedgerView::downloadPdf);
  auto* print = symbolButton(Symbol::receipt, QStringLiteral("Print Party Statement (PDF)"), QStringLiteral("ledger:printPdf"), 18);
  connect(print, &QToolButton::clicked, this, &PartyLedgerView::printPdf);
  auto* csv = symbolButton(Symbol::report, QStringLiteral("Export to Excel (CSV)"), QStringLiteral("ledger:exportCsv"), 18);
  connect(csv, &QToolButton::clicked, this, &PartyLedgerView::exportCsv);
  barRow->addWidget(download);
  barRow->addWidget(print);
  barRow->addWidget(csv);
  column->addWidget(bar);

  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("ledger:table"));
  // The model has to be set before the header is configured below, because the Menu section exists
  // only once the model has given its columns.
  table_->setModel(&model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setShowGrid(false);
  table_->setFrameShape(QFrame::NoFrame);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(40);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setStyleSheet(QStringLiteral("QTableView { background: white; } QTableView::item { border-bottom: 1px solid %1; padding: 0 6px; }"
                                       " QHeaderView::section { background: %2; border: none; border-bottom: 1px solid %1;"
                                       " padding: 6px; font-weight: 700; color: %3; }")
                            .arg(theme::kBorder.name(), theme::kBackground.name(), theme::kMutedText.name()));
  auto* header = table_->horizontalHeader();
  // The mode for the whole header goes first. Set after the Menu line, it would overwrite that
  // column's fixed mode, and the 36 pixels would not hold.
  header->setSectionResizeMode(QHeaderView::Stretch);
  header->setSectionResizeMode(PartyLedgerModel::Menu, QHeaderView::Fixed);
  header->resizeSection(PartyLedgerModel::Menu, 36);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    // The hooks are given the id, not the index, so what they open does not depend on the row
    // keeping its place when the list is rebuilt.
    const qint64 id = index.data(PartyLedgerModel::IdRole).toLongLong();
    if (index.column() == PartyLedgerModel::Menu) {
      // visualRect answers in viewport coordinates, hence the mapping through the viewport: the
      // menu opens at the cell's lower left corner on the screen.
      const QRect cell = table_->visualRect(index);
      if (hooks_.openMenu) hooks_.openMenu(id, table_->viewport()->mapToGlobal(cell.bottomLeft()));
    } else if (hooks_.openDetails) {
      hooks_.openDetails(id);
    }
  });
  // The same menu on a right-click anywhere on the row.
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
    // For a scroll area the requested point is already in viewport coordinates. Below the last row
    // the index is invalid and no menu opens.
    const QModelIndex index = table_->indexAt(at);
    if (index.isValid() && hooks_.openMenu)
      hooks_.openMenu(index.data(PartyLedgerModel::IdRole).toLongLong(), table_->viewport()->mapToGlobal(at));
  });
  // Setting a delegate on a view does not hand over ownership, so it gets this view as parent. It
  // stays unused until setCompact(true).
  narrow_ = new PartyLedgerNarrowDelegate(this);
  column->addWidget(table_, 1);

  empty_ = new QWidget;
  empty_->setObjectName(QStringLiteral("ledger:empty"));
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->addStretch(1);
  auto* none = new QLabel(QStringLiteral("No transactions found for this party."));
  none->setAlignment(Qt::AlignCenter);
  none->setStyleSheet(QStringLiteral("font-weight: 600;"));
  auto* hint = new QLabel(QStringLiteral("Create a Sale or Purchase bill to record transactions."));
  hint->setAlignment(Qt::AlignCenter);
  theme::setRole(hint, "muted");
  emptyColumn->addWidget(none);
  emptyColumn->addWidget(hint);
  emptyColumn->addStretch(1);
  // The table and this message both have stretch 1 in the same column; relist shows one and hides
  // the other, so the visible one takes the whole space.
  column->addWidget(empty_, 1);
  empty_->hide();
}

void PartyLedgerView::setLedger(const Party& party, party_ledger::Ledger ledger) {
  party_ = party;
  ledger_ = std::move(ledger);
  relist();
}

void PartyLedgerView::setCompact(bool compact) {
  // Narrow rows paint the whole row in the kind's cell, beside the menu.
  table_->horizontalHeader()->setVisible(!compact);
  // Hides columns 1 to 6, which leaves Type, where the delegate paints, and Menu. It depends on
  // Number and Status being the ends of that run in the enum.
  for (int column = PartyLedgerModel::Number; column <= PartyLedgerModel::Status; ++column)
    table_->setColumnHidden(column, compact);
  // A null delegate takes the column's own one away, and the cell is painted by the table's
  // default again.
  table_->setItemDelegateForColumn(PartyLedgerModel::Type, compact ? narrow_ : nullptr);
  // Row heights come from this fixed size, not from the delegate's sizeHint, so the two forms
  // switch here. The 40 repeats the value set in the constructor.
  table_->verticalHeader()->setDefaultSectionSize(compact ? PartyLedgerNarrowDelegate::kRowHeight : 40);
}

void PartyLedgerView::setFilterText(const QString& text) {
  // An unchanged text returns early and spares rebuilding the rows.
  if (text == filterText_) return;
  filterText_ = text;
  // Keeps the field in step when the filter is set from code. After typing the texts already
  // agree, and leaving the field alone keeps the cursor where it is.
  if (filter_->text() != text) filter_->setText(text);
  relist();
}

void PartyLedgerView::relist() {
  // Starts from the full ledger rather than the rows now listed, so shortening the filter from
  // "12" to "1" brings rows back.
  model_.setRows(PartyLedgerModel::listedRows(ledger_, filterText_));
  const bool none = model_.rowCount() == 0;
  table_->setVisible(!none);
  // The message stands for an empty ledger and for a filter that nothing passes alike.
  empty_->setVisible(none);
}

void PartyLedgerView::toggleFilter() {
  const bool show = !filter_->isVisible();
  filter_->setVisible(show);
  filterToggle_->setIcon(symbolIcon(show ? Symbol::close : Symbol::search, theme::kText, 18));
  if (show) {
    filter_->setFocus();
  } else {
    // Clearing the field from code does not emit textEdited, so the filter itself has to be reset
    // by the next call.
    filter_->clear();
    setFilterText(QString());
  }
}

// Asks for the "share" right on "Parties" and, when it is refused, tells the user itself; callers
// just return on false.
bool PartyLedgerView::mayShare() {
  if (state_.canAccess(QStringLiteral("Parties"), QStringLiteral("share"))) return true;
  showMessageBar(this, QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"Share Party Statement\"."),
                 MessageKind::Error);
  return false;
}

QDateTime PartyLedgerView::now() const {
  const Clock& clock = hooks_.clock ? *hooks_.clock : systemClock();
  // The clock gives milliseconds since the epoch; the result is in local time, so names and stamps
  // follow the computer's time zone.
  return QDateTime::fromMSecsSinceEpoch(clock.nowMs());
}

void PartyLedgerView::exportCsv() {
  if (!mayShare()) return;
  const std::vector<party_ledger::LedgerRow> listed = model_.rows();
  try {
    // The rows are the filtered ones, while the closing balance is that of the whole ledger. With
    // 2 of 10 entries listed, the figure still covers the 10.
    FileDownloadService::downloadCsv(party_statement::ledgerCsv(party_, listed, ledger_.closingBalance),
                                     party_statement::csvFileName(party_, now()));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Statement export failed: "), error);
    showMessageBar(this, QStringLiteral("Could not save the statement: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  // Success is announced only while the view is on screen; a failure above is reported either way.
  if (isVisible())
    showMessageBar(this, QStringLiteral("✓ Statement for \"") + party_.name + QStringLiteral("\" exported to Excel/CSV and downloaded!"),
                   MessageKind::Success);
}

void PartyLedgerView::downloadPdf() {
  if (!mayShare()) return;
  // Taken once, so the time handed to the document and the one used for its file name cannot
  // differ.
  const QDateTime stamp = now();
  try {
    const QByteArray pdf = party_statement::ledgerPdf(party_, model_.rows(), state_.currentBusiness(), stamp);
    FileDownloadService::downloadPdf(pdf, party_statement::pdfFileName(party_, stamp));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Statement PDF failed: "), error);
    showMessageBar(this, QStringLiteral("Could not save the statement: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  if (isVisible())
    showMessageBar(this, QStringLiteral("✓ Statement for \"") + party_.name + QStringLiteral("\" downloaded as PDF!"), MessageKind::Info);
}

void PartyLedgerView::printPdf() {
  if (!mayShare()) return;
  // The lookup may come back null; this is checked before the PDF is built.
  auto* printing = platformRegistry().get<PrintingPlugin>(QString::fromLatin1(channels::kPrinting));
  if (!printing) {
    showMessageBar(this, QStringLiteral("Printing is not available on this computer."), MessageKind::Error);
    return;
  }
  try {
    const QByteArray pdf = party_statement::ledgerPdf(party_, model_.rows(), state_.currentBusiness(), now());
    // Standing inside the try, a failure thrown from the print result is reported in the same way
    // as one from building the PDF.
    throwIfFailed(printing->printPdf(pdf, party_statement::printJobName(party_)));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Statement print failed: "), error);
    showMessageBar(this, QStringLiteral("Could not print the statement: ") + QString::fromUtf8(error.what()), MessageKind::Error);
  }
}

}  // namespace zelk

#include "moc_party_ledger_view.cpp"
