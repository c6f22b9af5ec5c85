/*
 * Maps cheques to and from row maps and translates their type and status between enum values and
 * stored names. Both directions use the same two name tables, so a written name reads back as the
 * same value. An unknown or absent name becomes received or pending, which are also the struct's
 * defaults.
 */
#include "models/cheque.h"

#include "models/enum_names.h"
#include "models/map_reader.h"

#include <array>

using namespace map_read;

namespace {
// Both tables follow the order of their enums and hold the texts found in stored rows. Insert a
// new value at the same position in the enum and in the table; respelling a name makes existing
// rows fall back to the default.
constexpr std::array<const char*, 2> kChequeTypeNames{"received", "issued"};
constexpr std::array<const char*, 5> kChequeStatusNames{"pending", "deposited", "cleared", "bounced",
                                                        "cancelled"};
}  // namespace

QString chequeTypeName(ChequeType type) { return enum_names::nameOf(kChequeTypeNames, type); }
QString chequeTypeText(ChequeType type) { return QStringLiteral("ChequeType.") + chequeTypeName(type); }
ChequeType chequeTypeFromName(const QString& name) {
  // The table lookup takes an optional name, as a row may lack one; here the name is present but
  // may still be unknown.
  return enum_names::fromName(kChequeTypeNames, std::optional<QString>(name), ChequeType::received);
}
QString chequeStatusName(ChequeStatus status) { return enum_names::nameOf(kChequeStatusNames, status); }
QString chequeStatusText(ChequeStatus status) {
  return QStringLiteral("ChequeStatus.") + chequeStatusName(status);
}
ChequeStatus chequeStatusFromName(const QString& name) {
  return enum_names::fromName(kChequeStatusNames, std::optional<QString>(name), ChequeStatus::pending);
}

Cheque Cheque::fromMap(const RowMap& map) {
  Cheque c;
  c.id = integer(map, "id");
  c.chequeNumber = text(map, "chequeNumber").value_or(QString());
  c.type = enum_names::fromName(kChequeTypeNames, storedName(map, "type"), ChequeType::received);
  c.partyName = text(map, "partyName").value_or(QString());
  // Stays empty when the row has no party id, so a cheque can carry a party name alone.
  c.partyId = integer(map, "partyId");
  c.bankName = text(map, "bankName").value_or(QString());
  c.amount = number(map, "amount").value_or(0);
  c.issueDate = text(map, "issueDate").value_or(QString());
  c.dueDate = text(map, "dueDate");
  c.status = enum_names::fromName(kChequeStatusNames, storedName(map, "status"), ChequeStatus::pending);
  c.notes = text(map, "notes");
  c.createdAt = text(map, "createdAt").value_or(QString());
  return c;
}

RowMap Cheque::toMap() const {
  RowMap m = RowMap::object();
  m["id"] = value(id);
  m["chequeNumber"] = value(chequeNumber);
  // Stores the bare name, such as "issued"; the prefixed form from chequeTypeText would not be
  // found in the table on reading.
  m["type"] = value(chequeTypeName(type));
  m["partyName"] = value(partyName);
  m["partyId"] = value(partyId);
  m["bankName"] = value(bankName);
  m["amount"] = amount;
  m["issueDate"] = value(issueDate);
  m["dueDate"] = value(dueDate);
  m["status"] = value(chequeStatusName(status));
  m["notes"] = value(notes);
  m["createdAt"] = value(createdAt);
  return m;
}
