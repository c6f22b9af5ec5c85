/*
 * Turns stored parties into the flat rows of the parties list and holds the rules for filtering,
 * ordering and selecting among them. partyRows lower-cases each name once, and both the search and
 * the name order then compare that key. None of the functions keeps state between calls.
 */
#include "screens/parties/party_rows.h"

#include "utils/gst_states.h"

#include <algorithm>

namespace zelk {

std::vector<PartyRow> partyRows(const std::vector<Party>& parties) {
  std::vector<PartyRow> rows;
  rows.reserve(parties.size());
  for (const Party& p : parties) {
    PartyRow row;
    row.id = p.id.value_or(0);
    row.name = p.name;
    row.nameKey = p.name.toLower();
    row.phone = p.phone == QLatin1String("-") ? QString() : p.phone;
    row.group = p.partyGroup;
    row.type = p.type;
    row.balance = p.currentBalance;
    row.creditLimit = p.creditLimit;
    row.loyaltyPoints = p.loyaltyPoints;
    // A missing or blank GSTIN is not marked; only a filled one that fails the check is.
    row.gstinToCheck = p.gstin && !p.gstin->trimmed().isEmpty() && !gst::isValidGstin(*p.gstin);
    rows.push_back(std::move(row));
  }
  return rows;
}

bool PartyFilter::accepts(const PartyRow& row) const {
  if (kind == PartyKindFilter::customers && row.type != PartyType::customer) return false;
  if (kind == PartyKindFilter::suppliers && row.type != PartyType::supplier) return false;
  if (search.isEmpty()) return true;
  const QString q = search.toLower();
  return row.nameKey.contains(q) || row.phone.contains(q);
}

bool partyLessThan(const PartyRow& a, const PartyRow& b, PartySort sort) {
  // Strict comparison: equal balances count as neither less, as the standard sort requires of its
  // predicate.
  if (sort == PartySort::balance) return a.balance > b.balance;
  return a.nameKey < b.nameKey;
}

std::optional<qint64> keptSelection(std::optional<qint64> selected, const std::vector<qint64>& listed) {
  if (listed.empty()) return std::nullopt;
  // With 7 selected and 3, 5 listed, the search fails and 3 is returned.
  if (selected && std::find(listed.begin(), listed.end(), *selected) != listed.end()) return selected;
  return listed.front();
}

QString avatarLetter(const QString& name) { return name.isEmpty() ? QStringLiteral("P") : name.left(1).toUpper(); }

}  // namespace zelk
