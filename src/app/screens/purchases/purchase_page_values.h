#pragma once

#include "core/billing/bill_attachments.h"
#include "models/bank_account.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The purchase editor's choices that are not part of the bill's record, and the rules of its
// pickers, without a widget. The files attached are stored with the bill.
namespace zelk::purchase {

// "Due on Receipt", "Net 15", "Net 30", "Net 60", "Custom".
const QStringList& paymentTerms();
// "Original", "Duplicate", "Triplicate".
const QStringList& copyTypes();

// The due date once `term` is chosen for a bill of `billDate`: 15, 30 or 60 days later for the
// "Net" terms, the bill date for "Due on Receipt", `current` for "Custom" (and any other text).
QDate dueDateForTerm(const QString& term, const QDate& billDate, const QDate& current);

// The payment type choices: "Cash", "Credit", "Bank Transfer", "Cheque", then each account
// (`billing::paymentAccountName`) not listed yet, then the held type when it is none of those
// (an account since deleted, or "UPI / QR" of a bill stored so).
QStringList paymentTypeEntries(const QString& held, const std::vector<BankAccount>& banks);

struct PurchasePageValues {
  QString copyType = QStringLiteral("Original");  // the copy a print is marked as
  billing::BillAttachments files;                 // the photo and the document
  bool showMoreDetails = false;  // the narrow supplier card's extra rows
  bool showMoreCharges = false;  // the compact bottom block's sections
};

}  // namespace zelk::purchase
