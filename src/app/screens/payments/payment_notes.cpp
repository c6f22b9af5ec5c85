/*
 * Packs a payment's description, bank, reference and settled documents into one notes string, and
 * takes such a string apart again. Both directions share the separator and tag constants as well
 * as the side's settled tag, so notes composed for one side must be parsed with that same side for
 * their settled list to be recognised.
 */
#include "screens/payments/payment_notes.h"

#include "utils/money_format.h"

#include <QStringList>

namespace zelk {

namespace {
const QString kSeparator = QStringLiteral(" | ");
const QString kBank = QStringLiteral("Bank: ");
const QString kRef = QStringLiteral("Ref: ");
}  // namespace

QString PaymentNotes::compose(const PaymentSide& side, const QString& description, const QString& bankName,
                              const QString& reference, const std::vector<PaymentLinkEntry>& entries) {
  QStringList parts;
  if (!description.trimmed().isEmpty()) parts << description.trimmed();
  if (!bankName.isEmpty()) parts << kBank + bankName;
  if (!reference.trimmed().isEmpty()) parts << kRef + reference.trimmed();
  if (!entries.empty()) {
    QStringList items;
    for (const auto& entry : entries) {
      items << entry.invoiceNumber + QStringLiteral(" (₹") + shortestDecimal(entry.amount) + ")";
    }
    parts << side.settledTag + items.join(QStringLiteral(", "));
  }
  return parts.join(kSeparator);
}

PaymentNotes PaymentNotes::parse(const PaymentSide& side, const QString& notes) {
  PaymentNotes out;
  QStringList rest;
  for (const QString& part : notes.split(kSeparator)) {
    if (part.startsWith(kBank)) {
      out.bank = part.mid(kBank.size());
    } else if (part.startsWith(kRef)) {
      out.reference = part.mid(kRef.size());
    } else if (part.startsWith(side.settledTag)) {
      out.settled = part.mid(side.settledTag.size());
    } else if (!part.trimmed().isEmpty()) {
      // A description holding the separator, such as "Cash | urgent", arrives as two parts; both
      // land here in order and the join below restores the text.
      rest << part;
    }
  }
  out.description = rest.join(kSeparator);
  return out;
}

}  // namespace zelk
