/*
 * Turns a finished GST return into chat text and passes that text, with or without the workbook,
 * to the share helpers. The two format functions keep no state: they pick the business's identity,
 * put the amounts through cur() and join a list of lines. Their figures are the report's fields or
 * plain sums of them, except the taxable and tax amounts per table in the GSTR-1 text, which
 * taxableAndTax works out from the rows. Sharing and opening a chat forward to
 * private_share_folder and WhatsAppService, whose results come back unchanged.
 */
#include "services/gst_ca_share_service.h"

#include "services/private_share_folder.h"
#include "services/whatsapp_service.h"
#include "utils/money_format.h"

#include <stdexcept>

namespace zelk {

namespace {

const QString kRule = QString(26, QChar(0x2501));

// Works on any row list whose elements have taxableValue and rate, so the three supply tables
// share it. The rate is a percentage: rows of 1,000 at 18 and 500 at 5 give a taxable value of
// 1,500 and a tax of 180 + 25 = 205. An empty list gives 0 and 0.
template <typename Rows>
std::pair<double, double> taxableAndTax(const Rows& rows) {
  double taxable = 0, tax = 0;
  for (const auto& r : rows) {
    taxable += r.taxableValue;
    // From the rate, not the rows' own tax: cess counts as nothing here.
    tax += r.taxableValue * r.rate / 100;
  }
  return {taxable, tax};
}

}  // namespace

// Both summaries send their amounts through here, so a change of format reaches them together.
QString GstCaShareService::cur(double amount) {
  return formatRupees(amount, u"₹");
}

// Name and GSTIN fall back to the report separately: a business with a name but no GSTIN shows its
// own name beside the report's GSTIN.
QString GstCaShareService::formatGstr1Summary(const std::optional<Business>& business,
                                              const Gstr1DetailedReport& r) {
  const QString name = business && !business->name.isEmpty() ? business->name : r.legalName;
  const QString gstin = business && business->gstin && !business->gstin->isEmpty() ? *business->gstin : r.gstin;
  const auto [b2bTaxable, b2bTax] = taxableAndTax(r.b2b);
  const auto [b2clTaxable, b2clTax] = taxableAndTax(r.b2cl);
  const auto [b2csTaxable, b2csTax] = taxableAndTax(r.b2cs);
  QStringList lines{
      QStringLiteral("📋 *GSTR-1 TAX FILING SUMMARY*"),
      kRule,
      QStringLiteral("🏢 *Business:* ") + name,
      QStringLiteral("🆔 *GSTIN:* ") + gstin,
      QStringLiteral("📅 *Tax Period:* ") + r.period,
      QString(),
      QStringLiteral("📊 *TURNOVER & OUTWARD SUPPLIES*"),
      QStringLiteral("• Total Invoice Value: ") + cur(r.totalInvoiceValue),
      QStringLiteral("• Total Taxable Value: ") + cur(r.totalTaxableValue),
      QString(),
      QStringLiteral("💰 *OUTPUT TAX LIABILITY*"),
      QStringLiteral("• IGST (Inter-state): ") + cur(r.totalIgst),
      QStringLiteral("• CGST (Central): ") + cur(r.totalCgst),
      QStringLiteral("• SGST (State): ") + cur(r.totalSgst),
      QStringLiteral("👉 *Total GST Output Tax:* ") + cur(r.totalIgst + r.totalCgst + r.totalSgst),
      QString(),
      QStringLiteral("📑 *GST PORTAL TABLE BREAKDOWN*"),
      QStringLiteral("• Table 4 (B2B Supplies): %1 Items (Taxable: %2, Tax: %3)")
          .arg(r.b2b.size())
          .arg(cur(b2bTaxable), cur(b2bTax)),
  };
  // Table 5 is left out when it has no rows, while tables 4, 7 and 12 are printed even with a
  // count of 0.
  if (!r.b2cl.isEmpty())
    lines << QStringLiteral("• Table 5 (B2CL Large): %1 Invoices (Taxable: %2, Tax: %3)")
                 .arg(r.b2cl.size())
                 .arg(cur(b2clTaxable), cur(b2clTax));
  lines << QStringLiteral("• Table 7 (B2CS Retail): %1 Buckets (Taxable: %2, Tax: %3)")
               .arg(r.b2cs.size())
               .arg(cur(b2csTaxable), cur(b2csTax))
        << QStringLiteral("• Table 12 (HSN Summary): %1 HSN items itemized").arg(r.itemSummary.size());
  // One line per document series, so a return without series gets no Table 13 line.
  for (const Gstr1DocsSummary& series : r.docs)
    lines << QStringLiteral("• Table 13 (Documents): Series %1 to %2 (%3 issued, %4 cancelled)")
                 .arg(series.fromNumber, series.toNumber)
                 .arg(series.totalNumber)
                 .arg(series.cancelled);
  lines << QString()
        << QStringLiteral("📎 *Official 14-Sheet GST Portal Offline Tool Excel (.xlsx) generated & ready for upload.*")
        << QStringLiteral("— Generated via ZelkBooks (100% Free GST Software)");
  // join() sets breaks between lines only, so the closing one is added by hand.
  return lines.join(u'\n') + u'\n';
}

// The output and credit totals are added up here from IGST, CGST and SGST. The net figures are
// printed as the report gives them, not worked out as output minus credit, so how surplus credit
// is treated is decided where the report is computed.
QString GstCaShareService::formatGstr3BSummary(const std::optional<Business>& business, const QString& period,
                                               const Gstr3BReportData& d) {
  const QString name = business && !business->name.isEmpty() ? business->name : QStringLiteral("My Business");
  const QString gstin =
      business && business->gstin && !business->gstin->isEmpty() ? *business->gstin : QStringLiteral("-");
  const QStringList lines{
      QStringLiteral("📋 *GSTR-3B MONTHLY RETURN SUMMARY*"),
      kRule,
      QStringLiteral("🏢 *Business:* ") + name,
      QStringLiteral("🆔 *GSTIN:* ") + gstin,
      QStringLiteral("📅 *Tax Period:* ") + period,
      QString(),
      QStringLiteral("📈 *3.1 TAX ON OUTWARD SUPPLIES*"),
      QStringLiteral("• Total Taxable Value: ") + cur(d.outwardTaxableValue),
      QStringLiteral("• IGST: ") + cur(d.outwardIgst),
      QStringLiteral("• CGST: ") + cur(d.outwardCgst),
      QStringLiteral("• SGST: ") + cur(d.outwardSgst),
      QStringLiteral("👉 *Total Output Liability:* ") + cur(d.outwardIgst + d.outwardCgst + d.outwardSgst),
      QString(),
      QStringLiteral("📉 *4. ELIGIBLE INPUT TAX CREDIT (ITC)*"),
      QStringLiteral("• All other ITC (Purchases):"),
      QStringLiteral("  - IGST: ") + cur(d.itcIgst),
      QStringLiteral("  - CGST: ") + cur(d.itcCgst),
      QStringLiteral("  - SGST: ") + cur(d.itcSgst),
      QStringLiteral("👉 *Net ITC Available (4C):* ") + cur(d.itcIgst + d.itcCgst + d.itcSgst),
      QString(),
      QStringLiteral("💳 *NET GST TAX PAYABLE (Outward - ITC)*"),
      QStringLiteral("• Net IGST: ") + cur(d.netIgstPayable),
      QStringLiteral("• Net CGST: ") + cur(d.netCgstPayable),
      QStringLiteral("• Net SGST: ") + cur(d.netSgstPayable),
      QStringLiteral("👉 *Total Net GST Payable:* ") + cur(d.netTaxPayable),
      QString(),
      QStringLiteral("📎 *Official 4-Sheet GSTR-3B Excel workbook (.xlsx) attached.*"),
      QStringLiteral("— Generated via ZelkBooks"),
  };
  return lines.join(u'\n') + u'\n';
}

// The helper takes the file name before the bytes, the reverse of this function's order.
private_share_folder::Shared GstCaShareService::shareGstrReportFileAndText(const QByteArray& workbook,
                                                                           const QString& fileName,
                                                                           const QString& text) {
  // Never a guessable name in the shared temporary folder: a new owner-only file of this run.
  return private_share_folder::shareFile(fileName, workbook, text);
}

bool GstCaShareService::openWhatsAppChat(const QString& text, const QString& phone) {
  return WhatsAppService::sendDirectWhatsApp(text, phone);
}

}  // namespace zelk
