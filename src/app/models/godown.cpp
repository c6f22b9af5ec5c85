/*
 * Converts a warehouse to and from its stored row and makes edited copies of it, reading
 * leniently: absent columns fall back to defaults.
 */
#include "models/godown.h"

#include "models/map_reader.h"

using namespace map_read;

Godown Godown::fromMap(const RowMap& map) {
  Godown g;
  g.id = integer(map, "id");
  g.name = text(map, "name").value_or(QString());
  g.address = text(map, "address");
  // An empty optional never equals 1, so a missing mark reads as not default.
  g.isDefault = integer(map, "isDefault") == 1;
  // Without a stored value, createdAt keeps the time at which this object was built.
  if (auto created = text(map, "createdAt")) g.createdAt = *created;
  return g;
}

RowMap Godown::toMap() const {
  RowMap m = RowMap::object();
  m["id"] = value(id);
  m["name"] = value(name);
  m["address"] = value(address);
  m["isDefault"] = isDefault ? 1 : 0;
  m["createdAt"] = value(createdAt);
  return m;
}

Godown Godown::copyWith(const QString& newName, bool newIsDefault, const Patch<QString>& newAddress) const {
  Godown g = *this;
  g.name = newName;
  g.isDefault = newIsDefault;
  g.address = newAddress.applyTo(address);
  return g;
}
