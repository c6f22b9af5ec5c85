#include "services/document_series.h"

#include <QStringView>

#include <algorithm>
#include <map>

namespace {

// A number split into its series and its serial: "INV-009" is "INV-" and "009".
struct SerialNumber {
  QStringView series;
  QStringView serial;  // the last digits; empty when the number ends in none
};

SerialNumber splitSerial(QStringView number) {
  qsizetype at = number.size();
  while (at > 0 && number[at - 1] >= u'0' && number[at - 1] <= u'9') --at;
  return {number.left(at), number.mid(at)};
}

// By value, for serials of any length: without leading zeros the longer one is larger, and
// among equal lengths the digits decide.
int compareSerials(QStringView a, QStringView b) {
  auto significant = [](QStringView s) {
    qsizetype zeros = 0;
    while (zeros < s.size() - 1 && s[zeros] == u'0') ++zeros;
    return s.mid(zeros);
  };
  const QStringView x = significant(a), y = significant(b);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x.compare(y);
}

bool numberedBefore(const QString& a, const QString& b) {
  if (const int c = compareSerials(splitSerial(a).serial, splitSerial(b).serial); c != 0) return c < 0;
  return a < b;
}

}  // namespace

QList<Gstr1DocsSummary> documentSeries(const QString& nature, const std::vector<IssuedDocument>& documents) {
  if (documents.empty()) return {{nature, QStringLiteral("-"), QStringLiteral("-"), 0, 0}};
  std::map<QString, Gstr1DocsSummary> bySeries;
  for (const IssuedDocument& d : documents) {
    const QString series = splitSerial(d.number).series.toString();
    auto [at, added] = bySeries.try_emplace(series, Gstr1DocsSummary{nature, d.number, d.number, 0, 0});
    Gstr1DocsSummary& row = at->second;
    if (numberedBefore(d.number, row.fromNumber)) row.fromNumber = d.number;
    if (numberedBefore(row.toNumber, d.number)) row.toNumber = d.number;
    ++row.totalNumber;
    if (d.cancelled) ++row.cancelled;
  }
  QList<Gstr1DocsSummary> rows;
  rows.reserve(qsizetype(bySeries.size()));
  for (auto& [series, row] : bySeries) rows.append(std::move(row));
  return rows;
}
