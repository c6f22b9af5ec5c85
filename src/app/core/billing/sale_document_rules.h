#pragma once

#include "models/invoice.h"
#include "models/party.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The rules of sale documents that need no window: kinds and number prefixes of the editor's
// labels, number splits, the party-name fallback and the payment mode.
namespace billing {

// A setting's stored text, "" when it is not stored (`AppProvider::getSetting` with "").
using SettingLookup = std::function<QString(const QString& key)>;

// The kind a new document written under the editor's label takes: "Estimate / Quotation",
// "Proforma Invoice", "Sale Order", "Delivery Challan", "Sale Return / Credit Note" (also
// "Sale Return") and "Job Work Out (Challan)" by exact match, every other label a sale.
InvoiceType saleKindForLabel(const QString& label);
// The editor's label of a sale-side kind, so that a document opened for editing shows under its
// own kind: "Estimate / Quotation" for an estimate, "Sale Invoice" for a sale and any other kind.
QString saleLabelForKind(InvoiceType type);
// What a sale-side document is called in messages and refusals: "Sale Invoice", "Estimate",
// "Proforma Invoice", "Sale Order", "Delivery Challan", "Credit Note", "Job Work Out (Challan)";
// any other kind is a sale invoice.
QString saleKindName(InvoiceType type);
// True for the two labels of a sale return.
bool isSaleReturnLabel(const QString& label);

// The label's number prefix: its prefix setting when that is neither empty nor "None", else
// the kind's default ("EST-", "PI-", "SO-", "DC-", "CN-", "JWO-"). A sale takes the active
// company's invoice prefix `companyPrefix`, the one place the sale prefix is kept (empty: no
// prefix); without a company, `prefix_sale` when usable, else "INV-".
QString salePrefix(const QString& label, const SettingLookup& setting, const std::optional<QString>& companyPrefix);
// The number prefix of a payment in (a receipt): `prefix_payment_in` when it is neither empty
// nor "None", else "REC-".
QString paymentInPrefix(const SettingLookup& setting);

struct NumberParts {
  QString prefix;
  QString number;  // what the number field shows
};
// A freshly issued number under `prefix`: the prefix stays, the field holds the rest when the
// number starts with it, else the whole number.
NumberParts splitNextNumber(const QString& fullNumber, const QString& prefix);
// A stored number opened for editing: the first non-empty candidate it starts with becomes
// the prefix and the field holds the rest; when none matches the prefix is "" and the field
// holds the whole number (so "EST-005" opened as a sale keeps its number whole).
NumberParts splitStoredNumber(const QString& storedNumber, const QStringList& candidates);
// The number a document stores: the prefix followed by the trimmed field.
QString joinNumber(const QString& prefix, const QString& numberField);

// The stored party name: the chosen party's, else the trimmed typed name, else "Cash
// Customer" for a cash sale and "Credit Customer" otherwise.
QString partyNameFor(const std::optional<Party>& selected, const QString& typedName, bool isCashSale);

// The stored payment mode of a payment type ("Cash", "UPI / QR", "Bank: HDFC", "Credit (COD)"
// ...): credit when the type is "Credit", or when it is neither a cash sale nor paid above
// 0.001; otherwise upi for "UPI / QR" and "UPI / Online", cheque for "Cheque", bankTransfer for
// "Bank Transfer" and every "Bank:" type, cash for the rest.
PaymentMode paymentModeFor(const QString& paymentType, bool isCashSale, double paidAmount);

}  // namespace billing
