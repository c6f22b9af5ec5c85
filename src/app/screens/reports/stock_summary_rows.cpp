/*
 * Derives the stock summary's rows and totals from rows it is given. stockAsOn takes later
 * movements off the present stock, stockSummaryRows filters and sorts through the shared
 * listItems, and stockSummaryFigures adds up whatever list it receives. A past day's stock has to
 * be worked out before filtering, or the stock filter and the sort would judge present quantities.
 */
#include "screens/reports/stock_summary_rows.h"

#include "core/database/posting_rules.h"
#include "models/date_format.h"

#include <QHash>

namespace zelk {

std::vector<ItemRow> stockSummaryRows(const std::vector<ItemRow>& rows, const StockSummaryQuery& query) {
  ItemQuery catalogue;
  catalogue.search = query.search;
  catalogue.category = query.category;
  // The summary's own filters only: the catalogue's dead-stock and expiry filters are not
  // choices here, so they never reach it.
  const bool known = query.stockFilter == QLatin1String("in_stock") || query.stockFilter == QLatin1String("low_stock") ||
                     query.stockFilter == QLatin1String("out_of_stock");
  catalogue.stockFilter = known ? query.stockFilter : QString();
  catalogue.sortKey = query.sort;
  return listItems(rows, catalogue);
}

StockSummaryFigures stockSummaryFigures(const std::vector<ItemRow>& rows) {
  StockSummaryFigures figures;
  figures.items = int(rows.size());
  for (const ItemRow& row : rows) {
    // Equality counts as low: stock 5 with threshold 5 is counted, and so is stock 0 with
    // threshold 0.
    if (row.stock <= row.lowStockThreshold) ++figures.lowStock;
    figures.totalValue += itemStockValue(row);
  }
  return figures;
}

std::vector<ItemRow> stockAsOn(std::vector<ItemRow> rows, const DocumentView& documents, const QDate& day) {
  QHash<qint64, double> movedSince;
  for (const Invoice& document : documents) {
    if (document.isCancelled) continue;
    const int direction = posting::stockDirection(document.type);
    if (direction == 0 || document.items.empty()) continue;
    const std::optional<QDateTime> date = readFlexibleDate(document.date);
    // Strictly later only: what moved on `day` itself is part of the stock at its end.
    if (!date || date->date() <= day) continue;
    for (const InvoiceItem& line : document.items)
      if (line.itemId && line.quantity != 0) movedSince[*line.itemId] += direction * line.quantity;
  }
  if (movedSince.isEmpty()) return rows;
  // Taking the movement off undoes it: with 10 in stock and a later line of 3 in direction -1, the
  // sum is -3 and the row becomes 10 - (-3) = 13.
  for (ItemRow& row : rows)
    if (const auto it = movedSince.constFind(row.id); it != movedSince.cend()) row.stock -= it.value();
  return rows;
}

}  // namespace zelk
