#pragma once

#include "models/invoice.h"
#include "screens/billing_shared/register_card_delegate.h"
#include "screens/sales/sales_register_rows.h"
#include "widgets/register_table_model.h"

#include <QVariant>

#include <vector>

namespace zelk {

// The columns of the sales register's table: one set for payments, one for every other kind.
namespace sales_columns {
enum Payment { payDate, payRef, payParty, payTotal, payReceived, payType, payStatus, payActions, payCount };
enum Document { docDate, docNumber, docParty, docTransaction, docType, docAmount, docBalance, docDue, docStatus,
                docActions, docCount };
// The serial-number badge under a document's number ("S/N: ..."), empty without one.
inline constexpr int kBadgeRole = roles::kBadgeRole;
}  // namespace sales_columns

std::vector<RegisterTableModel::Column> salesColumns(bool payments);
int salesActionsColumn(bool payments);
// "Used" for a payment, else the document's status text.
QString salesRowStatus(const Invoice& document);
QVariant salesCell(const Invoice& document, const SalesFeature& feature, bool payments, int column, int role);
// The document's card in the narrow list; `query` (lower-cased) highlights its serial badge.
RegisterCard salesCard(const Invoice& document, const QString& query);

}  // namespace zelk
