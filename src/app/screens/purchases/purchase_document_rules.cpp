/*
 * Maps the purchase editor's labels to document kinds, and kinds and labels back to titles and
 * number prefixes. The functions keep no state: the caller passes in the label, mode and settings
 * lookup. Labels are matched as exact, untranslated text, so a renamed label silently falls into
 * the default branch of these functions.
 */
#include "screens/purchases/purchase_document_rules.h"

namespace zelk::purchase {

namespace {

const QString kBills = QStringLiteral("Purchase Bills");

// The text "None" counts as no prefix, just like an empty setting.
bool usable(const QString& prefix) { return !prefix.isEmpty() && prefix != QLatin1String("None"); }

}  // namespace

InvoiceType kindForLabel(const QString& label) {
  if (label == QLatin1String("Purchase Order")) return InvoiceType::purchaseOrder;
  if (label == QLatin1String("Purchase Return") || label == QLatin1String("Purchase Return/ Dr. Note"))
    return InvoiceType::purchaseReturn;
  return InvoiceType::purchase;
}

QString shortLabel(InvoiceType kind) {
  switch (kind) {
    case InvoiceType::purchaseOrder: return QStringLiteral("Purchase Order");
    case InvoiceType::purchaseReturn: return QStringLiteral("Debit Note");
    default: return QStringLiteral("Purchase Bill");
  }
}

QString prefixForKind(InvoiceType kind, const billing::SettingLookup& setting) {
  const char* key = "prefix_purchase";
  const char* fallback = "PUR-";
  if (kind == InvoiceType::purchaseOrder) {
    key = "prefix_purchase_order";
    fallback = "PO-";
  } else if (kind == InvoiceType::purchaseReturn) {
    key = "prefix_debit_note";
    fallback = "DN-";
  }
  // A lookup that is not set is not called; the fallback prefix then applies.
  const QString stored = setting ? setting(QString::fromLatin1(key)) : QString();
  return usable(stored) ? stored : QString::fromLatin1(fallback);
}

QString wideTitle(const QString& label, EditorMode mode, const QString& supplierName, const QString& number) {
  if (label == kBills) {
    if (mode == EditorMode::edit) return QStringLiteral("Edit Bill (") + number + ')';
    // Reached for new documents and copies alike. Without a supplier the title is "Purchase Bill
    // #1", where the 1 is fixed text and not the document's number.
    return supplierName.isEmpty() ? shortLabel(InvoiceType::purchase) + QStringLiteral(" #1") : supplierName;
  }
  if (label == QLatin1String("Purchase Return")) return QStringLiteral("Debit Note");
  return label;
}

QString narrowTitle(const QString& label, EditorMode mode, const QString& number) {
  if (label == kBills)
    return mode == EditorMode::edit ? QStringLiteral("Edit Bill #") + number : QStringLiteral("New Purchase Bill");
  if (label == QLatin1String("Purchase Return")) return QStringLiteral("Debit Note");
  return label;
}

}  // namespace zelk::purchase
