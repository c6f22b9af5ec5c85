#pragma once

#include "models/business.h"
#include "models/invoice.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// The sales register's files and summary, made from the documents it lists (cancelled ones
// included, in the order shown) and its feature label.

// The document's status text ("Paid", "Partial", "Unpaid", "Overdue", "Cancelled").
QString registerPaymentStatus(const Invoice& document);
// The PDF's pay mode: Cash, UPI, Bank, Cheque, Credit.
QString pdfPayMode(PaymentMode mode);

// Five heading lines, then 11 fields per document.
QString salesRegisterCsv(const std::vector<const Invoice*>& documents, const QString& label, const QDateTime& now);
QByteArray salesRegisterPdf(const std::vector<const Invoice*>& documents, const QString& label,
                            const std::optional<Business>& business, const QDateTime& now);

struct ModeShare {
  PaymentMode mode = PaymentMode::cash;
  double sum = 0;
  double share = 0;  // percent of `total`, 0 when the total is not above 0
};
// One entry per mode with a sum, in the order cash, upi, bank transfer, cheque, credit; the
// sums leave cancelled documents out.
std::vector<ModeShare> salesModeBreakdown(const std::vector<const Invoice*>& documents, double total);
// "₹ 1,000.00 (100%)"
QString modeShareText(const ModeShare& share);

}  // namespace zelk
