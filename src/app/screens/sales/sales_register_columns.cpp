/*
 * Turns one document into what the register shows: the table's cells, asked for by column and
 * role, and the card of the narrow list. The payments flag picks one of two column sets, and
 * headings, cells and actions column must be asked for with the same flag, since one column number
 * can mean different things in each set. Nothing is kept between calls; texts and colours are
 * worked out from the document each time.
 */
#include "screens/sales/sales_register_columns.h"

#include "models/shown_date.h"
#include "models/document_status.h"
#include "utils/money_format.h"
#include "widgets/document_status_color.h"
#include "widgets/theme.h"

#include <QColor>
#include <QFont>

namespace zelk {

using namespace sales_columns;

// A heading's place in its list is the column number salesCell switches on, so both lists must
// keep the order of the Payment and Document enums. Moving one alone puts values under the wrong
// heading.
std::vector<RegisterTableModel::Column> salesColumns(bool payments) {
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  // No sort marks: the register keeps the order of the list, so a mark would promise a sort
  // that a click does not make.
  if (payments)
    return {{"Date"},         {"Ref. no."},     {"Party Name"}, {"Total Amount", right},
            {"Received", right}, {"Payment Type"}, {"Status"},     {"Actions"}};
  return {{"Date"},        {"Invoice no"},    {"Party Name"}, {"Transaction"}, {"Payment Type"},
          {"Amount", right}, {"Balance", right}, {"Due date"}, {"Status"},    {"Actions"}};
}

int salesActionsColumn(bool payments) { return payments ? int(payActions) : int(docActions); }

// Goes by the document's own type, not by the payments flag, so a payment reads "Used" whatever
// its balance.
QString salesRowStatus(const Invoice& d) {
  if (d.type == InvoiceType::paymentIn) return QStringLiteral("Used");
  return documentStatusText(documentStatus(d));
}

QVariant salesCell(const Invoice& d, const SalesFeature& feature, bool payments, int column, int role) {
  if (payments) {
    if (role == Qt::DisplayRole) {
      switch (column) {
        case payDate: return registerDisplayDate(d.date);
        case payRef: return d.invoiceNumber;
        case payParty: return d.partyName;
        // Total and received share one case: both show the payment's grand total.
        case payTotal:
        case payReceived: return formatRupees(d.grandTotal);
        case payType: return shortPaymentType(d.paymentMode);
        case payStatus: return salesRowStatus(d);
        default: return {};
      }
    }
    if (role == Qt::ForegroundRole && column == payStatus) return theme::kSuccess;
    if (role == Qt::FontRole && column == payStatus) {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    return {};
  }
  if (role == Qt::DisplayRole) {
    switch (column) {
      case docDate: return shownDate(d.date);
      // A document kept without a due date is never overdue and shows none.
      case docDue: return d.dueDate && !d.dueDate->trimmed().isEmpty() ? shownDate(*d.dueDate) : QString();
      case docNumber: return d.invoiceNumber;
      case docParty: return d.partyName;
      case docTransaction: return feature.transaction;
      case docType: return shortPaymentType(d.paymentMode);
      case docAmount: return formatRupees(d.grandTotal);
      // A balance below zero is shown as zero, so -250 reads as nothing due; the colour test below
      // draws the line at the same place.
      case docBalance: return formatRupees(d.balanceDue > 0 ? d.balanceDue : 0.0);
      case docStatus: return salesRowStatus(d);
      default: return {};
    }
  }
  if (role == kBadgeRole && column == docNumber) return serialBadge(d);
  if (role == Qt::ForegroundRole) {
    if (column == docBalance) return d.balanceDue > 0 ? theme::kDanger : theme::kMutedText;
    if (column == docStatus) return documentStatusColor(documentStatus(d));
  }
  if (role == Qt::FontRole && column == docStatus) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

RegisterCard salesCard(const Invoice& d, const QString& query) {
  RegisterCard card;
  card.number = d.invoiceNumber;
  card.badge = serialBadge(d);
  card.badgeHighlighted = badgeHighlighted(card.badge, query);
  card.date = registerDisplayDate(d.date);
  // Read once, so that the badge text and its colour come from the same status.
  const DocumentStatus state = documentStatus(d);
  card.status = documentStatusBadge(state);
  card.statusColour = documentStatusColor(state);
  card.party = d.partyName.isEmpty() ? QStringLiteral("Counter Customer") : d.partyName;
  card.amount = formatRupees(d.grandTotal);
  card.paymentType = longPaymentType(d.paymentMode);
  // Without an open balance `due` keeps its initial value.
  if (d.balanceDue > 0) card.due = QStringLiteral("Due: ") + formatRupees(d.balanceDue);
  return card;
}

}  // namespace zelk
