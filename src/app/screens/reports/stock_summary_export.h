#pragma once

#include "models/business.h"
#include "screens/reports/stock_summary_rows.h"
#include "screens/shared/item_catalogue.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// The stock summary's files of the rows it lists. `asOn` is the day the stock was taken at
// when the page shows a past day's stock; none for the present stock.

// The CSV text: the head lines, the column line, then one line per row; text fields quoted by
// the shared writer, quantities and prices in their shortest form, the value with two decimals.
QString stockSummaryCsv(const std::vector<ItemRow>& rows, const QDateTime& now, const std::optional<QDate>& asOn);
// The A4 portrait report, its table flowing over as many pages as the rows need. `business`
// absent or unnamed prints "ZelkBooks Enterprise".
QByteArray stockSummaryPdf(const std::vector<ItemRow>& rows, const StockSummaryFigures& figures,
                           const std::optional<Business>& business, const QDate& today, const std::optional<QDate>& asOn);

// "Stock_Summary_20250131_174502.csv" (`extension` with its dot).
QString stockSummaryFileName(const QDateTime& now, const QString& extension);
// "Stock_Summary_20250131.pdf", the print job's name.
QString stockSummaryPrintName(const QDate& today);

}  // namespace zelk
