#pragma once

#include "models/invoice.h"
#include "models/document_view.h"
#include "screens/billing_shared/register_words.h"
#include "widgets/symbols.h"

#include <QColor>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace zelk {

// What one register label lists and how the page names it. A label the register does not
// know lists the sale invoices under the texts of the fallback row (`known` false).
struct SalesFeature {
  QString label;
  InvoiceType kind = InvoiceType::sale;
  QString transaction;
  QString summaryTitle;
  QString addText;
  Symbol icon = Symbol::receipt;
  QColor colour;
  bool known = true;
};

// The nine labels of the feature list, in its order.
const std::vector<SalesFeature>& salesFeatures();
const SalesFeature& salesFeature(const QString& label);
bool isPaymentInFeature(const QString& label);

inline constexpr const char* kPaymentInLabel = "Payment-In";
inline constexpr const char* kPosLabel = "ZelkBooks POS";
inline constexpr const char* kAllTime = "All Time";
inline constexpr const char* kAllPayments = "All Payment-In Invoices";
inline constexpr const char* kCustomRange = "Custom Range";

QStringList salesPeriodOptions(const QString& label);
// The period a page of the label opens on: "All Time" for payments (shown as the list's first
// entry), else "This Year".
QString initialSalesPeriod(const QString& label);
// The held period when it is one of the label's, else the list's first entry.
QString shownSalesPeriod(const QString& label, const QString& held);

// The payment type of the table ("Bank") and of the cards ("Bank Transfer"); a UPI document
// says "UPI" in both.
QString shortPaymentType(PaymentMode mode);
QString longPaymentType(PaymentMode mode);

// Settled within the tolerance of the unpaid lists.
bool isSettled(const Invoice& document);
// "S/N: a, b" from the lines' serial numbers; empty when no line has any.
QString serialBadge(const Invoice& document);
// The stored date as dd/MM/yyyy; a blank text empty, an unreadable one as stored.
QString registerDisplayDate(const QString& stored);
// The local day a stored date names; invalid when it names none.
QDate registerDay(const QString& stored);
// What the search compares, lower-cased: number, party, the mode's stored name, notes, and
// every line's item name and serial numbers, one per line.
QString saleSearchText(const Invoice& document);

// The period test of the register. `range` only counts under "Custom Range"; a document
// without a readable date passes every period.
struct SalesPeriodFilter {
  QString period = QStringLiteral("This Year");
  std::optional<std::pair<QDate, QDate>> range;
  QDate today;

  bool includes(const QDate& day) const;
};

// The chip beside the period picker.
QString salesDateChipText(const QString& label, const QString& period,
                          const std::optional<std::pair<QDate, QDate>>& range, const QDate& today);
// The bounds of the range picker: from 1 January 2020 to 1 January 2030, stretched to the end
// of the current year once that lies later.
std::pair<QDate, QDate> salesRangeBounds(const QDate& today);

// One document as the register filters it; aligned with the state's list of the kind.
struct SaleFacts {
  qint64 id = 0;
  QString search;
  QDate day;
};
SaleFacts saleFacts(const Invoice& document);

// The facts of every listed document, kept in step with the state's list of one kind. A
// change that names ids reads only those documents again; the rest keep their facts.
class SalesFactsIndex {
 public:
  void rebuild(const DocumentView& documents);
  // Answers the positions (in the new list) whose documents were read again in place.
  std::vector<int> patch(const DocumentView& documents, const QSet<qint64>& changed);
  const std::vector<SaleFacts>& facts() const { return facts_; }

 private:
  std::vector<SaleFacts> facts_;
};

struct SalesFigures {
  int count = 0;  // every listed document, cancelled ones included
  double total = 0;
  double collected = 0;
  double due = 0;
};

// The positions of `documents` that pass the search (already lower-cased) and the period.
std::vector<int> filterSales(const std::vector<SaleFacts>& facts, const QString& query, const SalesPeriodFilter& period);
// The key figures of the listed positions; cancelled documents add to no sum.
SalesFigures salesFigures(const DocumentView& documents, const std::vector<int>& listed);

}  // namespace zelk
