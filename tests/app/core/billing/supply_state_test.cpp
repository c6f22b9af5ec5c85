#include "core/billing/supply_state.h"

#include <gtest/gtest.h>

namespace {

Party partyWith(std::optional<QString> gstin, const QString& state) {
  Party p;
  p.name = QStringLiteral("Buyer");
  p.gstin = std::move(gstin);
  p.state = state;
  return p;
}

Business companyWith(std::optional<QString> gstin, const QString& state) {
  Business b;
  b.name = QStringLiteral("Shop");
  b.gstin = std::move(gstin);
  b.state = state;
  return b;
}

// A new document's state of supply follows the party chosen, else the company's home, read as
// the returns read both.
TEST(SupplyState, ANewDocumentFollowsThePartyThenTheCompany) {
  const Business maharashtra = companyWith(QStringLiteral("27AAPFU0939F1ZV"), QStringLiteral("Delhi"));
  const Business tamilNadu = companyWith(std::nullopt, QStringLiteral("Tamil Nadu"));
  const struct {
    const char* what;
    std::optional<Party> party;
    const Business* company;
    const char* expected;
  } cases[] = {
      {"the GSTIN's code outweighs the chosen state", partyWith(QStringLiteral("29ABCDE1234F1Z5"), "Goa"),
       &maharashtra, "Karnataka"},
      {"a party without a GSTIN takes its chosen state", partyWith(std::nullopt, "jammu and kashmir"), &maharashtra,
       "Jammu & Kashmir"},
      {"a party with no state on record takes the company's", partyWith(std::nullopt, ""), &maharashtra,
       "Maharashtra"},
      {"a state the list does not know is none", partyWith(std::nullopt, "Sea View"), &maharashtra, "Maharashtra"},
      {"a walk-in buyer of a company without a GSTIN", std::nullopt, &tamilNadu, "Tamil Nadu"},
      {"the company's GSTIN outweighs its state", std::nullopt, &maharashtra, "Maharashtra"},
      {"no company, no party", std::nullopt, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(billing::followedSupplyState(c.party ? &*c.party : nullptr, c.company), QString::fromUtf8(c.expected));
  }
}

// An opened document shows the state it was stored with; one stored before the state was kept
// shows what its GSTIN or party says, and none where only its "interstate" mark is on record
// (the company's state would turn it intra-state on the next save).
TEST(SupplyState, AnOpenedDocumentKeepsItsStoredState) {
  const Business bihar = companyWith(std::nullopt, QStringLiteral("Bihar"));
  const Party noState = partyWith(std::nullopt, "");
  const Party inGoa = partyWith(std::nullopt, "Goa");
  const struct {
    const char* what;
    const char* stored;
    std::optional<QString> gstin;
    std::optional<QString> notes;
    const Party* party;
    const char* expected;
  } cases[] = {
      {"the stored state, whatever the party says now", "Kerala", std::nullopt, std::nullopt, &inGoa, "Kerala"},
      {"old: the document's GSTIN", "", QStringLiteral("33ABCDE1234F1Z5"), QStringLiteral("interstate"), &noState,
       "Tamil Nadu"},
      {"old, marked, party without a state: none", "", std::nullopt, QStringLiteral("Interstate supply"), &noState, ""},
      {"old, marked, walk-in: none", "", std::nullopt, QStringLiteral("interstate"), nullptr, ""},
      {"old, marked, the party's state now on record", "", std::nullopt, QStringLiteral("interstate"), &inGoa, "Goa"},
      {"old, unmarked: the company's", "", std::nullopt, std::nullopt, &noState, "Bihar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Invoice stored;
    stored.stateOfSupply = QString::fromUtf8(c.stored);
    stored.partyGstin = c.gstin;
    stored.notes = c.notes;
    EXPECT_EQ(billing::openedSupplyState(stored, c.party, &bihar), QString::fromUtf8(c.expected));
  }
}

}  // namespace
