/*
 * Finds a document's state of supply by trying sources in order and returning the first non-empty
 * answer. An opened document's own stored values come first, then the party and company order that
 * followedSupplyState keeps.
 */
#include "core/billing/supply_state.h"

#include "utils/gst_states.h"

namespace billing {

QString followedSupplyState(const Party* party, const Business* company) {
  if (party) {
    const QString own = gst::partySupplyState(party->gstin.value_or(QString()), party->state);
    if (!own.isEmpty()) return own;
  }
  if (!company) return QString();
  // As the returns read the company's home: its GSTIN's code, else its state.
  return gst::partySupplyState(company->gstin.value_or(QString()), company->state);
}

QString openedSupplyState(const Invoice& stored, const Party* party, const Business* company) {
  if (!stored.stateOfSupply.isEmpty()) return stored.stateOfSupply;
  const QString fromGstin = gst::stateFromGstin(stored.partyGstin.value_or(QString()));
  if (!fromGstin.isEmpty()) return fromGstin;
  // A party that gives no state counts as unknown, like a null one; otherwise an "Interstate" note
  // would be skipped.
  const bool partyKnown = party && !gst::partySupplyState(party->gstin.value_or(QString()), party->state).isEmpty();
  if (!partyKnown && stored.notes && stored.notes->contains(QLatin1String("interstate"), Qt::CaseInsensitive))
    return QString();
  return followedSupplyState(party, company);
}

}  // namespace billing
