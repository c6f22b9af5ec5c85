#pragma once

#include "services/report_engine.h"

#include <QList>
#include <QString>

#include <vector>

struct IssuedDocument {
  QString number;
  bool cancelled = false;
};

// The documents issued of a return (GSTR-1 table 13): one row per series, a series being the
// numbers that share the text before their last digits ("INV-" of "INV-009"), in the order of
// those texts. Each runs from its lowest number to its highest whatever the documents' dates,
// numbers compared by value (INV-9 before INV-10) and equal values by their text; it counts
// every document of the series and those cancelled. No documents give one row "-" to "-"
// counting none.
QList<Gstr1DocsSummary> documentSeries(const QString& nature, const std::vector<IssuedDocument>& documents);
