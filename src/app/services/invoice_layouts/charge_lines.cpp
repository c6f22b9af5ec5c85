#include "services/invoice_layouts/charge_lines.h"

#include "core/billing/notes_tags.h"
#include "models/shown_date.h"

namespace invoice_layouts {

std::vector<ChargeLine> chargeLines(const Invoice& invoice) {
  std::vector<ChargeLine> lines;
  const billing::BillCharges c = billing::takeChargeTags(invoice.notes.value_or(QString())).charges;
  if (c.freight != 0) {
    QStringList about;
    const QString option = c.freightGstOption.trimmed();
    if (!option.isEmpty() && option != QLatin1String("None")) about << option;
    const QString sac = invoice.freightSac.value_or(QString()).trimmed();
    if (!sac.isEmpty()) about << QStringLiteral("SAC ") + sac;
    lines.push_back({about.isEmpty() ? QStringLiteral("Freight")
                                     : QStringLiteral("Freight (") + about.join(QStringLiteral(", ")) + u')',
                     c.freight});
  }
  if (c.additionalCharges != 0) lines.push_back({QStringLiteral("Additional Charge"), c.additionalCharges});
  if (c.otherCharges != 0) lines.push_back({QStringLiteral("Other Charges"), c.otherCharges});
  return lines;
}

QStringList documentDetailLines(const Invoice& invoice) {
  QStringList lines;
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

}  // namespace invoice_layouts
