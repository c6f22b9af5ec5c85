#pragma once

#include "core/billing/sale_document_rules.h"
#include "models/invoice.h"

#include <QString>

// The purchase editor's kinds, labels, titles and number prefixes.
namespace zelk::purchase {

// The kind a new document or a copy takes from the editor's label: "Purchase Order" a purchase
// order, "Purchase Return" and "Purchase Return/ Dr. Note" a debit note, any other label a
// purchase bill. Labels are compared exactly.
InvoiceType kindForLabel(const QString& label);
// "Purchase Order", "Debit Note" or "Purchase Bill".
QString shortLabel(InvoiceType kind);
// The number prefix of a kind: its setting (`prefix_purchase`, `prefix_purchase_order`,
// `prefix_debit_note`) when that is neither empty nor "None", else "PUR-", "PO-" or "DN-".
QString prefixForKind(InvoiceType kind, const billing::SettingLookup& setting);

enum class EditorMode { create, edit, copy };
// The title of the wide header: for "Purchase Bills" the supplier's name (new and copy; the
// short label and " #1" without one) or "Edit Bill (<number>)"; "Debit Note" for
// "Purchase Return"; any other label itself.
QString wideTitle(const QString& label, EditorMode mode, const QString& supplierName, const QString& number);
// The narrow header's title: "New Purchase Bill" or "Edit Bill #<number>" for "Purchase Bills".
QString narrowTitle(const QString& label, EditorMode mode, const QString& number);


}  // namespace zelk::purchase
