#pragma once

#include "models/row_map.h"
#include "models/date_format.h"
#include "models/field_patch.h"

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <optional>

enum class PartyType { customer, supplier };

// "customer" / "supplier", as stored.
QString partyTypeName(PartyType type);
// "PartyType.customer", as messages and logs write it.
QString partyTypeText(PartyType type);

// A customer or supplier. A positive currentBalance means the party owes the company.
struct Party {
  std::optional<qint64> id{};
  QString name{};
  QString phone{};
  std::optional<QString> email{};
  std::optional<QString> address{};  // billing address
  std::optional<QString> shippingAddress{};
  std::optional<QString> gstin{};
  // The state or union territory chosen in the party editor, spelled as the state list spells
  // it; empty for parties stored before it was kept. The GSTIN's code, where there is one, wins.
  QString state{};
  PartyType type = PartyType::customer;
  double openingBalance = 0;
  double currentBalance = 0;
  double creditLimit = 0;
  QString partyGroup = QStringLiteral("General");
  double loyaltyPoints = 0;
  QString createdAt = nowIsoText();

  struct Changes {
    Patch<qint64> id{};
    std::optional<QString> name{};
    std::optional<QString> phone{};
    Patch<QString> address{};
    Patch<QString> shippingAddress{};
    Patch<QString> gstin{};
    std::optional<QString> state{};
    std::optional<PartyType> type{};
    std::optional<double> openingBalance{};
    std::optional<double> currentBalance{};
    std::optional<double> creditLimit{};
    std::optional<QString> partyGroup{};
  };

  static Party fromMap(const RowMap& map);
  // `id` comes last and only for a stored party, so an insert lets the database assign it.
  RowMap toMap() const;
  // email, loyaltyPoints and createdAt are always kept.
  Party copyWith(const Changes& changes) const;

  // Two stored parties are the same exactly when their ids are; two unsaved ones when name
  // and phone match. A stored and an unsaved party are never equal, so that equality agrees
  // with the hash in sets and maps.
  bool operator==(const Party& other) const;
};

size_t qHash(const Party& party, size_t seed = 0) noexcept;

template <>
struct std::hash<Party> {
  size_t operator()(const Party& party) const noexcept { return qHash(party); }
};
