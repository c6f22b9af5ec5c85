#pragma once

#include "models/business.h"
#include "models/invoice.h"
#include "models/party.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// The listed rows as the exports write them: newest date first, unreadable dates last, then
// the higher id first.
std::vector<const Invoice*> purchaseExportOrder(std::vector<const Invoice*> rows);
// The purchase report (label "Purchase Bills") or the general register of the other labels.
// Cancelled rows say "Cancelled" and stay out of the report's totals.
QString purchaseRegisterCsv(const std::vector<const Invoice*>& rows, const QString& label, const QDateTime& now,
                            const std::vector<Party>& parties);
QString purchaseCsvName(const QString& label, const QDateTime& now);
QByteArray purchaseRegisterPdf(const std::vector<const Invoice*>& rows, const QString& label, const QString& period,
                               const std::optional<Business>& business, const QDateTime& now);

}  // namespace zelk
