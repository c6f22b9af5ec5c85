/*
 * Supplies two table models: one for the list of items and one for the selected item's ledger.
 * Both turn a stored row into text, colour, alignment and, for items, a font and thumbnail,
 * according to the role a view asks for. ItemListModel also keeps the selected id, which changes
 * how a row is styled, and caches decoded pictures so that repainting stays cheap. ItemLedgerModel
 * is refilled as a whole through setRows, and its rows can also be read directly by a delegate.
 */
#include "screens/items/item_list_model.h"

#include "models/shown_date.h"
#include "utils/money_format.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QPainter>

#include <QFont>

namespace zelk {

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
  const ItemRow* row = rowAt(index.row());
  if (!row) return {};
  const bool selected = row->id == selectedId_;
  switch (role) {
    case IdRole: return row->id;
    case Qt::DisplayRole:
      if (index.column() == OptionsColumn) return QStringLiteral("⋮");
      return index.column() == 0 ? row->name + '\n' + row->category : quantityText(row->stock);
    case Qt::DecorationRole: return index.column() == ItemColumn ? QVariant(thumbnailOf(*row)) : QVariant();
    case Qt::ToolTipRole:
      return index.column() == OptionsColumn ? QVariant(QStringLiteral("Item Options")) : QVariant();
    case Qt::TextAlignmentRole:
      if (index.column() == OptionsColumn) return Qt::AlignCenter;
      return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
      if (index.column() == OptionsColumn) return theme::kMutedText;
      // Selection outranks the stock colour, so a selected row with no stock shows the primary
      // colour. Zero stock counts as danger here.
      if (index.column() == 1) return selected ? theme::kPrimary : row->stock <= 0 ? theme::kDanger : theme::kSuccess;
      return selected ? theme::kPrimary : QVariant();
    case Qt::BackgroundRole: return selected ? QVariant(theme::tint(theme::kPrimary, 0.08)) : QVariant();
    case Qt::FontRole:
      if (selected || index.column() == 1) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    default: return {};
  }
}

void ItemListModel::setSelectedId(qint64 id) {
  if (id == selectedId_) return;
  selectedId_ = id;
  // Announces the whole range because two rows change, the one losing the selection and the one
  // gaining it. An empty model has no valid bottom corner to report, hence the row check.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QPixmap ItemListModel::thumbnailOf(const ItemRow& row) const {
  if (row.hasImage) {
    // The cache is keyed by the picture text itself, so an edited picture misses the old entry. A
    // null pixmap in the cache records text that failed to decode, which spares another attempt at
    // each repaint.
    if (const QPixmap* cached = thumbnails_.object(row.image)) return cached->isNull() ? placeholderPixmap() : *cached;
    QPixmap decoded;
    // Expanding keeps the proportions and covers the square, then copy cuts it to size from the
    // top left. A 100×50 picture becomes 64×32 and keeps its left 32 columns.
    if (decoded.loadFromData(QByteArray::fromBase64(row.image.toLatin1())))
      decoded = decoded.scaled(32, 32, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, 32, 32);
    // QCache takes ownership of the new pixmap and may evict entries on insertion, so the local
    // copy is returned, not the cached pointer.
    thumbnails_.insert(row.image, new QPixmap(decoded));
    if (!decoded.isNull()) return decoded;
  }
  return placeholderPixmap();
}

QPixmap ItemListModel::placeholderPixmap() const {
  // Drawn on first need and then reused for every row without a usable picture.
  if (placeholder_.isNull()) {
    // A grey box with a stock symbol: no picture, or one that does not decode.
    placeholder_ = QPixmap(32, 32);
    // A new pixmap has undefined content, so it is cleared first. The corners outside the rounded
    // box stay transparent.
    placeholder_.fill(Qt::transparent);
    QPainter painter(&placeholder_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::kBackground);
    painter.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
    // The 20 pixel symbol at offset 6 leaves 6 pixels on each side of the 32 pixel square.
    painter.drawPixmap(6, 6, symbolPixmap(Symbol::box, theme::kMutedText, 20));
  }
  return placeholder_;
}

QVariant ItemLedgerModel::data(const QModelIndex& index, int role) const {
  if (index.row() < 0 || index.row() >= int(rows_.size())) return {};
  const item_ledger::LedgerRow& row = rows_[index.row()];
  // Answers for every column, so a click on any cell can be traced to its ledger row.
  if (role == RowIndexRole) return index.row();
  const bool opening = row.source == item_ledger::RowSource::opening;
  const QColor colour = opening ? theme::kPrimary : row.isPositive ? theme::kSuccess : theme::kDanger;
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case 0: return QStringLiteral("● ") + row.type;
        case 1: return row.invoiceNo;
        case 2: return row.partyName;
        case 3: return shownDate(row.date);
        case 4: return row.quantity;
        case 5: return formatRupees(row.price);
        default: return row.status;
      }
    case Qt::ForegroundRole:
      if (index.column() == 0 || index.column() == 4 || index.column() == 5) return colour;
      // The opening row is tested first, so its status text has no effect on its colour.
      if (index.column() == 6) return opening ? theme::kPrimary : row.status == QLatin1String("Cancelled") ? theme::kMutedText : theme::kSuccess;
      return {};
    case Qt::TextAlignmentRole:
      return index.column() >= 4 && index.column() <= 5 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant ItemLedgerModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Titles follow the column order in data and match columnCount. They are read as UTF-8 because
  // the date title holds an arrow.
  static const char* titles[] = {"TYPE", "INVOICE/BILL NO.", "NAME", "DATE ↓", "QUANTITY", "PRICE/UNIT", "STATUS"};
  return section >= 0 && section < 7 ? QString::fromUtf8(titles[section]) : QVariant();
}

void ItemLedgerModel::setRows(std::vector<item_ledger::LedgerRow> rows) {
  // The reset pair must enclose the swap: views drop their old indexes and read the row count
  // again afterwards.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

}  // namespace zelk

#include "moc_item_list_model.cpp"
