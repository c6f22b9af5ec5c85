#pragma once

#include "models/invoice.h"

#include <QString>

namespace zelk {

// What a ledger row's document offers: its side, the editor "Edit Bill" opens it in and under
// which label (so that a save keeps the document's own kind). The item, party and dashboard
// ledgers all ask here.
namespace item_documents {
bool isSaleSide(InvoiceType type);
struct Editor {
  bool purchase = false;  // the purchase editor, else the sale editor
  QString label;          // empty: no editor edits this kind
};
Editor editorFor(InvoiceType type);
// "PAID", "PARTIAL" or "DUE".
QString dueBadge(const Invoice& document);
}  // namespace item_documents

}  // namespace zelk
