#pragma once

#include "models/bank_account.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The purchase editor's values that live on the page only while it is open: none of them is
// stored with the bill. Their rules, without a widget.
namespace zelk::purchase {

// "Due on Receipt", "Net 15", "Net 30", "Net 60", "Custom".
const QStringList& paymentTerms();
// "Main Godown", "Warehouse 1", "Store Room": a fixed list, the company's godowns are not asked.
const QStringList& fixedGodowns();
// "Original", "Duplicate", "Triplicate".
const QStringList& copyTypes();

// The due date once `term` is chosen for a bill of `billDate`: 15, 30 or 60 days later for the
// "Net" terms, the bill date for "Due on Receipt", `current` for "Custom" (and any other text).
QDate dueDateForTerm(const QString& term, const QDate& billDate, const QDate& current);

// The payment type choices: "Cash", "Credit", "Bank Transfer", "Cheque", then each account's
// bank name not listed yet, then the held type when it is none of those (a bank since deleted).
QStringList paymentTypeEntries(const QString& held, const std::vector<BankAccount>& banks);

// An attached file held in memory: its name and contents, set and removed together.
struct Attachment {
  QString name;
  QByteArray bytes;
};

// Files above this are refused as attachments.
inline constexpr qint64 kMaxAttachmentBytes = 10 * 1024 * 1024;
// The refusal of a file above the limit.
QString attachmentTooLargeMessage(const QString& name);

struct PurchasePageValues {
  std::optional<QDate> poDate;
  QString paymentTerm = QStringLiteral("Due on Receipt");
  QDate dueDate;
  QString godown = QStringLiteral("Main Godown");
  QString copyType = QStringLiteral("Original");
  QString referenceNumber;
  QString freightSac = QStringLiteral("9965");
  std::optional<Attachment> photo;
  std::optional<Attachment> document;
  bool showMoreDetails = false;  // the narrow supplier card's extra rows
  bool showMoreCharges = false;  // the compact bottom block's sections
};

}  // namespace zelk::purchase
