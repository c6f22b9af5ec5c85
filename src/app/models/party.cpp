/*
 * Converts customers and suppliers between stored rows and the Party struct, and defines when two
 * of them count as the same. fromMap fills gaps in a row with defaults, toMap writes the row back,
 * and copyWith derives a changed copy without touching the original. operator== and qHash choose
 * their fields by the same test on id, so a change to one needs the same change in the other.
 */
#include "models/party.h"

#include "models/enum_names.h"
#include "models/map_reader.h"

#include <array>

using namespace map_read;

namespace {
// The names stand in the declaration order of PartyType. toMap stores them, while fromMap compares
// against its own "supplier" literal, so a renamed entry must change there too.
constexpr std::array<const char*, 2> kPartyTypeNames{"customer", "supplier"};
}

QString partyTypeName(PartyType type) { return enum_names::nameOf(kPartyTypeNames, type); }

QString partyTypeText(PartyType type) { return QStringLiteral("PartyType.") + partyTypeName(type); }

Party Party::fromMap(const RowMap& map) {
  Party p;
  p.id = truncatedNumber(map, "id");
  p.name = textForm(map, "name").value_or(QString());
  p.phone = textForm(map, "phone").value_or(QString());
  p.email = textForm(map, "email");
  p.address = textForm(map, "address");
  p.shippingAddress = textForm(map, "shippingAddress");
  p.gstin = textForm(map, "gstin");
  p.state = textForm(map, "state").value_or(QString());
  // Any other text, and a missing type, reads as customer.
  p.type = textForm(map, "type") == QStringLiteral("supplier") ? PartyType::supplier : PartyType::customer;
  p.openingBalance = number(map, "openingBalance").value_or(0);
  p.currentBalance = number(map, "currentBalance").value_or(0);
  p.creditLimit = number(map, "creditLimit").value_or(0);
  p.partyGroup = textForm(map, "partyGroup").value_or(QStringLiteral("General"));
  p.loyaltyPoints = number(map, "loyaltyPoints").value_or(0);
  // Without a stored value, createdAt keeps the time at which p was constructed.
  if (auto created = textForm(map, "createdAt")) p.createdAt = *created;
  return p;
}

RowMap Party::toMap() const {
  RowMap m = RowMap::object();
  m["name"] = value(name);
  m["phone"] = value(phone);
  m["email"] = value(email);
  m["address"] = value(address);
  m["shippingAddress"] = value(shippingAddress);
  m["gstin"] = value(gstin);
  m["state"] = value(state);
  m["type"] = value(partyTypeName(type));
  m["openingBalance"] = openingBalance;
  m["currentBalance"] = currentBalance;
  m["creditLimit"] = creditLimit;
  m["partyGroup"] = value(partyGroup);
  m["loyaltyPoints"] = loyaltyPoints;
  m["createdAt"] = value(createdAt);
  if (id) m["id"] = *id;
  return m;
}

Party Party::copyWith(const Changes& c) const {
  Party p = *this;
  p.id = c.id.applyTo(id);
  p.name = keepOr(c.name, name);
  p.phone = keepOr(c.phone, phone);
  p.address = c.address.applyTo(address);
  p.shippingAddress = c.shippingAddress.applyTo(shippingAddress);
  p.gstin = c.gstin.applyTo(gstin);
  p.state = keepOr(c.state, state);
  p.type = keepOr(c.type, type);
  p.openingBalance = keepOr(c.openingBalance, openingBalance);
  p.currentBalance = keepOr(c.currentBalance, currentBalance);
  p.creditLimit = keepOr(c.creditLimit, creditLimit);
  p.partyGroup = keepOr(c.partyGroup, partyGroup);
  return p;
}

bool Party::operator==(const Party& other) const {
  if (this == &other) return true;
  // One id is enough to skip the name comparison: 7 against none is unequal even when name and
  // phone match.
  if (id || other.id) return id == other.id;
  return name == other.name && phone == other.phone;
}

size_t qHash(const Party& party, size_t seed) noexcept {
  if (party.id) return qHash(*party.id, seed);
  return qHashMulti(seed, party.name, party.phone);
}
