/*
 * Translates between what the sale editor shows and what a document stores. One label table drives
 * the label-to-kind, kind-to-label and prefix lookups, with a missing row standing for a plain
 * sale. Number splitting and joining form a pair around the editor's number field, and the party
 * and payment rules turn typed values into stored ones. The functions keep no state; settings come
 * in through the caller's lookup.
 */
#include "core/billing/sale_document_rules.h"

#include "core/database/posting_rules.h"

namespace billing {

namespace {

// One editor label with its kind, the setting that can override its prefix, and the fallback
// prefix. Two rows may share a kind: saleLabelForKind takes the earlier, so a return shows as
// "Sale Return / Credit Note", while findLabel accepts both labels.
struct LabelRow {
  const char* label;
  InvoiceType type;
  const char* prefixSetting;
  const char* defaultPrefix;
};

// First match wins; a sale is whatever matches none.
constexpr LabelRow kLabels[] = {
    {"Estimate / Quotation", InvoiceType::estimate, "prefix_estimate", "EST-"},
    {"Proforma Invoice", InvoiceType::proforma, "prefix_proforma", "PI-"},
    {"Sale Order", InvoiceType::saleOrder, "prefix_sale_order", "SO-"},
    {"Delivery Challan", InvoiceType::deliveryChallan, "prefix_delivery_challan", "DC-"},
    {"Sale Return / Credit Note", InvoiceType::saleReturn, "prefix_credit_note", "CN-"},
    {"Sale Return", InvoiceType::saleReturn, "prefix_credit_note", "CN-"},
    {"Job Work Out (Challan)", InvoiceType::jobWork, "prefix_job_work", "JWO-"},
};

// The pointer goes into a static table, so it stays valid and must not be freed. Null means a
// sale, and callers depend on that.
const LabelRow* findLabel(const QString& label) {
  for (const LabelRow& row : kLabels) {
    if (label == QLatin1String(row.label)) return &row;
  }
  return nullptr;
}

bool usable(const QString& prefix) { return !prefix.isEmpty() && prefix != QLatin1String("None"); }

}  // namespace

InvoiceType saleKindForLabel(const QString& label) {
  const LabelRow* row = findLabel(label);
  return row ? row->type : InvoiceType::sale;
}

QString saleLabelForKind(InvoiceType type) {
  for (const LabelRow& row : kLabels) {
    if (row.type == type) return QLatin1String(row.label);
  }
  return QStringLiteral("Sale Invoice");
}

QString saleKindName(InvoiceType type) {
  switch (type) {
    case InvoiceType::estimate: return QStringLiteral("Estimate");
    case InvoiceType::proforma: return QStringLiteral("Proforma Invoice");
    case InvoiceType::saleOrder: return QStringLiteral("Sale Order");
    case InvoiceType::deliveryChallan: return QStringLiteral("Delivery Challan");
    case InvoiceType::saleReturn: return QStringLiteral("Credit Note");
    case InvoiceType::jobWork: return QStringLiteral("Job Work Out (Challan)");
    default: return QStringLiteral("Sale Invoice");
  }
}

bool isSaleReturnLabel(const QString& label) {
  return label == QLatin1String("Sale Return / Credit Note") || label == QLatin1String("Sale Return");
}

QString salePrefix(const QString& label, const SettingLookup& setting, const std::optional<QString>& companyPrefix) {
  const LabelRow* row = findLabel(label);
  // Applies to sales alone, since the other kinds have a row. The company prefix is returned even
  // when empty, because empty there means no prefix; only a missing company leads on to the
  // setting.
  if (!row && companyPrefix) return *companyPrefix;
  const QString stored = setting(QLatin1String(row ? row->prefixSetting : "prefix_sale"));
  if (usable(stored)) return stored;
  return row ? QLatin1String(row->defaultPrefix) : QStringLiteral("INV-");
}

QString paymentInPrefix(const SettingLookup& setting) {
  // An empty lookup is tolerated here and gives the default, whereas salePrefix calls its lookup
  // unchecked.
  const QString stored = setting ? setting(QStringLiteral("prefix_payment_in")).trimmed() : QString();
  return usable(stored) ? stored : QStringLiteral("REC-");
}

NumberParts splitNextNumber(const QString& fullNumber, const QString& prefix) {
  // With prefix "INV-", "INV-012" leaves "012" in the field, and joinNumber restores the whole. A
  // number that doesn't start with the prefix, such as "7", stays whole and is later joined as
  // "INV-7".
  if (!prefix.isEmpty() && fullNumber.startsWith(prefix)) return {prefix, fullNumber.mid(prefix.size())};
  return {prefix, fullNumber};
}

NumberParts splitStoredNumber(const QString& storedNumber, const QStringList& candidates) {
  // Order matters when one candidate begins another: with "INV-" before "INV-A-", the number
  // "INV-A-7" splits into "INV-" and "A-7". Joining still gives the stored number.
  for (const QString& candidate : candidates) {
    if (!candidate.isEmpty() && storedNumber.startsWith(candidate))
      return {candidate, storedNumber.mid(candidate.size())};
  }
  return {QString(), storedNumber};
}

QString joinNumber(const QString& prefix, const QString& numberField) { return prefix + numberField.trimmed(); }

QString partyNameFor(const std::optional<Party>& selected, const QString& typedName, bool isCashSale) {
  if (selected) return selected->name;
  const QString typed = typedName.trimmed();
  if (!typed.isEmpty()) return typed;
  return isCashSale ? QStringLiteral("Cash Customer") : QStringLiteral("Credit Customer");
}

PaymentMode paymentModeFor(const QString& paymentType, bool isCashSale, double paidAmount) {
  // The amount must exceed the threshold, not just reach it. "Cheque" with nothing paid on a
  // credit sale is stored as credit, but on a cash sale it stays cheque whatever the amount.
  if (paymentType == QLatin1String("Credit") || !(isCashSale || paidAmount > posting::kPaidThreshold))
    return PaymentMode::credit;
  if (paymentType == QLatin1String("UPI / QR") || paymentType == QLatin1String("UPI / Online")) return PaymentMode::upi;
  if (paymentType == QLatin1String("Cheque")) return PaymentMode::cheque;
  if (paymentType.startsWith(QLatin1String("Bank:")) || paymentType == QLatin1String("Bank Transfer"))
    return PaymentMode::bankTransfer;
  return PaymentMode::cash;
}

}  // namespace billing
