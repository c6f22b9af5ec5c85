#pragma once

#include "models/document_view.h"
#include "screens/shared/item_catalogue.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// The stock summary's filters: the search (trimmed by the page), a category or none, the
// stock filter ("all", "in_stock", "low_stock", "out_of_stock"; any other keeps all) and the
// sort ("name_asc", "stock_desc", "value_desc").
struct StockSummaryQuery {
  QString search;
  std::optional<QString> category;
  QString stockFilter = QStringLiteral("all");
  QString sort = QStringLiteral("name_asc");
};

struct StockSummaryFigures {
  int items = 0;
  int lowStock = 0;  // stock at or below the threshold, whatever the stock filter
  double totalValue = 0;
};

// The rows of the state's items (their own order) that the query keeps, in its order.
std::vector<ItemRow> stockSummaryRows(const std::vector<ItemRow>& rows, const StockSummaryQuery& query);
StockSummaryFigures stockSummaryFigures(const std::vector<ItemRow>& rows);

// The rows with the stock each item held at the end of `day`: its present stock less what the
// lines of later documents moved (by item id, in the posting direction of their kind).
// Cancelled documents moved nothing; a document whose date cannot be read stays counted.
std::vector<ItemRow> stockAsOn(std::vector<ItemRow> rows, const DocumentView& documents, const QDate& day);

}  // namespace zelk
