/*
 * Supplies the cells of a party's transaction table from ready-made ledger rows. listedRows picks
 * and orders the rows, which PartyLedgerView hands to the model, and data then answers for a cell
 * from the row behind it, with the text, colour, alignment and raw sort value under separate
 * roles. No balance is computed here: the running figure comes with the row. sameRow compares two
 * states of a row by their values.
 */
#include "screens/parties/party_ledger_model.h"

#include "models/document_status.h"
#include "utils/money_format.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QColor>
#include <QFont>

namespace zelk {

using party_ledger::LedgerRow;
using party_ledger::Status;

namespace {

QColor runningColor(double balance) {
  if (balance > 0) return QColor(0x10, 0xB9, 0x81);
  if (balance < 0) return QColor(0xF4, 0x3F, 0x5E);
  return QColor(0x64, 0x74, 0x8B);
}

QColor statusColor(Status status) {
  // There is no default case, so a compiler that checks enum switches can point out a status added
  // without a colour. A value outside the list gets an invalid QColor.
  switch (status) {
    case Status::received: return QColor(0x10, 0xB9, 0x81);
    case Status::paid: return QColor(0x10, 0xB9, 0x81);
    case Status::credited: return QColor(0x93, 0x33, 0xEA);
    case Status::debited: return QColor(0x7C, 0x3A, 0xED);
    case Status::partial: return QColor(0xD9, 0x77, 0x06);
    case Status::unpaid:
    case Status::overdue: return QColor(0xF4, 0x3F, 0x5E);
    case Status::cancelled: return QColor(0xDC, 0x26, 0x26);
  }
  return {};
}

// The kind badge's text colour.
QColor kindColor(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale: return QColor(0x1D, 0x4E, 0xD8);
    case InvoiceType::purchase: return QColor(0xBE, 0x12, 0x3C);
    case InvoiceType::paymentIn: return QColor(0x04, 0x78, 0x57);
    case InvoiceType::saleReturn: return QColor(0x93, 0x33, 0xEA);
    case InvoiceType::paymentOut: return QColor(0xB4, 0x53, 0x09);
    case InvoiceType::purchaseReturn: return QColor(0x6D, 0x28, 0xD9);
    default: return QColor(0x47, 0x55, 0x69);
  }
}

// Amounts are compared exactly, without a tolerance. A document field newly shown by data belongs
// in this list too, or a change in it alone would count as no change.
bool samePrinted(const party_ledger::LedgerDocument& a, const party_ledger::LedgerDocument& b) {
  return a.id == b.id && a.invoiceNumber == b.invoiceNumber && a.type == b.type && a.date == b.date &&
         a.grandTotal == b.grandTotal && a.paidAmount == b.paidAmount && a.balanceDue == b.balanceDue &&
         a.isCancelled == b.isCancelled && a.allocated == b.allocated && a.paymentMode == b.paymentMode &&
         a.notes == b.notes;
}

}  // namespace

QColor ledgerKindColour(InvoiceType type) { return kindColor(type); }

QColor ledgerRunningColour(double balance) { return runningColor(balance); }

bool PartyLedgerModel::sameRow(const LedgerRow& a, const LedgerRow& b) const {
  // The document alone is not enough, because a change to an earlier entry moves the running
  // balance of later ones. When an earlier bill goes from 100 to 150, a later row can go from 300
  // to 350 with its own document untouched.
  return samePrinted(a.document, b.document) && a.running == b.running && a.change == b.change &&
         a.txnBalance == b.txnBalance;
}

std::vector<LedgerRow> PartyLedgerModel::listedRows(const party_ledger::Ledger& ledger, const QString& filterText) {
  std::vector<LedgerRow> rows;
  rows.reserve(ledger.rows.size());
  // Walking backwards turns oldest-first rows 1, 2, 3 into 3, 2, 1. Rows are copied with their
  // balance as it stands, so a filter that drops row 2 leaves the figure on row 3 unchanged.
  for (auto it = ledger.rows.rbegin(); it != ledger.rows.rend(); ++it)
    if (party_ledger::filterAccepts(it->document, filterText)) rows.push_back(*it);
  return rows;
}

QVariant PartyLedgerModel::data(const QModelIndex& index, int role) const {
  const LedgerRow* row = rowAt(index.row());
  if (!row) return {};
  const auto& d = row->document;
  const auto status = [&d] { return party_ledger::statusOf(d, statusDay()); };
  const bool payment = d.type == InvoiceType::paymentIn || d.type == InvoiceType::paymentOut;
  // These two roles are answered before the column is looked at, so the menu cell can give the
  // document's id as well.
  if (role == IdRole) return d.id;
  if (role == RunningRole) return row->running;
  // The menu column ends in this block: roles other than the three handled here, KindRole and
  // SortRole among them, give an empty value.
  if (index.column() == Menu) {
    if (role == Qt::ToolTipRole) return payment ? QStringLiteral("Payment Actions") : QStringLiteral("Invoice Actions");
    if (role == Qt::DecorationRole) {
      static const QIcon dots = symbolIcon(Symbol::dots, theme::kMutedText, 18);
      return dots;
    }
    if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
    return {};
  }
  if (role == KindRole) return static_cast<int>(d.type);
  if (role == StatusRole) return static_cast<int>(status());
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case Type: return party_ledger::kindName(d.type);
      case Number: return d.invoiceNumber;
      case Date: return party_ledger::displayDate(d.date);
      case Total: return formatRupees(d.grandTotal);
      case TxnBalance: return payment ? QStringLiteral("-") : formatRupees(d.balanceDue);
      case RunningBalance: return formatRupees(row->running);
      // Inside the class, Status names the column and hides the ledger's status type of the same
      // name.
      case Status: return party_ledger::statusText(status());
      default: return {};
    }
  }
  // Amounts sort as numbers and dates by day, since as text "900" would come after "1,000". The
  // remaining columns sort by their shown text.
  if (role == SortRole) {
    switch (index.column()) {
      case Total: return d.grandTotal;
      case TxnBalance: return d.balanceDue;
      case RunningBalance: return row->running;
      case Date: return d.day;
      default: return data(index, Qt::DisplayRole);
    }
  }
  if (role == Qt::ForegroundRole) {
    if (index.column() == Type) return kindColor(d.type);
    if (index.column() == RunningBalance) return runningColor(row->running);
    if (index.column() == Status) return statusColor(status());
  }
  if (role == Qt::FontRole && (index.column() == Type || index.column() == Status)) {
    QFont font;
    font.setBold(true);
    return font;
  }
  // Relies on the enum order: Total, TxnBalance and RunningBalance are 3, 4 and 5.
  if (role == Qt::TextAlignmentRole && index.column() >= Total && index.column() <= RunningBalance)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant PartyLedgerModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The titles follow the Column enum, with a blank for Menu. The bound below is ColumnCount, so a
  // new column needs its title here.
  static const char* titles[] = {"Type", "Invoice/Bill No.", "Date", "Total", "Txn Balance", "Running Bal", "Status", ""};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QString();
}

}  // namespace zelk

#include "moc_party_ledger_model.cpp"
