/*
 * Answers questions about a document from its type or content: whether it belongs to the sale
 * side, which editor flag and title go with it, and which status badge it shows. The functions are
 * independent and keep no state.
 */
#include "core/billing/document_editors.h"

#include "models/document_status.h"

namespace zelk {
namespace item_documents {

bool isSaleSide(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::estimate:
    case InvoiceType::proforma:
    case InvoiceType::saleOrder:
    case InvoiceType::deliveryChallan:
    case InvoiceType::saleReturn: return true;
    // Job work and the purchase types end up here.
    default: return false;
  }
}

Editor editorFor(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale: return {false, QStringLiteral("Sale Invoice")};
    case InvoiceType::estimate: return {false, QStringLiteral("Estimate / Quotation")};
    case InvoiceType::proforma: return {false, QStringLiteral("Proforma Invoice")};
    case InvoiceType::saleOrder: return {false, QStringLiteral("Sale Order")};
    case InvoiceType::deliveryChallan: return {false, QStringLiteral("Delivery Challan")};
    case InvoiceType::saleReturn: return {false, QStringLiteral("Sale Return / Credit Note")};
    // Job work shares the false flag with the sale types although isSaleSide answers false for it,
    // so neither answer can be derived from the other.
    case InvoiceType::jobWork: return {false, QStringLiteral("Job Work Out (Challan)")};
    case InvoiceType::purchase: return {true, QStringLiteral("Purchase Bills")};
    case InvoiceType::purchaseOrder: return {true, QStringLiteral("Purchase Order")};
    case InvoiceType::purchaseReturn: return {true, QStringLiteral("Purchase Return/ Dr. Note")};
    // A type without a case gets a default Editor, so a new type needs its own case here and, if
    // it is a sale, in isSaleSide.
    default: return {};
  }
}

QString dueBadge(const Invoice& document) {
  return documentStatusBadge(documentStatus(document));
}

}  // namespace item_documents

}  // namespace zelk
