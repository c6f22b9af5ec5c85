/*
 * Holds the table of document kinds with their setting keys and suggested prefixes, and converts a
 * prefix between its typed, stored and shown forms. kNoPrefix stands for having no prefix:
 * savedPrefix() puts it in for blank text, and the last two functions turn it back into an empty
 * string.
 */
#include "screens/settings/transaction_prefixes.h"

namespace zelk {

const std::vector<PrefixKind>& prefixKinds() {
  // Built on the first call and not changed afterwards, so the pointers findPrefixKind() returns
  // into it stay valid.
  static const std::vector<PrefixKind> kinds{
      {QStringLiteral("Sale"), QStringLiteral("prefix_sale"), {"INV-", "BILL-", "SL-", kNoPrefix}},
      {QStringLiteral("Credit Note"), QStringLiteral("prefix_credit_note"), {"CN-", "RET-", kNoPrefix}},
      {QStringLiteral("Sale Order"), QStringLiteral("prefix_sale_order"), {"SO-", "ORD-", kNoPrefix}},
      {QStringLiteral("Purchase Order"), QStringLiteral("prefix_purchase_order"), {"PO-", kNoPrefix}},
      {QStringLiteral("Estimate"), QStringLiteral("prefix_estimate"), {"EST-", "QUOT-", kNoPrefix}},
      {QStringLiteral("Proforma Invoice"), QStringLiteral("prefix_proforma"), {"PI-", kNoPrefix}},
      {QStringLiteral("Delivery Challan"), QStringLiteral("prefix_delivery_challan"), {"DC-", kNoPrefix}},
      {QStringLiteral("Payment In"), QStringLiteral("prefix_payment_in"), {"REC-", "PAY-", kNoPrefix}},
      {QStringLiteral("Purchase Bill"), QStringLiteral("prefix_purchase"), {"PUR-", kNoPrefix}},
      {QStringLiteral("Debit Note"), QStringLiteral("prefix_debit_note"), {"DN-", kNoPrefix}},
      {QStringLiteral("Job Work Out"), QStringLiteral("prefix_job_work"), {"JWO-", kNoPrefix}},
  };
  return kinds;
}

const PrefixKind* findPrefixKind(const QString& label) {
  for (const PrefixKind& kind : prefixKinds()) {
    // The label is compared exactly and the first match wins, so labels have to be unique.
    if (kind.label == label) return &kind;
  }
  return nullptr;
}

QString savedPrefix(const QString& typed) {
  const QString trimmed = typed.trimmed();
  // " INV- " is kept as "INV-", and a text of blanks alone as "None".
  return trimmed.isEmpty() ? kNoPrefix : trimmed;
}

QString prefixFieldText(const QString& shown) { return shown == kNoPrefix ? QString() : shown; }

QString companyInvoicePrefix(const QString& saved) { return saved == kNoPrefix ? QString() : saved; }

}  // namespace zelk
