#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zelk {

// One band of the reports catalogue: its title and its report names in order.
struct ReportGroup {
  QString title;
  QStringList names;
  bool operator==(const ReportGroup&) const = default;
};

// The nine groups of the catalogue, 45 names in all.
const QList<ReportGroup>& reportCatalogue();

// The groups whose names contain `query` in any letter case, each with only its matching
// names; groups without a match are left out. The query is not trimmed: " sale" matches no
// name, as every name holding "sale" starts with it. An empty query keeps everything.
QList<ReportGroup> filterCatalogue(const QString& query);

}  // namespace zelk
