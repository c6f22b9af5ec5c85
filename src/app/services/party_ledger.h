#pragma once

#include "models/invoice.h"
#include "models/party.h"
#include "models/document_view.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// A party's documents with the party's running balance after each, by the one balance rule
// of the posting engine, so the newest running balance equals the stored current balance.
// Documents belong to a party by partyId alone.
namespace party_ledger {

// What a ledger row, a statement and the passbook read of a document; a copy, so a list built
// from it never reaches back into the state.
struct LedgerDocument {
  qint64 id = 0;  // 0 for a document never stored
  QString invoiceNumber;
  InvoiceType type = InvoiceType::sale;
  QString date;  // as stored
  std::optional<QString> dueDate;  // as stored; none for documents without one
  double grandTotal = 0;
  double paidAmount = 0;
  double balanceDue = 0;
  PaymentMode paymentMode = PaymentMode::cash;
  QString notes;
  bool isCancelled = false;
  // What the payment's links settled (payments only; 0 for other kinds).
  double allocated = 0;
  // The payment's links: the id of each document it settled and how much (payments only).
  std::vector<std::pair<qint64, double>> links;
  // The calendar day it sorts by, read once when the document is taken.
  qint64 day = 0;
};

struct LedgerRow {
  LedgerDocument document;
  // What the document moved the balance by, and the balance after it.
  double change = 0;
  double running = 0;
  // The payment's unallocated part, or the document's balance due; none for kinds that move
  // no balance.
  std::optional<double> txnBalance;
};

struct Ledger {
  // Oldest first.
  std::vector<LedgerRow> rows;
  double openingBalance = 0;
  // The running balance after the newest document (the opening balance without documents).
  double closingBalance = 0;
};

// What payments' links settled: the sum by payment id, and each payment's links (document id,
// amount). None stands for no links.
struct Allocations {
  const QHash<qint64, double>* byPayment = nullptr;
  const QHash<qint64, std::vector<std::pair<qint64, double>>>* linksOfPayment = nullptr;
};

// `days`, when given, holds the days of date texts already read in this rebuild.
LedgerDocument ledgerDocument(const Invoice& invoice, const Allocations& allocations,
                              QHash<QString, qint64>* days = nullptr);

// Indices into `invoices` by party id, in the list's order; documents without a party are not
// held.
QHash<qint64, std::vector<int>> indexByParty(const DocumentView& invoices);

// The ledger of a party from its documents (any order). A bill moves the balance by what it
// left due when it was made and a payment by all it paid, so the running balance after each
// row is the balance after that row, even where a later payment settled part of the bill.
Ledger buildLedger(double openingBalance, std::vector<LedgerDocument> documents);
// The same from the state's lists through the index.
Ledger buildLedger(const Party& party, const DocumentView& invoices, const std::vector<int>& partyDocuments,
                   const Allocations& allocations);

// Sale, purchase and delivery challan 1; returns 2; payments 3; every other kind 4.
int sameDayRank(InvoiceType type);
// "Sale", "Payment-In", "Credit Note", ...; job work, purchase orders and expenses by their
// identifier.
QString kindName(InvoiceType type);
// "2025-03-05" shown as "05/03/2025"; any text that is not three pieces split at "-" unchanged.
QString displayDate(const QString& stored);

// Payments and returns by their kind; every other document by the one document status.
enum class Status { received, paid, credited, debited, partial, unpaid, overdue, cancelled };
Status statusOf(const LedgerDocument& document, const QDate& today);
QString statusText(Status status);

// The transaction filter: an empty or all-blank text passes everything; otherwise the lower-case
// text (untrimmed) found in the number, the total as its shortest decimal, the kind's identifier
// or its name.
bool filterAccepts(const LedgerDocument& document, const QString& filterText);

}  // namespace party_ledger
