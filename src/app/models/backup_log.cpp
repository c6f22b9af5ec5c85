/*
 * Converts a backup history entry to and from a row map. Reading starts from a default-built
 * entry, so a text that cannot be read falls back to the struct's own default, and a row without a
 * timestamp gets the moment it was read.
 */
#include "models/backup_log.h"

#include "models/map_reader.h"

using namespace map_read;

BackupLog BackupLog::fromMap(const RowMap& map) {
  BackupLog b;
  b.id = truncatedNumber(map, "id");
  b.type = textForm(map, "type").value_or(b.type);
  b.fileName = textForm(map, "fileName").value_or(QString());
  b.fileSize = textForm(map, "fileSize").value_or(b.fileSize);
  b.destination = textForm(map, "destination").value_or(b.destination);
  b.status = textForm(map, "status").value_or(b.status);
  b.timestamp = textForm(map, "timestamp").value_or(b.timestamp);
  return b;
}

RowMap BackupLog::toMap() const {
  RowMap m = RowMap::object();
  if (id) m["id"] = *id;
  m["type"] = value(type);
  m["fileName"] = value(fileName);
  m["fileSize"] = value(fileSize);
  m["destination"] = value(destination);
  m["status"] = value(status);
  m["timestamp"] = value(timestamp);
  return m;
}
