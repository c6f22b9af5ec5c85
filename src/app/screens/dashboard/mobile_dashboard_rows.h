#pragma once

#include "core/billing/document_summary.h"

#include "models/business.h"
#include "models/invoice.h"
#include "models/party.h"
#include "models/document_view.h"
#include "services/report_date_filter.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AppProvider;

// What the narrow home dashboard lists and writes, worked out without widgets: the transaction
// cards, the party rows, the details and actions of one document and the due reminders.
namespace zelk::mobile_dashboard {

// The colour a text is drawn in; the widgets map it to the theme.
enum class Tone { plain, success, warning, danger, muted };

// ---- Transactions tab --------------------------------------------------------------------

// One document as its card needs it, copied out of the state so the list never reads the
// state's vectors after they changed.
struct TxnRow {
  qint64 id = 0;
  InvoiceType type = InvoiceType::sale;
  QString number;
  QString party;
  QString date;
  std::optional<QString> dueDate;
  double grandTotal = 0, paidAmount = 0, balanceDue = 0;
  PaymentMode mode = PaymentMode::cash;
  bool cancelled = false;
  bool operator==(const TxnRow&) const = default;
};
TxnRow txnRow(const Invoice& invoice);

// The chips in their order: key and label key.
const std::vector<std::pair<QString, QString>>& txnChips();
inline const QString kOnlineOrders = QStringLiteral("Online Orders");

// The documents of the chip `key` dated in `period` ("All Time" tests no date), newest first.
std::vector<TxnRow> transactionRows(const AppProvider& state, const QString& key, const ReportDateFilter& period);
// The rows whose party name or number contains the trimmed `query`, any letter case.
std::vector<TxnRow> searchRows(const std::vector<TxnRow>& rows, const QString& query);

// The line above the list: the count on the left, the chip's figure on the right. Cancelled
// documents count in no sum.
struct SummaryLine {
  QString left, right;
};
SummaryLine summaryLine(const std::function<QString(const QString&)>& tr, const QString& key,
                        const std::vector<TxnRow>& rows, int pendingOrders);

struct Tag {
  QString text;
  Tone tone = Tone::plain;
};
Tag cardTag(const TxnRow& row);
QString cardTitle(const TxnRow& row);
// "#INV-001 • 12 Dec, 26"; an unreadable date as stored.
QString cardSubtitle(const TxnRow& row);
// "UPI", "Bank", "Cheque", "Credit"; empty for cash.
QString modeTag(PaymentMode mode);
struct AmountBlock {
  QString label, value;
  Tone tone = Tone::plain;
};
// One block for payments and expenses, two ("Total", then the status or balance) otherwise.
std::vector<AmountBlock> amountBlocks(const TxnRow& row);

// ---- Parties tab -------------------------------------------------------------------------

// "All", "Receivable" (balance 0 or more) or "Payable"; then the search on the lower-cased name
// or the phone as typed. In the stored order.
std::vector<Party> partiesFor(const std::vector<Party>& parties, const QString& filter, const QString& query);
// "Name" (A-Z by lower-cased name), "Balance" (largest absolute balance first), else as given.
void sortParties(std::vector<Party>& parties, const QString& sort);

// The date of each party's latest document ("5 Dec, 25"), by party id and by lower-cased name.
struct ActivityDates {
  QHash<qint64, QString> byId;
  QHash<QString, QString> byName;
};
ActivityDates lastActivity(const DocumentView& newestFirst);
// The row's date line: by id, by name, else the creation date from 1971; empty for none.
QString partyDateLine(const Party& party, const ActivityDates& dates);
// "₹ 1,25,000.00", "₹ 1,234.50", "₹ 0.00" for a settled party.
QString partyAmountText(double balance);
Tone partyTone(double balance);
// "You'll Get", "You'll Give", or empty when settled.
QString partyCaption(double balance);

// ---- One document ------------------------------------------------------------------------

QString detailsTitle(InvoiceType type);
Tag detailsStatus(const Invoice& invoice);
// "12 Dec, 2026", an unreadable or 1970 date as stored.
QString detailsDate(const QString& stored);
QString detailsModeText(PaymentMode mode);
using Pairs = std::vector<std::pair<QString, QString>>;
Pairs detailsInfoRows(const Invoice& invoice);
// "Qty @ ₹ price" of a line: the quantity rounded to a whole number.
QString lineCaption(const InvoiceItem& line);
// The totals box, in its order, from the one reading of the document's money (`summary`), each
// total the sum of the rows above it; an empty pair stands for the divider.
Pairs totalsRows(const Invoice& invoice, const billing::DocumentSummary& summary);
// The WhatsApp text of the details sheet; "ZelkBooks" signs without a company.
QString detailsWhatsAppMessage(const Invoice& invoice, const std::optional<Business>& company);
// "Invoice_<number>.png" with the characters file systems refuse made "_".
QString invoiceImageName(const QString& number);

struct ActionRow {
  QString value;  // "details", "duplicate", "return", "challan", "history", "pdf", "edit", "cancel", "delete"
  QString text;
  Tone tone = Tone::plain;
};
QString actionsTitle(InvoiceType type);
// The rows of the actions sheet; a cancelled document offers neither a cancel row nor "Edit".
std::vector<ActionRow> actionRows(const Invoice& invoice);
// "Payment-In Receipt", "Payment-Out Voucher", else "Invoice".
QString deleteName(InvoiceType type);
// The payment summary: label, value and tone; an empty label stands for the divider.
struct HistoryRow {
  QString label, value;
  Tone tone = Tone::plain;
};
std::vector<HistoryRow> paymentHistoryRows(const Invoice& invoice);

// The placeholder company of actions that need one when none is active.
Business placeholderCompany(const QString& name = QStringLiteral("My Business"));

// ---- Due reminder ------------------------------------------------------------------------

// The parties whose balance is above 0, highest first.
std::vector<Party> dueParties(const std::vector<Party>& parties);
// "₹15,500.40": grouped, with its paise.
QString dueMoney(double amount);
QString reminderMessage(const Party& party, const std::optional<Business>& company);

}  // namespace zelk::mobile_dashboard
