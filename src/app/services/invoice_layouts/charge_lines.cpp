#include "services/invoice_layouts/charge_lines.h"

#include "core/billing/notes_tags.h"

namespace invoice_layouts {

std::vector<ChargeLine> chargeLines(const Invoice& invoice) {
  std::vector<ChargeLine> lines;
  const billing::BillCharges c = billing::takeChargeTags(invoice.notes.value_or(QString())).charges;
  if (c.freight != 0) {
    const QString option = c.freightGstOption.trimmed();
    lines.push_back({option.isEmpty() || option == QLatin1String("None") ? QStringLiteral("Freight")
                                                                         : QStringLiteral("Freight (") + option + u')',
                     c.freight});
  }
  if (c.additionalCharges != 0) lines.push_back({QStringLiteral("Additional Charge"), c.additionalCharges});
  if (c.otherCharges != 0) lines.push_back({QStringLiteral("Other Charges"), c.otherCharges});
  return lines;
}

QString printedNotes(const Invoice& invoice) {
  return billing::readableNotes(invoice.notes.value_or(QString()));
}

}  // namespace invoice_layouts
