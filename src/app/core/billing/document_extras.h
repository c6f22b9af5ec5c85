#pragma once

#include "models/business.h"
#include "models/godown.h"
#include "models/invoice.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// What the sale and purchase editors offer beside the bill itself and keep with the document:
// the godown it names and the terms texts kept to fill its terms.
namespace billing {

// The company's godowns by name, then `held` when the company no longer has it; empty when the
// company keeps none and nothing is held (the pickers are then not shown).
QStringList godownChoices(const std::vector<Godown>& godowns, const QString& held);
// The godown a document names when none is chosen: the company's default one, else its first;
// empty when it keeps none.
QString defaultGodown(const std::vector<Godown>& godowns);

// The terms texts the settings keep for documents of `kind`, as (name, text): the company's
// invoice terms ("Invoice Terms & Conditions", printed at the foot of its sale documents) for
// the sale side when it keeps any; none for the purchase side, which keeps no terms of its own.
std::vector<std::pair<QString, QString>> termsTemplatesFor(InvoiceType kind, const Business* company);

// The due date of a document whose date moved from `from` to `to`: as many days after the new
// date as it was after the old one, so the payment terms keep their days; none stays none.
std::optional<QDate> movedDueDate(const std::optional<QDate>& due, const QDate& from, const QDate& to);

}  // namespace billing
