/*
 * Names the rights module that governs a document type, so that several types can share one
 * module's rights. The returned texts act as keys and must match the module names used elsewhere
 * exactly.
 */
#include "models/document_rights.h"

QString rightsModuleFor(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::proforma:
    case InvoiceType::jobWork: return QStringLiteral("Sale");
    case InvoiceType::purchase: return QStringLiteral("Purchase");
    case InvoiceType::paymentIn: return QStringLiteral("Payment In");
    case InvoiceType::paymentOut: return QStringLiteral("Payment Out");
    case InvoiceType::saleOrder: return QStringLiteral("Sale Order");
    case InvoiceType::purchaseOrder: return QStringLiteral("Purchase Order");
    case InvoiceType::estimate: return QStringLiteral("Estimate");
    case InvoiceType::deliveryChallan: return QStringLiteral("Delivery Challan");
    // Returns go by the name of the note they produce, not by "Return".
    case InvoiceType::saleReturn: return QStringLiteral("Credit Note");
    case InvoiceType::purchaseReturn: return QStringLiteral("Debit Note");
    case InvoiceType::expense: return QStringLiteral("Expenses");
  }
  // A value without a case above is treated as a sale.
  return QStringLiteral("Sale");
}
