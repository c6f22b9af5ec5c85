/*
 * Turns the parts of an invoice that stand beside its items into ready strings and labelled
 * amounts for the totals and details boxes of the GST layouts. The amounts come from the summary
 * passed in, and the tags in the notes supply only wording for the freight label. No state is
 * kept, so the functions can be called in any order.
 */
#include "services/invoice_layouts/charge_lines.h"

#include "core/billing/notes_tags.h"
#include "models/shown_date.h"

namespace invoice_layouts {

std::vector<ChargeLine> chargeLines(const Invoice& invoice, const billing::DocumentSummary& summary) {
  std::vector<ChargeLine> lines;
  if (summary.freight.taxable != 0) {
    const billing::BillCharges c = billing::takeChargeTags(invoice.notes.value_or(QString())).charges;
    QStringList about;
    const QString option = c.freightGstOption.trimmed();
    // An option of "None" counts as no option. With no option and SAC "9965" the label is "Freight
    // (SAC 9965)"; with neither it is plain "Freight", without empty brackets.
    if (!option.isEmpty() && option != QLatin1String("None")) about << option;
    const QString sac = invoice.freightSac.value_or(QString()).trimmed();
    if (!sac.isEmpty()) about << QStringLiteral("SAC ") + sac;
    lines.push_back({about.isEmpty() ? QStringLiteral("Freight")
                                     : QStringLiteral("Freight (") + about.join(QStringLiteral(", ")) + u')',
                     summary.freight.taxable});
  }
  if (summary.additionalCharges != 0) lines.push_back({QStringLiteral("Additional Charge"), summary.additionalCharges});
  if (summary.otherCharges != 0) lines.push_back({QStringLiteral("Other Charges"), summary.otherCharges});
  return lines;
}

QStringList documentDetailLines(const Invoice& invoice) {
  QStringList lines;
  // The value is trimmed before the test, so one made of spaces alone prints no line.
  auto add = [&lines](const char* label, const std::optional<QString>& value, bool date) {
    const QString text = value.value_or(QString()).trimmed();
    if (!text.isEmpty()) lines << QString::fromLatin1(label) + (date ? shownDate(text) : text);
  };
  add("Due Date: ", invoice.dueDate, true);
  add("PO No.: ", invoice.poNumber, false);
  add("PO Date: ", invoice.poDate, true);
  add("Reference No.: ", invoice.referenceNo, false);
  return lines;
}

QString printedNotes(const Invoice& invoice) {
  return billing::readableNotes(invoice.notes.value_or(QString()));
}

QString printedRemarks(const Invoice& invoice) {
  return billing::splitReadableNotes(invoice.notes.value_or(QString())).remarks;
}

}  // namespace invoice_layouts
