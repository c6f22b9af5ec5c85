#include "core/database/db_helper.h"

#include "core/database/document_numbers.h"
#include "core/database/posting_rules.h"
#include "models/date_format.h"

#include <QStringList>

#include <algorithm>
#include <string>

namespace {

// The first text after every text that starts with `prefix`, in the engine's byte order (which
// is the order of code points): the prefix with its last character one higher.
std::string pastPrefix(const QString& prefix) {
  std::u32string codes = prefix.toStdU32String();
  ++codes.back();
  return QString::fromStdU32String(codes).toStdString();
}

}  // namespace

QString DBHelper::generateNextInvoiceNumber(const QString& prefix) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  // The highest whole number after the prefix (blanks around it allowed, a sign allowed), found
  // by the engine over the company's number index: a company of 100,000 documents would have
  // every one of its numbers handed over one by one otherwise. Numbers past 18 digits are no
  // count the program wrote and would not fit.
  const qint64 prefixLength = qint64(prefix.toStdU32String().size());
  const std::string tail =
      "SELECT MAX(CAST(rest AS INTEGER)) AS highest FROM ("
      "  SELECT rest, CASE WHEN substr(rest, 1, 1) IN ('+', '-') THEN substr(rest, 2) ELSE rest END AS digits"
      "  FROM (SELECT trim(substr(invoiceNumber, ? + 1), char(9, 10, 11, 12, 13, 32)) AS rest FROM invoices"
      "        WHERE business_id = ?";
  const std::string whole =
      ")) WHERE digits <> '' AND digits NOT GLOB '*[^0-9]*' AND length(digits) <= 18";
  const RowList rows =
      prefix.isEmpty()
          ? db.query(tail + whole, {prefixLength, company})
          : db.query(tail + " AND invoiceNumber >= ? AND invoiceNumber < ? AND substr(invoiceNumber, 1, ?) = ?" + whole,
                     {prefixLength, company, prefix.toStdString(), pastPrefix(prefix), prefixLength,
                      prefix.toStdString()});
  qint64 highest = 0;
  if (!rows.empty() && rows.front()["highest"].is_number_integer())
    highest = std::max<qint64>(0, rows.front()["highest"].get<qint64>());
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
