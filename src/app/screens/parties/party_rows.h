#pragma once

#include "models/party.h"

#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// What a row of the parties list shows of a party.
struct PartyRow {
  qint64 id = 0;
  QString name;
  QString nameKey;  // the name in lower case, as the search and the sort compare it
  QString phone;  // empty for a party without phone ("-")
  QString group;
  PartyType type = PartyType::customer;
  double balance = 0;
  double creditLimit = 0;
  double loyaltyPoints = 0;
  // The GSTIN on record fails the check (kept from an import or a restore): marked until mended.
  bool gstinToCheck = false;

  bool operator==(const PartyRow&) const = default;
};

std::vector<PartyRow> partyRows(const std::vector<Party>& parties);

enum class PartyKindFilter { all, customers, suppliers };
enum class PartySort { name, balance };

// The search (lower case, untrimmed, in the name or the phone) and the kind filter.
struct PartyFilter {
  QString search;
  PartyKindFilter kind = PartyKindFilter::all;
  bool accepts(const PartyRow& row) const;
};

// Name: by the lower-case name; balance: highest first.
bool partyLessThan(const PartyRow& a, const PartyRow& b, PartySort sort);

// The party the panel follows after the list changed: the selected one while it is listed,
// else the first listed, else none.
std::optional<qint64> keptSelection(std::optional<qint64> selected, const std::vector<qint64>& listed);

// The avatar letter: the name's first character in capitals, "P" for an empty name.
QString avatarLetter(const QString& name);

}  // namespace zelk
