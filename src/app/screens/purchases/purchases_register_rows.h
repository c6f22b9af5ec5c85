#pragma once

#include "models/document_status.h"
#include "models/invoice.h"
#include "models/document_view.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace zelk {

// The five kinds the purchases register lists, in the order of its kind picker.
struct PurchaseFeature {
  QString label;
  InvoiceType kind = InvoiceType::purchase;
  QString addText;  // the new-document button on the wide layout
};
const std::vector<PurchaseFeature>& purchaseFeatures();
const PurchaseFeature& purchaseFeature(const QString& label);

inline constexpr const char* kPurchaseBillsLabel = "Purchase Bills";
inline constexpr const char* kPaymentOutLabel = "Payment-Out";
inline constexpr const char* kExpensesLabel = "Expenses";
inline constexpr const char* kPurchaseOrderLabel = "Purchase Order";
inline constexpr const char* kPurchaseReturnLabel = "Purchase Return/ Dr. Note";

// Any label the shell or a caller gives, as one of the five.
QString normalizePurchaseFeature(const QString& label);

QStringList purchasePeriodOptions();
// "All <label>" (value "All"), "Paid", "Unpaid", "Overdue".
QStringList purchaseStatusValues();

// The stored date as a moment; none when it cannot be read.
std::optional<QDateTime> purchaseDate(const QString& stored);
// "2025-03-05" shows as "05/03/2025"; any other text as stored.
QString purchaseDisplayDate(const QString& stored);

// One document as the register filters it, aligned with the state's list of the kind.
struct PurchaseFacts {
  QString search;  // lower-cased number, party, mode name and notes, one per line
  std::optional<QDateTime> date;
  std::optional<QDate> due;  // the stored due date of a purchase; none for documents without one
  // The document's status from the dates read here, so a filter pass reads no date again.
  DocumentStatus status(const Invoice& document, const QDate& today) const;
};
PurchaseFacts purchaseFacts(const Invoice& document);

class PurchaseFactsIndex {
 public:
  void rebuild(const DocumentView& documents);
  // Answers the positions whose documents were read again in place.
  std::vector<int> patch(const DocumentView& documents, const QSet<qint64>& changed);
  const std::vector<PurchaseFacts>& facts() const { return facts_; }

 private:
  std::vector<PurchaseFacts> facts_;
};

struct PurchaseFilter {
  QString query;  // lower-cased
  QString status = QStringLiteral("All");
  QString period = QStringLiteral("All Time");
  QDate rangeStart;
  QDate rangeEnd;
  QDateTime now;

  bool passesPeriod(const std::optional<QDateTime>& date) const;
};

std::vector<int> filterPurchases(const DocumentView& documents, const std::vector<PurchaseFacts>& facts,
                                 const PurchaseFilter& filter);

struct PurchaseFigures {
  int count = 0;  // cancelled documents included
  double total = 0;
  double settled = 0;
  double pending = 0;
  double overdue = 0;
};
PurchaseFigures purchaseFigures(const DocumentView& documents, const std::vector<PurchaseFacts>& facts,
                                const std::vector<int>& listed, const QDateTime& now);

// The document's status text; a payment that is not cancelled is always "Paid".
QString purchaseRowStatus(const Invoice& document, bool payments);
// The card badge: "EXPENSE" for an expense that is not cancelled, else the status in capitals.
QString purchaseCardBadge(const Invoice& document, bool expenses);
// "Bank", "Cheque", "Credit" or "Cash" (the table); "Bank Transfer", "Cheque", "Credit" or
// "Cash" (cards): the type the editor shows for the bill.
QString purchaseTablePaymentType(PaymentMode mode);
QString purchaseCardPaymentType(PaymentMode mode);

}  // namespace zelk
