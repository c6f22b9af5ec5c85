#pragma once

#include "models/row_map.h"
#include "models/document_attachment.h"
#include "models/field_patch.h"
#include "models/invoice_item.h"
#include "models/optional_text.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

// The kinds of document. The order is fixed: the per-kind lists and every grouping by kind
// index by it.
enum class InvoiceType {
  sale,
  purchase,
  estimate,
  proforma,
  paymentIn,
  saleOrder,
  deliveryChallan,
  saleReturn,
  jobWork,
  paymentOut,
  purchaseOrder,
  purchaseReturn,
  expense,
};
inline constexpr int kInvoiceTypeCount = 13;
const std::array<InvoiceType, kInvoiceTypeCount>& allInvoiceTypes();

enum class PaymentMode { cash, upi, bankTransfer, cheque, credit };
inline constexpr int kPaymentModeCount = 5;
const std::array<PaymentMode, kPaymentModeCount>& allPaymentModes();

// Stored names ("sale", "bankTransfer") and the text form of messages and logs
// ("InvoiceType.sale").
QString invoiceTypeName(InvoiceType type);
QString invoiceTypeText(InvoiceType type);
// Exact names only; any other text reads as sale.
InvoiceType invoiceTypeFromName(const QString& name);
QString paymentModeName(PaymentMode mode);
QString paymentModeText(PaymentMode mode);
// Exact names only; any other text reads as cash.
PaymentMode paymentModeFromName(const QString& name);

// Every transaction of the books; payments and expenses are documents without lines.
// Equality is identity: the type offers none.
struct Invoice {
  std::optional<qint64> id{};
  QString invoiceNumber{};
  InvoiceType type = InvoiceType::sale;
  std::optional<qint64> partyId{};
  QString partyName = QStringLiteral("Cash Customer");
  OptionalText partyPhone{};
  OptionalText partyGstin{};
  QString date{};  // as the editors write it, normally yyyy-MM-dd
  // The time of day the sale editor showed beside the date ("HH:mm"); kept apart from `date`
  // so that every reader and printout of the date stays as it was. None for documents stored
  // before it was kept and for the kinds whose editors show no time.
  OptionalText time{};
  double subtotal = 0;
  double discountAmount = 0;
  double taxAmount = 0;
  double roundOff = 0;
  double grandTotal = 0;
  double paidAmount = 0;
  double balanceDue = 0;
  PaymentMode paymentMode = PaymentMode::cash;
  OptionalText billingAddress{};
  OptionalText shippingAddress{};
  // The state of supply the editor chose, spelled as the state list spells it; empty for
  // documents stored before it was kept (their "interstate" mark decides instead).
  QString stateOfSupply{};
  OptionalText notes{};  // free text with tagged segments such as "Bank:"
  // What the bill editors keep beside the bill itself. None for documents stored before they
  // were kept and for the kinds whose editors show them not. The dates are yyyy-MM-dd.
  OptionalText paymentTerms{};  // "Due on Receipt", "Net 30", ...
  OptionalText dueDate{};       // only a document with one can be overdue
  OptionalText referenceNo{};
  OptionalText poNumber{};      // the buyer's purchase order
  OptionalText poDate{};
  OptionalText freightSac{};    // the SAC code of the freight charged
  OptionalText godown{};        // the name of the godown chosen, as it was then
  std::vector<InvoiceItem> items{};
  bool isCancelled = false;
  // The document's own identity, made by the books when it is first stored and kept by every
  // edit; another PC's copy of the document carries the same one. None before the first store.
  OptionalText uid{};
  // When the books last changed the document (UTC, "yyyy-MM-ddTHH:mm:ss.zzz"), so that of two
  // copies of one document the later change is kept. None for documents never changed since
  // it was kept.
  OptionalText updatedAt{};
  // The files to keep with the document when it is stored: those with an id stay, the others
  // are added, and every other file of the document goes. None leaves the stored ones as they
  // are; reads of the books never fill it (the files stay in the books until asked for).
  std::optional<std::vector<DocumentAttachment>> attachments{};
  // The bank account a non-cash payment on the document goes into, as the editor chose it; it
  // wins over the notes' "Bank:" tag. Not a column: the document's passbook row keeps the
  // account, so reads of the books never fill it. None leaves the tag or the earlier row to name it.
  std::optional<qint64> bankAccountId{};

  struct Changes {
    std::optional<InvoiceType> type{};
    Patch<qint64> partyId{};
    std::optional<QString> partyName{};
    Patch<QString> partyPhone{};
    std::optional<QString> date{};
    std::optional<double> subtotal{};
    std::optional<double> taxAmount{};
    std::optional<double> grandTotal{};
    std::optional<double> paidAmount{};
    std::optional<double> balanceDue{};
    std::optional<PaymentMode> paymentMode{};
    Patch<QString> notes{};
  };

  // The lines are not columns of the row; the caller passes them.
  static Invoice fromMap(const RowMap& map, std::vector<InvoiceItem> items = {});
  // The same rules over a statement's current row, without its lines.
  static Invoice fromRow(const map_read::StatementRow& row);
  // Never holds the lines; `id` is always present, null before the first insert.
  RowMap toMap() const;
  // id, invoiceNumber, partyGstin, the addresses, stateOfSupply, time, discountAmount, roundOff, the
  // lines, isCancelled and the bill editors' extras (terms, dates, references, godown) are always
  // kept.
  Invoice copyWith(const Changes& changes) const;
};
