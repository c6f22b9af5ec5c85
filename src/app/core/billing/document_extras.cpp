/*
 * Works out what a bill offers beside its lines: the godown names to pick from, the terms text for
 * a sale, and a due date that follows the document's date. The functions keep no state and share
 * none; they answer from their arguments alone.
 */
#include "core/billing/document_extras.h"

namespace billing {

namespace {

bool isPurchaseSide(InvoiceType kind) {
  return kind == InvoiceType::purchase || kind == InvoiceType::purchaseOrder || kind == InvoiceType::purchaseReturn;
}

}  // namespace

QStringList godownChoices(const std::vector<Godown>& godowns, const QString& held) {
  QStringList choices;
  for (const Godown& g : godowns) {
    if (!g.name.isEmpty() && !choices.contains(g.name)) choices << g.name;
  }
  if (!held.isEmpty() && !choices.contains(held)) choices << held;
  return choices;
}

QString defaultGodown(const std::vector<Godown>& godowns) {
  for (const Godown& g : godowns) {
    if (g.isDefault && !g.name.isEmpty()) return g.name;
  }
  // Without a named default, the first godown that has a name is taken; unnamed ones are passed
  // over in both rounds.
  for (const Godown& g : godowns) {
    if (!g.name.isEmpty()) return g.name;
  }
  return {};
}

std::vector<std::pair<QString, QString>> termsTemplatesFor(InvoiceType kind, const Business* company) {
  std::vector<std::pair<QString, QString>> templates;
  if (isPurchaseSide(kind) || !company || company->terms.trimmed().isEmpty()) return templates;
  templates.emplace_back(QStringLiteral("Invoice Terms & Conditions"), company->terms.trimmed());
  return templates;
}

std::optional<QDate> movedDueDate(const std::optional<QDate>& due, const QDate& from, const QDate& to) {
  if (!due || !due->isValid() || !from.isValid() || !to.isValid()) return due;
  // A bill of 1 March due on 16 March and moved to 10 March falls due on 25 March, 15 days on as
  // before.
  return to.addDays(from.daysTo(*due));
}

}  // namespace billing
