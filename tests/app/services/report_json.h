/*
 * Turns the two GST return records into JSON trees that tests can compare as a whole. gstr1() and
 * gstr2() write the header fields and totals themselves and pass each section's rows to list(),
 * which applies a converter to them in order. Text and amounts go through text() and num(), so
 * missing values and rounding look the same everywhere. The key names and the row order are part
 * of the output, so a change to either shows as a difference against a stored file.
 */
#pragma once

// Plain JSON views of the report records, so a whole return can be compared with a
// reviewed golden file and a difference shows as a readable diff.

#include "models/row_map.h"
#include "services/report_engine.h"

#include <cmath>

namespace report_json {

// Six decimals keep the difference between a rounded 0.03 and an unrounded 0.025 visible
// while hiding the last-bit noise of sums.
inline RowMap num(double v) {
  // Scales, rounds to a whole number and scales back: 0.1 + 0.2, held as 0.30000000000000004,
  // becomes 300000 and then 0.3.
  const double r = std::round(v * 1e6) / 1e6;
  // A tiny negative such as -0.0000001 rounds to negative zero, which equals 0 but prints with a
  // minus sign. Returning a plain 0.0 keeps that sign out of the output.
  return r == 0 ? RowMap(0.0) : RowMap(r);
}
inline RowMap text(const QString& s) { return s.toStdString(); }
// An unset value becomes null while an empty string stays "", so the comparison can tell the two
// apart.
inline RowMap text(const std::optional<QString>& s) { return s ? RowMap(s->toStdString()) : RowMap(nullptr); }

// Takes a lambda or a named function such as hsn as the converter. Rows are neither sorted nor
// merged, so a report that returns the same rows in another order gives different JSON.
template <typename T, typename F>
RowMap list(const QList<T>& rows, F f) {
  // Starting from an explicit array makes an empty section print as [] and not as null.
  RowMap out = RowMap::array();
  for (const T& r : rows) out.push_back(f(r));
  return out;
}

// Shared by the HSN and item summaries of both returns, five lists in all, so a key added or
// renamed here changes each of them.
inline RowMap hsn(const Gstr1HsnEntry& e) {
  return {{"hsnCode", text(e.hsnCode)},   {"description", text(e.description)}, {"uqc", text(e.uqc)},
          {"totalQuantity", num(e.totalQuantity)}, {"totalValue", num(e.totalValue)}, {"rate", num(e.rate)},
          {"taxableValue", num(e.taxableValue)}, {"igst", num(e.igst)}, {"cgst", num(e.cgst)},
          {"sgst", num(e.sgst)}, {"cess", num(e.cess)}};
}

// Also used by both returns. The date goes out as the text the record holds, since there is no
// readable day to format.
inline RowMap unreadable(const UnreadableDateEntry& e) {
  return {{"invoiceNumber", text(e.invoiceNumber)}, {"partyName", text(e.partyName)}, {"date", text(e.date)}};
}

// Converts the sales return. Sections are added one by one under their own key, and a field of the
// report that is not named here can change without any comparison noticing.
inline RowMap gstr1(const Gstr1DetailedReport& r) {
  RowMap j;
  j["period"] = text(r.period);
  j["gstin"] = text(r.gstin);
  j["legalName"] = text(r.legalName);
  j["tradeName"] = text(r.tradeName);
  // One object per entry of the report's invoice list, with rate and cess rate kept beside the
  // amounts so that a tax figure can be checked against the rate it came from.
  j["invoices"] = list(r.invoices, [](const Gstr1InvoiceEntry& e) {
    return RowMap{{"gstin", text(e.gstin)}, {"partyName", text(e.partyName)},
                  {"transactionType", text(e.transactionType)}, {"invoiceNumber", text(e.invoiceNumber)},
                  {"invoiceDate", text(e.invoiceDate)}, {"invoiceValue", num(e.invoiceValue)},
                  {"rate", num(e.rate)}, {"cessRate", num(e.cessRate)}, {"taxableValue", num(e.taxableValue)},
                  {"reverseCharge", text(e.reverseCharge)}, {"igst", num(e.igst)}, {"cgst", num(e.cgst)},
                  {"sgst", num(e.sgst)}, {"cess", num(e.cess)}, {"placeOfSupply", text(e.placeOfSupply)}};
  });
  // Totals are copied from the report, not summed from the rows above, so a total that no longer
  // agrees with its rows stays visible.
  j["totalInvoiceValue"] = num(r.totalInvoiceValue);
  j["totalTaxableValue"] = num(r.totalTaxableValue);
  j["totalIgst"] = num(r.totalIgst);
  j["totalCgst"] = num(r.totalCgst);
  j["totalSgst"] = num(r.totalSgst);
  j["totalCess"] = num(r.totalCess);
  j["b2b"] = list(r.b2b, [](const Gstr1B2bEntry& e) {
    return RowMap{{"recipientGstin", text(e.recipientGstin)}, {"receiverName", text(e.receiverName)},
                  {"invoiceNumber", text(e.invoiceNumber)}, {"invoiceDate", text(e.invoiceDate)},
                  {"invoiceValue", num(e.invoiceValue)}, {"placeOfSupply", text(e.placeOfSupply)},
                  {"reverseCharge", text(e.reverseCharge)}, {"applicablePercent", text(e.applicablePercent)},
                  {"invoiceType", text(e.invoiceType)}, {"ecommerceGstin", text(e.ecommerceGstin)},
                  {"rate", num(e.rate)}, {"taxableValue", num(e.taxableValue)}, {"cess", num(e.cess)}};
  });
  // The flag placeOfSupplyUnknown is written as a plain boolean beside the place itself, so a
  // place that was assumed can be told from one that was known.
  j["b2cl"] = list(r.b2cl, [](const Gstr1B2clEntry& e) {
    return RowMap{{"invoiceNumber", text(e.invoiceNumber)}, {"invoiceDate", text(e.invoiceDate)},
                  {"invoiceValue", num(e.invoiceValue)}, {"placeOfSupply", text(e.placeOfSupply)},
                  {"applicablePercent", text(e.applicablePercent)}, {"rate", num(e.rate)},
                  {"taxableValue", num(e.taxableValue)}, {"cess", num(e.cess)},
                  {"ecommerceGstin", text(e.ecommerceGstin)}, {"placeOfSupplyUnknown", e.placeOfSupplyUnknown}};
  });
  j["b2cs"] = list(r.b2cs, [](const Gstr1B2csEntry& e) {
    return RowMap{{"type", text(e.type)}, {"placeOfSupply", text(e.placeOfSupply)},
                  {"applicablePercent", text(e.applicablePercent)}, {"rate", num(e.rate)},
                  {"taxableValue", num(e.taxableValue)}, {"cess", num(e.cess)},
                  {"ecommerceGstin", text(e.ecommerceGstin)}, {"placeOfSupplyUnknown", e.placeOfSupplyUnknown}};
  });
  // These five sections are written as row counts, not as rows. A row added or dropped shows up,
  // but a change inside a row does not.
  j["cdnr"] = static_cast<int>(r.cdnr.size());
  j["cdnur"] = static_cast<int>(r.cdnur.size());
  j["exp"] = static_cast<int>(r.exp.size());
  j["at"] = static_cast<int>(r.at.size());
  j["atadj"] = static_cast<int>(r.atadj.size());
  j["exemp"] = list(r.exemp, [](const Gstr1ExempEntry& e) {
    return RowMap{{"description", text(e.description)}, {"nilRated", num(e.nilRated)},
                  {"exempted", num(e.exempted)}, {"nonGst", num(e.nonGst)}};
  });
  j["hsnB2b"] = list(r.hsnB2b, hsn);
  j["hsnB2c"] = list(r.hsnB2c, hsn);
  j["itemSummary"] = list(r.itemSummary, hsn);
  // The two counts are passed on as they are, since num() is meant for amounts that may carry
  // rounding noise.
  j["docs"] = list(r.docs, [](const Gstr1DocsSummary& d) {
    return RowMap{{"nature", text(d.nature)},
                  {"fromNumber", text(d.fromNumber)},
                  {"toNumber", text(d.toNumber)},
                  {"totalNumber", d.totalNumber},
                  {"cancelled", d.cancelled}};
  });
  j["unreadableDates"] = list(r.unreadableDates, unreadable);
  return j;
}

// Converts the purchase return in the same way as gstr1(). It has no trade name, adds a total of
// all tax, and keeps one HSN summary where the sales return has separate ones for B2B and B2C.
inline RowMap gstr2(const Gstr2DetailedReport& r) {
  RowMap j;
  j["period"] = text(r.period);
  j["gstin"] = text(r.gstin);
  j["legalName"] = text(r.legalName);
  j["invoices"] = list(r.invoices, [](const Gstr2InvoiceEntry& e) {
    return RowMap{{"gstin", text(e.gstin)}, {"supplierName", text(e.supplierName)},
                  {"transactionType", text(e.transactionType)}, {"invoiceNumber", text(e.invoiceNumber)},
                  {"invoiceDate", text(e.invoiceDate)}, {"invoiceValue", num(e.invoiceValue)},
                  {"rate", num(e.rate)}, {"cessRate", num(e.cessRate)}, {"taxableValue", num(e.taxableValue)},
                  {"igst", num(e.igst)}, {"cgst", num(e.cgst)}, {"sgst", num(e.sgst)}, {"cess", num(e.cess)},
                  {"placeOfSupply", text(e.placeOfSupply)}, {"eligibility", text(e.eligibility)}};
  });
  j["totalInvoiceValue"] = num(r.totalInvoiceValue);
  j["totalTaxableValue"] = num(r.totalTaxableValue);
  j["totalIgst"] = num(r.totalIgst);
  j["totalCgst"] = num(r.totalCgst);
  j["totalSgst"] = num(r.totalSgst);
  j["totalCess"] = num(r.totalCess);
  // Comes from the report's own field and is not added up here from the four taxes above, so both
  // can be compared.
  j["totalTax"] = num(r.totalTax);
  // Tax paid and tax availed are separate columns, so a row whose credit is smaller than the tax
  // paid keeps both figures.
  j["b2b"] = list(r.b2b, [](const Gstr2B2bEntry& e) {
    return RowMap{{"supplierGstin", text(e.supplierGstin)}, {"invoiceNumber", text(e.invoiceNumber)},
                  {"invoiceDate", text(e.invoiceDate)}, {"invoiceValue", num(e.invoiceValue)},
                  {"placeOfSupply", text(e.placeOfSupply)}, {"reverseCharge", text(e.reverseCharge)},
                  {"invoiceType", text(e.invoiceType)}, {"rate", num(e.rate)},
                  {"taxableValue", num(e.taxableValue)}, {"igstPaid", num(e.igstPaid)},
                  {"cgstPaid", num(e.cgstPaid)}, {"sgstPaid", num(e.sgstPaid)}, {"cessPaid", num(e.cessPaid)},
                  {"eligibility", text(e.eligibility)}, {"availedIgst", num(e.availedIgst)},
                  {"availedCgst", num(e.availedCgst)}, {"availedSgst", num(e.availedSgst)},
                  {"availedCess", num(e.availedCess)}};
  });
  // Has the supplier's name and a supply type where the b2b rows have a GSTIN, a reverse charge
  // mark and an invoice type; the paid and availed columns match.
  j["b2bur"] = list(r.b2bur, [](const Gstr2B2burEntry& e) {
    return RowMap{{"supplierName", text(e.supplierName)}, {"invoiceNumber", text(e.invoiceNumber)},
                  {"invoiceDate", text(e.invoiceDate)}, {"invoiceValue", num(e.invoiceValue)},
                  {"placeOfSupply", text(e.placeOfSupply)}, {"supplyType", text(e.supplyType)},
                  {"rate", num(e.rate)}, {"taxableValue", num(e.taxableValue)}, {"igstPaid", num(e.igstPaid)},
                  {"cgstPaid", num(e.cgstPaid)}, {"sgstPaid", num(e.sgstPaid)}, {"cessPaid", num(e.cessPaid)},
                  {"eligibility", text(e.eligibility)}, {"availedIgst", num(e.availedIgst)},
                  {"availedCgst", num(e.availedCgst)}, {"availedSgst", num(e.availedSgst)},
                  {"availedCess", num(e.availedCess)}};
  });
  j["exemp"] = list(r.exemp, [](const Gstr2ExempEntry& e) {
    return RowMap{{"description", text(e.description)}, {"composition", num(e.composition)},
                  {"nilRated", num(e.nilRated)}, {"exempted", num(e.exempted)}, {"nonGst", num(e.nonGst)}};
  });
  j["hsnSummary"] = list(r.hsnSummary, hsn);
  j["itemSummary"] = list(r.itemSummary, hsn);
  j["unreadableDates"] = list(r.unreadableDates, unreadable);
  return j;
}

}  // namespace report_json
