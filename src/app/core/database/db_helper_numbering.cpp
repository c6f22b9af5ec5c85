#include "core/database/db_helper.h"

#include "core/database/document_numbers.h"
#include "core/database/posting_rules.h"
#include "models/date_format.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The first text after every text that starts with `prefix`, in the engine's byte order (which
// is the order of code points): the prefix with its last character one higher.
std::string pastPrefix(const QString& prefix) {
  std::u32string codes = prefix.toStdU32String();
  ++codes.back();
  return QString::fromStdU32String(codes).toStdString();
}

// The whole number a document number holds after its prefix: blanks around it, a sign before
// it; none when anything else is there or it does not fit.
std::optional<qint64> wholeNumberAfterPrefix(std::string_view rest) {
  const bool plain = std::all_of(rest.begin(), rest.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!plain) {
    // Blanks of other scripts are rare enough to be read the slow way.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = QString::fromUtf8(rest.data(), qsizetype(rest.size())).trimmed();
    if (!wholeNumber.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
  }
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && blank(rest.back())) rest.remove_suffix(1);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty() || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  qint64 value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

QString DBHelper::generateNextInvoiceNumber(const QString& prefix) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  // Only the numbers under the prefix, read from the company's number index, each read as the
  // engine holds it: a company of 100,000 documents would have as many rows made otherwise.
  sql::Statement rows(db, prefix.isEmpty() ? "SELECT invoiceNumber FROM invoices WHERE business_id = ?"
                                           : "SELECT invoiceNumber FROM invoices WHERE business_id = ? AND "
                                             "invoiceNumber >= ? AND invoiceNumber < ?");
  rows.bind(1, company);
  if (!prefix.isEmpty()) {
    rows.bind(2, prefix.toStdString());
    rows.bind(3, pastPrefix(prefix));
  }
  const QByteArray head = prefix.toUtf8();
  qint64 highest = 0;
  while (rows.step()) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.handle(), 0));
    const int size = sqlite3_column_bytes(rows.handle(), 0);
    if (!text || size < head.size() || std::memcmp(text, head.constData(), size_t(head.size())) != 0) continue;
    if (const auto value = wholeNumberAfterPrefix(std::string_view(text + head.size(), size_t(size - head.size()))))
      highest = std::max(highest, *value);
  }
  return prefix + QStringLiteral("%1").arg(highest + 1, 3, 10, QLatin1Char('0'));
}

void DBHelper::resetAllTransactions() {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction tx(db);
  db.execute(
      "DELETE FROM payment_links WHERE paymentInvoiceId IN (SELECT id FROM invoices WHERE business_id = ?) "
      "OR salesInvoiceId IN (SELECT id FROM invoices WHERE business_id = ?)",
      {company, company});
  for (const char* table : {"invoices", "invoice_items", "cash_transactions", "bank_transactions", "loyalty_transactions"}) {
    db.execute(std::string("DELETE FROM ") + table + " WHERE business_id = ?", {company});
  }
  // With no documents left, what a party owes is what it owed at the start.
  db.execute("UPDATE parties SET currentBalance = openingBalance, loyaltyPoints = 0 WHERE business_id = ?", {company});
  db.execute("UPDATE bank_accounts SET currentBalance = openingBalance WHERE business_id = ?", {company});
  db.execute("UPDATE items SET stockQuantity = 0 WHERE business_id = ?", {company});
  tx.commit();
}

// ---- One number per document of a kind ---------------------------------------------------

namespace document_numbers {

namespace {

QString numberedKindTitle(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale: return QStringLiteral("Sale Invoice");
    case InvoiceType::purchase: return QStringLiteral("Purchase Bill");
    case InvoiceType::estimate: return QStringLiteral("Estimate");
    case InvoiceType::proforma: return QStringLiteral("Proforma Invoice");
    case InvoiceType::paymentIn: return QStringLiteral("Payment-In");
    case InvoiceType::saleOrder: return QStringLiteral("Sale Order");
    case InvoiceType::deliveryChallan: return QStringLiteral("Delivery Challan");
    case InvoiceType::saleReturn: return QStringLiteral("Credit Note");
    case InvoiceType::jobWork: return QStringLiteral("Job Work Out (Challan)");
    case InvoiceType::paymentOut: return QStringLiteral("Payment-Out");
    case InvoiceType::purchaseOrder: return QStringLiteral("Purchase Order");
    case InvoiceType::purchaseReturn: return QStringLiteral("Debit Note");
    case InvoiceType::expense: return QStringLiteral("Expense");
  }
  return QStringLiteral("Document");
}

QString numberHolderText(const RowMap& value) {
  return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

}  // namespace

std::optional<NumberHolder> holderOf(sql::Connection& db, qint64 company, InvoiceType type, const QString& number,
                                     std::optional<qint64> except) {
  if (number.trimmed().isEmpty()) return std::nullopt;
  // The company and number lead the index; the kind and the excepted id are checked on the
  // few rows that carry the number.
  const RowMap row = db.queryOne(
      "SELECT id, type, invoiceNumber, partyName, date, isCancelled FROM invoices "
      "WHERE business_id = ? AND invoiceNumber = ? AND type = ? AND id <> ? ORDER BY id LIMIT 1",
      {company, number.toStdString(), invoiceTypeName(type).toStdString(), except.value_or(0)});
  if (row.is_null()) return std::nullopt;
  NumberHolder holder;
  holder.id = posting::idOf(row["id"]).value_or(0);
  holder.type = type;
  holder.number = numberHolderText(row["invoiceNumber"]);
  holder.partyName = numberHolderText(row["partyName"]).trimmed();
  holder.date = numberHolderText(row["date"]);
  holder.cancelled = posting::numberOr0(row["isCancelled"]) == 1;
  return holder;
}

QString takenMessage(const NumberHolder& holder) {
  QStringList details;
  if (!holder.partyName.isEmpty()) details << holder.partyName;
  if (const auto day = readFlexibleDate(holder.date)) details << formatDayMonthYear(day->date());
  if (holder.cancelled) details << QStringLiteral("cancelled");
  QString named = numberedKindTitle(holder.type) + QLatin1Char(' ') + holder.number;
  if (!details.isEmpty()) named += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
  return QStringLiteral("Number ") + holder.number + QStringLiteral(" is already taken by ") + named +
         QStringLiteral(". Choose another number.");
}

NumberTaken::NumberTaken(NumberHolder holder)
    : std::runtime_error(takenMessage(holder).toStdString()), holder_(std::move(holder)) {}

void refuseTakenNumber(sql::Connection& db, qint64 company, const Invoice& document, std::optional<qint64> except) {
  if (auto holder = holderOf(db, company, document.type, document.invoiceNumber, except))
    throw NumberTaken(std::move(*holder));
}

}  // namespace document_numbers
