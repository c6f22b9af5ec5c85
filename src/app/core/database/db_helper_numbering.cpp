#include "core/database/db_helper.h"

#include <QRegularExpression>

QString DBHelper::generateNextInvoiceNumber(const QString& prefix) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
  qint64 highest = 0;
  // LIKE only narrows the rows down (it ignores case and treats % and _ as patterns); the
  // prefix test below is the exact one.
  for (const auto& row : db.query("SELECT invoiceNumber FROM invoices WHERE business_id = ? AND invoiceNumber LIKE ?",
                                  {company, (prefix + "%").toStdString()})) {
    const QString number = row["invoiceNumber"].is_string() ? QString::fromStdString(row["invoiceNumber"].get<std::string>())
                                                            : QString();
    if (!number.startsWith(prefix, Qt::CaseSensitive)) continue;
    const QString rest = number.mid(prefix.size()).trimmed();
    if (!wholeNumber.match(rest).hasMatch()) continue;
    bool ok = false;
    const qint64 value = rest.toLongLong(&ok);
    if (ok && value > highest) highest = value;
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
